// A clip: curves over a few seconds that pose an articulated figure (local
// position, Euler rotation and scale of child nodes found by path under the
// animator's node) or drive a component value (a UI group's alpha), plus
// events that call game code at set times (a footstep, the frame a hit
// lands). Clips are plain data, shared read-only by every animator and state
// that plays them; build them in code or read them from JSON.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/curve.h"

namespace platform {

// What a track's property name drives on its node.
enum class TrackChannel : uint8_t { Position, Rotation, Scale, Value };

struct TrackTarget {
  TrackChannel channel = TrackChannel::Value;
  int axis = 0;  // 0, 1, 2 = x, y, z for the transform channels
  bool operator==(const TrackTarget&) const = default;
};

// "position.x|y|z", "rotation.x|y|z" (local Euler degrees), "scale.x|y|z";
// any other name is a component value ("alpha").
TrackTarget ParseTrackProperty(std::string_view property);

struct AnimationTrack {
  std::string path;      // child path under the animator's node, '/'-separated; "" = that node
  std::string property;  // see ParseTrackProperty
  Curve curve;           // value over clip seconds
};

struct ClipEvent {
  float time = 0;        // seconds into the clip
  std::string function;  // the name components answer to in OnAnimationEvent
  float floatArg = 0;
  int intArg = 0;
  std::string stringArg;
};

struct AnimationClip {
  // ---- building ----
  AnimationClip& AddTrack(std::string path, std::string property, Curve curve);
  AnimationClip& AddEvent(float time, std::string function, float floatArg = 0, int intArg = 0,
                          std::string stringArg = {});

  // ---- reading ----
  // `length` when set, else the time of the last key or event (0 for a clip
  // holding a single pose).
  float Length() const;

  // ---- JSON ----
  // {"name": "Walk", "length": 1, "loop": true,
  //  "tracks": [{"path": "LegL", "property": "rotation.x", "curve": [[0, 30], [0.5, -30], [1, 30]]}],
  //  "events": [{"time": 0.25, "function": "Footstep", "float": 0, "int": 0, "string": "left"}]}
  // Problems go to `error` with their JSON path ("tracks[1].curve: keys[2]:
  // ..."); unreadable tracks and events are left out. Does not log: the
  // caller knows the file.
  static AnimationClip FromJson(const nlohmann::json& json, std::string& error);
  // An array of clips, or {"clips": [...]}. Clips without a name are dropped.
  static std::vector<AnimationClip> ListFromJson(const nlohmann::json& json, std::string& error);

  std::string name;
  float length = 0;  // seconds; 0 = up to the last key or event
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<ClipEvent> events;  // any order; played back in time order
};

}  // namespace platform
