// The heroine as the scene sets her up: her node (tagged "Player", with the
// collider every track feature tests), the PlayerController, her four look
// models (one per stage, each with its own animator), the materials the
// transformation swaps in, her collect bursts and glow, the fairy of her
// transformations and the coin counter floating above her head.
#include <array>
#include <memory>
#include <string>

#include "content/figures/figure.h"
#include "content/props/prop_library.h"
#include "content/props/props.h"
#include "effects/fairy.h"
#include "ui/head_displays.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_parts.h"
#include "heroine/player_controller.h"
#include "platform/render/material.h"
// mesh_renderer.h before collider.h: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using platform::Rgba;
using platform::Vec2;
using platform::Vec3;

constexpr float BODY_RADIUS_M = 0.3f;
constexpr float BODY_HEIGHT_M = 1.6f;
constexpr float COUNTER_HEIGHT_M = 3.0f;       // above her feet: just clear of the progress bar and its label (2 m and up)
constexpr float COUNTER_UNITS_PER_M = 150.0f;  // canvas units per metre: the pill is 1.5 m wide, narrow enough to leave the road ahead readable

// The counter is a small world canvas: a dark pill with a coin and the count.
void BuildCoinCounter(platform::Scene& scene, platform::SceneNode& heroine, game::PlayerController& player) {
  platform::RectTransform* root = platform::CreateUiNode(scene, "CoinCounter", &heroine);
  auto* canvas = root->Node().AddComponent<platform::Canvas>();
  canvas->space = platform::CanvasSpace::World;
  root->sizeDelta = {220, 76};
  root->Node().SetLocalPosition({0, COUNTER_HEIGHT_M, 0});
  root->Node().SetLocalScale(Vec3(1.0f / COUNTER_UNITS_PER_M));

  auto element = [&](std::string name, platform::SceneNode* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    platform::RectTransform* rt = platform::CreateUiNode(scene, std::move(name), parent);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  };
  auto fill = [](platform::RectTransform* rt, Rgba colour, float radius) {
    auto* image = rt->Node().AddComponent<platform::Image>();
    image->color = colour;
    image->type = platform::ImageType::Sliced;
    image->cornerRadius = radius;
    image->raycastTarget = false;
  };
  fill(element("Back", &root->Node(), {0.5f, 0.5f}, {0, 0}, {220, 76}), Rgba(0.16f, 0.08f, 0.3f, 0.55f), 38);
  platform::RectTransform* coin = element("Coin", &root->Node(), {0, 0.5f}, {40, 0}, {56, 56});
  fill(coin, Rgba::Hex(0xE8A317), 28);
  fill(element("Face", &coin->Node(), {0.5f, 0.5f}, {0, 0}, {42, 42}), Rgba::Hex(0xFFD23F), 21);
  platform::RectTransform* text = element("Count", &root->Node(), {0, 0.5f}, {140, 2}, {130, 66});
  auto* label = text->Node().AddComponent<platform::Text>("0");
  label->fontSize = 44;
  label->bold = true;
  label->alignment = platform::TextAnchor::MiddleLeft;
  label->outline.enabled = true;
  label->outline.color = Rgba::Hex(0x3A2350);
  label->outline.width = 4;

  player._canvas = canvas;
  player._collectedCoinsLabelGO = &root->Node();
  player._collectedCoinsLabel = label;
  root->Node().SetActive(false);  // shown when the run starts
}

// A one-shot burst on her that plays only when she asks for it.
platform::ParticleEmitter& Burst(platform::Scene& scene, platform::SceneNode& heroine, const char* name, Vec3 at,
                                 int count) {
  platform::SceneNode* node = scene.CreateNode(name, &heroine);
  node->SetLocalPosition(at);
  auto* e = node->AddComponent<platform::ParticleEmitter>();
  e->playOnAwake = false;
  e->looping = false;
  e->durationS = 0.6f;
  e->emissionRate = 0;
  e->bursts = {{0, count}};
  e->maxParticles = count;
  e->shape = platform::EmitterShape::Sphere;
  e->shapeRadiusM = 0.25f;
  e->space = platform::SimulationSpace::World;
  e->sizeOverLife = platform::Curve::Linear(0, 1, 1, 0.2f);
  return *e;
}

