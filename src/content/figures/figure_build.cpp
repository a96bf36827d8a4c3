// BuildFigure: the joint tree, the palette of materials and the meshes of
// a look. Sizes are metres in the canonical 1.7 m body (Body's scale takes
// them to the look's height); positions are relative to the joint a part
// hangs on, whose rest frame is aligned with the body (x right, y up,
// z forward).
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "content/figures/figure.h"
#include "content/figures/figure_clips.h"
#include "content/figures/figure_meshes.h"
#include "content/figures/figure_outfit.h"
#include "content/figures/figure_skeleton.h"
#include "platform/animation/animator.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"

namespace content {

using platform::Material;
using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;

namespace {

std::shared_ptr<Material> Lit(Rgba colour, std::string name) {
  auto m = Material::Create(platform::shader::Lit, colour, std::move(name));
  // Data-driven code reads and fades the base colour by this name.
  m->SetColour("_BaseColor", colour);
  return m;
}

// The values the heroine's transformation and plumpness drive; present
// (at rest) on the body and the outfit so a write always has a target.
void AddFigureValues(Material& m) {
  m.SetFloat("Vector1_38A32106", 0.0f);  // plumpness, pushed along normals
  m.SetFloat("Vector1_B0A18C95", 0.0f);  // transparency
  m.SetFloat("Vector1_C71DA3DC", 0.0f);  // emission
}

std::vector<std::shared_ptr<Material>> MakePalette(const FigureLook& look, std::shared_ptr<Material> sharedSkin) {
  using namespace outfit;
  auto colour = [&](Slot s) { return SlotColour(look, s); };
  std::vector<std::shared_ptr<Material>> p(kSlotCount);
  if (sharedSkin) {
    p[kSkin] = std::move(sharedSkin);
  } else {
    p[kSkin] = Lit(colour(kSkin), look.name + " Skin");
    AddFigureValues(*p[kSkin]);
  }
  p[kOutfit] = Lit(colour(kOutfit), look.name + " Outfit");
  AddFigureValues(*p[kOutfit]);
  if (look.glow) {
    p[kOutfit]->SetColour(platform::prop::EmissionColor, look.top);
    p[kOutfit]->SetFloat("Vector1_C71DA3DC", 0.28f);
  }
  p[kBottom] = Lit(colour(kBottom), look.name + " Bottom");
  p[kAccent] = Lit(colour(kAccent), look.name + " Accent");
  p[kHair] = Lit(colour(kHair), look.name + " Hair");
  p[kShoes] = Lit(colour(kShoes), look.name + " Shoes");
  p[kEyes] = Lit(colour(kEyes), look.name + " Eyes");
  p[kWhite] = Lit(colour(kWhite), look.name + " White");
  p[kWhite]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFFFFF));
  p[kWhite]->SetFloat(platform::prop::Emission, 0.35f);  // eye glints stay bright in shade
  p[kBlush] = Lit(colour(kBlush), look.name + " Blush");
  p[kLips] = Lit(colour(kLips), look.name + " Lips");
  p[kDark] = Lit(colour(kDark), look.name + " Dark");
  p[kSmudge] = Lit(colour(kSmudge), look.name + " Smudge");
  p[kGold] = Lit(colour(kGold), look.name + " Gold");
  p[kGold]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFB020));
  p[kGold]->SetFloat(platform::prop::Emission, 0.25f);
  p[kGlove] = Lit(colour(kGlove), look.name + " Gloves");
  p[kCrystal] = Material::Create(platform::shader::Transparent, colour(kCrystal), look.name + " Crystal");
  p[kCrystal]->SetColour("_BaseColor", colour(kCrystal));
  p[kCrystal]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0x9FE8FF));
  p[kCrystal]->SetFloat(platform::prop::Emission, 0.6f);
  p[kGlow] = Material::Create(platform::shader::Glow, colour(kGlow), look.name + " Glow");
  p[kGlow]->SetFloat(platform::prop::GlowPower, 3.0f);  // only the rim glows
  p[kGlow]->SetColour(platform::prop::EmissionColor, look.top);
  p[kWood] = Lit(colour(kWood), look.name + " Wood");
  p[kDetail] = Lit(colour(kDetail), look.name + " Details");
  return p;
}

}  // namespace

