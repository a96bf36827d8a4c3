#include "platform/heap.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>

#include <mutex>
#include <thread>

#include "platform/parallel_for.h"
#endif

namespace platform {

#if defined(__GLIBC__)
namespace {

// The trim of a game's heap takes 2-7 ms here: on the main thread that is a
// dropped frame when it falls mid-run (a music track comes ready whenever
// its making is done). It runs on a thread of its own, at the lowest
// priority; one at a time, and the last is waited for at exit.
struct Trimmer {
  std::mutex mutex;
  std::thread thread;
  ~Trimmer() {
    if (thread.joinable()) thread.join();
  }
};

}  // namespace
#endif

void ReturnFreeHeap() {
#if defined(__GLIBC__)
  static Trimmer trimmer;
  std::lock_guard lock(trimmer.mutex);
  if (trimmer.thread.joinable()) trimmer.thread.join();  // long done: they come seconds apart
  trimmer.thread = std::thread([] {
    LowerThisThreadsPriority();
    malloc_trim(0);
  });
#endif
}

}  // namespace platform
