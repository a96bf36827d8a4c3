/*
 * Spreads indices over threads through one shared atomic counter, and lowers a helper thread's
 * priority on Linux.
 */
#include "platform/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

void ParallelFor(size_t count, const std::function<void(size_t)>& work, unsigned maxThreads) {
  if (count == 0) return;
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // Each thread stops at its first draw past the end, so next finishes above count.
    for (size_t i = next++; i < count; i = next++) work(i);
  };
#if defined(__EMSCRIPTEN__)
  const size_t threads = 1;
#else
  // 8 cores, maxThreads 4 and count 3 give 3; the floors of 1 keep threads - 1 from wrapping.
  const size_t threads = std::min<size_t>({std::max(std::thread::hardware_concurrency(), 1u),
                                           std::max(maxThreads, 1u), count});
#endif
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // The workers use this frame's locals by reference, so they must finish before it returns.
  for (std::thread& t : pool) t.join();
}

void LowerThisThreadsPriority() {
#if defined(__linux__)
  // On Linux the nice value is each thread's own (PRIO_PROCESS with a thread id).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

}  // namespace platform
