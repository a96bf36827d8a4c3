// Particle emitters without a GPU: rates and bursts over cycles, lifetimes,
// play / stop / clear, simulation speed, the fixed pool, motion in world and
// local space, and runs that repeat exactly from the scene's seed.
#include "platform/render/particle_emitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

constexpr float STEP = 0.125f;  // exact in binary, so counts and ages are exact

// An emitter that emits nothing by itself and whose particles live long.
ParticleEmitter* Quiet(Scene& scene, const char* name = "Sparks") {
  auto* e = scene.CreateNode(name)->AddComponent<ParticleEmitter>();
  e->emissionRate = 0;
  // Longer than any run here, so neither the end of a cycle nor old age changes a count unless a
  // test sets a shorter time.
  e->durationS = 100;
  e->startLifetimeS = 100;
  e->maxParticles = 1000;
  return e;
}

// Drives the emitter directly, without Scene::Frame, so the scene's time scale plays no part and
// each step lasts exactly dt before simulationSpeed.
void Steps(ParticleEmitter& e, int steps, float dt = STEP) {
  for (int i = 0; i < steps; ++i) e.Simulate(dt);
}

TEST(ParticleEmitter, EmitsItsRateSpreadOverTime) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->emissionRate = 2.5f;  // fractions carry over to later steps
  // Eight steps make one second, which earns 2.5 particles: two appear and the half is kept. The
  // next second brings the total to 5; dropping the half each time would give 4.
  Steps(*e, 8);
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_EQ(e->ParticleCount(), 2u);
  Steps(*e, 8);
  EXPECT_EQ(e->ParticleCount(), 5u);
  EXPECT_FLOAT_EQ(e->CycleTime(), 2.0f);
}

// Content builds emitters in code and sets their fields after AddComponent;
// what it sets before the first step is what the emitter does.
TEST(ParticleEmitter, PlayOnAwakeIsDecidedAtTheFirstStepAndAnExplicitCallWins) {
  struct Case {
    const char* name;
    bool playOnAwake;
    // A pointer to a member function lets each case name the call it makes; null means no call.
    void (ParticleEmitter::*call)();  // made right after AddComponent, or none
    bool playing;
  };
  const Case cases[] = {
      {"plays on awake", true, nullptr, true},
      {"turned off after AddComponent", false, nullptr, false},
      {"stopped before its first step", true, &ParticleEmitter::Stop, false},
      {"played though not on awake", false, &ParticleEmitter::Play, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Scene scene;
    ParticleEmitter* e = Quiet(scene);
    e->emissionRate = 8;
    e->playOnAwake = k.playOnAwake;
    if (k.call) (e->*k.call)();
    // One step at 8 per second earns exactly one particle, so the count shows whether the emitter
    // was playing during its first step.
    scene.Frame(STEP);
    EXPECT_EQ(e->IsPlaying(), k.playing);
    EXPECT_EQ(e->ParticleCount(), k.playing ? 1u : 0u);
    e->Emit(3);
    EXPECT_EQ(e->ParticleCount(), k.playing ? 4u : 3u) << "Emit spawns whether playing or not";
  }
}

TEST(ParticleEmitter, BurstsFireOncePerCycleOfALoopingEmitter) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->durationS = 1;
  e->bursts = {{0.0f, 2}, {0.5f, 5}};
  // Pairs of total steps and expected particles. Step 4 ends exactly at 0.5 s without firing the
  // second burst; step 5, which begins there, does. Step 9 opens the second cycle and fires the
  // burst at 0 again, so 7 becomes 9.
  const std::pair<int, size_t> expected[] = {{1, 2}, {4, 2}, {5, 7}, {8, 7}, {9, 9}, {12, 9}, {13, 14}};
  int done = 0;
  for (const auto& [steps, count] : expected) {
    Steps(*e, steps - done);
    done = steps;
    EXPECT_EQ(e->ParticleCount(), count) << "after " << steps << " steps";
  }

  // One long frame crossing several cycles fires each burst of each cycle.
  ParticleEmitter* longFrame = Quiet(scene, "LongFrame");
  longFrame->durationS = 1;
  longFrame->bursts = {{0.5f, 1}};
  // The bursts fall at 0.5, 1.5 and 2.5 s; the fourth, at 3.5 s, is not reached.
  longFrame->Simulate(3.25f);
  EXPECT_EQ(longFrame->ParticleCount(), 3u);
}

