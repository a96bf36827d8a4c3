// Scene utilities: the state-table builder, names and lookups, switching a
// subtree, visibility and the nearest-object searches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/headless_game.h"
#include "platform/log/log.h"
#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "services/functions.h"

using game::Functions;
using platform::SceneNode;
using platform::Vec3;

namespace {

// Builds small node trees in a headless scene, passes them to the static helpers in Functions and
// checks what comes back, mostly by pointer identity, so that two nodes sharing a name stay
// distinguishable. The fixture's Node() makes and places the nodes in the scene of its game.
// Marker serves where a helper is templated on a component type. The search tests put nodes at
// hand-picked distances, so a wrong metric or tie rule would pick a different node.
class Marker : public platform::Component {
 public:
  explicit Marker(int id) : id(id) {}
  int id;
};

// Not a component: ChangeLayerForAll is instantiated with this plain struct, and sortingOrder is
// all it offers the template.
struct FakeRenderer {
  int sortingOrder = 0;
};

struct FunctionsTest : ::testing::Test {
  SceneNode* Node(const char* name, SceneNode* parent = nullptr, Vec3 position = {0, 0, 0}) {
    SceneNode* n = game.Scene().CreateNode(name, parent);
    n->SetPosition(position);
    return n;
  }
  game_test::HeadlessGame game;
};

}  // namespace

TEST_F(FunctionsTest, AddStateUsesTheDefaultsAndRefusesATakenId) {
  std::map<int, game::StateDefault> states;
  int entered = 0, leftTo = -1;
  ASSERT_TRUE(Functions::AddState(states, 7, [&] { ++entered; }, [&](int to) { leftTo = to; }));
  const game::StateDefault& s = states.at(7);
  EXPECT_TRUE(s.Condition(0));
  EXPECT_TRUE(s.Condition(-3));
  s.Handle();  // does nothing
  s.OnStart();
  s.OnEnd(2);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(leftTo, 2);

  platform::LogCapture log;
  // The refused start action adds 100: had it replaced the first, entered would go from 1 to 101
  // instead of 2.
  EXPECT_FALSE(Functions::AddState(states, 7, [&] { entered += 100; }, nullptr));
  states.at(7).OnStart();
  EXPECT_EQ(entered, 2);  // the first state stays
  EXPECT_TRUE(log.Contains("state 7 is already in the table"));
}

TEST_F(FunctionsTest, FullNameJoinsTheAncestorsRootFirst) {
  SceneNode* root = Node("Level");
  SceneNode* mid = Node("Track", root);
  SceneNode* leaf = Node("Gate", mid);
  EXPECT_EQ(Functions::GetFullName(*root), "Level");
  EXPECT_EQ(Functions::GetFullName(*leaf), "Level/Track/Gate");
}

TEST_F(FunctionsTest, FindObjectSearchesSelfFirstThenDepthFirstIncludingSwitchedOffNodes) {
  SceneNode* root = Node("Root");
  SceneNode* a = Node("A", root);
  // Depth-first order reaches this node, two levels down, before root's own child of the same
  // name; a breadth-first search would return the other one.
  SceneNode* hidden = Node("Target", a);
  Node("Target", root);  // a later sibling with the same name
  a->SetActive(false);
  EXPECT_EQ(Functions::FindObject(root, "Target"), hidden);
  EXPECT_EQ(Functions::FindObject(root, "Root"), root);
  EXPECT_EQ(Functions::FindObject(root, "Nothing"), nullptr);
  EXPECT_EQ(Functions::FindObject(nullptr, "Root"), nullptr);
}

TEST_F(FunctionsTest, SubtreeSwitchesReachInactiveDescendants) {
  SceneNode* root = Node("Root");
  SceneNode* child = Node("Child", root);
  SceneNode* grandchild = Node("Grandchild", child);
  child->SetActive(false);
  // Components are added in the order root, grandchild, child, while the list below is expected as
  // m1, m3, m2, so the order must come from the tree and not from creation.
  auto* m1 = root->AddComponent<Marker>(1);
  auto* m2 = grandchild->AddComponent<Marker>(2);
  auto* m3 = child->AddComponent<Marker>(3);

  Functions::SetActiveAllComponents(*root, false);
  EXPECT_FALSE(m1->Enabled());
  EXPECT_FALSE(m2->Enabled());
  Functions::SetActiveAllComponents(*root, true);
  EXPECT_TRUE(m2->Enabled());

  Functions::SetLayerRecursively(*root, 5);
  EXPECT_EQ(grandchild->Layer(), 5);
  EXPECT_EQ(child->Layer(), 5);

  std::vector<Marker*> all = Functions::GetAllComponents<Marker>(*root);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], m1);  // own, then each child's subtree in child order
  EXPECT_EQ(all[1], m3);
  EXPECT_EQ(all[2], m2);
}

