// The final coin bar: the move up to the top panel, the ride display
// (fill, streaming textures, mask, multiplier pulse), the coin panel's
// scale-in, the count-up to coins x multiplier, the coin burst flying to the
// HUD counter and the one addition to the stored total. The coach here
// stands still: its SpentProgress is set by hand and its multiplier is 1
// (the rides of tests/track cover the multipliers).
#include <gtest/gtest.h>

#include <string>

#include "track/finale_world.h"

using game::FinalProgressBar;
using game_test::FinaleWorld;
using BarStatus = game::FinalProgressBar::ProgressBarStatus;

namespace {

// Places the heroine in the final view with 23 coins and adds a coach that does not move, so
// progress changes only where a test sets it. With a multiplier of 1 the expected winnings are 23.
struct FinalBarTest : ::testing::Test {
  FinalBarTest() {
    fw.BuildBars();
    platform::SceneNode* node = fw.Scene().CreateNode("StillCoach");
    coach = node->AddComponent<game::Coach>();
    fw.SetHerProgress(game::OrlennaStage::FinalView, 23);
    fw.Step();
  }
  platform::RectTransform& BarRect() { return *platform::RectTransform::Of(fw.bar->Node()); }
  platform::Vec2 CollectedLabelAt() { return platform::RectTransform::Of(fw.collectedLabel->Node())->ScreenPosition(); }
  // Hands over through the ordinary bar, the way in to the sequence; the final bar takes its start
  // position and size from there.
  void Start() {
    fw.bar->SwitchToEndbar(coach);
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
  // the calling test goes on.
  void ToRide() {
    Start();
    // The move takes 60 frames, so 70 leave a small margin.
    ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::HighPanel_Ride; }, 70));
  }
  // The ride is over and the closing scene has ended.
  void ToCoins() {
    ToRide();
    // The coins are readied before the end display starts, the usual order. A later test leaves
    // this call out.
    Bar().PrepareCoins();
    Bar().EndAction();
    // Panel scale-in of 0.6 s and count-up of 2 s make about 156 frames, within the 200 allowed.
    ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::CoinsEffect; }, 200));
  }
  FinalProgressBar& Bar() { return *fw.final; }
  float Scale(platform::RectTransform* r) { return r->Node().LocalScale().x; }
  int Total() { return game::GameManager::GetTotalCoinsCount(); }

  FinaleWorld fw;
  game::Coach* coach = nullptr;
};

}  // namespace

