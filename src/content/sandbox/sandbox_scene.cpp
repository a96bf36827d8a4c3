/*
 * Assembles the sandbox from generated meshes, materials and components, and returns pointers to
 * the pieces that tests and the app want to reach. The road spline comes first, because the
 * terrain, road surface, gates and planting are shaped from its path. The walker follows, then the
 * orb, heart and confetti as its children, then the camera that chases it and the UI panel. The
 * whole tree stays inactive until the last step switches the root on.
 */
#include "content/sandbox/sandbox_scene.h"

#include <memory>
#include <string>

#include "content/figures/figure.h"
#include "content/sandbox/sandbox_scenery.h"
#include "content/sandbox/sandbox_ui.h"
#include "dev/sandbox_follow_camera.h"
#include "dev/sandbox_motion.h"
#include "dev/sandbox_panel.h"
#include "dev/sandbox_walker.h"
#include "platform/animation/animator.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"

namespace content {

using platform::Material;
using platform::Mesh;
using platform::MeshRenderer;
using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;

namespace {

// Makes one node with one renderer. The mesh is moved into shared storage, while the material is
// passed as a shared pointer, so several calls can use the same one. Callers that need the node
// itself go through the returned renderer's Node().
MeshRenderer* AddMesh(platform::Scene& scene, SceneNode* parent, std::string name, Mesh mesh,
                      std::shared_ptr<Material> material) {
  SceneNode* node = scene.CreateNode(std::move(name), parent);
  return node->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(mesh)), std::move(material));
}

// Writes to the scene's one Environment, so whatever look was set there before is replaced.
void SetLook(platform::Scene& scene) {
  auto& env = scene.System<platform::Environment>();
  env.skyTop = Rgba::Hex(0x3D96F5);
  env.skyHorizon = Rgba::Hex(0xC4E8FF);
  env.skyBottom = Rgba::Hex(0xEAF6FF);
  env.ambientSky = Rgba::Hex(0xCFE4FF);
  env.ambientGround = Rgba::Hex(0xA39478);
  env.ambientIntensity = 0.85f;
  env.fogEnabled = true;
  env.fogColour = Rgba::Hex(0xC9E9FF);
  // Seen from the road's start the castle is about 415 m away (330 m of road plus 85 m), so it
  // shows through heavy haze just before the fog is complete at 460 m.
  env.fogStartM = 70.0f;
  env.fogEndM = 460.0f;
  env.rimColour = Rgba::Hex(0xFFFFFF);
  env.rimStrength = 0.4f;
  env.shadowStrength = 0.42f;
}

// The glowing orb that floats at the walker's left: a bright core and an
// additive halo, with sparkles drifting off it.
platform::MeshRenderer* BuildOrb(platform::Scene& scene, SceneNode* parent) {
  SceneNode* orb = scene.CreateNode("GlowOrb", parent);
  // An offset in the walker's own frame, so the orb travels and turns with it.
  orb->SetLocalPosition({-1.45f, 2.05f, 1.3f});
  auto* bob = orb->AddComponent<game::SandboxBob>();
  bob->heightM = 0.18f;
  bob->periodS = 2.2f;
  bob->spinDegS = 60.0f;
  bob->pulse = 0.08f;

  auto core = Material::Create(platform::shader::Lit, Rgba::Hex(0xFFD23F), "OrbCore");
  core->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFA800));
  core->SetFloat(platform::prop::Emission, 0.9f);
  AddMesh(scene, orb, "Core", platform::MakeSphere(0.2f, 20, 14), core);

  auto halo = Material::Create(platform::shader::Glow, Rgba::Hex(0xFF8A00, 0.6f), "OrbHalo");
  // No emission on the halo: added over a bright road it would burn to white.
  halo->SetColour(platform::prop::EmissionColor, Rgba::Hex(0xFFB020));
  halo->SetFloat(platform::prop::Emission, 0.0f);
  halo->SetFloat(platform::prop::GlowPower, 1.3f);
  MeshRenderer* glow = AddMesh(scene, orb, "Halo", platform::MakeSphere(0.4f, 24, 16), halo);
  // The halo is a shell of light around the core; a shadow from it would look like that of a solid
  // ball.
  glow->castShadows = false;

  auto* sparkles = scene.CreateNode("Sparkles", orb)->AddComponent<platform::ParticleEmitter>();
  // At 16 a second and at most 1.1 s of life, about 18 sparkles exist at once, well under the cap
  // of 64.
  sparkles->emissionRate = 16;
  sparkles->maxParticles = 64;
  sparkles->startLifetimeS = {0.6f, 1.1f};
  sparkles->startSpeed = {0.2f, 0.7f};
  sparkles->startSizeM = {0.07f, 0.15f};
  sparkles->startColour = {Rgba::Hex(0xFFF6C2), Rgba::Hex(0xFFD45A)};
  sparkles->colourOverLifeEnd = {1, 1, 1, 0};
  sparkles->shape = platform::EmitterShape::Sphere;
  sparkles->shapeRadiusM = 0.35f;
  // A positive y makes the sparkles rise instead of fall.
  sparkles->gravity = {0, 0.4f, 0};
  sparkles->blend = platform::ParticleBlend::Additive;
  return glow;
}

