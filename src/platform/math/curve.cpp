/*
 * Evaluates keyframed curves and builds them from key lists, simple shapes or JSON. Every
 * non-empty construction here goes through the key-list constructor, which sorts by time; Evaluate
 * depends on that order for its binary search. Evaluate finds the segment around a time, scales
 * the tangents to its duration and hands the blend to HermiteUnit. FromJson drops unreadable keys,
 * collects messages about them and builds a curve from the rest.
 */
#include "platform/math/curve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace platform {

// The weights h00 and h01 sum to 1, so equal end values with zero slopes give a constant. At s = 0
// only v0 counts, at s = 1 only v1.
float HermiteUnit(float v0, float m0, float v1, float m1, float s) {
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  return h00 * v0 + h10 * m0 + h01 * v1 + h11 * m1;
}

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A NaN time would break the ordering the sort needs. The attribute covers builds where assert
  // expands to nothing and `k` goes unused.
  for ([[maybe_unused]] const Keyframe& k : keys_) {
    assert(std::isfinite(k.time) && std::isfinite(k.value) && std::isfinite(k.inTangent) &&
           std::isfinite(k.outTangent) && "Curve: keyframes must be finite");
  }
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Constant(float value) { return Curve({Keyframe{0.0f, value, 0.0f, 0.0f}}); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // Swapped ends give the same slope, so the line survives sorting. From (0, 0) to (2, 4) the
  // slope is 2, and Evaluate(0.5) returns 1.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

float Curve::StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
float Curve::EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time >= keys_.front().time)) return keys_.front().value;  // also catches NaN
  // With both range checks passed, the search below can return neither begin() nor end(), so
  // `next` and `next - 1` are valid.
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the one before it starts the segment, so
  // the segment never has zero duration even where keys share a time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float dt = b.time - a.time;
  float s = (time - a.time) / dt;
  // Tangents are per time unit but s runs 0 to 1, hence the factor dt.
  return HermiteUnit(a.value, a.outTangent * dt, b.value, b.inTangent * dt, s);
}

// ---- JSON ----

namespace {

// Reads one key; returns false with `problem` set when it is not usable.
bool ReadKey(const nlohmann::json& j, Keyframe& key, std::string& problem) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 4)) {
    problem = "expected [time, value] or [time, value, inTangent, outTangent]";
    return false;
  }
  static const char* const kNames[] = {"time", "value", "inTangent", "outTangent"};
  // A two-element key leaves both tangents 0, so the curve is flat there.
  float numbers[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      problem = std::string(kNames[i]) + " must be a number";
      return false;
    }
    double d = j[i].get<double>();
    float f = static_cast<float>(d);
    // Tested after narrowing: 1e40 is a finite double but infinite as a float.
    if (!std::isfinite(f)) {
      problem = std::string(kNames[i]) + " is out of range";
      return false;
    }
    numbers[i] = f;
  }
  key = Keyframe{numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

std::string FormatNumber(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

}  // namespace

Curve Curve::FromJson(const nlohmann::json& json, std::string& error) {
  error.clear();
  auto report = [&error](const std::string& problem) {
    if (!error.empty()) error += "; ";
    error += problem;
  };

  const nlohmann::json* list = &json;
  if (json.is_object()) {
    auto it = json.find("keys");
    if (it == json.end()) {
      report("missing \"keys\"");
      return Curve();
    }
    if (!it->is_array()) {
      report("keys: expected an array of [time, value] keys");
      return Curve();
    }
    list = &*it;
  } else if (!json.is_array()) {
    report("expected an array of [time, value] keys or an object with \"keys\"");
    return Curve();
  }

  if (list->empty()) {
    report("keys: no keys; the curve reads 0");
    return Curve();
  }

  std::vector<Keyframe> keys;
  keys.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    Keyframe key;
    std::string problem;
    // A bad key is skipped, yet `i` still counts it, so messages match positions in the JSON
    // array.
    if (!ReadKey((*list)[i], key, problem)) {
      report("keys[" + std::to_string(i) + "]: " + problem);
      continue;
    }
    // Out-of-order keys are kept (the constructor sorts them), but a tuning
    // file written that way is usually a typo, so it is worth a message.
    if (!keys.empty() && key.time < keys.back().time) {
      // The comparison is with the last readable key in file order: times 0, 5, 3, 4 report only
      // the 3.
      report("keys[" + std::to_string(i) + "]: time " + FormatNumber(key.time) +
             " is before the previous key's " + FormatNumber(keys.back().time) + "; keys were sorted");
    }
    keys.push_back(key);
  }
  return Curve(std::move(keys));
}

}  // namespace platform