TEST_F(FinalBarTest, TheBarMovesAndGrowsToTheTopPanelInOneSecondThenShowsTheRide) {
  coach->SpentProgress = 0.8f;
  // Both ends are recorded before the start, because the bar's own rectangle is what moves.
  const platform::Vec2 startPos = BarRect().ScreenPosition();
  const platform::Vec2 endPos = fw.target->ScreenPosition();
  Start();
  EXPECT_EQ(Bar().Status(), BarStatus::MoveUp);
  // The ride display and both streaming textures stay off during the move and are switched on at
  // arrival.
  EXPECT_FALSE(fw.finalHoster->ActiveSelf());
  EXPECT_FALSE(fw.fallTx->Enabled());
  EXPECT_FALSE(fw.fallTx2->Enabled());
  EXPECT_FALSE(fw.collectedPanel->Node().ActiveSelf());
  EXPECT_EQ(Bar().PlayerCollectedCoins(), 23);

  fw.Step(30);
  // The later checks use the progress actually reached instead of 0.5, so a small timing error
  // does not show up as a position error. At one half the size is 420 by 48.
  const float half = Bar().EffectProgress();
  EXPECT_NEAR(half, 0.5f, 1e-4);
  EXPECT_NEAR(BarRect().ScreenPosition().x, platform::Lerp(startPos.x, endPos.x, half), 0.01f);
  EXPECT_NEAR(BarRect().ScreenPosition().y, platform::Lerp(startPos.y, endPos.y, half), 0.01f);
  EXPECT_NEAR(BarRect().Size().x, platform::Lerp(240, 600, half), 0.01f);
  EXPECT_NEAR(BarRect().Size().y, platform::Lerp(36, 60, half), 0.01f);
  // A second hand-over while it moves up changes nothing.
  Bar().Prepare(fw.bar, nullptr);
  // The repeated call passed a null coach. Accepting it would lose the coach that the ride reads
  // its progress from, or start the move again.
  EXPECT_EQ(Bar().CurrentCoach(), coach);
  EXPECT_EQ(Bar().EffectProgress(), half);

  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::HighPanel_Ride; }, 40));
  EXPECT_NEAR(BarRect().ScreenPosition().x, endPos.x, 0.01f);
  EXPECT_NEAR(BarRect().ScreenPosition().y, endPos.y, 0.01f);
  // Exact here, unlike half-way: on arrival the bar has the target's size without an interpolation
  // remainder.
  EXPECT_EQ(BarRect().Size(), (platform::Vec2{600, 60}));
  EXPECT_EQ(fw.collectedLabel->text, "0");
  EXPECT_EQ(fw.multiplierLabel->text, "x1");
  EXPECT_EQ(fw.totalLabel->text, std::to_string(Total()));
  EXPECT_TRUE(fw.finalHoster->ActiveSelf());
  EXPECT_TRUE(fw.fallTx->Enabled());
  EXPECT_TRUE(fw.fallTx2->Enabled());
  // The fill already shows the coach's 0.8 at the moment of arrival, so there is no frame with a
  // stale bar.
  EXPECT_FLOAT_EQ(fw.barFill->fillAmount, 0.8f);
  EXPECT_FLOAT_EQ(fw.barFill->pixelsPerUnitMultiplier, 5);
  EXPECT_FLOAT_EQ(fw.barFrame->pixelsPerUnitMultiplier, 5);
}

TEST_F(FinalBarTest, TheStreamingTexturesFadeInAndOutAtTheEndsOfTheCoachProgress) {
  const struct {
    float p, alpha;
  } cases[] = {{0, 0}, {0.1f, 0.5f}, {0.2f, 1}, {0.5f, 1}, {0.8f, 1}, {0.9f, 0.5f}, {1, 0}};
  for (const auto& c : cases) EXPECT_NEAR(FinalProgressBar::FallAlpha(c.p), c.alpha, 1e-5) << c.p;
}

TEST_F(FinalBarTest, DuringTheRideTheFillTexturesAndMaskFollowTheCoach) {
  ToRide();
  // This value lies in the fade-out part, so the alpha of 0.5 below differs from the plain full
  // value.
  coach->SpentProgress = 0.9f;
  // The offsets are running values that began at arrival, so only their change over the next 60
  // frames is compared.
  const platform::Vec2 tx = fw.fallTx->uvRect.min;
  const platform::Vec2 tx2 = fw.fallTx2->uvRect.min;
  fw.Step(60);
  EXPECT_FLOAT_EQ(fw.barFill->fillAmount, 0.9f);
  EXPECT_NEAR(fw.fallTx->uvRect.min.y - tx.y, 1, 1e-3);   // one texture height a second
  EXPECT_NEAR(fw.fallTx2->uvRect.min.y - tx2.y, 1.2f, 1e-3);
  EXPECT_EQ(fw.fallTx->uvRect.min.x, tx.x);
  EXPECT_NEAR(fw.fallTx->color.a, 0.5f, 1e-5);
  EXPECT_NEAR(fw.fallTx2->color.a, 0.5f, 1e-5);
  // The mask slides from 0.7 to -0.7 as progress goes from 0 to 1; at 0.9 it stands at 0.7 - 1.4 x
  // 0.9 = -0.56.
  EXPECT_NEAR(fw.fallMask->uvRect.min.x, platform::Lerp(0.7f, -0.7f, 0.9f), 1e-5);
  EXPECT_EQ(fw.fallMask->uvRect.min.y, 0);
  EXPECT_EQ(Bar().Status(), BarStatus::HighPanel_Ride);  // no count zone: it rides on
}

