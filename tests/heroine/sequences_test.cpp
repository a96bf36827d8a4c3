// The heroine's scripted walks away from the security post (whose finale
// has its own tests in tests/track): the walk into an action room and back,
// the sad stop, walks to points with their after-actions, boarding and
// leaving the coach, the end of a short ride, and the teleport.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "camera/camera_controller.h"
#include "effects/trespassing_effect.h"
#include "heroine/sequence_world.h"
#include "platform/log/log.h"
#include "platform/math/curve.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/track_spline.h"
#include "track/action_room.h"
#include "track/coach.h"
#include "track/coach_point.h"

namespace {

using game::OrlennaStage;
using Status = game::PlayerController::PlayerStatus;
using ViewMode = game::CameraController::ViewMode;
using heroine_test::kFrameSeconds;
using heroine_test::Outcome;
using heroine_test::SequenceWorld;

// Matches kFrameSeconds of 1/60, so a limit such as 9 * kSecond reads as nine seconds of game
// time. A change to the frame length has to change this too.
constexpr int kSecond = 60;  // frames

float Near(platform::Vec3 a, platform::Vec3 b) { return glm::length(a - b); }

// ---- action rooms ----

// Her trespassing effect (a ball and straight one-second stages) and a room
// on each side of the road at z = 40.
struct RoomWorld : SequenceWorld {
  // Everything is wired here, before any frame runs, because the first frame of Boot is where the
  // components take their start step.
  RoomWorld() {
    platform::SceneNode* fx = Scene().CreateNode("Trespass");
    effect = fx->AddComponent<game::TrespassingEffect>();
    // One straight curve drives all three axes, so the flight has no bend of its own.
    effect->_xCurve = effect->_yCurve = effect->_zCurve = platform::Curve::Linear(0, 0, 1, 1);
    effect->_effectBall = Scene().CreateNode("Ball", fx);
    player->_trespassingEffect = effect;
    // A slide step is gap squared * dt * speed: a gap of 0.5 gives 0.25 * 1000 / 60, about 4.2,
    // far more than the gap. That is why ShiftTo can wait for exact equality.
    settings->_shiftSpeed = 1000;  // steering lands at once, so the walks start from exact shifts
    // The array index is not the side passed to ActionRoom: rooms[0] stands at x = -5 and goes
    // with -1, rooms[1] stands at x = +5 and goes with +1.
    for (int side = 0; side < 2; ++side) {
      platform::SceneNode* node = Scene().CreateNode(side ? "RoomR" : "RoomL", level);
      node->SetPosition({side ? 5.0f : -5.0f, 0, 40});
      rooms[side] = node->AddComponent<game::ActionRoom>();
      rooms[side]->_model = Scene().CreateNode("Figure", node);
      rooms[side]->_isAffectionPositive = true;
      rooms[side]->_affectionValue = 5;
    }
  }
  // Her track point at the current percent, without any height.
  platform::TrackSample Sample() { return track->Sample(player->CurrentTrackPc()); }
  // The point a room walk on `side` (+1, -1) ends at.
  platform::Vec3 RoomPoint(float side) {
    // Read from her current percent, so the result stays the same through a visit only because the
    // path point waits during it.
    const platform::TrackSample s = Sample();
    // The offset is turned with the track. On the straight 2 m road, side +1 gives 2 m right and 2
    // m ahead, raised by 0.1 + 0.5 = 0.6 m in her first look.
    return s.position + s.rotation * platform::Vec3(side * ls->_roadWidth, 0, ls->_roadWidth) +
           platform::axis::Up * (player->Height() + ls->_shiftHeight);
  }
  // MakeShift adds to the target instead of setting it, so the difference from the present target
  // is passed.
  void ShiftTo(float units) {
    player->MakeShift(units - player->TargetShift());
    ASSERT_TRUE(StepUntil([&] { return player->ShiftUnits() == units; }, 3 * kSecond));
  }
  game::TrespassingEffect* effect = nullptr;
  std::array<game::ActionRoom*, 2> rooms{};
};

// Follows one whole visit in order: the walk aside, the hand-over to the effect, the flights with
// the stay between them, and the return to Run. The position and percent are read before the call,
// as they are what the visit is compared with.
TEST(ActionRoomWalk, SheStepsAsideIsCarriedInAndBackAndOnlyThenIsRewarded) {
  RoomWorld w;
  w.BootAndRun();
  w.Step(kSecond);
  const platform::Vec3 left = w.heroine->Position();
  const double pc = w.player->CurrentTrackPc();
  w.player->ActionRoom(w.rooms[1], 1);
  EXPECT_EQ(w.player->Status(), Status::ActionRoom);
  EXPECT_EQ(w.camera->Mode(), ViewMode::Interpolation) << "the camera turns to the room";
  EXPECT_LT(Near(w.player->SavedPos(), left), 1e-6f);

  // Half a second a shift unit: a road width aside and ahead, turned to the room.
  int frames = 0;
  // The shift goes from 0 to 1 at half a second a unit, which is 30 frames. The frame limit keeps
  // a walk that never arrives from hanging the test.
  while (w.player->ShiftUnits() != 1 && frames < kSecond) {
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, kSecond / 2, 1);
  EXPECT_EQ(w.player->CurrentTrackPc(), pc) << "the path point waits";
  EXPECT_LT(Near(w.heroine->Position(), w.RoomPoint(1)), 1e-4f);
  EXPECT_GT(glm::dot(w.heroine->Forward(), platform::axis::Right), 0.9999f);
  // The walk's last frame only puts her on the spot; the effect is started by the frame after it,
  // so the two checks stand on either side of one Step.
  EXPECT_FALSE(w.effect->Active());

  w.Step();
  EXPECT_TRUE(w.player->EffectAwaiting());
  EXPECT_TRUE(w.effect->Active());
  // She is still in her first look, so the object carried is the model at index 0.
  EXPECT_EQ(w.effect->StartObject(), w.models[0]);
  EXPECT_EQ(w.effect->EndObject(), w.rooms[1]->Model());
  EXPECT_LT(Near(w.effect->EndPos(), w.rooms[1]->CharPosition()), 1e-6f);

  // Carried in (3 s), the stay (1.5 s), carried back (3 s): no reward until the end.
  const float before = w.player->ProgressValue();
  // The two flights and the stay add up to 7.5 s, so the limit of nine seconds leaves a margin of
  // 1.5 s.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() != Status::ActionRoom; }, 9 * kSecond));
  EXPECT_EQ(w.player->Status(), Status::Run);
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), before + 5);
  EXPECT_EQ(w.camera->Mode(), ViewMode::ReturnToPath);
  // Shift and target must agree on her return. With a target left elsewhere, the normal steering
  // would slide her sideways as soon as Run resumed.
  EXPECT_EQ(w.player->ShiftUnits(), 1);
  EXPECT_EQ(w.player->TargetShift(), 1);
  EXPECT_TRUE(w.Playing("Walk0"));
  // The body is placed by the frame step of the run, so one frame has to pass before its x is
  // read. One shift unit is 2 m on this road.
  w.Step();
  EXPECT_NEAR(w.heroine->Position().x, w.ls->_roadWidth, 1e-4f) << "she runs on from the room's edge of the road";
}

