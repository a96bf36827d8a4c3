#include "content/finales/coach_finale.h"

#include <cmath>
#include <string>
#include <vector>

#include "camera/readable_board.h"
#include "content/figures/figure.h"
#include "content/finales/doors_parts.h"
#include "content/props/prop_library.h"
#include "content/props/prop_motion.h"
#include "content/props/prop_parts.h"
#include "platform/animation/animator.h"
#include "platform/math/curve.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"
// mesh_renderer.h before collider.h: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/multiplier_trigger.h"
#include "track/prince_controller.h"
#include "track/prince_listener.h"
#include "ui/final_progress_bar.h"

namespace content {
namespace {

using platform::Rgba;
using platform::Vec2;
using platform::Vec3;
using platform::axis::Forward;
using platform::axis::Right;
using platform::axis::Up;

constexpr float WHEEL_RADIUS_M = 0.48f;
constexpr float AXLE_HALF_M = 0.95f;
constexpr float SQUARE_RADIUS_M = 5.5f;
constexpr float SEAT_HEIGHT_M = 1.2f;
constexpr float CANOPY_LIFT_M = 0.4f;
// Where she steps down to the road beside the door: far enough out that she
// clears the pumpkin's side high, her chest over its ribs.
constexpr float DOOR_STEP_X_M = 1.9f;
// A little behind the door: she walks to it in a straight line from wherever
// she ran into the coach point, and from the far side of the road a step
// level with the door took her through the pumpkin's back.
constexpr float DOOR_STEP_Z_M = -1.3f;

const Rgba kGold = Rgba::Hex(0xFFD23F);

// "x2", "x3", ...: appended, not "x" + ..., which GCC 12 warns about falsely.
std::string MultiplierText(int x) {
  std::string text = "x";
  text += std::to_string(x);
  return text;
}
const Rgba kInk = Rgba::Hex(0x3A2350);

// ---- meshes ----

// The pumpkin: a ribbed, open bowl she sits in, a gold rim and a canopy on
// four curled poles with a pumpkin-top roof and a crown. Faces +z.
platform::Mesh MakeCoachBody(Rgba pumpkin) {
  platform::MeshBuilder b;
  const Rgba rib = Rgba(pumpkin.r * 0.82f, pumpkin.g * 0.72f, pumpkin.b * 0.6f, 1);
  const Rgba green = Rgba::Hex(0x4CAF50);
  // Ribs: stretched spheres round the middle, alternately lighter and darker.
  for (int i = 0; i < 10; ++i) {
    const float a = 6.2831853f * i / 10;
    const Vec3 c{std::sin(a) * 0.62f, 0.95f, std::cos(a) * 0.82f};
    parts::Part(b, parts::Sphere(), c, {0.52f, 0.55f, 0.62f}, i % 2 ? pumpkin : rib,
                platform::AngleAxis(a * 57.29578f, Up));
  }
  parts::Part(b, parts::Sphere(), {0, 0.9f, 0}, {0.98f, 0.6f, 1.22f}, pumpkin);
  // Seat cushion and backrest inside, the rim round the opening.
  parts::Part(b, parts::RoundBox(), {0, 1.3f, 0.1f}, {1.1f, 0.2f, 0.9f}, Rgba::Hex(0xFF5FA2));
  parts::Part(b, parts::RoundBox(), {0, 1.62f, 0.62f}, {1.1f, 0.6f, 0.18f}, Rgba::Hex(0xFF5FA2));
  parts::Part(b, parts::Torus(0.1f), {0, 1.38f, 0}, {1.02f, 0.9f, 1.25f}, kGold);
  // The door with its round window on each side.
  for (float s : {-1.0f, 1.0f}) {
    parts::Part(b, parts::Torus(0.15f), {s * 0.98f, 0.95f, 0}, {0.28f, 0.28f, 0.28f}, kGold,
                platform::AngleAxis(90, Forward));
    parts::Part(b, parts::Cylinder(), {s * 0.97f, 0.95f, 0}, {0.25f, 0.02f, 0.25f}, Rgba::Hex(0xBFEFFF),
                platform::AngleAxis(90, Forward));
  }
  // Canopy: four poles and a ribbed pumpkin cap with a stalk and a crown,
  // high enough that the ride view from behind sees her head under its edge.
  constexpr float lift = CANOPY_LIFT_M;
  // The poles stand in from the corners, off the lines from the boarding
  // and ride views to her on the seat and stepping out.
  for (float x : {-0.55f, 0.55f})
    for (float z : {-1.0f, 1.0f})
      parts::Part(b, parts::Cylinder(), {x, 1.95f + lift / 2, z}, {0.05f, 1.2f + lift, 0.05f}, kGold);
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * i / 8;
    parts::Part(b, parts::Sphere(), {std::sin(a) * 0.45f, 2.62f + lift, std::cos(a) * 0.6f}, {0.45f, 0.22f, 0.5f},
                i % 2 ? pumpkin : rib, platform::AngleAxis(a * 57.29578f, Up));
  }
  parts::Part(b, parts::Sphere(), {0, 2.62f + lift, 0}, {0.88f, 0.26f, 1.08f}, pumpkin);
  parts::Part(b, parts::Cylinder(), {0, 2.98f + lift, 0}, {0.07f, 0.3f, 0.07f}, green);
  for (int i = 0; i < 5; ++i) {
    const float a = 6.2831853f * i / 5;
    parts::Part(b, parts::Cone(), {std::sin(a) * 0.2f, 3.2f + lift, std::cos(a) * 0.2f}, {0.08f, 0.22f, 0.08f}, kGold);
  }
  parts::Part(b, parts::Torus(0.2f), {0, 3.1f + lift, 0}, {0.22f, 0.22f, 0.22f}, kGold);
  // Lanterns at the front corners, a step under the right-hand door.
  for (float s : {-1.0f, 1.0f}) parts::Part(b, parts::Sphere(), {s * 0.75f, 1.55f, -1.05f}, {0.12f, 0.16f, 0.12f}, Rgba::Hex(0xFFF3B0));
  parts::Part(b, parts::RoundBox(), {1.2f, 0.35f, 0}, {0.45f, 0.1f, 0.8f}, kGold);
  // Undercarriage between the axles.
  parts::Part(b, parts::RoundBox(), {0, 0.5f, 0}, {0.35f, 0.16f, 2.3f}, Rgba::Hex(0xC88A1E));
  return b.Build("CoachBody");
}

// A wheel about the local z axis: gold tyre, spokes, hub.
platform::Mesh MakeWheel() {
  platform::MeshBuilder b;
  const platform::Quat flat = platform::AngleAxis(90, Right);
  parts::Part(b, parts::Torus(0.15f), {0, 0, 0}, Vec3(WHEEL_RADIUS_M), kGold, flat);
  parts::Part(b, parts::Cylinder(), {0, 0, 0}, {0.12f, 0.16f, 0.12f}, Rgba::Hex(0xFF5FA2), flat);
  for (int i = 0; i < 8; ++i)
    parts::Part(b, parts::Cylinder(), {0, 0, 0}, {0.025f, WHEEL_RADIUS_M * 1.9f, 0.025f}, Rgba::Hex(0xFFF1C9),
                platform::AngleAxis(22.5f * i, Forward));
  return b.Build("CoachWheel");
}

Rgba DivisionColour(int k, int n) {
  // Green through gold to pink along the strip: the further, the richer.
  const Rgba a = Rgba::Hex(0x5FD68A), m = Rgba::Hex(0xFFD23F), z = Rgba::Hex(0xFF5FA2);
  const float t = n > 1 ? static_cast<float>(k) / (n - 1) : 0;
  auto mix = [](Rgba p, Rgba q, float u) {
    return Rgba(p.r + (q.r - p.r) * u, p.g + (q.g - p.g) * u, p.b + (q.b - p.b) * u, 1);
  };
  return t < 0.5f ? mix(a, m, t * 2) : mix(m, z, (t - 0.5f) * 2);
}

// The coach's road in the finale root's space: from the coach to the
// strip, the strip in its divisions with white lines between, on to the
// prince's round square with flower beds and a little arch of hedges.
platform::Mesh MakeGround(float road, float coachZ, float lineZ, float strip, int divisions, float endZ) {
  platform::MeshBuilder b;
  const float w = 2 * road + 0.6f;
  const Rgba paving = Rgba::Hex(0xF3E6FF), kerb = Rgba::Hex(0xFFFFFF);
  auto slab = [&](float z0, float z1, Rgba c, float y = 0.02f) {
    parts::Part(b, parts::Box(), {0, y, (z0 + z1) / 2}, {w, 0.04f, z1 - z0}, c);
  };
  slab(0, lineZ, paving);
  for (int k = 0; k < divisions; ++k) {
    const float z0 = lineZ + strip * k / divisions, z1 = lineZ + strip * (k + 1) / divisions;
    slab(z0, z1, DivisionColour(k, divisions), 0.025f);
    parts::Part(b, parts::Box(), {0, 0.05f, z0}, {w, 0.02f, 0.12f}, kerb);
  }
  parts::Part(b, parts::Box(), {0, 0.05f, lineZ + strip}, {w, 0.02f, 0.12f}, kerb);
  slab(lineZ + strip, endZ, paving);
  for (float s : {-1.0f, 1.0f})
    parts::Part(b, parts::RoundBox(), {s * (w / 2 + 0.12f), 0.1f, (coachZ - 3 + endZ) / 2}, {0.24f, 0.2f, endZ - coachZ + 3},
                kerb);
  // The square at the end: a round plaza with a ring of flower beds.
  const float cz = endZ + SQUARE_RADIUS_M * 0.6f;
  parts::Part(b, parts::Cylinder(), {0, 0.03f, cz}, {SQUARE_RADIUS_M, 0.06f, SQUARE_RADIUS_M}, paving);
  parts::Part(b, parts::Torus(0.05f), {0, 0.07f, cz}, {SQUARE_RADIUS_M, 1.2f, SQUARE_RADIUS_M}, kGold);
  for (int i = 0; i < 9; ++i) {
    const float a = 3.14159265f * (0.15f + 0.7f * i / 8.0f);
    const Vec3 c{std::cos(a) * (SQUARE_RADIUS_M - 0.6f), 0.2f, cz + std::sin(a) * (SQUARE_RADIUS_M - 0.6f)};
    parts::Part(b, parts::Sphere(), c, {0.55f, 0.35f, 0.55f}, Rgba::Hex(0x4CAF50));
    for (int k = 0; k < 3; ++k)
      parts::Part(b, parts::Sphere(), c + Vec3{0.25f * (k - 1), 0.3f, 0.1f * k}, Vec3(0.1f),
                  k == 1 ? Rgba::Hex(0xFFD23F) : Rgba::Hex(0xFF7FC8));
  }
  return b.Build("CoachGround");
}

// A confetti cannon's shot: a one-shot burst of paper bits raining down.
platform::ParticleEmitter& Confetti(platform::Scene& scene, platform::SceneNode* parent, const char* name, int count,
                                    bool looping) {
  platform::SceneNode* node = scene.CreateNode(name, parent);
  auto* e = node->AddComponent<platform::ParticleEmitter>();
  e->playOnAwake = looping;
  e->looping = looping;
  e->durationS = looping ? 1.0f : 0.4f;
  e->emissionRate = looping ? static_cast<float>(count) : 0;
  if (!looping) e->bursts = {{0, count}};
  e->maxParticles = count * 3;
  e->startLifetimeS = {1.2f, 2.2f};
  e->startSpeed = {3.5f, 7.0f};
  e->startSizeM = {0.1f, 0.2f};
  e->startColour = {Rgba::Hex(0xFF5FA2), Rgba::Hex(0x5FD6FF)};
  e->startRotationDeg = {0, 360};
  e->rotationSpeedDegS = {-400, 400};
  e->shape = platform::EmitterShape::Cone;
  e->coneAngleDeg = 35;
  e->gravity = {0, -6, 0};
  e->drag = 1.2f;
  e->space = platform::SimulationSpace::World;
  node->SetLocalRotation(platform::LookRotation(Up, Forward));  // shoots upwards
  return *e;
}

}  // namespace

