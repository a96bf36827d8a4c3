/*
 * Builds the view and projection matrices from the node's pose and the lens settings, and converts
 * between world points, screen pixels and rays. World to screen goes through ViewProjection() and
 * a divide by w. The way back inverts no matrix: it scales an eye-space direction by the tangent
 * of half the field of view, so it must keep the same angle clamp and aspect as the projection.
 * Attaching adds the camera to the scene's RenderWorld, whose list Main() searches.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_world.h"
#include "platform/scene/scene.h"

namespace platform {

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
  // Inverse of a rigid pose: the transposed rotation, then minus the position.
  Mat4 view = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
  // glm::translate multiplies on the right, so a world point is shifted by -position first and
  // rotated afterwards.
  view = glm::translate(view, -position);
  // Negate eye z (the matrix's third row): forward becomes GL's -z.
  for (int col = 0; col < 4; ++col) view[col][2] = -view[col][2];
  return view;
}

Mat4 PerspectiveMatrix(float verticalFovDeg, float aspect, float nearM, float farM) {
  const float fov = glm::radians(std::clamp(verticalFovDeg, 1.0f, 179.0f));
  const float n = std::max(nearM, 1e-4f);
  // Keeps far beyond near even for bad settings; equal planes would make the projection's depth
  // terms divide by zero.
  const float f = std::max(farM, n * 1.001f);
  return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

void Camera::OnAttach() { GetScene().System<RenderWorld>().Add(this); }
void Camera::OnDetach() { GetScene().System<RenderWorld>().Remove(this); }

Mat4 Camera::View() const { return ViewMatrix(Node().Position(), Node().Rotation()); }

Mat4 Camera::Projection(float aspect) const { return PerspectiveMatrix(fieldOfViewDeg, aspect, nearClipM, farClipM); }

float Camera::Aspect() const {
  const Input& in = GetScene().GetInput();
  return in.ScreenWidth() > 0 && in.ScreenHeight() > 0
             ? static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight())
             : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Input& in = GetScene().GetInput();
  const Vec4 clip = ViewProjection() * Vec4(world, 1.0f);
  // For a perspective projection clip w is the distance along forward.
  const float depth = clip.w;
  // Holds w away from zero but keeps its sign, so a point level with the camera still gives finite
  // pixels.
  const float w = std::abs(depth) > 1e-6f ? depth : (depth < 0 ? -1e-6f : 1e-6f);
  const Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(in.ScreenWidth()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(in.ScreenHeight()), depth};
}

namespace {

// Eye-space direction (x right, y up, z forward; not normalised) through a
// screen point.
Vec3 EyeDirection(const Camera& camera, Vec2 screen) {
  const Input& in = camera.GetScene().GetInput();
  const float w = std::max(1, in.ScreenWidth()), h = std::max(1, in.ScreenHeight());
  const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfViewDeg, 1.0f, 179.0f)) * 0.5f);
  // On a 200 x 100 screen with a 90 degree field of view, pixel (150, 50) gives ndc (0.5, 0) and
  // direction (1, 0, 1).
  const Vec2 ndc(screen.x / w * 2.0f - 1.0f, screen.y / h * 2.0f - 1.0f);
  return {ndc.x * tanHalf * camera.Aspect(), ndc.y * tanHalf, 1.0f};
}

}  // namespace

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  // The direction has z = 1, so screen.z scales it to a depth along forward, not a length along
  // the ray.
  const Vec3 eye = EyeDirection(*this, {screen.x, screen.y}) * screen.z;
  return Node().Position() + Node().Rotation() * eye;
}

ScreenRay Camera::ScreenPointToRay(Vec2 screenPixels) const {
  const Vec3 eye = EyeDirection(*this, screenPixels);  // z = 1: scaled to unit depth
  const Quat rot = Node().Rotation();
  ScreenRay ray;
  ray.direction = glm::normalize(rot * eye);
  ray.origin = Node().Position() + rot * (eye * std::max(nearClipM, 1e-4f));
  return ray;
}

bool Camera::FrustumContains(const Bounds& worldBounds) const { return GetFrustum().Intersects(worldBounds); }

Camera* Camera::Main(Scene& scene) {
  const auto& cameras = scene.System<RenderWorld>().Cameras();
  Camera* first = nullptr;
  for (Camera* c : cameras) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->Node().CompareTag(MAIN_TAG)) return c;
    // Only remembered as the fallback: a tagged camera later in the list still wins.
    if (!first) first = c;
  }
  return first;
}

}  // namespace platform
