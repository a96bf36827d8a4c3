// The "+N" and "-N" pop-ups: one pop-up per burst of events with their sum,
// replacement while fading, the count-up of bad hits, the rise and sink, and
// the coin change stored once per finished wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/raw_image.h"
#include "track/collect_world.h"
#include "ui/bad_collect_effect.h"
#include "ui/collect_effect.h"

using game::CollectibleType;
using game_test::CollectWorld;
using game_test::kFrameSeconds;

namespace {

// The panel's authored place is one end of both movements. The other end lies one panel height
// lower, at 900 - 80 = 820.
constexpr platform::Vec2 kPlace{300, 900};
constexpr float kHeight = 80;
// Deliberately not white, so the tests can tell an effect that keeps the picture's colour from one
// that overwrites it.
const platform::Rgba kPicture{1, 0.9f, 0.2f, 1};

// Builds one good and one bad pop-up under the HUD of a world with collectible items, then runs a
// frame so that both have done their set-up and hidden their panels.
struct PopupTest : ::testing::Test {
  PopupTest() {
    good = Make<game::CollectEffect>("Good");
    bad = Make<game::BadCollectEffect>("Bad");
    cw.w.game.Step();
  }
  // The effect sits on the holder and not on the panel, so hiding the panel does not switch off
  // the component that must show it again. The holder stays inactive until the three references
  // are assigned.
  template <class T>
  T* Make(const char* name) {
    platform::Scene& scene = cw.Scene();
    platform::SceneNode* holder = &platform::CreateUiNode(scene, std::string(name) + "Holder", &cw.w.ui->Node())->Node();
    holder->SetActive(false);
    platform::RectTransform* panel = platform::CreateUiNode(scene, name, holder);
    // With both anchors in one corner the panel does not stretch with its parent, so sizeDelta is
    // its real size and its height is exactly kHeight.
    panel->anchorMin = panel->anchorMax = {0, 0};
    panel->anchoredPosition = kPlace;
    panel->sizeDelta = {200, kHeight};
    auto* text = platform::CreateUiNode(scene, "Text", &panel->Node())->Node().AddComponent<platform::Text>();
    text->color = {1, 1, 1, 1};
    auto* image = platform::CreateUiNode(scene, "Picture", &panel->Node())->Node().AddComponent<platform::RawImage>();
    image->color = kPicture;
    T* effect = holder->AddComponent<T>();
    effect->_panel = panel;
    effect->_text = text;
    effect->_image = image;
    holder->SetActive(true);
    return effect;
  }
  static platform::RectTransform& Panel(game::CollectPopup* e) { return *e->_panel; }
  static std::string Text(game::CollectPopup* e) { return e->_text->text; }
  // Reads the saved value rather than a label, with 0 when nothing has been stored yet.
  int StoredCoins() { return cw.w.game.Store().GetInt("TotalCoinsCount", 0); }
  // Frames until `done` holds (at most 200).
  template <class F>
  int Until(F done) {
    int n = 0;
    // The condition is tested before the first step, so one that already holds costs 0 frames. The
    // cap ends a wait that would not finish, and the caller's own checks then fail.
    while (!done() && n < 200) {
      cw.w.game.Step();
      ++n;
    }
    return n;
  }
  // Texts shown over `frames` frames.
  std::vector<std::string> Watch(game::CollectPopup* e, int frames) {
    // Each text is taken after its step, so whatever was shown before the first frame is not in
    // the list.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      cw.w.game.Step();
      seen.push_back(Text(e));
    }
    return seen;
  }

  CollectWorld cw;
  game::CollectEffect* good;
  game::BadCollectEffect* bad;
};

}  // namespace

