// The props as scene data, headless: every builder makes a subtree with its
// renderers, a sensible size and its game components set up; kinds share
// one mesh and one material however many copies there are; the three burst
// prefabs are registered, instantiable and wait to be played; the rain
// falls from the cloud to the road and no further.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "content/props/prop_library.h"
#include "content/props/props.h"
#include "effects/cloud_mover.h"
#include "effects/collect_glow_effect.h"
#include "effects/fairy.h"
#include "effects/lerp_mover.h"
#include "effects/project_rotator.h"
#include "effects/romb_rotator.h"
#include "effects/water_area.h"
#include "effects/water_property_block_setter.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/templates/templates.h"
#include "track/bad_cloud.h"
#include "track/collectible.h"

namespace content {
namespace {

using game::CollectibleType;
using platform::Bounds;
using platform::MeshRenderer;
using platform::SceneNode;
using platform::Vec3;

// Builds props in an engine on the headless backend and judges them by their nodes, components and
// bounds, without drawing anything. A test calls a Build function, looks up the components it
// should have set up, and steps frames with Run where movement or timing matters. RenderBounds
// measures the visible model and InBox tells whether a point lies in a box, edges included, which
// together tie a trigger to the model it belongs to. Meshes and materials come from a library kept
// per scene, so the sharing checks compare addresses within one scene.
bool InBox(const platform::Aabb& box, Vec3 p) {
  return p.x >= box.min.x && p.y >= box.min.y && p.z >= box.min.z && p.x <= box.max.x && p.y <= box.max.y &&
         p.z <= box.max.z;
}

// GoogleTest makes a new fixture for each test, so every test starts with its own engine and
// scene, and nodes or templates left by one cannot show up in another's searches.
class Props : public ::testing::Test {
 protected:
  Props() : engine_(std::make_unique<platform::HeadlessBackend>()) {}
  platform::Scene& Scene() { return engine_.GetScene(); }
  // The tests count 60 frames as one second, so Run(30) is half a second of game time.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step();
  }
  // World box around every renderer under `root`.
  static Bounds RenderBounds(const SceneNode& root) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    // Grows renderer by renderer; a prop with none leaves the box as it began, which the
    // decoration test catches with IsEmpty.
    Bounds b;
    for (MeshRenderer* r : renderers) b.Encapsulate(r->WorldBounds());
    return b;
  }
  platform::Engine engine_;
};

// ---- items ----

struct ItemCase {
  ItemKind kind;
  CollectibleType type;
};

// The table is written out by hand, so the type in the component and the one from
// CollectibleTypeOf are both held against an independent list.
TEST_F(Props, EveryItemIsACollectibleWithAModelOfItsKind) {
  const ItemCase cases[] = {
      {ItemKind::Star, CollectibleType::Star},          {ItemKind::Shoe, CollectibleType::Star},
      {ItemKind::Gem, CollectibleType::Star},           {ItemKind::Coin, CollectibleType::Star},
      {ItemKind::Cake, CollectibleType::Food},          {ItemKind::Burger, CollectibleType::Food},
      {ItemKind::Apple, CollectibleType::Food},         {ItemKind::Strawberry, CollectibleType::Food},
      {ItemKind::Mud, CollectibleType::BadThing},       {ItemKind::Trash, CollectibleType::BadThing},
      {ItemKind::BrokenMirror, CollectibleType::BadThing},
  };
  // Fails as soon as a kind is added to the enum without a row here, so a new item cannot go
  // untested.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(ITEM_KIND_COUNT));
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(ItemKindName(c.kind)));
    // Built without a parent or options, so the item stands at the scene's origin and the heights
    // checked below can be read as heights above the road.
    SceneNode& item = BuildItem(Scene(), nullptr, c.kind);
    EXPECT_TRUE(item.ActiveSelf());
    EXPECT_EQ(item.Tag(), "Collectible");
    auto* collectible = item.GetComponent<game::Collectible>();
    ASSERT_NE(collectible, nullptr);
    EXPECT_EQ(collectible->_type, c.type);
    // No value was given in the options, so the kind's default applies.
    EXPECT_EQ(collectible->_value, DefaultItemValue(c.kind));
    EXPECT_EQ(CollectibleTypeOf(c.kind), c.type);
    auto* trigger = item.GetComponent<platform::SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);

    MeshRenderer* r = PropRenderer(item);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->GetMesh());
    // A plain box has 12 triangles, so a placeholder cube would not pass.
    EXPECT_GT(r->GetMesh()->TriangleCount(), 20u);
    EXPECT_TRUE(r->SharedMaterial());
    // Hand-sized to armful-sized; at most a few centimetres pushed into the
    // road (the mud's mound is), never lost under it.
    const Bounds b = RenderBounds(item);
    const Vec3 size = b.Size();
    EXPECT_GT(std::max({size.x, size.y, size.z}), 0.35f);
    EXPECT_LT(std::max({size.x, size.y, size.z}), 1.6f);
    EXPECT_GT(b.min.y, -0.1f);
    EXPECT_GT(b.max.y, 0.1f);
    // The trigger reaches the model.
    const platform::Aabb t = trigger->WorldBounds();
    // Tests the middle of the model against the box around the trigger sphere; parts of the model
    // may still stick out.
    EXPECT_TRUE(InBox(t, b.Center())) << "the trigger misses the model";
  }
}

