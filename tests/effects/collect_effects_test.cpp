// The effects that answer what the heroine does: the three bursts of the
// effects manager, the fairy's flight and the glow pulse.
#include <gtest/gtest.h>

#include "effects/collect_glow_effect.h"
#include "effects/fairy.h"
#include "track/collect_world.h"

using game::CollectibleType;
using game_test::CollectWorld;
using game_test::kFrameSeconds;
using platform::Vec3;

// The dress-change and bad-item emitters are children of the heroine's node, so they move with
// her. The star emitter sits under the manager's own node instead, because each burst has to be
// placed at the star that was taken.
TEST(EffectsManager, PutsItsBurstsOnTheHeroineAndOnItsOwnNode) {
  CollectWorld cw;
  game::EffectsManager& fx = cw.Effects();
  EXPECT_EQ(game::EffectsManager::Current(), &fx);
  ASSERT_NE(fx.DressChangeEmitter(), nullptr);
  ASSERT_NE(fx.StarPartsEmitter(), nullptr);
  ASSERT_NE(fx.BadEmitter(), nullptr);
  EXPECT_EQ(fx.DressChangeEmitter()->Node().Parent(), &cw.Her().Node());
  EXPECT_EQ(fx.DressChangeEmitter()->Node().LocalPosition(), (Vec3{0, 2, 0}));
  EXPECT_EQ(fx.BadEmitter()->Node().Parent(), &cw.Her().Node());
  EXPECT_EQ(fx.BadEmitter()->Node().LocalPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(fx.StarPartsEmitter()->Node().Parent(), &fx.Node());

  // The emitter must be quiet before the call, or the check after it would pass without the call
  // having done anything.
  EXPECT_FALSE(fx.DressChangeEmitter()->IsPlaying());
  fx.DressChangeEffect();
  EXPECT_TRUE(fx.DressChangeEmitter()->IsPlaying());

  platform::SceneNode* t = cw.Scene().CreateNode("Where");
  // Both the position and the rotation differ from the defaults, so a burst that copied only one
  // of them would fail below.
  t->SetPositionAndRotation({3, 0, 7}, platform::AngleAxis(45, platform::axis::Up));
  fx.StarCollected(t);
  // The burst takes x and z from the given node and sits half a unit above it: y goes from 0 to
  // 0.5.
  EXPECT_TRUE(platform::SamePosition(fx.StarPartsEmitter()->Node().Position(), {3, 0.5f, 7}));
  EXPECT_TRUE(platform::SameRotation(fx.StarPartsEmitter()->Node().Rotation(), t->Rotation()));
}

TEST(EffectsManager, WithoutTheTemplatesTheBurstsAreSkipped) {
  game_test::GameWorld w;  // no stand-ins registered
  w.game.Step(2);
  game::EffectsManager* fx = w.manager->EffectsManager();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->StarPartsEmitter(), nullptr);
  // No expectations follow these three calls. The test passes when each of them returns normally
  // although its emitter is null.
  fx->StarCollected(&w.heroine->Node());
  fx->BadItemCollected();
  fx->DressChangeEffect();
}

namespace {

struct FairyTest : ::testing::Test {
  FairyTest() {
    platform::SceneNode* node = g.Scene().CreateNode("Fairy");
    // The node stays inactive while the component is added and its fields are filled, so the fairy
    // wakes with its model, trail and curves already set.
    node->SetActive(false);
    model = g.Scene().CreateNode("Model", node);
    trail = g.Scene().CreateNode("Trail", node)->AddComponent<platform::ParticleEmitter>();
    // With this off, the trail plays only when the fairy starts it, which is what the IsPlaying
    // checks rely on.
    trail->playOnAwake = false;
    fairy = node->AddComponent<game::Fairy>();
    fairy->_model = model;
    fairy->_emitter = trail;
    fairy->_heightCurve = platform::Curve::Constant(1);
    // The range grows from 1 at the start of the flight to 2 at its end, so at action value v it
    // is 1 + v. The changing radius shows that the curve is read during the flight and not just
    // once.
    fairy->_rangeCurve = platform::Curve::Linear(0, 1, 1, 2);
    target = g.Scene().CreateNode("Her");
    // The target stands away from the origin with different x and z, so a circle around the origin
    // or swapped axes would be noticed.
    target->SetPosition({2, 0, 5});
    node->SetActive(true);
    g.Step();
  }
  game_test::HeadlessGame g;
  platform::SceneNode* model;
  platform::ParticleEmitter* trail;
  game::Fairy* fairy;
  platform::SceneNode* target;
};

}  // namespace

