#include "content/level/level_data.h"

#include <cmath>

namespace content {
namespace {

constexpr float MIN_TRACK_LENGTH_M = 50.0f;  // shorter tracks end before the run gets going
constexpr float MAX_COORD_M = 5000.0f;

void ReadTrack(const JsonReader& r, TrackData& t) {
  r.RejectUnknownKeys({"points", "roadWidth", "pathHeight", "startShift"});
  t.roadWidth = r.Number("roadWidth", 2.0f, 0.5f, 8.0f);
  t.pathHeight = r.Number("pathHeight", 0.5f, 0.0f, 5.0f);
  t.startShift = r.Number("startShift", 0.03f, 0.0f, 0.9f);
  auto points = r.Array("points", true);
  if (points.empty() && r.Has("points")) r.Error("points", "expected at least 2 control points, found none");
  for (auto& p : points) {
    const auto& v = p.Value();
    bool ok = v.is_array() && v.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number() && std::abs(v[i].get<float>()) <= MAX_COORD_M;
    if (!ok) {
      p.ErrorHere("expected [x, height, z] with numbers within +-" + std::to_string(int(MAX_COORD_M)) + " m");
      continue;
    }
    t.points.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
  }
  if (points.size() == 1) r.Error("points", "expected at least 2 control points, found 1");
  float length = 0;
  for (size_t i = 1; i < t.points.size(); ++i) {
    float d = glm::length(t.points[i] - t.points[i - 1]);
    if (d < 1.0f)
      r.Error("points[" + std::to_string(i) + "]", "closer than 1 m to the point before it");
    length += d;
  }
  if (t.points.size() >= 2 && length < MIN_TRACK_LENGTH_M)
    r.Error("points", "the track is " + std::to_string(int(length)) + " m long; at least " +
                          std::to_string(int(MIN_TRACK_LENGTH_M)) + " m are needed");
}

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
  if (r.Has("at")) {
    s.from = s.to = r.Number("at", 0, 0, 1);
  } else {
    s.from = r.Number("from", 0, 0, 1, true);
    s.to = r.Number("to", 1, 0, 1, true);
    s.every = r.Number("every", 10, 1, 500, true);
    if (s.to < s.from) r.Error("to", "must not be before \"from\"");
  }
  std::string side = r.Choice("side", {"left", "right", "both"}, "right");
  s.side = side == "left" ? -1 : side == "both" ? 0 : 1;
  ReadRange(r, "offset", s.offsetMin, s.offsetMax, -50, 200);
  ReadRange(r, "scale", s.scaleMin, s.scaleMax, 0, 20);
  s.motion = r.Choice("motion", {"", "sway", "spin", "bob", "drift", "pulse"}, "");
}

// FNV-1a of the name: stable across compilers, unlike std::hash.
uint32_t NameSeed(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

std::optional<LevelData> ReadLevel(const nlohmann::json& json, const std::string& file, DataErrors& errors) {
  const size_t before = errors.messages.size();
  JsonReader root(json, file, "", errors);
  if (!root.IsObject()) {
    root.ErrorHere("expected a level object {\"track\": ...}");
    return std::nullopt;
  }
  root.RejectUnknownKeys({"name", "theme", "seed", "track", "blockers", "scenery"});
  LevelData level;
  level.file = file;
  level.name = root.String("name", file);
  level.theme = root.Choice("theme", ThemeNames(), "meadow");
  level.seed = root.Has("seed") ? static_cast<uint32_t>(root.Integer("seed", 0, 0, 2147483647)) : NameSeed(level.name);
  if (auto track = root.Object("track", true)) ReadTrack(*track, level.track);
  for (auto& b : root.Array("blockers")) {
    b.RejectUnknownKeys({"at", "length", "startVal", "width"});
    BlockerData d;
    d.at = b.Number("at", 0.5f, 0, 1, true);
    d.length = b.Number("length", 10, 0.5f, 500);
    d.startVal = b.Number("startVal", 0.3f, -1, 1);
    d.width = b.Number("width", 0.5f, 0, 2);
    if (d.startVal + d.width > 1.0001f) b.Error("width", "startVal + width must stay within the road (at most 1)");
    level.blockers.push_back(d);
  }
  for (auto& s : root.Array("scenery")) {
    SceneryData d;
    ReadScenery(s, d);
    level.scenery.push_back(d);
  }
  if (errors.messages.size() != before) return std::nullopt;
  return level;
}

std::optional<LevelData> LoadLevelFile(const std::string& path, const std::string& displayName, DataErrors& errors) {
  DataErrors local;
  auto json = ReadJsonFile(path, local);
  std::optional<LevelData> level;
  if (json) level = ReadLevel(*json, displayName, local);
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
    if (!entry.Value().is_string() || entry.Value().get<std::string>().empty()) {
      entry.ErrorHere("expected a level file name such as \"01_meadow.json\"");
      continue;
    }
    std::string name = entry.Value().get<std::string>();
    // Names stay inside assets/levels: no folders, no way up.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
      entry.ErrorHere("\"" + name + "\" must be a plain file name inside the levels folder");
      continue;
    }
    out.push_back(name);
  }
  if (out.empty() && errors.messages.empty()) root.Error("levels", "the list is empty; at least one level is needed");
  return out;
}

}  // namespace content
