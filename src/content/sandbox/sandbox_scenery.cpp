/*
 * Generates the sandbox's scenery as a handful of large vertex-coloured meshes. RoadPoints
 * supplies the control points of the road, and the spline made from them drives the rest. Terrain
 * samples that spline once, then answers two questions: how far a spot is from the road and how
 * high the ground is there. The ground mesh, trees and flowers rely on those answers, which keeps
 * the planting off the road and on the ground. The castle and clouds are modelled about their own
 * origins. Small parts are built once, then appended many times with different matrices and tints.
 */
#include "content/sandbox/sandbox_scenery.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/math/random.h"
#include "platform/math/spline_path.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace content::sandbox {

using platform::Mat4;
using platform::Mesh;
using platform::MeshBuilder;
using platform::Quat;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kRoadLengthZ = 330.0f;  // metres along z the road covers
constexpr float kRoadStepZ = 10.0f;     // control point spacing

// Scales, then turns, then moves. Multiplying a placed object's matrix by another Trs puts a part
// in that object's own frame, so the part follows its turn and scale.
Mat4 Trs(Vec3 t, Quat r = platform::Identity(), Vec3 s = Vec3(1.0f)) {
  return glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), s);
}

// The closing constant cancels the phase shift of the second wave, so x is 0 at z = 0; RoadY does
// the same, and the road starts exactly at the origin.
float RoadX(float z) { return 12.0f * std::sin(z / 50.0f) + 5.0f * std::sin(z / 21.0f + 0.5f) - 5.0f * std::sin(0.5f); }
float RoadY(float z) { return 2.0f * std::sin(z / 40.0f) + 0.8f * std::sin(z / 15.0f + 1.0f) - 0.8f * std::sin(1.0f); }

// A mesh whose vertex colours run from `bottom` (normal down) to `top` (up).
Mesh ShadedByNormal(Mesh mesh, Rgba bottom, Rgba top) {
  mesh.Modify([&](platform::MeshData& d) {
    d.colours.resize(d.positions.size());
    // A normal's y of -1, 0 and 1 maps to 0, 0.5 and 1, so side-facing vertices get an even mix.
    for (size_t i = 0; i < d.positions.size(); ++i) d.colours[i] = platform::Lerp(bottom, top, 0.5f + 0.5f * d.normals[i].y);
  });
  return mesh;
}

// One factor scales the three channels, so brightness varies and the hue holds until a channel is
// capped at 1. With amount 0.1 the factor lies between 0.9 and 1.1. Alpha is untouched.
Rgba Vary(Rgba c, platform::Random& random, float amount) {
  float k = 1.0f + random.Range(-amount, amount);
  return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

// A spot beside the road: `side` metres right (negative: left) of the point
// `along` metres from the start.
Vec3 BesideRoad(const platform::SplinePath& road, float along, float side) {
  platform::TrackSample s = road.Sample(road.PercentAtDistance(along));
  // Up cross forward gives +x for a road running along +z. On a bend the resulting spot can lie
  // closer to another stretch of road than `side` suggests, which is why the planting code checks
  // RoadDistance again.
  Vec3 right = platform::SafeNormalize(glm::cross(s.up, s.forward), platform::axis::Right);
  return s.position + right * side;
}

}  // namespace

// ---- the road ----

std::vector<Vec3> RoadPoints() {
  std::vector<Vec3> points;
  // Gives 34 points, from z = 0 to 330 in steps of 10. The small tolerance keeps the last one if a
  // different spacing adds up to slightly more than the end.
  for (float z = 0.0f; z <= kRoadLengthZ + 0.01f; z += kRoadStepZ) points.push_back({RoadX(z), RoadY(z), z});
  return points;
}

// ---- the ground ----

