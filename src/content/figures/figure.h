// Articulated figures built from primitives: the heroine's four looks, the
// palace guards, the prince, the ballroom dancers and the sandbox walker.
// A figure is one root node (at the feet, facing +z, about 1.7 m tall) with
// a joint tree under it and an Animator on the root whose controller comes
// from the figure's rig. Every state of a rig plays a real clip that moves
// the joints, so game code only sets parameters or plays states by name.
//
// Joint tree (node names; clip tracks use the paths JointPath returns):
//   root                 the Animator; game code may turn and scale it
//     Body               uniform scale = look height / 1.7; never animated
//       Hips             the only joint clips move as well as turn
//         Spine / Chest / Neck / Head / Hair   (Hair: ponytail or bun pivot)
//         Spine / Chest / ShoulderL / UpperArmL / LowerArmL / HandL   (and R)
//         UpperLegL / LowerLegL / FootL                              (and R)
// Clips are authored for the 1.7 m skeleton; Body's scale carries them to
// taller or shorter figures unchanged.
// Left is the figure's own left (-x when it faces +z; +x is its right).
// Every joint rests at identity rotation (arms hanging straight); each clip
// poses every joint itself, so blends between any two states stay sound.
// Rotations are local Euler degrees: +x swings a leg or arm backwards and
// nods the head down, +y turns towards the figure's right, +z tips its top
// towards the figure's left (-x side): a left arm lifts sideways with -z.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/animation_names.h"
#include "platform/math/math.h"

namespace platform {
class Animator;
class AnimatorController;
class Material;
class Scene;
class SceneNode;
}  // namespace platform

namespace content {

// ---- looks ----

// What the figure wears; decides the body, skirt and accessory parts built.
enum class OutfitKind : uint8_t {
  Rags,       // torn grey-brown smock over patched trousers, bare-ish feet
  Tracksuit,  // zipped jacket and trousers with stripes, sneakers
  Dress,      // lathed knee-length dress with a sash
  BallGown,   // lathed floor-length gown, glowing, long gloves
  Uniform,    // guard: tunic with belt, trousers, boots, tall hat
  Suit,       // prince: jacket with epaulettes, sash, trousers, boots
  Gown,       // dancer: lathed full skirt
  Plain,      // sandbox walker: shirt and trousers
};

enum class HairStyle : uint8_t {
  Messy,     // tufts sticking out, uneven
  Ponytail,  // tied back with a band
  Neat,      // smooth bob with a headband
  Updo,      // bun on top (with the tiara when `tiara`)
  Short,     // short men's cut
  None,      // under a hat
};

struct FigureLook {
  std::string name = "Figure";  // the root node's name
  OutfitKind outfit = OutfitKind::Plain;
  HairStyle hair = HairStyle::Short;

  // ---- colours ----
  platform::Rgba skin = platform::Rgba::Hex(0xF6C7A6);
  platform::Rgba hairColour = platform::Rgba::Hex(0x5A3A22);
  platform::Rgba top = platform::Rgba::Hex(0x4A7BD0);      // shirt, jacket, bodice
  platform::Rgba bottom = platform::Rgba::Hex(0x2E3550);   // trousers, skirt
  platform::Rgba accent = platform::Rgba::Hex(0xFFD34D);   // stripes, sash, trim, band
  platform::Rgba shoes = platform::Rgba::Hex(0x3A2A20);
  platform::Rgba eyes = platform::Rgba::Hex(0x3B2A5C);

  // ---- proportions (multipliers of the default heroine build) ----
  float height = 1.7f;       // metres, feet to the top of the head (hair and hats add to it)
  float headScale = 1.0f;    // the default head is large (stylised, readable on a phone)
  float shoulderWidth = 1.0f;
  float hipWidth = 1.0f;
  float limbThickness = 1.0f;

