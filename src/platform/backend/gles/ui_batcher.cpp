/*
 * Collects rectangles, images and text as quads in one vertex list, then draws them in order with
 * one shader, blended over what is already there. Begin or BeginWorld empties the list and picks
 * the transform, the Add calls append four vertices per quad, and End uploads and draws. A batch
 * records the index of its first quad and runs up to the next batch's, so a batch has to be
 * current before its quads are appended. Edges, borders, outlines and shadows are computed in the
 * fragment shader from distances, which is why the code here keeps converting between local units
 * and screen pixels.
 */
#include "platform/backend/gles/ui_batcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/gl_debug.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// Floats because the mode travels as a vertex attribute; the fragment shader rounds it back to an
// integer.
constexpr float kModeFlat = 0, kModeImage = 1, kModeText = 2;
constexpr float kAaFringePx = 1.0f;  // shapes are drawn this much larger so their edge can fade out

// Colours leave here multiplied by their alpha, which the fragment shader's mixing and the blend
// function in End both rely on. Shape and clip are flat because a quad's four corners carry the
// same values.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aColour2;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aClipMode;
uniform mat4 uTransform;  // px (or world units) to clip space
out vec2 vUv;
out vec2 vLocal;
out vec4 vColour;
out vec4 vColour2;
flat out vec4 vShape;
flat out vec2 vClipMode;
void main() {
  gl_Position = uTransform * vec4(aPosition, 1.0);
  vUv = aUv;
  vLocal = aLocal;
  vColour = vec4(aColour.rgb * aColour.a, aColour.a);
  vColour2 = vec4(aColour2.rgb * aColour2.a, aColour2.a);
  vShape = aShape;
  vClipMode = aClipMode;
}
)";

// The distance-field constants are spliced in from FontAtlas so the shader
// and the baker cannot disagree.
std::string FragmentShader() {
  // GLSL ES does not turn integers into floats by itself, so the whole number needs the decimal
  // part to be a float literal.
  std::string onEdge = std::to_string(FontAtlas::SDF_ON_EDGE) + ".0";
  std::string perPx = std::to_string(FontAtlas::SDF_VALUE_PER_PX);
  // Text turns the atlas value into bake pixels from the outline, then into screen pixels through
  // vShape.x. Shapes take the larger of the distance to the rounded box and the distance past the
  // fill cut, so a pixel has to be inside both. Cover is 0.5 on the edge, 1 from half a pixel
  // inside and 0 from half a pixel outside. The border colour takes over where the box edge is
  // nearer than vShape.w.
  return R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColour;
in vec4 vColour2;
flat in vec4 vShape;
flat in vec2 vClipMode;
out vec4 fragColour;

// Signed distance to a rounded box centred at the origin, > 0 outside.
float roundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
  // Local units per screen pixel, from how fast the local coordinates change
  // (exact under rotation and uniform scale). Taken before any branch.
  vec2 ddx = dFdx(vLocal), ddy = dFdy(vLocal);
  float unitsPerPx = max(0.5 * (length(vec2(ddx.x, ddy.x)) + length(vec2(ddx.y, ddy.y))), 1e-6);
  int mode = int(vClipMode.y + 0.5);
  if (mode == 2) {
    // Screen px from the glyph outline, > 0 inside.
    float dist = (texture(uAtlas, vUv).r * 255.0 - )" +
         onEdge + ") / " + perPx + R"( * vShape.x;
    float edge = max(vShape.z, 1.0);
    float fill = clamp(dist / edge + 0.5, 0.0, 1.0);
    float outer = clamp((dist + vShape.y) / edge + 0.5, 0.0, 1.0);
    fragColour = vColour * fill + vColour2 * outer * (1.0 - fill);
    return;
  }
  float shapeDist = roundedBox(vLocal, vShape.xy, vShape.z);
  float dist = max(shapeDist, vLocal.x - vClipMode.x);
  float cover = clamp(0.5 - dist / unitsPerPx, 0.0, 1.0);
  vec4 colour = vColour;
  if (mode == 1) colour *= texture(uImage, vUv);
  if (vShape.w > 0.0) colour = mix(colour, vColour2, clamp((shapeDist + vShape.w) / unitsPerPx + 0.5, 0.0, 1.0));
  fragColour = colour * cover;
}
)";
}

