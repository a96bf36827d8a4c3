// Trigger callbacks as the game sees them: when enter and exit come, who hears
// them, fast movers and teleports, switching colliders off, and handlers that
// change the scene while the physics world is reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/trigger_test_support.h"

namespace platform {
namespace {

using testing::Events;
using testing::Numbered;
using testing::Mover;
using testing::PhysicsScene;
using testing::TriggerLog;

// Drives small scenes through physics steps and compares the trigger callbacks that come out,
// mostly as exact lists in order. Place gives a node a TriggerLog, Add gives it a collider, and
// Step runs a frame holding one physics step; the world's calls to the logs become strings in
// events, which Take hands over and empties. Take has to be called between phases, or earlier
// events would mix into the next comparison. Each TEST_F gets a fresh scene from the fixture,
// while tests that loop over a table build a PhysicsScene per row.
struct Triggers : ::testing::Test, PhysicsScene {};

// ---- enter and exit ----

TEST_F(Triggers, EnterOnceOnArrivalAndExitOnceAfterLeaving) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true, Vec3(2, 2, 2));
  SceneNode* runner = Place("Runner", {0, 0, -5.2f});
  Add<SphereCollider>(runner, false, 0.5f);
  Events seen;
  for (int step = 1; step <= 20; ++step) {
    // Computed from the step number so that rounding does not add up. The start of -5.2 keeps
    // every position at least 0.2 away from the limits at -1.5 and 1.5, so rounding cannot move an
    // event to another step.
    runner->SetPosition({0, 0, -5.2f + 0.5f * step});
    Step();
    for (const std::string& e : Take()) seen.push_back(std::to_string(step) + ":" + e);
  }
  // They overlap while |z| <= 1.5: first at step 8 (z = -1.2). Step 14 moves
  // the runner from z = 1.3 to 1.8, so it was inside during that step; the
  // first step entirely outside is 15.
  EXPECT_EQ(seen, (Events{"8:Gate+Runner", "8:Runner+Gate", "15:Gate-Runner", "15:Runner-Gate"}));
}

// The two shapes overlap in every row, so only the trigger flags and the places in the hierarchy
// decide. A pair reports when at least one side is a trigger and neither node is the other or lies
// above it; sharing a parent does not silence it.
TEST(TriggerPairs, OnlyTriggerPairsOfSeparateObjectsReport) {
  enum class Relation { Separate, SameNode, Child, Grandchild, Siblings };
  struct Case {
    const char* name;
    bool aTrigger, bTrigger;
    Relation relation;
    bool reports;
  };
  const Case cases[] = {
      {"two solid colliders", false, false, Relation::Separate, false},
      {"trigger and solid", true, false, Relation::Separate, true},
      {"solid and trigger", false, true, Relation::Separate, true},
      {"two triggers", true, true, Relation::Separate, true},
      {"trigger on the same node", true, false, Relation::SameNode, false},
      {"trigger on a child", true, false, Relation::Child, false},
      {"trigger on a grandchild", false, true, Relation::Grandchild, false},
      {"triggers on sibling nodes", true, true, Relation::Siblings, true},
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    SceneNode* parent = c.relation == Relation::Siblings ? s.scene.CreateNode("Parent") : nullptr;
    SceneNode* a = s.Place("A", {0, 0, 0}, parent);
    SceneNode* b = nullptr;
    switch (c.relation) {
      case Relation::Separate: b = s.Place("B", {0.5f, 0, 0}); break;
      case Relation::SameNode: b = a; break;
      case Relation::Child: b = s.Place("B", {0.5f, 0, 0}, a); break;
      case Relation::Grandchild: b = s.Place("B", {0.5f, 0, 0}, s.scene.CreateNode("Mid", a)); break;
      case Relation::Siblings: b = s.Place("B", {0.5f, 0, 0}, parent); break;
    }
    s.Add<SphereCollider>(a, c.aTrigger, 1.0f);
    s.Add<BoxCollider>(b, c.bTrigger, Vec3(1, 1, 1));
    s.Step();
    EXPECT_EQ(s.Take(), (c.reports ? Events{"A+B", "B+A"} : Events{})) << c.name;
  }
}

