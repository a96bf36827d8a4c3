#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/play_session.h"
#include "app/runtime.h"
#include "content/game_scene/game_scene.h"
#include "content/sandbox/sandbox_scene.h"
#include "dev/sandbox_panel.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace app {
namespace {

// Set in the environment by the window smoke test: the sandbox then says
// where its button is and when a click reached it, on stdout.
constexpr const char* kReportClicksVariable = "RUNNER_REPORT_CLICKS";

class ClickReport : public platform::Component {
 public:
  ClickReport(game::SandboxPanel* panel, platform::Button* button) : panel_(panel), button_(button) {}

 protected:
  void OnCreate() override {
    panel_->clicked.Subscribe(this, [](int clicks) {
      std::printf("sandbox: button clicked %d\n", clicks);
      std::fflush(stdout);
    });
  }
  void OnDestroy() override {
    if (panel_) panel_->clicked.Unsubscribe(this);
  }
  // Once the window has its final size: the button's centre in pixels from
  // the window's top-left corner, as a pointer driver wants it.
  void OnAfterFrame() override {
    if (told_ || GetTime().frameCount < 3 || !button_) return;
    told_ = true;
    platform::UiRect r = platform::RectTransform::Of(button_->Node())->ScreenRect();
    const platform::Input& in = GetScene().GetInput();
    platform::Vec2 c = r.Center();
    std::printf("sandbox: button at %d %d in %dx%d\n", static_cast<int>(c.x), static_cast<int>(in.ScreenHeight() - c.y),
                in.ScreenWidth(), in.ScreenHeight());
    std::fflush(stdout);
  }

 private:
  platform::Ref<game::SandboxPanel> panel_;
  platform::Ref<platform::Button> button_;
  bool told_ = false;
};

bool ReportClicks() {
  const char* v = std::getenv(kReportClicksVariable);
  return v != nullptr && std::string(v) == "1";
}

}  // namespace

int RunSandbox(const Options& options) {
  const bool report = ReportClicks();
  return RunScene(options, [&](platform::Engine& engine) {
    platform::Scene& scene = engine.GetScene();
    content::SandboxScene s = content::BuildSandbox(scene, options.seed);
    if (report) scene.CreateNode("ClickReport")->AddComponent<ClickReport>(s.panel, s.button);
  });
}

int RunGame(const Options& options) { return RunGameSession(options); }

int Run(const Options& options) {
  if (options.sandbox) return RunSandbox(options);
  if (options.demo) return RunDemo(options);
  return RunGame(options);
}

}  // namespace app
