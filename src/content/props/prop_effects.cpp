// The burst prefabs the effects manager plays, the fairy of the
// transformation and the collect glow around the heroine.
#include "camera/sight_fade.h"
#include "content/props/prop_build.h"
#include "content/props/prop_library.h"
#include "content/props/props.h"
#include "effects/collect_glow_effect.h"
#include "effects/fairy.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace content {

using platform::Curve;
using platform::Keyframe;
using platform::ParticleEmitter;
using platform::Rgba;
using platform::SceneNode;

namespace {

// Born small, full size a fifth of the way in, gone at the end: a twinkle.
Curve Twinkle() { return Curve({{0, 0.3f, 0, 6}, {0.2f, 1, 0, 0}, {1, 0, -1.5f, -1.5f}}); }

ParticleEmitter& Burst(platform::Scene& scene, SceneNode* parent, const char* name, SceneNode** rootOut) {
  SceneNode* root = scene.CreateNode(name, parent);
  *rootOut = root;
  auto* e = root->AddComponent<ParticleEmitter>();
  e->playOnAwake = false;  // the effects manager plays it
  e->looping = false;
  e->emissionRate = 0;
  return *e;
}

// Pink and gold: sparkles, stars and glitter bursting around her head in
// three waves, drifting up and twinkling out.
SceneNode* DressChange(platform::Scene& scene, SceneNode* parent) {
  SceneNode* root = nullptr;
  ParticleEmitter& e = Burst(scene, parent, "dressChangeEffect", &root);
  PropLibrary& lib = scene.System<PropLibrary>();
  e.durationS = 1.2f;
  e.bursts = {{0.0f, 45}, {0.15f, 30}, {0.35f, 25}};
  e.maxParticles = 160;
  e.startLifetimeS = {0.7f, 1.4f};
  e.startSpeed = {1.2f, 3.6f};
  e.startSizeM = {0.1f, 0.45f};
  e.startColour = {Rgba::Hex(0xFF4FB8), Rgba::Hex(0xFFC21A)};
  e.startRotationDeg = {0, 90};
  e.rotationSpeedDegS = {-120, 120};
  e.shape = platform::EmitterShape::Sphere;
  e.shapeRadiusM = 0.6f;
  e.gravity = {0, 0.8f, 0};
  e.drag = 2.2f;
  e.sizeOverLife = Twinkle();
  e.colourOverLifeEnd = {1, 1, 1, 0.3f};
  e.space = platform::SimulationSpace::Local;  // stays with her while she runs
  // Alpha, not additive: added over a bright sky the pinks would burn to white.
  e.blend = platform::ParticleBlend::Alpha;
  e.texture = lib.Sprite(PropSprite::Sparkle);
  return root;
}

// Small golden star shards flying out of a collected star and falling.
SceneNode* StarParts(platform::Scene& scene, SceneNode* parent) {
  SceneNode* root = nullptr;
  ParticleEmitter& e = Burst(scene, parent, "starPartsEffect", &root);
  PropLibrary& lib = scene.System<PropLibrary>();
  e.durationS = 0.5f;
  e.bursts = {{0.0f, 24}};
  e.maxParticles = 48;
  e.startLifetimeS = {0.45f, 0.8f};
  e.startSpeed = {2.5f, 5.0f};
  e.startSizeM = {0.14f, 0.3f};
  e.startColour = {Rgba::Hex(0xFFB000), Rgba::Hex(0xFFE45C)};
  e.startRotationDeg = {0, 360};
  e.rotationSpeedDegS = {-420, 420};
  e.shape = platform::EmitterShape::Sphere;
  e.shapeRadiusM = 0.15f;
  e.gravity = {0, -7.0f, 0};
  e.drag = 1.0f;
  e.sizeOverLife = Curve({{0, 1, 0, 0}, {1, 0.35f, 0, 0}});
  e.colourOverLifeEnd = {1, 1, 1, 0};
  e.space = platform::SimulationSpace::World;
  e.blend = platform::ParticleBlend::Alpha;
  e.texture = lib.Sprite(PropSprite::StarShard);
  return root;
}

// Brown and grey splat puffs bursting off her middle, swelling as they fade.
SceneNode* Bad(platform::Scene& scene, SceneNode* parent) {
  SceneNode* root = nullptr;
  ParticleEmitter& e = Burst(scene, parent, "badEffect", &root);
  PropLibrary& lib = scene.System<PropLibrary>();
  e.durationS = 0.6f;
  e.bursts = {{0.0f, 14}, {0.08f, 8}};
  e.maxParticles = 40;
  e.startLifetimeS = {0.5f, 0.9f};
  e.startSpeed = {1.2f, 3.0f};
  e.startSizeM = {0.3f, 0.6f};
  e.startColour = {Rgba::Hex(0x5A3517), Rgba::Hex(0x80838C, 0.95f)};
  e.startRotationDeg = {0, 360};
  e.rotationSpeedDegS = {-90, 90};
  e.shape = platform::EmitterShape::Sphere;
  e.shapeRadiusM = 0.35f;
  e.gravity = {0, -2.5f, 0};
  e.drag = 2.5f;
  e.sizeOverLife = Curve({{0, 0.5f, 0, 2}, {1, 1.4f, 0, 0}});
  e.colourOverLifeEnd = {1, 1, 1, 0};
  e.space = platform::SimulationSpace::Local;
  e.blend = platform::ParticleBlend::Alpha;
  e.texture = lib.Sprite(PropSprite::Puff);
  return root;
}

}  // namespace

