// Draws a mesh at its node with one material per submesh. Materials are
// shared by default (many renderers, one material); GetMaterial() gives this
// renderer its own copy of a slot the first time and the same copy after,
// for changes that must not reach the others. For a few values per renderer
// (a tint, a flash) a MaterialPropertyBlock is cheaper: it overrides values
// of every slot without copying anything.
//
// Plain drawing settings are public fields: they have no invariants and the
// backend reads them every frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material = nullptr);

  // ---- mesh ----
  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  // ---- materials: shared ----
  // What this renderer draws with, slot per submesh (including any private
  // copies GetMaterial made). Never copies. Submeshes past the list are not
  // drawn; slots past the submeshes are ignored.
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  // Replaces the slots; private copies are dropped (GetMaterial copies anew).
  void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
  void SetSharedMaterial(std::shared_ptr<Material> material, size_t slot = 0);  // grows the list as needed

  // ---- materials: private copies ----
  // The first call for a slot replaces it with a clone of the shared
  // material; later calls return that clone. nullptr for an empty or
  // missing slot.
  std::shared_ptr<Material> GetMaterial(size_t slot = 0);
  const std::vector<std::shared_ptr<Material>>& Materials();  // copies every slot once
  bool HasPrivateMaterial(size_t slot) const { return slot < owned_.size() && owned_[slot]; }

  // ---- per-renderer overrides ----
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }
  MaterialPropertyBlock& EditPropertyBlock() { return block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void ClearPropertyBlock() { block_.Clear(); }

  // ---- placement ----
  int Layer() const;  // the node's layer, 0..31
  Bounds WorldBounds() const;  // empty without a mesh
  // Active, enabled, with a mesh that has triangles and at least one material.
  bool IsDrawable() const;

  // ---- drawing settings ----
  int sortingOrder = 0;  // within a queue and distance band: higher draws later (on top)
  bool castShadows = true;
  bool receiveShadows = true;
  // Renderers with the same non-null key (the root of a figure) may be drawn
  // together: the backend puts the submeshes that share a material into one
  // draw, their vertices moved to the world on the CPU each frame. For small
  // meshes that move apart (the parts of a skeleton); the key is compared,
  // never read.
  const void* mergeGroup = nullptr;

 protected:
  void OnAttach() override;
  void OnDetach() override;
  // "material.<name>" sets a float; "material.<name>.r" (g b a, x y z w)
  // one channel of a colour or vector. Writes go to the property block, so
  // animating never copies a material; a channel starts from the block's
  // value, else the first material's, else white / zero.
  bool ApplyAnimatedValue(std::string_view property, float value) override;

 private:
  friend class RenderWorld;

  std::shared_ptr<const Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // slot holds a private copy
  MaterialPropertyBlock block_;
  size_t worldIndex_ = SIZE_MAX;  // position in RenderWorld's list
};

}  // namespace platform
