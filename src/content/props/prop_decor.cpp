// Decorations that move by themselves, and water surfaces.
#include <array>
#include <cassert>
#include <string>

#include "camera/sight_fade.h"
#include "content/props/prop_build.h"
#include "content/props/prop_library.h"
#include "content/props/prop_motion.h"
#include "content/props/props.h"
#include "effects/water_area.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace content {

using platform::MeshRenderer;
using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;

namespace {

// Indexed by the value of DecorKind, so the order must follow the enum, as must kRootNames in
// BuildDecoration. "heart" at position 2 is read back as the kind of value 2. The compiler accepts
// a list that is too short, so a new kind needs its entry in both.
constexpr std::array<std::string_view, DECOR_KIND_COUNT> kDecorNames = {"flowerbed", "balloon", "heart", "lamppost",
                                                                        "driftcloud"};

// Hands back the renderer so that callers can set shadows on it or reach its node to move and
// animate it.
MeshRenderer* Add(platform::Scene& scene, SceneNode* parent, const char* name, PropMesh mesh, PropMaterial material) {
  PropLibrary& lib = scene.System<PropLibrary>();
  return scene.CreateNode(name, parent)->AddComponent<MeshRenderer>(lib.Mesh(mesh), lib.Material(material));
}

void FlowerBed(platform::Scene& scene, SceneNode* root, int variant) {
  Add(scene, root, "Soil", PropMesh::FlowerSoil, PropMaterial::Painted);
  // Relies on three flower meshes standing in a row in PropMesh: variant 4 gives the one after
  // FlowerBed0. The variant must not be negative, since % keeps the sign and would lead to a mesh
  // before the first.
  const PropMesh flowers = static_cast<PropMesh>(static_cast<int>(PropMesh::FlowerBed0) + variant % 3);
  MeshRenderer* r = Add(scene, root, "Flowers", flowers, PropMaterial::Painted);
  r->castShadows = false;  // thin stems make a noisy shadow
  // Only the flowers rock; the soil is a node of its own and lies still.
  motion::AttachRocking(r->Node(), 5, 1.6f);
}

void Balloons(platform::Scene& scene, SceneNode* root, const DecorOptions& options) {
  // Both end points are siblings of the bunch, not children, so they stay put while it travels.
  // With a shuttle height of 2 they lie at 0.3 and 2.3.
  SceneNode* low = scene.CreateNode("PointA", root);
  low->SetLocalPosition({0, 0.3f, 0});
  SceneNode* high = scene.CreateNode("PointB", root);
  high->SetLocalPosition({0, 0.3f + options.shuttleHeightM, 0});
  // Balloons and strings hang under one node so that they move as one; it starts at the low point.
  SceneNode* bunch = scene.CreateNode("Bunch", root);
  bunch->SetLocalPosition(low->LocalPosition());
  Add(scene, bunch, "Balloons", PropMesh::Balloons, PropMaterial::Balloon);
  Add(scene, bunch, "Strings", PropMesh::BalloonString, PropMaterial::Painted)->castShadows = false;
  // Slow enough to read as floating: one rise every few seconds.
  motion::AttachShuttle(*bunch, *low, *high, options.shuttleHeightM / 2.5f);
}

void FloatingHeart(platform::Scene& scene, SceneNode* root) {
  MeshRenderer* heart = Add(scene, root, "Heart", PropMesh::Heart, PropMaterial::Heart);
  // The heart is raised and animated on its own node, which leaves the root where the level put
  // it.
  heart->Node().SetLocalPosition({0, 1.6f, 0});
  motion::Spin spin;
  // About five seconds for a full turn (360 / 70).
  spin.degreesPerSecond = {0, 70, 0};
  spin.bobHeightM = 0.18f;
  spin.bobTime = 1.1f;
  spin.pulseMin = 1.0f;
  spin.pulseMax = 1.12f;
  spin.pulseTime = 0.6f;
  motion::AttachSpin(heart->Node(), spin);
}

void LampPost(platform::Scene& scene, SceneNode* root) {
  Add(scene, root, "Post", PropMesh::LampPost, PropMaterial::Painted);
  MeshRenderer* lamp = Add(scene, root, "Lamp", PropMesh::LampGlass, PropMaterial::LampLight);
  lamp->Node().SetLocalPosition({0, 3.08f, 0});
  lamp->castShadows = false;
  AddGlowSprite(scene, &lamp->Node(), 1.3f, Rgba::Hex(0xFFD27A, 0.55f));
  // The globe breathes a little, like a flame behind glass.
  motion::Spin breathe;
  // Even about 1, so the globe keeps its modelled size on average. The glow is a child of the lamp
  // node that pulses.
  breathe.pulseMin = 0.94f;
  breathe.pulseMax = 1.06f;
  breathe.pulseTime = 1.4f;
  motion::AttachSpin(lamp->Node(), breathe);
}

void DriftCloud(platform::Scene& scene, SceneNode* root, const DecorOptions& options) {
  MeshRenderer* r = Add(scene, root, "Puffs", PropMesh::DriftCloud, PropMaterial::WhiteCloud);
  r->castShadows = false;
  r->receiveShadows = false;
  // Here the root itself drifts, unlike the heart, so its position is not a fixed spot.
  motion::AttachDrift(*root, options.drift);
  root->AddComponent<game::SightFade>();  // it may drift across the camera's line to her
}

}  // namespace

