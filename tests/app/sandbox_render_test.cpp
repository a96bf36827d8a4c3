// The sandbox drawn for real on SDL's offscreen driver (Mesa's software
// rasteriser where there is no GPU), portrait and landscape, checked on the
// read-back frame with tolerances: a full picture, the energy bar's fill
// where the bar is, ink inside the label, the button's colour, the
// see-through heart blending with what is behind it, and screenshots
// written both through the API and by the runner's --screenshot.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/child_process_fixture.h"
#include "app/runtime.h"
#include "content/sandbox/sandbox_scene.h"
#include "dev/sandbox_motion.h"
#include "dev/sandbox_panel.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"


// Sanitizer builds: the GL driver and D-Bus keep start-up allocations for
// good. Libraries loaded for GL are pinned (never unloaded, see
// PinLoadedLibraries) so those allocations can be told apart by module.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdbus-1.so\n";
}

namespace app {
namespace {

// Keeps every library loaded so far loaded until the process ends.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

using platform::Rgba;
using platform::Vec2;

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top-down

  // y up from the bottom row, clamped to the frame.
  Rgba At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
  }
  // The mean of the 3 x 3 pixels around (x, y): steadier on shaded surfaces.
  Rgba Around(Vec2 p) const {
    Rgba sum{0, 0, 0, 1};
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        Rgba c = At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        sum.r += c.r / 9;
        sum.g += c.g / 9;
        sum.b += c.b / 9;
      }
    return sum;
  }
};

int Difference(Rgba a, Rgba b) {  // largest channel difference, 0..255
  return static_cast<int>(std::lround(255 * std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)})));
}

std::string Describe(Rgba c) {
  return "(" + std::to_string(std::lround(c.r * 255)) + ", " + std::to_string(std::lround(c.g * 255)) + ", " +
         std::to_string(std::lround(c.b * 255)) + ")";
}

struct Size {
  int width, height;
};

class SandboxRender : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options_.mode = RunMode::Offscreen;
    options_.width = GetParam().width;
    options_.height = GetParam().height;
    options_.mute = true;
    options_.dataDir = test::MakeTempDir("sandbox-render");
    std::string error;
    setup_ = OpenEngine(options_, error);
    if (!setup_.engine) GTEST_SKIP() << "no offscreen GL on this machine: " << error;
    PinLoadedLibraries();
    s_ = content::BuildSandbox(setup_.engine->GetScene());
    for (int i = 0; i < 20; ++i) setup_.engine->Step();  // start-up, layout and a few steps of motion
  }

  // Draws the scene as it stands (no simulation step) and reads it back.
  Frame Draw() {
    Frame f;
    setup_.gl->Draw(setup_.engine->GetScene());
    setup_.gl->ReadPixels(f.rgba, f.width, f.height);
    setup_.gl->Present(0);
    return f;
  }

  platform::UiRect RectOf(platform::Component& c) const { return platform::RectTransform::Of(c.Node())->ScreenRect(); }

  // Stills every particle, so a spark cannot land on a pixel under test.
  void StillParticles() {
    std::vector<platform::ParticleEmitter*> emitters;
    setup_.engine->GetScene().FindComponents(emitters);
    for (auto* e : emitters) e->SetEnabled(false);
  }

  Options options_;
  EngineSetup setup_;
  content::SandboxScene s_;
};

TEST_P(SandboxRender, DrawsAFullPictureOfSkyGrassAndRoad) {
  Frame f = Draw();
  ASSERT_EQ(f.width, GetParam().width);
  ASSERT_EQ(f.height, GetParam().height);
  std::set<uint32_t> colours;
  int sky = 0, grass = 0;
  for (int y = 0; y < f.height; y += 4)
    for (int x = 0; x < f.width; x += 4) {
      Rgba c = f.At(x, y);
      colours.insert((std::lround(c.r * 31) << 10) | (std::lround(c.g * 31) << 5) | std::lround(c.b * 31));
      if (c.b > c.r + 0.12f && c.b > c.g) ++sky;
      if (c.g > c.r + 0.08f && c.g > c.b + 0.08f) ++grass;
    }
  const int samples = (f.width / 4) * (f.height / 4);
  EXPECT_GT(colours.size(), 300u) << "a blank or flat frame";
  EXPECT_GT(sky, samples / 20) << "too little sky";
  EXPECT_GT(grass, samples / 20) << "too little grass";
  EXPECT_GT(setup_.gl->LastFrameStats().drawCalls, 5);
}

