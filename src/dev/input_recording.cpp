/*
 * Writes the input of a run as lines of text and turns such text back into input.
 * InputRecorder::Open writes the header, RecordFrame adds what changed or happened in a frame, and
 * Close adds the end line. Reading goes through ParseInputRecording to Parser, which gives either
 * a whole InputRecording or one error with its name and line number. InputPlayer::Feed then steps
 * through that recording, pushing the events of the frame asked for. Writer and parser share the
 * line words and key names, so a change to one side must be matched on the other.
 */
#include "dev/input_recording.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/math/number_text.h"

namespace game {
namespace {

// First word of the first line that is neither blank nor a comment; the recorder writes it and the
// parser insists on it.
constexpr std::string_view kMagic = "runner-input";

// Index = the key's value.
constexpr std::array<std::string_view, static_cast<size_t>(platform::Key::Count)> kKeyNames = {
    "",     "A",    "B",    "C",    "D",    "E",    "F",     "G",      "H",     "I",         "J",   "K",
    "L",    "M",    "N",    "O",    "P",    "Q",    "R",     "S",      "T",     "U",         "V",   "W",
    "X",    "Y",    "Z",    "Num0", "Num1", "Num2", "Num3",  "Num4",   "Num5",  "Num6",      "Num7", "Num8",
    "Num9", "Left", "Right", "Up",  "Down", "Space", "Enter", "Escape", "Backspace", "Tab", "F11"};

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
  char buffer[32];
  auto [end, ec] = platform::ToChars(buffer, buffer + sizeof buffer, v);
  // The fallback is still a number, so the line keeps the word count the parser checks.
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Succeeds only if the whole word is used up: "12" is accepted, "12x" and an empty word are not.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = platform::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at runs of blanks, tabs and carriage returns, so files with CRLF line ends read the same.
// The words are views into the line and hold only as long as its text does. None of them is empty,
// which lets callers use front() on the first word.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Pointer positions: finite, and within a generous margin of any screen
// (a drag may leave the window; a value of 1e30 is a broken file).
constexpr float kMaxPixels = 1e6f;

// Reads one text, once: line_ and error_ carry over from line to line and are not reset. The first
// problem ends the parse, and a partly filled recording is never returned.
class Parser {
 public:
  Parser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  RecordingReadResult Run() {
    InputRecording rec;
    bool sawMagic = false;
    bool sawEnd = false;
    size_t pos = 0;
    // With no newline left, pos goes to size + 1, which ends the loop after the last line. For
    // "a\nb" (size 3) pos runs 0, 2, 4. A text ending in a newline gives one more, empty line,
    // which is skipped.
    while (pos <= text_.size() && error_.empty()) {
      size_t nl = text_.find('\n', pos);
      std::string_view line = text_.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      pos = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
      ++line_;
      std::vector<std::string_view> w = Words(line);
      // Comes before the header check, so comments and blank lines may stand above the header, as
      // the recorder's own first line does.
      if (w.empty() || w[0].front() == '#') continue;
      if (!sawMagic) {
        int version = 0;
        if (w[0] != kMagic) return Fail("not an input recording (the first line must be \"runner-input 1\")");
        if (w.size() != 2 || !ParseNumber(w[1], version)) return Fail("expected \"runner-input <version>\"");
        if (version != InputRecording::VERSION)
          return Fail("version " + std::to_string(version) + " is not supported (this game reads version " +
                      std::to_string(InputRecording::VERSION) + ")");
        sawMagic = true;
        continue;
      }
      if (sawEnd) return Fail("nothing may follow the \"end\" line");
      if (w[0] == "seed") {
        if (w.size() != 2 || !ParseNumber(w[1], rec.seed)) return Fail("expected \"seed <non-negative integer>\"");
      } else if (w[0] == "screen") {
        ScreenSize z;
        if (w.size() != 4 || !ParseNumber(w[1], z.fromFrame) || !ParseNumber(w[2], z.width) ||
            !ParseNumber(w[3], z.height))
          return Fail("expected \"screen <frame> <width> <height>\"");
        if (z.fromFrame > InputRecording::MAX_FRAME) return Fail(TooLate(w[1]));
        if (z.width < 1 || z.height < 1 || z.width > 16384 || z.height > 16384)
          return Fail("screen size " + std::string(w[2]) + " x " + std::string(w[3]) +
                      " is out of range (1 to 16384 pixels)");
        // A new size must start after the last frame line read and after the previous size. After
        // a line for frame 40, a size from frame 40 is refused and one from 41 is accepted. The
        // writer therefore puts the size above the frame's own events.
        if (z.fromFrame < 1 || z.fromFrame <= LastFrameNumber(rec) ||
            (!rec.screens.empty() && z.fromFrame <= rec.screens.back().fromFrame))
          return Fail("\"screen\" frame " + std::string(w[1]) + " is not after the frames before it");
        rec.screens.push_back(z);
      } else if (w[0] == "store") {
        int value = 0;
        if (w.size() != 3 || !ParseNumber(w[2], value)) return Fail("expected \"store <key> <integer>\"");
        // Store values belong to the state before the run, so none may turn up once frames have
        // begun.
        if (!rec.frames.empty()) return Fail("\"store\" lines must come before the first frame");
        rec.store.emplace_back(std::string(w[1]), value);
      } else if (w[0] == "dt") {
        FrameTime t;
        if (w.size() != 3 || !ParseNumber(w[1], t.fromFrame) || !ParseNumber(w[2], t.seconds))
          return Fail("expected \"dt <frame> <seconds>\"");
        if (t.fromFrame > InputRecording::MAX_FRAME) return Fail(TooLate(w[1]));
        // The finiteness test is needed for NaN, which would pass both comparisons.
        if (!std::isfinite(t.seconds) || t.seconds <= 0 || t.seconds > 1)
          return Fail("frame time " + std::string(w[2]) + " is out of range (more than 0, at most 1 second)");
        if (t.fromFrame < 1 || t.fromFrame <= LastFrameNumber(rec) ||
            (!rec.frameTimes.empty() && t.fromFrame <= rec.frameTimes.back().fromFrame))
          return Fail("\"dt\" frame " + std::string(w[1]) + " is not after the frames before it");
        rec.frameTimes.push_back(t);
      } else if (w[0] == "end") {
        uint64_t last = 0;
        if (w.size() != 2 || !ParseNumber(w[1], last)) return Fail("expected \"end <last frame>\"");
        if (last > InputRecording::MAX_FRAME) return Fail(TooLate(w[1]));
        // The end frame may equal the last frame line or lie beyond it, since frames without
        // events have no line.
        if (last < LastFrameNumber(rec)) return Fail("the end frame " + std::string(w[1]) + " lies before frame lines");
        rec.lastFrame = last;
        rec.complete = true;
        sawEnd = true;
      } else {
        // Any other first word must be a frame number, followed by that frame's events.
        RecordedFrame frame;
        if (!ParseNumber(w[0], frame.frame) || frame.frame < 1)
          return Fail("unknown line \"" + std::string(w[0]) + "\" (expected a frame number or seed, screen, store, dt, end)");
        if (frame.frame > InputRecording::MAX_FRAME) return Fail(TooLate(w[0]));
        // Sizes are kept in rising frame order, so looking at the first one is enough to know that
        // some size applies to this frame.
        if (rec.screens.empty() || rec.screens.front().fromFrame > frame.frame)
          return Fail("frame " + std::string(w[0]) + " comes before any \"screen\" line that covers it");
        if (frame.frame <= LastFrameNumber(rec))
          return Fail("frame " + std::string(w[0]) + " does not come after frame " + std::to_string(LastFrameNumber(rec)));
        // Events has already put the message in error_ through Fail, so it is passed on as it is.
        if (!Events(w, frame)) return {std::nullopt, error_};
        rec.frames.push_back(std::move(frame));
      }
    }
    if (!error_.empty()) return {std::nullopt, error_};
    if (!sawMagic) {
      // Points the message at the top of the text, even if many comment lines were read.
      line_ = 1;
      return Fail("empty file: not an input recording");
    }
    if (rec.screens.empty()) return Fail("no \"screen\" line: the screen size is unknown");
    // Without an end line the run is taken to stop at its last frame with events; quiet frames
    // after that one can't be known.
    if (!sawEnd) rec.lastFrame = LastFrameNumber(rec);
    return {std::move(rec), ""};
  }

