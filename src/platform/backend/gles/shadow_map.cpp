#include "platform/backend/gles/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/camera.h"

namespace platform {
namespace {

// Casters this far beyond the fitted sphere towards the sun (a tall tower
// just outside the view) still throw their shadow into it.
constexpr float kCasterReachM = 30.0f;

}  // namespace

bool ShadowMap::Create(int sizePx) {
  Release();
  size_ = std::clamp(sizePx, 64, 4096);
  glGenTextures(1, &texture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("render", "shadow map framebuffer incomplete (status " + std::to_string(status) +
                               "); drawing without shadows");
    Release();
    return false;
  }
  return true;
}

void ShadowMap::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  framebuffer_ = 0;
  texture_ = 0;
}

void ShadowMap::Fit(Vec3 cameraPosition, Quat cameraRotation, float verticalFovDeg, float aspect, float nearM,
                    float distanceM, Vec3 lightDirection) {
  distanceM_ = distanceM;
  cameraPosition_ = cameraPosition;
  const float tanHalf = std::tan(glm::radians(std::clamp(verticalFovDeg, 1.0f, 179.0f)) * 0.5f);
  const Vec3 forward = cameraRotation * axis::Forward;
  // Sphere around the slice's eight corners, centred on the view axis.
  const float n = std::max(nearM, 0.01f), f = std::max(distanceM, n + 0.1f);
  const float hn = n * tanHalf, hf = f * tanHalf;
  const float wn = hn * aspect, wf = hf * aspect;
  // Centre on the axis at depth c minimising the larger of the distances to
  // a near and a far corner: equalise them.
  const float rn2 = hn * hn + wn * wn, rf2 = hf * hf + wf * wf;
  float c = (f * f + rf2 - n * n - rn2) / (2.0f * (f - n));
  c = std::clamp(c, n, f);
  const float radius = std::ceil(std::sqrt((f - c) * (f - c) + rf2));
  const Vec3 centre = cameraPosition + forward * c;

  const Vec3 dir = SafeNormalize(lightDirection, Vec3(0, -1, 0));
  lightDirection_ = dir;
  const Vec3 lightUp = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 eye = centre - dir * (radius + kCasterReachM);
  // The camera's convention (z flipped into GL eye space), so winding seen
  // from the sun is the winding the main pass sees: front faces are the
  // ones facing the sun.
  const Mat4 view = ViewMatrix(eye, LookRotation(dir, lightUp));
  Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReachM);

  // Snap the world origin to a whole texel: the map then moves in texel
  // steps and edges stay put.
  const float half = static_cast<float>(std::max(size_, 1)) * 0.5f;
  const Vec4 origin = proj * view * Vec4(0, 0, 0, 1);
  const Vec2 texels(origin.x * half, origin.y * half);
  const Vec2 offset = (glm::round(texels) - texels) / half;
  proj[3][0] += offset.x;
  proj[3][1] += offset.y;

  lightViewProjection_ = proj * view;
  lightFrustum_ = Frustum::FromViewProjection(lightViewProjection_);
  texelWorld_ = 2.0f * radius / static_cast<float>(std::max(size_, 1));
}

bool ShadowMap::CastsIntoView(const Bounds& b) const {
  if (b.IsEmpty() || !lightFrustum_.Intersects(b)) return false;
  // The ray from the sphere's centre along the light: its nearest point to
  // the camera, less the radius, against the fade distance.
  const Vec3 centre = b.Center();
  const float radius = 0.5f * glm::length(b.Size());
  const float along = std::max(0.0f, glm::dot(cameraPosition_ - centre, lightDirection_));
  const float miss = glm::length(cameraPosition_ - (centre + lightDirection_ * along)) - radius;
  return miss <= distanceM_;
}

void ShadowMap::BeginRender() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace platform