TEST(ParticleEmitter, AOneShotEmitterStopsAfterItsDurationAndItsParticlesLiveOut) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->looping = false;
  e->durationS = 0.5f;
  e->emissionRate = 8;
  e->startLifetimeS = 1;
  e->bursts = {{0.25f, 10}};
  Steps(*e, 4);
  EXPECT_FALSE(e->IsPlaying());
  // Half a second at 8 per second gives 4, and the burst adds 10.
  EXPECT_EQ(e->ParticleCount(), 14u);
  EXPECT_TRUE(e->IsAlive());
  Steps(*e, 4);
  EXPECT_EQ(e->ParticleCount(), 14u) << "nothing new; nothing old enough to die yet";
  // The last particle appears at 0.5 s and lives 1 s, so by step 12, at 1.5 s, all are gone.
  Steps(*e, 4);
  EXPECT_EQ(e->ParticleCount(), 0u);
  EXPECT_FALSE(e->IsAlive());
  e->Play();
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_FLOAT_EQ(e->CycleTime(), 0.0f) << "Play starts a new cycle";
}

TEST(ParticleEmitter, ParticlesDieAtTheEndOfTheirLifetime) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->emissionRate = 8;
  e->startLifetimeS = 0.5f;
  Steps(*e, 16);
  EXPECT_EQ(e->ParticleCount(), 4u) << "one born per step, each lives four steps";
  float oldest = 0;
  // The live particles fill the front of the pool's arrays, so reading stops at ParticleCount().
  for (size_t i = 0; i < e->ParticleCount(); ++i) oldest = std::max(oldest, e->Particles().age[i]);
  // A particle ends its first step at age 0, so the four alive have ages 0, 0.125, 0.25 and 0.375.
  // At 0.5 it is removed.
  EXPECT_FLOAT_EQ(oldest, 0.375f);

  // Lifetimes drawn from a range stay inside it.
  ParticleEmitter* ranged = Quiet(scene, "Ranged");
  ranged->startLifetimeS = FloatRange(0.5f, 0.25f);  // reversed ends are swapped
  ranged->Emit(200);
  for (size_t i = 0; i < ranged->ParticleCount(); ++i) {
    EXPECT_GE(ranged->Particles().lifetime[i], 0.25f);
    EXPECT_LE(ranged->Particles().lifetime[i], 0.5f);
  }
  // Half a second covers the longest lifetime in the range, so even the last particle must be
  // gone.
  Steps(*ranged, 4);
  EXPECT_EQ(ranged->ParticleCount(), 0u);
}

TEST(ParticleEmitter, StopLetsParticlesLiveOnAndClearRemovesThemButKeepsPlaying) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->emissionRate = 8;
  e->startLifetimeS = 0.5f;
  Steps(*e, 8);
  e->Stop();
  EXPECT_FALSE(e->IsPlaying());
  EXPECT_EQ(e->ParticleCount(), 4u);
  Steps(*e, 1);
  EXPECT_EQ(e->ParticleCount(), 3u) << "no new ones; the old ones age on";
  Steps(*e, 3);
  EXPECT_EQ(e->ParticleCount(), 0u);

  e->Play();
  Steps(*e, 3);
  e->Clear();
  EXPECT_EQ(e->ParticleCount(), 0u);
  // Bounds follow the live particles, so with none left they are empty, not a point at the node.
  EXPECT_TRUE(e->WorldBounds().IsEmpty());
  EXPECT_TRUE(e->IsPlaying());
  Steps(*e, 1);
  EXPECT_EQ(e->ParticleCount(), 1u);
}

