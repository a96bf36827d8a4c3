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
  std::vector<std::shared_ptr<Material>> p(kSlotCount);
  if (sharedSkin) {
    p[kSkin] = std::move(sharedSkin);
  } else {
    p[kSkin] = Lit(look.skin, look.name + " Skin");
    AddFigureValues(*p[kSkin]);
  }
  p[kOutfit] = Lit(look.top, look.name + " Outfit");
  AddFigureValues(*p[kOutfit]);
  if (look.glow) {
    p[kOutfit]->SetColour(platform::prop::EmissionColor, look.top);
    p[kOutfit]->SetFloat("Vector1_C71DA3DC", 0.28f);
  }
  p[kBottom] = Lit(look.bottom, look.name + " Bottom");
  p[kAccent] = Lit(look.accent, look.name + " Accent");
  p[kHair] = Lit(look.hairColour, look.name + " Hair");
  p[kShoes] = Lit(look.shoes, look.name + " Shoes");
  p[kEyes] = Lit(look.eyes, look.name + " Eyes");
  p[kWhite] = Lit(Rgba::Hex(0xFFFFFF), look.name + " White");
  p[kWhite]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFFFFF));
  p[kWhite]->SetFloat(platform::prop::Emission, 0.35f);  // eye glints stay bright in shade
  p[kBlush] = Lit(Rgba::Hex(0xFF8FA3), look.name + " Blush");
  p[kLips] = Lit(Rgba::Hex(0xD9486A), look.name + " Lips");
  p[kDark] = Lit(Rgba::Hex(0x2B2230), look.name + " Dark");
  p[kSmudge] = Lit(Rgba::Hex(0x6B5A48), look.name + " Smudge");
  p[kGold] = Lit(Rgba::Hex(0xFFC83D), look.name + " Gold");
  p[kGold]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFB020));
  p[kGold]->SetFloat(platform::prop::Emission, 0.25f);
  p[kGlove] = Lit(Rgba::Hex(0xEEF6FF), look.name + " Gloves");
  p[kCrystal] = Material::Create(platform::shader::Transparent, Rgba::Hex(0xBFF4FF, 0.75f), look.name + " Crystal");
  p[kCrystal]->SetColour("_BaseColor", Rgba::Hex(0xBFF4FF, 0.75f));
  p[kCrystal]->SetColour(platform::prop::EmissionColor, Rgba::Hex(0x9FE8FF));
  p[kCrystal]->SetFloat(platform::prop::Emission, 0.6f);
  p[kGlow] = Material::Create(platform::shader::Glow, Rgba(look.top.r, look.top.g, look.top.b, 0.35f),
                              look.name + " Glow");
  p[kGlow]->SetFloat(platform::prop::GlowPower, 3.0f);  // only the rim glows
  p[kGlow]->SetColour(platform::prop::EmissionColor, look.top);
  p[kWood] = Lit(Rgba::Hex(0x8A5A34), look.name + " Wood");
  p[kDetail] = Lit(Rgba::Hex(0xFFFFFF), look.name + " Details");
  return p;
}

}  // namespace

SceneNode& BuildFigureWithSkin(platform::Scene& scene, SceneNode* parent, const FigureLook& look, FigureRig rig,
                               FigureParts* parts, std::shared_ptr<Material> sharedSkin) {
  SceneNode* root = scene.CreateNode(look.name, parent);
  SceneNode* body = scene.CreateNode("Body", root);
  const float height = look.height > 0.1f ? look.height : skeleton::CANONICAL_HEIGHT;
  body->SetLocalScale(Vec3(height / skeleton::CANONICAL_HEIGHT));

  std::array<SceneNode*, JOINT_COUNT> joints{};
  for (const skeleton::JointDef& def : skeleton::JOINTS) {
    SceneNode* jointParent = def.parent == skeleton::NO_PARENT ? body : joints[def.parent];
    SceneNode* node = scene.CreateNode(std::string(def.name), jointParent);
    Vec3 rest = def.rest;
    // Shoulders and hips spread with the look's build; the clips only turn them.
    if (def.joint == Joint::ShoulderL || def.joint == Joint::ShoulderR) rest.x *= look.shoulderWidth;
    if (def.joint == Joint::UpperLegL || def.joint == Joint::UpperLegR) rest.x *= look.hipWidth;
    node->SetLocalPosition(rest);
    joints[skeleton::Index(def.joint)] = node;
  }
  SceneNode* hair = scene.CreateNode("Hair", joints[skeleton::Index(Joint::Head)]);

  // Supporting figures of one look share their materials too, so the
  // renderer draws a row of guards as instances; the heroine's looks keep
  // their own, which her transformation and plumpness change.
  std::vector<std::shared_ptr<Material>> palette;
  if (rig == FigureRig::Heroine || sharedSkin) {
    palette = MakePalette(look, std::move(sharedSkin));
  } else {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::shared_ptr<Material>>> shared;
    std::lock_guard lock(mutex);
    auto& entry = shared[outfit::LookKey(look)];
    if (entry.empty()) entry = MakePalette(look, nullptr);
    palette = entry;
  }
  outfit::Built built = outfit::BuildParts(scene, look, joints, *hair, palette);

  auto* animator = root->AddComponent<platform::Animator>();
  animator->SetController(RigController(rig));

  if (parts) {
    parts->root = root;
    parts->animator = animator;
    parts->joints = joints;
    parts->skinMaterial = palette[outfit::kSkin];
    parts->outfitMaterial = palette[outfit::kOutfit];
    parts->hair = hair;
    parts->keds = built.keds;
    parts->crystalShoe = built.crystalShoe;
    parts->heldShoe = built.heldShoe;
  }
  return *root;
}

SceneNode& BuildFigure(platform::Scene& scene, SceneNode* parent, const FigureLook& look, const FigureRig& rig,
                       FigureParts* parts) {
  return BuildFigureWithSkin(scene, parent, look, rig, parts, nullptr);
}

std::array<SceneNode*, 4> BuildHeroineLooks(platform::Scene& scene, SceneNode* parent, std::array<FigureParts, 4>* parts) {
  std::array<SceneNode*, 4> out{};
  std::array<FigureParts, 4> local;
  std::array<FigureParts, 4>& filled = parts ? *parts : local;
  std::shared_ptr<Material> skin;  // one body for all four looks: plumpness and fades apply to all
  for (int stage = 0; stage < 4; ++stage) {
    out[stage] = &BuildFigureWithSkin(scene, parent, HeroineLook(stage), FigureRig::Heroine, &filled[stage], skin);
    skin = filled[stage].skinMaterial;
    // Each look knows its own walk, so "backToWalk" and a stumble return to it
    // even before the game sets the stage.
    filled[stage].animator->SetInt(figure_param::WalkId, stage);
    if (stage != 0) out[stage]->SetActive(false);
  }
  return out;
}

}  // namespace content
