/*
 * Sets a pair of themed rooms beside the road, a sign over the road ahead of them and a trigger
 * line where the heroine chooses one, and builds the glowing ball for her trip in. A level entry
 * is read into pair parameters, which place one root node on the track; the sign, both rooms and
 * the chooser are built under it in its local space. One style table, indexed by the kind of room,
 * supplies colours, figures, props and default captions to every step. Room shells and gantries
 * come from the scene's library by key, so equal ones are shared. The root stays inactive until
 * everything is wired together. The ball effect is attached to the heroine separately.
 */
#include "content/finales/rooms.h"

#include <array>
#include <cmath>
#include <string>

#include "content/figures/figure.h"
#include "content/finales/doors_parts.h"
#include "content/props/prop_library.h"
#include "content/props/prop_motion.h"
#include "content/props/prop_parts.h"
#include "effects/trespassing_effect.h"
#include "heroine/player_controller.h"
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
#include "platform/ui/text.h"
#include "track/room_choser.h"
#include "track/room_visitor.h"

namespace content {
namespace {

using platform::Rgba;
using platform::Vec3;
namespace fs = figure_state;

constexpr float WALL_HEIGHT_M = 2.7f;
// Walls sit half this thickness inside the room's outline, so their outer faces lie exactly on
// width by depth. The corner sum in BuildRoomPair counts on that outline; the trims reach a few
// centimetres past it.
constexpr float WALL_M = 0.16f;
constexpr float ROOM_TURN_DEG = 35;  // rooms turned from square to the road towards the oncoming heroine
constexpr float SIGN_HEIGHT_M = 4.6f;  // the board above the chase camera's line of sight

// How a kind of room looks and what its figures do.
struct RoomStyle {
  // Serves as the kind's name in level data and as part of the shell's mesh key, so it has to be
  // unique: two kinds with one name would share a single shell.
  const char* name;
  // Default text only; a level entry can replace it, and the same goes for the good flag below.
  const char* caption;
  bool good;
  // The two floor colours alternate tile by tile.
  Rgba floor, floorAlt, wall, trim;
  FigureRig residentRig;
  std::string_view residentState;  // empty: the rig's default
  FigureRig visitorRig;
  std::string_view visitorState;
  // All three entries must be real strings, since BuildActionRoom reads the first character to
  // detect an empty one. A name that EmblemFromName does not recognise is skipped without a
  // message.
  std::array<const char*, 3> props;  // emblem names, "" for none
};

// Rows are found by the numeric value of the kind, so their order must follow RoomKind exactly;
// inserting a row in the middle shifts the look of every later kind. The table is static, so
// references and names taken from it stay valid for callers to keep.
const RoomStyle& StyleOf(RoomKind kind) {
  static const RoomStyle styles[] = {
      {"kitchen", "FAST FOOD", false, Rgba::Hex(0xFFFFFF), Rgba::Hex(0xE8505B), Rgba::Hex(0xA8E6CF), Rgba::Hex(0xFFD3B6),
       FigureRig::SandboxWalker, {}, FigureRig::Heroine, fs::Sit, {"burger", "cake", "soda"}},
      {"beach", "BEACH", true, Rgba::Hex(0xF7DFA0), Rgba::Hex(0xF2D08A), Rgba::Hex(0x7FD3F7), Rgba::Hex(0xFFFFFF),
       FigureRig::Dancer, fs::Clap, FigureRig::Dancer, fs::Dance, {"apple", "strawberry", ""}},
      {"washClothes", "LAUNDRY", true, Rgba::Hex(0xE6F0FF), Rgba::Hex(0xC8D8F5), Rgba::Hex(0xC9B8F0), Rgba::Hex(0xFFFFFF),
       FigureRig::SandboxWalker, {}, FigureRig::Heroine, fs::MagicPose, {"", "", ""}},
      {"destruction", "MESS", false, Rgba::Hex(0x6B6470), Rgba::Hex(0x57505C), Rgba::Hex(0x9A8F98), Rgba::Hex(0x4A4250),
       FigureRig::Guard, fs::Angry, FigureRig::Guard, fs::Angry, {"mud", "trash", "mirror"}},
      {"library", "LIBRARY", true, Rgba::Hex(0xC98E5A), Rgba::Hex(0xB57A48), Rgba::Hex(0xFFF1D6), Rgba::Hex(0x8A5A34),
       FigureRig::Heroine, fs::Sit, FigureRig::Heroine, fs::Sit, {"book", "book", ""}},
      {"tv", "COUCH", false, Rgba::Hex(0xD98C7A), Rgba::Hex(0xC77866), Rgba::Hex(0xFFD0B0), Rgba::Hex(0x7A4A3A),
       FigureRig::Heroine, fs::Sit, FigureRig::Heroine, fs::Sit, {"tv", "soda", "cake"}},
      {"gym", "GYM", true, Rgba::Hex(0x5A6B86), Rgba::Hex(0x4C5C76), Rgba::Hex(0xFFB347), Rgba::Hex(0xFFFFFF),
       FigureRig::SandboxWalker, fs::Run, FigureRig::Heroine, fs::Run, {"dumbbell", "dumbbell", ""}},
      {"bar", "BAR", false, Rgba::Hex(0x5C3A2E), Rgba::Hex(0x4A2C22), Rgba::Hex(0x7A3E8F), Rgba::Hex(0xFFC93C),
       FigureRig::Dancer, fs::Dance, FigureRig::Dancer, fs::Dance, {"soda", "soda", "burger"}},
      {"flowers", "GARDEN", true, Rgba::Hex(0x8FD16A), Rgba::Hex(0x7CC35A), Rgba::Hex(0xD8F5C8), Rgba::Hex(0xFF8FB8),
       FigureRig::SandboxWalker, {}, FigureRig::Heroine, fs::MagicPose, {"apple", "", ""}},
      {"dancing", "DANCE", true, Rgba::Hex(0xFF7FC8), Rgba::Hex(0x8F6BFF), Rgba::Hex(0x2E2A6E), Rgba::Hex(0xFFD23F),
       FigureRig::Dancer, fs::Dance, FigureRig::Dancer, fs::Dance, {"star", "", ""}},
  };
  // The cast to an unsigned type lets one comparison catch both ends: a negative value would
  // become a huge index and fail the same bound check.
  const size_t i = static_cast<size_t>(kind);
  // Row 6, counted from 0, is the gym; any kind outside the table takes its style.
  return styles[i < std::size(styles) ? i : 6];
}

// Floor (checked), three walls with a trim and the kind's furniture, in the
// room's space: open side at z = -depth / 2 (towards the road).
platform::Mesh MakeRoomShell(RoomKind kind) {
  const RoomStyle& s = StyleOf(kind);
  const float w = rooms::ROOM_WIDTH_M, d = rooms::ROOM_DEPTH_M, h = WALL_HEIGHT_M;
  platform::MeshBuilder b;
  const int tilesX = 6, tilesZ = 5;
  // Thirty tiles centred on the node: the first is centred half a tile in from -w / 2, the last
  // half a tile in from w / 2. Neighbours differ in the parity of ix + iz, which gives the checks.
  for (int ix = 0; ix < tilesX; ++ix)
    for (int iz = 0; iz < tilesZ; ++iz) {
      const float tx = w / tilesX, tz = d / tilesZ;
      // Centred at 0.06 and 0.12 high, a tile has its top at 0.12 m. Standing figures are placed
      // at that height, so a change here must be carried over to BuildActionRoom.
      parts::Part(b, parts::Box(), {-w / 2 + (ix + 0.5f) * tx, 0.06f, -d / 2 + (iz + 0.5f) * tz}, {tx, 0.12f, tz},
                  (ix + iz) % 2 ? s.floorAlt : s.floor);
    }
  parts::Part(b, parts::Box(), {0, h / 2, d / 2 - WALL_M / 2}, {w, h, WALL_M}, s.wall);
  for (float x : {-1.0f, 1.0f}) {
    parts::Part(b, parts::Box(), {x * (w / 2 - WALL_M / 2), h / 2, 0}, {WALL_M, h, d}, s.wall);
    // The trim is 0.16 high and centred 0.08 above the wall, so it rests on the wall's top, from
    // 2.70 to 2.86 m.
    parts::Part(b, parts::RoundBox(), {x * (w / 2 - WALL_M / 2), h + 0.08f, 0}, {WALL_M * 1.8f, 0.16f, d + 0.1f}, s.trim);
    // Short posts cap the front ends of the side walls. They reach 0.02 m past the open edge,
    // which hides the bare wall ends from the road.
    parts::Part(b, parts::RoundBox(), {x * (w / 2 - WALL_M / 2), 0.6f, -d / 2 + 0.05f}, {WALL_M * 1.6f, 1.2f, 0.14f}, s.trim);
  }
  parts::Part(b, parts::RoundBox(), {0, h + 0.08f, d / 2 - WALL_M / 2}, {w + 0.1f, 0.16f, WALL_M * 1.8f}, s.trim);
  // A window on the back wall.
  parts::Part(b, parts::Box(), {w * 0.25f, h * 0.6f, d / 2 - WALL_M - 0.005f}, {0.9f, 0.7f, 0.02f}, Rgba::Hex(0xBFEFFF));
  // The bar lies 5 mm nearer to the road than the pane. Both are equally thick, so without that
  // shift their front faces would share a plane and flicker.
  parts::Part(b, parts::Box(), {w * 0.25f, h * 0.6f, d / 2 - WALL_M - 0.01f}, {0.06f, 0.7f, 0.02f}, s.trim);

  const Rgba wood = Rgba::Hex(0xB5793F), dark = Rgba::Hex(0x3C3348), white = Rgba::Hex(0xFFFFFF);
  // Positions mix shares of the room's size with fixed metres; +z is the back wall, -z the road.
  // There is no default case, so an unlisted kind gets a bare shell, though StyleOf still gives it
  // colours.
  switch (kind) {
    case RoomKind::Kitchen:
      parts::Part(b, parts::RoundBox(), {-w * 0.3f, 0.5f, d * 0.3f}, {1.4f, 0.9f, 0.7f}, white);  // counter
      // The top spans 0.93 to 0.99 m and the counter ends at 0.95, so the two overlap slightly and
      // show no gap. The bar's counter is built the same way.
      parts::Part(b, parts::Box(), {-w * 0.3f, 0.96f, d * 0.3f}, {1.45f, 0.06f, 0.75f}, Rgba::Hex(0xE8505B));
      parts::Part(b, parts::Cylinder(), {0.4f, 0.4f, 0.2f}, {0.55f, 0.06f, 0.55f}, wood);  // table
      parts::Part(b, parts::Cylinder(), {0.4f, 0.2f, 0.2f}, {0.06f, 0.4f, 0.06f}, wood);
      break;
    case RoomKind::Beach:
      parts::Part(b, parts::Cylinder(), {-w * 0.28f, 1.1f, d * 0.15f}, {0.04f, 2.2f, 0.04f}, white);  // umbrella
      parts::Part(b, parts::Cone(), {-w * 0.28f, 2.05f, d * 0.15f}, {1.0f, 0.45f, 1.0f}, Rgba::Hex(0xFF5FA2));
      parts::Part(b, parts::RoundBox(), {w * 0.22f, 0.22f, d * 0.2f}, {0.7f, 0.16f, 1.5f}, Rgba::Hex(0x4FC3F7));
      parts::Part(b, parts::Sphere(), {-w * 0.05f, 0.3f, -d * 0.2f}, {0.22f, 0.22f, 0.22f}, Rgba::Hex(0xFFD23F));
      break;
    case RoomKind::WashClothes:
      for (int i = 0; i < 2; ++i) {
        // Machines 0.75 m wide at steps of 0.85 m leave 0.1 m between them.
        const float x = -w * 0.3f + i * 0.85f;
        parts::Part(b, parts::RoundBox(), {x, 0.45f, d * 0.3f}, {0.75f, 0.85f, 0.7f}, white);
        parts::Part(b, parts::Torus(0.15f), {x, 0.45f, d * 0.3f - 0.36f}, {0.24f, 0.24f, 0.24f}, Rgba::Hex(0x9AA8C0),
                    platform::AngleAxis(90, platform::axis::Right));
        // A cylinder's axis runs along y, so the quarter turn about x stands the disc upright,
        // facing the road. Its centre lies on the machine's front face, half of the 0.7 m depth
        // ahead of the middle, so half its thickness shows.
        parts::Part(b, parts::Cylinder(), {x, 0.45f, d * 0.3f - 0.35f}, {0.2f, 0.02f, 0.2f}, Rgba::Hex(0x7FD6FF),
                    platform::AngleAxis(90, platform::axis::Right));
      }
      parts::Part(b, parts::Box(), {w * 0.25f, 1.9f, d * 0.1f}, {1.3f, 0.02f, 0.02f}, white);  // washing line
      // Three cloths 0.32 m wide at steps of 0.45 m span 1.22 m, which fits the 1.3 m line.
      for (int i = 0; i < 3; ++i)
        parts::Part(b, parts::Box(), {w * 0.25f - 0.45f + i * 0.45f, 1.65f, d * 0.1f}, {0.32f, 0.45f, 0.03f},
                    i == 1 ? Rgba::Hex(0xFF8FB8) : Rgba::Hex(0x8FD3FF));
      break;
    case RoomKind::Destruction:
      // The scatter comes from the index instead of random numbers, so the mesh is the same each
      // time it is made. For i = 3 the plank lies at height 0.19, at the first of three depths,
      // turned by 75 degrees.
      for (int i = 0; i < 5; ++i)
        parts::Part(b, parts::Box(), {-w * 0.3f + i * 0.35f, 0.14f + 0.05f * (i % 2), d * 0.25f - 0.2f * (i % 3)},
                    {0.5f, 0.1f, 0.3f}, i % 2 ? wood : Rgba::Hex(0x8A8F9C),
                    platform::AngleAxis(25.0f * i, platform::axis::Up));
      parts::Part(b, parts::RoundBox(), {w * 0.28f, 0.45f, d * 0.25f}, {0.9f, 0.8f, 0.6f}, Rgba::Hex(0x5A4A60),
                  platform::AngleAxis(-14, platform::axis::Forward));
      break;
    case RoomKind::Library:
      for (int i = 0; i < 2; ++i) {
        const float x = -w * 0.28f + i * w * 0.56f;
        parts::Part(b, parts::Box(), {x, 1.1f, d / 2 - 0.4f}, {1.1f, 2.2f, 0.45f}, wood);
        // Four shelves of six books. Each book stands 0.02 m proud of the case's front, or it
        // would vanish inside the solid box. Adding the shelf to the colour index shifts the
        // pattern by one per shelf, so colours run diagonally instead of in columns.
        for (int shelf = 0; shelf < 4; ++shelf)
          for (int k = 0; k < 6; ++k)
            parts::Part(b, parts::Box(), {x - 0.42f + k * 0.17f, 0.35f + shelf * 0.5f, d / 2 - 0.62f},
                        {0.12f, 0.36f, 0.05f},
                        (k + shelf) % 3 == 0 ? Rgba::Hex(0x3F6FD8) : (k + shelf) % 3 == 1 ? Rgba::Hex(0xE8505B)
                                                                                            : Rgba::Hex(0x2FC67A));
      }
      parts::Part(b, parts::RoundBox(), {0, 0.45f, 0.1f}, {0.9f, 0.08f, 0.6f}, wood);
      break;
    case RoomKind::TvWatch:
      parts::Part(b, parts::RoundBox(), {0, 0.3f, d * 0.28f}, {2.0f, 0.5f, 0.8f}, Rgba::Hex(0x8F6BFF));  // sofa
      parts::Part(b, parts::RoundBox(), {0, 0.75f, d * 0.28f + 0.35f}, {2.0f, 0.7f, 0.2f}, Rgba::Hex(0x7A58E0));
      parts::Part(b, parts::RoundBox(), {0, 0.25f, -d * 0.1f}, {0.9f, 0.08f, 0.5f}, wood);
      break;
    case RoomKind::Gym:
      parts::Part(b, parts::RoundBox(), {-w * 0.25f, 0.12f, d * 0.1f}, {0.8f, 0.18f, 1.8f}, dark);  // treadmill
      parts::Part(b, parts::Box(), {-w * 0.25f, 0.22f, d * 0.1f}, {0.62f, 0.03f, 1.6f}, Rgba::Hex(0x222233));
      parts::Part(b, parts::RoundBox(), {-w * 0.25f, 1.0f, d * 0.1f + 0.95f}, {0.8f, 0.1f, 0.1f}, dark);
      // The uprights run from 0.2 to 1.0 m: they start inside the base, whose top is at 0.21, and
      // end in the middle of the handlebar.
      for (float x : {-0.35f, 0.35f})
        parts::Part(b, parts::Cylinder(), {-w * 0.25f + x, 0.6f, d * 0.1f + 0.9f}, {0.04f, 0.8f, 0.04f}, dark);
      parts::Part(b, parts::Box(), {w * 0.3f, 0.06f, 0}, {1.2f, 0.02f, 2.0f}, Rgba::Hex(0x2FC67A));  // mat
      break;
    case RoomKind::Bar:
      parts::Part(b, parts::RoundBox(), {0, 0.55f, d * 0.3f}, {w * 0.8f, 1.0f, 0.6f}, wood);  // counter
      parts::Part(b, parts::Box(), {0, 1.07f, d * 0.3f}, {w * 0.82f, 0.05f, 0.65f}, Rgba::Hex(0xFFC93C));
      for (int i = 0; i < 4; ++i)
        parts::Part(b, parts::Cylinder(), {-w * 0.3f + i * 0.5f, 1.9f, d / 2 - 0.25f}, {0.08f, 0.35f, 0.08f},
                    i % 2 ? Rgba::Hex(0x2FC67A) : Rgba::Hex(0xE8505B));
      parts::Part(b, parts::Box(), {0, 1.68f, d / 2 - 0.25f}, {w * 0.7f, 0.05f, 0.25f}, wood);
      break;
    case RoomKind::FlowersWatering:
      for (int i = 0; i < 3; ++i) {
        const float x = -w * 0.3f + i * w * 0.3f;
        parts::Part(b, parts::RoundBox(), {x, 0.2f, d * 0.3f}, {0.9f, 0.3f, 0.5f}, wood);
        // Stems run from 0.3 to 0.8 m and the box ends at 0.35, so each one is rooted in it. The
        // flower's centre at 0.82 covers the stem's upper end.
        for (int k = 0; k < 3; ++k) {
          parts::Part(b, parts::Cylinder(), {x - 0.25f + k * 0.25f, 0.55f, d * 0.3f}, {0.02f, 0.5f, 0.02f},
                      Rgba::Hex(0x2E9E45));
          parts::Part(b, parts::Sphere(), {x - 0.25f + k * 0.25f, 0.82f, d * 0.3f}, {0.11f, 0.09f, 0.11f},
                      k == 1 ? Rgba::Hex(0xFFD23F) : Rgba::Hex(0xFF5FA2));
        }
      }
      break;
    case RoomKind::Dancing:
      parts::Part(b, parts::Sphere(), {0, h - 0.4f, 0}, {0.28f, 0.28f, 0.28f}, Rgba::Hex(0xDDE6F5));  // disco ball
      parts::Part(b, parts::Cylinder(), {0, h - 0.08f, 0}, {0.01f, 0.2f, 0.01f}, dark);
      for (float x : {-1.0f, 1.0f})
        parts::Part(b, parts::RoundBox(), {x * (w / 2 - 0.45f), 0.5f, d / 2 - 0.45f}, {0.5f, 1.0f, 0.5f}, dark);
      break;
  }
  return b.Build(std::string("Room ") + s.name);
}

// The Visitor's or the Resident's figure, playing what the room does.
platform::SceneNode& Figure(platform::Scene& scene, platform::SceneNode* parent, const char* name, FigureLook look,
                            FigureRig rig, std::string_view state, Vec3 at, float turn) {
  // The holder carries place and turn, leaving BuildFigure to work at its own origin. The resident
  // passes -25 and the visitor 25, giving 155 and 205 degrees, so the two are turned by equal
  // amounts to either side.
  platform::SceneNode* holder = scene.CreateNode(name, parent);
  holder->SetLocalPosition(at);
  // Turned partly towards the road, so the scene reads from the road.
  holder->SetLocalRotation(platform::AngleAxis(180 + turn, platform::axis::Up));
  FigureParts parts;
  BuildFigure(scene, holder, look, rig, &parts);
  // A figure without an animator is left as built. The walker rig enters its run through the
  // Running flag, while other rigs and states are played by name: in the gym the resident takes
  // the first way and the visitor, on the heroine's rig, the second. An empty state leaves the
  // rig's default playing.
  if (parts.animator) {
    if (rig == FigureRig::SandboxWalker && state == fs::Run) parts.animator->SetBool(figure_param::Running, true);
    else if (!state.empty()) parts.animator->Play(state);
  }
  return *holder;
}

// Looks are chosen here and rigs in StyleOf, so the two need to be changed together: a guard or
// dancer look goes with the same kind's guard or dancer rig. The three dancer rooms use different
// variants, so their residents are not the same.
FigureLook ResidentLook(RoomKind kind) {
  switch (kind) {
    case RoomKind::Destruction: return GuardLook();
    case RoomKind::Beach: return DancerLook(1);
    case RoomKind::Bar: return DancerLook(2);
    case RoomKind::Dancing: return DancerLook(0);
    case RoomKind::Library: {
      FigureLook l = WalkerLook();
      l.top = Rgba::Hex(0x6B8E23);
      return l;
    }
    default: return WalkerLook();
  }
}

}  // namespace

// The view points into the static style table and does not expire.
std::string_view RoomKindName(RoomKind kind) { return StyleOf(kind).name; }

// Index i holds the name of the kind with value i, which ReadRoomPairParams relies on to turn a
// name back into a kind. The loop ends at Dancing, so a kind added after it needs a new end here
// as well as a row in StyleOf.
const std::vector<std::string>& RoomKindNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i <= static_cast<int>(RoomKind::Dancing); ++i) n.emplace_back(StyleOf(static_cast<RoomKind>(i)).name);
    return n;
  }();
  return names;
}

