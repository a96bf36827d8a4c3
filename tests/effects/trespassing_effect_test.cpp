// The trespassing effect: shrink into a ball, fly along the three curves,
// grow out of the ball; the way back; the callback once at the end.
#include <gtest/gtest.h>

#include "effects/trespassing_effect.h"
#include "game/headless_game.h"
#include "platform/math/curve.h"
#include "platform/scene/scene.h"

using game::TrespassingEffect;
using Stage = game::TrespassingEffect::TrespassingStage;

namespace {

struct TrespassTest : ::testing::Test {
  TrespassTest() {
    platform::Scene& scene = game.Scene();
    her = scene.CreateNode("HerModel");
    her->SetPosition({1, 0, 2});
    room = scene.CreateNode("RoomModel");
    // The room stands at y 0.5 while the tests pass an end position with y 1, so EndPos shows that
    // the argument is used and not the object's own position.
    room->SetPosition({-4, 0.5f, 6});
    effect = scene.CreateNode("Effect")->AddComponent<TrespassingEffect>();
    ball = scene.CreateNode("Ball");
    // The ball starts switched off, so finding it active after a start proves that the effect
    // turned it on.
    ball->SetActive(false);
    effect->_effectBall = ball;
    // x and z straight, y rising early: 0.8 of the way up at half the flight.
    effect->_xCurve = platform::Curve::Linear(0, 0, 1, 1);
    // The y curve differs from the other two on purpose. A flight that used one curve for all
    // three axes would give y 0.5 at half way instead of 0.8.
    effect->_yCurve = platform::Curve({{0, 0, 1.6f, 1.6f}, {0.5f, 0.8f, 0.4f, 0.4f}, {1, 1, 0.4f, 0.4f}});
    effect->_zCurve = platform::Curve::Linear(0, 0, 1, 1);
    game.Step();
  }
  float Scale(platform::SceneNode* n) { return n->LocalScale().x; }
  // Frames until the stage changes away from `s` (at most 200).
  int FramesIn(Stage s) {
    // Counts the frame in which the stage changes as well. If the stage never changes, the limit
    // returns 200, which fails the callers' checks against 60 instead of hanging.
    int n = 0;
    while (effect->Stage() == s && n < 200) {
      game.Step();
      ++n;
    }
    return n;
  }

  game_test::HeadlessGame game;
  platform::SceneNode* her = nullptr;
  platform::SceneNode* room = nullptr;
  platform::SceneNode* ball = nullptr;
  TrespassingEffect* effect = nullptr;
  int calls = 0;
};

}  // namespace

TEST_F(TrespassTest, StartShowsTheStartObjectHidesTheEndAndPutsASmallBallAtTheStart) {
  const platform::Vec3 endPos{-4, 1, 6};
  effect->StartTrespass(her, room, endPos, [this] { ++calls; });
  // No frame is run in this test: everything checked here must be in place when StartTrespass
  // returns.
  EXPECT_TRUE(effect->Active());
  EXPECT_EQ(effect->Stage(), Stage::StartObjectChange);
  EXPECT_EQ(effect->Progress(), 0);
  EXPECT_TRUE(her->ActiveSelf());
  EXPECT_FALSE(room->ActiveSelf());
  EXPECT_TRUE(ball->ActiveSelf());
  EXPECT_EQ(ball->Position(), her->Position());
  EXPECT_FLOAT_EQ(Scale(ball), TrespassingEffect::MIN_SCALE);
  EXPECT_EQ(effect->StartPos(), her->Position());
  EXPECT_EQ(effect->EndPos(), endPos);
}