// Clamped before scaling so the cast cannot wrap: 1.2 gives 255, and 0.5 gives 127.5, rounded to
// 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Pack(uint8_t (&out)[4], const Rgba& c) {
  out[0] = Channel(c.r), out[1] = Channel(c.g), out[2] = Channel(c.b), out[3] = Channel(c.a);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const UiFrame& f) { return Finite(f.origin) && Finite(f.axisX) && Finite(f.axisY); }

// Pixels to clip space, z dropped: (0, 0) is the bottom-left corner.
Mat4 PixelTransform(int widthPx, int heightPx) {
  // At a width of 800, x = 0 lands on -1, 400 on 0 and 800 on 1.
  Mat4 m(1.0f);
  m[0][0] = 2.0f / static_cast<float>(widthPx);
  m[1][1] = 2.0f / static_cast<float>(heightPx);
  m[2][2] = 0.0f;
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

// The position moves into the frame, so the shape itself spans local (0, 0) to (width, height).
UiFrame FrameOf(const PixelRect& r) { return UiFrame::At({r.x, r.y}); }

}  // namespace

// ---- UiFrame ----

float UiFrame::UnitScale() const { return glm::length(axisX); }

// Corner 0 is the local origin, 3 lies along x and 1 along y; corner 2 is not read, so the quad is
// taken as a parallelogram. An edge 2 long with localSize.x = 200 gives an axisX of length 0.01. A
// zero size gives a zero axis instead of a division by zero.
UiFrame UiFrame::FromCorners(const std::array<Vec3, 4>& corners, Vec2 localSize) {
  UiFrame f;
  f.origin = corners[0];
  f.axisX = localSize.x != 0 ? (corners[3] - corners[0]) / localSize.x : Vec3(0.0f);
  f.axisY = localSize.y != 0 ? (corners[1] - corners[0]) / localSize.y : Vec3(0.0f);
  return f;
}

// ---- set-up ----

bool UiBatcher::Init(gl::ProgramCache& programs) {
  ready_ = programs.Build(program_, "ui_batch", kVertexShader, FragmentShader());
  if (!ready_) return false;
  program_.Use();
  // Sampler units are set once; End binds the atlas to unit 0 and the image to unit 1 to match.
  program_.SetInt("uAtlas", 0);
  program_.SetInt("uImage", 1);
  glUseProgram(0);

  // One white texel, bound in End wherever a batch has no image or there is no valid font texture.
  const uint8_t white[4] = {255, 255, 255, 255};
  white_.UploadRgba8("ui_white", 1, 1, white, {.linear = false});

  vao_.Bind();
  // Goes before the attribute calls, because an attribute remembers the vertex buffer bound at the
  // time it is set.
  vertexBuffer_.Stream(nullptr, 0);
  constexpr int stride = sizeof(Vertex);
  using gl::GlVertexArray;
  GlVertexArray::Attribute(0, 3, GL_FLOAT, false, stride, offsetof(Vertex, x));
  GlVertexArray::Attribute(1, 2, GL_FLOAT, false, stride, offsetof(Vertex, u));
  GlVertexArray::Attribute(2, 2, GL_FLOAT, false, stride, offsetof(Vertex, localX));
  // Normalised, so bytes 0..255 reach the shader as 0..1.
  GlVertexArray::Attribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(Vertex, colour));
  GlVertexArray::Attribute(4, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(Vertex, colour2));
  GlVertexArray::Attribute(5, 4, GL_FLOAT, false, stride, offsetof(Vertex, shape));
  GlVertexArray::Attribute(6, 2, GL_FLOAT, false, stride, offsetof(Vertex, clipX));
  EnsureIndices(1024);
  GlVertexArray::Unbind();
  PLATFORM_GL_CHECK("UiBatcher::Init");
  return true;
}

