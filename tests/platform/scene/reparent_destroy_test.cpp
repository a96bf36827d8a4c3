// Destroying a node takes the subtree it has when the frame ends: nodes moved
// out from under it in the meantime live on (a rider taken off a vehicle
// whose level is being cleared), nodes made or moved under it go with it.
// Either way what is freed is exactly what was torn down, so no freed node
// stays linked in the tree or registered with the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

std::vector<std::string> g_calls;

class Probe : public Component {
 public:
  explicit Probe(std::string name) : name_(std::move(name)) {}
  std::function<void()> onDestroy;

 protected:
  void OnFixedStep() override { g_calls.push_back(name_ + ".fixed"); }
  void OnFrame() override { g_calls.push_back(name_ + ".frame"); }
  void OnDestroy() override {
    g_calls.push_back(name_ + ".destroy");
    if (onDestroy) onDestroy();
  }

 private:
  std::string name_;
};

bool Called(const std::string& call) { return std::find(g_calls.begin(), g_calls.end(), call) != g_calls.end(); }

struct ReparentDestroyTest : ::testing::Test {
  void SetUp() override {
    g_calls.clear();
    level = scene.CreateNode("Level");
    vehicle = scene.CreateNode("Vehicle", level);
    rider = scene.CreateNode("Rider", vehicle);
    rider->AddComponent<Probe>("rider");
    rider->AddComponent<SphereCollider>(0.5f);
    // A trigger the rider overlaps, so every physics step reads her collider.
    SceneNode* gate = scene.CreateNode("Gate");
    gate->AddComponent<SphereCollider>(1.0f)->isTrigger = true;
    scene.Frame(0.02f);
    g_calls.clear();
  }
  PhysicsWorld& Physics() { return scene.System<PhysicsWorld>(); }
  bool IsRoot(const SceneNode* n) const {
    return std::find(scene.Roots().begin(), scene.Roots().end(), n) != scene.Roots().end();
  }

  Scene scene;
  SceneNode* level = nullptr;
  SceneNode* vehicle = nullptr;
  SceneNode* rider = nullptr;
};

}  // namespace

TEST_F(ReparentDestroyTest, ANodeMovedOutBeforeTheFrameEndsLivesOnWithItsCallbacksAndCollider) {
  Ref<SceneNode> levelRef(level), riderRef(rider);
  scene.Destroy(level);
  EXPECT_TRUE(rider->IsPendingDestroy());
  rider->SetParent(nullptr);
  EXPECT_FALSE(rider->IsPendingDestroy()) << "out from under the destroyed node";
  EXPECT_FALSE(rider->GetComponent<Probe>()->IsPendingDestroy());

  scene.Frame(0.02f);
  EXPECT_FALSE(levelRef);
  ASSERT_TRUE(riderRef);
  EXPECT_TRUE(IsRoot(rider));
  EXPECT_FALSE(Called("rider.destroy"));
  EXPECT_TRUE(Called("rider.frame")) << "her callbacks went on in the frame she was saved in";
  EXPECT_EQ(Physics().ColliderCount(), 2u);

  g_calls.clear();
  scene.Frame(0.02f);  // the physics step reads her collider again
  EXPECT_TRUE(Called("rider.fixed"));
  EXPECT_EQ(Physics().LastStepStats().activeColliders, 2);
}

TEST_F(ReparentDestroyTest, NodesMadeOrMovedUnderADestroyedNodeGoWithIt) {
  const size_t nodesBefore = scene.NodeCount();
  scene.Destroy(level);
  SceneNode* late = scene.CreateNode("Late", vehicle);
  late->AddComponent<Probe>("late");
  late->AddComponent<SphereCollider>(0.5f);
  SceneNode* moved = scene.CreateNode("Moved");
  moved->AddComponent<Probe>("moved");
  moved->SetParent(level);
  EXPECT_TRUE(late->IsPendingDestroy());
  EXPECT_TRUE(moved->IsPendingDestroy());
  Ref<SceneNode> lateRef(late), movedRef(moved);

  scene.Frame(0.02f);
  EXPECT_FALSE(lateRef);
  EXPECT_FALSE(movedRef);
  EXPECT_EQ(scene.NodeCount(), nodesBefore - 3);  // level, vehicle, rider; the two newcomers too
  EXPECT_EQ(Physics().ColliderCount(), 1u) << "only the gate is left registered";
}

TEST_F(ReparentDestroyTest, ANodeDestroyedInItsOwnRightIsNotSavedByMovingIt) {
  Ref<SceneNode> riderRef(rider);
  scene.Destroy(level);
  scene.Destroy(rider);  // already going with the level, and now for itself
  rider->SetParent(nullptr);
  EXPECT_TRUE(rider->IsPendingDestroy());
  scene.Frame(0.02f);
  EXPECT_FALSE(riderRef);
  EXPECT_EQ(scene.Roots().size(), 1u) << "only the gate is left";
  EXPECT_EQ(Physics().ColliderCount(), 1u);
}

TEST_F(ReparentDestroyTest, AMoveOutOrAnAdditionDuringTeardownStillGoesAndLeavesNothingBehind) {
  SceneNode* keeper = scene.CreateNode("Keeper");
  auto* vehicleProbe = vehicle->AddComponent<Probe>("vehicle");
  vehicleProbe->onDestroy = [&] {
    rider->SetParent(keeper);                       // too late to be saved
    level->AddComponent<SphereCollider>(0.5f);       // registers while the level is torn down
  };
  scene.Frame(0.02f);
  Ref<SceneNode> riderRef(rider);
  scene.Destroy(level);
  scene.Frame(0.02f);
  EXPECT_FALSE(riderRef);
  EXPECT_EQ(keeper->ChildCount(), 0u) << "freed nodes are unlinked from the live tree";
  EXPECT_EQ(Physics().ColliderCount(), 1u);
  scene.Frame(0.02f);
}
