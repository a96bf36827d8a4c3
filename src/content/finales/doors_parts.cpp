/*
 * Builds the small world-space pieces that finale scenes are assembled from: caption boards,
 * emblem models and an upright pose on the road. An emblem's name from level data becomes an
 * Emblem through EmblemFromName, and BuildEmblem turns that into a node with a drawn child. Meshes
 * and materials come from the scene's FinaleLibrary, which makes them on first request and then
 * hands out shared pointers, so a change to one of its materials shows on everything drawn with
 * it. The mesh makers run only when the cache asks for them.
 */
#include "content/finales/doors_parts.h"

#include <cmath>

#include "content/props/prop_library.h"
#include "content/props/prop_parts.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/track_spline.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content {

using platform::Rgba;
using platform::Vec3;
namespace prop = platform::prop;

// ---- caption boards ----

platform::Text* AddCaptionBoard(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                const std::string& text, Vec3 localPos, const CaptionLook& look, bool turned) {
  platform::RectTransform* root = platform::CreateUiNode(scene, std::string(name), parent);
  root->Node().AddComponent<platform::Canvas>()->space = platform::CanvasSpace::World;
  // The board is laid out in canvas units and shrunk by the node's scale below. The default 1.8 by
  // 0.5 m becomes 180 by 50 units, and a scale of 0.01 brings it back to metres. Both steps must
  // use the same constant or the board changes size.
  const platform::Vec2 size = look.sizeM * CAPTION_UNITS_PER_M;
  root->sizeDelta = size;
  root->Node().SetLocalPosition(localPos);
  // A world canvas reads from its -z side; the parents here face the
  // heroine with +z, so the board turns half round unless told otherwise.
  root->Node().SetLocalRotation(platform::AngleAxis(turned ? 0.0f : 180.0f, platform::axis::Up));
  root->Node().SetLocalScale(Vec3(1.0f / CAPTION_UNITS_PER_M));

  platform::RectTransform* plate = platform::CreateUiNode(scene, "Plate", &root->Node());
  plate->Stretch();
  auto* image = plate->Node().AddComponent<platform::Image>();
  image->color = look.plate;
  image->type = platform::ImageType::Sliced;
  // Follows the board's height, so the ends keep their shape at other sizes: 50 units high gives a
  // radius of 17.5.
  image->cornerRadius = size.y * 0.35f;
  image->raycastTarget = false;

  platform::RectTransform* label = platform::CreateUiNode(scene, "Label", &root->Node());
  label->Stretch();
  auto* t = label->Node().AddComponent<platform::Text>(text);
  t->fontSize = look.fontSizeM * CAPTION_UNITS_PER_M;
  t->bold = true;
  t->color = look.ink;
  // Alpha is the on/off switch for the outline, so a look with the default outline colour draws
  // none. The width grows with the letters: a 0.3 m font is 30 units and gets 2.4 units of
  // outline.
  t->outline.enabled = look.outline.a > 0;
  t->outline.color = look.outline;
  t->outline.width = t->fontSize * 0.08f;
  return t;
}

// ---- emblems ----

