// Cost of one physics step in a level: 400 still triggers (pickups and gates
// in three lanes) along a 600 m track, and the heroine's capsule running
// through them at 20 m/s. Reported per step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"

namespace {

using namespace platform;

constexpr int kTriggers = 400;
constexpr float kTrackLength_m = 600.0f;
constexpr float kStepTravel_m = 0.4f;  // 20 m/s for one 0.02 s step

class Pickup : public Component {
 public:
  int touches = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++touches; }
};

void BM_PhysicsStep(benchmark::State& state) {
  Scene scene;
  PhysicsWorld& world = scene.System<PhysicsWorld>();
  SceneNode* level = scene.CreateNode("Level");
  for (int i = 0; i < kTriggers; ++i) {
    SceneNode* node = scene.CreateNode("Trigger", level);
    node->SetPosition({(i % 3 - 1) * 2.0f, 1.0f, kTrackLength_m * i / kTriggers});
    node->AddComponent<Pickup>();
    if (i % 4 == 0)
      node->AddComponent<BoxCollider>(Vec3(6, 3, 0.1f))->isTrigger = true;  // a gate across the track
    else
      node->AddComponent<SphereCollider>(0.5f)->isTrigger = true;  // a coin in a lane
  }
  SceneNode* heroine = scene.CreateNode("Heroine");
  auto* body = heroine->AddComponent<CapsuleCollider>(0.35f, 1.7f);
  auto* pickup = heroine->AddComponent<Pickup>();
  float z = 0;
  for (auto _ : state) {
    z += kStepTravel_m;
    if (z > kTrackLength_m) {
      z = 0;
      body->ResetSweep();
    }
    heroine->SetPosition({std::sin(z * 0.1f) * 2.5f, 1.0f, z});
    world.AfterFixedStep();
  }
  state.counters["touches/step"] = benchmark::Counter(double(pickup->touches) / double(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