// The walk takes over her present shift as its progress. One frame adds (1/60) / 0.5 = 0.033 to
// 0.5, and the smooth step turns 0.533 into about 0.55, so her first frame already covers about
// half of the way.
TEST(ActionRoomWalk, FromHalfWayOnTheRoomsSideTheWalkStartsAtAboutHalfTheBlend) {
  RoomWorld w;
  w.BootAndRun();
  w.ShiftTo(0.5f);
  const platform::Vec3 from = w.heroine->Position();
  w.player->ActionRoom(w.rooms[1], 1);
  w.Step();
  const float s = w.player->ShiftUnits();
  EXPECT_NEAR(s, 0.5f + kFrameSeconds / 0.5f, 1e-4f);
  EXPECT_LT(Near(w.heroine->Position(), platform::Lerp(from, w.RoomPoint(1), platform::SmoothStep01(s))), 1e-4f);
  EXPECT_GT(platform::SmoothStep01(s), 0.5f);
  EXPECT_LT(platform::SmoothStep01(s), 0.6f);
}

// The blend follows the size of the shift, not its sign. From 0.5 to -1 it shrinks to 0 at the
// centre line, which puts her back at the starting point, and then grows to 1 at the room on the
// left.
TEST(ActionRoomWalk, ARoomAcrossTheCentreLineBringsHerBackThroughHerStartingPoint) {
  RoomWorld w;
  w.BootAndRun();
  w.ShiftTo(0.5f);
  const platform::Vec3 from = w.heroine->Position();
  w.player->ActionRoom(w.rooms[0], -1);
  // Tracks the nearest approach over all frames, since a frame need not land on shift 0 exactly.
  // One frame away, at a shift of 0.033, the blend is about 0.003 of a 3.6 m way, or about 1 cm,
  // well inside the 0.05 m allowed.
  float closest = 1e9f;
  while (w.player->ShiftUnits() != -1) {
    w.Step();
    closest = std::min(closest, Near(w.heroine->Position(), from));
  }
  // The blend falls to nothing as she crosses the centre and rises again.
  EXPECT_LT(closest, 0.05f);
  EXPECT_LT(Near(w.heroine->Position(), w.RoomPoint(-1)), 1e-4f);
  EXPECT_GT(glm::dot(w.heroine->Forward(), -platform::axis::Right), 0.9999f);
}

