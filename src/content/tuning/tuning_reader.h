// Reads the two tuning assets (assets/tuning/game.json for the heroine and
// the HUD, assets/tuning/camera.json for the camera) and checks them before
// the game sees them: types, ranges, the divisors the game relies on being
// positive, four ascending progress thresholds and four stage names. JSON
// keys are the property names of the assets:
//
//   {"PlayerSpeed": 7, "LevelUps": [10, 25, 45, 70],
//    "StatusLabels": ["DIRTY", "SPORT", "LADY", "PRINCESS"], ...}
//   {"FollowCamPos": [0, 4, -6.5], "FollowCamShift": [0, 1.2], ...}
//
// A missing key keeps the asset's default. A bad value is reported (file,
// JSON path, what was expected) and its default used, so the result is
// always playable; the readers return false when anything was reported.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "content/data/json_reader.h"
#include "game/camera_settings.h"
#include "game/data_game_main.h"

namespace content {

// What a bad or too short threshold list is replaced by: the asset's
// defaults continued by one more step, so the last stage has an upper limit.
inline const std::vector<float>& FallbackLevelUps() {
  static const std::vector<float> values{10, 20, 30, 40};
  return values;
}

inline constexpr size_t REQUIRED_LEVEL_UPS = 4;     // one upper limit per look stage
inline constexpr size_t REQUIRED_STATUS_LABELS = 4; // one name per look stage

// ---- from parsed JSON ----
bool ReadDataGameMain(const nlohmann::json& json, const std::string& file, game::DataGameMain& out,
                      DataErrors& errors);
bool ReadCameraSettings(const nlohmann::json& json, const std::string& file, game::CameraSettings& out,
                        DataErrors& errors);

// ---- from files ----
// Never null: a file that cannot be read or parsed gives the defaults (with
// the fallback thresholds), reported under `displayName`.
std::shared_ptr<const game::DataGameMain> LoadDataGameMain(const std::string& path, const std::string& displayName,
                                                           DataErrors& errors);
std::shared_ptr<const game::CameraSettings> LoadCameraSettings(const std::string& path,
                                                               const std::string& displayName, DataErrors& errors);

}  // namespace content
