// The pieces of the security post on their own: which gates a look opens
// and where she is sent, a gate set's answer to a contact, the gate's swing,
// the guards' idles, the approach line, and what a level change restores.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/log/log.h"
#include "track/post_world.h"

namespace {

using game::OrlennaStage;
using Status = game::PlayerController::PlayerStatus;
using Mechanism = game::Gates::MechanismStatus;
using post_test::GateSet;
using post_test::Outcome;
using post_test::PostWorld;

constexpr int kSecond = 60;  // frames

float Near(platform::Vec3 a, platform::Vec3 b) { return glm::length(a - b); }

// A collider that is not the heroine, or one that carries her tag, placed
// inside a gate set's trigger: it is entered at the next physics step.
platform::SceneNode* Visitor(PostWorld& w, platform::Vec3 at, bool player) {
  // The sphere's centre is one metre up, so with a radius of 0.3 m it lies wholly inside a trigger
  // three metres high. The tag is set before the collider exists, so the first contact already
  // carries it.
  platform::SceneNode* node = w.Scene().CreateNode(player ? "Tagged" : "Stranger");
  if (player) node->SetTag("Player");
  node->SetPosition(at + platform::Vec3{0, 1, 0});
  node->AddComponent<platform::SphereCollider>(0.3f);
  return node;
}

// ---- the post ----

struct CheckCase {
  OrlennaStage stage;
  // Also the index of the gate set that stops her, since the sets open from the front without
  // gaps. At 4 there is no such set, and the ladder is the target instead.
  int openSets;  // sets 0..openSets-1 armed
  bool allowed;
};

class CheckPos : public ::testing::TestWithParam<CheckCase> {};

// The yaw of 15 degrees keeps the expected rotation from being the identity and moves the stop
// points off the road's axis. For Sport the target is set 1, nine metres from the post along its
// axis, at about x = 2.33, z = 68.69.
TEST_P(CheckPos, ArmsTheGatesTheLookMayPassAndSendsHerToTheFirstShutOneOrTheLadder) {
  const CheckCase c = GetParam();
  PostWorld w({.postYaw = 15});
  w.Boot();
  // A point that is none of the possible targets, so a call that leaves pos unwritten fails the
  // comparison below.
  platform::Vec3 pos{-1, -1, -1};
  platform::Quat rot = platform::Identity();
  EXPECT_EQ(w.post->CheckPos(c.stage, pos, rot), c.allowed);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.gates[i].set->Activated(), i < c.openSets) << "gate set " << i;
  // The condition also guards the index: gates has four entries, and openSets is 4 in the allowed
  // case.
  const platform::Vec3 expected = c.allowed ? w.ladderStart->Position() : w.gates[c.openSets].set->GetStopPosition();
  EXPECT_LT(Near(pos, expected), 1e-5f);
  EXPECT_TRUE(platform::SameRotation(rot, platform::LookRotation(w.postNode->Forward())));
}

INSTANTIATE_TEST_SUITE_P(Looks, CheckPos,
                         ::testing::Values(CheckCase{OrlennaStage::Dirty, 0, false},
                                           CheckCase{OrlennaStage::Sport, 1, false},
                                           CheckCase{OrlennaStage::Dress, 3, false},
                                           CheckCase{OrlennaStage::FinalView, 4, true}));

// CheckPos has to write the armed flag of every set, not just raise it for those she may pass.
// Otherwise sets 1 to 3 would stay armed from the first call and open for a look that must not
// pass them.
TEST(SecurityPost, ALowerLookAfterAHigherOneDisarmsTheGatesAgain) {
  PostWorld w;
  w.Boot();
  platform::Vec3 pos;
  platform::Quat rot;
  w.post->CheckPos(OrlennaStage::FinalView, pos, rot);
  w.post->CheckPos(OrlennaStage::Sport, pos, rot);
  EXPECT_TRUE(w.gates[0].set->Activated());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(w.gates[i].set->Activated());
}

// With the post turned by 90 degrees its forward axis is +x. Gate 2 then stands at (20, 0, 60) and
// its stop point at (17, 0, 60), which an offset along world z would miss.
TEST(SecurityPost, StopPointIsThreeMetresBeforeTheGateAlongItsAxis) {
  PostWorld w({.postYaw = 90});
  w.Boot();
  const GateSet& g = w.gates[2];
  EXPECT_LT(Near(g.set->GetStopPosition(), g.gate->Node().Position() - g.gate->Node().Forward() * 3.0f), 1e-5f);
  // The three metres are measured in the gate's own space, so doubling its scale doubles the
  // distance to six.
  g.gate->Node().SetLocalScale({2, 2, 2});
  EXPECT_LT(Near(g.set->GetStopPosition(), g.gate->Node().Position() - g.gate->Node().Forward() * 6.0f), 1e-4f);
}

