// Door pairs: the side she passes decides the reward or the punishment and
// the arch sound; the items go, the pair fades on the shared copies of the
// four shared materials and vanishes; one pair fades at a time; a level
// change brings a pair back. The shared materials live for the whole
// program, so every case reads them through ChooseDoor rather than assuming
// its own pair was the first one made.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "track/finale_world.h"

using game::ChooseDoor;
using game_test::FinaleWorld;

namespace {

struct DoorTest : ::testing::Test {
  DoorTest() {
    fw.cw.w.sounds->soundPacks.push_back({game::SoundClipType::ArchGood, {{goodClip, 1}}});
    fw.cw.w.sounds->soundPacks.push_back({game::SoundClipType::ArchBad, {{badClip, 1}}});
  }
  int Cues(const std::shared_ptr<const platform::AudioClip>& clip) {
    std::vector<platform::AudioSource*> sources;
    fw.Scene().FindComponents(sources);
    int n = 0;
    for (auto* s : sources) n += s->Clip() == clip ? 1 : 0;
    return n;
  }
  // The pair switched on; her collider overlaps it from the next physics step.
  FinaleWorld::DoorPair Place(bool leftIsCorrect, float dx) {
    FinaleWorld::DoorPair d = fw.Doors(leftIsCorrect, dx);
    d.door->Node().SetActive(true);
    return d;
  }
  std::vector<std::shared_ptr<platform::Material>> Origin(int first) {
    return {ChooseDoor::OriginMaterials()[first], ChooseDoor::OriginMaterials()[first + 1]};
  }
  std::vector<std::shared_ptr<platform::Material>> Changing(int first) {
    return {ChooseDoor::ChangingMaterials()[first], ChooseDoor::ChangingMaterials()[first + 1]};
  }
  float Alpha(int i) { return ChooseDoor::ChangingMaterials()[i]->GetColour(ChooseDoor::COLOR_PROPERTY).a; }

  FinaleWorld fw;
  std::shared_ptr<const platform::AudioClip> goodClip =
      std::make_shared<platform::AudioClip>("archGood", std::vector<float>(200, 0.2f), 1000);
  std::shared_ptr<const platform::AudioClip> badClip =
      std::make_shared<platform::AudioClip>("archBad", std::vector<float>(200, 0.2f), 1000);
};

}  // namespace

TEST_F(DoorTest, EveryPairDrawsWithTheFourSharedMaterialsOfTheFirstPairGoodDoorFirst) {
  FinaleWorld::DoorPair a = Place(true, 30);  // far off: she touches neither
  ASSERT_TRUE(ChooseDoor::ChangingMatsReady());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(ChooseDoor::OriginMaterials()[i], nullptr);
    ASSERT_NE(ChooseDoor::ChangingMaterials()[i], nullptr);
    EXPECT_NE(ChooseDoor::OriginMaterials()[i], ChooseDoor::ChangingMaterials()[i]);
    EXPECT_EQ(ChooseDoor::Colors()[i], ChooseDoor::ChangingMaterials()[i]->GetColour(ChooseDoor::COLOR_PROPERTY));
  }
  EXPECT_EQ(a.left->SharedMaterials(), Origin(0));  // the left door is the good one here
  EXPECT_EQ(a.right->SharedMaterials(), Origin(2));
  EXPECT_FALSE(a.left->HasPrivateMaterial(0));
  EXPECT_FALSE(a.left->HasPrivateMaterial(1));
  // Captions are hidden from the creation step on.
  EXPECT_FALSE(a.textLeft->Node().ActiveSelf());
  EXPECT_FALSE(a.textRight->Node().ActiveSelf());

  // A later pair with the good door on the right takes the same four, by kind.
  const auto before = ChooseDoor::OriginMaterials();
  FinaleWorld::DoorPair b = Place(false, -30);
  EXPECT_EQ(ChooseDoor::OriginMaterials(), before);
  EXPECT_EQ(b.right->SharedMaterials(), Origin(0));
  EXPECT_EQ(b.left->SharedMaterials(), Origin(2));
}

