#include "platform/backend/sdl/sdl_gles_backend.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/sdl/sdl_input_map.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace platform {
namespace {

constexpr Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr Uint32 kPausedPollWaitMs = 100;  // while in the background, wake this often at most
constexpr float kFirstFrameSeconds = 1.0f / 60.0f;  // the first frame has nothing to measure from

void SetContextAttributes(int msaaSamples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaaSamples > 0 ? msaaSamples : 0);
}

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

// ---- lifetime ----

SdlGlesBackend::SdlGlesBackend() : audio_(std::make_unique<SilentAudioDevice>()) {}

std::unique_ptr<SdlGlesBackend> SdlGlesBackend::Create(const SdlGlesOptions& options, std::string* error) {
  std::unique_ptr<SdlGlesBackend> backend(new SdlGlesBackend());
  std::string message;
  if (!backend->Open(options, message)) {
    Log::Warning("backend", "no SDL/GLES window: " + message);
    if (error != nullptr) *error = message;
    return nullptr;
  }
  return backend;
}

bool SdlGlesBackend::Open(const SdlGlesOptions& options, std::string& error) {
  if (options.width <= 0 || options.height <= 0) {
    error = "window size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " is not positive";
    return false;
  }
  // One pointer: SDL must not turn touches into mouse events or the other
  // way round, or every drag would arrive twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  offscreen_ = options.offscreen;
  if (offscreen_) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    setVideoDriverHint_ = true;
  }
  StartFonts(options.fonts, options.cacheFolder);  // pure work: beside the window and context
  if (SDL_InitSubSystem(kSdlSystems) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen && !offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int samples = std::max(0, options.msaaSamples);
  SetContextAttributes(samples);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_ == nullptr && samples > 0) {
    Log::Info("backend", std::string("no window with ") + std::to_string(samples) + "x MSAA (" + SDL_GetError() +
                             "); trying without");
    samples = 0;
    SetContextAttributes(0);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
  }
  if (window_ == nullptr) {
    error = std::string("no window (video driver '") + (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") +
            "'): " + SDL_GetError();
    return false;
  }
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  std::string version = GlString(GL_VERSION);
  if (version.rfind("OpenGL ES 3", 0) != 0) {
    error = "the context is '" + version + "', not OpenGL ES 3";
    return false;
  }
  renderer_ = version + " on " + GlString(GL_RENDERER);

  bool vsyncAccepted = false;
  if (options.vsync && !offscreen_)
    vsyncAccepted = SDL_GL_SetSwapInterval(1) == 0;
  else
    SDL_GL_SetSwapInterval(0);
  SDL_DisplayMode mode;
  int displayHz = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
  ticksPerSecond_ = SDL_GetPerformanceFrequency();
  pacer_ = FramePacer(ticksPerSecond_);
  pacer_.SetVsyncRequested(vsyncAccepted, displayHz);

  UpdateDrawableSize();
  InitRenderer(options.fonts, options.clearColour, options.cacheFolder);
  if (!offscreen_) OpenHaptic();
  if (offscreen_) SceneScaleControl().SetFixed(1.0f);  // the same pictures on every run
  SceneScaleControl().SetFrameTimeShowsSpare(!vsyncAccepted);

  Log::Info("backend", renderer_ + ", " + SDL_GetCurrentVideoDriver() + " video, drawable " +
                           std::to_string(DrawableWidth()) + "x" + std::to_string(DrawableHeight()) +
                           (samples > 0 ? ", MSAA " + std::to_string(samples) + "x" : "") +
                           (vsyncAccepted ? ", vsync" : ", frame cap"));
  return true;
}

