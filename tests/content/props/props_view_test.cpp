// The props drawn for real on SDL's offscreen driver: a line-up of every
// item, a stage with the rain cloud, fairy, glow and decorations, and the
// three bursts mid-flight. Each picture is checked for the props' colours
// where they stand; with RUNNER_PROPS_SHOTS=<folder> the pictures are also
// written there as PNGs (items.png, scenery.png, effects.png) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/props/prop_library.h"
#include "content/props/props.h"
#include "effects/collect_glow_effect.h"
#include "effects/fairy.h"
#include "track/bad_cloud.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/screenshot.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/templates/templates.h"

#include "content/offscreen_view.h"

namespace content {
namespace {

using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;
using test::Picture;

class PropsView : public test::OffscreenView {
 protected:
  PropsView() : OffscreenView("RUNNER_PROPS_SHOTS") {}
};

TEST_F(PropsView, EveryItemStandsOutInTheLineUp) {
  Open(1800, 560);
  if (!engine_) return;
  platform::Camera* cam = Look({0, 1.4f, -6.6f}, {0, 0.55f, 0}, 32);
  std::vector<SceneNode*> items;
  for (int i = 0; i < ITEM_KIND_COUNT; ++i) {
    ItemOptions still;
    still.motion = false;
    SceneNode& item = BuildItem(Scene(), nullptr, static_cast<ItemKind>(i), still);
    item.SetLocalPosition({(i - (ITEM_KIND_COUNT - 1) * 0.5f) * 1.0f, 0, 0});
    item.SetLocalRotation(platform::AngleAxis(i == 1 ? 20.0f : -18.0f, platform::axis::Up));
    items.push_back(&item);
  }
  Run(3);
  const Picture p = Shoot("items");
  // Each item's middle shows its own colour, not the sky or the lawn.
  const Rgba lawn = p.At(5, 5);
  for (size_t i = 0; i < items.size(); ++i) {
    SceneNode* model = items[i]->Find("Model");
    const Vec3 s = cam->WorldToScreenPoint(model->Position());
    const Rgba c = Around(p, {s.x, s.y}, 6);
    const float diff = std::max({std::fabs(c.r - lawn.r), std::fabs(c.g - lawn.g), std::fabs(c.b - lawn.b)});
    EXPECT_GT(diff, 0.15f) << ItemKindName(static_cast<ItemKind>(i));
  }
}

TEST_F(PropsView, SceneryStageShowsCloudRainFairyAndDecorations) {
  Open(1600, 800);
  if (!engine_) return;
  platform::Camera* cam = Look({0, 3.0f, -11}, {0, 1.7f, 2}, 42);
  SceneNode& cloud = BuildRainCloud(Scene(), nullptr);
  cloud.SetLocalPosition({-4.2f, 0, 2});
  // A second cloud as it looks halfway through its fade: the copy of the
  // shared material with half its alpha, shrunk the way the fade shrinks it.
  SceneNode& fading = BuildRainCloud(Scene(), nullptr);
  fading.SetLocalPosition({-7.5f, 0.5f, 5});
  Run(1);
  {
    auto* bad = fading.Find("Cloud")->GetComponent<game::BadCloud>();
    auto copy = bad->_cloudRenderer->SharedMaterial()->Clone();
    platform::Rgba c = copy->GetColour("_BaseColor");
    c.a = 0.45f;
    copy->SetColour("_BaseColor", c);
    bad->_cloudRenderer->SetSharedMaterial(copy);
    bad->_rainEmitter->Stop();
    bad->_rainEmitter->Clear();
    fading.Find("Cloud")->SetLocalScale(platform::Vec3(0.45f * 0.7f + 0.3f));
  }
  SceneNode& water = BuildWater(Scene(), nullptr, WaterLook{{6, 3}});
  water.SetLocalPosition({3.2f, 0.05f, 4.5f});
  const DecorKind kinds[] = {DecorKind::FlowerBed, DecorKind::Balloon, DecorKind::FloatingHeart, DecorKind::LampPost};
  const float xs[] = {-1.4f, 0.2f, 1.6f, 6.5f};
  for (int i = 0; i < 4; ++i) BuildDecoration(Scene(), nullptr, kinds[i]).SetLocalPosition({xs[i], 0, 1.0f});
  BuildDecoration(Scene(), nullptr, DecorKind::FlowerBed, {2}).SetLocalPosition({4.8f, 0, 0.6f});
  SceneNode& sky = BuildDecoration(Scene(), nullptr, DecorKind::DriftCloud);
  sky.SetLocalPosition({3, 7.5f, 14});

  SceneNode* target = Scene().CreateNode("Target");
  target->SetLocalPosition({-1.2f, 0, -2.5f});
  SceneNode& fairy = BuildFairy(Scene(), nullptr);
  Run(2);
  fairy.GetComponent<game::Fairy>()->Activate(target);
  Run(50);
  const Picture p = Shoot("scenery");
  const Vec3 c = cam->WorldToScreenPoint(cloud.Find("Cloud")->Position());
  const Rgba grey = Around(p, {c.x, c.y}, 2);
  EXPECT_LT(std::fabs(grey.r - grey.b), 0.2f) << "the rain cloud is grey";
  EXPECT_LT(grey.r, 0.85f);
  std::vector<platform::ParticleEmitter*> emitters;
  Scene().FindComponents(emitters);
  size_t live = 0;
  for (auto* e : emitters) live += e->ParticleCount();
  EXPECT_GT(live, 20u) << "rain and the fairy's trail are falling";
}

// Close up, where the details show: the cut of the gem, the slipper's bow,
// the fairy's wings and wand, the cracks of the mirror.
TEST_F(PropsView, CloseUp) {
  Open(1200, 500);
  if (!engine_) return;
  Look({0, 1.15f, -2.6f}, {0, 0.8f, 0}, 40);
  const ItemKind kinds[] = {ItemKind::Shoe, ItemKind::Gem, ItemKind::BrokenMirror};
  for (int i = 0; i < 3; ++i) {
    ItemOptions still;
    still.motion = false;
    SceneNode& item = BuildItem(Scene(), nullptr, kinds[i], still);
    item.SetLocalPosition({-1.6f + i * 1.05f, 0, 0});
    item.SetLocalRotation(platform::AngleAxis(i == 0 ? 25.0f : -15.0f, platform::axis::Up));
  }
  SceneNode& fairy = BuildFairy(Scene(), nullptr);
  fairy.SetLocalPosition({1.5f, 0.6f, 0});
  fairy.SetLocalRotation(platform::AngleAxis(200, platform::axis::Up));
  Run(1);
  fairy.Find("Model")->SetActive(true);  // shown without a flight
  Run(2);
  Shoot("closeup");
}

// What a player sees on a phone: the chase camera over her shoulder, items
// in rows, an arc and lanes ahead, a rain cloud over the road, decorations
// at its sides.
TEST_F(PropsView, ItemsOnTheRoadFromTheChaseCamera) {
  Open(720, 1280);
  if (!engine_) return;
  auto road = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xE7B7D0), "Track");
  SceneNode* track = Scene().CreateNode("Track");
  track->SetLocalPosition({0, 0.02f, 40});
  track->AddComponent<platform::MeshRenderer>(std::make_shared<const platform::Mesh>(platform::MakePlane({4.6f, 90})), road);
  platform::Camera* cam = Look({0, 4.2f, -6.5f}, {0, 1.0f, 6}, 60);
  auto place = [&](ItemKind kind, float x, float z) {
    BuildItem(Scene(), nullptr, kind).SetLocalPosition({x, 0, z});
  };
  for (int i = 0; i < 5; ++i) place(ItemKind::Star, 0, 3.0f + i * 1.6f);
  for (int i = 0; i < 7; ++i) {
    const float a = (i - 3) * 0.45f;
    place(ItemKind::Coin, 1.6f * std::sin(a), 14 + 1.4f * i);
  }
  place(ItemKind::Mud, -1.3f, 7);
  place(ItemKind::Trash, 1.3f, 10);
  place(ItemKind::Shoe, -1.2f, 12);
  place(ItemKind::Gem, 1.2f, 13);
  place(ItemKind::Cake, -1.3f, 18);
  place(ItemKind::Burger, 1.3f, 22);
  place(ItemKind::Apple, -1.2f, 25);
  place(ItemKind::Strawberry, 0, 26);
  place(ItemKind::BrokenMirror, 1.2f, 28);
  BuildRainCloud(Scene(), nullptr).SetLocalPosition({0, 0, 31});
  for (int i = 0; i < 5; ++i) {
    BuildDecoration(Scene(), nullptr, DecorKind::FlowerBed, {i}).SetLocalPosition({-3.6f, 0, 4.0f + i * 9});
    BuildDecoration(Scene(), nullptr, DecorKind::LampPost).SetLocalPosition({3.3f, 0, 6.0f + i * 9});
  }
  BuildDecoration(Scene(), nullptr, DecorKind::Balloon).SetLocalPosition({-3.4f, 0, 17});
  BuildDecoration(Scene(), nullptr, DecorKind::FloatingHeart).SetLocalPosition({3.4f, 0, 20});
  BuildDecoration(Scene(), nullptr, DecorKind::DriftCloud).SetLocalPosition({-6, 12, 60});
  Run(40);
  const Picture p = Shoot("road");
  // The nearest star is gold where it floats.
  const Vec3 s = cam->WorldToScreenPoint({0, ITEM_FLOAT_HEIGHT_M, 3});
  const Rgba gold = Around(p, {s.x, s.y}, 10);
  EXPECT_GT(gold.r, 0.8f);
  EXPECT_GT(gold.g, 0.55f);
  EXPECT_LT(gold.b, 0.45f);
}