Terrain::Terrain(const platform::SplinePath& road) {
  const float length = road.Length();
  // One sample per metre of road; a final part of a metre is dropped.
  for (float d = 0.0f; d <= length; d += 1.0f) samples_.push_back(road.PositionAt(road.PercentAtDistance(d)));
  // Later code takes back() and searches the samples, so there has to be at least one.
  if (samples_.empty()) samples_.push_back(Vec3(0.0f));
  Vec3 end = samples_.back();
  castle_ = {end.x + 14.0f, 0.0f, end.z + 85.0f};
  // Must follow the line that sets x and z: Height adds the castle hill around that position, and
  // at its centre the hill is worth the full 16 m.
  castle_.y = Height(castle_.x, castle_.z);
}

// Searches the samples for the nearest one, ignoring height. Squared distances are enough for
// comparing, so a single root is taken at the end. `roadHeight` may be null; otherwise it receives
// the height of that nearest sample. The cost grows with the road's length, so callers should
// avoid needless queries.
float Terrain::RoadDistance(float x, float z, float* roadHeight) const {
  float best = 1e30f;
  float height = 0.0f;
  for (const Vec3& s : samples_) {
    float dx = s.x - x, dz = s.z - z;
    float d2 = dx * dx + dz * dz;
    if (d2 < best) {
      best = d2;
      height = s.y;
    }
  }
  if (roadHeight != nullptr) *roadHeight = height;
  return std::sqrt(best);
}

// The amplitudes add up to 3, so the hills stay within 3 m above or below the road's height.
float Terrain::Hills(float x, float z) const {
  return 1.6f * std::sin(0.055f * x + 0.4f) * std::sin(0.043f * z + 1.1f) + 0.9f * std::sin(0.12f * x - 0.08f * z) +
         0.5f * std::sin(0.2f * z + 0.15f * x);
}

float Terrain::Height(float x, float z) const {
  float roadY = 0.0f;
  float d = RoadDistance(x, z, &roadY);
  float flat = roadY - 0.12f;  // just below the surface: the road's skirt hides the step
  // Nothing is added up to 10 m from the road; at 60 m the ground has risen by 3 m.
  float rise = 0.06f * std::max(0.0f, d - 10.0f);  // the valley widens into hills
  float cdx = x - castle_.x, cdz = z - castle_.z;
  // A bell-shaped hill, 16 m high at the castle and about 9.7 m high 45 m away. An all-zero
  // castle_ means there is no hill yet.
  float castleHill = castle_ == Vec3(0.0f) ? 0.0f : 16.0f * std::exp(-(cdx * cdx + cdz * cdz) / (2.0f * 45.0f * 45.0f));
  float far = roadY + Hills(x, z) + rise + castleHill;
  // Blends from the flat band to the hills over BLEND_M metres, starting FLAT_HALF_WIDTH_M from
  // the road's centre line. Both heights are based on roadY, so the land follows the road up and
  // down.
  float t = platform::SmoothStep01((d - FLAT_HALF_WIDTH_M) / BLEND_M);
  return flat + (far - flat) * t;
}

// ---- meshes ----

