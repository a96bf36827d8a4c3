// Small helpers the prop models are assembled with: unit primitives placed,
// turned, scaled and tinted into one MeshBuilder, plus the few shapes the
// generators do not offer (a faceted star, a bumpy blob outline).
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"

namespace content::parts {

// Unit primitives, made once per process: sphere of radius 1, cylinder and
// cone of radius 1 and height 1 (centred), box of 1, torus of radii 1 and
// `minor` (a few fixed thicknesses).
const platform::Mesh& Sphere();
const platform::Mesh& LowSphere();  // fewer facets, for small bits (seeds, bubbles)
const platform::Mesh& Cylinder();
const platform::Mesh& Cone();
const platform::Mesh& Box();
const platform::Mesh& RoundBox();   // rounded edges, radius 0.15 of the unit
const platform::Mesh& Torus(float minor);  // minor in 0.05 steps, major 1

platform::Mat4 Place(platform::Vec3 centre, platform::Vec3 size, platform::Quat rotation = platform::Quat(1, 0, 0, 0));

// Appends `unit` with its middle at `centre`, scaled by `size`, turned and tinted.
void Part(platform::MeshBuilder& b, const platform::Mesh& unit, platform::Vec3 centre, platform::Vec3 size,
          platform::Rgba colour, platform::Quat rotation = platform::Quat(1, 0, 0, 0));

// A "cushion" star: `points` tips in the xy plane (first up), each face
// rising to a ridge at the centre `bulge` metres out of the plane on both
// sides, with flat facets so each one catches the light differently.
// Front faces -z (the camera side), like MakeExtrusion.
platform::Mesh FacetedStar(int points, float outerRadius, float innerRadius, float bulge, float rimDepth);

// A round outline with a lumpy edge (splats, puddles): `lumps` bumps of
// relative size `roughness`, varied by `seed`.
std::vector<platform::Vec2> BlobOutline(float radius, int lumps, float roughness, unsigned seed, int segments = 48);

// Brightens vertex colours on faces turned towards `towards` (a painted-on
// highlight that survives the lack of specular in the lit shader).
void PaintHighlight(platform::MeshData& data, platform::Vec3 towards, float strength, float power);

}  // namespace content::parts
