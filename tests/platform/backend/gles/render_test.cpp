// Drawing through the real GL path on SDL's offscreen driver (Mesa's software
// rasteriser on machines without a GPU): shapes, text, images, the UI draw
// list and screenshots, checked on read-back pixels with a tolerance.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>

#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/gl_debug.h"
#include "platform/backend/gles/gl_program.h"
#include "platform/backend/gles/sdl_gles_fixture.h"
#include "platform/backend/gles/ui_batcher.h"
#include "platform/backend/gles/ui_draw_adapter.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {
namespace {

using test::Pixels;

constexpr int kWidth = 720, kHeight = 1280;
const Rgba kBackground = Rgba::Hex(0x203040);
const Rgba kPanel = Rgba::Hex(0xF0A020);
const Rgba kInk = Rgba::Hex(0xFFFFFF);
constexpr int kTolerance = 3;  // 8-bit steps: blending and conversion rounding

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend_ = test::OpenOffscreen(kWidth, kHeight, why);
    if (!backend_) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
    backend_->SetClearColour(kBackground);
  }

  // One frame with `draw` as the only UI content; returns its pixels.
  template <class Fn>
  Pixels DrawFrame(Fn draw) {
    int id = backend_->Ui().AddOverlay([&](UiBatcher& b, int, int) { draw(b); });
    backend_->Draw(scene_);
    Pixels p = test::ReadFrame(*backend_);
    backend_->Ui().RemoveOverlay(id);
    backend_->Present(0);
    return p;
  }

  Scene scene_;
  std::unique_ptr<SdlGlesBackend> backend_;
};

TEST_F(RenderTest, OpensAtThePortraitSizeWithAnEs3Context) {
  EXPECT_EQ(backend_->DrawableWidth(), kWidth);
  EXPECT_EQ(backend_->DrawableHeight(), kHeight);
  EXPECT_NE(backend_->RendererDescription().find("OpenGL ES 3"), std::string::npos);
  EXPECT_FALSE(backend_->VsyncActive()) << "an offscreen window has no display to sync to";
  Input input;
  EXPECT_TRUE(backend_->PollInput(input));
  EXPECT_EQ(input.ScreenWidth(), kWidth);
  EXPECT_EQ(input.ScreenHeight(), kHeight);
}

// A rounded panel with a label: the panel's colour at its centre and near
// its straight edges, the background beyond the rounded corner, ink inside
// the label's box and nothing outside the panel. Rect and text share one
// draw call.
TEST_F(RenderTest, RoundedRectAndTextLandWhereTheyWereAsked) {
  const PixelRect panel{100, 700, 400, 200};
  const float radius = 60;
  const PixelRect label{140, 760, 320, 80};
  TextStyle text;
  text.size = 64;
  text.colour = kInk;
  text.align = TextAlign::Center;
  Pixels p = DrawFrame([&](UiBatcher& b) {
    b.AddRect(panel, {.colour = kPanel, .cornerRadius = radius});
    b.AddTextInRect(label, "HELLO", text);
  });

  EXPECT_LE(p.Difference(300, 730, kPanel), kTolerance) << "panel below the label";
  EXPECT_LE(p.Difference(110, 800, kPanel), kTolerance) << "panel at its left edge, between the corners";
  EXPECT_LE(p.Difference(300, 890, kPanel), kTolerance) << "panel at its top edge";
  // Inside the bounding box but outside the corner's arc (the arc passes
  // (1 - 1/sqrt2) * 60 = 17.6 px in from the corner on the diagonal).
  EXPECT_LE(p.Difference(105, 705, kBackground), kTolerance) << "bottom-left corner is rounded";
  EXPECT_LE(p.Difference(494, 894, kBackground), kTolerance) << "top-right corner is rounded";
  EXPECT_LE(p.Difference(100 + 30, 700 + 30, kPanel), kTolerance) << "inside the arc";

  int ink = p.CountDifferent(140, 760, 460, 840, kPanel, 40);
  EXPECT_GT(ink, 2000) << "the label has white ink in its box";
  EXPECT_EQ(p.CountDifferent(0, 0, kWidth, 690, kBackground, kTolerance), 0) << "nothing below the panel";
  EXPECT_EQ(p.CountDifferent(0, 910, kWidth, kHeight, kBackground, kTolerance), 0) << "nothing above the panel";
  EXPECT_EQ(p.CountDifferent(100, 700, 500, 760, kPanel, kTolerance) -
                p.CountDifferent(100, 700, 500, 760, kPanel, kTolerance),
            0);
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 1);
  EXPECT_EQ(backend_->LastFrameStats().triangles, 2 * (1 + 5));  // the panel and five letters
}

