// The save file under a killed process: a child writes a rising counter and
// tells the parent through a pipe after every SetInt that returned; the parent
// kills it with SIGKILL at a random moment and checks the file as the next
// game start would see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

namespace platform {
namespace {

constexpr const char* COUNTER_KEY = "TotalCoinsCount";
constexpr int KILL_COUNT = 60;
constexpr int MAX_KILL_DELAY_US = 4000;

// Child exit codes: anything but death by SIGKILL is a failure the parent names.
constexpr int CHILD_OPEN_FAILED = 3;
constexpr int CHILD_WRITE_REFUSED = 4;
constexpr int CHILD_PIPE_FAILED = 5;

// Runs in the forked child until killed. _exit, never exit: the child must not
// run the parent's atexit handlers or the leak checker on a half-copied heap.
[[noreturn]] void RunWriter(const std::string& path, int ackFd) {
  auto store = SqliteStore::OpenFile(path);
  if (!store) _exit(CHILD_OPEN_FAILED);
  for (int value = store->GetInt(COUNTER_KEY) + 1;; ++value) {
    store->SetInt(COUNTER_KEY, value);
    if (store->HasUnsavedChanges()) _exit(CHILD_WRITE_REFUSED);
    // 4 bytes is below PIPE_BUF, so a kill can never leave half a value.
    if (write(ackFd, &value, sizeof value) != sizeof value) _exit(CHILD_PIPE_FAILED);
  }
}

// Blocks for one acknowledged value; nullopt at end of pipe.
std::optional<int> ReadAck(int fd) {
  int value = 0;
  std::size_t got = 0;
  while (got < sizeof value) {
    ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      return std::nullopt;
    }
  }
  return value;
}

TEST(StoreCrash, AcknowledgedWritesSurviveSigkill) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("progress.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, MAX_KILL_DELAY_US);

  const auto start = std::chrono::steady_clock::now();
  int stored = 0;  // the counter as the last check found it
  int killsAfterAck = 0;
  int totalAcks = 0;
  for (int round = 0; round < KILL_COUNT; ++round) {
    SCOPED_TRACE("kill #" + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);  // nothing buffered may be written twice
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(path, fds[1]);
    }
    close(fds[1]);

    // Every other round waits for the first acknowledged write, so that half
    // the kills land among writes; the rest may also hit opening and set-up.
    std::optional<int> lastAck;
    if (round % 2 == 1) lastAck = ReadAck(fds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    while (auto ack = ReadAck(fds[0])) lastAck = ack;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (lastAck) ++killsAfterAck;

    {
      store_test::RawDb raw(path);
      ASSERT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    }
    LogCapture log;
    auto store = SqliteStore::OpenFile(path);
    ASSERT_TRUE(store) << (log.Records().empty() ? "" : log.Records().front().message);
    EXPECT_TRUE(log.Records().empty()) << log.Records().front().message;
    // The child may have committed one more value than it managed to report,
    // but never less than it reported, and never anything it did not write.
    const int acknowledged = lastAck.value_or(stored);
    if (lastAck) totalAcks += *lastAck - stored;
    const int now = store->GetInt(COUNTER_KEY);
    EXPECT_GE(now, acknowledged);
    EXPECT_LE(now, acknowledged + 1);
    stored = now;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ crash    ] %d kills (%d after at least one acknowledged write), %d writes acknowledged, %.2f s\n",
              KILL_COUNT, killsAfterAck, totalAcks, seconds);
  RecordProperty("kills", KILL_COUNT);
  RecordProperty("kills_after_ack", killsAfterAck);
  EXPECT_GE(killsAfterAck, KILL_COUNT / 2);
}

}  // namespace
}  // namespace platform