TEST_F(TrespassTest, EachStageLastsOneSecondAtDefaultRatesAndTheCallbackRunsOnceAtTheEnd) {
  const platform::Vec3 endPos{-4, 1, 6};
  effect->StartTrespass(her, room, endPos, [this] { ++calls; });

  // Shrink: her model by the smooth step, the ball linearly.
  game.Step(30);
  EXPECT_NEAR(effect->Progress(), 0.5f, 1e-4);
  // The model goes from scale 1 down to 0.1 and the ball from 0.1 up to 1. At half way the smooth
  // step equals the linear value, so both are at 0.55 here.
  EXPECT_NEAR(Scale(her), 1 - 0.9f * 0.5f, 1e-3);
  EXPECT_NEAR(Scale(ball), 0.55f, 1e-3);
  // The 30 frames already run plus the rest make one second at 60 frames a second. One frame of
  // slack allows for rounding in the summed time.
  EXPECT_NEAR(FramesIn(Stage::StartObjectChange) + 30, 60, 1);
  EXPECT_FALSE(her->ActiveSelf());
  EXPECT_NEAR(Scale(her), TrespassingEffect::MIN_SCALE, 1e-6);
  EXPECT_FLOAT_EQ(Scale(ball), 1);

  // Flight: each coordinate blends by its own curve.
  game.Step(30);
  EXPECT_EQ(effect->Stage(), Stage::Moving);
  const float p = effect->Progress();
  // Exactly 30 frames after the stage change the progress is 0.5 again, so each stage counts from
  // 0. A frame more or less would shift it by about 0.017, well outside the tolerance.
  EXPECT_NEAR(p, 0.5f, 1e-4);
  // With these ends the middle of the flight is x = -1.5, y = 0.8, z = 4.
  EXPECT_NEAR(ball->Position().x, platform::Lerp(1, -4, p), 1e-4);
  EXPECT_NEAR(ball->Position().y, platform::Lerp(0, 1, effect->_yCurve.Evaluate(p)), 1e-4);
  EXPECT_NEAR(ball->Position().y, 0.8f, 0.01f);
  EXPECT_NEAR(ball->Position().z, platform::Lerp(2, 6, p), 1e-4);
  EXPECT_NEAR(FramesIn(Stage::Moving) + 30, 60, 1);
  EXPECT_TRUE(room->ActiveSelf());
  // The end object must appear already small, in the same frame in which the flight ends;
  // otherwise it would flash at full size before growing.
  EXPECT_FLOAT_EQ(Scale(room), TrespassingEffect::MIN_SCALE);
  EXPECT_NEAR(ball->Position().x, -4, 1e-5);

  // Grow: the room's model linearly, the ball shrinking; then the callback.
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(FramesIn(Stage::EndObjectChange), 60, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(effect->Active());
  EXPECT_EQ(effect->Stage(), Stage::Inactive);
  EXPECT_FALSE(ball->ActiveSelf());
  EXPECT_FLOAT_EQ(Scale(room), 1);
  // Another second with no trip running shows that the callback is not repeated.
  game.Step(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(TrespassTest, ReturningFliesFromTheRoomBackToWhereTheFirstTripStarted) {
  effect->StartTrespass(her, room, {-4, 1, 6}, nullptr);  // an unset callback is skipped
  // Three stages of about 60 frames need at most some 183, so 200 frames finish the trip.
  game.Step(200);
  ASSERT_FALSE(effect->Active());
  // The way back starts from where the room's node stands now, not from the stored end position,
  // so the node is moved there first.
  room->SetPosition({-4, 1, 6});  // the room's model stands where the flight ended

  // Takes only a callback: the two objects swap roles and the target is the remembered start of
  // the first trip.
  effect->Returning([this] { ++calls; });
  EXPECT_EQ(effect->StartObject(), room);
  EXPECT_EQ(effect->EndObject(), her);
  EXPECT_EQ(effect->StartPos(), room->Position());
  EXPECT_EQ(effect->EndPos(), (platform::Vec3{1, 0, 2}));
  EXPECT_FALSE(her->ActiveSelf());
  EXPECT_TRUE(room->ActiveSelf());
  // 90 frames are one and a half stages, so the shrink is over and the ball is about half way
  // back.
  game.Step(90);
  EXPECT_FALSE(room->ActiveSelf());  // shrunk away
  EXPECT_EQ(effect->Stage(), Stage::Moving);
  game.Step(200);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(her->ActiveSelf());
  EXPECT_FLOAT_EQ(Scale(her), 1);
  EXPECT_NEAR(glm::length(ball->Position() - platform::Vec3{1, 0, 2}), 0, 1e-4);
}

TEST_F(TrespassTest, ANewStartDuringATripRestartsFromTheShrinkAndOnlyTheNewCallbackRuns) {
  int first = 0;
  effect->StartTrespass(her, room, {-4, 1, 6}, [&first] { ++first; });
  // The first trip is stopped in mid-flight, when the heroine's model is already hidden. The new
  // start has to begin again at the shrink and replace the stored callback.
  game.Step(90);
  effect->StartTrespass(her, room, {0, 0, 0}, [this] { ++calls; });
  EXPECT_EQ(effect->Stage(), Stage::StartObjectChange);
  EXPECT_EQ(effect->Progress(), 0);
  game.Step(200);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(TrespassTest, ACallbackMayStartTheNextTrip) {
  effect->StartTrespass(her, room, {-4, 1, 6}, [this] {
    ++calls;
    // The new trip starts inside the end callback of the old one. The effect must therefore have
    // finished its own clean-up before it calls back, or that clean-up would cancel the trip just
    // started.
    effect->Returning([this] { ++calls; });
  });
  // 185 frames cover one trip of up to about 183, so the return is only a few frames old when it
  // is checked. The second 185 finish it.
  game.Step(185);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(effect->Active());
  game.Step(185);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(effect->Active());
}