TEST(ActionRoomWalk, ATransformationUnderWayEndsWhenTheFlightStarts) {
  RoomWorld w;
  w.BootAndRun();
  // The first threshold in this world is 10, so 12 points cross it. The ASSERT below makes sure a
  // transformation really is under way, or the end of the test would prove nothing.
  w.player->Affect(game::CollectibleType::Star, 12, false);  // past the first level-up
  ASSERT_NE(w.player->CurrentTransformationStatus(), game::PlayerController::TransformationStatus::NoTransformation);
  w.player->ActionRoom(w.rooms[1], 0);  // already on the spot: the flight starts at once
  w.Step();
  EXPECT_TRUE(w.effect->Active());
  EXPECT_EQ(w.player->CurrentTransformationStatus(), game::PlayerController::TransformationStatus::NoTransformation);
}

// Three calls at the wrong time: a room before the run, an end without a visit, and a second room
// during a visit. Each must leave status, place and chosen room as they were.
TEST(ActionRoomWalk, CallsOutsideAVisitAreIgnored) {
  RoomWorld w;
  w.Boot();
  w.player->ActionRoom(w.rooms[1], 1);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart) << "not before the run";
  w.player->StartRun();
  w.Step(10);
  const platform::Vec3 at = w.heroine->Position();
  w.player->SpecialEventEnded();  // a stray end (the special-action hook) during the run
  EXPECT_EQ(w.player->Status(), Status::Run);
  EXPECT_LT(Near(w.heroine->Position(), at), 1e-6f);

  w.player->ActionRoom(w.rooms[1], 1);
  w.player->ActionRoom(w.rooms[0], -1);  // a second chooser during the visit
  EXPECT_EQ(w.player->CurrentActionRoom(), w.rooms[1]);
  EXPECT_EQ(w.player->TargetShift(), 1);
  // The refused call must not spoil the visit either: the first one still runs to its normal end.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() != Status::ActionRoom; }, 9 * kSecond));
  EXPECT_EQ(w.player->Status(), Status::Run);
}

