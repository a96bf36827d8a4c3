// Meshes and materials of the security-post finale, made once per scene on
// first use and shared by every instance of a level (a level change builds
// the finale anew; only its nodes are new). Models carry their colours as
// vertex colours over a few shared materials, so the whole finale draws in a
// few dozen batches. Sizes in metres; every model stands on y = 0 of its own
// node and faces -z (towards the arriving heroine) unless said otherwise.
#pragma once

#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shared_cache.h"
#include "platform/scene/scene.h"

namespace content {

enum class PostMaterial : uint8_t {
  Painted,  // lit, white: vertex colours carry the look
  Emblem,   // lit with a warm golden glow: gate emblems
  Light,    // lit with a strong warm glow: windows, chandeliers, lanterns
  Indoor,   // the hall: lit, no rim, never casting shadows on itself
  Count,
};

class PostLibrary : public platform::SceneSystem {
 public:
  explicit PostLibrary(platform::Scene&) {}

  const std::shared_ptr<platform::Material>& Material(PostMaterial material);
  // A mesh by name, made by `make` when no model of the scene draws it.
  template <class Make>
  std::shared_ptr<const platform::Mesh> Mesh(const std::string& key, Make&& make) {
    return meshes_.Get(key, std::forward<Make>(make));
  }

 private:
  platform::SharedCache<platform::Mesh> meshes_;
  std::shared_ptr<platform::Material> materials_[static_cast<size_t>(PostMaterial::Count)];
};

// ---- the post (post_meshes.cpp) ----
// The paved way from the approach line to the stairs, the two striped guard
// booths, the four gate arches and the castle hill, in the finale root's
// space (gate set i at z = gateZ0 + i * spacing; stairs' foot at ladderZ;
// the hill's plateau, at `hillHeight`, centred at hillZ).
// How much higher than their first design the gate arches stand (metres),
// with the emblems hanging from them: the follow camera passes under them.
inline constexpr float ARCH_RISE_M = 1.9f;

struct GroundsPlan {
  float halfOpeningM = 2.3f;
  float firstGateZ = 8, gateSpacing = 8, ladderZ = 40;
  float hillZ = 55, hillHeight = 2.4f, plateauRadius = 11.5f, slopeRun = 3.6f;
  platform::Rgba gateColours[4];
  platform::Rgba paving, edging, grass;
};
// The first gate set's arch is left out: MakePostArch draws it.
platform::Mesh MakePostGrounds(const GroundsPlan& plan);
// A gate set's arch at z = 0 (posts, beam and crest in `colour`) beside an
// opening of twice `halfOpeningM`. The first set's stands on its own: as
// the camera swings from the road to her there, one of its posts can come
// between them, and it fades meanwhile. The others stay in the grounds'
// one mesh (each renderer is a draw call).
platform::Mesh MakePostArch(float halfOpeningM, platform::Rgba colour);
// A barrier leaf hinged at x = 0 reaching along +x for `length`, in `colour`
// with white stripes.
platform::Mesh MakeGateLeaf(float length, platform::Rgba colour);
// Emblem hung under the arch: 0 star, 1 heart, 2 diamond, 3 crown.
platform::Mesh MakeGateEmblem(int kind, platform::Rgba colour);
// The lantern glass on the arches (Light material).
platform::Mesh MakeArchLanterns(const GroundsPlan& plan);

// ---- stairs and castle (castle_meshes.cpp) ----
// `stairs` stairs of `rise` on `tread`, the first riser half a tread ahead
// of the foot, `width` across.
platform::Mesh MakeStairs(int stairs, float rise, float tread, float width);
struct CastlePlan {
  platform::Rgba walls, trim, roof, stone;
  float gateHalfWidthM = 1.6f, gateHeightM = 3.6f;
  float hallHalfWidthM = 6, hallDepthM = 14, hallHeightM = 7;
};
// The front round the gate (wall, arch, gatehouse turrets, banners, roses):
// always shown, so the way in keeps its depth when the hall replaces the
// outside. The rest of the outside (side and back walls, keep, towers).
platform::Mesh MakeCastleFront(const CastlePlan& plan);
platform::Mesh MakeCastleOutside(const CastlePlan& plan);
platform::Mesh MakeCastleWindows(const CastlePlan& plan);  // Light material
platform::Mesh MakeCastleFlag(platform::Rgba colour);      // hinge on local x axis, cloth along +y
platform::Mesh MakeCastleGateLeaf(const CastlePlan& plan);  // hinged at x = 0, reaching +x
platform::Mesh MakeCastleRoad(const CastlePlan& plan, float lengthM);
platform::Mesh MakeHall(const CastlePlan& plan);
platform::Mesh MakeHallLights(const CastlePlan& plan);  // chandelier candles and wall lamps (Light material)

}  // namespace content
