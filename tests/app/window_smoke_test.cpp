// A real window under a virtual X server: the runner opens the sandbox in
// an Xvfb display, the test moves the X pointer onto the button and presses
// it through the XTEST extension (the same path a mouse takes: X server,
// SDL's event queue, the backend's pointer, UI dispatch), and the runner
// reports the click it handled. Skipped where xvfb-run, GL under X or the
// X libraries are missing.
//
// With RUNNER_MOUSE_PLAY=1 (it takes a few minutes of real time, so it is
// not part of the suite) the same mouse plays level 1 in a real window:
// the hand's moves are those the good and the careless bot made in a
// headless run, pressed, moved and released through XTEST at the moments
// they were made, and the game reports a win for the one and a loss at the
// security post for the other.
//
// The test runs itself twice: the outer run starts `xvfb-run -a` around the
// same executable with RUNNER_SMOKE_INNER set, and the inner run, with
// DISPLAY pointing at the virtual server, drives the runner.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/child_process_fixture.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/input/input.h"

namespace app {
namespace {

using namespace std::chrono_literals;

constexpr const char* kInnerVariable = "RUNNER_SMOKE_INNER";
constexpr const char* kSkipMarker = "smoke: skipped: ";

// The handful of Xlib and XTest calls the test needs, loaded at run time so
// the build needs no X development files.
class XClient {
 public:
  using Window = unsigned long;

  XClient() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (x11_ == nullptr || xtst_ == nullptr) {
      why_ = "libX11.so.6 or libXtst.so.6 is not installed";
      return;
    }
    bool ok = Load(x11_, "XOpenDisplay", open_) && Load(x11_, "XCloseDisplay", close_) &&
              Load(x11_, "XDefaultRootWindow", root_) && Load(x11_, "XQueryTree", queryTree_) &&
              Load(x11_, "XFetchName", fetchName_) && Load(x11_, "XFree", free_) &&
              Load(x11_, "XTranslateCoordinates", translate_) && Load(x11_, "XSync", sync_) &&
              Load(xtst_, "XTestQueryExtension", hasXTest_) && Load(xtst_, "XTestFakeMotionEvent", motion_) &&
              Load(xtst_, "XTestFakeButtonEvent", button_) && Load(x11_, "XSetErrorHandler", setErrorHandler_);
    if (!ok) {
      why_ = "the X libraries lack a needed call";
      return;
    }
    // A window that closes while the hand still moves (the game quits when
    // its level ends) must not end the test: Xlib's default handler exits.
    setErrorHandler_([](void*, void*) { return 0; });
    display_ = open_(nullptr);
    if (display_ == nullptr) {
      why_ = "cannot open the X display";
      return;
    }
    int a, b, c, d;
    if (!hasXTest_(display_, &a, &b, &c, &d)) why_ = "the X server has no XTEST extension";
  }
  ~XClient() {
    if (display_ != nullptr) close_(display_);
    if (xtst_ != nullptr) dlclose(xtst_);
    if (x11_ != nullptr) dlclose(x11_);
  }

  const std::string& WhyNot() const { return why_; }  // empty when usable

  // A top-level window whose title is `title`, or 0.
  Window FindWindow(const std::string& title) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (queryTree_(display_, root_(display_), &rootReturn, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (fetchName_(display_, children[i], &name) != 0 && name != nullptr) {
        if (title == name) found = children[i];
        free_(name);
      }
    }
    if (children != nullptr) free_(children);
    return found;
  }

  // The pointer to (x, y) of `window`; the left button pressed or released.
  bool Move(Window window, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    if (!translate_(display_, window, root_(display_), x, y, &rx, &ry, &child)) return false;
    motion_(display_, -1, rx, ry, 0);
    sync_(display_, 0);
    return true;
  }
  void Button(bool down) {
    button_(display_, 1, down ? 1 : 0, 0);
    sync_(display_, 0);
  }

  // A press and release of the left button at (x, y) of `window`.
  bool Click(Window window, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    if (!translate_(display_, window, root_(display_), x, y, &rx, &ry, &child)) return false;
    motion_(display_, -1, rx, ry, 0);
    sync_(display_, 0);
    std::this_thread::sleep_for(100ms);
    button_(display_, 1, 1, 0);
    sync_(display_, 0);
    std::this_thread::sleep_for(100ms);
    button_(display_, 1, 0, 0);
    sync_(display_, 0);
    return true;
  }