TEST(ActionRoomWalk, WithoutHerEffectSheIsSentInAtOnceAndTheVisitStillEnds) {
  // Created before the world so that messages from its setup are captured as well.
  platform::LogCapture log;
  RoomWorld w;
  // RoomWorld has already set the effect, so it is taken away again before Boot.
  w.player->_trespassingEffect = nullptr;
  w.BootAndRun();
  w.player->ActionRoom(w.rooms[1], 1);
  // The limit is part of the check: the 0.5 s walk, the 1.5 s stay and even a single 3 s flight
  // would need 5 s, so four seconds are enough only when the flights are skipped.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Run; }, 4 * kSecond));
  EXPECT_TRUE(log.Contains("no TrespassingEffect"));
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), 5);
}

// ---- the sad stop ----

TEST(SadStop, StopsHerCryingAndFailsTheLevelOnce) {
  SequenceWorld w;
  w.BootAndRun();
  w.Step(10);
  // Status, animation and report change within the call itself; only the outcome waits for the
  // manager's delay.
  w.player->SadStop();
  EXPECT_EQ(w.player->Status(), Status::End);
  EXPECT_TRUE(w.Playing("Cry"));
  EXPECT_TRUE(w.Reported());
  const double pc = w.player->CurrentTrackPc();
  // The failure delay of 0.5 s is 30 frames, with two more as a margin.
  w.Step(kSecond / 2 + 2);
  EXPECT_EQ(w.player->CurrentTrackPc(), pc) << "she stands";
  EXPECT_EQ(w.Result(), Outcome::Fail);

  // Idle serves as a marker here: a second SadStop that acted again would put Cry back in its
  // place.
  w.Active()->Play("Idle");
  w.player->SadStop();  // the guards of another gate, or a second call
  EXPECT_TRUE(w.Playing("Idle"));
  EXPECT_EQ(w.player->Status(), Status::End);
}

// ---- walks to points ----

struct PointWorld : SequenceWorld {
  // Boots without starting the run, so the walks below begin from WaitForStart and no track travel
  // mixes into the measured times.
  PointWorld() {
    mark = Scene().CreateNode("Mark");
    mark->SetPositionAndRotation({3, 0, 4}, platform::AngleAxis(90, platform::axis::Up));
    Boot();
  }
  platform::SceneNode* mark = nullptr;
  int arrivals = 0;
  // The action holds a pointer to this world, so it must not be run after the world is gone.
  game::PlayerController::Action Count() {
    return [this] { ++arrivals; };
  }
};

TEST(MoveToPoint, WalksAtTwoMetresASecondToThePoseReadAtTheCallThenRunsItsAction) {
  PointWorld w;
  const platform::Vec3 from = w.heroine->Position();
  // MoveToPoint adds her own height to the mark, but not the path height. She starts at y = 0.6
  // and ends at 0.1, so the way to (3, 0.1, 4) is about 5.02 m and takes about 2.5 s, longer than
  // the one-second quarter turn.
  const platform::Vec3 target = w.mark->Position() + platform::Vec3{0, w.player->Height(), 0};
  w.player->MoveToPoint(w.mark, w.Count());
  EXPECT_EQ(w.player->Status(), Status::MoveToPoint);
  w.mark->SetPosition({9, 9, 9});  // read once: moving the mark now changes nothing
  int frames = 0;
  while (w.player->Status() == Status::MoveToPoint && frames < 5 * kSecond) {
    w.Step();
    ++frames;
  }
  EXPECT_EQ(w.player->Status(), Status::Idle);
  EXPECT_EQ(w.arrivals, 1);
  EXPECT_NEAR(frames * kFrameSeconds, Near(from, target) / 2, 2 * kFrameSeconds);
  EXPECT_LT(Near(w.heroine->Position(), target), 1e-6f);
  EXPECT_TRUE(platform::SameRotation(w.heroine->Rotation(), platform::AngleAxis(90, platform::axis::Up)));
  EXPECT_FALSE(w.Active()->GetBool("stopWalk")) << "an action takes over from the walk";
  // Another second shows that the action belongs to the arrival and is not repeated while she
  // stands there.
  w.Step(kSecond);
  EXPECT_EQ(w.arrivals, 1);
}

