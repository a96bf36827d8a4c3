#include "track/security_post_approach.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"

namespace game {

void SecurityPostApproach::OnStart() {
  GameManager::Instance()->SubscribeToLevelChangeEvent<&SecurityPostApproach::LevelRestart>(this);
}

void SecurityPostApproach::OnDestroy() {
  if (GameManager* gm = GameManager::Current())
    gm->UnsubscribeFromLevelChangeEvent<&SecurityPostApproach::LevelRestart>(this);
}

void SecurityPostApproach::LevelRestart(LevelSettings*) { _used = false; }

void SecurityPostApproach::OnTriggerEnter(platform::Collider& col) {
  if (_used || !col.CompareTag(PlayerController::TAG_NAME)) return;
  PlayerController* heroine = col.Node().GetComponentInParent<PlayerController>();
  if (!heroine) return;
  // Only a running heroine turns to the gates; one still in a room, or
  // already stopped, is left alone and the line stays armed.
  if (heroine->Status() != PlayerController::PlayerStatus::Run &&
      heroine->Status() != PlayerController::PlayerStatus::HitStop)
    return;
  _used = true;
  heroine->StartMovingThroughGates();
}

}  // namespace game