// The loops over kinds cast 0 to ITEM_KIND_COUNT - 1 to the enum, so its values have to stay
// consecutive from 0.
TEST_F(Props, GoodAndFoodItemsSpinAndBobWhileBadOnesLieStill) {
  for (int i = 0; i < ITEM_KIND_COUNT; ++i) {
    const auto kind = static_cast<ItemKind>(i);
    SCOPED_TRACE(std::string(ItemKindName(kind)));
    SceneNode& item = BuildItem(Scene(), nullptr, kind);
    // The rotator is looked up on the "Model" child, apart from the root that carries the
    // collectible and its trigger.
    auto* spin = item.Find("Model")->GetComponent<game::RombRotator>();
    // Only mud and trash lie still. The broken mirror is a BadThing too, but it is not excepted
    // here and must spin and bob like the good items.
    if (kind == ItemKind::Mud || kind == ItemKind::Trash) {
      EXPECT_EQ(spin, nullptr);
      continue;
    }
    ASSERT_NE(spin, nullptr);
    EXPECT_GT(spin->rotation.y, 0);
    EXPECT_TRUE(spin->_jumpEnabled);
    EXPECT_GT(spin->jumpHeight, 0);
    EXPECT_LT(spin->jumpHeight, 0.2f) << "bobs within reach of the trigger";
  }
  // With motion switched off the rotator is not added at all, rather than added and disabled.
  ItemOptions still;
  still.motion = false;
  EXPECT_EQ(BuildItem(Scene(), nullptr, ItemKind::Star, still).Find("Model")->GetComponent<game::RombRotator>(), nullptr);
}

// A fraction and a negative number both have to arrive unrounded and unclamped, which is why the
// floats are compared exactly.
TEST_F(Props, AnItemTakesTheValueTheLevelGives) {
  ItemOptions o;
  o.value = 2.7f;
  EXPECT_EQ(BuildItem(Scene(), nullptr, ItemKind::Star, o).GetComponent<game::Collectible>()->_value, 2.7f);
  o.value = -5;
  EXPECT_EQ(BuildItem(Scene(), nullptr, ItemKind::Mud, o).GetComponent<game::Collectible>()->_value, -5.0f);
}

