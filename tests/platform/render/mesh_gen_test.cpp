// Generated meshes: every primitive is checked as a solid (unit normals,
// winding that agrees with them, faces pointing away from the inside, no
// open edges, the right volume and bounds), then the details that make each
// one look right (hard and soft edges, poles, tips), then outlines,
// triangulation and merging.
#include "platform/render/mesh_gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_checks.h"
#include "platform/render/triangulate.h"

namespace platform {
namespace {

using test::EnclosedVolume;
using test::InwardFaces;
using test::MisWoundTriangles;
using test::NonUnitNormals;
using test::UnmatchedEdges;
using test::UvsOutsideUnitSquare;

constexpr double kPi = std::numbers::pi;

Vec3 Origin(Vec3) { return Vec3(0.0f); }

// One solid with the values it must measure. The bounds are compared to within 1e-3 on each axis,
// the volume by its own relative tolerance.
struct SolidCase {
  std::string name;
  Mesh mesh;
  Vec3 boundsMin, boundsMax;
  double volume;
  double volumeTolerance;  // relative: tessellation makes curved shapes a little smaller
  // Passing nullptr leaves this function empty, and the test then skips InwardFaces for that
  // solid.
  std::function<Vec3(Vec3)> centre = Origin;  // what each face must face away from
};

std::vector<SolidCase> Solids() {
  const float R = 2.0f, r = 0.5f;
  // Torus faces point away from the tube's core circle, not from the origin.
  auto torusCore = [R](Vec3 p) {
    // Projects the point onto the ground plane and pushes it out to radius R, which gives the
    // nearest point of the core circle. A point on the axis has no direction, so it returns the
    // origin instead of dividing by zero.
    const Vec2 xz(p.x, p.z);
    const float len = glm::length(xz);
    return len > 0 ? Vec3(xz.x / len * R, 0, xz.y / len * R) : Vec3(0.0f);
  };
  // The hole has 24 points against 40 outside, so the two rims cannot be paired point by point
  // when the caps are filled.
  const Shape2D ring(CircleOutline(1.0f, 40), {CircleOutline(0.5f, 24)});
  const std::vector<Vec2> star = StarOutline(5, 1.0f, 0.45f);
  const std::vector<Vec2> arch = ArchOutline(2.0f, 3.0f, 0.4f, 12);
  const std::vector<Vec2> heart = HeartOutline(2.0f, 64);
  // A tower: plinth, shaft, overhanging parapet, pointed roof.
  const std::vector<Vec2> tower = {{0, 0}, {1.2f, 0}, {1.2f, 0.5f}, {1, 0.5f}, {1, 4}, {1.3f, 4}, {1.3f, 4.6f}, {0, 6}};
  // plinth, shaft and parapet are cylinders, the roof a cone
  const double towerVolume = kPi * (1.2 * 1.2 * 0.5 + 1.0 * 3.5 + 1.3 * 1.3 * 0.6) + kPi / 3 * 1.3 * 1.3 * 1.4;
  // Starts with the limits reversed, so the first outline point replaces both. The extrusion's x
  // and y bounds are thus checked against the outline itself, not against a size worked out by
  // hand.
  Vec2 heartLo(1e9f), heartHi(-1e9f);
  for (Vec2 p : heart) {
    heartLo = glm::min(heartLo, p);
    heartHi = glm::max(heartHi, p);
  }
  std::vector<SolidCase> cases;
  cases.push_back({"box", MakeBox({2, 3, 4}), {-1, -1.5f, -2}, {1, 1.5f, 2}, 24.0, 1e-6});
  // With radius 0.5 the straight parts of the edges are 1, 2 and 3 long, four of each. Each unit
  // of edge loses (1 - pi/4) * 0.25, and the eight corner cubes of side 0.5 together keep one
  // whole sphere. That is 24 - 1.288 - 0.476, about 22.24.
  cases.push_back({"rounded box", MakeRoundedBox({2, 3, 4}, 0.5f, 6), {-1, -1.5f, -2}, {1, 1.5f, 2},
                   // box minus what rounding 12 edges and 8 corners removes
                   24.0 - (1 - kPi / 4) * 0.25 * (4 * 1 + 4 * 2 + 4 * 3) - (8 - 4.0 / 3 * kPi) * 0.125, 0.01});
  cases.push_back({"sphere", MakeSphere(1.5f, 32, 24), Vec3(-1.5f), Vec3(1.5f), 4.0 / 3 * kPi * 1.5 * 1.5 * 1.5, 0.03});
  // The height of 3 includes both round ends: the straight part is 3 - 2 * 0.5 = 2 long, and the
  // two half spheres add up to one of radius 0.5.
  cases.push_back({"capsule", MakeCapsule(0.5f, 3.0f, 24, 8), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f},
                   kPi * 0.25 * 2.0 + 4.0 / 3 * kPi * 0.125, 0.03});
  cases.push_back({"cylinder", MakeCylinder(1.0f, 2.0f, 48), {-1, -1, -1}, {1, 1, 1}, kPi * 2.0, 0.01});
  cases.push_back({"cone", MakeCone(1.0f, 3.0f, 48), {-1, -1.5f, -1}, {1, 1.5f, 1}, kPi * 3.0 / 3, 0.01});
  // A tube's volume is its cross-section times the length of its core circle: pi * r * r * 2 * pi
  // * R, here about 9.87.
  cases.push_back({"torus", MakeTorus(R, r, 48, 24), {-(R + r), -r, -(R + r)}, {R + r, r, R + r},
                   2 * kPi * kPi * R * r * r, 0.03, torusCore});
  // The profile begins and ends at x = 0, on the axis, so the turned surface closes without
  // separate caps. With 32 segments the cross-section has about 0.64% less area than a true
  // circle, which fits in the 1% tolerance.
  cases.push_back({"lathe tower", MakeLathe(tower, {32, 40.0f, false}), {-1.3f, 0, -1.3f}, {1.3f, 6, 1.3f},
                   towerVolume, 0.01, nullptr});  // ledges face up and down: no single inside point
  // Concave solids have no point every face can face away from: there the
  // positive volume with consistent winding is what shows the faces point
  // out. Extrusions' volume is exactly area x depth.
  cases.push_back({"extruded ring", MakeExtrusion(ring, 0.5f), {-1, -1, -0.25f}, {1, 1, 0.25f},
                   ShapeArea(ring) * 0.5, 1e-5, nullptr});
  // The first tip is at (0, 1) and the others follow every 72 degrees, so the widest x is sin 72 =
  // 0.951 and the lowest y is cos 144 = -0.809. The inner points, at radius 0.45, never reach the
  // bounds.
  cases.push_back({"extruded star", MakeExtrusion(star, 0.3f), {-0.951f, -0.809f, -0.15f}, {0.951f, 1, 0.15f},
                   std::abs(SignedArea(star)) * 0.3, 1e-5, nullptr});
  cases.push_back({"extruded arch", MakeExtrusion(arch, 1.0f), {-1, 0, -0.5f}, {1, 3, 0.5f},
                   std::abs(SignedArea(arch)) * 1.0, 1e-5, nullptr});
  cases.push_back({"extruded heart", MakeExtrusion(heart, 0.4f), {heartLo, -0.2f}, {heartHi, 0.2f},
                   std::abs(SignedArea(heart)) * 0.4, 1e-5, nullptr});
  return cases;
}

// The checks support each other. A volume means little unless the surface is closed, and a closed
// surface turned inside out, normals included, passes the winding and edge checks but gives a
// negative volume.
TEST(MeshGen, EverySolidIsClosedFacesOutAndHasTheRightSize) {
  for (const SolidCase& c : Solids()) {
    SCOPED_TRACE(c.name);
    const Mesh& m = c.mesh;
    // Comes first and ends the test on failure, because the counting checks all return 0 for a
    // mesh with no triangles.
    ASSERT_GT(m.TriangleCount(), 0u);
    EXPECT_EQ(NonUnitNormals(m), 0);
    EXPECT_EQ(MisWoundTriangles(m), 0);
    EXPECT_EQ(UnmatchedEdges(m), 0) << "open or inconsistently wound edges";
    if (c.centre) {
      EXPECT_EQ(InwardFaces(m, c.centre), 0);
    }
    // The relative part scales with the solid: the sphere's volume of about 14.14 may be off by
    // 0.42, the box's 24 by only 0.000025. The added 1e-6 leaves room for rounding.
    EXPECT_NEAR(EnclosedVolume(m), c.volume, c.volume * c.volumeTolerance + 1e-6);
    EXPECT_EQ(UvsOutsideUnitSquare(m), 0);
    const float tol = 1e-3f;
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m.LocalBounds().min[a], c.boundsMin[a], tol) << "axis " << a;
      EXPECT_NEAR(m.LocalBounds().max[a], c.boundsMax[a], tol) << "axis " << a;
    }
  }
}

