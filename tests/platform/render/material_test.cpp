// Materials and their values: shared materials against a renderer's own copy,
// named properties of each kind (unknown names kept, data aliases), shader
// defaults, and property blocks overriding per renderer.
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/log/log.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

// Checks who owns a material and where a drawn value comes from. A renderer starts with shared
// materials; GetMaterial and Materials replace them with private copies on first request, while
// property blocks override values without any copy. Names turn into PropertyIds, with aliases
// resolved on the way, and the ids key the values in both materials and blocks. ResolveProperty
// joins the two, looking in the block first and then in the material.
std::shared_ptr<const Mesh> UnitBox() { return std::make_shared<const Mesh>(MakeBox(Vec3(1))); }

// ---- shared and private materials ----

TEST(MeshRendererMaterials, AskingForItsOwnMaterialCopiesOnceAndLeavesTheSharedOneAlone) {
  Scene scene;
  const auto skin = Material::Create(shader::Lit, Rgba(1, 0.8f, 0.7f), "Skin");
  // Gives the material a texture, so that the copy can be shown to hold the same pointer rather
  // than a second texture.
  skin->SetTexture(prop::MainTex, std::make_shared<Texture>(2, 2));
  auto* a = scene.CreateNode("A")->AddComponent<MeshRenderer>(UnitBox(), skin);
  auto* b = scene.CreateNode("B")->AddComponent<MeshRenderer>(UnitBox(), skin);
  EXPECT_EQ(a->SharedMaterial(), skin);
  EXPECT_FALSE(a->HasPrivateMaterial(0));

  // This call changes the renderer as well as returning a material: the copy takes the shared
  // one's place in slot 0. Code that only wants to read should use SharedMaterial.
  const std::shared_ptr<Material> own = a->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, skin);
  EXPECT_EQ(own->name, "Skin (Instance)");
  EXPECT_EQ(a->GetMaterial(), own) << "asking twice gives the same copy";
  EXPECT_EQ(a->SharedMaterial(), own) << "the renderer now draws with its copy";
  EXPECT_TRUE(a->HasPrivateMaterial(0));
  EXPECT_EQ(own->GetTexture(prop::MainTex), skin->GetTexture(prop::MainTex)) << "textures are shared";

  own->SetMainColour(Rgba(0, 1, 0));
  own->SetFloat(prop::Fatness, 0.2f);
  EXPECT_EQ(skin->MainColour(), Rgba(1, 0.8f, 0.7f));
  EXPECT_FLOAT_EQ(skin->GetFloat(prop::Fatness), 0.0f);
  EXPECT_EQ(b->SharedMaterial(), skin) << "the other renderer keeps the shared one";
  // A count of 3 would mean that renderer A, or its copy, still held on to the original.
  EXPECT_EQ(skin.use_count(), 2) << "held by the test and by B only";

  // Handing it a shared material again drops the copy; the next ask copies anew.
  a->SetSharedMaterial(skin);
  EXPECT_FALSE(a->HasPrivateMaterial(0));
  const auto again = a->GetMaterial();
  // The test still holds the old copy, so its address cannot have been reused and a different
  // pointer really means a new object.
  EXPECT_NE(again, own);
  // The new copy starts from the shared colour, not from the green set on the dropped one.
  EXPECT_EQ(again->MainColour(), Rgba(1, 0.8f, 0.7f));
}