Mesh MakeGround(const Terrain& terrain) {
  constexpr float kMinX = -280, kMaxX = 280, kMinZ = -160, kMaxZ = 640;
  constexpr float kCell = 5.0f;  // metres; the flat band under the road is wider than two cells
  // 560 by 800 m in 5 m cells gives 112 by 160 cells, and one more vertex than cells each way: 113
  // by 161.
  const int nx = static_cast<int>((kMaxX - kMinX) / kCell), nz = static_cast<int>((kMaxZ - kMinZ) / kCell);
  const Rgba grassDark = Rgba::Hex(0x5EBF4C), grassLight = Rgba::Hex(0x86D85E), meadow = Rgba::Hex(0xB4E36C);

  // Heights are worked out once per vertex, because each query scans the road samples and the
  // normals below need the neighbours' heights too.
  std::vector<float> heights(static_cast<size_t>(nx + 1) * (nz + 1));
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) heights[j * (nx + 1) + i] = terrain.Height(kMinX + i * kCell, kMinZ + j * kCell);
  // Clamping lets border vertices ask for neighbours outside the grid; they get the border height.
  auto h = [&](int i, int j) {
    i = std::clamp(i, 0, nx);
    j = std::clamp(j, 0, nz);
    return heights[j * (nx + 1) + i];
  };

  MeshBuilder b;
  b.Reserve(heights.size(), static_cast<size_t>(nx) * nz * 6);
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      float x = kMinX + i * kCell, z = kMinZ + j * kCell;
      // The normal comes from the height difference across two cells. Level ground gives (0, 10,
      // 0), straight up; ground 5 m higher on the +x side gives (-5, 10, 0), leaning towards -x.
      Vec3 n = glm::normalize(Vec3{h(i - 1, j) - h(i + 1, j), 2.0f * kCell, h(i, j - 1) - h(i, j + 1)});
      // Patches of darker and lighter grass, sunny meadow on the hill tops.
      float patch = 0.5f + 0.5f * std::sin(0.09f * x + 0.13f * z) * std::sin(0.07f * x - 0.11f * z + 2.0f);
      Rgba c = platform::Lerp(grassDark, grassLight, patch);
      // Meadow colour starts at a height of 6 m, is half mixed in at 11 m and complete at 16 m.
      c = platform::Lerp(c, meadow, platform::Clamp01((h(i, j) - 6.0f) / 10.0f));
      b.AddVertex({x, h(i, j), z}, n, {x / 10.0f, z / 10.0f}, c);
    }
  }
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      // Relies on the vertices having been added row by row, nx + 1 to a row.
      uint32_t a = j * (nx + 1) + i;
      b.AddQuad(a, a + 1, a + 1 + (nx + 1), a + (nx + 1));  // seen from above: -x-z, +x-z, +x+z, -x+z
    }
  return b.Build("SandboxGround");
}

Mesh MakeRoadMesh(const platform::SplinePath& road) {
  MeshBuilder b;
  platform::RoadOptions verge;
  // Reaches 1.1 m past the kerb on either side, as a sandy strip between road and grass.
  verge.widthM = ROAD_WIDTH_M + 2 * KERB_WIDTH_M + 2.2f;
  verge.kerbWidthM = 0;
  verge.skirtDepthM = 0.3f;
  verge.kerbStyle = platform::RoadOptions::KerbStyle::Colours;
  verge.surfaceColour = Rgba::Hex(0xE6CF96);
  Mesh vergeMesh = platform::MakeRoad(road, verge);
  // Keeps three layers apart so they don't flicker through each other: road surface at 0, verge 5
  // cm lower, ground 12 cm lower.
  b.Append(vergeMesh, Trs({0, -0.05f, 0}));

  platform::RoadOptions o;
  o.widthM = ROAD_WIDTH_M;
  o.kerbWidthM = KERB_WIDTH_M;
  o.kerbHeightM = 0.1f;
  o.skirtDepthM = 0.25f;
  o.kerbStyle = platform::RoadOptions::KerbStyle::Colours;
  o.surfaceColour = Rgba::Hex(0x878FA8);
  o.kerbColourA = Rgba::Hex(0xF2544B);
  o.kerbColourB = Rgba::Hex(0xFFFFFF);
  o.kerbStripeM = 1.5f;
  b.Append(platform::MakeRoad(road, o));

  // Dashed centre line, a hair above the surface.
  const Rgba paint = Rgba::Hex(0xFFFFFF);
  constexpr float kDash = 1.6f, kGap = 1.6f, kHalfWidth = 0.1f, kLift = 0.012f;
  // Dashes start at 1 m and repeat every 3.2 m. The test uses the far end of the dash, so none
  // runs past the road's end.
  for (float d = 1.0f; d + kDash < road.Length(); d += kDash + kGap) {
    platform::TrackSample s0 = road.Sample(road.PercentAtDistance(d));
    platform::TrackSample s1 = road.Sample(road.PercentAtDistance(d + kDash));
    // Each end of a dash uses the road's own sideways and up directions at that point, so the quad
    // follows bends and slopes.
    Vec3 r0 = glm::normalize(glm::cross(s0.up, s0.forward)) * kHalfWidth;
    Vec3 r1 = glm::normalize(glm::cross(s1.up, s1.forward)) * kHalfWidth;
    Vec3 p0 = s0.position + s0.up * kLift, p1 = s1.position + s1.up * kLift;
    uint32_t a = b.AddVertex(p0 - r0, s0.up, {0, 0}, paint);
    uint32_t c = b.AddVertex(p0 + r0, s0.up, {1, 0}, paint);
    uint32_t e = b.AddVertex(p1 + r1, s1.up, {1, 1}, paint);
    uint32_t f = b.AddVertex(p1 - r1, s1.up, {0, 1}, paint);
    b.AddQuad(a, c, e, f);
  }
  return b.Build("SandboxRoad");
}

