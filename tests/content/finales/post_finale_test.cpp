// The built security-post finale played headless with the real heroine: in
// her final look she walks through all four gates, climbs the eight stairs
// in four cycles, enters the castle and dances (won); in a lesser look the
// guards of the first shut gate step in front of her and she cries (lost).
// Also: the tree holds what each component needs, a restart puts every
// piece back, the draw-call cost stays small and the level file's fields
// are read with clear messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "content/data/json_reader.h"
#include "content/finales/post_finale_world.h"
#include "content/level/level_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/backend/headless/headless_backend.h"

namespace {

using game::OrlennaStage;
using Status = game::PlayerController::PlayerStatus;
using Mechanism = game::Gates::MechanismStatus;
using post_finale_test::kSecond;
using post_finale_test::Outcome;
using post_finale_test::PostFinaleWorld;

std::unique_ptr<platform::Backend> Headless() {
  return std::make_unique<platform::HeadlessBackend>(1.0f / 60.0f, 720, 1280);
}

float Near(platform::Vec3 a, platform::Vec3 b) { return glm::length(a - b); }
// Horizontal distance: her feet may sit a few centimetres above a mark (her look's height correction).
float NearFlat(platform::Vec3 a, platform::Vec3 b) { return glm::length(platform::Vec2(a.x - b.x, a.z - b.z)); }

TEST(PostFinale, TreeIsWiredAndFacesAlongTheRoad) {
  PostFinaleWorld w(Headless());
  ASSERT_NE(w.post, nullptr);
  ASSERT_EQ(w.post->_gates.size(), 4u);
  const platform::Vec3 roadEnd = w.track->Sample(1).position;
  for (int i = 0; i < 4; ++i) {
    game::SecurityGates* set = w.sets[i];
    ASSERT_NE(set->_gates.Get(), nullptr);
    ASSERT_NE(set->_leftGuard.Get(), nullptr);
    ASSERT_NE(set->_rightGuard.Get(), nullptr);
    EXPECT_NE(set->_leftGuard->GetComponentInChildren<platform::Animator>(), nullptr);
    EXPECT_NE(w.gates[i]->_leftDoor.Get(), nullptr);
    EXPECT_NE(w.gates[i]->_rightDoor.Get(), nullptr);
    EXPECT_NE(w.gates[i]->_symbol.Get(), nullptr);
    // In road order, beyond the track's end, on its line and on the road surface.
    const platform::Vec3 stop = set->GetStopPosition();
    EXPECT_NEAR(stop.x, 0, 1e-4f);
    EXPECT_NEAR(stop.y, roadEnd.y + w.ls->_shiftHeight, 1e-4f);
    if (i > 0) EXPECT_GT(stop.z, w.sets[i - 1]->GetStopPosition().z + 4);
  }
  EXPECT_GT(w.sets[0]->GetStopPosition().z, roadEnd.z);
  EXPECT_NEAR(glm::dot(w.post->Node().Forward(), platform::axis::Forward), 1, 1e-5f);
  // The stairs lead on along the road and up; the castle sits at their top.
  EXPECT_GT(w.ladder->StartPoint().z, w.sets[3]->GetStopPosition().z + 3);
  EXPECT_GT(w.ladder->EndPoint().y, w.ladder->StartPoint().y + 1);
  EXPECT_EQ(w.ladder->StairsCount() % 2, 0);
  const platform::Vec3 top = w.ladder->StartPoint() +
                             w.ladder->LadderStep() * static_cast<float>(w.ladder->StairsCount() / 2);
  EXPECT_NEAR(w.castleNode->Position().y, top.y, 1e-4f);
  ASSERT_NE(w.castle->DancePoint(), nullptr);
  EXPECT_NEAR(glm::dot(w.castle->DancePoint()->Forward(), platform::axis::Forward), 1, 1e-5f);
  EXPECT_EQ(w.castle->_dancers.size(), 4u);
  for (const auto& d : w.castle->_dancers) EXPECT_NE(d->GetComponentInChildren<platform::Animator>(), nullptr);
}

TEST(PostFinale, FinalLookClimbsEntersTheCastleAndDances) {
  PostFinaleWorld w(Headless());
  w.BootAndRun(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::MovingThroughGates; }, 6 * kSecond))
      << "she runs over the approach line";
  EXPECT_TRUE(w.player->AllowedToEnterCastle());

  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Climbing; }, 10 * kSecond));
  for (game::Gates* g : w.gates) EXPECT_EQ(g->Status(), Mechanism::Open) << "each gate is open by the time she is through";
  const platform::Vec3 foot = w.heroine->Position();
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() != Status::Climbing; }, 8 * kSecond));
  ASSERT_EQ(w.player->Status(), Status::EnterTheHall);
  const platform::Vec3 top = w.heroine->Position();
  EXPECT_NEAR(top.y - foot.y, 4 * w.ladder->LadderStep().y, 0.02f) << "four cycles of two stairs";
  EXPECT_TRUE(w.castle->GatesOpen());
  EXPECT_TRUE(w.castle->_innerSpace->ActiveSelf());
  EXPECT_FALSE(w.castle->_outerSpace->ActiveSelf());

  // Up the last stairs to the gateway and through it with the gates standing open.
  auto ahead = [&] {
    return glm::dot(w.castle->GatewayPosition() - w.heroine->Position(), w.castle->GatewayDirection());
  };
  ASSERT_GT(ahead(), 0) << "the gateway lies ahead of the top stair";
  float swingWhenThrough = -1;
  for (int i = 0; i < 6 * kSecond && w.player->Status() != Status::End; ++i) {
    const bool before = ahead() > 0;
    w.Step();
    if (before && ahead() <= 0) swingWhenThrough = w.castle->Rotation();
  }
  ASSERT_EQ(w.player->Status(), Status::End);
  EXPECT_GT(swingWhenThrough, 0.97f) << "the gates stand open as she goes through";
  EXPECT_LT(NearFlat(w.heroine->Position(), w.castle->DancePoint()->Position()), 0.01f);
  EXPECT_TRUE(w.Playing("FinalDance"));
  for (const auto& d : w.castle->_dancers) {
    EXPECT_TRUE(d->GetComponentInChildren<platform::Animator>()->CurrentStateInfo().IsName("Clap"));
    EXPECT_GT(d->LocalPosition().x, 0) << "every dancer ends on her right, clapping";
    EXPECT_GT(Near(d->Position(), w.heroine->Position()), 1.0f) << "and not on top of her";
  }
  w.Step(kSecond);
  EXPECT_EQ(w.Result(), Outcome::None) << "no win screen over the dance and the closing gates";
  ASSERT_TRUE(w.StepUntil([&] { return w.Result() == Outcome::Victory; }, 4 * kSecond));
  // The gates swing shut behind her and the road in goes.
  w.Step(2 * kSecond);
  EXPECT_FALSE(w.castle->RotatingDoors().has_value());
  EXPECT_FALSE(w.castle->_enterRoadHoster->ActiveSelf());
}

