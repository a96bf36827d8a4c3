/*
 * Bakes one glyph into a signed distance field of one byte per texel, with onEdge as the value on
 * the outline. BakeGlyphSdf pads the glyph's bitmap box, has Flatten turn the curves into line
 * segments, and measures each texel's distance to the nearest segment. A second sweep over the
 * same segments finds which texels lie inside, and that decides the sign.
 */
#include "platform/backend/gles/glyph_sdf.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kFlatnessPx = 0.02f;  // largest distance of a flattened curve from the true one

struct Point {
  float x, y;
};
struct Segment {
  Point a, b;
};
// A place where the outline crosses a texel row; winding is +1 for a segment running down and -1
// for one running up.
struct Crossing {
  float x;
  int winding;
};

// Appends the outline as line segments in pixel space (x right, y down, the
// glyph's origin at 0).
void Flatten(const stbtt_vertex* v, int count, float scale, std::vector<Segment>& out) {
  // Font units have y pointing up, hence the minus sign.
  auto at = [scale](float x, float y) { return Point{x * scale, -y * scale}; };
  Point start{0, 0}, pen{0, 0};
  auto lineTo = [&](Point p) {
    if (p.x != pen.x || p.y != pen.y) out.push_back({pen, p});
    pen = p;
  };
  auto close = [&] { lineTo(start); };
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& e = v[i];
    const Point p = at(e.x, e.y);
    switch (e.type) {
      case STBTT_vmove:
        // A move ends the contour before it. For the first move pen and start are both 0, so
        // nothing is added.
        close();
        start = pen = p;
        break;
      case STBTT_vline:
        lineTo(p);
        break;
      case STBTT_vcurve: {
        const Point c = at(e.cx, e.cy), p0 = pen;
        // A quadratic's chords of n equal steps stray at most |p0 - 2c + p1| / (8 n^2).
        const float bend = std::hypot(p0.x - 2 * c.x + p.x, p0.y - 2 * c.y + p.y);
        // A bend of 1 px gives sqrt(1 / 0.16) = 2.5, so 3 chords, which stray at most 1 / 72 =
        // 0.014 px. A bend of 0 still gets one chord, and 64 limits the work on huge curves.
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / (8 * kFlatnessPx)))), 1, 64);
        for (int k = 1; k <= n; ++k) {
          const float t = static_cast<float>(k) / static_cast<float>(n), u = 1 - t;
          // The last chord ends on p itself, not on a rounded evaluation of it, so the next
          // segment joins without a gap.
          lineTo(k == n ? p : Point{u * u * p0.x + 2 * u * t * c.x + t * t * p.x, u * u * p0.y + 2 * u * t * c.y + t * t * p.y});
        }
        break;
      }
      case STBTT_vcubic: {
        const Point c1 = at(e.cx, e.cy), c2 = at(e.cx1, e.cy1), p0 = pen;
        // Bounded by the larger second difference of the control polygon (3/4 of it per n^2).
        const float bend = std::max(std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y),
                                    std::hypot(c1.x - 2 * c2.x + p.x, c1.y - 2 * c2.y + p.y));
        // A bend of 1 px gives sqrt(0.75 / 0.02) = 6.1, so 7 chords.
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75f * bend / kFlatnessPx))), 1, 64);
        for (int k = 1; k <= n; ++k) {
          const float t = static_cast<float>(k) / static_cast<float>(n), u = 1 - t;
          const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
          lineTo(k == n ? p
                        : Point{w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * p.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * p.y});
        }
        break;
      }
      default:
        break;
    }
  }
  // No move follows the last contour, so it is closed here. An open one would leave the winding
  // unbalanced on some rows.
  close();
}

}  // namespace

