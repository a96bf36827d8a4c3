// The coroutine handle and suspend types under their C++20 names, whichever
// header the standard library ships: GCC's libstdc++ has <coroutine>; the
// libc++ of the web toolchain (clang 14) has them only in
// <experimental/coroutine>, where the compiler also looks for them.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
