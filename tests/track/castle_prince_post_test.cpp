// The scenery of the happy endings on its own: the ladder's numbers, the
// castle's gates, scenes and dancers, and the prince with his kneeling hook
// and the listener that starts the shoe scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_controller.h"
#include "platform/render/particle_emitter.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/post_world.h"
#include "track/prince_controller.h"
#include "track/prince_end_animation.h"
#include "track/prince_listener.h"

namespace {

using post_test::PostWorld;
using ViewMode = game::CameraController::ViewMode;

// PostWorld's Step counts frames of 1/60 s, so kSecond / 2 means 30 frames, or half a second.
constexpr int kSecond = 60;  // frames

// A distance rather than a comparison per component, so one limit covers the whole vector.
float Near(platform::Vec3 a, platform::Vec3 b) { return glm::length(a - b); }

// Degrees a leaf has turned about up from its closed local pose (identity).
float Turned(const platform::SceneNode* leaf) { return platform::Angle(leaf->LocalRotation(), platform::Identity()); }

// ---- ladder ----

TEST(Ladder, GivesTheClimbItsNumbersAndRegistersWithTheHeroine) {
  PostWorld w;
  w.Boot();
  EXPECT_EQ(w.player->AssignedLadder(), w.ladder);
  EXPECT_EQ(w.ladder->StairsCount(), 8);
  EXPECT_EQ(w.ladder->LadderStep(), platform::Vec3(0, 0.5f, 0.5f));
  EXPECT_LT(Near(w.ladder->StartPoint(), {0, 0, post_test::kLadderZ}), 1e-6f);
  // Eight stairs of 0.5 up and 0.5 forward: 8 x 0.5 = 4 on both axes from the start point.
  EXPECT_LT(Near(w.ladder->EndPoint(), {0, 4, post_test::kLadderZ + 4}), 1e-6f);
  // Without its two point nodes the ladder falls back on its own node: it starts at the node's
  // position and ends one unit forward.
  w.ladder->_startPoint = nullptr;
  w.ladder->_endPoint = nullptr;
  EXPECT_LT(Near(w.ladder->StartPoint(), w.ladder->Node().Position()), 1e-6f);
  EXPECT_LT(Near(w.ladder->EndPoint(), w.ladder->Node().Position() + platform::axis::Forward), 1e-6f);
}

// ---- castle ----

TEST(Castle, StartsOutsideAndOpensItsGatesInTwoSeconds) {
  PostWorld w;
  w.Boot();
  EXPECT_EQ(w.player->AssignedCastle(), w.castle);
  EXPECT_FALSE(w.inner->ActiveSelf());
  EXPECT_TRUE(w.outer->ActiveSelf());

  w.castle->OpenGates();
  EXPECT_TRUE(w.castle->GatesOpen());
  EXPECT_TRUE(w.inner->ActiveSelf());
  EXPECT_FALSE(w.outer->ActiveSelf());
  EXPECT_EQ(w.camera->Mode(), ViewMode::Interpolation);
  w.Step();
  EXPECT_NEAR(Turned(w.gateL), 0.75f, 1e-3f) << "45 degrees per second at 1/60 s";
  EXPECT_NEAR(Turned(w.gateR), 0.75f, 1e-3f);
  // Left opens with a positive turn about its up axis, right with a negative one.
  EXPECT_GT((w.gateL->LocalRotation() * platform::axis::Forward).x, 0);
  EXPECT_LT((w.gateR->LocalRotation() * platform::axis::Forward).x, 0);
  // Starts at 1 because the step above already turned the leaves once. At 0.75 degrees a frame, 90
  // degrees take 120 frames; the limit of three seconds ends the loop if the swing never finishes.
  int frames = 1;
  while (w.castle->RotatingDoors().has_value() && frames < 3 * kSecond) {
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 2 * kSecond, 1);
  EXPECT_EQ(w.castle->Rotation(), 1);
  // The tolerance is just over one frame's turn of 0.75 degrees, so a leaf may stop one frame away
  // from the full angle.
  EXPECT_NEAR(Turned(w.gateL), 90, 0.76f);
  EXPECT_NEAR(Turned(w.gateR), 90, 0.76f);
  EXPECT_TRUE(w.road->ActiveSelf());
}

TEST(Castle, FinalDanceWhileOpeningTurnsTheGatesBackAndHidesTheRoadWhenShut) {
  PostWorld w;
  w.Boot();
  w.castle->OpenGates();
  w.Step(kSecond / 2);
  // Rotation is the open fraction of the swing, not an angle: 30 frames x 0.75 = 22.5 degrees, a
  // quarter of 90.
  const float part = w.castle->Rotation();
  EXPECT_NEAR(part, 0.25f, 0.01f);
  w.castle->FinalDance();
  // The optional has three readings: a value of false means closing, and no value means the gates
  // are at rest.
  EXPECT_EQ(w.castle->RotatingDoors(), std::optional<bool>(false));
  w.Step();
  EXPECT_LT(w.castle->Rotation(), part);
  // The gates close from where they were, a quarter open, so half the time of a full opening is
  // allowed.
  ASSERT_TRUE(w.StepUntil([&] { return !w.castle->RotatingDoors().has_value(); }, kSecond));
  EXPECT_EQ(w.castle->Rotation(), 0);
  EXPECT_LT(Turned(w.gateL), 0.76f);
  EXPECT_FALSE(w.road->ActiveSelf());
  // Shutting the gates hides only the road. The inner scene stays on and the outer one does not
  // come back; that takes a level change.
  EXPECT_TRUE(w.inner->ActiveSelf());
  EXPECT_EQ(w.camera->Mode(), ViewMode::Interpolation);
}

TEST(Castle, DancersTakeTheirMirroredPlacesAndClapTowardsHer) {
  PostWorld w;
  w.Boot();
  // Read before the dance starts, as the reference for the dancer who must not move.
  const platform::Vec3 right = w.dancers[1]->Position();
  w.castle->FinalDance();
  // The spot the dancers should face lies 1.2 along world z from the dance node, not at the node
  // itself.
  const platform::Vec3 p = w.dance->Position() + platform::Vec3{0, 0, 1.2f};
  EXPECT_NEAR(w.dancers[0]->LocalPosition().x, 1.5f, 1e-5f) << "a dancer left of the centre line crosses over";
  EXPECT_LT(Near(w.dancers[1]->Position(), right), 1e-6f) << "one right of it keeps its place";
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(w.dancerAnims[i]->CurrentStateInfo().IsName("Clap"));
    const platform::Vec3 to = glm::normalize(p - w.dancers[i]->Position());
    // A dot product of unit vectors above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(w.dancers[i]->Forward(), to), 0.9999f) << "dancer " << i << " faces her";
  }
}

