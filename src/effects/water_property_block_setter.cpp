/*
 * Packs the surface fields into one block at creation and puts it on the listed renderers; field
 * changes made later reach that block only through another SetUpPropertyBlock call.
 */
#include "effects/water_property_block_setter.h"

#include "platform/scene/time.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void WaterPropertyBlockSetter::OnCreate() {
  materialPropertyBlock = {};
  // The block must be filled before the loop below hands it to the renderers.
  SetUpPropertyBlock(materialPropertyBlock);
  for (const auto& r : waterRenderers)
    if (platform::MeshRenderer* renderer = r.Get()) renderer->SetPropertyBlock(materialPropertyBlock);
}

void WaterPropertyBlockSetter::SetUpPropertyBlock(platform::MaterialPropertyBlock& propertyBlock) const {
  propertyBlock.SetColour(WATER_COLOR, waterColor);
  propertyBlock.SetColour(BORDER_COLOR, borderColor);
  // Two tiling factors travel in a four-component vector with the rest zero: the default tile {1,
  // 1} becomes (1, 1, 0, 0).
  propertyBlock.SetVector(TILING, {waterTile.x, waterTile.y, 0, 0});
  propertyBlock.SetVector(DIST_TILING, {distortionTile.x, distortionTile.y, 0, 0});
  // The flow lies in the surface plane: (x, 0, z).
  propertyBlock.SetVector(MOVE_DIRECTION, {moveDirection.x, 0, moveDirection.y, 0});
  // An unset texture writes nothing, so a block that already held one keeps it; OnCreate starts
  // from an empty block.
  if (waterTex) propertyBlock.SetTexture(WATER_TEX, waterTex);
  if (distortionTex) propertyBlock.SetTexture(DIST_TEX, distortionTex);
  propertyBlock.SetFloat(TEXTURE_VISIBILITY, textureVisibility);
  propertyBlock.SetFloat(WATER_HEIGHT, waterHeight);
  propertyBlock.SetFloat(WATER_DEEP, waterDeep);
  propertyBlock.SetFloat(WATER_DEPTH, waterDepthParam);
  propertyBlock.SetFloat(WATER_MIN_ALPHA, waterMinAlpha);
  propertyBlock.SetFloat(BORDER_WIDTH, borderWidth);
}

}  // namespace game
