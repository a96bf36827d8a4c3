// Choosing the backend and giving the engine its services: the headless
// fallback and its one line, explicit modes that cannot be had, the data
// folder, --reset-progress, --seed, the frame and time limits, and
// screenshots asked of a run without pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "app/child_process_fixture.h"
#include "app/runtime.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_path.h"

namespace app {
namespace {

using test::ChildEnv;
using test::RunChild;
using test::RunnerPath;

// SDL_VIDEODRIVER is cleared along with the two display variables because a value such as
// "offscreen" would let SDL start with no display server at all, and the child would then never
// meet the case under test.
const ChildEnv kNoDisplay{.set = {}, .unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}};

// Sets an environment variable for one scope (nullptr: unset it).
class ScopedEnv {
 public:
  // The old value is copied into a string before anything is changed, since the pointer getenv
  // returns may not survive a later setenv of the same name.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An empty old_ means the variable did not exist, which differs from one set to "", so it is
  // removed again rather than set to an empty string.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

Options Headless(const std::string& dataDir) {
  Options o;
  o.mode = RunMode::Headless;
  o.dataDir = dataDir;
  return o;
}

TEST(Runtime, WithoutADisplayItSaysSoInOneLineAndRunsHeadless) {
  const std::string dir = test::MakeTempDir("nodisplay");
  // Neither --headless nor --window is given, which leaves the choice of mode to the runner.
  test::ChildResult r = RunChild({RunnerPath(), "--sandbox", "--seconds", "0.5", "--data-dir", dir}, kNoDisplay);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The whole of standard output is compared, so one extra line fails the test too.
  EXPECT_EQ(r.out, "no display: running headless\n");
  EXPECT_EQ(r.err.find("backend"), std::string::npos) << "the failed window probe is not reported twice:\n" << r.err;
}

TEST(Runtime, AHeadlessRunWithoutLimitsStopsByItself) {
  const std::string dir = test::MakeTempDir("nolimit");
  test::ChildResult r = RunChild({RunnerPath(), "--sandbox", "--headless", "--data-dir", dir}, {}, std::chrono::seconds(60));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("headless: stopping after 10 s of game time"), std::string::npos) << r.err;
}

TEST(Runtime, AnExplicitWindowWithoutADisplayIsAnError) {
  const std::string dir = test::MakeTempDir("nowindow");
  // --frames 2 keeps the run short should a window open after all.
  test::ChildResult r = RunChild({RunnerPath(), "--sandbox", "--window", "--frames", "2", "--data-dir", dir}, kNoDisplay);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("runner: --window: "), std::string::npos) << r.err;
}

TEST(Runtime, ProgressGoesToTheFolderGivenOrThePerUserOne) {
  {
    // Each case has its own block, so its variables are restored before the next case sets them.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(PerUserDataFolder(), "/data/home/runner");
  }
  {
    // The XDG rules accept absolute paths only, so this value is passed over and the folder is
    // built from HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(PerUserDataFolder(), "/home/player/.local/share/runner");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(PerUserDataFolder(), "");
  }
  const std::string dir = test::MakeTempDir("datadir");
  Options o = Headless(dir + "/nested");
  // This call also creates the folder, so it has to come before the is_directory check.
  EXPECT_EQ(StorePathFor(o), platform::JoinStorePath(dir + "/nested"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/nested")) << "the folder is made when missing";
}

TEST(Runtime, ResetProgressDeletesTheGamesKeysOnly) {
  const std::string dir = test::MakeTempDir("reset");
  {
    // The block closes this store before OpenEngine opens the same folder again.
    auto store = platform::SqliteStore::OpenFile(platform::DefaultStorePath(dir));
    ASSERT_TRUE(store);
    for (std::string_view key : ProgressKeys()) store->SetInt(key, 5);
    store->SetInt("SomeoneElsesKey", 9);
  }
  Options o = Headless(dir);
  o.resetProgress = true;
  std::string error;
  EngineSetup setup = OpenEngine(o, error);
  ASSERT_TRUE(setup.engine) << error;
  platform::KeyValueStore& store = setup.engine->Store();
  EXPECT_TRUE(store.IsPersistent());
  for (std::string_view key : ProgressKeys()) EXPECT_FALSE(store.HasKey(key)) << key;
  // A fresh, empty store would pass the loop above as well; finding this 9 shows that the file
  // filled earlier is the one that was opened.
  EXPECT_EQ(store.GetInt("SomeoneElsesKey"), 9);
  EXPECT_NE(std::find(ProgressKeys().begin(), ProgressKeys().end(), DEMO_RUN_COUNT_KEY), ProgressKeys().end());
}

TEST(Runtime, SeedsTheScenesRandomSource) {
  Options o = Headless(test::MakeTempDir("seed"));
  o.seed = 4242;
  std::string error;
  EngineSetup setup = OpenEngine(o, error);
  ASSERT_TRUE(setup.engine) << error;
  EXPECT_EQ(setup.mode, RunMode::Headless);
  EXPECT_EQ(setup.gl, nullptr);
  platform::Random expected(4242);
  // The first numbers match only if nothing has drawn from the scene's source since it was seeded.
  EXPECT_EQ(setup.engine->GetScene().GetRandom().NextU32(), expected.NextU32());
}

TEST(Runtime, StopsAtTheFrameOrTimeLimit) {
  // A zero means that limit is not set, and with both set the earlier one wins: 0.25 s x 60 = 15
  // frames, well before 100.
  struct Case {
    int64_t frames;
    double seconds;
    uint64_t expectFrames;
  } cases[] = {{5, 0, 5}, {0, 0.5, 30}, {100, 0.25, 15}};  // headless frames are 1/60 s
  for (const Case& c : cases) {
    Options o = Headless(test::MakeTempDir("limits"));
    o.frames = c.frames;
    o.seconds = c.seconds;
    std::string error;
    EngineSetup setup = OpenEngine(o, error);
    ASSERT_TRUE(setup.engine) << error;
    EXPECT_EQ(RunFrames(setup, o), 0);
    EXPECT_EQ(setup.engine->GetScene().GetTime().frameCount, c.expectFrames) << c.frames << " frames, " << c.seconds << " s";
  }
}

TEST(Runtime, AScreenshotOfAHeadlessRunIsReportedNotWritten) {
  const std::string dir = test::MakeTempDir("shot");
  Options o = Headless(dir);
  o.frames = 3;
  o.screenshots.push_back({.atFrame = 1, .path = dir + "/a.png"});
  // Three frames last 3/60 = 0.05 s, so the run ends long before this shot is due.
  o.screenshots.push_back({.atSeconds = 60, .path = dir + "/late.png"});
  std::string error;
  EngineSetup setup = OpenEngine(o, error);
  ASSERT_TRUE(setup.engine) << error;
  // Capturing starts after the engine is open, so the messages checked below come from RunFrames.
  platform::LogCapture log;
  EXPECT_EQ(RunFrames(setup, o), 1) << "an output asked for and not written fails the run";
  EXPECT_TRUE(log.Contains("a headless run draws nothing")) << "asked for pixels without any";
  EXPECT_TRUE(log.Contains("'" + dir + "/late.png' was not taken")) << "a time past the end is reported";
  EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
}

}  // namespace
}  // namespace app
