// Rain clouds: the hit, the half-second fade with its shared material, one
// fading cloud at a time, and the return at every level change. The shared
// materials live for the whole program, so every case here reads them
// through BadCloud instead of assuming it saw the first cloud.
#include <gtest/gtest.h>

#include "track/collect_world.h"

using game::BadCloud;
using game_test::CollectWorld;

namespace {

std::shared_ptr<platform::Material> CloudMaterial(platform::Rgba colour) {
  auto m = platform::Material::Create(platform::shader::Transparent);
  m->SetColour(BadCloud::COLOR_KEY, colour);
  return m;
}

platform::MeshRenderer& Look(BadCloud* c) { return *c->_cloudRenderer; }
platform::ParticleEmitter& Rain(BadCloud* c) { return *c->_rainEmitter; }
platform::Collider& Trigger(BadCloud* c) { return *c->Node().GetComponent<platform::Collider>(); }

struct CloudTest : ::testing::Test {
  // A cloud off the road (she never touches it) and then one over her.
  BadCloud* Away() { return cw.Cloud({30, 0, 30}, CloudMaterial({0.9f, 0.9f, 1, 0.9f})); }
  BadCloud* OverHer() { return cw.Cloud(cw.Her().Node().Position(), CloudMaterial({0.2f, 0.2f, 0.3f, 1})); }
  // Frames until the cloud's renderer node goes off (at most `limit`).
  int FramesUntilGone(BadCloud* c, int limit = 60) {
    int n = 0;
    while (Look(c).Node().ActiveSelf() && n < limit) {
      cw.w.game.Step();
      ++n;
    }
    return n;
  }
  CollectWorld cw;
};

}  // namespace

TEST_F(CloudTest, EveryCloudDrawsWithTheOneSharedMaterialOfTheFirstCloudThatStarted) {
  BadCloud* a = Away();
  BadCloud* b = cw.Cloud({-30, 0, 30}, CloudMaterial({1, 0, 0, 1}));
  cw.w.game.Step();
  ASSERT_TRUE(BadCloud::MaterialsPrepared());
  const auto normal = BadCloud::NormalMaterial();
  const auto changing = BadCloud::ChangingMaterial();
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(changing, nullptr);
  EXPECT_NE(normal, changing);
  EXPECT_EQ(Look(a).SharedMaterial(), normal);
  EXPECT_EQ(Look(b).SharedMaterial(), normal);
  EXPECT_FALSE(Look(a).HasPrivateMaterial(0));
  EXPECT_EQ(BadCloud::MainColor(), normal->GetColour(BadCloud::COLOR_KEY));

  // A later cloud neither makes nor takes a material of its own.
  BadCloud* c = Away();
  cw.w.game.Step();
  EXPECT_EQ(Look(c).SharedMaterial(), normal);
  EXPECT_EQ(BadCloud::ChangingMaterial(), changing);
}

