#pragma once
// Where a test finds the repository's files: CTest sets RUNNER_SOURCE_DIR to
// the source root; a test binary started by hand from the root finds them too.

#include <cstdlib>
#include <string>

namespace test {

inline std::string SourceDir() {
  const char* root = std::getenv("RUNNER_SOURCE_DIR");
  return root ? root : ".";
}

// The shipped assets folder (levels/, tuning/, fonts).
inline std::string ShippedAssetsDir() { return SourceDir() + "/assets"; }

}  // namespace test
