// libFuzzer: levels.json, the ordered list of level files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/level/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The size is passed explicitly because the input has no closing zero and may hold zero bytes
  // inside, which the string keeps.
  const std::string text(reinterpret_cast<const char*>(data), size);
  content::DataErrors errors;
  if (auto json = content::ParseJsonText(text, "levels.json", errors))
    content::ReadLevelList(*json, "levels.json", errors);
  return 0;
}
