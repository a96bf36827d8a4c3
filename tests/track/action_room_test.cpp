// Action rooms: the chooser picks the room by her side of the road and hands
// her over once per attempt; the room keeps her TIME seconds, sends her back
// with the trespassing effect, and only then lets her run on and changes her
// progress. A level change arms the chooser again.
#include <gtest/gtest.h>

#include "track/finale_world.h"

using game::ActionRoom;
using game::PlayerController;
using game_test::FinaleWorld;
using Status = game::PlayerController::PlayerStatus;

namespace {

struct RoomTest : ::testing::Test {
  // She runs; the pair is switched on where she is, so the next physics
  // step finds her on the chooser line.
  FinaleWorld::RoomPair Run(float dx) {
    fw.Manager().StartGame();
    FinaleWorld::RoomPair r = fw.Rooms(dx);
    r.choser->Node().Parent()->SetActive(true);
    fw.cw.StepWithPhysics();
    return r;
  }
  platform::Collider& Line(const FinaleWorld::RoomPair& r) { return *r.choser->Node().GetComponent<platform::Collider>(); }
  platform::SceneNode* HerModel() { return fw.Her()._models[static_cast<int>(fw.Her().Stage())].Get(); }

  FinaleWorld fw;
};

}  // namespace

TEST_F(RoomTest, TheSignShowsTheTwoRoomsLabelsFromTheStartStepOn) {
  FinaleWorld::RoomPair r = fw.Rooms(30);
  r.choser->Node().Parent()->SetActive(true);
  fw.Step();
  EXPECT_EQ(r.textLeft->text, "GYM");
  EXPECT_EQ(r.textRight->text, "BAR");
  EXPECT_TRUE(r.sign->ActiveSelf());
  EXPECT_TRUE(Line(r).Enabled());
}

TEST_F(RoomTest, HerSideOfTheChooserLinePicksTheRoomAndTheLineActsOnce) {
  // dx: metres she runs right of the line's centre; exactly on it is the right room.
  const struct {
    float dx;
    float shift;
  } cases[] = {{-1, -1}, {0, 1}, {1.5f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    fw.Manager().LevelRestart(false);
    FinaleWorld::RoomPair r = Run(c.dx);
    EXPECT_EQ(fw.Her().Status(), Status::ActionRoom);
    EXPECT_EQ(fw.Her().TargetShift(), c.shift);
    EXPECT_FALSE(Line(r).Enabled());
    EXPECT_FALSE(r.textLeft->Enabled());
    EXPECT_FALSE(r.textRight->Enabled());
    EXPECT_TRUE(r.textLeft->Node().ActiveSelf());  // only the labels go off
    EXPECT_FALSE(r.sign->ActiveSelf());
    fw.Scene().Destroy(r.choser->Node().Parent());
    fw.Step();
  }
}

TEST_F(RoomTest, TheVisitRaisesHerProgressOnlyAfterTheTripBackIsComplete) {
  fw.GiveHerTheEffect();
  const float before = fw.Her().ProgressValue();
  FinaleWorld::RoomPair r = Run(-1);  // the left room: good, value 1
  ASSERT_EQ(fw.Her().Status(), Status::ActionRoom);

  // The walk to the side, then the flight into the room's model.
  ASSERT_TRUE(fw.StepUntil([&] { return fw.effect->Active(); }, 300));
  EXPECT_EQ(fw.effect->StartObject(), HerModel());
  EXPECT_EQ(fw.effect->EndObject(), r.left->Model());
  EXPECT_EQ(fw.effect->EndPos(), r.left->CharPosition());
  ASSERT_TRUE(fw.StepUntil([&] { return !fw.effect->Active(); }, 300));
  EXPECT_TRUE(r.left->Model()->ActiveSelf());
  EXPECT_FALSE(HerModel()->ActiveSelf());

  // The stay: TIME seconds with nothing changed, then the trip back starts.
  fw.RunSeconds(r.left->TIME - 0.05);
  EXPECT_FALSE(fw.effect->Active());
  EXPECT_EQ(fw.Her().ProgressValue(), before);
  ASSERT_TRUE(fw.StepUntil([&] { return fw.effect->Active(); }, 10));
  EXPECT_EQ(fw.effect->StartObject(), r.left->Model());
  EXPECT_EQ(fw.effect->EndObject(), HerModel());
  EXPECT_EQ(fw.Her().Status(), Status::ActionRoom);

  // Back on the road: she runs on, and only now is the room's value added.
  ASSERT_TRUE(fw.StepUntil([&] { return fw.Her().Status() != Status::ActionRoom; }, 300));
  EXPECT_FALSE(fw.effect->Active());
  EXPECT_EQ(fw.Her().Status(), Status::Run);
  EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), before + 1);
  EXPECT_TRUE(HerModel()->ActiveSelf());
  fw.Step(5);
  EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), before + 1);
}

