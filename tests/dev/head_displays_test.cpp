// Her coin counter and the progress bar on the real boot scene, played by
// the good bot through the fifth shipped level (a door pair, then a room
// pair, then the security post): both step out of the way of each choice
// and of the finale, come back while she runs on, and the counter faces the
// camera on every frame.
#include <gtest/gtest.h>

#include "bot_game.h"
#include "camera/camera_controller.h"
#include "platform/scene/ref.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "track/choose_door.h"
#include "ui/head_displays.h"

namespace {

using bot_test::BotGame;

TEST(HeadDisplays, StepAsideForChoicesAndFinaleAndFaceTheCamera) {
  BotGame g(game::BotSkill::Good, 4);
  ASSERT_TRUE(g.RunUntil([&] { return g.Manager()->PlayerController() && g.Her()->GameStarted(); }, 20));
  game::HeadDisplays* displays = g.Her()->Node().GetComponent<game::HeadDisplays>();
  ASSERT_NE(displays, nullptr);
  ASSERT_TRUE(displays->_counterGroup && displays->_barGroup);

  std::vector<game::ChooseDoor*> doors;
  g.Manager()->CurrentLevelSettings()->Node().GetComponentsInChildren(doors, true);
  ASSERT_FALSE(doors.empty());
  const platform::Ref<platform::SceneNode> door = &doors.front()->Node();  // gone with the level after the card
  auto ahead = [&] {
    if (!door) return 100.0f;
    const platform::Vec3 forward = g.Her()->PathRotation() * platform::axis::Forward;
    return glm::dot(door->Position() - g.Her()->PathPosition(), forward);
  };

  bool shownBefore = false, goneAtDoor = false, backAfter = false, facing = true, goneAtFinale = false;
  using Status = game::PlayerController::PlayerStatus;
  g.RunUntil(
      [&] {
        const float a = displays->Alpha();
        const float d = ahead();
        if (d > 20 && d < 30) shownBefore |= a == 1;
        if (d > -1 && d < 1) goneAtDoor |= a == 0 && displays->_barGroup->alpha == 0;
        if (d < -8 && d > -12) backAfter |= a == 1;
        if (g.Her()->Status() == Status::MovingThroughGates) goneAtFinale |= a == 0;
        const platform::Camera* cam = g.Manager()->CameraController()->Camera();
        if (displays->_counter->ActiveInHierarchy())
          facing &= glm::dot(displays->_counter->Forward(), cam->Node().Forward()) > 0.999f;
        return g.results.size() >= 1;
      },
      120);
  EXPECT_TRUE(shownBefore);
  EXPECT_TRUE(goneAtDoor);
  EXPECT_TRUE(backAfter);
  EXPECT_TRUE(goneAtFinale);
  EXPECT_TRUE(facing);
}

}  // namespace
