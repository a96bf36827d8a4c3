// The UI state machine: which panel each state opens and closes, the
// transition rules, the level and coin labels, and the highlight canvas.
#include <gtest/gtest.h>

#include "game/game_world.h"

using game::Panel;
using game::UIManager;
using State = game::UIManager::State;

namespace {

// Records panel events from all four panels in one log, so tests can check the order between
// panels and not just the final state.
struct UIManagerTest : ::testing::Test {
  UIManagerTest() {
    for (game::Panel* p : {w.mainMenu, w.progress, w.win, w.failed}) {
      // p is captured by value because the loop variable is gone by the time the event fires.
      p->OnPanelShow.Subscribe(this, [this, p] { log.push_back("open " + p->Node().Name()); });
      p->OnPanelHide.Subscribe(this, [this, p] { log.push_back("close " + p->Node().Name()); });
    }
    w.game.Step(2);  // booted into the main menu
    // Drops whatever the boot logged, so each log holds only the test's own transitions.
    log.clear();
  }
  game_test::GameWorld w;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(UIManagerTest, EachStateOpensItsPanelAndTheOldStateClosesItsOwnFirst) {
  EXPECT_EQ(UIManager::Default(), w.ui);
  w.ui->SetCurState(State::Play);
  w.ui->SetCurState(State::Win);
  w.ui->SetCurState(State::Failed);
  w.ui->SetCurState(State::MainMenu);
  // Four transitions give eight entries, a close and then an open for each. The first close is
  // MainMenu's, since the fixture boots into it.
  EXPECT_EQ(log, (std::vector<std::string>{"close MainMenu", "open Progress", "close Progress", "open Win",
                                           "close Win", "open Failed", "close Failed", "open MainMenu"}));
  EXPECT_EQ(w.ui->CurState(), State::MainMenu);
}

TEST_F(UIManagerTest, TheCurrentStateOrAnUnknownIdRunsNothing) {
  w.ui->SetCurState(State::MainMenu);
  // 5 and -1 are no valid states. They must leave the current state alone too, or the next
  // transition would have no panel to close.
  w.ui->SetCurState(static_cast<State>(5));
  w.ui->SetCurState(static_cast<State>(-1));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.ui->CurState(), State::MainMenu);
}

TEST_F(UIManagerTest, PlayThenMainMenuInOneFrameLeavesOnlyTheMenuUp) {
  w.ui->SetCurState(State::Failed);
  log.clear();
  w.ui->SetCurState(State::Play);
  w.ui->SetCurState(State::MainMenu);
  EXPECT_EQ(log, (std::vector<std::string>{"close Failed", "open Progress", "close Progress", "open MainMenu"}));
  // The log proves only the order of the calls. Running on for 1.5 s shows that no closing or
  // opening left over from the quick switch brings another panel up later.
  w.game.RunSeconds(1.5);
  EXPECT_TRUE(w.Shown(w.mainMenu));
  for (game::Panel* p : {w.progress, w.win, w.failed}) EXPECT_FALSE(p->Node().ActiveSelf()) << p->Node().Name();
  EXPECT_EQ(Panel::CurShowedPanels(), (std::vector<Panel*>{w.mainMenu}));
}

TEST_F(UIManagerTest, TheLevelLabelShowsTheCountAndPassedAndTheCoinTotal) {
  game::GameManager::AddTotalCoinsCount(125);
  // The arguments are whether the label shows, the level number and whether "passed!" is added.
  // The same call refreshes the coin label, here to 125.
  w.ui->SetLevelPassedPanel(true, 3, true);
  EXPECT_EQ(w.LevelLabel(), "Level 3 passed!");
  EXPECT_EQ(w.coinsLabel->text, "125");
  w.ui->SetLevelPassedPanel(true, 3, false);
  EXPECT_EQ(w.LevelLabel(), "Level 3");
  w.ui->SetLevelPassedPanel(false, 0, false);
  EXPECT_EQ(w.LevelLabel(), "(hidden)");
  EXPECT_TRUE(w.coinsLabel->Node().Parent()->ActiveInHierarchy());  // the coin counter stays up
  EXPECT_EQ(w.coinsLabel->text, "125");

  game::GameManager::AddTotalCoinsCount(5);
  // Adding coins changes the total but not the label, which keeps 125 until UpdateTotalCoinsCount
  // reads the new total, 125 + 5 = 130.
  EXPECT_EQ(w.coinsLabel->text, "125");
  w.ui->UpdateTotalCoinsCount();
  EXPECT_EQ(w.coinsLabel->text, "130");
  EXPECT_EQ(w.ui->GetCoinPoint(), platform::RectTransform::Of(w.coinsLabel->Node()));
}

TEST_F(UIManagerTest, HighlightLiftsAnElementAboveTheRestAndReturnsIt) {
  platform::SceneNode* element = &w.startButton->Node();
  w.ui->SetHighlightUIElement(element, true);
  // The lift is a Canvas put on the element itself: overrideSorting frees it from its parent's
  // order, and order 1 draws it above canvases at 0.
  platform::Canvas* lifted = element->GetComponent<platform::Canvas>();
  ASSERT_NE(lifted, nullptr);
  EXPECT_TRUE(lifted->overrideSorting);
  EXPECT_EQ(lifted->sortingOrder, 1);
  w.ui->SetHighlightUIElement(element, false);
  // The added canvas is looked for only after a frame, which gives its removal time to take
  // effect.
  w.game.Step();
  EXPECT_EQ(element->GetComponent<platform::Canvas>(), nullptr);
}

TEST_F(UIManagerTest, ExitGameQuits) {
  w.ui->ExitGame();
  EXPECT_TRUE(w.game.Scene().QuitRequested());
}