TEST_F(FinalBarTest, ANewMultiplierPulsesTheLabelAQuarterSecondUpAndAQuarterDown) {
  ToRide();
  platform::RectTransform* label = platform::RectTransform::Of(fw.multiplierLabel->Node());
  Bar().ChangeMultiplier(3);
  EXPECT_EQ(fw.multiplierLabel->text, "x3");
  // The status has three values: true while the label grows, false while it shrinks and empty when
  // no pulse runs.
  EXPECT_EQ(Bar().MultiplierLabelStatus(), std::optional<bool>(true));
  int up = 0;
  // The limit of 60 frames keeps a pulse that does not turn round from hanging the test; a quarter
  // second is 15 frames.
  while (Bar().MultiplierLabelStatus() == std::optional<bool>(true) && up < 60) {
    fw.Step();
    ++up;
  }
  EXPECT_NEAR(up, 15, 1);
  EXPECT_FLOAT_EQ(Scale(label), 1.5f);
  EXPECT_EQ(Bar().MultiplierLabelStatus(), std::optional<bool>(false));
  int down = 0;
  while (Bar().MultiplierLabelStatus().has_value() && down < 60) {
    fw.Step();
    ++down;
  }
  EXPECT_NEAR(down, 15, 1);
  EXPECT_FLOAT_EQ(Scale(label), 1);
  // Further frames must not start another pulse, so a finished one has to leave the status empty.
  fw.Step(10);
  EXPECT_FLOAT_EQ(Scale(label), 1);
}

TEST_F(FinalBarTest, AMultiplierOutsideTheRideOnlySetsTheTextAndPulsesWhenTheRideIsShown) {
  Start();
  platform::RectTransform* label = platform::RectTransform::Of(fw.multiplierLabel->Node());
  // The bar is still moving up. The text changes at once, but the pulse is kept until the ride is
  // displayed.
  Bar().ChangeMultiplier(2);
  fw.Step(20);
  EXPECT_EQ(Scale(label), 1);
  EXPECT_EQ(fw.multiplierLabel->text, "x2");
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::HighPanel_Ride; }, 60));
  // The arrival writes "x1", yet the pulse that waited now runs.
  fw.Step(5);
  // Five frames into a growth of about 15, the label is above its normal size but not yet at its
  // peak.
  EXPECT_GT(Scale(label), 1);
}

TEST_F(FinalBarTest, PreparingTheCoinsHidesTheBarEachTimeButReadiesTheCoinsOnceAndReusesThem) {
  ToRide();
  EXPECT_TRUE(fw.barHoster->ActiveSelf());
  Bar().PrepareCoins();
  EXPECT_FALSE(fw.barHoster->ActiveSelf());
  ASSERT_TRUE(Bar().CoinsArrayInitialized());
  ASSERT_EQ(Bar().VisualCoins().size(), 20u);
  // A copy of the handles, compared later to show that the same objects are still in use.
  const auto coins = Bar().VisualCoins();
  for (const auto& c : coins) {
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->Node().ActiveSelf());
    EXPECT_EQ(c->Node().Parent(), fw.finalHoster);
  }
  EXPECT_FLOAT_EQ(Bar().CoinEffectTimer(), 3);
  // Shown again by hand, so that the second call has something to hide and its effect can be seen.
  fw.barHoster->SetActive(true);
  Bar().PrepareCoins();
  EXPECT_FALSE(fw.barHoster->ActiveSelf());
  EXPECT_EQ(Bar().VisualCoins(), coins);

  // The next finale uses the same coin images.
  Bar().Stop();
  // Counted after the stop. An equal count at the end means that the second round created no
  // further images under the hoster.
  const size_t children = fw.finalHoster->ChildCount();
  ToRide();
  // The images outlive a round, but the mark that they are readied does not. It is cleared for the
  // new ride, so the next PrepareCoins sets them up again.
  EXPECT_FALSE(Bar().CoinsSetForThisRound());
  Bar().PrepareCoins();
  EXPECT_EQ(Bar().VisualCoins(), coins);
  EXPECT_EQ(fw.finalHoster->ChildCount(), children);
}