// Sorts the vertices by normal into front cap, back cap and walls, then tells the two walls apart
// by their distance from the axis. It relies on the caps having exact axis normals, since they are
// compared with ==.
TEST(MeshGen, ExtrusionCapsFaceForwardAndBackAndWallsFaceOut) {
  const Shape2D ring(CircleOutline(1.0f, 40), {CircleOutline(0.5f, 24)});
  const Mesh m = MakeExtrusion(ring, 0.5f);
  int front = 0, back = 0, outerWall = 0, innerWall = 0;
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    const Vec3 p = m.Positions()[i], n = m.Normals()[i];
    if (n == Vec3(0, 0, -1)) {
      ++front;
      EXPECT_FLOAT_EQ(p.z, -0.25f);
    } else if (n == Vec3(0, 0, 1)) {
      ++back;
      EXPECT_FLOAT_EQ(p.z, 0.25f);
    } else {
      // Projects the normal onto the direction away from the axis: 1 is straight out, -1 straight
      // in. The limit of 0.99 allows for facets, as half a segment of the 24-sided hole is 7.5
      // degrees and cos 7.5 = 0.9914.
      const float radial = glm::dot(Vec2(n), glm::normalize(Vec2(p)));
      // Outer wall faces away from the centre, the hole's wall towards it.
      if (glm::length(Vec2(p)) > 0.75f) {
        EXPECT_GT(radial, 0.99f);
        ++outerWall;
      } else {
        EXPECT_LT(radial, -0.99f);
        ++innerWall;
      }
    }
  }
  // 40 outer points plus 24 hole points: each cap uses every outline point once, and filling it
  // adds no new vertices.
  EXPECT_EQ(front, 64);
  EXPECT_EQ(back, 64);
  EXPECT_GT(outerWall, 0);
  EXPECT_GT(innerWall, 0);
}

