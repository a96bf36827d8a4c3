// The camera's pure maths: fitting the view to the screen's shape, the
// sideways follow blend and the ease back to the path.
#include <gtest/gtest.h>

#include "camera/camera_math.h"

namespace {

namespace cm = game::camera_math;

TEST(ScreenFit, WidensTheViewAndDropsThePullBackOnTallScreens) {
  struct Case {
    const char* name;
    int width, height;
    float fov, pullBack;
  };
  const Case cases[] = {
      {"portrait 16:9 phone", 720, 1280, 73.651f, 0.3175f},
      {"portrait 2:1 phone", 540, 1080, 80, 0},
      {"portrait 19.5:9 phone", 1080, 2340, 80, 0},
      {"portrait 4:3 tablet", 768, 1024, 60.952f, 0.9524f},
      {"square window", 800, 800, 60, 1},
      {"landscape 16:9 desktop", 1280, 720, 60, 1},
      {"zero-sized window", 0, 0, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cm::ScreenFit fit = cm::FitToScreen(c.width, c.height);
    EXPECT_NEAR(fit.fieldOfViewDeg, c.fov, 0.01f);
    EXPECT_NEAR(fit.pullBackM, c.pullBack, 0.001f);
  }
}

TEST(ShiftBlend, ClosesTheSpeedTimesDtShareOfTheGapAndHoldsWhenDone) {
  cm::ShiftBlend b = cm::AdvanceShiftBlend(0, 0, 0, 0.6f, 10, 1.0f / 60);
  EXPECT_NEAR(b.progress, 1.0f / 6, 1e-6f);
  EXPECT_NEAR(b.current, 0.1f, 1e-6f);
  // A fast follow (speed x dt >= 1) jumps to the target at once.
  b = cm::AdvanceShiftBlend(0, 0, 0, 0.6f, 60, 1.0f / 60);
  EXPECT_EQ(b.progress, 1);
  EXPECT_FLOAT_EQ(b.current, 0.6f);
  // A finished blend leaves the shift where it is.
  b = cm::AdvanceShiftBlend(1, 0.25f, 0, 0.6f, 10, 1.0f / 60);
  EXPECT_EQ(b.progress, 1);
  EXPECT_EQ(b.current, 0.25f);
}

TEST(ReturnToPathBlend, EasesInSlowlyAndFinallyLandsOnOne) {
  for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
    SCOPED_TRACE(dt);
    float v = 0;
    v = cm::ReturnToPathBlend(v, dt);
    EXPECT_NEAR(v, dt * dt * (3 - 2 * dt), 1e-7f);  // smooth step of dt from 0
    int frames = 1;
    float previous = v;
    while (v < 1 && frames < 1000000) {
      v = cm::ReturnToPathBlend(v, dt);
      ASSERT_GT(v, previous) << "never stalls below 1";
      previous = v;
      ++frames;
    }
    EXPECT_EQ(v, 1);
  }
  EXPECT_EQ(cm::ReturnToPathBlend(0.5f, 0), 0.5f) << "a paused frame does not end the blend";
  EXPECT_EQ(cm::ReturnToPathBlend(1, 1.0f / 60), 1);
}

}  // namespace
