// Camera and frustum: the vertical field of view, world points to screen
// pixels (origin bottom-left, the space the UI and the pointer use) and back,
// rays through taps, and which boxes the frustum keeps.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/frustum.h"
#include "platform/render/render_world.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_test_support.h"

namespace platform {
namespace {

// Checks the camera's projection against values worked out by hand, then checks its users against
// that projection. CameraScene supplies a scene with a portrait screen and one camera, and most
// tests set the node's pose or the camera's fields before asking for a projection.
// WorldToScreenPoint is the common measure: the inverse, the tap rays and the UI marker are all
// compared with it. The frustum tests use world boxes instead, through both a Frustum value and
// the camera's own query.
constexpr int W = 720, H = 1280;

void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The camera is a raw pointer to a component on a node of this scene, so it must not be used after
// the fixture is gone.
struct CameraScene {
  CameraScene() {
    // The aspect comes from this size: 720 / 1280 = 0.5625.
    scene.GetInput().SetScreenSize(W, H);
    camera = scene.CreateNode("Camera")->AddComponent<Camera>();
  }
  Scene scene;
  Camera* camera;
};

TEST(Camera, TheFieldOfViewIsVerticalAndTheScreenOriginIsBottomLeft) {
  CameraScene s;
  s.camera->fieldOfViewDeg = 60;
  // At depth 10 a 60 degree view reaches 10 * tan(30) = 5.77 above the centre and 5.77 * 0.5625 =
  // 3.25 to the side. Were the angle horizontal, the top and right edge cases would both miss.
  const float d = 10, halfHeight = d * std::tan(glm::radians(30.0f)), aspect = float(W) / H;
  EXPECT_FLOAT_EQ(s.camera->Aspect(), aspect);
  struct Case {
    const char* name;
    Vec3 world;
    Vec3 screen;
  };
  // The z of a screen point is the distance ahead in world units, not a 0 to 1 depth. In the last
  // case the view is twice as tall at depth 20, so a height of 5.77 covers half of the upper half:
  // 640 + 320 = 960, or 0.75 * 1280.
  const Case cases[] = {
      {"straight ahead", {0, 0, d}, {W / 2.0f, H / 2.0f, d}},
      {"top edge of the view", {0, halfHeight, d}, {W / 2.0f, H, d}},
      {"bottom edge", {0, -halfHeight, d}, {W / 2.0f, 0, d}},
      {"right edge", {halfHeight * aspect, 0, d}, {W, H / 2.0f, d}},
      {"bottom-left corner", {-halfHeight * aspect, -halfHeight, d}, {0, 0, d}},
      {"half way up, twice as far", {0, halfHeight, 2 * d}, {W / 2.0f, H * 0.75f, 2 * d}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExpectVec(s.camera->WorldToScreenPoint(k.world), k.screen, 0.05f);
  }
  EXPECT_LT(s.camera->WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";

  s.camera->fieldOfViewDeg = 90;  // a wider view puts the same point nearer the centre
  // At 90 degrees the half height at depth 10 is 10, so the point that was on the top edge lands
  // at 640 * (1 + 0.577), about 1009.
  EXPECT_NEAR(s.camera->WorldToScreenPoint({0, halfHeight, d}).y, H / 2.0f * (1 + std::tan(glm::radians(30.0f))),
              0.05f);
}

TEST(Camera, FollowsItsNodesPoseAndIgnoresItsScale) {
  CameraScene s;
  SceneNode& node = s.camera->Node();
  node.SetPosition({5, 2, 0});
  node.SetLocalEulerAngles({0, 90, 0});  // looking along +x; its right is -z
  node.SetLocalScale({3, 3, 3});
  // The point is 10 ahead of x = 5. A depth of exactly 10 shows that the node's scale of 3 does
  // not reach the view transform.
  ExpectVec(s.camera->WorldToScreenPoint({15, 2, 0}), {W / 2.0f, H / 2.0f, 10}, 0.05f);
  EXPECT_GT(s.camera->WorldToScreenPoint({15, 2, -1}).x, W / 2.0f) << "-z is to its right";
  EXPECT_GT(s.camera->WorldToScreenPoint({15, 3, 0}).y, H / 2.0f) << "up is up on screen";
}

TEST(Camera, ScreenPointsGoBackToTheWorldAndRaysPassThroughWhatWasTapped) {
  CameraScene s;
  s.camera->Node().SetPosition({1, 3, -4});
  s.camera->Node().SetLocalEulerAngles({20, -30, 0});
  const Vec3 points[] = {{0, 0, 0}, {2, 1, 3}, {-3, 4, 6}, {1, 3, 20}};
  for (const Vec3& p : points) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{p.x, p.y, p.z}));
    const Vec3 screen = s.camera->WorldToScreenPoint(p);
    // The round trip and the ray only make sense for points in front of the camera, so a bad pose
    // or point ends the test here.
    ASSERT_GT(screen.z, 0);
    // The z from WorldToScreenPoint has to be passed back, since a pixel alone names a whole line
    // of world points.
    ExpectVec(s.camera->ScreenToWorldPoint(screen), p, 2e-3f);
    const ScreenRay ray = s.camera->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
    const Vec3 toPoint = p - ray.origin;
    // With a unit direction, the length of this cross product is the point's distance from the
    // ray's line, which is why the length is checked first.
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 2e-3f) << "the point lies on the ray";
    EXPECT_NEAR(s.camera->WorldToScreenPoint(ray.origin).z, s.camera->nearClipM, 1e-4) << "starts on the near plane";
  }
}

