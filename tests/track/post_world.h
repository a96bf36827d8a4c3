// A security-post finale around the heroine's sequence world: a straight
// 200 m road along +z; the approach line at z = 56; the post at z = 60 with
// four gate sets at z = 64, 72, 80 and 88 (each a trigger 7 m deep around its
// gate, two swinging leaves, a symbol and two guards facing the road); the
// ladder from z = 96 (eight stairs, two metres up); the castle on top at
// (0, 2, 100) with its dance point 4 m inside, two dancers, its camera marks
// and scenes. Built like the content builds a level: under the level node,
// started by the first frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "heroine/sequence_world.h"
#include "platform/math/curve.h"
#include "track/castle.h"
#include "track/gates.h"
#include "track/ladder.h"
#include "track/security_gates.h"
#include "track/security_post.h"
#include "track/security_post_approach.h"

namespace post_test {

using heroine_test::kFrameSeconds;
using heroine_test::Outcome;

// World z of the approach line. Its trigger is one metre deep, so it covers z = 55.5 to 56.5 and
// ends before the first gate trigger begins at 60.5.
inline constexpr float kApproachZ = 56;
inline constexpr float kPostZ = 60;
// World z of each gate set. The index is the gate set's number everywhere: in gates, in the post's
// own list and in the tests' tables. Eight metres between sets and triggers seven metres deep
// leave a gap of one metre, so neighbouring triggers never overlap.
inline constexpr std::array<float, 4> kGateZ = {64, 72, 80, 88};
inline constexpr float kLadderZ = 96;
inline const platform::Vec3 kCastleAt{0, 2, 100};

// The state names and the parameter name are what the tests query, so renaming one here breaks
// them. All eight guards of a world share this one controller, while each animator keeps its own
// state, time and idleVal.
inline std::shared_ptr<const platform::AnimatorController> GuardController() {
  auto controller = std::make_shared<platform::AnimatorController>();
  controller->AddInt("idleVal");
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  // Blank clips are enough because the tests read the state, its time and the parameter, never a
  // pose.
  const auto loop = heroine_test::BlankClip(2, true);
  for (const char* state : {"Idle0", "Idle1", "Idle2", "Angry", "StepLeft", "StepRight"}) layer.AddState(state, loop);
  // Comes last, once the parameter, the layer and all states have been added.
  controller->Resolve();
  return controller;
}

// The dancers are in Dance after a restart and in Clap once the final dance has begun; the finale
// tests check both names.
inline std::shared_ptr<const platform::AnimatorController> DancerController() {
  auto controller = std::make_shared<platform::AnimatorController>();
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  const auto loop = heroine_test::BlankClip(1, true);
  layer.AddState("Dance", loop);
  layer.AddState("Clap", loop);
  controller->Resolve();
  return controller;
}

// Pointers into one gate set, for tests to reach its parts directly. They own nothing: the nodes
// are created through the scene, and the pointers are good only while those nodes exist. L is the
// side of negative x in the set's own frame.
struct GateSet {
  game::SecurityGates* set = nullptr;
  game::Gates* gate = nullptr;
  platform::SceneNode* leafL = nullptr;
  platform::SceneNode* leafR = nullptr;
  platform::SceneNode* symbol = nullptr;
  platform::SceneNode* guardL = nullptr;
  platform::SceneNode* guardR = nullptr;
  platform::Animator* animL = nullptr;
  platform::Animator* animR = nullptr;
};

// Tests name single fields, as in {.postYaw = 20}. Designated initializers must follow the
// declaration order, so reordering these fields can break callers that set several.
struct PostOptions {
  float postYaw = 0;  // degrees the post (and its gates) is turned about up
  bool withLadder = true;
  bool withCastle = true;
};

class PostWorld : public heroine_test::SequenceWorld {
 public:
  // Builds and wires everything but runs no frame. A test can therefore still change fields, such
  // as the post's gate list, between construction and Boot, and the components see the changed
  // values when they start.
  explicit PostWorld(PostOptions options = {}) : SequenceWorld(Road()) {
    platform::Scene& scene = Scene();
    const platform::Quat yaw = platform::AngleAxis(options.postYaw, platform::axis::Up);

    approachNode = scene.CreateNode("Approach", level);
    approachNode->SetPosition({0, 0, kApproachZ});
    auto* line = approachNode->AddComponent<platform::BoxCollider>(platform::Vec3{6, 3, 1});
    line->isTrigger = true;
    // Lifts the box by half its height so that it stands on the road, from y = 0 to 3. The gate
    // triggers do the same.
    line->center = {0, 1.5f, 0};
    approach = approachNode->AddComponent<game::SecurityPostApproach>();

    postNode = scene.CreateNode("Post", level);
    // The yaw turns the gates about the post's own position, while the approach line, ladder and
    // castle stay on the road's axis. At 20 degrees the first gate set, four metres on, lands at
    // about x = 1.37, z = 63.76.
    postNode->SetPositionAndRotation({0, 0, kPostZ}, yaw);
    const auto guardController = GuardController();
    for (size_t i = 0; i < kGateZ.size(); ++i) {
      GateSet& g = gates[i];
      platform::SceneNode* setNode = scene.CreateNode("GateSet" + std::to_string(i), postNode);
      // Relative to the post: 4, 12, 20 and 28 metres along its forward axis.
      setNode->SetLocalPosition({0, 0, kGateZ[i] - kPostZ});
      // The trigger reaches 3.5 m before the gate and the stop point lies 3 m before it, so she
      // touches the trigger before she arrives at the stop point. A depth of less than six metres
      // would let her stop without calling the guards.
      auto* trigger = setNode->AddComponent<platform::BoxCollider>(platform::Vec3{6, 3, 7});
      trigger->isTrigger = true;
      trigger->center = {0, 1.5f, 0};
      platform::SceneNode* gateNode = scene.CreateNode("Gate", setNode);
      g.gate = gateNode->AddComponent<game::Gates>();
      g.leafL = scene.CreateNode("LeafL", gateNode);
      g.leafL->SetLocalPosition({-1, 0, 0});
      g.leafR = scene.CreateNode("LeafR", gateNode);
      g.leafR->SetLocalPosition({1, 0, 0});
      g.symbol = scene.CreateNode("Symbol", gateNode);
      g.gate->_leftDoor = g.leafL;
      g.gate->_rightDoor = g.leafR;
      g.gate->_symbol = g.symbol;
      g.guardL = scene.CreateNode("GuardL", setNode);
      // The quarter turns make the guards face each other across the road. Their step targets are
      // given in their own frames, so these rotations also decide which way they step.
      g.guardL->SetLocalPose({-2.5f, 0, -0.5f}, platform::AngleAxis(90, platform::axis::Up));
      g.guardR = scene.CreateNode("GuardR", setNode);
      g.guardR->SetLocalPose({2.5f, 0, -0.5f}, platform::AngleAxis(-90, platform::axis::Up));
      // The animators sit below the guards' nodes, as on the figures.
      g.animL = scene.CreateNode("Figure", g.guardL)->AddComponent<platform::Animator>();
      g.animR = scene.CreateNode("Figure", g.guardR)->AddComponent<platform::Animator>();
      g.animL->SetController(guardController);
      g.animR->SetController(guardController);
      g.set = setNode->AddComponent<game::SecurityGates>();
      g.set->_gates = g.gate;
      g.set->_leftGuard = g.guardL;
      g.set->_rightGuard = g.guardR;
    }
    post = postNode->AddComponent<game::SecurityPost>();
    // The order matters: the post treats the position in this list as the gate's number, counted
    // from the road.
    for (GateSet& g : gates) post->_gates.push_back(g.set);

    if (options.withLadder) {
      platform::SceneNode* ladderNode = scene.CreateNode("Ladder", level);
      ladderNode->SetPosition({0, 0, kLadderZ});
      ladderStart = scene.CreateNode("Start", ladderNode);
      ladderEnd = scene.CreateNode("End", ladderNode);
      // Four metres up over four metres forward gives a slope of 45 degrees. Eight stairs climbed
      // in four cycles of half a metre take her only half way along it, to about (0, 2, 98), level
      // with the castle.
      ladderEnd->SetLocalPosition({0, 4, 4});
      ladder = ladderNode->AddComponent<game::Ladder>();
      ladder->_startPoint = ladderStart;
      ladder->_endPoint = ladderEnd;
    }

    if (options.withCastle) {
      castleNode = scene.CreateNode("Castle", level);
      castleNode->SetPosition(kCastleAt);
      inner = scene.CreateNode("Inner", castleNode);
      outer = scene.CreateNode("Outer", castleNode);
      road = scene.CreateNode("Road", castleNode);
      gateL = scene.CreateNode("GateL", castleNode);
      gateL->SetLocalPosition({-1, 0, 0});
      gateR = scene.CreateNode("GateR", castleNode);
      gateR->SetLocalPosition({1, 0, 0});
      dance = scene.CreateNode("DancePoint", castleNode);
      dance->SetLocalPosition({0, 0, 4});
      finalCamera = scene.CreateNode("FinalCamera", castleNode);
      finalCamera->SetLocalPosition({0, 1, 10});
      inGateCamera = scene.CreateNode("InGateCamera", castleNode);
      inGateCamera->SetLocalPosition({0, 1, -4});
      const auto dancerController = DancerController();
      for (int i = 0; i < 2; ++i) {
        dancers[i] = scene.CreateNode(i == 0 ? "DancerL" : "DancerR", castleNode);
        // In the world these are (-1.5, 2, 106) and (2, 2, 106), two metres beyond the dance
        // point.
        dancers[i]->SetLocalPosition({i == 0 ? -1.5f : 2.0f, 0, 6});
        dancerAnims[i] = scene.CreateNode("Figure", dancers[i])->AddComponent<platform::Animator>();
        dancerAnims[i]->SetController(dancerController);
      }
      castle = castleNode->AddComponent<game::Castle>();
      castle->_innerSpace = inner;
      castle->_outerSpace = outer;
      castle->_enterRoadHoster = road;
      castle->_gateLeft = gateL;
      castle->_gateRight = gateR;
      castle->_dancePos = dance;
      castle->_cameraFinalPosition = finalCamera;
      castle->_inGateCamera = inGateCamera;
      castle->_dancers = {dancers[0], dancers[1]};
    }
    // A linear curve makes progress within a climb cycle proportional to time, which keeps
    // positions on the ladder easy to predict.
    player->_climbCurve = platform::Curve::Linear(0, 0, 1, 1);
  }

