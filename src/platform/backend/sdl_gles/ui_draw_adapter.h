// The seam between the UI model (which decides what is on screen) and the
// batcher (which draws quads): turns UiSystem's draw list into batcher calls.
// Items are drawn in list order. World-space items are left to the scene
// renderer's 3D pass (they need the camera), and a sprite name the lookup
// does not know draws as its plain colour, so a missing picture never hides
// a button.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include <GLES3/gl3.h>

namespace platform {

class FontAtlas;
class UiBatcher;
struct UiDrawItem;

// Resolves an item's texture to a GL texture name: `id` when non-zero (a
// backend handle), else the sprite `name`. 0 = unknown.
using UiTextureLookup = std::function<GLuint(std::string_view name, uint32_t id)>;

// Appends `items` to `batcher` (between its Begin and End). Returns how many
// items were drawn (world-space ones are skipped).
int AppendUiDrawList(std::span<const UiDrawItem> items, UiBatcher& batcher, const FontAtlas& fonts,
                     const UiTextureLookup& textures);

// The atlas face for a text item's font name and weight: "<font>" or
// "<font>-bold" when present, else the game's "regular" / "bold".
int FaceForText(const FontAtlas& fonts, std::string_view font, bool bold);

}  // namespace platform
