/*
 * A level change collects the nodes of four kinds of track component into _marks. After each frame
 * the marks are measured against the heroine's path point to choose a fade target of 0 or 1. One
 * alpha moves towards that target and is written to both canvas groups, so the two displays fade
 * in step. The counter board is then turned and scaled from the camera's pose.
 */
#include "ui/head_displays.h"

#include <algorithm>

#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"
#include "track/choose_door.h"
#include "track/coach_point.h"
#include "track/room_choser.h"
#include "track/security_post_approach.h"

namespace game {

namespace {

template <class T>
void AddMarks(platform::SceneNode& level, std::vector<platform::Ref<platform::SceneNode>>& out) {
  std::vector<T*> found;
  level.GetComponentsInChildren(found, true);
  for (T* c : found) out.emplace_back(&c->Node());
}

}  // namespace

bool HeadDisplays::OutOfTheWay() const {
  const PlayerController* her = _player.Get();
  if (!her) return false;
  using Status = PlayerController::PlayerStatus;
  // In any status but these two the displays go, whatever the marks say.
  if (her->Status() != Status::Run && her->Status() != Status::HitStop) return true;
  // Along her way: the track's forward at her path point.
  const platform::Vec3 forward = her->PathRotation() * platform::axis::Forward;
  const platform::Vec3 at = her->PathPosition();
  for (const auto& mark : _marks) {
    const platform::SceneNode* node = mark.Get();
    if (!node || !node->ActiveInHierarchy()) continue;
    // Signed distance along her path direction, so sideways offset does not count. A mark 10 ahead
    // gives 10 and hides the displays; one 5 behind gives -5, below -PAST_M, and is ignored.
    const float ahead = glm::dot(node->Position() - at, forward);
    if (ahead > -PAST_M && ahead < AHEAD_M) return true;
  }
  return false;
}

void HeadDisplays::OnStart() {
  if (GameManager* gm = GameManager::Instance()) {
    gm->SubscribeToLevelChangeEvent<&HeadDisplays::LevelChanged>(this);
    // The event reports later changes, so the level already current is taken in by hand; otherwise
    // _marks would stay empty until the next one.
    LevelChanged(gm->CurrentLevelSettings());
  }
}

void HeadDisplays::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&HeadDisplays::LevelChanged>(this);
}

void HeadDisplays::LevelChanged(LevelSettings* ls) {
  _marks.clear();
  _alpha = 1;
  if (!ls) return;
  AddMarks<ChooseDoor>(ls->Node(), _marks);
  AddMarks<RoomChoser>(ls->Node(), _marks);
  AddMarks<SecurityPostApproach>(ls->Node(), _marks);
  AddMarks<CoachPoint>(ls->Node(), _marks);
}

void HeadDisplays::FaceCamera() {
  platform::SceneNode* counter = _counter.Get();
  GameManager* gm = GameManager::Current();
  CameraController* rig = gm ? gm->CameraController() : nullptr;
  platform::Camera* camera = rig ? rig->Camera() : nullptr;
  if (!counter || !camera) return;
  // Flat to the screen: a world board is read from its -z side, so it looks
  // the way the camera looks.
  const platform::SceneNode& eye = camera->Node();
  counter->SetRotation(eye.Rotation());
  const float distance = glm::length(counter->Position() - eye.Position());
  // At half the chase distance the factor is 0.5, which cancels the growth from perspective; at
  // twice the distance it is capped at 1.
  counter->SetLocalScale(platform::Vec3(_counterScale * std::min(1.0f, distance / CHASE_DISTANCE_M)));
}

void HeadDisplays::OnAfterFrame() {
  const float target = OutOfTheWay() ? 0.0f : 1.0f;
  _alpha = platform::MoveTowards(_alpha, target, GetTime().deltaTime / FADE_TIME);
  if (platform::CanvasGroup* g = _counterGroup.Get()) g->alpha = _alpha;
  if (platform::CanvasGroup* g = _barGroup.Get()) g->alpha = _alpha;
  FaceCamera();
}

}  // namespace game
