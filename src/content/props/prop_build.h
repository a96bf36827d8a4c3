// Pieces several prop builders share.
#pragma once

#include "platform/math/math.h"

namespace platform {
class ParticleEmitter;
class Scene;
class SceneNode;
}  // namespace platform

namespace content {

// A soft glow that always faces the camera: one long-lived additive sprite
// on a child node (a lamp's light, the fairy's aura). It follows its node
// and comes back whenever the node is switched on again.
platform::ParticleEmitter& AddGlowSprite(platform::Scene& scene, platform::SceneNode* parent, float sizeM,
                                         platform::Rgba colour);

}  // namespace content
