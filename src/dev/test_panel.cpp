/*
 * Turns a button index into a test call on the current player controller; without a game manager
 * or player the click is dropped silently.
 */
#include "dev/test_panel.h"

#include <string>

#include "game/game_manager.h"
#include "game/orlenna_stage.h"
#include "heroine/player_controller.h"
#include "platform/log/log.h"

namespace game {

void TestPanel::ButtonClicked(int i) {
  GameManager* gm = GameManager::Current();
  PlayerController* player = gm ? gm->PlayerController() : nullptr;
  if (!player) return;
  // Stages are tested first: MOVE_TO_END_BUTTON is reached only while it is not below
  // ORLENNA_STAGE_COUNT.
  if (i >= 0 && i < ORLENNA_STAGE_COUNT)
    player->TEST_SetStage(static_cast<OrlennaStage>(i));
  else if (i == MOVE_TO_END_BUTTON)
    player->TEST_MoveToEnd();
  else
    platform::Log::Warning("dev", "test panel: no button " + std::to_string(i));
}

}  // namespace game
