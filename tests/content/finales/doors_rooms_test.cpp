// Door pairs and room pairs as the content builds them, on a straight test
// level with the real heroine running into them: the side she steers to
// picks the door or room, the good one raises her progress and the bad one
// lowers it, a room visit flies her in and back and pays only after the
// return, and a level restart brings every piece back.
#include <gtest/gtest.h>

#include "content/finales/coach_world.h"
#include "content/level/level_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "track/choose_door.h"
#include "track/room_choser.h"
#include "track/room_visitor.h"

using content_test::ContentFinaleWorld;
using Status = game::PlayerController::PlayerStatus;

namespace {

content::DoorPairParams Doors(const ContentFinaleWorld& w, bool leftIsGood) {
  content::DoorPairParams p;
  p.at = w.AtAhead(12);
  p.leftIsGood = leftIsGood;
  p.value = 4;
  p.roadWidthM = w.Road();
  p.pathHeightM = w.PathHeight();
  return p;
}

// Starts her run and steers her to `shift` (-1 left edge .. 1 right edge).
void RunAt(ContentFinaleWorld& w, float shift) {
  w.fw.Manager().StartGame();
  w.fw.Step();
  w.fw.Her().MakeShift(shift);
}

// A room pair 14 m ahead of her, built and through its first frame.
platform::SceneNode& RoomPairAhead(ContentFinaleWorld& w, content::RoomKind left, content::RoomKind right) {
  content::RoomPairParams p;
  p.at = w.AtAhead(14);
  p.left = content::DefaultRoomSide(left);
  p.right = content::DefaultRoomSide(right);
  p.roadWidthM = w.Road();
  platform::SceneNode& root = content::BuildRoomPair(w.fw.Scene(), *w.level, *w.track, p);
  w.fw.Step();
  return root;
}

}  // namespace

TEST(DoorPairContent, TwoArchesWithCaptionsItemsAndTheSharedDoorMaterials) {
  ContentFinaleWorld w;
  platform::SceneNode& root = content::BuildDoorPair(w.fw.Scene(), *w.level, *w.track, Doors(w, true));
  w.fw.Step();
  auto* door = root.GetComponent<game::ChooseDoor>();
  ASSERT_NE(door, nullptr);
  const auto& mats = content::DoorMaterials();
  auto* left = root.FindDeep("LeftArch")->GetComponent<platform::MeshRenderer>();
  auto* right = root.FindDeep("RightArch")->GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(left->GetMesh()->SubmeshCount(), 2u);
  EXPECT_EQ(left->SharedMaterials(), (std::vector{mats[0], mats[1]}));  // good on the left
  EXPECT_EQ(right->SharedMaterials(), (std::vector{mats[2], mats[3]}));
  EXPECT_EQ(game::ChooseDoor::OriginMaterials()[0], mats[0]);
  for (const auto& m : mats) EXPECT_TRUE(m->IsTransparent());
  EXPECT_EQ(root.FindDeep("LeftArch")->Find("Caption")->Find("Label")->GetComponent<platform::Text>()->text, "GYM");
  EXPECT_EQ(root.FindDeep("RightArch")->Find("Caption")->Find("Label")->GetComponent<platform::Text>()->text, "FAST FOOD");
  EXPECT_TRUE(root.FindDeep("LeftArch")->Find("Item")->ActiveInHierarchy());
  // Facing her: the pair's +x is her left, so the left arch stands at her left.
  const platform::Vec3 toLeft = left->Node().Position() - w.fw.Her().Node().Position();
  EXPECT_LT(glm::dot(toLeft, platform::axis::Right), 0);
}

TEST(DoorPairContent, TheSideSheRunsOnPicksTheDoorAndItRewardsOrPunishes) {
  const struct {
    bool leftIsGood;
    float shift;
    float change;
  } cases[] = {{true, -0.6f, 4}, {true, 0.6f, -4}, {false, -0.6f, -4}, {false, 0.6f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "left good " << c.leftIsGood << ", shift " << c.shift);
    ContentFinaleWorld w;
    w.fw.Her().Affect(game::CollectibleType::Star, 6, false);
    const float before = w.fw.Her().ProgressValue();
    platform::SceneNode& root = content::BuildDoorPair(w.fw.Scene(), *w.level, *w.track, Doors(w, c.leftIsGood));
    auto* door = root.GetComponent<game::ChooseDoor>();
    RunAt(w, c.shift);
    ASSERT_TRUE(w.fw.StepUntil([&] { return !door->IsEnabled(); }, 60 * 8));
    EXPECT_FLOAT_EQ(w.fw.Her().ProgressValue(), before + c.change);
    EXPECT_FALSE(root.FindDeep("LeftArch")->Find("Item")->ActiveSelf());
    EXPECT_FALSE(root.FindDeep("RightArch")->Find("Item")->ActiveSelf());
    w.fw.Step(static_cast<int>((content::doors::FADE_S + 0.2) * 60) + 1);
    EXPECT_FALSE(root.Find("Arches")->ActiveSelf());

    // A restart brings the pair back, opaque, with its items.
    w.fw.Manager().LevelRestart(false);
    w.fw.Step();
    EXPECT_TRUE(door->IsEnabled());
    EXPECT_TRUE(root.Find("Arches")->ActiveSelf());
    EXPECT_TRUE(root.FindDeep("LeftArch")->Find("Item")->ActiveSelf());
  }
}

