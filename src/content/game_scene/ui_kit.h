// The look of the game's screens, one helper per kind of piece, shared by
// every panel builder: rounded cards and pills, bold white labels with a dark
// outline, bright buttons standing on a darker edge (the face sits over a
// copy of itself moved down) with a soft gloss strip across the top, and
// small icons drawn from the same rounded shapes. Sizes are canvas units of
// the 720 x 1280 reference.
#pragma once

#include <string>
#include <string_view>

#include "platform/math/math.h"

namespace platform {
class Button;
class Image;
class RectTransform;
class Scene;
class SceneNode;
class Text;
}  // namespace platform

namespace game {
class Panel;
}

namespace content {

inline const platform::Rgba kInk = platform::Rgba::Hex(0x3A2350);  // outlines: a deep plum reads better than black
inline const platform::Rgba kWhite = platform::Rgba::Hex(0xFFFFFF);
inline const platform::Rgba kGold = platform::Rgba::Hex(0xFFD23F);
inline constexpr float BUTTON_EDGE_PX = 12;  // how far the darker edge shows under a button face

// ---- pieces ----
platform::RectTransform* Element(platform::Scene& scene, std::string name, platform::SceneNode* parent,
                                 platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size);
platform::RectTransform* Stretched(platform::Scene& scene, std::string name, platform::SceneNode* parent);
platform::Image* Fill(platform::RectTransform* rt, platform::Rgba colour, float cornerRadius, bool raycast = false);
platform::Text* Label(platform::RectTransform* rt, std::string text, float size, platform::Rgba colour,
                      platform::Rgba outline, float outlineWidth);
// A shadowed rounded card.
platform::RectTransform* Card(platform::Scene& scene, platform::SceneNode* parent, platform::Vec2 position,
                              platform::Vec2 size, platform::Rgba colour);
// The coloured top of a 600-wide card.
void CardBand(platform::Scene& scene, platform::SceneNode* card, platform::Rgba colour);
platform::Button* BigButton(platform::Scene& scene, platform::SceneNode* parent, std::string name, std::string text,
                            platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size, platform::Rgba face,
                            platform::Rgba edge, platform::Rgba textOutline);
// A round button on its darker edge; the icon goes under the returned
// button's child "Face" (centred, `size` across).
platform::Button* RoundButton(platform::Scene& scene, platform::SceneNode* parent, std::string name,
                              platform::Vec2 anchor, platform::Vec2 position, float size, platform::Rgba face,
                              platform::Rgba edge);
// The win card's gold star badge, `size` across.
void StarBadge(platform::Scene& scene, platform::SceneNode* parent, platform::Vec2 position, float size);
// A full-screen panel node: group for the fades, animator, Panel; shaded
// panels dim what lies below and take every press.
game::Panel* MakePanel(platform::Scene& scene, platform::SceneNode* parent, std::string_view name, bool shaded);

// ---- icons ----
// Drawn centred under `parent` in `colour`, about `size` across.
// `background` is the colour the icon sits on (its holes) or, for the
// hand, its outline.
enum class Icon { Pause, Gear, MusicNote, Speaker, Vibration, Map, Cross, Hand };
void DrawIcon(platform::Scene& scene, platform::SceneNode* parent, Icon icon, float size, platform::Rgba colour,
              platform::Rgba background);
// The little coloured pictures of the things on the road, for the hints,
// on a plain `background` (the star's notches are cut in its colour).
enum class Picture { Star, Food, BadThing, RainCloud, DoorPair, RoomPair };
void DrawPicture(platform::Scene& scene, platform::SceneNode* parent, Picture picture, float size,
                 platform::Rgba background);

}  // namespace content
