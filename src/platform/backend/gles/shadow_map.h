// The sun's shadow map: a depth texture rendered from the main light with an
// orthographic projection fitted around the part of the camera's view that
// is within `distanceM`, so characters and props on the road near the
// camera are grounded while far scenery costs nothing. The fitted box is a
// sphere (its size does not change as the camera turns) whose centre snaps
// to whole texels, so shadow edges do not shimmer while the camera moves.
//
// Sampled with hardware depth comparison (sampler2DShadow, bilinear), which
// is core in ES 3.0.
#pragma once

#include <GLES3/gl3.h>

#include "platform/math/math.h"
#include "platform/render/bounds.h"
#include "platform/render/frustum.h"

namespace platform {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap() { Release(); }
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // ---- set-up ----
  // (Re)creates the depth texture and framebuffer; false when the driver
  // refuses them (shadows are then skipped, everything else draws).
  bool Create(int sizePx);
  void Release();
  bool Valid() const { return framebuffer_ != 0; }
  int SizePx() const { return size_; }
  GLuint Texture() const { return texture_; }

  // ---- per camera ----
  // Fits the light's view-projection around the view slice from the
  // camera's near plane to `distanceM` (pure maths; no GL).
  void Fit(Vec3 cameraPosition, Quat cameraRotation, float verticalFovDeg, float aspect, float nearM, float distanceM,
           Vec3 lightDirection);
  const Mat4& LightViewProjection() const { return lightViewProjection_; }
  const Frustum& LightFrustum() const { return lightFrustum_; }
  float TexelWorldSize() const { return texelWorld_; }  // m per shadow texel
  float DistanceM() const { return distanceM_; }
  // Whether a caster with these world bounds can darken anything that shows
  // a shadow: it is in the light's view, and the sunlight it stops reaches
  // within DistanceM() of the camera (further on, the shadows have faded
  // out). The caster counts as its bounding sphere swept along the light to
  // infinity, so a shadow falling on ground however far below still counts.
  bool CastsIntoView(const Bounds& worldBounds) const;

  // Binds the framebuffer, sets the viewport and clears depth; the caller
  // draws casters, then rebinds the default framebuffer.
  void BeginRender() const;

 private:
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  int size_ = 0;
  Mat4 lightViewProjection_{1.0f};
  Frustum lightFrustum_;
  float texelWorld_ = 0.05f;
  float distanceM_ = 0.0f;
  Vec3 cameraPosition_{0.0f};
  Vec3 lightDirection_{0, -1, 0};  // unit, from the sun
};

}  // namespace platform
