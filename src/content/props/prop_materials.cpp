/*
 * Builds the materials and sprite textures that PropLibrary caches. MakePropMaterial uses Lit,
 * Glow and SeeThrough for the values a shader family has in common, then adds what a single kind
 * needs on top. MakePropSprite passes a formula for the alpha at a point to Sprite, which samples
 * it over the whole image. Nothing is kept between calls; sharing is left to the library.
 */
#include <algorithm>
#include <cmath>

#include "content/props/prop_meshes.h"

namespace content {

using platform::Material;
using platform::Rgba;
namespace prop = platform::prop;
namespace shader = platform::shader;

namespace {

std::shared_ptr<Material> Lit(const char* name, float rim, Rgba emissionColour = {0, 0, 0, 1}, float emission = 0) {
  auto m = Material::Create(shader::Lit, Rgba{1, 1, 1, 1}, name);
  m->SetFloat(prop::RimStrength, rim);
  m->SetColour(prop::EmissionColor, emissionColour);
  m->SetFloat(prop::Emission, emission);
  return m;
}

std::shared_ptr<Material> Glow(const char* name, Rgba colour, float power, Rgba emissionColour = {0, 0, 0, 1},
                               float emission = 0) {
  auto m = Material::Create(shader::Glow, colour, name);
  m->SetFloat(prop::GlowPower, power);
  m->SetColour(prop::EmissionColor, emissionColour);
  m->SetFloat(prop::Emission, emission);
  return m;
}

// See-through, but writing depth: a closed model drawn this way hides its
// own back parts instead of showing them through the front.
std::shared_ptr<Material> SeeThrough(const char* name, Rgba colour, float rim) {
  auto m = Material::Create(shader::Transparent, colour, name);
  m->SetColour("_BaseColor", colour);
  m->SetFloat(prop::RimStrength, rim);
  m->depthWrite = true;
  return m;
}

// Eases from 0 at e0 to 1 at e1 and holds outside them: Smooth(-0.2, 1, 0.4) has t = 0.5 and gives
// 0.5. The edges must differ, as their gap is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A white sprite whose alpha is `alpha(x, y)` over -1..1, supersampled 3 x 3
// so hard shapes keep smooth edges.
template <class F>
std::shared_ptr<platform::Texture> Sprite(int size, const char* name, F alpha) {
  auto t = std::make_shared<platform::Texture>(size, size);
  t->name = name;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = 0;
      for (int sy = 0; sy < 3; ++sy)
        for (int sx = 0; sx < 3; ++sx) {
          const float u = ((x + (sx + 0.5f) / 3.0f) / size) * 2 - 1;
          const float v = ((y + (sy + 0.5f) / 3.0f) / size) * 2 - 1;
          // Clamped before averaging, so a formula may overshoot 1 without one bright sample
          // outweighing its eight neighbours in the pixel.
          a += std::clamp(alpha(u, v), 0.0f, 1.0f) / 9.0f;
        }
      t->SetPixel(x, y, Rgba{1, 1, 1, a});
    }
  return t;
}

// Folds the point into half of one tip by symmetry, then tests it against that tip's single
// straight edge.
bool InsideStar(float x, float y, int points, float outer, float inner) {
  const float r = std::sqrt(x * x + y * y);
  if (r < 1e-5f) return true;
  // Angle from straight up, folded into one tip's half sector.
  const float sector = 3.14159265f / points;
  float a = std::atan2(x, y);
  // With five points a sector is 36 degrees: a point at 60 degrees is past the notch and mirrors
  // to 72 - 60 = 12, one at 100 wraps to 28.
  a = std::fmod(std::fabs(a), 2 * sector);
  if (a > sector) a = 2 * sector - a;
  // The edge runs from the tip (angle 0, outer) to the notch (sector, inner).
  const float tipX = 0, tipY = outer;
  const float notchX = inner * std::sin(sector), notchY = inner * std::cos(sector);
  const float px = r * std::sin(a), py = r * std::cos(a);
  // The sign tells the side of the edge: the centre gives -notchX * outer, which is negative, so
  // zero or less is inside.
  const float cross = (notchX - tipX) * (py - tipY) - (notchY - tipY) * (px - tipX);
  return cross <= 0;
}

}  // namespace

