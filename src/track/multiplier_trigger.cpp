/*
 * Turns the heroine's crossing into one StartCount call on the coach. A single flag gates it:
 * Activate and a level change set it, start and the crossing clear it, so further contacts do
 * nothing until it is armed again.
 */
#include "track/multiplier_trigger.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"
#include "track/coach.h"

namespace game {

void MultiplierTrigger::OnStart() {
  GameManager::Instance()->SubscribeToLevelChangeEvent<&MultiplierTrigger::LevelRestart>(this);
  _activated = false;  // ignores her until the coach point arms it
}

void MultiplierTrigger::Activate() { _activated = true; }

void MultiplierTrigger::LevelRestart(LevelSettings*) { _activated = true; }

void MultiplierTrigger::OnTriggerEnter(platform::Collider& col) {
  if (!_activated || !col.CompareTag(PlayerController::TAG_NAME)) return;
  _activated = false;
  // A local y scale of 2 gives 18 metres; scaling a parent node does not lengthen the strip.
  if (Coach* coach = _coach.Get()) coach->StartCount(STRIP_LENGTH_PER_SCALE * Node().LocalScale().y, _divisionsCount);
}

void MultiplierTrigger::OnDestroy() {
  if (GameManager* gm = GameManager::Current())
    gm->UnsubscribeFromLevelChangeEvent<&MultiplierTrigger::LevelRestart>(this);
}

}  // namespace game
