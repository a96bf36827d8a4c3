// The glowing change to the next look, frame by frame at 60 frames per
// second with TransformationTime 0.5 s (30 frames; the current look turns
// glowing after a third of it), and the material swaps behind it: the same
// renderers in the same order, skin kept, everything back in its own
// materials however the change ends.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "heroine/run_world.h"
#include "platform/log/log.h"

namespace {

using game::CollectibleType;
using game::OrlennaStage;
using game::PlayerController;
using Transformation = game::PlayerController::TransformationStatus;
using heroine_test::RunWorld;
using MaterialList = std::vector<std::shared_ptr<platform::Material>>;

float Yaw(platform::Quat q) {
  const platform::Vec3 f = q * platform::axis::Forward;
  return std::atan2(f.x, f.z) * 57.2957795f;
}

// The value a draw of `r`'s slot uses for a well-known property name.
float DrawnFloat(const platform::MeshRenderer& r, size_t slot, std::string_view name) {
  const platform::PropertyValue* v = platform::ResolveProperty(
      *r.SharedMaterials()[slot], &r.PropertyBlock(), platform::PropertyId::Of(name));
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -1.0f;
}

class Transforming : public ::testing::Test {
 protected:
  void SetUp() override {
    w.DressLooks();
    w.BootAndRun();
    w.player->stageChangeEvent.Subscribe(&announced, [this](OrlennaStage s) { announced.push_back(s); });
  }
  // The look `i` wears its own materials.
  void ExpectOwn(int i) {
    const auto& skin = i < 2 ? w.skin : w.skin2;
    EXPECT_EQ(w.bodies[i]->SharedMaterials(), (MaterialList{skin, w.outfits[i]})) << "look " << i;
    EXPECT_EQ(w.bows[i]->SharedMaterials(), (MaterialList{w.accents[i], w.outfits[i]})) << "look " << i;
  }
  // The look `i` glows; its skin does not.
  void ExpectGlowing(int i) {
    const auto& skin = i < 2 ? w.skin : w.skin2;
    EXPECT_EQ(w.bodies[i]->SharedMaterials(), (MaterialList{skin, w.light})) << "look " << i;
    EXPECT_EQ(w.bows[i]->SharedMaterials(), (MaterialList{w.light, w.light})) << "look " << i;
  }
  Transformation Status() const { return w.player->CurrentTransformationStatus(); }

