// What clips write: local transforms of named child nodes (with their rest
// pose where no playing state holds them), a UI group's alpha and scale, a
// rect's scale, and material values of a renderer.
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation/animation_test_support.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_test_support.h"

namespace platform {
namespace {

using testing::AlphaGroup;
using testing::Bystander;
using testing::Lines;
using testing::PoseClip;
using testing::Resolved;
using testing::SignedEuler;
using testing::TwoBoneFigure;
using testing::WalkClip;

// Steps an Animator by hand over small scenes and checks where sampled clip values land: on child
// transforms, in components that accept a named value, or in a renderer's property block. Tracks
// go into a clip, the clip into a state, and Resolved turns the controller into the shared const
// form the animator takes. The first Advance after SetController enters the start state at clip
// time 0, so elapsed time counts from the second one. Rotations are compared as signed angles, so
// a roll of -10 reads as -10.
void ExpectEuler(Quat q, Vec3 expected) {
  const Vec3 e = SignedEuler(q);
  EXPECT_NEAR(e.x, expected.x, 1e-3);
  EXPECT_NEAR(e.y, expected.y, 1e-3);
  EXPECT_NEAR(e.z, expected.z, 1e-3);
}

TEST(AnimationTargets, ChildNodesFollowTheirTracksByPathAndKeepTheirOtherChannels) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto walk = WalkClip();
  // These share the knee's path with Walk's own roll track but write one axis each. At 0.25 s they
  // give z = 0.4 x 0.25 = 0.1 and y = 1.25; the other axes must stay at 0 and 1.
  walk->AddTrack("Hips/Knee", "position.z", Lines({{0, 0}, {1, 0.4f}}));
  walk->AddTrack("Hips/Knee", "scale.y", Lines({{0, 1}, {1, 2}}));
  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", walk);
  fig.animator->SetController(Resolved(std::move(c)));

  fig.animator->Advance(0);
  fig.animator->Advance(0.25f);
  ExpectEuler(fig.hips->LocalRotation(), {15, 15, 0});  // pitch animated; the rest yaw of 15 kept
  EXPECT_TRUE(SamePosition(fig.hips->LocalPosition(), {0, 1, 0})) << "position not animated: left alone";
  ExpectEuler(fig.knee->LocalRotation(), {0, 0, -10});
  EXPECT_TRUE(SamePosition(fig.knee->LocalPosition(), {0, 0, 0.1f}));
  EXPECT_TRUE(SamePosition(fig.knee->LocalScale(), {1, 1.25f, 1}));
  EXPECT_TRUE(SamePosition(fig.root->LocalPosition(), {0, 0, 0})) << "the animator's own node is not a target";

  fig.animator->Advance(1.0f);  // loops: 1.25 s samples 0.25 s
  ExpectEuler(fig.hips->LocalRotation(), {15, 15, 0});
}

TEST(AnimationTargets, PartsNoPlayingStateHoldsGoBackToTheirRestPose) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Walk", WalkClip());
  base.AddState("Idle");  // poses nothing
  fig.animator->SetController(Resolved(std::move(c)));
  fig.animator->Advance(0);
  fig.animator->Advance(0.5f);
  ExpectEuler(fig.hips->LocalRotation(), {30, 15, 0});

  // Walk leaves the hips at pitch 30 and Idle has no clip to overwrite it, so the 0 below comes
  // from restoring the rest pose. Walk's knee roll is 0 at 0.5 s anyway, which makes the hips the
  // telling check.
  fig.animator->Play("Idle");
  fig.animator->Advance(0.1f);
  ExpectEuler(fig.hips->LocalRotation(), {0, 15, 0});
  ExpectEuler(fig.knee->LocalRotation(), {0, 0, 0});
  EXPECT_TRUE(SamePosition(fig.hips->LocalPosition(), {0, 1, 0}));
}

