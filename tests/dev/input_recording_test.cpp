// The input recording: what the recorder writes reads back as the same
// frames, the player feeds them back frame for frame (events, frame time,
// screen size), and a broken file is refused with its name, line and problem.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "dev/input_recording.h"

using game::InputPlayer;
using game::InputRecorder;
using game::InputRecording;
using game::ParseInputRecording;
using platform::Input;
using platform::Key;
using platform::PointerEvent;

namespace {

// The prefix keeps these files apart from others in the shared temp folder. With
// "no_such_folder/run.txt" it lands on the folder's name, so the folder is missing there too.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("input_recording_test_" + name)).string();
}

// A file that cannot be opened gives an empty string, which the parser then reports as an empty
// file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Order counts and positions are compared exactly, with no tolerance, because a recording must
// give back the same floats.
bool SameEvents(const std::vector<PointerEvent>& a, const std::vector<PointerEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].position != b[i].position) return false;
  return true;
}

}  // namespace

TEST(InputRecording, KeyNamesRoundTrip) {
  // Starts at 1, so the enum's zero value is not asked for a name; Count is the bound, so a newly
  // added key without a name fails here.
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    const auto key = static_cast<Key>(i);
    ASSERT_FALSE(game::KeyName(key).empty()) << i;
    EXPECT_EQ(game::KeyFromName(game::KeyName(key)), key);
  }
  // An unknown or empty name gives no key at all, which lets the parser refuse a line such as "4
  // K+ Meta".
  EXPECT_FALSE(game::KeyFromName("Meta"));
  EXPECT_FALSE(game::KeyFromName(""));
}

TEST(InputRecording, WhatIsRecordedPlaysBackFrameForFrame) {
  const std::string path = TempPath("roundtrip.txt");
  // Three frames as a backend would fill them: a press with an awkward
  // position, a frame of nothing at a new frame time, a release with keys,
  // and a resize.
  struct Frame {
    float seconds;
    int width, height;
    std::vector<PointerEvent> pointer;
    std::vector<std::pair<Key, bool>> keys;
  };
  // 1/60 and 1/3 have no finite decimal form, so they show whether the text keeps full precision.
  // The release at (-3, 1290) lies outside the 720 by 1280 screen and must survive unclamped. A
  // goes down and up within one frame, while Left stays held into the next.
  const std::vector<Frame> frames = {
      {1.0f / 60.0f, 720, 1280, {{PointerEvent::Kind::Down, {360.25f, 0.1f}}, {PointerEvent::Kind::Move, {1.0f / 3, 5}}}, {}},
      {0.021f, 720, 1280, {}, {}},
      {0.021f, 720, 1280, {{PointerEvent::Kind::Up, {-3, 1290}}}, {{Key::Left, true}, {Key::A, true}, {Key::A, false}}},
      {0.021f, 1080, 1920, {}, {{Key::Left, false}}},
  };
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, 77, {{"TotalCoinsCount", 12}, {"LastPlayedLevelIndex", 3}}, error)) << error;
    Input input;
    for (size_t i = 0; i < frames.size(); ++i) {
      // Drops the events of the frame before while held keys carry over, so each recorded frame
      // has just its own edges.
      input.BeginFrame();
      input.SetScreenSize(frames[i].width, frames[i].height);
      for (const PointerEvent& e : frames[i].pointer) {
        if (e.kind == PointerEvent::Kind::Down) input.PushPointerDown(e.position);
        if (e.kind == PointerEvent::Kind::Move) input.PushPointerMove(e.position);
        if (e.kind == PointerEvent::Kind::Up) input.PushPointerUp(e.position);
      }
      for (auto [key, down] : frames[i].keys) down ? input.PushKeyDown(key) : input.PushKeyUp(key);
      // Recorded frames count from 1, hence i + 1 here and again at playback.
      recorder.RecordFrame(i + 1, frames[i].seconds, input);
    }
    // Closed before the file is read back: closing completes the file, and the complete flag
    // checked below depends on its end line.
    EXPECT_TRUE(recorder.Close());
  }
  const std::string text = ReadAll(path);
  game::RecordingReadResult read = ParseInputRecording(text, "run.txt");
  ASSERT_TRUE(read.recording) << read.error << "\n" << text;
  const InputRecording& rec = *read.recording;
  EXPECT_EQ(rec.seed, 77u);
  EXPECT_EQ(rec.store, (std::vector<std::pair<std::string, int>>{{"TotalCoinsCount", 12}, {"LastPlayedLevelIndex", 3}}));
  EXPECT_TRUE(rec.complete);
  // Frame 4 has no pointer event, but its key release and its resize still count.
  EXPECT_EQ(rec.lastFrame, 4u);
  // 720 by 1280 from frame 1 and 1080 by 1920 from frame 4; the unchanged size in frames 2 and 3
  // adds no entry.
  ASSERT_EQ(rec.screens.size(), 2u);
  // 1/60 from frame 1 and 0.021 from frame 2, which then holds through frame 4.
  EXPECT_EQ(rec.frameTimes.size(), 2u) << "one line per change of frame time";
  // Frames 1, 3 and 4 have events; frame 2 is the silent one.
  EXPECT_EQ(rec.frames.size(), 3u) << "frames without events have no line";

  // Played back into fresh input, frame by frame.
  InputPlayer player(rec);
  Input input;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    input.BeginFrame();
    // No recorded frame lasts 1 second, so a Feed that left the value alone would fail the
    // comparison.
    float seconds = 1;
    player.Feed(i + 1, input, seconds);
    EXPECT_EQ(seconds, frames[i].seconds);  // exactly: the text keeps every bit
    EXPECT_EQ(input.ScreenWidth(), frames[i].width);
    EXPECT_EQ(input.ScreenHeight(), frames[i].height);
    EXPECT_TRUE(SameEvents(input.PointerEvents(), frames[i].pointer));
  }
  EXPECT_TRUE(player.Done());
  // Left went down in frame 3 and up in frame 4. The input still stands in frame 4 here, so the
  // release edge is visible; another BeginFrame would clear it.
  EXPECT_FALSE(input.KeyHeld(Key::Left));
  EXPECT_TRUE(input.KeyUp(Key::Left));
  std::filesystem::remove(path);
}

