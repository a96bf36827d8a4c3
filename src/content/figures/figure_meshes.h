// Mesh pieces of the figures: body parts hung on the joints, made from the
// engine's primitives and merged per joint into one mesh with one submesh
// per material, so a figure costs one draw call per joint and material (and
// less where joints share a mesh, see figure_outfit.cpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"

namespace platform {
class Material;
class SceneNode;
}  // namespace platform

namespace content::figure_mesh {

using platform::Mat4;
using platform::Mesh;
using platform::Quat;
using platform::Vec3;

// Translate * rotate * scale.
Mat4 TRS(Vec3 t, Quat r = Quat(1, 0, 0, 0), Vec3 s = Vec3(1));
// The rotation taking +y onto `direction`.
Quat AlongY(Vec3 direction);

// ---- shared unit shapes (built once) ----
const Mesh& UnitSphere();      // radius 1
const Mesh& UnitSphereFine();  // radius 1, dense enough for heads and hair close up
const Mesh& UnitCylinder();    // radius 1, height 1, capped, centred
const Mesh& UnitCone();        // radius 1, height 1, tip at +y, centred
const Mesh& UnitCube();        // 1 x 1 x 1
const Mesh& UnitRoundedCube(); // 1 x 1 x 1, edges rounded by 0.25

// ---- made to measure ----
// Tapered capsule from `top` (radius r0) down `length` along -y (radius r1
// at the bottom), round at both ends: upper arms, thighs, shins.
Mesh Limb(float length, float r0, float r1, int segments = 14);
// Lathed from (radius, y) points, bottom to top.
Mesh Lathe(const std::vector<platform::Vec2>& profile, int segments = 28, float crease = 40);
// A curved band (a smile, a fringe): an arc of `degrees` with radius r,
// band thickness `width`, extruded `depth`; faces +z, centred at the arc's middle.
Mesh Arc(float radius, float width, float degrees, float depth);

// True when `b` draws what `a` draws moved by `aToB` (a rigid motion):
// submesh by submesh the same triangles, corner positions, normals and
// vertex colours alike within a hair, in any order and whichever duplicate
// vertices they use. UVs are not compared: figure materials have no
// textures. Lets a joint reuse its twin's mesh, turned, when the look is
// symmetric there.
bool SameSurface(const Mesh& a, const Mesh& b, const Mat4& aToB = Mat4(1.0f));

// One joint's geometry under construction, by material slot.
class PartMesh {
 public:
  void Add(int slot, const Mesh& mesh, const Mat4& transform = Mat4(1.0f));
  void Sphere(int slot, Vec3 centre, Vec3 radii, Quat rotation = Quat(1, 0, 0, 0));
  void FineSphere(int slot, Vec3 centre, Vec3 radii, Quat rotation = Quat(1, 0, 0, 0));
  void Box(int slot, Vec3 centre, Vec3 size, Quat rotation = Quat(1, 0, 0, 0), bool rounded = true);
  void Cylinder(int slot, Vec3 centre, float radius, float height, Quat rotation = Quat(1, 0, 0, 0));
  void Cone(int slot, Vec3 centre, float radius, float height, Quat rotation = Quat(1, 0, 0, 0));
  // A capsule-like limb between two points.
  void Segment(int slot, Vec3 from, Vec3 to, float r0, float r1);
  bool Empty() const { return bySlot_.empty(); }
  // From now on parts added to slot `from` go to slot `to`, tinted by `tint`
  // (vertex colour).
  void Redirect(int from, int to, platform::Rgba tint) { redirects_[from] = {to, tint}; }
  // Everything `other` holds, moved by `transform`, slot by slot (its own
  // redirects already applied): a joint that never turns joins its parent.
  void Merge(const PartMesh& other, const Mat4& transform);

  // The merged mesh (one submesh per used slot, in slot order) and the slot
  // of each submesh; a null mesh when empty.
  struct Baked {
    std::shared_ptr<const Mesh> mesh;
    std::vector<int> slots;
  };
  Baked Bake(const std::string& name) const;
  // Puts a MeshRenderer of `baked` on `node` with the palette's materials.
  // Does nothing for an empty one. `figure` (the figure's root) lets the
  // renderer draw the figure's parts together (MeshRenderer::mergeGroup).
  // The renderer's hold on the mesh also keeps `owner` (what baked it)
  // alive, for as long as any renderer draws one of its meshes.
  static void Attach(platform::SceneNode& node, const Baked& baked,
                     const std::vector<std::shared_ptr<platform::Material>>& palette, const void* figure,
                     const std::shared_ptr<const void>& owner);

 private:
  std::map<int, platform::MeshBuilder> bySlot_;
  std::map<int, std::pair<int, platform::Rgba>> redirects_;
};

}  // namespace content::figure_mesh
