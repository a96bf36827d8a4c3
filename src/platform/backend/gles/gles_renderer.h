// The drawing half of every backend with a GL ES 3 context (an SDL window,
// SDL's offscreen driver, a browser's WebGL 2 canvas): the baked fonts, the
// GPU texture copies, the list of passes and the UI pass, and reading a
// drawn frame back. The window half (context, input, pacing) is the
// backend's own; it makes its context current, calls InitRenderer once,
// keeps the drawable size up to date, and calls ReleaseRenderer while the
// context still exists.
//
// Drawing a frame (RenderFrame): clear, every registered pass in order (the
// scene renderer adds its passes here), then the UI pass (the UI model
// through AppendUiDrawList, then overlays). See GlPass for the GL state each
// pass starts from.
//
// Text: the fonts are baked in InitRenderer (or, started by StartFonts, on
// a helper thread while the window opens) and, while the renderer lives,
// the UI model measures with them (FontMetrics::Install), so layout matches
// drawing.
//
// Pixels: the GL viewport, pass sizes and screenshots use drawable pixels,
// origin bottom-left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/gl_objects.h"
#include "platform/backend/gles/gl_pass.h"
#include "platform/backend/gles/gl_program_cache.h"
#include "platform/backend/gles/gl_texture_cache.h"
#include "platform/backend/gles/resolution_scale.h"
#include "platform/math/math.h"

namespace platform {

class AtlasFontMetrics;
class Scene;
class UiBatcher;
class UiPass;

class GlesRenderer {
 public:
  GlesRenderer();
  virtual ~GlesRenderer();
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // ---- passes ----
  // Runs after the passes added before it and before the UI; returns it.
  GlPass* AddPass(std::unique_ptr<GlPass> pass);
  void RemovePass(GlPass* pass);
  UiPass& Ui() { return *uiPass_; }
  UiBatcher& Batcher() { return *batcher_; }
  // Every pass builds its shader programs through this (cached between
  // launches where the renderer was given a cache folder).
  gl::ProgramCache& Programs() { return programs_; }
  const FontAtlas& Fonts() const { return fonts_; }
  // GPU copies of CPU textures, shared by every pass.
  GlTextureCache& Textures() { return textures_; }
  void SetClearColour(Rgba colour) { clearColour_ = colour; }
  Rgba ClearColour() const { return clearColour_; }

  // ---- resolution of the 3D scene ----
  // The share of each side of the drawable the scene passes draw at (the UI
  // is always at full resolution). The window half feeds it frame times
  // (a window: it follows them; offscreen it is held at 1 so every run gives
  // the same pictures). SetSceneScale(s) holds it at s (MIN_SCENE_SCALE..1);
  // 0 lets it follow.
  float SceneScale() const { return sceneScale_.Scale(); }
  void SetSceneScale(float scale) { sceneScale_.SetFixed(scale); }
  static constexpr float MIN_SCENE_SCALE = ResolutionScale::MIN_SCALE;

  // ---- the drawable ----
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  // The frame drawn since the last present as RGBA8, rows top-down.
  bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& widthPx, int& heightPx);

 protected:
  // ---- for the window half ----
  // With the context current: bakes the fonts, uploads their atlas, builds
  // the UI pass. A broken UI shader is logged; the game still runs without UI.
  // `cacheFolder` keeps the font atlas and the linked programs between
  // launches (empty: made at every launch).
  void InitRenderer(const std::vector<FontSource>& fonts, Rgba clearColour, const std::string& cacheFolder = {});
  // Before the context exists: bakes the fonts (or reads them back from
  // `cacheFolder`) on a helper thread while the window half opens its
  // window and context; InitRenderer then waits for them instead, with the
  // same arguments.
  void StartFonts(const std::vector<FontSource>& fonts, const std::string& cacheFolder = {});
  // Frees every GL object; the context must still be current.
  void ReleaseRenderer();
  void SetDrawableSize(int widthPx, int heightPx);
  ResolutionScale& SceneScaleControl() { return sceneScale_; }
  // Clears, runs the passes and the UI; the frame waits to be presented.
  void RenderFrame(Scene& scene);
  void MarkPresented() { framePending_ = false; }
  FrameStats RenderedStats() const { return lastStats_; }
  // The last drawn frame as a PNG; false (logged) when it cannot be read back.
  bool WriteScreenshot(const std::string& path);

 private:
  void ResetPassState() const;

  int drawableWidth_ = 1, drawableHeight_ = 1;  // px
  Rgba clearColour_;
  bool framePending_ = false;  // drawn, not yet presented
  bool warnedLateScreenshot_ = false;

  gl::ProgramCache programs_;
  FontAtlas fonts_;
  std::thread fontsHelper_;  // StartFonts' baking, joined in InitRenderer
  std::unique_ptr<AtlasFontMetrics> metrics_;
  gl::GlTexture fontTexture_;
  GlTextureCache textures_;
  std::unique_ptr<UiBatcher> batcher_;
  std::unique_ptr<UiPass> uiPass_;
  std::vector<std::unique_ptr<GlPass>> passes_;
  FrameStats lastStats_;
  std::vector<uint8_t> readback_;  // screenshot scratch, reused
  ResolutionScale sceneScale_;
};

}  // namespace platform