// The pointers are kept, so both objects have to outlive their use here. The texture is read in
// End: changing it mid-frame also affects text already added.
void UiBatcher::SetFont(const FontAtlas* atlas, const gl::GlTexture* atlasTexture) {
  font_ = atlas;
  fontTexture_ = atlasTexture;
}

// Grows by doubling from at least 1024 quads, so asking for 3000 builds 4096. The indices follow a
// fixed pattern and are rebuilt only on growth.
void UiBatcher::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t grown = std::max<size_t>(indexQuads_, 1024);
  while (grown < quads) grown *= 2;
  std::vector<uint32_t> indices(grown * 6);
  for (size_t q = 0; q < grown; ++q) {
    uint32_t v = static_cast<uint32_t>(q * 4);
    uint32_t* i = &indices[q * 6];
    // Two triangles sharing the diagonal from v to v + 2, which requires the four corners to be
    // added in order around the quad.
    i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v + 2, i[4] = v + 3, i[5] = v;
  }
  // Called with the vertex array bound: the element binding is part of it.
  indexBuffer_.Upload(indices.data(), indices.size() * sizeof(uint32_t), GL_STATIC_DRAW);
  indexQuads_ = grown;
}

// ---- building a frame ----

void UiBatcher::Begin(int widthPx, int heightPx) {
  width_ = widthPx;
  height_ = heightPx;
  world_ = false;
  // The floor of 1 avoids dividing by zero; End draws nothing for such a size.
  transform_ = PixelTransform(std::max(widthPx, 1), std::max(heightPx, 1));
  vertices_.clear();
  batches_.clear();
  // scissorRect_ keeps its old numbers, which SetScissor ignores while this flag is off.
  scissor_ = false;
}

void UiBatcher::BeginWorld(int widthPx, int heightPx, const Mat4& viewProjection) {
  // Runs first because it resets the flag and transform that are set next.
  Begin(widthPx, heightPx);
  world_ = true;
  transform_ = viewProjection;
}

// Screen pixels covered by one local unit along each axis at a point. AddShape and AddTextAligned
// size their fringes and outlines from it and drop what comes back as zero.
Vec2 UiBatcher::PixelsPerUnit(const UiFrame& frame, Vec2 at) const {
  if (!world_) return {glm::length(frame.axisX), glm::length(frame.axisY)};
  // The derivative of the projection at the point, along each axis:
  // d(xy / w) = (d xy * w - xy * d w) / w^2, then NDC to px.
  const Vec4 c = transform_ * Vec4(frame.Map(at), 1.0f);
  // Written as a negation so that NaN fails too; at or behind the eye the division below has no
  // meaning.
  if (!(c.w > 1e-5f)) return {0, 0};
  // Clip space is 2 wide, so one unit covers half the screen: 960 px at a width of 1920.
  const Vec2 halfPx(0.5f * static_cast<float>(width_), 0.5f * static_cast<float>(height_));
  auto along = [&](Vec3 axis) {
    // With w = 0 the axis is treated as a direction and the transform's translation does not touch
    // it.
    const Vec4 d = transform_ * Vec4(axis, 0.0f);
    const Vec2 ndc = (Vec2(d) * c.w - Vec2(c) * d.w) / (c.w * c.w);
    return glm::length(ndc * halfPx);
  };
  return {along(frame.axisX), along(frame.axisY)};
}

// The returned reference holds until the next push_back on batches_.
UiBatcher::Batch& UiBatcher::CurrentBatch() {
  if (batches_.empty()) {
    Batch b;
    b.scissor = scissor_;
    std::copy(std::begin(scissorRect_), std::end(scissorRect_), &b.sx);
    b.firstQuad = QuadCount();
    batches_.push_back(b);
  }
  return batches_.back();
}