TEST(MoveToPoint, WithoutAnActionSheStopsWalking) {
  PointWorld w;
  w.player->MoveToPoint(platform::Vec3{0, 0, 1}, platform::Identity(), nullptr);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Idle; }, 2 * kSecond));
  EXPECT_TRUE(w.Active()->GetBool("stopWalk"));
}

TEST(MoveToPoint, TurningTakesAQuarterTurnPerSecondEvenWhenSheIsThere) {
  PointWorld w;
  // Her height is taken off because MoveToPoint adds it again. The target is then exactly where
  // she stands, and only the turn is left: 180 degrees at 90 a second is 120 frames.
  const platform::Vec3 here = w.heroine->Position() - platform::Vec3{0, w.player->Height(), 0};
  w.player->MoveToPoint(here, platform::AngleAxis(180, platform::axis::Up), w.Count());
  int frames = 0;
  while (w.player->Status() == Status::MoveToPoint && frames < 4 * kSecond) {
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 2 * kSecond, 2);
  EXPECT_EQ(w.arrivals, 1);
}

TEST(MoveToPoint, StandingTallAfterTheArrivalRunsTheLastActionAgain) {
  PointWorld w;
  w.player->MoveToPoint(w.mark, w.Count());
  ASSERT_TRUE(w.StepUntil([&] { return w.arrivals == 1; }, 5 * kSecond));
  w.player->Animation_Sit();
  EXPECT_TRUE(w.Playing("Sit"));
  EXPECT_FLOAT_EQ(w.player->AdditionalHeight(), game::PlayerController::SIT_HEIGHT);
  // Standing up starts the last walk again with the same target and action. The extra height is
  // back to 0, as at the first arrival, so she is already there and one frame completes it.
  w.player->OnStandTall();
  EXPECT_EQ(w.player->AdditionalHeight(), 0);
  EXPECT_EQ(w.player->Status(), Status::MoveToPoint);
  w.Step();
  EXPECT_EQ(w.arrivals, 2);
}

TEST(MoveToPoint, SeatedSheWalksLowerAndInHerFinalLookStandsTaller) {
  PointWorld w;
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  w.player->Animation_Sit();
  w.player->MoveToPoint(w.mark, nullptr);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Idle; }, 5 * kSecond));
  // Her sitting height lowers her: 0.1 - 0.3 = -0.2. Standing up in the final look then raises her
  // to 0.1 + 0.12 = 0.22.
  EXPECT_NEAR(w.heroine->Position().y, w.player->_characterHeightCorrection - 0.3f, 1e-5f);
  w.player->OnStandTall();
  EXPECT_FLOAT_EQ(w.player->AdditionalHeight(), game::PlayerController::FINALVIEW_HEIGHT);
  // The walk after standing up is only the rise of 0.42 m, about 0.21 s at two metres a second.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Idle; }, kSecond));
  EXPECT_NEAR(w.heroine->Position().y, w.player->_characterHeightCorrection + 0.12f, 1e-5f);
}

TEST(MoveToPoint, AMissingMarkIsReportedAndSheArrivesWhereSheStands) {
  platform::LogCapture log;
  PointWorld w;
  const platform::Vec3 here = w.heroine->Position();
  // The cast picks the scene node overload, as MoveToPoint also accepts a position and rotation.
  w.player->MoveToPoint(static_cast<platform::SceneNode*>(nullptr), w.Count());
  EXPECT_TRUE(log.Contains("MoveToPoint without a target"));
  // The action still runs on the next frame, so a sequence that waits for the arrival goes on even
  // without a mark.
  w.Step();
  EXPECT_EQ(w.arrivals, 1);
  EXPECT_LT(Near(w.heroine->Position(), here), 1e-5f);
}