TEST_F(CloudTest, AHitAffectsHerStopsTheRainAndFadesTheCloudToAThirdOfItsSizeInHalfASecond) {
  BadCloud* c = OverHer();
  c->_affectValue = 4;
  cw.StepWithPhysics();  // start step, then the physics step finds her inside

  EXPECT_EQ(cw.Her().TotalCoinsDelta(), -4);
  EXPECT_TRUE(cw.Effects().BadEmitter()->IsPlaying());
  EXPECT_TRUE(c->Disappearing());
  EXPECT_FALSE(Trigger(c).Enabled());
  EXPECT_FALSE(Rain(c).IsPlaying());
  EXPECT_EQ(Rain(c).ParticleCount(), 0u);
  EXPECT_EQ(BadCloud::CurrentlyChangingCloud(), c);
  EXPECT_EQ(Look(c).SharedMaterial(), BadCloud::ChangingMaterial());
  // One frame of fade has run: alpha falls from full colour at 2 units a second.
  const platform::Rgba main = BadCloud::MainColor();
  const platform::Rgba now = BadCloud::ChangingMaterial()->GetColour(BadCloud::COLOR_KEY);
  EXPECT_FLOAT_EQ(now.r, main.r);
  EXPECT_NEAR(now.a, 1 - 2 * game_test::kFrameSeconds, 1e-5);
  EXPECT_NEAR(c->Node().LocalScale().x, now.a * 0.7f + 0.3f, 1e-5);

  const int frames = FramesUntilGone(c);
  EXPECT_NEAR(frames + 1, 30, 1);  // 0.5 s at 60 frames a second
  EXPECT_FALSE(Look(c).Node().ActiveSelf());
  EXPECT_EQ(c->Node().LocalScale(), (platform::Vec3{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(c->Transparency(), 0);
  EXPECT_FALSE(c->Disappearing());
  EXPECT_EQ(BadCloud::CurrentlyChangingCloud(), nullptr);
  EXPECT_EQ(BadCloud::ChangingMaterial()->GetColour(BadCloud::COLOR_KEY).a, 0);
}

TEST_F(CloudTest, ASecondHitBeforeTheFirstCloudHasFadedMakesTheFirstVanishAtOnce) {
  BadCloud* a = OverHer();
  cw.w.game.Step(5);
  ASSERT_TRUE(a->Disappearing());
  const platform::Vec3 aScale = a->Node().LocalScale();

  BadCloud* b = OverHer();
  cw.StepWithPhysics();
  EXPECT_FALSE(Look(a).Node().ActiveSelf());
  EXPECT_FALSE(a->Disappearing());
  EXPECT_EQ(a->Transparency(), 0);
  EXPECT_EQ(a->Node().LocalScale(), aScale);  // left as it was
  EXPECT_EQ(BadCloud::CurrentlyChangingCloud(), b);
  EXPECT_NEAR(BadCloud::ChangingMaterial()->GetColour(BadCloud::COLOR_KEY).a, 1 - 2 * game_test::kFrameSeconds, 1e-5);
  EXPECT_NEAR(FramesUntilGone(b) + 1, 30, 1);
  EXPECT_EQ(cw.Her().TotalCoinsDelta(), -2);
}

TEST_F(CloudTest, ARestartMidFadeBringsTheCloudBackSolidRainingAndArmed) {
  BadCloud* c = OverHer();
  cw.w.game.Step(10);
  ASSERT_TRUE(c->Disappearing());
  cw.w.manager->LevelRestart(false);

  EXPECT_FALSE(c->Disappearing());
  EXPECT_EQ(c->Transparency(), 1);
  EXPECT_EQ(c->Node().LocalScale(), (platform::Vec3{1, 1, 1}));
  EXPECT_TRUE(Look(c).Node().ActiveSelf());
  EXPECT_EQ(Look(c).SharedMaterial(), BadCloud::NormalMaterial());
  EXPECT_TRUE(Rain(c).IsPlaying());
  EXPECT_TRUE(Trigger(c).Enabled());
  EXPECT_EQ(BadCloud::CurrentlyChangingCloud(), nullptr);
}

TEST_F(CloudTest, ACloudThatIsGoneComesBackAtTheNextLevelChangeAndADestroyedOneCountsAsNone) {
  BadCloud* c = OverHer();
  cw.w.game.Step(40);
  ASSERT_FALSE(Look(c).Node().ActiveSelf());
  cw.w.manager->LevelRestart(false);
  EXPECT_TRUE(Look(c).Node().ActiveSelf());
  EXPECT_TRUE(Trigger(c).Enabled());

  BadCloud* d = OverHer();
  cw.w.game.Step(3);
  ASSERT_EQ(BadCloud::CurrentlyChangingCloud(), d);
  cw.Scene().Destroy(&d->Node());
  cw.w.game.Step();
  EXPECT_EQ(BadCloud::CurrentlyChangingCloud(), nullptr);
  cw.w.manager->LevelRestart(false);  // the destroyed cloud left the event
}

TEST_F(CloudTest, AColliderWithoutThePlayerTagDoesNotTouchTheCloud) {
  BadCloud* c = Away();
  platform::SceneNode* stranger = cw.Scene().CreateNode("Stranger");
  stranger->AddComponent<platform::SphereCollider>(0.5f);
  stranger->SetPosition(c->Node().Position());
  cw.w.game.Step(3);
  EXPECT_FALSE(c->Disappearing());
  EXPECT_TRUE(Trigger(c).Enabled());
  EXPECT_TRUE(Rain(c).IsPlaying());
}
