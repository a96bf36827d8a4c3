// Once a level runs, a physics step must not touch the heap (phones stutter
// on allocator locks). This executable replaces operator new to count the
// allocations made while the runner crosses a level of triggers a second
// time, after a first run has sized every list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/physics/trigger_test_support.h"

namespace {

bool g_counting = false;
long g_allocations = 0;

void* CountedAlloc(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace platform {
namespace {

// Counts callbacks without allocating.
class Counter : public Component {
 public:
  int enters = 0, exits = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

TEST(PhysicsStep, CrossingALevelAgainAllocatesNothing) {
  Scene scene;
  PhysicsWorld& world = scene.System<PhysicsWorld>();
  constexpr int kTriggers = 400;
  for (int i = 0; i < kTriggers; ++i) {
    SceneNode* node = scene.CreateNode("T");
    node->SetPosition({(i % 3 - 1) * 2.0f, 1, 1.5f * i});  // three lanes
    node->AddComponent<SphereCollider>(0.5f)->isTrigger = (i % 2 == 0);
    if (i % 2) node->AddComponent<BoxCollider>(Vec3(2, 2, 0.1f))->isTrigger = true;
  }
  SceneNode* runner = scene.CreateNode("Runner");
  auto* body = runner->AddComponent<CapsuleCollider>(0.4f, 1.6f);
  auto* counter = runner->AddComponent<Counter>();

  auto run = [&] {
    runner->SetPosition({0, 1, -2});
    body->ResetSweep();
    for (float z = -2; z < 1.5f * kTriggers + 2; z += 0.4f) {  // 20 m/s
      runner->SetPosition({std::sin(z * 0.1f) * 2.5f, 1, z});    // weaving across the lanes
      world.AfterFixedStep();
    }
  };
  run();
  const int firstEnters = counter->enters;
  ASSERT_GT(firstEnters, 100);
  g_counting = true;
  run();
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(counter->enters, 2 * firstEnters) << "the second run sees the same level";
  EXPECT_EQ(counter->exits, counter->enters);
}

}  // namespace
}  // namespace platform
