// Numbers to and from text as std::from_chars and std::to_chars do it
// (no locale, no leading blanks or '+', the whole text must be the number),
// also on standard libraries that lack their floating-point forms (the web
// toolchain's libc++): there strtod reads and "%.9g", which reads back as
// the same float, writes.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace platform {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::from_chars(first, last, out);
#else
  if constexpr (std::is_integral_v<T>) {
    return std::from_chars(first, last, out);
  } else {
    const std::string text(first, last);
    // strtod also takes what from_chars refuses: blanks, '+', hexadecimal.
    if (text.empty() || text[0] == ' ' || text[0] == '+' || text.find_first_of("xX \t\n") != std::string::npos)
      return {first, std::errc::invalid_argument};
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    out = static_cast<T>(v);
    return {first + (end - text.c_str()), std::errc()};
  }
#endif
}

inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, value);
#else
  const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.9g", static_cast<double>(value));
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
#endif
}

}  // namespace platform