 private:
  static std::string TooLate(std::string_view frame) {
    return "frame " + std::string(frame) + " is beyond the last frame a run can reach (" +
           std::to_string(InputRecording::MAX_FRAME) + ")";
  }
  // Gives 0 while there are no frame lines, which is below every valid frame number, so the order
  // checks need no special case for the start.
  static uint64_t LastFrameNumber(const InputRecording& rec) { return rec.frames.empty() ? 0 : rec.frames.back().frame; }

  // Walks the words after the frame number, moving on by the size of each event. In "12 D 100 200
  // K+ A" i goes from 1 to 4 to 6. Events keep their order within the pointer list and within the
  // key list, but not between the two.
  bool Events(const std::vector<std::string_view>& w, RecordedFrame& frame) {
    for (size_t i = 1; i < w.size();) {
      std::string_view e = w[i];
      if (e == "D" || e == "M" || e == "U") {
        platform::PointerEvent pe{};
        pe.kind = e == "D" ? platform::PointerEvent::Kind::Down
                           : e == "M" ? platform::PointerEvent::Kind::Move : platform::PointerEvent::Kind::Up;
        // The count is tested first, so the two words after the event are read only if they exist.
        // NaN has to be caught by the finiteness tests, as it compares false with the limit.
        if (i + 2 >= w.size() || !ParseNumber(w[i + 1], pe.position.x) || !ParseNumber(w[i + 2], pe.position.y) ||
            !std::isfinite(pe.position.x) || !std::isfinite(pe.position.y) || std::fabs(pe.position.x) > kMaxPixels ||
            std::fabs(pe.position.y) > kMaxPixels) {
          Fail("pointer event \"" + std::string(e) + "\" needs two pixel coordinates");
          return false;
        }
        frame.pointer.push_back(pe);
        i += 3;
      } else if (e == "K+" || e == "K-") {
        std::optional<platform::Key> key = i + 1 < w.size() ? KeyFromName(w[i + 1]) : std::nullopt;
        if (!key) {
          Fail(i + 1 < w.size() ? "unknown key \"" + std::string(w[i + 1]) + "\"" : "key event without a key name");
          return false;
        }
        frame.keys.push_back({*key, e == "K+"});
        i += 2;
      } else {
        Fail("unknown event \"" + std::string(e) + "\" (expected D, M, U, K+ or K-)");
        return false;
      }
    }
    return true;
  }

