// Transforms and hierarchy: world/local conversions, re-parenting that keeps
// the world pose, sibling order, look-at and translation in own/world axes.
#include <gtest/gtest.h>

#include "platform/scene/scene.h"

using namespace platform;

namespace {
// Compares each axis with an absolute tolerance, because rotations built from angles leave small
// rounding errors that exact equality would reject.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, LeftHandedTurnAndWorldComposition) {
  Scene scene;
  auto* parent = scene.CreateNode("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(AngleAxis(90, axis::Up));
  parent->SetLocalScale({2, 2, 2});
  auto* child = scene.CreateNode("child", parent);
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(parent->Forward(), {1, 0, 0});
  ExpectNear(child->Position(), {12, 0, 0});  // forward of the parent is +x, scaled by 2
  ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});
  // The offset from the parent is 2 along +x; undoing the turn gives 2 along +z, and undoing the
  // scale gives 1.
  ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // Directions ignore scale: the result has length 1 although the parent scales by 2.
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  child->SetPosition({10, 4, 0});
  // The world offset (0, 4, 0) is halved by the parent's scale. The turn about the up axis leaves
  // it alone.
  ExpectNear(child->LocalPosition(), {0, 2, 0});
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalValues) {
  Scene scene;
  auto* a = scene.CreateNode("a");
  a->SetLocalPosition({1, 2, 3});
  a->SetLocalRotation(AngleAxis(30, axis::Up));
  auto* b = scene.CreateNode("b");
  b->SetLocalPosition({-5, 0, 0});
  b->SetLocalRotation(AngleAxis(-45, axis::Right));
  auto* n = scene.CreateNode("n", a);
  n->SetLocalPosition({0, 1, 1});
  // Captured before any move, as the pose that re-parenting has to preserve.
  const Vec3 world = n->Position();
  const Quat rot = n->Rotation();
  n->SetParent(b);
  ExpectNear(n->Position(), world);
  EXPECT_TRUE(SameRotation(n->Rotation(), rot));
  n->SetParent(a, /*keepWorldPose=*/false);
  // The local values from under b are kept unchanged, so the expected result is the old world
  // point seen from b. The world pose is what changes here.
  ExpectNear(n->LocalPosition(), b->InverseTransformPoint(world));
  n->SetParent(nullptr);
  EXPECT_EQ(n->Parent(), nullptr);
  // A node that becomes a root is appended after the existing ones.
  EXPECT_EQ(scene.Roots().back(), n);

  // A node never becomes its own descendant.
  auto* grandchild = scene.CreateNode("g", scene.CreateNode("c", a));
  // The chain is a, c, g, so this would close a loop. The call is ignored and a stays a root.
  a->SetParent(grandchild);
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST(Transform, SiblingOrderFindAndActiveLookup) {
  Scene scene;
  auto* root = scene.CreateNode("root");
  auto* x = scene.CreateNode("x", root);
  auto* y = scene.CreateNode("y", root);
  auto* z = scene.CreateNode("z", y);
  // Children start in creation order x, y; moving x to the end makes it y, x.
  x->SetAsLastSibling();
  EXPECT_EQ(root->Child(0), y);
  EXPECT_EQ(root->Child(1), x);
  EXPECT_EQ(root->Find("y/z"), z);
  EXPECT_EQ(root->Find("y/q"), nullptr);
  EXPECT_EQ(root->FindDeep("z"), z);
  EXPECT_EQ(scene.FindActiveNode("z"), z);
  y->SetActive(false);
  // The lookup skips z although only its parent y was switched off.
  EXPECT_EQ(scene.FindActiveNode("z"), nullptr);
  EXPECT_FALSE(z->ActiveInHierarchy());
  // Re-parenting under an active node wakes it.
  z->SetParent(x);
  EXPECT_TRUE(z->ActiveInHierarchy());
}

TEST(Transform, TranslateRotateAndLookAt) {
  Scene scene;
  auto* n = scene.CreateNode("n");
  n->Rotate(axis::Up, 90);  // forward is now +x
  // In own axes, forward is +x after the turn, so the node moves to x = 2. The world-space move
  // below ignores the turn and adds 2 to z.
  n->Translate({0, 0, 2}, Space::Self);
  ExpectNear(n->Position(), {2, 0, 0});
  n->Translate({0, 0, 2}, Space::World);
  ExpectNear(n->Position(), {2, 0, 2});
  // The target differs from the position only in z, so forward must become exactly +z.
  n->LookAt({2, 0, 10});
  ExpectNear(n->Forward(), {0, 0, 1});
  n->LookAt({2, 5, 2});  // straight up: still a valid rotation
  ExpectNear(n->Forward(), {0, 1, 0});
}

TEST(Transform, ComponentLookupAcrossTheTree) {
  struct Marker : Component {};
  struct Other : Component {};
  Scene scene;
  auto* root = scene.CreateNode("root");
  auto* mid = scene.CreateNode("mid", root);
  auto* leaf = scene.CreateNode("leaf", mid);
  auto* m = leaf->AddComponent<Marker>();
  root->AddComponent<Other>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  EXPECT_NE(leaf->GetComponentInParent<Other>(), nullptr);
  EXPECT_EQ(scene.FindComponent<Marker>(), m);
  mid->SetActive(false);
  // The leaf's own flag is untouched; the inactive parent is enough to hide its component unless
  // inactive nodes are asked for.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(scene.FindComponent<Marker>(), nullptr);
  std::vector<Marker*> all;
  // The vector's element type selects the component type, and true includes inactive nodes.
  scene.FindComponents(all, true);
  EXPECT_EQ(all.size(), 1u);
}
