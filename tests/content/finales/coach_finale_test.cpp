// The coach finale as the content builds it, ridden by the real heroine on a
// straight test level: she boards, the coach crosses the strip marked
// "x2" ... "x10", and the ride ends in a victory with her coins times the
// multiplier added once to the stored total; with full progress the prince
// kneels with the shoe (his own animation event starts the shoe's flight).
// The final coin bar wears the content's panel (ConfigureFinalProgressBar).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/finales/coach_world.h"
#include "game/game_manager.h"
#include "platform/ui/text.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/prince_controller.h"
#include "ui/final_progress_bar.h"
#include "ui/ui_manager.h"

using content_test::ContentFinaleWorld;
using CoachStage = game::Coach::CoachStage;
using BarStatus = game::FinalProgressBar::ProgressBarStatus;

namespace {

struct CoachContent : ::testing::Test {
  CoachContent() {
    w.fw.BuildBars();
    content::ConfigureFinalProgressBar(w.fw.Scene(), w.fw.final->Node());
    content::CoachFinaleParams p;
    p.roadWidthM = w.Road();
    p.pathHeightM = w.PathHeight();
    root = &content::BuildCoachFinale(w.fw.Scene(), *w.level, *w.track, p);
    w.fw.Step();
    point = root->Find("CoachPoint")->GetComponent<game::CoachPoint>();
    coach = point->Coach();
  }
  int Total() { return game::GameManager::GetTotalCoinsCount(); }
  std::string Multiplier() { return w.fw.final->_multiplierLabel->text; }
  // From the start of the run to the end of the coin bar (at most `seconds`).
  bool PlayToTheEnd(double seconds) {
    w.fw.Manager().StartGame();
    return w.fw.StepUntil([&] { return w.fw.final->Status() == BarStatus::End; }, static_cast<int>(seconds * 60));
  }

  ContentFinaleWorld w;
  platform::SceneNode* root = nullptr;
  game::CoachPoint* point = nullptr;
  game::Coach* coach = nullptr;
};

}  // namespace

TEST_F(CoachContent, TheStripIsMarkedX2ToX10AndTheCoachWaitsAtTheStartOfItsTrack) {
  ASSERT_NE(coach, nullptr);
  EXPECT_EQ(coach->Stage(), CoachStage::Stand);
  std::vector<std::string> marks;
  for (platform::SceneNode* m : root->Find("Marks")->Children())
    if (m->Name() == "Mark") marks.push_back(m->Find("Label")->GetComponent<platform::Text>()->text);
  ASSERT_EQ(marks.size(), 9u);
  EXPECT_EQ(marks.front(), "x2");
  EXPECT_EQ(marks.back(), "x10");
  // The strip is as long as the line's scale says, and the track runs past it.
  platform::SceneNode* line = root->Find("MultiplierLine");
  EXPECT_FLOAT_EQ(line->LocalScale().y * 9, 18);
  EXPECT_FALSE(root->Find("MagicShoe")->ActiveSelf());
  EXPECT_FALSE(root->Find("EndConfetti0")->ActiveSelf());
  // The bar's scene data: its panel is a child, not the bar's own node.
  EXPECT_NE(w.fw.final->_hoster.Get(), &w.fw.final->Node());
  EXPECT_EQ(w.fw.final->_hoster->Parent(), &w.fw.final->Node());
  EXPECT_NE(w.fw.final->_coinPref, nullptr);
  EXPECT_FALSE(w.fw.final->_collectedLabelPanel->Node().ActiveSelf());
}

TEST_F(CoachContent, AFullRideEndsWithTheShoeSceneAndStoresCoinsTimesTenOnce) {
  w.fw.SetHerProgress(game::OrlennaStage::FinalView, 23);
  const int coins = w.fw.Her().CollectedCoins();
  ASSERT_EQ(coins, 23);
  const int total = Total();
  const int pending = w.fw.Her().TotalCoinsDelta();  // her coins on their way: stored with the victory
  bool sawKnee = false, sawShoe = false;
  w.fw.Manager().StartGame();
  for (int i = 0; i < 60 * 60 && w.fw.final->Status() != BarStatus::End; ++i) {
    w.fw.Step();
    sawShoe = sawShoe || point->ShoeCinematic();
    if (auto* prince = root->Find("Prince")->GetComponent<game::PrinceController>())
      sawKnee = sawKnee || (prince->_shoe && prince->_shoe->ActiveSelf());
  }
  ASSERT_EQ(w.fw.final->Status(), BarStatus::End);
  EXPECT_EQ(coach->ReachedMultiplier(), 10);
  EXPECT_EQ(Multiplier(), "x10");
  EXPECT_TRUE(sawKnee);
  EXPECT_TRUE(sawShoe) << "the prince's kneel fires ShoeWeared, which flies the shoe";
  EXPECT_TRUE(root->Find("EndConfetti0")->ActiveSelf());
  EXPECT_EQ(Total(), total + pending + 230);
  w.fw.Step(static_cast<int>((1.5) * 60) + 1);
  EXPECT_EQ(w.fw.cw.w.ui->CurState(), game::UIManager::State::Win);
  EXPECT_EQ(Total(), total + pending + 230);
}

TEST_F(CoachContent, AHalfPaidRideStopsOnTheStripAndStillWinsWithItsMultiplier) {
  w.fw.SetHerProgress(game::OrlennaStage::Sport, 15);
  const float progress = w.fw.Her().Progress();
  ASSERT_GT(progress, 0.3f);
  ASSERT_LT(progress, 0.7f);
  const int coins = w.fw.Her().CollectedCoins();
  const int total = Total();
  const int pending = w.fw.Her().TotalCoinsDelta();  // her coins on their way: stored with the victory
  ASSERT_TRUE(PlayToTheEnd(40));
  const int expected = 1 + std::min(9, static_cast<int>(std::floor(9 * progress)) + 1);
  EXPECT_EQ(coach->ReachedMultiplier(), expected);
  EXPECT_EQ(Multiplier(), "x" + std::to_string(expected));
  EXPECT_FALSE(point->SceneEnded());  // no shoe scene on a short ride
  EXPECT_LT(coach->CurrentTrackPosition(), 1);
  EXPECT_EQ(Total(), total + pending + coins * expected);
  w.fw.Step(static_cast<int>((1.5) * 60) + 1);
  EXPECT_EQ(w.fw.cw.w.ui->CurState(), game::UIManager::State::Win);
}
