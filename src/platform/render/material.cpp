/*
 * Turns a shader name into the fixed state and starting values a material needs. Construction and
 * later shader changes both go through SetShader, which looks the name up in one constant table,
 * overwrites the queue, blend, cull and depth fields, then adds only the values the inherited
 * PropertyMap lacks. ResolveProperty later chooses between such a material and a per-renderer
 * block.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

struct ShaderDefaults {
  std::string_view name;
  int queue;
  BlendMode blend;
  CullMode cull;
  bool depthWrite;
};

constexpr ShaderDefaults kShaders[] = {
    {shader::Lit, QUEUE_OPAQUE, BlendMode::Opaque, CullMode::Back, true},
    {shader::Unlit, QUEUE_OPAQUE, BlendMode::Opaque, CullMode::Back, true},
    {shader::Transparent, QUEUE_TRANSPARENT, BlendMode::Alpha, CullMode::Back, false},
    {shader::Glow, QUEUE_TRANSPARENT, BlendMode::Additive, CullMode::Back, false},
    {shader::Water, QUEUE_TRANSPARENT, BlendMode::Alpha, CullMode::Back, false},
    {shader::Sky, QUEUE_BACKGROUND, BlendMode::Opaque, CullMode::Off, false},
    {shader::Particle, QUEUE_TRANSPARENT, BlendMode::Alpha, CullMode::Off, false},
};

const ShaderDefaults* FindShader(std::string_view name) {
  for (const ShaderDefaults& s : kShaders)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

// name is initialised before SetShader runs, because its warning prints it. The colour id is
// interned once here, so MainColour needs no name lookup.
Material::Material(std::string_view shaderName, std::string materialName)
    : name(std::move(materialName)), mainColourId_(PropertyId::Of(prop::Color)) {
  SetShader(shaderName);
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, Rgba colour, std::string materialName) {
  auto m = std::make_shared<Material>(shaderName, std::move(materialName));
  m->SetMainColour(colour);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  // Copying rather than constructing from the shader name keeps state changed after SetShader,
  // such as a custom renderQueue.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

bool Material::IsKnownShader(std::string_view shaderName) { return FindShader(shaderName) != nullptr; }

void Material::SetShader(std::string_view shaderName) {
  // The requested name is stored even when unknown, so Shader() still returns it while everything
  // below follows the lit row.
  shader_ = std::string(shaderName);
  const ShaderDefaults* s = FindShader(shaderName);
  if (!s) {
    Log::Warning("render", "material '" + name + "': unknown shader '" + shader_ + "', drawn as lit");
    s = FindShader(shader::Lit);
  }
  renderQueue = s->queue;
  blend = s->blend;
  cull = s->cull;
  depthWrite = s->depthWrite;

  // Filling only gaps lets a colour set earlier survive a shader change; the four state fields
  // above are overwritten regardless.
  auto ensure = [this](std::string_view n, PropertyValue v) {
    const PropertyId id = PropertyId::Of(n);
    if (!Has(id)) Set(id, std::move(v));
  };
  const std::string_view sh = s->name;
  const bool glow = sh == shader::Glow;
  if (sh != shader::Sky && sh != shader::Water) {
    ensure(prop::Color, Rgba{});
    ensure(prop::MainTexST, Vec4(1, 1, 0, 0));
  }
  if (sh == shader::Lit || sh == shader::Transparent || glow) {
    ensure(prop::EmissionColor, glow ? Rgba{} : Rgba{0, 0, 0, 1});
    ensure(prop::Emission, glow ? 1.0f : 0.0f);
  }
  if (sh == shader::Lit || sh == shader::Unlit || sh == shader::Transparent) ensure(prop::Fatness, 0.0f);
  if (sh == shader::Lit || sh == shader::Transparent) ensure(prop::RimStrength, 1.0f);
  if (glow) ensure(prop::GlowPower, 2.0f);
  if (sh == shader::Water) {
    ensure(prop::ShallowColor, Rgba::Hex(0x4FD6E8, 0.8f));
    ensure(prop::DeepColor, Rgba::Hex(0x1A6FB5, 0.95f));
    ensure(prop::FoamColor, Rgba::Hex(0xFFFFFF));
    ensure(prop::WaveHeight, 0.08f);
    ensure(prop::WaveLength, 3.0f);
    ensure(prop::WaveSpeed, 0.8f);
  }
  if (sh != shader::Sky) ensure(prop::Transparency, 0.0f);
}

// The first hit wins whatever kind it holds: a float in the block hides a colour in the material.
// The pointer leads into the map that matched, so adding or removing entries there can invalidate
// it.
const PropertyValue* ResolveProperty(const Material& material, const MaterialPropertyBlock* block, PropertyId id) {
  if (block)
    if (const PropertyValue* v = block->Find(id)) return v;
  return material.Find(id);
}

}  // namespace platform