SceneNode& BuildFigureWith(platform::Scene& scene, SceneNode* parent, const FigureLook& look, FigureRig rig,
                           const FigureBuildOptions& options, FigureParts* parts) {
  SceneNode* root = scene.CreateNode(look.name, parent);
  SceneNode* body = scene.CreateNode("Body", root);
  const float height = look.height > 0.1f ? look.height : skeleton::CANONICAL_HEIGHT;
  body->SetLocalScale(Vec3(height / skeleton::CANONICAL_HEIGHT));

  // Joints the rig never turns start where its clips hold them: their
  // parts may be baked into the parent's mesh in that pose, and the figure
  // must look whole before its animator first runs.
  const clips::HeldJoints held = clips::RigHeldJoints(rig);
  std::array<SceneNode*, JOINT_COUNT> joints{};
  for (const skeleton::JointDef& def : skeleton::JOINTS) {
    SceneNode* jointParent = def.parent == skeleton::NO_PARENT ? body : joints[def.parent];
    SceneNode* node = scene.CreateNode(std::string(def.name), jointParent);
    node->SetLocalPosition(skeleton::RestOffset(def, look));
    if (const auto& angles = held.joints[skeleton::Index(def.joint)]) node->SetLocalRotation(platform::Euler(*angles));
    joints[skeleton::Index(def.joint)] = node;
  }
  SceneNode* hair = scene.CreateNode("Hair", joints[skeleton::Index(Joint::Head)]);
  if (held.hair) hair->SetLocalRotation(platform::Euler(*held.hair));

  // Supporting figures of one look share one set of materials for the run,
  // so the renderer draws a row of guards as instances; the heroine's
  // models keep their own, which her transformation and plumpness change.
  std::vector<std::shared_ptr<Material>> palette;
  if (options.ownMaterials) {
    palette = MakePalette(look, options.skin);
  } else {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::shared_ptr<Material>>> shared;
    std::lock_guard lock(mutex);
    auto& entry = shared[outfit::LookKey(look)];
    if (entry.empty()) entry = MakePalette(look, nullptr);
    palette = entry;
  }
  outfit::Built built = outfit::BuildParts(scene, look, rig, options, joints, *hair, palette);

  auto* animator = root->AddComponent<platform::Animator>();
  animator->SetController(RigController(rig));
  // Supporting figures stand along the track; the heroine is always near.
  animator->SetPosedByDistance(!options.ownMaterials);

  if (parts) {
    parts->root = root;
    parts->animator = animator;
    parts->joints = joints;
    // A shared figure paints its body and (unless it glows) its clothes
    // through the one detail material.
    const bool painted = !options.ownMaterials;
    parts->skinMaterial = palette[painted ? outfit::kDetail : outfit::kSkin];
    parts->outfitMaterial = palette[painted && !look.glow ? outfit::kDetail : outfit::kOutfit];
    parts->hair = hair;
    parts->keds = built.keds;
    parts->crystalShoe = built.crystalShoe;
    parts->heldShoe = built.heldShoe;
  }
  return *root;
}

SceneNode& BuildFigure(platform::Scene& scene, SceneNode* parent, const FigureLook& look, const FigureRig& rig,
                       FigureParts* parts) {
  return BuildFigureWith(scene, parent, look, rig, FigureBuildOptions{}, parts);
}

namespace {

FigureBuildOptions HeroineOptions() {
  FigureBuildOptions options;
  options.ownMaterials = true;  // one body for all four looks: plumpness and fades apply to all
  return options;
}

}  // namespace

std::shared_ptr<const void> MakeHeroineLookMeshes(int stage) {
  return outfit::MakeLookMeshes(HeroineLook(stage), FigureRig::Heroine, HeroineOptions());
}

std::array<SceneNode*, 4> BuildHeroineLooks(platform::Scene& scene, SceneNode* parent, std::array<FigureParts, 4>* parts) {
  std::array<SceneNode*, 4> out{};
  std::array<FigureParts, 4> local;
  std::array<FigureParts, 4>& filled = parts ? *parts : local;
  FigureBuildOptions options = HeroineOptions();
  for (int stage = 0; stage < 4; ++stage) {
    out[stage] = &BuildFigureWith(scene, parent, HeroineLook(stage), FigureRig::Heroine, options, &filled[stage]);
    options.skin = filled[stage].skinMaterial;
    // Each look knows its own walk, so "backToWalk" and a stumble return to it
    // even before the game sets the stage.
    filled[stage].animator->SetInt(figure_param::WalkId, stage);
    if (stage != 0) out[stage]->SetActive(false);
  }
  return out;
}

}  // namespace content
