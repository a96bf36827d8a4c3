// The scene's list of everything drawable, so a backend draws a frame
// without walking the node tree: renderers, cameras and lights register here
// from their OnAttach and leave in OnDetach. Lists hold components whatever
// their state; the Collect functions filter to what is active and visible.
//
// What a backend does each frame (a sketch the GL backend follows):
//   for camera in CollectCameras():            // by depth
//     clear per camera.clear (Sky: draw the Environment gradient)
//     CollectVisible(camera, list)             // active, layer, frustum
//     per renderer, per submesh i with material m = SharedMaterials()[i]:
//       sort key: m.renderQueue, then opaque front to back / transparent
//       back to front by WorldBounds() centre, then sortingOrder
//       model = Node().LocalToWorld(); det < 0 -> glFrontFace(GL_CW)
//       values: ResolveProperty(m, &PropertyBlock(), id)
//     particles: ParticleSystem emitters (particle_system.h)
//   FrameStats: one draw call per submesh and emitter drawn; triangles
//   summed from Submesh::indexCount / 3 (two per particle).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {

class MeshRenderer;
class Camera;
class Light;

class RenderWorld : public SceneSystem {
 public:
  explicit RenderWorld(Scene& scene) : scene_(scene) {}

  // ---- registration (components' engine hooks) ----
  void Add(MeshRenderer* renderer);
  void Remove(MeshRenderer* renderer);
  void Add(Camera* camera);
  void Remove(Camera* camera);
  void Add(Light* light);
  void Remove(Light* light);

  // ---- everything registered, in registration order ----
  // (renderers: order changes on removal; cameras and lights keep it)
  const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<Light*>& Lights() const { return lights_; }

  // ---- what to draw this frame (allocation-free with a reused `out`) ----
  // Active cameras, lowest depth first (ties in registration order).
  void CollectCameras(std::vector<Camera*>& out) const;
  // Active renderers with a mesh and a material, on a layer the camera
  // draws, whose world bounds touch its frustum. Appends to `out`.
  void CollectVisible(const Camera& camera, std::vector<MeshRenderer*>& out) const;
  Light* MainLight() const;  // first active light, or nullptr (then: ambient only)
  Scene& GetScene() const { return scene_; }

 private:
  Scene& scene_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
};

}  // namespace platform