 private:
  template <class F>
  static bool Load(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
  }

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  std::string why_;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  Window (*root_)(void*) = nullptr;
  int (*queryTree_)(void*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  int (*fetchName_)(void*, Window, char**) = nullptr;
  int (*free_)(void*) = nullptr;
  int (*translate_)(void*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*hasXTest_)(void*, int*, int*, int*, int*) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
  using ErrorHandler = int (*)(void*, void*);
  ErrorHandler (*setErrorHandler_)(ErrorHandler) = nullptr;
};

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool Inner() {
  const char* v = std::getenv(kInnerVariable);
  return v != nullptr && std::string(v) == "1";
}

// Inside the virtual display: the runner, the button, a real click.
TEST(WindowSmoke, InnerClickTheSandboxButton) {
  if (!Inner()) GTEST_SKIP() << "runs inside the X server the outer test starts";
  XClient x;
  if (!x.WhyNot().empty()) {
    std::printf("%s%s\n", kSkipMarker, x.WhyNot().c_str());
    GTEST_SKIP() << x.WhyNot();
  }
  const std::string dir = test::MakeTempDir("smoke");
  test::Child runner({test::RunnerPath(), "--sandbox", "--window", "--mute", "--size", "360x640", "--seconds", "60",
                      "--data-dir", dir},
                     {.set = {{"RUNNER_REPORT_CLICKS", "1"}, {"ASAN_OPTIONS", test::GL_CHILD_ASAN_OPTIONS}},
                      .unset = {"SDL_VIDEODRIVER"}});
  ASSERT_TRUE(runner.Started());
  auto at = runner.WaitForLine([](const std::string& l) { return l.rfind("sandbox: button at ", 0) == 0; }, 60s);
  if (!at) {
    int code = runner.Wait(10s);
    if (runner.Errors().find("--window") != std::string::npos) {
      std::printf("%sno GL window under X: %s\n", kSkipMarker, runner.Errors().c_str());
      GTEST_SKIP() << runner.Errors();
    }
    FAIL() << "the runner never reported its button (exit " << code << ")\n" << runner.Output() << runner.Errors();
  }
  int bx = 0, by = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(at->c_str(), "sandbox: button at %d %d in %dx%d", &bx, &by, &w, &h), 4) << *at;
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);

  XClient::Window window = x.FindWindow("runner");
  ASSERT_NE(window, 0u) << "no top-level window titled 'runner'";
  ASSERT_TRUE(x.Click(window, bx, by));
  auto clicked = runner.WaitForLine([](const std::string& l) { return l == "sandbox: button clicked 1"; }, 20s);
  EXPECT_TRUE(clicked) << "the click was not handled\n" << runner.Output() << runner.Errors();
  runner.Terminate();
  EXPECT_EQ(runner.Wait(20s), 0) << "the runner quits cleanly on SIGTERM\n" << runner.Errors();
}

bool MousePlayWanted() {
  const char* v = std::getenv("RUNNER_MOUSE_PLAY");
  return v != nullptr && std::string(v) == "1";
}

// One pointer event of a recording: frame, "D"/"M"/"U", pixels.
struct HandMove {
  int frame = 0;
  char kind = 'M';
  float x = 0, y = 0;
};

std::vector<HandMove> ReadHandMoves(const std::string& path) {
  std::vector<HandMove> moves;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::istringstream words(line);
    int frame = 0;
    words >> frame;
    HandMove m;
    m.frame = frame;
    while (words >> m.kind >> m.x >> m.y) moves.push_back(m);
  }
  return moves;
}

// Level 1 in a real window, steered by the mouse the way `skill` steered it
// headless; returns the runner's line for the level.
std::string PlayLevelOneWithTheMouse(XClient& x, const std::string& skill) {
  const std::string dir = test::MakeTempDir("mouse-" + skill);
  const std::string recording = dir + "/hand.txt";
  test::ChildResult bot = test::RunChild({test::RunnerPath(), "--headless", "--autoplay", skill, "--levels", "1", "--size",
                                          "360x640", "--record", recording},
                                         {}, std::chrono::seconds(120));
  EXPECT_EQ(bot.exitCode, 0) << bot.err;
  const std::vector<HandMove> moves = ReadHandMoves(recording);
  EXPECT_FALSE(moves.empty());
  if (moves.empty()) return {};

  // Pictures along the way, to see what the hand did when it goes wrong.
  test::Child runner({test::RunnerPath(), "--window", "--mute", "--size", "360x640", "--levels", "1", "--reset-progress",
                      "--data-dir", dir, "--screenshot", "8:" + dir + "/at8.png", "--screenshot", "30:" + dir + "/at30.png"},
                     {.set = {{"ASAN_OPTIONS", test::GL_CHILD_ASAN_OPTIONS}}, .unset = {"SDL_VIDEODRIVER"}});
  EXPECT_TRUE(runner.Started());
  XClient::Window window = 0;
  for (int i = 0; i < 300 && window == 0; ++i) {
    std::this_thread::sleep_for(100ms);
    window = x.FindWindow("runner");
  }
  EXPECT_NE(window, 0u) << runner.Errors();
  if (window == 0) return {};
  std::this_thread::sleep_for(6s);  // the main menu is up and its panel has faded in, on a slow machine too

  // The hand keeps the bot's timing from its first touch (START) on. A tap
  // is held a little longer than the bot's one frame, so that a slow
  // window still sees the press and the release in frames of their own;
  // what follows moves later by as much.
  auto at = std::chrono::steady_clock::now();
  const int firstFrame = moves.front().frame;
  auto lastDown = at;
  for (const HandMove& m : moves) {
    auto due = at + std::chrono::microseconds((m.frame - firstFrame) * 1000000LL / 60);
    if (m.kind == 'U' && due < lastDown + 150ms) {
      at += lastDown + 150ms - due;
      due = lastDown + 150ms;
    }
    std::this_thread::sleep_until(due);
    // The game's pixels count up from the bottom; X counts down from the top.
    x.Move(window, static_cast<int>(std::lround(m.x)), static_cast<int>(std::lround(640 - m.y)));
    if (m.kind == 'D') {
      x.Button(true);
      lastDown = std::chrono::steady_clock::now();
    }
    if (m.kind == 'U') x.Button(false);
  }
  auto line = runner.WaitForLine([](const std::string& l) { return l.rfind("level 1 ", 0) == 0; }, 120s);
  runner.Wait(30s);
  EXPECT_TRUE(line) << "pictures in " << dir << "\n" << runner.Output() << runner.Errors();
  return line.value_or("");
}

