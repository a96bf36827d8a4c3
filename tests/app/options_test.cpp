// The command line: every option, and messages that name the bad argument.
#include <gtest/gtest.h>

#include "app/options.h"

using app::ParseOptions;

// All options go through one call, so they must be compatible: adding --replay here would get the
// whole line refused, because it cannot join --autoplay. The bare --autoplay also checks that the
// following --levels is read as an option and not as a skill.
TEST(Options, ParsesTheFullSet) {
  auto r = ParseOptions({"--offscreen", "--size", "1280x720", "--autoplay", "--levels", "3", "--seed", "42",
                         "--screenshot", "2.5:a.png", "--screenshot", "f10:b.png", "--data-dir", "/tmp/x",
                         "--reset-progress", "--mute", "--frames", "600"});
  // Stops the test here on a refusal, since the next line dereferences the optional.
  ASSERT_TRUE(r.options) << r.error;
  const auto& o = *r.options;
  EXPECT_EQ(o.mode, app::RunMode::Offscreen);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_TRUE(o.autoplay && o.resetProgress && o.mute);
  EXPECT_EQ(o.levels, 3);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 600);
  // Must hold before the indexing below; the repeated option appends in command-line order, so
  // a.png is 0 and b.png is 1.
  ASSERT_EQ(o.screenshots.size(), 2u);
  // The part before the colon picks the trigger: "2.5" is a time in seconds, while "f10" is frame
  // 10.
  EXPECT_DOUBLE_EQ(o.screenshots[0].atSeconds, 2.5);
  EXPECT_EQ(o.screenshots[1].atFrame, 10);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
  EXPECT_EQ(o.dataDir, "/tmp/x");
}

TEST(Options, RejectsBadArgumentsByName) {
  struct Case {
    std::vector<std::string> args;
    // A fragment of the expected message, so a row may give the full wording or just the option's
    // name.
    const char* mentions;
  } cases[] = {
      {{"--levles", "3"}, "--levles: unknown option"},
      {{"--levels"}, "--levels: needs a value: expected a whole number of levels from 1"},
      {{"--levels", "-2"}, "--levels: '-2' is not accepted: expected a whole number of levels from 1"},
      {{"--size", "720"}, "--size: '720' is not accepted: expected WIDTHxHEIGHT with each from 64 to 16384 pixels"},
      {{"--size", "10x10"}, "--size"},
      {{"--seed", "abc"}, "--seed"},
      {{"--screenshot", "soon.png"}, "--screenshot"},
      {{"--record", "a", "--replay", "b"}, "cannot be used together"},
      // Each bad value: the option, the value and what is accepted.
      {{"--seconds", "nan"}, "--seconds: 'nan' is not accepted: expected a number of seconds above 0"},
      {{"--seconds", "inf"}, "--seconds: 'inf' is not accepted"},
      {{"--seconds", "0"}, "--seconds: '0' is not accepted"},
      {{"--frames", "0"}, "--frames: '0' is not accepted: expected a whole number of frames from 1"},
      {{"--levels", "0"}, "--levels: '0' is not accepted: expected a whole number of levels from 1"},
      {{"--size", "100000x100000"}, "--size: '100000x100000' is not accepted: expected WIDTHxHEIGHT with each from 64 to 16384"},
      {{"--screenshot", "nan:a.png"}, "--screenshot: 'nan:a.png' is not accepted"},
      // Headless with nobody to press START: a level limit would never be reached.
      {{"--headless", "--levels", "1"}, "--levels 1: a headless run has no player to end a level; add --autoplay"},
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c.args);
    // Non-fatal, so one wrongly accepted row does not hide the results of the rows after it.
    EXPECT_FALSE(r.options) << c.mentions;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}