TEST_F(FunctionsTest, ChangeLayerForAllAndRemoveNull) {
  // The value passed below is an offset, not a new order: 1 + 3 = 4 and -2 + 3 = 1, with the null
  // entry between them skipped.
  FakeRenderer a{1}, b{-2};
  std::vector<FakeRenderer*> renderers{&a, nullptr, &b};
  Functions::ChangeLayerForAll<FakeRenderer>(renderers, 3);
  EXPECT_EQ(a.sortingOrder, 4);
  EXPECT_EQ(b.sortingOrder, 1);

  int x = 1, y = 2;
  // Nulls sit at the front, middle and back, and the survivors keep their order.
  std::vector<int*> list{nullptr, &x, nullptr, &y, nullptr};
  Functions::RemoveNull(list);
  EXPECT_EQ(list, (std::vector<int*>{&x, &y}));
}

TEST_F(FunctionsTest, VisibilityIsTheCamerasViewVolume) {
  SceneNode* camNode = Node("Camera");
  auto* camera = camNode->AddComponent<platform::Camera>();  // at the origin, looking along +z
  platform::Bounds ahead{{-1, -1, 9}, {1, 1, 11}};
  platform::Bounds behind{{-1, -1, -11}, {1, 1, -9}};
  EXPECT_TRUE(Functions::IsObjectVisible(camera->GetFrustum(), ahead));
  EXPECT_FALSE(Functions::IsObjectVisible(camera->GetFrustum(), behind));
}

TEST_F(FunctionsTest, NearestSkipsExcludedKeepsTheEarlierOfEqualsAndNeverReturnsTheSearcher) {
  SceneNode* a = Node("A", nullptr, {3, 0, 0});
  SceneNode* b = Node("B", nullptr, {0, 3, 0});  // as far as A from the origin
  SceneNode* c = Node("C", nullptr, {1, 0, 0});
  std::vector<SceneNode*> objects{a, b, c};
  std::vector<SceneNode*> none;
  std::vector<SceneNode*> excludeC{c};
  std::vector<SceneNode*> excludeAll{a, b, c};

  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, objects), c);
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, objects, excludeC), a);  // tie with B: earlier wins
  // From (0, 2.5) B is 0.5 away and A about 3.9, so the tie is gone and B wins although it comes
  // later.
  EXPECT_EQ(Functions::FindNearest(platform::Vec2{0, 2.5f}, objects, excludeC), b);
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, objects, excludeAll), nullptr);
  EXPECT_EQ(Functions::FindNearest(Vec3{0, 0, 0}, none), nullptr);
  // From C at (1, 0, 0), A is 2 away and B about 3.2.
  EXPECT_EQ(Functions::FindNearest(*c, objects), a);  // c itself is in the list but never the answer
}

TEST_F(FunctionsTest, NearestWithALimitIgnoresDepthForTheLimitButNotForTheChoice) {
  SceneNode* self = Node("Self", nullptr, {0, 0, 0});
  SceneNode* deep = Node("Deep", nullptr, {1, 0, 50});  // 1 away in x-y, far in z
  SceneNode* wide = Node("Wide", nullptr, {4, 0, 0});   // 4 away in x-y and in 3D
  std::vector<SceneNode*> objects{self, deep, wide};
  // The choice comes first, by full distance: Deep is about 50 away, Wide 4. The limit then tests
  // that winner alone in x-y, so Deep, only 1 away there, is not tried as a fallback.
  EXPECT_EQ(Functions::FindNearest(*self, objects, 2.0f), nullptr);  // nearest in 3D is Wide: 4 > 2
  EXPECT_EQ(Functions::FindNearest(*self, objects, 5.0f), wide);
  std::vector<SceneNode*> excludeWide{wide};
  EXPECT_EQ(Functions::FindNearest(*self, objects, 2.0f, excludeWide), deep);  // 50 in z does not count
}

TEST_F(FunctionsTest, NearestOverComponentsReturnsTheComponent) {
  SceneNode* self = Node("Self", nullptr, {0, 0, 0});
  auto* near = Node("Near", nullptr, {1, 0, 0})->AddComponent<Marker>(1);
  auto* far = Node("Far", nullptr, {2, 0, 0})->AddComponent<Marker>(2);
  // The farther marker comes first, so list order cannot produce the expected answer.
  std::vector<Marker*> markers{far, near};
  std::vector<Marker*> excludeNear{near};
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments; the empty span excludes nothing.
  EXPECT_EQ((Functions::FindNearest<Marker, Marker>(*self, markers, std::span<Marker* const>{})), near);
  EXPECT_EQ((Functions::FindNearest<Marker, Marker>(*self, markers, std::span<Marker* const>(excludeNear))), far);
}