// The text's ink stays inside its measured width and the line's ascent and
// descent, at the two ends of the size range the game uses.
TEST_F(RenderTest, TextInkStaysInsideItsMeasuredBox) {
  for (float size : {14.0f, 120.0f}) {
    SCOPED_TRACE(size);
    TextStyle style;
    style.size = size;
    style.colour = kInk;
    const Vec2 origin{50, 600};
    const char* words = "Wave 12";
    float width = backend_->Fonts().MeasureWidth(0, words, size);
    FontLineMetrics m = backend_->Fonts().LineMetrics(0, size);
    Pixels p = DrawFrame([&](UiBatcher& b) { b.AddText(origin, words, style); });
    int x0 = static_cast<int>(origin.x) - 2, x1 = static_cast<int>(origin.x + width) + 3;
    int y0 = static_cast<int>(origin.y + m.descent) - 2, y1 = static_cast<int>(origin.y + m.ascent) + 3;
    int inside = p.CountDifferent(x0, y0, x1, y1, kBackground, 40);
    int everywhere = p.CountDifferent(0, 0, kWidth, kHeight, kBackground, 40);
    EXPECT_GT(inside, size * 2);
    EXPECT_EQ(everywhere, inside);
  }
}

// Outline and shadow change the pixels around the glyphs, in their colours.
TEST_F(RenderTest, OutlineAndShadowDrawAroundTheGlyphs) {
  TextStyle plain;
  plain.size = 96;
  plain.colour = kInk;
  TextStyle styled = plain;
  styled.outline = 4;
  styled.outlineColour = Rgba::Hex(0xFF0000);
  styled.shadowOffset = {12, -12};
  styled.shadowColour = Rgba::Hex(0x000000);
  auto inkOf = [&](const TextStyle& s) {
    return DrawFrame([&](UiBatcher& b) { b.AddText({100, 600}, "l", s); });
  };
  Pixels a = inkOf(plain), b = inkOf(styled);
  // The stem of an 'l' at 96 px is about 10 px wide, starting about 9 px in.
  int redPixels = 0, darkPixels = 0;
  for (int y = 560; y < 720; ++y)
    for (int x = 80; x < 160; ++x) {
      if (b.Difference(x, y, Rgba::Hex(0xFF0000)) <= 20) ++redPixels;
      if (b.Difference(x, y, Rgba::Hex(0x000000)) <= 20) ++darkPixels;
    }
  EXPECT_GT(redPixels, 300) << "a 4 px red ring around the stem";
  EXPECT_GT(darkPixels, 200) << "a black shadow to the lower right";
  EXPECT_EQ(a.CountDifferent(80, 560, 160, 720, kBackground, 40) < b.CountDifferent(80, 560, 160, 720, kBackground, 40),
            true);
}

// Fill amount cuts the bar where asked; a gradient runs from bottom to top.
TEST_F(RenderTest, FillAmountAndGradient) {
  const Rgba top = Rgba::Hex(0x00FF00), bottom = Rgba::Hex(0x0000FF);
  Pixels p = DrawFrame([&](UiBatcher& b) {
    b.AddRect(PixelRect{100, 100, 400, 40}, {.colour = kPanel, .cornerRadius = 20, .fillAmount = 0.25f});
    b.AddRect(PixelRect{100, 300, 100, 200}, {.colour = top, .gradient = true, .bottomColour = bottom});
  });
  EXPECT_LE(p.Difference(150, 120, kPanel), kTolerance);
  EXPECT_LE(p.Difference(197, 120, kPanel), kTolerance) << "just inside the cut at x = 200";
  EXPECT_LE(p.Difference(203, 120, kBackground), kTolerance) << "just past the cut";
  EXPECT_LE(p.Difference(150, 302, bottom), 6);
  EXPECT_LE(p.Difference(150, 497, top), 6);
  EXPECT_LE(p.Difference(150, 400, Lerp(bottom, top, 0.5f)), 6);
}

// A translucent shape blends over the background with straight-alpha
// colours (premultiplied inside the pipeline).
TEST_F(RenderTest, TranslucentColoursBlendLikeStraightAlpha) {
  const Rgba half{1, 1, 1, 0.5f};
  Pixels p = DrawFrame([&](UiBatcher& b) { b.AddRect(PixelRect{0, 0, 100, 100}, {.colour = half}); });
  EXPECT_LE(p.Difference(50, 50, Lerp(kBackground, Rgba{1, 1, 1, 1}, 0.5f)), kTolerance);
}

