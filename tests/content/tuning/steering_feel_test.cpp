// The steering feel of the shipped tuning (assets/tuning/game.json), frame by
// frame at 60 fps through the heroine's own slide, as assets/tuning/README.md
// writes it down: a quarter-screen drag is 90 % done within 0.3 s, a nudge
// answers as fast, a drag across half the screen still takes several frames
// (she slides, she does not jump), and a path blocker takes her from the
// centre line out of its hedge's way within 0.7 s.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "content/tuning/tuning_reader.h"
#include "heroine/steering.h"
#include "source_tree.h"

namespace {


constexpr float kDt = 1.0f / 60.0f;

// Seconds until the slide from 0 towards `target` has covered `fraction` of it.
float SecondsToCover(const game::DataGameMain& s, float target, float fraction) {
  float shift = 0, seconds = 0;
  while (std::fabs(shift) < fraction * std::fabs(target) && seconds < 30) {
    shift = game::steering::ShiftTowards(shift, target, s.ShiftSpeed(), s.ShiftRate(), kDt);
    seconds += kDt;
  }
  return seconds;
}

}  // namespace

TEST(SteeringFeel, TheShippedTuningAnswersTheFinger) {
  content::DataErrors errors;
  auto s = content::LoadDataGameMain(::test::ShippedAssetsDir() + "/tuning/game.json", "assets/tuning/game.json", errors);
  ASSERT_TRUE(errors.Empty()) << errors.Joined();

  // A drag moves the target by 2 shift units per screen width.
  const float quarterScreen = 2 * 0.25f;
  EXPECT_LE(SecondsToCover(*s, quarterScreen, 0.9f), 0.3f);
  EXPECT_LE(SecondsToCover(*s, 2 * 0.05f, 0.9f), 0.3f) << "a nudge of a twentieth of the screen";
  EXPECT_LE(SecondsToCover(*s, 2 * 0.5f, 0.9f), 0.3f);
  // ... yet no drag lands in one frame: the first frame covers at most a third.
  for (float drag : {0.05f, 0.25f, 0.5f, 1.0f}) {
    const float first = game::steering::ShiftTowards(0, 2 * drag, s->ShiftSpeed(), s->ShiftRate(), kDt);
    EXPECT_LT(first, 2 * drag / 3) << drag;
  }

  // A blocker of the default band (0.3..0.8) on a road of 2.2 m: her body
  // (0.25 m half width) clears the band's edge within 0.7 s, about 5 m at
  // the shipped running speed, which is where the level puts the hedge.
  const float clear = (0.3f * 2.2f - 0.05f) / 2.2f;
  const float seconds = game::steering::SecondsToClearBlocker({0.3f, 0.5f}, clear, s->ShiftSpeed(), s->ShiftRate());
  EXPECT_LT(seconds, 0.7f);
  EXPECT_LT(seconds * s->PlayerSpeed(), 5.0f);
}