Mesh MakeGates(const platform::SplinePath& road) {
  const Rgba colours[] = {Rgba::Hex(0xFF8FB8), Rgba::Hex(0x6EC6FF), Rgba::Hex(0xFFD84D), Rgba::Hex(0x7EE0B5)};
  // Leaves 1 m between the kerb and each end of the span.
  const float span = ROAD_WIDTH_M + 2 * KERB_WIDTH_M + 2.0f;
  Mesh arch = platform::MakeExtrusion(platform::ArchOutline(span, 6.5f, 0.7f, 20), 0.8f);
  Mesh star = platform::MakeExtrusion(platform::StarOutline(5, 0.9f, 0.42f), 0.35f);
  Mesh ball = platform::MakeSphere(0.45f, 14, 10);
  MeshBuilder b;
  int k = 0;
  // Gates stand at 28 m, 74 m, 120 m and so on, stopping 20 m short of the end; `k` cycles through
  // the four colours.
  for (float d = 28.0f; d < road.Length() - 20.0f; d += 46.0f, ++k) {
    platform::TrackSample s = road.Sample(road.PercentAtDistance(d));
    // Height is removed from the direction, so a gate stands vertical even where the road climbs.
    Quat upright = platform::LookRotation(platform::SafeNormalize({s.forward.x, 0, s.forward.z}));
    Mat4 at = Trs(s.position - Vec3{0, 0.1f, 0}, upright);
    b.Append(arch, at, colours[k % 4]);
    b.Append(star, at * Trs({0, 7.4f, 0}), Rgba::Hex(0xFFD23F));
    for (float side : {-1.0f, 1.0f}) b.Append(ball, at * Trs({side * (span * 0.5f - 0.35f), 6.0f, 0}), Rgba::Hex(0xFFFFFF));
  }
  return b.Build("SandboxGates");
}