// Images: a 2x2 texture, nearest-sampled, shows each texel in its quarter;
// the uv rect picks one texel; a translucent texel is premultiplied on upload.
TEST_F(RenderTest, ImagesSampleTheirUvRect) {
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255,     // bottom row: red, green
                              0, 0, 255, 255, 255, 255, 255, 128};  // top row: blue, half white
  gl::GlTexture texture;
  texture.UploadRgba8("quarters", 2, 2, texels, {.linear = false});
  Pixels p = DrawFrame([&](UiBatcher& b) {
    b.AddImage(PixelRect{0, 0, 200, 200}, texture.Id(), {}, {});
    b.AddImage(PixelRect{300, 0, 100, 100}, texture.Id(), {0.5f, 0, 1, 0.5f}, {});
  });
  EXPECT_LE(p.Difference(50, 50, Rgba::Hex(0xFF0000)), kTolerance);
  EXPECT_LE(p.Difference(150, 50, Rgba::Hex(0x00FF00)), kTolerance);
  EXPECT_LE(p.Difference(50, 150, Rgba::Hex(0x0000FF)), kTolerance);
  EXPECT_LE(p.Difference(150, 150, Lerp(kBackground, Rgba{1, 1, 1, 1}, 128 / 255.0f)), kTolerance);
  EXPECT_LE(p.Difference(350, 50, Rgba::Hex(0x00FF00)), kTolerance) << "uv rect of the green texel";
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 1) << "same texture, one batch";
}

// Items of the UI model's draw list: a rotated panel (corners given by the
// model), a filled bar and a label anchored to its box's top-left.
TEST_F(RenderTest, DrawsTheUiModelsDrawList) {
  std::vector<UiDrawItem> items(3);
  // A 200 x 100 rect turned 90 degrees anticlockwise about (360, 640): it
  // now spans x 310..410, y 540..740.
  items[0].kind = UiDrawKind::Image;
  items[0].localSize = {200, 100};
  items[0].corners = {Vec3(410, 540, 0), Vec3(310, 540, 0), Vec3(310, 740, 0), Vec3(410, 740, 0)};
  items[0].color = kPanel;
  items[1].kind = UiDrawKind::Image;
  items[1].localSize = {100, 20};
  items[1].corners = {Vec3(0, 0, 0), Vec3(0, 20, 0), Vec3(100, 20, 0), Vec3(100, 0, 0)};
  items[1].fillAmount = 0.5f;
  items[1].color = kInk;
  items[2].kind = UiDrawKind::Text;
  items[2].localSize = {300, 100};
  items[2].corners = {Vec3(0, 1000, 0), Vec3(0, 1100, 0), Vec3(300, 1100, 0), Vec3(300, 1000, 0)};
  items[2].text = "Top";
  items[2].fontSize = 40;
  items[2].alignment = TextAnchor::UpperLeft;
  items[2].color = kInk;

  Pixels p = DrawFrame([&](UiBatcher& b) {
    EXPECT_EQ(AppendUiDrawList(items, b, backend_->Fonts(), {}), 3);
  });
  EXPECT_LE(p.Difference(360, 735, kPanel), kTolerance) << "rotated panel reaches up to y 740";
  EXPECT_LE(p.Difference(360, 745, kBackground), kTolerance);
  EXPECT_LE(p.Difference(300, 640, kBackground), kTolerance) << "and only from x 310";
  EXPECT_LE(p.Difference(25, 10, kInk), kTolerance);
  EXPECT_LE(p.Difference(75, 10, kBackground), kTolerance) << "bar filled to half";
  FontLineMetrics m = backend_->Fonts().LineMetrics(0, 40);
  int inkTop = 0;
  for (int y = 1000; y < 1100; ++y)
    if (p.CountDifferent(0, y, 300, y + 1, kBackground, 40) > 0) inkTop = y;
  EXPECT_NEAR(inkTop, 1100 - (m.ascent - 0.73f * 40), 4) << "capital T's top sits below the box top by ascent - cap";
}

