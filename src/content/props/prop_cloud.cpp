#include "camera/sight_fade.h"
#include "content/props/prop_library.h"
#include "content/props/props.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "track/bad_cloud.h"

namespace content {

using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;

namespace {

// Width of the cloud model at scale 1 (its puffs span about 3 m).
constexpr float kCloudModelWidthM = 3.0f;
constexpr float kPuffBottomM = 0.55f;  // below the cloud's centre, at scale 1

void SetUpRain(platform::ParticleEmitter& e, PropLibrary& lib, float widthM, float fallM) {
  // Streaks born in a flat box under the cloud, falling fast; their life is
  // the time to the road, so none sinks through it.
  e.playOnAwake = true;
  e.looping = true;
  e.durationS = 1.0f;
  e.emissionRate = 120;
  e.maxParticles = 100;
  const float speed = 9.0f;
  e.startSpeed = {speed * 0.9f, speed};
  e.startLifetimeS = {fallM / speed * 0.8f, fallM / speed};
  e.startSizeM = {0.45f, 0.6f};
  e.startColour = {Rgba::Hex(0xB8D6F2, 0.9f), Rgba::Hex(0xE6F2FF, 1.0f)};
  e.colourOverLifeEnd = {1, 1, 1, 0.7f};
  e.shape = platform::EmitterShape::Box;
  e.boxSizeM = {widthM * 0.75f, 0.8f, 0.05f};  // the box's forward (local z) is down
  e.space = platform::SimulationSpace::World;
  e.gravity = {0, -6.0f, 0};
  e.texture = lib.Sprite(PropSprite::RainStreak);
  e.blend = platform::ParticleBlend::Alpha;
}

}  // namespace

SceneNode& BuildRainCloud(platform::Scene& scene, SceneNode* parent, const RainCloudOptions& options) {
  PropLibrary& lib = scene.System<PropLibrary>();
  SceneNode* root = scene.CreateNode("RainCloud", parent);
  root->SetActive(false);

  const float scale = options.widthM / kCloudModelWidthM;
  SceneNode* cloud = scene.CreateNode("Cloud", root);
  cloud->SetLocalPosition({0, options.heightM, 0});
  // The trigger reaches from under the puffs down to the road.
  const float bottom = options.heightM - kPuffBottomM * scale;
  auto* trigger = cloud->AddComponent<platform::BoxCollider>(Vec3{options.widthM * 0.8f, bottom, 1.2f});
  trigger->isTrigger = true;
  trigger->center = {0, -options.heightM + bottom * 0.5f, 0};
  auto* bad = cloud->AddComponent<game::BadCloud>();
  bad->_affectValue = options.affectValue;
  // Hung over the road at the camera's height: it fades while the camera
  // looks at her through it.
  cloud->AddComponent<game::SightFade>();

  SceneNode* puffs = scene.CreateNode("Puffs", cloud);
  puffs->SetLocalScale(Vec3(scale));
  auto* renderer =
      puffs->AddComponent<platform::MeshRenderer>(lib.Mesh(PropMesh::RainCloud), lib.Material(PropMaterial::RainCloud));
  bad->_cloudRenderer = renderer;

  SceneNode* rain = scene.CreateNode("Rain", cloud);
  rain->SetLocalPosition({0, -kPuffBottomM * scale + 0.1f, 0});
  rain->SetLocalRotation(platform::LookRotation(-platform::axis::Up, platform::axis::Forward));
  auto* emitter = rain->AddComponent<platform::ParticleEmitter>();
  SetUpRain(*emitter, lib, options.widthM, bottom);
  bad->_rainEmitter = emitter;

  root->SetActive(true);
  return *root;
}

}  // namespace content
