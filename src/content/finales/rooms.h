// A room pair: a sign over the road naming two rooms, the chooser line a
// few metres on, and the two small rooms at either roadside, open towards
// the road like doll's houses. Each room shows its scene (a kitchen, a gym,
// a bar, a library, a beach ...): furniture, props and a resident figure
// playing the scene's clip. When the heroine is carried in by her flying
// ball, a girl in her rags (a bad room) or her tracksuit (a good one) grows
// out of the ball beside the resident and joins in, then shrinks back into
// the ball for the trip out.
//
// Tree (names are stable; tests and tools look them up):
//   RoomPair              at the chooser line on the road, facing along the road
//     Sign                gantry over the road, ahead of the line (hidden once chosen)
//       SignLeft, SignRight   caption boards (the rooms' labels)
//     ChooserLine         RoomChoser, trigger box across the road
//     LeftRoom, RightRoom ActionRoom; open side towards the road (its -z)
//       Shell             floor, walls and furniture (one renderer)
//       Caption           board over the opening
//       Resident          a figure playing the scene
//       Visitor           the room's model: where she is shown inside (hidden until she comes)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/data/json_reader.h"
#include "platform/math/math.h"
#include "track/action_room.h"

namespace platform {
class Scene;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace content {

using RoomKind = game::ActionRoomAnimation;

// "kitchen", "beach", "washClothes", "destruction", "library", "tv", "gym",
// "bar", "flowers", "dancing".
std::string_view RoomKindName(RoomKind kind);
const std::vector<std::string>& RoomKindNames();

// What a level file says about a room pair (one entry of "rooms"):
//   {"at": 0.45,
//    "left": {"kind": "gym", "caption": "GYM", "good": true, "value": 6},
//    "right": {"kind": "bar", "caption": "BAR", "good": false, "value": 6}}
// "caption" defaults to the kind's own name in capitals, "good" to the
// kind's nature (gym, library, beach, flowers, dancing, washing are good).
struct RoomSide {
  RoomKind kind = RoomKind::Gym;
  std::string caption = "GYM";
  bool good = true;
  float value = 6;     // progress gained or lost after the visit
  float stayS = 1.5f;  // seconds inside
};
struct RoomPairParams {
  float at = 0.5f;  // fraction of the track where the chooser line is
  RoomSide left{RoomKind::Gym, "GYM", true};
  RoomSide right{RoomKind::Bar, "BAR", false};
  float roadWidthM = 2;
  float pathHeightM = 0.5f;
};

// Defaults of a room of `kind`: its caption and whether it does her good.
RoomSide DefaultRoomSide(RoomKind kind);

namespace rooms {
inline constexpr std::string_view ROOT = "RoomPair";
// The sign stands this far before the line, where it goes: close enough that
// the camera's line to her, rising behind her, stays under its beam (5 m up)
// even where the road climbs or dips.
inline constexpr float SIGN_AHEAD_M = 3;
inline constexpr float ROOM_WIDTH_M = 4.2f;  // along the road
inline constexpr float ROOM_DEPTH_M = 3.4f;  // away from the road
inline constexpr float ROOM_GAP_M = 0.8f;    // from the road edge to the room's open side
}  // namespace rooms

platform::SceneNode& BuildRoomPair(platform::Scene& scene, platform::SceneNode& levelRoot,
                                   const platform::TrackSpline& track, const RoomPairParams& params);

// One room with its scene, at the parent's origin, open side towards -z.
// Returns its ActionRoom (on the returned node).
game::ActionRoom& BuildActionRoom(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                  const RoomSide& side);

// The heroine's flying ball: a TrespassingEffect on a node beside her (not
// under her, so her own moves do not carry the ball) with a glowing pink
// ball and its sparkle trail, set as her effect. `heroine` carries her
// PlayerController. Call once when the heroine is built.
void AttachTrespassingEffect(platform::SceneNode& heroine);

void ReadRoomPairParams(const JsonReader& entry, RoomPairParams& params);

}  // namespace content