// The see-through heart at the walker's right, fading in and out.
platform::MeshRenderer* BuildHeart(platform::Scene& scene, SceneNode* parent, game::SandboxFader** fadeOut) {
  SceneNode* heart = scene.CreateNode("GlassHeart", parent);
  heart->SetLocalPosition({1.5f, 1.45f, 1.7f});
  auto* bob = heart->AddComponent<game::SandboxBob>();
  bob->heightM = 0.14f;
  bob->periodS = 3.0f;
  // Explicitly no spin: the heart is a flat extrusion and would be seen edge-on while turning.
  bob->spinDegS = 0.0f;

  auto glass = Material::Create(platform::shader::Transparent, sandbox_colour::Heart, "GlassHeart");
  glass->SetFloat(platform::prop::RimStrength, 1.2f);
  platform::ExtrudeOptions rounded;
  rounded.creaseAngleDeg = 50.0f;
  MeshRenderer* r = AddMesh(scene, heart, "Heart", platform::MakeExtrusion(platform::HeartOutline(0.95f), 0.32f, rounded),
                            glass);
  r->castShadows = false;
  // Two results leave this function: the renderer as the return value and the fader through
  // `fadeOut`, which is written without a check and so must not be null.
  auto* fade = heart->AddComponent<game::SandboxFader>();
  fade->renderer = r;
  // Same colour constant as the glass material, so the two have to be changed together.
  fade->colour = sandbox_colour::Heart;
  fade->minAlpha = 0.2f;
  fade->maxAlpha = 0.8f;
  fade->periodS = 3.0f;
  *fadeOut = fade;
  return r;
}

platform::ParticleEmitter* BuildConfetti(platform::Scene& scene, SceneNode* parent) {
  SceneNode* node = scene.CreateNode("Confetti", parent);
  node->SetLocalPosition({0, 1.2f, 1.2f});
  // Turns the node's forward axis straight up so the cone opens skywards. The up hint has to be a
  // different axis here, since the usual one would be parallel to the new forward.
  node->SetLocalRotation(platform::LookRotation(platform::axis::Up, platform::axis::Forward));
  auto* e = node->AddComponent<platform::ParticleEmitter>();
  e->looping = true;
  e->durationS = 1.5f;
  // No steady stream: the confetti comes from the burst below, 40 pieces per 1.5 s loop. Pieces
  // live up to 1.6 s, so two bursts can briefly overlap, giving 80 at most from looping, far below
  // the cap of 400.
  e->emissionRate = 0;
  e->bursts = {{0.1f, 40}};
  e->maxParticles = 400;
  e->startLifetimeS = {1.0f, 1.6f};
  e->startSpeed = {3.5f, 6.5f};
  e->startSizeM = {0.14f, 0.28f};
  e->startColour = {Rgba::Hex(0xFF4F9A), Rgba::Hex(0xFFE14D)};
  e->startRotationDeg = {0.0f, 360.0f};
  e->rotationSpeedDegS = {-360.0f, 360.0f};
  e->shape = platform::EmitterShape::Cone;
  e->coneAngleDeg = 55.0f;
  e->shapeRadiusM = 0.3f;
  e->gravity = {0, -7.0f, 0};
  e->drag = 1.2f;
  e->colourOverLifeEnd = {1, 1, 1, 0.6f};
  // In world space the pieces stay where they were thrown while the walker moves on.
  e->space = platform::SimulationSpace::World;
  return e;
}


}  // namespace