TEST_F(Triggers, OnlyActiveEnabledComponentsHear) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true);
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Add<SphereCollider>(runner, false);
  // A second log on the runner, writing to the same list. If it were called, Runner+Gate would
  // appear twice.
  runner->AddComponent<TriggerLog>(events)->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"})) << "the disabled log hears nothing";
}

TEST_F(Triggers, StillOverlapReportsNothingFurther) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true, Vec3(4, 4, 4));
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Add<CapsuleCollider>(runner, false, 0.3f, 1.6f);
  Step();
  EXPECT_EQ(Take().size(), 2u);
  for (int i = 0; i < 5; ++i) {
    runner->Translate({0.1f, 0, 0}, Space::World);  // moving inside
    Step();
  }
  for (int i = 0; i < 5; ++i) Step();  // standing inside
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(World().LastStepStats().touching, 1);
}

// ---- fast movers and teleports ----

TEST(TriggerSweeps, ThinGateCrossedInOneStepIsEnteredThenExited) {
  // A gate 5 cm thick; 50 m/s is one metre per step, from half a metre in
  // front of the gate to half a metre past it.
  enum class Kind { Sphere, Capsule, Box };
  struct Case {
    const char* name;
    Kind runner;
    bool gateMoves;  // the gate sweeps over a standing runner instead
  };
  const Case cases[] = {
      {"sphere runner", Kind::Sphere, false},
      {"capsule runner", Kind::Capsule, false},
      {"box runner", Kind::Box, false},
      {"gate passing a capsule", Kind::Capsule, true},
      {"gate passing a box", Kind::Box, true},
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    SceneNode* gate = s.Place("Gate", {0, 1, 0});
    s.Add<BoxCollider>(gate, true, Vec3(4, 4, 0.05f));
    SceneNode* runner = s.Place("Runner", {0, 1, -0.5f});
    switch (c.runner) {
      case Kind::Sphere: s.Add<SphereCollider>(runner, false, 0.25f); break;
      case Kind::Capsule: s.Add<CapsuleCollider>(runner, false, 0.3f, 1.6f); break;
      case Kind::Box: s.Add<BoxCollider>(runner, false, Vec3(0.4f, 0.4f, 0.4f)); break;
    }
    s.Step();
    ASSERT_TRUE(s.Take().empty()) << c.name;
    // 50 m/s over a 0.02 s step is 1 m. A moving runner goes from z = -0.5 to 0.5; a moving gate
    // goes from 0 to -1, past the runner standing at -0.5. Either way the two are apart again when
    // the step ends.
    Mover* mover = (c.gateMoves ? gate : runner)->AddComponent<Mover>(Vec3(0, 0, c.gateMoves ? -50.0f : 50.0f));
    s.Step();
    // Only the enter comes in the crossing step, although the shapes are already apart at its end.
    // The exit waits for a step whose whole path is clear.
    EXPECT_EQ(s.Take(), (Events{"Gate+Runner", "Runner+Gate"})) << c.name;
    mover->velocity = Vec3(0);  // stopping just past the gate still ends the overlap
    s.Step();
    EXPECT_EQ(s.Take(), (Events{"Gate-Runner", "Runner-Gate"})) << c.name;
  }
}

TEST_F(Triggers, RunnerAt50MetresPerSecondTouchesEveryGateOnce) {
  // Several physics steps per frame, as on a slow phone.
  constexpr int kGates = 8;
  // Plates 2 cm thick at z = 1.5 to 12. The runner ends at 0.25 + 15 = 15.25, far enough past the
  // last one for its exit to have come.
  for (int i = 1; i <= kGates; ++i) Add<BoxCollider>(Place(Numbered("G", i), {0, 1, 1.5f * i}), true, Vec3(4, 4, 0.02f));
  SceneNode* runner = Place("Runner", {0, 1, 0.25f});
  Add<CapsuleCollider>(runner, false, 0.3f, 1.6f);
  runner->AddComponent<Mover>(Vec3(0, 0, 50));
  for (int frame = 0; frame < 3; ++frame) scene.Frame(0.1f);  // 15 steps, 15 m
  const Events seen = Take();
  for (int i = 1; i <= kGates; ++i) {
    const std::string g = Numbered("G", i);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Runner+" + g), 1) << g;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Runner-" + g), 1) << g;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), g + "+Runner"), 1) << g;
  }
  // The gates' own exits are not counted above. A total of four events per gate closes that gap
  // and rules out anything extra.
  EXPECT_EQ(seen.size(), 4u * kGates);
}

