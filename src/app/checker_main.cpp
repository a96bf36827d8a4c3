// The level checker's entry point (see app/checker.h).
#include <cstdio>
#include <string>
#include <vector>

#include "app/checker.h"

// Exit code 2 marks a command line that could not be parsed. Help returns 0 without checking a
// level; otherwise the process returns RunChecker's own result.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CheckerParse parsed = app::ParseCheckerOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "level_checker: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(app::CheckerUsage().c_str(), stdout);
    return 0;
  }
  return app::RunChecker(*parsed.options);
}
