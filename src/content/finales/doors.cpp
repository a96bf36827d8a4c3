#include "content/finales/doors.h"

#include <cmath>
#include <vector>

#include "camera/sight_fade.h"
#include "content/props/prop_motion.h"
#include "content/props/prop_parts.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"
// mesh_renderer.h before collider.h: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/track_spline.h"
#include "track/choose_door.h"

namespace content {
namespace {

using platform::Rgba;
using platform::Vec2;
using platform::Vec3;
namespace prop = platform::prop;

constexpr float ARCH_THICKNESS_M = 0.32f;
constexpr float ARCH_DEPTH_M = 0.4f;
constexpr float DOOR_GAP_M = 0.12f;     // between the two arches
constexpr float ITEM_HEIGHT_M = 1.45f;  // the emblem floats in the opening at her chest

// The opening of an arch: straight sides and a round top, filled.
std::vector<Vec2> OpeningOutline(float width, float height, int segments = 20) {
  // The round top is a half circle of this radius centred at height - r, so height must be at
  // least r. For width 1.24 and height 2.78 the sides end at 2.16. Points run bottom left, bottom
  // right, then over the arc from right to left.
  const float r = width * 0.5f;
  std::vector<Vec2> p = {{-r, 0}, {r, 0}};
  for (int i = 0; i <= segments; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / segments;
    p.push_back({r * std::cos(a), height - r + r * std::sin(a)});
  }
  return p;
}

// Frame (submesh 0) and glow panel (submesh 1) of one arch of `width`.
// Neutral vertex colours: the door's materials give the colour.
platform::Mesh MakeArchMesh(float width) {
  const float h = doors::ARCH_HEIGHT_M, t = ARCH_THICKNESS_M;
  platform::MeshBuilder b;
  b.Append(platform::MakeExtrusion(platform::ArchOutline(width, h, t, 24), ARCH_DEPTH_M));
  const Rgba trim = Rgba::Hex(0xFFE08A);
  // A thinner, lighter inner rim and gold bands where the legs meet the top.
  b.Append(platform::MakeExtrusion(platform::ArchOutline(width - t * 1.2f, h - t * 0.6f, t * 0.25f, 24),
                                   ARCH_DEPTH_M + 0.06f),
           platform::Mat4(1.0f), trim);
  for (float s : {-1.0f, 1.0f}) {
    const float x = s * (width - t) * 0.5f;
    parts::Part(b, parts::RoundBox(), {x, 0.22f, 0}, {t * 1.45f, 0.44f, ARCH_DEPTH_M * 1.35f}, Rgba::Hex(0xF2ECFF));
    // The band sits where the round top begins: 3.1 - 0.94 = 2.16 for width 1.88.
    parts::Part(b, parts::Box(), {x, h - width * 0.5f, 0}, {t * 1.12f, 0.1f, ARCH_DEPTH_M * 1.12f}, trim);
  }
  // A keystone and a little crown ball on top.
  parts::Part(b, parts::RoundBox(), {0, h - t * 0.5f, 0}, {0.42f, t * 1.25f, ARCH_DEPTH_M * 1.25f}, trim);
  parts::Part(b, parts::Sphere(), {0, h + 0.18f, 0}, {0.16f, 0.16f, 0.16f}, trim);
  // Parts added up to here form the frame, and what follows is the glow panel. The order must
  // match that of the materials given to the renderer.
  b.BeginSubmesh();
  // The panel fills what the frame leaves free, 1.24 by 2.78 for width 1.88, so its arc also
  // starts at 2.16. The width must stay above 0.64, twice the thickness, or no opening is left.
  const float iw = width - 2 * t, ih = h - t;
  b.Append(platform::MakeExtrusion(platform::Shape2D(OpeningOutline(iw, ih)), 0.04f));
  return b.Build("DoorArch");
}

std::shared_ptr<platform::Material> DoorMaterial(const char* name, Rgba colour, bool glow, Rgba emission,
                                                 float emissionAmount) {
  auto m = platform::Material::Create(platform::shader::Transparent, colour, name);
  m->SetColour(game::ChooseDoor::COLOR_PROPERTY, colour);
  m->SetFloat(prop::RimStrength, glow ? 1.4f : 0.6f);
  m->SetColour(prop::EmissionColor, emission);
  m->SetFloat(prop::Emission, emissionAmount);
  // The frame hides its own back while solid; the glow panel lets the road show through.
  m->depthWrite = !glow;
  if (glow) m->cull = platform::CullMode::Off;
  return m;
}

}  // namespace

// Made on the first call and shared from then on, so a change to one shows on every door that
// wears it. BuildDoorPair picks by position: 0 and 1 for the good door, 2 and 3 for the bad one.
const std::array<std::shared_ptr<platform::Material>, 4>& DoorMaterials() {
  static const std::array<std::shared_ptr<platform::Material>, 4> materials = {
      DoorMaterial("DoorGoodFrame", Rgba::Hex(0xFFFFFF), false, Rgba::Hex(0xFFE9A8), 0.15f),
      DoorMaterial("DoorGoodGlow", Rgba::Hex(0x7CF5D2, 0.42f), true, Rgba::Hex(0x9CFFE4), 0.6f),
      DoorMaterial("DoorBadFrame", Rgba::Hex(0x6A4C7E), false, Rgba::Hex(0x000000), 0),
      DoorMaterial("DoorBadGlow", Rgba::Hex(0xA8324A, 0.45f), true, Rgba::Hex(0x5A1020), 0.35f),
  };
  return materials;
}

platform::SceneNode& BuildDoorPair(platform::Scene& scene, platform::SceneNode& levelRoot,
                                   const platform::TrackSpline& track, const DoorPairParams& params) {
  FinaleLibrary& lib = scene.System<FinaleLibrary>();
  platform::SceneNode* root = scene.CreateNode(std::string(doors::ROOT), &levelRoot);
  root->SetActive(false);
  const RoadPlace place = RoadPlaceAt(track, params.at, params.pathHeightM);
  root->SetPosition(place.position);
  // Facing her: the pair's own +x is then her left.
  root->SetRotation(place.rotation * platform::AngleAxis(180, platform::axis::Up));

  const float road = params.roadWidthM;
  auto* trigger = root->AddComponent<platform::BoxCollider>(Vec3{2 * road + 1.5f, 3, 0.6f});
  trigger->center = {0, 1.5f, 0};
  trigger->isTrigger = true;

  platform::SceneNode* model = scene.CreateNode("Arches", root);
  const float width = road - DOOR_GAP_M;
  const std::string key = "door.arch." + std::to_string(static_cast<int>(std::lround(width * 100)));
  const auto& mesh = lib.Mesh(key, [width] { return MakeArchMesh(width); });
  const auto& mats = DoorMaterials();

  struct Door {
    platform::MeshRenderer* renderer;
    platform::SceneNode* item;
  };
  auto door = [&](const char* name, float x, bool good, const DoorSide& side) {
    platform::MeshRenderer& r = AddModel(scene, model, name, mesh, good ? mats[0] : mats[2]);
    r.SetSharedMaterials(good ? std::vector{mats[0], mats[1]} : std::vector{mats[2], mats[3]});
    r.Node().SetLocalPosition({x, 0, 0});
    // Running through it near a leg, or just past it, she is behind its
    // frame as the camera sees her: it fades meanwhile.
    r.Node().AddComponent<game::SightFade>();
    CaptionLook look;
    look.sizeM = {std::min(width - 0.1f, 2.4f), 0.52f};
    look.plate = good ? Rgba::Hex(0xFFD23F) : Rgba::Hex(0x4A3560);
    look.ink = good ? Rgba::Hex(0x7A3E00) : Rgba::Hex(0xFFFFFF);
    look.fontSizeM = side.caption.size() > 9 ? 0.26f : 0.32f;
    // What the door shows, caption and emblem, goes the moment she passes:
    // over the door she took and the one beside it, both stand on the line
    // from the camera to her while she runs on.
    platform::SceneNode* shown = scene.CreateNode("Item", &r.Node());
    AddCaptionBoard(scene, shown, "Caption", side.caption, {0, doors::ARCH_HEIGHT_M + 0.55f, 0}, look);
    platform::SceneNode& emblem = BuildEmblem(scene, shown, side.item, 1.35f);
    emblem.SetName("Emblem");
    emblem.SetLocalPosition({0, ITEM_HEIGHT_M, 0});
    motion::AttachSpin(emblem, {.degreesPerSecond = {0, 70, 0}, .bobHeightM = 0.12f, .bobTime = 0.45f});
    return Door{&r, shown};
  };
  const Door left = door("LeftArch", road * 0.5f, params.leftIsGood, params.left);
  const Door right = door("RightArch", -road * 0.5f, !params.leftIsGood, params.right);

  auto* choose = root->AddComponent<game::ChooseDoor>();
  choose->_leftDoorIsCorrect = params.leftIsGood;
  choose->_progressVal = params.value;
  choose->DISABLE_TIME = doors::FADE_S;
  choose->_leftItem = left.item;
  choose->_rightItem = right.item;
  choose->_model = model;
  // The pair hides the caption labels it is given; the captions that show
  // are the boards on the arches, part of the model.
  choose->_leftRenderer = left.renderer;
  choose->_rightRenderer = right.renderer;
  root->SetActive(true);
  return *root;
}

void ReadDoorPairParams(const JsonReader& entry, DoorPairParams& params) {
  entry.RejectUnknownKeys({"at", "good", "value", "left", "right"});
  params.at = entry.Number("at", params.at, 0, 1, true);
  params.leftIsGood = entry.Choice("good", {"left", "right"}, params.leftIsGood ? "left" : "right") == "left";
  params.value = entry.Number("value", params.value, 0, 100);
  // A side missing from the entry keeps its defaults, and within a side caption and item fall back
  // separately.
  auto side = [&](std::string_view key, DoorSide& out) {
    auto r = entry.Object(key);
    if (!r) return;
    r->RejectUnknownKeys({"caption", "item"});
    out.caption = r->String("caption", out.caption);
    if (r->Has("item")) {
      const std::string name = r->Choice("item", EmblemNames(), "");
      if (auto e = EmblemFromName(name)) out.item = *e;
    }
  };
  side("left", params.left);
  side("right", params.right);
}

}  // namespace content