// The move of 2 is swept, while those of 15 and 20 count as jumps. Going from 0 to 2 the sphere
// ends midway between G1 and G3 and touches neither, so its enter can only come from the path.
// Landing on G15 must not bring in the seven gates before it.
TEST(TriggerSweeps, TeleportsAreTestedOnlyWhereTheyLand) {
  struct Case {
    const char* name;
    float to;          // the runner starts at z = 0; thin gates stand at z = 1, 3, ..., 19
    bool resetSweep;
    Events expected;   // at the step of the move
  };
  const Case cases[] = {
      {"a long jump is a teleport", 20, false, {}},
      {"a long jump onto a gate enters only that gate", 15, false, {"G15+Runner", "Runner+G15"}},
      {"a short move across a gate is swept", 2, false, {"G1+Runner", "Runner+G1"}},
      {"a short move after ResetSweep is not", 2, true, {}},
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    for (int z = 1; z < 20; z += 2) s.Add<BoxCollider>(s.Place(Numbered("G", z), {0, 0, float(z)}), true, Vec3(4, 4, 0.05f));
    SceneNode* runner = s.Place("Runner", {0, 0, 0});
    Collider* body = s.Add<SphereCollider>(runner, false, 0.25f);
    s.Step();
    runner->SetPosition({0, 0, c.to});
    // Called between the move and the step, so that step has no path to sweep and tests only the
    // landing place.
    if (c.resetSweep) body->ResetSweep();
    s.Step();
    EXPECT_EQ(s.Take(), c.expected) << c.name;
  }
}

// ---- switching colliders off ----

TEST(TriggerSwitchOff, EndsOverlapsAndComingBackEntersAgain) {
  struct Case {
    const char* name;
    // The first function ends the overlap and the second undoes it. The second is null in the rows
    // that destroy something, as nothing is left to switch back on.
    std::function<void(SceneNode& team, SceneNode& runner, Collider& body, Collider& gate)> off, on;
    Events exits;
    bool atFrameEnd;  // destruction: exits as the collider is freed, not at a step
  };
  const Case cases[] = {
      {"runner's collider disabled", [](auto&, auto&, Collider& b, auto&) { b.SetEnabled(false); },
       [](auto&, auto&, Collider& b, auto&) { b.SetEnabled(true); }, {"Gate-Runner", "Runner-Gate"}, false},
      {"gate's collider disabled", [](auto&, auto&, auto&, Collider& g) { g.SetEnabled(false); },
       [](auto&, auto&, auto&, Collider& g) { g.SetEnabled(true); }, {"Gate-Runner", "Runner-Gate"}, false},
      // The runner's own log is inactive with its node: only the gate hears.
      {"runner's node deactivated", [](auto&, SceneNode& r, auto&, auto&) { r.SetActive(false); },
       [](auto&, SceneNode& r, auto&, auto&) { r.SetActive(true); }, {"Gate-Runner"}, false},
      {"runner's parent deactivated", [](SceneNode& t, auto&, auto&, auto&) { t.SetActive(false); },
       [](SceneNode& t, auto&, auto&, auto&) { t.SetActive(true); }, {"Gate-Runner"}, false},
      {"runner's collider destroyed", [](auto&, SceneNode& r, Collider& b, auto&) { r.GetScene().Destroy(&b); }, nullptr,
       {"Gate-Runner", "Runner-Gate"}, true},
      {"runner's node destroyed", [](auto&, SceneNode& r, auto&, auto&) { r.GetScene().Destroy(&r); }, nullptr,
       {"Gate-Runner"}, true},
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    SceneNode* gate = s.Place("Gate", {0, 0, 0});
    Collider* gateBox = s.Add<BoxCollider>(gate, true, Vec3(2, 2, 2));
    SceneNode* team = s.scene.CreateNode("Team");
    SceneNode* runner = s.Place("Runner", {0, 0, 0}, team);
    Collider* body = s.Add<SphereCollider>(runner, false, 0.5f);
    s.Step();
    ASSERT_EQ(s.Take().size(), 2u) << c.name;

    c.off(*team, *runner, *body, *gateBox);
    s.scene.Frame(0);  // a frame without a physics step
    // The exits must come at exactly one of two places: here for destroyed colliders, as the frame
    // ends, or at the next step for those switched off. Each check expects an empty list where the
    // other expects the exits.
    EXPECT_EQ(s.Take(), c.atFrameEnd ? c.exits : Events{}) << c.name << ": at the end of the frame";
    s.Step();
    EXPECT_EQ(s.Take(), c.atFrameEnd ? Events{} : c.exits) << c.name << ": at the next step";
    s.Step();
    EXPECT_TRUE(s.Take().empty()) << c.name << ": exit is sent once";
    // Also keeps the destruction rows from using body or runner after they have been freed.
    if (!c.on) continue;
    c.on(*team, *runner, *body, *gateBox);
    s.Step();
    EXPECT_EQ(s.Take(), (Events{"Gate+Runner", "Runner+Gate"})) << c.name << ": back while overlapping";
  }
}

