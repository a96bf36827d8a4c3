/*
 * Starts a program with its stdout and stderr on pipes and gathers both as text while a test waits
 * for a line or for the exit. WaitForLine and Wait both advance through ReadSome, which fills
 * output_ and errors_; scanned_ marks how far WaitForLine has looked. Once a child is collected,
 * reaped_ stops further signals and waits on its pid.
 */
#include "app/child_process_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

extern char** environ;

namespace app::test {
namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries are left out when their name is in set or unset, so an overridden name does
// not appear twice. A name in both ends up set.
std::vector<std::string> BuildEnvironment(const ChildEnv& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool dropped = env.set.count(name) > 0;
    for (const std::string& u : env.unset) dropped = dropped || u == name;
    if (!dropped) out.push_back(entry);
  }
  for (const auto& [name, value] : env.set) out.push_back(name + "=" + value);
  return out;
}

// The pointers reach into strings, which must stay alive and unchanged until the spawn call is
// over. The closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Shell convention: a child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string RunnerPath() { return RUNNER_EXE; }

std::string MakeTempDir(const std::string& stem) {
  static std::atomic<int> counter{0};
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                              (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A leftover directory from an earlier process with the same pid would otherwise keep its old
  // files.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

Child::Child(const std::vector<std::string>& argv, const ChildEnv& env) {
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the raw pipe ends out of the child; the dup2 copies made below do not
  // carry the flag.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = BuildEnvironment(env);
  std::vector<char*> argp = Pointers(args), envp = Pointers(envStrings);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, reading the pipe never reports end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
  // DrainErrors reads until nothing is left, so a blocking stderr would hang it while the child is
  // quiet.
  fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

void Child::DrainErrors() {
  char buf[4096];
  for (;;) {
    ssize_t n = read(err_, buf, sizeof buf);
    if (n <= 0) break;
    errors_.append(buf, static_cast<size_t>(n));
  }
}

// False means stdout has ended, or polling or reading failed; a timeout or an interrupted poll
// gives true, so callers try again.
bool Child::ReadSome(int timeoutMs) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  int ready = poll(fds, 2, timeoutMs);
  if (ready < 0) return errno == EINTR;
  if (fds[1].revents != 0) DrainErrors();
  if (fds[0].revents == 0) return true;  // nothing on stdout yet
  char buf[4096];
  ssize_t n = read(out_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  return true;
}

std::optional<std::string> Child::WaitForLine(const std::function<bool(const std::string&)>& match,
                                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Complete lines already buffered are tried before the deadline is checked. An unfinished line
    // stays unscanned until its newline arrives.
    for (size_t nl; (nl = output_.find('\n', scanned_)) != std::string::npos;) {
      std::string line = output_.substr(scanned_, nl - scanned_);
      scanned_ = nl + 1;
      if (match(line)) return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || pid_ <= 0) return std::nullopt;
    if (!ReadSome(static_cast<int>(std::min<long long>(left, 200)))) return std::nullopt;
  }
}

int Child::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  if (reaped_) return exitCode_;
  const auto deadline = Clock::now() + timeout;
  // Reading goes on while waiting, since a child blocked on a full pipe would not exit.
  while (Clock::now() < deadline) {
    if (!ReadSome(100)) break;  // stdout closed: the child is ending
  }
  DrainErrors();
  int status = 0;
  while (Clock::now() < deadline) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      exitCode_ = ExitCodeOf(status);
      DrainErrors();
      return exitCode_;
    }
    usleep(10000);
  }
  // Out of time: the kill lets the blocking wait end, and the result is -1 whatever the status
  // says.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  reaped_ = true;
  exitCode_ = -1;
  return exitCode_;
}

void Child::Terminate() {
  if (pid_ > 0 && !reaped_) kill(pid_, SIGTERM);
}

ChildResult RunChild(const std::vector<std::string>& argv, const ChildEnv& env, std::chrono::milliseconds timeout) {
  Child child(argv, env);
  ChildResult r;
  if (!child.Started()) return r;
  r.exitCode = child.Wait(timeout);
  r.out = child.Output();
  r.err = child.Errors();
  return r;
}

}  // namespace app::test
