// The level map on the real boot scene: a victory records her look and
// coins for the level; the map shows the passed levels with those records,
// the current one and the locked ones ahead; its START plays the current
// level.
#include <gtest/gtest.h>

#include "boot_game.h"
#include "content/game_scene/game_scene.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/text.h"
#include "ui/level_map.h"
#include "ui/ui_manager.h"

namespace {

using game::LevelMap;
using game::PlayerController;
using game_scene_test::Game;
namespace game_scene = content::game_scene;

TEST(LevelMap, AVictoryIsRecordedAndTheMapShowsTheRoad) {
  Game g;
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(10);
  game::GameManager* gm = g.Manager();
  gm->Victory();
  g.Frames(60);
  const game::PlayerSettings::LevelRecord first = game::PlayerSettings::Default()->Record(1);
  EXPECT_TRUE(first.passed);
  EXPECT_EQ(first.bestLook, gm->PlayerController()->Stage());
  EXPECT_EQ(first.mostCoins, gm->PlayerController()->CollectedCoins());

  // Three levels passed: the player is on level 4.
  game::PlayerSettings::Default()->RecordVictory(2, game::OrlennaStage::Dress, 64);
  game::PlayerSettings::Default()->RecordVictory(3, game::OrlennaStage::FinalView, 121);
  g.Scene().Store().SetInt(game::GameManager::PLAYER_PASSED_LEVELS_COUNT, 4);
  gm->NextLevel();
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::MAP_BUTTON));
  g.Frames(30);
  LevelMap* map = g.Find(game_scene::POPUPS)->GetComponent<LevelMap>();
  ASSERT_EQ(map->stops.size(), 6u);
  EXPECT_EQ(map->ShownLevel(0), 2);
  const auto& looks = gm->GameSettings().StatusLabels();
  struct Row {
    int slot;
    bool record, lock, marker;
    const char* coins;
  };
  const Row rows[] = {{0, true, false, false, "64"}, {1, true, false, false, "121"}, {2, false, false, true, ""},
                      {3, false, true, false, ""}};
  for (const Row& r : rows) {
    const LevelMap::Stop& stop = map->stops[r.slot];
    SCOPED_TRACE(r.slot);
    EXPECT_EQ(stop.record->ActiveSelf(), r.record);
    EXPECT_EQ(stop.lock->ActiveSelf(), r.lock);
    EXPECT_EQ(stop.marker->ActiveSelf(), r.marker);
    if (r.record) EXPECT_EQ(stop.coins->text, r.coins);
  }
  EXPECT_EQ(map->stops[1].look->text, looks[3]);

  g.Tap(g.ScreenCentreOf(game_scene::MAP_START_BUTTON));
  EXPECT_EQ(gm->PlayerController()->Status(), PlayerController::PlayerStatus::Run);
  EXPECT_EQ(game::UIManager::Default()->CurState(), game::UIManager::State::Play);
}

}  // namespace
