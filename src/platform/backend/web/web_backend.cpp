/*
 * Runs the game's window, input and frame clock on a browser page through emscripten. Create opens
 * the WebGL 2 context, sizes the canvas, sets up the renderer and then registers the page's event
 * callbacks. Mouse, touch and key callbacks only append to pending_; PollInput replays that queue
 * into Input once a frame, after measuring the canvas again, because positions are converted with
 * the current size. Visibility and blur callbacks set flags instead, which PollInput and the frame
 * clock act on later.
 */
#include "platform/backend/web/web_backend.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/input/input.h"
#include "platform/log/log.h"

namespace platform {
namespace {

constexpr float kFirstFrameSeconds = 1.0f / 60.0f;  // the first frame has nothing to measure from

// Letters and digits are mapped by offset, so "KeyC" gives Key::A + 2; this needs Key to number A
// to Z and Num0 to Num9 without gaps. The check for the closing zero turns away longer names that
// merely start the same way.
Key KeyFromCode(const char* code) {
  // KeyboardEvent.code names the key's place, whatever the layout prints on it.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
  static constexpr struct {
    const char* code;
    Key key;
  } kNamed[] = {{"ArrowLeft", Key::Left},   {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
                {"ArrowDown", Key::Down},   {"Space", Key::Space},      {"Enter", Key::Enter},
                {"NumpadEnter", Key::Enter}, {"Escape", Key::Escape},   {"Backspace", Key::Backspace},
                {"Tab", Key::Tab}};
  for (const auto& n : kNamed)
    if (std::strcmp(code, n.code) == 0) return n.key;
  // Unknown makes the Keyboard callback return false, so a key the game has no use for, such as
  // F5, stays with the browser.
  return Key::Unknown;
}

// glGetString returns null on failure, and building a std::string from null is undefined, so a
// failure becomes empty text.
std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

// The page's safe-area insets in CSS pixels (left, top, right, bottom): a
// probe element padded by env(safe-area-inset-*) and measured.
EM_JS(void, runner_read_safe_insets, (double* out), {
  let probe = document.getElementById('runner-safe-area-probe');
  if (!probe) {
    // CSS env() values cannot be read directly from script, so they are applied as padding and
    // read back computed. The element is made once and found by its id on later calls.
    probe = document.createElement('div');
    probe.id = 'runner-safe-area-probe';
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  const s = getComputedStyle(probe);
  const px = (v) => parseFloat(v) || 0;
  HEAPF64[(out >> 3) + 0] = px(s.paddingLeft);
  HEAPF64[(out >> 3) + 1] = px(s.paddingTop);
  HEAPF64[(out >> 3) + 2] = px(s.paddingRight);
  HEAPF64[(out >> 3) + 3] = px(s.paddingBottom);
});

// Browsers start audio only after a gesture; touchstart does not count, the
// end of a tap, a click or a key does. Resumes OpenAL's audio context then.
EM_JS(void, runner_unlock_audio_on_gesture, (), {
  const unlock = () => {
    if (typeof AL === 'undefined' || !AL.currentCtx) return;
    const ctx = AL.currentCtx.audioCtx;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  ['touchend', 'pointerup', 'mouseup', 'click', 'keydown'].forEach(
      (type) => document.addEventListener(type, unlock, {capture: true, passive: true}));
});

EM_JS(void, runner_vibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

}  // namespace

// ---- event callbacks ----

struct WebCallbacks {
  static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    // Presses and releases count for the main button only; moves pass whatever the button field
    // says.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    using K = WebBackend::PageEvent::Kind;
    K kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? K::MouseDown : type == EMSCRIPTEN_EVENT_MOUSEUP ? K::MouseUp : K::MouseMove;
    // Moves and ups are listened for on the window, so a drag that leaves
    // the canvas still ends; the canvas fills the page from its top-left
    // corner, so client coordinates are canvas coordinates.
    self->pending_.push_back({kind, 0, static_cast<float>(e->clientX), static_cast<float>(e->clientY), Key::Unknown});
    // Returning true prevents the browser's default action for the event; moves are listened for
    // on the whole window, so they are left alone.
    return kind == K::MouseMove ? EM_FALSE : EM_TRUE;
  }

  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    using K = WebBackend::PageEvent::Kind;
    // A cancelled touch counts as a lifted finger, otherwise a touch the system took over would
    // stay down in the game.
    K kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? K::FingerDown
             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? K::FingerMove
                                                  : K::FingerUp;  // end and cancel
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The list also holds fingers that did not change: with two fingers down and one moving,
      // only the moving one is queued.
      if (!t.isChanged) continue;
      self->pending_.push_back({kind, t.identifier, static_cast<float>(t.clientX), static_cast<float>(t.clientY),
                                Key::Unknown});
    }
    // Handled: no scroll, pull-to-refresh, pinch zoom or emulated mouse events.
    return EM_TRUE;
  }

  static EM_BOOL Keyboard(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    Key key = KeyFromCode(e->code);
    if (key == Key::Unknown || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
    // Auto-repeat is swallowed, so a held key queues one KeyDown, yet it still returns true to
    // keep the page from scrolling.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return EM_TRUE;
    using K = WebBackend::PageEvent::Kind;
    self->pending_.push_back({type == EMSCRIPTEN_EVENT_KEYDOWN ? K::KeyDown : K::KeyUp, 0, 0, 0, key});
    return EM_TRUE;  // arrows and space would scroll the page
  }

  static EM_BOOL Visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebBackend*>(user)->SetHidden(e->hidden != 0);
    return EM_FALSE;
  }

  static EM_BOOL Blur(int type, const EmscriptenFocusEvent* e, void* user) {
    // Keys held when the page lost focus never send their key up.
    static_cast<WebBackend*>(user)->releaseAll_ = true;
    return EM_FALSE;
  }
};

// ---- lifetime ----

WebBackend::WebBackend() : audio_(std::make_unique<SilentAudioDevice>()) {}

std::unique_ptr<WebBackend> WebBackend::Create(const WebOptions& options, std::string* error) {
  // The constructor is private, so make_unique cannot be used here. When Open fails, the
  // half-opened object is destroyed on return, and its destructor gives back whatever was
  // acquired.
  std::unique_ptr<WebBackend> backend(new WebBackend());
  std::string message;
  if (!backend->Open(options, message)) {
    Log::Error("backend", "no WebGL 2: " + message);
    if (error != nullptr) *error = message;
    return nullptr;
  }
  return backend;
}

bool WebBackend::Open(const WebOptions& options, std::string& error) {
  canvas_ = options.canvasSelector;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  // Without an alpha channel the page behind the canvas cannot show through pixels drawn with
  // alpha below 1.
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  // Screenshots are read between Draw and Present, inside the frame's callback.
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // A slow, software-rendered context is accepted rather than refused.
  attrs.failIfMajorPerformanceCaveat = EM_FALSE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
  if (context <= 0) {
    error = "the browser gave no WebGL 2 context on " + canvas_ + " (code " + std::to_string(context) + ")";
    return false;
  }
  // Stored before the version check, so that the destructor also destroys the context when that
  // check fails.
  context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  std::string version = GlString(GL_VERSION);
  // rfind with position 0 tests the prefix only: "OpenGL ES 3.0 ..." passes, "OpenGL ES 2.0 ..."
  // does not.
  if (version.rfind("OpenGL ES 3", 0) != 0) {
    error = "the context is '" + version + "', not OpenGL ES 3";
    return false;
  }
  renderer_ = version + " on " + GlString(GL_RENDERER);

  UpdateCanvasSize();
  // UpdateCanvasSize reads the insets only when the drawable size changes, so they are read once
  // here regardless.
  UpdateSafeInsets();
  InitRenderer(options.fonts, options.clearColour);
  InstallCallbacks();
  runner_unlock_audio_on_gesture();
  EmscriptenVisibilityChangeEvent visibility;
  // The visibility event reports changes only; a page opened in a background tab has to be asked
  // for its starting state.
  hidden_ = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden;
  Log::Info("backend", renderer_ + ", canvas " + std::to_string(DrawableWidth()) + "x" +
                           std::to_string(DrawableHeight()) + " px at pixel ratio " + std::to_string(pixelRatio_));
  return true;
}

WebBackend::~WebBackend() {
  const char* c = canvas_.c_str();
  // The callbacks hold a raw pointer to this object, so each one registered in InstallCallbacks is
  // removed here with a null handler on the same target. Keep the two lists in step.
  emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  // context_ is still 0 when no context was made. Otherwise it must be current while the renderer
  // frees its GL objects, and is destroyed only after that.
  if (context_ > 0) {
    emscripten_webgl_make_context_current(context_);
    ReleaseRenderer();
    emscripten_webgl_destroy_context(context_);
  }
}

void WebBackend::InstallCallbacks() {
  const char* c = canvas_.c_str();
  emscripten_set_mousedown_callback(c, this, EM_TRUE, &WebCallbacks::Mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::Mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::Mouse);
  emscripten_set_touchstart_callback(c, this, EM_TRUE, &WebCallbacks::Touch);
  emscripten_set_touchmove_callback(c, this, EM_TRUE, &WebCallbacks::Touch);
  emscripten_set_touchend_callback(c, this, EM_TRUE, &WebCallbacks::Touch);
  emscripten_set_touchcancel_callback(c, this, EM_TRUE, &WebCallbacks::Touch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::Keyboard);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::Keyboard);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebCallbacks::Visibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebCallbacks::Blur);
}