  RunWorld w;
  std::vector<OrlennaStage> announced;
};

TEST_F(Transforming, Timeline) {
  const platform::PropertyId transparency = platform::PropertyId::Of(PlayerController::TRANSPARENCY_PROPERTY_KEY);
  const platform::PropertyId emission = platform::PropertyId::Of(PlayerController::EMISSION_PROPERTY_KEY);
  w.player->Affect(CollectibleType::Star, 10, true);
  EXPECT_EQ(Status(), Transformation::PositiveTransformationStart);
  EXPECT_FLOAT_EQ(w.player->TransformationValue(), 1);
  EXPECT_TRUE(w.animators[0]->CurrentStateInfo().IsName("MagicPose"));
  EXPECT_FALSE(w.animators[0]->GetBool("backToWalk"));
  EXPECT_FALSE(w.models[1]->ActiveSelf());

  // First frame: the next look shows in the glow, in the pose.
  w.Step();
  EXPECT_EQ(Status(), Transformation::PositiveTransformationModelActive);
  EXPECT_TRUE(w.models[1]->ActiveSelf());
  ExpectGlowing(1);
  ExpectOwn(0);
  EXPECT_TRUE(w.animators[1]->CurrentStateInfo().IsName("MagicPose"));
  EXPECT_FALSE(w.animators[1]->GetBool("backToWalk"));
  EXPECT_NEAR(w.light->GetFloat(transparency), 0.95f, 1e-4f);
  EXPECT_NEAR(w.light->GetFloat(emission), 0.05f, 1e-4f);

  // Both spin together and trade sizes: at a fifth, 72 degrees round.
  w.Step(5);
  EXPECT_NEAR(Yaw(w.models[0]->LocalRotation()), 72, 0.05f);
  EXPECT_NEAR(Yaw(w.models[1]->LocalRotation()), 72, 0.05f);
  EXPECT_NEAR(w.models[0]->LocalScale().x, 0.99f, 1e-4f);
  EXPECT_NEAR(w.models[1]->LocalScale().x, 0.96f, 1e-4f);

  // The current look turns glowing after a third of the time (1/6 s).
  w.Step(3);  // 9 frames: 0.15 s
  ExpectOwn(0);
  w.Step(3);  // 12 frames: 0.2 s
  ExpectGlowing(0);
  EXPECT_NEAR(w.light->GetFloat(transparency), 0.4f, 1e-3f);  // 1 - 12/20
  EXPECT_NEAR(w.light->GetFloat(emission), 0.6f, 1e-3f);

  // After two thirds the glow holds fully lit and opaque.
  w.Step(9);  // 21 frames
  EXPECT_LT(w.light->GetFloat(transparency), 0.051f);
  EXPECT_GT(w.light->GetFloat(emission), 0.949f);
  const float heldTransparency = w.light->GetFloat(transparency);
  w.Step(5);
  EXPECT_FLOAT_EQ(w.light->GetFloat(transparency), heldTransparency);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  EXPECT_TRUE(announced.empty());

  // After 0.5 s the next look takes over in its own materials.
  ASSERT_TRUE(w.StepUntil([&] { return Status() == Transformation::NoTransformation; }, 6));
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  EXPECT_EQ(announced, std::vector<OrlennaStage>{OrlennaStage::Sport});
  EXPECT_FALSE(w.models[0]->ActiveSelf());
  EXPECT_TRUE(w.models[1]->ActiveSelf());
  ExpectOwn(0);
  ExpectOwn(1);
  EXPECT_NEAR(Yaw(w.models[0]->LocalRotation()), 0, 1e-3f);
  EXPECT_NEAR(Yaw(w.models[1]->LocalRotation()), 0, 1e-3f);
  EXPECT_FLOAT_EQ(w.models[1]->LocalScale().x, 1);
  // Her walk comes back through the pose.
  EXPECT_EQ(w.player->ActiveAnimator(), w.animators[1]);
  EXPECT_EQ(w.animators[1]->GetInt("walkID"), 1);
  EXPECT_TRUE(w.animators[1]->GetBool("backToWalk"));
  EXPECT_TRUE(w.animators[1]->CurrentStateInfo().IsName("MagicPose"));
}

TEST_F(Transforming, SkinOfTheNextLookIsKeptToo) {
  w.player->TEST_SetStage(OrlennaStage::Sport);
  w.player->Affect(CollectibleType::Star, 20, true);
  w.Step(12);
  ExpectGlowing(1);
  ExpectGlowing(2);  // its skin is the second skin material
  ASSERT_TRUE(w.StepUntil([&] { return Status() == Transformation::NoTransformation; }, 30));
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dress);
  ExpectOwn(1);
  ExpectOwn(2);
}

TEST_F(Transforming, StopMidWayLeavesTheCurrentLookInItsOwnMaterials) {
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step(15);
  ExpectGlowing(0);
  w.player->StopTransformation();
  EXPECT_EQ(Status(), Transformation::NoTransformation);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  ExpectOwn(0);
  ExpectOwn(1);
  EXPECT_FALSE(w.models[1]->ActiveSelf());
  EXPECT_NEAR(Yaw(w.models[0]->LocalRotation()), 0, 1e-3f);
  EXPECT_NEAR(w.models[0]->LocalScale().x, 0.975f, 1e-4f) << "the scale stays as the spin left it";
  EXPECT_EQ(w.animators[0]->GetInt("walkID"), 0);
  EXPECT_TRUE(w.animators[0]->GetBool("backToWalk"));

  w.Step(40);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  ExpectOwn(0);
  EXPECT_TRUE(announced.empty());
  w.player->StopTransformation();  // nothing runs: nothing happens
  ExpectOwn(0);
}

TEST_F(Transforming, AQuickSecondChangeAfterAnEarlyStopKeepsTheOwnMaterials) {
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step(3);
  w.player->StopTransformation();  // before the current look was due to glow
  w.Step(2);
  w.player->Affect(CollectibleType::Star, 0.5f, true);  // still past the limit: a new change
  ASSERT_EQ(Status(), Transformation::PositiveTransformationStart);
  ASSERT_TRUE(w.StepUntil([&] { return Status() == Transformation::NoTransformation; }, 40));
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  ExpectOwn(0);
  ExpectOwn(1);
}

TEST_F(Transforming, ADropDuringAChangeEndsItFirst) {
  w.player->TEST_SetStage(OrlennaStage::Sport);
  w.player->Affect(CollectibleType::Star, 20, true);  // Sport -> Dress starts
  w.Step(15);
  ExpectGlowing(1);
  ExpectGlowing(2);
  w.player->Affect(CollectibleType::BadThing, 15, true);  // 5: at or below Sport's lower limit
  EXPECT_EQ(Status(), Transformation::NoTransformation);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.models[i]->ActiveSelf(), i == 0) << "look " << i;
  for (int i = 0; i < 3; ++i) ExpectOwn(i);
  w.Step(40);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  for (int i = 0; i < 3; ++i) ExpectOwn(i);
}

