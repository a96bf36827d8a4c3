// What a frame draws: bounds of meshes in the world under any transform,
// which renderers a camera collects (active, enabled, drawable, on a layer it
// draws, inside its frustum), layers and sorting order, and lights.
#include "platform/render/render_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

// Compares axis by axis, so a failure names the side and axis that are off.
void ExpectBounds(const Bounds& actual, Vec3 min, Vec3 max, float tolerance = 1e-4f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(actual.min[i], min[i], tolerance) << "min " << i;
    EXPECT_NEAR(actual.max[i], max[i], tolerance) << "max " << i;
  }
}

// ---- bounds ----

TEST(Bounds, GrowsContainsAndIntersectsWithTouchingCounted) {
  Bounds b;
  EXPECT_TRUE(b.IsEmpty());
  // An empty box reports size 0, and so does the single-point box below. Only IsEmpty tells them
  // apart.
  EXPECT_EQ(b.Size(), Vec3(0));
  EXPECT_FALSE(b.Contains({0, 0, 0}));
  b.Expand(2);
  EXPECT_TRUE(b.IsEmpty()) << "an empty box stays empty";
  b.Encapsulate(Vec3(1, 2, 3));
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Size(), Vec3(0));
  b.Encapsulate(Bounds::FromMinMax({-1, 0, 0}, {0, 1, 1}));
  // Adding an empty box must change nothing; taken as a box at the origin, it could pull the
  // limits in.
  b.Encapsulate(Bounds::Empty());
  ExpectBounds(b, {-1, 0, 0}, {1, 2, 3});
  EXPECT_EQ(b.Center(), Vec3(0, 1, 1.5f));
  EXPECT_EQ(b.Extents(), Vec3(1, 1, 1.5f));
  b.Expand(1);
  // Expand adds its amount to the whole size, half on each side: with 1, x goes from -1..1 to
  // -1.5..1.5.
  ExpectBounds(b, {-1.5f, -0.5f, -0.5f}, {1.5f, 2.5f, 3.5f});

  const Bounds unit = Bounds::FromCenterSize(Vec3(0), Vec3(2));
  EXPECT_TRUE(unit.Contains({1, 1, 1})) << "boundary included";
  EXPECT_FALSE(unit.Contains({1.01f, 0, 0}));
  EXPECT_TRUE(unit.Intersects(Bounds::FromMinMax({1, -1, -1}, {2, 1, 1}))) << "touching";
  EXPECT_FALSE(unit.Intersects(Bounds::FromMinMax({1.01f, -1, -1}, {2, 1, 1})));
  EXPECT_FALSE(unit.Intersects(Bounds::Empty()));
}

TEST(Bounds, TransformedBoxesHoldEveryTransformedCorner) {
  const Bounds local = Bounds::FromMinMax({-1, 0, -0.5f}, {1, 2, 0.5f});
  struct Case {
    const char* name;
    Mat4 m;
    Vec3 min, max;
  };
  const Mat4 id(1.0f);
  const Case cases[] = {
      {"moved", glm::translate(id, Vec3(10, 0, -2)), {9, 0, -2.5f}, {11, 2, -1.5f}},
      {"turned a quarter about up", glm::mat4_cast(Euler({0, 90, 0})), {-0.5f, 0, -1}, {0.5f, 2, 1}},
      {"scaled", glm::scale(id, Vec3(2, 3, 4)), {-2, 0, -2}, {2, 6, 2}},
      {"mirrored", glm::scale(id, Vec3(-1, 1, 1)), {-1, 0, -0.5f}, {1, 2, 0.5f}},
      {"turned 45 degrees", glm::mat4_cast(Euler({0, 45, 0})), {-1.0607f, 0, -1.0607f}, {1.0607f, 2, 1.0607f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Bounds world = TransformBounds(local, k.m);
    // For the 45 degree turn the half size in x is (1 + 0.5) * 0.7071 = 1.0607. Mirroring swaps
    // low and high in x, and the result must still have min below max.
    ExpectBounds(world, k.min, k.max);
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? local.max.x : local.min.x, (c & 2) ? local.max.y : local.min.y,
                        (c & 4) ? local.max.z : local.min.z);
      Bounds grown = world;
      // Adds only 0.00005 on each side, enough for rounding when a corner lies exactly on the
      // boundary.
      grown.Expand(1e-4f);
      EXPECT_TRUE(grown.Contains(Vec3(k.m * Vec4(corner, 1))));
    }
  }
  EXPECT_TRUE(TransformBounds(Bounds::Empty(), glm::scale(Mat4(1.0f), Vec3(2))).IsEmpty());
}