namespace {

platform::Mesh MakeDumbbell() {
  platform::MeshBuilder b;
  const Rgba bar = Rgba::Hex(0xC9CED8), plate = Rgba::Hex(0x3C3F55), rim = Rgba::Hex(0xFF5FA2);
  // Cylinders and the torus stand along y; the quarter turn about z lays them along x, so the
  // offsets at plus and minus x string the plates along the bar.
  const platform::Quat side = platform::AngleAxis(90, platform::axis::Forward);
  parts::Part(b, parts::Cylinder(), {0, 0, 0}, {0.05f, 0.7f, 0.05f}, bar, side);
  for (float s : {-1.0f, 1.0f}) {
    parts::Part(b, parts::Cylinder(), {s * 0.25f, 0, 0}, {0.17f, 0.08f, 0.17f}, plate, side);
    parts::Part(b, parts::Cylinder(), {s * 0.31f, 0, 0}, {0.13f, 0.06f, 0.13f}, plate, side);
    parts::Part(b, parts::Torus(0.2f), {s * 0.25f, 0, 0}, {0.17f, 0.17f, 0.17f}, rim, side);
  }
  return b.Build("Dumbbell");
}

platform::Mesh MakeBook() {
  platform::MeshBuilder b;
  const platform::Quat tilt = platform::AngleAxis(-12, platform::axis::Right);
  parts::Part(b, parts::RoundBox(), {0, 0, 0.02f}, {0.42f, 0.52f, 0.1f}, Rgba::Hex(0x3F6FD8), tilt);
  parts::Part(b, parts::Box(), {0.015f, 0, 0.02f}, {0.38f, 0.48f, 0.085f}, Rgba::Hex(0xFFF7E6), tilt);
  parts::Part(b, parts::Box(), {0, 0.08f, -0.04f}, {0.26f, 0.06f, 0.01f}, Rgba::Hex(0xFFD23F), tilt);
  parts::Part(b, parts::Box(), {0, -0.05f, -0.04f}, {0.18f, 0.14f, 0.01f}, Rgba::Hex(0xFFD23F), tilt);
  return b.Build("Book");
}

platform::Mesh MakeTv() {
  platform::MeshBuilder b;
  parts::Part(b, parts::RoundBox(), {0, 0.03f, 0.02f}, {0.62f, 0.44f, 0.16f}, Rgba::Hex(0x4A3C5E));
  // Each layer stands a little nearer the viewer at -z than the one behind: the case ends at z
  // -0.06, the screen at -0.075 and the highlight at about -0.08. Coplanar faces would flicker.
  parts::Part(b, parts::Box(), {0, 0.04f, -0.065f}, {0.5f, 0.33f, 0.02f}, Rgba::Hex(0x7FD6FF));
  parts::Part(b, parts::Box(), {-0.1f, 0.1f, -0.077f}, {0.16f, 0.05f, 0.005f}, Rgba::Hex(0xE8FAFF));
  // The sign goes into both the offset and the angle, so the two aerials lean away from each
  // other.
  for (float s : {-1.0f, 1.0f})
    parts::Part(b, parts::Cylinder(), {s * 0.08f, 0.33f, 0.02f}, {0.012f, 0.22f, 0.012f}, Rgba::Hex(0x2A2233),
                platform::AngleAxis(s * -25, platform::axis::Forward));
  parts::Part(b, parts::Box(), {0, -0.23f, 0.02f}, {0.3f, 0.04f, 0.12f}, Rgba::Hex(0x2A2233));
  return b.Build("Tv");
}

platform::Mesh MakeSoda() {
  platform::MeshBuilder b;
  parts::Part(b, parts::Cylinder(), {0, 0, 0}, {0.14f, 0.42f, 0.14f}, Rgba::Hex(0xE8323C));
  // Slightly wider than the can (0.145 against 0.14), so the band covers the red instead of
  // sharing its surface.
  parts::Part(b, parts::Cylinder(), {0, 0.03f, 0}, {0.145f, 0.12f, 0.145f}, Rgba::Hex(0xFFFFFF));
  parts::Part(b, parts::Cylinder(), {0, 0.225f, 0}, {0.11f, 0.03f, 0.11f}, Rgba::Hex(0xC9CED8));
  parts::Part(b, parts::Cylinder(), {0.03f, 0.33f, 0}, {0.02f, 0.22f, 0.02f}, Rgba::Hex(0xFFE14D),
              platform::AngleAxis(-12, platform::axis::Forward));
  return b.Build("Soda");
}

}  // namespace

// The names a level file may use. Keep the four literals in step with EmblemFromName:
// ReadDoorPairParams checks a name against this list first, and a name listed here but not
// converted there would leave the door's default emblem without a report.
const std::vector<std::string>& EmblemNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"dumbbell", "book", "tv", "soda"};
    for (std::string_view item : ItemKindNames()) n.emplace_back(item);
    return n;
  }();
  return names;
}

// The four models made here are matched before the prop items, so they would win over an item of
// the same name. An unknown name gives nullopt, and the door reader then keeps the emblem it had.
std::optional<Emblem> EmblemFromName(std::string_view name) {
  if (name == "dumbbell") return Emblem{EmblemKind::Dumbbell};
  if (name == "book") return Emblem{EmblemKind::Book};
  if (name == "tv") return Emblem{EmblemKind::Tv};
  if (name == "soda") return Emblem{EmblemKind::Soda};
  if (auto item = ItemKindFromName(name)) return Emblem{EmblemKind::Item, *item};
  return std::nullopt;
}

