#include "content/finales/post_finale.h"

#include <cstdio>

#include "camera/sight_fade.h"
#include "content/figures/figure.h"
#include "content/finales/post_meshes.h"
#include "content/props/prop_build.h"
#include "content/props/prop_motion.h"
// mesh_renderer.h before collider.h: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "track/castle.h"
#include "track/gates.h"
#include "track/ladder.h"
#include "track/security_gates.h"
#include "track/security_post.h"
#include "track/security_post_approach.h"

namespace content {

using platform::Quat;
using platform::Rgba;
using platform::SceneNode;
using platform::Vec3;
namespace pf = post_finale;

namespace {

constexpr float kTriggerHeightM = 3;
// A gate set's trigger reaches this far in front of its gate: the gate has
// swung open by the time she walks through (she walks at about 9 m/s), and
// the guards of a shut one step in as she walks up to them. It reaches past
// her stop point, 3 m in front, so she always touches it.
constexpr float kTriggerFrontM = 5.5f;
constexpr float kTriggerBackM = 3.5f;
// Guards stand inside the arch, facing her; their step (one metre to their
// own left and forward) brings them together in front of her stop point.
constexpr float kGuardX = 1.9f;
constexpr float kGuardZ = -1.2f;
constexpr float kGuardHeightM = 1.85f;

struct Palette {
  Rgba gates[4];
  Rgba paving, edging, grass;
  Rgba walls, trim, stone;
};

Palette PaletteFor(const std::string& theme) {
  Palette p{{Rgba::Hex(0xFF5F8F), Rgba::Hex(0x34B6E8), Rgba::Hex(0xFFB52E), Rgba::Hex(0x9B6BFF)},
            Rgba::Hex(0xEDE6F5), Rgba::Hex(0xC9BEDC), Rgba::Hex(0x79CF56),
            Rgba::Hex(0xFFF6FA), Rgba::Hex(0xFFD0E4), Rgba::Hex(0xE7DDEA)};
  if (theme == "sunset") {
    p.grass = Rgba::Hex(0x9ACB55);
    p.walls = Rgba::Hex(0xFFF0E0);
    p.trim = Rgba::Hex(0xFFC8A0);
  } else if (theme == "beach") {
    p.paving = Rgba::Hex(0xF5EBD6);
    p.grass = Rgba::Hex(0x86D36A);
    p.trim = Rgba::Hex(0xBFE6FF);
  } else if (theme == "forest") {
    p.grass = Rgba::Hex(0x5DB24C);
    p.trim = Rgba::Hex(0xD6EFC8);
  } else if (theme == "candy") {
    p.gates[2] = Rgba::Hex(0x3FD6A2);
    p.grass = Rgba::Hex(0x8FDCA8);
    p.walls = Rgba::Hex(0xFFF0F8);
    p.trim = Rgba::Hex(0xE3C6FF);
  }
  return p;
}

std::string Hex(Rgba c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                static_cast<int>(c.b * 255));
  return text;
}

platform::MeshRenderer* Draw(SceneNode& node, const std::shared_ptr<const platform::Mesh>& mesh,
                             const std::shared_ptr<platform::Material>& material) {
  return node.AddComponent<platform::MeshRenderer>(mesh, material);
}

platform::BoxCollider* Trigger(SceneNode& node, Vec3 size, Vec3 centre) {
  auto* box = node.AddComponent<platform::BoxCollider>(size);
  box->isTrigger = true;
  box->center = centre;
  return box;
}

SceneNode& Guard(platform::Scene& scene, SceneNode* set, const char* name, float x) {
  // Every guard keeps the one look (its name included), so all eight share
  // meshes and materials and draw as instances; only the node is renamed.
  FigureLook look = GuardLook();
  look.height = kGuardHeightM;
  SceneNode& guard = BuildFigure(scene, set, look, FigureRig::Guard);
  guard.SetName(name);
  guard.SetLocalPose({x, 0, kGuardZ}, platform::AngleAxis(180, platform::axis::Up));
  // Stepping into her way when she is refused, a guard can stand between
  // her and the camera: see-through while it does.
  guard.AddComponent<game::SightFade>()->marginM = 0.2f;
  return guard;
}

struct Built {
  SceneNode* root = nullptr;
  float halfOpening = 2.3f;
  Palette palette;
  float hillZ = 0;
};

void BuildPost(platform::Scene& scene, Built& b, PostLibrary& lib) {
  SceneNode* postNode = scene.CreateNode("Post", b.root);
  postNode->SetLocalPosition({0, 0, pf::APPROACH_TO_POST_M});
  auto* post = postNode->AddComponent<game::SecurityPost>();
  const auto& painted = lib.Material(PostMaterial::Painted);
  const auto& emblem = lib.Material(PostMaterial::Emblem);
  const std::string widthKey = std::to_string(static_cast<int>(b.halfOpening * 100));
  for (int i = 0; i < pf::GATE_SETS; ++i) {
    const Rgba colour = b.palette.gates[i];
    SceneNode* setNode = scene.CreateNode("GateSet " + std::to_string(i), postNode);
    setNode->SetLocalPosition({0, 0, pf::POST_TO_FIRST_GATE_M + i * pf::GATE_SPACING_M});
    Trigger(*setNode, {2 * b.halfOpening + 1.0f, kTriggerHeightM, kTriggerFrontM + kTriggerBackM},
            {0, kTriggerHeightM * 0.5f, (kTriggerBackM - kTriggerFrontM) * 0.5f});

    if (i == 0) {
      SceneNode* arch = scene.CreateNode("Arch", setNode);
      Draw(*arch, lib.Mesh("arch " + widthKey + " " + Hex(colour), [&] { return MakePostArch(b.halfOpening, colour); }),
           painted);
      arch->AddComponent<game::SightFade>();
    }

    SceneNode* gateNode = scene.CreateNode("Gate", setNode);
    auto* gate = gateNode->AddComponent<game::Gates>();
    gate->_openSpeed = pf::GATE_OPEN_SPEED;
    const auto& leafMesh = lib.Mesh("leaf " + widthKey + " " + Hex(colour),
                                    [&] { return MakeGateLeaf(b.halfOpening, colour); });
    // Both leaves reach along their own +x from the hinge; the right one is
    // turned round, so each swings forward (away from her) when it opens.
    SceneNode* leafL = scene.CreateNode("LeafL", gateNode);
    leafL->SetLocalPosition({-b.halfOpening, 0, 0});
    Draw(*leafL, leafMesh, painted);
    SceneNode* leafR = scene.CreateNode("LeafR", gateNode);
    leafR->SetLocalPose({b.halfOpening, 0, 0}, platform::AngleAxis(180, platform::axis::Up));
    Draw(*leafR, leafMesh, painted);
    leafL->AddComponent<game::SightFade>();
    leafR->AddComponent<game::SightFade>();
    SceneNode* symbol = scene.CreateNode("Symbol", gateNode);
    symbol->SetLocalPosition({0, ARCH_RISE_M, -0.1f});
    Draw(*symbol, lib.Mesh("emblem " + std::to_string(i) + " " + Hex(colour), [&] { return MakeGateEmblem(i, colour); }),
         emblem);
    gate->_leftDoor = leafL;
    gate->_rightDoor = leafR;
    gate->_symbol = symbol;

    auto* set = setNode->AddComponent<game::SecurityGates>();
    set->_gates = gate;
    set->_leftGuard = &Guard(scene, setNode, "GuardL", -kGuardX);
    set->_rightGuard = &Guard(scene, setNode, "GuardR", kGuardX);
    post->_gates.push_back(set);
  }
}

void BuildLadder(platform::Scene& scene, Built& b, PostLibrary& lib) {
  const float ladderZ = pf::APPROACH_TO_POST_M + pf::POST_TO_FIRST_GATE_M + (pf::GATE_SETS - 1) * pf::GATE_SPACING_M +
                        pf::LAST_GATE_TO_LADDER_M;
  SceneNode* node = scene.CreateNode("Ladder", b.root);
  node->SetLocalPosition({0, 0, ladderZ});
  const float rise = pf::LADDER_STEP.y / 2, tread = pf::LADDER_STEP.z / 2;
  SceneNode* start = scene.CreateNode("Start", node);
  SceneNode* end = scene.CreateNode("End", node);
  end->SetLocalPosition({0, pf::STAIRS * rise, pf::STAIRS * tread});
  SceneNode* stairs = scene.CreateNode("Stairs", node);
  const float width = 2 * 1.6f + 0.6f;
  Draw(*stairs, lib.Mesh("stairs", [&] { return MakeStairs(pf::STAIRS, rise, tread, width); }),
       lib.Material(PostMaterial::Painted));
  auto* ladder = node->AddComponent<game::Ladder>();
  ladder->_startPoint = start;
  ladder->_endPoint = end;
  ladder->_ladderStep = pf::LADDER_STEP;
  ladder->_stairsCount = pf::STAIRS;
}

void BuildCastle(platform::Scene& scene, Built& b, PostLibrary& lib, const PostFinaleParams& params) {
  const float ladderZ = pf::APPROACH_TO_POST_M + pf::POST_TO_FIRST_GATE_M + (pf::GATE_SETS - 1) * pf::GATE_SPACING_M +
                        pf::LAST_GATE_TO_LADDER_M;
  const float top = pf::STAIRS * pf::LADDER_STEP.y / 2;
  const float gateZ = ladderZ + pf::STAIRS * pf::LADDER_STEP.z / 2 + pf::LANDING_M;
  SceneNode* node = scene.CreateNode("Castle", b.root);
  node->SetLocalPosition({0, top, gateZ});

  CastlePlan plan;
  plan.walls = b.palette.walls;
  plan.trim = b.palette.trim;
  plan.stone = b.palette.stone;
  plan.roof = params.roofColour;
  const std::string key = Hex(plan.walls) + Hex(plan.trim) + Hex(plan.roof);
  const auto& painted = lib.Material(PostMaterial::Painted);
  const auto& light = lib.Material(PostMaterial::Light);

  // The front stays whether the outside or the hall shows: the gateway she
  // walks through keeps its arch, turrets and wall thickness.
  SceneNode* front = scene.CreateNode("Front", node);
  Draw(*front, lib.Mesh("castle front " + key, [&] { return MakeCastleFront(plan); }), painted);
  SceneNode* outer = scene.CreateNode("Outer", node);
  Draw(*outer, lib.Mesh("castle " + key, [&] { return MakeCastleOutside(plan); }), painted);
  SceneNode* windows = scene.CreateNode("Windows", outer);
  Draw(*windows, lib.Mesh("castle windows", [&] { return MakeCastleWindows(plan); }), light)->castShadows = false;
  // Flags on the towers' poles, waving about the pole.
  const float back = plan.hallDepthM + 0.8f;
  const Vec3 poles[] = {{-7.3f, 13.5f + 1.25f, 0},     {7.3f, 13.5f + 1.25f, 0},    {-7.3f, 13.5f + 1.25f, back},
                        {7.3f, 13.5f + 1.25f, back},   {0, 19.0f + 1.25f, back * 0.58f},
                        {-3.8f, 14.8f + 1.25f, back * 0.58f + 3.2f}, {3.8f, 14.8f + 1.25f, back * 0.58f + 3.2f}};
  const auto& flagMesh = lib.Mesh("flag " + Hex(plan.roof), [&] { return MakeCastleFlag(plan.roof); });
  int flagIndex = 0;
  for (const Vec3& pole : poles) {
    SceneNode* flag = scene.CreateNode("Flag " + std::to_string(flagIndex++), outer);
    // x up the pole, the cloth out along -x of the castle.
    flag->SetLocalPose(pole, platform::AngleAxis(90, platform::axis::Forward));
    Draw(*flag, flagMesh, painted)->castShadows = false;
    motion::AttachRocking(*flag, 14, 0.9f + 0.13f * flagIndex);
  }

  SceneNode* inner = scene.CreateNode("Inner", node);
  auto* hall = Draw(*inner, lib.Mesh("hall " + key, [&] { return MakeHall(plan); }), lib.Material(PostMaterial::Indoor));
  hall->castShadows = false;  // the ceiling would darken the whole floor
  SceneNode* lamps = scene.CreateNode("Lights", inner);
  Draw(*lamps, lib.Mesh("hall lights", [&] { return MakeHallLights(plan); }), light)->castShadows = false;
  for (float z : {4.0f, 9.5f}) {
    SceneNode* glow = scene.CreateNode("Chandelier glow", inner);
    glow->SetLocalPosition({0, plan.hallHeightM - 2.1f, z});
    AddGlowSprite(scene, glow, 3.2f, Rgba::Hex(0xFFD98A, 0.5f));
  }

  SceneNode* road = scene.CreateNode("Road", node);
  Draw(*road, lib.Mesh("castle road", [&] { return MakeCastleRoad(plan, pf::LANDING_M + 0.6f); }), painted);

  // Gate leaves: the castle turns its left one (+x, its own left as it
  // faces out) positively about up and the right one negatively; hung this
  // way round both swing inwards, ahead of her.
  const auto& leafMesh = lib.Mesh("castle gate leaf", [&] { return MakeCastleGateLeaf(plan); });
  SceneNode* gateL = scene.CreateNode("GateL", node);
  gateL->SetLocalPose({plan.gateHalfWidthM, 0, 0.05f}, platform::AngleAxis(180, platform::axis::Up));
  Draw(*gateL, leafMesh, painted);
  SceneNode* gateR = scene.CreateNode("GateR", node);
  gateR->SetLocalPosition({-plan.gateHalfWidthM, 0, 0.05f});
  Draw(*gateR, leafMesh, painted);
  // Closing behind her, the leaves stand between her and the camera that
  // follows her in: they fade while they do.
  gateL->AddComponent<game::SightFade>();
  gateR->AddComponent<game::SightFade>();

  SceneNode* dance = scene.CreateNode("DancePoint", node);
  dance->SetLocalPosition({0, 0, 6});  // facing +z: along her arrival
  SceneNode* finalCamera = scene.CreateNode("FinalCamera", node);
  finalCamera->SetLocalPosition({0, 2.3f, 11.5f});
  SceneNode* inGate = scene.CreateNode("InGateCamera", node);
  // Far enough back that the camera, there in a second, is still behind her
  // as she walks through the gate (4.5 m back it overtook her and she left
  // the picture at its bottom edge), pitched down to keep her in view.
  inGate->SetLocalPose({0, 3.4f, -7.5f}, platform::LookRotation(glm::normalize(Vec3{0, -2.0f, 9.5f})));

  // Two couples in the hall. At the final scene those on the left (x < 0)
  // take their mirrored places, so the places interleave with the right ones
  // and everyone ends in a loose half-ring on her right, clapping. They
  // belong to the hall: shut inside the outside's walls they cannot be seen,
  // and drawn from the road with every level they cost as much as the crowd.
  const Vec3 places[] = {{-2.8f, 0, 5.2f}, {2.2f, 0, 4.0f}, {-1.9f, 0, 8.4f}, {3.4f, 0, 7.2f}};
  auto* castle = node->AddComponent<game::Castle>();
  for (int i = 0; i < 4; ++i) {
    // One gown for all: dancers of one look draw as instances.
    SceneNode& dancer = BuildFigure(scene, inner, DancerLook(0), FigureRig::Dancer);
    dancer.SetName("Dancer " + std::to_string(i));
    dancer.SetLocalPose(places[i], platform::AngleAxis(i % 2 ? -60.0f : 60.0f, platform::axis::Up));
    castle->_dancers.push_back(&dancer);
  }
  // The prince waits in the hall by the dance point, on her right and a
  // step ahead, turned to her: beside the final view's line to her, never on it.
  {
    SceneNode* princeNode = scene.CreateNode("Prince", inner);
    princeNode->SetLocalPose({1.4f, 0, 7.1f}, platform::AngleAxis(-130, platform::axis::Up));
    BuildFigure(scene, princeNode, PrinceLook(), FigureRig::Prince);
  }
  castle->_innerSpace = inner;
  castle->_outerSpace = outer;
  castle->_enterRoadHoster = road;
  castle->_gateLeft = gateL;
  castle->_gateRight = gateR;
  castle->_dancePos = dance;
  castle->_cameraFinalPosition = finalCamera;
  castle->_inGateCamera = inGate;
  b.hillZ = gateZ + plan.hallDepthM * 0.5f;
}

}  // namespace