TEST(AnimationTargets, AMissingPathIsReportedOnceAndTheRestStillPlays) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto clip = WalkClip();
  clip->AddTrack("Hips/Ankle", "rotation.x", Curve::Constant(10));
  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", clip);
  fig.animator->SetController(Resolved(std::move(c)));
  LogCapture log;
  // The first step starts the clip at 0 whatever its size, so three steps reach 0.5 s, where the
  // pitch peaks at 30. The log is captured after SetController: the report comes from stepping,
  // and later steps must not repeat it.
  for (int i = 0; i < 3; ++i) fig.animator->Advance(0.25f);
  EXPECT_TRUE(log.Contains("clip 'Walk': no node 'Hips/Ankle' under 'Figure'; its tracks are skipped"));
  EXPECT_EQ(log.Records().size(), 1u);
  ExpectEuler(fig.hips->LocalRotation(), {30, 15, 0});
}

TEST(AnimationTargets, APartRebuiltUnderTheSameNameIsTheOneAnimated) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", WalkClip());
  fig.animator->SetController(Resolved(std::move(c)));
  fig.animator->Advance(0);
  fig.animator->Advance(0.25f);

  // The figure swaps its knee: the old one dies at the end of this frame.
  scene.Destroy(fig.knee);
  // Destruction waits for the end of the frame, so during the next two steps the hips have two
  // children called Knee, and the tracks must already drive the new one.
  SceneNode* newKnee = scene.CreateNode("Knee", fig.hips);
  fig.animator->Advance(0.25f);
  ExpectEuler(newKnee->LocalRotation(), {0, 0, 0});  // 0.5 s: roll 0
  fig.animator->Advance(0.25f);
  // At 0.75 s the roll is -20 + 40 x 0.75 = 10. A node left unanimated would also have read 0 one
  // step earlier, so this value is the proof.
  ExpectEuler(newKnee->LocalRotation(), {0, 0, 10});
  // A frame of zero length carries out the removal without moving clip time: the next step goes
  // from 0.75 to 0.875 s, where the roll is 15.
  scene.Frame(0);  // the old knee is gone
  fig.animator->Advance(0.125f);
  ExpectEuler(newKnee->LocalRotation(), {0, 0, 15});
}

