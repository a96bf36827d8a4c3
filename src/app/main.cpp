// The game's entry point: reads the command line and picks what to run.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_icon.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "runner: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (!parsed.options->writeIcon.empty()) return app::WriteAppIcon(parsed.options->writeIcon) ? 0 : 1;
  return app::Run(*parsed.options);
}