Mesh MakeTrees(const Terrain& terrain, const platform::SplinePath& road, platform::Random& random) {
  const Mesh trunk = platform::MakeCylinder(0.22f, 1.4f, 7, false);
  const Mesh crown = platform::MakeSphere(1.0f, 10, 6);
  const Mesh cone = platform::MakeCone(1.0f, 1.0f, 10);
  const Rgba bark = Rgba::Hex(0x8A5A35);
  const Rgba leafy[] = {Rgba::Hex(0x3FB54A), Rgba::Hex(0x52C456), Rgba::Hex(0x2FA04A), Rgba::Hex(0x6CCB4E)};
  const Rgba needles[] = {Rgba::Hex(0x2E8F55), Rgba::Hex(0x3AA35C)};

  MeshBuilder b;
  const float length = road.Length();
  int placed = 0;
  // Rejected spots are tried again, but the limit of 600 attempts ends the loop even when few
  // spots qualify, so there may be fewer than 120 trees.
  for (int attempt = 0; attempt < 600 && placed < 120; ++attempt) {
    float along = random.Range(-30.0f, length + 60.0f);
    float side = random.Range(9.0f, 75.0f) * (random.Chance(0.5f) ? 1.0f : -1.0f);
    Vec3 p = BesideRoad(road, std::clamp(along, 0.0f, length), side);
    // Trees also grow before and after the road. The spline is sampled at its nearest end and the
    // excess goes on z: `along` = -12 uses the start, moved 12 m back.
    if (along < 0 || along > length) p.z += along < 0 ? along : along - length;
    if (terrain.RoadDistance(p.x, p.z) < 8.5f) continue;
    p.y = terrain.Height(p.x, p.z) - 0.1f;
    float size = random.Range(0.85f, 1.45f);
    // The scale is part of the tree's matrix, so trunk and crown offsets grow together and the
    // tree stays in proportion.
    Mat4 at = Trs(p, platform::AngleAxis(random.Range(0.0f, 360.0f), platform::axis::Up), Vec3(size));
    if (random.Chance(0.6f)) {
      // The trunk is 1.4 m tall and centred on its middle, so raising it by 0.7 puts its foot at
      // the tree's origin.
      b.Append(trunk, at * Trs({0, 0.7f, 0}), bark);
      // The upper bound equals the number of colours in the array; change the two together.
      Rgba leaf = leafy[random.Range(0, 4)];
      b.Append(crown, at * Trs({0, 2.3f, 0}, platform::Identity(), Vec3(1.25f)), Vary(leaf, random, 0.06f));
      b.Append(crown, at * Trs({0.65f, 1.95f, 0.2f}, platform::Identity(), Vec3(0.85f)), Vary(leaf, random, 0.08f));
      b.Append(crown, at * Trs({-0.55f, 2.05f, -0.3f}, platform::Identity(), Vec3(0.8f)), Vary(leaf, random, 0.08f));
    } else {
      b.Append(trunk, at * Trs({0, 0.5f, 0}, platform::Identity(), {0.8f, 0.72f, 0.8f}), bark);
      Rgba leaf = needles[random.Range(0, 2)];
      // The three cones cover heights of 0.8 to 2.8, 1.95 to 3.65 and 3.0 to 4.4 before scaling,
      // so they overlap and leave no gap.
      b.Append(cone, at * Trs({0, 1.8f, 0}, platform::Identity(), {1.35f, 2.0f, 1.35f}), leaf);
      b.Append(cone, at * Trs({0, 2.8f, 0}, platform::Identity(), {1.05f, 1.7f, 1.05f}), Vary(leaf, random, 0.05f));
      b.Append(cone, at * Trs({0, 3.7f, 0}, platform::Identity(), {0.72f, 1.4f, 0.72f}), Vary(leaf, random, 0.05f));
    }
    ++placed;
  }
  return b.Build("SandboxTrees");
}

// Plants bushes, flower patches and rocks in turn. Unlike MakeTrees, a spot too near the road is
// skipped without another try, so the loop counts are upper limits.
Mesh MakeFlowers(const Terrain& terrain, const platform::SplinePath& road, platform::Random& random) {
  const Mesh bush = platform::MakeSphere(1.0f, 9, 6);
  const Mesh bloom = platform::MakeSphere(0.075f, 5, 3);
  const Mesh stem = platform::MakeCylinder(0.015f, 0.2f, 4, false);
  const Mesh rock = platform::MakeRoundedBox({1.0f, 0.7f, 0.8f}, 0.25f, 2);
  const Rgba petals[] = {Rgba::Hex(0xFF6FA8), Rgba::Hex(0xFFE14D), Rgba::Hex(0xFFFFFF), Rgba::Hex(0xB58CFF),
                         Rgba::Hex(0xFF8A4D)};
  MeshBuilder b;
  const float length = road.Length();
  for (int i = 0; i < 70; ++i) {  // bushes hugging the verge
    float side = random.Range(7.5f, 14.0f) * (random.Chance(0.5f) ? 1.0f : -1.0f);
    Vec3 p = BesideRoad(road, random.Range(0.0f, length), side);
    if (terrain.RoadDistance(p.x, p.z) < 7.0f) continue;
    p.y = terrain.Height(p.x, p.z);
    float r = random.Range(0.55f, 0.95f);
    // The sphere's centre is at ground level, so just its upper half shows, as a dome.
    b.Append(bush, Trs(p, platform::Identity(), {r * 1.2f, r * 0.8f, r}), Vary(Rgba::Hex(0x48B84E), random, 0.1f));
  }
  for (int i = 0; i < 60; ++i) {  // flower patches
    float side = random.Range(5.8f, 11.0f) * (random.Chance(0.5f) ? 1.0f : -1.0f);
    Vec3 centre = BesideRoad(road, random.Range(0.0f, length), side);
    // Picked once per patch, so its flowers match.
    Rgba petal = petals[random.Range(0, 5)];
    for (int k = 0; k < 8; ++k) {
      Vec3 p = centre + Vec3{random.Range(-0.9f, 0.9f), 0, random.Range(-0.9f, 0.9f)};
      // Checked per flower, so a patch that reaches the road loses a few flowers and keeps the
      // rest.
      if (terrain.RoadDistance(p.x, p.z) < 5.4f) continue;
      p.y = terrain.Height(p.x, p.z);
      b.Append(stem, Trs(p + Vec3{0, 0.1f, 0}), Rgba::Hex(0x3E9E3A));
      // The stem ends 0.2 m up and the bloom spans about 0.145 to 0.295, hiding the stem's top.
      b.Append(bloom, Trs(p + Vec3{0, 0.22f, 0}), petal);
    }
  }
  for (int i = 0; i < 24; ++i) {  // rocks
    float side = random.Range(8.0f, 40.0f) * (random.Chance(0.5f) ? 1.0f : -1.0f);
    Vec3 p = BesideRoad(road, random.Range(0.0f, length), side);
    if (terrain.RoadDistance(p.x, p.z) < 7.5f) continue;
    p.y = terrain.Height(p.x, p.z);
    b.Append(rock, Trs(p, platform::AngleAxis(random.Range(0.0f, 360.0f), platform::axis::Up), Vec3(random.Range(0.6f, 1.6f))),
             Vary(Rgba::Hex(0xB3B3C2), random, 0.08f));
  }
  return b.Build("SandboxFlowers");
}

