// The hub room template: built at the top of the scene from "Prefs/HubRoom",
// and its character point.
#include <gtest/gtest.h>

#include "game/headless_game.h"
#include "game/hub_room.h"
#include "platform/log/log.h"
#include "platform/templates/templates.h"

// The template is registered under the key that Initialize() looks up. CharPosition() is a world
// position: the root at x = 10 plus the point's local (1, 0, 4) gives (11, 0, 4).
TEST(HubRoom, InitializeBuildsTheTemplateAtTheTopAndReportsItsCharacterPoint) {
  game_test::HeadlessGame game;
  game.Templates().Register("Prefs/HubRoom", [](platform::Scene& scene, platform::SceneNode* parent) {
    platform::SceneNode* root = scene.CreateNode("HubRoom", parent);
    platform::SceneNode* point = scene.CreateNode("CharPoint", root);
    point->SetLocalPosition({1, 0, 4});
    root->SetPosition({10, 0, 0});
    root->AddComponent<game::HubRoom>()->_charPoint = point;
    return root;
  });
  game::HubRoom* room = game::HubRoom::Initialize();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Node().Parent(), nullptr);
  EXPECT_EQ(room->CharPosition(), (platform::Vec3{11, 0, 4}));
  // Without a point, the result is the zero vector, not the room's own position, which would be
  // (10, 0, 0).
  room->_charPoint = nullptr;
  EXPECT_EQ(room->CharPosition(), (platform::Vec3{0, 0, 0}));
}

// A fresh game has no templates registered, so the lookup fails and Initialize() returns null;
// callers have to check for that.
TEST(HubRoom, WithoutTheTemplateThereIsNoRoom) {
  game_test::HeadlessGame game;
  platform::LogCapture log;
  EXPECT_EQ(game::HubRoom::Initialize(), nullptr);
}
