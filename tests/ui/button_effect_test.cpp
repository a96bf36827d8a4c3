// The breathing and sway of the start and next buttons, and the particle
// images of the canvas.
#include <gtest/gtest.h>

#include "game/game_world.h"
#include "ui/button_effect.h"
#include "ui/ui_particle_system.h"

using game::ButtonEffect;

namespace {

// The node is switched off before the component is added and on again after the four values are
// set, so activation finds them in place. Swapping that order would activate the effect with its
// defaults. The scene owns the component; callers only borrow the pointer.
ButtonEffect* MakeEffect(game_test::HeadlessGame& g, float scalingVal, float scalingTime, float rotationVal,
                         float rotationTime) {
  platform::RectTransform* rect = platform::CreateUiNode(g.Scene(), "Button", nullptr);
  rect->Node().SetActive(false);
  auto* e = rect->Node().AddComponent<ButtonEffect>();
  e->SCALING_VAL = scalingVal;
  e->SCALING_TIME = scalingTime;
  e->ROTATION_VAL = rotationVal;
  e->ROTATION_TIME = rotationTime;
  rect->Node().SetActive(true);
  return e;
}

// Turns the unit right axis by the node's rotation and reads its angle in the xy plane, which
// gives a signed tilt. A turn of 2.5 degrees moves the axis to about (0.999, 0.044), and atan2
// returns 2.5 degrees.
float SwayDegrees(const platform::SceneNode& n) {
  const platform::Vec3 right = platform::Rotate(n.LocalRotation(), platform::axis::Right);
  return glm::degrees(std::atan2(right.y, right.x));
}

}  // namespace

