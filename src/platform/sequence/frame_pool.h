// Memory for sequences' coroutine frames. A sequence started at an event (a
// change of look, a door's choice, a pop-up) takes the frame memory of one
// of the same size class that has finished, so once each kind has run the
// steady frames of a level allocate nothing for them. Size classes are
// multiples of 64 bytes up to 2 KiB; larger frames come from the heap. The
// free blocks are per thread and kept for the process's life: their sum is
// bounded by the most frames of each class that were alive at once.
#pragma once

#include <cstddef>

namespace platform::frame_pool {

// Off under AddressSanitizer, which must see every frame freed to catch a
// sequence resumed after its end.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

void* Allocate(size_t bytes);
void Free(void* block, size_t bytes);  // `bytes` as given to Allocate

// Blocks held free on the calling thread (tests).
size_t FreeBlocks();

}  // namespace platform::frame_pool