TEST_F(DoorTest, TheSideSheIsOnPicksTheDoorAndTheDoorDecidesRewardOrPunishment) {
  // dx: metres she stands right of the pair's centre line. 0 is the right door.
  const struct {
    bool leftIsCorrect;
    float dx;
    bool good;
  } cases[] = {{true, -1, true}, {true, 1, false}, {false, -1, false}, {false, 1, true}, {false, 0, true}, {true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "left correct " << c.leftIsCorrect << ", dx " << c.dx);
    fw.Manager().LevelRestart(false);
    fw.Her().TEST_SetStage(game::OrlennaStage::Dirty);
    fw.Her().Affect(game::CollectibleType::Star, 9, false);  // below the first limit of 10
    const float before = fw.Her().ProgressValue();
    const int goodCues = Cues(goodClip), badCues = Cues(badClip);
    FinaleWorld::DoorPair d = fw.Doors(c.leftIsCorrect, c.dx);
    d.door->_progressVal = 3;
    d.door->Node().SetActive(true);
    fw.cw.StepWithPhysics();

    EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), before + (c.good ? 3 : -3));
    EXPECT_EQ(Cues(goodClip), goodCues + (c.good ? 1 : 0));
    EXPECT_EQ(Cues(badClip), badCues + (c.good ? 0 : 1));
    EXPECT_FALSE(d.leftItem->ActiveSelf());
    EXPECT_FALSE(d.rightItem->ActiveSelf());
    EXPECT_FALSE(d.door->IsEnabled());
    EXPECT_GT(d.door->DisablingTimer(), 0);
    EXPECT_TRUE(d.model->ActiveSelf());
    fw.Scene().Destroy(&d.door->Node());
    fw.Step();
  }
}

TEST_F(DoorTest, ThePassedPairFadesOnTheCopiesLinearlyAndVanishesAfterDisableTime) {
  FinaleWorld::DoorPair d = Place(true, -1);
  fw.cw.StepWithPhysics();
  ASSERT_FALSE(d.door->IsEnabled());
  EXPECT_EQ(ChooseDoor::ChangingDoor(), d.door);
  EXPECT_EQ(d.left->SharedMaterials(), Changing(0));
  EXPECT_EQ(d.right->SharedMaterials(), Changing(2));

  // Alpha is the time left over DISABLE_TIME, on all four copies.
  fw.Step();
  const float left = d.door->DisablingTimer();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Alpha(i), left / 5, 1e-6) << i;
  const platform::Rgba c = ChooseDoor::ChangingMaterials()[1]->GetColour(ChooseDoor::COLOR_PROPERTY);
  EXPECT_EQ(c.r, ChooseDoor::Colors()[1].r);
  EXPECT_EQ(c.g, ChooseDoor::Colors()[1].g);
  fw.Step();
  EXPECT_NEAR(left - Alpha(0) * 5, 1.0f / 60, 1e-5);  // 1/300 of alpha per frame

  int frames = 0;
  while (d.model->ActiveSelf() && frames < 400) {
    fw.Step();
    ++frames;
  }
  EXPECT_NEAR(frames + 3, 300, 2);  // about five seconds after the contact
  EXPECT_FALSE(d.model->ActiveSelf());
  EXPECT_EQ(ChooseDoor::ChangingDoor(), nullptr);
  EXPECT_EQ(d.door->DisablingTimer(), 0);
  EXPECT_EQ(d.left->SharedMaterials(), Origin(0));
  EXPECT_EQ(d.right->SharedMaterials(), Origin(2));
  // Gone: she can stand in it as long as she likes.
  const float progress = fw.Her().ProgressValue();
  fw.RunSeconds(0.2);
  EXPECT_EQ(fw.Her().ProgressValue(), progress);
}

