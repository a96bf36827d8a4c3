// libFuzzer: a level file as a designer (or anyone) might write it. Reading
// and checking must report, never crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  content::DataErrors errors;
  if (auto json = content::ParseJsonText(text, "fuzz.json", errors)) content::ReadLevel(*json, "fuzz.json", errors);
  return 0;
}
