// Whole cycles of play driven the way a player drives them, by pointer
// taps on the panels' buttons: menu -> run -> win -> next -> menu of the
// next level, menu -> run -> fail -> restart -> menu of the same level, and
// the progress that survives a restart of the process in the save file.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/game_world.h"
#include "heroine/touch_panel.h"
#include "platform/store/sqlite_store.h"

using game::GameStatus;
using game::PlayerController;
using game::UIManager;
using game_test::GameWorld;

namespace {

// Taps and lets the UI see both halves of the tap.
void Tap(GameWorld& w, platform::Vec2 where) {
  w.game.QueueTap(where);
  w.game.Step(2);
}

}  // namespace

TEST(GameFlow, StartButtonStartsTheRunWithAClick) {
  GameWorld w;
  w.game.Step(3);
  ASSERT_TRUE(w.Shown(w.mainMenu));
  Tap(w, GameWorld::kStartButton);
  EXPECT_EQ(w.startButton->ClickCount(), 1u);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::Play);
  EXPECT_EQ(w.mainMenu->CurState(), game::Panel::State::Closed);
  EXPECT_TRUE(w.Shown(w.progress));
  EXPECT_EQ(w.heroine->Status(), PlayerController::PlayerStatus::Run);
  EXPECT_EQ(w.LevelLabel(), "(hidden)");
  EXPECT_EQ(w.ClickCues(), 1);
  w.game.RunSeconds(1.2);
  EXPECT_FALSE(w.mainMenu->Node().ActiveSelf());  // a second after its fade-out began
  EXPECT_EQ(w.ClickCues(), 0);                    // the cue's node went when it had played
}

TEST(GameFlow, WinThenNextEndsInTheMainMenuOfTheNextLevel) {
  GameWorld w;
  w.game.Step(3);
  Tap(w, GameWorld::kStartButton);
  w.game.RunSeconds(2.0);
  w.manager->Victory();
  w.game.RunSeconds(0.5);
  ASSERT_TRUE(w.Shown(w.win));
  EXPECT_EQ(w.LevelLabel(), "Level 1 passed!");
  w.game.Step(2);
  w.levelChanges.clear();
  Tap(w, GameWorld::kNextButton);
  EXPECT_EQ(w.levelChanges, (std::vector<std::string>{"Level1", "Level1"}));
  EXPECT_FALSE(w.win->Node().ActiveSelf());  // the next button's panel goes off at once
  EXPECT_TRUE(w.Shown(w.mainMenu));
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_EQ(w.LevelLabel(), "Level 2");
  EXPECT_EQ(w.Playing(), "Level1");
  EXPECT_EQ(w.heroine->Status(), PlayerController::PlayerStatus::WaitForStart);
  EXPECT_NEAR(w.heroine->CurrentTrackPc(), 0.03, 1e-9);
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::WaitForStart);
  EXPECT_EQ(w.ClickCues(), 1);

  // The next attempt starts like the first.
  w.game.Step(2);
  Tap(w, GameWorld::kStartButton);
  EXPECT_EQ(w.heroine->Status(), PlayerController::PlayerStatus::Run);
}

TEST(GameFlow, FailThenRestartEndsInTheMainMenuOfTheSameLevel) {
  GameWorld w;
  w.game.Step(3);
  Tap(w, GameWorld::kStartButton);
  w.game.RunSeconds(1.0);
  const double pcBefore = w.heroine->CurrentTrackPc();
  ASSERT_GT(pcBefore, 0.03);
  w.manager->Fail(0.5f);
  w.game.RunSeconds(0.6);
  ASSERT_TRUE(w.Shown(w.failed));
  w.levelChanges.clear();
  Tap(w, GameWorld::kRestartButton);
  EXPECT_EQ(w.levelChanges, (std::vector<std::string>{"Level0"}));
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_TRUE(w.Shown(w.mainMenu));
  EXPECT_EQ(w.failed->CurState(), game::Panel::State::Closed);
  EXPECT_EQ(w.progress->CurState(), game::Panel::State::Closed);  // opened and closed at once
  EXPECT_EQ(w.LevelLabel(), "Level 1");
  EXPECT_EQ(w.Playing(), "Level0");
  EXPECT_NEAR(w.heroine->CurrentTrackPc(), 0.03, 1e-9);
  // A restart after a failure leaves the status in Cutscene until the next sequence.
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::Cutscene);
  EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount"), 1);
  w.game.RunSeconds(1.2);
  EXPECT_FALSE(w.failed->Node().ActiveSelf());
  EXPECT_FALSE(w.progress->Node().ActiveSelf());
  EXPECT_TRUE(w.restartButton->Node().ActiveSelf());
}

TEST(GameFlow, ADragAcrossTheTouchPanelSteersTheTarget) {
  GameWorld w;
  platform::RectTransform* rect = platform::CreateUiNode(w.game.Scene(), "TouchPanel", &w.ui->Node());
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->Node().SetSiblingIndex(0);  // under the panels: a press on a button is the button's
  rect->Node().AddComponent<platform::Image>();
  rect->Node().AddComponent<game::TouchPanel>();
  w.game.Step(3);
  Tap(w, GameWorld::kStartButton);
  ASSERT_EQ(w.heroine->Status(), PlayerController::PlayerStatus::Run);
  w.game.QueueDrag({200, 900}, {380, 900}, 6);  // a quarter of the width to the right
  w.game.Step(10);
  EXPECT_GT(w.heroine->TargetShift(), 0.2f);
  EXPECT_LE(w.heroine->TargetShift(), 1.0f);
}

TEST(GameFlow, ProgressSurvivesARestartOfTheProcess) {
  const std::string path = ::testing::TempDir() + "game_flow_progress.sqlite";
  std::remove(path.c_str());
  {
    GameWorld w({}, platform::SqliteStore::Open(path));
    ASSERT_TRUE(w.game.Store().IsPersistent());
    w.game.Step(3);
    Tap(w, GameWorld::kStartButton);
    game::GameManager::AddTotalCoinsCount(42);
    w.manager->Victory();
    w.game.RunSeconds(0.5);
    w.game.Step(2);
    Tap(w, GameWorld::kNextButton);
    ASSERT_EQ(w.LevelLabel(), "Level 2");
  }
  {
    GameWorld w({}, platform::SqliteStore::Open(path));
    w.game.Step(3);
    EXPECT_EQ(w.Playing(), "Level1");
    EXPECT_EQ(w.LevelLabel(), "Level 2");
    EXPECT_EQ(w.coinsLabel->text, "42");
    EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 1);
  }
  {
    // Quitting from the win screen: the victory stored the level NEXT
    // would play, with the passed-levels count that names it.
    GameWorld w({}, platform::SqliteStore::Open(path));
    w.game.Step(3);
    Tap(w, GameWorld::kStartButton);
    w.manager->Victory();
    w.game.RunSeconds(0.5);
    ASSERT_TRUE(w.Shown(w.win));
  }
  {
    GameWorld w({}, platform::SqliteStore::Open(path));
    w.game.Step(3);
    EXPECT_EQ(w.Playing(), "Level2");
    EXPECT_EQ(w.LevelLabel(), "Level 3");
    EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 2);
  }
  std::remove(path.c_str());
}