// ---- shading details ----

TEST(MeshGen, BoxHasFlatFacesWithWholeTexturePerFace) {
  const Mesh m = MakeBox({1, 1, 1});
  // Six faces of four corners each. Corners are not shared between faces, because each face needs
  // its own normal and uvs; sharing them would leave 8 vertices and soft edges.
  EXPECT_EQ(m.VertexCount(), 24u);
  EXPECT_EQ(m.TriangleCount(), 12u);
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    const Vec3 n = m.Normals()[i];
    EXPECT_FLOAT_EQ(glm::length(n), 1.0f);
    // The dot product is the distance from the centre to the vertex measured along its normal, and
    // each face of a unit box lies 0.5 out.
    EXPECT_FLOAT_EQ(glm::dot(m.Positions()[i], n), 0.5f) << "vertex lies on the face its normal names";
  }
  // The +z face (seen from +z looking back, +x is on the left): uv (0, 0)
  // at its bottom-left as seen, which is +x, -y.
  for (size_t i = 0; i < m.VertexCount(); ++i)
    if (m.Normals()[i] == Vec3(0, 0, 1) && m.Uvs()[i] == Vec2(0, 0)) {
      EXPECT_EQ(m.Positions()[i], Vec3(0.5f, -0.5f, 0.5f));
    }
}