void UiBatcher::NeedImage(GLuint texture) {
  Batch& b = CurrentBatch();
  // A batch without an image can adopt one, since its flat quads do not sample it. Images A, B, A
  // in turn still take three batches, because the drawing order is kept.
  if (b.image == 0 || b.image == texture) {
    b.image = texture;
    return;
  }
  // A copy, which carries the scissor over and stays valid when push_back moves the vector's
  // storage.
  Batch next = b;
  next.image = texture;
  next.firstQuad = QuadCount();
  batches_.push_back(next);
}

void UiBatcher::SetScissor(const PixelRect& rect) {
  if (world_) return;  // a screen rectangle means nothing to a quad in 3D
  // Rounded outwards so partly covered pixels stay visible: x = 10.4 with width 5 becomes 10 to
  // 16.
  int x0 = static_cast<int>(std::floor(rect.x)), y0 = static_cast<int>(std::floor(rect.y));
  int x1 = static_cast<int>(std::ceil(rect.x + rect.width)), y1 = static_cast<int>(std::ceil(rect.y + rect.height));
  int wanted[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // Setting the same rectangle again keeps the current batch and saves a draw call.
  if (scissor_ && std::equal(std::begin(wanted), std::end(wanted), scissorRect_)) return;
  scissor_ = true;
  std::copy(std::begin(wanted), std::end(wanted), scissorRect_);
  // Starts with no image, and may stay empty if no quad follows; End skips it then.
  batches_.push_back(Batch{0, true, wanted[0], wanted[1], wanted[2], wanted[3], QuadCount()});
}

void UiBatcher::ClearScissor() {
  if (!scissor_) return;
  scissor_ = false;
  batches_.push_back(Batch{0, false, 0, 0, 0, 0, QuadCount()});
}

void UiBatcher::AddShape(const UiFrame& frame, Vec2 size, const RectStyle& style, float mode, const UvRect& uv) {
  if (!Finite(frame) || !Finite(size) || !(size.x > 0) || !(size.y > 0)) return;
  // A fill that is not finite counts as full, while zero or less draws nothing.
  const float fill = std::isfinite(style.fillAmount) ? std::clamp(style.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (fill <= 0) return;
  const Vec2 half = size * 0.5f;
  // Measured once at the centre and used for the whole quad, also in perspective.
  const Vec2 pxPerUnit = PixelsPerUnit(frame, half);
  const float scaleX = pxPerUnit.x, scaleY = pxPerUnit.y;
  // Squashed to a line, or behind the eye: nothing to see.
  if (!(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) return;
  const float shortHalf = std::min(half.x, half.y);
  const float radius = std::isfinite(style.cornerRadius) ? std::clamp(style.cornerRadius, 0.0f, shortHalf) : 0.0f;
  // Limited to half the shorter side, like the radius: at most 10 for a 100 x 20 rectangle.
  const float border = std::isfinite(style.border) ? std::clamp(style.border, 0.0f, shortHalf) : 0.0f;
  // The fringe (one screen pixel, in local units per axis) lets the edge fade
  // out; the filled part ends at the cut, which the shader smooths too.
  const float fx = kAaFringePx / scaleX, fy = kAaFringePx / scaleY;
  const float x0 = -fx, x1 = size.x * fill + fx, y0 = -fy, y1 = size.y + fy;

  Vertex base{};
  Pack(base.colour2, border > 0 ? style.borderColour : Rgba{0, 0, 0, 0});
  base.shape[0] = half.x, base.shape[1] = half.y, base.shape[2] = radius, base.shape[3] = border;
  // The cut in centred coordinates: width 200 at a fill of 0.25 gives 50 - 100 = -50. At full fill
  // it falls on the right edge.
  base.clipX = size.x * fill - half.x;
  base.mode = mode;
  auto corner = [&](float lx, float ly) {
    Vertex v = base;
    Vec3 p = frame.Map({lx, ly});
    v.x = p.x, v.y = p.y, v.z = p.z;
    // Centred on the full rectangle, as roundedBox expects, so a partial fill keeps the full
    // shape's corners and border.
    v.localX = lx - half.x, v.localY = ly - half.y;
    // Taken against the full size, so a partial fill uncovers part of the image rather than
    // squeezing all of it in.
    v.u = uv.u0 + lx / size.x * (uv.u1 - uv.u0);
    v.v = uv.v0 + ly / size.y * (uv.v1 - uv.v0);
    // Gradients are given at the rectangle's edges; the fringe keeps the edge colour.
    float t = std::clamp(ly / size.y, 0.0f, 1.0f);
    Pack(v.colour, style.gradient ? Lerp(style.bottomColour, style.colour, t) : style.colour);
    vertices_.push_back(v);
  };
  // Bottom-left, bottom-right, top-right, top-left, the order the shared indices are built for.
  corner(x0, y0);
  corner(x1, y0);
  corner(x1, y1);
  corner(x0, y1);
}

void UiBatcher::AddRect(const PixelRect& rect, const RectStyle& style) {
  AddRect(FrameOf(rect), {rect.width, rect.height}, style);
}

void UiBatcher::AddRect(const UiFrame& frame, Vec2 localSize, const RectStyle& style) {
  // Makes sure a batch exists to cover the quad; End draws by batch and would miss it otherwise.
  CurrentBatch();
  AddShape(frame, localSize, style, kModeFlat, UvRect{});
}

void UiBatcher::AddImage(const PixelRect& rect, GLuint image, const UvRect& uv, const RectStyle& style) {
  AddImage(FrameOf(rect), {rect.width, rect.height}, image, uv, style);
}

void UiBatcher::AddImage(const UiFrame& frame, Vec2 localSize, GLuint image, const UvRect& uv,
                         const RectStyle& style) {
  if (image == 0) {
    AddRect(frame, localSize, style);
    return;
  }
  // Comes before the quad is added, because a new batch takes the present quad count as its start.
  NeedImage(image);
  AddShape(frame, localSize, style, kModeImage, uv);
}

// ---- text ----

void UiBatcher::AddGlyphQuads(const UiFrame& frame, float localScale, float pxPerBakePx, Vec2 localOffset,
                              Rgba colour, Rgba colour2, float outlinePx, float edgePx) {
  Vertex base{};
  Pack(base.colour, colour);
  Pack(base.colour2, colour2);
  // For text the shape slots mean something else: screen px per bake px, outline width and edge
  // fade width, the last two in screen px.
  base.shape[0] = pxPerBakePx, base.shape[1] = outlinePx, base.shape[2] = edgePx, base.shape[3] = 0;
  base.mode = kModeText;
  // placed_ is only read, so the shadow pass and the text pass share one layout.
  for (const PlacedGlyph& p : placed_) {
    const Glyph& g = *p.glyph;
    const Vec2 at = p.pen + localOffset;
    const float x0 = at.x + g.left * localScale, x1 = at.x + g.right * localScale;
    const float y0 = at.y + g.bottom * localScale, y1 = at.y + g.top * localScale;
    const float corners[4][4] = {{x0, y0, g.u0, g.v0}, {x1, y0, g.u1, g.v0}, {x1, y1, g.u1, g.v1}, {x0, y1, g.u0, g.v1}};
    for (const auto& c : corners) {
      Vertex v = base;
      const Vec3 at = frame.Map({c[0], c[1]});
      // The snap is in screen pixels, so it is added after mapping; it is zero for world or
      // rotated text.
      v.x = at.x + p.snapPx.x, v.y = at.y + p.snapPx.y, v.z = at.z;
      v.u = c[2], v.v = c[3];
      vertices_.push_back(v);
    }
  }
}

void UiBatcher::AddTextAligned(const UiFrame& frame, Vec2 localOrigin, std::string_view utf8, const TextStyle& style,
                               float alignFraction) {
  if (font_ == nullptr || fontTexture_ == nullptr || utf8.empty()) return;
  if (!Finite(frame) || !Finite(localOrigin) || !std::isfinite(style.size) || !(style.size > 0)) return;
  // Measured at the line start: text is small against its distance.
  const float unitScale = PixelsPerUnit(frame, localOrigin).x;
  if (!(unitScale > 0) || !std::isfinite(unitScale)) return;
  CurrentBatch();
  const float localScale = FontAtlas::ScaleFor(style.size);  // local units per bake px
  const float pxPerBakePx = localScale * unitScale;
  // In local units, the same as the baseline it is later subtracted from.
  const float lineStep = font_->LineMetrics(style.face, style.size).LineHeight() * style.lineSpacing;
  // Only an unrotated screen frame has whole pixels to snap to; snapping the
  // line start keeps small text from blurring across pixel boundaries.
  const bool snap = !world_ && frame.AxisAligned();
  placed_.clear();
  float baseline = localOrigin.y;
  size_t start = 0;
  while (true) {
    size_t end = utf8.find('\n', start);
    std::string_view line = utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    float width = font_->MeasureLineWidth(style.face, line, style.size);
    float left = localOrigin.x - width * alignFraction;
    Vec2 snapPx{0, 0};
    if (snap) {
      // A start at 10.3 gives a snap of -0.3. The whole line shifts by that amount, so the spacing
      // between its glyphs does not change.
      const Vec2 p(frame.Map({left, baseline}));
      snapPx = Vec2(std::round(p.x), std::round(p.y)) - p;
    }
    font_->LayoutLine(style.face, line, style.size, [&](const Glyph& g, float pen) {
      // Keeps the glyph's address until AddGlyphQuads has run, so LayoutLine has to pass glyphs
      // that outlive the callback.
      if (g.HasQuad()) placed_.push_back({&g, {left + pen, baseline}, snapPx});
    });
    if (end == std::string_view::npos) break;
    start = end + 1;
    // Local y points up, so the next line lies lower.
    baseline -= lineStep;
  }

  // The distance field reaches SDF_PADDING_PX bake px beyond the ink; an
  // outline or blur wider than that would be cut at the quad's edge.
  const float reachPx = (FontAtlas::SDF_PADDING_PX - 1) * pxPerBakePx;
  const float outlinePx = std::isfinite(style.outline) ? std::clamp(style.outline * unitScale, 0.0f, reachPx) : 0.0f;
  const Rgba outlineColour = outlinePx > 0 ? style.outlineColour : Rgba{0, 0, 0, 0};
  // Added before the text so that the text blends over it.
  if (style.shadowColour.a > 0 && Finite(style.shadowOffset)) {
    // The fade is centred on the outline's edge, so half of it lies outside, hence the factor 2.
    // With a reach of 6 and an outline of 2 the softness may be 8, of which 4 goes outwards. The
    // floor of 1 px is a plain smoothed edge.
    float soft = std::clamp(style.shadowSoftnessPx, 1.0f, std::max(1.0f, 2.0f * (reachPx - outlinePx)));
    // The shadow is cast by the outlined shape, in one colour.
    AddGlyphQuads(frame, localScale, pxPerBakePx, style.shadowOffset, style.shadowColour, style.shadowColour,
                  outlinePx, soft);
  }
  AddGlyphQuads(frame, localScale, pxPerBakePx, {0, 0}, style.colour, outlineColour, outlinePx, 1.0f);
}

void UiBatcher::AddText(Vec2 origin, std::string_view utf8, const TextStyle& style) {
  AddText(UiFrame{}, origin, utf8, style);
}

void UiBatcher::AddText(const UiFrame& frame, Vec2 localOrigin, std::string_view utf8, const TextStyle& style) {
  float fraction = style.align == TextAlign::Center ? 0.5f : style.align == TextAlign::Right ? 1.0f : 0.0f;
  AddTextAligned(frame, localOrigin, utf8, style, fraction);
}

void UiBatcher::AddTextInBox(const UiFrame& frame, Vec2 localSize, std::string_view utf8, const TextStyle& style,
                             Vec2 anchor) {
  // The metrics below need the font before AddTextAligned gets to make its own check.
  if (font_ == nullptr) return;
  const FontLineMetrics m = font_->LineMetrics(style.face, style.size);
  const int lines = font_->LineCount(utf8);
  const float blockHeight = m.ascent - m.descent + (lines - 1) * m.LineHeight() * style.lineSpacing;
  // anchor.y = 1 puts the block's top at the box's top, 0 its bottom at the
  // box's bottom, values between blend.
  const float top = anchor.y * localSize.y + (1 - anchor.y) * blockHeight;
  // anchor.x serves twice, as the point across the box and as the share of each line's width to
  // its left, so 1 ends lines on the right edge. Subtracting the ascent turns the top into the
  // first baseline.
  AddTextAligned(frame, {anchor.x * localSize.x, top - m.ascent}, utf8, style, anchor.x);
}

void UiBatcher::AddTextInRect(const PixelRect& box, std::string_view utf8, const TextStyle& style) {
  float fraction = style.align == TextAlign::Center ? 0.5f : style.align == TextAlign::Right ? 1.0f : 0.0f;
  AddTextInBox(FrameOf(box), {box.width, box.height}, utf8, style, {fraction, 0.5f});
}

// ---- drawing ----

void UiBatcher::End(FrameStats& stats) {
  if (!ready_ || vertices_.empty() || width_ <= 0 || height_ <= 0) return;
  vao_.Bind();
  // Needs the vertex array bound just above, and may replace the index buffer when this frame has
  // more quads than earlier ones.
  EnsureIndices(QuadCount());
  vertexBuffer_.Stream(vertices_.data(), vertices_.size() * sizeof(Vertex));

  program_.Use();
  program_.SetMat4("uTransform", transform_);
  if (fontTexture_ != nullptr && fontTexture_->Valid())
    fontTexture_->Bind(0);
  else
    white_.Bind(0);

  if (world_) {
    // World quads are tested against the depth already drawn, so scene geometry in front hides
    // them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // A frame can be mirrored or seen from behind, which reverses its winding.
  glDisable(GL_CULL_FACE);
  // Quads overlap and have see-through edges; writing depth would let those edges hide what is
  // drawn later behind them.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // GL_ONE for the source because the shader's colours are already multiplied by alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    // A batch stores no length; the last one runs to the end of the list.
    size_t endQuad = i + 1 < batches_.size() ? batches_[i + 1].firstQuad : QuadCount();
    if (endQuad <= b.firstQuad) continue;
    if (b.scissor) {
      glEnable(GL_SCISSOR_TEST);
      // GL counts scissor pixels from the bottom-left, the same as the UI's coordinates, so y
      // needs no flip.
      glScissor(b.sx, b.sy, b.sw, b.sh);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.image != 0 ? b.image : white_.Id());
    // Six indices per quad, with the offset in bytes: a first quad of 10 starts at index 60, byte
    // 240.
    gl::DrawElements(stats, GL_TRIANGLES, static_cast<int>((endQuad - b.firstQuad) * 6), GL_UNSIGNED_INT,
                     b.firstQuad * 6 * sizeof(uint32_t));
  }

  // Leaves blending, scissor and depth testing off and depth writes on, so a later pass that needs
  // the depth test has to enable it itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  gl::GlVertexArray::Unbind();
  glUseProgram(0);
  PLATFORM_GL_CHECK("UiBatcher::End");
}

}  // namespace platform
