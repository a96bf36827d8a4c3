// Sits on an object that can wade into water: entering a water volume gives
// its renderer the water material with that area's parameters, leaving any
// water volume gives back the plain material and its own saved parameters at
// once (even while it is still inside another one).
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class WaterMaterialSwitcher : public platform::Component {
 protected:
  void OnCreate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 public:
  // ---- scene data ----
  platform::Ref<platform::MeshRenderer> renderer;
  std::shared_ptr<platform::Material> waterMaterial;    // while in water
  std::shared_ptr<platform::Material> diffuseMaterial;  // out of water

  platform::MaterialPropertyBlock defaulPropertyBlock;  // the renderer's own, saved at creation
};

}  // namespace game
