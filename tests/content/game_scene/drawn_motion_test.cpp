// What moves in physics steps of 0.02 s is drawn between its last two
// steps: at 60 frames per second the heroine as drawn, and the camera that
// follows her, move by the same distance in every frame, while the pose the
// game decides with (her collider's, read outside the drawing) stands still
// in one frame of six, as the steps fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/game_scene/boot_game.h"
#include "heroine/player_controller.h"

using game_scene_test::Game;

TEST(DrawnMotion, AtSixtyFramesASecondSheAndTheCameraMoveInEveryFrame) {
  Game g;
  g.Frames(3);
  g.Tap(g.ScreenCentreOf(content::game_scene::START_BUTTON));
  game::PlayerController* her = g.Manager()->PlayerController();
  ASSERT_NE(her, nullptr);
  g.Frames(60);  // up to speed, the menu gone
  ASSERT_EQ(her->Status(), game::PlayerController::PlayerStatus::Run);
  platform::SceneNode* rig = g.Find(content::game_scene::CAMERA_RIG);
  ASSERT_NE(rig, nullptr);

  std::vector<platform::Vec3> drawn, camera, decided;
  g.engine->afterDraw = [&](uint64_t) {
    drawn.push_back(her->Node().Position());
    camera.push_back(rig->Position());
  };
  for (int i = 0; i < 120; ++i) {
    g.Frames(1);
    decided.push_back(her->Node().Position());
  }
  g.engine->afterDraw = nullptr;
  ASSERT_EQ(drawn.size(), 120u);

  // She runs at PlayerSpeed (7 m/s): 0.117 m a frame. Steering and the
  // curve of the track change that a little, never to nothing.
  const float perFrame = 7.0f / 60.0f;
  int decidedStill = 0;
  for (size_t i = 1; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    const float herStep = glm::length(drawn[i] - drawn[i - 1]);
    EXPECT_GT(herStep, 0.6f * perFrame);
    EXPECT_LT(herStep, 1.4f * perFrame);
    EXPECT_GT(glm::length(camera[i] - camera[i - 1]), 0.6f * perFrame);
    if (glm::length(decided[i] - decided[i - 1]) < 0.01f) ++decidedStill;
  }
  // 50 steps in 60 frames: the decided pose skips 10 frames in 60.
  EXPECT_GE(decidedStill, 18);
  EXPECT_LE(decidedStill, 21);
  // Drawn one step behind at most: never ahead of what the game decided.
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_LT(glm::length(drawn[i] - decided[i]), 7.0f * 0.02f + 0.01f) << i;
}