TEST(WindowSmoke, InnerMousePlaysLevelOne) {
  if (!Inner() || !MousePlayWanted()) GTEST_SKIP() << "RUNNER_MOUSE_PLAY=1, inside the X server";
  XClient x;
  if (!x.WhyNot().empty()) GTEST_SKIP() << x.WhyNot();
  const std::string won = PlayLevelOneWithTheMouse(x, "good");
  std::printf("mouse, as the good bot: %s\n", won.c_str());
  EXPECT_NE(won.find(": won after"), std::string::npos) << won;
  const std::string lost = PlayLevelOneWithTheMouse(x, "careless");
  std::printf("mouse, as the careless bot: %s\n", lost.c_str());
  EXPECT_NE(lost.find(": failed after"), std::string::npos) << lost;
}

TEST(WindowSmoke, MousePlaysLevelOneToAWinAndALoss) {
  if (Inner() || !MousePlayWanted()) GTEST_SKIP() << "RUNNER_MOUSE_PLAY=1 plays level 1 with the mouse";
  const std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  test::ChildResult r = test::RunChild({xvfb, "-a", "-s", "-screen 0 1024x768x24", SelfPath(),
                                        "--gtest_filter=WindowSmoke.InnerMousePlaysLevelOne"},
                                       {.set = {{kInnerVariable, "1"}, {"RUNNER_MOUSE_PLAY", "1"}},
                                        .unset = {"DISPLAY", "WAYLAND_DISPLAY"}},
                                       std::chrono::seconds(600));
  std::printf("%s", r.out.c_str());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out << r.err;
}

// Outside: start the virtual server around the inner run.
TEST(WindowSmoke, ClicksTheSandboxButtonInARealWindow) {
  if (Inner()) GTEST_SKIP() << "the outer half";
  const std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  test::ChildResult r =
      test::RunChild({xvfb, "-a", "-s", "-screen 0 1024x768x24", SelfPath(),
                      "--gtest_filter=WindowSmoke.InnerClickTheSandboxButton"},
                     {.set = {{kInnerVariable, "1"}}, .unset = {"DISPLAY", "WAYLAND_DISPLAY"}}, std::chrono::seconds(180));
  size_t skip = r.out.find(kSkipMarker);
  if (skip != std::string::npos) GTEST_SKIP() << r.out.substr(skip, r.out.find('\n', skip) - skip);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out << r.err;
}

// F11 with no window manager (Xvfb has none): the window must cover the
// screen and the picture follow it, and the second F11 must give back the
// window it had.
TEST(WindowSmoke, InnerFullscreenTogglesWithoutAWindowManager) {
  if (!Inner()) GTEST_SKIP() << "runs inside the X server the outer test starts";
  platform::SdlGlesOptions options;
  options.width = 360;
  options.height = 640;
  options.vsync = false;
  auto backend = platform::SdlGlesBackend::Create(options);
  if (!backend) GTEST_SKIP() << "no GL window under this X server";
  platform::Input input;
  auto pump = [&] {
    for (int i = 0; i < 20; ++i) {
      input.BeginFrame();
      backend->PollInput(input);
      std::this_thread::sleep_for(10ms);
    }
  };
  pump();
  backend->SetFullscreen(true);
  pump();
  EXPECT_EQ(backend->DrawableWidth(), 1024);
  EXPECT_EQ(backend->DrawableHeight(), 768);
  EXPECT_EQ(input.ScreenWidth(), 1024);
  backend->SetFullscreen(false);
  pump();
  EXPECT_EQ(backend->DrawableWidth(), 360);
  EXPECT_EQ(backend->DrawableHeight(), 640);
  EXPECT_EQ(input.ScreenHeight(), 640);
}

TEST(WindowSmoke, FullscreenTogglesWithoutAWindowManager) {
  if (Inner()) GTEST_SKIP() << "the outer half";
  const std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  test::ChildResult r =
      test::RunChild({xvfb, "-a", "-s", "-screen 0 1024x768x24", SelfPath(),
                      "--gtest_filter=WindowSmoke.InnerFullscreenTogglesWithoutAWindowManager"},
                     {.set = {{kInnerVariable, "1"}, {"ASAN_OPTIONS", test::GL_CHILD_ASAN_OPTIONS}},
                      .unset = {"DISPLAY", "WAYLAND_DISPLAY"}},
                     std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace app