void WebBackend::SetAudio(std::unique_ptr<AudioDevice> audio) {
  // A null device is ignored, so audio_ stays non-null for Audio() to dereference. The old device
  // is destroyed here, which would leave a pointer taken earlier, such as the one Engine hands its
  // scene, dangling.
  if (audio) audio_ = std::move(audio);
}

// ---- page ----

void WebBackend::UpdateCanvasSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  // A canvas that is not laid out measures 0; the floor of 1 keeps CssToPixels from dividing by
  // zero.
  cssWidth_ = std::max(w, 1.0);
  cssHeight_ = std::max(h, 1.0);
  pixelRatio_ = std::max(emscripten_get_device_pixel_ratio(), 0.25);
  // For example, 411.4 CSS pixels at ratio 2.625 make 1079.925, rounded to 1080.
  const int widthPx = std::max(1, static_cast<int>(std::lround(cssWidth_ * pixelRatio_)));
  const int heightPx = std::max(1, static_cast<int>(std::lround(cssHeight_ * pixelRatio_)));
  // Setting a canvas's size clears it, even to the same value, so this is done only on a real
  // change.
  if (widthPx != DrawableWidth() || heightPx != DrawableHeight()) {
    emscripten_set_canvas_element_size(canvas_.c_str(), widthPx, heightPx);
    SetDrawableSize(widthPx, heightPx);
    UpdateSafeInsets();
  }
}