TEST_F(Triggers, DestroyedBeforeAStepEndsAtThatStepOnly) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true, Vec3(2, 2, 2));
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Collider* body = Add<SphereCollider>(runner, false, 0.5f);
  Step();
  Take();
  scene.Destroy(body);
  Step();  // the step runs before the collider is freed at the frame's end
  // Step runs a whole frame, so this list also holds anything sent by the freeing at its end. One
  // exit per side shows that the pair was not ended a second time there.
  EXPECT_EQ(Take(), (Events{"Gate-Runner", "Runner-Gate"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, SwitchedOffAndOnBetweenStepsKeepsTheOverlapSilently) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true, Vec3(2, 2, 2));
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Add<SphereCollider>(runner, false, 0.5f);
  Step();
  Take();
  // No step falls between the two calls, so none sees the runner missing and the overlap carries
  // on without an exit or a new enter.
  runner->SetActive(false);
  runner->SetActive(true);
  Step();
  EXPECT_TRUE(Take().empty());
}

// ---- handlers that change the scene ----

TEST_F(Triggers, PickupsDestroyingThemselvesOnEnter) {
  // A row of coins along z, apart from each other, and a runner lying
  // along z that reaches all three at once.
  SceneNode* runner = Place("Runner", {0, 0, -5});
  // Direction 2 lays the capsule along z. Once centred at z = 0.5, its height of 2 reaches from
  // -0.5 to 1.5 and covers the coins at 0, 0.5 and 1.
  Add<CapsuleCollider>(runner, false, 0.3f, 2.0f, 2);
  for (int i = 0; i < 3; ++i) {
    SceneNode* coin = Place(Numbered("C", i + 1), {0, 0, 0.5f * i});
    Add<SphereCollider>(coin, true, 0.2f);
    coin->GetComponent<TriggerLog>()->onEnter = [](TriggerLog& self, Collider&) { self.GetScene().Destroy(&self.Node()); };
  }
  runner->SetPosition({0, 0, 0.5f});
  Step();  // the coins go at the end of this frame and hand their exits over then
  // All the enters come first, as Destroy takes effect only after the step. The coins' logs go
  // with their nodes, so the runner alone hears the exits.
  EXPECT_EQ(Take(), (Events{"Runner+C1", "C1+Runner", "Runner+C2", "C2+Runner", "Runner+C3", "C3+Runner",
                            "Runner-C1", "Runner-C2", "Runner-C3"}));
  EXPECT_EQ(World().ColliderCount(), 1u);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, DestroyingAnotherBeforeItsEnterDropsThatEnter) {
  SceneNode* first = Place("T1", {0, 0, 0});
  Add<BoxCollider>(first, true);
  SceneNode* second = Place("T2", {1.2f, 0, 0});  // apart from T1, both within the runner's reach
  Add<BoxCollider>(second, true);
  SceneNode* runner = Place("Runner", {0.6f, 0, 0});
  Add<SphereCollider>(runner, false, 0.3f);
  // Runs while the step is still reporting. Both overlaps belong to that step and T1's comes
  // first, so T2 is marked for destruction before its own turn. With its enter dropped, T2 gets no
  // exit either.
  runner->GetComponent<TriggerLog>()->onEnter = [second](TriggerLog& self, Collider& other) {
    if (&other.Node() != second) self.GetScene().Destroy(second);
  };
  Step();
  EXPECT_EQ(Take(), (Events{"T1+Runner", "Runner+T1"})) << "T2 went before its overlap was reported";
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, DisablingOwnColliderInAHandlerExitsAtTheNextStep) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Collider* gateBox = Add<BoxCollider>(gate, true);
  // The gate hears first, so its collider is already off when the runner's turn comes. The runner
  // still gets its enter, because the pair was already being reported, and both sides get the exit
  // one step later.
  gate->GetComponent<TriggerLog>()->onEnter = [gateBox](TriggerLog&, Collider&) { gateBox->SetEnabled(false); };
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Add<SphereCollider>(runner, false, 0.3f);
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"}));
  Step();
  EXPECT_EQ(Take(), (Events{"Gate-Runner", "Runner-Gate"}));
}

