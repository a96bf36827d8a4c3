// Steering input: drags on the full-screen panel become target shifts with
// the ShiftSensivity threshold; presses on buttons never steer; held keys
// steer on desktops.
#include <gtest/gtest.h>

#include "heroine/run_world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

using Kind = platform::PointerEvent::Kind;
using heroine_test::RunWorld;
using heroine_test::WorldOptions;

// Starts from the default WorldOptions and sets only withTouchPanel, so each test here differs
// from a default world just by the panel it drives through w.touchPanel.
WorldOptions WithPanel() {
  WorldOptions o;
  o.withTouchPanel = true;
  return o;
}

// A 200 x 100 button in the middle of the 720 x 1280 screen, over the panel.
platform::Button* AddButton(RunWorld& w) {
  // The rectangle spans x 260..460 and y 590..690 on the screen. A press at (360, 640) therefore
  // lands on it, while one at (100, 640) has the same height but hits the panel beside it.
  platform::SceneNode* node = w.Scene().CreateNode("StartButton", w.canvas);
  platform::RectTransform& rect = platform::RectTransform::Ensure(*node);
  rect.sizeDelta = {200, 100};
  node->AddComponent<platform::Image>();
  return node->AddComponent<platform::Button>();
}

TEST(TouchPanel, TakesTheScreenWidthAndTheHeroineAtItsStart) {
  RunWorld w(WithPanel());
  w.Boot();
  EXPECT_EQ(w.touchPanel->ScreenWidth(), 720);
  EXPECT_FALSE(w.touchPanel->TrackTouch());
}

// The queue hands over one pointer event per frame, so Step(2) covers the press and the first
// move. That move is 5 / 720 = 0.7 % and leaves the reference x at 360. The next is measured from
// there: 10 / 720 = 1.4 % passes, shifts by 2 * 0.0139 = 0.0278 and moves the reference to 370.
TEST(TouchPanel, MovesBelowTheThresholdAccumulateThenShiftByTwiceTheScreenFraction) {
  RunWorld w(WithPanel());
  w.BootAndRun();
  w.QueuePointer(Kind::Down, {360, 300});
  w.QueuePointer(Kind::Move, {365, 300});  // 5 px < 1 % of 720
  w.QueuePointer(Kind::Move, {370, 300});  // 10 px from the press: passes
  w.Step(2);
  EXPECT_TRUE(w.touchPanel->TrackTouch());
  EXPECT_EQ(w.player->TargetShift(), 0);
  w.Step();
  EXPECT_NEAR(w.player->TargetShift(), 2 * 10.0f / 720, 1e-6f);
  EXPECT_EQ(w.touchPanel->PrevX(), 370);
  // The release adds the rest of the drag at factor 1.
  w.QueuePointer(Kind::Up, {373, 300});
  // The last 3 px are only 0.4 % of the width, yet they count: the release skips the threshold and
  // adds 3 / 720 = 0.0042.
  w.Step();
  EXPECT_FALSE(w.touchPanel->TrackTouch());
  EXPECT_NEAR(w.player->TargetShift(), 2 * 10.0f / 720 + 3.0f / 720, 1e-6f);
}

TEST(TouchPanel, AHalfScreenDragCrossesHalfTheRoadsWidthTwice) {
  RunWorld w(WithPanel());
  w.BootAndRun();
  w.QueuePointer(Kind::Down, {180, 300});
  // Each move is 36 px, or 5 % of the width, so it passes the threshold alone and adds 0.1. Ten of
  // them make 1, and the release at the last move's x adds nothing.
  for (int i = 1; i <= 10; ++i) w.QueuePointer(Kind::Move, {180 + 36.0f * i, 300});
  w.QueuePointer(Kind::Up, {540, 300});
  // Twelve events take twelve frames; the thirteenth is spare.
  w.Step(13);
  EXPECT_NEAR(w.player->TargetShift(), 1, 1e-5f);
  // Back across most of the screen: 680 px is 1.89 units.
  w.QueuePointer(Kind::Down, {700, 300});
  for (int i = 1; i <= 10; ++i) w.QueuePointer(Kind::Move, {700 - 68.0f * i, 300});
  w.QueuePointer(Kind::Up, {20, 300});
  w.Step(13);
  EXPECT_NEAR(w.player->TargetShift(), 1 - 2 * 680.0f / 720, 1e-5f);
  // Further left stops at the road's edge.
  w.QueuePointer(Kind::Down, {600, 300});
  // Starting from -0.89, these 300 px ask for another -0.83. The sum of -1.72 is cut to -1.
  w.QueuePointer(Kind::Move, {300, 300});
  w.QueuePointer(Kind::Up, {300, 300});
  w.Step(4);
  EXPECT_EQ(w.player->TargetShift(), -1);
}

