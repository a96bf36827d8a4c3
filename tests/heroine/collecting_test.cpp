// What running into things does to the heroine: progress and coins per
// collectible type, stage limits and the Progress shown on the bar, the
// one-stage drop, the FinalView cap, the collect events and effects, and the
// coin delta reaching the store.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "heroine/run_world.h"
#include "platform/log/log.h"

namespace {

using game::CollectibleType;
using game::OrlennaStage;
using game::PlayerController;
using Transformation = game::PlayerController::TransformationStatus;
using heroine_test::RunWorld;

// Records the values of both collect events.
struct CollectLog {
  void Good(float v) { good.push_back(v); }
  void Bad(float v) { bad.push_back(v); }
  // Values are kept in arrival order, so a test can check both how many events came and what each
  // one carried.
  std::vector<float> good, bad;
};

// The flag picks the event: true for good things, false for bad ones. The player is given the
// log's address, so the log has to stay alive while Affect can still raise events.
void Subscribe(PlayerController& p, CollectLog& log) {
  p.SubscribeToCollectEvent<&CollectLog::Good>(&log, true);
  p.SubscribeToCollectEvent<&CollectLog::Bad>(&log, false);
}

// Frames until no transformation runs (at most a second of them).
void FinishTransformation(RunWorld& w) {
  // StepUntil tests the condition before stepping, so this costs no frame when nothing is running.
  // A failed ASSERT leaves just this helper and the calling test carries on, which is why callers
  // check the stage afterwards.
  ASSERT_TRUE(w.StepUntil(
      [&] { return w.player->CurrentTransformationStatus() == Transformation::NoTransformation; }, 60));
}

// ---- the progress and coin model ----

TEST(Collecting, AffectTable) {
  struct Step {
    CollectibleType type;
    float value;
  };
  struct Case {
    const char* name;
    OrlennaStage stage;  // set before the steps
    std::vector<Step> steps;
    float progress;
    // The two differ in their floor: coins stop at 0 while delta keeps its sign. After a star of 3
    // and a bad thing of 5, coins are 0 and delta is 3 - 5 = -2.
    int coins, delta;
    OrlennaStage stageAfter;
    size_t goodEvents, badEvents;
    // A heroine in Dirty begins at 1, so 1 here means the steps left her fat alone.
    float fat;
  };
  // The order of steps matters because limits apply after each one. In the food row 1 + 0.3 is cut
  // back to 1, then 1 - 0.4 gives 0.6; clamping once at the end would give 0.9. Fractions of a
  // coin are cut towards zero, so 2.7 pays 2, and a bad thing of -2.7 is subtracted, which makes
  // it a gain, yet it still raises the bad event.
  const Case cases[] = {
      {"a star of 2.7 counts 2 coins", OrlennaStage::Dirty, {{CollectibleType::Star, 2.7f}}, 2.7f, 2, 2,
       OrlennaStage::Dirty, 1, 0, 1},
      {"a bad thing of 5 after 3 coins", OrlennaStage::Dirty,
       {{CollectibleType::Star, 3}, {CollectibleType::BadThing, 5}}, 0, 0, -2, OrlennaStage::Dirty, 1, 1, 1},
      {"a bad thing of -2.7 counts as a gain of 2", OrlennaStage::Dirty, {{CollectibleType::BadThing, -2.7f}},
       2.7f, 2, 2, OrlennaStage::Dirty, 0, 1, 1},
      {"progress stops at 0 in Dirty", OrlennaStage::Dirty, {{CollectibleType::BadThing, 4}}, 0, 0, -4,
       OrlennaStage::Dirty, 0, 1, 1},
      {"food raises no event and stays in 0..1", OrlennaStage::Dirty,
       {{CollectibleType::Food, 0.3f}, {CollectibleType::Food, -0.4f}}, 0, 0, 0, OrlennaStage::Dirty, 0, 0, 0.6f},
      {"FinalView caps the progress, not the coins", OrlennaStage::FinalView, {{CollectibleType::Star, 50}}, 40,
       50, 50, OrlennaStage::FinalView, 1, 0, 0},
      // Sport's fat follows 1 - progress / (LevelUps[2] - LevelUps[1]).
      {"stars in Sport set its fat", OrlennaStage::Sport, {{CollectibleType::Star, 5}}, 5, 5, 5,
       OrlennaStage::Sport, 1, 0, 0.5f},
      {"an unknown type does nothing", OrlennaStage::Dirty, {{static_cast<CollectibleType>(7), 5}}, 0, 0, 0,
       OrlennaStage::Dirty, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per row keeps coins, delta and fat from leaking into the next case.
    RunWorld w;
    w.BootAndRun();
    CollectLog log;
    Subscribe(*w.player, log);
    // Setting the stage does not lift progress to that stage's lower limit: the Sport row starts
    // from 0 and ends at 5, although Sport begins at 10.
    w.player->TEST_SetStage(c.stage);
    for (const Step& s : c.steps) w.player->Affect(s.type, s.value, true);
    EXPECT_FLOAT_EQ(w.player->ProgressValue(), c.progress);
    EXPECT_EQ(w.player->CollectedCoins(), c.coins);
    EXPECT_EQ(w.player->TotalCoinsDelta(), c.delta);
    EXPECT_EQ(w.player->Stage(), c.stageAfter);
    EXPECT_EQ(log.good.size(), c.goodEvents);
    EXPECT_EQ(log.bad.size(), c.badEvents);
    EXPECT_FLOAT_EQ(w.player->FatValue(), c.fat);
    // Rows in Dirty and Sport stay below the next limit, so no change may start. The FinalView row
    // reaches its cap of 40, and there is no later stage to change into.
    EXPECT_EQ(w.player->CurrentTransformationStatus(), Transformation::NoTransformation);
  }
}

TEST(Collecting, TheEventsCarryTheValueAndUnsubscribingStopsThem) {
  RunWorld w;
  w.BootAndRun();
  CollectLog log;
  Subscribe(*w.player, log);
  w.player->Affect(CollectibleType::Star, 2.5f, true);
  // False marks an award rather than an item on the track; the event is raised for it all the
  // same.
  w.player->Affect(CollectibleType::BadThing, 1.5f, false);
  // Exact comparison works because 2.5 and 1.5 have exact float forms and the event passes the
  // value on before any cut to whole coins.
  ASSERT_EQ(log.good, std::vector<float>{2.5f});
  ASSERT_EQ(log.bad, std::vector<float>{1.5f});
  // This names the same method, log and flag as the subscription. The bad side stays subscribed,
  // so its count still grows from 1 to 2 below.
  w.player->UnsubscriveFromCollectEvent<&CollectLog::Good>(&log, true);
  w.player->Affect(CollectibleType::Star, 1, true);
  w.player->Affect(CollectibleType::BadThing, 1, true);
  EXPECT_EQ(log.good.size(), 1u);
  EXPECT_EQ(log.bad.size(), 2u);
}

TEST(Collecting, ANonNumberIsReportedAndChangesNothing) {
  RunWorld w;
  w.BootAndRun();
  // Created after the boot, so start-up messages cannot satisfy the check.
  platform::LogCapture capture;
  w.player->Affect(CollectibleType::Star, std::numeric_limits<float>::quiet_NaN(), true);
  // Infinity is refused like NaN. An infinite loss would leave progress at 0 through the clamp
  // anyway, so the coin delta is the check that would expose it.
  w.player->Affect(CollectibleType::BadThing, std::numeric_limits<float>::infinity(), true);
  EXPECT_TRUE(capture.Contains("is not a number"));
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), 0);
  EXPECT_EQ(w.player->TotalCoinsDelta(), 0);
}