// With 11 kinds, 300 items make 27 full rounds and 3 more, so every kind is built at least 27
// times.
TEST_F(Props, HundredsOfItemsShareOneMeshAndOneMaterialPerKind) {
  std::set<const platform::Mesh*> meshes;
  std::set<const platform::Material*> materials;
  // Holds the mesh of each kind's first copy, indexed by kind; later copies are compared with it,
  // which also catches a mix-up between kinds that the set sizes alone would miss.
  std::vector<const platform::Mesh*> first(ITEM_KIND_COUNT, nullptr);
  for (int n = 0; n < 300; ++n) {
    const auto kind = static_cast<ItemKind>(n % ITEM_KIND_COUNT);
    MeshRenderer* r = PropRenderer(BuildItem(Scene(), nullptr, kind));
    meshes.insert(r->GetMesh().get());
    materials.insert(r->SharedMaterial().get());
    if (!first[n % ITEM_KIND_COUNT]) first[n % ITEM_KIND_COUNT] = r->GetMesh().get();
    EXPECT_EQ(r->GetMesh().get(), first[n % ITEM_KIND_COUNT]);
  }
  // Exactly one mesh per kind: fewer would mean that two kinds look alike, more that copies are
  // not shared.
  EXPECT_EQ(meshes.size(), static_cast<size_t>(ITEM_KIND_COUNT));
  // Fewer materials than kinds, so several kinds have to share one.
  EXPECT_LE(materials.size(), 6u);
  // Running leaves the shared material alone: no renderer took a private copy.
  Run(3);
  std::vector<MeshRenderer*> all;
  Scene().FindComponents(all);
  // A private copy taken while running would undo the sharing counted above, so every renderer in
  // the scene is checked after the components have had a few frames.
  for (MeshRenderer* r : all) EXPECT_FALSE(r->HasPrivateMaterial(0)) << r->Node().Name();
}

TEST_F(Props, KindNamesRoundTripAndUnknownNamesAreRefused) {
  ASSERT_EQ(ItemKindNames().size(), static_cast<size_t>(ITEM_KIND_COUNT));
  for (int i = 0; i < ITEM_KIND_COUNT; ++i) {
    const auto kind = static_cast<ItemKind>(i);
    // Holds only if the name is known and leads back to the same kind, so two kinds cannot share a
    // name.
    EXPECT_EQ(ItemKindFromName(ItemKindName(kind)), kind);
  }
  for (int i = 0; i < DECOR_KIND_COUNT; ++i) {
    const auto kind = static_cast<DecorKind>(i);
    EXPECT_EQ(DecorKindFromName(DecorKindName(kind)), kind);
  }
  EXPECT_FALSE(ItemKindFromName("Star"));  // names are lower case, as level files write them
  EXPECT_FALSE(ItemKindFromName(""));
  // A "tree" is valid as scenery in a level file, but scenery kinds are not decorations.
  EXPECT_FALSE(DecorKindFromName("tree"));
}

// ---- rain cloud ----

TEST_F(Props, RainCloudIsWiredToItsRendererAndRain) {
  RainCloudOptions o;
  o.affectValue = 6;
  SceneNode& root = BuildRainCloud(Scene(), nullptr, o);
  SceneNode* cloud = root.Find("Cloud");
  ASSERT_NE(cloud, nullptr);
  auto* bad = cloud->GetComponent<game::BadCloud>();
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->_affectValue, 6);
  // The fade and the rain work through these two references, so they must be set by the builder.
  ASSERT_TRUE(bad->_cloudRenderer);
  ASSERT_TRUE(bad->_rainEmitter);
  EXPECT_NE(&bad->_cloudRenderer->Node(), cloud) << "the fade hides the renderer's node, not the cloud's";
  // The colour the fade writes is there, solid, on a material that can fade.
  const auto& material = bad->_cloudRenderer->SharedMaterial();
  ASSERT_TRUE(material);
  EXPECT_TRUE(material->Has("_BaseColor"));
  EXPECT_EQ(material->GetColour("_BaseColor").a, 1.0f);
  EXPECT_TRUE(material->IsTransparent());
  // Running under the cloud touches its trigger.
  auto* trigger = cloud->GetComponent<platform::BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  const platform::Aabb t = trigger->WorldBounds();
  // One point at body height in the middle, the next low down and 0.8 m to the side: the trigger
  // must reach down to the road although the puffs themselves hang above 2 m.
  EXPECT_TRUE(InBox(t, {0, 1.0f, 0}));
  EXPECT_TRUE(InBox(t, {0.8f, 0.1f, 0}));
  const Bounds puffs = RenderBounds(root);
  EXPECT_GT(puffs.min.y, 2.0f) << "over her head";
  // The width asked for is measured across the road, along x, with half a metre of play for the
  // shape of the puffs.
  EXPECT_NEAR(puffs.Size().x, o.widthM, 0.5f);
}