Mesh MakeCastle() {
  const Rgba stone = Rgba::Hex(0xF4EDE4), trim = Rgba::Hex(0xDCD2C6), blueRoof = Rgba::Hex(0x4F6FDD),
             pinkRoof = Rgba::Hex(0xE8608C), dark = Rgba::Hex(0x5A4C72), flag = Rgba::Hex(0xFF4D6D);
  const Mesh box = platform::MakeBox(Vec3(1.0f));
  const Mesh roof = platform::MakeCone(1.0f, 1.0f, 20);
  const Mesh pole = platform::MakeCylinder(1.0f, 1.0f, 6);
  // A round tower: a shaft with a wider lip at the top, as a lathe.
  auto tower = [](float r, float h) {
    // Radius and height pairs: from the axis out to the shaft, up, out to the lip, up 1.6 m and
    // back to the axis. Starting and ending on the axis closes both ends.
    return platform::MakeLathe({{0, 0}, {r, 0}, {r, h}, {r * 1.16f, h}, {r * 1.16f, h + 1.6f}, {0, h + 1.6f}}, {.segments = 20});
  };
  MeshBuilder b;
  auto addTower = [&](Vec3 at, float r, float h, Rgba roofColour) {
    b.Append(tower(r, h), Trs(at), stone);
    float top = h + 1.6f;
    float roofHeight = r * 2.4f;
    // The roof is wider than the lip (1.3 r against 1.16 r). For the keep, r = 5 and h = 27, it
    // starts at 28.6 m, is 12 m high and ends at 40.6 m.
    b.Append(roof, Trs(at + Vec3{0, top + roofHeight * 0.5f, 0}, platform::Identity(), {r * 1.3f, roofHeight, r * 1.3f}),
             roofColour);
    b.Append(pole, Trs(at + Vec3{0, top + roofHeight + 1.5f, 0}, platform::Identity(), {0.12f, 3.0f, 0.12f}), trim);
    // The flag begins beside the pole and its upper edge stays just under the pole's top, 3 m
    // above the roof.
    b.Append(box, Trs(at + Vec3{1.1f, top + roofHeight + 2.4f, 0}, platform::Identity(), {2.0f, 1.1f, 0.08f}), flag);
    // Windows sit at 45% and 75% of the shaft, at 7.2 m and 12 m for a 16 m tower.
    for (int w = 0; w < 2; ++w)  // windows facing the front
      b.Append(box, Trs(at + Vec3{0, h * (0.45f + 0.3f * w), -r}, platform::Identity(), {0.7f, 1.3f, 0.3f}), dark);
  };
  auto addWall = [&](Vec3 from, Vec3 to, float h) {
    Vec3 mid = (from + to) * 0.5f;
    Vec3 along = to - from;
    float len = glm::length(along);
    // Which side is outside depends on the order of the two ends. The front wall runs from -x to
    // +x and so faces -z; swapping `from` and `to` would turn it inwards. The ends must differ, or
    // there is no direction to normalise.
    Quat turn = platform::LookRotation(glm::normalize(Vec3{along.z, 0, -along.x}));  // faces out of the wall
    b.Append(box, Trs(mid + Vec3{0, h * 0.5f, 0}, turn, {len, h, 2.2f}), stone);
    // Blocks 1.2 m wide with equal gaps; a 40 m wall gets 17, from -19.2 to 19.2 along its length.
    for (float s = -len * 0.5f + 0.8f; s < len * 0.5f - 0.5f; s += 2.4f)  // merlons
      b.Append(box, Trs(mid, turn) * Trs({s, h + 0.7f, 0}, platform::Identity(), {1.2f, 1.4f, 2.2f}), trim);
  };
  // Curtain wall (front at z = 0) with four corner towers, two inner towers
  // and a tall keep behind.
  addWall({-20, 0, 0}, {20, 0, 0}, 10);
  addWall({-20, 0, 30}, {-20, 0, 0}, 10);
  addWall({20, 0, 0}, {20, 0, 30}, 10);
  addWall({20, 0, 30}, {-20, 0, 30}, 10);
  // The wall's front face is at z = -1.1, so the gate panel stands 0.3 m proud of it and stays
  // visible.
  b.Append(box, Trs({0, 3.5f, -1.2f}, platform::Identity(), {5.0f, 7.0f, 0.4f}), dark);  // gate
  addTower({-20, 0, 0}, 3.6f, 16, blueRoof);
  addTower({20, 0, 0}, 3.6f, 16, blueRoof);
  addTower({-20, 0, 30}, 3.2f, 14, blueRoof);
  addTower({20, 0, 30}, 3.2f, 14, blueRoof);
  addTower({-9, 0, 12}, 2.6f, 21, pinkRoof);
  addTower({9, 0, 12}, 2.6f, 21, pinkRoof);
  addTower({0, 0, 18}, 5.0f, 27, pinkRoof);
  return b.Build("SandboxCastle");
}