TEST(InputRecording, BothEdgesOfAKeyInOneFrameKeepTheirOrder) {
  const std::string path = TempPath("edges.txt");
  InputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path, 1, {}, error));
  Input input;
  // Pushed ahead of BeginFrame, so Space is already held when frame 1 starts and its first press
  // is no event of that frame.
  input.PushKeyDown(Key::Space);  // held before frame 1
  input.BeginFrame();
  input.PushKeyUp(Key::Space);
  input.PushKeyDown(Key::Space);  // up then down: still held
  input.PushKeyDown(Key::Enter);
  input.PushKeyUp(Key::Enter);    // down then up: not held
  recorder.RecordFrame(1, 0.02f, input);
  ASSERT_TRUE(recorder.Close());
  const std::string text = ReadAll(path);
  // The final held state alone could not tell these sequences from a single edge or from none. The
  // line must therefore list all four edges in the order they were pushed, starting with the frame
  // number.
  EXPECT_NE(text.find("1 K- Space K+ Space K+ Enter K- Enter"), std::string::npos) << text;
  std::filesystem::remove(path);
}

TEST(InputRecording, AFileWithoutItsEndLinePlaysToItsLastFrame) {
  game::RecordingReadResult r =
      ParseInputRecording("runner-input 1\nseed 3\nscreen 1 720 1280\ndt 1 0.02\n5 D 1 2\n9 U 1 2\n", "crash.txt");
  ASSERT_TRUE(r.recording) << r.error;
  // A missing end line is no error, it just leaves the recording marked incomplete; the last event
  // line, frame 9, then sets where it stops.
  EXPECT_FALSE(r.recording->complete);
  EXPECT_EQ(r.recording->lastFrame, 9u);
}