TEST_F(FinalBarTest, EndActionScalesThePanelInThenCountsUpToTheProductInWholeNumbers) {
  ToRide();
  Bar().PrepareCoins();
  // Set to full size by hand, so the half scale measured below can only come from a scale-in that
  // starts again at zero.
  fw.collectedPanel->Node().SetLocalScale({1, 1, 1});
  Bar().EndAction();  // straight from the ride: the textures stay as they were
  EXPECT_EQ(Bar().Status(), BarStatus::CollectedLabelScale);
  EXPECT_TRUE(fw.collectedPanel->Node().ActiveSelf());
  EXPECT_EQ(fw.collectedLabel->text, "0");
  EXPECT_TRUE(fw.fallTx->Enabled());

  fw.Step(18);  // 0.3 s of 0.6: the linear appear curve gives half the scale
  // The panel takes 36 frames to appear and 18 of them have passed.
  EXPECT_NEAR(Scale(fw.collectedPanel), 0.5f, 1e-3);
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::MultiplierEffect; }, 20));
  EXPECT_EQ(Scale(fw.collectedPanel), 1);

  // 23 coins x 1 over two seconds, never above the exact count.
  std::vector<int> seen;
  // The status is tested before each step, so the last text collected belongs to the frame in
  // which the count-up ended.
  while (Bar().Status() == BarStatus::MultiplierEffect && seen.size() < 200) {
    fw.Step();
    seen.push_back(std::stoi(fw.collectedLabel->text));
  }
  EXPECT_NEAR(static_cast<double>(seen.size()), 120, 2);
  // Neighbours may be equal, since 23 coins spread over 120 frames change the number only about
  // every fifth frame.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  EXPECT_EQ(seen.back(), 23);
  // Index i is read after i + 1 steps. With 120 samples the middle one is index 60, so 23 x 61 /
  // 120 = 11.69, cut to 11.
  EXPECT_EQ(seen[seen.size() / 2], static_cast<int>(23.0f * (seen.size() / 2 + 1) / 120.0f));
  EXPECT_EQ(Bar().Status(), BarStatus::CoinsEffect);
}

TEST_F(FinalBarTest, TheCoinsBurstFromTheLabelHangAndFlyToTheHudCounterShrinkingToTheirOwnSize) {
  ToCoins();
  // The coins leave from the label, and both are compared as screen positions because they do not
  // share a parent's local coordinates.
  const platform::Vec2 from = CollectedLabelAt();
  // The middle of a screen 720 wide and 1280 high. Start size and burst radius are each a tenth of
  // the height, 128.
  const platform::Vec2 centre{360, 640};
  const float startSize = 0.1f * 1280;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    platform::RectTransform* c = Bar().VisualCoins()[i].Get();
    EXPECT_TRUE(c->Node().ActiveSelf());
    EXPECT_TRUE(Bar().CoinEnabled(i));
    EXPECT_EQ(Bar().CoinProgress(i), 0);
    EXPECT_NEAR(glm::length(c->ScreenPosition() - from), 0, 0.01f);
    EXPECT_EQ(c->Size(), (platform::Vec2{startSize, startSize}));
    const platform::Vec3 burst = Bar().CoinCentralPoint(i);
    // The burst points may differ from coin to coin, so only their distance from the centre is
    // bounded. The small addition absorbs float rounding.
    EXPECT_LE(glm::length(platform::Vec2{burst.x, burst.y} - centre), 0.1f * 1280 + 1e-3f);
  }
  EXPECT_TRUE(fw.finalHoster->ActiveSelf());

  // Out to the burst point in the first 0.3 of the flight, there until 0.6.
  fw.RunSeconds(0.95);
  platform::RectTransform* c0 = Bar().VisualCoins()[0].Get();
  const platform::Vec3 b0 = Bar().CoinCentralPoint(0);
  EXPECT_NEAR(Bar().CoinProgress(0), 0.95f / 3, 0.01f);
  EXPECT_NEAR(glm::length(c0->ScreenPosition() - platform::Vec2{b0.x, b0.y}), 0, 0.01f);
  // Now at 1.75 seconds, a progress of 0.583, which is still short of 0.6. The coin must not have
  // moved or shrunk.
  fw.RunSeconds(0.8);
  EXPECT_NEAR(glm::length(c0->ScreenPosition() - platform::Vec2{b0.x, b0.y}), 0, 0.01f);
  EXPECT_EQ(c0->Size(), (platform::Vec2{startSize, startSize}));

  // Then on to the HUD counter, shrinking to the template's size.
  const platform::Vec2 counter = fw.cw.w.ui->GetCoinPoint()->ScreenPosition();
  fw.RunSeconds(0.6);
  const float b = Bar().CoinProgress(0);
  // Rescales the last stretch of the flight, 0.6 to 1, to the range 0 to 1. After 2.35 seconds the
  // progress is about 0.783, so t is about 0.46.
  const float t = (b - 0.6f) / 0.4f;
  EXPECT_GT(t, 0);
  EXPECT_NEAR(glm::length(c0->ScreenPosition() - platform::Lerp(platform::Vec2{b0.x, b0.y}, counter, t)), 0, 0.05f);
  EXPECT_NEAR(c0->Size().x, platform::Lerp(startSize, game_test::kCoinSize, t), 1e-3);
}

