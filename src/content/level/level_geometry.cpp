#include "content/level/level_geometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/level/level_scenery.h"
#include "heroine/steering.h"
#include "platform/math/random.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace content {
namespace {

using platform::Mat4;
using platform::MeshBuilder;
using platform::Quat;
using platform::Rgba;
using platform::SplinePath;
using platform::TrackSample;
using platform::Vec2;
using platform::Vec3;

constexpr float ROAD_MARGIN_M = 0.6f;     // surface beyond the steering reach on each side
constexpr float KERB_WIDTH_M = 0.35f;
constexpr float BLOCKER_BODY_HALF_M = 0.25f;  // her half width, for the room left beside a hedge
constexpr float BLOCKER_GAP_M = 0.05f;        // between her and the hedge once she is clear
constexpr float KERB_HEIGHT_M = 0.14f;
constexpr float SKIRT_DEPTH_M = 1.5f;     // side walls hide the ground meeting the road
// Roadside pieces, each a draw where it is in view. The GL mesh cache cuts
// each into tiles that are culled and take their detail level one by one,
// so longer pieces cost fewer draws and shorter ones less memory when a
// level starts (all its scenery as one piece: 43 MB more at the peak, 75 m
// pieces 4 MB; 120 m: 11 MB, two or three pieces in view).
constexpr float SCENERY_CHUNK_M = 120.0f;
constexpr float FAR_OFFSET_M = 30.0f;     // beyond this a prop joins the one far mesh
constexpr float GROUND_CELL_M = 5.0f;
constexpr float GROUND_MARGIN_M = 120.0f; // height field reach around the track
constexpr float GROUND_EDGE_BLEND_M = 45.0f;  // the field eases down to the far plane over this
constexpr float GROUND_UNDER_ROAD_M = 0.3f;   // ground just below the road surface
constexpr float FIELD_DROP_M = 2.5f;          // fields lie at most this far below the road
constexpr float FIELD_EASE_M = 16.0f;         // from the verge to the open field
constexpr float LINE_STEP_M = 3.0f;
constexpr float ROAD_TILE_M = 3.0f;        // spacing of the bands across the road
constexpr float ROAD_TILE_BAND_M = 0.5f;
constexpr float SEA_BELOW_ROAD_M = 1.2f;   // water level under the lowest road point
constexpr float FINISH_BEFORE_END_M = 4.0f;   // she runs through the arch and stops just after

struct Palette {
  Rgba grassA, grassB, verge, road, kerbA, kerbB, skirt, arch;
};

// Road colours are mid tones on purpose: full sun and sky light on an
// upward face would wash a pale road out to white.
Palette PaletteFor(const std::string& theme) {
  if (theme == "sunset")
    return {Rgba::Hex(0xA9BE52), Rgba::Hex(0x8FA845), Rgba::Hex(0xC4D06C), Rgba::Hex(0xD29A76),
            Rgba::Hex(0xFF6F4F), Rgba::Hex(0xFFF1D6), Rgba::Hex(0xA97E62), Rgba::Hex(0xFF8A65)};
  if (theme == "beach")
    return {Rgba::Hex(0xE6CB8A), Rgba::Hex(0xDDBD77), Rgba::Hex(0xF0DCA6), Rgba::Hex(0xC08A5A),
            Rgba::Hex(0x1FA8E8), Rgba::Hex(0xFFFFFF), Rgba::Hex(0x9A6E48), Rgba::Hex(0x29B6F6)};
  if (theme == "forest")
    return {Rgba::Hex(0x4FA04A), Rgba::Hex(0x3D8C3E), Rgba::Hex(0x6CB85A), Rgba::Hex(0xC9A97C),
            Rgba::Hex(0x8D5B3B), Rgba::Hex(0xF2E2C4), Rgba::Hex(0x7F6548), Rgba::Hex(0xFFB74D)};
  if (theme == "candy")
    return {Rgba::Hex(0x7FD39B), Rgba::Hex(0x6CC68C), Rgba::Hex(0xA6E3B8), Rgba::Hex(0xEE9CC0),
            Rgba::Hex(0xFF4F98), Rgba::Hex(0xFFFFFF), Rgba::Hex(0xC77BA0), Rgba::Hex(0xB388FF)};
  return {Rgba::Hex(0x7CCB4F), Rgba::Hex(0x62B548), Rgba::Hex(0x9ED86A), Rgba::Hex(0xD8B98C),
          Rgba::Hex(0xFF6F91), Rgba::Hex(0xFFFFFF), Rgba::Hex(0xA88F6C), Rgba::Hex(0xFF6F91)};
}

Rgba HillTint(const std::string& theme) {
  if (theme == "sunset") return {1.0f, 0.9f, 0.62f};
  if (theme == "beach") return {1.0f, 0.95f, 0.7f};
  if (theme == "forest") return {0.75f, 0.85f, 0.75f};
  if (theme == "candy") return {0.85f, 1.0f, 0.9f};
  return {1, 1, 1};
}

Vec3 Flat(Vec3 v) { return platform::SafeNormalize({v.x, 0, v.z}, platform::axis::Forward); }

Mat4 Pose(Vec3 position, Quat rotation, Vec3 scale) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
}