TEST(RoomPairContent, TheSignNamesTheRoomsAndEachRoomHasItsSceneAndAHiddenVisitor) {
  ContentFinaleWorld w;
  platform::SceneNode& root = RoomPairAhead(w, content::RoomKind::Library, content::RoomKind::TvWatch);
  auto* choser = root.Find("ChooserLine")->GetComponent<game::RoomChoser>();
  ASSERT_NE(choser, nullptr);
  EXPECT_EQ(choser->_textLeft->text, "LIBRARY");
  EXPECT_EQ(choser->_textRight->text, "COUCH");
  auto* left = root.Find("LeftRoom")->GetComponent<game::ActionRoom>();
  auto* right = root.Find("RightRoom")->GetComponent<game::ActionRoom>();
  EXPECT_TRUE(left->_isAffectionPositive);
  EXPECT_FALSE(right->_isAffectionPositive);
  EXPECT_FALSE(left->Model()->ActiveSelf());  // she is shown there only during her visit
  EXPECT_TRUE(root.Find("LeftRoom")->Find("Resident")->ActiveInHierarchy());
  // The rooms stand beyond the road edges on their own sides.
  const platform::Vec3 her = w.fw.Her().Node().Position();
  EXPECT_LT(left->CharPosition().x - her.x, -w.Road());
  EXPECT_GT(right->CharPosition().x - her.x, w.Road());
  // Every kind builds.
  for (const std::string& name : content::RoomKindNames()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < static_cast<int>(content::RoomKindNames().size()); ++i)
      if (content::RoomKindNames()[i] == name) {
        game::ActionRoom& r =
            content::BuildActionRoom(w.fw.Scene(), w.level, name, content::DefaultRoomSide(static_cast<content::RoomKind>(i)));
        EXPECT_NE(r.Model(), nullptr);
        EXPECT_FALSE(r.Label().empty());
      }
  }
}

// She is shown in the room in the look she has when she comes, whichever
// room it is (a good room used to show her sporty, a bad one in rags).
TEST(RoomPairContent, TheVisitorInTheRoomWearsTheLookSheHasNow) {
  ContentFinaleWorld w;
  platform::SceneNode& root = RoomPairAhead(w, content::RoomKind::Gym, content::RoomKind::Bar);
  for (const char* side : {"LeftRoom", "RightRoom"}) {
    platform::SceneNode* visitor = root.Find(side)->GetComponent<game::ActionRoom>()->Model();
    ASSERT_NE(visitor, nullptr);
    for (int stage = 0; stage < game::ORLENNA_STAGE_COUNT; ++stage) {
      SCOPED_TRACE(std::string(side) + " stage " + std::to_string(stage));
      w.fw.Her().TEST_SetStage(static_cast<game::OrlennaStage>(stage));
      visitor->SetActive(true);  // what the trip in does
      EXPECT_EQ(visitor->GetComponent<game::RoomVisitor>()->ShownLook(), static_cast<game::OrlennaStage>(stage));
      for (int look = 0; look < game::ORLENNA_STAGE_COUNT; ++look)
        EXPECT_EQ(visitor->Find("Figure" + std::to_string(look))->ActiveSelf(), look == stage);
      visitor->SetActive(false);
    }
  }
}