TEST_F(Props, RainFallsInThinStreaksFromTheCloudToTheRoad) {
  SceneNode& root = BuildRainCloud(Scene(), nullptr);
  platform::ParticleEmitter* rain = root.Find("Cloud")->GetComponent<game::BadCloud>()->_rainEmitter.Get();
  EXPECT_TRUE(rain->looping);
  EXPECT_TRUE(rain->texture) << "streaks, not dots";
  // At more than 5 m/s a drop covers 2 m in under 0.4 s, so a full second lets the early drops
  // finish their fall. Drops that lived too long would by now be found under the road.
  Run(60);
  EXPECT_TRUE(rain->IsPlaying());
  const platform::ParticlePool& p = rain->Particles();
  // Without enough live drops the loop below would pass with nothing to check.
  ASSERT_GT(p.count, 20u);
  // The underside of the puffs; drops may start up to 0.3 m above it, inside the cloud, but not
  // higher.
  const float bottom = RenderBounds(root).min.y;
  for (size_t i = 0; i < p.count; ++i) {
    EXPECT_LT(p.velocity[i].y, -5.0f);
    EXPECT_LT(p.position[i].y, bottom + 0.3f);
    EXPECT_GT(p.position[i].y, -0.2f) << "no drop sinks through the road";
  }
}

// ---- effect prefabs ----

TEST_F(Props, TheThreeBurstsAreRegisteredAndWaitToBePlayed) {
  platform::Templates& templates = engine_.GetTemplates();
  // Has to come before Has and Instantiate, which look the paths up in these templates.
  RegisterEffectTemplates(templates);
  for (std::string_view path : {DRESS_CHANGE_EFFECT, STAR_PARTS_EFFECT, BAD_EFFECT}) {
    SCOPED_TRACE(std::string(path));
    ASSERT_TRUE(templates.Has(path));
    // Copies from earlier rounds stay in the scene, so each round checks only the emitter of its
    // own copy.
    SceneNode* copy = templates.Instantiate(path, Scene());
    ASSERT_NE(copy, nullptr);
    auto* e = copy->GetComponentInChildren<platform::ParticleEmitter>(true);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->looping);
    EXPECT_FALSE(e->bursts.empty());
    // Frames pass before Play on purpose: a burst that started by itself would already show
    // particles here.
    Run(2);
    EXPECT_EQ(e->ParticleCount(), 0u) << "plays only when asked";
    e->Play();
    Run(3);
    EXPECT_GT(e->ParticleCount(), 10u);
    // Two and a half seconds, enough for every one of the three bursts to run out.
    Run(150);
    EXPECT_FALSE(e->IsAlive()) << "a one-shot burst ends by itself";
  }
  // The loop uses the constants for registering and for looking up, so a changed path would still
  // pass there; the spelled-out strings pin the paths themselves.
  EXPECT_EQ(std::string(DRESS_CHANGE_EFFECT), "Prefs/dressChangeEffect");
  EXPECT_EQ(std::string(STAR_PARTS_EFFECT), "Prefs/starPartsEffect");
  EXPECT_EQ(std::string(BAD_EFFECT), "Prefs/badEffect");
}

// ---- fairy and glow ----

