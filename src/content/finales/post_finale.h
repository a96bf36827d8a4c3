// The security-post finale at the end of a level: the approach line on the
// road, the guard post with four gate sets in a row (each a pair of
// colourful swinging barrier leaves under an arch, an emblem hung between
// them while shut and two guards facing the heroine), the staircase of eight
// stairs up a hill, and the fairy-tale castle on top with its outside and its
// lit ballroom, gate leaves, dance point, camera marks and dancers.
//
// Everything is laid out in a straight line along the road's direction at the
// approach line; the track must run straight (and level) over its last few
// metres, since from the line on the heroine walks straight ahead.
//
// Tree (names are stable; tests and tools look them up):
//   SecurityPostFinale        at the approach line on the road surface, facing along the road
//     Approach                trigger box across the road + SecurityPostApproach
//     Grounds                 paved way, guard booths, gate arches, the hill (one renderer)
//     Post                    SecurityPost
//       GateSet 0..3          trigger box + SecurityGates
//         Gate                Gates
//           LeafL, LeafR      the barrier leaves, hinged at the arch's posts
//           Symbol            the set's emblem, shown while shut
//         GuardL, GuardR      guard figures (their Animator on the figure root)
//     Ladder                  Ladder, at the foot of the stairs
//       Start, End, Stairs
//     Castle                  Castle, at its gate on the hilltop
//       Outer, Inner          the outside; the hall (shown from the gates' opening on)
//         Dancer 0..3         (in Inner) dancer figures
//       Road                  the path from the stairs into the gate
//       GateL, GateR          the gate leaves (swing inwards)
//       DancePoint, FinalCamera, InGateCamera
#pragma once

#include <string>
#include <string_view>

#include "content/data/json_reader.h"
#include "platform/math/math.h"

namespace platform {
class Scene;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace content {

// What a level file says about its security post:
//   "finale": {"kind": "securityPost", "fromEnd": 3, "roof": "#FF6FA8"}
// "fromEnd" (metres, 1..20): how far before the track's end the approach
// line lies; "roof" (optional "#RRGGBB"): the castle's roof and flag colour.
// Road width, path height and theme come from the level itself.
struct PostFinaleParams {
  float approachFromEndM = 3;
  float roadWidthM = 2;    // the level's road width (metres per shift unit)
  float pathHeightM = 0.5f;  // the road surface above the track curve
  std::string theme = "meadow";
  platform::Rgba roofColour = platform::Rgba::Hex(0xFF5FA2);
};

namespace post_finale {
inline constexpr std::string_view ROOT = "SecurityPostFinale";
inline constexpr int GATE_SETS = 4;
inline constexpr float APPROACH_TO_POST_M = 2;    // from the line to the post's origin
inline constexpr float POST_TO_FIRST_GATE_M = 6;  // from the post's origin to gate set 0
inline constexpr float GATE_SPACING_M = 8;
inline constexpr float LAST_GATE_TO_LADDER_M = 8;
// One climbing cycle (two stairs) in her own frame: a stair rises 0.3 m on a 0.4 m tread.
inline constexpr platform::Vec3 LADDER_STEP{0, 0.6f, 0.8f};
inline constexpr int STAIRS = 8;
inline constexpr float LANDING_M = 4.5f;          // from the top stair to the castle gate
inline constexpr float GATE_OPEN_SPEED = 2.2f;    // open fraction per second: open before she is there
}  // namespace post_finale

// Builds the finale under `levelRoot` at the end of `track` (a child of the
// level whose points are in the level root's space) and returns its root.
// Components wake when the level is switched on.
platform::SceneNode& BuildSecurityPostFinale(platform::Scene& scene, platform::SceneNode& levelRoot,
                                             const platform::TrackSpline& track, const PostFinaleParams& params);

// Reads the "finale" object of a security-post level ("kind" already checked
// by the caller) into `params`: "fromEnd" and "roof". A bad value is reported
// through the reader (file, path, problem) and the default kept.
void ReadPostFinaleParams(const JsonReader& finale, PostFinaleParams& params);

}  // namespace content