// ---- stages ----

TEST(Collecting, ProgressPerStageAndItsJumpAtAStageChange) {
  RunWorld w;  // LevelUps 10, 20, 30, 40
  w.BootAndRun();
  w.player->Affect(CollectibleType::Star, 5, false);
  // Dirty fills the first 0.33 of the bar: 5 of 10 gives 0.165.
  EXPECT_FLOAT_EQ(w.player->Progress(), 5.0f / 10 * 0.33f);
  w.player->Affect(CollectibleType::Star, 5, false);  // exactly at the limit: the change starts
  EXPECT_FLOAT_EQ(w.player->Progress(), 0.33f);
  FinishTransformation(w);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  // Progress is divided by the stage's upper limit and not measured from its lower one. The same
  // 10 points therefore jump from 0.33 to 0.5 * 0.33 + 0.33 = 0.495 when Sport begins.
  EXPECT_FLOAT_EQ(w.player->Progress(), 10.0f / 20 * 0.33f + 0.33f);
  w.player->TEST_SetStage(OrlennaStage::Dress);
  EXPECT_FLOAT_EQ(w.player->Progress(), 10.0f / 30 * 0.34f + 0.66f);
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  // The last stage shows a full bar even though progress is still 10, far below the cap of 40.
  EXPECT_FLOAT_EQ(w.player->Progress(), 1);
}