// ---- renderers in the world ----

std::shared_ptr<const Mesh> Box(Vec3 size) { return std::make_shared<const Mesh>(MakeBox(size)); }

TEST(MeshRendererPlacement, WorldBoundsFollowTheNodeAndItsParents) {
  Scene scene;
  SceneNode* parent = scene.CreateNode("Cart");
  parent->SetPosition({0, 0, 10});
  parent->SetLocalScale({2, 2, 2});
  SceneNode* child = scene.CreateNode("Crate", parent);
  child->SetLocalPosition({1, 0, 0});
  child->SetLocalEulerAngles({0, 90, 0});
  auto* r = child->AddComponent<MeshRenderer>(Box({2, 1, 1}), Material::Create(shader::Lit));
  // The child's offset of 1 doubles under its parent's scale, placing it at (2, 0, 10). The
  // quarter turn lays the box's long side along z, so its size of 2 by 1 by 1 becomes 2 by 2 by 4
  // in the world.
  ExpectBounds(r->WorldBounds(), {1, -1, 8}, {3, 1, 12});
  parent->SetPosition({0, 5, 10});
  // Only the parent moved and nothing was called on the renderer, so the bounds must come from the
  // current transforms.
  ExpectBounds(r->WorldBounds(), {1, 4, 8}, {3, 6, 12});
  r->SetMesh(nullptr);
  EXPECT_TRUE(r->WorldBounds().IsEmpty());
}

TEST(MeshRendererPlacement, TheLayerIsTheNodesAndSortingOrderIsPlainData) {
  Scene scene;
  SceneNode* node = scene.CreateNode("Glow");
  auto* r = node->AddComponent<MeshRenderer>(Box(Vec3(1)), Material::Create(shader::Glow));
  EXPECT_EQ(r->Layer(), 0);
  node->SetLayer(5);
  EXPECT_EQ(r->Layer(), 5);
  EXPECT_EQ(r->sortingOrder, 0);
  r->sortingOrder = 3;
  EXPECT_EQ(r->sortingOrder, 3);

  Camera camera;  // DrawsLayer needs no scene
  camera.cullingMask = (1u << 0) | (1u << 5);
  // -1 and 32 are outside the mask's bits. Shifting a 32-bit value by them is undefined, so
  // DrawsLayer has to turn them down by range.
  const std::pair<int, bool> layers[] = {{0, true}, {5, true}, {4, false}, {31, false}, {-1, false}, {32, false}};
  for (const auto& [layer, drawn] : layers) EXPECT_EQ(camera.DrawsLayer(layer), drawn) << layer;
  camera.cullingMask = Camera::ALL_LAYERS;
  EXPECT_TRUE(camera.DrawsLayer(31));
}

