// Every model of the game is built here from primitives at load time: props
// are boxes, rounded boxes, spheres, capsules, cylinders, cones and tori;
// towers, domes and dresses are lathed from a silhouette; stars, hearts and
// arches are extruded outlines; the track is a ribbon along its SplinePath.
// Parts are placed and tinted into one mesh with MeshBuilder::Append.
//
// All output follows mesh.h: CCW seen from outside, unit outward normals,
// uvs with (0, 0) at the bottom-left as seen from outside. Closed primitives
// are centred on the origin with their axis along y; sizes are metres,
// angles degrees. Counts below their minimum are raised to it.
//
// Shading: curved surfaces are smooth; an edge sharper than the crease angle
// gets split normals (a hard edge), which is how a cylinder keeps flat caps
// and a star keeps crisp points without separate code paths.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"
#include "platform/render/triangulate.h"

namespace platform {

class SplinePath;

// ---- primitives ----

Mesh MakeBox(Vec3 size);  // 24 vertices, each face uv 0..1
// Edges and corners rounded with `radius` (clamped to half the smallest
// side); `segments` per quarter circle of each rounded edge (min 2).
// Radius 0 gives a plain box.
Mesh MakeRoundedBox(Vec3 size, float radius, int segments = 4);
// Poles on y; u around (seam at +x), v from the bottom pole (0) to the top (1).
Mesh MakeSphere(float radius, int segments = 24, int rings = 16);  // mins 3, 2
// Total height including both caps (at least 2 radius); rings per hemisphere.
Mesh MakeCapsule(float radius, float height, int segments = 24, int ringsPerCap = 6);
// Uncapped: an open tube, one-sided (use a cull-off material to see inside).
Mesh MakeCylinder(float radius, float height, int segments = 24, bool capped = true);
Mesh MakeCone(float radius, float height, int segments = 24, bool capped = true);  // tip at +y
// Ring lying in the xz plane around the y axis; `sides` around the tube.
Mesh MakeTorus(float majorRadius, float minorRadius, int segments = 32, int sides = 16);
// Flat in xz, facing +y, size.x along x and size.y along z, subdivided into
// a grid of quads (min 1 each way); uv (0, 0) at (-x, -z).
Mesh MakePlane(Vec2 size, int subdivisionsX = 1, int subdivisionsZ = 1);

// ---- lathe ----

struct LatheOptions {
  int segments = 24;            // around the axis (min 3)
  float creaseAngleDeg = 40.0f; // profile corners sharper than this get hard edges
  bool closedProfile = false;   // the last point joins the first (a torus)
};

// Revolves a silhouette about the y axis. `profile` holds (radius, y) points
// traced bottom to top along the outside (so the outward normal of a
// profile segment is its direction turned clockwise); a closed profile goes
// counter-clockwise in the (radius, y) plane. A point with radius 0 closes
// the surface there (a pole). An open profile whose ends are off the axis
// leaves the ends open and is one-sided, like a dress or a lampshade. u
// runs around (seam at +x), v along the profile by length.
Mesh MakeLathe(const std::vector<Vec2>& profile, const LatheOptions& options = {});

// ---- extrusion ----

struct ExtrudeOptions {
  float creaseAngleDeg = 30.0f;  // outline corners sharper than this get hard edges
  bool caps = true;              // front and back faces (off: only the walls)
};

// Extrudes a 2D shape in the xy plane along z, centred: the front face at
// z = -depth / 2 faces -z (towards a camera looking along +z) and reads the
// outline unmirrored; the back face at +depth / 2. Caps are uv-mapped by the
// outline's bounding box; walls by perimeter (u) and depth (v). A
// self-crossing outline is logged (tag "render") and capped as far as it goes.
Mesh MakeExtrusion(const Shape2D& shape, float depth, const ExtrudeOptions& options = {});

// Outlines (counter-clockwise, in metres) for MakeExtrusion.
std::vector<Vec2> CircleOutline(float radius, int segments = 32);  // min 3
// `points` tips (min 3), the first pointing up (+y).
std::vector<Vec2> StarOutline(int points, float outerRadius, float innerRadius);
// Upside-down U standing on y = 0: legs and a round top, overall `width`
// and `height` (height at least width / 2), bars `thickness` thick.
// `segments` along each semicircle (min 2).
std::vector<Vec2> ArchOutline(float width, float height, float thickness, int segments = 16);
// Heart centred on the origin, `width` across, point down; `segments` along
// the outline (min 8, made even so the top dip and the tip are exact).
std::vector<Vec2> HeartOutline(float width, int segments = 48);

// ---- road ----

struct RoadOptions {
  enum class KerbStyle : uint8_t {
    Submesh,  // submesh 0 road surface, submesh 1 kerbs and side walls
    Colours,  // one submesh; tell kerbs apart by vertex colour only
  };
  float widthM = 6.0f;          // drivable surface, kerb to kerb
  float kerbWidthM = 0.4f;      // each side; 0 = no kerbs
  float kerbHeightM = 0.12f;    // above the surface
  float skirtDepthM = 0.0f;     // side walls down below the surface (an elevated track); 0 = none
  float stepM = 1.0f;           // section spacing along the path (shorter on tight bends)
  float uvLengthM = 6.0f;       // road v grows by 1 over this distance (texture tiling)
  float startM = 0.0f;          // part of the path to cover, so a long track can be
  float endM = -1.0f;           //   built in chunks that cull separately; < 0 = to the end
  KerbStyle kerbStyle = KerbStyle::Submesh;
  Rgba surfaceColour{1, 1, 1, 1};
  Rgba kerbColourA = Rgba::Hex(0xE8423A);  // stripes alternate A, B every kerbStripeM
  Rgba kerbColourB = Rgba::Hex(0xFFFFFF);
  float kerbStripeM = 2.0f;     // 0 = plain kerbs in colour A
  Rgba skirtColour = Rgba::Hex(0x8A8F9C);
};

// Ribbon following the path's position, direction and roll. Vertex colours:
// surface, kerb stripes and skirt as set in the options. Nonsense options
// (a width of 0, a step of 0) are logged (tag "render") and replaced by the
// defaults; a zero-length path gives an empty mesh.
Mesh MakeRoad(const SplinePath& path, const RoadOptions& options = {});

}  // namespace platform
