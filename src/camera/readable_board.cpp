/*
 * Compares the camera's place with the board's facing each frame and does nothing while there is
 * no camera.
 */
#include "camera/readable_board.h"

#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "platform/render/camera.h"

namespace game {

void ReadableBoard::OnAfterFrame() {
  GameManager* gm = GameManager::Current();
  CameraController* rig = gm ? gm->CameraController() : nullptr;
  platform::Camera* camera = rig ? rig->Camera() : nullptr;
  if (!camera) return;
  platform::SceneNode& board = Node();
  const platform::Vec3 back = board.Rotation() * platform::axis::Forward;  // the side it does not read from
  const platform::Vec3 toEye = camera->Node().Position() - board.Position();
  // Height is left out of the dot product. The half turn negates `back`, so the next frame finds
  // the eye in front and the board does not flip to and fro.
  if (toEye.x * back.x + toEye.z * back.z > 0)
    board.SetLocalRotation(board.LocalRotation() * platform::AngleAxis(180.0f, platform::axis::Up));
}

}  // namespace game