// Stop must be harmless without a flight: it neither shows the model nor leaves the fairy active.
TEST_F(FairyTest, IdleItHidesItsModelAndStopDoesNothing) {
  EXPECT_FALSE(model->ActiveSelf());
  fairy->Stop();
  EXPECT_FALSE(fairy->Active());
  EXPECT_FALSE(model->ActiveSelf());
}

TEST_F(FairyTest, OneFlightIsOneTurnAroundHerInTimeSecondsFacingHer) {
  fairy->Activate(target);
  EXPECT_TRUE(fairy->Active());
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_TRUE(trail->IsPlaying());
  // Right after activation the fairy is on the axis above the target, at height 3.5. The sideways
  // range is not applied yet; with it, z would be 6 instead of 5.
  EXPECT_TRUE(platform::SamePosition(fairy->Node().Position(), {2, 2 + 1.5f, 5}));

  g.RunSeconds(0.75);  // a quarter turn: (0, 0, r) turned 90 degrees about up is (r, 0, 0)
  // A whole flight takes 3 s, so 0.75 s gives 0.75 / 3 = 0.25. The value actually reached is used
  // for the expected position, which keeps the rounding of the frame times out of the tight
  // comparison.
  const float v = fairy->ActionValue();
  EXPECT_NEAR(v, 0.25f, 1e-3);
  const float r = 1 + v;  // RANGE x range curve
  const Vec3 expected = Vec3{2, 3.5f, 5} + platform::Rotate(platform::AngleAxis(v * 360, platform::axis::Up), {0, 0, r});
  EXPECT_LT(glm::length(fairy->Node().Position() - expected), 1e-4);
  // The same position by plain numbers, as a check on the formula above: a quarter turn at range
  // 1.25 puts x at 3.25. The tolerance is wider because this line does not use the measured value.
  EXPECT_NEAR(fairy->Node().Position().x, 2 + 1.25f, 0.02f);
  // The target's node is 3.5 below the fairy, so the direction is about (-1.25, -3.5, 0) before
  // normalizing. A fairy that only turned about the up axis, without tilting down, would fail the
  // next check.
  const Vec3 toHer = glm::normalize(target->Position() - fairy->Node().Position());
  EXPECT_GT(glm::dot(fairy->Node().Forward(), toHer), 0.9999f);

  // 0.75 + 2.25 completes the 3 s; the two extra frames cover float time sums that fall just short
  // of the end.
  g.RunSeconds(2.25 + 2 * kFrameSeconds);
  EXPECT_FALSE(fairy->Active());
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_FALSE(trail->IsPlaying());
}

TEST_F(FairyTest, ANewActivationRestartsTheFlightAroundTheNewTargetAndStopEndsIt) {
  fairy->Activate(target);
  g.RunSeconds(1);
  platform::SceneNode* other = g.Scene().CreateNode("Other");
  other->SetPosition({-4, 0, 0});
  fairy->Activate(other);
  // The first flight was about a third done. Activating again must reset the value at once, before
  // another frame runs.
  EXPECT_EQ(fairy->ActionValue(), 0);
  g.Step();
  // One frame is about 0.0056 of the flight, or 2 degrees of turn. That moves x by roughly 0.035
  // from the new centre, inside the tolerance, while the old centre would leave x near 2.
  EXPECT_NEAR(fairy->Node().Position().x, -4, 0.05f);
  fairy->Stop();
  EXPECT_FALSE(fairy->Active());
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_FALSE(trail->IsPlaying());
}

