// What makes figures cheap to draw: parts of joints the rig never turns go
// into the parent's mesh, left and right twins share one mesh, a supporting
// figure paints its colours into the vertices of one material, and every
// figure of a look shares the lot. Each step must leave the figure drawing
// exactly what its parts as authored draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/figures/figure_clips.h"
#include "content/figures/figure_meshes.h"
#include "content/figures/figure_outfit.h"
#include "content/level/level_builder.h"
#include "figure_test_support.h"
#include "platform/animation/animator.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

using namespace content;
using content::testing::ALL_RIGS;
using content::testing::LookFor;
using content::testing::RigName;
using content::testing::Step;
using platform::Mat4;
using platform::Mesh;
using platform::MeshRenderer;
using platform::Rgba;
using platform::Scene;
using platform::SceneNode;
using platform::Vec3;

namespace {

FigureBuildOptions AsAuthored() {
  FigureBuildOptions o;
  o.ownMaterials = true;
  o.asAuthored = true;
  return o;
}

// How a material draws, but for its base colour (which goes into the
// vertex colours of the surface below).
std::string Drawn(const platform::Material& m) {
  const Rgba e = m.GetColour(platform::prop::EmissionColor, Rgba(0, 0, 0, 1));
  const float k = m.GetFloat(platform::prop::Emission);
  char text[256];
  std::snprintf(text, sizeof text, "%s q%d e(%.3f %.3f %.3f) f%.3f t%.3f g%.3f r%.3f", m.Shader().c_str(),
                m.renderQueue, e.r * k, e.g * k, e.b * k, m.GetFloat(platform::prop::Fatness),
                m.GetFloat(platform::prop::Transparency), m.GetFloat(platform::prop::GlowPower),
                m.GetFloat(platform::prop::RimStrength));
  return text;
}

// Everything `root` draws, in world space, one mesh per way of drawing,
// with each vertex coloured as the shader sees it (vertex colour times the
// material's base colour).
std::map<std::string, Mesh> WorldSurface(const SceneNode& root) {
  std::map<std::string, platform::MeshBuilder> by;
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers);
  for (const MeshRenderer* r : renderers) {
    if (!r->IsDrawable()) continue;
    const Mesh& mesh = *r->GetMesh();
    for (size_t s = 0; s < mesh.SubmeshCount() && s < r->SharedMaterials().size(); ++s) {
      const platform::Material& m = *r->SharedMaterials()[s];
      platform::MeshData part = mesh.Data();
      const platform::Submesh sm = mesh.Submeshes()[s];
      part.indices.assign(mesh.Indices().begin() + sm.indexStart, mesh.Indices().begin() + sm.indexStart + sm.indexCount);
      part.submeshes.clear();
      by[Drawn(m)].Append(Mesh(std::move(part)), r->Node().LocalToWorld(), m.GetColour("_BaseColor", m.MainColour()));
    }
  }
  std::map<std::string, Mesh> out;
  for (const auto& [key, builder] : by) out.emplace(key, builder.Build());
  return out;
}

void ExpectSameSurface(const SceneNode& baked, const SceneNode& authored, const std::string& what) {
  const auto a = WorldSurface(authored), b = WorldSurface(baked);
  ASSERT_EQ(a.size(), b.size()) << what << ": the same ways of drawing";
  for (const auto& [key, mesh] : a) {
    const auto it = b.find(key);
    ASSERT_NE(it, b.end()) << what << ": " << key;
    EXPECT_TRUE(figure_mesh::SameSurface(mesh, it->second)) << what << ": " << key;
  }
}

struct Cast {
  FigureLook look;
  FigureRig rig;
};

// Every look and rig the game builds (the rooms also put her looks on the
// guard and dancer rigs).
std::vector<Cast> EveryCast() {
  std::vector<Cast> out;
  for (int stage = 0; stage < 4; ++stage) out.push_back({HeroineLook(stage), FigureRig::Heroine});
  out.push_back({HeroineLook(0), FigureRig::Guard});
  out.push_back({HeroineLook(0), FigureRig::Dancer});
  out.push_back({HeroineLook(1), FigureRig::Dancer});
  out.push_back({GuardLook(), FigureRig::Guard});
  out.push_back({PrinceLook(), FigureRig::Prince});
  for (int v = 0; v < 4; ++v) out.push_back({DancerLook(v), FigureRig::Dancer});
  out.push_back({WalkerLook(), FigureRig::SandboxWalker});
  return out;
}

}  // namespace

