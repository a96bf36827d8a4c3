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
//                  "side": "both", "offset": [3, 9], "scale": [0.8, 1.3]},
//                 {"kind": "balloon", "at": 0.5, "offset": 20, "motion": "bob"}],
//     "items": [{"kind": "star", "at": 0.1, "lane": "left"},
//               {"kind": "gem", "from": 0.2, "to": 0.25, "every": 3, "shift": 0.6},
//               {"kind": "star", "from": 0.3, "to": 0.34, "count": 7, "arc": [-0.6, 0.6]},
//               {"at": 0.4, "lanes": {"left": "mud", "middle": "shoe", "right": "trash"}}],
//     "clouds": [{"at": 0.45, "lane": "middle"}],
//     "decorations": [{"kind": "heart", "at": 0.3, "side": "left", "offset": 1}],
//     "water": [{"at": 0.6, "side": "right", "offset": 4, "size": [12, 8]}],
//     "doors": [{"at": 0.3, "good": "left", "value": 8,
//                "left": {"caption": "GYM", "item": "dumbbell"},
//                "right": {"caption": "FAST FOOD", "item": "burger"}}],
//     "rooms": [{"at": 0.55, "left": {"kind": "gym", "value": 6},
//                "right": {"kind": "bar", "caption": "BAR", "good": false}}],
//     "finale": {"kind": "securityPost", "fromEnd": 3, "roof": "#FF6FA8"}
//   }
//
// Items. Along the track: "at" (one place) or "from"/"to" with "every"
// (metres between copies) or "count". Across: "shift" (a number, or
// [first, last] for a diagonal line), "lane" ("left" -0.6, "middle" 0,
// "right" 0.6), "arc": [edge, apex] (a bow from the edge shift to the apex at
// the middle of the row and back) or "lanes" (a list of lanes with one kind,
// or {lane: kind} for a choice across the road). "value" overrides the
// kind's default. A broken entry (unknown kind, bad numbers) is reported and
// skipped; the rest of the level plays. The same holds for clouds,
// decorations and water, and for door pairs and room pairs.
//
// The finale: "securityPost" (the guard post, the stairs and the castle) or
// "coach" (the coach ride over the multiplier strip to the prince), see
// content/finales. Both are laid out straight ahead from the road's end, so
// the track must run straight and level over its last metres; a level
// without a finale ends at a finish arch. Choices (door pairs, room pairs)
// need room between each other and before the finale: one placed too close
// is reported and left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/data/json_reader.h"
#include "content/finales/coach_finale.h"
#include "content/finales/doors.h"
#include "content/finales/post_finale.h"
#include "content/finales/rooms.h"
#include "content/props/props.h"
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
  // "": merged into the level's still scenery. Otherwise each copy is its
  // own node with a mover: "sway" rocks, "spin" turns about up, "bob" floats
  // up and down, "pulse" breathes in size, "drift" sails along the track
  // (back at its start on every level change), "shuttle" travels up and
  // down between two points.
  std::string motion;
};

// One placed pick-up (rows, arcs and lanes are expanded when read).
struct ItemData {
  ItemKind kind = ItemKind::Star;
  float at = 0;          // fraction of the track
  float distanceM = 0;   // the same, metres from the track's start
  float shift = 0;       // shift units, -1 left edge .. 1 right edge
  std::optional<float> value;  // none: the kind's default
  game::CollectibleType Type() const { return CollectibleTypeOf(kind); }
  float Value() const { return value.value_or(DefaultItemValue(kind)); }
};

// A rain cloud hanging over the road.
struct CloudData {
  float at = 0;
  float distanceM = 0;
  float shift = 0;
  float value = 4;    // what a hit takes off progress and coins
  float widthM = 2.0f;  // across the road; the trigger is 0.8 of it
};

// A decoration with its own motion beside (or over) the road.
struct DecorationData {
  DecorKind kind = DecorKind::FloatingHeart;
  float at = 0;
  float distanceM = 0;
  int side = 1;          // -1 left, 1 right
  float offsetM = 1;     // metres beyond the road edge (negative: over the road)
  float heightM = 0;     // lifted above the ground
  float scale = 1;
  int variant = 0;
  platform::Vec3 drift{0, 0, 0.6f};  // driftcloud: metres per second along the track
};

// A pond or pool beside the road.
struct WaterData {
  float at = 0;
  float distanceM = 0;
  int side = 1;
  float offsetM = 4;     // from the road edge to the near shore
  platform::Vec2 sizeM{10, 8};  // across, along the track
};

enum class FinaleKind { None, SecurityPost, Coach };

// How the level ends. Road width, path height and theme in the params are
// the level's own, filled in when it is read.
struct FinaleData {
  FinaleKind kind = FinaleKind::None;
  PostFinaleParams post;
  CoachFinaleParams coach;
  float lineM = 0;  // metres along the track where her run ends at the finale's line
};

// Straight and level stretch a finale needs before its line, metres.
inline constexpr float FINALE_STRAIGHT_M = 12.0f;
// Metres between two choices (door pairs, room pairs), between the start
// and the first one, and between the last one and the finale's line.
inline constexpr float CHOICE_SPACING_M = 14.0f;

inline constexpr float LANE_SHIFT = 0.6f;  // shift of the "left" and "right" lanes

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
  std::vector<ItemData> items;  // in track order
  std::vector<CloudData> clouds;
  std::vector<DecorationData> decorations;
  std::vector<WaterData> water;
  std::vector<DoorPairParams> doors;  // in track order
  std::vector<RoomPairParams> rooms;  // in track order
  FinaleData finale;
  float trackLengthM = 0;  // of the track curve, as the heroine runs it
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

inline const std::vector<std::string>& SceneryMotions() {
  static const std::vector<std::string> motions = {"", "sway", "spin", "bob", "pulse", "drift", "shuttle"};
  return motions;
}

std::string_view FinaleKindName(FinaleKind kind);  // "securityPost", "coach", "none"

// Item names a level file may use: the kinds' own names plus "fruit" (an
// apple) and "broken" (a broken mirror).
std::optional<ItemKind> ItemKindFromLevelName(std::string_view name);

// Reads and checks one level. Returns nothing when the level cannot be
// played (every problem is in `errors`, each naming file, path and problem).
// Broken items, clouds, decorations and water are reported and left out
// without refusing the level.
std::optional<LevelData> ReadLevel(const nlohmann::json& json, const std::string& file, DataErrors& errors);
std::optional<LevelData> LoadLevelFile(const std::string& path, const std::string& displayName, DataErrors& errors);

// The ordered list of level files (assets/levels/levels.json: {"levels": [...]}).
std::vector<std::string> ReadLevelList(const nlohmann::json& json, const std::string& file, DataErrors& errors);

}  // namespace content
