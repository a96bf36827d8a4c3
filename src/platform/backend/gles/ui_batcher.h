// Collects the 2D quads of one frame (panels, bars, icons, text) into one
// vertex stream and draws it in as few calls as the textures allow: flat
// shapes and text never break a batch, only a change of image texture or of
// the scissor rectangle does. Shapes are rounded rectangles evaluated
// analytically per pixel, so corners stay crisp at any size; text comes from
// the distance-field FontAtlas, so outlines and soft shadows cost nothing
// extra.
//
// Coordinates: screen pixels with the origin at the bottom-left, y up (the
// space of Input and the UI). Each element can bring its own UiFrame (the
// UI's rotated or scaled rects): sizes, radii, borders, font sizes and
// offsets are then in the element's local units, and edges are smoothed over
// one screen pixel whatever the scale.
//
// World frames (BeginWorld): the same quads placed in 3D and drawn through a
// camera's view-projection, depth-tested against what is already in the
// depth buffer but never writing it, so the elements of one canvas layer in
// the order added. Frames are then in world units; the screen size of a
// local unit (edge smoothing, glyph raster scale) is taken where each
// element's centre projects, which holds across an element as long as it is
// small against its distance from the eye.
//
// Alpha: colours are given with straight alpha (as a designer picks them);
// the shader premultiplies and the pass blends premultiplied (ONE,
// ONE_MINUS_SRC_ALPHA), which keeps the edges of translucent shapes and of
// scaled images free of dark fringes. Image textures must therefore be
// uploaded premultiplied (the TextureOptions default).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/gles/gl_objects.h"
#include "platform/backend/gles/gl_program.h"
#include "platform/backend/gles/gl_program_cache.h"
#include "platform/math/math.h"

namespace platform {

class FontAtlas;
struct Glyph;

struct PixelRect {
  float x = 0, y = 0;           // bottom-left corner, px
  float width = 0, height = 0;  // px
};

// Maps an element's local units to screen px (z 0) or, in a world frame, to
// world positions: origin + axisX * u + axisY * v.
struct UiFrame {
  Vec3 origin{0, 0, 0};  // px of local (0, 0); world units in a world frame
  Vec3 axisX{1, 0, 0};   // per local unit along local x
  Vec3 axisY{0, 1, 0};   // per local unit along local y

  Vec3 Map(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
  float UnitScale() const;  // length of axisX: px per local unit on the screen
  bool AxisAligned() const { return axisX.y == 0 && axisY.x == 0 && axisX.z == 0 && axisY.z == 0; }
  // The frame whose local rect [0, size] has these corners (bottom-left,
  // top-left, top-right, bottom-right; z kept, 0 for screen items).
  static UiFrame FromCorners(const std::array<Vec3, 4>& corners, Vec2 localSize);
  static UiFrame At(Vec2 originPx) { return UiFrame{Vec3(originPx, 0.0f), {1, 0, 0}, {0, 1, 0}}; }
};

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 at the rectangle's bottom edge
};

struct RectStyle {
  Rgba colour{1, 1, 1, 1};  // straight alpha; the top colour when `gradient`
  bool gradient = false;
  Rgba bottomColour{1, 1, 1, 1};
  float cornerRadius = 0;  // clamped to half the shorter side
  float border = 0;        // drawn inside the edge, in `borderColour`
  Rgba borderColour{0, 0, 0, 1};
  float fillAmount = 1;    // 0..1: only the part from the left edge is drawn (bars)
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
  int face = 0;       // FontAtlas face index
  float size = 32;    // em size
  Rgba colour{1, 1, 1, 1};
  float outline = 0;  // around the glyphs; limited by the atlas padding
  Rgba outlineColour{0, 0, 0, 1};
  Vec2 shadowOffset{0, 0};
  Rgba shadowColour{0, 0, 0, 0};  // alpha 0 = no shadow
  float shadowSoftnessPx = 1;     // width of the shadow's edge blur, screen px
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1;          // multiple of the face's line height
};

class UiBatcher {
 public:
  UiBatcher() = default;
  UiBatcher(const UiBatcher&) = delete;
  UiBatcher& operator=(const UiBatcher&) = delete;

  // ---- set-up (GL context current) ----
  // Builds the shader and buffers; false when the shader failed (logged),
  // after which every frame draws nothing. The program comes through
  // `programs` (cached between launches where it has a folder).
  bool Init(gl::ProgramCache& programs);
  // The atlas and its texture; text is skipped while either is missing.
  void SetFont(const FontAtlas* atlas, const gl::GlTexture* atlasTexture);
  const FontAtlas* Font() const { return font_; }

