// Decorations that move by themselves: the flash, the spinning and bobbing
// pickup, the rocking, the drifting cloud and the shuttle.
#include <gtest/gtest.h>

#include "effects/cloud_mover.h"
#include "effects/lerp_mover.h"
#include "effects/light_effect.h"
#include "effects/project_rotator.h"
#include "effects/romb_rotator.h"
#include "game/game_world.h"
#include "game/headless_game.h"

using game_test::HeadlessGame;
using game_test::kFrameSeconds;
using platform::Vec3;

namespace {

// A node whose component is set up before its first frame, as the content does.
template <class T>
T* Make(HeadlessGame& g, Vec3 at = {0, 0, 0}) {
  // The node is switched off before the component is added, so nothing starts until the test has
  // set the fields and calls SetActive(true). The scene owns the node; the returned pointer is
  // just borrowed.
  platform::SceneNode* node = g.Scene().CreateNode("Deco");
  node->SetActive(false);
  node->SetPosition(at);
  T* c = node->AddComponent<T>();
  return c;
}

// Read after a Step, this is the time that step's update used, so tests can recompute a motion's
// phase from it.
float T(HeadlessGame& g) { return static_cast<float>(g.Time()); }

}  // namespace

TEST(LightEffect, GrowsFromATenthToFullSizeInFiveSixthsOfASecondThenSwitchesItsNodeOff) {
  HeadlessGame g;
  auto* flash = Make<game::LightEffect>(g);
  flash->Node().SetActive(true);
  // Enabling alone sets the start scale, before any frame runs, so the flash never shows at full
  // size first.
  EXPECT_FLOAT_EQ(flash->Node().LocalScale().x, game::LightEffect::START_SIZE);
  g.Step();
  // Progress runs from 0 to 1 at 1.2 per second and the scale follows it from 0.1 to 1, which
  // makes the first frame add 0.9 * 1.2 / 60 = 0.018.
  EXPECT_NEAR(flash->Node().LocalScale().x, 0.1f + 0.9f * 1.2f * kFrameSeconds, 1e-5);
  // The step above already counts as one; the limit of 100 keeps a flash that never ends from
  // hanging the test.
  int frames = 1;
  while (flash->Node().ActiveSelf() && frames < 100) {
    g.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 50, 1);  // 1 / 1.2 s
  EXPECT_FLOAT_EQ(flash->Node().LocalScale().x, 1);
  g.Step(10);
  EXPECT_FALSE(flash->Node().ActiveSelf());  // stays off until something enables it

  flash->Node().SetActive(true);  // replays from the start
  EXPECT_FLOAT_EQ(flash->Node().LocalScale().x, 0.1f);
  // Size is the progress, not the scale: it is 0 while the node's scale is 0.1.
  EXPECT_EQ(flash->Size(), 0);
}

TEST(RombRotator, SpinsAboutItsOwnAxesAtTheGivenDegreesPerSecond) {
  HeadlessGame g;
  auto* r = Make<game::RombRotator>(g);
  r->rotation = {0, 90, 0};
  // With the random turn and the bobbing off, the spin is the one motion left and the end pose can
  // be computed.
  r->_startRandomRotation = false;
  r->_jumpEnabled = false;
  r->Node().SetLocalRotation(platform::AngleAxis(90, platform::axis::Right));  // tilted: own axes matter
  const platform::Quat placed = r->Node().Rotation();
  r->Node().SetActive(true);
  g.Step(60);
  // Sixty frames are one second, so 90 degrees. Multiplying on the right turns about the node's
  // own up axis; on the left it would be the world's, which differs because of the tilt.
  const platform::Quat expected = placed * platform::AngleAxis(90, platform::axis::Up);
  EXPECT_LT(platform::Angle(r->Node().Rotation(), expected), 0.05f);
}