// The canvas scales with the screen; the burst's start size is a share of
// the screen in pixels all the same, and the coins land at the counter's
// size in canvas units.
TEST_F(FinalBarTest, OnAScaledCanvasTheCoinsStartAtATenthOfTheScreenHeightInPixels) {
  fw.cw.w.ui->Node().GetComponent<platform::Canvas>()->scaleFactor = 2;
  ToCoins();
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Bar().VisualCoins()[i]->ScreenRect().size.y, 0.1f * 1280, 0.01f);
  }
  platform::RectTransform* c0 = Bar().VisualCoins()[0].Get();
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().CoinProgress(0) >= 0.99f; }, 60 * 4));
  EXPECT_NEAR(c0->Size().y, game_test::kCoinSize, 0.03f * 128);
}

// The amount is the player's when the count-up shows it: stored then, so
// leaving during the flight loses nothing; the counter takes it when the
// coins land.
TEST_F(FinalBarTest, WhenTheCountUpEndsTheProductIsStoredOnceAndTheCounterShowsItWhenTheCoinsLand) {
  const int total = Total();
  ToCoins();
  EXPECT_EQ(Total(), total + 23);
  EXPECT_TRUE(Bar().MultipliedCoinsStored());
  const std::string shownDuringFlight = fw.cw.w.coinsLabel->text;
  fw.RunSeconds(2.9);
  EXPECT_EQ(Total(), total + 23);
  EXPECT_EQ(fw.cw.w.coinsLabel->text, shownDuringFlight);
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::End; }, 20));
  EXPECT_EQ(Total(), total + 23);
  EXPECT_EQ(fw.cw.w.coinsLabel->text, std::to_string(total + 23));
  for (const auto& c : Bar().VisualCoins()) EXPECT_FALSE(c->Node().ActiveSelf());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(Bar().CoinEnabled(i));
  fw.RunSeconds(2);
  EXPECT_EQ(Total(), total + 23);
}

// Leaving before the count-up ends stores the amount at once: the level
// left (NEXT, a restart), the game quitting, the app sent to the background,
// where a phone may end it without another word. Never a second time.
TEST_F(FinalBarTest, LeavingDuringTheCountUpStoresTheAmountAtOnceAndOnlyOnce) {
  const int total = Total();
  ToRide();
  Bar().PrepareCoins();
  Bar().EndAction();
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::MultiplierEffect; }, 200));
  EXPECT_EQ(Total(), total);
  platform::Scene& scene = fw.cw.w.game.Scene();
  scene.Pause(true);
  EXPECT_EQ(Total(), total + 23) << "sent to the background";
  scene.Pause(false);
  scene.Quit();
  EXPECT_EQ(Total(), total + 23) << "quitting after that adds nothing";
  Bar().Stop();
  EXPECT_EQ(Total(), total + 23) << "leaving the level after that adds nothing";
}

