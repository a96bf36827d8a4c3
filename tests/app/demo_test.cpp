// The engine demo as the player starts it: one line per event, exit 0, and a
// store value that the next run reads back.
#include <gtest/gtest.h>

#include "app/child_process_fixture.h"

namespace app {
namespace {

using test::RunChild;
using test::RunnerPath;

// Runs the built runner with --demo in a child process and checks its exit code and the "demo: "
// lines on its stdout. Has includes the closing newline in the match, so "this run stored 1" is
// not satisfied by "this run stored 12". Each test makes its own data folder; runs that share a
// folder see the count left by the one before, so the order of runs within a test matters.
bool Has(const std::string& out, const std::string& line) { return out.find("demo: " + line + "\n") != std::string::npos; }

TEST(Demo, PrintsEachEventAndTheSecondRunReadsWhatTheFirstStored) {
  const std::string dir = test::MakeTempDir("demo");
  test::ChildResult first = RunChild({RunnerPath(), "--demo", "--data-dir", dir});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_TRUE(Has(first.out, "previous run stored 0")) << first.out;
  EXPECT_TRUE(Has(first.out, "this run stored 1")) << first.out;
  // Every part of the model shows up, in the order it happens.
  const char* inOrder[] = {"sequence waits 0.50 s",
                           "animator entered 'Idle'",
                           "sequence resumed after 0.50 s; runner sets off at 8.0 m/s",
                           "animator entered 'Run'",
                           "trigger 'Gate' entered by 'Runner'",
                           "trigger 'Gate' left by 'Runner'",
                           "runner reached the end of the track",
                           "done"};
  // The search resumes at each match, so a line that appears only before its predecessor fails. It
  // resumes at the match's start rather than past it, which is enough because no text here begins
  // with the one before it.
  size_t at = 0;
  for (const char* line : inOrder) {
    size_t found = first.out.find(std::string("demo: ") + line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << first.out;
    at = found;
  }

  test::ChildResult second = RunChild({RunnerPath(), "--demo", "--data-dir", dir});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(Has(second.out, "previous run stored 1")) << second.out;
  EXPECT_TRUE(Has(second.out, "this run stored 2")) << second.out;
}

TEST(Demo, ResetProgressForgetsTheCount) {
  const std::string dir = test::MakeTempDir("demo-reset");
  ASSERT_EQ(RunChild({RunnerPath(), "--demo", "--data-dir", dir}).exitCode, 0);
  // The first run left 1 in this folder, so reading 0 here means the count was cleared before the
  // demo looked at it.
  test::ChildResult reset = RunChild({RunnerPath(), "--demo", "--data-dir", dir, "--reset-progress"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_TRUE(Has(reset.out, "previous run stored 0")) << reset.out;
}

TEST(Demo, RunsTheSameWithoutADisplay) {
  const std::string dir = test::MakeTempDir("demo-nodisplay");
  test::ChildResult r =
      RunChild({RunnerPath(), "--demo", "--data-dir", dir}, {.set = {}, .unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "done"));
  EXPECT_EQ(r.out.find("no display"), std::string::npos) << "the demo is headless by design; nothing to report";
}

}  // namespace
}  // namespace app
