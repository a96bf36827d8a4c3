// The camera rig in a headless run: set-up and screen fit, the path view and
// its sideways lag, the freeze in the heroine's hit stop, and the timed
// blends of the scripted views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "heroine/run_world.h"
#include "platform/log/log.h"

namespace {

using Mode = game::CameraController::ViewMode;
using heroine_test::RunWorld;
using heroine_test::WorldOptions;

void ExpectNear(platform::Vec3 a, platform::Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Angle in degrees between two directions of any non-zero length. The clamp matters: rounding can
// push the dot product of two unit vectors just past 1, where acos gives NaN.
float AngleBetween(platform::Vec3 a, platform::Vec3 b) {
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * 57.2957795f;
}

// Path view of the heroine at camera shift `shift` on a straight +z track.
// The view follows her path point as drawn (between the last two physics
// steps), on the straight test track.
platform::Vec3 PathViewPosition(RunWorld& w, float shift) {
  // The shift counts in road widths and the track runs along z, so it becomes a plain x offset:
  // 0.6 on a road 2 wide is 1.2 to the side.
  return w.player->DrawnPathPosition() + platform::Vec3(shift * w.ls->RoadWidth(), 0, 0) +
         w.cameraSettings->FollowCamPos();
}

// Tests the condition before each step, so it returns 0 when the condition already holds and -1
// when it still fails after maxFrames steps. The predicate runs once ahead of every step, which
// lets callers put per-frame checks or movement inside it.
int FramesUntil(RunWorld& w, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return i;
    w.Step();
  }
  return done() ? maxFrames : -1;
}

// ---- set-up and screen fit ----

TEST(CameraController, RegistersAndFitsAPortraitPhone) {
  RunWorld w;
  w.Step();
  EXPECT_EQ(w.gm->CameraController(), w.camera);
  EXPECT_EQ(w.player->AssignedCamera(), w.camera);
  EXPECT_EQ(w.camera->Camera(), w.cam);
  EXPECT_EQ(w.camera->Mode(), Mode::Await);
  // The view angle and the pull back share one blend: 13.651 of the 20 degrees between 60 and 80
  // is a share of 0.6825, and the pull back has lost that same share of its full 1, leaving
  // 0.3175.
  EXPECT_NEAR(w.cam->fieldOfViewDeg, 73.651f, 0.01f);
  ExpectNear(w.cam->Node().LocalPosition(), {0, 0, -0.3175f}, 1e-3f);
}

TEST(CameraController, FitsALandscapeWindow) {
  WorldOptions options;
  options.screenWidth = 1280;
  options.screenHeight = 720;
  RunWorld w(options);
  w.Step();
  EXPECT_FLOAT_EQ(w.cam->fieldOfViewDeg, 60);
  ExpectNear(w.cam->Node().LocalPosition(), {0, 0, -1});
}

// ---- the path view ----

TEST(CameraController, StartsBehindThePathPointLookingAheadOfIt) {
  WorldOptions options;
  options.startShift = 0.2f;
  RunWorld w(options);
  w.Boot();
  EXPECT_EQ(w.camera->Mode(), Mode::FollowPath);
  EXPECT_FLOAT_EQ(w.camera->RoadWidth(), 2);
  // The start shift of 0.2 belongs to the heroine. The camera is expected on the centre line all
  // the same, hence the shift of 0 here.
  ExpectNear(w.rig->Position(), PathViewPosition(w, 0));
  // Looks at the path point moved along the rig's own right axis by
  // FollowCamShift.x (the axis of the frame before, so it settles over a few
  // frames of standing still).
  w.Step(30);
  ExpectNear(w.rig->Position(), PathViewPosition(w, 0));
  const platform::Vec3 look = w.player->PathPosition() + w.rig->Right() * w.cameraSettings->FollowCamShift().x;
  EXPECT_LT(AngleBetween(w.rig->Forward(), look - w.rig->Position()), 0.05f);
  EXPECT_NEAR(look.x - w.player->PathPosition().x, 1, 0.05f) << "a metre right of the centre line";
}

TEST(CameraController, FollowsHerTargetShiftWithAnExponentialLag) {
  RunWorld w;
  w.BootAndRun();
  w.player->MakeShift(0.6f);
  for (int n = 1; n <= 12; ++n) {
    w.Step();
    // Each frame closes 10 x 1/60 = 1/6 of the gap that is left, so 5/6 of it remains and n frames
    // leave (5/6)^n. From 0 to 0.6 that gives 0.1 after one frame and about 0.183 after two.
    const float expected = 0.6f * (1 - std::pow(5.0f / 6.0f, static_cast<float>(n)));  // 10/s at 60 fps
    ASSERT_NEAR(w.camera->CurrentShift(), expected, 1e-4f) << "frame " << n;
  }
  // The rig's x is 2 at rest, and the factor 2 is the road width. After twelve frames the shift is
  // about 0.533, which puts the rig near 3.065.
  EXPECT_NEAR(w.rig->Position().x, 2 + w.camera->CurrentShift() * 2, 1e-4f);
  // The heroine lags too, but differently: the camera follows her target, not her.
  EXPECT_LT(w.player->ShiftUnits(), w.camera->CurrentShift());

  // A restart snaps the camera back to the centre line with no blend.
  w.gm->LevelChanged(w.ls);
  // No step runs between the level change and this check, so the shift must already be exactly 0
  // when the call returns.
  EXPECT_EQ(w.camera->CurrentShift(), 0);
  ExpectNear(w.rig->Position(), PathViewPosition(w, 0));
}

TEST(CameraController, AFastFollowJumpsToTheLatestShiftInOneFrame) {
  RunWorld w;
  // At 60 per second a frame of 1/60 s covers the whole gap, so no lag is left.
  w.cameraSettings->_shiftSpeed = 60;
  w.BootAndRun();
  w.player->MakeShift(-0.5f);
  w.Step();
  EXPECT_FLOAT_EQ(w.camera->CurrentShift(), -0.5f);
}

TEST(CameraController, HoldsStillWhileSheIsInHitStopAndResumesAfter) {
  RunWorld w;
  w.BootAndRun();
  w.Step(10);
  w.player->StartHitStop();
  const platform::Vec3 p = w.rig->Position();
  const platform::Quat r = w.rig->Rotation();
  w.Step(20);
  // A tolerance of 0 asks for the exact same position: even a tiny drift during the hit stop
  // fails. The check relies on the stop lasting longer than the 20 frames just stepped.
  ExpectNear(w.rig->Position(), p, 0);
  EXPECT_TRUE(platform::SameRotation(w.rig->Rotation(), r));
  // Runs out the rest of the hit stop, then gives the camera five free frames. Progress shows in z
  // because she runs along +z.
  w.StepUntil([&] { return !w.player->HitStop(); }, 40);
  w.Step(5);
  EXPECT_GT(w.rig->Position().z, p.z);
}

TEST(CameraController, GameStartPutsItBackOnThePath) {
  RunWorld w;
  w.Boot();
  w.camera->MoveTo({5, 5, 5}, {0, 0, 1});
  // Two seconds, twice what a move at speed 1 takes, so the blend is over and the camera waits in
  // Await before the run starts.
  w.Step(120);
  EXPECT_EQ(w.camera->Mode(), Mode::Await);
  w.player->StartRun();  // gameStartEvent
  // Checked before any step: the mode changes inside the event itself, and the next frame then
  // places the rig.
  EXPECT_EQ(w.camera->Mode(), Mode::FollowPath);
  w.Step();
  ExpectNear(w.rig->Position(), PathViewPosition(w, 0));
}

TEST(CameraController, ALevelChangeInAwaitTakesTheRoadWidthButDoesNotMove) {
  RunWorld w;
  w.Boot();
  w.camera->MoveTo({5, 5, 5}, {0, 0, 1});
  w.Step(120);
  ASSERT_EQ(w.camera->Mode(), Mode::Await);
  const platform::Vec3 p = w.rig->Position();
  w.ls->_roadWidth = 3.5f;
  // The level's width is set first because the camera picks it up during this call. Going straight
  // to the camera keeps the rest of a level change out of the test.
  w.camera->LevelChanged(w.ls);
  EXPECT_FLOAT_EQ(w.camera->RoadWidth(), 3.5f);
  ExpectNear(w.rig->Position(), p, 0);
}

// ---- scripted views ----

TEST(CameraController, MoveToEndsAtThePositionLookingAlongTheDirection) {
  RunWorld w;
  w.Boot();
  const platform::Vec3 target{-30, 12, 250};
  const platform::Vec3 direction{1, -0.5f, 1};
  w.camera->MoveTo(target, direction);
  EXPECT_EQ(w.camera->Mode(), Mode::Interpolation);
  const int frames = FramesUntil(w, [&] { return w.camera->Mode() == Mode::Await; }, 200);
  // The lower bound also catches a blend that never ends, since FramesUntil then returns -1.
  EXPECT_GE(frames, 59);  // one second at speed 1
  EXPECT_LE(frames, 62);
  ExpectNear(w.rig->Position(), target, 1e-3f);
  EXPECT_LT(AngleBetween(w.rig->Forward(), direction), 0.05f);
  // Both blends go back to 0 once the view is reached, so a finished move cannot be recognised by
  // a blend of 1; the mode tells it.
  EXPECT_EQ(w.camera->PositionBlend(), 0);
  EXPECT_EQ(w.camera->RotationBlend(), 0);
}

TEST(CameraController, TimedBlendsLastOneOverSpeedTimesMultiplier) {
  struct Case {
    float multiplier;
    int moveFrames, turnFrames;  // 60 fps; CinematicShiftSpeed 1, CinematicRotationSpeed 3
  };
  for (const Case c : {Case{1, 60, 20}, Case{0.1f, 600, 200}}) {
    SCOPED_TRACE(c.multiplier);
    RunWorld w;
    w.Boot();
    w.camera->MoveAndLook({10, 10, 10}, {0, 0, 40}, c.multiplier);
    // The turn has to be timed first. It runs at three times the speed of the move and ends
    // earlier, and its blend only reads 1 until the whole view is done.
    const int turned = FramesUntil(w, [&] { return w.camera->RotationBlend() == 1; }, 2000);
    EXPECT_NEAR(turned, c.turnFrames, 2);
    const int moved = FramesUntil(w, [&] { return w.camera->Mode() == Mode::Await; }, 2000);
    // The second count starts where the first stopped, so the length of the move is their sum:
    // with multiplier 0.1, about 200 frames of turning and 400 more of moving.
    EXPECT_NEAR(turned + moved, c.moveFrames, 2);
    ExpectNear(w.rig->Position(), {10, 10, 10}, 1e-3f);
    EXPECT_LT(AngleBetween(w.rig->Forward(), platform::Vec3(0, 0, 40) - platform::Vec3(10, 10, 10)), 0.05f);
  }
}

TEST(CameraController, LookAtOnlyTurnsEvenWhenAMoveWasUnderWay) {
  RunWorld w;
  w.Boot();
  w.camera->MoveTo({40, 20, 40}, {0, 0, 1});
  w.Step(20);
  const platform::Vec3 p = w.rig->Position();
  const platform::Vec3 point{-10, 0, 60};
  // Comes 20 frames into a move of about 60, so the rig is between its start and its goal and must
  // stay exactly there.
  w.camera->LookAt(point, 0.3f);
  const int frames = FramesUntil(w, [&] {
    // Runs on every frame of the turn, so a rig that drifts and comes back is caught too.
    EXPECT_EQ(w.rig->Position(), p);
    return w.camera->Mode() == Mode::Await;
  }, 200);
  EXPECT_NEAR(frames, 67, 2);  // 1 / (3 x 0.3) s
  EXPECT_LT(AngleBetween(w.rig->Forward(), point - p), 0.05f);
}

TEST(CameraController, FollowBlendsOntoAMovingTargetAndRidesWithIt) {
  RunWorld w;
  w.Boot();
  platform::SceneNode* coach = w.Scene().CreateNode("Coach");
  coach->SetPosition({3, 0, 20});
  const platform::Vec3 offset{0, 4, -7};
  w.camera->Follow(coach, offset, {0, 1, 0}, 1);
  int frames = 0;
  while (w.camera->Mode() == Mode::Interpolation && frames < 200) {
    // The coach moves before the step, so the camera has to use this frame's position. At 0.1 a
    // frame it covers about 6 units during the blend, and a blend towards its starting place would
    // end well behind it.
    coach->Translate({0, 0, 0.1f}, platform::Space::World);
    w.Step();
    ++frames;
  }
  ASSERT_EQ(w.camera->Mode(), Mode::FollowTarget);
  EXPECT_NEAR(frames, 60, 2);
  // Seamless: on the switch frame it already sits at the live follow view.
  ExpectNear(w.rig->Position(), coach->TransformPoint(offset), 1e-3f);
  for (int i = 0; i < 10; ++i) {
    coach->Translate({0, 0, 0.1f}, platform::Space::World);
    w.Step();
    ExpectNear(w.rig->Position(), coach->TransformPoint(offset), 1e-4f);
    EXPECT_LT(AngleBetween(w.rig->Forward(), coach->Position() + platform::Vec3(0, 1, 0) - w.rig->Position()), 0.05f);
  }
}

TEST(CameraController, MoveAndLookKeepsLookingAtTheTargetThenHolds) {
  RunWorld w;
  w.Boot();
  platform::SceneNode* shoe = w.Scene().CreateNode("Shoe");
  shoe->SetPosition({0, 1, 30});
  w.camera->MoveAndLook({4, 2, 24}, shoe, 0.5f);
  EXPECT_EQ(w.camera->Mode(), Mode::MoveAndLook);
  const int frames = FramesUntil(w, [&] {
    // Moves the shoe once ahead of each step through the predicate. The camera's own goal stays
    // fixed, and at multiplier 0.5 it takes 2 s, or 120 frames, to get there.
    shoe->Translate({0.05f, 0, 0}, platform::Space::World);
    return w.camera->Mode() == Mode::Await;
  }, 400);
  EXPECT_NEAR(frames, 120, 2);
  ExpectNear(w.rig->Position(), {4, 2, 24}, 1e-3f);
}

TEST(CameraController, SwitchesToTheHeroineViewInOneSecond) {
  RunWorld w;
  w.BootAndRun();
  w.Step(5);
  w.camera->SwitchFromPathToChar();
  const int frames = FramesUntil(w, [&] { return w.camera->Mode() == Mode::FollowChar; }, 100);
  EXPECT_NEAR(frames, 60, 2);
  w.Step();
  // Her body as drawn: where the run put her, moved back to the drawn path point.
  const platform::Vec3 drawn = w.heroine->Position() + (w.player->DrawnPathPosition() - w.player->PathPosition());
  // The offset turns with the heroine here, while the path view adds the same offset unturned.
  ExpectNear(w.rig->Position(), drawn + w.heroine->Rotation() * w.cameraSettings->FollowCamPos());
}

TEST(CameraController, ReturnToPathEasesBackLongBeforeTheModeChanges) {
  RunWorld w;
  w.Boot();
  w.camera->MoveTo({30, 15, 60}, {-1, 0, 0});
  w.Step(120);
  // One reading is enough for the whole test: the run has not started, so the path view stays
  // where it is.
  const platform::Vec3 path = PathViewPosition(w, 0);
  const float start = glm::length(w.rig->Position() - path);
  w.camera->SwitchBackToPath();
  w.Step(60);
  EXPECT_GT(glm::length(w.rig->Position() - path), 0.2f * start) << "slow at first";
  w.Step(60);  // 2 s in all
  EXPECT_LT(glm::length(w.rig->Position() - path), 0.01f * start);
  EXPECT_EQ(w.camera->Mode(), Mode::ReturnToPath);
  // The blend creeps towards 1, so the mode lasts long after the rig looks settled. Less than a
  // hundredth of the distance is left here, yet the camera still counts as returning.
  EXPECT_LT(w.camera->PositionBlend(), 1);
}

TEST(CameraController, ScriptedViewsWithoutATargetAreReportedAndIgnored) {
  RunWorld w;
  w.Boot();
  platform::LogCapture log;
  w.camera->Follow(nullptr, {0, 4, -7}, {0, 1, 0}, 1);
  // The cast selects the overload that looks at a node rather than at a fixed point.
  w.camera->MoveAndLook({1, 2, 3}, static_cast<platform::SceneNode*>(nullptr), 1);
  EXPECT_EQ(w.camera->Mode(), Mode::FollowPath);
  EXPECT_TRUE(log.Contains("Follow without a target"));
  EXPECT_TRUE(log.Contains("MoveAndLook without a target"));
}

TEST(CameraController, ADestroyedRigLeavesTheEventLists) {
  RunWorld w;
  w.Boot();
  w.Scene().Destroy(w.rig);
  w.Step();
  w.gm->LevelChanged(w.ls);
  w.player->StartRun();  // gameStartEvent must not reach the freed camera
  w.Step();
  // There is nothing to compare: the test passes by getting through both events and the steps
  // without a crash.
  SUCCEED();
}

}  // namespace
