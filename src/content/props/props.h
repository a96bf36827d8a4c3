// The game's pick-ups, rain clouds, effect prefabs, fairy and ambient
// decorations, built from primitives as node subtrees with their game
// components set up. Scene data only: what each thing looks like, its
// trigger, and the numbers its components start from.
//
// Cheap in bulk: every kind has one mesh and one material per scene, made
// the first time it is needed (PropLibrary) and shared by every copy, so a
// level with hundreds of items draws each kind as one instanced batch.
//
// Placement: every builder puts its root at the given parent's origin with
// the foot at y = 0 (items float above it), facing +z; the caller moves the
// root. Sizes are metres, for a heroine about 1.7 m tall.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "heroine/collectible_type.h"
#include "platform/math/math.h"

namespace platform {
class MeshRenderer;
class ParticleEmitter;
class Scene;
class SceneNode;
class Templates;
}  // namespace platform

namespace content {

// ---- items ----

enum class ItemKind : uint8_t {
  // good (CollectibleType::Star)
  Star,
  Shoe,   // a glass slipper
  Gem,
  Coin,
  // food (CollectibleType::Food): cake and burger fatten, fruit slims
  Cake,
  Burger,
  Apple,
  Strawberry,
  // bad (CollectibleType::BadThing)
  Mud,
  Trash,
  BrokenMirror,
};
inline constexpr int ITEM_KIND_COUNT = 11;

// The names level files use ("star", "shoe", "gem", "coin", "cake",
// "burger", "apple", "strawberry", "mud", "trash", "mirror").
std::string_view ItemKindName(ItemKind kind);
std::optional<ItemKind> ItemKindFromName(std::string_view name);
const std::vector<std::string_view>& ItemKindNames();

game::CollectibleType CollectibleTypeOf(ItemKind kind);
// The value an item passes to the heroine unless the level gives its own:
// progress and coins for good and bad items, a change of plumpness (0..1
// scale) for food. Chosen against the tuning's LevelUps (10, 25, 45, 70).
float DefaultItemValue(ItemKind kind);

// Height of the model's centre above the road, and its trigger radius.
inline constexpr float ITEM_FLOAT_HEIGHT_M = 0.85f;
inline constexpr float ITEM_TRIGGER_RADIUS_M = 0.6f;

struct ItemOptions {
  std::optional<float> value;  // default: DefaultItemValue
  bool motion = true;          // spin and bob (off: a still model, for previews)
};

// Tree: "Item <name>" (Collectible, trigger sphere, tag "Collectible")
//         Model       (spin and bob) with the renderer
// The Collectible switches the root off on contact.
platform::SceneNode& BuildItem(platform::Scene& scene, platform::SceneNode* parent, ItemKind kind,
                               const ItemOptions& options = {});

// ---- rain clouds ----

struct RainCloudOptions {
  float affectValue = 4;   // BadCloud::_affectValue
  float heightM = 3.2f;    // cloud centre above the road
  float widthM = 2.6f;     // across the road at scale 1
};

// Tree: "RainCloud"   holder at road level
//         Cloud      (BadCloud, trigger box reaching down to the road) at
//                    cloud height, so the fade shrinks it about its middle
//           Puffs    the cloud (one renderer, the shared cloud material)
//           Rain     falling streaks (ParticleEmitter, looping)
platform::SceneNode& BuildRainCloud(platform::Scene& scene, platform::SceneNode* parent,
                                    const RainCloudOptions& options = {});

// ---- effects ----

inline constexpr std::string_view DRESS_CHANGE_EFFECT = "Prefs/dressChangeEffect";
inline constexpr std::string_view STAR_PARTS_EFFECT = "Prefs/starPartsEffect";
inline constexpr std::string_view BAD_EFFECT = "Prefs/badEffect";

// Registers the three burst prefabs. Each instance is one node with one
// one-shot emitter that does not play by itself: the effects manager plays
// it. dressChange: pink and gold sparkles, stars and glitter bursting
// around her; starParts: small golden star shards flying out; bad: brown
// and grey splat puffs.
void RegisterEffectTemplates(platform::Templates& templates);

// Tree: "Fairy" (Fairy: flight curves, HEIGHT, RANGE, TIME)
//         Model   glowing body, head, wings, wand (hidden until a flight)
//         Trail   sparkle trail in world space (not under Model, so the
//                 trail lives out after the model hides)
platform::SceneNode& BuildFairy(platform::Scene& scene, platform::SceneNode* parent);

// Tree: "CollectGlow" (CollectGlowEffect with its good and bad materials)
//         GlowSphere  a glow sphere about her middle
// Meant as a child of the heroine's root (at her feet).
platform::SceneNode& BuildCollectGlow(platform::Scene& scene, platform::SceneNode* parent);

// ---- decorations with ambient motion ----

enum class DecorKind : uint8_t {
  FlowerBed,      // rocks gently (sway)
  Balloon,        // a bunch of balloons shuttling up and down on a string
  FloatingHeart,  // spins, bobs and pulses
  LampPost,       // still post, glowing lamp
  DriftCloud,     // white cloud drifting, back to its start on a level change
};
inline constexpr int DECOR_KIND_COUNT = 5;

std::string_view DecorKindName(DecorKind kind);  // "flowerbed", "balloon", "heart", "lamppost", "driftcloud"
std::optional<DecorKind> DecorKindFromName(std::string_view name);

struct DecorOptions {
  int variant = 0;                       // colour set, taken modulo the kind's sets
  platform::Vec3 drift{0, 0, 0.6f};      // DriftCloud: metres per second along its own axes
  float shuttleHeightM = 0.6f;           // Balloon: rise between its two ends
};

platform::SceneNode& BuildDecoration(platform::Scene& scene, platform::SceneNode* parent, DecorKind kind,
                                     const DecorOptions& options = {});

// ---- water ----

struct WaterLook {
  platform::Vec2 sizeM{8, 8};
  platform::Rgba waterColor = platform::Rgba::Hex(0x2FB8E6, 0.85f);
  platform::Rgba borderColor = platform::Rgba::Hex(0xFFFFFF, 0.9f);
  platform::Vec2 waterTile{2, 2};
  float textureVisibility = 0.6f;
  platform::Vec2 distortionTile{1, 1};
  float waterHeight = 0.06f;     // wave height, metres
  float waterDeep = 0.6f;        // 0..1: how much darker the deep middle is
  float waterDepthParam = 1.5f;  // metres from the edge to the full colour
  float waterMinAlpha = 0.35f;
  float borderWidth = 0.35f;
  platform::Vec2 moveDirection{0.05f, 0.03f};
};

// Tree: "Water" (the water area: trigger box tagged "Water", the surface's
//                parameters in a property block)
//         Surface  flat plane at y = 0 with the shared water material
platform::SceneNode& BuildWater(platform::Scene& scene, platform::SceneNode* parent, const WaterLook& look = {});

// ---- inspection (tests, the viewer) ----

// The first renderer of a built prop (its model), or nullptr.
platform::MeshRenderer* PropRenderer(const platform::SceneNode& root);

}  // namespace content