void WebBackend::UpdateSafeInsets() {
  double css[4] = {0, 0, 0, 0};
  runner_read_safe_insets(css);
  // Insets scale like the canvas: 47 CSS pixels at ratio 3 become 141 drawable pixels.
  const auto px = [this](double v) { return static_cast<float>(v * pixelRatio_); };
  insets_ = {px(css[0]), px(css[1]), px(css[2]), px(css[3])};
}

Vec2 WebBackend::CssToPixels(float cssX, float cssY) const {
  // The scale comes from the rounded drawable size, not pixelRatio_, so the far edges match
  // exactly. With a 400x800 CSS canvas and an 800x1600 drawable, (100, 200) becomes (200, 1600 -
  // 400) = (200, 1200).
  const float sx = static_cast<float>(DrawableWidth() / cssWidth_);
  const float sy = static_cast<float>(DrawableHeight() / cssHeight_);
  return {cssX * sx, static_cast<float>(DrawableHeight()) - cssY * sy};
}

void WebBackend::SetHidden(bool hidden) {
  // Only a real change of state acts, so a repeated report neither releases input again nor
  // restarts the clock.
  if (hidden && !hidden_) releaseAll_ = true;
  if (!hidden && hidden_) lastFrameMs_ = 0;  // the time away is not game time
  hidden_ = hidden;
}

void WebBackend::Vibrate(int milliseconds) {
  // In browsers vibrate(0) stops a running vibration, so zero is not passed on.
  if (milliseconds > 0) runner_vibrate(milliseconds);
}

// ---- per frame ----

bool WebBackend::PollInput(Input& input) {
  UpdateCanvasSize();
  // Held input is dropped before the queue is replayed, so a press made after coming back is not
  // wiped out with it.
  if (releaseAll_) {
    releaseAll_ = false;
    input.ReleaseAll();
    router_.Reset();
  }
  using K = PageEvent::Kind;
  for (const PageEvent& e : pending_) {
    // Events that arrived before the tab was hidden are not replayed; the clear below discards
    // them, so they do not surface on return.
    if (hidden_) break;
    const Vec2 p = CssToPixels(e.cssX, e.cssY);
    switch (e.kind) {
      case K::MouseDown: router_.MouseDown(input, p); break;
      case K::MouseMove: router_.MouseMove(input, p); break;
      case K::MouseUp: router_.MouseUp(input, p); break;
      case K::FingerDown: router_.FingerDown(input, e.id, p); break;
      case K::FingerMove: router_.FingerMove(input, e.id, p); break;
      case K::FingerUp: router_.FingerUp(input, e.id, p); break;
      case K::KeyDown: input.PushKeyDown(e.key); break;
      case K::KeyUp: input.PushKeyUp(e.key); break;
    }
  }
  pending_.clear();
  input.SetScreenSize(DrawableWidth(), DrawableHeight());
  // Engine::Step takes false as a request to quit, which this backend never makes.
  return true;
}

float WebBackend::FrameDeltaSeconds() {
  const double now = emscripten_get_now();
  float seconds = kFirstFrameSeconds;
  // Times of 1000 and 1020 ms give 0.02 s. After a restart, or when the clock has not advanced,
  // the 1/60 s default stands, so the result is always positive. Long frames are not capped here.
  if (lastFrameMs_ != 0 && now > lastFrameMs_) seconds = static_cast<float>((now - lastFrameMs_) / 1000.0);
  lastFrameMs_ = now;
  return seconds;
}

}  // namespace platform