TEST(FigureSurface, TellsTwinsApart) {
  using figure_mesh::TRS;
  const Mat4 halfTurn = glm::mat4_cast(platform::AngleAxis(180, Vec3(0, 1, 0)));
  auto part = [](std::vector<std::pair<Vec3, Rgba>> blobs) {
    platform::MeshBuilder b;
    for (const auto& [at, colour] : blobs) b.Append(figure_mesh::UnitSphere(), TRS(at, platform::Quat(1, 0, 0, 0), Vec3(0.05f, 0.08f, 0.04f)), colour);
    return b.Build();
  };
  const Rgba red = Rgba::Hex(0xFF0000), blue = Rgba::Hex(0x0000FF);
  const Mesh limb = figure_mesh::Limb(0.3f, 0.05f, 0.04f);
  struct Case {
    const char* what;
    Mesh a, b;
    Mat4 aToB;
    bool same;
  };
  const Case cases[] = {
      {"a part and itself", part({{{0.02f, 0, 0}, red}}), part({{{0.02f, 0, 0}, red}}), Mat4(1.0f), true},
      {"a round limb turned half round", limb, limb, halfTurn, true},
      {"a cap on the other side, as built", part({{{0.03f, 0, 0}, red}}), part({{{-0.03f, 0, 0}, red}}), Mat4(1.0f), false},
      {"a cap on the other side, turned", part({{{0.03f, 0, 0}, red}}), part({{{-0.03f, 0, 0}, red}}), halfTurn, true},
      {"a thumb in front on the other side", part({{{0.03f, 0, 0.02f}, red}}), part({{{-0.03f, 0, 0.02f}, red}}), halfTurn, false},
      {"another colour", part({{{0.02f, 0, 0}, red}}), part({{{0.02f, 0, 0}, blue}}), Mat4(1.0f), false},
      {"moved a millimetre", part({{{0.02f, 0, 0}, red}}), part({{{0.021f, 0, 0}, red}}), Mat4(1.0f), false},
      {"one blob more", part({{{0.02f, 0, 0}, red}}), part({{{0.02f, 0, 0}, red}, {{0, 0.1f, 0}, red}}), Mat4(1.0f), false},
  };
  for (const Case& c : cases) EXPECT_EQ(figure_mesh::SameSurface(c.a, c.b, c.aToB), c.same) << c.what;

  // The same triangles split into other submeshes draw with other materials.
  platform::MeshBuilder one, two;
  one.Append(limb);
  one.Append(limb, TRS(Vec3(0, 0.5f, 0)));
  two.Append(limb);
  two.BeginSubmesh();
  two.Append(limb, TRS(Vec3(0, 0.5f, 0)));
  EXPECT_FALSE(figure_mesh::SameSurface(one.Build(), two.Build()));
}

// Held joints are exactly those no clip turns: whatever any state plays,
// they stay at the angles found.
TEST(FigureRigs, HeldJointsStayWhereEveryClipHoldsThem) {
  for (FigureRig rig : ALL_RIGS) {
    const clips::HeldJoints held = clips::RigHeldJoints(rig);
    for (const std::string& state : RigStateNames(rig)) {
      Scene scene;
      FigureParts parts;
      BuildFigure(scene, nullptr, LookFor(rig), rig, &parts);
      parts.animator->Play(state);
      for (int f = 0; f < 40; ++f) {
        scene.Frame(1.0f / 30.0f);
        for (int j = 0; j < JOINT_COUNT; ++j) {
          if (!held.joints[j]) continue;
          ASSERT_LT(platform::Angle(parts.joints[j]->LocalRotation(), platform::Euler(*held.joints[j])), 1e-2f)
              << RigName(rig) << " " << state << " " << JointName(static_cast<Joint>(j));
        }
      }
    }
  }
  // The rigs this saves most on: the guards' spear arm, the dancers' spine.
  const clips::HeldJoints guard = clips::RigHeldJoints(FigureRig::Guard);
  for (Joint j : {Joint::ShoulderR, Joint::UpperArmR, Joint::LowerArmR, Joint::HandR})
    EXPECT_TRUE(guard.joints[static_cast<int>(j)].has_value()) << JointName(j);
  EXPECT_FALSE(guard.joints[static_cast<int>(Joint::UpperArmL)].has_value()) << "the angry guard shakes his fist";
  EXPECT_TRUE(clips::RigHeldJoints(FigureRig::Dancer).joints[static_cast<int>(Joint::Spine)].has_value());
  const clips::HeldJoints heroine = clips::RigHeldJoints(FigureRig::Heroine);
  for (int j = 0; j < JOINT_COUNT; ++j) EXPECT_FALSE(heroine.joints[j].has_value()) << JointName(static_cast<Joint>(j));
}