TEST(MeshGen, RoundedBoxIsRoundAtCornersAndFlatInTheMiddle) {
  const float radius = 0.3f;
  const Mesh m = MakeRoundedBox({2, 2, 2}, radius, 8);
  // The half size of 1 less the radius of 0.3 leaves a core cube reaching 0.7 each way. Clamping a
  // surface point to it finds the nearest core point, whether the surface point is on a flat side,
  // an edge or a corner.
  const Vec3 inner(1 - radius);
  float furthestCorner = 0;
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    const Vec3 p = m.Positions()[i], n = m.Normals()[i];
    // Every point is exactly `radius` out from the inner box, along its normal.
    const Vec3 core = glm::clamp(p, -inner, inner);
    EXPECT_NEAR(glm::length(p - core), radius, 1e-4f);
    EXPECT_LT(glm::length(glm::normalize(p - core) - n), 1e-4f);
    furthestCorner = std::max(furthestCorner, glm::length(p));
  }
  // 0.7 * sqrt(3) + 0.3 is about 1.512, while a sharp corner of the same box would be 1.732 from
  // the centre.
  EXPECT_NEAR(furthestCorner, glm::length(inner) + radius, 1e-4f) << "corners are spherical";
  // A radius too big for the box is clamped to half its smallest side.
  const Mesh pill = MakeRoundedBox({1, 4, 4}, 5.0f, 4);
  // The smallest side is 1, so the radius of 5 becomes 0.5. The core then has no thickness in x,
  // and the surface must still close although its flat x faces have shrunk away in one direction.
  EXPECT_NEAR(pill.LocalBounds().max.x, 0.5f, 1e-4f);
  EXPECT_EQ(UnmatchedEdges(pill), 0);
  EXPECT_EQ(MakeRoundedBox({1, 1, 1}, 0.0f).VertexCount(), 24u) << "radius 0 is a plain box";
}

TEST(MeshGen, SpherePolesAndConeTipAndCylinderRims) {
  const Mesh sphere = MakeSphere(1.0f, 16, 12);
  for (size_t i = 0; i < sphere.VertexCount(); ++i) {
    const Vec3 p = sphere.Positions()[i];
    EXPECT_LT(glm::length(sphere.Normals()[i] - p), 1e-4f) << "unit sphere: the normal is the position";
  }

  const Mesh cone = MakeCone(1.0f, 2.0f, 24);
  // The side runs from the rim at (1, -1) to the tip at (0, 1). A direction at right angles to
  // (-1, 2) is (2, 1), which gives y = 1 / sqrt(5), about 0.447, at unit length.
  const Vec3 slant = glm::normalize(Vec3(2, 1, 0));  // side normal at +x: out 2, up 1 for r 1, h 2
  bool sawTip = false;
  for (size_t i = 0; i < cone.VertexCount(); ++i) {
    // The cone is centred on the origin, so with height 2 its tip is at y = 1. Only the y part of
    // the normal is compared, as x and z turn with the segment each tip vertex belongs to.
    if (cone.Positions()[i].y < 0.999f) continue;
    sawTip = true;
    const Vec3 n = cone.Normals()[i];
    EXPECT_NEAR(n.y, slant.y, 1e-4f) << "the tip leans out with the side, not straight up";
  }
  // Without this, a cone with no vertex at y = 1 would skip the whole loop and pass.
  EXPECT_TRUE(sawTip);

  const Mesh cylinder = MakeCylinder(1.0f, 2.0f, 24);
  int capUp = 0, sideAtTop = 0;
  for (size_t i = 0; i < cylinder.VertexCount(); ++i) {
    const Vec3 p = cylinder.Positions()[i], n = cylinder.Normals()[i];
    if (p.y < 0.999f || glm::length(Vec2(p.x, p.z)) < 0.999f) continue;  // top rim only
    // At the hard edge, cap and side have vertices in the same places, so only the normal can tell
    // which surface one belongs to.
    if (n == Vec3(0, 1, 0)) ++capUp;
    else if (std::abs(n.y) < 1e-6f) ++sideAtTop;
  }
  // 24 segments take 25 rim vertices, because the last one repeats the first one's position where
  // the surface meets itself.
  EXPECT_EQ(capUp, 25) << "rim of the cap keeps a flat normal (hard edge)";
  EXPECT_EQ(sideAtTop, 25) << "and the side keeps a horizontal one";

  const Mesh tube = MakeCylinder(1.0f, 2.0f, 24, false);
  // The reference point is on the axis at each corner's own height, so only the outward direction
  // counts. Measuring from the origin would mix the height into the result.
  EXPECT_EQ(InwardFaces(tube, [](Vec3 p) { return Vec3(0, p.y, 0); }), 0);
  for (const Vec3& n : tube.Normals()) EXPECT_NEAR(n.y, 0.0f, 1e-6f) << "no caps";
}

