// The browser backend: a WebGL 2 context on the page's canvas (WebGL 2 is
// OpenGL ES 3.0, so the GL ES 3 renderer draws unchanged), the page's touch,
// mouse and keys turned into the game's one pointer and keys through
// emscripten's html5 API, frame time from the page's clock, and sound
// through OpenAL on the browser's audio.
//
// The canvas fills the page (the page's CSS decides its size) and is drawn
// at the device's pixel ratio: the drawable is the canvas's CSS size times
// window.devicePixelRatio, rounded, read again at the start of every frame,
// so a rotated phone or a resized window draws sharp at once. Pointer
// positions are drawable pixels, origin bottom-left, as on the desktop.
//
// Frames: the page's animation frame calls the engine (the app sets that up);
// Present does nothing, the browser shows what was drawn when the callback
// returns. The game pauses while the tab is hidden (visibilitychange) and
// resumes when it shows again; the time away is not game time.
//
// Sound: browsers keep audio suspended until a user gesture; the first tap,
// click or key resumes the audio context, and until then the cues play into
// a suspended context (no error, nothing to hear).
//
// Safe area: the CSS env(safe-area-inset-*) of the page, times the pixel
// ratio. Vibration: navigator.vibrate where the browser has it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/backend.h"
#include "platform/backend/gles/gles_renderer.h"
#include "platform/input/input.h"
#include "platform/input/pointer_router.h"

namespace platform {

struct WebOptions {
  std::string canvasSelector = "#canvas";
  Rgba clearColour{0.53f, 0.75f, 0.92f, 1.0f};
  std::vector<FontSource> fonts = FontAtlas::DefaultSources();
};

class WebBackend : public Backend, public GlesRenderer {
 public:
  // Makes the WebGL 2 context. Returns nullptr and sets `error` when the
  // browser has none (the page then says so); never aborts.
  static std::unique_ptr<WebBackend> Create(const WebOptions& options, std::string* error = nullptr);
  ~WebBackend() override;

  // ---- Backend ----
  bool PollInput(Input& input) override;
  float FrameDeltaSeconds() override;
  bool Paused() const override { return hidden_; }
  void Draw(Scene& scene) override { RenderFrame(scene); }
  void Present(int targetFrameRate) override { MarkPresented(); }
  AudioDevice& Audio() override { return *audio_; }
  FrameStats LastFrameStats() const override { return RenderedStats(); }
  ScreenInsets SafeInsets() const override { return insets_; }
  void Vibrate(int milliseconds) override;
  bool SaveScreenshot(const std::string& path) override { return WriteScreenshot(path); }
  const char* Name() const override { return "web"; }

  // ---- audio ----
  // Replaces the silent device; do it before an Engine is made on this backend.
  void SetAudio(std::unique_ptr<AudioDevice> audio);

  // ---- page ----
  const std::string& RendererDescription() const { return renderer_; }
  double PixelRatio() const { return pixelRatio_; }

 private:
  // What the page's event callbacks saw between two frames, applied to
  // Input in PollInput (the callbacks run outside the engine's frame).
  struct PageEvent {
    enum class Kind : uint8_t { MouseDown, MouseMove, MouseUp, FingerDown, FingerMove, FingerUp, KeyDown, KeyUp };
    Kind kind;
    long id = 0;          // finger
    float cssX = 0, cssY = 0;  // CSS pixels from the canvas's top-left corner
    Key key = Key::Unknown;
  };

  WebBackend();
  bool Open(const WebOptions& options, std::string& error);
  void InstallCallbacks();
  void UpdateCanvasSize();
  void UpdateSafeInsets();
  Vec2 CssToPixels(float cssX, float cssY) const;
  void SetHidden(bool hidden);

  friend struct WebCallbacks;  // the html5 event callbacks

  std::string canvas_;
  std::string renderer_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  double cssWidth_ = 1, cssHeight_ = 1;
  double pixelRatio_ = 1;
  ScreenInsets insets_;

  bool hidden_ = false;
  bool releaseAll_ = false;  // the tab was hidden: whatever was held goes up
  double lastFrameMs_ = 0;   // 0 = restart timing at the next frame
  std::vector<PageEvent> pending_;
  PointerRouter router_;

  std::unique_ptr<AudioDevice> audio_;
};

}  // namespace platform