SdlGlesBackend::~SdlGlesBackend() {
  // GL objects go while the context still exists.
  if (haptic_ != nullptr) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  if (hapticStarted_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  for (void*& fence : frameFences_)
    if (fence != nullptr) glDeleteSync(static_cast<GLsync>(fence));
  ReleaseRenderer();
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    SDL_QuitSubSystem(kSdlSystems);
    if (SDL_WasInit(0) == 0) SDL_Quit();  // nobody else uses SDL: free all of it
  }
  if (setVideoDriverHint_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void SdlGlesBackend::SetAudio(std::unique_ptr<AudioDevice> audio) {
  if (audio) audio_ = std::move(audio);
}

// ---- window ----

void SdlGlesBackend::UpdateDrawableSize() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  int widthPx = 0, heightPx = 0;
  SDL_GL_GetDrawableSize(window_, &widthPx, &heightPx);
  // Some drivers report 0 while a window is being created or minimised.
  windowWidth_ = std::max(windowWidth_, 1);
  windowHeight_ = std::max(windowHeight_, 1);
  SetDrawableSize(widthPx, heightPx);
}

// Without a window manager nobody honours the fullscreen request's "give me
// my old size back" on the way out (and nobody moves the window to the
// screen's corner on the way in), so the window's place is set here both ways:
// entering covers the display exactly, leaving restores the window it was.
void SdlGlesBackend::SetFullscreen(bool on) {
  if (offscreen_ || on == fullscreen_) return;
  if (on) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("backend", std::string("fullscreen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  SDL_Rect display;
  if (on && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else if (!on && windowedWidth_ > 0 && windowedHeight_ > 0) {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
  UpdateDrawableSize();
}

// ---- vibration ----

void SdlGlesBackend::OpenHaptic() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;  // no haptic support in this SDL: nothing buzzes
  hapticStarted_ = true;
  for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h == nullptr) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      Log::Info("backend", std::string("vibration through ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
    } else {
      SDL_HapticClose(h);
    }
  }
}

void SdlGlesBackend::Vibrate(int milliseconds) {
  constexpr float kRumbleStrength = 0.6f;  // 0..1: a nudge, not an alarm
  if (haptic_ == nullptr || milliseconds <= 0) return;
  SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), kRumbleStrength, static_cast<Uint32>(milliseconds));
}

// ---- input ----

// Whatever was held is let go (the up events will not come to us), and the
// game hears that the player has gone.
void SdlGlesBackend::LetGo(Input& input) {
  input.ReleaseAll();
  router_.Reset();
  input.PushFocusLost();
}

void SdlGlesBackend::SetPausedFlag(bool& flag, bool on, Input& input) {
  bool wasPaused = Paused();
  flag = on;
  if (Paused() && !wasPaused) {
    LetGo(input);
  }
  if (!Paused() && wasPaused) {
    lastFrameTicks_ = 0;  // the time away is not game time
    frameEndTicks_ = 0;   // nor a long frame
    pacer_.Restart();
  }
}

bool SdlGlesBackend::PollInput(Input& input) {
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        running = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        SetPausedFlag(background_, true, input);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPausedFlag(background_, false, input);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: running = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: LetGo(input); break;
          case SDL_WINDOWEVENT_MINIMIZED: SetPausedFlag(minimized_, true, input); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: SetPausedFlag(minimized_, false, input); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Mouse events SDL made from a touch would double the finger.
        if (Paused() || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        Vec2 p = WindowPointToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowWidth_,
                                     windowHeight_, DrawableWidth(), DrawableHeight());
        if (e.type == SDL_MOUSEBUTTONDOWN)
          router_.MouseDown(input, p);
        else
          router_.MouseUp(input, p);
        break;
      }
      case SDL_MOUSEMOTION:
        if (Paused() || e.motion.which == SDL_TOUCH_MOUSEID) break;
        router_.MouseMove(input, WindowPointToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                                                     windowWidth_, windowHeight_, DrawableWidth(), DrawableHeight()));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touches SDL made from the mouse would double the mouse.
        if (Paused() || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        Vec2 p = FingerToPixels(e.tfinger.x, e.tfinger.y, DrawableWidth(), DrawableHeight());
        int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
          router_.FingerDown(input, id, p);
        else if (e.type == SDL_FINGERMOTION)
          router_.FingerMove(input, id, p);
        else
          router_.FingerUp(input, id, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (Paused()) break;
        Key key = KeyFromSdlKeycode(e.key.keysym.sym);
        if (e.type == SDL_KEYDOWN && key == Key::F11 && e.key.repeat == 0) SetFullscreen(!fullscreen_);
        if (key == Key::Unknown) break;
        if (e.type == SDL_KEYDOWN)
          input.PushKeyDown(key);
        else
          input.PushKeyUp(key);
        break;
      }
      default:
        break;
    }
  }
  input.SetScreenSize(DrawableWidth(), DrawableHeight());
  return running;
}

