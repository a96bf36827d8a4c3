// The camera rig: the CameraController places and turns the rig node; the
// camera proper is its child, whose field of view and pull-back the
// controller fits to the screen's shape.
#include <string>

#include "camera/camera_controller.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_parts.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace content {

game::CameraController* BuildCameraRig(platform::Scene& scene, platform::SceneNode* parent) {
  platform::SceneNode* rig = scene.CreateNode(std::string(game_scene::CAMERA_RIG), parent);
  rig->SetLocalPosition({0, 4, -7});
  platform::SceneNode* eye = scene.CreateNode(std::string(game_scene::CAMERA), rig);
  eye->SetTag(platform::Camera::MAIN_TAG);
  auto* camera = eye->AddComponent<platform::Camera>();
  camera->nearClipM = 0.2f;
  camera->farClipM = 450.0f;  // the far ground fades into fog well before this
  camera->clear = platform::Camera::ClearMode::Sky;
  auto* controller = rig->AddComponent<game::CameraController>();
  controller->_cam = camera;
  return controller;
}

}  // namespace content
