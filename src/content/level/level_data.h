// A level as the designers write it (assets/levels/*.json), read and checked
// before anything is built from it. Positions along the track are fractions
// of its length ("at": 0..1); sideways positions are shift units (-1 = left
// road edge, 1 = right) or metres beyond the road edge for scenery. The
// theme picks the colours of road, kerbs and fields and the level's sky; the
// seed fixes every random choice of the scenery rules.
//
//   {
//     "name": "Meadow Morning",
//     "theme": "meadow",
//     "seed": 7,
//     "track": {"points": [[0, 0, 0], [0, 0, 60], [12, 2, 120]],
//               "roadWidth": 2.2, "pathHeight": 0.5, "startShift": 0.03},
//     "blockers": [{"at": 0.4, "length": 12, "startVal": -1, "width": 1}],
//     "scenery": [{"kind": "tree", "from": 0, "to": 1, "every": 14,
//                  "side": "both", "offset": [3, 9], "scale": [0.8, 1.3]}]
//   }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/data/json_reader.h"
#include "platform/math/math.h"

namespace content {

struct TrackData {
  std::vector<platform::Vec3> points;  // x right, y height, z forward; metres
  float roadWidth = 2.0f;              // metres from the centre line to either edge
  float pathHeight = 0.5f;             // heroine's path above the curve
  float startShift = 0.03f;            // start position along the track, 0..1
};

struct BlockerData {
  float at = 0.5f;       // where the blocking band begins along the track
  float length = 10.0f;  // metres of track it covers
  float startVal = 0.3f; // band of allowed shift: startVal .. startVal + width
  float width = 0.5f;
};

// One decoration or a row of them.
struct SceneryData {
  std::string kind;
  float from = 0, to = 0;  // a single one when from == to (given as "at")
  float every = 0;         // metres between copies in a row
  int side = 1;            // -1 left, 1 right, 0 both (alternating sides of a row)
  float offsetMin = 4, offsetMax = 4;  // metres beyond the road edge
  float scaleMin = 1, scaleMax = 1;
  std::string motion;      // "", "sway", "spin", "bob", "drift", "pulse"
};

struct LevelData {
  std::string file;  // as given to the loader; every message starts with it
  std::string name;
  std::string theme = "meadow";
  // Drives every random choice of the scenery rules (which variant, how far
  // out, how big), so a level looks the same on every run and device. When a
  // file gives none it is derived from the level's name.
  uint32_t seed = 0;
  TrackData track;
  std::vector<BlockerData> blockers;
  std::vector<SceneryData> scenery;
};

inline const std::vector<std::string>& ThemeNames() {
  static const std::vector<std::string> names = {"meadow", "sunset", "beach", "forest", "candy"};
  return names;
}
inline const std::vector<std::string>& SceneryKinds() {
  static const std::vector<std::string> kinds = {"tree",  "pine",  "bush",     "flowers", "rock",  "fence",
                                                 "lamp",  "house", "windmill", "castle",  "cloud", "balloon",
                                                 "hill"};
  return kinds;
}

// Reads and checks one level. Returns nothing when the level cannot be
// played (every problem is in `errors`, each naming file, path and problem).
std::optional<LevelData> ReadLevel(const nlohmann::json& json, const std::string& file, DataErrors& errors);
std::optional<LevelData> LoadLevelFile(const std::string& path, const std::string& displayName, DataErrors& errors);

// The ordered list of level files (assets/levels/levels.json: {"levels": [...]}).
std::vector<std::string> ReadLevelList(const nlohmann::json& json, const std::string& file, DataErrors& errors);

}  // namespace content