TEST(ParticleEmitter, SimulationSpeedScalesTimeAndZeroFreezes) {
  Scene scene;
  ParticleEmitter* fast = Quiet(scene, "Fast");
  fast->emissionRate = 8;
  fast->simulationSpeed = 2;
  // Four steps of 0.125 at double speed pass one second of emitter time, and 8 per second gives 8
  // particles.
  Steps(*fast, 4);
  EXPECT_EQ(fast->ParticleCount(), 8u) << "half a second runs a second";
  EXPECT_FLOAT_EQ(fast->CycleTime(), 1.0f);

  fast->simulationSpeed = 0;
  // Copied before the frozen steps and compared exactly afterwards: at speed 0 the ages must not
  // move at all.
  const std::vector<float> ages(fast->Particles().age.begin(), fast->Particles().age.begin() + 8);
  Steps(*fast, 4);
  EXPECT_EQ(fast->ParticleCount(), 8u);
  EXPECT_EQ(std::vector<float>(fast->Particles().age.begin(), fast->Particles().age.begin() + 8), ages);
}

TEST(ParticleEmitter, AFullPoolDropsNewParticles) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->maxParticles = 3;
  e->Emit(10);
  EXPECT_EQ(e->ParticleCount(), 3u);
  EXPECT_EQ(e->Particles().Capacity(), 3u);
  e->maxParticles = 1;  // shrinking keeps the first ones
  // The new limit is checked after a step, both when it shrinks the pool and when it asks for more
  // than MAX_PARTICLES.
  Steps(*e, 1);
  EXPECT_EQ(e->ParticleCount(), 1u);
  e->maxParticles = ParticleEmitter::MAX_PARTICLES + 5;
  Steps(*e, 1);
  EXPECT_EQ(e->Particles().Capacity(), static_cast<size_t>(ParticleEmitter::MAX_PARTICLES));
}

TEST(ParticleEmitter, ParticlesTravelAlongTheNodesForwardAndLocalOnesMoveWithIt) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  // With no radius and no angle the cone becomes a single ray, so the particle starts at the node
  // and flies straight along its forward.
  e->shape = EmitterShape::Cone;
  e->shapeRadiusM = 0;
  e->coneAngleDeg = 0;
  e->startSpeed = 2;
  e->startSizeM = 0.5f;
  e->Node().SetPosition({1, 0, 0});
  e->Node().SetLocalEulerAngles({0, 90, 0});  // forward is +x
  e->Emit(1);
  e->Simulate(0.5f);
  // Starts at x = 1 and travels 2 m/s for 0.5 s, which puts it at x = 2.
  const Vec3 p = e->Particles().position[0];
  EXPECT_NEAR(p.x, 2.0f, 1e-5);
  EXPECT_NEAR(p.y, 0.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  // A sprite of 0.5 m reaches 0.25 m from its centre, so the bounds end at x = 2.25: 2.24 is
  // inside and 2.3 is not.
  EXPECT_TRUE(e->WorldBounds().Contains({2.24f, 0.24f, 0})) << "bounds hold the sprite's size";
  EXPECT_FALSE(e->WorldBounds().Contains({2.3f, 0, 0}));

  e->Node().SetPosition({1, 5, 0});  // world-space particles stay where they are
  e->Simulate(0.0001f);
  EXPECT_NEAR(e->Particles().position[0].y, 0.0f, 1e-5);

  ParticleEmitter* local = Quiet(scene, "Aura");
  local->space = SimulationSpace::Local;
  local->shape = EmitterShape::Cone;
  local->shapeRadiusM = 0;
  local->coneAngleDeg = 0;
  local->startSpeed = 0;
  local->Emit(1);
  local->Node().SetPosition({0, 3, 0});
  local->Simulate(STEP);
  // Local particles are stored in the node's space, so their positions need this matrix before
  // they can be compared with world coordinates.
  const Vec3 world = Vec3(local->SimulationToWorld() * Vec4(local->Particles().position[0], 1));
  EXPECT_NEAR(world.y, 3.0f, 1e-5) << "local particles move with their node";
  EXPECT_TRUE(local->WorldBounds().Contains({0, 3, 0}));

  ParticleEmitter* falling = Quiet(scene, "Falling");
  falling->startSpeed = 0;
  falling->gravity = {0, -8, 0};
  falling->Emit(1);
  Steps(*falling, 4);
  // After 0.5 s at 8 m/s² the speed is 4 m/s and the exact fall 1 m. The limits sit a little below
  // both, leaving room for error from stepping.
  EXPECT_LT(falling->Particles().velocity[0].y, -3.9f);
  EXPECT_LT(falling->Particles().position[0].y, -0.9f);
}

