// Archive helpers kept for tools that call them; the game stores nothing in
// archives, so each does nothing.
#pragma once

#include <string_view>

namespace game {

class ZipUtil {
 public:
  static void Unzip(std::string_view zipFilePath, std::string_view location) {}
  static void Zip(std::string_view zipFileName, std::string_view file) {}
  static void ZipDirectoryContents(std::string_view directory, std::string_view zipFileName) {}
};

}  // namespace game