TEST(Collecting, AStarPastTheLimitStagesUpAfterTheTransformation) {
  RunWorld w;
  w.BootAndRun();
  std::vector<OrlennaStage> announced;
  w.player->stageChangeEvent.Subscribe(&announced, [&announced](OrlennaStage s) { announced.push_back(s); });
  w.player->Affect(CollectibleType::Star, 12, true);
  EXPECT_EQ(w.player->CurrentTransformationStatus(), Transformation::PositiveTransformationStart);
  // The look changes at the end of the transformation, so the stage is still the old one here.
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  // A star during the change adds progress but starts no second one.
  w.Step(5);
  w.player->Affect(CollectibleType::Star, 9, true);
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), 21);
  FinishTransformation(w);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  EXPECT_EQ(announced, std::vector<OrlennaStage>{OrlennaStage::Sport});
  // Already past Sport's limit: the next change waits for the next star.
  w.Step(10);
  EXPECT_EQ(w.player->CurrentTransformationStatus(), Transformation::NoTransformation);
  // 21 + 0.1 is past Sport's limit of 20. The limit is tested when something is collected, not on
  // every frame, so even a tiny star is enough.
  w.player->Affect(CollectibleType::Star, 0.1f, true);
  EXPECT_EQ(w.player->CurrentTransformationStatus(), Transformation::PositiveTransformationStart);
  FinishTransformation(w);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dress);
}

TEST(Collecting, ABadHitDropsOneStageAtATime) {
  RunWorld w;
  w.AddCollectEmitters();
  w.BootAndRun();
  std::vector<OrlennaStage> announced;
  w.player->stageChangeEvent.Subscribe(&announced, [&announced](OrlennaStage s) { announced.push_back(s); });
  w.player->TEST_SetStage(OrlennaStage::Dress);
  // 25 lies between Dress's limits of 20 and 30, so this star neither starts a change nor leaves
  // her due for a drop.
  w.player->Affect(CollectibleType::Star, 25, false);
  // TEST_SetStage announces during a run, so that entry is removed before the drops are recorded.
  announced.clear();

  w.player->Affect(CollectibleType::BadThing, 20, true);  // 5: below both lower limits
  // A drop takes effect inside the call, unlike a stage-up, which waits for its transformation.
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), 5);
  EXPECT_TRUE(w.negativeTransformPE->IsPlaying());
  EXPECT_EQ(announced, std::vector<OrlennaStage>{OrlennaStage::Sport});

  w.player->Affect(CollectibleType::BadThing, 0.5f, true);  // still at or below Sport's lower limit
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  // 4.5 - 10 is held at 0, and Dirty has no stage below it, so no third announcement follows.
  w.player->Affect(CollectibleType::BadThing, 10, true);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  EXPECT_FLOAT_EQ(w.player->ProgressValue(), 0);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(announced, (std::vector<OrlennaStage>{OrlennaStage::Sport, OrlennaStage::Dirty}));
}

TEST(Collecting, FoodShowsOnlyWhenSportIsNextEntered) {
  RunWorld w;
  w.DressLooks();
  w.BootAndRun();
  const platform::PropertyId fat = platform::PropertyId::Of(PlayerController::FAT_PROPERTY_KEY);
  // Starting from 0 makes any early write to the material visible.
  w.outfits[1]->SetFloat(fat, 0);
  w.player->Affect(CollectibleType::Food, -0.25f, true);
  EXPECT_FLOAT_EQ(w.outfits[1]->GetFloat(fat), 0) << "nothing shows yet";
  w.player->Affect(CollectibleType::Star, 10, true);
  FinishTransformation(w);
  ASSERT_EQ(w.player->Stage(), OrlennaStage::Sport);
  // Food left her fat at 1 - 0.25 = 0.75, and entering Sport writes that value. The star formula
  // would give 1 - 10 / 10 = 0, but it applies to stars collected while already in Sport.
  EXPECT_FLOAT_EQ(w.outfits[1]->GetFloat(fat), 0.75f * w.player->_fatnessMetres);
  EXPECT_FLOAT_EQ(w.outfits[0]->GetFloat(fat), 0);
}

// ---- effects, animation and sound of items against awards ----

