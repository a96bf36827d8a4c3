// Starting the real executable (or any program) as a child process for the
// app tests: arguments passed as a vector (no shell), the environment
// copied with overrides and removals, stdout read line by line with a
// deadline, and the exit code collected.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app::test {

// The runner built with these tests.
std::string RunnerPath();
// A fresh empty folder under the test temp dir, unique per call.
std::string MakeTempDir(const std::string& stem);

struct ChildEnv {
  std::map<std::string, std::string> set;  // added or replaced
  std::vector<std::string> unset;          // removed
};

// For a child that opens GL in a sanitizer build: the system's GL driver
// and D-Bus allocate at start-up and never free, and the driver is unloaded
// before the leak check, so its frames cannot even be named for a
// suppression. Our own code's leaks are checked in the headless tests.
inline constexpr const char* GL_CHILD_ASAN_OPTIONS = "detect_leaks=0:abort_on_error=1";

class Child {
 public:
  // Starts `argv` (argv[0] is the program path). Check Started().
  Child(const std::vector<std::string>& argv, const ChildEnv& env = {});
  ~Child();  // kills and reaps a child that is still running
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  // Reads stdout until a line satisfies `match` (returned) or the deadline
  // passes or the output ends (nullopt). Every line read is kept in Output().
  std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                         std::chrono::milliseconds timeout);
  // Waits for the exit (reading the rest of stdout); the exit code, 128 +
  // signal for a signal, -1 when it had to be killed at the deadline.
  int Wait(std::chrono::milliseconds timeout);
  void Terminate();  // SIGTERM
  const std::string& Output() const { return output_; }
  const std::string& Errors() const { return errors_; }

 private:
  bool ReadSome(int timeoutMs);  // false at the end of stdout
  void DrainErrors();

  int pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string output_;
  std::string pending_;  // stdout not yet split into a line
  std::string errors_;
  size_t scanned_ = 0;   // bytes of output_ already offered to WaitForLine
  int exitCode_ = -1;
  bool reaped_ = false;
};

struct ChildResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
// Runs to the end (killed after `timeout`).
ChildResult RunChild(const std::vector<std::string>& argv, const ChildEnv& env = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(120));

}  // namespace app::test
