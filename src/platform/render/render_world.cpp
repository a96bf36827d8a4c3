/*
 * Keeps flat lists of renderers, cameras and lights and filters them for each frame. Renderers
 * remember their own index for quick removal at the cost of order, while cameras and lights are
 * erased in place because depth ties and the choice of main light depend on registration order.
 */
#include "platform/render/render_world.h"

#include <algorithm>
#include <cassert>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

void RenderWorld::Add(MeshRenderer* r) {
  assert(r->worldIndex_ == SIZE_MAX && "renderer registered twice");
  r->worldIndex_ = renderers_.size();
  renderers_.push_back(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
  const size_t i = r->worldIndex_;
  // An unregistered renderer holds SIZE_MAX, fails the range test and is left alone.
  if (i >= renderers_.size() || renderers_[i] != r) return;
  // Swap with the last: O(1), since scenery comes and goes all run long.
  renderers_[i] = renderers_.back();
  // When r is itself the last entry this writes to r, so its reset to SIZE_MAX must come
  // afterwards.
  renderers_[i]->worldIndex_ = i;
  renderers_.pop_back();
  r->worldIndex_ = SIZE_MAX;
}

void RenderWorld::Add(Camera* c) { cameras_.push_back(c); }
void RenderWorld::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderWorld::Add(Light* l) { lights_.push_back(l); }
void RenderWorld::Remove(Light* l) { std::erase(lights_, l); }

void RenderWorld::CollectCameras(std::vector<Camera*>& out) const {
  // Only the cameras appended here are sorted; earlier contents of out keep their places.
  const size_t first = out.size();
  for (Camera* c : cameras_)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void RenderWorld::CollectVisible(const Camera& camera, std::vector<MeshRenderer*>& out) const {
  const Frustum frustum = camera.GetFrustum();
  for (MeshRenderer* r : renderers_) {
    if (!r->IsDrawable() || !camera.DrawsLayer(r->Layer())) continue;
    if (frustum.Intersects(r->WorldBounds())) out.push_back(r);
  }
}

Light* RenderWorld::MainLight() const {
  for (Light* l : lights_)
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace platform
