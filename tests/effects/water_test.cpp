// Water: the property block of a surface, and the material switch of an
// object that wades in and out.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "effects/water_area.h"
#include "effects/water_material_switcher.h"
#include "effects/water_property_block_setter.h"
#include "game/headless_game.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

using game::WaterPropertyBlockSetter;
using platform::Vec4;

namespace {

// Gives each surface a mesh and a material of its own, so surfaces in a test share only what the
// setter writes to them.
platform::MeshRenderer* Surface(game_test::HeadlessGame& g, const char* name) {
  return g.Scene().CreateNode(name)->AddComponent<platform::MeshRenderer>(
      std::make_shared<platform::Mesh>(platform::MakeBox({4, 0.1f, 4})), platform::Material::Create(platform::shader::Water));
}

// A setter with every value distinct, made the way the content makes it
// (fields first, then its node wakes).
WaterPropertyBlockSetter* Setter(game_test::HeadlessGame& g, std::vector<platform::Ref<platform::MeshRenderer>> renderers,
                                 bool textures) {
  platform::SceneNode* node = g.Scene().CreateNode("WaterSettings");
  node->SetActive(false);
  auto* s = node->AddComponent<WaterPropertyBlockSetter>();
  s->waterRenderers = std::move(renderers);
  s->waterColor = {0.1f, 0.5f, 0.8f, 0.7f};
  s->borderColor = {1, 0.9f, 0.8f, 1};
  s->waterTile = {2, 3};
  s->distortionTile = {4, 5};
  s->moveDirection = {0.6f, -0.8f};
  if (textures) {
    // The textures are empty objects. The tests only compare which object the block holds, never
    // its contents.
    s->waterTex = std::make_shared<platform::Texture>();
    s->distortionTex = std::make_shared<platform::Texture>();
  }
  s->textureVisibility = 0.25f;
  s->waterHeight = 0.4f;
  s->waterDeep = 1.5f;
  s->waterDepthParam = 2.5f;
  s->waterMinAlpha = 0.3f;
  s->borderWidth = 0.15f;
  node->SetActive(true);
  return s;
}

// Keeps the block's own order, so one comparison checks which parameters are present and in what
// sequence. The result holds views, not copies of the names.
std::vector<std::string_view> Names(const platform::MaterialPropertyBlock& b) {
  std::vector<std::string_view> out;
  for (const auto& e : b.Entries()) out.push_back(e.id.Name());
  return out;
}

}  // namespace