struct StopCase {
  OrlennaStage stage;
  int stopSet;
};

class StoppedAtTheGates : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedAtTheGates, GuardsStepInSheCriesAndTheLevelIsLost) {
  const StopCase c = GetParam();
  PostFinaleWorld w(Headless());
  w.BootAndRun(c.stage);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::MovingThroughGates; }, 6 * kSecond));
  game::SecurityGates* stop = w.sets[c.stopSet];
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 8 * kSecond));
  EXPECT_FALSE(stop->MovingGuards());
  EXPECT_EQ(stop->MoveValue(), 1.0f) << "the guards stepped in and stopped her";
  EXPECT_TRUE(w.Playing("Cry"));
  EXPECT_LT(NearFlat(w.heroine->Position(), stop->GetStopPosition()), 0.01f);
  // The guards now stand between her and the gate, either side of her path.
  const platform::Vec3 l = stop->_leftGuard->Position(), r = stop->_rightGuard->Position();
  EXPECT_LT(l.x, 0);
  EXPECT_GT(r.x, 0);
  EXPECT_LT(r.x - l.x, 2.2f);
  EXPECT_GT(l.z, w.heroine->Position().z + 0.4f);
  EXPECT_LT(l.z, stop->_gates->Node().Position().z);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(w.gates[i]->Status() == Mechanism::Closed, i >= c.stopSet) << "gate " << i;
  w.Step(kSecond);
  EXPECT_EQ(w.Result(), Outcome::Fail);
  EXPECT_EQ(w.player->Status(), Status::End);
}