TEST_F(Triggers, DeactivatingInAHandlerStopsFurtherCallsAtOnce) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true);
  SceneNode* runner = Place("Runner", {0, 0, 0});
  Add<SphereCollider>(runner, false, 0.3f);
  runner->GetComponent<TriggerLog>()->onEnter = [](TriggerLog& self, Collider&) { self.Node().SetActive(false); };
  runner->AddComponent<TriggerLog>(events);  // would write a second "Runner+Gate"
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"}));
  Step();
  EXPECT_EQ(Take(), (Events{"Gate-Runner"}));
}

TEST_F(Triggers, CollidersCreatedInAHandlerJoinAtTheNextStep) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true);
  SceneNode* runner = Place("Runner", {0.7f, 0, 0});
  Add<SphereCollider>(runner, false, 0.3f);
  runner->GetComponent<TriggerLog>()->onEnter = [this](TriggerLog& self, Collider& other) {
    // Spawned's own enter comes back to this handler at the next step. Without the check it would
    // place another sphere then.
    if (other.Node().Name() != "Gate") return;
    // Touches the runner, not the gate.
    SceneNode* spawned = Place("Spawned", self.Node().Position() + Vec3(0.5f, 0, 0));
    // At 0.5 from the runner with radii of 0.3 and 0.3 it touches at once, yet it must stay silent
    // for the rest of this step.
    Add<SphereCollider>(spawned, true, 0.3f);
  };
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"}));
  Step();
  EXPECT_EQ(Take(), (Events{"Runner+Spawned", "Spawned+Runner"}));
}

// ---- tags, layers and queries ----

TEST_F(Triggers, ColliderComparesItsNodesTag) {
  SceneNode* coin = Place("Coin", {0, 0, 0});
  coin->SetTag("Pickup");
  Collider* c = Add<SphereCollider>(coin, true);
  EXPECT_TRUE(c->CompareTag("Pickup"));
  EXPECT_FALSE(c->CompareTag("Untagged"));
}

TEST_F(Triggers, LayerCollisionMask) {
  SceneNode* gate = Place("Gate", {0, 0, 0});
  gate->SetLayer(5);
  Add<BoxCollider>(gate, true);
  SceneNode* runner = Place("Runner", {0, 0, 0});
  runner->SetLayer(3);
  Add<SphereCollider>(runner, false, 0.3f);
  // Set as (3, 5) and read back as (5, 3): the order of the two layers does not matter.
  World().SetLayerCollision(3, 5, false);
  EXPECT_FALSE(World().LayersCollide(5, 3));
  Step();
  EXPECT_TRUE(Take().empty());
  // Nothing moves in this test, so the enter here and the exit below come from the layer change
  // alone. A standing pair is picked up or ended at the next step.
  World().SetLayerCollision(5, 3, true);
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"}));
  World().SetLayerCollision(3, 5, false);
  Step();
  EXPECT_EQ(Take(), (Events{"Gate-Runner", "Runner-Gate"}));

  LogCapture log;
  World().SetLayerCollision(3, 40, false);
  EXPECT_TRUE(log.Contains("SetLayerCollision")) << "an out-of-range layer is reported";
  EXPECT_TRUE(World().LayersCollide(3, 4));
}

