/*
 * Turns trigger contacts into lane limits: entering gives the heroine this blocker's id and free
 * lane, and leaving gives back the id, so she can tell whether it's still the current one.
 */
#include "heroine/path_blocker.h"

#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"

namespace game {

namespace {

PlayerController* HeroineOf(platform::Collider& other) {
  // The tag must be on the collider's own node; a tagged ancestor isn't enough.
  if (!other.Node().CompareTag(PlayerController::TAG_NAME)) return nullptr;
  return other.Node().GetComponentInParent<PlayerController>();
}

}  // namespace

void PathBlocker::OnTriggerEnter(platform::Collider& other) {
  if (PlayerController* player = HeroineOf(other)) player->BlockShift(BlockerId(), Info());
}

void PathBlocker::OnTriggerExit(platform::Collider& other) {
  if (PlayerController* player = HeroineOf(other)) player->UnblockShift(BlockerId());
}

}  // namespace game