Mesh MakeClouds(platform::Random& random) {
  const Mesh puff = ShadedByNormal(platform::MakeSphere(1.0f, 14, 8), Rgba::Hex(0xD5E2F4), Rgba::Hex(0xFFFFFF));
  MeshBuilder b;
  for (int i = 0; i < 14; ++i) {
    Vec3 centre{random.Range(-170.0f, 170.0f), random.Range(20.0f, 38.0f), random.Range(70.0f, 460.0f)};
    float size = random.Range(0.8f, 1.5f);
    int puffs = random.Range(4, 7);
    for (int k = 0; k < puffs; ++k) {
      // Runs from 0 to 1 along the cloud; the single-puff case avoids dividing by zero.
      float t = puffs > 1 ? static_cast<float>(k) / (puffs - 1) : 0.5f;
      // Middle puffs are the largest: before the random factor the radius goes from 4 x size at
      // the ends to 8.5 x size at the centre.
      float r = size * (4.0f + 4.5f * std::sin(t * 3.14159f)) * random.Range(0.8f, 1.1f);
      Vec3 p = centre + Vec3{(t - 0.5f) * 20.0f * size, r * 0.25f, random.Range(-2.0f, 2.0f)};
      // Flattened to 62% of its radius in height. No tint is passed, as the puff mesh brings its
      // own shading.
      b.Append(puff, Trs(p, platform::Identity(), {r, r * 0.62f, r * 0.8f}));
    }
  }
  return b.Build("SandboxClouds");
}

}  // namespace content::sandbox