TEST(Castle, LevelChangeBringsTheOutsideBackWithShutGatesAndDancingDancers) {
  PostWorld w;
  w.Boot();
  w.castle->OpenGates();
  w.Step(kSecond / 3);  // in the middle of the swing
  // The leaves are about 15 degrees open (20 x 0.75) and now set to close, so the level change has
  // to clear an angle, a direction and a started dance together.
  w.castle->FinalDance();
  w.gm->LevelChanged(w.ls);
  EXPECT_FALSE(w.castle->GatesOpen());
  EXPECT_FALSE(w.castle->FinalDanceStarted());
  EXPECT_FALSE(w.castle->RotatingDoors().has_value());
  EXPECT_EQ(w.castle->Rotation(), 0);
  // Far tighter than one frame's turn: the reset must put the leaves exactly in their closed pose,
  // not merely end the swing near it.
  EXPECT_LT(Turned(w.gateL), 1e-3f);
  EXPECT_LT(Turned(w.gateR), 1e-3f);
  EXPECT_FALSE(w.inner->ActiveSelf());
  EXPECT_TRUE(w.outer->ActiveSelf());
  // Gates shut by the final dance hide the road, but gates shut by a level change must leave it
  // showing for the next attempt.
  EXPECT_TRUE(w.road->ActiveSelf());
  for (platform::Animator* a : w.dancerAnims) EXPECT_TRUE(a->CurrentStateInfo().IsName("Dance"));
  EXPECT_NEAR(w.dancers[0]->LocalPosition().x, 1.5f, 1e-5f) << "the dancers keep their places";

  // It can open again, turning from shut.
  w.castle->OpenGates();
  // One frame more than the full swing, for the frame on which it ends. An angle left over from
  // the first swing would show here as a leaf away from 90.
  w.Step(2 * kSecond + 1);
  EXPECT_NEAR(Turned(w.gateL), 90, 0.76f);
}

// ---- prince ----

std::shared_ptr<const platform::AnimatorController> PrinceRig(bool withEvent) {
  // The Knee state names its hook by a string, so the hooks are registered first. This runs for
  // each rig built and must stand being repeated.
  game::RegisterPrinceStateHooks();
  auto controller = std::make_shared<platform::AnimatorController>();
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  layer.AddState("Idle", heroine_test::BlankClip(1, true));
  auto knee = std::make_shared<platform::AnimationClip>();
  knee->name = "Knee";
  knee->length = 2;
  // The event comes half a second before the two-second clip ends. A rig for a node with no
  // listener is built without it.
  if (withEvent) knee->AddEvent(1.5f, "ShoeWeared");
  layer.AddState("Knee", knee).AddHook(std::string(game::PrinceEndAnimation::NAME));
  layer.AddState("Stand", heroine_test::BlankClip(1, false));
  layer.AddState("Kiss", heroine_test::BlankClip(1, false));
  // EXPECT and not ASSERT, because a fatal gtest assertion can't be used in a function that
  // returns a value.
  EXPECT_EQ(controller->Resolve(), "");
  return controller;
}

