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

// Builds a figure whose body shares `sharedSkin` (nullptr: a skin of its own).
platform::SceneNode& BuildFigureWithSkin(platform::Scene& scene, platform::SceneNode* parent, const FigureLook& look,
                                         FigureRig rig, FigureParts* parts,
                                         std::shared_ptr<platform::Material> sharedSkin);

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

struct Built {
  platform::SceneNode* keds = nullptr;
  platform::SceneNode* crystalShoe = nullptr;
  platform::SceneNode* heldShoe = nullptr;
};

// A text naming every field of the look: figures with equal keys share
// their meshes.
std::string LookKey(const FigureLook& look);

Built BuildParts(platform::Scene& scene, const FigureLook& look, const std::array<platform::SceneNode*, JOINT_COUNT>& joints,
                 platform::SceneNode& hair, const std::vector<std::shared_ptr<platform::Material>>& palette);

}  // namespace outfit
}  // namespace content