TEST_F(PopupTest, SetUpHidesThePanelAndPlacesTheGoodOneToRiseAndTheBadOneToSink) {
  EXPECT_FALSE(Panel(good).Node().ActiveSelf());
  EXPECT_FALSE(Panel(bad).Node().ActiveSelf());
  // The good one starts at y 820 and ends at 900; the bad one has the same two points swapped.
  EXPECT_EQ(good->StartPosition(), (platform::Vec3{kPlace.x, kPlace.y - kHeight, 0}));
  EXPECT_EQ(good->EndPosition(), (platform::Vec3{kPlace.x, kPlace.y, 0}));
  EXPECT_EQ(bad->StartPosition(), (platform::Vec3{kPlace.x, kPlace.y, 0}));
  EXPECT_EQ(bad->EndPosition(), (platform::Vec3{kPlace.x, kPlace.y - kHeight, 0}));
  // The good effect keeps the picture's colour and clears only its alpha, while the bad one also
  // resets the colour to white.
  EXPECT_EQ(good->_image->color, (platform::Rgba{kPicture.r, kPicture.g, kPicture.b, 0}));
  EXPECT_EQ(bad->_image->color, (platform::Rgba{1, 1, 1, 0}));
  EXPECT_EQ(good->_text->color.a, 0);
}

TEST_F(PopupTest, TwoGoodItemsInQuickSuccessionShowOnePopupWithTheirSumAndRestartTheWait) {
  cw.Item(CollectibleType::Star, 3);
  cw.StepWithPhysics();
  EXPECT_TRUE(Panel(good).Node().ActiveSelf());
  EXPECT_EQ(Text(good), "+3");
  EXPECT_FALSE(Panel(bad).Node().ActiveSelf());
  // The scale-in takes one second, so half of the one-second wait is left, which the 0.6 limit
  // below confirms.
  cw.w.game.RunSeconds(1.5);  // scaled in, half-way through the wait
  ASSERT_FALSE(good->ScalingUp());
  ASSERT_LT(good->AwaitTimer(), 0.6f);
  // Called directly, without an item or a physics step. While the pop-up is shown and not fading,
  // the new value is added: 3 + 5 = 8.
  good->CollectEvent(5);
  EXPECT_EQ(Text(good), "+8");
  EXPECT_EQ(good->LastValue(), 8);
  EXPECT_TRUE(good->ScalingUp());
  EXPECT_FLOAT_EQ(good->AwaitTimer(), good->AWAIT_TIME);
  // 8 and 2.9 give 10, not the 11 that rounding would produce.
  good->CollectEvent(2.9f);  // whole coins only, towards zero
  EXPECT_EQ(Text(good), "+10");
}

TEST_F(PopupTest, APopupScalesInWaitsShrinkingThenStoresTheCoinsAndRisesWhileItFades) {
  // Coins are compared with this baseline, so the test does not depend on what the store held at
  // the start.
  const int before = StoredCoins();
  cw.Item(CollectibleType::Star, 3);
  cw.StepWithPhysics();
  EXPECT_EQ(StoredCoins(), before);  // not at the pick-up
  const platform::Vec2 start{good->StartPosition().x, good->StartPosition().y};
  EXPECT_EQ(Panel(good).anchoredPosition, start);

  int frames = Until([&] { return !good->ScalingUp(); });
  EXPECT_NEAR(frames, 60, 2);  // SCALE_TIME
  EXPECT_FLOAT_EQ(Panel(good).Node().LocalScale().x, 1);
  cw.w.game.RunSeconds(0.5);  // waiting: shrinks slowly towards START_SCALE
  const float s = Panel(good).Node().LocalScale().x;
  EXPECT_LT(s, 1);
  EXPECT_GT(s, 0.5f);
  EXPECT_EQ(StoredCoins(), before);

  frames = Until([&] { return good->Disappearing(); });
  EXPECT_NEAR(frames, 30, 2);  // the rest of AWAIT_TIME
  EXPECT_EQ(StoredCoins(), before + 3);
  // The pending change is cleared in the same step that stores it; if it stayed, the next finished
  // wait would add the 3 again.
  EXPECT_EQ(cw.Her().TotalCoinsDelta(), 0);
  EXPECT_EQ(cw.w.heroineCoinsLabel->text, std::to_string(before + 3));

  // The fade lasts two seconds. Half-way, alpha is 0.5 and the panel has risen 40 of its 80 units,
  // to y 860.
  cw.w.game.RunSeconds(1);  // half the fade: s(0.5) = 0.5
  EXPECT_NEAR(good->_text->color.a, 0.5f, 0.03f);
  EXPECT_NEAR(Panel(good).anchoredPosition.y, kPlace.y - kHeight / 2, 3);
  Until([&] { return !good->PopupActive(); });
  EXPECT_FALSE(Panel(good).Node().ActiveSelf());
  EXPECT_FALSE(good->PopupActive());
  EXPECT_EQ(Panel(good).anchoredPosition, kPlace);
  cw.w.game.RunSeconds(3);
  EXPECT_EQ(StoredCoins(), before + 3);  // once per finished wait, not per frame
}

