// The parameters of one water surface. At creation they are written into one
// property block that goes on every surface renderer of the area, and that
// the area hands to objects entering its water (WaterMaterialSwitcher). The
// names are those the water shader reads.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class MeshRenderer;
class Texture;
}  // namespace platform

namespace game {

class WaterPropertyBlockSetter : public platform::Component {
 public:
  // ---- shader property names ----
  static constexpr std::string_view WATER_COLOR = "_WaterColor";
  static constexpr std::string_view WATER_TEX = "_WaterTex";
  static constexpr std::string_view TILING = "_Tiling";
  static constexpr std::string_view TEXTURE_VISIBILITY = "_TextureVisibility";
  static constexpr std::string_view DIST_TEX = "_DistTex";
  static constexpr std::string_view DIST_TILING = "_DistTiling";
  static constexpr std::string_view WATER_HEIGHT = "_WaterHeight";
  static constexpr std::string_view WATER_DEEP = "_WaterDeep";
  static constexpr std::string_view WATER_DEPTH = "_WaterDepth";
  static constexpr std::string_view WATER_MIN_ALPHA = "_WaterMinAlpha";
  static constexpr std::string_view BORDER_COLOR = "_BorderColor";
  static constexpr std::string_view BORDER_WIDTH = "_BorderWidth";
  static constexpr std::string_view MOVE_DIRECTION = "_MoveDirection";

  // Writes this surface's values into `propertyBlock` (textures only when set).
  void SetUpPropertyBlock(platform::MaterialPropertyBlock& propertyBlock) const;
  const platform::MaterialPropertyBlock& MaterialPropertyBlock() const { return materialPropertyBlock; }

 protected:
  void OnCreate() override;

 public:
  // ---- scene data ----
  std::vector<platform::Ref<platform::MeshRenderer>> waterRenderers;  // unset entries are skipped
  platform::Rgba waterColor{0.2f, 0.6f, 0.9f, 0.8f};
  std::shared_ptr<const platform::Texture> waterTex;
  platform::Vec2 waterTile{1, 1};
  float textureVisibility = 0;
  std::shared_ptr<const platform::Texture> distortionTex;
  platform::Vec2 distortionTile{1, 1};
  float waterHeight = 0;       // metres
  float waterDeep = 1;         // metres
  float waterDepthParam = 1;
  float waterMinAlpha = 0.5f;  // 0..1
  platform::Rgba borderColor{1, 1, 1, 1};
  float borderWidth = 0.1f;
  platform::Vec2 moveDirection{0, 1};  // flow across the surface (x, z)

  platform::MaterialPropertyBlock materialPropertyBlock;  // built at creation
};

}  // namespace game