TEST(MeshRendererMaterials, SlotsCopyEachOnceAndEmptySlotsGiveNothing) {
  Scene scene;
  const auto body = Material::Create(shader::Lit, Rgba(1, 0, 0), "Body");
  const auto glass = Material::Create(shader::Transparent, Rgba(1, 1, 1, 0.5f), "Glass");
  auto* r = scene.CreateNode("R")->AddComponent<MeshRenderer>(UnitBox());
  EXPECT_EQ(r->GetMaterial(), nullptr);
  EXPECT_EQ(r->SharedMaterial(), nullptr);
  r->SetSharedMaterial(glass, 2);  // grows the list: slots 0 and 1 empty
  ASSERT_EQ(r->SharedMaterials().size(), 3u);
  EXPECT_EQ(r->GetMaterial(1), nullptr);
  // A slot past the end gives null just as an empty one does, so callers must check the result in
  // both cases.
  EXPECT_EQ(r->GetMaterial(7), nullptr);
  // Replaces the whole list, including the two empty slots. Body is listed twice to see whether
  // copies are made per slot or per material.
  r->SetSharedMaterials({body, body, glass});

  const auto& copies = r->Materials();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[0], body);
  EXPECT_NE(copies[0], copies[1]) << "one copy per slot, even of the same material";
  EXPECT_EQ(copies[2]->name, "Glass (Instance)");
  // Kept as a separate pointer because copies is only a reference; if it refers to the renderer's
  // own list, comparing through it later would compare the list with itself.
  const auto first = copies[0];
  r->Materials();
  EXPECT_EQ(r->SharedMaterials()[0], first) << "made once";
}

// ---- properties ----

