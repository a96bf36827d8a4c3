// Named shader values (colours, floats, vectors, textures) as materials and
// per-renderer property blocks hold them. Names are interned once into a
// PropertyId so the backend, which resolves a handful of values per draw,
// compares integers instead of strings. Unknown names are kept: a shader
// reads the names it knows and ignores the rest.
//
// Data files name some values by the identifiers their authoring tool gave
// them ("Vector1_38A32106"); an alias makes such a name resolve to the same
// id as the real one, so data-driven writes land on the value the shader
// reads. The built-in aliases are listed in DATA_PROPERTY_ALIASES.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/math.h"

namespace platform {

class Texture;

// ---- well-known names ----
// The values the backend's shaders read. Each says which shaders use it.
namespace prop {
inline constexpr std::string_view Color = "_Color";                  // Rgba, base colour; all shaders (x texture x vertex colour)
inline constexpr std::string_view MainTex = "_MainTex";              // texture, base map; all but sky and water
inline constexpr std::string_view MainTexST = "_MainTex_ST";         // Vec4 (scale u, scale v, offset u, offset v)
inline constexpr std::string_view EmissionColor = "_EmissionColor";  // Rgba, added light; lit, glow
inline constexpr std::string_view Emission = "_Emission";            // float 0..1, scales _EmissionColor (default 0 lit, 1 glow)
inline constexpr std::string_view Fatness = "_Fatness";              // float metres, vertices pushed out along normals; lit, unlit
inline constexpr std::string_view Transparency = "_Transparency";    // float 0..1, alpha x (1 - value); all
inline constexpr std::string_view RimStrength = "_RimStrength";      // float 0..1+, scales the environment rim light; lit
inline constexpr std::string_view GlowPower = "_GlowPower";          // float, edge falloff exponent of the glow halo; glow
inline constexpr std::string_view ShallowColor = "_ShallowColor";    // Rgba, water where it is shallow / facing the camera
inline constexpr std::string_view DeepColor = "_DeepColor";          // Rgba, water at grazing angles
inline constexpr std::string_view FoamColor = "_FoamColor";          // Rgba, crests
inline constexpr std::string_view WaveHeight = "_WaveHeight";        // float metres, crest to mean level
inline constexpr std::string_view WaveLength = "_WaveLength";        // float metres between crests
inline constexpr std::string_view WaveSpeed = "_WaveSpeed";          // float metres per second
}  // namespace prop

// Names data files use, and the well-known name each stands for.
inline constexpr std::pair<std::string_view, std::string_view> DATA_PROPERTY_ALIASES[] = {
    {"Vector1_38A32106", prop::Fatness},
    {"Vector1_B0A18C95", prop::Transparency},
    {"Vector1_C71DA3DC", prop::Emission},
};

// ---- ids ----

class PropertyId {
 public:
  PropertyId() = default;  // invalid: matches nothing
  // Interns `name` (or resolves its alias). Cheap after the first call for
  // a name, but still a hash lookup: hot code keeps the id.
  static PropertyId Of(std::string_view name);
  // From now on `alias` resolves to `target`'s id. Values already stored
  // under the alias's old id stay there, so aliases are set at start-up.
  static void SetAlias(std::string_view alias, std::string_view target);

  std::string_view Name() const;  // the canonical name ("" when invalid)
  uint32_t Index() const { return index_; }
  bool Valid() const { return index_ != 0; }
  bool operator==(const PropertyId&) const = default;

 private:
  explicit PropertyId(uint32_t index) : index_(index) {}
  uint32_t index_ = 0;
};

// ---- values ----

using PropertyValue = std::variant<float, Rgba, Vec4, std::shared_ptr<const Texture>>;

// A small flat map of values; the base of Material and MaterialPropertyBlock.
// Setting a name again replaces its value, whatever kind it was.
class PropertyMap {
 public:
  // ---- writing ----
  void SetFloat(PropertyId id, float value) { Set(id, value); }
  void SetColour(PropertyId id, Rgba value) { Set(id, value); }
  void SetVector(PropertyId id, Vec4 value) { Set(id, value); }
  void SetTexture(PropertyId id, std::shared_ptr<const Texture> value) { Set(id, std::move(value)); }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyId::Of(name), value); }
  void SetColour(std::string_view name, Rgba value) { SetColour(PropertyId::Of(name), value); }
  void SetVector(std::string_view name, Vec4 value) { SetVector(PropertyId::Of(name), value); }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture> value) {
    SetTexture(PropertyId::Of(name), std::move(value));
  }
  void Set(PropertyId id, PropertyValue value);
  bool Remove(PropertyId id);
  void ClearProperties() { entries_.clear(); }
  void ReserveProperties(size_t count) { entries_.reserve(count); }  // no allocation while that many are set

  // ---- reading: `fallback` when missing or of another kind ----
  float GetFloat(PropertyId id, float fallback = 0.0f) const;
  Rgba GetColour(PropertyId id, Rgba fallback = {}) const;
  Vec4 GetVector(PropertyId id, Vec4 fallback = Vec4(0.0f)) const;
  std::shared_ptr<const Texture> GetTexture(PropertyId id) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const { return GetFloat(PropertyId::Of(name), fallback); }
  Rgba GetColour(std::string_view name, Rgba fallback = {}) const { return GetColour(PropertyId::Of(name), fallback); }
  Vec4 GetVector(std::string_view name, Vec4 fallback = Vec4(0.0f)) const {
    return GetVector(PropertyId::Of(name), fallback);
  }
  std::shared_ptr<const Texture> GetTexture(std::string_view name) const { return GetTexture(PropertyId::Of(name)); }
  const PropertyValue* Find(PropertyId id) const;  // nullptr when missing
  bool Has(PropertyId id) const { return Find(id) != nullptr; }
  bool Has(std::string_view name) const { return Has(PropertyId::Of(name)); }

  // ---- iteration (the backend uploads what a shader knows) ----
  struct Entry {
    PropertyId id;
    PropertyValue value;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  bool EmptyProperties() const { return entries_.empty(); }

 protected:
  PropertyMap() = default;
  ~PropertyMap() = default;
  PropertyMap(const PropertyMap&) = default;
  PropertyMap& operator=(const PropertyMap&) = default;
  PropertyMap(PropertyMap&&) = default;
  PropertyMap& operator=(PropertyMap&&) = default;

 private:
  std::vector<Entry> entries_;  // few entries: a linear scan beats any tree
};

}  // namespace platform
