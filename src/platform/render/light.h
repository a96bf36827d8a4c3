// The sun: one directional light whose rays travel along its node's
// forward. The backend lights with the first active one (RenderWorld::
// MainLight) plus the Environment's ambient and rim; with none, surfaces
// get ambient only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace platform {

class Light : public Component {
 public:
  // ---- settings (read every frame) ----
  Rgba colour = Rgba::Hex(0xFFF4E0);
  float intensity = 1.0f;  // multiplies colour; 1 is full sun
  bool castShadows = true;

  // ---- direction ----
  Vec3 Direction() const;         // unit, the way the light travels (node forward)
  Vec3 ToLight() const { return -Direction(); }  // unit, from a surface towards the light

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

}  // namespace platform