TEST_F(PopupTest, AGoodItemWhileThePopupFadesReplacesItWithOnlyTheNewValue) {
  good->CollectEvent(6);
  // One second of scale-in, one of waiting and half a second of fade. The 6 has been paid out by
  // then, so adding it to the new value would show coins already counted.
  cw.w.game.RunSeconds(2.5);
  ASSERT_TRUE(good->Disappearing());
  good->CollectEvent(4);
  EXPECT_EQ(Text(good), "+4");
  EXPECT_FALSE(good->Disappearing());
  EXPECT_TRUE(good->ScalingUp());
  EXPECT_FLOAT_EQ(Panel(good).Node().LocalScale().x, game::CollectPopup::START_SCALE);
  // The fade had lowered the alpha, so a replacement must also make the text opaque again.
  EXPECT_EQ(good->_text->color.a, 1);
}

TEST_F(PopupTest, ALevelChangeHidesThePopupAtOnce) {
  good->CollectEvent(6);
  bad->CollectEvent(2);
  // Five frames leave both pop-ups in the middle of their scale-in. No frame follows the restart,
  // so the hiding has to happen inside that call.
  cw.w.game.Step(5);
  cw.w.manager->LevelRestart(false);
  EXPECT_FALSE(Panel(good).Node().ActiveSelf());
  EXPECT_FALSE(good->PopupActive());
  EXPECT_EQ(good->LastValue(), 0);
  EXPECT_FALSE(Panel(bad).Node().ActiveSelf());
  EXPECT_FALSE(bad->PopupActive());
}

TEST_F(PopupTest, ANewBadPopupCountsFromMinusOneToTheValueDuringItsScaleIn) {
  cw.Item(CollectibleType::BadThing, 10);
  cw.StepWithPhysics();
  EXPECT_TRUE(Panel(bad).Node().ActiveSelf());
  EXPECT_FALSE(Panel(good).Node().ActiveSelf());
  // The count runs during the 60 frames of scale-in; 70 leave room for it to finish.
  std::vector<std::string> seen = Watch(bad, 70);
  EXPECT_EQ(Text(bad), "-10");
  // Neighbouring repeats are folded into one entry. Comparing the whole list then shows that no
  // number is skipped and that none comes back later.
  std::vector<std::string> distinct;
  for (const std::string& s : seen)
    if (distinct.empty() || distinct.back() != s) distinct.push_back(s);
  EXPECT_EQ(distinct, (std::vector<std::string>{"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "-10"}));
}

TEST_F(PopupTest, ABadValueBelowOneShowsMinusZero) {
  // The value is cut to a whole number, 0, and the minus sign is put in front of the digits
  // regardless.
  bad->CollectEvent(0.5f);
  cw.w.game.RunSeconds(1.1);
  EXPECT_EQ(Text(bad), "-0");
}

TEST_F(PopupTest, AFurtherBadHitWhileShownCountsOnFromTheOldTotal) {
  bad->CollectEvent(4);
  cw.w.game.RunSeconds(1.2);  // scaled in, waiting
  ASSERT_EQ(Text(bad), "-4");
  bad->CollectEvent(3);
  // The old total stays as the base of the count while the end value becomes 4 + 3 = 7. LastValue
  // therefore lags behind until the count has run.
  EXPECT_EQ(bad->LastValue(), 4);
  EXPECT_EQ(bad->EndValue(), 7);
  EXPECT_TRUE(bad->ScalingUp());
  for (const std::string& s : Watch(bad, 40)) {
    // The text carries its sign, so "-5" parses to -5 and is negated to give the shown amount. The
    // range check catches a count that restarts at 1 or overshoots 7.
    const int shown = -std::stoi(s);
    EXPECT_GE(shown, 4) << s;
    EXPECT_LE(shown, 7) << s;
  }
  EXPECT_EQ(Text(bad), "-7");
}
