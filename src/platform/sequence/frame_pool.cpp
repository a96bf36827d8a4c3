#include "platform/sequence/frame_pool.h"

#include <array>
#include <new>
#include <utility>

namespace platform::frame_pool {
namespace {

constexpr size_t kClassBytes = 64;
constexpr size_t kClasses = 32;  // up to 2 KiB

struct FreeBlock {
  FreeBlock* next;
};

// A free list per size class. Trivially destructible on purpose: a frame
// freed while statics are torn down at exit (after the thread's own
// objects) still finds a working list. Sequences run on the main thread, so
// no other thread's lists hold anything when it ends.
struct Lists {
  std::array<FreeBlock*, kClasses> heads{};
  size_t count = 0;
};

thread_local Lists tLists;

// 0 for sizes too large to pool.
size_t ClassOf(size_t bytes) { return bytes == 0 || bytes > kClassBytes * kClasses ? 0 : (bytes + kClassBytes - 1) / kClassBytes; }

}  // namespace

void* Allocate(size_t bytes) {
  const size_t c = kPooled ? ClassOf(bytes) : 0;
  if (c == 0) return ::operator new(bytes);
  FreeBlock*& head = tLists.heads[c - 1];
  if (!head) return ::operator new(c * kClassBytes);
  --tLists.count;
  return std::exchange(head, head->next);
}

void Free(void* block, size_t bytes) {
  if (!block) return;
  const size_t c = kPooled ? ClassOf(bytes) : 0;
  if (c == 0) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  FreeBlock*& head = tLists.heads[c - 1];
  b->next = head;
  head = b;
  ++tLists.count;
}

size_t FreeBlocks() { return tLists.count; }

}  // namespace platform::frame_pool