// Fills in only what depends on the kind; value and stay keep the defaults of RoomSide.
RoomSide DefaultRoomSide(RoomKind kind) {
  const RoomStyle& s = StyleOf(kind);
  RoomSide side;
  side.kind = kind;
  side.caption = s.caption;
  side.good = s.good;
  return side;
}

// Leaves the room at its parent's origin, and the caller moves it. Style decides furniture, props
// and figures, while caption, good, value and stay come from the side, so what a level overrides
// wins over the table.
game::ActionRoom& BuildActionRoom(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                  const RoomSide& side) {
  FinaleLibrary& lib = scene.System<FinaleLibrary>();
  const RoomStyle& style = StyleOf(side.kind);
  platform::SceneNode* node = scene.CreateNode(std::string(name), parent);
  // The key must cover everything the mesh depends on. The shell depends on the kind alone, so two
  // rooms of one kind with different captions or values can share it.
  const auto& shell = lib.Mesh(std::string("room.") + style.name, [kind = side.kind] { return MakeRoomShell(kind); });
  AddModel(scene, node, "Shell", shell, lib.Painted());

  CaptionLook look;
  look.sizeM = {2.4f, 0.6f};
  look.plate = side.good ? Rgba::Hex(0x2FC67A) : Rgba::Hex(0xE8505B);
  look.ink = Rgba::Hex(0xFFFFFF);
  look.outline = Rgba::Hex(0x3A2350);
  look.fontSizeM = 0.38f;
  AddCaptionBoard(scene, node, "Caption", side.caption,
                  {0, WALL_HEIGHT_M + 0.5f, -rooms::ROOM_DEPTH_M / 2 + 0.2f}, look, true);

  // Props on the floor and the furniture, facing the road.
  const Vec3 spots[3] = {{-0.9f, 1.15f, 0.9f}, {0.3f, 0.62f, 0.2f}, {1.2f, 0.35f, -0.6f}};
  for (int i = 0; i < 3; ++i) {
    // An empty name leaves its spot free; the other props keep their own spots because the index
    // still advances.
    if (!style.props[i][0]) continue;
    if (auto emblem = EmblemFromName(style.props[i])) {
      platform::SceneNode& e = BuildEmblem(scene, node, *emblem, 0.8f);
      e.SetLocalPosition(spots[i]);
      // Yaws of 20, -5 and -30 degrees, so the props do not stand in parallel.
      e.SetLocalRotation(platform::AngleAxis(20.0f - 25.0f * i, platform::axis::Up));
    }
  }
  // A seated resident is raised from the floor's 0.12 m to 0.45 m.
  const bool seated = style.residentState == fs::Sit;
  Figure(scene, node, "Resident", ResidentLook(side.kind), style.residentRig, style.residentState,
         {-0.8f, seated ? 0.45f : 0.12f, 0.5f}, -25);

  // The room's model: she is shown here, grown out of the ball, in the look
  // she has when she comes (one figure per look; the RoomVisitor shows the
  // one). Hidden until she comes (the trip in switches it on) and again
  // after she leaves.
  platform::SceneNode* visitor = scene.CreateNode("Visitor", node);
  visitor->SetLocalPosition({0.8f, 0.12f, -0.2f});
  // The visitor's node is already at 0.12 m, so 0.33 more brings a seated figure to 0.45, the same
  // seat height as the resident's.
  const bool visitorSeated = style.visitorState == fs::Sit;
  auto* looks = visitor->AddComponent<game::RoomVisitor>();
  for (int stage = 0; stage < game::ORLENNA_STAGE_COUNT; ++stage) {
    platform::SceneNode& figure =
        Figure(scene, visitor, ("Figure" + std::to_string(stage)).c_str(), HeroineLook(stage), style.visitorRig,
               style.visitorState, {0, visitorSeated ? 0.33f : 0, 0}, 25);
    // Starts with stage 1 shown in a good room and stage 0 in a bad one; the other looks are off,
    // so the figures, which share one spot, do not overlap when the visitor is switched on.
    figure.SetActive(stage == (side.good ? 1 : 0));
    looks->_looks[stage] = &figure;
  }
  visitor->SetActive(false);

  auto* room = node->AddComponent<game::ActionRoom>();
  room->_model = visitor;
  room->_label = side.caption;
  room->TIME = side.stayS;
  room->_isAffectionPositive = side.good;
  room->_affectionValue = side.value;
  return *room;
}

