// Geometry on the CPU, as generated in code (the game loads no model files):
// vertex attributes, triangle indices split into submeshes (one material
// each), local bounds and a version a backend compares to know when to
// re-upload. Meshes are shared between renderers as shared_ptr<const Mesh>;
// a mesh that changes at run time is held as shared_ptr<Mesh> by its owner.
//
// Conventions every generator and the backend rely on:
//   - Frame: x right, y up, z forward (left-handed, see math.h), metres.
//   - Winding: triangles are counter-clockwise seen from outside, i.e. from
//     the side the normal points to. Because the frame is left-handed, the
//     plain cross product of a CCW triangle points *inward*:
//     dot(cross(b - a, c - a), outward) < 0. TriangleNormal() below gives
//     the outward normal for this winding. Camera::View() flips z into GL's
//     right-handed eye space while keeping x right and y up on screen, so
//     what is CCW seen from outside in the world is CCW in window space:
//     the backend keeps GL's defaults (glFrontFace(GL_CCW), cull GL_BACK).
//     A renderer whose world matrix has a negative determinant (mirrored by
//     a negative scale) reverses the winding; the backend swaps the front
//     face to GL_CW for it.
//   - Normals are unit length and point out of the surface.
//   - uvs: (0, 0) is the bottom-left of a texture (see texture.h), u grows to
//     the right and v upwards as seen from outside.
//   - Colours are optional: empty, or one per vertex (missing means white).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/bounds.h"

namespace platform {

// A run of indices drawn with one material: indices[indexStart ..
// indexStart + indexCount), whole triangles.
struct Submesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
  bool operator==(const Submesh&) const = default;
};

// The raw arrays. normals and uvs are one per position; colours are empty or
// one per position; indices come in threes. No submeshes means one covering
// every index.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Rgba> colours;
  std::vector<uint32_t> indices;
  std::vector<Submesh> submeshes;
};

class Mesh {
 public:
  // ---- construction ----
  Mesh() = default;
  explicit Mesh(MeshData data, std::string name = {});

  // ---- changing (each bumps the version) ----
  void Assign(MeshData data);
  // Edits the arrays in place (a streaming or deforming mesh), then checks
  // them and recomputes the bounds.
  void Modify(const std::function<void(MeshData&)>& edit);
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- reading ----
  const std::string& Name() const { return name_; }
  const MeshData& Data() const { return data_; }
  const std::vector<Vec3>& Positions() const { return data_.positions; }
  const std::vector<Vec3>& Normals() const { return data_.normals; }
  const std::vector<Vec2>& Uvs() const { return data_.uvs; }
  const std::vector<Rgba>& Colours() const { return data_.colours; }
  bool HasColours() const { return !data_.colours.empty(); }
  const std::vector<uint32_t>& Indices() const { return data_.indices; }
  const std::vector<Submesh>& Submeshes() const { return data_.submeshes; }  // at least one when indexed
  size_t SubmeshCount() const { return data_.submeshes.size(); }
  size_t VertexCount() const { return data_.positions.size(); }
  size_t TriangleCount() const { return data_.indices.size() / 3; }
  const Bounds& LocalBounds() const { return bounds_; }
  // Changes on every edit; values are unique across all meshes of the
  // process, so a backend cache keyed by address never mistakes a new mesh
  // at a recycled address for the one it uploaded. 0 only for Mesh().
  uint64_t Version() const { return version_; }

 private:
  void Normalise();  // checks the invariants, fills the default submesh, bounds and version

  std::string name_;
  MeshData data_;
  Bounds bounds_;
  uint64_t version_ = 0;
};

// ---- winding helpers ----

// Outward unit normal of triangle (a, b, c) wound CCW seen from outside in
// our left-handed frame; zero for a degenerate triangle.
Vec3 TriangleNormal(Vec3 a, Vec3 b, Vec3 c);

}  // namespace platform