std::string_view DecorKindName(DecorKind kind) {
  // A value out of range stops a debug build at the assert; with asserts compiled out it gives an
  // empty name instead of reading past the table.
  const auto i = static_cast<size_t>(kind);
  assert(i < kDecorNames.size() && "DecorKind out of range");
  return i < kDecorNames.size() ? kDecorNames[i] : std::string_view{};
}

// The match is exact, including case; an unknown name gives nullopt and leaves the decision to the
// caller.
std::optional<DecorKind> DecorKindFromName(std::string_view name) {
  for (size_t i = 0; i < kDecorNames.size(); ++i)
    if (kDecorNames[i] == name) return static_cast<DecorKind>(i);
  return std::nullopt;
}

SceneNode& BuildDecoration(platform::Scene& scene, SceneNode* parent, DecorKind kind, const DecorOptions& options) {
  static constexpr std::array<const char*, DECOR_KIND_COUNT> kRootNames = {"FlowerBed", "Balloons", "FloatingHeart",
                                                                           "LampPost", "DriftCloud"};
  const auto index = static_cast<size_t>(kind);
  assert(index < kRootNames.size() && "DecorKind out of range");
  SceneNode* root = scene.CreateNode(index < kRootNames.size() ? kRootNames[index] : "Decoration", parent);
  // Switched off before anything is added and on again only at the end, so nothing under it is
  // live while half set up.
  root->SetActive(false);
  // Each kind reads only its own options: variant for the flower bed, the shuttle height for the
  // balloons, drift for the cloud. A value outside the enum matches no case and leaves an empty
  // root.
  switch (kind) {
    case DecorKind::FlowerBed: FlowerBed(scene, root, options.variant); break;
    case DecorKind::Balloon: Balloons(scene, root, options); break;
    case DecorKind::FloatingHeart: FloatingHeart(scene, root); break;
    case DecorKind::LampPost: LampPost(scene, root); break;
    case DecorKind::DriftCloud: DriftCloud(scene, root, options); break;
  }
  root->SetActive(true);
  return *root;
}

SceneNode& BuildWater(platform::Scene& scene, SceneNode* parent, const WaterLook& look) {
  SceneNode* root = scene.CreateNode("Water", parent);
  root->SetActive(false);
  root->SetTag(std::string(game::WaterArea::TAG_NAME));
  // The volume objects wade into: from just above the surface to a metre under.
  auto* volume = root->AddComponent<platform::BoxCollider>(Vec3{look.sizeM.x, 1.2f, look.sizeM.y});
  volume->isTrigger = true;
  // 1.2 high and centred at -0.5, the box runs from -1.1 to 0.1 about the surface.
  volume->center = {0, -0.5f, 0};
  MeshRenderer* surface = Add(scene, root, "Surface", PropMesh::WaterPlane, PropMaterial::Water);
  // sizeM.y is the length along z. The scale sits on the surface node alone: on the root it would
  // also stretch the box, which is already in metres.
  surface->Node().SetLocalScale({look.sizeM.x, 1, look.sizeM.y});
  surface->castShadows = false;
  // Needs both the root and the finished surface, so it comes last before the water is switched
  // on.
  motion::AttachWater(*root, *surface, look);
  root->SetActive(true);
  return *root;
}

}  // namespace content