TEST(RombRotator, BobsJumpHeightAroundItsStartHeightAndPulsesBetweenItsScales) {
  HeadlessGame g;
  auto* r = Make<game::RombRotator>(g, {1, 2, 3});
  r->_startRandomRotation = false;
  r->_scalingEnabled = true;
  r->_scaleMin = 1;
  r->_scaleMax = 1.5f;
  r->_scaleTime = 0.8f;
  r->Node().SetActive(true);
  float lo = 100, hi = -100;
  // 150 frames are 2.5 s. A full bob takes 4 * 0.5 = 2 s and a full pulse 2 * 0.8 = 1.6 s, so both
  // extremes are passed whatever the random start value.
  for (int i = 0; i < 150; ++i) {
    g.Step();
    const Vec3 p = r->Node().Position();
    const float t = T(g);
    // PingPong runs from 0 to 2, so the offset goes from -0.3 to +0.3 around height 2. StartValue
    // shifts the phase and has to be part of the expected value.
    EXPECT_NEAR(p.y, 2 + (platform::PingPong(t / 0.5f + r->StartValue(), 2) - 1) * 0.3f, 1e-4) << "frame " << i;
    EXPECT_NEAR(r->Node().LocalScale().x, 1 + platform::PingPong(r->StartValue() + t / 0.8f, 1) * 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.z, 3);
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  // Frames may fall just beside the turning point; the bob moves 0.01 a frame, which the tolerance
  // covers.
  EXPECT_NEAR(lo, 1.7f, 0.02f);
  EXPECT_NEAR(hi, 2.3f, 0.02f);
  EXPECT_FLOAT_EQ(r->savedHeight, 2);
}

TEST(RombRotator, AZeroTimeSwitchesBobbingAndPulsingOffWhateverTheSwitchesSay) {
  HeadlessGame g;
  auto* r = Make<game::RombRotator>(g, {0, 1, 0});
  // Both times are divisors in the motion formulas, so zero has to mean off rather than reach the
  // division.
  r->jumpTime = 0;
  r->_scaleTime = 0;
  r->_scalingEnabled = true;
  r->Node().SetActive(true);
  g.Step(30);
  EXPECT_FALSE(r->JumpEnabled());
  EXPECT_FALSE(r->ScalingEnabled());
  EXPECT_FLOAT_EQ(r->Node().Position().y, 1);
  EXPECT_EQ(r->Node().LocalScale(), (Vec3{1, 1, 1}));
}

TEST(RombRotator, ARandomStartTurnsItAboutItsUpAxisOnly) {
  HeadlessGame g;
  auto* r = Make<game::RombRotator>(g);
  r->_jumpEnabled = false;
  r->Node().SetActive(true);
  g.Step();
  const Vec3 up = r->Node().Up();
  // A turn about the up axis leaves that axis in place, whatever the random angle; any tilt would
  // bring up.y below 1.
  EXPECT_NEAR(up.y, 1, 1e-5);
}

TEST(ProjectRotator, RocksAngleDegreesEitherSideAboutItsRightAxisWithATimeScaleOfAtLeastOne) {
  HeadlessGame g;
  auto* r = Make<game::ProjectRotator>(g);
  r->_angle = 30;
  r->_time = 0.5f;  // raised to 1
  // Turned so that its own right axis is no longer the world's; rocking about the world axis would
  // fail the hinge checks.
  r->Node().SetLocalRotation(platform::AngleAxis(90, platform::axis::Up));
  const platform::Quat placed = r->Node().Rotation();
  const Vec3 right = r->Node().Right();
  r->Node().SetActive(true);
  g.Step();
  EXPECT_EQ(r->_time, 1);
  EXPECT_NEAR(platform::Angle(r->RotationA(), placed), 30, 0.01f);
  // 30 degrees to each side of the placed pose, so 60 from end to end.
  EXPECT_NEAR(platform::Angle(r->RotationA(), r->RotationB()), 60, 0.01f);
  // The right axis is the hinge: it stays where it was at both ends.
  EXPECT_NEAR(glm::length(platform::Rotate(r->RotationA(), platform::axis::Right) - right), 0, 1e-5);
  EXPECT_NEAR(glm::length(platform::Rotate(r->RotationB(), platform::axis::Right) - right), 0, 1e-5);
  // One sweep takes 1 s after the raise, so 130 frames cover a full sweep there and back.
  for (int i = 0; i < 130; ++i) {
    g.Step();
    const float p = platform::PingPong(T(g) / 1 + r->StartValue(), 1);
    EXPECT_LT(platform::Angle(r->Node().Rotation(), platform::Nlerp(r->RotationA(), r->RotationB(), p)), 0.01f);
  }
}

TEST(CloudMover, DriftsAlongItsOwnAxesAndGoesBackToItsStartAtEveryLevelChange) {
  game_test::GameWorld w;
  platform::SceneNode* node = w.game.Scene().CreateNode("DriftCloud");
  node->SetActive(false);
  node->SetPosition({4, 10, 0});
  node->SetLocalRotation(platform::AngleAxis(90, platform::axis::Up));  // forward is world +x
  auto* mover = node->AddComponent<game::CloudMover>();
  mover->_moveVector = {0, 0, 2};
  node->SetActive(true);
  w.game.Step(2);  // the first level arrives at the end of the first frame and puts it back
  w.game.Step(60);
  // 62 steps have run, but the level's arrival undid the first one's drift, leaving 61 frames at 2
  // m/s along world x.
  EXPECT_NEAR(node->Position().x, 4 + 2 * 61 * kFrameSeconds, 1e-3);
  EXPECT_NEAR(node->Position().z, 0, 1e-4);

  w.manager->LevelRestart(false);  // a plain restart counts
  // No frame is stepped in between: the reset happens inside the LevelRestart call itself.
  EXPECT_TRUE(platform::SamePosition(node->Position(), {4, 10, 0}));
  // Drifts away again, so that NextLevel has something to undo.
  w.game.Step(30);
  w.manager->NextLevel();
  EXPECT_TRUE(platform::SamePosition(node->Position(), {4, 10, 0}));

  w.game.Scene().Destroy(node);
  w.game.Step();
  w.manager->LevelRestart(false);  // a destroyed mover left the event
}

TEST(LerpMover, ShuttlesBetweenItsPointsRestingOneFrameAtEachEnd) {
  HeadlessGame g;
  platform::SceneNode* a = g.Scene().CreateNode("A");
  platform::SceneNode* b = g.Scene().CreateNode("B");
  a->SetPosition({0, 0, 0});
  b->SetPosition({1, 0, 0});
  auto* m = Make<game::LerpMover>(g, {0.5f, 0, 0});
  m->_pointA = a;
  m->_pointB = b;
  m->_speed = 3;  // 0.05 m a frame
  m->Node().SetActive(true);
  g.Step();
  EXPECT_FALSE(m->MovingForward());  // point A first
  EXPECT_NEAR(m->Node().Position().x, 0.45f, 1e-5);
  std::vector<float> xs;
  // xs[i] is the position after step i + 2, as one step has already run.
  for (int i = 0; i < 40; ++i) {
    g.Step();
    xs.push_back(m->Node().Position().x);
  }
  // 0.45 -> 0 takes 9 frames; one frame resting at 0, then back towards B.
  EXPECT_FLOAT_EQ(xs[8], 0);
  EXPECT_FLOAT_EQ(xs[9], 0);
  EXPECT_NEAR(xs[10], 0.05f, 1e-5);
  // The 1 m back to B takes 20 frames at 0.05, xs[10] to xs[29]; xs[30] is the rest at B.
  EXPECT_FLOAT_EQ(xs[29], 1);
  EXPECT_FLOAT_EQ(xs[30], 1);
  EXPECT_NEAR(xs[31], 0.95f, 1e-5);
  EXPECT_FALSE(m->MovingForward());  // heading for A again
}

TEST(LerpMover, TwoCoincidingPointsBringItThereAndKeepItThere) {
  HeadlessGame g;
  platform::SceneNode* p = g.Scene().CreateNode("P");
  p->SetPosition({0, 0, 2});
  auto* m = Make<game::LerpMover>(g);
  m->_pointA = p;
  m->_pointB = p;
  // Starts it towards B, the direction the shuttle test does not begin with.
  m->_moveToPointA = false;
  m->Node().SetActive(true);
  g.RunSeconds(3);
  EXPECT_TRUE(platform::SamePosition(m->Node().Position(), {0, 0, 2}));
  // Checked again some frames later, since arriving once does not prove that it stays.
  g.Step(7);
  EXPECT_TRUE(platform::SamePosition(m->Node().Position(), {0, 0, 2}));
}
