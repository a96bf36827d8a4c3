// The narrow interface between the engine and a platform backend: one frame
// of input, frame pacing, drawing and audio. Exactly one backend is chosen,
// in app/; game code never sees this header.
#pragma once

#include <string>

#include "platform/input/input.h"

namespace platform {

class Scene;
class AudioDevice;

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int uiDrawCalls = 0;  // of drawCalls, the screen UI's
};

class Backend {
 public:
  virtual ~Backend() = default;

  // ---- per frame ----
  // Fills `input` with this frame's events. Returns false when the user closed
  // the window (or a scripted run is over).
  virtual bool PollInput(Input& input) = 0;
  // Seconds to advance this frame: measured on a real clock, fixed headless.
  virtual float FrameDeltaSeconds() = 0;
  // True while the window is in the background: the engine skips the frame.
  virtual bool Paused() const { return false; }
  virtual void Draw(Scene& scene) = 0;
  virtual void Present(int targetFrameRate) = 0;  // swap and pace to the target rate

  // ---- services ----
  virtual AudioDevice& Audio() = 0;
  virtual FrameStats LastFrameStats() const { return {}; }
  // Pixels the UI keeps clear (ScreenInsets, platform/input/input.h); the
  // engine hands them to the scene's input every frame.
  virtual ScreenInsets SafeInsets() const { return {}; }
  // A short buzz where the device has a vibration motor; nothing elsewhere.
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
  // Writes the last drawn frame to a PNG; false when there are no pixels.
  virtual bool SaveScreenshot(const std::string& path) { return false; }
  virtual const char* Name() const = 0;
};

}  // namespace platform