TEST_F(FinalBarTest, QuittingOrLeavingDuringTheCountUpStoresTheAmount) {
  const int total = Total();
  ToRide();
  Bar().PrepareCoins();
  Bar().EndAction();
  fw.RunSeconds(0.3);  // the panel still scales in
  ASSERT_EQ(Bar().Status(), BarStatus::CollectedLabelScale);
  fw.cw.w.game.Scene().Quit();
  EXPECT_EQ(Total(), total + 23);
  Bar().Stop();
  EXPECT_EQ(Total(), total + 23);
}

// A count that ends on 0 sends no coin images to a counter that will not
// move; the flight's time still passes and then stores nothing.
TEST_F(FinalBarTest, NoCoinsCollectedCountsUpToZeroAndFliesNoCoins) {
  fw.Manager().LevelRestart(false);  // her coins are gone with the restart
  ASSERT_EQ(fw.Her().CollectedCoins(), 0);
  const int total = Total();
  ToCoins();
  EXPECT_EQ(fw.collectedLabel->text, "0");
  EXPECT_EQ(Bar().Status(), BarStatus::CoinsEffect);
  for (const auto& c : Bar().VisualCoins()) EXPECT_FALSE(c->Node().ActiveSelf());
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::End; }, 200));
  EXPECT_EQ(Total(), total);
}

TEST_F(FinalBarTest, StopDuringTheFlightHidesTheCoinsAtOnceAndStillStoresTheWonAmountOnce) {
  const int total = Total();
  ToCoins();
  fw.RunSeconds(1);
  // Read before the stop, while the label still holds the amount the coins are carrying.
  const int won = std::stoi(fw.collectedLabel->text);  // the count-up has ended on coins x multiplier
  Bar().Stop();
  EXPECT_EQ(Bar().Status(), BarStatus::Disabled);
  EXPECT_FALSE(fw.finalHoster->ActiveSelf());
  EXPECT_FALSE(fw.barHoster->ActiveSelf());
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(Bar().VisualCoins()[i]->Node().ActiveSelf());
    EXPECT_FALSE(Bar().CoinEnabled(i));
    EXPECT_EQ(Bar().CoinProgress(i), 0);
  }
  // Longer than the two seconds of flight that were left, so an addition still pending from it
  // would show up as a second payment.
  fw.RunSeconds(4);
  EXPECT_EQ(Total(), total + won);
  Bar().Stop();  // a second stop adds nothing
  EXPECT_EQ(Total(), total + won);
}

TEST_F(FinalBarTest, ALevelRestartStopsTheSequenceAndDisablesTheBar) {
  ToRide();
  // The bar reacts within this call: no frame is run before the checks.
  fw.Manager().LevelRestart(false);
  EXPECT_EQ(Bar().Status(), BarStatus::Disabled);
  EXPECT_FALSE(Bar().Enabled());
  EXPECT_FALSE(fw.finalHoster->ActiveSelf());
}

TEST_F(FinalBarTest, AnEndDisplayWithoutPreparedCoinsStillFliesThemAndStoresTheAmount) {
  const int total = Total();
  ToRide();
  // PrepareCoins is skipped on purpose, so the sequence has to ready the coin images itself before
  // the flight.
  Bar().EndAction();
  // Scale-in, count-up and flight take 0.6 + 2 + 3 = 5.6 seconds, about 336 frames, well inside
  // the 480 allowed.
  ASSERT_TRUE(fw.StepUntil([&] { return Bar().Status() == BarStatus::End; }, 60 * 8));
  EXPECT_TRUE(Bar().CoinsArrayInitialized());
  EXPECT_EQ(Total(), total + 23);
}
