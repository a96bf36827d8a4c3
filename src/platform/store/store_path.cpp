#include "platform/store/store_path.h"

#include <filesystem>
#include <system_error>

#include "platform/log/log.h"

namespace platform {
namespace fs = std::filesystem;

std::string JoinStorePath(const std::string& dataDir) {
  if (dataDir.empty()) return STORE_FILE_NAME;
  return (fs::path(dataDir) / STORE_FILE_NAME).string();
}

std::string DefaultStorePath(const std::string& dataDir) {
  if (dataDir.empty()) {
    Log::Warning("store", "no data folder given; the save file '" + std::string(STORE_FILE_NAME) +
                              "' goes into the working directory");
  } else {
    MakeDirectories(dataDir);
  }
  return JoinStorePath(dataDir);
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;  // the working directory
  std::error_code error;
  fs::create_directories(dir, error);
  // create_directories reports success without creating anything when the
  // path already exists, including as a plain file; only a folder will do.
  std::error_code statError;
  if (fs::is_directory(dir, statError)) return true;
  std::string why = error ? error.message() : "a file with that name is in the way";
  Log::Error("store", "cannot create data folder '" + dir + "': " + why);
  return false;
}

bool MakeParentDirectories(const std::string& filePath) {
  return MakeDirectories(fs::path(filePath).parent_path().string());
}

}  // namespace platform