  // Builds "name:line: problem" and keeps it in error_ as well as returning it, so that Events,
  // which returns a bool, can use it too.
  RecordingReadResult Fail(const std::string& problem) {
    error_ = name_ + ":" + std::to_string(line_) + ": " + problem;
    return {std::nullopt, error_};
  }

  std::string_view text_;
  // A reference, not a copy: the caller's string must outlive the parser.
  const std::string& name_;
  int line_ = 0;
  std::string error_;
};

}  // namespace

// ---- key names ----

std::string_view KeyName(platform::Key key) {
  // A value outside the table gives an empty name instead of reading past its end.
  const auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view();
}

// Starts at 1 because entry 0 has no name and must not be matched. The comparison is
// case-sensitive.
std::optional<platform::Key> KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<platform::Key>(i);
  return std::nullopt;
}

// ---- reading ----

RecordingReadResult ParseInputRecording(std::string_view text, const std::string& name) {
  return Parser(text, name).Run();
}

RecordingReadResult ReadInputRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::ostringstream text;
  // An empty file leaves the text empty, and the parser then reports it as such.
  text << in.rdbuf();
  if (in.bad()) return {std::nullopt, path + ": reading failed"};
  return ParseInputRecording(text.str(), path);
}

// ---- writing ----

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, uint64_t seed, const std::vector<std::pair<std::string, int>>& store,
                         std::string& error) {
  // Finishes a recording still open, and must come before the resets below because Close writes
  // lastFrame_ into that file's end line.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = path + ": cannot be written";
    return false;
  }
  path_ = path;
  failed_ = false;
  lastFrame_ = 0;
  // Forgetting the last frame time and size makes the first recorded frame write both; the parser
  // refuses a frame line with no size before it.
  seconds_.reset();
  width_ = height_ = 0;
  std::fprintf(file_, "# The input of one run of the game, frame by frame; play it back with --replay.\n");
  std::fprintf(file_, "%s %d\n", std::string(kMagic).c_str(), InputRecording::VERSION);
  std::fprintf(file_, "seed %llu\n", static_cast<unsigned long long>(seed));
  // A key must be a single word, since the parser expects exactly three words on this line.
  for (const auto& [key, value] : store) std::fprintf(file_, "store %s %d\n", key.c_str(), value);
  return true;
}