platform::SceneNode& BuildCoachFinale(platform::Scene& scene, platform::SceneNode& levelRoot,
                                      const platform::TrackSpline& track, const CoachFinaleParams& params) {
  namespace cf = coach_finale;
  FinaleLibrary& lib = scene.System<FinaleLibrary>();
  PropLibrary& props = scene.System<PropLibrary>();
  platform::SceneNode* root = scene.CreateNode(std::string(cf::ROOT), &levelRoot);
  root->SetActive(false);
  const float length = track.Length();
  const float at = length > 0 ? std::clamp(1 - params.pointFromEndM / length, 0.0f, 1.0f) : 1.0f;
  const RoadPlace place = RoadPlaceAt(track, at, params.pathHeightM);
  root->SetPosition(place.position);
  root->SetRotation(place.rotation);

  const float road = params.roadWidthM;
  const float strip = std::max(params.stripLengthM, 1.0f);
  const int divisions = std::max(params.divisions, 1);
  const float coachZ = cf::POINT_TO_COACH_M;
  const float lineZ = coachZ + cf::COACH_TO_LINE_M;
  const float endZ = lineZ + strip + cf::STRIP_TO_END_M;

  // ---- the coach's track and road ----
  platform::SceneNode* trackNode = scene.CreateNode("CoachTrack", root);
  trackNode->SetLocalPosition({0, 0, coachZ});
  auto* coachTrack = trackNode->AddComponent<platform::TrackSpline>();
  const float run = endZ - coachZ;
  coachTrack->SetPoints({{0, 0, 0}, {0, 0, run / 2}, {0, 0, run}});
  platform::SceneNode* ground = scene.CreateNode("Ground", root);
  AddModel(scene, ground, "Road", lib.Mesh("coach.ground." + std::to_string(static_cast<int>(road * 100)) + "." +
                                               std::to_string(static_cast<int>(strip * 10)) + "." +
                                               std::to_string(divisions),
                                           [=] { return MakeGround(road, coachZ, lineZ, strip, divisions, endZ); }),
           lib.Painted())
      .castShadows = false;

  // ---- the coach ----
  platform::SceneNode* coachNode = scene.CreateNode("Coach", root);
  const Rgba pumpkin = params.coachColour;
  const std::string bodyKey = "coach.body." + std::to_string(static_cast<int>(pumpkin.r * 255)) + "." +
                              std::to_string(static_cast<int>(pumpkin.g * 255)) + "." +
                              std::to_string(static_cast<int>(pumpkin.b * 255));
  AddModel(scene, coachNode, "Body", lib.Mesh(bodyKey, [pumpkin] { return MakeCoachBody(pumpkin); }), lib.Painted());
  auto* coach = coachNode->AddComponent<game::Coach>();
  const auto& wheel = lib.Mesh("coach.wheel", MakeWheel);
  auto axle = [&](const char* name, float z) {
    platform::SceneNode* a = scene.CreateNode(name, coachNode);
    a->SetLocalPosition({0, WHEEL_RADIUS_M, z});
    // Its forward runs along the axle: the wheels spin about it.
    a->SetLocalRotation(platform::AngleAxis(90, Up));
    for (float s : {-1.0f, 1.0f}) AddModel(scene, a, s < 0 ? "WheelL" : "WheelR", wheel, lib.Shiny()).Node().SetLocalPosition({0, 0, s * AXLE_HALF_M});
    return a;
  };
  coach->_axis0 = axle("Axle0", 0.95f);
  coach->_axis1 = axle("Axle1", -0.95f);
  auto mark = [&](const char* name, platform::SceneNode* parent, Vec3 at) {
    platform::SceneNode* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(at);
    return n;
  };
  // She boards by the right-hand door, on the side the boarding view looks
  // from, and sits facing forward: a quarter turn in and a quarter turn out
  // (she turns at 90 degrees a second, so a door at the back cost her two
  // seconds of turning on the way out).
  const platform::Quat intoCoach = platform::AngleAxis(-90, Up);  // facing -x
  platform::SceneNode* step = mark("DoorStep", coachNode, {DOOR_STEP_X_M, 0, DOOR_STEP_Z_M});
  step->SetLocalRotation(intoCoach);
  // On the floor by the seat, as high as the bowl lets her stand: stepping
  // in and out she stays above the rim the ride view looks over.
  platform::SceneNode* inside = mark("Inside", coachNode, {0.8f, 1.1f, 0});
  inside->SetLocalRotation(intoCoach);
  coach->_enterPoint = step;
  coach->_enterPoint2 = inside;
  // On the cushion (its top 1.4 m up; seated, her hips ride 0.33 m above
  // this point): her head and chest above the rim, seen from every view.
  coach->_sitPoint = mark("Seat", coachNode, {0, SEAT_HEIGHT_M, 0.05f});
  coach->_maxSpeed = params.coachSpeed;
  coach->_acceleration = params.coachSpeed;  // at full speed one second after the start
  platform::ParticleEmitter& left = Confetti(scene, root, "LeftConfetti", 40, false);
  platform::ParticleEmitter& right = Confetti(scene, root, "RightConfetti", 40, false);
  coach->_leftConfetti = &left;
  coach->_rightConfetti = &right;
  // A little sparkle dust off the wheels while it runs.
  {
    auto* dust = mark("Sparkle", coachNode, {0, 0.3f, -1.1f})->AddComponent<platform::ParticleEmitter>();
    dust->emissionRate = 18;
    dust->maxParticles = 60;
    dust->startLifetimeS = {0.5f, 1.0f};
    dust->startSpeed = {0.2f, 0.8f};
    dust->startSizeM = {0.08f, 0.18f};
    dust->startColour = {Rgba::Hex(0xFFF3B0), Rgba::Hex(0xFF9FE0)};
    dust->colourOverLifeEnd = {1, 1, 1, 0};
    dust->shape = platform::EmitterShape::Sphere;
    dust->shapeRadiusM = 0.6f;
    dust->space = platform::SimulationSpace::World;
    dust->blend = platform::ParticleBlend::Additive;
    dust->texture = props.Sprite(PropSprite::Sparkle);
  }

  // ---- the multiplier strip ----
  platform::SceneNode* lineNode = scene.CreateNode("MultiplierLine", root);
  lineNode->SetLocalPosition({0, 0, lineZ});
  const float scaleY = strip / game::MultiplierTrigger::STRIP_LENGTH_PER_SCALE;
  lineNode->SetLocalScale({1, scaleY, 1});
  auto* lineBox = lineNode->AddComponent<platform::BoxCollider>(Vec3{2 * road + 1, 2.5f / scaleY, 0.4f});
  lineBox->center = {0, 1.25f / scaleY, 0};
  lineBox->isTrigger = true;
  auto* line = lineNode->AddComponent<game::MultiplierTrigger>();
  line->_coach = coach;
  line->_divisionsCount = divisions;
  platform::SceneNode* marks = scene.CreateNode("Marks", root);
  for (int k = 0; k < divisions; ++k) {
    const float z = lineZ + strip * (k + 0.5f) / divisions;
    CaptionLook look;
    look.sizeM = {1.6f, std::min(strip / divisions * 0.8f, 1.2f)};
    look.plate = Rgba(1, 1, 1, 0.0f);
    look.ink = Rgba::Hex(0xFFFFFF);
    look.outline = kInk;
    look.fontSizeM = std::min(look.sizeM.y * 0.8f, 0.9f);
    platform::Text* label = AddCaptionBoard(scene, marks, "Mark", MultiplierText(k + 2), {0, 0.07f, z}, look, true);
    // Lying on the strip, read from behind the coach.
    platform::SceneNode* board = label->Node().Parent();
    board->SetLocalRotation(platform::LookRotation(-Up, Forward));
    // Flags at the roadside with the same number, seen as the coach passes.
    for (float s : {-1.0f, 1.0f}) {
      CaptionLook flag = look;
      flag.sizeM = {0.9f, 0.5f};
      flag.fontSizeM = 0.36f;
      flag.plate = DivisionColour(k, divisions);
      platform::Text* flagLabel =
          AddCaptionBoard(scene, marks, "Flag", MultiplierText(k + 2), {s * (road + 0.9f), 1.3f, z}, flag, true);
      // The end view looks back along the strip: the flags turn to it.
      flagLabel->Node().Parent()->AddComponent<game::ReadableBoard>();
    }
  }

  // ---- the prince, the shoe, the end view ----
  // He waits beside the coach's right-hand door where it stops at the end of
  // its track: she steps out facing him and meets him in a stride, and the
  // two stand close enough for the kiss (their middles KISS_APART_M apart).
  // The end view looks at them from ahead of the coach, so the door, the
  // two of them and the coach behind are in one picture.
  constexpr float KISS_APART_M = 0.7f;
  const float meetZ = endZ;           // in line with the door, which faces +x
  const float herX = DOOR_STEP_X_M + 0.75f;   // a stride out of the door step
  const float princeX = herX + KISS_APART_M;
  platform::SceneNode* princeNode = mark("Prince", root, {princeX, 0, meetZ});
  platform::SceneNode* herPoint = mark("HerFinalPoint", root, {herX, 0, meetZ});
  herPoint->SetLocalRotation(platform::AngleAxis(90, Up));      // facing +x, out of the door
  princeNode->SetLocalRotation(platform::AngleAxis(-90, Up));  // facing her
  game::RegisterPrinceStateHooks();  // before his figure: its animator takes the kneeling hook
  FigureParts prince;
  BuildFigure(scene, princeNode, PrinceLook(), FigureRig::Prince, &prince);
  prince.root->AddComponent<game::PrinceListener>();
  auto* princeController = princeNode->AddComponent<game::PrinceController>();
  princeController->_animator = prince.animator;
  princeController->_shoe = prince.heldShoe;
  {
    platform::ParticleEmitter& burst = Confetti(scene, princeNode, "ShoeBurst", 30, false);
    burst.Node().SetLocalPosition({0, 0.4f, 0.5f});
    burst.startSpeed = {1, 2.5f};
    burst.gravity = {0, -1, 0};
    burst.startColour = {Rgba::Hex(0xFFFFFF), Rgba::Hex(0xBFEFFF)};
    burst.blend = platform::ParticleBlend::Additive;
    burst.texture = props.Sprite(PropSprite::Sparkle);
    princeController->_shoeEmitter = &burst;
  }
  platform::SceneNode* shoePoint = mark("ShoePoint", root, {herX + 0.2f, 0.12f, meetZ});
  platform::SceneNode* magicShoe = mark("MagicShoe", root, {princeX + 0.3f, 1.9f, meetZ + 0.9f});
  AddModel(scene, magicShoe, "Model", props.Item(ItemKind::Shoe), props.ItemMaterial(ItemKind::Shoe))
      .Node()
      .SetLocalScale(Vec3(0.9f));
  auto* sparkles = mark("ShoeSparkles", magicShoe, {0, 0, 0})->AddComponent<platform::ParticleEmitter>();
  sparkles->playOnAwake = false;
  sparkles->emissionRate = 70;
  sparkles->maxParticles = 200;
  sparkles->startLifetimeS = {0.5f, 1.1f};
  sparkles->startSpeed = {0.2f, 1.0f};
  sparkles->startSizeM = {0.1f, 0.24f};
  sparkles->startColour = {Rgba::Hex(0xFFFFFF), Rgba::Hex(0xFFE07A)};
  sparkles->colourOverLifeEnd = {1, 1, 1, 0};
  sparkles->shape = platform::EmitterShape::Sphere;
  sparkles->shapeRadiusM = 0.35f;
  sparkles->space = platform::SimulationSpace::World;
  sparkles->blend = platform::ParticleBlend::Additive;
  sparkles->texture = props.Sprite(PropSprite::Sparkle);
  magicShoe->SetActive(false);
  // The end view: from ahead of the coach, the two of them face to face in
  // the middle of a portrait picture, head to toe, the coach behind; it looks
  // along its own forward (-z), so the last move "one metre back" pulls away
  // from them. The way there from the ride view behind the coach passes by
  // its right-hand side, never through it.
  const float middleX = (herX + princeX) / 2;
  platform::SceneNode* finalCamera = mark("FinalCamera", root, {middleX, 1.6f, meetZ + 4.3f});
  finalCamera->SetLocalRotation(platform::AngleAxis(180, Up));
  std::vector<platform::SceneNode*> endConfetti;
  for (int i = 0; i < 2; ++i) {
    platform::ParticleEmitter& shower = Confetti(scene, root, i == 0 ? "EndConfetti0" : "EndConfetti1", 50, true);
    shower.Node().SetLocalPosition({middleX + (i == 0 ? -2.4f : 2.4f), 0.2f, meetZ + 0.6f});
    shower.Node().SetActive(false);
    endConfetti.push_back(&shower.Node());
  }

  // ---- the coach point ----
  platform::SceneNode* pointNode = scene.CreateNode("CoachPoint", root);
  auto* pointBox = pointNode->AddComponent<platform::BoxCollider>(Vec3{2 * road + 1.5f, 3, 0.6f});
  pointBox->center = {0, 1.5f, 0};
  pointBox->isTrigger = true;
  auto* point = pointNode->AddComponent<game::CoachPoint>();
  point->_trackSpline = coachTrack;
  point->_coach = coach;
  point->_princeController = princeController;
  point->_finalCameraPoint = finalCamera;
  point->_magicShoe = magicShoe;
  point->_orlennaFinalPoint = herPoint;
  point->_shoePoint = shoePoint;
  point->_multiplierLine = line;
  point->_shoeEffectPE = sparkles;
  point->_endConfetti0 = endConfetti[0];
  point->_endConfetti1 = endConfetti[1];
  root->SetActive(true);
  return *root;
}