TEST_F(Props, FairyFliesOneTurnWithItsTrailAndHidesAfter) {
  // Follows the fairy through her states in order: hidden after building, flying after Activate,
  // hidden again once TIME is over. Each Run moves her to the next state, so the checks cannot be
  // reordered.
  SceneNode& root = BuildFairy(Scene(), nullptr);
  auto* fairy = root.GetComponent<game::Fairy>();
  ASSERT_NE(fairy, nullptr);
  ASSERT_TRUE(fairy->_model);
  ASSERT_TRUE(fairy->_emitter);
  EXPECT_FALSE(fairy->_emitter->Node().IsChildOf(fairy->_model.Get())) << "the trail outlives the hidden model";
  EXPECT_FALSE(fairy->_heightCurve.Empty());
  EXPECT_FALSE(fairy->_rangeCurve.Empty());
  EXPECT_NEAR(fairy->_heightCurve.Evaluate(0), 1.0f, 1e-4f) << "the flight starts where Activate puts her";
  Run(2);
  EXPECT_FALSE(fairy->_model->ActiveSelf());

  // Stands at the origin, so the fairy's own x and z give her distance from the heroine.
  SceneNode* heroine = Scene().CreateNode("Heroine");
  fairy->Activate(heroine);
  Run(30);
  EXPECT_TRUE(fairy->_model->ActiveInHierarchy());
  EXPECT_GT(fairy->_emitter->ParticleCount(), 5u);
  // Around her body during the flight: within reach, above the road.
  const Vec3 p = root.Position();
  EXPECT_GT(p.y, 0.2f);
  // Height is left out, so this limits only how wide she circles.
  EXPECT_LT(glm::length(Vec3{p.x, 0, p.z}), 2.0f);
  // Runs the full flight time again on top of the 30 frames already flown, plus 5 spare, so the
  // end is surely passed.
  Run(static_cast<int>(fairy->TIME * 60) + 5);
  EXPECT_FALSE(fairy->Active());
  EXPECT_FALSE(fairy->_model->ActiveSelf());
  EXPECT_FALSE(fairy->_emitter->IsPlaying());
}

TEST_F(Props, CollectGlowHasItsSphereAndBothMaterials) {
  SceneNode* heroine = Scene().CreateNode("Heroine");
  SceneNode& root = BuildCollectGlow(Scene(), heroine);
  auto* glow = root.GetComponent<game::CollectGlowEffect>();
  ASSERT_NE(glow, nullptr);
  ASSERT_TRUE(glow->_glowSphere);
  ASSERT_TRUE(glow->_goodMaterial);
  ASSERT_TRUE(glow->_badMaterial);
  EXPECT_NE(glow->_goodMaterial, glow->_badMaterial);
  auto* r = glow->_glowSphere->GetComponentInChildren<MeshRenderer>(true);
  ASSERT_NE(r, nullptr);
  // Compares the material itself, not its colour, so a copy of the good material would fail.
  EXPECT_EQ(r->SharedMaterial(), glow->_goodMaterial) << "the scene's sphere starts with the good material";
  // At full glow the sphere wraps her: about a metre around her middle.
  const float radius = r->GetMesh()->LocalBounds().Extents().x * glow->MAX_SCALE;
  // The radius is the mesh's half width times the largest scale, so the two must be changed
  // together: a half width of 0.5 m would need a MAX_SCALE of about 2.
  EXPECT_NEAR(radius, 1.0f, 0.1f);
}

// ---- decorations and water ----