TEST(InputRecording, ABrokenFileIsRefusedWithItsLineAndProblem) {
  const std::string head = "runner-input 1\nseed 1\nscreen 1 720 1280\n";  // lines 1-3
  struct Case {
    std::string text;
    const char* where;    // "file:line"
    const char* problem;  // part of the message
  } cases[] = {
      {"", "bad.txt:1", "empty file"},
      {"# only a comment\n", "bad.txt:1", "empty file"},
      {"hello\n", "bad.txt:1", "not an input recording"},
      {"runner-input 2\n", "bad.txt:1", "version 2 is not supported"},
      {"runner-input 1\nseed -4\n", "bad.txt:2", "seed"},
      {"runner-input 1\nscreen 1 0 1280\n", "bad.txt:2", "out of range"},
      {"runner-input 1\nscreen 720 1280\n", "bad.txt:2", "screen <frame> <width> <height>"},
      {"runner-input 1\n1 D 1 2\n", "bad.txt:2", "before any \"screen\""},
      {"runner-input 1\nseed 1\n", "bad.txt:", "no \"screen\" line"},
      {head + "dt 1 0\n", "bad.txt:4", "frame time 0 is out of range"},
      {head + "dt 1 nan\n", "bad.txt:4", "out of range"},
      {head + "4 D 10\n", "bad.txt:4", "two pixel coordinates"},
      {head + "4 D 10 inf\n", "bad.txt:4", "two pixel coordinates"},
      {head + "4 D 10 1e30\n", "bad.txt:4", "two pixel coordinates"},
      {head + "4 X 1 2\n", "bad.txt:4", "unknown event \"X\""},
      {head + "4 K+ Meta\n", "bad.txt:4", "unknown key \"Meta\""},
      {head + "4 K+\n", "bad.txt:4", "key event without a key name"},
      {head + "4 D 1 2\n4 U 1 2\n", "bad.txt:5", "does not come after frame 4"},
      {head + "4 D 1 2\ndt 3 0.02\n", "bad.txt:5", "is not after the frames"},
      {head + "store TotalCoinsCount many\n", "bad.txt:4", "store <key> <integer>"},
      {head + "4 D 1 2\nstore TotalCoinsCount 3\n", "bad.txt:5", "before the first frame"},
      {head + "jump 4\n", "bad.txt:4", "unknown line \"jump\""},
      {head + "9 D 1 2\nend 5\n", "bad.txt:5", "lies before frame lines"},
      {head + "end 5\n6 D 1 2\n", "bad.txt:5", "nothing may follow"},
      // Beyond what a frame count holds (a replay's --frames): refused, not wrapped.
      {head + "end 9223372036854775808\n", "bad.txt:4", "beyond the last frame a run can reach"},
      {head + "18446744073709551615 D 1 2\n", "bad.txt:4", "beyond the last frame a run can reach"},
      {head + "dt 9223372036854775809 0.02\n", "bad.txt:4", "beyond the last frame a run can reach"},
      {head + "dt 1 1e999\n", "bad.txt:4", "dt <frame> <seconds>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game::RecordingReadResult r = ParseInputRecording(c.text, "bad.txt");
    ASSERT_FALSE(r.recording);
    // rfind from position 0 can match just at the start, so the message has to begin with the file
    // and line. The row for the missing screen line gives the file name alone, as no single line
    // is at fault.
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
  }
}

TEST(InputRecording, AMissingFileOrFolderIsNamed) {
  game::RecordingReadResult r = game::ReadInputRecording(TempPath("does_not_exist.txt"));
  ASSERT_FALSE(r.recording);
  EXPECT_NE(r.error.find("does_not_exist.txt: cannot be read"), std::string::npos) << r.error;

  InputRecorder recorder;
  std::string error;
  // Open does not create folders: it fails, names the path in error and leaves the recorder
  // closed.
  EXPECT_FALSE(recorder.Open(TempPath("no_such_folder/run.txt"), 1, {}, error));
  EXPECT_NE(error.find("no_such_folder/run.txt: cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(recorder.IsOpen());
}
