// The real backend on desktops and phones: an SDL2 window with an OpenGL ES
// 3.0 context, SDL input turned into the game's one pointer and keys, frame
// timing from the performance counter; drawing is the GL ES 3 renderer's
// (GlesRenderer: passes, UI, fonts, screenshots). Sound is whatever
// AudioDevice is handed in (silent until then).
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
#include "platform/backend/gles/gles_renderer.h"
#include "platform/backend/sdl/frame_pacer.h"
#include "platform/input/pointer_router.h"
#include "platform/math/math.h"

struct SDL_Window;

namespace platform {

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
  // Where the font atlas and the linked shader programs are kept between
  // launches (the data folder's "cache"); empty: made at every launch.
  std::string cacheFolder;
};

class SdlGlesBackend : public Backend, public GlesRenderer {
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
  // Minimised or in the background: nothing is seen, nothing is stepped. A
  // window that only lost focus keeps drawing (the game shows its pause
  // screen and waits).
  bool Paused() const override { return minimized_ || background_; }
  void Draw(Scene& scene) override {
    WaitForFrameSlot();
    RenderFrame(scene);
  }
  void Present(int targetFrameRate) override;
  AudioDevice& Audio() override { return *audio_; }
  FrameStats LastFrameStats() const override { return RenderedStats(); }
  // SDL 2.26 has no display safe area (a later SDL reports the notch); a
  // desktop window has none, so this is zero until then.
  ScreenInsets SafeInsets() const override { return {}; }
  // Rumbles the first haptic device SDL finds (a phone's vibration motor, a
  // pad); a desktop without one does nothing.
  void Vibrate(int milliseconds) override;
  // Call between Draw and Present (Engine::afterDraw): reads the frame drawn.
  bool SaveScreenshot(const std::string& path) override;
  const char* Name() const override { return "sdl_gles"; }

  // ---- audio ----
  // Replaces the silent device; do it before an Engine is made on this
  // backend (the scene keeps the device it was given).
  void SetAudio(std::unique_ptr<AudioDevice> audio);

  // ---- window ----
  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  bool Offscreen() const { return offscreen_; }
  bool VsyncActive() const { return !pacer_.Capping(); }
  const std::string& RendererDescription() const { return renderer_; }  // GL version and renderer
  SDL_Window* Window() const { return window_; }

 private:
  SdlGlesBackend();
  bool Open(const SdlGlesOptions& options, std::string& error);
  void UpdateDrawableSize();
  void SetPausedFlag(bool& flag, bool on, Input& input);
  void LetGo(Input& input);
  void OpenHaptic();
  void SleepTicks(uint64_t ticks) const;
  void WaitForFrameSlot();  // until at most one presented frame is unfinished

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool sdlStarted_ = false;
  bool setVideoDriverHint_ = false;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // points, before fullscreen
  std::string renderer_;

  int windowWidth_ = 0, windowHeight_ = 0;  // points

  void* haptic_ = nullptr;  // SDL_Haptic with rumble, or none
  bool hapticStarted_ = false;

  bool minimized_ = false;
  bool background_ = false;
  PointerRouter router_;

  uint64_t ticksPerSecond_ = 1;
  uint64_t lastFrameTicks_ = 0;  // 0 = restart timing at the next frame
  FramePacer pacer_{1};
  bool loggedIneffectiveVsync_ = false;

  std::unique_ptr<AudioDevice> audio_;
  std::array<void*, MAX_FRAMES_IN_FLIGHT> frameFences_{};  // GLsync of presented frames, oldest first
  uint64_t frameEndTicks_ = 0;  // when the last Present returned (0: none yet)
  uint64_t pacingSleepTicks_ = 0;  // of that Present's sleep
};

}  // namespace platform