// ---- timing ----

float SdlGlesBackend::FrameDeltaSeconds() {
  uint64_t now = SDL_GetPerformanceCounter();
  float seconds = kFirstFrameSeconds;
  if (lastFrameTicks_ != 0 && now > lastFrameTicks_)
    seconds = static_cast<float>(static_cast<double>(now - lastFrameTicks_) / static_cast<double>(ticksPerSecond_));
  lastFrameTicks_ = now;
  return seconds;
}

void SdlGlesBackend::SleepTicks(uint64_t ticks) const {
  const uint64_t end = SDL_GetPerformanceCounter() + ticks;
  const uint64_t ticksPerMs = std::max<uint64_t>(ticksPerSecond_ / 1000, 1);
  // Sleep in whole milliseconds while more than two remain (the scheduler
  // may oversleep by about one), then yield until the deadline.
  for (uint64_t now = SDL_GetPerformanceCounter(); now < end; now = SDL_GetPerformanceCounter()) {
    uint64_t leftMs = (end - now) / ticksPerMs;
    SDL_Delay(leftMs > 2 ? static_cast<Uint32>(leftMs - 1) : 0);
  }
}

void SdlGlesBackend::Present(int targetFrameRate) {
  if (Paused()) {
    // Nothing is drawn in the background; wait for the event that ends it.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(kPausedPollWaitMs));
    return;
  }
  SDL_GL_SwapWindow(window_);
  MarkPresented();
  // This frame's fence joins the queue (the oldest was waited for in Draw).
  for (size_t i = 0; i + 1 < frameFences_.size(); ++i) std::swap(frameFences_[i], frameFences_[i + 1]);
  if (frameFences_.back() != nullptr) glDeleteSync(static_cast<GLsync>(frameFences_.back()));
  frameFences_.back() = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // an offscreen surface's swap does not start the frame's work

  const uint64_t now = SDL_GetPerformanceCounter();
  uint64_t wait = pacer_.AfterSwap(now, targetFrameRate);
  if (pacer_.VsyncIneffective() && !loggedIneffectiveVsync_) {
    loggedIneffectiveVsync_ = true;
    Log::Info("backend", "vsync was accepted but swaps do not wait for the display; capping the frame rate");
  }
  SceneScaleControl().SetFrameTimeShowsSpare(pacer_.Capping());
  // The frame's work: from the end of the last one, less what we slept then.
  if (frameEndTicks_ != 0 && now > frameEndTicks_ + pacingSleepTicks_)
    SceneScaleControl().AfterFrame(static_cast<double>(now - frameEndTicks_ - pacingSleepTicks_) /
                               static_cast<double>(ticksPerSecond_),
                           targetFrameRate);
  if (wait > 0) SleepTicks(wait);
  frameEndTicks_ = SDL_GetPerformanceCounter();
  pacingSleepTicks_ = frameEndTicks_ - now;
}

void SdlGlesBackend::WaitForFrameSlot() {
  // The oldest fence is the frame before the last: once it is done at most
  // the last frame and the one about to be drawn are in flight.
  void*& oldest = frameFences_.front();
  if (oldest == nullptr) return;
  constexpr GLuint64 kForeverNs = 5'000'000'000;  // a GPU that hangs longer than this is lost anyway
  glClientWaitSync(static_cast<GLsync>(oldest), GL_SYNC_FLUSH_COMMANDS_BIT, kForeverNs);
  glDeleteSync(static_cast<GLsync>(oldest));
  oldest = nullptr;
}

// ---- screenshots ----

bool SdlGlesBackend::SaveScreenshot(const std::string& path) { return WriteScreenshot(path); }

}  // namespace platform
