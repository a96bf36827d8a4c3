/*
 * Fills a caller's scene with a fixed level in which one spline is built first and much of the
 * rest is placed by distance along it. Put makes a node, sets its local transform, attaches a
 * renderer and bumps the running count; the road pieces, which need two materials, do the same by
 * hand. Hash supplies the scatter, so two runs give the same layout. The result carries the
 * renderer count, the runner's position and a pointer to the camera component, which lives on a
 * node of the scene.
 */
#include "scene_showcase_fixture.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/spline_path.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"

namespace platform::test {
namespace {

using MeshPtr = std::shared_ptr<const Mesh>;
using MatPtr = std::shared_ptr<Material>;

MeshPtr Share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

// The position, scale and yaw are local to `parent`. The mesh and material are shared pointers, so
// many props can use one of each; the returned renderer is where a caller changes what differs for
// a single prop, such as its colour, shadows or a rotation other than yaw.
MeshRenderer* Put(Scene& s, int& count, const MeshPtr& mesh, const MatPtr& mat, Vec3 pos, Vec3 scale = Vec3(1.0f),
                  float yawDeg = 0.0f, SceneNode* parent = nullptr) {
  SceneNode* n = s.CreateNode("prop", parent);
  n->SetLocalPosition(pos);
  n->SetLocalScale(scale);
  n->SetLocalRotation(AngleAxis(yawDeg, axis::Up));
  ++count;
  return n->AddComponent<MeshRenderer>(mesh, mat);
}

// Deterministic scatter without touching the scene's random stream.
float Hash(int i, int salt) {
  // Unsigned arithmetic wraps, so overflow here is well defined. A different salt gives the same
  // index an unrelated value, which lets one prop draw its place, side and size separately.
  uint32_t h = static_cast<uint32_t>(i) * 747796405u + static_cast<uint32_t>(salt) * 2891336453u;
  h ^= h >> 16;
  h *= 2246822519u;
  h ^= h >> 13;
  // The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

Showcase BuildShowcase(Scene& scene) {
  Showcase out;
  // An alias of the result's field: what Put adds is already in `out` when it is returned.
  int& count = out.renderers;

  Environment& env = scene.System<Environment>();
  env.fogStartM = 45.0f;
  env.fogEndM = 190.0f;

  SceneNode* sunNode = scene.CreateNode("Sun");
  sunNode->SetRotation(LookRotation(glm::normalize(Vec3(-0.45f, -0.8f, 0.4f))));
  sunNode->AddComponent<Light>();

  // ---- the road: an S-bend climbing a hill ----
  std::vector<Vec3> points;
  for (int i = 0; i <= 12; ++i) {
    const float z = static_cast<float>(i) * 18.0f - 20.0f;
    // z runs from -20 to 196 over 13 points. The sideways sine covers nearly one full period,
    // which makes the S, while the height peaks at about 2.6 near z = 78 and falls again.
    points.push_back({std::sin(z * 0.03f) * 9.0f, 2.0f * std::sin(z * 0.02f) + 0.6f, z});
  }
  SplinePath path(points);
  RoadOptions road;
  road.widthM = 5.0f;
  road.skirtDepthM = 2.5f;
  road.surfaceColour = Rgba::Hex(0xF2D6A2);
  auto roadMat = Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF), "road");
  auto kerbMat = Material::Create(shader::Lit, Rgba::Hex(0xFFFFFF), "kerb");
  for (int chunk = 0; chunk < 4; ++chunk) {
    // A chunk's end and the next one's start come from the same expression, so the pieces meet
    // without a gap.
    road.startM = path.Length() * chunk / 4.0f;
    road.endM = path.Length() * (chunk + 1) / 4.0f;
    SceneNode* n = scene.CreateNode("road");
    auto* r = n->AddComponent<MeshRenderer>(Share(MakeRoad(path, road)));
    r->SetSharedMaterials({roadMat, kerbMat});
    ++count;
  }

  // ---- grass ----
  auto grassMat = Material::Create(shader::Lit, Rgba::Hex(0x7CCB4E), "grass");
  Put(scene, count, Share(MakePlane({260, 320}, 8, 8)), grassMat, {0, -0.2f, 120});