TEST(WaterPropertyBlockSetter, WritesEveryParameterUnderItsShaderNameInOrderOntoEverySurface) {
  game_test::HeadlessGame g;
  platform::MeshRenderer* a = Surface(g, "A");
  platform::MeshRenderer* b = Surface(g, "B");
  // The unset entry stands between the two surfaces: a loop that stopped at it would leave the
  // second one without parameters.
  WaterPropertyBlockSetter* s = Setter(g, {a, nullptr, b}, /*textures=*/true);
  const platform::MaterialPropertyBlock& block = s->MaterialPropertyBlock();

  EXPECT_EQ(Names(block), (std::vector<std::string_view>{"_WaterColor", "_BorderColor", "_Tiling", "_DistTiling",
                                                        "_MoveDirection", "_WaterTex", "_DistTex", "_TextureVisibility",
                                                        "_WaterHeight", "_WaterDeep", "_WaterDepth", "_WaterMinAlpha",
                                                        "_BorderWidth"}));
  EXPECT_EQ(block.GetColour("_WaterColor"), (platform::Rgba{0.1f, 0.5f, 0.8f, 0.7f}));
  EXPECT_EQ(block.GetColour("_BorderColor"), (platform::Rgba{1, 0.9f, 0.8f, 1}));
  // Shader vectors have four components, so a two-part tile is padded with zeros.
  EXPECT_EQ(block.GetVector("_Tiling"), (Vec4{2, 3, 0, 0}));
  EXPECT_EQ(block.GetVector("_DistTiling"), (Vec4{4, 5, 0, 0}));
  // The second component of the 2D direction goes into z, not y: (0.6, -0.8) becomes (0.6, 0,
  // -0.8, 0).
  EXPECT_EQ(block.GetVector("_MoveDirection"), (Vec4{0.6f, 0, -0.8f, 0}));  // flow in the surface plane
  // Comparing shared pointers checks that it is the very same texture object.
  EXPECT_EQ(block.GetTexture("_WaterTex"), s->waterTex);
  EXPECT_EQ(block.GetTexture("_DistTex"), s->distortionTex);
  EXPECT_FLOAT_EQ(block.GetFloat("_TextureVisibility"), 0.25f);
  EXPECT_FLOAT_EQ(block.GetFloat("_WaterHeight"), 0.4f);
  EXPECT_FLOAT_EQ(block.GetFloat("_WaterDeep"), 1.5f);
  EXPECT_FLOAT_EQ(block.GetFloat("_WaterDepth"), 2.5f);
  EXPECT_FLOAT_EQ(block.GetFloat("_WaterMinAlpha"), 0.3f);
  EXPECT_FLOAT_EQ(block.GetFloat("_BorderWidth"), 0.15f);

  EXPECT_EQ(Names(a->PropertyBlock()), Names(block));
  EXPECT_EQ(Names(b->PropertyBlock()), Names(block));  // past the unset entry
  EXPECT_FLOAT_EQ(b->PropertyBlock().GetFloat("_WaterDeep"), 1.5f);
}

TEST(WaterPropertyBlockSetter, TexturesThatAreNotSetAreLeftOut) {
  game_test::HeadlessGame g;
  WaterPropertyBlockSetter* s = Setter(g, {}, /*textures=*/false);
  EXPECT_FALSE(s->MaterialPropertyBlock().Has("_WaterTex"));
  EXPECT_FALSE(s->MaterialPropertyBlock().Has("_DistTex"));
  // Thirteen parameters less the two textures. The block is built even though the list of surfaces
  // is empty.
  EXPECT_EQ(s->MaterialPropertyBlock().Entries().size(), 11u);
}

namespace {

// Two overlapping pools and a walker that starts dry. The pond covers x from -1 to 1 and the lake
// from 0 to 2, so x = -0.5 is in the pond only, 0.5 in both and 1.5 in the lake only, with the
// walker's radius of 0.3 counted in.
struct WadeTest : ::testing::Test {
  WadeTest() {
    setter = Setter(g, {}, true);
    pond = Pool("Pond", {0, 0, 0}, setter);
    other = Setter(g, {}, false);
    other->waterColor = {0, 1, 0, 1};
    // The colour was changed after the setter woke and filled its block, so the block has to be
    // written again. Without this call the lake would still carry the same colour as the pond.
    other->SetUpPropertyBlock(other->materialPropertyBlock);
    lake = Pool("Lake", {1, 0, 0}, other);

    walker = g.Scene().CreateNode("Walker");
    walker->SetActive(false);
    // Far outside both volumes, so each test begins with the plain material and causes the first
    // entry itself.
    walker->SetPosition({0, 0, 20});
    walker->AddComponent<platform::SphereCollider>(0.3f);
    body = g.Scene().CreateNode("Body", walker)->AddComponent<platform::MeshRenderer>(
        std::make_shared<platform::Mesh>(platform::MakeSphere(0.3f)), diffuse);
    // Set before the switcher wakes. The wading test expects exactly this tint back after the
    // walker has left the water.
    body->EditPropertyBlock().SetColour("_BaseColor", {1, 0.5f, 0.5f, 1});  // its own tint
    auto* sw = walker->AddComponent<game::WaterMaterialSwitcher>();
    sw->renderer = body;
    sw->waterMaterial = water;
    sw->diffuseMaterial = diffuse;
    walker->SetActive(true);
    g.Step(2);
  }
  // A volume needs all of this to affect a walker: the tag, a trigger collider, and an area with
  // its properties set. The last test takes the tag and the properties away in turn.
  platform::SceneNode* Pool(const char* name, platform::Vec3 at, WaterPropertyBlockSetter* s) {
    platform::SceneNode* node = g.Scene().CreateNode(name);
    node->SetTag("Water");
    node->SetPosition(at);
    node->AddComponent<platform::BoxCollider>(platform::Vec3{2, 2, 2})->isTrigger = true;
    node->AddComponent<game::WaterArea>()->waterProperties = s;
    return node;
  }
  void MoveTo(platform::Vec3 p) {
    walker->SetPosition(p);
    g.Step(3);  // at least one physics step
  }
  game_test::HeadlessGame g;
  std::shared_ptr<platform::Material> water = platform::Material::Create(platform::shader::Water);
  std::shared_ptr<platform::Material> diffuse = platform::Material::Create(platform::shader::Lit);
  WaterPropertyBlockSetter* setter;
  WaterPropertyBlockSetter* other;
  platform::SceneNode* pond;
  platform::SceneNode* lake;
  platform::SceneNode* walker;
  platform::MeshRenderer* body;
};

}  // namespace