TEST(SecurityPost, RegistersWithTheHeroineAndFinalLookWithoutALadderStillGoesOn) {
  // Declared before the world, so that messages from building and booting it are captured too.
  platform::LogCapture log;
  PostWorld w({.withLadder = false});
  w.Boot();
  EXPECT_EQ(w.player->AssignedSecurityPost(), w.post);
  EXPECT_EQ(w.player->AssignedCastle(), w.castle);
  EXPECT_EQ(w.player->AssignedLadder(), nullptr);
  platform::Vec3 pos;
  platform::Quat rot;
  EXPECT_TRUE(w.post->CheckPos(OrlennaStage::FinalView, pos, rot));
  EXPECT_TRUE(log.Contains("no Ladder in the scene"));
  // Without a ladder the target falls back to the last gate set, at z = 88, and the answer is
  // still true.
  EXPECT_LT(Near(pos, w.gates[3].set->Node().Position()), 1e-5f);
}

TEST(SecurityPost, APostMissingGateSetsIsReportedAndStopsHerAtThePost) {
  platform::LogCapture log;
  PostWorld w;
  // Must come before Boot, because the post checks its list when it starts. The other three sets
  // remain in the scene, but the post does not know them.
  w.post->_gates.resize(1);  // only gate set 0 is listed
  w.Boot();
  EXPECT_TRUE(log.Contains("has 1 of its 4 gate sets"));
  platform::Vec3 pos;
  platform::Quat rot;
  // Dress would stop at set 3, which is not listed. The answer is false, the target becomes the
  // post's own position at z = 60, and the one listed set is armed all the same.
  EXPECT_FALSE(w.post->CheckPos(OrlennaStage::Dress, pos, rot));
  EXPECT_TRUE(log.Contains("no gate set 3"));
  EXPECT_LT(Near(pos, w.postNode->Position()), 1e-5f);
  EXPECT_TRUE(w.gates[0].set->Activated());
}

// ---- a gate set ----

TEST(SecurityGates, AnArmedSetOpensItsGateForTheHeroineOnlyAndOnlyOnce) {
  PostWorld w;
  w.Boot();
  GateSet& g = w.gates[1];
  // Arms the set directly, without the post, since the heroine stays at her start and never
  // crosses the approach line.
  g.set->SetActivatedStatus(true);
  Visitor(w, g.set->Node().Position(), false);
  w.Step(3);
  EXPECT_EQ(g.gate->Status(), Mechanism::Closed) << "only the tag \"Player\" counts";
  EXPECT_FALSE(g.set->IgnoreCollision());

  Visitor(w, g.set->Node().Position(), true);
  // Three frames are enough for the contact to be noticed and far too few for the swing of one
  // second to finish, so the gate must still be Opening.
  w.Step(3);
  EXPECT_EQ(g.gate->Status(), Mechanism::Opening);
  EXPECT_TRUE(g.set->IgnoreCollision());
  EXPECT_FALSE(g.set->MovingGuards());
}

TEST(SecurityGates, AtAnUnarmedSetTheGuardsStepInForOneSecondThenStopHer) {
  PostWorld w;
  w.Boot();
  GateSet& g = w.gates[0];
  // Entries 0 and 1 are where the left and right guards start, 2 and 3 where they step to. The
  // copy is taken before the contact, so later positions are compared with the untouched layout.
  const auto start = g.set->GuardPositions();
  // In the set's frame the left guard goes from (-2.5, -0.5) to (-1.5, 0.5) in x and z, and the
  // right one mirrors it. Each target is one metre forward and one to the side in the guard's own
  // frame.
  EXPECT_LT(Near(start[2], g.guardL->TransformPoint({-1, 0, 1})), 1e-5f);
  EXPECT_LT(Near(start[3], g.guardR->TransformPoint({1, 0, 1})), 1e-5f);

  Visitor(w, g.set->Node().Position(), true);
  ASSERT_TRUE(w.StepUntil([&] { return g.set->MovingGuards(); }, 3));
  EXPECT_TRUE(g.animL->CurrentStateInfo().IsName("StepLeft"));
  EXPECT_TRUE(g.animR->CurrentStateInfo().IsName("StepRight"));
  EXPECT_EQ(g.gate->Status(), Mechanism::Closed);

  w.Step(kSecond / 2);
  EXPECT_NEAR(g.set->MoveValue(), 0.5f, 0.02f);
  // The guards move in a straight line, and MoveValue is the fraction covered, from 0 to 1.
  EXPECT_LT(Near(g.guardL->Position(), platform::Lerp(start[0], start[2], g.set->MoveValue())), 1e-5f);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart) << "not before the guards stand in front of her";
  ASSERT_TRUE(w.StepUntil([&] { return !g.set->MovingGuards(); }, kSecond));
  EXPECT_EQ(g.set->MoveValue(), 1.0f);
  EXPECT_LT(Near(g.guardL->Position(), start[2]), 1e-6f);
  EXPECT_LT(Near(g.guardR->Position(), start[3]), 1e-6f);
  // The visitor only carries the tag. The real heroine is still waiting at z = 50, yet the stop
  // reaches her, because the set acts on the level's heroine and not on whatever touched the
  // trigger.
  EXPECT_EQ(w.player->Status(), Status::End);
  EXPECT_TRUE(w.Playing("Cry"));
}