platform::SceneNode& BuildRoomPair(platform::Scene& scene, platform::SceneNode& levelRoot,
                                   const platform::TrackSpline& track, const RoomPairParams& params) {
  FinaleLibrary& lib = scene.System<FinaleLibrary>();
  platform::SceneNode* root = scene.CreateNode(std::string(rooms::ROOT), &levelRoot);
  // The root is off while its parts are made and is switched on as the last step, when the chooser
  // has all its references. New parts belong before that step.
  root->SetActive(false);
  const RoadPlace place = RoadPlaceAt(track, params.at, params.pathHeightM);
  // Position and rotation are set in world space from the track. Below the root everything is
  // local: x runs across the road, +z onwards along it.
  root->SetPosition(place.position);
  root->SetRotation(place.rotation);
  // Used as the distance from the road's middle to its edge, whatever the name suggests: with 2 m
  // the gantry's poles stand at 2.45 m to each side and the beam is 5.2 m long.
  const float road = params.roadWidthM;

  // The sign: a gantry over the road with a board per room, on the room's side.
  platform::SceneNode* sign = scene.CreateNode("Sign", root);
  sign->SetLocalPosition({0, 0, -rooms::SIGN_AHEAD_M});
  // The road's width is the only thing that varies the gantry, so it forms the key, rounded to
  // centimetres: 2.5 m gives "room.gantry.250". Widths that round alike share one mesh.
  const std::string gantryKey = "room.gantry." + std::to_string(static_cast<int>(std::lround(road * 100)));
  const auto& gantry = lib.Mesh(gantryKey, [road] {
    platform::MeshBuilder b;
    const Rgba post = Rgba::Hex(0xFFFFFF), beam = Rgba::Hex(0x8F6BFF), gold = Rgba::Hex(0xFFD23F);
    for (float x : {-1.0f, 1.0f}) {
      // Poles run from the ground to 0.6 m above the sign's middle, 5.2 m in all, with the gold
      // ball at the tip.
      parts::Part(b, parts::Cylinder(), {x * (road + 0.45f), SIGN_HEIGHT_M / 2 + 0.3f, 0}, {0.12f, SIGN_HEIGHT_M + 0.6f, 0.12f}, post);
      parts::Part(b, parts::Sphere(), {x * (road + 0.45f), SIGN_HEIGHT_M + 0.65f, 0}, {0.18f, 0.18f, 0.18f}, gold);
      // An arrow on each side pointing to its room.
      parts::Part(b, parts::Cone(), {x * (road + 0.05f), SIGN_HEIGHT_M, -0.02f}, {0.26f, 0.4f, 0.08f}, gold,
                  platform::AngleAxis(x * -90, platform::axis::Forward));
    }
    // The beam's front face is at z = 0.01, and the boards hang at -0.02, just clear of it on the
    // side she comes from.
    parts::Part(b, parts::RoundBox(), {0, SIGN_HEIGHT_M, 0.08f}, {2 * road + 1.2f, 0.85f, 0.14f}, beam);
    return b.Build("Gantry");
  });
  AddModel(scene, sign, "Gantry", gantry, lib.Painted());
  CaptionLook look;
  // The boards are centred at half the road's width to each side. With road = 2 each is 1.6 m wide
  // and covers 0.2 to 1.8 m, so they neither meet in the middle nor pass the edge. The road has to
  // be wider than 0.4 or no width is left; from 2.6 on the size stays at 2.2.
  look.sizeM = {std::min(road - 0.4f, 2.2f), 0.62f};
  look.plate = Rgba::Hex(0xFFFFFF);
  look.ink = Rgba::Hex(0x5A2E8F);
  look.fontSizeM = 0.36f;
  // Her left is the road's -x.
  platform::Text* signLeft = AddCaptionBoard(scene, sign, "SignLeft", params.left.caption, {-road * 0.5f, SIGN_HEIGHT_M, -0.02f}, look, true);
  platform::Text* signRight =
      AddCaptionBoard(scene, sign, "SignRight", params.right.caption, {road * 0.5f, SIGN_HEIGHT_M, -0.02f}, look, true);

  // The rooms, a road's width ahead of the line where she steps aside to them.
  // The turned room's half extent across the road, so its nearest corner
  // keeps the gap to the road's edge.
  const float turn = glm::radians(ROOM_TURN_DEG);
  // Projects the turned room's half depth and half width onto the across-road axis. For example, a
  // room 4 m wide and 3 m deep gives 1.5 * 0.819 + 2 * 0.574 = 2.38 m; using the half depth of 1.5
  // alone would push a corner into the gap.
  const float across = rooms::ROOM_DEPTH_M / 2 * std::cos(turn) + rooms::ROOM_WIDTH_M / 2 * std::sin(turn);
  const float out = road + rooms::ROOM_GAP_M + across;
  // g is -1 for the left room and 1 for the right, and mirrors both offset and turn. The right
  // room turns by 55 degrees, so its open side points to about (-0.82, -0.57) in x and z: mostly
  // at the road, partly back along it.
  auto room = [&](const char* name, const RoomSide& side, float g) -> game::ActionRoom& {
    game::ActionRoom& r = BuildActionRoom(scene, root, name, side);
    r.Node().SetLocalPosition({g * out, 0, road + 0.6f});
    // Open side (its -z) towards the road and turned back towards her as
    // she comes, so the chase camera sees into the room.
    r.Node().SetLocalRotation(platform::AngleAxis(g * (90 - ROOM_TURN_DEG), platform::axis::Up));
    return r;
  };
  game::ActionRoom& left = room("LeftRoom", params.left, -1);
  game::ActionRoom& right = room("RightRoom", params.right, 1);

  platform::SceneNode* line = scene.CreateNode("ChooserLine", root);
  // The box reaches 0.75 m past both edges of the road, so she cannot run round it. Centred at 1.5
  // m with a height of 3, it stands on the ground.
  auto* trigger = line->AddComponent<platform::BoxCollider>(Vec3{2 * road + 1.5f, 3, 0.6f});
  trigger->center = {0, 1.5f, 0};
  trigger->isTrigger = true;
  // Links the line to both rooms and to the sign with its two texts. Left and right must match the
  // sides the rooms were built on, or the sign would name the wrong room.
  auto* choser = line->AddComponent<game::RoomChoser>();
  choser->_leftRoom = &left;
  choser->_rightRoom = &right;
  choser->_sign = sign;
  choser->_textLeft = signLeft;
  choser->_textRight = signRight;
  root->SetActive(true);
  return *root;
}