TEST_F(Transforming, ARestartMidWayShowsTheFirstLookInItsOwnMaterials) {
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step(15);
  w.gm->LevelChanged(w.ls);
  EXPECT_EQ(Status(), Transformation::NoTransformation);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  EXPECT_TRUE(w.models[0]->ActiveSelf());
  EXPECT_FALSE(w.models[1]->ActiveSelf());
  EXPECT_FLOAT_EQ(w.models[0]->LocalScale().x, 1);
  EXPECT_NEAR(Yaw(w.models[0]->LocalRotation()), 0, 1e-3f);
  ExpectOwn(0);
  ExpectOwn(1);
  w.Step(40);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  ExpectOwn(0);
}

TEST_F(Transforming, ZeroTransformationTimeChangesAtOnce) {
  w.settings->_transformationTime = 0;
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step();
  EXPECT_EQ(Status(), Transformation::NoTransformation);
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Sport);
  ExpectOwn(0);
  ExpectOwn(1);
}

// ---- the values the renderer draws with ----

TEST_F(Transforming, TheGlowAndFatValuesAreWhatTheRendererDraws) {
  w.player->Affect(CollectibleType::Food, -0.5f, true);
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step();
  // The next look's outfit slot draws the glow's values by the shader's names.
  EXPECT_NEAR(DrawnFloat(*w.bodies[1], 1, platform::prop::Transparency), 0.95f, 1e-4f);
  EXPECT_NEAR(DrawnFloat(*w.bodies[1], 1, platform::prop::Emission), 0.05f, 1e-4f);
  ASSERT_TRUE(w.StepUntil([&] { return Status() == Transformation::NoTransformation; }, 40));
  EXPECT_NEAR(DrawnFloat(*w.bodies[1], 1, platform::prop::Fatness), 0.5f * w.player->_fatnessMetres, 1e-6f);
  EXPECT_NEAR(DrawnFloat(*w.bodies[0], 1, platform::prop::Fatness), 0, 1e-6f);
}

TEST_F(Transforming, ADestroyedHeroineLeavesTheGlowOff) {
  w.player->Affect(CollectibleType::Star, 10, true);
  w.Step(12);
  EXPECT_GT(w.light->GetFloat(platform::prop::Emission), 0.5f);
  w.Scene().Destroy(w.heroine);
  w.Step();
  EXPECT_FLOAT_EQ(w.light->GetFloat(platform::prop::Emission), 0);
  EXPECT_FLOAT_EQ(w.light->GetFloat(platform::prop::Transparency), 0);
}

// ---- material operations ----

TEST_F(Transforming, ReplaceAndRestoreWalkTheSameRenderersInTheSameOrder) {
  PlayerController::SavedMaterials saved;
  w.player->ReplaceMaterials(w.models[2], w.light, saved);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, (MaterialList{w.skin2, w.outfits[2], w.accents[2], w.outfits[2]}));
  ExpectGlowing(2);
  w.player->RestoreMaterials(w.models[2], saved);
  EXPECT_FALSE(saved.has_value());
  ExpectOwn(2);
  w.player->RestoreMaterials(w.models[2], saved);  // nothing saved: nothing to restore
  ExpectOwn(2);
}

TEST_F(Transforming, ARestoreIntoAChangedModelLeavesTheNewPartAlone) {
  PlayerController::SavedMaterials saved;
  w.player->ReplaceMaterials(w.models[3], w.light, saved);
  auto* extra = w.Scene().CreateNode("Extra", w.models[3])->AddComponent<platform::MeshRenderer>();
  extra->SetSharedMaterials({w.accents[0]});
  platform::LogCapture log;
  w.player->RestoreMaterials(w.models[3], saved);
  EXPECT_TRUE(log.Contains("changed since they were saved"));
  ExpectOwn(3);
  EXPECT_EQ(extra->SharedMaterials(), MaterialList{w.accents[0]});
}

TEST_F(Transforming, ChangeMaterialAndLayerOnTheFirstRendererAndBack) {
  auto dark = platform::Material::Create(platform::shader::Lit, {}, "dark");
  w.player->ChangeMaterialAndLayer(dark, 5);
  EXPECT_EQ(w.bodies[0]->SharedMaterials(), (MaterialList{dark, dark}));
  EXPECT_EQ(w.bodies[0]->Node().Layer(), 5);
  w.player->ChangeMaterialAndLayer(w.light, 6);  // the first save is kept
  EXPECT_EQ(w.bodies[0]->SharedMaterials(), (MaterialList{w.light, w.light}));
  w.player->RestoreMaterials();
  ExpectOwn(0);
  EXPECT_EQ(w.bodies[0]->Node().Layer(), 0);
}

}  // namespace
