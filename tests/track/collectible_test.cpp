// Items on the track: what each kind does to the heroine through her
// trigger, which burst it plays, and that only "Player" colliders count.
#include <gtest/gtest.h>

#include <vector>

#include "track/collect_world.h"

using game::CollectibleType;
using game_test::CollectWorld;

namespace {

// Records each value the heroine's collect event hands over, in order, so comparing with a
// one-element vector fails both when the call is missing and when it comes twice.
struct CollectListener {
  void Good(float v) { good.push_back(v); }
  void Bad(float v) { bad.push_back(v); }
  std::vector<float> good, bad;
};

}  // namespace

TEST(Collectible, AStarRaisesProgressAndCoinsPlaysTheStarBurstOverHerAndSwitchesItselfOff) {
  CollectWorld cw;
  CollectListener listener;
  cw.Her().SubscribeToCollectEvent<&CollectListener::Good>(&listener, true);
  game::Collectible* star = cw.Item(CollectibleType::Star, 2.7f);
  cw.StepWithPhysics();

  EXPECT_FALSE(star->Node().ActiveSelf());
  // The value is not a whole number on purpose of this check: 2.7 reaches progress uncut, while
  // the two coin counts below take only its whole part, 2.
  EXPECT_FLOAT_EQ(cw.Her().ProgressValue(), 2.7f);
  EXPECT_EQ(cw.Her().CollectedCoins(), 2);
  EXPECT_EQ(cw.Her().TotalCoinsDelta(), 2);
  EXPECT_EQ(listener.good, (std::vector<float>{2.7f}));

  platform::ParticleEmitter* burst = cw.Effects().StarPartsEmitter();
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->IsPlaying());
  const platform::Vec3 expected = cw.Her().Node().Position() + platform::Vec3{0, 0.5f, 0};
  EXPECT_TRUE(platform::SamePosition(burst->Node().Position(), expected));
  EXPECT_FALSE(cw.Effects().BadEmitter()->IsPlaying());
}

TEST(Collectible, ABadThingLowersProgressAndCoinsNeverBelowZeroAndPlaysTheBadBurstOnHer) {
  CollectWorld cw;
  CollectListener listener;
  cw.Her().SubscribeToCollectEvent<&CollectListener::Bad>(&listener, false);
  // The star goes first so she has 3 to lose; its own physics step makes sure it is collected
  // before the mud exists.
  cw.Item(CollectibleType::Star, 3);
  cw.StepWithPhysics();
  game::Collectible* mud = cw.Item(CollectibleType::BadThing, 5);
  cw.StepWithPhysics();

  EXPECT_FALSE(mud->Node().ActiveSelf());
  // Progress and coins stop at zero where 3 - 5 would give -2, but TotalCoinsDelta keeps the full
  // -2, and the listener gets the mud's whole 5 as a positive number.
  EXPECT_FLOAT_EQ(cw.Her().ProgressValue(), 0);
  EXPECT_EQ(cw.Her().CollectedCoins(), 0);
  EXPECT_EQ(cw.Her().TotalCoinsDelta(), 3 - 5);
  EXPECT_EQ(listener.bad, (std::vector<float>{5}));
  platform::ParticleEmitter* bad = cw.Effects().BadEmitter();
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(bad->IsPlaying());
  EXPECT_TRUE(bad->Node().IsChildOf(&cw.Her().Node()));
}

TEST(Collectible, FoodChangesHerPlumpnessAndPlaysNoBurst) {
  CollectWorld cw;
  CollectListener listener;
  cw.Her().SubscribeToCollectEvent<&CollectListener::Good>(&listener, true);
  cw.Her().SubscribeToCollectEvent<&CollectListener::Bad>(&listener, false);
  // Her starting plumpness is read rather than assumed, so the check below holds for whatever
  // value she starts with.
  const float fat = cw.Her().FatValue();
  game::Collectible* cake = cw.Item(CollectibleType::Food, -0.25f);
  cw.StepWithPhysics();

  EXPECT_FALSE(cake->Node().ActiveSelf());
  EXPECT_FLOAT_EQ(cw.Her().FatValue(), fat - 0.25f);
  EXPECT_FLOAT_EQ(cw.Her().ProgressValue(), 0);
  EXPECT_TRUE(listener.good.empty());
  EXPECT_TRUE(listener.bad.empty());
  EXPECT_FALSE(cw.Effects().StarPartsEmitter()->IsPlaying());
  EXPECT_FALSE(cw.Effects().BadEmitter()->IsPlaying());
}

TEST(Collectible, AColliderWithoutThePlayerTagLeavesTheItemAsItWas) {
  CollectWorld cw;
  // Ten metres ahead keeps the star clear of her own collider, so the stranger is the one thing
  // that touches it.
  game::Collectible* star = cw.Item(CollectibleType::Star, 1, /*dz=*/10);
  platform::SceneNode* stranger = cw.Scene().CreateNode("Stranger");
  stranger->AddComponent<platform::SphereCollider>(0.5f);
  stranger->SetPosition(star->Node().Position());
  // Three frames of 1/60 s make 0.05 s, which holds at least two physics steps of 0.02 s, so the
  // overlap is surely looked at.
  cw.w.game.Step(3);

  EXPECT_TRUE(star->Node().ActiveSelf());
  EXPECT_FLOAT_EQ(cw.Her().ProgressValue(), 0);
  EXPECT_FALSE(cw.Effects().StarPartsEmitter()->IsPlaying());
}

TEST(Collectible, ARestartBringsBackTheItemsOfTheCollectiblesHost) {
  CollectWorld cw;
  platform::SceneNode* host = cw.w.manager->CurrentLevelSettings()->_collectiblesHost.Get();
  ASSERT_NE(host, nullptr);
  game::Collectible* star = cw.Item(CollectibleType::Star, 1);
  star->Node().SetParent(host);
  cw.StepWithPhysics();
  // Without this check the last line would also pass for a star that was never collected and so
  // never switched off.
  ASSERT_FALSE(star->Node().ActiveSelf());
  cw.w.manager->LevelRestart(false);
  EXPECT_TRUE(star->Node().ActiveSelf());
}