std::shared_ptr<const platform::Mesh> Share(const MeshBuilder& b, const std::string& name) {
  return b.VertexCount() ? b.BuildShared(name) : nullptr;
}

// Gentle rolling of the open fields, metres; deterministic in position.
float Undulation(Vec2 p) {
  return 0.9f * std::sin(p.x * 0.045f + 1.7f * std::sin(p.y * 0.021f)) * std::cos(p.y * 0.052f + 0.6f) +
         0.35f * std::sin(p.x * 0.13f + p.y * 0.11f);
}

class Geometry {
 public:
  Geometry(const LevelData& level, const SteeringFeel& feel)
      : level_(level),
        feel_(feel),
        palette_(PaletteFor(level.theme)),
        road_(Raised(level.track.points, level.track.pathHeight)),
        surfaceHalf_(level.track.roadWidth + ROAD_MARGIN_M),
        edge_(surfaceHalf_ + KERB_WIDTH_M),
        ground_(road_, edge_) {
    if (level.theme == "beach") waterY_ = ground_.LowestY() - SEA_BELOW_ROAD_M;
    propsMaterial_ = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xFFFFFF), "level props");
    groundMaterial_ = platform::Material::Create(platform::shader::Lit, Rgba::Hex(0xFFFFFF), "level ground");
    // Flat ground lit at grazing angles would glow all over with rim light.
    groundMaterial_->SetFloat(platform::PropertyId::Of(platform::prop::RimStrength), 0.0f);
  }

  std::shared_ptr<LevelGeometry> Build() {
    auto out = std::make_shared<LevelGeometry>();
    out->trackLengthM = road_.Length();
    BuildRoad(*out);
    BuildGround(*out);
    const int chunks = std::max(1, static_cast<int>(std::ceil(road_.Length() / SCENERY_CHUNK_M)));
    near_.assign(chunks, MeshBuilder{});
    BuildRoadTiles();
    BuildStartAndFinish();
    MarkKeepOut();
    BuildBlockers(*out);
    if (level_.theme == "beach") BuildSea(*out);
    PlaceFeatures(*out);  // first: scenery keeps out of the water
    BuildScenery(*out);
    out->propsMaterial = propsMaterial_;
    for (int i = 0; i < chunks; ++i)
      if (auto mesh = Share(near_[i], "scenery " + std::to_string(i)))
        out->scenery.push_back({"Scenery " + std::to_string(i), mesh, propsMaterial_});
    if (auto mesh = Share(far_, "scenery far")) out->scenery.push_back({"Scenery far", mesh, propsMaterial_});
    return out;
  }

 private:
  static SplinePath Raised(std::vector<Vec3> points, float height) {
    for (auto& p : points) p.y += height;
    return SplinePath(std::move(points));
  }

  MeshBuilder& NearChunk(float distance) {
    int i = static_cast<int>(distance / SCENERY_CHUNK_M);
    return near_[std::clamp(i, 0, static_cast<int>(near_.size()) - 1)];
  }

  TrackSample SurfaceAt(float distance) const { return road_.Sample(road_.PercentAtDistance(distance)); }

  // ---- road ----
  void BuildRoad(LevelGeometry& out) {
    platform::RoadOptions o;
    o.widthM = 2 * surfaceHalf_;
    o.kerbWidthM = KERB_WIDTH_M;
    o.kerbHeightM = KERB_HEIGHT_M;
    o.skirtDepthM = SKIRT_DEPTH_M;
    o.kerbStyle = platform::RoadOptions::KerbStyle::Colours;
    o.surfaceColour = palette_.road;
    o.kerbColourA = palette_.kerbA;
    o.kerbColourB = palette_.kerbB;
    o.skirtColour = palette_.skirt;
    o.kerbStripeM = 2.0f;
    // One mesh (a level's road is a few thousand triangles): tiled like the
    // scenery, one draw a frame.
    o.startM = 0;
    o.endM = road_.Length();
    auto mesh = std::make_shared<const platform::Mesh>(platform::MakeRoad(road_, o));
    if (mesh->TriangleCount()) out.road.push_back({"Road", mesh, groundMaterial_});
  }

  // ---- ground ----
  void BuildGround(LevelGeometry& out) {
    Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const auto& p : road_.ControlPoints()) {
      lo = glm::min(lo, Vec2(p.x, p.z));
      hi = glm::max(hi, Vec2(p.x, p.z));
    }
    // The curve swings a little outside its control points.
    lo -= Vec2(GROUND_MARGIN_M + 10);
    hi += Vec2(GROUND_MARGIN_M + 10);
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / GROUND_CELL_M)) + 1;
    const int nz = static_cast<int>(std::ceil((hi.y - lo.y) / GROUND_CELL_M)) + 1;
    const float baseY = ground_.LowestY() - FIELD_DROP_M - 0.5f;

    std::vector<float> height(static_cast<size_t>(nx) * nz);
    std::vector<float> roadDistance(height.size());
    auto at = [&](int i, int j) -> size_t { return static_cast<size_t>(j) * nx + i; };
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i) {
        Vec2 p = lo + Vec2(i, j) * GROUND_CELL_M;
        float border = std::min({p.x - lo.x, hi.x - p.x, p.y - lo.y, hi.y - p.y});
        float e = platform::SmoothStep01(border / GROUND_EDGE_BLEND_M);
        float d, roadY;
        ground_.Nearest(p, d, roadY);
        roadDistance[at(i, j)] = d;
        height[at(i, j)] = platform::Lerp(baseY, ground_.HeightAt(p), e);
      }

    MeshBuilder b;
    b.Reserve(height.size(), static_cast<size_t>(nx - 1) * (nz - 1) * 6);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i) {
        Vec2 p = lo + Vec2(i, j) * GROUND_CELL_M;
        float hl = height[at(std::max(i - 1, 0), j)], hr = height[at(std::min(i + 1, nx - 1), j)];
        float hd = height[at(i, std::max(j - 1, 0))], hu = height[at(i, std::min(j + 1, nz - 1))];
        Vec3 n = glm::normalize(Vec3(hl - hr, 2 * GROUND_CELL_M, hd - hu));
        float mix = 0.5f + 0.5f * std::sin(p.x * 0.09f + 2.0f * std::sin(p.y * 0.05f)) * std::cos(p.y * 0.08f);
        Rgba c = platform::Lerp(palette_.grassA, palette_.grassB, mix);
        float verge = 1.0f - platform::SmoothStep01((roadDistance[at(i, j)] - edge_) / 6.0f);
        c = platform::Lerp(c, palette_.verge, verge);
        b.AddVertex({p.x, height[at(i, j)], p.y}, n, p / 10.0f, c);
      }
    for (int j = 0; j + 1 < nz; ++j)
      for (int i = 0; i + 1 < nx; ++i)
        // Seen from above: x to the right, z up the screen.
        b.AddQuad(static_cast<uint32_t>(at(i, j)), static_cast<uint32_t>(at(i + 1, j)),
                  static_cast<uint32_t>(at(i + 1, j + 1)), static_cast<uint32_t>(at(i, j + 1)));
    out.ground.push_back({"Ground", b.BuildShared("ground"), groundMaterial_});

    // A plain far beyond the field, slightly lower so the two never fight.
    MeshBuilder farPlane;
    Vec2 centre = (lo + hi) * 0.5f;
    groundCentre_ = centre;
    farPlane.Append(platform::MakePlane({2000, 2000}), Pose({centre.x, baseY - 0.3f, centre.y}, platform::Identity(), Vec3(1)),
                    palette_.grassB);
    out.ground.push_back({"Far ground", farPlane.BuildShared("far ground"), groundMaterial_});
  }

  // Slightly darker bands across the road: they stream past under her and
  // make the speed readable.
  void BuildRoadTiles() {
    const float length = road_.Length();
    const Rgba band = platform::Lerp(palette_.road, Rgba::Hex(0x000000), 0.1f);
    platform::Mesh strip = platform::MakeBox({2 * surfaceHalf_, 0.02f, ROAD_TILE_BAND_M});
    for (float d = ROAD_TILE_M; d < length - ROAD_TILE_M; d += ROAD_TILE_M) {
      TrackSample s = SurfaceAt(d);
      NearChunk(d).Append(strip, Pose(s.position + s.up * 0.012f, s.rotation, Vec3(1)), band);
    }
  }

  // The seaside: water over the low fields, so the road runs along a
  // causeway with beaches on both sides.
  void BuildSea(LevelGeometry& out) {
    auto water = platform::Material::Create(platform::shader::Water, Rgba::Hex(0x3FC1F0), "sea");
    water->SetColour(platform::prop::ShallowColor, Rgba::Hex(0x5FE0F0, 0.75f));
    water->SetColour(platform::prop::DeepColor, Rgba::Hex(0x1E7FD8, 0.9f));
    water->SetColour(platform::prop::FoamColor, Rgba::Hex(0xFFFFFF));
    water->SetFloat(platform::prop::WaveHeight, 0.15f);
    water->SetFloat(platform::prop::WaveLength, 6.0f);
    water->SetFloat(platform::prop::WaveSpeed, 1.2f);
    MeshBuilder b;
    b.Append(platform::MakePlane({1400, 1400}, 70, 70),
             Pose({groundCentre_.x, waterY_, groundCentre_.y}, platform::Identity(), Vec3(1)));
    out.ground.push_back({"Sea", b.BuildShared("sea"), water});
  }

  // ---- start line and finish arch ----
  void BuildStartAndFinish() {
    const float length = road_.Length();
    const float start = static_cast<float>(level_.track.startShift) * length;
    TrackSample s = SurfaceAt(std::min(length, start + 2.0f));
    NearChunk(start).Append(platform::MakeBox({2 * surfaceHalf_, 0.03f, 0.35f}), Pose(s.position, s.rotation, Vec3(1)),
                            Rgba::Hex(0xFFFFFF));

    // A finale brings its own ending: no finish arch in front of it.
    if (level_.finale.kind != FinaleKind::None) return;
    const float finish = std::max(0.0f, length - FINISH_BEFORE_END_M);
    TrackSample f = SurfaceAt(finish);
    MeshBuilder& chunk = NearChunk(finish);
    const Quat yaw = platform::LookRotation(Flat(f.forward));
    const float width = 2 * edge_ + 1.4f;
    platform::Mesh arch = platform::MakeExtrusion(platform::ArchOutline(width, 5.2f, 0.7f, 20), 0.8f);
    chunk.Append(arch, Pose(f.position - Vec3(0, 0.2f, 0), yaw, Vec3(1)), palette_.arch);
    // Banner across the top and a chequered line on the road.
    chunk.Append(platform::MakeRoundedBox({width * 0.55f, 0.9f, 0.3f}, 0.2f, 3),
                 Pose(f.position + Vec3(0, 4.4f, 0) + yaw * Vec3(0, 0, -0.5f), yaw, Vec3(1)), Rgba::Hex(0xFFFFFF));
    const int squares = std::max(4, static_cast<int>(2 * surfaceHalf_ / 0.5f));
    const float sq = 2 * surfaceHalf_ / squares;
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k < squares; ++k) {
        Vec3 local{-surfaceHalf_ + (k + 0.5f) * sq, 0.015f, (row - 0.5f) * sq};
        chunk.Append(platform::MakeBox({sq, 0.03f, sq}), Pose(f.position + f.rotation * local, f.rotation, Vec3(1)),
                     (k + row) % 2 ? Rgba::Hex(0x222222) : Rgba::Hex(0xFFFFFF));
      }
  }

  // ---- path blockers: a hedge down the middle of the road ----
  void BuildBlockers(LevelGeometry& out) {
    const float length = road_.Length();
    const float rw = level_.track.roadWidth;
    for (const auto& blocker : level_.blockers) {
      float from = blocker.at * length;
      float to = std::min(length, from + blocker.length);
      TrackSample mid = SurfaceAt((from + to) * 0.5f);
      BlockerPlacement place;
      place.rotation = mid.rotation;
      place.position = mid.position + Vec3(0, 1.0f, 0);
      place.size = {2 * (edge_ + 1.0f), 4.0f, std::max(0.5f, to - from)};
      out.blockers.push_back(place);

      // The band -startVal..startVal is closed to her; the hedge fills it,
      // leaving room for her body and a hand's breadth at its edge.
      const float half = blocker.startVal * rw - BLOCKER_BODY_HALF_M - BLOCKER_GAP_M;
      if (half < 0.2f) continue;
      // The blocker takes her where its stretch begins and pulls her aside;
      // the hedge starts where she has got out of its way, so a player who
      // did not steer never runs through it.
      float lead = 0;
      if (feel_.playerSpeed > 0) {
        const float clear = (half + BLOCKER_BODY_HALF_M) / rw;
        lead = feel_.playerSpeed * game::steering::SecondsToClearBlocker({blocker.startVal, blocker.width}, clear,
                                                                        feel_.shiftSpeed, feel_.shiftRate);
      }
      platform::Mesh hedge = platform::MakeRoundedBox({2 * half, 0.8f, 1.5f}, 0.3f, 3);
      const float first = from + lead + 0.8f;
      for (float d = first; d <= to - 0.7f; d += 1.6f) {
        TrackSample s = SurfaceAt(d);
        NearChunk(d).Append(hedge, Pose(s.position + Vec3(0, 0.38f, 0), s.rotation, Vec3(1)), Rgba::Hex(0x3E9E4E));
        if (static_cast<int>((d - first) / 1.6f) % 2 == 0)
          NearChunk(d).Append(SceneryMesh("flowers", static_cast<int>(d)), Pose(s.position + Vec3(0, 0.72f, 0), s.rotation,
                                                                           Vec3(std::min(1.0f, half * 0.8f), 1, 0.8f)));
      }
    }
  }

  // ---- scenery rules ----
  void BuildScenery(LevelGeometry& out) {
    const float length = road_.Length();
    for (size_t r = 0; r < level_.scenery.size(); ++r) {
      const SceneryData& rule = level_.scenery[r];
      // One stream per rule: editing one rule leaves the others where they were.
      platform::Random rng(static_cast<uint64_t>(level_.seed) * 1000003u + r * 7919u + 17u);
      const SceneryPlacement how = SceneryPlacementOf(rule.kind);
      const bool single = rule.every <= 0 || rule.from == rule.to;
      const bool regular = how.facing == SceneryPlacement::Facing::Along || rule.kind == "lamp";
      struct Spot {
        float distance;
        int side;
      };
      std::vector<Spot> spots;
      if (single) {
        if (rule.side == 0) {
          spots.push_back({rule.from * length, 1});
          spots.push_back({rule.from * length, -1});
        } else {
          spots.push_back({rule.from * length, rule.side});
        }
      } else {
        int i = 0;
        for (float d = rule.from * length; d <= rule.to * length + 0.001f; d += rule.every, ++i)
          spots.push_back({d, rule.side != 0 ? rule.side : (i % 2 == 0 ? 1 : -1)});
      }
      for (const Spot& spot : spots) {
        float d = spot.distance;
        if (!regular && !single) d += rng.Range(-0.3f, 0.3f) * rule.every;
        d = std::clamp(d, 0.0f, length);
        const float offset = rng.Range(rule.offsetMin, rule.offsetMax);
        const float scale = rng.Range(rule.scaleMin, rule.scaleMax);
        const int variant = rng.Range(0, SceneryVariantCount(rule.kind));
        const float yawJitter = rng.Range(0.0f, 360.0f);
        const float lift = rng.Range(0.0f, 1.0f) * how.heightAboveGroundM * 0.4f;
        if (scale <= 0) continue;

        TrackSample s = SurfaceAt(d);
        const Vec3 forward = Flat(s.forward);
        const Vec3 right = Flat(s.rotation * platform::axis::Right);
        // A standing prop's footprint keeps off the road it is placed from: a
        // big hill (10 m a scale) set closer than its radius would swell up
        // over the road's edge, between the chase camera and her.
        const float wanted = edge_ + (how.heightAboveGroundM <= 0 ? std::max(offset, how.footprintM * scale) : offset);
        Vec3 p = s.position + right * (spot.side * wanted);
        p.y = 0;
        if (how.heightAboveGroundM <= 0 && KeptOut(p, how.footprintM * scale)) {
          ++out.droppedProps;
          continue;
        }
        if (how.heightAboveGroundM <= 0) {
          // Another stretch of the track (inside a bend) may pass closer
          // than the one it was placed from: keep it off that road.
          float dist, roadY;
          ground_.Nearest({p.x, p.z}, dist, roadY);
          if (dist < wanted - 0.5f && dist < edge_ + how.footprintM * scale) {
            ++out.droppedProps;
            continue;
          }
        }
        const float groundY = ground_.HeightAt({p.x, p.z});
        if (how.heightAboveGroundM <= 0 && (groundY < waterY_ + 0.2f || InWater(out, p))) {
          ++out.droppedProps;
          continue;
        }
        p.y = groundY - how.sinkM * scale + how.heightAboveGroundM + lift;

        Quat rotation;
        switch (how.facing) {
          case SceneryPlacement::Facing::Along: rotation = platform::LookRotation(forward); break;
          case SceneryPlacement::Facing::Road:
            rotation = platform::LookRotation(-right * static_cast<float>(spot.side)) *
                       platform::AngleAxis(rng.Range(-8.0f, 8.0f), platform::axis::Up);
            break;
          case SceneryPlacement::Facing::Random: rotation = platform::AngleAxis(yawJitter, platform::axis::Up); break;
        }
        const float shade = how.facing == SceneryPlacement::Facing::Random ? rng.Range(0.9f, 1.0f) : 1.0f;
        // Hills take on the colour of the theme's fields.
        const Rgba tint = rule.kind == "hill" ? HillTint(level_.theme) : Rgba(1, 1, 1, 1);
        const bool far = offset > FAR_OFFSET_M || how.heightAboveGroundM > 0 || rule.kind == "castle" ||
                         rule.kind == "hill";
        if (!rule.motion.empty()) {
          out.movingScenery.push_back({rule.kind, variant, rule.motion, {p, rotation}, scale,
                                       Rgba(shade * tint.r, shade * tint.g, shade * tint.b, 1)});
          ++out.propCount;
          continue;
        }
        MeshBuilder& into = far ? far_ : NearChunk(d);
        into.Append(SceneryMesh(rule.kind, variant), Pose(p, rotation, Vec3(scale)), Rgba(shade * tint.r, shade * tint.g, shade * tint.b, 1));
        ++out.propCount;
      }
    }
  }

  // ---- track features ----
  void PlaceFeatures(LevelGeometry& out) {
    const float rw = level_.track.roadWidth;
    for (const ItemData& item : level_.items) out.items.push_back(OnRoad(item.distanceM, item.shift * rw));
    for (const CloudData& cloud : level_.clouds) out.clouds.push_back(OnRoad(cloud.distanceM, cloud.shift * rw));
    for (const DecorationData& d : level_.decorations) {
      FeaturePlacement place = Beside(d.distanceM, d.side, d.offsetM, 0);
      place.position.y += d.heightM;
      out.decorations.push_back(place);
    }
    for (const WaterData& w : level_.water) {
      // The near shore `offset` beyond the road edge; the surface just above
      // the highest ground it covers, so no field pokes through it.
      FeaturePlacement place = Beside(w.distanceM, w.side, w.offsetM + w.sizeM.x * 0.5f, 0);
      // Laid along the track: its x across the road, its z along it, as the size reads.
      place.rotation = platform::LookRotation(Flat(SurfaceAt(w.distanceM).forward));
      const Vec3 across = place.rotation * platform::axis::Right, along = place.rotation * platform::axis::Forward;
      float top = place.position.y;
      for (float i : {-0.5f, 0.0f, 0.5f})
        for (float j : {-0.5f, 0.0f, 0.5f}) {
          Vec3 p = place.position + across * (i * w.sizeM.x) + along * (j * w.sizeM.y);
          top = std::max(top, ground_.HeightAt({p.x, p.z}));
        }
      place.position.y = top + 0.04f;
      out.water.push_back(place);
    }
  }

  // ---- ground kept free for the finale and the choices ----
  // A level-space rectangle along the road's direction at a place on the track.
  struct KeepOut {
    Vec2 origin, along;  // along: unit, flat
    float fromM, toM, halfAcrossM;
  };

  void AddKeepOut(float distance, float fromM, float toM, float halfAcrossM) {
    TrackSample s = SurfaceAt(distance);
    const Vec3 f = Flat(s.forward);
    keepOut_.push_back({{s.position.x, s.position.z}, {f.x, f.z}, fromM, toM, halfAcrossM});
  }

  void MarkKeepOut() {
    const FinaleData& finale = level_.finale;
    if (finale.kind == FinaleKind::SecurityPost) {
      // Post, stairs, hill and castle: the castle's grounds end ~70 m past the line.
      AddKeepOut(finale.lineM, -4, 85, edge_ + 16);
    } else if (finale.kind == FinaleKind::Coach) {
      const float reach = coach_finale::POINT_TO_COACH_M + coach_finale::COACH_TO_LINE_M + finale.coach.stripLengthM +
                          coach_finale::STRIP_TO_END_M + 10;
      AddKeepOut(finale.lineM, -4, reach, edge_ + 7);
    }
    for (const RoomPairParams& r : level_.rooms)
      AddKeepOut(r.at * road_.Length(), -rooms::ROOM_WIDTH_M * 0.5f - 1.5f, rooms::ROOM_WIDTH_M * 0.5f + 1.5f,
                 edge_ + rooms::ROOM_GAP_M + rooms::ROOM_DEPTH_M + 2);
    for (const DoorPairParams& d : level_.doors) AddKeepOut(d.at * road_.Length(), -2, 2, edge_ + 2.5f);
  }

  bool KeptOut(Vec3 p, float footprintM) const {
    for (const KeepOut& k : keepOut_) {
      const Vec2 d = Vec2(p.x, p.z) - k.origin;
      const float along = glm::dot(d, k.along);
      const float across = std::fabs(d.x * k.along.y - d.y * k.along.x);
      if (along > k.fromM - footprintM && along < k.toM + footprintM && across < k.halfAcrossM + footprintM)
        return true;
    }
    return false;
  }

  // Whether a point lies on one of the level's ponds (or a metre round it).
  bool InWater(const LevelGeometry& out, Vec3 p) const {
    for (size_t i = 0; i < out.water.size() && i < level_.water.size(); ++i) {
      const FeaturePlacement& w = out.water[i];
      const Vec3 d = p - w.position;
      const float across = glm::dot(d, w.rotation * platform::axis::Right);
      const float along = glm::dot(d, w.rotation * platform::axis::Forward);
      if (std::fabs(across) < level_.water[i].sizeM.x * 0.5f + 1 && std::fabs(along) < level_.water[i].sizeM.y * 0.5f + 1)
        return true;
    }
    return false;
  }

  // On the road surface, `acrossM` right of the centre line, turned with the track.
  FeaturePlacement OnRoad(float distance, float acrossM) const {
    TrackSample s = SurfaceAt(distance);
    return {s.position + s.rotation * Vec3(acrossM, 0, 0), s.rotation};
  }

  // `offset` metres beyond the road edge on `side` (negative: over the
  // road), standing on the ground or the road, level and facing the road.
  FeaturePlacement Beside(float distance, int side, float offset, float lift) const {
    TrackSample s = SurfaceAt(distance);
    const Vec3 right = Flat(s.rotation * platform::axis::Right);
    Vec3 p = s.position + right * (static_cast<float>(side) * (edge_ + offset));
    p.y = offset < 0 ? s.position.y : ground_.HeightAt({p.x, p.z});
    p.y += lift;
    return {p, platform::LookRotation(-right * static_cast<float>(side))};
  }

  const LevelData& level_;
  SteeringFeel feel_;
  Palette palette_;
  SplinePath road_;  // the road surface: the track curve raised by the path height
  float surfaceHalf_;
  float edge_;       // outer edge of the kerbs
  GroundShape ground_;
  std::vector<MeshBuilder> near_;
  MeshBuilder far_;
  std::shared_ptr<platform::Material> propsMaterial_, groundMaterial_;
  Vec2 groundCentre_{0};
  std::vector<KeepOut> keepOut_;
  float waterY_ = std::numeric_limits<float>::lowest();  // props below it would stand in the sea
};

}  // namespace