// A level's worth of items costs a draw per kind, not per item: they share
// meshes and materials, so the renderer instances them.
TEST_F(PropsView, TwoHundredItemsDrawAsAFewBatches) {
  Open(720, 1280);
  if (!engine_) return;
  Look({0, 4.2f, -6.5f}, {0, 1.0f, 6}, 60);
  // Twenty rows of every item are over a frame's triangles, which would
  // coarsen them in more steps; this counts the batching alone.
  pass_->GetSettings().triangleBudget = 0;
  int count = 0;
  for (int row = 0; row < 20; ++row)
    for (int i = 0; i < ITEM_KIND_COUNT; ++i, ++count)
      BuildItem(Scene(), nullptr, static_cast<ItemKind>(i)).SetLocalPosition({(i - 5) * 0.45f, 0, 2.0f + row * 2.5f});
  Run(2);
  Shoot("many");
  const platform::ScenePass::PassStats& stats = pass_->LastStats();
  EXPECT_GE(stats.visibleRenderers, count / 2);
  // The stage (lawn, road) plus at most two batches per opaque kind (the
  // near rows at full detail, the far rows from the mesh's simpler level of
  // detail); the see-through slippers sort among themselves and merge as
  // neighbours.
  EXPECT_LE(stats.opaqueBatches, 2 * ITEM_KIND_COUNT + 3);
  EXPECT_LE(stats.transparentBatches, 4);
  std::printf("%d items: %d visible renderers, %d opaque batches, %d transparent batches, %d instances\n", count,
              stats.visibleRenderers, stats.opaqueBatches, stats.transparentBatches, stats.instances);
}