// No scene or clock is needed here, because both curves are plain functions of a time passed in.
// This table holds the absolute values that the frame test relies on.
TEST(ButtonEffect, WithTheDefaultsItBreathesAndSwaysOnceEveryTenSeconds) {
  ButtonEffect e;
  // Scale runs between 0.925 and 1.075, a band 0.15 wide around 1. The sway runs between -2.5 and
  // 2.5 degrees and is a quarter period apart from it, so one motion is at its extreme where the
  // other crosses its middle.
  const struct {
    double t;
    float scale, degrees;
  } cases[] = {
      {0, 1, 2.5f},           // scale 1 and +2.5 degrees at the start
      {2.5, 0.925f, 0},       // p: 0.5 -> 1 for the scale, 0 -> 0.5 for the sway
      {5, 1, -2.5f},
      {7.5, 1.075f, 0},
      {10, 1, 2.5f},          // one full swing
      {12.5, 0.925f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(e.ScaleAt(c.t), c.scale, 1e-5);
    EXPECT_NEAR(e.RotationAt(c.t), c.degrees, 1e-4);
  }
}

// The element is compared with the component's own curves, so this checks only that the frame
// update applies them to the node.
TEST(ButtonEffect, EachFrameItScalesAndTurnsItsElementByTheTimeSinceStart) {
  game_test::HeadlessGame g;
  ButtonEffect* e = MakeEffect(g, 0.15f, 5, 5, 5);
  EXPECT_TRUE(e->Scales());
  EXPECT_TRUE(e->Rotates());
  g.RunSeconds(2.5);
  // Read after the run, so rounding to whole frames cannot shift the expected values. The effect
  // was made before the first frame, which lets game time stand for the time since its start.
  const double t = g.Time();
  EXPECT_NEAR(e->Node().LocalScale().x, e->ScaleAt(t), 1e-5);
  EXPECT_NEAR(e->Node().LocalScale().y, e->ScaleAt(t), 1e-5);
  EXPECT_NEAR(SwayDegrees(e->Node()), e->RotationAt(t), 1e-3);
  // At 2.5 seconds the scale should be near 0.925. This bound shows that the element has really
  // shrunk, which a curve stuck at 1 would not satisfy.
  EXPECT_LT(e->Node().LocalScale().x, 0.93f);
}

// In each row exactly one of the four values is zero, and only the motion it belongs to may stop.
TEST(ButtonEffect, AZeroAmplitudeOrTimeSwitchesThatMotionOff) {
  game_test::HeadlessGame g;
  const struct {
    float sv, st, rv, rt;
    bool scales, rotates;
  } cases[] = {{0, 5, 5, 5, false, true}, {0.15f, 0, 5, 5, false, true}, {0.15f, 5, 0, 5, true, false},
               {0.15f, 5, 5, 0, true, false}};
  // All the effects are created before the run, so they share one clock and sit at the same phase
  // when checked.
  std::vector<ButtonEffect*> effects;
  for (const auto& c : cases) effects.push_back(MakeEffect(g, c.sv, c.st, c.rv, c.rt));
  g.RunSeconds(2.5);
  for (size_t i = 0; i < effects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(effects[i]->Scales(), cases[i].scales);
    EXPECT_EQ(effects[i]->Rotates(), cases[i].rotates);
    // Compared exactly, since a motion that is off must leave the scale untouched and not merely
    // close to 1.
    if (!cases[i].scales) EXPECT_EQ(effects[i]->Node().LocalScale(), (platform::Vec3{1, 1, 1}));
    if (!cases[i].rotates) EXPECT_TRUE(platform::SameRotation(effects[i]->Node().LocalRotation(), platform::Identity()));
  }
}

namespace {

// Particles cover 500 units straight up at 250 a second, a flight of two seconds. The template is
// red and the system green, so an image's colour tells a fresh copy from a reused one.
struct ParticlesTest : ::testing::Test {
  ParticlesTest()
      : pref("Spark", [](platform::Scene& scene, platform::SceneNode* parent) {
          platform::RectTransform* r = platform::CreateUiNode(scene, "Spark", parent);
          r->Node().AddComponent<platform::Image>()->color = {1, 0, 0, 1};
          return &r->Node();
        }) {
    platform::SceneNode* canvas = g.Scene().CreateNode("Canvas");
    canvas->AddComponent<platform::Canvas>()->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
    platform::RectTransform* rect = platform::CreateUiNode(g.Scene(), "Particles", canvas);
    // Off until the fields are filled in, as the system needs its template and path before it
    // becomes active.
    rect->Node().SetActive(false);
    ps = rect->Node().AddComponent<Orlenna3D::UIParticleSystem>();
    ps->_pref = &pref;
    ps->_color = {0, 1, 0, 1};
    ps->_startPoint = {100, 50, 0};
    ps->_startWidth = 40;
    ps->_endPoint = {100, 550, 0};
    ps->_speed = 250;
    rect->Node().SetActive(true);
    // One frame lets the system start up before a test emits.
    g.Step();
  }
  size_t Images() {
    std::vector<platform::Image*> out;
    ps->Node().GetComponentsInChildren(out, true);
    return out.size();
  }
  game_test::HeadlessGame g;
  platform::Template pref;
  Orlenna3D::UIParticleSystem* ps;
};

}  // namespace

TEST_F(ParticlesTest, EmitOnePlacesOneImageOnTheEmissionLineAndOtherRequestsPlaceNothing) {
  ps->Emit(0);
  ps->Emit(2);
  EXPECT_EQ(Images(), 0u);
  ps->Emit(1);
  ASSERT_EQ(Images(), 1u);
  EXPECT_EQ(ps->ParticlesCount(), 1);
  auto* image = ps->Node().GetComponentInChildren<platform::Image>(true);
  const platform::Vec2 p = platform::RectTransform::Of(image->Node())->anchoredPosition;
  EXPECT_NEAR(p.y, 50, 1e-5);
  // The start x of 100 plus or minus the full width of 40 gives 60 to 140. Only y is pinned,
  // because x may lie anywhere along the emission line.
  EXPECT_GE(p.x, 60);
  EXPECT_LE(p.x, 140);
  EXPECT_EQ(image->color, (platform::Rgba{1, 0, 0, 1}));  // a new copy keeps the template's colour
}

TEST_F(ParticlesTest, AParticleFliesToTheEndPointAndIsReusedFromThePoolWithTheSystemsColour) {
  ps->Emit(1);
  g.RunSeconds(1);
  auto* image = ps->Node().GetComponentInChildren<platform::Image>(true);
  // The tolerance of 5 covers one frame of flight, about 4.2 units at 60 frames a second.
  EXPECT_NEAR(platform::RectTransform::Of(image->Node())->anchoredPosition.y, 50 + 250, 5);
  g.RunSeconds(1.2);  // 500 units at 250 a second
  EXPECT_FALSE(image->Node().ActiveSelf());
  EXPECT_EQ(ps->ParticlesCount(), 0);
  EXPECT_EQ(ps->PoolSize(), 1u);

  ps->Emit(1);
  // Still one image: a second copy would make it two. The pointer taken before landing is the one
  // that becomes active again.
  EXPECT_EQ(Images(), 1u);
  EXPECT_TRUE(image->Node().ActiveSelf());
  EXPECT_EQ(image->color, (platform::Rgba{0, 1, 0, 1}));
}

TEST_F(ParticlesTest, NoMoreThanTheLimitFlyAtOnce) {
  // No frame passes inside the loop, so no particle can land and free a place. The last five
  // requests are dropped without creating images.
  for (int i = 0; i < Orlenna3D::UIParticleSystem::MAX_PARTICLES + 5; ++i) ps->Emit(1);
  EXPECT_EQ(ps->ParticlesCount(), Orlenna3D::UIParticleSystem::MAX_PARTICLES);
  EXPECT_EQ(Images(), static_cast<size_t>(Orlenna3D::UIParticleSystem::MAX_PARTICLES));
}