// ---- ground shape ----

GroundShape::GroundShape(const SplinePath& roadSurface, float roadHalfWidthM) : halfWidth_(roadHalfWidthM) {
  const float length = roadSurface.Length();
  const int steps = std::max(1, static_cast<int>(std::ceil(length / LINE_STEP_M)));
  lowestY_ = std::numeric_limits<float>::max();
  for (int i = 0; i <= steps; ++i) {
    Vec3 p = roadSurface.PositionAt(static_cast<double>(i) / steps);
    line_.push_back(p);
    lowestY_ = std::min(lowestY_, p.y - GROUND_UNDER_ROAD_M);
  }
}

void GroundShape::Nearest(Vec2 xz, float& distanceM, float& roadY) const {
  float best = std::numeric_limits<float>::max();
  roadY = line_.empty() ? 0 : line_[0].y;
  for (size_t i = 0; i + 1 < line_.size(); ++i) {
    Vec2 a{line_[i].x, line_[i].z}, b{line_[i + 1].x, line_[i + 1].z};
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(xz - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec2 q = a + ab * t;
    float d2 = glm::dot(xz - q, xz - q);
    if (d2 < best) {
      best = d2;
      roadY = line_[i].y + (line_[i + 1].y - line_[i].y) * t;
    }
  }
  distanceM = std::sqrt(best);
}

float GroundShape::HeightAt(Vec2 xz) const {
  float d, roadY;
  Nearest(xz, d, roadY);
  const float nearY = roadY - GROUND_UNDER_ROAD_M;
  const float fieldY = std::max(lowestY_ - FIELD_DROP_M, nearY - FIELD_DROP_M);
  const float t = platform::SmoothStep01((d - halfWidth_ - 1.0f) / FIELD_EASE_M);
  return platform::Lerp(nearY, fieldY, t) + t * Undulation(xz);
}

std::shared_ptr<const LevelGeometry> MakeLevelGeometry(const LevelData& level, const SteeringFeel& feel) {
  return Geometry(level, feel).Build();
}

}  // namespace content