  // ---- extras ----
  bool smudges = false;      // dirt spots on face and clothes
  bool tiara = false;
  bool longGloves = false;
  bool glow = false;         // the outfit material gets an emission colour
  bool beard = false;
};

// The heroine's look for stage 0..3 (Dirty, Sport, Dress, FinalView); out of
// range gives the Dirty look.
FigureLook HeroineLook(int stage);
FigureLook GuardLook();
FigureLook PrinceLook();
FigureLook DancerLook(int variant);  // variants cycle through a few gown colours
FigureLook WalkerLook();

// ---- rigs ----

// Which controller the figure's Animator gets.
enum class FigureRig : uint8_t { Heroine, Guard, Prince, Dancer, SandboxWalker };

// State and parameter names of the rigs (what game code plays and sets).
//
// Heroine (default Idle). Each walk -> Idle on stopWalk, -> Cry on
// walkToCry, -> FinalDance on walkToDance, -> Climb when stopClimb is
// cleared (it starts set). Back to "the walk of walkID" (0 Walk0, 1 Run,
// 2 Walk1, 3 Walk2): MagicPose at its end once backToWalk is set (it holds
// its arms-up pose until then); HitStop at its end; SitToStand at its end
// (FinalDance instead while walkToDance); Climb when stopClimb is set.
// WearShoe2 and Kiss end in Idle; Sit, WearShoe, Cry and FinalDance hold.
// Climb plays at "climbSpeed" (one 1.367 s cycle = two rungs at speed 1).
// Hooks, attached when the game has registered them: OrlennaEndState on
// HitStop, StandAnimationBehaviour on SitToStand, PrinceEndAnimation on the
// prince's Knee. The prince's Knee fires "ShoeWeared" once he is down.
// Guards (default Idle0): each idle, after one play, moves to the mood
// idleVal (int) names: 0 Idle0, 1 Idle1, 2 Idle2, 3 Angry. StepLeft and
// StepRight (one second) end planted in "Blocking".
// Dancers loop Dance (default) or Clap; the walker runs while "running".
// The names are the game's (game/animation_names.h): the controllers are
// built from them.
namespace figure_state = game::anim_state;
namespace figure_param = game::anim_param;

// The rig's controller, built once per process and shared by every figure of
// the rig (resolved, read-only).
std::shared_ptr<const platform::AnimatorController> RigController(FigureRig rig);
// Every state the rig's base layer holds, in the order they were added.
std::vector<std::string> RigStateNames(FigureRig rig);

// ---- joints ----

enum class Joint : uint8_t {
  Hips, Spine, Chest, Neck, Head,
  ShoulderL, UpperArmL, LowerArmL, HandL,
  ShoulderR, UpperArmR, LowerArmR, HandR,
  UpperLegL, LowerLegL, FootL,
  UpperLegR, LowerLegR, FootR,
};
inline constexpr int JOINT_COUNT = 19;

std::string_view JointName(Joint joint);  // "Hips", "UpperArmL", ...
std::string_view JointPath(Joint joint);  // from the root: "Body/Hips/Spine/Chest/Neck/Head"
inline constexpr std::string_view HAIR_PATH = "Body/Hips/Spine/Chest/Neck/Head/Hair";

// ---- building ----

// What BuildFigure made, for scene code that wires the figure into game
// components (the heroine's materials, the shoe nodes).
struct FigureParts {
  platform::SceneNode* root = nullptr;
  platform::Animator* animator = nullptr;
  // Index = Joint. A joint's mesh hangs on it or, when the joint draws its
  // twin's mesh turned round, on a child node "Turned"; joints the rig
  // never turns carry none (their parent's mesh holds their parts).
  std::array<platform::SceneNode*, JOINT_COUNT> joints{};
  // The heroine's models: skin and body (carries the fat, transparency and
  // emission values). Shared by every figure of the look otherwise, and then
  // the one material whose vertex colours paint the whole figure but its
  // crystal and glow.
  std::shared_ptr<platform::Material> skinMaterial;
  // The outfit's main cloth (dress, gown, tracksuit, rags), same values; a
  // supporting figure's is its skin material unless the look glows.
  std::shared_ptr<platform::Material> outfitMaterial;
  platform::SceneNode* hair = nullptr;  // Head/Hair pivot
  // Dress look only: the sneaker on the right foot and the crystal shoe that
  // replaces it in the coach finale (built hidden).
  platform::SceneNode* keds = nullptr;
  platform::SceneNode* crystalShoe = nullptr;
  // Prince only: the shoe he carries in his right hand (built hidden).
  platform::SceneNode* heldShoe = nullptr;
};

// Builds the figure under `parent` (nullptr = top level) with `look` and the
// controller of `rig`; returns the root. `parts`, when given, is filled.
// Figures of one look and rig share their meshes and materials for the
// whole run and draw as instances: scene code must not change their
// materials (a MaterialPropertyBlock on a renderer is fine).
platform::SceneNode& BuildFigure(platform::Scene& scene, platform::SceneNode* parent, const FigureLook& look,
                                 const FigureRig& rig, FigureParts* parts = nullptr);

// The heroine's four look models under `parent`, index = stage, each with
// its own Animator on the heroine rig; all but the Dirty one start hidden.
// They have materials of their own, one per colour (her transformation
// swaps them and drives the skin's and the outfit's values), and one skin
// material across the four.
std::array<platform::SceneNode*, 4> BuildHeroineLooks(platform::Scene& scene, platform::SceneNode* parent,
                                                      std::array<FigureParts, 4>* parts = nullptr);

// The meshes of her look for `stage`, the bulk of BuildHeroineLooks' time,
// made now; BuildHeroineLooks takes them while the handle is held. Safe on
// any thread: start-up makes them while the window and context open.
std::shared_ptr<const void> MakeHeroineLookMeshes(int stage);

}  // namespace content