SceneNode& BuildSecurityPostFinale(platform::Scene& scene, SceneNode& levelRoot, const platform::TrackSpline& track,
                                   const PostFinaleParams& params) {
  PostLibrary& lib = scene.System<PostLibrary>();
  Built b;
  b.palette = PaletteFor(params.theme);
  // Wide enough that she, reaching the post at the road's edge, and the
  // camera swinging round behind her as she lines up with the gates both
  // pass inside the arches' posts.
  b.halfOpening = params.roadWidthM + 1.0f;

  // The approach line on the road surface, facing along the road (level).
  const float length = track.Length();
  const float at = std::max(0.0f, length - params.approachFromEndM);
  const platform::TrackSample sample = track.Sample(track.PercentAtDistance(at));
  const Vec3 forward = platform::SafeNormalize({sample.forward.x, 0, sample.forward.z}, platform::axis::Forward);
  const Vec3 worldAt = sample.position + platform::axis::Up * params.pathHeightM;
  b.root = scene.CreateNode(std::string(pf::ROOT), &levelRoot);
  b.root->SetPositionAndRotation(worldAt, platform::LookRotation(forward));

  SceneNode* approach = scene.CreateNode("Approach", b.root);
  Trigger(*approach, {2 * b.halfOpening + 2, kTriggerHeightM, 1}, {0, kTriggerHeightM * 0.5f, 0});
  approach->AddComponent<game::SecurityPostApproach>();

  BuildPost(scene, b, lib);
  BuildLadder(scene, b, lib);
  BuildCastle(scene, b, lib, params);

  GroundsPlan plan;
  plan.halfOpeningM = b.halfOpening;
  plan.firstGateZ = pf::APPROACH_TO_POST_M + pf::POST_TO_FIRST_GATE_M;
  plan.gateSpacing = pf::GATE_SPACING_M;
  plan.ladderZ = plan.firstGateZ + (pf::GATE_SETS - 1) * pf::GATE_SPACING_M + pf::LAST_GATE_TO_LADDER_M;
  plan.hillZ = b.hillZ;
  plan.hillHeight = pf::STAIRS * pf::LADDER_STEP.y / 2;
  plan.plateauRadius = b.hillZ - (plan.ladderZ + pf::STAIRS * pf::LADDER_STEP.z / 2);
  plan.slopeRun = pf::STAIRS * pf::LADDER_STEP.z / 2 + 0.4f;
  for (int i = 0; i < 4; ++i) plan.gateColours[i] = b.palette.gates[i];
  plan.paving = b.palette.paving;
  plan.edging = b.palette.edging;
  plan.grass = b.palette.grass;
  SceneNode* grounds = scene.CreateNode("Grounds", b.root);
  grounds->SetSiblingIndex(1);
  const std::string key = "grounds " + std::to_string(static_cast<int>(b.halfOpening * 100)) + " " + params.theme;
  Draw(*grounds, lib.Mesh(key, [&] { return MakePostGrounds(plan); }), lib.Material(PostMaterial::Painted));
  SceneNode* lanterns = scene.CreateNode("Lanterns", grounds);
  Draw(*lanterns, lib.Mesh("lanterns " + key, [&] { return MakeArchLanterns(plan); }), lib.Material(PostMaterial::Light))
      ->castShadows = false;
  return *b.root;
}

void ReadPostFinaleParams(const JsonReader& finale, PostFinaleParams& params) {
  finale.RejectUnknownKeys({"kind", "fromEnd", "roof"});
  params.approachFromEndM = finale.Number("fromEnd", params.approachFromEndM, 1, 20);
  params.roofColour = finale.Colour("roof", params.roofColour);
}

}  // namespace content