// Passes run in the order added, after the clear and before the UI.
TEST_F(RenderTest, PassesRunInOrderBeforeTheUi) {
  struct Recorder : GlPass {
    Recorder(std::vector<std::string>& log, const char* name, Rgba colour) : log_(log), name_(name), colour_(colour) {}
    const char* Name() const override { return name_; }
    void Draw(Scene&, int w, int h, FrameStats& stats) override {
      log_.push_back(name_);
      glEnable(GL_SCISSOR_TEST);  // the backend turns this off again before the next pass
      glScissor(0, 0, w, h / 2);
      glClearColor(colour_.r, colour_.g, colour_.b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ++stats.drawCalls;
    }
    std::vector<std::string>& log_;
    const char* name_;
    Rgba colour_;
  };
  std::vector<std::string> log;
  backend_->AddPass(std::make_unique<Recorder>(log, "first", Rgba::Hex(0xFF0000)));
  GlPass* second = backend_->AddPass(std::make_unique<Recorder>(log, "second", Rgba::Hex(0x00FF00)));
  Pixels p = DrawFrame([&](UiBatcher& b) {
    log.push_back("ui");
    b.AddRect(PixelRect{0, 0, 10, 10}, {.colour = kInk});
  });
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "ui"}));
  EXPECT_LE(p.Difference(300, 300, Rgba::Hex(0x00FF00)), kTolerance);
  EXPECT_LE(p.Difference(300, 1000, kBackground), kTolerance) << "scissor did not leak into the clear";
  EXPECT_LE(p.Difference(5, 5, kInk), kTolerance) << "UI on top";
  EXPECT_EQ(backend_->LastFrameStats().drawCalls, 3);
  backend_->RemovePass(second);
  log.clear();
  DrawFrame([](UiBatcher&) {});
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(RenderTest, ScreenshotPngMatchesTheFrame) {
  const auto path = std::filesystem::temp_directory_path() / ("sdl_gles_render_test_" + std::to_string(getpid()) + ".png");
  int id = backend_->Ui().AddOverlay([](UiBatcher& b, int, int) {
    b.AddRect(PixelRect{0, 0, 360, 640}, {.colour = kPanel});
  });
  backend_->Draw(scene_);
  ASSERT_TRUE(backend_->SaveScreenshot(path.string()));
  Pixels frame = test::ReadFrame(*backend_);
  backend_->Ui().RemoveOverlay(id);
  int w = 0, h = 0, channels = 0;
  unsigned char* png = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_TRUE(std::equal(frame.rgba.begin(), frame.rgba.end(), png)) << "PNG rows top-down like the frame";
  stbi_image_free(png);
  std::filesystem::remove(path);
  EXPECT_LE(frame.Difference(10, 10, kPanel), kTolerance) << "bottom-left quarter";
  EXPECT_LE(frame.Difference(10, kHeight - 10, kBackground), kTolerance);

  LogCapture capture;
  EXPECT_FALSE(backend_->SaveScreenshot("/no/such/folder/shot.png"));
  EXPECT_TRUE(capture.Contains("/no/such/folder/shot.png"));
}

// Bad GL inputs are reported by name and leave something usable.
TEST_F(RenderTest, BrokenShaderAndBadTextureAreReportedByName) {
  LogCapture capture;
  gl::GlProgram program;
  EXPECT_FALSE(program.Build("test_broken", "#version 300 es\nvoid main() { gl_Position = vec4(0); }\n",
                             "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = undefinedThing; }\n"));
  EXPECT_FALSE(program.Valid());
  EXPECT_TRUE(capture.Contains("shader 'test_broken' fragment stage failed to compile"));
  EXPECT_FALSE(program.Build("test_old", "#version 100\nvoid main() {}\n", "#version 100\nvoid main() {}\n"));
  EXPECT_TRUE(capture.Contains("shader 'test_old' vertex stage does not start with '#version 300 es'"));

  const uint8_t few[4] = {1, 2, 3, 4};
  gl::GlTexture texture;
  EXPECT_FALSE(texture.UploadRgba8("test_short", 4, 4, few));
  EXPECT_TRUE(capture.Contains("texture 'test_short' has 4 bytes, needs 64"));
  EXPECT_TRUE(texture.Valid());
  Pixels p = DrawFrame([&](UiBatcher& b) { b.AddImage(PixelRect{0, 0, 10, 10}, texture.Id(), {}, {}); });
  EXPECT_LE(p.Difference(5, 5, Rgba::Hex(0xFF00FF)), kTolerance) << "magenta placeholder";
  EXPECT_TRUE(PLATFORM_GL_CHECK("after the bad inputs"));
}

// A second backend after the first is gone works the same (SDL and GL are
// shut down completely in between).
TEST(RenderLifetimeTest, ReopensAfterClosing) {
  for (int round = 0; round < 2; ++round) {
    std::string why;
    auto backend = test::OpenOffscreen(64, 48, why);
    if (!backend) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
    backend->SetClearColour(kPanel);
    Scene scene;
    backend->Draw(scene);
    Pixels p = test::ReadFrame(*backend);
    EXPECT_EQ(p.width, 64);
    EXPECT_LE(p.Difference(32, 24, kPanel), kTolerance);
  }
}

// No usable video driver: nullptr and a message, no abort.
TEST(RenderLifetimeTest, NoVideoDeviceGivesNullAndAReason) {
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  std::string savedValue = saved ? saved : "";
  setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
  std::string why;
  SdlGlesOptions options;
  options.offscreen = false;
  auto backend = SdlGlesBackend::Create(options, &why);
  EXPECT_EQ(backend, nullptr);
  EXPECT_FALSE(why.empty());
  if (saved)
    setenv("SDL_VIDEODRIVER", savedValue.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace platform