// Each renderer but two differs from a drawable one in a single way, so an extra entry in the
// result points to the rule that failed. Most stand at the same place ahead of the camera, which
// keeps the frustum from hiding a mistake.
TEST(RenderWorldCollect, OnlyActiveEnabledDrawableRenderersOnDrawnLayersInsideTheFrustum) {
  Scene scene;
  // Gives the camera a portrait shape, narrower than it is tall, which matters for the box
  // standing off to the side.
  scene.GetInput().SetScreenSize(720, 1280);
  auto* camera = scene.CreateNode("Camera")->AddComponent<Camera>();
  camera->cullingMask = ~(1u << 3);
  const auto mat = Material::Create(shader::Lit);
  auto make = [&](const char* name, Vec3 at) {
    SceneNode* n = scene.CreateNode(name);
    n->SetPosition(at);
    return n->AddComponent<MeshRenderer>(Box(Vec3(1)), mat);
  };
  MeshRenderer* ahead = make("Ahead", {0, 0, 10});
  MeshRenderer* behind = make("Behind", {0, 0, -10});
  MeshRenderer* inactive = make("Inactive", {0, 0, 10});
  inactive->Node().SetActive(false);
  MeshRenderer* disabled = make("Disabled", {0, 0, 10});
  disabled->SetEnabled(false);
  MeshRenderer* hiddenLayer = make("HiddenLayer", {0, 0, 10});
  hiddenLayer->Node().SetLayer(3);
  MeshRenderer* noMaterial = make("NoMaterial", {0, 0, 10});
  noMaterial->SetSharedMaterials({});
  MeshRenderer* noMesh = make("NoMesh", {0, 0, 10});
  noMesh->SetMesh(nullptr);
  MeshRenderer* emptyMesh = make("EmptyMesh", {0, 0, 10});
  // A mesh that exists but has no triangles, a different case from the null mesh above.
  emptyMesh->SetMesh(std::make_shared<const Mesh>());
  SceneNode* parent = scene.CreateNode("OffParent");
  MeshRenderer* underInactive = make("UnderInactive", {0, 0, 10});
  underInactive->Node().SetParent(parent);
  // The child itself stays active; it is its parent that takes it out of the picture.
  parent->SetActive(false);
  MeshRenderer* farAway = make("FarAway", {0, 0, 1000});
  MeshRenderer* side = make("Side", {3, 0, 10});

  std::vector<MeshRenderer*> visible;
  scene.System<RenderWorld>().CollectVisible(*camera, visible);
  // The comparison includes the order, which here is the order of creation.
  EXPECT_EQ(visible, (std::vector<MeshRenderer*>{ahead, side}));
  EXPECT_EQ(scene.System<RenderWorld>().Renderers().size(), 11u) << "the world lists them all";

  // Turned to face -z, the camera loses everything it saw and gains the one box behind it. Without
  // this turn, a renderer wrongly left out for good would look the same as one culled by the
  // frustum.
  camera->Node().SetLocalEulerAngles({0, 180, 0});
  visible.clear();
  scene.System<RenderWorld>().CollectVisible(*camera, visible);
  EXPECT_EQ(visible, (std::vector<MeshRenderer*>{behind}));
  (void)farAway;
}

TEST(RenderWorldCollect, RenderersLeaveTheWorldWhenDestroyed) {
  Scene scene;
  const auto mat = Material::Create(shader::Lit);
  std::vector<MeshRenderer*> made;
  for (int i = 0; i < 5; ++i) {
    SceneNode* node = scene.CreateNode(std::string("R").append(std::to_string(i)));
    made.push_back(node->AddComponent<MeshRenderer>(Box(Vec3(1)), mat));
  }
  // One renderer goes together with its node, the other as a component whose node stays. Both must
  // leave the list by the time the next frame has run.
  scene.Destroy(&made[1]->Node());
  scene.Destroy(made[4]);
  scene.Frame(0.02f);
  std::vector<MeshRenderer*> left = scene.System<RenderWorld>().Renderers();
  // Sorted by address on both sides, so the test doesn't depend on the order that removal leaves
  // behind.
  std::sort(left.begin(), left.end());
  std::vector<MeshRenderer*> expected = {made[0], made[2], made[3]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  scene.Destroy(&made[0]->Node());
  scene.Destroy(&made[2]->Node());
  scene.Destroy(&made[3]->Node());
  scene.Frame(0.02f);
  EXPECT_TRUE(scene.System<RenderWorld>().Renderers().empty());
}

// ---- lights ----

TEST(RenderWorldLights, TheMainLightIsTheFirstActiveOneAndShinesAlongItsForward) {
  Scene scene;
  EXPECT_EQ(scene.System<RenderWorld>().MainLight(), nullptr);
  // Created first but inactive, so the sun is chosen for now. Once switched on it takes over,
  // which shows that the order of creation decides, not the order of activation.
  auto* off = scene.CreateNode("Off")->AddComponent<Light>();
  off->Node().SetActive(false);
  auto* sun = scene.CreateNode("Sun")->AddComponent<Light>();
  // A turn of 90 degrees about x takes forward from +z to -y. ToLight is the opposite direction,
  // from a surface towards the light.
  sun->Node().SetLocalEulerAngles({90, 0, 0});  // pointing straight down
  EXPECT_EQ(scene.System<RenderWorld>().MainLight(), sun);
  EXPECT_NEAR(sun->Direction().y, -1.0f, 1e-5);
  EXPECT_NEAR(sun->ToLight().y, 1.0f, 1e-5);
  off->Node().SetActive(true);
  EXPECT_EQ(scene.System<RenderWorld>().MainLight(), off);
}

}  // namespace
}  // namespace platform