TEST(SecurityGates, GuardsStartInADrawnIdleFromADrawnPointWithADrawnMood) {
  const std::set<std::string> idles = {"Idle0", "Idle1", "Idle2", "Angry"};
  std::set<std::string> seen;
  std::set<int> moods;
  std::set<float> starts;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    PostWorld w;
    // The seed has to be set before Boot, because the guards draw their idle, starting point and
    // mood when they start.
    w.Scene().SetSeed(seed);
    w.Boot();
    for (const GateSet& g : w.gates)
      for (platform::Animator* a : {g.animL, g.animR}) {
        const platform::StateInfo info = a->CurrentStateInfo();
        EXPECT_TRUE(idles.count(std::string(info.name))) << info.name;
        seen.insert(std::string(info.name));
        const int mood = a->GetInt("idleVal");
        EXPECT_GE(mood, 0);
        EXPECT_LE(mood, 3);
        moods.insert(mood);
        starts.insert(info.normalizedTime);
      }
  }
  // 40 guards: every idle and every mood comes up, and they do not move in step.
  EXPECT_EQ(seen, idles);
  // The moods run from 0 to 3, both included, so four distinct values mean that each one was
  // drawn.
  EXPECT_EQ(moods.size(), 4u);
  // Equal starting times collapse in the set. The bound leaves room for a few coincidences among
  // the 40 draws but fails if the guards share a fixed start.
  EXPECT_GT(starts.size(), 30u);
}

TEST(SecurityGates, RestartShutsTheGateDisarmsAndPutsTheGuardsBack) {
  PostWorld w;
  w.Boot();
  GateSet& open = w.gates[0];
  GateSet& shut = w.gates[1];
  open.set->SetActivatedStatus(true);
  Visitor(w, open.set->Node().Position(), true);
  Visitor(w, shut.set->Node().Position(), true);
  // Half a second leaves both movements of one second unfinished, so the restart has to interrupt
  // a swinging gate and walking guards.
  w.Step(kSecond / 2);
  ASSERT_EQ(open.gate->Status(), Mechanism::Opening);
  ASSERT_TRUE(shut.set->MovingGuards());
  w.gm->LevelChanged(w.ls);
  for (const GateSet* g : {&open, &shut}) {
    EXPECT_EQ(g->gate->Status(), Mechanism::Closed);
    EXPECT_EQ(g->gate->OpenValue(), 0);
    EXPECT_TRUE(g->symbol->ActiveSelf());
    EXPECT_FALSE(g->set->Activated());
    EXPECT_FALSE(g->set->IgnoreCollision());
    EXPECT_FALSE(g->set->MovingGuards());
    EXPECT_LT(Near(g->guardL->Position(), g->set->GuardPositions()[0]), 1e-6f);
    EXPECT_LT(Near(g->guardR->Position(), g->set->GuardPositions()[1]), 1e-6f);
    EXPECT_FALSE(g->animL->CurrentStateInfo().IsName("StepLeft"));
  }
  // Longer than the half second the guards had left, so a step that survived the restart would
  // have stopped her by now. Both visitors still stand in their triggers, so this also shows that
  // staying there does not call the guards again.
  w.Step(2 * kSecond);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart) << "a step cut short stops no one";
}

// ---- the gate ----

TEST(Gates, SwingsOpenInOneSecondHidingTheSymbolAtTheStart) {
  PostWorld w;
  w.Boot();
  GateSet& g = w.gates[0];
  // The shut poses are recorded first, because the open pose is a turn relative to them: the
  // leaves turn a quarter in opposite directions.
  const platform::Quat left = g.leafL->Rotation();
  const platform::Quat right = g.leafR->Rotation();
  EXPECT_TRUE(g.symbol->ActiveSelf());
  g.gate->StartOpening();
  EXPECT_FALSE(g.symbol->ActiveSelf());
  int frames = 0;
  // The limit of two seconds turns a gate that never opens into a failed frame count instead of an
  // endless loop.
  while (g.gate->Status() != Mechanism::Open && frames < 2 * kSecond) {
    w.Step();
    if (++frames == kSecond / 2) {
      EXPECT_EQ(g.gate->Status(), Mechanism::Opening);
      EXPECT_NEAR(g.gate->OpenValue(), 0.5f, 0.02f);
    }
  }
  EXPECT_NEAR(frames, kSecond, 1);
  EXPECT_TRUE(platform::SameRotation(g.leafL->Rotation(), left * platform::AngleAxis(-90, platform::axis::Up)));
  EXPECT_TRUE(platform::SameRotation(g.leafR->Rotation(), right * platform::AngleAxis(90, platform::axis::Up)));
  EXPECT_FALSE(g.symbol->ActiveSelf());

  g.gate->StartOpening();
  EXPECT_EQ(g.gate->Status(), Mechanism::Open) << "an open gate stays open";
}

