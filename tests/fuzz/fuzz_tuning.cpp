// libFuzzer: the two tuning files. The same bytes go to both readers; each
// reports what it does not know.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/tuning/tuning_reader.h"
#include "game/camera_settings.h"
#include "game/data_game_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  content::DataErrors errors;
  if (auto json = content::ParseJsonText(text, "tuning.json", errors)) {
    game::DataGameMain game;
    content::ReadDataGameMain(*json, "game.json", game, errors);
    game::CameraSettings camera;
    content::ReadCameraSettings(*json, "camera.json", camera, errors);
  }
  return 0;
}
