// The eye a frame is drawn from: perspective settings on a node, the
// matrices the backend uses, and the conversions gameplay and UI need
// (a world point to pixels for markers over runners, a tap to a ray).
//
// Matrices. The world is left-handed (x right, y up, z forward); GL's clip
// maths is right-handed with the eye looking down -z. View() is the inverse
// of the camera's pose (position and rotation; node scale is ignored)
// followed by a flip of z, so eye space is x right, y up, -z forward, and
// Projection() is the standard GL perspective (depth -1..1 in NDC, like
// glm::perspective). The flip keeps x right and y up on screen, so winding
// seen in the world is the winding seen on screen (see mesh.h): the backend
// uses View and Projection as they are, with GL's default CCW front faces.
// Lighting is done in world space (normals and light directions as given).
//
// Screen points are pixels with the origin at the bottom-left, y up (the
// Input convention), over the screen size held by scene.GetInput().
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/render/bounds.h"
#include "platform/render/frustum.h"
#include "platform/scene/component.h"

namespace platform {

class Scene;

// A ray from the camera through a screen point.
struct ScreenRay {
  Vec3 origin;     // on the near plane
  Vec3 direction;  // unit
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  enum class ClearMode : uint8_t {
    Sky,        // the environment gradient (the default for the game view)
    Colour,     // clearColour
    DepthOnly,  // draw over what earlier cameras drew
  };
  static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
  static constexpr const char* MAIN_TAG = "MainCamera";

  // ---- settings (read every frame) ----
  float fieldOfViewDeg = 60.0f;  // vertical
  float nearClipM = 0.3f;
  float farClipM = 400.0f;
  ClearMode clear = ClearMode::Sky;
  Rgba clearColour = Rgba::Hex(0x9ED8F5);
  uint32_t cullingMask = ALL_LAYERS;  // bit n set: draws renderers on layer n
  int depth = 0;                      // cameras draw lowest depth first

  // ---- matrices ----
  Mat4 View() const;
  Mat4 Projection(float aspect) const;
  float Aspect() const;  // screen width / height from the scene's input (1 when unknown)
  Mat4 ViewProjection() const { return Projection(Aspect()) * View(); }
  Frustum GetFrustum() const { return Frustum::FromViewProjection(ViewProjection()); }

  // ---- conversions ----
  // x, y in pixels (bottom-left origin); z = distance in front of the camera
  // along its forward, negative for a point behind it (x, y are then
  // mirrored and not meaningful).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Inverse of the above for z > 0: the world point at distance z in front.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  ScreenRay ScreenPointToRay(Vec2 screenPixels) const;

  // ---- culling ----
  bool FrustumContains(const Bounds& worldBounds) const;  // touching counts
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  // ---- lookup ----
  // The first active camera tagged MainCamera, else the first active one
  // (registration order), else nullptr.
  static Camera* Main(Scene& scene);

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

// ---- pure matrix maths (what Camera uses; tables in tests) ----

// World to GL eye space for a camera at `position` with `rotation`: the
// inverse pose, then z negated.
Mat4 ViewMatrix(Vec3 position, Quat rotation);
Mat4 PerspectiveMatrix(float verticalFovDeg, float aspect, float nearM, float farM);

}  // namespace platform
