// Work split over the machine's cores for the few jobs at start-up that are
// pure computation (baking glyph distance fields, reading level files): each
// index is handed out once, to whichever thread is free, and the call
// returns when all are done. The calling thread works too. The web build
// has no threads, so there everything runs on the calling one, in order.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Calls work(i) once for each i in 0..count-1 on up to `maxThreads` threads
// (fewer on a machine with fewer cores). `work` may only touch what index i
// owns, plus shared data it only reads.
void ParallelFor(size_t count, const std::function<void(size_t)>& work, unsigned maxThreads = 8);

// For a helper thread started beside the main one at start-up: the calling
// thread (and the threads it starts) gives its core up to the main thread
// at once. Opening a window loads the GL driver, which may visit every core
// in turn (Mesa reads each one's cache layout there); a core held by a busy
// helper of equal priority keeps that visit waiting until the helper's time
// slice ends, milliseconds each. Does nothing where it cannot.
void LowerThisThreadsPriority();

}  // namespace platform