TEST(MaterialProperties, NamedValuesOfEachKindWithFallbacksForMissingOrOtherKinds) {
  Material m(shader::Unlit, "Sign");
  const auto tex = std::make_shared<Texture>(4, 4);
  m.SetColour("_Tint", Rgba(0.1f, 0.2f, 0.3f, 0.4f));
  m.SetFloat("_Wobble", 2.5f);
  m.SetVector("_Wind", Vec4(1, 2, 3, 4));
  m.SetTexture("_Detail", tex);
  EXPECT_EQ(m.GetColour("_Tint"), Rgba(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_FLOAT_EQ(m.GetFloat("_Wobble"), 2.5f);
  EXPECT_EQ(m.GetVector("_Wind"), Vec4(1, 2, 3, 4));
  EXPECT_EQ(m.GetTexture("_Detail"), tex);

  // The second argument is returned when the name is missing or holds another kind, so a caller
  // cannot tell those two cases apart from the result.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing", -1), -1);
  EXPECT_FLOAT_EQ(m.GetFloat("_Tint", -1), -1) << "a colour is not a float";
  EXPECT_EQ(m.GetColour("_Wobble", Rgba(0, 0, 0, 0)), Rgba(0, 0, 0, 0));
  EXPECT_EQ(m.GetTexture("_Wobble"), nullptr);

  m.SetFloat("_Tint", 1);  // a name set again takes the new kind
  EXPECT_FLOAT_EQ(m.GetFloat("_Tint"), 1);
  // Remove reports whether there was anything to remove: true here, false when repeated below.
  EXPECT_TRUE(m.Remove(PropertyId::Of("_Tint")));
  EXPECT_FALSE(m.Has("_Tint"));
  EXPECT_FALSE(m.Remove(PropertyId::Of("_Tint")));

  m.SetFloat("", 3);  // no name: nothing stored
  EXPECT_FALSE(PropertyId::Of("").Valid());
  // A default PropertyId is as invalid as the one for an empty name, and the SetFloat above must
  // not have stored a value under it.
  EXPECT_FALSE(m.Has(PropertyId()));
}

TEST(MaterialProperties, UnknownNamesAreKeptForShadersThatKnowThem) {
  Material m(shader::Lit);
  m.SetFloat("_SomeFutureKnob", 0.75f);
  bool listed = false;
  // Reads the name back from the id, so an id must keep its text even when no shader uses it.
  for (const PropertyMap::Entry& e : m.Entries()) listed |= e.id.Name() == "_SomeFutureKnob";
  EXPECT_TRUE(listed);
  const auto copy = m.Clone();
  EXPECT_FLOAT_EQ(copy->GetFloat("_SomeFutureKnob"), 0.75f) << "and copied with the material";
}

TEST(MaterialProperties, DataNamesResolveToTheValuesTheShadersRead) {
  for (const auto& [alias, target] : DATA_PROPERTY_ALIASES) {
    SCOPED_TRACE(std::string(alias));
    // The alias and its target give the same id, so the redirection happens when a name is looked
    // up. Setters and getters of each kind then follow it without code of their own.
    EXPECT_EQ(PropertyId::Of(alias), PropertyId::Of(target));
    // The alias is not kept: the id reports the target's name, which is what a listing of entries
    // would show.
    EXPECT_EQ(PropertyId::Of(alias).Name(), target);
    Material m;
    m.SetFloat(alias, 0.3f);
    EXPECT_FLOAT_EQ(m.GetFloat(target), 0.3f);
  }
  // Called on the class, not on a material, so the alias is not tied to m. It is registered before
  // the name is first used, so that the lookup in SetColour already finds it.
  Material::SetAlias("Tint_7F3A", prop::Color);
  Material m;
  m.SetColour("Tint_7F3A", Rgba(0, 0, 1));
  EXPECT_EQ(m.MainColour(), Rgba(0, 0, 1));
}

TEST(MaterialShaders, EachShaderSetsItsQueueStateAndTheValuesItReads) {
  // The values are names that must be present on a fresh material; the list need not be complete,
  // so extra defaults do not fail the test.
  struct Case {
    std::string_view shader;
    int queue;
    BlendMode blend;
    bool depthWrite;
    bool transparent;
    std::vector<std::string_view> values;
  };
  // The blended shaders go in the transparent queue and leave depth unwritten. Sky shows that
  // these settings are separate: it writes no depth either, yet is opaque and not transparent, and
  // has a queue of its own.
  const Case cases[] = {
      {shader::Lit, QUEUE_OPAQUE, BlendMode::Opaque, true, false,
       {prop::Color, prop::MainTexST, prop::EmissionColor, prop::Emission, prop::Fatness, prop::RimStrength,
        prop::Transparency}},
      {shader::Unlit, QUEUE_OPAQUE, BlendMode::Opaque, true, false, {prop::Color, prop::Fatness, prop::Transparency}},
      {shader::Transparent, QUEUE_TRANSPARENT, BlendMode::Alpha, false, true,
       {prop::Color, prop::Emission, prop::Fatness, prop::Transparency}},
      {shader::Glow, QUEUE_TRANSPARENT, BlendMode::Additive, false, true,
       {prop::Color, prop::EmissionColor, prop::GlowPower}},
      {shader::Water, QUEUE_TRANSPARENT, BlendMode::Alpha, false, true,
       {prop::ShallowColor, prop::DeepColor, prop::FoamColor, prop::WaveHeight, prop::WaveLength, prop::WaveSpeed}},
      {shader::Sky, QUEUE_BACKGROUND, BlendMode::Opaque, false, false, {}},
      {shader::Particle, QUEUE_TRANSPARENT, BlendMode::Alpha, false, true, {prop::Color, prop::Transparency}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shader));
    EXPECT_TRUE(Material::IsKnownShader(k.shader));
    // Made from the shader name alone, so the state checked below comes from the shader's
    // defaults.
    const Material m(k.shader);
    EXPECT_EQ(m.Shader(), k.shader);
    EXPECT_EQ(m.renderQueue, k.queue);
    EXPECT_EQ(m.blend, k.blend);
    EXPECT_EQ(m.depthWrite, k.depthWrite);
    EXPECT_EQ(m.IsTransparent(), k.transparent);
    for (std::string_view v : k.values) EXPECT_TRUE(m.Has(v)) << v;
  }
  // The same property has different defaults per shader: emission is fully on for Glow and off for
  // Lit.
  EXPECT_FLOAT_EQ(Material(shader::Glow).GetFloat(prop::Emission), 1.0f);
  EXPECT_FLOAT_EQ(Material(shader::Lit).GetFloat(prop::Emission), 0.0f);
}

TEST(MaterialShaders, ChangingShaderKeepsValuesAndAnUnknownShaderDrawsAsLit) {
  Material m(shader::Lit, "Door");
  m.SetMainColour(Rgba(0.5f, 0.5f, 0.5f));
  // Switching shader updates the drawing state but must not reset a colour that was already set.
  m.SetShader(shader::Transparent);
  EXPECT_EQ(m.MainColour(), Rgba(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(m.IsTransparent());

  // Must exist before the next line, because the warning is logged while the material is being
  // constructed.
  LogCapture log;
  Material odd("toon", "Odd");
  EXPECT_TRUE(log.Contains("material 'Odd': unknown shader 'toon', drawn as lit"));
  EXPECT_FALSE(Material::IsKnownShader("toon"));
  // The name asked for is kept as given; only the queue and default values fall back to those of
  // Lit.
  EXPECT_EQ(odd.Shader(), "toon");
  EXPECT_EQ(odd.renderQueue, QUEUE_OPAQUE);
  EXPECT_TRUE(odd.Has(prop::RimStrength));
}

// ---- property blocks ----

TEST(MaterialPropertyBlocks, OverrideTheMaterialPerRendererWithoutCopyingIt) {
  Scene scene;
  const auto shared = Material::Create(shader::Lit, Rgba(1, 1, 1), "Runner");
  auto* red = scene.CreateNode("Red")->AddComponent<MeshRenderer>(UnitBox(), shared);
  auto* plain = scene.CreateNode("Plain")->AddComponent<MeshRenderer>(UnitBox(), shared);
  red->EditPropertyBlock().SetColour(prop::Color, Rgba(1, 0, 0));
  const PropertyId colour = PropertyId::Of(prop::Color), rim = PropertyId::Of(prop::RimStrength);

  // Looks a colour up the way a draw would, block before material. A missing value becomes
  // transparent black, which matches none of the expected colours, so it fails the comparison
  // instead of dereferencing null.
  auto resolvedColour = [&](const MeshRenderer& r) {
    const PropertyValue* v = ResolveProperty(*r.SharedMaterial(), &r.PropertyBlock(), colour);
    return v ? std::get<Rgba>(*v) : Rgba(0, 0, 0, 0);
  };
  EXPECT_EQ(resolvedColour(*red), Rgba(1, 0, 0));
  EXPECT_EQ(resolvedColour(*plain), Rgba(1, 1, 1));
  EXPECT_EQ(shared->MainColour(), Rgba(1, 1, 1));
  // Editing a block must not trigger the private copy that GetMaterial makes, so both renderers go
  // on sharing one material.
  EXPECT_FALSE(red->HasPrivateMaterial(0));
  const PropertyValue* fromMaterial = ResolveProperty(*shared, &red->PropertyBlock(), rim);
  ASSERT_NE(fromMaterial, nullptr) << "what the block lacks comes from the material";
  // Nobody set this value; 1 is the default that Lit gives its rim strength. The get would throw
  // if the property held another kind.
  EXPECT_FLOAT_EQ(std::get<float>(*fromMaterial), 1.0f);
  // Neither the block nor the material has this name, so the result is null and callers have to
  // check before reading it.
  EXPECT_EQ(ResolveProperty(*shared, &red->PropertyBlock(), PropertyId::Of("_Nowhere")), nullptr);
  // A null block is allowed and means no overrides. The pointers are equal because the result
  // points at the material's stored value, not at a copy, so it should not be kept beyond changes
  // to the material.
  EXPECT_EQ(ResolveProperty(*shared, nullptr, colour), shared->Find(colour));

  MaterialPropertyBlock flash;
  flash.SetFloat(prop::Emission, 1);
  plain->SetPropertyBlock(flash);
  EXPECT_FLOAT_EQ(plain->PropertyBlock().GetFloat(prop::Emission), 1.0f);
  // Changes only the local block, after it was handed over, to show that later edits do not reach
  // the renderer without another SetPropertyBlock.
  flash.SetFloat(prop::Emission, 0.5f);
  EXPECT_FLOAT_EQ(plain->PropertyBlock().GetFloat(prop::Emission), 1.0f) << "the renderer holds its own copy";
  plain->ClearPropertyBlock();
  EXPECT_TRUE(plain->PropertyBlock().Empty());
}

}  // namespace
}  // namespace platform