std::shared_ptr<Material> MakePropMaterial(PropMaterial material) {
  switch (material) {
    case PropMaterial::Painted: return Lit("PropPainted", 0.6f);
    case PropMaterial::Gold: return Lit("PropGold", 1.8f, Rgba::Hex(0xFFB000), 0.28f);
    case PropMaterial::Glass: {
      auto m = SeeThrough("PropGlass", Rgba{0.85f, 0.97f, 1.0f, 0.88f}, 2.4f);
      m->SetColour(prop::EmissionColor, Rgba::Hex(0x6FD0FF));
      m->SetFloat(prop::Emission, 0.3f);
      return m;
    }
    case PropMaterial::Gem: return Lit("PropGem", 1.6f, Rgba::Hex(0xFF3D9E), 0.3f);
    case PropMaterial::Food: return Lit("PropFood", 0.7f, Rgba::Hex(0xFFF0D0), 0.06f);
    case PropMaterial::Dirty: return Lit("PropDirty", 0.25f);
    case PropMaterial::Mirror: return Lit("PropMirror", 1.2f, Rgba::Hex(0xC8E4FF), 0.08f);
    case PropMaterial::RainCloud: return SeeThrough("RainCloud", Rgba{0.78f, 0.8f, 0.86f, 1.0f}, 0.5f);
    case PropMaterial::WhiteCloud: return Material::Create(shader::Unlit, Rgba{1, 1, 1, 1}, "DriftCloud");
    case PropMaterial::FairyGlow: return Lit("FairyGlow", 1.5f, Rgba::Hex(0xFF9AD8), 0.22f);
    case PropMaterial::FairyWings: {
      auto m = SeeThrough("FairyWings", Rgba{0.82f, 0.95f, 1.0f, 0.55f}, 2.2f);
      m->SetColour(prop::EmissionColor, Rgba::Hex(0xCFF4FF));
      m->SetFloat(prop::Emission, 0.4f);
      m->cull = platform::CullMode::Off;
      // SeeThrough has switched depth writing on, so this must come after it; with depth written,
      // the nearer wing could hide the one behind instead of showing it through.
      m->depthWrite = false;
      return m;
    }
    case PropMaterial::LampLight: return Lit("LampLight", 1.0f, Rgba::Hex(0xFFE6A0), 0.9f);
    case PropMaterial::GlowGood: return Glow("CollectGlowGood", Rgba::Hex(0xFFE27A, 0.42f), 2.2f, Rgba::Hex(0xFFC94D), 0.15f);
    case PropMaterial::GlowBad: return Glow("CollectGlowBad", Rgba::Hex(0x7A4A2C, 0.5f), 2.2f);
    case PropMaterial::Balloon: return Lit("Balloon", 1.4f, Rgba::Hex(0xFFFFFF), 0.08f);
    case PropMaterial::Heart: return Lit("FloatingHeart", 1.3f, Rgba::Hex(0xFF4F9A), 0.35f);
    case PropMaterial::Water: {
      auto m = std::make_shared<Material>(shader::Water, "Water");
      const WaterLook look;
      m->SetColour("_WaterColor", look.waterColor);
      m->SetColour("_BorderColor", look.borderColor);
      m->SetVector("_Tiling", {look.waterTile.x, look.waterTile.y, 0, 0});
      m->SetVector("_DistTiling", {look.distortionTile.x, look.distortionTile.y, 0, 0});
      // The 2D direction lies on the ground, so its y goes into z, unlike the tilings, which fill
      // x and y.
      m->SetVector("_MoveDirection", {look.moveDirection.x, 0, look.moveDirection.y, 0});
      m->SetFloat("_TextureVisibility", look.textureVisibility);
      m->SetFloat("_WaterHeight", look.waterHeight);
      m->SetFloat("_WaterDeep", look.waterDeep);
      m->SetFloat("_WaterDepth", look.waterDepthParam);
      m->SetFloat("_WaterMinAlpha", look.waterMinAlpha);
      m->SetFloat("_BorderWidth", look.borderWidth);
      return m;
    }
    case PropMaterial::Count: break;
  }
  // Reached for Count or a value outside the enum: callers get the Painted look rather than null.
  return Lit("PropPainted", 0.6f);
}

std::shared_ptr<platform::Texture> MakePropSprite(PropSprite sprite) {
  switch (sprite) {
    case PropSprite::RainStreak:
      // Bright at the falling end (bottom), fading up the tail.
      return Sprite(32, "RainStreak", [](float x, float y) {
        const float across = std::exp(-(x * x) / (0.06f * 0.06f));
        // Rises from 0 at y = -1 to full at -0.75, holds to -0.2, then fades to 0 at the top;
        // midway through the fade, at 0.4, it is 0.5.
        const float along = Smooth(-1.0f, -0.75f, y) * (1 - Smooth(-0.2f, 1.0f, y)) + 0.0f;
        return across * along * 1.2f;
      });
    case PropSprite::Sparkle:
      return Sprite(64, "Sparkle", [](float x, float y) {
        const float ax = std::fabs(x), ay = std::fabs(y);
        // Each product is one ray, thin across (22) and long along (2.6): at (0, 0.5) the upright
        // one gives exp(-1.3), about 0.27, and the level one almost nothing.
        const float rays = std::exp(-ax * 22) * std::exp(-ay * 2.6f) + std::exp(-ay * 22) * std::exp(-ax * 2.6f);
        const float diag = 0.35f * (std::exp(-std::fabs(x - y) * 18) + std::exp(-std::fabs(x + y) * 18)) *
                           std::exp(-(ax + ay) * 3.5f);
        const float core = std::exp(-(x * x + y * y) * 28);
        // At the centre this is 2 + 0.7 + 1 = 3.7, which Sprite cuts to 1, so the glint has a
        // solid middle.
        return rays + diag + core;
      });
    case PropSprite::StarShard:
      return Sprite(48, "StarShard", [](float x, float y) {
        // Adding to y moves the star down: its upper tip lands at 0.95 - 0.06 = 0.89.
        const bool in = InsideStar(x, y + 0.06f, 5, 0.95f, 0.42f);
        return in ? 1.0f : 0.0f;
      });
    case PropSprite::Puff:
      return Sprite(64, "Puff", [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        const float a = std::atan2(y, x);
        // Two waves make the outline lumpy between 0.72 and 0.88, clear of the sprite's border at
        // 1. Their whole-number counts, 3 and 7, let it close without a step where atan2 jumps
        // from pi to -pi.
        const float edge = 0.8f + 0.05f * std::sin(3 * a + 0.7f) + 0.03f * std::sin(7 * a + 2.1f);
        return (1 - Smooth(edge - 0.35f, edge, r)) * (0.7f + 0.3f * (1 - r));
      });
    case PropSprite::Count: break;
  }
  return platform::MakeSoftDot();
}

}  // namespace content