TEST_F(DoorTest, ASecondPairEnteredWhileTheFirstFadesEndsTheFirstAndFadesFromOpaque) {
  FinaleWorld::DoorPair first = Place(true, -1);
  fw.cw.StepWithPhysics();
  fw.RunSeconds(1);
  ASSERT_LT(Alpha(0), 0.9f);

  FinaleWorld::DoorPair second = Place(false, -1);
  second.door->DISABLE_TIME = 2;
  fw.cw.StepWithPhysics();
  EXPECT_FALSE(first.model->ActiveSelf());
  EXPECT_EQ(first.door->DisablingTimer(), 0);
  EXPECT_EQ(first.left->SharedMaterials(), Origin(0));
  EXPECT_EQ(ChooseDoor::ChangingDoor(), second.door);
  EXPECT_EQ(second.right->SharedMaterials(), Changing(0));  // its good door is on the right
  EXPECT_GT(Alpha(0), 0.95f);  // back to opaque, then at most a few frames of its own fade
  EXPECT_NEAR(Alpha(0), second.door->DisablingTimer() / 2, 1e-6);
  fw.RunSeconds(2.1);
  EXPECT_FALSE(second.model->ActiveSelf());
}

TEST_F(DoorTest, ALevelChangeDuringTheFadeBringsThePairBackOpaqueWithItsItemsAndReacting) {
  FinaleWorld::DoorPair d = Place(true, -1);
  fw.cw.StepWithPhysics();
  fw.RunSeconds(1);
  fw.Manager().LevelRestart(false);
  EXPECT_TRUE(d.door->IsEnabled());
  EXPECT_EQ(d.door->DisablingTimer(), 0);
  EXPECT_TRUE(d.model->ActiveSelf());
  EXPECT_TRUE(d.leftItem->ActiveSelf());
  EXPECT_TRUE(d.rightItem->ActiveSelf());
  EXPECT_EQ(ChooseDoor::ChangingDoor(), nullptr);
  EXPECT_EQ(d.left->SharedMaterials(), Origin(0));
  EXPECT_FALSE(d.textLeft->Node().ActiveSelf());  // captions stay hidden

  // Reacts again: she still stands in it, so the next physics step counts.
  fw.Her().TEST_SetStage(game::OrlennaStage::Dirty);
  const float before = fw.Her().ProgressValue();
  const int cues = Cues(goodClip);
  d.door->Node().SetActive(false);  // leave and re-enter the volume
  fw.cw.StepWithPhysics();
  d.door->Node().SetActive(true);
  fw.cw.StepWithPhysics();
  EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), before + 8);
  EXPECT_EQ(Cues(goodClip), cues + 1);
  EXPECT_FALSE(d.door->IsEnabled());
}

TEST_F(DoorTest, ColliderWithoutThePlayerTagIsIgnoredAndAPairActsOncePerAttempt) {
  FinaleWorld::DoorPair d = Place(true, 30);
  platform::SceneNode* stranger = fw.Scene().CreateNode("Stranger");
  stranger->SetPosition(d.door->Node().Position());
  stranger->AddComponent<platform::SphereCollider>(0.3f);
  fw.cw.StepWithPhysics();
  EXPECT_TRUE(d.door->IsEnabled());
  EXPECT_TRUE(d.leftItem->ActiveSelf());

  // Her first contact counts; a second entry in the same attempt does not.
  fw.Scene().Destroy(&d.door->Node());
  FinaleWorld::DoorPair mine = Place(true, -1);
  fw.cw.StepWithPhysics();
  const float after = fw.Her().ProgressValue();
  mine.door->Node().SetActive(false);
  fw.cw.StepWithPhysics();
  mine.door->Node().SetActive(true);
  fw.cw.StepWithPhysics();
  EXPECT_EQ(fw.Her().ProgressValue(), after);
}

TEST_F(DoorTest, APairWithoutFadeTimeVanishesAtTheContact) {
  FinaleWorld::DoorPair d = fw.Doors(true, -1);
  d.door->DISABLE_TIME = 0;
  d.door->Node().SetActive(true);
  fw.cw.StepWithPhysics();
  EXPECT_FALSE(d.model->ActiveSelf());
  EXPECT_EQ(ChooseDoor::ChangingDoor(), nullptr);
  EXPECT_EQ(d.left->SharedMaterials(), Origin(0));
}