  // ---- frames ----
  // A screen frame: everything added is in px and drawn over the frame.
  void Begin(int widthPx, int heightPx);
  // A world frame: everything added is placed by world frames and drawn
  // through `viewProjection` into a drawable of widthPx x heightPx, behind
  // whatever the depth buffer holds nearer. No scissor in world frames.
  void BeginWorld(int widthPx, int heightPx, const Mat4& viewProjection);
  bool InWorld() const { return world_; }

  // ---- shapes and images ----
  void AddRect(const PixelRect& rect, const RectStyle& style);
  void AddRect(const UiFrame& frame, Vec2 localSize, const RectStyle& style);
  // `image` is a GL texture name that must stay alive until End();
  // `style.colour` tints it. A zero name draws the plain shape.
  void AddImage(const PixelRect& rect, GLuint image, const UvRect& uv, const RectStyle& style);
  void AddImage(const UiFrame& frame, Vec2 localSize, GLuint image, const UvRect& uv, const RectStyle& style);

  // ---- text ----
  // Text whose first baseline passes through `origin` (px); origin.x is the
  // left end, centre or right end of each line as `style.align` says. Lines
  // are separated by '\n' and go downwards.
  void AddText(Vec2 origin, std::string_view utf8, const TextStyle& style);
  void AddText(const UiFrame& frame, Vec2 localOrigin, std::string_view utf8, const TextStyle& style);
  // Text placed in the local rect [0, localSize] by `anchor` (x: 0 left,
  // 0.5 centre, 1 right; y: 0 bottom, 0.5 middle, 1 top): each line is
  // aligned by anchor.x, the block of lines by anchor.y. style.align is unused.
  void AddTextInBox(const UiFrame& frame, Vec2 localSize, std::string_view utf8, const TextStyle& style, Vec2 anchor);
  void AddTextInRect(const PixelRect& box, std::string_view utf8, const TextStyle& style);  // centred vertically

  // ---- clipping and drawing ----
  // Everything added afterwards is cut to `rect` (px, bottom-left origin).
  void SetScissor(const PixelRect& rect);
  void ClearScissor();
  // Uploads and draws everything added since Begin, adding to `stats`.
  void End(FrameStats& stats);

  // ---- inspection ----
  size_t QuadCount() const { return vertices_.size() / 4; }
  size_t BatchCount() const { return batches_.size(); }

 private:
  struct Vertex {
    float x, y, z;         // px (z 0), or world units in a world frame
    float u, v;            // texture coordinates (images, glyphs)
    float localX, localY;  // local units from the rectangle's centre (shapes)
    uint8_t colour[4];     // straight alpha
    uint8_t colour2[4];    // border (shapes) or outline (text)
    float shape[4];        // shapes: half width, half height, radius, border (local); text: px per bake px, outline px, edge px
    float clipX;           // shapes: local x beyond which nothing is drawn
    float mode;            // 0 flat shape, 1 image shape, 2 text
  };
  struct Batch {
    GLuint image = 0;  // 0 = none needed yet
    bool scissor = false;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    size_t firstQuad = 0;
  };
  struct PlacedGlyph {
    const Glyph* glyph;
    Vec2 pen;     // local units, on the baseline
    Vec2 snapPx;  // screen shift that puts the line start on a whole pixel
  };

  // Screen px per local unit along the frame's x and y where local point
  // `at` lands; 0 when it is behind the eye (nothing to draw).
  Vec2 PixelsPerUnit(const UiFrame& frame, Vec2 at) const;
  void AddShape(const UiFrame& frame, Vec2 size, const RectStyle& style, float mode, const UvRect& uv);
  void AddTextAligned(const UiFrame& frame, Vec2 localOrigin, std::string_view utf8, const TextStyle& style,
                      float alignFraction);
  void AddGlyphQuads(const UiFrame& frame, float localScale, float pxPerBakePx, Vec2 localOffset, Rgba colour,
                     Rgba colour2, float outlinePx, float edgePx);
  Batch& CurrentBatch();
  void NeedImage(GLuint texture);
  void EnsureIndices(size_t quads);

  gl::GlProgram program_;
  gl::GlVertexArray vao_;
  gl::GlBuffer vertexBuffer_{GL_ARRAY_BUFFER};
  gl::GlBuffer indexBuffer_{GL_ELEMENT_ARRAY_BUFFER};
  gl::GlTexture white_;    // bound as the image where a batch has none
  size_t indexQuads_ = 0;  // quads the index buffer covers
  const FontAtlas* font_ = nullptr;
  const gl::GlTexture* fontTexture_ = nullptr;
  int width_ = 0, height_ = 0;  // px of the frame being built
  bool world_ = false;
  Mat4 transform_{1.0f};  // positions to clip space
  bool scissor_ = false;
  int scissorRect_[4] = {0, 0, 0, 0};
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<PlacedGlyph> placed_;  // scratch of AddText, reused
  bool ready_ = false;
};

}  // namespace platform
