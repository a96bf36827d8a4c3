// A run's input, frame by frame, in a small line-based text file, so a run
// (a bot's or a player's) can be played back exactly: the same seed, the
// same screen, the same progress at the start and, frame for frame, the same
// pointer and key events and frame times reach the game, which therefore
// reaches the same end.
//
// File format (one record per line; blank lines and lines starting with '#'
// are ignored; numbers are decimal, positions are pixels with the origin at
// the bottom-left corner of the screen):
//
//   runner-input 1                 first line: the format and its version
//   seed 1                         the scene's random seed
//   store TotalCoinsCount 120      a stored value at the start (any number of lines)
//   screen 1 720 1280              from frame 1 on, the screen is 720 x 1280 pixels
//   dt 1 0.016666668               from frame 1 on, each frame advances this many seconds
//   42 D 360 384 M 380 384         frame 42: pointer down at (360, 384), then a move
//   43 U 380 384 K+ Left           frame 43: pointer up; the Left key goes down
//   44 K- Left                     frame 44: the Left key goes up
//   end 3600                       the run's last frame
//
// Frame lines name a frame (counting from 1, increasing) followed by its
// events in order: "D x y" (pointer down), "M x y" (pointer move), "U x y"
// (pointer up), "K+ name" and "K- name" (a key goes down or up; names as
// KeyName gives them). Frames without events have no line. "screen" and
// "dt" lines come before the frames they apply to, and only when the value
// changes (a headless run has one of each; a window run a "dt" per frame and
// a "screen" per resize); there is at least one "screen" line. A file
// without its "end" line (a run that crashed) plays up to its last frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace game {

// ---- the recording in memory ----
struct RecordedKey {
  platform::Key key = platform::Key::Unknown;
  bool down = true;  // false: the key went up
};

struct RecordedFrame {
  uint64_t frame = 0;  // the scene's frame number, from 1
  std::vector<platform::PointerEvent> pointer;
  std::vector<RecordedKey> keys;  // applied after the pointer events
};

struct FrameTime {
  uint64_t fromFrame = 1;
  float seconds = 1.0f / 60.0f;
};

struct ScreenSize {
  uint64_t fromFrame = 1;
  int width = 720;  // pixels
  int height = 1280;
};

struct InputRecording {
  static constexpr int VERSION = 1;
  // Frame numbers a run can reach and a frame limit can hold (--frames):
  // a file naming a later frame is refused.
  static constexpr uint64_t MAX_FRAME = static_cast<uint64_t>(INT64_MAX);
  uint64_t seed = 1;
  std::vector<std::pair<std::string, int>> store;  // values at the start, in file order
  std::vector<ScreenSize> screens;                  // increasing fromFrame; at least one
  std::vector<FrameTime> frameTimes;                // increasing fromFrame
  std::vector<RecordedFrame> frames;                // increasing frame
  uint64_t lastFrame = 0;                           // from "end", else the last frame line
  bool complete = false;                            // the "end" line was there
};

// ---- key names ----
std::string_view KeyName(platform::Key key);  // "A", "Num1", "Left", ...; "" for Unknown
std::optional<platform::Key> KeyFromName(std::string_view name);

// ---- reading ----
struct RecordingReadResult {
  std::optional<InputRecording> recording;
  std::string error;  // "<file>:<line>: <problem>" when recording is empty
};
// `name` is how the file is called in messages.
RecordingReadResult ParseInputRecording(std::string_view text, const std::string& name);
RecordingReadResult ReadInputRecording(const std::string& path);

// ---- writing, frame by frame ----
// Writes as the run goes, so a run that crashes still leaves its frames.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates the file and writes the header; false (with `error` naming the
  // file) when it cannot be written.
  bool Open(const std::string& path, uint64_t seed, const std::vector<std::pair<std::string, int>>& store,
            std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // The events `input` holds for frame `frame`, which advances `seconds`.
  // Call after everything has pushed its events for that frame.
  void RecordFrame(uint64_t frame, float seconds, const platform::Input& input);
  // Writes the "end" line and closes the file; false when writing failed.
  bool Close();
  uint64_t FramesRecorded() const { return lastFrame_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::optional<float> seconds_;
  int width_ = 0, height_ = 0;
  uint64_t lastFrame_ = 0;
  bool failed_ = false;
};

// ---- playing back ----
class InputPlayer {
 public:
  explicit InputPlayer(InputRecording recording) : recording_(std::move(recording)) {}

  // Sets the screen size and the frame's time of frame `frame` and pushes
  // its events into `input`. Frames are fed in increasing order.
  void Feed(uint64_t frame, platform::Input& input, float& seconds);
  const InputRecording& Recording() const { return recording_; }
  bool Done() const { return nextFrame_ >= recording_.frames.size(); }

 private:
  InputRecording recording_;
  size_t nextFrame_ = 0;
  size_t nextTime_ = 0;
  size_t nextScreen_ = 0;
  float seconds_ = 1.0f / 60.0f;
  int width_ = 0, height_ = 0;
};

}  // namespace game
