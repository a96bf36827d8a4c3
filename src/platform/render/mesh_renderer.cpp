/*
 * Holds a mesh, a list of material slots and a property block, and registers the component with
 * the scene's RenderWorld while it is attached. A list of flags runs parallel to the slots and
 * marks those holding a private clone; both lists must change size together. Setting a material
 * clears its flag, so the next GetMaterial on that slot clones again. Animated values go into the
 * property block and leave the materials untouched.
 */
#include "platform/render/mesh_renderer.h"


#include "platform/render/render_world.h"
#include "platform/scene/scene.h"

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
  if (material) SetSharedMaterial(std::move(material));
}

void MeshRenderer::OnAttach() { GetScene().System<RenderWorld>().Add(this); }
void MeshRenderer::OnDetach() { GetScene().System<RenderWorld>().Remove(this); }

// ---- materials ----

void MeshRenderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
  // Into the list's own storage: swapping between two sets (a fade's
  // see-through copies and back) allocates nothing.
  materials_.assign(materials.begin(), materials.end());
  owned_.assign(materials_.size(), false);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material, size_t slot) {
  // Setting slot 2 on an empty list leaves slots 0 and 1 null, which GetMaterial and IsDrawable
  // both tolerate.
  if (slot >= materials_.size()) {
    materials_.resize(slot + 1);
    owned_.resize(slot + 1, false);
  }
  materials_[slot] = std::move(material);
  owned_[slot] = false;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial(size_t slot) {
  if (slot >= materials_.size() || !materials_[slot]) return nullptr;
  // The clone takes the slot itself, so SharedMaterials() returns it too; without the flag each
  // call would clone the clone.
  if (!owned_[slot]) {
    materials_[slot] = materials_[slot]->Clone();
    owned_[slot] = true;
  }
  return materials_[slot];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
  // Called for its side effect of cloning; null slots stay null.
  for (size_t i = 0; i < materials_.size(); ++i) GetMaterial(i);
  return materials_;
}

// ---- placement ----

int MeshRenderer::Layer() const { return Node().Layer(); }

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh_) return Bounds::Empty();
  return TransformBounds(mesh_->LocalBounds(), Node().LocalToWorld());
}

bool MeshRenderer::IsDrawable() const {
  if (!IsActiveAndEnabled() || !mesh_ || mesh_->TriangleCount() == 0) return false;
  for (const auto& m : materials_)
    if (m) return true;
  return false;
}

// ---- animation ----

bool MeshRenderer::ApplyAnimatedValue(std::string_view property, float value) {
  constexpr std::string_view prefix = "material.";
  if (!property.starts_with(prefix)) return false;
  std::string_view name = property.substr(prefix.size());
  int channel = -1;
  // "tint.g" becomes name "tint", channel 1. The size check keeps at least one character before
  // the dot.
  if (name.size() > 2 && name[name.size() - 2] == '.') {
    constexpr std::string_view colourChannels = "rgba", vectorChannels = "xyzw";
    const char c = name.back();
    const size_t ci = colourChannels.find(c), vi = vectorChannels.find(c);
    // For a letter in neither set, npos casts to -1, so the whole name, suffix included, is set as
    // a float.
    channel = static_cast<int>(ci != std::string_view::npos ? ci : vi);
    if (channel >= 0) name.remove_suffix(2);
  }
  if (name.empty()) return false;
  const PropertyId id = PropertyId::Of(name);
  if (channel < 0) {
    block_.SetFloat(id, value);
    return true;
  }
  const Material* base = materials_.empty() ? nullptr : materials_[0].get();
  // Starting from the current value keeps the other three channels, so curves for .r and .g add up
  // instead of overwriting each other.
  const PropertyValue* current = base ? ResolveProperty(*base, &block_, id) : block_.Find(id);
  if (const Vec4* v = current ? std::get_if<Vec4>(current) : nullptr) {
    Vec4 w = *v;
    w[channel] = value;
    block_.SetVector(id, w);
  } else {
    const Rgba* c = current ? std::get_if<Rgba>(current) : nullptr;
    // With no colour to start from, writing 0.5 to .r gives (0.5, 1, 1, 1).
    Vec4 w = c ? c->ToVec4() : Vec4(1.0f);
    w[channel] = value;
    block_.SetColour(id, Rgba::FromVec4(w));
  }
  return true;
}

}  // namespace platform