INSTANTIATE_TEST_SUITE_P(Looks, StoppedAtTheGates,
                         ::testing::Values(StopCase{OrlennaStage::Dirty, 0}, StopCase{OrlennaStage::Sport, 1},
                                           StopCase{OrlennaStage::Dress, 3}));

TEST(PostFinale, ARestartPutsEveryPieceBack) {
  PostFinaleWorld w(Headless());
  std::array<platform::Vec3, 4> guardsAtStart;
  w.BootAndRun(OrlennaStage::FinalView);
  for (int i = 0; i < 4; ++i) guardsAtStart[i] = w.sets[i]->_leftGuard->Position();
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 25 * kSecond));
  w.gm->LevelChanged(w.ls);
  w.Step();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.gates[i]->Status(), Mechanism::Closed);
    EXPECT_TRUE(w.gates[i]->_symbol->ActiveSelf());
    EXPECT_LT(Near(w.sets[i]->_leftGuard->Position(), guardsAtStart[i]), 1e-4f);
  }
  EXPECT_FALSE(w.castle->GatesOpen());
  EXPECT_TRUE(w.castle->_outerSpace->ActiveSelf());
  EXPECT_FALSE(w.castle->_innerSpace->ActiveSelf());
  EXPECT_TRUE(w.castle->_enterRoadHoster->ActiveSelf());
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
}

TEST(PostFinale, DrawsInAFewBatches) {
  PostFinaleWorld w(Headless());
  // The castle shows its outside or its hall, never both (the gates'
  // opening swaps them): each view of the finale is counted on its own.
  // Guards and dancers are one look each (about a dozen batches a look);
  // the scenery is twenty more; the hall adds the prince, a look of his own.
  w.castle->_innerSpace->SetActive(false);
  const int outside = content::CountDrawCalls(*w.finale);
  w.castle->_innerSpace->SetActive(true);
  w.castle->_outerSpace->SetActive(false);
  const int hall = content::CountDrawCalls(*w.finale);
  w.castle->_outerSpace->SetActive(true);
  EXPECT_LE(outside, 48) << "the finale with the castle from outside";
  EXPECT_LE(hall, 56) << "the finale with the castle's hall";
  const int calls = std::max(outside, hall);
  // A second instance (the next level change) shares every mesh.
  platform::SceneNode& again = content::BuildSecurityPostFinale(w.Scene(), *w.level, *w.track, {});
  std::vector<platform::MeshRenderer*> a, b;
  w.finale->GetComponentsInChildren(a, true);
  again.GetComponentsInChildren(b, true);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->GetMesh().get(), b[i]->GetMesh().get());
  std::printf("post finale: %d draw calls, %zu renderers\n", calls, a.size());
}

TEST(PostFinale, LevelFileFieldsAreReadWithClearMessages) {
  content::DataErrors errors;
  const auto json = nlohmann::json::parse(R"({"kind": "securityPost", "fromEnd": 6, "roof": "#3366FF"})");
  content::PostFinaleParams params;
  content::ReadPostFinaleParams(content::JsonReader(json, "levels/x.json", "finale", errors), params);
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  EXPECT_FLOAT_EQ(params.approachFromEndM, 6);
  EXPECT_NEAR(params.roofColour.b, 1, 1e-3f);

  const auto bad = nlohmann::json::parse(R"({"kind": "securityPost", "fromEnd": 99, "roff": 1})");
  content::PostFinaleParams kept;
  content::ReadPostFinaleParams(content::JsonReader(bad, "levels/x.json", "finale", errors), kept);
  EXPECT_FLOAT_EQ(kept.approachFromEndM, content::PostFinaleParams{}.approachFromEndM);
  const std::string all = errors.Joined();
  EXPECT_NE(all.find("levels/x.json"), std::string::npos) << all;
  EXPECT_NE(all.find("fromEnd"), std::string::npos) << all;
  EXPECT_NE(all.find("roff"), std::string::npos) << all;
}

}  // namespace