TEST(Collecting, ItemsPlayTheirEffectsAndHitAwardsDoNot) {
  RunWorld w;
  w.AddCollectEmitters();
  w.BootAndRun();
  w.Step();
  // These amounts keep progress far below 10, so no transformation gets in the way of the effects.
  w.player->Affect(CollectibleType::Star, 1, false);
  w.player->Affect(CollectibleType::BadThing, 0.5f, false);
  EXPECT_FALSE(w.positivePE->IsPlaying());
  EXPECT_FALSE(w.negativePE->IsPlaying());
  EXPECT_FALSE(w.animators[0]->CurrentStateInfo().IsName("HitStop"));

  w.player->Affect(CollectibleType::Star, 1, true);
  EXPECT_TRUE(w.positivePE->IsPlaying());
  w.player->Affect(CollectibleType::BadThing, 0.5f, true);
  EXPECT_TRUE(w.negativePE->IsPlaying());
  EXPECT_TRUE(w.animators[0]->CurrentStateInfo().IsName("HitStop"));
  EXPECT_EQ(w.animators[0]->GetInt("walkID"), 0);
  EXPECT_FALSE(w.negativeTransformPE->IsPlaying()) << "no stage to drop in Dirty";
}

TEST(Collecting, ABadItemDuringATransformationPlaysNoHitStop) {
  RunWorld w;
  w.BootAndRun();
  w.player->Affect(CollectibleType::Star, 15, true);
  w.Step(3);
  w.player->Affect(CollectibleType::BadThing, 1, true);  // 14: still above Dirty's lower limit
  EXPECT_NE(w.player->CurrentTransformationStatus(), Transformation::NoTransformation);
  // The hit must not cut off the pose, since the transformation is still running.
  EXPECT_TRUE(w.animators[0]->CurrentStateInfo().IsName("MagicPose"));
}

// ---- coins reaching the store ----

TEST(Collecting, TheCoinDeltaReachesTheStoreOnAFlushAndOnARestart) {
  RunWorld w;
  // Stored before the boot because the restart is what reads the total into the label.
  w.Store().SetInt("TotalCoinsCount", 10);
  w.BootAndRun();
  w.player->Affect(CollectibleType::Star, 7.9f, true);
  EXPECT_EQ(w.Store().GetInt("TotalCoinsCount", 0), 10) << "not at the pick-up";
  EXPECT_EQ(w.coinsLabel->text, "10");
  w.player->UpdateCollectedCoinsCount();  // what a pop-up does when it ends
  EXPECT_EQ(w.Store().GetInt("TotalCoinsCount", 0), 17);
  EXPECT_EQ(w.coinsLabel->text, "17");
  // Clearing the delta stops a later flush from paying the same 7 coins twice; the run's own count
  // stays at 7.
  EXPECT_EQ(w.player->TotalCoinsDelta(), 0);
  EXPECT_EQ(w.player->CollectedCoins(), 7);

  w.player->Affect(CollectibleType::BadThing, 3, true);
  EXPECT_EQ(w.player->CollectedCoins(), 4);
  w.gm->LevelChanged(w.ls);  // a restart flushes the rest
  // Just the unflushed loss is applied: 17 - 3 = 14.
  EXPECT_EQ(w.Store().GetInt("TotalCoinsCount", 0), 14);
  EXPECT_EQ(w.coinsLabel->text, "14");
  EXPECT_EQ(w.player->CollectedCoins(), 0);
  EXPECT_EQ(w.player->TotalCoinsDelta(), 0);

  // A loss bigger than the store holds leaves the stored total at 0.
  w.player->StartRun();
  w.player->Affect(CollectibleType::BadThing, 50, true);
  EXPECT_EQ(w.player->TotalCoinsDelta(), -50);
  w.player->UpdateCollectedCoinsCount();
  // 14 - 50 would be -36, so the stored total is held at 0. The fallback of -1 tells a stored 0
  // from a missing key.
  EXPECT_EQ(w.Store().GetInt("TotalCoinsCount", -1), 0);
  EXPECT_EQ(w.coinsLabel->text, "0");
}

TEST(Collecting, FatteningMaterialDependsOnTheStage) {
  RunWorld w;
  w.DressLooks();
  w.Boot();
  // While still in Dirty the answer is already Sport's outfit, the material that food will show on
  // once she gets there.
  EXPECT_EQ(w.player->GetFattingMaterial(), w.outfits[1]);
  w.player->SetStage(OrlennaStage::Dress);
  EXPECT_EQ(w.player->GetFattingMaterial(), w.outfits[0]);
}

}  // namespace
