// The real backend on desktops and phones: an SDL2 window with an OpenGL ES
// 3.0 context, SDL input turned into the game's one pointer and keys, frame
// timing from the performance counter, and drawing as a list of GL passes
// with the UI last. Sound is whatever AudioDevice is handed in (silent until
// then).
//
// Drawing a frame: clear, every registered pass in order (the scene renderer
// adds its passes here), then the UI pass (the UI model through
// AppendUiDrawList, then overlays). See GlPass for the GL state each pass
// starts from.
//
// Text: the fonts are baked at start-up and, while the backend lives, the UI
// model measures with them (FontMetrics::Install), so layout matches drawing.
//
// Pixels: the drawable may be larger than the window on high-DPI screens; the
// GL viewport, Input's screen size, pointer positions and the UI all use
// drawable pixels, origin bottom-left.
//
// Pacing: vsync when the driver honours it; otherwise (refused, an offscreen
// window, or a swap that plainly does not wait) Present sleeps to the scene's
// target frame rate. At most MAX_FRAMES_IN_FLIGHT frames are queued to the
// GPU: Draw waits until the frame before the last one has finished (a fence
// per frame), so the driver's queue, and the memory it holds, stay bounded
// even where a swap does not flush (an offscreen surface).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/backend.h"
#include "platform/backend/sdl_gles/font_atlas.h"
#include "platform/backend/sdl_gles/frame_pacer.h"
#include "platform/backend/sdl_gles/gl_objects.h"
#include "platform/backend/sdl_gles/gl_pass.h"
#include "platform/backend/sdl_gles/gl_texture_cache.h"
#include "platform/backend/sdl_gles/pointer_router.h"
#include "platform/backend/sdl_gles/resolution_scale.h"
#include "platform/math/math.h"

struct SDL_Window;

namespace platform {

class AtlasFontMetrics;
class UiBatcher;
class UiPass;

struct SdlGlesOptions {
  std::string title = "runner";
  int width = 720;    // window size in points; portrait like a phone
  int height = 1280;
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized borderless; F11 toggles
  bool vsync = true;
  // No visible window: SDL's offscreen video driver renders into an EGL
  // surface of the window's size. For CI and screenshot runs.
  bool offscreen = false;
  int msaaSamples = 0;  // 0 = off; falls back to off when unavailable
  Rgba clearColour{0.53f, 0.75f, 0.92f, 1.0f};  // a sky, for frames without a scene renderer
  std::vector<FontSource> fonts = FontAtlas::DefaultSources();
};

class SdlGlesBackend : public Backend {
 public:
  // Opens the window and context. Returns nullptr and sets `error` (when
  // given) if there is no video device, no ES 3 context or no window; the
  // caller then falls back to the headless backend. Never aborts.
  static std::unique_ptr<SdlGlesBackend> Create(const SdlGlesOptions& options, std::string* error = nullptr);
  static constexpr int MAX_FRAMES_IN_FLIGHT = 2;
  ~SdlGlesBackend() override;
  SdlGlesBackend(const SdlGlesBackend&) = delete;
  SdlGlesBackend& operator=(const SdlGlesBackend&) = delete;

  // ---- Backend ----
  bool PollInput(Input& input) override;
  float FrameDeltaSeconds() override;
  bool Paused() const override { return focusLost_ || minimized_ || background_; }
  void Draw(Scene& scene) override;
  void Present(int targetFrameRate) override;
  AudioDevice& Audio() override { return *audio_; }
  FrameStats LastFrameStats() const override { return lastStats_; }
  // Call between Draw and Present (Engine::afterDraw): reads the frame drawn.
  bool SaveScreenshot(const std::string& path) override;
  const char* Name() const override { return "sdl_gles"; }

  // ---- passes ----
  // Runs after the passes added before it and before the UI; returns it.
  GlPass* AddPass(std::unique_ptr<GlPass> pass);
  void RemovePass(GlPass* pass);
  UiPass& Ui() { return *uiPass_; }
  UiBatcher& Batcher() { return *batcher_; }
  const FontAtlas& Fonts() const { return fonts_; }
  // GPU copies of CPU textures, shared by every pass.
  GlTextureCache& Textures() { return textures_; }
  void SetClearColour(Rgba colour) { clearColour_ = colour; }
  Rgba ClearColour() const { return clearColour_; }

  // ---- resolution of the 3D scene ----
  // The share of each side of the drawable the scene passes draw at (the UI
  // is always at full resolution). It follows the frame time in a window;
  // offscreen it stays at 1 so every run gives the same pictures.
  // SetSceneScale(s) holds it at s (MIN_SCALE..1); 0 lets it follow.
  float SceneScale() const { return sceneScale_.Scale(); }
  void SetSceneScale(float scale) { sceneScale_.SetFixed(scale); }
  static constexpr float MIN_SCENE_SCALE = ResolutionScale::MIN_SCALE;

  // ---- audio ----
  // Replaces the silent device; do it before an Engine is made on this
  // backend (the scene keeps the device it was given).
  void SetAudio(std::unique_ptr<AudioDevice> audio);

  // ---- window ----
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  bool Offscreen() const { return offscreen_; }
  bool VsyncActive() const { return !pacer_.Capping(); }
  const std::string& RendererDescription() const { return renderer_; }  // GL version and renderer
  // The frame drawn since the last Present as RGBA8, rows top-down.
  bool ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& widthPx, int& heightPx);
  SDL_Window* Window() const { return window_; }

 private:
  SdlGlesBackend();
  bool Open(const SdlGlesOptions& options, std::string& error);
  void UpdateDrawableSize();
  void ResetPassState() const;
  void SetPausedFlag(bool& flag, bool on, Input& input);
  void SleepTicks(uint64_t ticks) const;
  void WaitForFrameSlot();  // until at most one presented frame is unfinished

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool sdlStarted_ = false;
  bool setVideoDriverHint_ = false;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  std::string renderer_;

  int windowWidth_ = 0, windowHeight_ = 0;      // points
  int drawableWidth_ = 0, drawableHeight_ = 0;  // px
  Rgba clearColour_;

  bool focusLost_ = false;
  bool minimized_ = false;
  bool background_ = false;
  PointerRouter router_;

  uint64_t ticksPerSecond_ = 1;
  uint64_t lastFrameTicks_ = 0;  // 0 = restart timing at the next frame
  FramePacer pacer_{1};
  bool loggedIneffectiveVsync_ = false;
  bool framePending_ = false;  // drawn, not yet presented
  bool warnedLateScreenshot_ = false;

  std::unique_ptr<AudioDevice> audio_;
  FontAtlas fonts_;
  std::unique_ptr<AtlasFontMetrics> metrics_;
  gl::GlTexture fontTexture_;
  GlTextureCache textures_;
  std::unique_ptr<UiBatcher> batcher_;
  std::unique_ptr<UiPass> uiPass_;
  std::vector<std::unique_ptr<GlPass>> passes_;
  FrameStats lastStats_;
  std::vector<uint8_t> readback_;  // screenshot scratch, reused
  ResolutionScale sceneScale_;
  std::array<void*, MAX_FRAMES_IN_FLIGHT> frameFences_{};  // GLsync of presented frames, oldest first
  uint64_t frameEndTicks_ = 0;  // when the last Present returned (0: none yet)
  uint64_t pacingSleepTicks_ = 0;  // of that Present's sleep
};

}  // namespace platform