// Boot without the run leaves her not yet running. The 300 px drag would be worth 0.83 during a
// run; here it is dropped, not saved up for later.
TEST(TouchPanel, ADragBeforeTheRunIsLost) {
  RunWorld w(WithPanel());
  w.Boot();
  w.QueuePointer(Kind::Down, {100, 300});
  w.QueuePointer(Kind::Move, {400, 300});
  w.QueuePointer(Kind::Up, {400, 300});
  w.Step(4);
  EXPECT_EQ(w.player->TargetShift(), 0);
}

TEST(TouchPanel, ADragThatStartsOnAButtonDoesNotSteer) {
  RunWorld w(WithPanel());
  platform::Button* button = AddButton(w);
  w.BootAndRun();
  // The press decides who owns the drag. The button takes it here, so the later moves over the
  // bare panel leave the target at 0 although the pointer travels 340 px sideways.
  w.QueuePointer(Kind::Down, {360, 640});  // on the button
  w.QueuePointer(Kind::Move, {600, 640});
  w.QueuePointer(Kind::Move, {700, 200});
  w.QueuePointer(Kind::Up, {700, 200});
  w.Step(5);
  EXPECT_FALSE(w.touchPanel->TrackTouch());
  EXPECT_EQ(w.player->TargetShift(), 0);
  EXPECT_EQ(button->ClickCount(), 0u);  // released away from it: no click either

  // One that starts beside it steers, even across the button.
  w.QueuePointer(Kind::Down, {100, 640});
  // The panel took the press, so it keeps the drag while the pointer is over the button: 260 px
  // give 2 * 260 / 720 = 0.72. A click needs both press and release on the button, hence the count
  // stays 0.
  w.QueuePointer(Kind::Move, {360, 640});
  w.QueuePointer(Kind::Up, {360, 640});
  w.Step(4);
  EXPECT_NEAR(w.player->TargetShift(), 2 * 260.0f / 720, 1e-5f);
  EXPECT_EQ(button->ClickCount(), 0u);
}

TEST(TouchPanel, AHiddenPanelForgetsItsDrag) {
  RunWorld w(WithPanel());
  w.BootAndRun();
  w.QueuePointer(Kind::Down, {100, 300});
  w.Step();
  ASSERT_TRUE(w.touchPanel->TrackTouch());
  // No release is ever queued, so hiding the panel is what must end the drag. If it were still
  // tracked, the 500 px move or a later frame could steer her from the old press.
  w.touchPanel->Node().SetActive(false);
  w.QueuePointer(Kind::Move, {600, 300});
  w.Step();
  w.touchPanel->Node().SetActive(true);
  w.Step(3);
  EXPECT_FALSE(w.touchPanel->TrackTouch());
  EXPECT_EQ(w.player->TargetShift(), 0);
}

TEST(TouchPanel, HeldKeysSteerAtASteadyRate) {
  constexpr float kPerFrame = game::TouchPanel::KEYBOARD_SHIFT_SPEED / 60;
  RunWorld w(WithPanel());
  w.BootAndRun();
  // The key counts from the frame that delivers it, so twelve frames give twelve full steps.
  w.QueueFrame([](platform::Input& in) { in.PushKeyDown(platform::Key::D); });
  w.Step(12);
  EXPECT_NEAR(w.player->TargetShift(), 12 * kPerFrame, 1e-4f);
  // Both changes arrive in one frame, which already counts for the left: 12 steps right minus 6
  // left leave 6. After the last release the target stays where it is and does not drift back to
  // the centre.
  w.QueueFrame([](platform::Input& in) {
    in.PushKeyUp(platform::Key::D);
    in.PushKeyDown(platform::Key::Left);
  });
  w.Step(6);
  EXPECT_NEAR(w.player->TargetShift(), 6 * kPerFrame, 1e-4f);
  w.QueueFrame([](platform::Input& in) { in.PushKeyUp(platform::Key::Left); });
  w.Step(10);
  EXPECT_NEAR(w.player->TargetShift(), 6 * kPerFrame, 1e-4f);
}

TEST(TouchPanel, WithTestKeysOnTheArrowsStepAndOnlyADSteerContinuously) {
  RunWorld w(WithPanel());
  w.gm->test_useKeys = true;
  w.BootAndRun();
  w.QueueFrame([](platform::Input& in) { in.PushKeyDown(platform::Key::Right); });
  // Holding the arrow for 20 frames gives a single step of 0.3, not one per frame, so this fails
  // if the arrow also steers continuously. A then takes off its per-frame rate for six frames.
  w.Step(20);
  EXPECT_FLOAT_EQ(w.player->TargetShift(), 0.3f);
  w.QueueFrame([](platform::Input& in) {
    in.PushKeyUp(platform::Key::Right);
    in.PushKeyDown(platform::Key::A);
  });
  w.Step(6);
  EXPECT_NEAR(w.player->TargetShift(), 0.3f - 6 * game::TouchPanel::KEYBOARD_SHIFT_SPEED / 60, 1e-4f);
}

}  // namespace