TEST_F(WadeTest, InTheWaterItTakesTheWaterMaterialAndTheAreasParametersAndOutItGetsItsOwnBack) {
  MoveTo({-0.5f, 0, 0});  // in the pond only
  EXPECT_EQ(body->SharedMaterial(), water);
  EXPECT_EQ(body->PropertyBlock().GetColour("_WaterColor"), setter->waterColor);
  // The area's parameters replace the walker's block as a whole and are not merged into it, so its
  // own tint is gone while it wades.
  EXPECT_FALSE(body->PropertyBlock().Has("_BaseColor"));

  MoveTo({0, 0, 20});
  EXPECT_EQ(body->SharedMaterial(), diffuse);
  EXPECT_FALSE(body->PropertyBlock().Has("_WaterColor"));
  EXPECT_EQ(body->PropertyBlock().GetColour("_BaseColor"), (platform::Rgba{1, 0.5f, 0.5f, 1}));
}

TEST_F(WadeTest, LeavingOneVolumeWhileStillInAnotherGivesThePlainMaterialAtOnce) {
  MoveTo({-0.5f, 0, 0});  // pond
  // Entering the lake while still in the pond switches to the lake's parameters: the volume
  // entered last wins.
  MoveTo({0.5f, 0, 0});   // pond and lake: the lake's parameters
  EXPECT_EQ(body->PropertyBlock().GetColour("_WaterColor"), (platform::Rgba{0, 1, 0, 1}));
  // A single exit is enough to restore the plain material, even though the lake was entered and
  // never left. Counting the volumes the walker is in would change this behaviour.
  MoveTo({1.5f, 0, 0});   // out of the pond, still in the lake
  EXPECT_EQ(body->SharedMaterial(), diffuse);
  EXPECT_FALSE(body->PropertyBlock().Has("_WaterColor"));
}

TEST_F(WadeTest, VolumesWithoutTheWaterTagOrWithoutAnAreaChangeNothing) {
  pond->SetTag("Untagged");
  MoveTo({-0.5f, 0, 0});
  EXPECT_EQ(body->SharedMaterial(), diffuse);
  // The walker leaves before the next case is set up, so that the second move is a fresh entry
  // into the pond.
  MoveTo({0, 0, 20});
  pond->SetTag("Water");
  // The area component stays on the pond; only its properties are unset.
  pond->GetComponent<game::WaterArea>()->waterProperties = nullptr;
  MoveTo({-0.5f, 0, 0});
  EXPECT_EQ(body->SharedMaterial(), diffuse);
}
