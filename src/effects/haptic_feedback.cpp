/*
 * Ties two of the heroine's events to buzzes: the start step finds the PlayerController on the
 * same node and subscribes, the destroy step takes both subscriptions back, and each handler
 * passes its own duration to the default PlayerSettings.
 */
#include "effects/haptic_feedback.h"

#include "game/player_settings.h"
#include "heroine/player_controller.h"

namespace game {

void HapticFeedback::OnStart() {
  PlayerController* player = Node().GetComponent<PlayerController>();
  if (!player) return;
  // Set only when a player was found, so OnDestroy removes nothing otherwise.
  _player = player;
  player->SubscribeToCollectEvent<&HapticFeedback::BadHit>(this, false);
  player->stageChangeEvent.Subscribe<&HapticFeedback::StageChanged>(this);
}

void HapticFeedback::OnDestroy() {
  if (PlayerController* player = _player.Get()) {
    player->UnsubscriveFromCollectEvent<&HapticFeedback::BadHit>(this, false);
    player->stageChangeEvent.Unsubscribe<&HapticFeedback::StageChanged>(this);
  }
}

void HapticFeedback::BadHit(float) {
  if (PlayerSettings* settings = PlayerSettings::Default()) settings->Buzz(PlayerSettings::BAD_HIT_BUZZ_MS);
}

void HapticFeedback::StageChanged(OrlennaStage) {
  if (PlayerSettings* settings = PlayerSettings::Default()) settings->Buzz(PlayerSettings::TRANSFORMATION_BUZZ_MS);
}

}  // namespace game