  // ---- decorations ----
  auto trunk = Share(MakeCylinder(0.18f, 1.2f, 8));
  auto crown = Share(MakeCone(1.1f, 2.6f, 10));
  auto bush = Share(MakeSphere(0.7f, 10, 6));
  auto rock = Share(MakeRoundedBox({1.0f, 0.6f, 0.8f}, 0.2f, 2));
  auto post = Share(MakeBox({0.12f, 0.8f, 0.12f}));
  auto rail = Share(MakeBox({1.6f, 0.1f, 0.06f}));
  auto lampTop = Share(MakeSphere(0.22f, 10, 6));
  auto trunkMat = Material::Create(shader::Lit, Rgba::Hex(0x8A5A3C), "trunk");
  auto crownMat = Material::Create(shader::Lit, Rgba::Hex(0x3FAE56), "crown");
  auto bushMat = Material::Create(shader::Lit, Rgba::Hex(0x5CC46A), "bush");
  auto rockMat = Material::Create(shader::Lit, Rgba::Hex(0xB8B0C8), "rock");
  auto woodMat = Material::Create(shader::Lit, Rgba::Hex(0xFFF2DC), "fence");
  auto lampMat = Material::Create(shader::Unlit, Rgba::Hex(0xFFF0A0), "lamp");
  const Rgba crownTints[] = {Rgba::Hex(0x3FAE56), Rgba::Hex(0x62C24A), Rgba::Hex(0x2E9A6A)};
  for (int i = 0; i < 70; ++i) {
    const float z = -10.0f + Hash(i, 1) * 190.0f;
    const float side = Hash(i, 2) < 0.5f ? -1.0f : 1.0f;
    // The path begins at z = -20, so z + 20 stands in for the distance along it. The curve is
    // longer than its z extent, so the point found lies slightly short of z; the 5.5 m minimum
    // offset below leaves room for that beside a 5 m road.
    const Vec3 centre = path.PositionAt(path.PercentAtDistance(z + 20.0f));
    const float x = centre.x + side * (5.5f + Hash(i, 3) * 22.0f);
    const float s = 0.8f + Hash(i, 4) * 0.7f;
    Put(scene, count, trunk, trunkMat, {x, 0.4f * s, z}, Vec3(s));
    // Both heights scale with s, which keeps crown and trunk together at any size: s = 1 puts them
    // at 2.3 and 0.4, s = 1.5 at 3.45 and 0.6.
    MeshRenderer* c = Put(scene, count, crown, crownMat, {x, 0.4f * s + 1.9f * s, z}, Vec3(s));
    // The tint goes in this renderer's property block. Setting it on crownMat would recolour all
    // 70 crowns, since they share it.
    c->EditPropertyBlock().SetColour("_BaseColor", crownTints[i % 3]);
  }
  for (int i = 0; i < 60; ++i) {
    // Salts 5 to 9 are not used by the trees, so these props do not line up with them.
    const float z = -10.0f + Hash(i, 5) * 170.0f;
    const Vec3 centre = path.PositionAt(path.PercentAtDistance(z + 20.0f));
    const float x = centre.x + (Hash(i, 6) < 0.5f ? -1.0f : 1.0f) * (4.2f + Hash(i, 7) * 12.0f);
    if (i % 2)
      Put(scene, count, bush, bushMat, {x, 0.1f, z}, Vec3(0.7f + Hash(i, 8)), Hash(i, 9) * 360.0f);
    else
      Put(scene, count, rock, rockMat, {x, 0.1f, z}, Vec3(0.6f + Hash(i, 8)), Hash(i, 9) * 360.0f);
  }
  // Fence along the first stretch, and lamp posts.
  for (int i = 0; i < 30; ++i) {
    // The step equals the rail's 1.6 m length, so neighbouring rails meet end to end.
    const float d = 4.0f + static_cast<float>(i) * 1.6f;
    const TrackSample t = path.Sample(path.PercentAtDistance(d));
    // With up = +y and forward = +z this cross product gives +x; swapping the operands would move
    // the fence to the other side.
    const Vec3 right = glm::normalize(glm::cross(t.up, t.forward));
    const Vec3 p = t.position + right * 3.4f;
    // Yaw is 0 for a forward of +z and 90 for +x. The rail is long in x, so it takes a further 90
    // degrees to lie along the road.
    const float yaw = glm::degrees(std::atan2(t.forward.x, t.forward.z));
    Put(scene, count, post, woodMat, p + Vec3(0, 0.3f, 0), Vec3(1.0f), yaw);
    Put(scene, count, rail, woodMat, p + Vec3(0, 0.55f, 0), Vec3(1.0f), yaw + 90.0f);
  }
  for (int i = 0; i < 10; ++i) {
    const TrackSample t = path.Sample(path.PercentAtDistance(8.0f + static_cast<float>(i) * 14.0f));
    const Vec3 right = glm::normalize(glm::cross(t.up, t.forward));
    // Subtracting puts the lamps opposite the fence. The 0.8 m post stretched by 3 is 2.4 m tall,
    // just under the lamp at 2.5 m.
    const Vec3 p = t.position - right * 3.6f;
    Put(scene, count, post, woodMat, p + Vec3(0, 1.2f, 0), {0.8f, 3.0f, 0.8f});
    Put(scene, count, lampTop, lampMat, p + Vec3(0, 2.5f, 0));
  }

