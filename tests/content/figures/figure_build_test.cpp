// The built figures: joint tree and paths, size and placement (feet at the
// root, facing +z), the materials game code drives, the four distinct
// heroine looks and the shoe nodes of the finale.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "content/figures/figure.h"
#include "figure_test_support.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

using namespace content;
using content::testing::ALL_RIGS;
using content::testing::LookFor;
using content::testing::RigName;
using platform::MeshRenderer;
using platform::Scene;
using platform::SceneNode;
using platform::Vec3;

namespace {

// Starts inverted, with min at 1e9 and max at -1e9, so the first box added replaces both corners.
// An Extent that nothing was added to stays inverted.
struct Extent {
  Vec3 min{1e9f}, max{-1e9f};
  void Add(const platform::Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
};

// Joins the world bounds of the renderers under root, so the result moves with the root's
// position. With the default argument hidden nodes stay out of the box; with no renderers the
// inverted start value comes back.
Extent ExtentOf(SceneNode& root, bool includeInactive = false) {
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers, includeInactive);
  Extent e;
  for (MeshRenderer* r : renderers) e.Add(r->WorldBounds());
  return e;
}

}  // namespace

TEST(FigureBuild, JointsAreNamedAndFoundByTheirPaths) {
  Scene scene;
  FigureParts parts;
  SceneNode& root = BuildFigure(scene, nullptr, HeroineLook(0), FigureRig::Heroine, &parts);
  EXPECT_EQ(&root, parts.root);
  EXPECT_EQ(root.Name(), "Dirty");
  ASSERT_NE(parts.animator, nullptr);
  EXPECT_EQ(root.GetComponent<platform::Animator>(), parts.animator);
  std::set<std::string> names;
  // The joint enum doubles as the index into parts.joints, so the order of the two must agree; the
  // name and path checks catch a swapped pair.
  for (int j = 0; j < JOINT_COUNT; ++j) {
    const Joint joint = static_cast<Joint>(j);
    // Has to stop the test here, because the next line dereferences the joint.
    ASSERT_NE(parts.joints[j], nullptr);
    EXPECT_EQ(parts.joints[j]->Name(), JointName(joint));
    EXPECT_EQ(root.Find(JointPath(joint)), parts.joints[j]) << JointPath(joint);
    names.insert(std::string(JointName(joint)));
  }
  // A set drops duplicates, so two joints with one name would leave fewer than JOINT_COUNT
  // entries.
  EXPECT_EQ(names.size(), static_cast<size_t>(JOINT_COUNT));
  EXPECT_EQ(root.Find(HAIR_PATH), parts.hair);
  // The loop above compares nodes with JointName itself and would follow a renamed joint without
  // complaint. These literal names pin the spelling, and FindDeep looks them up without a path.
  for (std::string_view n : {"Hips", "Spine", "Chest", "Neck", "Head", "ShoulderL", "UpperArmR", "LowerArmL", "HandR",
                             "UpperLegL", "LowerLegR", "FootL"})
    EXPECT_NE(root.FindDeep(n), nullptr) << n;
}