// Both ends are open, so edges without a twin are expected at the hem and the waist.
// UnmatchedEdges and EnclosedVolume are therefore not used here; winding and facing are checked
// against the axis.
TEST(MeshGen, LatheOfAnOpenProfileIsAOneSidedShellFacingOut) {
  // A dress: wide hem at the bottom, narrow waist at the top, open both ends.
  const std::vector<Vec2> dress = {{0.8f, 0}, {0.6f, 0.5f}, {0.35f, 1.0f}, {0.3f, 1.2f}};
  const Mesh m = MakeLathe(dress, {20, 40.0f, false});
  EXPECT_EQ(NonUnitNormals(m), 0);
  EXPECT_EQ(MisWoundTriangles(m), 0);
  EXPECT_EQ(InwardFaces(m, [](Vec3 p) { return Vec3(0, p.y, 0); }), 0);
  EXPECT_EQ(m.VertexCount(), 4u * 21u) << "smooth profile: one ring per point";
  // Four profile points make three bands, each with 20 segments of two triangles, 120 in all.
  EXPECT_EQ(m.TriangleCount(), 3u * 20u * 2u);
}

TEST(MeshGen, PlaneFacesUpWithUvOriginAtMinusXMinusZ) {
  const Mesh m = MakePlane({4, 2}, 4, 2);
  // 4 by 2 cells need 5 by 3 grid points, and two triangles per cell make 16.
  EXPECT_EQ(m.VertexCount(), 15u);
  EXPECT_EQ(m.TriangleCount(), 16u);
  EXPECT_EQ(MisWoundTriangles(m), 0);
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    EXPECT_EQ(m.Normals()[i], axis::Up);
    const Vec3 p = m.Positions()[i];
    // The plane is 4 wide and centred, so x = -2 gives u = 0 and x = 2 gives u = 1. In the same
    // way z from -1 to 1 gives v from 0 to 1.
    EXPECT_NEAR(m.Uvs()[i].x, p.x / 4 + 0.5f, 1e-6f);
    EXPECT_NEAR(m.Uvs()[i].y, p.z / 2 + 0.5f, 1e-6f);
  }
  // The origin lies in the plane, so every tetrahedron is flat. The same plane lifted to y = 0.3
  // would give 8 * 0.3 / 3 = 0.8.
  EXPECT_NEAR(EnclosedVolume(m), 0.0, 1e-9) << "flat at y = 0";
}

// ---- outlines and triangulation ----