void AttachTrespassingEffect(platform::SceneNode& heroine) {
  platform::Scene& scene = heroine.GetScene();
  // The node goes under the heroine's parent, beside her, so the ball does not inherit her own
  // movement, scale or hiding.
  platform::SceneNode* node = scene.CreateNode("TrespassingEffect", heroine.Parent());
  auto* effect = node->AddComponent<game::TrespassingEffect>();
  // Straight across on the ground plane, eased; up in a high bow over the
  // room's wall and down again.
  effect->_xCurve = platform::Curve::EaseInOut(0, 0, 1, 1);
  effect->_zCurve = platform::Curve::EaseInOut(0, 0, 1, 1);
  // All three curves start at 0 and end at 1; only this one overshoots, to 1.6 halfway, which
  // makes the bow.
  effect->_yCurve = platform::Curve({platform::Keyframe{0, 0}, platform::Keyframe{0.5f, 1.6f}, platform::Keyframe{1, 1}});
  effect->_moveSpeed = 1.4f;
  effect->_scaleSpeed = 1.6f;

  PropLibrary& props = scene.System<PropLibrary>();
  platform::SceneNode* ball = scene.CreateNode("Ball", node);
  platform::SceneNode* core = scene.CreateNode("Core", ball);
  core->SetLocalPosition({0, 0.9f, 0});
  core->SetLocalScale(Vec3(0.55f));
  core->AddComponent<platform::MeshRenderer>(props.Mesh(PropMesh::GlowSphere), props.Material(PropMaterial::FairyGlow));
  // At 240 degrees per second the core turns fully once in 1.5 seconds, while its size swings by a
  // tenth either way.
  motion::AttachSpin(*core, {.degreesPerSecond = {0, 240, 0}, .pulseMin = 0.9f, .pulseMax = 1.1f, .pulseTime = 0.25f});
  auto* trail = core->AddComponent<platform::ParticleEmitter>();
  trail->emissionRate = 60;
  // 60 particles a second living at most 0.7 seconds make about 42 at once, well under this cap.
  // Raising rate or lifetime together past 120 would thin the trail.
  trail->maxParticles = 120;
  trail->startLifetimeS = {0.35f, 0.7f};
  trail->startSpeed = {0.2f, 0.8f};
  trail->startSizeM = {0.12f, 0.26f};
  trail->startColour = {Rgba::Hex(0xFF8FD8), Rgba::Hex(0xFFF3B0)};
  trail->colourOverLifeEnd = {1, 1, 1, 0};
  trail->shape = platform::EmitterShape::Sphere;
  trail->shapeRadiusM = 0.3f;
  // In world space the sparks stay where they were emitted and form a tail behind the moving ball;
  // in local space they would travel along with it.
  trail->space = platform::SimulationSpace::World;
  trail->blend = platform::ParticleBlend::Additive;
  trail->texture = props.Sprite(PropSprite::Sparkle);
  trail->sizeOverLife = platform::Curve::Linear(0, 1, 1, 0.2f);
  // Hidden until it is needed. The core and its trail hang below this node, so the effect has a
  // single node to switch.
  ball->SetActive(false);
  effect->_effectBall = ball;
  // Without a PlayerController the effect is still built, but nothing here links to it.
  if (auto* her = heroine.GetComponent<game::PlayerController>()) her->_trespassingEffect = effect;
}

