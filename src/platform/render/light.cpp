/*
 * Keeps a light registered with its scene's RenderWorld while attached, and takes its direction
 * from the node's forward.
 */
#include "platform/render/light.h"

#include "platform/render/render_world.h"
#include "platform/scene/scene.h"

namespace platform {

void Light::OnAttach() { GetScene().System<RenderWorld>().Add(this); }
void Light::OnDetach() { GetScene().System<RenderWorld>().Remove(this); }

Vec3 Light::Direction() const { return SafeNormalize(Node().Forward(), axis::Forward); }

}  // namespace platform
