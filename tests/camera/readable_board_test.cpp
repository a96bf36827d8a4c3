// A roadside board read from either side: whichever side the camera stands
// on, the board shows it its reading face, and a board already facing the
// camera is left as it is.
#include <gtest/gtest.h>

#include "camera/readable_board.h"
#include "heroine/run_world.h"

namespace {

using heroine_test::RunWorld;

// A world board reads from its -z side: the camera must be on that side.
bool ReadsTowardsTheCamera(const platform::SceneNode& board, const platform::Camera& cam) {
  const platform::Vec3 back = board.Rotation() * platform::axis::Forward;
  const platform::Vec3 toEye = cam.Node().Position() - board.Position();
  return toEye.x * back.x + toEye.z * back.z < 0;
}

TEST(ReadableBoard, TurnsItsReadingFaceToTheCameraOnEitherSide) {
  RunWorld w;
  w.Boot();
  const platform::Vec3 eye = w.cam->Node().Position();
  platform::SceneNode* boards[2];
  for (int i = 0; i < 2; ++i) {
    boards[i] = w.Scene().CreateNode(i == 0 ? "Facing" : "Away");
    boards[i]->SetPosition(eye + platform::Vec3(1.5f, 0, 12));
    // The first reads towards -z (the camera), the second towards +z.
    boards[i]->SetLocalRotation(platform::AngleAxis(i == 0 ? 0.0f : 180.0f, platform::axis::Up));
    boards[i]->AddComponent<game::ReadableBoard>();
  }
  const platform::Quat facing = boards[0]->LocalRotation();
  w.Step();
  for (platform::SceneNode* b : boards) EXPECT_TRUE(ReadsTowardsTheCamera(*b, *w.cam)) << b->Name();
  EXPECT_FLOAT_EQ(glm::dot(boards[0]->LocalRotation(), facing), 1);

  // The camera goes past them and looks back: both turn to it, once.
  for (platform::SceneNode* b : boards) b->SetPosition(w.cam->Node().Position() + platform::Vec3(1.5f, 0, -12));
  w.Step();
  const platform::Quat turned = boards[1]->LocalRotation();
  for (platform::SceneNode* b : boards) EXPECT_TRUE(ReadsTowardsTheCamera(*b, *w.cam)) << b->Name();
  w.Step();
  EXPECT_FLOAT_EQ(std::abs(glm::dot(boards[1]->LocalRotation(), turned)), 1);
}

}  // namespace