// Call with rising frame numbers from 1 up, or the parser will refuse the file. Does nothing while
// no file is open.
void InputRecorder::RecordFrame(uint64_t frame, float seconds, const platform::Input& input) {
  if (!file_) return;
  // Kept for quiet frames too, so the end line gives the true length of the run.
  lastFrame_ = frame;
  if (input.ScreenWidth() != width_ || input.ScreenHeight() != height_) {
    width_ = input.ScreenWidth();
    height_ = input.ScreenHeight();
    std::fprintf(file_, "screen %llu %d %d\n", static_cast<unsigned long long>(frame), width_, height_);
  }
  // Compares exactly, so even the smallest change in frame time gets a line and playback steps by
  // the same values.
  if (!seconds_ || *seconds_ != seconds) {
    seconds_ = seconds;
    std::fprintf(file_, "dt %llu %s\n", static_cast<unsigned long long>(frame), FloatText(seconds).c_str());
  }
  std::string line;
  for (const platform::PointerEvent& e : input.PointerEvents()) {
    const char* kind = e.kind == platform::PointerEvent::Kind::Down   ? " D "
                       : e.kind == platform::PointerEvent::Kind::Move ? " M "
                                                                      : " U ";
    line += kind + FloatText(e.position.x) + " " + FloatText(e.position.y);
  }
  // Keys keep no event list, only this frame's edges; both edges of one key
  // in one frame happened in the order its held state tells.
  for (size_t i = 1; i < static_cast<size_t>(platform::Key::Count); ++i) {
    const auto key = static_cast<platform::Key>(i);
    const bool down = input.KeyDown(key), up = input.KeyUp(key);
    if (!down && !up) continue;
    const std::string name(KeyName(key));
    // Held at the end of the frame means it was released and then pressed again; not held means it
    // was pressed and then released.
    if (down && up)
      line += input.KeyHeld(key) ? " K- " + name + " K+ " + name : " K+ " + name + " K- " + name;
    else
      line += (down ? " K+ " : " K- ") + name;
  }
  if (!line.empty())
    if (std::fprintf(file_, "%llu%s\n", static_cast<unsigned long long>(frame), line.c_str()) < 0) failed_ = true;
}

// May be called repeatedly: with no file open it only repeats the earlier result.
bool InputRecorder::Close() {
  if (!file_) return !failed_;
  std::fprintf(file_, "end %llu\n", static_cast<unsigned long long>(lastFrame_));
  // Catches failures of the earlier prints whose results were not looked at. fclose is checked as
  // well, because buffered text may reach the disk only then.
  if (std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

// ---- playing back ----

void InputPlayer::Feed(uint64_t frame, platform::Input& input, float& seconds) {
  const auto& screens = recording_.screens;
  // Takes every size due by now, so after skipped frames the latest one wins. The cursors only
  // move forward, so frame must not go back between calls.
  while (nextScreen_ < screens.size() && screens[nextScreen_].fromFrame <= frame) {
    width_ = screens[nextScreen_].width;
    height_ = screens[nextScreen_].height;
    ++nextScreen_;
  }
  if (width_ > 0) input.SetScreenSize(width_, height_);
  const auto& times = recording_.frameTimes;
  while (nextTime_ < times.size() && times[nextTime_].fromFrame <= frame) seconds_ = times[nextTime_++].seconds;
  seconds = seconds_;
  const auto& frames = recording_.frames;
  while (nextFrame_ < frames.size() && frames[nextFrame_].frame < frame) ++nextFrame_;  // skipped (paused) frames
  // A frame without a line has no events, but its screen size and frame time have been set by now.
  if (nextFrame_ >= frames.size() || frames[nextFrame_].frame != frame) return;
  const RecordedFrame& f = frames[nextFrame_++];
  for (const platform::PointerEvent& e : f.pointer) {
    switch (e.kind) {
      case platform::PointerEvent::Kind::Down: input.PushPointerDown(e.position); break;
      case platform::PointerEvent::Kind::Move: input.PushPointerMove(e.position); break;
      case platform::PointerEvent::Kind::Up: input.PushPointerUp(e.position); break;
    }
  }
  // Pushed in recorded order, so a release and new press within one frame plays back as it
  // happened.
  for (const RecordedKey& k : f.keys) {
    if (k.down) input.PushKeyDown(k.key);
    else input.PushKeyUp(k.key);
  }
}

}  // namespace game