TEST_F(Triggers, ImmediateQueriesUseCurrentPoses) {
  Collider* a = Add<SphereCollider>(Place("A", {0, 0, 0}), false, 0.5f);
  Collider* b = Add<BoxCollider>(Place("B", {0.9f, 0, 0}), false);
  Collider* c = Add<CapsuleCollider>(Place("C", {2.0f, 0, 0}), true, 0.3f, 2.0f);
  SceneNode* off = Place("Off", {1.5f, 0, 0});
  Add<SphereCollider>(off, true);
  off->SetActive(false);
  SceneNode* masked = Place("Masked", {1.5f, 0, 0});
  masked->SetLayer(7);
  Add<SphereCollider>(masked, true);
  // No step has run: the queries read the nodes as they are.
  EXPECT_TRUE(World().Overlaps(*a, *b)) << "geometry only: two solid colliders";
  EXPECT_FALSE(World().Overlaps(*a, *c));
  std::vector<Collider*> found{a};  // cleared first
  // The query sphere spans x = 1 to 2. Off lies within it but is inactive, and Masked lies within
  // it on layer 7, whose bit the mask clears, so neither may be found.
  World().OverlapSphere({1.5f, 0, 0}, 0.5f, found, ~(1u << 7));
  EXPECT_EQ(found, (std::vector<Collider*>{b, c}));
  c->Node().SetPosition({5, 0, 0});
  World().OverlapSphere({1.5f, 0, 0}, 0.5f, found);
  EXPECT_EQ(found, (std::vector<Collider*>{b, masked->GetComponent<Collider>()}));
}

// ---- shapes on nodes ----