// ---- the coach ----

// The coach waits at the roadside at z = 30 on a 10 m track of its own, its
// door step on the road side; the coach point's trigger is on her road.
struct CoachWorld : SequenceWorld {
  CoachWorld() {
    platform::Scene& scene = Scene();
    platform::SceneNode* coachTrack = scene.CreateNode("CoachTrack", level);
    coachSpline = coachTrack->AddComponent<platform::TrackSpline>();
    coachSpline->SetPoints({{4, 0, 30}, {4, 0, 35}, {4, 0, 40}});
    coachNode = scene.CreateNode("Coach", level);
    coach = coachNode->AddComponent<game::Coach>();
    const platform::Quat inward = platform::AngleAxis(90, platform::axis::Up);  // facing +x, into the coach
    auto mark = [&](const char* name, platform::Vec3 local) {
      platform::SceneNode* n = scene.CreateNode(name, coachNode);
      n->SetLocalPose(local, inward);
      return n;
    };
    // The three marks are children of the coach and move with it, so she gets out beside the end
    // of the coach track and not where she boarded.
    coach->_enterPoint = mark("EnterPoint", {-1.5f, 0, 0});
    coach->_enterPoint2 = mark("EnterPoint2", {-0.6f, 0.4f, 0});
    coach->_sitPoint = mark("SitPoint", {0, 0.4f, 0.3f});
    platform::SceneNode* pointNode = scene.CreateNode("CoachPoint", level);
    pointNode->SetPosition({0, 1, 30});
    // The box reaches from x = -3 to 3, wider than the 2 m she can be shifted to either side, so
    // no steering takes her past it.
    pointNode->AddComponent<platform::BoxCollider>(platform::Vec3{6, 3, 1})->isTrigger = true;
    point = pointNode->AddComponent<game::CoachPoint>();
    point->_trackSpline = coachSpline;
    point->_coach = coach;
    finalPoint = scene.CreateNode("FinalPoint", level);
    // Lies 4 m beyond the end of the coach track at z = 40, so she still has a walk to make after
    // getting out.
    finalPoint->SetPosition({3, 0, 44});
    point->_orlennaFinalPoint = finalPoint;
  }
  // Boarding makes her a child of the coach node and leaving undoes it, so the parent tells which
  // side of the ride she is on.
  bool OnCoach() const { return heroine->Parent() == coachNode; }

  platform::TrackSpline* coachSpline = nullptr;
  platform::SceneNode* coachNode = nullptr;
  game::Coach* coach = nullptr;
  game::CoachPoint* point = nullptr;
  platform::SceneNode* finalPoint = nullptr;
};

