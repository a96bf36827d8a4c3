// Diagnostic log: one process-wide sink with levels and subsystem tags.
// Messages go to stderr by default; tests install a capturing sink to assert
// on what was reported. The game writes fixed texts here, so the sink sees the
// message exactly as given (no prefix is added to `message`).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogRecord {
  LogLevel level;
  std::string tag;      // subsystem, e.g. "level", "store", "render"
  std::string message;  // exactly what the caller wrote
};

class Log {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  // ---- writing ----
  static void Write(LogLevel level, std::string_view tag, std::string_view message);
  static void Debug(std::string_view tag, std::string_view message) { Write(LogLevel::Debug, tag, message); }
  static void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
  static void Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
  static void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

  // ---- configuration ----
  static void SetMinimumLevel(LogLevel level);  // records below it are dropped (default Info)
  static LogLevel MinimumLevel();
  // Replaces the sink; returns the previous one so a scope can restore it.
  static Sink SetSink(Sink sink);
  static void WriteToStderr(const LogRecord& record);
};

// Collects every record while alive (and still forwards nothing to stderr):
// the tests' way to check what was reported.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  bool Contains(std::string_view fragment) const;  // any message containing it
  void Clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace platform
