/*
 * Swaps a renderer's material and property block together on tagged trigger events, keeping no
 * count of the volumes entered.
 */
#include "effects/water_material_switcher.h"

#include "effects/water_area.h"
#include "platform/scene/time.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"

namespace game {

void WaterMaterialSwitcher::OnCreate() {
  defaulPropertyBlock = {};
  // Parameters put on the renderer after this point are not in the saved block, so leaving water
  // drops them.
  if (renderer) defaulPropertyBlock = renderer->PropertyBlock();
}

void WaterMaterialSwitcher::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag(WaterArea::TAG_NAME)) return;
  const auto* area = other.Node().GetComponent<WaterArea>();
  const platform::MaterialPropertyBlock* block = area ? area->WaterPropertyBlock() : nullptr;
  // Checked before either setter call, so an area without a block leaves the plain material
  // untouched.
  if (!block || !renderer) return;
  renderer->SetSharedMaterial(waterMaterial);
  renderer->SetPropertyBlock(*block);
}

void WaterMaterialSwitcher::OnTriggerExit(platform::Collider& other) {
  if (!other.CompareTag(WaterArea::TAG_NAME) || !renderer) return;
  renderer->SetSharedMaterial(diffuseMaterial);
  renderer->SetPropertyBlock(defaulPropertyBlock);
}

}  // namespace game