TEST_P(SandboxRender, TheBarShowsItsFillColourUpToTheFillAmount) {
  s_.panel->autoFill = false;
  s_.panel->SetEnergy(0.6f);
  platform::UiRect bar = RectOf(*s_.bar);
  const float y = bar.Center().y;
  const Vec2 filled{bar.min.x + bar.size.x * 0.3f, y}, empty{bar.min.x + bar.size.x * 0.85f, y};
  Frame f = Draw();
  EXPECT_LE(Difference(f.Around(filled), content::sandbox_colour::BarFill), 6) << Describe(f.Around(filled));
  EXPECT_LE(Difference(f.Around(empty), content::sandbox_colour::BarTrack), 6) << Describe(f.Around(empty));

  s_.panel->SetEnergy(0.2f);
  Frame lower = Draw();
  EXPECT_LE(Difference(lower.Around(filled), content::sandbox_colour::BarTrack), 6)
      << "the fill ends at 20 %: " << Describe(lower.Around(filled));
}

TEST_P(SandboxRender, TheLabelsTextIsInkInsideItsRectangle) {
  platform::UiRect label = RectOf(*s_.label);
  Frame f = Draw();
  int ink = 0, inside = 0;
  for (int y = static_cast<int>(label.min.y); y < static_cast<int>(label.Max().y); ++y)
    for (int x = static_cast<int>(label.min.x); x < static_cast<int>(label.Max().x); ++x, ++inside)
      if (Difference(f.At(x, y), content::sandbox_colour::Ink) <= 40) ++ink;
  EXPECT_GT(ink, inside / 50) << ink << " ink pixels of " << inside;
  EXPECT_LT(ink, inside / 2) << "text, not a filled box";
  // Just below the label is the bare card.
  Vec2 below{label.min.x + 8, label.min.y - 6};
  EXPECT_LE(Difference(f.Around(below), content::sandbox_colour::Card), 12) << Describe(f.Around(below));
}

TEST_P(SandboxRender, TheButtonIsItsColour) {
  platform::UiRect button = RectOf(*s_.button);
  Vec2 side{button.min.x + button.size.x * 0.08f, button.Center().y};
  Frame f = Draw();
  EXPECT_LE(Difference(f.Around(side), content::sandbox_colour::Button), 8) << Describe(f.Around(side));
}

TEST_P(SandboxRender, TheSeeThroughHeartBlendsWithWhatIsBehindIt) {
  StillParticles();
  s_.fade->SetEnabled(false);
  platform::SceneNode& heart = s_.fader->Node();
  platform::Vec3 centre = s_.camera->WorldToScreenPoint(heart.Position());
  ASSERT_GT(centre.z, 0) << "the heart is in front of the camera";
  const Vec2 at{centre.x, centre.y};
  ASSERT_TRUE(at.x > 2 && at.y > 2 && at.x < GetParam().width - 2 && at.y < GetParam().height - 2);

  heart.SetActive(false);
  Rgba behind = Draw().Around(at);
  heart.SetActive(true);
  s_.fade->SetAlpha(1.0f);
  Rgba solid = Draw().Around(at);
  s_.fade->SetAlpha(0.5f);
  Rgba half = Draw().Around(at);

  EXPECT_GT(Difference(solid, behind), 40) << "the heart shows: " << Describe(solid) << " over " << Describe(behind);
  Rgba mix{(solid.r + behind.r) / 2, (solid.g + behind.g) / 2, (solid.b + behind.b) / 2, 1};
  EXPECT_LE(Difference(half, mix), 10) << "half alpha: " << Describe(half) << ", expected about " << Describe(mix);
}

TEST_P(SandboxRender, ScreenshotsAreWrittenAsPngsOfTheFrame) {
  const std::string path = options_.dataDir + "/api.png";
  Frame f;
  setup_.gl->Draw(setup_.engine->GetScene());
  setup_.gl->ReadPixels(f.rgba, f.width, f.height);
  ASSERT_TRUE(setup_.gl->SaveScreenshot(path));
  setup_.gl->Present(0);
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, GetParam().width);
  EXPECT_EQ(h, GetParam().height);
  size_t mid = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
  EXPECT_TRUE(std::equal(png + mid, png + mid + 3, f.rgba.begin() + mid)) << "the file holds the frame read back";
  stbi_image_free(png);
}

TEST_P(SandboxRender, TheRunnerWritesScreenshotsAtTheFrameAsked) {
  const std::string path = options_.dataDir + "/runner.png";
  const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
  test::ChildResult r = test::RunChild({test::RunnerPath(), "--sandbox", "--offscreen", "--mute", "--size", size,
                                        "--screenshot", "f3:" + path, "--frames", "4", "--data-dir", options_.dataDir},
                                       {.set = {{"SDL_VIDEODRIVER", "offscreen"}, {"ASAN_OPTIONS", test::GL_CHILD_ASAN_OPTIONS}},
                                        .unset = {}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n)) << r.err;
  EXPECT_EQ(w, GetParam().width);
  EXPECT_EQ(h, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SandboxRender, ::testing::Values(Size{720, 1280}, Size{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace app