ParticleEmitter& AddGlowSprite(platform::Scene& scene, SceneNode* parent, float sizeM, Rgba colour) {
  auto* e = scene.CreateNode("Glow", parent)->AddComponent<ParticleEmitter>();
  // One still sprite that lives for days: a billboard without a billboard
  // component. Re-enabling the node replays the burst and brings it back.
  e->playOnAwake = true;
  e->looping = false;
  e->durationS = 1.0f;
  e->emissionRate = 0;
  e->bursts = {{0.0f, 1}};
  e->maxParticles = 1;
  e->startLifetimeS = 1e6f;
  e->startSpeed = 0.0f;
  e->startSizeM = sizeM;
  e->startColour = colour;
  e->shape = platform::EmitterShape::Point;
  e->space = platform::SimulationSpace::Local;
  e->blend = platform::ParticleBlend::Additive;
  return *e;
}

void RegisterEffectTemplates(platform::Templates& templates) {
  templates.Register(std::string(DRESS_CHANGE_EFFECT), DressChange);
  templates.Register(std::string(STAR_PARTS_EFFECT), StarParts);
  templates.Register(std::string(BAD_EFFECT), Bad);
}

// ---- fairy ----

SceneNode& BuildFairy(platform::Scene& scene, SceneNode* parent) {
  PropLibrary& lib = scene.System<PropLibrary>();
  SceneNode* root = scene.CreateNode("Fairy", parent);
  root->SetActive(false);

  SceneNode* model = scene.CreateNode("Model", root);
  model->SetLocalScale(platform::Vec3(1.1f));
  model->AddComponent<platform::MeshRenderer>(lib.Mesh(PropMesh::FairyBody), lib.Material(PropMaterial::FairyGlow));
  auto* wings = scene.CreateNode("Wings", model)
                    ->AddComponent<platform::MeshRenderer>(lib.Mesh(PropMesh::FairyWings), lib.Material(PropMaterial::FairyWings));
  wings->castShadows = false;
  AddGlowSprite(scene, model, 0.75f, Rgba::Hex(0xFFB8E8, 0.5f));

  // The trail is the model's sibling: when a flight ends the model hides at
  // once but the sparkles already shed live out.
  SceneNode* trailNode = scene.CreateNode("Trail", root);
  auto* trail = trailNode->AddComponent<ParticleEmitter>();
  trail->playOnAwake = false;
  trail->looping = true;
  trail->durationS = 1.0f;
  trail->emissionRate = 70;
  trail->maxParticles = 120;
  trail->startLifetimeS = {0.5f, 0.9f};
  trail->startSpeed = {0.1f, 0.4f};
  trail->startSizeM = {0.07f, 0.18f};
  trail->startColour = {Rgba::Hex(0xFFF0A0), Rgba::Hex(0xFF9AE0)};
  trail->startRotationDeg = {0, 90};
  trail->shape = platform::EmitterShape::Sphere;
  trail->shapeRadiusM = 0.08f;
  trail->gravity = {0, -0.6f, 0};
  trail->sizeOverLife = Twinkle();
  trail->colourOverLifeEnd = {1, 1, 1, 0.3f};
  trail->space = platform::SimulationSpace::World;
  trail->blend = platform::ParticleBlend::Additive;
  trail->texture = lib.Sprite(PropSprite::Sparkle);

  // Circling her, it passes between her and the camera: see-through then.
  model->AddComponent<game::SightFade>()->marginM = 0.1f;

  auto* fairy = root->AddComponent<game::Fairy>();
  fairy->_model = model;
  fairy->_emitter = trail;
  // Swoops down from over her head to her waist in the first third of the
  // turn, then spirals up past her head; the circle opens wide and closes
  // in again at the end.
  fairy->_heightCurve = Curve({{0, 1, 0, -4}, {0.3f, -0.45f, 0, 0}, {1, 0.6f, 0.6f, 0}});
  fairy->_rangeCurve = Curve({{0, 0.2f, 0, 4}, {0.3f, 1, 0, 0}, {0.85f, 0.85f, 0, 0}, {1, 0.3f, -3, -3}});
  fairy->HEIGHT = 2;
  fairy->RANGE = 1.1f;
  fairy->TIME = 3;

  root->SetActive(true);
  return *root;
}

// ---- collect glow ----

SceneNode& BuildCollectGlow(platform::Scene& scene, SceneNode* parent) {
  PropLibrary& lib = scene.System<PropLibrary>();
  SceneNode* root = scene.CreateNode("CollectGlow", parent);
  root->SetActive(false);
  SceneNode* sphere = scene.CreateNode("GlowSphere", root);
  sphere->SetLocalPosition({0, 0.95f, 0});
  auto* r = sphere->AddComponent<platform::MeshRenderer>(lib.Mesh(PropMesh::GlowSphere), lib.Material(PropMaterial::GlowGood));
  r->castShadows = false;
  r->receiveShadows = false;
  auto* glow = root->AddComponent<game::CollectGlowEffect>();
  glow->_glowSphere = sphere;
  glow->_goodMaterial = lib.Material(PropMaterial::GlowGood);
  glow->_badMaterial = lib.Material(PropMaterial::GlowBad);
  glow->MAX_SCALE = 0.5f;  // the 2 m sphere at 1 m radius: just around her
  glow->TIME = 0.2f;
  root->SetActive(true);
  return *root;
}

}  // namespace content