::testing::AssertionResult Near(Vec3 actual, Vec3 expected) {
  // The limit is on the length of the difference, not on each axis. Returning an AssertionResult
  // lets EXPECT_TRUE print both vectors when they differ.
  if (glm::length(actual - expected) <= 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x
                                       << ", " << expected.y << ", " << expected.z << ")";
}

TEST_F(Triggers, ShapesFollowWorldPoseAndLossyScale) {
  SceneNode* parent = scene.CreateNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(AngleAxis(90, axis::Up));
  parent->SetLocalScale({2, 2, 2});
  SceneNode* child = scene.CreateNode("Child", parent);
  child->SetLocalPosition({0, 0, 1});
  child->SetLocalScale({1, 3, 1});  // world scale (2, 6, 2)
  const Quat rot = child->Rotation();

  auto* box = child->AddComponent<BoxCollider>(Vec3(1, 1, 1));
  box->center = {0, 1, 0};
  const WorldShape b = box->ComputeWorldShape();
  // The collider's centre goes through the full transform: 1 up times the y scale of 6 gives y =
  // 6, and the child's z of 1 times the parent's 2 gives x = 10 + 2.
  EXPECT_TRUE(Near(b.center, child->TransformPoint({0, 1, 0})));
  EXPECT_TRUE(Near(b.center, {12, 6, 0})) << "parent turns local +z to world +x, scales it by 2";
  EXPECT_TRUE(Near(b.axes[2], rot * axis::Forward));
  EXPECT_TRUE(Near(b.halfExtents, {1, 3, 1}));

  const WorldShape s = child->AddComponent<SphereCollider>(0.5f)->ComputeWorldShape();
  EXPECT_NEAR(s.radius, 3.0f, 1e-5f) << "the largest scale axis";

  const WorldShape c = child->AddComponent<CapsuleCollider>(0.5f, 4.0f, 2)->ComputeWorldShape();
  EXPECT_NEAR(c.radius, 3.0f, 1e-5f) << "radius by the larger of x and y";
  EXPECT_NEAR(c.halfSegment, 1.0f, 1e-5f) << "height 4 * 2 = 8, minus the two caps of 3";
  // A capsule is the same with its axis reversed, so either sign will do.
  EXPECT_TRUE(Near(c.axes[0], rot * axis::Forward) || Near(c.axes[0], -(rot * axis::Forward)));

  const Aabb bounds = box->WorldBounds();
  // The quarter turn swaps x and z, whose half extents are both 1, so the bounds match the
  // unturned half extents.
  EXPECT_TRUE(Near(bounds.min, b.center - Vec3(1, 3, 1)));
}

TEST_F(Triggers, TurnedTriggerReachesOnlyWhereItsShapeDoes) {
  // A runner beside a box trigger's face, out of reach until the box turns
  // 45 degrees and its edge comes out to 1.41 m.
  SceneNode* gate = Place("Gate", {0, 0, 0});
  Add<BoxCollider>(gate, true, Vec3(2, 2, 2));
  SceneNode* runner = Place("Runner", {1.3f, 0, 0});
  Add<SphereCollider>(runner, false, 0.2f);
  Step();
  EXPECT_TRUE(Take().empty());
  // The runner's near side is at 1.3 - 0.2 = 1.1, beyond the face at 1 but within 1.41. No
  // position changes, so turning alone has to bring the pair up for testing again.
  gate->SetLocalEulerAngles({0, 45, 0});
  Step();
  EXPECT_EQ(Take(), (Events{"Gate+Runner", "Runner+Gate"}));
}

TEST_F(Triggers, BadSettingsAreReportedOnceAndReplaced) {
  LogCapture log;
  SceneNode* coin = Place("Coin", {0, 0, 0});
  Add<SphereCollider>(coin, true, -0.5f);
  SceneNode* pole = Place("Pole", {5, 0, 0});
  auto* capsule = Add<CapsuleCollider>(pole, true, 0.2f, 2.0f, 7);
  // At 0.8 from the coin, with a radius of 0.4 here, an overlap needs a coin radius of at least
  // 0.4. A radius replaced by 0 would give no events.
  SceneNode* runner = Place("Runner", {0.8f, 0, 0});
  Add<SphereCollider>(runner, false, 0.4f);
  Step();
  // The second step would log both messages again if they were not held back after the first; the
  // count of two below shows that they are.
  Step();
  EXPECT_EQ(Take(), (Events{"Coin+Runner", "Runner+Coin"})) << "radius -0.5 is used as 0.5";
  ASSERT_EQ(log.Records().size(), 2u);
  EXPECT_EQ(log.Records()[0].tag, "physics");
  EXPECT_TRUE(log.Contains("SphereCollider on 'Coin': radius is negative"));
  EXPECT_TRUE(log.Contains("CapsuleCollider on 'Pole': direction"));
  EXPECT_TRUE(Near(capsule->ComputeWorldShape().axes[0], axis::Up));
}

// ---- cost ----

TEST_F(Triggers, StillCollidersAreNotTestedAgain) {
  for (int i = 0; i < 400; ++i) Add<BoxCollider>(Place(Numbered("T", i), {0, 1, 1.5f * i}), true, Vec3(3, 2, 1));
  SceneNode* runner = Place("Runner", {0, 1, 0});
  Add<CapsuleCollider>(runner, false, 0.3f, 1.6f);
  Step();
  Step();
  Step();
  EXPECT_EQ(World().LastStepStats().pairsTested, 0) << "nothing moved for two steps";
  EXPECT_EQ(World().LastStepStats().touching, 1);
  runner->AddComponent<Mover>(Vec3(0, 0, 20));
  for (int i = 0; i < 50; ++i) {
    Step();
    // The runner is 0.6 long in z and moves 0.4 a step, so it sweeps 1 m. With boxes 1 m long
    // every 1.5 m that meets two at most, and the limit leaves room for one more.
    EXPECT_LE(World().LastStepStats().pairsTested, 3) << "only triggers near the runner";
  }
  EXPECT_EQ(World().LastStepStats().activeColliders, 401);
}

}  // namespace
}  // namespace platform
