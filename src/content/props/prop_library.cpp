/*
 * Each getter uses the enum value as an index into an array of shared pointers, fills an empty
 * slot through the matching maker, and returns a reference to the slot itself.
 */
#include "content/props/prop_library.h"

#include "content/props/prop_meshes.h"

namespace content {

const std::shared_ptr<const platform::Mesh>& PropLibrary::Item(ItemKind kind) {
  // The index is unchecked, so `kind` must be below ITEM_KIND_COUNT.
  auto& slot = items_[static_cast<size_t>(kind)];
  if (!slot) slot = std::make_shared<const platform::Mesh>(MakeItemMesh(kind));
  return slot;
}

const std::shared_ptr<const platform::Mesh>& PropLibrary::Mesh(PropMesh mesh) {
  auto& slot = meshes_[static_cast<size_t>(mesh)];
  if (!slot) slot = std::make_shared<const platform::Mesh>(MakePropMesh(mesh));
  return slot;
}

const std::shared_ptr<platform::Material>& PropLibrary::Material(PropMaterial material) {
  auto& slot = materials_[static_cast<size_t>(material)];
  if (!slot) slot = MakePropMaterial(material);
  return slot;
}

const std::shared_ptr<platform::Material>& PropLibrary::ItemMaterial(ItemKind kind) {
  // Kinds can share a slot: Star and Coin both map to Gold, so changing that material alters both.
  return Material(ItemMaterialKind(kind));
}

const std::shared_ptr<const platform::Texture>& PropLibrary::Sprite(PropSprite sprite) {
  auto& slot = sprites_[static_cast<size_t>(sprite)];
  if (!slot) slot = MakePropSprite(sprite);
  return slot;
}

void PropLibrary::OfferSprite(PropSprite sprite, std::shared_ptr<const platform::Texture> made) {
  auto& slot = sprites_[static_cast<size_t>(sprite)];
  // The first sprite stays, so pointers already handed out match later ones; nothing locks the
  // slot, so offers must not overlap Sprite calls.
  if (!slot) slot = std::move(made);
}

}  // namespace content
