// The meshes, materials and sprites of the props, made once per scene on
// first use and shared by every copy: one Mesh and one Material per kind, so
// hundreds of items on a level stay a handful of instanced draws. Reached
// as scene.System<PropLibrary>(); it lives and dies with the scene.
#pragma once

#include <array>
#include <memory>

#include "content/props/props.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace content {

// Models other than the items, one mesh each.
enum class PropMesh : uint8_t {
  RainCloud,
  DriftCloud,
  FairyBody,
  FairyWings,
  GlowSphere,
  FlowerSoil,
  FlowerBed0,
  FlowerBed1,
  FlowerBed2,
  Balloons,
  BalloonString,
  Heart,
  LampPost,
  LampGlass,
  WaterPlane,
  Count,
};

// Materials shared by several props.
enum class PropMaterial : uint8_t {
  Painted,      // lit, white: vertex colours carry the look
  Gold,         // lit, warm emission and a strong rim: stars, coins
  Glass,        // see-through, bright rim, depth written: the slipper
  Gem,          // lit, cool emission
  Food,         // lit, a little rim: food looks fresh
  Dirty,        // lit, no rim: mud and trash look dull
  Mirror,       // lit, silvery emission for the shards
  RainCloud,    // see-through (alpha in "_BaseColor"), depth written
  WhiteCloud,   // unlit soft white
  FairyGlow,    // lit, strong pink-white emission
  FairyWings,   // see-through, two-sided, bright rim
  LampLight,    // lit, warm emission: the lamp's globe
  GlowGood,     // glow: the collect pulse after a good item
  GlowBad,      // glow: the collect pulse after a bad item
  Balloon,      // lit, glossy rim: balloons
  Heart,        // lit, pink emission
  Water,        // water shader with the water properties
  Count,
};

enum class PropSprite : uint8_t {
  RainStreak,  // a thin vertical streak
  Sparkle,     // four-pointed glint
  StarShard,   // small five-pointed star
  Puff,        // lumpy soft blob (splats)
  Count,
};

class PropLibrary : public platform::SceneSystem {
 public:
  explicit PropLibrary(platform::Scene&) {}

  // ---- shared resources (made on first use) ----
  const std::shared_ptr<const platform::Mesh>& Item(ItemKind kind);
  const std::shared_ptr<const platform::Mesh>& Mesh(PropMesh mesh);
  const std::shared_ptr<platform::Material>& Material(PropMaterial material);
  // The material an item kind draws with (one per kind, shared).
  const std::shared_ptr<platform::Material>& ItemMaterial(ItemKind kind);
  const std::shared_ptr<const platform::Texture>& Sprite(PropSprite sprite);
  // A sprite made ahead, off this thread (MakePropSprite, as Sprite would
  // make it); kept unless Sprite made it already.
  void OfferSprite(PropSprite sprite, std::shared_ptr<const platform::Texture> made);

 private:
  std::array<std::shared_ptr<const platform::Mesh>, ITEM_KIND_COUNT> items_;
  std::array<std::shared_ptr<const platform::Mesh>, static_cast<size_t>(PropMesh::Count)> meshes_;
  std::array<std::shared_ptr<platform::Material>, static_cast<size_t>(PropMaterial::Count)> materials_;
  std::array<std::shared_ptr<const platform::Texture>, static_cast<size_t>(PropSprite::Count)> sprites_;
};

}  // namespace content