  // ---- a castle on the horizon, mirrored towers ----
  auto wall = Share(MakeBox({20, 8, 3}));
  // The profile starts and ends at radius 0, which closes the tower at the bottom and the top.
  auto tower = Share(MakeLathe({{0.0f, 0.0f}, {2.2f, 0.0f}, {2.2f, 9.0f}, {2.6f, 9.5f}, {2.6f, 10.5f}, {0.0f, 10.5f}}));
  auto roof = Share(MakeCone(2.8f, 4.5f, 16));
  auto stoneMat = Material::Create(shader::Lit, Rgba::Hex(0xE8E0F4), "castle");
  auto roofMat = Material::Create(shader::Lit, Rgba::Hex(0x6A7BE8), "roof");
  SceneNode* castle = scene.CreateNode("castle");
  castle->SetPosition({-10, 0, 210});
  Put(scene, count, wall, stoneMat, {0, 4, 0}, Vec3(1.0f), 0.0f, castle);
  for (float side : {-1.0f, 1.0f}) {
    // A side of -1 gives a negative x scale, which reverses the triangle winding, so this tower
    // also exercises the drawing of mirrored meshes.
    MeshRenderer* t = Put(scene, count, tower, stoneMat, {side * 11.0f, 0, 0}, Vec3(side, 1.0f, 1.0f), 0.0f, castle);
    (void)t;
    Put(scene, count, roof, roofMat, {side * 11.0f, 12.5f, 0}, Vec3(1.0f), 0.0f, castle);
  }

  // ---- clouds ----
  auto puff = Share(MakeSphere(1.0f, 12, 8));
  auto cloudMat = Material::Create(shader::Transparent, Rgba(1, 1, 1, 0.9f), "cloud");
  for (int i = 0; i < 6; ++i) {
    const Vec3 c{-40.0f + static_cast<float>(i) * 18.0f, 24.0f + Hash(i, 11) * 8.0f, 120.0f + Hash(i, 12) * 60.0f};
    for (int k = 0; k < 3; ++k) {
      // The three puffs sit at x offsets -2.6, 0 and 2.6, the middle one larger and 1 m higher.
      MeshRenderer* r = Put(scene, count, puff, cloudMat, c + Vec3(static_cast<float>(k) * 2.6f - 2.6f, k == 1 ? 1.0f : 0.0f, 0),
                            Vec3(k == 1 ? 3.2f : 2.4f, k == 1 ? 2.4f : 1.8f, 2.4f));
      r->castShadows = false;
    }
  }

  // ---- a pond ----
  auto water = Material::Create(shader::Water, Rgba::Hex(0xFFFFFF), "pond");
  MeshRenderer* pond = Put(scene, count, Share(MakePlane({9, 7}, 16, 12)), water, {-13, 0.05f, 26});
  pond->EditPropertyBlock().SetColour("_WaterColor", Rgba(0.2f, 0.62f, 0.95f, 0.85f));
  pond->EditPropertyBlock().SetFloat("_BorderWidth", 0.45f);
  pond->EditPropertyBlock().SetFloat("_WaterHeight", 0.04f);
  pond->castShadows = false;