// A marker over a runner is placed by WorldToScreenPoint; the UI must put it
// on the same pixel.
TEST(Camera, ScreenPixelsAreTheUisPixels) {
  // The UI and the camera must share one screen size, or the same pixel would mean different
  // places.
  ui_test::UiScene ui(W, H);
  auto* camera = ui.scene.CreateNode("Camera")->AddComponent<Camera>();
  camera->Node().SetPosition({0, 5, -10});
  camera->Node().SetLocalEulerAngles({15, 0, 0});
  const Vec3 runner = camera->WorldToScreenPoint({1.5f, 1, 4});
  // The projected x and y go in unchanged, with no flip or scaling, so the two spaces must agree
  // on origin and units.
  RectTransform* marker = ui.Rect("Marker", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {runner.x, runner.y}, {10, 10});
  ui_test::ExpectNear(marker->ScreenPosition(), {runner.x, runner.y});
  // The runner is 4 below and 14 ahead, about 15.9 degrees down, just past the camera's 15 degree
  // tilt.
  EXPECT_LT(runner.y, H / 2.0f) << "the camera looks down on it: below the centre";
}

TEST(Camera, MainPrefersTheTaggedActiveCameraAndCamerasDrawByDepth) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  auto* ui = scene.CreateNode("UiCamera")->AddComponent<Camera>();
  ui->depth = 5;
  auto* main = scene.CreateNode("GameCamera")->AddComponent<Camera>();
  // The tagged camera is created second, so creation order alone would pick the other one.
  main->Node().SetTag(Camera::MAIN_TAG);
  main->depth = -1;
  auto* off = scene.CreateNode("Off")->AddComponent<Camera>();
  // The lowest depth of the three would put this camera first if inactive nodes were collected.
  off->depth = -9;
  off->Node().SetActive(false);
  EXPECT_EQ(Camera::Main(scene), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), ui) << "else the first active one";
  // Must be on again before collecting, as the expected list includes it.
  main->SetEnabled(true);

  std::vector<Camera*> order;
  scene.System<RenderWorld>().CollectCameras(order);
  // Lower depth comes first, -1 before 5, which is the reverse of creation order.
  EXPECT_EQ(order, (std::vector<Camera*>{main, ui}));
}

// ---- frustum ----

TEST(Frustum, KeepsWhatTouchesTheViewVolume) {
  CameraScene s;
  s.camera->fieldOfViewDeg = 60;
  s.camera->nearClipM = 0.5f;
  s.camera->farClipM = 100;
  // Taken after the field of view and clip distances are set, so that it matches what
  // FrustumContains sees below.
  const Frustum f = s.camera->GetFrustum();
  struct Case {
    const char* name;
    Bounds box;
    bool kept;
  };
  // At depth 10 the view spans about 3.25 to each side and 5.77 up and down. The box poking in
  // runs from x = -5.5 to -2.5 and so crosses the left edge. The box around the whole view has no
  // corner inside it, so testing corners alone would wrongly drop it.
  const Case cases[] = {
      {"in front", Bounds::FromCenterSize({0, 0, 10}, Vec3(1)), true},
      {"behind", Bounds::FromCenterSize({0, 0, -10}, Vec3(1)), false},
      {"closer than the near plane", Bounds::FromCenterSize({0, 0, 0.2f}, Vec3(0.2f)), false},
      {"straddling the near plane", Bounds::FromCenterSize({0, 0, 0.5f}, Vec3(0.2f)), true},
      {"beyond the far plane", Bounds::FromCenterSize({0, 0, 110}, Vec3(1)), false},
      {"straddling the far plane", Bounds::FromCenterSize({0, 0, 100}, Vec3(4)), true},
      {"far to the left", Bounds::FromCenterSize({-30, 0, 10}, Vec3(1)), false},
      {"poking in from the left", Bounds::FromCenterSize({-4, 0, 10}, Vec3(3)), true},
      {"above", Bounds::FromCenterSize({0, 12, 10}, Vec3(1)), false},
      {"around the whole view", Bounds::FromCenterSize({0, 0, 0}, Vec3(500)), true},
      {"empty", Bounds::Empty(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(f.Intersects(k.box), k.kept);
    EXPECT_EQ(s.camera->FrustumContains(k.box), k.kept);
  }
  EXPECT_TRUE(f.Contains({0, 0, 50}));
  EXPECT_FALSE(f.Contains({0, 0, 0.1f}));
  // The xyz part of a plane is its normal; at unit length the plane equation gives true distances.
  for (int i = 0; i < Frustum::PlaneCount; ++i) EXPECT_NEAR(glm::length(Vec3(f.Plane(i))), 1.0f, 1e-5);
  EXPECT_TRUE(Frustum().Intersects(Bounds::FromCenterSize({0, 0, -1e6f}, Vec3(1)))) << "a default frustum keeps all";
}

TEST(Frustum, TurnsWithTheCamera) {
  CameraScene s;
  s.camera->Node().SetLocalEulerAngles({0, 90, 0});
  // East lies where a yaw of 90 degrees points the camera; north is what an unturned camera would
  // see.
  const Bounds east = Bounds::FromCenterSize({10, 0, 0}, Vec3(1));
  const Bounds north = Bounds::FromCenterSize({0, 0, 10}, Vec3(1));
  EXPECT_TRUE(s.camera->FrustumContains(east));
  EXPECT_FALSE(s.camera->FrustumContains(north));
}

}  // namespace
}  // namespace platform