TEST(FigureBuild, StandsOnItsRootAtItsHeightFacingForward) {
  struct Case {
    FigureLook look;
    FigureRig rig;
    // Both limits count from the root and not from the world's ground: the root is later lifted by
    // 0.5, which the checks subtract again.
    float minTop, maxTop;  // metres, including hair and hats
  };
  std::vector<Case> cases;
  for (int stage = 0; stage < 4; ++stage) cases.push_back({HeroineLook(stage), FigureRig::Heroine, 1.62f, 1.85f});
  cases.push_back({GuardLook(), FigureRig::Guard, 1.85f, 2.6f});  // the fur hat and spear stand tall
  cases.push_back({PrinceLook(), FigureRig::Prince, 1.75f, 2.0f});
  cases.push_back({DancerLook(1), FigureRig::Dancer, 1.6f, 1.85f});
  cases.push_back({WalkerLook(), FigureRig::SandboxWalker, 1.62f, 1.85f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look.name);
    Scene scene;
    SceneNode& root = BuildFigure(scene, nullptr, c.look, c.rig);
    // Away from the origin on all three axes, so a figure that ignored its root would fail. For a
    // heroine look the top must then lie between 2.12 and 2.35 in world y.
    root.SetLocalPosition(Vec3(3, 0.5f, -2));
    const Extent e = ExtentOf(root);
    EXPECT_NEAR(e.min.y, 0.5f, 0.03f) << "soles at the root";
    EXPECT_GT(e.max.y - 0.5f, c.minTop);
    EXPECT_LT(e.max.y - 0.5f, c.maxTop);
    EXPECT_NEAR((e.min.x + e.max.x) * 0.5f, 3.0f, 0.25f) << "centred on the root";

    // Facing +z: the feet point forward and the face is on the front (the
    // shin and below: a foot the rig never turns is in the shin's mesh).
    FigureParts parts;
    // A second copy whose root stays at the origin, so that z = 0 divides front from back. The
    // first copy stands at z = -2, where the signs in the foot check would mean nothing.
    Scene other;
    BuildFigure(other, nullptr, c.look, c.rig, &parts);
    const Extent foot = ExtentOf(*parts.joints[static_cast<int>(Joint::LowerLegL)]);
    // max.z is the reach in front of the root and -min.z the reach behind it; the front must win
    // by more than 5 cm. With 0.18 in front and 0.08 behind, 0.18 > 0.13 passes; a figure turned
    // round would fail.
    EXPECT_GT(foot.max.z, -foot.min.z + 0.05f);
  }
}

// Both figures stand at height 0, so the ratio of their tops is the ratio of their heights: 2.0 /
// 1.7, about 1.18, which takes 1.7 as the walker's usual height. The soles must stay on the ground
// while the rest grows.
TEST(FigureBuild, HeightScalesTheWholeFigure) {
  Scene scene;
  FigureLook tall = WalkerLook();
  tall.height = 2.0f;
  // Each extent is gathered under its own root, so two figures standing in the same spot of one
  // scene do not mix.
  const Extent normal = ExtentOf(BuildFigure(scene, nullptr, WalkerLook(), FigureRig::SandboxWalker));
  const Extent big = ExtentOf(BuildFigure(scene, nullptr, tall, FigureRig::SandboxWalker));
  EXPECT_NEAR(big.max.y / normal.max.y, 2.0f / 1.7f, 0.02f);
  EXPECT_NEAR(big.min.y, 0.0f, 0.03f);
}

TEST(FigureBuild, BodyAndOutfitCarryTheValuesGameCodeDrives) {
  Scene scene;
  std::array<FigureParts, 4> models;
  BuildHeroineLooks(scene, nullptr, &models);
  for (int stage = 0; stage < 4; ++stage) {
    const FigureParts& parts = models[stage];
    for (const auto& m : {parts.skinMaterial, parts.outfitMaterial}) {
      ASSERT_NE(m, nullptr);
      // The lookup goes by these exact strings, so renaming a property on the material breaks
      // whoever sets it by name.
      for (std::string_view name : {"Vector1_38A32106", "Vector1_B0A18C95", "Vector1_C71DA3DC", "_BaseColor"})
        EXPECT_TRUE(m->Has(name)) << stage << " " << m->name << " " << name;
      // The fallback of -1 differs from the expected 0, so a missing property cannot pass for one
      // at rest.
      EXPECT_EQ(m->GetFloat("Vector1_38A32106", -1), 0.0f);
      EXPECT_EQ(m->GetFloat("Vector1_B0A18C95", -1), 0.0f);
    }
    EXPECT_EQ(parts.outfitMaterial->GetColour("_BaseColor"), HeroineLook(stage).top);
    // Both are really drawn by the figure.
    std::vector<MeshRenderer*> renderers;
    // Hidden nodes must be included: of the four models only stage 0 starts active, and the others
    // would otherwise yield no renderers.
    parts.root->GetComponentsInChildren(renderers, true);
    bool skinUsed = false, outfitUsed = false;
    for (MeshRenderer* r : renderers)
      for (const auto& m : r->SharedMaterials()) {
        // One match on any renderer is enough, and the flags gather over all of them. A material
        // that parts reports but no mesh uses would leave its flag false, and changing it would
        // show nothing.
        skinUsed |= m == parts.skinMaterial;
        outfitUsed |= m == parts.outfitMaterial;
      }
    EXPECT_TRUE(skinUsed && outfitUsed) << stage;
  }
}