TEST(RoomPairContent, AVisitFliesHerInAndBackAndPaysOnlyAfterTheReturn) {
  ContentFinaleWorld w;
  content::AttachTrespassingEffect(w.fw.Her().Node());
  ASSERT_NE(w.fw.Her().TrespassingEffect(), nullptr);
  w.fw.Her().Affect(game::CollectibleType::Star, 5, false);
  const float before = w.fw.Her().ProgressValue();
  content::RoomPairParams p;
  p.at = w.AtAhead(14);
  p.left.value = 3;
  p.roadWidthM = w.Road();
  platform::SceneNode& root = content::BuildRoomPair(w.fw.Scene(), *w.level, *w.track, p);
  auto* left = root.Find("LeftRoom")->GetComponent<game::ActionRoom>();
  RunAt(w, -0.5f);
  ASSERT_TRUE(w.fw.StepUntil([&] { return w.fw.Her().Status() == Status::ActionRoom; }, 60 * 8));
  EXPECT_FALSE(root.Find("Sign")->ActiveSelf());
  EXPECT_EQ(w.fw.Her().CurrentActionRoom(), left);

  // In: the ball reaches the room and she is shown there.
  ASSERT_TRUE(w.fw.StepUntil([&] { return left->Model()->ActiveSelf() && !w.fw.Her().TrespassingEffect()->Active(); },
                             60 * 8));
  EXPECT_EQ(w.fw.Her().ProgressValue(), before);
  // Back on the road, running, and only now better off.
  ASSERT_TRUE(w.fw.StepUntil([&] { return w.fw.Her().Status() == Status::Run; }, 60 * 10));
  EXPECT_FLOAT_EQ(w.fw.Her().ProgressValue(), before + 3);
  EXPECT_FALSE(left->Model()->ActiveSelf());
  EXPECT_FALSE(w.fw.Her().TrespassingEffect()->_effectBall->ActiveSelf());

  w.fw.Manager().LevelRestart(false);
  w.fw.Step();
  EXPECT_TRUE(root.Find("Sign")->ActiveSelf());
}

TEST(FinaleContentData, LevelEntriesAreReadWithTheirDefaultsAndBadValuesNamed) {
  const auto json = nlohmann::json::parse(R"({
    "doors": [{"at": 0.3, "good": "right", "value": 5, "left": {"caption": "CAKE", "item": "cake"},
               "right": {"caption": "BOOKS", "item": "book"}},
              {"at": 2, "good": "middle", "left": {"item": "piano"}}],
    "rooms": [{"at": 0.5, "left": {"kind": "beach"}, "right": {"kind": "bar", "caption": "PARTY", "value": 9}}],
    "finale": {"kind": "coach", "fromEnd": 5, "strip": 27, "divisions": 9, "coach": "#FF8800"}})");
  content::DataErrors errors;
  content::JsonReader top(json, "levels/x.json", "", errors);
  const auto doors = top.Array("doors");
  ASSERT_EQ(doors.size(), 2u);
  content::DoorPairParams a, b;
  content::ReadDoorPairParams(doors[0], a);
  EXPECT_FALSE(a.leftIsGood);
  EXPECT_EQ(a.left.caption, "CAKE");
  EXPECT_EQ(a.left.item.item, content::ItemKind::Cake);
  EXPECT_EQ(a.right.item.kind, content::EmblemKind::Book);
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  content::ReadDoorPairParams(doors[1], b);
  EXPECT_EQ(errors.messages.size(), 3u) << errors.Joined();  // at, good, item
  EXPECT_NE(errors.Joined().find("levels/x.json"), std::string::npos);
  EXPECT_NE(errors.Joined().find("piano"), std::string::npos);
  EXPECT_EQ(b.left.item.kind, content::EmblemKind::Dumbbell);  // default kept

  errors.messages.clear();
  content::RoomPairParams r;
  content::ReadRoomPairParams(top.Array("rooms")[0], r);
  EXPECT_EQ(r.left.kind, content::RoomKind::Beach);
  EXPECT_EQ(r.left.caption, "BEACH");
  EXPECT_TRUE(r.left.good);
  EXPECT_EQ(r.right.caption, "PARTY");
  EXPECT_FALSE(r.right.good);
  EXPECT_EQ(r.right.value, 9);
  content::CoachFinaleParams c;
  content::ReadCoachFinaleParams(*top.Object("finale"), c);
  EXPECT_EQ(c.pointFromEndM, 5);
  EXPECT_EQ(c.stripLengthM, 27);
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
}

// What each piece costs of a level's draw-call budget with all of it in
// view. The rooms' resident figures are most of a room pair's share, about
// a dozen batches each.
TEST(FinaleContentBudget, EachPieceDrawsInAFewDozenBatches) {
  ContentFinaleWorld w;
  content::DoorPairParams d;
  d.at = 0.3f;
  content::RoomPairParams r;
  r.at = 0.5f;
  content::CoachFinaleParams c;
  const int doors = content::CountDrawCalls(content::BuildDoorPair(w.fw.Scene(), *w.level, *w.track, d));
  const int rooms = content::CountDrawCalls(content::BuildRoomPair(w.fw.Scene(), *w.level, *w.track, r));
  const int coach = content::CountDrawCalls(content::BuildCoachFinale(w.fw.Scene(), *w.level, *w.track, c));
  std::printf("draw calls: door pair %d, room pair %d, coach finale %d\n", doors, rooms, coach);
  EXPECT_LE(doors, 12);
  EXPECT_LE(rooms, 34);
  EXPECT_LE(coach, 22);
}