bool BakeGlyphSdf(const stbtt_fontinfo& font, int glyph, float scale, int paddingPx, int onEdge, float valuePerPx,
                  GlyphField& out) {
  out = {};
  if (scale <= 0) return false;
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  // A glyph without ink, such as a space, has an empty box; the result is false with `out` already
  // reset.
  if (ix0 == ix1 || iy0 == iy1) return false;
  // The padding goes on all four sides: a 10 x 12 box with padding 4 becomes 18 x 20.
  ix0 -= paddingPx;
  iy0 -= paddingPx;
  ix1 += paddingPx;
  iy1 += paddingPx;
  const int w = ix1 - ix0, h = iy1 - iy0;

  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&font, glyph, &vertices);
  std::vector<Segment> segments;
  Flatten(vertices, count, scale, segments);
  stbtt_FreeShape(&font, vertices);

  // Texel (x, y) samples pixel space at (ix0 + x + 0.5, iy0 + y + 0.5).
  for (Segment& s : segments) {
    // After this shift texel (x, y) samples at exactly (x, y), so both sweeps below can use plain
    // indices as coordinates.
    s.a = {s.a.x - static_cast<float>(ix0) - 0.5f, s.a.y - static_cast<float>(iy0) - 0.5f};
    s.b = {s.b.x - static_cast<float>(ix0) - 0.5f, s.b.y - static_cast<float>(iy0) - 0.5f};
  }

  // Nearest distance, squared; beyond the padding (plus a texel) the value
  // is clamped whatever the distance, so no segment needs to look further.
  const float reach = static_cast<float>(paddingPx) + 1.0f;
  // With padding 4 the reach is 5 and each texel starts at 25. Keeping squares allows comparing
  // without a root, which is taken once per texel at the end.
  std::vector<float> nearest(static_cast<size_t>(w) * h, reach * reach);
  for (const Segment& s : segments) {
    const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const float len2 = dx * dx + dy * dy;
    // A segment without length gets t = 0 below and is measured as a point, with no division by
    // zero.
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    // Only texels within reach of the segment's bounding box are visited, cut to the field.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(s.a.x, s.b.x) - reach)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(s.a.x, s.b.x) + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(s.a.y, s.b.y) - reach)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(s.a.y, s.b.y) + reach)));
    for (int y = y0; y <= y1; ++y) {
      float* row = nearest.data() + static_cast<size_t>(y) * w;
      const float py = static_cast<float>(y) - s.a.y;
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) - s.a.x;
        // t is the nearest point's place along the segment, held to its ends. For a segment from
        // (0, 0) to (10, 0), texel (3, 2) gives t = 0.3 and a squared distance of 4; texel (13, 2)
        // stops at t = 1 and gives 9 + 4 = 13.
        const float t = std::clamp((px * dx + py * dy) * inv, 0.0f, 1.0f);
        const float ex = px - t * dx, ey = py - t * dy;
        row[x] = std::min(row[x], ex * ex + ey * ey);
      }
    }
  }

  // Inside or out by the non-zero winding of the outline, row by row.
  out.width = w;
  out.height = h;
  out.left = ix0;
  out.top = iy0;
  out.pixels.resize(static_cast<size_t>(w) * h);
  std::vector<Crossing> crossings;
  for (int y = 0; y < h; ++y) {
    const float fy = static_cast<float>(y);
    crossings.clear();
    for (const Segment& s : segments) {
      // A horizontal segment does not change the winding along a row, and would divide by zero
      // below.
      if (s.a.y == s.b.y) continue;
      const bool down = s.b.y > s.a.y;
      const float lo = down ? s.a.y : s.b.y, hi = down ? s.b.y : s.a.y;
      // The upper end counts and the lower does not. Where segments spanning 2..5 and 5..8 meet,
      // row 5 is crossed once; counting both would upset the winding.
      if (fy < lo || fy >= hi) continue;
      crossings.push_back({s.a.x + (fy - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y), down ? 1 : -1});
    }
    // The sweep below moves through the crossings once, left to right, so they must be in order of
    // x.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    // Both carry over from texel to texel: a crossing at x = 2.5 takes effect from texel 3
    // onwards.
    size_t next = 0;
    int winding = 0;
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x);
      while (next < crossings.size() && crossings[next].x < fx) winding += crossings[next++].winding;
      const size_t i = static_cast<size_t>(y) * w + x;
      const float d = std::sqrt(nearest[i]);
      // With onEdge 128 and valuePerPx 32, a texel 2 px inside gets 192 and one 2 px outside 64;
      // at 5 px outside the result is -32, which is clamped to 0.
      const float value = static_cast<float>(onEdge) + valuePerPx * (winding != 0 ? d : -d);
      out.pixels[i] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }
  }
  return true;
}

}  // namespace platform