  // ---- the runner ----
  const TrackSample at = path.Sample(path.PercentAtDistance(27.0f));
  SceneNode* runner = scene.CreateNode("runner");
  // The body parts below are children with local positions, so they follow the road's bend and
  // slope here.
  runner->SetPositionAndRotation(at.position, at.rotation);
  out.runnerPosition = at.position;
  auto skin = Material::Create(shader::Lit, Rgba::Hex(0xF5C6A5), "skin");
  auto dress = Material::Create(shader::Lit, Rgba::Hex(0xFF5C8A), "dress");
  dress->SetFloat("Vector1_38A32106", 0.03f);
  auto hair = Material::Create(shader::Lit, Rgba::Hex(0x5A3A2A), "hair");
  Put(scene, count, Share(MakeLathe({{0.0f, 0.0f}, {0.42f, 0.05f}, {0.3f, 0.55f}, {0.2f, 0.9f}, {0.0f, 0.95f}})), dress,
      {0, 0.55f, 0}, Vec3(1.0f), 0.0f, runner);
  Put(scene, count, Share(MakeCapsule(0.07f, 0.6f, 8, 3)), skin, {-0.12f, 0.3f, 0}, Vec3(1.0f), 0.0f, runner);
  Put(scene, count, Share(MakeCapsule(0.07f, 0.6f, 8, 3)), skin, {0.12f, 0.3f, 0}, Vec3(1.0f), 0.0f, runner);
  Put(scene, count, Share(MakeSphere(0.17f, 16, 10)), skin, {0, 1.65f, 0}, Vec3(1.0f), 0.0f, runner);
  // Slightly larger than the head but shifted up and back, so the face still shows in front.
  Put(scene, count, Share(MakeSphere(0.19f, 16, 10)), hair, {0, 1.7f, -0.04f}, Vec3(1.0f), 0.0f, runner);

  // A glowing ring ahead of her and a burst of sparkles around it.
  auto glow = Material::Create(shader::Glow, Rgba::Hex(0xFFD84A), "pickup glow");
  glow->SetFloat("Vector1_C71DA3DC", 0.3f);
  auto ring = Share(MakeTorus(0.5f, 0.09f, 24, 10));
  const TrackSample ahead = path.Sample(path.PercentAtDistance(33.0f));
  MeshRenderer* ringR = Put(scene, count, ring, glow, ahead.position + Vec3(0, 1.1f, 0), Vec3(1.0f), 0.0f);
  // Replaces the rotation Put set, as Put can only yaw. The right-hand factor applies first: it
  // tips the mesh's up axis to forward, then the track's rotation turns it along the road.
  ringR->Node().SetRotation(ahead.rotation * AngleAxis(90.0f, axis::Right));
  ringR->castShadows = false;
  auto pickups = Material::Create(shader::Lit, Rgba::Hex(0xFFC83A), "coin");
  pickups->SetColour(prop::EmissionColor, Rgba::Hex(0x553300));
  pickups->SetFloat(prop::Emission, 1.0f);
  auto coin = Share(MakeCylinder(0.3f, 0.06f, 16));
  for (int i = 0; i < 12; ++i) {
    const TrackSample t = path.Sample(path.PercentAtDistance(38.0f + static_cast<float>(i) * 2.5f));
    MeshRenderer* c = Put(scene, count, coin, pickups, t.position + Vec3(0, 0.8f, 0));
    c->Node().SetRotation(t.rotation * AngleAxis(90.0f, axis::Right));
  }

  SceneNode* burstNode = scene.CreateNode("burst");
  burstNode->SetPosition(ahead.position + Vec3(0, 1.1f, 0));
  ParticleEmitter* burst = burstNode->AddComponent<ParticleEmitter>();
  burst->playOnAwake = false;
  burst->shape = EmitterShape::Sphere;
  burst->shapeRadiusM = 0.8f;
  burst->startSpeed = 0.0f;
  burst->startSizeM = FloatRange(0.12f, 0.3f);
  burst->startColour = ColourRange(Rgba::Hex(0xFFF2A0), Rgba::Hex(0xFF7AC8));
  burst->blend = ParticleBlend::Additive;
  burst->maxParticles = 120;
  // Comes after the settings so that they are in place when the particles start. With playOnAwake
  // off this one call makes the burst, and 80 stays under the cap of 120.
  burst->Emit(80);

  // ---- the camera: behind and above the runner ----
  SceneNode* camNode = scene.CreateNode("Main Camera");
  camNode->SetTag(Camera::MAIN_TAG);
  const Vec3 eye = at.position - at.forward * 6.0f + Vec3(0, 3.2f, 0);
  camNode->SetPosition(eye);
  // The target is 6 m ahead of the runner, the ring's distance along the path. On level road the
  // view drops 2.6 m over 12 m, about 12 degrees.
  camNode->SetRotation(LookRotation(at.position + at.forward * 6.0f + Vec3(0, 0.6f, 0) - eye));
  out.camera = camNode->AddComponent<Camera>();
  out.camera->fieldOfViewDeg = 55.0f;
  // Must reach the castle at z = 210, which is already beyond the fog's end distance.
  out.camera->farClipM = 260.0f;
  return out;
}

}  // namespace platform::test
