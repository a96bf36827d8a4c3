// The track ribbon: a surface with kerbs (and optionally side walls) swept
// along a SplinePath by distance.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/math/spline_path.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace platform {
namespace {

// Road sections: where the path is sampled, and its frame there.
struct Section {
  float distance;  // metres from the path start
  Vec3 centre, right, up;
};

RoadOptions Checked(RoadOptions o) {
  const RoadOptions defaults;
  auto fix = [](float& value, float fallback, bool bad, const char* field) {
    if (!bad) return;
    Log::Warning("render", std::string("road mesh: ") + field + " = " + std::to_string(value) +
                               " is not usable; using " + std::to_string(fallback));
    value = fallback;
  };
  fix(o.widthM, defaults.widthM, !(o.widthM > 0.0f), "widthM");
  fix(o.stepM, defaults.stepM, !(o.stepM > 0.0f), "stepM");
  fix(o.uvLengthM, defaults.uvLengthM, !(o.uvLengthM > 0.0f), "uvLengthM");
  fix(o.kerbWidthM, 0.0f, !(o.kerbWidthM >= 0.0f), "kerbWidthM");
  fix(o.kerbHeightM, 0.0f, !(o.kerbHeightM >= 0.0f), "kerbHeightM");
  fix(o.skirtDepthM, 0.0f, !(o.skirtDepthM >= 0.0f), "skirtDepthM");
  fix(o.kerbStripeM, 0.0f, !(o.kerbStripeM >= 0.0f), "kerbStripeM");
  return o;
}

Section SectionAt(const SplinePath& path, float distance) {
  const TrackSample s = path.Sample(path.PercentAtDistance(distance));
  return {distance, s.position, s.rotation * axis::Right, s.up};
}

// One flat band of the cross-section, from `from` to `to` in (across,
// height) metres relative to the centre line, with its outward normal in
// the same plane; swept along `sections`. `colourAt` gives the colour of the
// stretch starting at a section; where it changes the band starts fresh
// vertices so stripes have hard ends.
template <class ColourAt>
void AddBand(MeshBuilder& b, const std::vector<Section>& sections, Vec2 from, Vec2 to, Vec2 normal,
             float uvLengthM, ColourAt colourAt) {
  if (sections.size() < 2) return;
  // Quad (from_k, to_k, to_k+1, from_k+1) is counter-clockwise seen from
  // outside when the band direction turned clockwise opposes the normal
  // (see mesh.h: the plain cross product points inward); otherwise swap.
  const Vec2 d = to - from;
  const bool swap = glm::dot(Vec2(d.y, -d.x), normal) > 0.0f;
  auto emit = [&](const Section& s, Rgba colour, uint32_t& first) {
    const Vec3 n = s.right * normal.x + s.up * normal.y;
    const float v = s.distance / uvLengthM;
    first = b.AddVertex(s.centre + s.right * from.x + s.up * from.y, n, {0.0f, v}, colour);
    b.AddVertex(s.centre + s.right * to.x + s.up * to.y, n, {1.0f, v}, colour);
  };
  Rgba colour = colourAt(0);
  uint32_t prev;
  emit(sections[0], colour, prev);
  for (size_t k = 1; k < sections.size(); ++k) {
    uint32_t cur;
    emit(sections[k], colour, cur);
    const uint32_t a = prev, c = prev + 1, e = cur + 1, f = cur;
    if (swap)
      b.AddQuad(c, a, f, e);
    else
      b.AddQuad(a, c, e, f);
    if (k + 1 < sections.size()) {
      const Rgba next = colourAt(k);
      if (next != colour) {
        colour = next;
        emit(sections[k], colour, cur);
      }
    }
    prev = cur;
  }
}

std::vector<Section> Sections(const SplinePath& path, float start, float end, float step,
                              const std::vector<float>& extraCuts) {
  std::vector<float> cuts;
  const int n = std::max(1, static_cast<int>(std::ceil((end - start) / step - 1e-4f)));
  for (int k = 0; k <= n; ++k) cuts.push_back(start + (end - start) * static_cast<float>(k) / n);
  for (float c : extraCuts)
    if (c > start && c < end) cuts.push_back(c);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float a, float b) { return b - a < 1e-4f; }), cuts.end());
  std::vector<Section> out;
  out.reserve(cuts.size());
  for (float c : cuts) out.push_back(SectionAt(path, c));
  return out;
}

}  // namespace

Mesh MakeRoad(const SplinePath& path, const RoadOptions& raw) {
  const RoadOptions o = Checked(raw);
  const float length = path.Length();
  const float start = std::clamp(o.startM, 0.0f, length);
  const float end = o.endM < 0.0f ? length : std::clamp(o.endM, start, length);
  MeshBuilder b;
  if (end - start <= 1e-4f) return b.Build("Road");

  const std::vector<Section> main = Sections(path, start, end, o.stepM, {});
  const float half = o.widthM * 0.5f;
  auto constant = [](Rgba c) { return [c](size_t) { return c; }; };
  AddBand(b, main, {-half, 0}, {half, 0}, {0, 1}, o.uvLengthM, constant(o.surfaceColour));

  if (o.kerbStyle == RoadOptions::KerbStyle::Submesh) b.BeginSubmesh();
  const float kw = o.kerbWidthM, kh = o.kerbHeightM, skirt = o.skirtDepthM;
  if (kw > 0.0f) {
    // Stripe boundaries become extra sections, so each stripe has square ends.
    std::vector<float> stripeCuts;
    if (o.kerbStripeM > 0.0f)
      for (float s = std::ceil(start / o.kerbStripeM) * o.kerbStripeM; s < end; s += o.kerbStripeM)
        stripeCuts.push_back(s);
    const std::vector<Section> kerb = Sections(path, start, end, o.stepM, stripeCuts);
    auto stripe = [&](size_t k) {
      if (o.kerbStripeM <= 0.0f) return o.kerbColourA;
      const float mid = 0.5f * (kerb[k].distance + kerb[std::min(k + 1, kerb.size() - 1)].distance);
      return static_cast<long>(std::floor(mid / o.kerbStripeM)) % 2 == 0 ? o.kerbColourA : o.kerbColourB;
    };
    for (float side : {-1.0f, 1.0f}) {
      const float in = side * half, out = side * (half + kw);
      if (kh > 0.0f) AddBand(b, kerb, {in, 0}, {in, kh}, {-side, 0}, o.uvLengthM, stripe);  // faces the road
      AddBand(b, kerb, {in, kh}, {out, kh}, {0, 1}, o.uvLengthM, stripe);                    // top
      if (kh > 0.0f) AddBand(b, kerb, {out, kh}, {out, 0}, {side, 0}, o.uvLengthM, stripe);   // outside
    }
  }
  if (skirt > 0.0f) {
    const float edge = half + kw;
    for (float side : {-1.0f, 1.0f})
      AddBand(b, main, {side * edge, 0}, {side * edge, -skirt}, {side, 0}, o.uvLengthM, constant(o.skirtColour));
    AddBand(b, main, {edge, -skirt}, {-edge, -skirt}, {0, -1}, o.uvLengthM, constant(o.skirtColour));
  }
  return b.Build("Road");
}

}  // namespace platform