TEST(Outlines, AreCounterClockwiseWithTheRequestedShape) {
  const std::vector<Vec2> star = StarOutline(5, 2.0f, 1.0f);
  ASSERT_EQ(star.size(), 10u);
  EXPECT_GT(SignedArea(star), 0.0f);
  EXPECT_NEAR(star[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(star[0].y, 2.0f, 1e-6f) << "first tip points up";
  // Even points are tips at radius 2, odd ones the notches at radius 1, hence ten points for five
  // tips.
  for (size_t i = 0; i < star.size(); ++i) EXPECT_NEAR(glm::length(star[i]), i % 2 ? 1.0f : 2.0f, 1e-5f);

  const std::vector<Vec2> heart = HeartOutline(3.0f, 40);
  EXPECT_GT(SignedArea(heart), 0.0f);
  float lo = 1e9f, hi = -1e9f, bottom = 1e9f;
  for (Vec2 p : heart) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
    bottom = std::min(bottom, p.y);
  }
  EXPECT_NEAR(hi - lo, 3.0f, 0.01f);
  EXPECT_NEAR(lo, -hi, 1e-4f) << "symmetric about x = 0";
  // Point 20 of 40 is halfway round the outline. The x is compared with 0 and the y with the
  // lowest point found, so a tip that fell between two samples would fail.
  EXPECT_FLOAT_EQ(heart[20].x, 0.0f);
  EXPECT_FLOAT_EQ(heart[20].y, bottom) << "the tip is an exact vertex, so it stays sharp";

  const float w = 2.0f, h = 3.0f, t = 0.5f;
  const std::vector<Vec2> arch = ArchOutline(w, h, t, 32);
  EXPECT_GT(SignedArea(arch), 0.0f);
  // The legs stop where the half ring begins, at h - w / 2 = 2, so they cover 2 * 0.5 * 2 = 2. The
  // half ring between radii 1 and 0.5 adds about 1.178, and 1% of the total allows for its
  // straight segments.
  const double legs = 2 * t * (h - w / 2);
  const double top = 0.5 * kPi * ((w / 2) * (w / 2) - (w / 2 - t) * (w / 2 - t));
  EXPECT_NEAR(SignedArea(arch), legs + top, (legs + top) * 0.01);
}

// Each triangle must have positive area and the areas must add up to the shape's own. A gap lowers
// the sum and an overlap raises it, so for the square with one hole they must reach 16 - 1 = 15.
TEST(Triangulate, CoversTheShapeExactlyWithCounterClockwiseTriangles) {
  struct Case {
    const char* name;
    Shape2D shape;
  };
  const std::vector<Vec2> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // Runs the opposite way to the square around it, while the holes of the next case run
  // counter-clockwise. Both directions have to be accepted.
  const std::vector<Vec2> clockwiseHole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const std::vector<Vec2> comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3},
                                  {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  std::vector<Vec2> clockwiseSquare(square.rbegin(), square.rend());
  std::vector<Vec2> circleAt15 = CircleOutline(0.8f, 12);
  // Moves the circle to (1.5, 1.5), where its radius of 0.8 spans 0.7 to 2.3: inside the 6 by 3
  // outline and clear of the second hole, which starts at x = 4.
  for (Vec2& p : circleAt15) p += Vec2(1.5f, 1.5f);
  const std::vector<Case> cases = {
      {"square", square},
      {"given clockwise", clockwiseSquare},
      {"comb (concave)", comb},
      {"one hole", {square, {clockwiseHole}}},
      {"two holes side by side", {{{0, 0}, {6, 0}, {6, 3}, {0, 3}}, {circleAt15, {{4, 1}, {5, 1}, {5, 2}, {4, 2}}}}},
      {"collinear points", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}}}},
      {"repeated points", {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}}},
      {"star", StarOutline(7, 1.0f, 0.3f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The triangle indices count through the outer outline first and then each hole in order, so
    // the points are joined in that same order before they are looked up.
    std::vector<Vec2> all(c.shape.outer);
    for (const auto& hole : c.shape.holes) all.insert(all.end(), hole.begin(), hole.end());
    std::vector<uint32_t> tris;
    EXPECT_TRUE(Triangulate(c.shape, tris));
    ASSERT_EQ(tris.size() % 3, 0u);
    double area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
      // Ends the test before the lookups below could read past the joined points.
      ASSERT_LT(std::max({tris[i], tris[i + 1], tris[i + 2]}), all.size());
      const float a = SignedArea({all[tris[i]], all[tris[i + 1]], all[tris[i + 2]]});
      EXPECT_GT(a, 0.0f) << "triangle " << i / 3;
      area += a;
    }
    EXPECT_NEAR(area, ShapeArea(c.shape), 1e-4);
  }
}