TEST(CoachRide, SheWalksInSitsRidesGetsOutInHerFinalLookAndWalksToTheFinalPoint) {
  CoachWorld w;
  w.BootAndRun();
  // Set before the subscription below, because a stage change during a run is announced and would
  // be counted in stageEvents.
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  int stageEvents = 0;
  w.player->stageChangeEvent.Subscribe(&stageEvents, [&stageEvents](OrlennaStage) { ++stageEvents; });
  int hides = 0;
  w.player->HideGuiEvent.Subscribe(&hides, [&hides] { ++hides; });

  ASSERT_TRUE(w.StepUntil([&] { return w.OnCoach(); }, 8 * kSecond));
  EXPECT_EQ(w.player->CurrentCoachPoint(), w.point);
  EXPECT_EQ(w.player->Status(), Status::Idle);
  EXPECT_TRUE(w.Playing("Sit"));
  EXPECT_FLOAT_EQ(w.player->AdditionalHeight(), game::PlayerController::SIT_HEIGHT);
  EXPECT_LT(Near(w.heroine->Position(), w.coach->SitPoint()->Position() + platform::Vec3{0, w.player->Height(), 0}),
            1e-4f);
  EXPECT_EQ(hides, 1);

  // Carried by the coach to the end of its track.
  const platform::Vec3 seat = w.heroine->LocalPosition();
  // Her local position was read while she was still a child of the coach, so the seat can be
  // turned into a world position after she has left it.
  ASSERT_TRUE(w.StepUntil([&] { return !w.OnCoach(); }, 8 * kSecond));
  EXPECT_GT(w.heroine->Position().z, 39.0f);
  // Where the coach left her, give or take the first frame of her walk out.
  EXPECT_LT(Near(w.heroine->LocalPosition(), w.coachNode->TransformPoint(seat)), 2 * kFrameSeconds + 1e-3f);
  EXPECT_EQ(w.heroine->Parent(), nullptr);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::FinalView);
  EXPECT_EQ(w.player->ActiveAnimator(), w.animators[3]);
  EXPECT_FALSE(w.models[2]->ActiveSelf());
  EXPECT_TRUE(w.models[3]->ActiveSelf()) << "she meets the prince in the look she rode in";
  EXPECT_FALSE(w.keds->ActiveSelf());
  EXPECT_EQ(stageEvents, 0);
  EXPECT_EQ(w.Active()->GetInt("walkID"), 3);
  EXPECT_FALSE(w.Active()->GetBool("walkToDance"));
  EXPECT_TRUE(w.Playing("SitToStand"));

  // Out by the inside place and the door step, turned to face out.
  const platform::Quat outward = platform::AngleAxis(-90, platform::axis::Up);
  // In these walks SavedPos and SavedRot hold the pose she is walking to, not a place she left as
  // in a room visit. The test follows the legs by watching this target change.
  EXPECT_LT(Near(w.player->SavedPos(), w.coach->EnterPoint2()->Position()), 1e-5f);
  EXPECT_TRUE(platform::SameRotation(w.player->SavedRot(), outward));
  ASSERT_TRUE(w.StepUntil([&] { return Near(w.player->SavedPos(), w.coach->EnterPoint()->Position()) < 1e-5f; },
                          3 * kSecond));
  // Then to the prince's side: the coach point takes over.
  ASSERT_TRUE(w.StepUntil([&] { return Near(w.player->SavedPos(), w.finalPoint->Position()) < 1e-5f; }, 3 * kSecond));
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Idle; }, 6 * kSecond));
  EXPECT_FLOAT_EQ(w.player->AdditionalHeight(), game::PlayerController::FINALVIEW_HEIGHT)
      << "standing up restored her final look's height";
  EXPECT_TRUE(w.Playing("WearShoe"));
  EXPECT_FALSE(w.Reported()) << "a full ride's victory is the coach point's, after the shoe scene";
}

TEST(CoachRide, AShortRideEndsWithHerDanceTheEndViewAndAVictoryOneSecondAfterTheWalkOut) {
  CoachWorld w;
  w.coach->_maxSpeed = 0;  // it stays put: only the heroine's side of a short ride plays
  // No stage is set this time, so she rides in her first look; the walkID of 0 and the visible
  // keds below follow from that.
  w.BootAndRun();
  ASSERT_TRUE(w.StepUntil([&] { return w.OnCoach(); }, 8 * kSecond));
  w.player->CoachUnloading(false);
  EXPECT_EQ(w.heroine->Parent(), nullptr);
  EXPECT_TRUE(w.Active()->GetBool("walkToDance"));
  EXPECT_EQ(w.Active()->GetInt("walkID"), 0);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  EXPECT_TRUE(w.keds->ActiveSelf());
  const platform::Vec3 out = w.coach->EnterPoint()->Position();
  // Both conditions are needed: SavedPos matches the door step as soon as the last leg begins, and
  // only Idle shows that she has arrived.
  ASSERT_TRUE(w.StepUntil(
      [&] { return w.player->Status() == Status::Idle && Near(w.player->SavedPos(), out) < 1e-5f; }, 4 * kSecond));
  EXPECT_EQ(w.camera->Mode(), ViewMode::Interpolation) << "the camera moves to look at her from the front";
  // Height is left out, since her body stands above the mark by her own height.
  EXPECT_NEAR(w.heroine->Position().x, out.x, 1e-4f);
  EXPECT_NEAR(w.heroine->Position().z, out.z, 1e-4f);
  EXPECT_FALSE(w.Reported());
  w.player->CoachUnloading2(false);  // a second end of the same ride changes nothing
  int frames = 0;
  while (!w.Reported() && frames < 2 * kSecond) {
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, kSecond, 1);
  // Twenty frames are about 0.33 s, just over the victory delay of 0.3 s, after which the passed
  // level is stored.
  w.Step(kSecond / 3);
  EXPECT_EQ(w.Result(), Outcome::Victory);
}

