// The scripted walks of the rooms and the finales, and the development jumps.
// The development jumps are built; the room, gate, ladder, castle and coach
// walks arrive with those track features and are stubs until then (marked
// "Coming with the finales"): they compile, and their frame steps do nothing.
#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"

namespace game {

// ---- rooms (Coming with the finales) ----

void PlayerController::ActionRoom(game::ActionRoom*, float) {}
void PlayerController::SpecialEventEnded() {}
void PlayerController::ActionRoomStep(float) {}

// ---- security post, ladder and castle (Coming with the finales) ----

void PlayerController::StartMovingThroughGates() {}
void PlayerController::StartClimb() {}
void PlayerController::StartEnterCastle() {}
void PlayerController::SadStop() {}
void PlayerController::MovingThroughGatesStep(float) {}
void PlayerController::ClimbingStep(float) {}
void PlayerController::EnterTheHallStep(float) {}

// ---- walking to a point and the coach (Coming with the finales) ----

void PlayerController::MoveToPoint(platform::SceneNode*, Action) {}
void PlayerController::MoveToPoint(platform::Vec3, platform::Quat, Action) {}
void PlayerController::MoveToPointStep(float) {}
void PlayerController::CoachLoading(CoachPoint*) {}
void PlayerController::CoachUnloading(bool) {}
void PlayerController::CoachUnloading2(bool) {}
void PlayerController::OnStandTall() {}
void PlayerController::Animation_Sit() {}
void PlayerController::Animation_WearShoe() {}
void PlayerController::Animation_ContinueShoeAnimation() {}
void PlayerController::Animation_Kiss() {}
void PlayerController::Special_ChangeShoe() {}
platform::Sequence PlayerController::TeleportSequence(Action) { co_return; }
platform::Sequence PlayerController::FailSequence() { co_return; }

// ---- moves used by the animation hooks ----

void PlayerController::Special_Move(platform::Vec3 v, platform::Space s) { Node().Translate(v, s); }

// ---- development jumps ----

namespace {

// The camera jumps behind her a tenth of a second later, once the physics
// steps have carried her path point to the new place.
platform::Sequence TeleportCameraAfter(platform::Ref<PlayerController> player) {
  co_await platform::WaitSeconds(0.1f);
  if (!player) co_return;
  if (GameManager* gm = GameManager::Current())
    if (CameraController* camera = gm->CameraController()) camera->SYSTEM_Teleport(&player->Node());
}

}  // namespace

void PlayerController::TEST_MoveToEnd() {
  _currentTrackPc = 0.9;
  StartSequence(TeleportCameraAfter(this));
}

void PlayerController::TEST_SetStage(OrlennaStage stage) {
  // A jump mid-transformation would leave the spinning looks half swapped.
  StopTransformation();
  SetStage(stage);
}

}  // namespace game
