/*
 * Evaluates the sky, ambient, fog and rim formulas from the current settings, and bakes the sky
 * gradient into a one-pixel-wide texture through the same SkyColour() used for single directions.
 */
#include "platform/render/environment.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"

namespace platform {

Rgba Environment::SkyColour(float directionY) const {
  const float y = std::clamp(directionY, -1.0f, 1.0f);
  return y >= 0 ? Lerp(skyHorizon, skyTop, y) : Lerp(skyHorizon, skyBottom, -y);
}

Rgba Environment::Ambient(Vec3 normal) const {
  const float t = Clamp01(SafeNormalize(normal, axis::Up).y * 0.5f + 0.5f);
  const Rgba c = Lerp(ambientGround, ambientSky, t);
  return {c.r * ambientIntensity, c.g * ambientIntensity, c.b * ambientIntensity, 1.0f};
}

float Environment::FogFactor(float distanceM) const {
  if (!fogEnabled) return 0.0f;
  // An empty or reversed range becomes a hard step at fogStartM: with both at 60, 59 gives 0 and
  // 60 gives 1.
  if (fogEndM <= fogStartM) return distanceM >= fogStartM ? 1.0f : 0.0f;
  return InverseLerp(fogStartM, fogEndM, distanceM);
}

float Environment::Rim(Vec3 normal, Vec3 toCamera) const {
  const float facing = std::abs(glm::dot(SafeNormalize(normal), SafeNormalize(toCamera)));
  return rimStrength * std::pow(1.0f - Clamp01(facing), rimPower);
}

std::shared_ptr<Texture> Environment::MakeSkyTexture(int height) const {
  height = std::max(2, height);
  auto t = std::make_shared<Texture>(1, height);
  // Samples at texel centres, bottom row first: height 2 takes directionY -0.5, then 0.5.
  for (int y = 0; y < height; ++y) t->SetPixel(0, y, SkyColour((static_cast<float>(y) + 0.5f) / height * 2.0f - 1.0f));
  t->name = "Sky";
  return t;
}

}  // namespace platform