SandboxScene BuildSandbox(platform::Scene& scene, uint64_t seed) {
  SandboxScene s;
  // One random stream feeds the trees, then the flowers, then the clouds. An extra draw in one of
  // them, or a new order of the calls, changes everything placed after it.
  platform::Random random(seed);
  SetLook(scene);

  // Built under an inactive root and switched on once, so every component
  // is created together in execution order.
  s.root = scene.CreateNode("Sandbox");
  s.root->SetActive(false);

  // ---- the road and the land ----
  SceneNode* roadNode = scene.CreateNode("Road", s.root);
  s.road = roadNode->AddComponent<platform::TrackSpline>();
  // The points must be set before the path is read, because the terrain and the meshes below are
  // sampled from it.
  s.road->SetPoints(sandbox::RoadPoints());
  const platform::SplinePath& path = s.road->Path();
  // Needed during building only: the meshes take their heights from it and keep no link to it.
  sandbox::Terrain terrain(path);

  // Plain white, since the colours are in the mesh vertices; that lets ground, road, gates, trees,
  // flowers and castle share one material.
  auto painted = Material::Create(platform::shader::Lit, Rgba{1, 1, 1, 1}, "SandboxPainted");
  auto ground = AddMesh(scene, s.root, "Ground", sandbox::MakeGround(terrain), painted);
  ground->castShadows = false;
  AddMesh(scene, roadNode, "RoadSurface", sandbox::MakeRoadMesh(path), painted)->castShadows = false;
  AddMesh(scene, s.root, "Gates", sandbox::MakeGates(path), painted);
  AddMesh(scene, s.root, "Trees", sandbox::MakeTrees(terrain, path, random), painted);
  // Flowers and bushes are too small to cast a shadow worth its triangles.
  AddMesh(scene, s.root, "Flowers", sandbox::MakeFlowers(terrain, path, random), painted)->castShadows = false;
  MeshRenderer* castle = AddMesh(scene, s.root, "Castle", sandbox::MakeCastle(), painted);
  // Sunk by 1 m because the castle has a flat base and the hill under it slopes away. The scale
  // below makes the 40 m front wall 54 m long.
  castle->Node().SetLocalPosition(terrain.CastleSite() - Vec3{0, 1.0f, 0});
  castle->Node().SetLocalScale(Vec3(1.35f));

  // Unlit, because the puffs already have their light tops and darker undersides in the vertex
  // colours.
  auto cloudy = Material::Create(platform::shader::Unlit, Rgba{1, 1, 1, 1}, "SandboxClouds");
  MeshRenderer* clouds = AddMesh(scene, s.root, "Clouds", sandbox::MakeClouds(random), cloudy);
  clouds->castShadows = false;
  clouds->receiveShadows = false;
  auto* drift = clouds->Node().AddComponent<game::SandboxDrift>();
  drift->speedMps = 1.5f;
  drift->spanM = 400.0f;

  // ---- sun ----
  SceneNode* sunNode = scene.CreateNode("Sun", s.root);
  // Points down at about 51 degrees below the horizontal, leaning towards +x and +z.
  sunNode->SetLocalRotation(platform::LookRotation(glm::normalize(Vec3{0.35f, -0.8f, 0.55f})));
  s.sun = sunNode->AddComponent<platform::Light>();
  s.sun->colour = Rgba::Hex(0xFFF3DD);
  s.sun->intensity = 1.05f;

  // ---- the walker and what floats with it ----
  FigureParts parts;
  // Fills `parts`, whose animator the walking component needs a few lines on.
  SceneNode& figure = BuildFigure(scene, s.root, WalkerLook(), FigureRig::SandboxWalker, &parts);
  s.walker = &figure;
  s.walk = figure.AddComponent<game::SandboxWalker>();
  s.walk->road = s.road;
  s.walk->animator = parts.animator;
  s.walk->runningParameter = std::string(figure_param::Running);
  s.walk->speedMps = 3.4f;
  s.glow = BuildOrb(scene, s.walker);
  s.fader = BuildHeart(scene, s.walker, &s.fade);
  s.burst = BuildConfetti(scene, s.walker);

  // ---- camera ----
  SceneNode* camNode = scene.CreateNode("Camera", s.root);
  camNode->SetTag(platform::Camera::MAIN_TAG);
  s.camera = camNode->AddComponent<platform::Camera>();
  s.camera->fieldOfViewDeg = 55.0f;
  s.camera->nearClipM = 0.3f;
  // Lies well beyond the fog's end at 460 m, so scenery is fully fogged before it could be cut
  // off.
  s.camera->farClipM = 700.0f;
  s.chase = camNode->AddComponent<game::SandboxFollowCamera>();
  s.chase->target = s.walker;

  // ---- UI ----
  sandbox::BuildPanel(scene, s.root, s);

  s.root->SetActive(true);
  return s;
}

}  // namespace content
