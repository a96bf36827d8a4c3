// The boot scene on phone screens: what hugs the screen's edges stays inside
// the platform's safe-area insets (a notch, rounded corners, a home bar), in
// portrait and in landscape, and in landscape the hint card keeps off the
// middle of the screen, where the road runs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/game_scene/boot_game.h"
#include "heroine/player_controller.h"
#include "platform/ui/rect_transform.h"

namespace {

using game_scene_test::Game;
namespace game_scene = content::game_scene;

platform::UiRect ScreenRectOf(Game& g, std::string_view name) {
  platform::SceneNode* node = g.Find(name);
  EXPECT_NE(node, nullptr) << name;
  platform::RectTransform* rt = node ? platform::RectTransform::Of(*node) : nullptr;
  return rt ? rt->ScreenRect() : platform::UiRect{};
}

struct Phone {
  const char* name;
  Game::Screen screen;
};

// Insets of real phones in device pixels: a notch and a home bar in
// portrait; turned, the notch on the left and the bar at the bottom.
const Phone kPhones[] = {
    {"portrait notch", {1080, 2340, {0, 150, 0, 100}}},
    {"portrait deep notch", {1080, 2340, {0, 300, 0, 100}}},
    {"landscape notch", {2340, 1080, {150, 0, 150, 70}}},
    {"landscape, no insets", {2340, 1080, {}}},
};

// The edge widgets of the menu, then of the run.
constexpr std::string_view kMenuEdges[] = {game_scene::COINS_FRAME, game_scene::MENU_SETTINGS_BUTTON,
                                           game_scene::MAP_BUTTON, game_scene::START_BUTTON};
constexpr std::string_view kRunEdges[] = {game_scene::COINS_FRAME, game_scene::PAUSE_BUTTON,
                                          game_scene::TUTORIAL_HINT};

void ExpectInside(Game& g, const Phone& phone, std::string_view name) {
  const platform::UiRect r = ScreenRectOf(g, name);
  const platform::ScreenInsets& in = phone.screen.insets;
  const float w = static_cast<float>(phone.screen.width), h = static_cast<float>(phone.screen.height);
  EXPECT_GE(r.min.x, in.left - 0.5f) << phone.name << ": " << name;
  EXPECT_GE(r.min.y, in.bottom - 0.5f) << phone.name << ": " << name;
  EXPECT_LE(r.Max().x, w - in.right + 0.5f) << phone.name << ": " << name;
  EXPECT_LE(r.Max().y, h - in.top + 0.5f) << phone.name << ": " << name;
}

TEST(ScreenLayout, EdgeWidgetsStayInsideTheSafeArea) {
  for (const Phone& phone : kPhones) {
    Game g(phone.screen);
    g.Frames(30);
    for (std::string_view name : kMenuEdges) ExpectInside(g, phone, name);
    g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
    ASSERT_EQ(g.Manager()->PlayerController()->Status(), game::PlayerController::PlayerStatus::Run) << phone.name;
    g.Frames(30);  // past the play screen's pop-in, which grows it a little
    for (std::string_view name : kRunEdges) ExpectInside(g, phone, name);
  }
}

TEST(ScreenLayout, TheNotchMovesTheCornerWidgetsAndNothingElse) {
  Game plain(Game::Screen{1080, 2340, {}});
  Game notched(Game::Screen{1080, 2340, {0, 300, 0, 0}});
  plain.Frames(30);
  notched.Frames(30);
  const platform::UiRect a = ScreenRectOf(plain, game_scene::COINS_FRAME);
  const platform::UiRect b = ScreenRectOf(notched, game_scene::COINS_FRAME);
  // Without insets a tall screen keeps a margin of its own; a deep notch
  // pushes the counter further down, to just under the notch.
  EXPECT_GT(a.Max().y, 2340 - 300) << "the test's notch is no deeper than the tall-screen margin";
  EXPECT_LE(b.Max().y, 2340 - 300 + 0.5f);
  EXPECT_NEAR(a.Width(), b.Width(), 0.5f) << "the counter changed size";
  EXPECT_NEAR(a.min.x, b.min.x, 0.5f) << "a top inset moved the counter sideways";
}

TEST(ScreenLayout, InLandscapeTheHintCardKeepsOffTheRoad) {
  Game g(Game::Screen{2340, 1080, {}});
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(10);
  const platform::UiRect card = ScreenRectOf(g, game_scene::TUTORIAL_HINT);
  // The middle of the screen, as wide as the portrait layout: the road.
  const float scale = 1080.0f / 1280.0f;
  const float roadLeft = 2340 * 0.5f - 360 * scale;
  EXPECT_LT(card.Max().x, roadLeft);
  EXPECT_GT(card.min.y, 1080 * 0.5f) << "the card left the top half";
}

}  // namespace
