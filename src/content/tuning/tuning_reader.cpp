/*
 * Turns parsed tuning JSON into the game's two settings structs, checking types and ranges on the
 * way. The Load functions read a file, move its read errors to the caller's list and hand the JSON
 * to the matching Read function, which fills a struct in place. Whatever that struct already holds
 * serves as the defaults, so it must arrive initialised. Messages are only appended to the
 * caller's list, and a Read function judges success by whether that list grew during its own call.
 */
#include "content/tuning/tuning_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace content {

namespace {

// Smallest value accepted where the game divides by a field.
constexpr float kMinDivisor = 0.001f;
constexpr float kMaxSeconds = 10;  // no scripted step of the game takes longer
constexpr float kMaxRate = 1000;   // per second
constexpr float kMaxCameraOffsetM = 100;  // farther from her the camera sees nothing of the game

// Stream formatting drops trailing zeros, so a threshold of 10 appears in a message as 10, where
// std::to_string would give 10.000000.
std::string FormatNumber(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Progress thresholds: at least one per stage, each above the one before and
// the first above 0 (a stage must span some progress).
std::vector<float> ReadLevelUps(const JsonReader& root, const std::vector<float>& fallback) {
  if (!root.Has("LevelUps")) return fallback;
  const nlohmann::json& field = root.Value()["LevelUps"];
  if (!field.is_array()) {
    root.Error("LevelUps", "expected an array of at least " + std::to_string(REQUIRED_LEVEL_UPS) + " numbers");
    // The caller's own list may be too short to use, so a wrong type gives the built-in four. That
    // also keeps ReadDataGameMain from adding its "missing" message to this one.
    return FallbackLevelUps();
  }
  std::vector<float> values;
  bool ok = true;
  for (const JsonReader& element : root.Array("LevelUps")) {
    const size_t i = values.size();
    const nlohmann::json& v = element.Value();
    if (!v.is_number() || !std::isfinite(v.get<float>())) {
      element.ErrorHere("expected a number");
      ok = false;
      // The placeholder keeps values.size() equal to the element's index, which the next pass uses
      // as i and to find its predecessor. It never leaves the function, because ok is already
      // false.
      values.push_back(0);
      continue;
    }
    const float f = v.get<float>();
    if (i == 0 && f <= 0) {
      element.ErrorHere("expected a number greater than 0");
      ok = false;
    } else if (i > 0 && f <= values[i - 1]) {
      element.ErrorHere("expected a number greater than LevelUps[" + std::to_string(i - 1) + "] (" +
                        FormatNumber(values[i - 1]) + ")");
      ok = false;
    }
    // A rejected number is stored too, so the next one is compared with what the file really says.
    // For [10, 5, 7, 70] only the 5 is reported, since 7 is above 5, but the whole list is still
    // dropped.
    values.push_back(f);
  }
  // The length is checked only when the elements were fine, so one bad entry does not also bring a
  // complaint about the count. Longer lists are accepted.
  if (ok && values.size() < REQUIRED_LEVEL_UPS) {
    root.Error("LevelUps", "expected at least " + std::to_string(REQUIRED_LEVEL_UPS) +
                               " thresholds (one per look stage), found " + std::to_string(values.size()));
    ok = false;
  }
  return ok ? values : FallbackLevelUps();
}

// All or nothing: one bad label discards the whole list, so names from the file are never mixed
// with default ones. Unlike the thresholds, the replacement is always the caller's own list.
std::vector<std::string> ReadStatusLabels(const JsonReader& root, const std::vector<std::string>& fallback) {
  if (!root.Has("StatusLabels")) return fallback;
  if (!root.Value()["StatusLabels"].is_array()) {
    root.Error("StatusLabels", "expected an array of at least " + std::to_string(REQUIRED_STATUS_LABELS) + " strings");
    return fallback;
  }
  std::vector<std::string> labels;
  bool ok = true;
  for (const JsonReader& element : root.Array("StatusLabels")) {
    const nlohmann::json& v = element.Value();
    if (!v.is_string() || v.get<std::string>().empty()) {
      element.ErrorHere("expected a stage name (a non-empty string)");
      ok = false;
      labels.emplace_back();
      continue;
    }
    labels.push_back(v.get<std::string>());
  }
  if (ok && labels.size() < REQUIRED_STATUS_LABELS) {
    root.Error("StatusLabels", "expected at least " + std::to_string(REQUIRED_STATUS_LABELS) +
                                   " stage names, found " + std::to_string(labels.size()));
    ok = false;
  }
  return ok ? labels : fallback;
}

platform::Vec2 ReadVector2(const JsonReader& root, const char* key, platform::Vec2 fallback) {
  if (!root.Has(key)) return fallback;
  const nlohmann::json& v = root.Value()[key];
  auto inRange = [](const nlohmann::json& c) {
    return c.is_number() && std::isfinite(c.get<float>()) && std::fabs(c.get<float>()) <= kMaxCameraOffsetM;
  };
  // The order of these tests matters: the elements may be indexed only once v is known to be an
  // array of exactly two. One bad component rejects both.
  if (!v.is_array() || v.size() != 2 || !inRange(v[0]) || !inRange(v[1])) {
    // The limits in this text are written out by hand and must follow kMaxCameraOffsetM.
    root.Error(key, "expected [x, y] with two numbers from -100 to 100");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

bool CheckTopLevel(const nlohmann::json& json, const std::string& file, DataErrors& errors) {
  if (json.is_object()) return true;
  errors.messages.push_back(file + ": (top level): expected an object of tuning values");
  return false;
}

}  // namespace

bool ReadDataGameMain(const nlohmann::json& json, const std::string& file, game::DataGameMain& out,
                      DataErrors& errors) {
  // The list may already hold messages from other files, so success is measured against this
  // count: two before and two after still returns true.
  const size_t before = errors.messages.size();
  if (!CheckTopLevel(json, file, errors)) {
    out._levelUps = FallbackLevelUps();
    return false;
  }
  const JsonReader r(json, file, "", errors);
  // A key read below must also be listed here, or a valid file using it would be reported.
  r.RejectUnknownKeys({"PlayerSpeed", "RotatingSpeed", "BackRotatingSpeed", "ShiftSpeed", "ShiftMultiplier",
                       "ShiftSensivity", "MaxMotionAngle", "ShiftRotationLimit", "ShiftRotationCf", "LevelUps",
                       "TransformationTime", "RoomWalkTime", "RoomTeleportTime", "HitStopLength", "StatusLabels"});
  // The last two arguments are the accepted range. Fields starting at kMinDivisor must stay above
  // zero, while those starting at 0 may be switched off.
  out._playerSpeed = r.Number("PlayerSpeed", out._playerSpeed, kMinDivisor, 100);
  out._rotatingSpeed = r.Number("RotatingSpeed", out._rotatingSpeed, 0, kMaxRate);
  out._backRotatingSpeed = r.Number("BackRotatingSpeed", out._backRotatingSpeed, 0, kMaxRate);
  out._shiftSpeed = r.Number("ShiftSpeed", out._shiftSpeed, kMinDivisor, kMaxRate);
  out._shiftMultiplier = r.Number("ShiftMultiplier", out._shiftMultiplier, 0, 100);
  out._shiftSensivity = r.Number("ShiftSensivity", out._shiftSensivity, kMinDivisor, 100);  // percent of the width
  out._maxMotionAngle = r.Number("MaxMotionAngle", out._maxMotionAngle, 0, 90);
  out._shiftRotationLimit = r.Number("ShiftRotationLimit", out._shiftRotationLimit, kMinDivisor, 2);
  out._shiftRotationCf = r.Number("ShiftRotationCf", out._shiftRotationCf, 0, 100);
  out._levelUps = ReadLevelUps(r, out._levelUps);
  out._transformationTime = r.Number("TransformationTime", out._transformationTime, kMinDivisor, kMaxSeconds);
  out._roomWalkTime = r.Number("RoomWalkTime", out._roomWalkTime, kMinDivisor, kMaxSeconds);
  out._roomTeleportTime = r.Number("RoomTeleportTime", out._roomTeleportTime, kMinDivisor, kMaxSeconds);
  out._hitStopLength = r.Number("HitStopLength", out._hitStopLength, kMinDivisor, kMaxSeconds);
  out._statusLabels = ReadStatusLabels(r, out._statusLabels);
  // The asset's own three defaults cannot carry the last stage.
  if (out._levelUps.size() < REQUIRED_LEVEL_UPS) {
    // Reached only when the key is absent and the struct came in with too few thresholds, as the
    // other results of ReadLevelUps hold at least four. It counts as an error, so the function
    // then returns false.
    errors.messages.push_back(file + ": LevelUps: missing (expected at least " + std::to_string(REQUIRED_LEVEL_UPS) +
                              " ascending thresholds, one per look stage)");
    out._levelUps = FallbackLevelUps();
  }
  return errors.messages.size() == before;
}

// Unlike the game settings, no key is required here: whatever is absent keeps the value in the
// struct.
bool ReadCameraSettings(const nlohmann::json& json, const std::string& file, game::CameraSettings& out,
                        DataErrors& errors) {
  const size_t before = errors.messages.size();
  if (!CheckTopLevel(json, file, errors)) return false;
  const JsonReader r(json, file, "", errors);
  r.RejectUnknownKeys({"FollowCamPos", "FollowCamShift", "FollowShiftSpeed", "FollowRotationSpeed",
                       "CinematicShiftSpeed", "CinematicRotationSpeed"});
  out._followCamPosition = r.Vector3("FollowCamPos", out._followCamPosition, -kMaxCameraOffsetM, kMaxCameraOffsetM);
  out._followCamShift = ReadVector2(r, "FollowCamShift", out._followCamShift);
  out._shiftSpeed = r.Number("FollowShiftSpeed", out._shiftSpeed, 0, kMaxRate);
  out._rotationSpeed = r.Number("FollowRotationSpeed", out._rotationSpeed, 0, kMaxRate);
  out._cinematicShiftSpeed = r.Number("CinematicShiftSpeed", out._cinematicShiftSpeed, 0, kMaxRate);
  out._cinematicRotationSpeed = r.Number("CinematicRotationSpeed", out._cinematicRotationSpeed, 0, kMaxRate);
  return errors.messages.size() == before;
}

std::shared_ptr<const game::DataGameMain> LoadDataGameMain(const std::string& path, const std::string& displayName,
                                                           DataErrors& errors) {
  auto settings = std::make_shared<game::DataGameMain>();
  // Read errors are gathered apart so that the renaming below touches only this file's messages,
  // not those already in the caller's list.
  DataErrors fileErrors;
  std::optional<nlohmann::json> json = ReadJsonFile(path, fileErrors);
  for (std::string& m : fileErrors.messages) {
    // Messages name the file as the designer knows it, not the absolute path.
    if (m.compare(0, path.size(), path) == 0) m.replace(0, path.size(), displayName);
    errors.messages.push_back(std::move(m));
  }
  // The thresholds need replacing even when nothing was parsed, because ReadDataGameMain, which
  // otherwise guarantees four, does not run then.
  if (json)
    ReadDataGameMain(*json, displayName, *settings, errors);
  else
    settings->_levelUps = FallbackLevelUps();
  return settings;
}

std::shared_ptr<const game::CameraSettings> LoadCameraSettings(const std::string& path,
                                                               const std::string& displayName, DataErrors& errors) {
  auto settings = std::make_shared<game::CameraSettings>();
  DataErrors fileErrors;
  std::optional<nlohmann::json> json = ReadJsonFile(path, fileErrors);
  for (std::string& m : fileErrors.messages) {
    if (m.compare(0, path.size(), path) == 0) m.replace(0, path.size(), displayName);
    errors.messages.push_back(std::move(m));
  }
  // The result can be ignored because problems are already in errors. Without JSON the
  // default-constructed settings are returned as they are.
  if (json) ReadCameraSettings(*json, displayName, *settings, errors);
  return settings;
}

}  // namespace content
