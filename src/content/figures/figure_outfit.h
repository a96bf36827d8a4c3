// The meshes of a look: body, face, hair, clothes and accessories, hung on
// the joints of a figure. Internal to BuildFigure.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/figures/figure.h"

namespace platform {
class Material;
class Scene;
class SceneNode;
}  // namespace platform

namespace content {

// How BuildFigureWith makes a figure.
struct FigureBuildOptions {
  // Shared (supporting figures): the look's one set of materials, kept for
  // the run, with every plain colour painted into the vertices of a single
  // material, so a figure draws in about one batch per joint mesh and a
  // crowd of the look in as many. Own (the heroine's models): a set of its
  // own, one material per colour, which her game code swaps and drives.
  bool ownMaterials = false;
  // Own only: the body material to use (nullptr: one of its own).
  std::shared_ptr<platform::Material> skin;
  // Every joint with its own mesh, as authored: no joint baked into its
  // parent and no twin sharing a mesh. What the baked figures are checked
  // against.
  bool asAuthored = false;
};

platform::SceneNode& BuildFigureWith(platform::Scene& scene, platform::SceneNode* parent, const FigureLook& look,
                                     FigureRig rig, const FigureBuildOptions& options, FigureParts* parts = nullptr);

namespace outfit {

// Material slots of a figure's palette.
enum Slot : int {
  kSkin, kOutfit, kBottom, kAccent, kHair, kShoes, kEyes, kWhite, kBlush, kLips, kDark, kSmudge, kGold, kGlove,
  kCrystal, kGlow, kWood,
  kDetail,  // one white material for the small painted parts; their colour is in the vertices
  kSlotCount
};

// Small parts drawn through kDetail with their slot's colour as vertex
// colour, so a face costs three draw calls instead of eight.
inline constexpr Slot DETAIL_SLOTS[] = {kEyes, kWhite, kBlush, kLips, kDark, kSmudge, kGold, kWood};

// The colour `slot` stands for in `look` (kGlow: the top's, mostly clear).
platform::Rgba SlotColour(const FigureLook& look, Slot slot);
// The slots drawn through kDetail, painted: DETAIL_SLOTS for a figure with
// materials of its own; for one sharing its look's, every slot that is a
// plain lit colour with no values of its own (all but the crystal, the
// glow and a glowing outfit).
std::vector<Slot> PaintedSlots(const FigureLook& look, bool ownMaterials);

struct Built {
  platform::SceneNode* keds = nullptr;
  platform::SceneNode* crystalShoe = nullptr;
  platform::SceneNode* heldShoe = nullptr;
};

// A text naming every field of the look: figures with equal keys share
// their materials, and their meshes when rig and options agree too.
std::string LookKey(const FigureLook& look);

// The look's meshes as BuildParts makes them, made now; while the handle
// is held, BuildParts takes them instead of making them again. Pure
// computation, safe on any thread (start-up makes the heroine's on one of
// its own while the window opens).
std::shared_ptr<const void> MakeLookMeshes(const FigureLook& look, FigureRig rig, const FigureBuildOptions& options);

// Hangs the look's meshes on the joints (figures of one look, rig and
// options share them); `palette` holds a material per slot.
Built BuildParts(platform::Scene& scene, const FigureLook& look, FigureRig rig, const FigureBuildOptions& options,
                 const std::array<platform::SceneNode*, JOINT_COUNT>& joints, platform::SceneNode& hair,
                 const std::vector<std::shared_ptr<platform::Material>>& palette);

}  // namespace outfit
}  // namespace content