  // Static because the constructor calls it to feed the base class, before this object's own
  // members exist.
  static heroine_test::WorldOptions Road() {
    heroine_test::WorldOptions o;
    o.track = {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}};
    o.startShift = 0.25f;  // z = 50, six metres before the approach line
    return o;
  }

  // Runs in the given look until the heroine has left the run for the post.
  void RunToPost(game::OrlennaStage stage) {
    BootAndRun();
    // The look has to be set before she reaches the line, because the post chooses gates and
    // target by the look she has at that moment. Six metres of road are left for it.
    player->TEST_SetStage(stage);
    // A failed ASSERT leaves only this helper, not the calling test, and any status other than Run
    // ends the wait. Callers therefore assert the status they need afterwards.
    ASSERT_TRUE(StepUntil([&] { return player->Status() != game::PlayerController::PlayerStatus::Run; }, 120));
  }

  platform::SceneNode* approachNode = nullptr;
  game::SecurityPostApproach* approach = nullptr;
  platform::SceneNode* postNode = nullptr;
  game::SecurityPost* post = nullptr;
  std::array<GateSet, 4> gates{};
  // The ladder pointers stay null when withLadder is false, and those of the castle below when
  // withCastle is false.
  game::Ladder* ladder = nullptr;
  platform::SceneNode* ladderStart = nullptr;
  platform::SceneNode* ladderEnd = nullptr;
  platform::SceneNode* castleNode = nullptr;
  game::Castle* castle = nullptr;
  platform::SceneNode *inner = nullptr, *outer = nullptr, *road = nullptr;
  platform::SceneNode *gateL = nullptr, *gateR = nullptr, *dance = nullptr;
  platform::SceneNode *finalCamera = nullptr, *inGateCamera = nullptr;
  std::array<platform::SceneNode*, 2> dancers{};
  std::array<platform::Animator*, 2> dancerAnims{};
};

}  // namespace post_test
