// Pieces the door pairs, room pairs and the coach finale share: world-space
// caption boards (a rounded plate with a bold outlined label, readable from
// the side the heroine comes from), the painted material every vertex-
// coloured model here draws with, a cache of their meshes, and the small
// emblem models shown on doors and in rooms (dumbbell, book, TV, soda).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/props/props.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shared_cache.h"
#include "platform/scene/scene.h"

namespace platform {
class MeshRenderer;
class Text;
class TrackSpline;
}  // namespace platform

namespace content {

// ---- caption boards ----
struct CaptionLook {
  platform::Vec2 sizeM{1.8f, 0.5f};
  platform::Rgba plate = platform::Rgba::Hex(0xFFFFFF);
  platform::Rgba ink = platform::Rgba::Hex(0x3A2350);
  platform::Rgba outline = platform::Rgba(0, 0, 0, 0);  // alpha 0: no outline
  float fontSizeM = 0.3f;
};
inline constexpr float CAPTION_UNITS_PER_M = 100;  // canvas units per metre of a board

// A board at `localPos` under `parent`, its face towards the parent's -z
// (set `turned` for +z). Returns the label.
platform::Text* AddCaptionBoard(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                const std::string& text, platform::Vec3 localPos, const CaptionLook& look,
                                bool turned = false);

// ---- emblems: what a door or a room shows ----
// The prop items by their names ("burger", "cake", "star", ...) plus
// "dumbbell", "book", "tv" and "soda".
enum class EmblemKind : uint8_t { Dumbbell, Book, Tv, Soda, Item };
struct Emblem {
  EmblemKind kind = EmblemKind::Item;
  ItemKind item = ItemKind::Star;  // when kind is Item
};
std::optional<Emblem> EmblemFromName(std::string_view name);
const std::vector<std::string>& EmblemNames();

// A still model of the emblem about its middle, facing -z; `scale` 1 is
// item size (about 0.5 m).
platform::SceneNode& BuildEmblem(platform::Scene& scene, platform::SceneNode* parent, const Emblem& emblem,
                                 float scale = 1);

// ---- shared resources ----
class FinaleLibrary : public platform::SceneSystem {
 public:
  explicit FinaleLibrary(platform::Scene&) {}

  // Lit, white: the vertex colours carry the look.
  const std::shared_ptr<platform::Material>& Painted();
  // Lit with a warm emission: lamps, sparkles on the coach, gold trim.
  const std::shared_ptr<platform::Material>& Shiny();
  // See-through with a bright rim: glass, bubbles.
  const std::shared_ptr<platform::Material>& Glass();
  // A mesh by name, made by `make` when no model of the scene draws it.
  std::shared_ptr<const platform::Mesh> Mesh(const std::string& key, const std::function<platform::Mesh()>& make);

 private:
  platform::SharedCache<platform::Mesh> meshes_;
  std::shared_ptr<platform::Material> painted_, shiny_, glass_;
};

// A renderer on a new child node drawing a cached mesh with a material.
platform::MeshRenderer& AddModel(platform::Scene& scene, platform::SceneNode* parent, std::string_view name,
                                 const std::shared_ptr<const platform::Mesh>& mesh,
                                 const std::shared_ptr<platform::Material>& material);

// ---- placing along the track ----
// The road surface at `at` (fraction of the track): position and the
// rotation looking along the track.
struct RoadPlace {
  platform::Vec3 position{0, 0, 0};
  platform::Quat rotation{1, 0, 0, 0};
};
RoadPlace RoadPlaceAt(const platform::TrackSpline& track, float at, float pathHeightM);

}  // namespace content
