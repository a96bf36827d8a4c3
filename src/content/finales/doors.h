// A door pair across the road: two arches side by side, each filling its
// half of the road, with a caption board on top and an emblem floating in
// the opening (a dumbbell over the good door, a burger over the bad one).
// The good arch is white and gold round a mint glow, the bad one plum and
// grey round a murky red: every pair of every level draws with the same
// four materials, two per door, which fade together once she passes.
//
// Tree (names are stable; tests and tools look them up):
//   DoorPair              ChooseDoor, trigger box across the road; faces the
//                         oncoming heroine (turned half round), so its +x is
//                         her left
//     Arches              the model (hidden when the fade ends)
//       LeftArch          one renderer, two materials: frame, glow panel
//         Item            what the door shows, hidden once she passes:
//           Caption       world-space board with the caption
//           Emblem        the emblem floating in the opening (spins)
//       RightArch         the same
#pragma once

#include <array>
#include <memory>
#include <string>

#include "content/data/json_reader.h"
#include "content/finales/doors_parts.h"

namespace platform {
class Scene;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace content {

// What a level file says about a door pair (one entry of "doors"):
//   {"at": 0.3, "good": "left", "value": 8,
//    "left": {"caption": "GYM", "item": "dumbbell"},
//    "right": {"caption": "FAST FOOD", "item": "burger"}}
struct DoorSide {
  std::string caption;
  Emblem item;
};
struct DoorPairParams {
  float at = 0.5f;            // fraction of the track
  bool leftIsGood = true;
  float value = 8;            // progress gained or lost
  DoorSide left{"GYM", {EmblemKind::Dumbbell}};
  DoorSide right{"FAST FOOD", {EmblemKind::Item, ItemKind::Burger}};
  float roadWidthM = 2;       // the level's road width (centre to edge)
  float pathHeightM = 0.5f;   // the road surface above the track curve
};

namespace doors {
inline constexpr std::string_view ROOT = "DoorPair";
inline constexpr float ARCH_HEIGHT_M = 3.1f;
// DISABLE_TIME: the line from the chase camera to her, sweeping up the
// arches as she runs on, reaches their lintels about 0.3 s after she passes;
// by then the pair must be drawn at less than half its colour (0.2 s in).
inline constexpr float FADE_S = 0.4f;
}  // namespace doors

// Builds the pair under `levelRoot` at `params.at` along `track` and
// returns its root. Components wake when the level is switched on (or at
// once, when the level already runs).
platform::SceneNode& BuildDoorPair(platform::Scene& scene, platform::SceneNode& levelRoot,
                                   const platform::TrackSpline& track, const DoorPairParams& params);

// The four door materials (good frame, good glow, bad frame, bad glow),
// made once for the whole run: the door pairs keep the first ones they see.
const std::array<std::shared_ptr<platform::Material>, 4>& DoorMaterials();

// Reads one "doors" entry into `params` (road width and height are the
// caller's). A bad value is reported (file, path, problem) and its default kept.
void ReadDoorPairParams(const JsonReader& entry, DoorPairParams& params);

}  // namespace content
