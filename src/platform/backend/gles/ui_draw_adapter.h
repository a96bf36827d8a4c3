// The seam between the UI model (which decides what is on screen) and the
// batcher (which draws quads): turns UiSystem's draw list into batcher calls.
// Items are drawn in list order. A call draws either the screen items (the
// UI pass) or the world-space ones (the scene pass, per camera, into a world
// frame of the batcher), and a sprite name the lookup does not know draws as
// its plain colour, so a missing picture never hides a button.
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

// Which items of a draw list a call draws.
enum class UiItemSpace : uint8_t { Screen, World };

// Appends the `space` items of `items` to `batcher` (between its Begin or
// BeginWorld and End). Returns how many items were drawn.
int AppendUiDrawList(std::span<const UiDrawItem> items, UiBatcher& batcher, const FontAtlas& fonts,
                     const UiTextureLookup& textures, UiItemSpace space = UiItemSpace::Screen);

// The atlas face for a text item's font name and weight: "<font>" or
// "<font>-bold" when present, else the game's "regular" / "bold".
int FaceForText(const FontAtlas& fonts, std::string_view font, bool bold);

}  // namespace platform
