// The motivational panel: hidden at set-up, scaled in along its curve when
// the run starts, faded to transparent and hidden when switched off.
#include <gtest/gtest.h>

#include "game/game_world.h"
#include "ui/motivational_panel.h"

using game::MotivationalPanel;

namespace {

// The four channels differ, so a fade that touched only alpha or mixed up channels would be
// noticed.
const platform::Rgba kPanelColour{0.2f, 0.4f, 0.9f, 0.8f};
const platform::Rgba kTextColour{1, 1, 0.5f, 1};

// The panel component sits on the very node that it hides, so switching it on again has to come
// from outside, through the manager or a direct call.
struct MotivationTest : ::testing::Test {
  MotivationTest() {
    platform::Scene& scene = w.game.Scene();
    platform::SceneNode* holder = &platform::CreateUiNode(scene, "MotivationHolder", &w.ui->Node())->Node();
    // Kept inactive until references and curve are assigned, so set-up sees the complete panel and
    // can save the original colours.
    holder->SetActive(false);
    platform::RectTransform* rect = platform::CreateUiNode(scene, "Motivation", holder);
    node = &rect->Node();
    image = node->AddComponent<platform::Image>();
    image->color = kPanelColour;
    text = platform::CreateUiNode(scene, "Words", node)->Node().AddComponent<platform::Text>();
    text->color = kTextColour;
    panel = node->AddComponent<MotivationalPanel>();
    panel->_panel = rect;
    panel->_text = text;
    panel->_effectCurve = platform::Curve::Linear(0, 0.2f, 1, 1.2f);  // overshoots; the end snaps to 1
    holder->SetActive(true);
    w.game.Step(2);
  }
  float Scale() const { return node->LocalScale().x; }

  game_test::GameWorld w;
  platform::SceneNode* node;
  platform::Image* image;
  platform::Text* text;
  MotivationalPanel* panel;
};

}  // namespace

// The tests that start the run through the manager depend on this registration.
TEST_F(MotivationTest, SetUpHidesThePanelAndRegistersItWithTheGameManager) {
  EXPECT_EQ(w.manager->MotivationalPanel(), panel);
  EXPECT_FALSE(node->ActiveSelf());
  EXPECT_FALSE(image->Enabled());
  EXPECT_FALSE(panel->Activity());
}

TEST_F(MotivationTest, TheRunScalesItInAlongTheCurveForASecondAndEndsAtFullSize) {
  w.manager->StartGame();
  EXPECT_TRUE(panel->Activity());
  EXPECT_TRUE(node->ActiveSelf());
  EXPECT_TRUE(image->Enabled());
  w.game.RunSeconds(0.5);
  // The curve rises from 0.2 to 1.2 over the effect, so its value is 0.2 plus the progress, about
  // 0.7 half-way.
  EXPECT_NEAR(Scale(), 0.2f + panel->EffectProgress(), 1e-4);
  EXPECT_NEAR(panel->EffectProgress(), 0.5f, 0.02f);
  // Two extra frames carry the effect safely past its end in spite of frame rounding.
  w.game.RunSeconds(0.5 + 2 * game_test::kFrameSeconds);
  EXPECT_FALSE(panel->EffectRunning());
  // The curve itself ends at 1.2, so a scale of exactly 1 can only come from the final snap.
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(image->color, kPanelColour);
}

TEST_F(MotivationTest, SwitchingItOnTwiceRunsTheScaleInOnce) {
  panel->SetActivity(true);
  w.game.RunSeconds(0.5);
  const float progress = panel->EffectProgress();
  panel->SetActivity(true);
  // No frame lies between the two readings. A restarted effect would have dropped the progress to
  // 0.
  EXPECT_FLOAT_EQ(panel->EffectProgress(), progress);
}

TEST_F(MotivationTest, SwitchingItOffFadesPanelAndTextToTransparentBlackThenHidesIt) {
  panel->SetActivity(true);
  w.game.RunSeconds(1.1);
  panel->SetActivity(false);
  // The node has to stay active while it fades; hiding it straight away would leave nothing to
  // see.
  EXPECT_TRUE(node->ActiveSelf());
  w.game.RunSeconds(0.5);
  const float p = panel->EffectProgress();
  // Colour and alpha shrink by the same factor. At a progress of 0.5 the alpha goes from 0.8 to
  // 0.4 and the blue from 0.9 to 0.45.
  EXPECT_NEAR(image->color.a, kPanelColour.a * (1 - p), 1e-4);
  EXPECT_NEAR(image->color.b, kPanelColour.b * (1 - p), 1e-4);
  EXPECT_NEAR(text->color.r, kTextColour.r * (1 - p), 1e-4);
  EXPECT_EQ(Scale(), 1);  // a fade does not scale
  w.game.RunSeconds(0.5 + 2 * game_test::kFrameSeconds);
  EXPECT_FALSE(node->ActiveSelf());
  EXPECT_FALSE(image->Enabled());
  EXPECT_EQ(text->color, (platform::Rgba{0, 0, 0, 0}));

  panel->SetActivity(true);  // the saved colours come back
  EXPECT_EQ(image->color, kPanelColour);
  EXPECT_EQ(text->color, kTextColour);
}

TEST_F(MotivationTest, WithAHoldTimeItFadesByItselfAfterTheScaleInAndTheHold) {
  // Set after set-up has run, so the panel must read the hold time when it is used.
  panel->_holdTime = 2;
  w.manager->StartGame();
  // The hold ends at 1 + 2 = 3 seconds; this stops at 2.9, and the next run goes on to 3.1.
  w.game.RunSeconds(1 + 1.9);  // scale-in, then most of the hold
  EXPECT_TRUE(panel->Activity());
  EXPECT_FALSE(panel->EffectRunning());
  w.game.RunSeconds(0.2);
  // Activity turns false when the fade begins, not when it ends, so for a while the panel is
  // inactive and still visible.
  EXPECT_FALSE(panel->Activity());
  EXPECT_TRUE(panel->EffectRunning());
  w.game.RunSeconds(1 + 2 * game_test::kFrameSeconds);
  EXPECT_FALSE(node->ActiveSelf());
  panel->SetActivity(false);  // the coach's call afterwards changes nothing
  // The panel is already off, so the request must not begin another fade on a hidden node.
  EXPECT_FALSE(panel->EffectRunning());
  w.manager->StartGame();  // the next run cheers again
  EXPECT_TRUE(panel->Activity());
  EXPECT_TRUE(node->ActiveSelf());
}
