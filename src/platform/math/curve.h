// Designer curve: a value over time, given as keyframes with in/out tangents
// and blended with a cubic Hermite between neighbouring keys. It is the single
// curve type of the codebase: animation clips, difficulty ramps, speed-up
// tables and UI easing all read their numbers through it, so a tuning file
// means the same thing wherever it is used. Outside the key range the curve
// holds its first or last value. Tangents are slopes in value units per time
// unit (per second for animation), the same on both sides of a smooth key.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace platform {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key from the previous one
  float outTangent = 0.0f;  // slope leaving the key towards the next one
  bool operator==(const Keyframe&) const = default;
};

class Curve {
 public:
  // ---- construction ----
  Curve() = default;  // no keys: evaluates to 0 everywhere
  // Keys may come in any order; they are sorted by time (stable, so two keys
  // at the same time keep their order and make a step: the later one holds
  // from that time on). Times and values must be finite.
  explicit Curve(std::vector<Keyframe> keys);

  static Curve Constant(float value);
  // Straight line from (t0, v0) to (t1, v1); a step when t0 == t1.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Flat at both ends (zero tangents): the smooth-step shape between the keys.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // ---- reading tuning data ----
  // Accepts [[t, v], [t, v, inTangent, outTangent], ...] or {"keys": [...]}.
  // On bad input `error` names the problem ("keys[2]: expected [time, value]
  // or ..."; several are joined with "; ") and the curve holds the keys that
  // were readable; an empty `error` means the whole curve was read. It does
  // not log: the caller knows the file and field, so it writes that message.
  static Curve FromJson(const nlohmann::json& json, std::string& error);

  // ---- evaluation ----
  float Evaluate(float time) const;  // allocation-free; O(log keys)
  float operator()(float time) const { return Evaluate(time); }

  // ---- inspection ----
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const;  // time of the first key, 0 when empty
  float EndTime() const;    // time of the last key, 0 when empty
  float Duration() const { return EndTime() - StartTime(); }

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

// Cubic Hermite on one segment: value at s in [0, 1] between v0 and v1 with
// slopes m0 and m1 already scaled to the segment (slope * segment duration).
float HermiteUnit(float v0, float m0, float v1, float m1, float s);

}  // namespace platform
