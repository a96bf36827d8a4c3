// Accumulates vertices and triangles into a Mesh: the generators write
// through it, and scenery code uses Append to merge many generated parts
// (each placed by a matrix and tinted by a colour) into one mesh, so a whole
// prop or a stretch of roadside costs one draw call instead of dozens.
//
// Triangles are given CCW seen from outside (see mesh.h). Vertex colours are
// kept only if some vertex is not white: a builder that never tints emits a
// mesh without colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace platform {

class MeshBuilder {
 public:
  // ---- vertices ----
  uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Rgba colour = {});
  uint32_t VertexCount() const { return static_cast<uint32_t>(data_.positions.size()); }
  void Reserve(size_t vertices, size_t indices);

  // ---- triangles ----
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);  // CCW seen from outside
  // Quad given bottom-left, bottom-right, top-right, top-left as seen from
  // outside; split along a-c.
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  // Submesh 0 is open from the start; this opens the next one, so later
  // triangles get the next material of the renderer. Submeshes may stay
  // empty (indexCount 0) so that material slots keep their meaning.
  void BeginSubmesh();
  size_t SubmeshCount() const { return submeshStarts_.size(); }

  // ---- merging ----
  // Copies every triangle of `mesh` into the current submesh, moved by
  // `transform` (normals by its inverse transpose; a mirroring matrix also
  // reverses the winding so the faces still point out) and with each vertex
  // colour multiplied by `colour` (white where the mesh has none).
  void Append(const Mesh& mesh, const Mat4& transform = Mat4(1.0f), Rgba colour = {});

  // ---- result ----
  Mesh Build(std::string name = {}) const;
  std::shared_ptr<const Mesh> BuildShared(std::string name = {}) const;
  void Clear();

 private:
  MeshData data_;  // colours kept one per vertex while building
  std::vector<uint32_t> submeshStarts_{0};  // index offset where each submesh begins
  bool tinted_ = false;  // some vertex colour is not white
};

}  // namespace platform
