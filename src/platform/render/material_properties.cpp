/*
 * Maps property names to small integers through one process-wide registry, and stores values under
 * those integers in each PropertyMap. A name goes through PropertyId::Of first; after that, writes
 * and reads scan the entries comparing indices. An alias is just a second key for an existing
 * index, so both names reach the same entry.
 */
#include "platform/render/material_properties.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/texture.h"

namespace platform {
namespace {

// Process-wide name table. Names are few (tens) and live forever; index 0
// is the invalid id.
// Looked up by string_view without making a string: names longer than the
// small-string buffer (the data's "Vector1_..." keys) would allocate on
// every lookup, and materials are set by name every frame.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
  std::vector<std::string> names{""};
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> byName;

  Registry() {
    // The first alias's target, _Fatness, gets index 1, as slot 0 is already taken. The alias then
    // maps to 1 as well without a slot in names, so Name() gives _Fatness for both.
    for (const auto& [alias, target] : DATA_PROPERTY_ALIASES) byName[std::string(alias)] = Intern(target);
  }
  uint32_t Intern(std::string_view name) {
    auto it = byName.find(name);
    if (it != byName.end()) return it->second;
    names.emplace_back(name);
    const auto index = static_cast<uint32_t>(names.size() - 1);
    byName.emplace(std::string(name), index);
    return index;
  }
};

Registry& Names() {
  static Registry registry;
  return registry;
}

}  // namespace

PropertyId PropertyId::Of(std::string_view name) {
  if (name.empty()) return PropertyId();
  return PropertyId(Names().Intern(name));
}

void PropertyId::SetAlias(std::string_view alias, std::string_view target) {
  Registry& r = Names();
  // The target is resolved now: if it is itself an alias, this takes its current index, and
  // repointing the target later leaves this alias unchanged.
  const uint32_t index = r.Intern(target);
  r.byName[std::string(alias)] = index;
}

std::string_view PropertyId::Name() const {
  const Registry& r = Names();
  return index_ < r.names.size() ? std::string_view(r.names[index_]) : std::string_view();
}

void PropertyMap::Set(PropertyId id, PropertyValue value) {
  if (!id.Valid()) return;
  // Replacing in place keeps at most one entry per id, which Find relies on when it stops at the
  // first match.
  for (Entry& e : entries_)
    if (e.id == id) {
      e.value = std::move(value);
      return;
    }
  entries_.push_back({id, std::move(value)});
}

bool PropertyMap::Remove(PropertyId id) {
  return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
}

const PropertyValue* PropertyMap::Find(PropertyId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e.value;
  return nullptr;
}

float PropertyMap::GetFloat(PropertyId id, float fallback) const {
  const PropertyValue* v = Find(id);
  // get_if matches the stored kind exactly, with no conversion: a Vec4 under this id yields the
  // fallback.
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : fallback;
}

Rgba PropertyMap::GetColour(PropertyId id, Rgba fallback) const {
  const PropertyValue* v = Find(id);
  const Rgba* c = v ? std::get_if<Rgba>(v) : nullptr;
  return c ? *c : fallback;
}

Vec4 PropertyMap::GetVector(PropertyId id, Vec4 fallback) const {
  const PropertyValue* v = Find(id);
  const Vec4* c = v ? std::get_if<Vec4>(v) : nullptr;
  return c ? *c : fallback;
}

std::shared_ptr<const Texture> PropertyMap::GetTexture(PropertyId id) const {
  const PropertyValue* v = Find(id);
  const auto* t = v ? std::get_if<std::shared_ptr<const Texture>>(v) : nullptr;
  return t ? *t : nullptr;
}

}  // namespace platform
