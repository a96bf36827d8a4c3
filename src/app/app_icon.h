// The game's desktop icon, drawn here rather than shipped: a rounded tile
// in the pink-to-plum of the game's buttons with a gold star on a white
// disc, the star the heroine collects. `runner --write-icon FILE` writes it
// as a PNG; the install step puts it where desktops look for icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

inline constexpr int APP_ICON_SIZE = 256;  // pixels on a side

// RGBA8 rows top-down, `size` x `size`, edges smoothed by supersampling.
std::vector<uint8_t> DrawAppIcon(int size = APP_ICON_SIZE);
// False (with a message on stderr) when the PNG cannot be written.
bool WriteAppIcon(const std::string& path);

}  // namespace app