TEST(FigureBuild, TheFourLooksDiffer) {
  std::set<int> outfits, hair;
  std::set<std::string> names;
  // Vertex totals stand in for geometry: different totals prove different meshes. Two looks that
  // happened to reach the same total would fail here even if their shapes differed.
  std::set<size_t> vertexCounts;
  std::vector<platform::Rgba> tops;
  for (int stage = 0; stage < 4; ++stage) {
    const FigureLook look = HeroineLook(stage);
    outfits.insert(static_cast<int>(look.outfit));
    hair.insert(static_cast<int>(look.hair));
    names.insert(look.name);
    // Compares with the colours of the earlier stages only, which still covers each pair once by
    // the end of the loop.
    for (const auto& t : tops) EXPECT_NE(t, look.top) << stage;
    tops.push_back(look.top);
    Scene scene;
    SceneNode& root = BuildFigure(scene, nullptr, look, FigureRig::Heroine);
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    size_t vertices = 0;
    for (MeshRenderer* r : renderers) vertices += r->GetMesh()->VertexCount();
    vertexCounts.insert(vertices);
  }
  EXPECT_EQ(outfits.size(), 4u);
  EXPECT_EQ(hair.size(), 4u);
  EXPECT_EQ(names, (std::set<std::string>{"Dirty", "Sport", "Dress", "FinalView"}));
  EXPECT_EQ(vertexCounts.size(), 4u) << "each look has its own geometry";
  EXPECT_TRUE(HeroineLook(0).smudges);
  EXPECT_TRUE(HeroineLook(3).tiara && HeroineLook(3).longGloves && HeroineLook(3).glow);
  // Valid stages run from 0 to 3; 7 is outside them and must give a usable look instead of
  // failing.
  EXPECT_EQ(HeroineLook(7).name, "Dirty") << "an unknown stage falls back to the first look";
}

TEST(FigureBuild, HeroineLooksAreFourModelsWithTheirOwnAnimators) {
  Scene scene;
  SceneNode* heroine = scene.CreateNode("Heroine");
  std::array<FigureParts, 4> parts;
  // The returned nodes and the filled parts share the stage as index, which the animator check
  // below relies on.
  const auto models = BuildHeroineLooks(scene, heroine, &parts);
  for (int stage = 0; stage < 4; ++stage) {
    ASSERT_NE(models[stage], nullptr);
    EXPECT_EQ(models[stage]->Parent(), heroine);
    // Only the first look shows after the build, so the four models do not overlap on screen.
    EXPECT_EQ(models[stage]->ActiveSelf(), stage == 0);
    EXPECT_EQ(models[stage]->GetComponent<platform::Animator>(), parts[stage].animator);
    // The build already sets the parameter on each animator, hidden models included, so a look
    // switched on later knows its own walk.
    EXPECT_EQ(parts[stage].animator->GetInt(figure_param::WalkId), stage);
    EXPECT_EQ(parts[stage].skinMaterial, parts[0].skinMaterial) << "one body across the looks";
    // Compares each look with the next one, stage 3 wrapping round to 0. The skin is one shared
    // material, so a change to it shows on all four looks, while an outfit changes alone.
    EXPECT_NE(parts[stage].outfitMaterial, parts[(stage + 1) % 4].outfitMaterial);
    for (int other = 0; other < stage; ++other) EXPECT_NE(parts[stage].animator, parts[other].animator);
  }
  // The Dress look carries the two shoe nodes of the coach finale.
  ASSERT_NE(parts[2].keds, nullptr);
  // Both shoe pointers are asserted first, since the checks after them dereference the nodes.
  ASSERT_NE(parts[2].crystalShoe, nullptr);
  EXPECT_TRUE(parts[2].keds->ActiveSelf());
  EXPECT_FALSE(parts[2].crystalShoe->ActiveSelf());
  // Hanging below the right foot's joint makes the shoe follow the foot through any animation.
  EXPECT_TRUE(parts[2].crystalShoe->IsChildOf(parts[2].joints[static_cast<int>(Joint::FootR)]));
  // Looks without the shoe nodes leave the pointer null, so callers must test it before use.
  EXPECT_EQ(parts[0].keds, nullptr);
}