TEST(AnimationTargets, ComponentValuesGoToTheFirstComponentThatTakesThem) {
  Scene scene;
  TwoBoneFigure fig(scene);
  // Added before the group, so it is asked first and refuses; the value then has to be offered to
  // the next component.
  auto* bystander = fig.hips->AddComponent<Bystander>();
  auto* group = fig.hips->AddComponent<AlphaGroup>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Fade";
  clip->length = 1;
  clip->AddTrack("Hips", "alpha", Lines({{0, 0}, {1, 1}}));
  clip->AddTrack("Hips", "glow", Curve::Constant(1));
  AnimatorController c;
  c.AddLayer("Base").AddState("Fade", clip);
  fig.animator->SetController(Resolved(std::move(c)));

  LogCapture log;
  fig.animator->Advance(0);
  for (int i = 0; i < 3; ++i) fig.animator->Advance(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  EXPECT_EQ(group->applied, 4);
  EXPECT_TRUE(log.Contains("clip 'Fade': no component on 'Hips' takes the animated value 'glow'"));
  EXPECT_EQ(log.Records().size(), 1u);
  // Taken after the group has accepted alpha. A rise of two in the next step would mean that
  // alpha's receiver was being searched for again.
  const int asked = bystander->asked;
  fig.animator->Advance(0.25f);
  EXPECT_EQ(bystander->asked, asked + 1) << "alpha is not looked up again; only 'glow' keeps asking";
}

// A panel fading and growing in, the way the UI's "Panel In" clip does it:
// the group's alpha on the panel, the scale of a window rect under it.
TEST(AnimationTargets, AUiPanelsGroupAlphaAndARectsScale) {
  ui_test::UiScene ui;
  RectTransform* panelRect = ui.Rect("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  SceneNode* panel = &panelRect->Node();
  auto* group = panel->AddComponent<CanvasGroup>();
  Image* window = ui.Box("Window", panel, {360, 640}, {400, 200});
  auto* animator = panel->AddComponent<Animator>();

  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Panel In";
  clip->length = 0.5f;
  clip->AddTrack("", "alpha", Lines({{0, 0}, {0.5f, 1}}));
  clip->AddTrack("Window", "scale.x", Lines({{0, 0.5f}, {0.5f, 1}}));
  clip->AddTrack("Window", "scale.y", Lines({{0, 0.5f}, {0.5f, 1}}));
  auto pop = std::make_shared<AnimationClip>();
  pop->name = "Pop";
  pop->length = 1;
  pop->AddTrack("", "scale", Curve::Constant(1.5f));  // the group's uniform scale
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Panel In", clip);
  base.AddState("Pop", pop);
  animator->SetController(Resolved(std::move(c)));

  animator->Advance(0);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  animator->Advance(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  ui_test::ExpectNear(window->Node().GetComponent<RectTransform>()->ScreenRect().size, {300, 150});
  // Takes clip time to 0.75 s, past the end. The clip does not loop, so it holds its last key;
  // wrapping would give alpha 0.5 again.
  animator->Advance(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  ui_test::ExpectNear(window->Node().GetComponent<RectTransform>()->ScreenRect().size, {400, 200});

  animator->Play("Pop");
  animator->Advance(0.1f);
  // A bare scale names no axis, so it is offered to components like alpha, and the group applies
  // it to the panel. The window, itself at scale 1, inherits it: 400 x 1.5 = 600.
  EXPECT_TRUE(SamePosition(panel->LocalScale(), Vec3(1.5f)));
  ui_test::ExpectNear(window->Node().GetComponent<RectTransform>()->ScreenRect().size, {600, 300});
}

TEST(AnimationTargets, MaterialValuesGoToTheRenderersBlockAndLeaveTheSharedMaterialAlone) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto material = Material::Create(shader::Lit, Rgba(0.2f, 0.4f, 0.6f, 1), "Skin");
  auto* body = fig.hips->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(MakeBox(Vec3(1))), material);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Swell";
  clip->length = 1;
  // The part after "material." names the property, and a final .a or .z picks one channel of it.
  // Half way through, fatness is 0.05 and alpha 0.5.
  clip->AddTrack("Hips", "material._Fatness", Lines({{0, 0}, {1, 0.1f}}));
  clip->AddTrack("Hips", "material._Color.a", Lines({{0, 1}, {1, 0}}));
  clip->AddTrack("Hips", "material._MainTex_ST.z", Curve::Constant(0.5f));
  AnimatorController c;
  c.AddLayer("Base").AddState("Swell", clip);
  fig.animator->SetController(Resolved(std::move(c)));

  fig.animator->Advance(0);
  fig.animator->Advance(0.5f);
  const MaterialPropertyBlock& block = body->PropertyBlock();
  EXPECT_FLOAT_EQ(block.GetFloat(prop::Fatness), 0.05f);
  const Rgba colour = block.GetColour(prop::Color);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);
  EXPECT_FLOAT_EQ(colour.r, 0.2f) << "the other channels start from the material";
  EXPECT_FLOAT_EQ(colour.b, 0.6f);
  EXPECT_EQ(block.GetVector(prop::MainTexST), Vec4(1, 1, 0.5f, 0));
  // Other renderers may use the same material, so its colour and fatness must still read as they
  // did when it was created.
  EXPECT_EQ(material->MainColour(), Rgba(0.2f, 0.4f, 0.6f, 1));
  EXPECT_FLOAT_EQ(material->GetFloat(prop::Fatness), 0.0f);
  EXPECT_FALSE(body->HasPrivateMaterial(0)) << "animating never copies a material";
}

}  // namespace
}  // namespace platform