// Mid-transformation: the fairy circling her with its trail, the glow
// pulse around her and the dress-change sparkles over her head.
TEST_F(PropsView, FairyAndGlowAroundHer) {
  Open(720, 900);
  if (!engine_) return;
  Look({0, 2.2f, -4.2f}, {0, 1.2f, 0}, 45);
  SceneNode& her = BuildFigure(Scene(), nullptr, HeroineLook(1), FigureRig::Heroine);
  SceneNode& glow = BuildCollectGlow(Scene(), &her);
  SceneNode& fairy = BuildFairy(Scene(), nullptr);
  platform::Templates& templates = engine_->GetTemplates();
  RegisterEffectTemplates(templates);
  SceneNode* sparkles = templates.Instantiate(DRESS_CHANGE_EFFECT, Scene(), &her);
  sparkles->SetLocalPosition({0, 2, 0});
  Run(2);
  fairy.GetComponent<game::Fairy>()->Activate(&her);
  Run(40);
  sparkles->GetComponent<platform::ParticleEmitter>()->Play();
  glow.GetComponent<game::CollectGlowEffect>()->GoodItemCollected(1);
  Run(9);
  Shoot("fairy");
  EXPECT_TRUE(glow.Find("GlowSphere")->ActiveInHierarchy());
}

TEST_F(PropsView, BurstsMidFlight) {
  Open(1200, 600);
  if (!engine_) return;
  Look({0, 2.0f, -6}, {0, 1.3f, 0}, 40);
  platform::Templates& templates = engine_->GetTemplates();
  RegisterEffectTemplates(templates);
  const std::string_view paths[] = {DRESS_CHANGE_EFFECT, STAR_PARTS_EFFECT, BAD_EFFECT};
  for (int i = 0; i < 3; ++i) {
    SceneNode* copy = templates.Instantiate(paths[i], Scene());
    ASSERT_NE(copy, nullptr);
    copy->SetLocalPosition({(i - 1) * 2.6f, 1.3f, 0});
    copy->GetComponent<platform::ParticleEmitter>()->Play();
  }
  Run(14);
  Shoot("effects");
}

}  // namespace
}  // namespace content