struct PrinceWorld : PostWorld {
  PrinceWorld() {
    platform::SceneNode* node = Scene().CreateNode("Prince", level);
    // The animator sits one node below the prince controller, so the kneeling hook has to find the
    // controller from a child node.
    figure = Scene().CreateNode("Figure", node);
    animator = figure->AddComponent<platform::Animator>();
    animator->SetController(PrinceRig(true));
    heldShoe = Scene().CreateNode("HeldShoe", node);
    sparkles = Scene().CreateNode("Sparkles", node)->AddComponent<platform::ParticleEmitter>();
    // Kept silent at the start, so that sparkles playing later can only come from the fitting.
    sparkles->playOnAwake = false;
    prince = node->AddComponent<game::PrinceController>();
    prince->_animator = animator;
    prince->_shoe = heldShoe;
    prince->_shoeEmitter = sparkles;
    // Booted last, once the prince is in the scene with its references set. Tests using this world
    // must not count on adding parts before the boot.
    Boot();
  }
  platform::SceneNode* figure = nullptr;
  platform::Animator* animator = nullptr;
  platform::SceneNode* heldShoe = nullptr;
  platform::ParticleEmitter* sparkles = nullptr;
  game::PrinceController* prince = nullptr;
};

TEST(Prince, KneelsWithTheShoeStandsWhenItIsOnAndKisses) {
  PrinceWorld w;
  // Nothing in the setup hides this shoe; the prince does it himself during the boot.
  EXPECT_FALSE(w.heldShoe->ActiveSelf());
  w.prince->Knee();
  EXPECT_TRUE(w.heldShoe->ActiveSelf());
  EXPECT_TRUE(w.animator->CurrentStateInfo().IsName("Knee"));

  // No frame passes between these calls, so each one must switch the animator state and the shoes
  // at once.
  w.prince->OnShoeClothed();
  EXPECT_TRUE(w.heldShoe->ActiveSelf());
  EXPECT_TRUE(w.shoe->ActiveSelf()) << "her crystal shoe shows";
  EXPECT_TRUE(w.sparkles->IsPlaying());
  EXPECT_TRUE(w.animator->CurrentStateInfo().IsName("Stand"));
  w.prince->OnShoeClothed();  // from the coach point and the hook: the same again
  EXPECT_TRUE(w.animator->CurrentStateInfo().IsName("Stand"));

  w.prince->Animation_Kiss();
  EXPECT_TRUE(w.animator->CurrentStateInfo().IsName("Kiss"));
  w.gm->LevelChanged(w.ls);
  EXPECT_FALSE(w.heldShoe->ActiveSelf());
  EXPECT_FALSE(w.shoe->ActiveSelf());
}

TEST(Prince, LeavingTheKneelMeansTheShoeIsOn) {
  PrinceWorld w;
  w.prince->Knee();
  // Lets the kneel run for a frame before it is left; kneeling alone must not put the shoe on her.
  w.Step();
  ASSERT_FALSE(w.shoe->ActiveSelf());
  // Leaves the kneel without calling OnShoeClothed. The hook makes that call on the way out, which
  // also replaces Idle with Stand.
  w.animator->Play("Idle");
  w.Step();
  EXPECT_TRUE(w.shoe->ActiveSelf());
  EXPECT_TRUE(w.animator->CurrentStateInfo().IsName("Stand"));
}

TEST(Prince, TheKneelingHookWithoutAPrinceDoesNothing) {
  PostWorld w;
  platform::SceneNode* node = w.Scene().CreateNode("Stranger", w.level);
  auto* animator = node->AddComponent<platform::Animator>();
  // The same Knee state and hook, but no prince controller on the node, so leaving the kneel must
  // neither fail nor show her shoe.
  animator->SetController(PrinceRig(false));
  w.Boot();
  animator->Play("Knee");
  w.Step();
  animator->Play("Idle");
  w.Step();
  EXPECT_FALSE(w.shoe->ActiveSelf());
}

TEST(PrinceListener, TheFittingEventStartsTheShoeSceneOnce) {
  PostWorld w;
  platform::SceneNode* coachNode = w.Scene().CreateNode("Coach", w.level);
  auto* coach = coachNode->AddComponent<game::Coach>();
  platform::SceneNode* pointNode = w.Scene().CreateNode("CoachPoint", w.level);
  auto* point = pointNode->AddComponent<game::CoachPoint>();
  point->_coach = coach;
  platform::SceneNode* prince = w.Scene().CreateNode("Prince", w.level);
  auto* animator = prince->AddComponent<platform::Animator>();
  animator->SetController(PrinceRig(true));
  // Placed on the animator's own node, where the clip event arrives. Nothing here links it to the
  // coach point, so it finds the point itself.
  prince->AddComponent<game::PrinceListener>();
  w.Boot();

  animator->Play("Knee");
  w.Step(kSecond);
  EXPECT_FALSE(point->SceneEnded());
  // 60 + 32 = 92 frames, about 1.53 s: past the event, but before the clip ends at 2 s.
  w.Step(kSecond / 2 + 2);  // past the event at 1.5 s
  EXPECT_TRUE(point->SceneEnded());
  EXPECT_TRUE(point->ShoeCinematic());
  // No frame passes between the two readings, so they must match exactly; a restarted flight would
  // fall back to its beginning.
  const float progress = point->ShoeCinematicProgress();
  prince->GetComponent<game::PrinceListener>()->ShoeWeared();
  EXPECT_EQ(point->ShoeCinematicProgress(), progress) << "a second call does not restart the flight";
}

}  // namespace