TEST(FigureBuild, PrinceCarriesAHiddenShoe) {
  Scene scene;
  FigureParts parts;
  BuildFigure(scene, nullptr, PrinceLook(), FigureRig::Prince, &parts);
  // The shoe hangs below the right hand and starts inactive, so showing it takes no more than
  // switching the node on. The renderer must sit on that very node.
  ASSERT_NE(parts.heldShoe, nullptr);
  EXPECT_FALSE(parts.heldShoe->ActiveSelf());
  EXPECT_TRUE(parts.heldShoe->IsChildOf(parts.joints[static_cast<int>(Joint::HandR)]));
  EXPECT_NE(parts.heldShoe->GetComponent<MeshRenderer>(), nullptr);
}

TEST(FigureBuild, EveryRigBuildsQuietlyWithFewDrawCalls) {
  for (FigureRig rig : ALL_RIGS) {
    // Opened before the build, so messages from building are caught as well as those from the
    // first animated frames.
    platform::LogCapture log;
    Scene scene;
    FigureParts parts;
    BuildFigure(scene, nullptr, LookFor(rig), rig, &parts);
    content::testing::Step(scene, 0.2f);
    EXPECT_TRUE(log.Records().empty()) << RigName(rig) << ": " << (log.Records().empty() ? "" : log.Records()[0].message);
    std::vector<MeshRenderer*> renderers;
    parts.root->GetComponentsInChildren(renderers, true);
    size_t submeshes = 0;
    // Each submesh is drawn with one material, so the sum is the number of draws the figure costs
    // without instancing. Hidden nodes count too, which makes it an upper limit.
    for (MeshRenderer* r : renderers) submeshes += r->GetMesh()->SubmeshCount();
    // One renderer per joint (and a few shoe nodes), a handful of materials each.
    EXPECT_LE(renderers.size(), static_cast<size_t>(JOINT_COUNT + 4)) << RigName(rig);
    EXPECT_LE(submeshes, 70u) << RigName(rig);
  }
}

// A crowd of one look shares meshes and materials (drawn as instances),
// her looks on other figures too; the heroine's models keep materials of
// their own for her effects.
TEST(FigureBuild, FiguresOfOneLookShareMeshesAndMaterials) {
  Scene scene;
  FigureParts a, b, c, h1, h2;
  BuildFigure(scene, nullptr, GuardLook(), FigureRig::Guard, &a);
  BuildFigure(scene, nullptr, GuardLook(), FigureRig::Guard, &b);
  BuildFigure(scene, nullptr, DancerLook(1), FigureRig::Dancer, &c);
  auto rendererOf = [](const FigureParts& p, Joint j) { return p.joints[static_cast<int>(j)]->GetComponent<MeshRenderer>(); };
  // Compares pointers, not contents: instancing needs the very same mesh object.
  EXPECT_EQ(rendererOf(a, Joint::Head)->GetMesh(), rendererOf(b, Joint::Head)->GetMesh());
  EXPECT_EQ(rendererOf(a, Joint::Chest)->SharedMaterials(), rendererOf(b, Joint::Chest)->SharedMaterials());
  // The counter-check: a dancer must differ from a guard, or the equalities above would also hold
  // if every figure got one mesh.
  EXPECT_NE(rendererOf(a, Joint::Head)->GetMesh(), rendererOf(c, Joint::Head)->GetMesh());
  EXPECT_NE(a.outfitMaterial, c.outfitMaterial);

  // The Heroine rig alone does not give separate materials. Figures from BuildFigure share them;
  // only BuildHeroineLooks makes fresh ones on each call.
  BuildFigure(scene, nullptr, HeroineLook(1), FigureRig::Heroine, &h1);
  BuildFigure(scene, nullptr, HeroineLook(1), FigureRig::Heroine, &h2);
  EXPECT_EQ(h1.outfitMaterial, h2.outfitMaterial) << "a visitor in a room is a supporting figure";
  std::array<FigureParts, 4> her, again;
  BuildHeroineLooks(scene, nullptr, &her);
  BuildHeroineLooks(scene, nullptr, &again);
  for (int stage = 0; stage < 4; ++stage) {
    EXPECT_NE(her[stage].outfitMaterial, again[stage].outfitMaterial);
    // Matters most at stage 1, where h1 wears the same look: an effect on her outfit must not
    // spread to the visitor.
    EXPECT_NE(her[stage].outfitMaterial, h1.outfitMaterial);
    EXPECT_NE(her[stage].skinMaterial, again[stage].skinMaterial);
  }
}
