/*
 * Turns a level's JSON into a checked LevelData and collects every problem as a message instead of
 * stopping at the first. ReadLevel works in two stages: the track, blockers, scenery and finale
 * must be free of errors or the whole level is refused, while items, clouds, decorations, water
 * and choices are dropped with a message and the rest is kept. The order matters, because
 * positions in metres need the length of the built SplinePath, and choices need the finale's line.
 * The helpers share one DataErrors and detect failure by comparing its message count before and
 * after a step. LoadLevelFile wraps this for a file on disk, and ReadLevelList reads the names of
 * the levels.
 */
#include "content/level/level_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/spline_path.h"

namespace content {
namespace {

constexpr float MIN_TRACK_LENGTH_M = 50.0f;  // shorter tracks end before the run gets going
constexpr float MAX_TRACK_LENGTH_M = 3000.0f;  // eight of our longest: minutes of running
// The ground is a height field over the box of the control points: its
// cells (and the time to shape them) grow with the box's area.
constexpr float MAX_TRACK_AREA_M2 = 2.0e6f;
// Limits each coordinate separately, height included. The box area and the track length are
// checked afterwards on the points that passed.
constexpr float MAX_COORD_M = 5000.0f;
// Pick-ups and clouds: every one is a trigger tested against every other
// one near it, so a heap of them at one spot costs the square of its size.
constexpr size_t MAX_TRACK_FEATURES = 2000;
constexpr int MAX_FEATURES_PER_SPOT = 24;  // within SPOT_M of track
constexpr float SPOT_M = 2.0f;
constexpr float MAX_DRIFT_M_PER_S = 50.0f;

// Fills the track and reports problems without returning a result; ReadLevel sees the new messages
// and refuses the level before a spline is built from these points.
void ReadTrack(const JsonReader& r, TrackData& t) {
  r.RejectUnknownKeys({"points", "roadWidth", "pathHeight", "startShift"});
  t.roadWidth = r.Number("roadWidth", 2.0f, 0.5f, 8.0f);
  t.pathHeight = r.Number("pathHeight", 0.5f, 0.0f, 5.0f);
  t.startShift = r.Number("startShift", 0.03f, 0.0f, 0.9f);
  auto points = r.Array("points", true);
  if (points.empty() && r.Has("points")) r.Error("points", "expected at least 2 control points, found none");
  for (auto& p : points) {
    const auto& v = p.Value();
    // The size is settled before any element is read, and the loop stops at the first bad number,
    // so v[i] is never taken from something that is not a three-element array.
    bool ok = v.is_array() && v.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number() && std::abs(v[i].get<float>()) <= MAX_COORD_M;
    if (!ok) {
      p.ErrorHere("expected [x, height, z] with numbers within +-" + std::to_string(int(MAX_COORD_M)) + " m");
      continue;
    }
    t.points.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
  }
  if (points.size() == 1) r.Error("points", "expected at least 2 control points, found 1");
  // This length is the sum of the straight lines between neighbouring points, enough for judging
  // the limits. The distances used later come from SplinePath::Length in ReadLevel, which may
  // differ from it.
  float length = 0;
  for (size_t i = 1; i < t.points.size(); ++i) {
    float d = glm::length(t.points[i] - t.points[i - 1]);
    if (d < 1.0f)
      r.Error("points[" + std::to_string(i) + "]", "closer than 1 m to the point before it");
    length += d;
  }
  // The size test keeps a list of one or no points from also being called too short, since its
  // length is 0 and it has its own message.
  if (t.points.size() >= 2 && length < MIN_TRACK_LENGTH_M)
    r.Error("points", "the track is " + std::to_string(int(length)) + " m long; at least " +
                          std::to_string(int(MIN_TRACK_LENGTH_M)) + " m are needed");
  if (length > MAX_TRACK_LENGTH_M)
    r.Error("points", "the track is " + std::to_string(std::lround(length)) + " m long; at most " +
                          std::to_string(int(MAX_TRACK_LENGTH_M)) + " m can be played");
  if (t.points.size() >= 2) {
    platform::Vec3 lo = t.points[0], hi = t.points[0];
    for (const platform::Vec3& p : t.points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Only x and z count, as the ground is spread over the flat box and height adds no area. The
    // length limit does not cover this: a straight diagonal track of 2900 m passes it, yet spans
    // about 2050 x 2050 m, or 4.2 million square metres, and is refused here.
    const double area = static_cast<double>(hi.x - lo.x) * (hi.z - lo.z);
    if (area > MAX_TRACK_AREA_M2)
      r.Error("points", "the control points span " + std::to_string(std::lround(hi.x - lo.x)) + " x " +
                            std::to_string(std::lround(hi.z - lo.z)) + " m; the ground is built for at most " +
                            std::to_string(std::lround(MAX_TRACK_AREA_M2)) + " square metres (e.g. 1400 x 1400)");
  }
}

// Accepts one number, which sets both ends, or an ordered [min, max] pair. A missing key or a bad
// pair leaves lo and hi as the caller had them, so the defaults of the data struct survive. For an
// offset, 4 gives 4..4 and [2, 6] gives 2..6, while [6, 2] is reported.
void ReadRange(const JsonReader& r, std::string_view key, float& lo, float& hi, float min, float max) {
  if (!r.Has(key)) return;
  const auto& v = r.Value()[std::string(key)];
  if (v.is_number()) {
    lo = hi = r.Number(key, lo, min, max);
    return;
  }
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    float a = v[0].get<float>(), b = v[1].get<float>();
    if (a >= min && b <= max && a <= b) {
      lo = a;
      hi = b;
      return;
    }
  }
  r.Error(key, "expected a number or [min, max] within " + std::to_string(int(min)) + ".." + std::to_string(int(max)));
}

void ReadScenery(const JsonReader& r, SceneryData& s) {
  r.RejectUnknownKeys({"kind", "at", "from", "to", "every", "side", "offset", "scale", "motion"});
  s.kind = r.Choice("kind", SceneryKinds(), "tree", true);
  // A single place is stored as a row of no length, with from equal to to, so both forms use the
  // same fields.
  if (r.Has("at")) {
    s.from = s.to = r.Number("at", 0, 0, 1);
  } else {
    s.from = r.Number("from", 0, 0, 1, true);
    s.to = r.Number("to", 1, 0, 1, true);
    s.every = r.Number("every", 10, 1, 500, true);
    if (s.to < s.from) r.Error("to", "must not be before \"from\"");
  }
  std::string side = r.Choice("side", {"left", "right", "both"}, "right");
  // Side is stored as -1 for left, 1 for right and 0 for both. Scenery keeps the 0 in its data,
  // unlike decorations, where "both" is resolved into separate copies while reading.
  s.side = side == "left" ? -1 : side == "both" ? 0 : 1;
  ReadRange(r, "offset", s.offsetMin, s.offsetMax, -50, 200);
  ReadRange(r, "scale", s.scaleMin, s.scaleMax, 0, 20);
  s.motion = r.Choice("motion", SceneryMotions(), "");
}

// ---- track features: items, clouds, decorations, water ----

std::string ItemNameList() {
  std::string list;
  for (std::string_view n : ItemKindNames()) list += (list.empty() ? "" : ", ") + std::string(n);
  return list + ", fruit, broken";
}

std::string DecorNameList() {
  std::string list;
  for (int i = 0; i < DECOR_KIND_COUNT; ++i)
    list += (i ? ", " : "") + std::string(DecorKindName(static_cast<DecorKind>(i)));
  return list;
}

// Where the copies of an entry go along the track, as fractions: "at", or
// "from"/"to" with "every" (metres) or "count". Empty after a problem.
std::vector<float> ReadAlong(const JsonReader& r, float lengthM) {
  std::vector<float> at;
  // Giving "at" together with a row still returns one place, but the message already added makes
  // the calling reader drop the entry.
  if (r.Has("at")) {
    if (r.Has("from") || r.Has("to")) r.Error("at", "give either \"at\" or \"from\"/\"to\", not both");
    at.push_back(r.Number("at", 0, 0, 1));
    return at;
  }
  if (!r.Has("from") && !r.Has("to")) {
    r.ErrorHere("missing \"at\" (one place) or \"from\"/\"to\" (a row)");
    return at;
  }
  const float from = r.Number("from", 0, 0, 1, true);
  const float to = r.Number("to", 1, 0, 1, true);
  if (to < from) {
    r.Error("to", "must not be before \"from\"");
    return at;
  }
  // Equal answers mean that both keys are there or neither is, so this one test refuses both
  // cases.
  if (r.Has("every") == r.Has("count")) {
    r.ErrorHere("a row needs \"every\" (metres between copies) or \"count\", one of the two");
    return at;
  }
  if (r.Has("every")) {
    const float every = r.Number("every", 3, 0.5f, 500);
    // Turns the metres between copies into a fraction of the track: every 10 on a 200 m track is a
    // step of 0.05. A track without length would divide by zero, so the step is then the whole
    // track.
    const float stepPc = lengthM > 0 ? every / lengthM : 1;
    // The small slack keeps the copy at "to" when repeated adding has drifted just past it, and
    // min brings such a value back to 1. From 0.5 to 0.6 in steps of 0.05 gives 0.5, 0.55 and 0.6.
    // A row ends at 500 copies even if "to" is not reached.
    for (float pc = from; pc <= to + 1e-5f && at.size() < 500; pc += stepPc) at.push_back(std::min(pc, 1.0f));
  } else {
    const int count = r.Integer("count", 1, 1, 200);
    // Copies are spread with one on each end: from 0.2 to 0.6 with count 5 gives 0.2, 0.3, 0.4,
    // 0.5 and 0.6. A single copy stands at "from", which also avoids dividing by count - 1 when
    // that is 0.
    for (int i = 0; i < count; ++i) at.push_back(count == 1 ? from : from + (to - from) * i / (count - 1.0f));
  }
  return at;
}

// Reports nothing itself: an empty result means the value is no lane, and the caller writes the
// message because it knows the JSON path.
std::optional<float> LaneShift(const nlohmann::json& v) {
  if (v.is_number()) {
    float f = v.get<float>();
    if (f >= -1 && f <= 1) return f;
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if (s == "left") return -LANE_SHIFT;
  if (s == "middle") return 0.0f;
  if (s == "right") return LANE_SHIFT;
  return std::nullopt;
}

constexpr const char* kLaneExpected = "a lane (\"left\", \"middle\", \"right\") or a shift from -1 to 1";

// The sideways rule of an entry: the shift of copy at `t` (0 first .. 1 last).
struct Across {
  // Fixed ignores t. Line goes evenly from a to b. Arc starts at a, reaches b halfway and returns
  // to a, as the sine runs 0, 1, 0: with a = -0.5 and b = 0.5, t = 0.25 gives about 0.21, t = 0.5
  // gives 0.5 and t = 1 gives -0.5 again.
  enum class Rule { Fixed, Line, Arc } rule = Rule::Fixed;
  float a = 0, b = 0;
  float At(float t) const {
    switch (rule) {
      case Rule::Line: return a + (b - a) * t;
      case Rule::Arc: return a + (b - a) * std::sin(std::numbers::pi_v<float> * t);
      default: return a;
    }
  }
};

// The key must be present, so callers test Has first. The two numbers may come in either order,
// unlike in ReadRange, because a row may run from right to left. On failure a and b may already
// hold the refused numbers, so the caller must drop the entry.
bool ReadPair(const JsonReader& r, std::string_view key, float& a, float& b, float min, float max,
              std::string_view expected) {
  const auto& v = r.Value()[std::string(key)];
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    a = v[0].get<float>();
    b = v[1].get<float>();
    if (a >= min && a <= max && b >= min && b <= max) return true;
  }
  r.Error(key, std::string("expected ") + std::string(expected));
  return false;
}

// "shift", "lane" or "arc" (at most one); false after a problem.
bool ReadAcross(const JsonReader& r, Across& out, bool allowLanes) {
  // Each Has counts as 0 or 1, so the sum is the number of rules given. "lanes" counts only where
  // the caller allows it; ReadItems handles its contents itself.
  int rules = r.Has("shift") + r.Has("lane") + r.Has("arc") + (allowLanes && r.Has("lanes"));
  if (rules > 1) {
    r.ErrorHere(allowLanes ? "give one of \"shift\", \"lane\", \"arc\" and \"lanes\""
                           : "give one of \"shift\", \"lane\" and \"arc\"");
    return false;
  }
  if (r.Has("shift")) {
    const auto& v = r.Value()["shift"];
    if (v.is_array()) {
      out.rule = Across::Rule::Line;
      return ReadPair(r, "shift", out.a, out.b, -1, 1, "a shift from -1 to 1, or [first, last] within -1..1");
    }
    // Number hands back a value even after a problem, so a grown message count is the only sign
    // that the shift was refused.
    const size_t before = r.Errors().messages.size();
    out.a = r.Number("shift", 0, -1, 1);
    return r.Errors().messages.size() == before;
  }
  if (r.Has("lane")) {
    auto shift = LaneShift(r.Value()["lane"]);
    if (!shift) {
      r.Error("lane", std::string("expected ") + kLaneExpected);
      return false;
    }
    out.a = *shift;
    return true;
  }
  if (r.Has("arc")) {
    out.rule = Across::Rule::Arc;
    return ReadPair(r, "arc", out.a, out.b, -1, 1, "[edge, apex] with shifts from -1 to 1");
  }
  // With no rule given, out keeps Fixed with a = 0, which is the middle of the road.
  return true;
}

// One entry of "items": appends its copies (nothing after a problem).
void ReadItems(const JsonReader& r, float lengthM, std::vector<ItemData>& out) {
  // The message list is shared with everything read before, so only growth beyond this count
  // belongs to this entry. Nothing is appended until all keys have been checked, so an entry
  // yields all of its copies or none.
  const size_t before = r.Errors().messages.size();
  r.RejectUnknownKeys({"kind", "at", "from", "to", "every", "count", "shift", "lane", "arc", "lanes", "value"});

  // Kinds per lane: a "lanes" object gives each lane its own kind.
  struct Lane {
    float shift;
    ItemKind kind;
  };
  std::vector<Lane> lanes;
  auto kindOf = [&](const nlohmann::json& v, const std::string& path) -> std::optional<ItemKind> {
    if (!v.is_string()) {
      r.Error(path, "expected an item name (" + ItemNameList() + ")");
      return std::nullopt;
    }
    auto kind = ItemKindFromLevelName(v.get<std::string>());
    if (!kind) r.Error(path, "unknown item \"" + v.get<std::string>() + "\" (expected one of " + ItemNameList() + ")");
    return kind;
  };
  std::optional<ItemKind> kind;
  // "lanes" comes in two shapes: an object gives each lane its own kind, and a list repeats the
  // single "kind" in every lane named. Both end up as shift and kind pairs in lanes, so the
  // placing loop needs no distinction.
  const bool laneKinds = r.Has("lanes") && r.Value()["lanes"].is_object();
  if (laneKinds) {
    if (r.Has("kind")) r.Error("kind", "a \"lanes\" object names the kind of each lane; drop \"kind\"");
    for (const auto& [lane, name] : r.Value()["lanes"].items()) {
      // Object keys are strings, so wrapping the key lets LaneShift match the lane names; a key
      // such as "0.5" is a string too and is refused.
      auto shift = LaneShift(nlohmann::json(lane));
      if (!shift) {
        r.Error("lanes." + lane, "unknown lane (expected \"left\", \"middle\" or \"right\")");
        continue;
      }
      if (auto k = kindOf(name, "lanes." + lane)) lanes.push_back({*shift, *k});
    }
    // Speaks up only when no other problem was found, so an object whose lanes were all refused is
    // not also called empty.
    if (lanes.empty() && r.Errors().messages.size() == before) r.Error("lanes", "names no lane");
  } else {
    if (!r.Has("kind")) r.Error("kind", "missing (one of " + ItemNameList() + ")");
    else kind = kindOf(r.Value()["kind"], "kind");
    if (r.Has("lanes")) {
      const auto& v = r.Value()["lanes"];
      if (!v.is_array() || v.empty()) {
        r.Error("lanes", "expected a list of lanes or {lane: item}");
      } else {
        for (size_t i = 0; i < v.size(); ++i) {
          auto shift = LaneShift(v[i]);
          // When the kind was bad its message is already recorded and the entry will be dropped,
          // so a good lane can be passed over quietly.
          if (!shift) r.Error("lanes[" + std::to_string(i) + "]", std::string("expected ") + kLaneExpected);
          else if (kind) lanes.push_back({*shift, *kind});
        }
      }
    }
  }
  Across across;
  const bool acrossOk = ReadAcross(r, across, true);
  std::optional<float> value;
  if (r.Has("value")) {
    // Food may take a negative value and stays within -1..1, while the other types use 0..100.
    // Without the key, value stays empty, which is different from an explicit 0.
    const bool food = kind && CollectibleTypeOf(*kind) == game::CollectibleType::Food;
    value = food ? r.Number("value", 0, -1, 1) : r.Number("value", 0, 0, 100);
  }
  const std::vector<float> along = ReadAlong(r, lengthM);
  // Past this point *kind may be used whenever lanes is empty: a missing or unknown kind and a
  // "lanes" object without lanes have both left messages and return here.
  if (r.Errors().messages.size() != before || !acrossOk) return;

  for (size_t i = 0; i < along.size(); ++i) {
    // Progress goes by index, not by distance, and a lone copy counts as the first. Four copies
    // with shift [-0.6, 0.6] get t = 0, 1/3, 2/3 and 1, so they stand at -0.6, -0.2, 0.2 and 0.6.
    const float t = along.size() > 1 ? static_cast<float>(i) / (along.size() - 1) : 0.0f;
    auto add = [&](ItemKind k, float shift) {
      ItemData item;
      item.kind = k;
      item.at = along[i];
      item.distanceM = along[i] * lengthM;
      item.shift = shift;
      item.value = value;
      out.push_back(item);
    };
    if (lanes.empty()) add(*kind, across.At(t));
    // Each place along the track gets one item per lane, so three places with two lanes append six
    // items.
    for (const Lane& lane : lanes) add(lane.kind, lane.shift);
  }
}

void ReadClouds(const JsonReader& r, float lengthM, std::vector<CloudData>& out) {
  const size_t before = r.Errors().messages.size();
  r.RejectUnknownKeys({"at", "from", "to", "every", "count", "shift", "lane", "arc", "value", "width"});
  Across across;
  const bool acrossOk = ReadAcross(r, across, false);
  // One cloud carries the values shared by the whole entry; the loop changes only its position and
  // shift and appends a copy each time.
  CloudData cloud;
  cloud.value = r.Number("value", 4, 0, 100);
  cloud.widthM = r.Number("width", 2.0f, 1, 6);
  const std::vector<float> along = ReadAlong(r, lengthM);
  if (r.Errors().messages.size() != before || !acrossOk) return;
  for (size_t i = 0; i < along.size(); ++i) {
    cloud.at = along[i];
    cloud.distanceM = along[i] * lengthM;
    cloud.shift = across.At(along.size() > 1 ? static_cast<float>(i) / (along.size() - 1) : 0.0f);
    out.push_back(cloud);
  }
}

void ReadDecorations(const JsonReader& r, float lengthM, std::vector<DecorationData>& out) {
  const size_t before = r.Errors().messages.size();
  r.RejectUnknownKeys({"kind", "at", "from", "to", "every", "count", "side", "offset", "height", "scale", "variant",
                       "drift"});
  // The kind has to be settled before the other keys are read, since the default height depends on
  // it.
  DecorationData d;
  if (!r.Has("kind")) {
    r.Error("kind", "missing (one of " + DecorNameList() + ")");
  } else if (!r.Value()["kind"].is_string()) {
    r.Error("kind", "expected a decoration name (" + DecorNameList() + ")");
  } else if (auto kind = DecorKindFromName(r.Value()["kind"].get<std::string>())) {
    d.kind = *kind;
  } else {
    r.Error("kind", "unknown decoration \"" + r.Value()["kind"].get<std::string>() + "\" (expected one of " +
                        DecorNameList() + ")");
  }
  const std::string side = r.Choice("side", {"left", "right", "both"}, "right");
  d.offsetM = r.Number("offset", 1, -10, 150);
  // A drifting cloud belongs in the sky unless the level says otherwise.
  d.heightM = r.Number("height", d.kind == DecorKind::DriftCloud ? 12.0f : 0.0f, 0, 60);
  d.scale = r.Number("scale", 1, 0.1f, 10);
  d.variant = r.Integer("variant", 0, 0, 99);
  // Metres per second; faster than a few times her run it only flickers past.
  d.drift = r.Vector3("drift", d.drift, -MAX_DRIFT_M_PER_S, MAX_DRIFT_M_PER_S);
  const std::vector<float> along = ReadAlong(r, lengthM);
  if (r.Errors().messages.size() != before) return;
  for (size_t i = 0; i < along.size(); ++i) {
    d.at = along[i];
    d.distanceM = along[i] * lengthM;
    if (side == "both") {
      // A single one stands on both sides; a row alternates.
      for (int s : {1, -1}) {
        // In a row even copies stand on the right and odd ones on the left, so three copies go
        // right, left, right. A single copy skips this test and is appended once for each side.
        if (along.size() > 1 && s != (i % 2 == 0 ? 1 : -1)) continue;
        d.side = s;
        out.push_back(d);
      }
    } else {
      d.side = side == "left" ? -1 : 1;
      out.push_back(d);
    }
  }
}

void ReadWater(const JsonReader& r, float lengthM, std::vector<WaterData>& out) {
  const size_t before = r.Errors().messages.size();
  r.RejectUnknownKeys({"at", "side", "offset", "size"});
  WaterData w;
  w.at = r.Number("at", 0.5f, 0, 1, true);
  w.distanceM = w.at * lengthM;
  w.side = r.Choice("side", {"left", "right"}, "right") == "left" ? -1 : 1;
  w.offsetM = r.Number("offset", 4, 0, 150);
  // Without "size" the defaults of WaterData stay. A refused pair may leave its numbers in w, but
  // the message count then keeps w from being appended.
  if (r.Has("size")) ReadPair(r, "size", w.sizeM.x, w.sizeM.y, 2, 200, "[across, along] in metres from 2 to 200");
  if (r.Errors().messages.size() == before) out.push_back(w);
}

// Reads every entry of the array `key` with `read`; a broken entry is
// reported and left out.
template <class T, class Read>
void ReadFeatures(const JsonReader& root, std::string_view key, float lengthM, std::vector<T>& out, Read read) {
  for (auto& entry : root.Array(key)) {
    // Counted anew for each entry, so a broken one does not mark those after it as skipped. The
    // reader itself appends nothing after a problem; here only the closing message is added.
    const size_t before = entry.Errors().messages.size();
    if (!entry.IsObject()) entry.ErrorHere("expected an object");
    else read(entry, lengthM, out);
    if (entry.Errors().messages.size() != before) entry.ErrorHere("the entry is skipped");
  }
}

// ---- choices and the finale ----

void ReadFinale(const JsonReader& r, LevelData& level, const platform::SplinePath& path) {
  if (!r.Has("kind")) {
    r.Error("kind", "missing: the finale needs its kind (\"securityPost\" or \"coach\")");
    return;
  }
  const std::string kind = r.Choice("kind", {"securityPost", "coach"}, "", true);
  // A reference, so level.finale is changed even when a later check fails. That does no harm only
  // because ReadLevel returns no level after an error here.
  FinaleData& f = level.finale;
  if (kind == "securityPost") {
    f.kind = FinaleKind::SecurityPost;
    // The road's measures are copied in before the finale's own keys are read, so the finale is
    // built for the same road as the level.
    f.post.roadWidthM = level.track.roadWidth;
    f.post.pathHeightM = level.track.pathHeight;
    f.post.theme = level.theme;
    ReadPostFinaleParams(r, f.post);
    // The line is kept as metres from the start of the track, though it is given from the end: on
    // a 400 m track, 60 m from the end puts it at 340. PlaceChoice later measures against it.
    f.lineM = level.trackLengthM - f.post.approachFromEndM;
  } else if (kind == "coach") {
    f.kind = FinaleKind::Coach;
    f.coach.roadWidthM = level.track.roadWidth;
    f.coach.pathHeightM = level.track.pathHeight;
    ReadCoachFinaleParams(r, f.coach);
    f.lineM = level.trackLengthM - f.coach.pointFromEndM;
  } else {
    return;
  }
  // Everything past the line is laid out straight ahead of her: the road
  // must not bend or climb there, nor just before it, where the camera
  // already looks down the finale.
  const float from = std::max(0.0f, f.lineM - FINALE_STRAIGHT_M);
  const platform::TrackSample end = path.Sample(1.0);
  // Directions are compared flat, with height removed, so a slope does not count as a bend;
  // climbing is judged separately from the lowest and highest points. The direction at the track's
  // end is what the others are measured against.
  const platform::Vec3 endFlat = platform::SafeNormalize({end.forward.x, 0, end.forward.z}, platform::axis::Forward);
  float worstDeg = 0, worstAt = 0, lowY = end.position.y, highY = end.position.y;
  // Counted steps: at a large distance adding 0.5 to a float changes nothing.
  const int steps = std::max(0, static_cast<int>((level.trackLengthM - from) / 0.5f));
  for (int i = 0; i <= steps; ++i) {
    const float d = from + 0.5f * static_cast<float>(i);
    // The distance is turned into the spline's own fraction first, so the samples lie half a metre
    // apart along the track however the control points are spaced. A stretch of 120 m takes 240
    // steps and 241 samples, both ends included.
    const platform::TrackSample s = path.Sample(path.PercentAtDistance(d));
    const platform::Vec3 flat = platform::SafeNormalize({s.forward.x, 0, s.forward.z}, platform::axis::Forward);
    // Rounding can push the dot product of two unit vectors just over 1, where acos gives NaN. NaN
    // compares false with everything, so the angle would be lost without the clamp.
    const float deg = glm::degrees(std::acos(std::clamp(glm::dot(flat, endFlat), -1.0f, 1.0f)));
    if (deg > worstDeg) {
      worstDeg = deg;
      worstAt = d;
    }
    lowY = std::min(lowY, s.position.y);
    highY = std::max(highY, s.position.y);
  }
  const std::string stretch = "the track's last " + std::to_string(int(std::lround(level.trackLengthM - from))) + " m";
  if (worstDeg > 3.0f)
    r.Error("kind", "the " + kind + " finale needs " + stretch + " to run straight; it turns " +
                        std::to_string(int(std::lround(worstDeg))) + " degrees " +
                        std::to_string(int(std::lround(level.trackLengthM - worstAt))) +
                        " m before the end (end the points with a straight run)");
  if (highY - lowY > 0.3f)
    r.Error("kind", "the " + kind + " finale needs " + stretch + " to run level; it climbs " +
                        std::to_string(highY - lowY).substr(0, 4) + " m there");
  // She must run some way before the finale takes over, or it never comes.
  const float startM = level.track.startShift * level.trackLengthM;
  if (f.lineM < startM + FINALE_STRAIGHT_M)
    r.Error("kind", "the " + kind + " finale's line lies " + std::to_string(std::lround(f.lineM)) +
                        " m along the track, but the run starts at " + std::to_string(std::lround(startM)) +
                        " m (track.startShift); leave at least " + std::to_string(int(FINALE_STRAIGHT_M)) +
                        " m between them");
}

// Too many pick-ups and clouds, or a heap of them at one spot, is refused
// with the place it happens (they are left out; the level still plays).
void LimitTrackFeatures(const JsonReader& root, LevelData& level) {
  // Items and clouds go into one list because they share the limits: 15 items and 10 clouds at one
  // spot make a heap of 25, one more than allowed.
  std::vector<float> at;
  for (const ItemData& item : level.items) at.push_back(item.distanceM);
  for (const CloudData& cloud : level.clouds) at.push_back(cloud.distanceM);
  if (at.size() > MAX_TRACK_FEATURES) {
    root.Error("items", std::to_string(at.size()) + " items and clouds; a level holds at most " +
                            std::to_string(MAX_TRACK_FEATURES) + " (all of them are left out)");
    level.items.clear();
    level.clouds.clear();
    return;
  }
  // The search below slides a window from i to j over the distances, which works only when they
  // are in order.
  std::sort(at.begin(), at.end());
  size_t most = 0, mostFrom = 0;  // the largest heap and where it begins
  for (size_t i = 0, j = 0; j < at.size(); ++j) {
    while (at[j] - at[i] > SPOT_M) ++i;
    // The window now holds the features within 2 m before j. For 0, 0.5, 1.9 and 2.4 it first
    // holds three, then drops the one at 0 and again holds three. Only a larger heap replaces the
    // record, so the first of equal ones is reported.
    if (j - i + 1 > most) {
      most = j - i + 1;
      mostFrom = i;
    }
  }
  if (most > static_cast<size_t>(MAX_FEATURES_PER_SPOT)) {
    root.Error("items", std::to_string(most) + " items and clouds lie within " + std::to_string(int(SPOT_M)) +
                            " m at " + std::to_string(std::lround(at[mostFrom])) + " m along the track; at most " +
                            std::to_string(MAX_FEATURES_PER_SPOT) + " may (all of them are left out)");
    level.items.clear();
    level.clouds.clear();
  }
}

// Where a choice lies, metres; refuses it (reporting why) when it sits too
// close to the start, to another choice or to the finale.
bool PlaceChoice(const JsonReader& r, const LevelData& level, float at, std::vector<float>& taken) {
  const float m = at * level.trackLengthM;
  const float startM = level.track.startShift * level.trackLengthM;
  if (m < startM + CHOICE_SPACING_M) {
    r.Error("at", "too close to the start: choices need " + std::to_string(int(CHOICE_SPACING_M)) +
                      " m of run before them");
    return false;
  }
  // Choices must end before the finale's line when there is one, otherwise before the end of the
  // track, so the finale has to be read before any choice is placed.
  const float endM = level.finale.kind != FinaleKind::None ? level.finale.lineM : level.trackLengthM;
  if (m > endM - CHOICE_SPACING_M - rooms::SIGN_AHEAD_M) {
    r.Error("at", "too close to the " + std::string(level.finale.kind != FinaleKind::None ? "finale" : "track's end") +
                      ": leave " + std::to_string(int(CHOICE_SPACING_M + rooms::SIGN_AHEAD_M)) + " m after a choice");
    return false;
  }
  // taken holds doors and rooms alike, so a room pair is also kept away from the door pairs
  // accepted before it.
  for (float other : taken)
    if (std::fabs(other - m) < CHOICE_SPACING_M) {
      r.Error("at", "only " + std::to_string(std::lround(std::fabs(other - m))) + " m from another door or room pair; " +
                        "choices need " + std::to_string(int(CHOICE_SPACING_M)) + " m between them");
      return false;
    }
  // Only an accepted choice claims its place; a refused one does not push out its neighbours.
  taken.push_back(m);
  return true;
}

// Every entry of `key` read with `read` into a Params carrying the level's
// road; a broken or misplaced entry is reported and left out.
template <class Params, class Read>
void ReadChoiceList(const JsonReader& root, std::string_view key, std::string_view what, LevelData& level,
                    std::vector<float>& taken, std::vector<Params>& out, Read read) {
  for (auto& entry : root.Array(key)) {
    const size_t before = entry.Errors().messages.size();
    Params p;
    p.roadWidthM = level.track.roadWidth;
    p.pathHeightM = level.track.pathHeight;
    if (!entry.IsObject()) entry.ErrorHere("expected an object");
    else read(entry, p);
    // Placing is tried only for an entry read without problems, so a broken one claims no place.
    // PlaceChoice may add a message of its own, which is why the count is compared once more
    // below.
    if (entry.Errors().messages.size() == before && PlaceChoice(entry, level, p.at, taken)) out.push_back(p);
    if (entry.Errors().messages.size() != before) entry.ErrorHere("the " + std::string(what) + " is skipped");
  }
  // Entries may stand in any order in the file, and spacing conflicts are settled in that order,
  // the earlier entry winning. Sorting afterwards puts the accepted ones in track order.
  std::stable_sort(out.begin(), out.end(), [](const Params& a, const Params& b) { return a.at < b.at; });
}

void ReadChoices(const JsonReader& root, LevelData& level) {
  // Shared by both lists. Doors are read first, so where a door pair and a room pair are too
  // close, the door pair stays.
  std::vector<float> taken;
  ReadChoiceList(root, "doors", "door pair", level, taken, level.doors, ReadDoorPairParams);
  ReadChoiceList(root, "rooms", "room pair", level, taken, level.rooms, ReadRoomPairParams);
}

// FNV-1a of the name: stable across compilers, unlike std::hash.
uint32_t NameSeed(const std::string& name) {
  uint32_t h = 2166136261u;
  // Read as unsigned bytes, so characters above 127 are not sign-extended differently by platform.
  // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic defines.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

std::optional<LevelData> ReadLevel(const nlohmann::json& json, const std::string& file, DataErrors& errors) {
  // errors may already hold messages from elsewhere, so success is judged by whether the count has
  // grown, not by whether the list is empty.
  const size_t before = errors.messages.size();
  JsonReader root(json, file, "", errors);
  if (!root.IsObject()) {
    root.ErrorHere("expected a level object {\"track\": ...}");
    return std::nullopt;
  }
  root.RejectUnknownKeys({"name", "theme", "seed", "track", "blockers", "scenery", "items", "clouds", "decorations",
                          "water", "doors", "rooms", "finale"});
  LevelData level;
  level.file = file;
  level.name = root.String("name", file);
  level.theme = root.Choice("theme", ThemeNames(), "meadow");
  // Without a seed the name decides it, so renaming such a level changes its seed, and a level
  // without a name uses its file's name. An explicit seed stays the same through a rename.
  level.seed = root.Has("seed") ? static_cast<uint32_t>(root.Integer("seed", 0, 0, 2147483647)) : NameSeed(level.name);
  if (auto track = root.Object("track", true)) ReadTrack(*track, level.track);
  for (auto& b : root.Array("blockers")) {
    b.RejectUnknownKeys({"at", "length", "startVal", "width"});
    BlockerData d;
    d.at = b.Number("at", 0.5f, 0, 1, true);
    d.length = b.Number("length", 10, 0.5f, 500);
    d.startVal = b.Number("startVal", 0.3f, -1, 1);
    d.width = b.Number("width", 0.5f, 0, 2);
    // The bit above 1 allows for float rounding in sums meant to reach exactly 1. A start of 0.3
    // with width 0.5 ends at 0.8 and passes; 0.6 with 0.5 ends at 1.1 and is refused.
    if (d.startVal + d.width > 1.0001f) b.Error("width", "startVal + width must stay within the road (at most 1)");
    level.blockers.push_back(d);
  }
  for (auto& s : root.Array("scenery")) {
    SceneryData d;
    ReadScenery(s, d);
    level.scenery.push_back(d);
  }
  // The spline must not be built before this check: bad points, too few of them or points closer
  // than 1 m have all left messages by now.
  if (errors.messages.size() != before) return std::nullopt;

  // Built once: its arc-length table is most of the cost of reading a level.
  const platform::SplinePath path(level.track.points);
  level.trackLengthM = path.Length();
  // A finale that cannot be built leaves the level without an ending: refused.
  if (root.Has("finale")) {
    if (auto finale = root.Object("finale")) ReadFinale(*finale, level, path);
    if (errors.messages.size() != before) return std::nullopt;
  }

  // Track features cannot break the level: their problems are reported and
  // the entries left out, so the rest of it still plays.
  JsonReader features(json, file, "", errors);
  ReadFeatures(features, "items", level.trackLengthM, level.items, ReadItems);
  ReadFeatures(features, "clouds", level.trackLengthM, level.clouds, ReadClouds);
  ReadFeatures(features, "decorations", level.trackLengthM, level.decorations, ReadDecorations);
  ReadFeatures(features, "water", level.trackLengthM, level.water, ReadWater);
  // Runs after the finale is known, as the last choice must leave room before its line.
  ReadChoices(features, level);
  LimitTrackFeatures(features, level);
  // Puts the items in track order, whatever the order of the entries. Items at the same distance,
  // such as one per lane, keep the order in which they were read.
  std::stable_sort(level.items.begin(), level.items.end(),
                   [](const ItemData& a, const ItemData& b) { return a.distanceM < b.distanceM; });
  return level;
}

std::string_view FinaleKindName(FinaleKind kind) {
  switch (kind) {
    case FinaleKind::SecurityPost: return "securityPost";
    case FinaleKind::Coach: return "coach";
    case FinaleKind::None: break;
  }
  return "none";
}

// The two names used only in level files are tried first; all others go to the general lookup,
// which leaves the result empty for an unknown name.
std::optional<ItemKind> ItemKindFromLevelName(std::string_view name) {
  if (name == "fruit") return ItemKind::Apple;
  if (name == "broken") return ItemKind::BrokenMirror;
  return ItemKindFromName(name);
}

std::optional<LevelData> LoadLevelFile(const std::string& path, const std::string& displayName, DataErrors& errors) {
  // Messages are gathered apart from the caller's, so only those of this file have their path
  // rewritten below. They are passed on even when a level is returned, since skipped entries do
  // not refuse it.
  DataErrors local;
  auto json = ReadJsonFile(path, local);
  std::optional<LevelData> level;
  if (json) level = ReadLevel(*json, displayName, local);
  // rfind with position 0 tests only the start of the message. With the path /data/a.json and the
  // display name levels/a.json, "/data/a.json: bad" becomes "levels/a.json: bad".
  for (auto& m : local.messages) {
    // ReadJsonFile names the full path; keep the designer's short name first.
    if (m.rfind(path, 0) == 0 && path != displayName) m = displayName + m.substr(path.size());
    errors.messages.push_back(std::move(m));
  }
  return level;
}

std::vector<std::string> ReadLevelList(const nlohmann::json& json, const std::string& file, DataErrors& errors) {
  std::vector<std::string> out;
  JsonReader root(json, file, "", errors);
  root.RejectUnknownKeys({"levels"});
  for (auto& entry : root.Array("levels", true)) {
    // The type is tested before the text is taken, because asking a JSON number for a string
    // throws.
    if (!entry.Value().is_string() || entry.Value().get<std::string>().empty()) {
      entry.ErrorHere("expected a level file name such as \"01_meadow.json\"");
      continue;
    }
    std::string name = entry.Value().get<std::string>();
    // Names stay inside assets/levels: no folders, no way up.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
      // A refused name is left out and the rest keep their order. The test for two dots is a plain
      // search, so a name like a..b.json is refused as well.
      entry.ErrorHere("\"" + name + "\" must be a plain file name inside the levels folder");
      continue;
    }
    out.push_back(name);
  }
  // Raised only when nothing else was reported, so a list whose entries were all refused is not
  // also called empty.
  if (out.empty() && errors.messages.empty()) root.Error("levels", "the list is empty; at least one level is needed");
  return out;
}

}  // namespace content