// The returned node carries the scale and the mesh sits on a child, so callers can place, rename
// or spin the whole emblem through one node. A later SetLocalScale on it replaces `scale`.
platform::SceneNode& BuildEmblem(platform::Scene& scene, platform::SceneNode* parent, const Emblem& emblem,
                                 float scale) {
  platform::SceneNode* node = scene.CreateNode("Emblem", parent);
  FinaleLibrary& lib = scene.System<FinaleLibrary>();
  std::shared_ptr<const platform::Mesh> mesh;
  std::shared_ptr<platform::Material> material = lib.Painted();
  switch (emblem.kind) {
    case EmblemKind::Dumbbell: mesh = lib.Mesh("emblem.dumbbell", MakeDumbbell); break;
    case EmblemKind::Book: mesh = lib.Mesh("emblem.book", MakeBook); break;
    case EmblemKind::Tv: mesh = lib.Mesh("emblem.tv", MakeTv); break;
    case EmblemKind::Soda: mesh = lib.Mesh("emblem.soda", MakeSoda); break;
    // Prop items bring their own material as well as their mesh, replacing the painted default
    // chosen above.
    case EmblemKind::Item: {
      PropLibrary& props = scene.System<PropLibrary>();
      mesh = props.Item(emblem.item);
      material = props.ItemMaterial(emblem.item);
      break;
    }
  }
  AddModel(scene, node, "Model", mesh, material);
  node->SetLocalScale(Vec3(scale));
  return *node;
}

// ---- shared resources ----

const std::shared_ptr<platform::Material>& FinaleLibrary::Painted() {
  // Made on first use and kept for the library's lifetime. The returned reference points at the
  // member itself, so copy the pointer if it must outlive the library.
  if (!painted_) {
    painted_ = platform::Material::Create(platform::shader::Lit, Rgba{1, 1, 1, 1}, "FinalePainted");
    painted_->SetFloat(prop::RimStrength, 0.5f);
  }
  return painted_;
}

const std::shared_ptr<platform::Material>& FinaleLibrary::Shiny() {
  if (!shiny_) {
    shiny_ = platform::Material::Create(platform::shader::Lit, Rgba{1, 1, 1, 1}, "FinaleShiny");
    shiny_->SetFloat(prop::RimStrength, 0.9f);
    shiny_->SetColour(prop::EmissionColor, Rgba::Hex(0xFFC96B));
    shiny_->SetFloat(prop::Emission, 0.35f);
  }
  return shiny_;
}

const std::shared_ptr<platform::Material>& FinaleLibrary::Glass() {
  if (!glass_) {
    const Rgba c = Rgba::Hex(0xCFF4FF, 0.55f);
    glass_ = platform::Material::Create(platform::shader::Transparent, c, "FinaleGlass");
    glass_->SetColour("_BaseColor", c);
    glass_->SetFloat(prop::RimStrength, 1.2f);
    // Transparent, yet it writes depth: whatever is drawn after it and lies behind it fails the
    // depth test and does not show through.
    glass_->depthWrite = true;
  }
  return glass_;
}

std::shared_ptr<const platform::Mesh> FinaleLibrary::Mesh(const std::string& key,
                                                          const std::function<platform::Mesh()>& make) {
  // The key alone tells meshes apart, so whatever changes the geometry must be part of it. The
  // door arches do this with their width in centimetres: a 2 m half road less the 0.12 m gap gives
  // "door.arch.188".
  return meshes_.Get(key, make);
}

platform::MeshRenderer& AddModel(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                 const std::shared_ptr<const platform::Mesh>& mesh,
                                 const std::shared_ptr<platform::Material>& material) {
  platform::SceneNode* node = scene.CreateNode(std::string(name), parent);
  // The material is shared, not copied for this renderer. The reference lets callers go on, as the
  // doors do when they swap in a frame and glow pair.
  return *node->AddComponent<platform::MeshRenderer>(mesh, material);
}

RoadPlace RoadPlaceAt(const platform::TrackSpline& track, float at, float pathHeightM) {
  // Fractions outside the track are pulled to its nearest end, so 1.4 gives the same place as 1.
  const platform::TrackSample s = track.Sample(std::clamp(static_cast<double>(at), 0.0, 1.0));
  // Level with the ground even where the track climbs: things stand upright.
  Vec3 forward = s.forward;
  // Dropping the climb shortens the vector, hence the normalize below: (0, 0.6, 0.8) becomes (0,
  // 0, 0.8) and then (0, 0, 1).
  forward.y = 0;
  // On a vertical stretch nothing is left after flattening, and normalizing a zero vector would
  // put NaN into the rotation; world forward stands in.
  if (glm::length(forward) < 1e-4f) forward = platform::axis::Forward;
  return {s.position + platform::axis::Up * pathHeightM, platform::LookRotation(glm::normalize(forward))};
}

}  // namespace content