// Builds a new scene for each run, so nothing carries over between runs but the seed. It returns
// the live positions, which depend on the random start point, speed and lifetime of each particle.
std::vector<Vec3> SparkRun(uint64_t seed) {
  Scene scene;
  // Set before the emitter exists, so nothing it draws can come from another seed.
  scene.SetSeed(seed);
  ParticleEmitter* e = Quiet(scene);
  e->shape = EmitterShape::Sphere;
  e->shapeRadiusM = 1;
  e->emissionRate = 40;
  e->startSpeed = FloatRange(1, 3);
  e->startLifetimeS = FloatRange(0.3f, 0.9f);
  e->startColour = ColourRange(Rgba(1, 0, 0), Rgba(0, 0, 1));
  for (int i = 0; i < 30; ++i) scene.Frame(1.0f / 60.0f);
  return std::vector<Vec3>(e->Particles().position.begin(), e->Particles().position.begin() + e->ParticleCount());
}

TEST(ParticleEmitter, ARunRepeatsExactlyFromTheScenesSeed) {
  const std::vector<Vec3> a = SparkRun(7), b = SparkRun(7), c = SparkRun(8);
  ASSERT_FALSE(a.empty());
  // Compared exactly, without a tolerance: the same seed must give the same number of particles
  // and identical floats.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ParticleSystem, TheSceneStepsEmittersWithScaledTimeAndDisablingEndsTheirParticles) {
  Scene scene;
  ParticleEmitter* e = Quiet(scene);
  e->emissionRate = 8;
  ParticleSystem& system = scene.System<ParticleSystem>();
  for (int i = 0; i < 4; ++i) scene.Frame(STEP);
  EXPECT_EQ(e->ParticleCount(), 4u);
  EXPECT_EQ(system.LiveParticleCount(), 4u);
  scene.GetTime().timeScale = 0;
  for (int i = 0; i < 4; ++i) scene.Frame(STEP);
  EXPECT_EQ(e->ParticleCount(), 4u) << "paused game, frozen particles";
  scene.GetTime().timeScale = 1;

  // Disabling removes the particles and stops play at once, before another frame runs.
  e->SetEnabled(false);
  EXPECT_EQ(e->ParticleCount(), 0u);
  EXPECT_FALSE(e->IsPlaying());
  scene.Frame(STEP);
  EXPECT_EQ(e->ParticleCount(), 0u);
  e->SetEnabled(true);
  // playOnAwake is applied again at the first step after enabling, and that same step already
  // emits its one particle.
  scene.Frame(STEP);
  EXPECT_TRUE(e->IsPlaying()) << "plays again on awake";
  EXPECT_EQ(e->ParticleCount(), 1u);

  scene.Destroy(&e->Node());
  // The emitter list is checked after a frame has run, not straight after Destroy.
  scene.Frame(STEP);
  EXPECT_TRUE(system.Emitters().empty());
}

}  // namespace
}  // namespace platform