// The baked figures (shared and the heroine's own) against their parts as
// authored, each joint with its own mesh and a material per colour: in
// every state of the rig, the same triangles in the same colours drawn the
// same way.
TEST(FigureBaking, DrawsWhatThePartsAsAuthoredDraw) {
  for (const Cast& c : EveryCast()) {
    const std::string what = c.look.name + " on the " + RigName(c.rig) + " rig";
    SCOPED_TRACE(what);
    Scene scene;
    FigureBuildOptions own;
    own.ownMaterials = true;
    SceneNode& shared = BuildFigure(scene, nullptr, c.look, c.rig);
    SceneNode& mine = BuildFigureWith(scene, nullptr, c.look, c.rig, own);
    SceneNode& authored = BuildFigureWith(scene, nullptr, c.look, c.rig, AsAuthored());
    // Every state for one look per rig that holds joints (only their parts
    // depend on the pose they were baked in); the others in their first.
    bool holds = false;
    for (const auto& j : clips::RigHeldJoints(c.rig).joints) holds = holds || j.has_value();
    std::vector<std::string> states = RigStateNames(c.rig);
    if (!holds || c.look.name != LookFor(c.rig).name) states.resize(1);
    for (const std::string& state : states) {
      for (SceneNode* f : {&shared, &mine, &authored}) f->GetComponent<platform::Animator>()->Play(state);
      Step(scene, 0.4f);
      ExpectSameSurface(shared, authored, what + ", shared, " + state);
      ExpectSameSurface(mine, authored, what + ", own materials, " + state);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Draw calls of one figure with everything in view, baked against as
// authored (what every figure cost before), per look.
TEST(FigureBaking, EachLookDrawsInAboutOneBatchPerMovingPart) {
  struct Limit {
    FigureLook look;
    FigureRig rig;
    int shared, own;  // at most, for a figure sharing its look's materials and for one with its own
  };
  const Limit limits[] = {
      {HeroineLook(0), FigureRig::Heroine, 16, 30}, {HeroineLook(1), FigureRig::Heroine, 16, 30},
      {HeroineLook(2), FigureRig::Heroine, 16, 25}, {HeroineLook(3), FigureRig::Heroine, 22, 31},
      {GuardLook(), FigureRig::Guard, 12, 0},       {PrinceLook(), FigureRig::Prince, 14, 0},
      {DancerLook(0), FigureRig::Dancer, 14, 0},    {WalkerLook(), FigureRig::SandboxWalker, 13, 0},
  };
  for (const Limit& l : limits) {
    Scene scene;
    FigureBuildOptions own;
    own.ownMaterials = true;
    const int authored = CountDrawCalls(BuildFigureWith(scene, nullptr, l.look, l.rig, AsAuthored()));
    const int shared = CountDrawCalls(BuildFigure(scene, nullptr, l.look, l.rig));
    const int mine = CountDrawCalls(BuildFigureWith(scene, nullptr, l.look, l.rig, own));
    std::printf("%-9s on the %-7s rig: %2d draw calls as authored, %2d shared, %2d with materials of its own\n",
                l.look.name.c_str(), RigName(l.rig), authored, shared, mine);
    EXPECT_LE(shared, l.shared) << l.look.name;
    if (l.own) {
      EXPECT_LE(mine, l.own) << l.look.name;
    }
    EXPECT_LT(shared, authored) << l.look.name;
  }
  // The heroine as the game builds her: one of her four models shows.
  Scene scene;
  SceneNode* heroine = scene.CreateNode("Heroine");
  BuildHeroineLooks(scene, heroine);
  const int calls = CountDrawCalls(*heroine);
  std::printf("the heroine: %d draw calls\n", calls);
  EXPECT_LE(calls, 30);
}

// A twin drawn turned round sits on a child node of its joint that turns
// (never mirrors), so it batches with the other side.
TEST(FigureBaking, TwinsShareOneMeshUnmirrored) {
  Scene scene;
  FigureParts parts;
  BuildFigure(scene, nullptr, GuardLook(), FigureRig::Guard, &parts);
  auto meshOf = [&](Joint j) -> const Mesh* {
    SceneNode* joint = parts.joints[static_cast<int>(j)];
    const MeshRenderer* r = joint->GetComponent<MeshRenderer>();
    if (!r && joint->Find("Turned")) r = joint->Find("Turned")->GetComponent<MeshRenderer>();
    return r ? r->GetMesh().get() : nullptr;
  };
  ASSERT_NE(meshOf(Joint::UpperLegL), nullptr);
  EXPECT_EQ(meshOf(Joint::UpperLegL), meshOf(Joint::UpperLegR)) << "the stripes mirror, the legs turn";
  EXPECT_EQ(meshOf(Joint::FootL), meshOf(Joint::FootR)) << "the boots are the same";
  EXPECT_NE(meshOf(Joint::HandL), nullptr);
  EXPECT_EQ(parts.joints[static_cast<int>(Joint::HandR)]->GetComponent<MeshRenderer>(), nullptr)
      << "the spear hand is in the chest's mesh";
  SceneNode* turned = parts.joints[static_cast<int>(Joint::UpperLegR)]->Find("Turned");
  ASSERT_NE(turned, nullptr);
  EXPECT_GT(glm::determinant(glm::mat3(turned->LocalToWorld())), 0.0f);
}
