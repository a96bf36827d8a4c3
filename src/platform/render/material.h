// How a surface is drawn: which of the backend's shaders, its fixed state
// (queue, blending, culling, depth writes) and its named values. Materials
// are shared (shared_ptr) by every renderer that uses them; a renderer that
// needs its own values either asks MeshRenderer::GetMaterial for a private
// copy or, cheaper, overrides a few values with a MaterialPropertyBlock.
//
// Shaders (the backend implements each; an unknown name is logged and drawn
// as "lit"):
//   lit          hemisphere ambient + one directional light + rim + fog, opaque
//   unlit        colour x texture x vertex colour, fog, no lighting
//   transparent  lit, alpha blended, no depth writes, drawn back to front
//   glow         additive halo, brightest facing the camera edge-on (fresnel)
//   water        waves in the vertex stage, shallow/deep blend, foam, alpha
//   sky          the environment's gradient behind everything
//   particle     camera-facing sprites of a ParticleEmitter
// Setting a shader fills in its values that are missing with defaults, so
// Entries() always lists everything the shader reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/material_properties.h"

namespace platform {

namespace shader {
inline constexpr std::string_view Lit = "lit";
inline constexpr std::string_view Unlit = "unlit";
inline constexpr std::string_view Transparent = "transparent";
inline constexpr std::string_view Glow = "glow";
inline constexpr std::string_view Water = "water";
inline constexpr std::string_view Sky = "sky";
inline constexpr std::string_view Particle = "particle";
}  // namespace shader

// Draw order buckets: lower queues draw first. Opaque queues draw front to
// back (early depth rejection), transparent ones back to front.
inline constexpr int QUEUE_BACKGROUND = 1000;
inline constexpr int QUEUE_OPAQUE = 2000;
inline constexpr int QUEUE_TRANSPARENT = 3000;  // from QUEUE_TRANSPARENT_FROM on, sorted back to front
inline constexpr int QUEUE_TRANSPARENT_FROM = 2500;
inline constexpr int QUEUE_OVERLAY = 4000;

enum class BlendMode : uint8_t {
  Opaque,         // no blending
  Alpha,          // src * a + dst * (1 - a)
  Additive,       // src * a + dst
  Premultiplied,  // src + dst * (1 - a)
};
enum class CullMode : uint8_t { Back, Front, Off };

class Material : public PropertyMap {
 public:
  // ---- construction ----
  explicit Material(std::string_view shaderName = shader::Lit, std::string materialName = {});
  static std::shared_ptr<Material> Create(std::string_view shaderName, Rgba colour = {}, std::string materialName = {});
  // A separate copy (name gets " (Instance)"), sharing only textures.
  std::shared_ptr<Material> Clone() const;

  // ---- shader and fixed state ----
  const std::string& Shader() const { return shader_; }
  // Also resets queue, blend, cull and depth writes to the shader's defaults
  // (set those after), and adds the shader's missing values.
  void SetShader(std::string_view shaderName);
  static bool IsKnownShader(std::string_view shaderName);
  bool IsTransparent() const { return renderQueue >= QUEUE_TRANSPARENT_FROM; }

  // ---- common values ----
  Rgba MainColour() const { return GetColour(mainColourId_); }
  void SetMainColour(Rgba colour) { SetColour(mainColourId_, colour); }

  // ---- data-driven names ----
  // Makes `alias` (a name found in data) drive `target` (a well-known name)
  // on every material and block; see DATA_PROPERTY_ALIASES for the built-in
  // ones. Call at start-up, before materials are filled from data.
  static void SetAlias(std::string_view alias, std::string_view target) { PropertyId::SetAlias(alias, target); }

  // ---- state read by the backend ----
  std::string name;
  int renderQueue = QUEUE_OPAQUE;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;

 private:
  std::string shader_;
  PropertyId mainColourId_;
};

// Per-renderer overrides of material values, without copying the material
// (a flash on hit, a tint per runner). A value in the block wins over the
// material's for every submesh of that renderer.
class MaterialPropertyBlock : public PropertyMap {
 public:
  MaterialPropertyBlock() = default;
  bool Empty() const { return EmptyProperties(); }
  void Clear() { ClearProperties(); }
};

// The value a draw uses: the renderer's block first, then the material;
// nullptr when neither has it.
const PropertyValue* ResolveProperty(const Material& material, const MaterialPropertyBlock* block, PropertyId id);

}  // namespace platform