// Values already in params serve as fallbacks, so the caller should pass a filled structure.
void ReadRoomPairParams(const JsonReader& entry, RoomPairParams& params) {
  entry.RejectUnknownKeys({"at", "left", "right"});
  params.at = entry.Number("at", params.at, 0, 1, true);
  auto side = [&](std::string_view key, RoomSide& out) {
    auto r = entry.Object(key, true);
    // A side that cannot be read leaves its parameters as they were.
    if (!r) return;
    r->RejectUnknownKeys({"kind", "caption", "good", "value", "stay"});
    // The kind has to be read first, because DefaultRoomSide replaces the whole side; a caption
    // read earlier would be lost. The later reads then fall back on that kind's defaults: a gym
    // entry with only its caption set to "RUN" shows RUN and still counts as good.
    const std::string kind = r->Choice("kind", RoomKindNames(), std::string(RoomKindName(out.kind)), true);
    // The position in the name list is the kind's numeric value, so the index can be cast straight
    // back.
    for (int i = 0; i < static_cast<int>(RoomKindNames().size()); ++i)
      if (RoomKindNames()[i] == kind) out = DefaultRoomSide(static_cast<RoomKind>(i));
    out.caption = r->String("caption", out.caption);
    out.good = r->Bool("good", out.good);
    out.value = r->Number("value", out.value, 0, 100);
    out.stayS = r->Number("stay", out.stayS, 0.2f, 10);
  };
  side("left", params.left);
  side("right", params.right);
}

}  // namespace content