TEST_F(RoomTest, TheBadRoomLowersHerProgressAfterTheReturn) {
  fw.GiveHerTheEffect();
  fw.Her().Affect(game::CollectibleType::Star, 5, false);
  FinaleWorld::RoomPair r = Run(1);  // the right room: bad, value 1
  r.right->_affectionValue = 2;
  ASSERT_TRUE(fw.StepUntil([&] { return fw.Her().Status() != Status::ActionRoom; }, 60 * 10));
  EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), 3);
}

TEST_F(RoomTest, ALevelChangeArmsTheChooserAgainForANewChoice) {
  FinaleWorld::RoomPair r = Run(-1);
  fw.Manager().LevelRestart(false);
  EXPECT_TRUE(Line(r).Enabled());
  EXPECT_TRUE(r.textLeft->Enabled());
  EXPECT_TRUE(r.textRight->Enabled());
  EXPECT_TRUE(r.sign->ActiveSelf());
  EXPECT_EQ(r.textLeft->text, "GYM");

  // She is back at the start, still on the line: the next run chooses again.
  fw.Manager().StartGame();
  r.choser->Node().SetActive(false);
  fw.cw.StepWithPhysics();
  r.choser->Node().SetActive(true);
  fw.cw.StepWithPhysics();
  EXPECT_EQ(fw.Her().Status(), Status::ActionRoom);
  EXPECT_FALSE(Line(r).Enabled());
}

TEST_F(RoomTest, AColliderWithoutThePlayerTagIsIgnored) {
  FinaleWorld::RoomPair r = fw.Rooms(30);
  r.choser->Node().Parent()->SetActive(true);
  platform::SceneNode* stranger = fw.Scene().CreateNode("Stranger");
  stranger->SetPosition(r.choser->Node().Position());
  stranger->AddComponent<platform::SphereCollider>(0.3f);
  fw.cw.StepWithPhysics();
  EXPECT_TRUE(Line(r).Enabled());
  EXPECT_TRUE(r.sign->ActiveSelf());
}

TEST_F(RoomTest, ARoomShowsHerAtItsModelOrElseAtItsOwnPlace) {
  FinaleWorld::RoomPair r = fw.Rooms(30);
  EXPECT_EQ(r.left->CharPosition(), r.left->Model()->Position());
  r.left->_model = nullptr;
  EXPECT_EQ(r.left->CharPosition(), r.left->Node().Position());
  EXPECT_EQ(r.left->Label(), "GYM");
  for (int k = 0; k <= 9; ++k)
    EXPECT_EQ(game::ActionRoomAnimationExtension::GetAnimationName(static_cast<game::ActionRoomAnimation>(k)), "TEST");
}

TEST_F(RoomTest, WithoutHerEffectTheStayStillEndsTheVisitAndChangesHerProgress) {
  const float before = fw.Her().ProgressValue();
  Run(-1);
  ASSERT_TRUE(fw.StepUntil([&] { return fw.Her().Status() != Status::ActionRoom; }, 60 * 5));
  EXPECT_EQ(fw.Her().Status(), Status::Run);
  EXPECT_FLOAT_EQ(fw.Her().ProgressValue(), before + 1);
}