TEST(Triangulate, ReportsAnOutlineThatCrossesItself) {
  // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2) at (1, 1).
  const Shape2D bowTie(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  std::vector<uint32_t> tris;
  EXPECT_FALSE(Triangulate(bowTie, tris));
  // Must exist before MakeExtrusion runs, or the message it looks for is not captured.
  LogCapture log;
  const Mesh m = MakeExtrusion(bowTie, 1.0f);
  EXPECT_TRUE(log.Contains("crosses itself"));
  EXPECT_GT(m.TriangleCount(), 0u) << "the walls are still made";
}

// ---- building and merging ----

TEST(MeshBuilder, AppendPlacesTintsAndKeepsFacesOutEvenWhenMirrored) {
  const Mesh part = MakeBox({1, 1, 1});
  MeshBuilder b;
  b.Append(part, glm::translate(Mat4(1.0f), Vec3(5, 0, 0)), Rgba(1, 0, 0, 1));
  // The scale applies first and the move second, so the box is mirrored and doubled in height
  // about its own centre and then placed at x = -5.
  b.Append(part, glm::scale(glm::translate(Mat4(1.0f), Vec3(-5, 0, 0)), Vec3(-1, 2, 1)), Rgba(0, 0, 1, 1));
  const Mesh m = b.Build("pair");
  EXPECT_EQ(m.VertexCount(), 48u);
  EXPECT_EQ(m.SubmeshCount(), 1u);
  EXPECT_EQ(NonUnitNormals(m), 0);
  EXPECT_EQ(MisWoundTriangles(m), 0) << "the mirrored copy had its winding reversed";
  EXPECT_EQ(UnmatchedEdges(m), 0);
  // The mirrored copy counts for 2. Had its triangles kept their order, it would count as -2 and
  // the sum would be -1.
  EXPECT_NEAR(EnclosedVolume(m), 1.0 + 2.0, 1e-5);
  EXPECT_EQ(m.LocalBounds(), Bounds::FromMinMax({-5.5f, -1, -0.5f}, {5.5f, 1, 0.5f}));
  ASSERT_TRUE(m.HasColours());
  EXPECT_EQ(m.Colours()[0], Rgba(1, 0, 0, 1));
  // The first box takes vertices 0 to 23, so the second one's colours start at 24.
  EXPECT_EQ(m.Colours()[24], Rgba(0, 0, 1, 1));
  // In the mirrored copy the x faces swap sides, and their normals with them.
  for (size_t i = 24; i < 48; ++i) {
    const Vec3 n = m.Normals()[i];
    if (std::abs(n.x) > 0.5f) {
      // Adding 5 gives x relative to the copy's own centre. The sign of that is the side the
      // vertex is on, and the normal must point to the same side.
      EXPECT_EQ(n, Vec3(Sign(m.Positions()[i].x + 5.0f), 0, 0));
    }
  }
}

TEST(MeshBuilder, SubmeshesKeepTheirSlotsAndWhiteMeansNoColours) {
  MeshBuilder b;
  b.Append(MakeBox({1, 1, 1}));
  b.BeginSubmesh();  // left empty on purpose: slot 1 has nothing this time
  b.BeginSubmesh();
  b.Append(MakeSphere(1.0f, 8, 6));
  const Mesh m = b.Build();
  ASSERT_EQ(m.SubmeshCount(), 3u);
  // The box has 12 triangles, so it takes 36 indices, and the sphere in slot 2 begins right after
  // them because the empty slot takes none.
  EXPECT_EQ(m.Submeshes()[0], (Submesh{0, 36}));
  EXPECT_EQ(m.Submeshes()[1].indexCount, 0u);
  EXPECT_EQ(m.Submeshes()[2].indexStart, 36u);
  EXPECT_EQ(m.Submeshes()[2].indexStart + m.Submeshes()[2].indexCount, m.Indices().size());
  EXPECT_FALSE(m.HasColours()) << "nothing was tinted";
}

TEST(Mesh, VersionChangesOnEveryEditAndIsUniqueAcrossMeshes) {
  Mesh a = MakeBox({1, 1, 1});
  const Mesh b = MakeBox({1, 1, 1});
  EXPECT_NE(a.Version(), b.Version());
  const uint64_t before = a.Version();
  a.Modify([](MeshData& d) {
    for (Vec3& p : d.positions) p *= 2.0f;
  });
  EXPECT_NE(a.Version(), before);
  // The unit box reached 0.5 each way, and doubling the positions takes it to 1. The bounds are
  // right without any separate call to update them.
  EXPECT_EQ(a.LocalBounds(), Bounds::FromMinMax(Vec3(-1), Vec3(1))) << "bounds follow the edit";
  EXPECT_EQ(Mesh().Version(), 0u);
}

TEST(Bounds, TransformedBoxIsTheTightBoxOfItsCorners) {
  const Bounds local = Bounds::FromMinMax({-1, -2, -3}, {1, 2, 3});
  // The box turns about its own centre first and is then moved. A quarter turn about y swaps the x
  // and z sizes, so the result spans x from 7 to 13 and z from -1 to 1.
  const Mat4 m = glm::rotate(glm::translate(Mat4(1.0f), Vec3(10, 0, 0)), glm::radians(90.0f), Vec3(0, 1, 0));
  const Bounds world = TransformBounds(local, m);
  Bounds corners;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the low or high end of each axis, so 0 to 7 visits each
    // corner once.
    const Vec3 c(i & 1 ? 1 : -1, i & 2 ? 2 : -2, i & 4 ? 3 : -3);
    corners.Encapsulate(Vec3(m * Vec4(c, 1)));
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(world.min[a], corners.min[a], 1e-5f);
    EXPECT_NEAR(world.max[a], corners.max[a], 1e-5f);
  }
  EXPECT_TRUE(TransformBounds(Bounds::Empty(), m).IsEmpty());
}

}  // namespace
}  // namespace platform