TEST(Gates, ClosingTurnsBackFromWhereItIsAndClosedStaysClosed) {
  PostWorld w;
  w.Boot();
  GateSet& g = w.gates[2];
  const platform::Quat left = g.leafL->Rotation();
  g.gate->StartClosing();
  EXPECT_EQ(g.gate->Status(), Mechanism::Closed);
  g.gate->_openSpeed = 2;  // half a second per swing
  g.gate->StartOpening();
  // 15 frames are a quarter of a second, and at speed 2 that is half the swing.
  w.Step(15);
  const float half = g.gate->OpenValue();
  EXPECT_NEAR(half, 0.5f, 0.05f);
  g.gate->StartClosing();
  w.Step();
  EXPECT_LT(g.gate->OpenValue(), half);
  // Closing from half way needs about 15 frames. A gate that jumped to fully open before closing
  // would need 30 and miss this limit of 20.
  ASSERT_TRUE(w.StepUntil([&] { return g.gate->Status() == Mechanism::Closed; }, 20));
  EXPECT_TRUE(platform::SameRotation(g.leafL->Rotation(), left));
  EXPECT_TRUE(g.symbol->ActiveSelf());
}

TEST(Gates, OpenAndCloseSetThePoseAtOnceAndASwingStartsFromIt) {
  PostWorld w;
  w.Boot();
  GateSet& g = w.gates[3];
  const platform::Quat left = g.leafL->Rotation();
  // Open and Close take effect without a frame in between, unlike the two Start calls, which need
  // frames to move the leaves.
  g.gate->Open();
  EXPECT_EQ(g.gate->Status(), Mechanism::Open);
  EXPECT_FALSE(g.symbol->ActiveSelf());
  g.gate->Close();
  EXPECT_TRUE(platform::SameRotation(g.leafL->Rotation(), left));
  // After a fully open gate was shut at once, the next opening swings from shut.
  g.gate->StartOpening();
  w.Step();
  EXPECT_EQ(g.gate->Status(), Mechanism::Opening);
  // One frame at the default speed gives about 0.017. An open value left at 1 by the earlier Open
  // would fail here.
  EXPECT_LT(g.gate->OpenValue(), 0.05f);
}

// ---- the approach line ----

TEST(SecurityPostApproach, ARunningHeroineTurnsToTheGatesOncePerAttempt) {
  PostWorld w;
  w.Boot();
  // Waiting at the start: a contact is ignored and the line stays armed.
  w.heroine->SetPosition(w.approachNode->Position() + platform::Vec3{0, 0.5f, 0});
  w.Step(3);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  EXPECT_FALSE(w.approach->Used());

  // Resets the attempt after she was placed on the line by hand, so the contact that follows comes
  // from her own run.
  w.gm->LevelChanged(w.ls);
  w.player->StartRun();
  ASSERT_TRUE(w.StepUntil([&] { return w.approach->Used(); }, kSecond));
  EXPECT_EQ(w.player->Status(), Status::MovingThroughGates);
  // The line reaches half a metre to either side of its centre, so she must be close to that when
  // the contact takes hold.
  EXPECT_NEAR(w.heroine->Position().z, post_test::kApproachZ, 0.6f);
  w.gm->LevelChanged(w.ls);
  EXPECT_FALSE(w.approach->Used());
}

TEST(SecurityPostApproach, WithoutAPostTheHeroineRunsOn) {
  platform::LogCapture log;
  PostWorld w;
  // Done before the first frame, so the post never registers with the heroine. The gate sets hang
  // below this node, so the test must not touch w.post or w.gates from here on.
  w.Scene().Destroy(w.postNode);
  w.BootAndRun();
  // The line counts as used even though there is no post to send her to.
  ASSERT_TRUE(w.StepUntil([&] { return w.approach->Used(); }, kSecond));
  EXPECT_EQ(w.player->Status(), Status::Run);
  EXPECT_TRUE(log.Contains("without a security post"));
}

}  // namespace
