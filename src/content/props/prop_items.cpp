#include <array>
#include <cassert>
#include <string>

#include "content/props/prop_library.h"
#include "content/props/prop_motion.h"
#include "content/props/props.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "track/collectible.h"

namespace content {

using game::CollectibleType;
using platform::SceneNode;

namespace {

struct KindInfo {
  ItemKind kind;
  std::string_view name;
  CollectibleType type;
  float value;
  float heightM;        // model centre above the road
  motion::Spin spin;
};

// Values against LevelUps 10 / 25 / 45 / 70: a level offers roughly 60 to
// 70 points of good items, so picking most of them reaches the last look
// while a run that takes the bad ones (3 to 5 each) and misses stars does
// not. Food moves plumpness on a 0..1 scale.
const std::array<KindInfo, ITEM_KIND_COUNT>& Kinds() {
  using V = platform::Vec3;
  static const std::array<KindInfo, ITEM_KIND_COUNT> kinds = {{
      {ItemKind::Star, "star", CollectibleType::Star, 2, ITEM_FLOAT_HEIGHT_M, {V{0, 110, 0}, 0.12f, 0.55f}},
      {ItemKind::Shoe, "shoe", CollectibleType::Star, 4, ITEM_FLOAT_HEIGHT_M, {V{0, 80, 0}, 0.12f, 0.6f}},
      {ItemKind::Gem, "gem", CollectibleType::Star, 3, ITEM_FLOAT_HEIGHT_M,
       {V{0, 90, 0}, 0.1f, 0.5f, 1.0f, 1.12f, 0.7f}},
      {ItemKind::Coin, "coin", CollectibleType::Star, 1, ITEM_FLOAT_HEIGHT_M, {V{0, 180, 0}, 0.08f, 0.45f}},
      {ItemKind::Cake, "cake", CollectibleType::Food, 0.25f, ITEM_FLOAT_HEIGHT_M, {V{0, 50, 0}, 0.08f, 0.7f}},
      {ItemKind::Burger, "burger", CollectibleType::Food, 0.35f, ITEM_FLOAT_HEIGHT_M, {V{0, 50, 0}, 0.08f, 0.7f}},
      {ItemKind::Apple, "apple", CollectibleType::Food, -0.2f, ITEM_FLOAT_HEIGHT_M, {V{0, 60, 0}, 0.08f, 0.6f}},
      {ItemKind::Strawberry, "strawberry", CollectibleType::Food, -0.15f, ITEM_FLOAT_HEIGHT_M,
       {V{0, 60, 0}, 0.08f, 0.6f}},
      // Bad things sit on the road and keep still: they look dropped, not offered.
      {ItemKind::Mud, "mud", CollectibleType::BadThing, 3, 0.0f, {}},
      {ItemKind::Trash, "trash", CollectibleType::BadThing, 4, 0.33f, {}},
      {ItemKind::BrokenMirror, "mirror", CollectibleType::BadThing, 5, 0.75f, {V{0, 40, 0}, 0.05f, 0.9f}},
  }};
  return kinds;
}

// Kinds come from our own code (names are parsed by ItemKindFromName), so
// one out of range is a bug here, not bad data.
const KindInfo& Info(ItemKind kind) {
  const auto i = static_cast<size_t>(kind);
  assert(i < Kinds().size() && "ItemKind out of range");
  return Kinds()[i < Kinds().size() ? i : 0];
}

}  // namespace

// ---- names and values ----

std::string_view ItemKindName(ItemKind kind) { return Info(kind).name; }

std::optional<ItemKind> ItemKindFromName(std::string_view name) {
  for (const KindInfo& k : Kinds())
    if (k.name == name) return k.kind;
  return std::nullopt;
}

const std::vector<std::string_view>& ItemKindNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const KindInfo& k : Kinds()) out.push_back(k.name);
    return out;
  }();
  return names;
}

CollectibleType CollectibleTypeOf(ItemKind kind) { return Info(kind).type; }
float DefaultItemValue(ItemKind kind) { return Info(kind).value; }

// ---- building ----

SceneNode& BuildItem(platform::Scene& scene, SceneNode* parent, ItemKind kind, const ItemOptions& options) {
  const KindInfo& info = Info(kind);
  PropLibrary& lib = scene.System<PropLibrary>();

  // Built switched off and switched on once complete, so the components
  // wake with their fields already set.
  SceneNode* root = scene.CreateNode("Item " + std::string(info.name), parent);
  root->SetActive(false);
  root->SetTag(std::string(game::Collectible::TAG_NAME));

  const float height = info.heightM;
  auto* trigger = root->AddComponent<platform::SphereCollider>(ITEM_TRIGGER_RADIUS_M);
  trigger->isTrigger = true;
  trigger->center = {0, std::max(height, ITEM_TRIGGER_RADIUS_M * 0.5f), 0};
  auto* collectible = root->AddComponent<game::Collectible>();
  collectible->_type = info.type;
  collectible->_value = options.value.value_or(info.value);

  SceneNode* model = scene.CreateNode("Model", root);
  model->SetLocalPosition({0, height, 0});
  model->AddComponent<platform::MeshRenderer>(lib.Item(kind), lib.ItemMaterial(kind));
  const motion::Spin& spin = info.spin;
  const bool moves = spin.bobHeightM > 0 || spin.pulseTime > 0 || spin.degreesPerSecond != platform::Vec3(0);
  if (options.motion && moves) motion::AttachSpin(*model, spin);
  root->SetActive(true);
  return *root;
}

platform::MeshRenderer* PropRenderer(const SceneNode& root) {
  return root.GetComponentInChildren<platform::MeshRenderer>(true);
}

}  // namespace content
