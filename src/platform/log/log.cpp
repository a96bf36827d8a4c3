/*
 * Filters records by level and hands the rest to one replaceable sink. Write and SetSink share a
 * mutex, so a sink is never swapped in the middle of a call. LogCapture borrows sink and level for
 * its lifetime.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink = &Log::WriteToStderr;
  return sink;
}
// Start-up's helper threads write too: one record reaches the sink at a time.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
LogLevel& CurrentLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
  // Checked before the strings are copied, so a dropped record costs no allocation.
  if (level < CurrentLevel()) return;
  LogRecord record{level, std::string(tag), std::string(message)};
  std::lock_guard lock(SinkMutex());
  // The mutex is held during the call and is not recursive, so a sink must not log or call
  // SetSink. An empty sink discards the record.
  if (CurrentSink()) CurrentSink()(record);
}

void Log::SetMinimumLevel(LogLevel level) { CurrentLevel() = level; }
LogLevel Log::MinimumLevel() { return CurrentLevel(); }

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::WriteToStderr(const LogRecord& r) {
  std::fprintf(stderr, "[%s] %s: %s\n", LevelName(r.level), r.tag.c_str(), r.message.c_str());
}

LogCapture::LogCapture() : previousLevel_(Log::MinimumLevel()) {
  Log::SetMinimumLevel(LogLevel::Debug);
  previous_ = Log::SetSink([this](const LogRecord& r) { records_.push_back(r); });
}

// Nested captures must end in reverse order: an outer one ending first would leave the inner to
// reinstall a sink pointing at a dead object.
LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
  Log::SetMinimumLevel(previousLevel_);
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& r : records_)
    if (r.message.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace platform