TEST(CoachRide, BoardingCancelsHerTimedSequences) {
  CoachWorld w;
  w.player->_teleportStart = w.Scene().CreateNode("TeleportIn", w.heroine)->AddComponent<platform::ParticleEmitter>();
  w.BootAndRun();
  int ran = 0;
  w.player->StartSequence(w.player->TeleportSequence([&ran] { ++ran; }));
  // Called directly, this seats her without the walk to the door. The coach is some 30 m away,
  // about 15 s at walking speed, yet she is expected on it within one second.
  w.player->CoachLoading(w.point);
  w.Step(kSecond);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(w.OnCoach());
}

TEST(CoachRide, ARestartOnTheCoachTakesHerOffItBeforeTheLevelGoes) {
  CoachWorld w;
  platform::SceneNode* root = w.Scene().CreateNode("Game");
  // She gets a parent of her own here. With none, as in the other rides, a restart that only
  // cleared her parent would look the same as one that restored it.
  w.heroine->SetParent(root);
  w.BootAndRun();
  ASSERT_TRUE(w.StepUntil([&] { return w.OnCoach(); }, 8 * kSecond));
  w.gm->LevelChanged(w.ls);
  EXPECT_EQ(w.heroine->Parent(), root) << "back under the node she had before boarding";
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  EXPECT_EQ(w.player->CurrentCoachPoint(), nullptr);
  // The reference tells whether she still exists after the coach is destroyed. Had she stayed its
  // child, she would have gone with it.
  platform::Ref<game::PlayerController> her(w.player);
  w.Scene().Destroy(w.coachNode);
  w.Step();
  EXPECT_TRUE(her) << "the coach's end is not hers";
}

// ---- teleport ----

TEST(Teleport, PlaysTheStartRunsTheActionAfterTheTeleportTimeAndPlaysTheEnd) {
  SequenceWorld w;
  auto emitter = [&](const char* name) {
    auto* e = w.Scene().CreateNode(name, w.heroine)->AddComponent<platform::ParticleEmitter>();
    // Without this the emitter could play by itself, and IsPlaying would say nothing about the
    // sequence.
    e->playOnAwake = false;
    return e;
  };
  w.player->_teleportStart = emitter("TeleportIn");
  w.player->_teleportEnd = emitter("TeleportOut");
  w.Boot();
  int ran = 0;
  // The sequence runs up to its first wait inside this call, so the start emitter plays before any
  // frame has passed.
  w.player->StartSequence(w.player->TeleportSequence([&ran] { ++ran; }));
  EXPECT_TRUE(w.player->_teleportStart->IsPlaying());
  EXPECT_FALSE(w.player->_teleportEnd->IsPlaying());
  // Stops two frames short of the teleport time; the three frames after it go one past, so the
  // action is pinned to within a few frames of that moment.
  w.Step(static_cast<int>(w.settings->_roomTeleportTime * kSecond) - 2);
  EXPECT_EQ(ran, 0);
  w.Step(3);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(w.player->_teleportEnd->IsPlaying());
}

}  // namespace
