/*
 * Collects vertices, indices and submesh start offsets, then copies them into a finished Mesh.
 * Vertices must be added before the triangles that use them, and triangles fall into the submesh
 * opened last, since a start is just the index count at that moment. Build leaves the builder
 * unchanged, so more can be added and built again.
 */
#include "platform/render/mesh_builder.h"

#include <cassert>

namespace platform {

uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Rgba colour) {
  data_.positions.push_back(position);
  data_.normals.push_back(normal);
  data_.uvs.push_back(uv);
  data_.colours.push_back(colour);
  // Colours are stored even while untinted, because a later tinted vertex needs the earlier ones
  // present to keep one per position.
  if (colour != Rgba{}) tinted_ = true;
  return static_cast<uint32_t>(data_.positions.size() - 1);
}

void MeshBuilder::Reserve(size_t vertices, size_t indices) {
  data_.positions.reserve(vertices);
  data_.normals.reserve(vertices);
  data_.uvs.reserve(vertices);
  data_.colours.reserve(vertices);
  data_.indices.reserve(indices);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  assert(a < VertexCount() && b < VertexCount() && c < VertexCount() && "triangle uses a vertex not added yet");
  data_.indices.insert(data_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void MeshBuilder::BeginSubmesh() { submeshStarts_.push_back(static_cast<uint32_t>(data_.indices.size())); }

void MeshBuilder::Append(const Mesh& mesh, const Mat4& transform, Rgba colour) {
  const MeshData& src = mesh.Data();
  // Source indices count from 0, so each is shifted by the vertices already here: index 2 becomes
  // 12 when 10 exist. The source's own submesh split is not carried over.
  const uint32_t base = VertexCount();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  Reserve(data_.positions.size() + src.positions.size(), data_.indices.size() + src.indices.size());
  for (size_t i = 0; i < src.positions.size(); ++i) {
    const Rgba c = src.colours.empty() ? Rgba{} : src.colours[i];
    AddVertex(Vec3(transform * Vec4(src.positions[i], 1.0f)), SafeNormalize(normalMatrix * src.normals[i], axis::Up),
              src.uvs[i], {c.r * colour.r, c.g * colour.g, c.b * colour.b, c.a * colour.a});
  }
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
    const uint32_t a = base + src.indices[i], b = base + src.indices[i + 1], c = base + src.indices[i + 2];
    if (mirrored)
      AddTriangle(a, c, b);
    else
      AddTriangle(a, b, c);
  }
}

Mesh MeshBuilder::Build(std::string name) const {
  MeshData out = data_;
  if (!tinted_) out.colours.clear();
  out.submeshes.clear();
  const auto total = static_cast<uint32_t>(out.indices.size());
  // Each submesh ends where the next starts, the last at the total: starts 0, 6, 6 with 12 indices
  // give counts 6, 0, 6.
  for (size_t i = 0; i < submeshStarts_.size(); ++i) {
    const uint32_t start = submeshStarts_[i];
    const uint32_t end = i + 1 < submeshStarts_.size() ? submeshStarts_[i + 1] : total;
    out.submeshes.push_back({start, end - start});
  }
  return Mesh(std::move(out), std::move(name));
}

std::shared_ptr<const Mesh> MeshBuilder::BuildShared(std::string name) const {
  return std::make_shared<const Mesh>(Build(std::move(name)));
}

void MeshBuilder::Clear() {
  data_ = {};
  // Reopens submesh 0; without it, triangles added before a BeginSubmesh call would lie outside
  // the ranges Build writes.
  submeshStarts_.assign(1, 0);
  tinted_ = false;
}

}  // namespace platform
