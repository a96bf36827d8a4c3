/*
 * Walks the arguments once from left to right, filling one Options value; small parsers judge
 * numbers, sizes and screenshot requests, and the first thing refused ends the walk with an error
 * in place of options. Rules that join two options are checked after the walk, since options may
 * come in any order. A value given twice keeps the later one, while screenshots add up. The usage
 * text is a separate constant string, so a new option has to be put in both places.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/math/number_text.h"

namespace app {
namespace {

// True only when the whole text is one number that fits T: no conversion error, and ptr == last so
// that nothing is left over. "120" gives 120, while "120s" stops at the s and is refused. Ranges
// are left to the caller.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = platform::FromChars(first, last, out);
  return ec == std::errc() && ptr == last;
}

// Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" fails because "1280x2"
// is not one whole number. w and h may already be changed when this returns false; ParseOptions
// then drops the Options they belong to.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= MIN_SIZE_PX &&
         h >= MIN_SIZE_PX && w <= MAX_SIZE_PX && h <= MAX_SIZE_PX;
}

// "--screenshot 2.5:shot.png" (seconds) or "--screenshot f120:shot.png" (frame).
bool ParseScreenshot(const std::string& text, Screenshot& s) {
  // Only the first colon splits, so the file name may hold colons of its own. A colon at the very
  // end leaves no file name and is refused.
  auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  std::string when = text.substr(0, colon);
  s.path = text.substr(colon + 1);
  // "f120:menu.png" sets atFrame to 120 and leaves atSeconds at -1, so the field that is not
  // negative tells which form was given.
  if (!when.empty() && when[0] == 'f') return ParseNumber(when.substr(1), s.atFrame) && s.atFrame >= 0;
  // The range test alone would let an infinite time through, a moment no run reaches.
  return ParseNumber(when, s.atSeconds) && std::isfinite(s.atSeconds) && s.atSeconds >= 0;
}

}  // namespace

std::string UsageText() {
  // The sizes, scale range and defaults here are typed out, not built from MIN_SIZE_PX,
  // MAX_SIZE_PX or the Options initialisers: change them together.
  return R"(usage: runner [options]
  --window              open a window (the default when there is a display)
  --offscreen           render with real GL but no window (screenshots, CI)
  --headless            no window and no GL: simulation only
  --size WxH            window or offscreen size in pixels, each from 64 to
                        16384 (default 720x1280)
  --fullscreen          start fullscreen (F11 toggles)
  --scene-scale S       draw the 3D scene at S (0.5 to 1) of the resolution,
                        the UI at full; without it the scale drops while
                        frames run long (a window) or stays 1 (offscreen)
  --autoplay [SKILL]    a bot plays through the real input path; SKILL is
                        good (the default), careless or random. Progress is
                        kept in memory unless --data-dir is given
  --levels N            stop after N levels have ended, N from 1 (headless
                        autoplay: the default is every shipped level once;
                        needs --autoplay or --replay when headless)
  --frames N            stop after N frames, N from 1
  --seconds S           stop after S seconds of game time, S above 0
                        (a headless run with no limit stops after 10 s)
  --seed N              seed of the random source (default 1)
  --record FILE         write the input events of each frame to FILE
  --replay FILE         play the input events of FILE back (same seed, screen
                        and starting progress, kept in memory); the run ends
                        where the recording ends
  --screenshot T:FILE   write a PNG at T seconds (or fN for frame N); repeatable;
                        a shot that cannot be written makes the exit code 1
  --frame-stats FILE    write each drawn frame's draw calls and triangles
                        (and where they went) to FILE, one line a frame
  --count-draws-only    count the 3D scene's draws without drawing them
                        (fast budget sweeps: the picture is sky and UI)
  --data-dir DIR        keep progress in DIR instead of the per-user folder
  --reset-progress      forget stored progress before starting
  --mute                no sound
  --watch               reload edited level files at the next restart
  --demo                run the engine's headless demo scene
  --sandbox             open the renderer's visual test bed
  --write-icon FILE     write the game's desktop icon (PNG) to FILE and exit
  --help                this text
)";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that starts with dashes, and moves the loop's
    // own index on so that it is not read again as an option. `a` was bound before the move and
    // still names the option in messages.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto fail = [&](const std::string& why) { return ParseResult{std::nullopt, a + ": " + why}; };
    // One line: the option, the value given and what it accepts.
    auto refuse = [&](const std::string& given, const std::string& accepted) {
      // With "--size" as the last word nothing was read, so the message asks for a value; for
      // "--size 10x10" it quotes the 10x10 instead.
      if (given.empty() && i + 1 >= args.size()) return fail("needs a value: " + accepted);
      return fail("'" + given + "' is not accepted: " + accepted);
    };
    // Fresh for each option, so an empty v in refuse cannot be left over from an earlier one.
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--window") o.mode = RunMode::Window;
    else if (a == "--offscreen") o.mode = RunMode::Offscreen;
    else if (a == "--headless") o.mode = RunMode::Headless;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--autoplay") {
      o.autoplay = true;
      // The skill is optional: a following word that is not an option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        // Once a word without leading dashes follows, it is taken as the skill, so a misspelt one
        // is an error and does not quietly become the good bot.
        const std::string& skill = args[++i];
        if (skill == "good") o.autoplaySkill = AutoplaySkill::Good;
        else if (skill == "careless") o.autoplaySkill = AutoplaySkill::Careless;
        else if (skill == "random") o.autoplaySkill = AutoplaySkill::Random;
        else return fail("unknown skill '" + skill + "' (expected good, careless or random)");
      }
    }
    else if (a == "--reset-progress") o.resetProgress = true;
    else if (a == "--mute") o.mute = true;
    else if (a == "--count-draws-only") o.countDrawsOnly = true;
    else if (a == "--watch") o.watch = true;
    else if (a == "--demo") o.demo = true;
    else if (a == "--sandbox") o.sandbox = true;
    else if (a == "--write-icon") {
      if (!value(o.writeIcon) || o.writeIcon.empty()) return fail("needs a file name");
    }
    else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.width, o.height))
        return refuse(v, "expected WIDTHxHEIGHT with each from " + std::to_string(MIN_SIZE_PX) + " to " +
                             std::to_string(MAX_SIZE_PX) + " pixels, e.g. 720x1280");
    } else if (a == "--scene-scale") {
      // Written as a negated "inside the range" so that NaN, for which both comparisons are false,
      // is refused too.
      if (!value(v) || !ParseNumber(v, o.sceneScale) || !(o.sceneScale >= 0.5f && o.sceneScale <= 1.0f))
        return refuse(v, "expected a scale from 0.5 to 1");
    } else if (a == "--levels") {
      // Zero is refused because Options uses 0 for "no limit"; --frames and --seconds follow the
      // same rule.
      if (!value(v) || !ParseNumber(v, o.levels) || o.levels < 1)
        return refuse(v, "expected a whole number of levels from 1 to " + std::to_string(INT32_MAX));
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1)
        return refuse(v, "expected a whole number of frames from 1 to " + std::to_string(INT64_MAX));
    } else if (a == "--seconds") {
      // NaN is not <= 0 and infinity is above 0, so both need the isfinite test.
      if (!value(v) || !ParseNumber(v, o.seconds) || !std::isfinite(o.seconds) || o.seconds <= 0)
        return refuse(v, "expected a number of seconds above 0, e.g. 30 or 2.5");
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed))
        return refuse(v, "expected a whole number from 0 to " + std::to_string(UINT64_MAX));
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return fail("expected a file name");
      o.record = v;
    } else if (a == "--replay") {
      if (!value(v) || v.empty()) return fail("expected a file name");
      o.replay = v;
    } else if (a == "--frame-stats") {
      if (!value(v) || v.empty()) return fail("expected a file name");
      o.frameStats = v;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("expected a folder");
      o.dataDir = v;
    } else if (a == "--screenshot") {
      Screenshot s;
      if (!value(v) || !ParseScreenshot(v, s))
        return refuse(v, "expected SECONDS:FILE or fFRAME:FILE, e.g. 2.5:menu.png or f120:menu.png");
      o.screenshots.push_back(s);
    } else {
      // Stray words land here as well as unknown options, for instance a second word after a
      // skill.
      return fail("unknown option (try --help)");
    }
  }
  if (!o.record.empty() && !o.replay.empty()) return {std::nullopt, "--record and --replay cannot be used together"};
  if (o.autoplay && !o.replay.empty()) return {std::nullopt, "--autoplay and --replay cannot be used together"};
  // Headless, nobody presses START: a level never ends without a player.
  if (o.mode == RunMode::Headless && o.levels > 0 && !o.autoplay && o.replay.empty())
    return {std::nullopt, "--levels " + std::to_string(o.levels) +
                              ": a headless run has no player to end a level; add --autoplay (or --replay FILE), "
                              "or stop it with --seconds or --frames"};
  // RunMode::Auto passes the check above even with --levels, because whether there is a display is
  // not known yet; RunGameSession deals with that once the engine has been opened.
  return {o, ""};
}

}  // namespace app