// Her own collect bursts: golden glints for a good item, grey-brown splats
// for a bad one, a dark swirl when a hit drops her a stage.
void BuildCollectBursts(platform::Scene& scene, platform::SceneNode& heroine, game::PlayerController& player) {
  PropLibrary& lib = scene.System<PropLibrary>();
  platform::ParticleEmitter& good = Burst(scene, heroine, "PositiveCollect", {0, 1.0f, 0}, 24);
  good.startLifetimeS = {0.35f, 0.6f};
  good.startSpeed = {1.8f, 3.2f};
  good.startSizeM = {0.14f, 0.3f};
  good.startColour = {Rgba::Hex(0xFFD23F), Rgba::Hex(0xFFFFFF)};
  good.colourOverLifeEnd = {1, 1, 1, 0};
  good.rotationSpeedDegS = {-180, 180};
  good.drag = 3;
  good.blend = platform::ParticleBlend::Additive;
  good.texture = lib.Sprite(PropSprite::Sparkle);
  player._positiveCollectPE = &good;

  platform::ParticleEmitter& bad = Burst(scene, heroine, "NegativeCollect", {0, 0.6f, 0}, 16);
  bad.startLifetimeS = {0.4f, 0.7f};
  bad.startSpeed = {1.2f, 2.4f};
  bad.startSizeM = {0.25f, 0.45f};
  bad.startColour = {Rgba::Hex(0x7A5C3E), Rgba::Hex(0x9AA0A6)};
  bad.colourOverLifeEnd = {1, 1, 1, 0};
  bad.gravity = {0, -4, 0};
  bad.texture = lib.Sprite(PropSprite::Puff);
  player._negativeCollectPE = &bad;

  platform::ParticleEmitter& drop = Burst(scene, heroine, "NegativeTransform", {0, 0.9f, 0}, 40);
  drop.durationS = 0.9f;
  drop.shapeRadiusM = 0.5f;
  drop.startLifetimeS = {0.6f, 1.0f};
  drop.startSpeed = {0.6f, 1.6f};
  drop.startSizeM = {0.3f, 0.6f};
  drop.startColour = {Rgba::Hex(0x4A3B5C, 0.9f), Rgba::Hex(0x8E6FB0, 0.8f)};
  drop.colourOverLifeEnd = {1, 1, 1, 0};
  drop.gravity = {0, 1.2f, 0};  // a dark cloud rising off her
  drop.rotationSpeedDegS = {-90, 90};
  drop.texture = lib.Sprite(PropSprite::Puff);
  player._negativeTransformPE = &drop;
}

}  // namespace

game::PlayerController* BuildHeroine(platform::Scene& scene, platform::SceneNode* parent) {
  platform::SceneNode* node = scene.CreateNode(std::string(game_scene::HEROINE), parent);
  node->SetTag(std::string(game::PlayerController::TAG_NAME));
  auto* body = node->AddComponent<platform::CapsuleCollider>(BODY_RADIUS_M, BODY_HEIGHT_M);
  body->center = {0, BODY_HEIGHT_M * 0.5f + 0.05f, 0};
  auto* player = node->AddComponent<game::PlayerController>();
  player->_characterHeightCorrection = 0;  // the road surface is the path: feet on the road
  player->_climbSpeed = 1;
  player->_climbCurve = platform::Curve::EaseInOut(0, 0, 1, 1);

  std::array<FigureParts, 4> parts;
  std::array<platform::SceneNode*, 4> looks = BuildHeroineLooks(scene, node, &parts);
  for (size_t i = 0; i < looks.size(); ++i) player->_models[i] = looks[i];
  for (const FigureParts& p : parts) {
    if (p.keds && !player->_keds) player->_keds = p.keds;
    if (p.crystalShoe && !player->_crystalShoe) player->_crystalShoe = p.crystalShoe;
  }

  // The fat value goes on the rags first and on the tracksuit from Sport on;
  // skin never takes the glowing material.
  player->_charMaterial = parts[0].outfitMaterial;
  player->_dress1Material = parts[1].outfitMaterial;
  player->_skinMaterial = parts[0].skinMaterial;
  player->_skinMaterial2 = parts[2].skinMaterial;

  auto light = platform::Material::Create(platform::shader::Transparent, Rgba::Hex(0xFFF6D8), "transformation light");
  light->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFE9A8));
  light->SetFloat(platform::prop::Emission, 0.0f);
  light->SetFloat(platform::prop::Transparency, 0.0f);
  player->_lightMaterial = light;
  auto dark = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0x4A3B5C), "transformation dark");
  player->_darkMaterial = dark;

  BuildCollectBursts(scene, *node, *player);
  BuildCollectGlow(scene, node);
  // The fairy flies in world space around her, so it is not her child.
  platform::SceneNode& fairy = BuildFairy(scene, parent);
  player->_fairy = fairy.GetComponent<game::Fairy>();

  BuildCoinCounter(scene, *node, *player);
  return player;
}

void AttachHeadDisplays(platform::SceneNode& heroine, platform::SceneNode& sceneRoot) {
  auto* displays = heroine.AddComponent<game::HeadDisplays>();
  displays->_player = heroine.GetComponent<game::PlayerController>();
  if (platform::SceneNode* counter = heroine.Find("CoinCounter")) {
    displays->_counter = counter;
    displays->_counterGroup = counter->AddComponent<platform::CanvasGroup>();
    displays->_counterScale = counter->LocalScale().x;
  }
  platform::SceneNode* bar = sceneRoot.FindDeep(game_scene::PROGRESS_BAR);
  if (platform::SceneNode* parts = bar ? bar->Find("Parts") : nullptr)
    displays->_barGroup = parts->AddComponent<platform::CanvasGroup>();
}

}  // namespace content
