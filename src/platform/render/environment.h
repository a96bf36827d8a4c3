// Scene-wide look settings: the gradient sky, hemisphere ambient, distance
// fog, the rim light that outlines figures, and shadow strength. One per
// scene, made on demand: scene.System<Environment>(). Levels set it from
// their data; the backend reads it every frame and its shaders implement
// the formulas of the helpers below, which exist so both sides (and tests)
// agree on what the numbers mean.
#pragma once

#include <memory>

#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace platform {

class Texture;

class Environment : public SceneSystem {
 public:
  explicit Environment(Scene&) {}

  // ---- sky ----
  Rgba skyTop = Rgba::Hex(0x4DA6FF);
  Rgba skyHorizon = Rgba::Hex(0xCDEBFF);
  Rgba skyBottom = Rgba::Hex(0xF2E6D9);
  // ---- ambient: blended by the normal's y from ground (down) to sky (up) ----
  Rgba ambientSky = Rgba::Hex(0xB8D4F0);
  Rgba ambientGround = Rgba::Hex(0x8C7F73);
  float ambientIntensity = 1.0f;
  // ---- fog: linear in distance from the camera ----
  bool fogEnabled = true;
  Rgba fogColour = Rgba::Hex(0xCDEBFF);
  float fogStartM = 60.0f;
  float fogEndM = 220.0f;
  // ---- rim: light added at grazing view angles (lit shader) ----
  Rgba rimColour = Rgba::Hex(0xFFFFFF);
  float rimStrength = 0.35f;
  float rimPower = 3.0f;  // exponent of (1 - |n . v|): higher is a thinner rim
  // ---- shadows ----
  float shadowStrength = 0.45f;  // 0 none .. 1 black, where the sun is blocked
  // ---- veil: a sky drawn over the whole scene (start-up: the menu's first
  // frames show before the level exists, and the level comes out of it) ----
  float veil = 0;  // 0 none .. 1 only the veil's sky is drawn: the scene is not even collected
  Rgba veilTop = skyTop, veilHorizon = skyHorizon, veilBottom = skyBottom;

  // ---- the formulas ----
  // Sky colour for a view direction with this y (-1 straight down .. 1 up):
  // horizon at 0, blending to top at 1 and to bottom at -1.
  Rgba SkyColour(float directionY) const;
  Rgba Ambient(Vec3 normal) const;  // x ambientIntensity, alpha 1
  float FogFactor(float distanceM) const;  // 0 clear .. 1 fully fog; 0 when disabled
  float Rim(Vec3 normal, Vec3 toCamera) const;  // rimStrength * (1 - |n . v|)^rimPower
  // The sky as a 1 x height texture, v = (directionY + 1) / 2.
  std::shared_ptr<Texture> MakeSkyTexture(int height = 64) const;
};

}  // namespace platform