void ReadCoachFinaleParams(const JsonReader& finale, CoachFinaleParams& params) {
  finale.RejectUnknownKeys({"kind", "fromEnd", "strip", "divisions", "speed", "coach"});
  params.pointFromEndM = finale.Number("fromEnd", params.pointFromEndM, 1, 30);
  params.stripLengthM = finale.Number("strip", params.stripLengthM, 4, 60);
  params.divisions = finale.Integer("divisions", params.divisions, 1, 20);
  params.coachSpeed = finale.Number("speed", params.coachSpeed, 1, 20);
  params.coachColour = finale.Colour("coach", params.coachColour);
}

// ---- the final coin bar ----

void ConfigureFinalProgressBar(platform::Scene& scene, platform::SceneNode& barNode) {
  constexpr float ROW_Y = -200;  // canvas units from the top to the middle of the ride row
  auto* bar = barNode.GetComponent<game::FinalProgressBar>();
  platform::RectTransform* rect = platform::RectTransform::Of(barNode);
  if (!bar || !rect) return;
  rect->Stretch();
  auto element = [&](const char* name, platform::SceneNode* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    platform::RectTransform* rt = platform::CreateUiNode(scene, name, parent);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  };
  auto fill = [](platform::RectTransform* rt, Rgba c, float radius) {
    auto* image = rt->Node().AddComponent<platform::Image>();
    image->color = c;
    image->type = radius > 0 ? platform::ImageType::Sliced : platform::ImageType::Simple;
    image->cornerRadius = radius;
    image->raycastTarget = false;
    return image;
  };
  auto label = [](platform::RectTransform* rt, const char* text, float size, Rgba colour) {
    auto* t = rt->Node().AddComponent<platform::Text>(text);
    t->fontSize = size;
    t->bold = true;
    t->color = colour;
    t->outline.enabled = true;
    t->outline.color = kInk;
    t->outline.width = size * 0.1f;
    t->raycastTarget = false;
    return t;
  };
  auto coinIcon = [&](platform::SceneNode* parent, Vec2 anchor, Vec2 pos, float size) {
    platform::RectTransform* c = element("Coin", parent, anchor, pos, {size, size});
    fill(c, Rgba::Hex(0xE8A317), size * 0.5f);
    fill(element("Face", &c->Node(), {0.5f, 0.5f}, {0, 0}, {size * 0.76f, size * 0.76f}), kGold, size * 0.38f);
    fill(element("Shine", &c->Node(), {0.5f, 0.5f}, {-size * 0.12f, size * 0.14f}, {size * 0.26f, size * 0.26f}),
         Rgba(1, 1, 1, 0.6f), size * 0.13f);
  };

  // The panel at the top: the bar itself lands at the target point with the
  // "xN" badge to its right, so nothing here covers it but the strips. The
  // row sits below the heads-up coin pill in the top right corner (it is
  // 84 high, 40 down from the top), with the bar's look label above the
  // bar still clear of it: on a 720-wide portrait canvas the pill takes
  // x 465..695, the bar x 210..510 and the "xN" badge x 565..685. The stored
  // total is that pill's alone (the boot scene points the bar's total label
  // at it): one number on screen for one thing.
  platform::RectTransform* hoster = platform::CreateUiNode(scene, "Panel", &barNode);
  hoster->Stretch();
  platform::SceneNode* panel = &hoster->Node();
  platform::RectTransform* badge = element("MultiplierBadge", panel, {0.5f, 1}, {265, ROW_Y}, {120, 84});
  fill(badge, Rgba::Hex(0xC2336F), 42);
  fill(element("Face", &badge->Node(), {0.5f, 0.5f}, {0, 4}, {112, 74}), Rgba::Hex(0xFF5FA2), 37);
  platform::Text* multiplier = label(element("Multiplier", &badge->Node(), {0.5f, 0.5f}, {0, 4}, {110, 74}), "x1", 50,
                                     Rgba::Hex(0xFFFFFF));
  // Streaming strips over the bar (their textures scroll; flat tints where
  // the drawer has no such texture) and the mask sliding with the progress.
  auto strip = [&](const char* name, Vec2 pos, Vec2 size, Rgba c) {
    auto* raw = element(name, panel, {0.5f, 1}, pos, size)->Node().AddComponent<platform::RawImage>();
    raw->texture = std::string("finale/") + name;
    raw->color = c;
    raw->raycastTarget = false;
    return raw;
  };
  platform::RawImage* fall = strip("FallSparkles", {0, ROW_Y + 8}, {300, 8}, Rgba(1, 1, 1, 0.35f));
  platform::RawImage* fall2 = strip("FallGlitter", {0, ROW_Y - 8}, {300, 6}, Rgba::Hex(0xFFF3B0, 0.3f));
  platform::RawImage* mask = strip("FallMask", {0, ROW_Y}, {300, 40}, Rgba(1, 1, 1, 0.0f));

  platform::RectTransform* target = element("BarPoint", &barNode, {0.5f, 1}, {0, ROW_Y}, {300, 52});

  // The collected coins: a card in the middle that pops in and counts up.
  // Between the win card's title and its NEXT button (portrait).
  platform::RectTransform* card = element("CollectedPanel", panel, {0.5f, 0.5f}, {0, 20}, {440, 240});
  fill(element("Shadow", &card->Node(), {0.5f, 0.5f}, {0, -12}, {440, 240}), Rgba(0, 0, 0, 0.22f), 60);
  fill(element("Card", &card->Node(), {0.5f, 0.5f}, {0, 0}, {440, 240}), Rgba::Hex(0xFFFFFF), 60);
  fill(element("Band", &card->Node(), {0.5f, 1}, {0, -40}, {440, 80}), Rgba::Hex(0xFFF1C9), 40);
  label(element("Title", &card->Node(), {0.5f, 1}, {0, -42}, {420, 70}), "EARNED", 46, kGold);  // this level's, not the total
  coinIcon(&card->Node(), {0.5f, 0.5f}, {-130, -30}, 84);
  platform::Text* collected = label(element("Collected", &card->Node(), {0.5f, 0.5f}, {40, -30}, {240, 100}), "0", 80, kGold);
  card->Node().SetActive(false);

  platform::Templates& templates = scene.GetTemplates();
  if (!templates.Has(FINAL_COIN_TEMPLATE)) {
    templates.Register(std::string(FINAL_COIN_TEMPLATE), [](platform::Scene& s, platform::SceneNode* parent) {
      platform::RectTransform* c = platform::CreateUiNode(s, "FlyingCoin", parent);
      c->anchorMin = c->anchorMax = {0, 0};
      c->sizeDelta = {56, 56};
      auto* rim = c->Node().AddComponent<platform::Image>();
      rim->color = Rgba::Hex(0xE8A317);
      rim->type = platform::ImageType::Sliced;
      rim->cornerRadius = 1000;  // clamped to half the side: round at any size the burst scales it to
      rim->raycastTarget = false;
      platform::RectTransform* face = platform::CreateUiNode(s, "Face", &c->Node());
      face->anchorMin = {0.12f, 0.12f};
      face->anchorMax = {0.88f, 0.88f};
      face->sizeDelta = {0, 0};
      auto* f = face->Node().AddComponent<platform::Image>();
      f->color = kGold;
      f->type = platform::ImageType::Sliced;
      f->cornerRadius = 1000;
      f->raycastTarget = false;
      return &c->Node();
    });
  }

  bar->_hoster = panel;
  bar->_fallTx = fall;
  bar->_fallTx2 = fall2;
  bar->_fallMask = mask;
  bar->_coinPref = templates.Load(FINAL_COIN_TEMPLATE);
  bar->_finalProgressBarPoint = target;
  bar->_collectedLabelPanel = card;
  bar->_collectedCoinsLabel = collected;
  bar->_multiplierLabel = multiplier;
  // Pops past its size and settles.
  bar->_collectedLabelAppearCurve =
      platform::Curve({platform::Keyframe{0, 0}, platform::Keyframe{0.6f, 1.15f}, platform::Keyframe{1, 1}});
  panel->SetActive(false);
}

}  // namespace content