TEST_F(Props, DecorationsMoveByThemselves) {
  for (int i = 0; i < DECOR_KIND_COUNT; ++i) {
    const auto kind = static_cast<DecorKind>(i);
    SCOPED_TRACE(std::string(DecorKindName(kind)));
    SceneNode& root = BuildDecoration(Scene(), nullptr, kind);
    const Bounds b = RenderBounds(root);
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_LT(std::max({b.Size().x, b.Size().y, b.Size().z}), 6.0f);
    // Each kind moves by a different component, looked for here. A kind without a case gets only
    // the size checks above.
    switch (kind) {
      case DecorKind::FlowerBed: EXPECT_NE(root.GetComponentInChildren<game::ProjectRotator>(), nullptr); break;
      case DecorKind::Balloon: {
        auto* mover = root.GetComponentInChildren<game::LerpMover>();
        ASSERT_NE(mover, nullptr);
        ASSERT_TRUE(mover->_pointA);
        ASSERT_TRUE(mover->_pointB);
        // The mover goes between its two points, so B above A is what makes the balloons rise.
        EXPECT_GT(mover->_pointB->Position().y, mover->_pointA->Position().y);
        break;
      }
      case DecorKind::FloatingHeart: {
        auto* spin = root.GetComponentInChildren<game::RombRotator>();
        ASSERT_NE(spin, nullptr);
        // The same component that spins the items, here with its scaling switched on.
        EXPECT_TRUE(spin->_scalingEnabled);
        break;
      }
      case DecorKind::LampPost:
        EXPECT_NE(root.GetComponentInChildren<platform::ParticleEmitter>(), nullptr) << "its glow";
        EXPECT_GT(b.Size().y, 2.5f);
        break;
      // Looked for on the root itself, not in the children as for the other kinds.
      case DecorKind::DriftCloud: EXPECT_NE(root.GetComponent<game::CloudMover>(), nullptr); break;
    }
  }
  // The balloons really rise.
  SceneNode& balloons = BuildDecoration(Scene(), nullptr, DecorKind::Balloon);
  // Read before the frames run, since the height is compared with where the bunch began.
  const float start = balloons.Find("Bunch")->Position().y;
  Run(60);
  EXPECT_GT(balloons.Find("Bunch")->Position().y, start + 0.1f);
}

// The first number of the size runs along x and the second along z, so 6 by 4 would show the two
// being swapped.
TEST_F(Props, WaterAreaCarriesItsSurfaceParameters) {
  WaterLook look;
  look.sizeM = {6, 4};
  look.waterColor = platform::Rgba::Hex(0x33AAEE, 0.8f);
  SceneNode& root = BuildWater(Scene(), nullptr, look);
  EXPECT_EQ(root.Tag(), "Water");
  auto* area = root.GetComponent<game::WaterArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->waterProperties);
  MeshRenderer* surface = PropRenderer(root);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->SharedMaterial()->Shader(), platform::shader::Water);
  // The material already reads every water name; the area's block puts its own values on.
  for (const char* name : {"_WaterColor", "_BorderColor", "_Tiling", "_DistTiling", "_MoveDirection", "_TextureVisibility",
                           "_WaterHeight", "_WaterDeep", "_WaterDepth", "_WaterMinAlpha", "_BorderWidth"})
    EXPECT_TRUE(surface->SharedMaterial()->Has(name)) << name;
  // The colour sits in this renderer's property block and not in the shared material, so one
  // water's look does not change another's.
  EXPECT_EQ(surface->PropertyBlock().GetColour("_WaterColor"), look.waterColor);
  const Bounds b = RenderBounds(root);
  EXPECT_NEAR(b.Size().x, 6, 0.01f);
  EXPECT_NEAR(b.Size().z, 4, 0.01f);
  auto* volume = root.GetComponent<platform::BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger);
  // A point 0.3 m under the surface: the trigger has depth and is not a flat sheet.
  EXPECT_TRUE(InBox(volume->WorldBounds(), {0, -0.3f, 0}));
}

TEST_F(Props, TheLibraryMakesEachResourceOncePerScene) {
  PropLibrary& lib = Scene().System<PropLibrary>();
  EXPECT_EQ(lib.Item(ItemKind::Cake).get(), lib.Item(ItemKind::Cake).get());
  // Asking by material and asking by item kind must end at the same object, or coins would bring a
  // second gold.
  EXPECT_EQ(lib.Material(PropMaterial::Gold).get(), lib.ItemMaterial(ItemKind::Coin).get());
  EXPECT_EQ(lib.Sprite(PropSprite::RainStreak).get(), lib.Sprite(PropSprite::RainStreak).get());
  // Both scenes are alive when the addresses are compared, so a difference means separate
  // resources and not memory used again.
  platform::Scene other;
  EXPECT_NE(other.System<PropLibrary>().Item(ItemKind::Cake).get(), lib.Item(ItemKind::Cake).get());
}

}  // namespace
}  // namespace content