namespace {

struct GlowTest : ::testing::Test {
  GlowTest() {
    platform::SceneNode* node = cw.Scene().CreateNode("Glow");
    node->SetActive(false);
    sphere = cw.Scene().CreateNode("Sphere", node);
    // The sphere starts with a third material, separate from the good and bad ones. The tests
    // compare material pointers, so the three stay distinguishable although they share a shader.
    // Member initializers run before the constructor body, so the materials already exist here.
    renderer = sphere->AddComponent<platform::MeshRenderer>(std::make_shared<platform::Mesh>(platform::MakeSphere(1)), scene);
    glow = node->AddComponent<game::CollectGlowEffect>();
    glow->_glowSphere = sphere;
    glow->_goodMaterial = good;
    glow->_badMaterial = bad;
    node->SetActive(true);
    cw.w.game.Step();
  }
  // Places an item, steps the world until physics has reported the touch, and takes the item's
  // switched-off node as proof that it was collected. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Collect(CollectibleType type) {
    game::Collectible* item = cw.Item(type, 1);
    cw.StepWithPhysics();
    ASSERT_FALSE(item->Node().ActiveSelf());
  }
  CollectWorld cw;
  std::shared_ptr<platform::Material> scene = platform::Material::Create(platform::shader::Glow);
  std::shared_ptr<platform::Material> good = platform::Material::Create(platform::shader::Glow);
  std::shared_ptr<platform::Material> bad = platform::Material::Create(platform::shader::Glow);
  platform::SceneNode* sphere;
  platform::MeshRenderer* renderer;
  game::CollectGlowEffect* glow;
};

}  // namespace

TEST_F(GlowTest, AGoodItemPulsesTheSphereUpToMaxScaleAndBackInTwiceTime) {
  EXPECT_FALSE(sphere->ActiveSelf());
  Collect(CollectibleType::Star);
  EXPECT_TRUE(sphere->ActiveSelf());
  EXPECT_TRUE(glow->IsActive());
  int frames = 1;  // the frame of the hit grew it once
  float peak = 0;
  // The limit of 60 frames keeps a pulse that never ends from hanging the test; the frame count
  // check then fails instead.
  while (glow->IsActive() && frames < 60) {
    const float p = glow->PulseProgress();
    // Size and progress are read in the same frame, before the next step. At progress 0.5 the
    // smooth step is 0.5 too, so the scale is 0.25.
    EXPECT_NEAR(sphere->LocalScale().x, 0.5f * platform::SmoothStep01(p), 1e-5);
    peak = std::max(peak, sphere->LocalScale().x);
    cw.w.game.Step();
    ++frames;
  }
  // 0.2 s up and 0.2 s down: 24 frames, and a frame more each way when the
  // sum of the float steps falls just short of the end.
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 26);
  // The pulse has to reach its top in some frame. One frame is 1/12 of the way up, and turning
  // back a frame early would leave the peak about 0.01 too low.
  EXPECT_NEAR(peak, 0.5f, 1e-4);
  EXPECT_FALSE(sphere->ActiveSelf());
  EXPECT_EQ(renderer->SharedMaterial(), scene);  // the scene's material counts as the good one
}

TEST_F(GlowTest, TheSphereKeepsTheMaterialOfTheLastKindOfItem) {
  Collect(CollectibleType::Star);
  Collect(CollectibleType::Star);
  EXPECT_EQ(renderer->SharedMaterial(), scene);
  Collect(CollectibleType::BadThing);
  EXPECT_EQ(renderer->SharedMaterial(), bad);
  Collect(CollectibleType::Star);
  // After a bad item the next good one brings the configured good material, not the one the
  // renderer started with.
  EXPECT_EQ(renderer->SharedMaterial(), good);
}

TEST_F(GlowTest, AnEventWhileItShrinksGrowsItAgainFromItsSizeAndALevelChangeHidesIt) {
  Collect(CollectibleType::Star);
  // Growing takes about 12 frames, so 15 frames after the hit the sphere is a few frames into its
  // way down.
  cw.w.game.Step(15);  // shrinking now
  const float before = glow->PulseProgress();
  ASSERT_LT(before, 1);
  Collect(CollectibleType::BadThing);
  // Growing from zero would give about 0.08 after one frame, far below the earlier value. A larger
  // value shows that the pulse continued from the size it had.
  EXPECT_GT(glow->PulseProgress(), before);
  EXPECT_LT(glow->PulseProgress(), 1);
  // The restart raises the level-change event in the middle of a pulse. The effect must drop the
  // pulse at once, without waiting for a frame.
  cw.w.manager->LevelRestart(false);
  EXPECT_FALSE(sphere->ActiveSelf());
  EXPECT_FALSE(glow->IsActive());
  EXPECT_EQ(glow->PulseProgress(), 0);
}
