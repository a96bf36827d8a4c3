// The tutorial on the real boot scene: the drag hand stays up until her
// first steer and never comes back for that player; each kind of thing on
// the road gets its hint card once per player, not again on a retry of the
// level nor after the game is started again on the same save file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "boot_game.h"
#include "content/game_scene/game_scene.h"
#include "game/player_settings.h"
#include "camera/camera_controller.h"
#include "heroine/player_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/store/sqlite_store.h"
#include "ui/steer_hint.h"
#include "ui/tutorial_hints.h"

namespace {

using game::PlayerController;
using game::TutorialHint;
using game_scene_test::Game;
namespace game_scene = content::game_scene;

constexpr int RUN_FRAMES = 900;  // 15 s of level 1: stars, treats and mud come by

game::TutorialHints* Hints(Game& g) {
  return g.Find(game_scene::TUTORIAL_HINT)->GetComponent<game::TutorialHints>();
}
game::SteerHint* Hand(Game& g) { return g.Find(game_scene::PLAY_HUD)->Find("Hint")->GetComponent<game::SteerHint>(); }

void StartRun(Game& g) {
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  ASSERT_EQ(g.Manager()->PlayerController()->Status(), PlayerController::PlayerStatus::Run);
}

// Runs the first RUN_FRAMES of the level; returns the kinds whose card came up.
// A card never shares the top of the screen with the start-of-run cheer.
std::set<TutorialHint> PlayAWhile(Game& g) {
  std::set<TutorialHint> shown;
  game::TutorialHints* hints = Hints(g);
  const platform::SceneNode* cheer = g.Find(game_scene::MOTIVATIONAL_PANEL);
  for (int i = 0; i < RUN_FRAMES; ++i) {
    g.Frames(1);
    if (hints->Showing()) {
      shown.insert(hints->ShownHint());
      EXPECT_FALSE(cheer->ActiveInHierarchy()) << "a card came over the cheer at frame " << i;
    }
  }
  return shown;
}

struct SaveFile {
  std::string dir = testing::TempDir() + "/runner_tutorial_" + std::to_string(::getpid());
  std::string file = dir + "/progress.db";
  SaveFile() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~SaveFile() { std::filesystem::remove_all(dir); }
};

TEST(Tutorial, EachHintShowsOncePerPlayer) {
  SaveFile save;
  int firstCards = 0;
  {
    Game g(platform::SqliteStore::Open(save.file), game_scene_test::AssetsDir(), 0);
    StartRun(g);
    const std::set<TutorialHint> first = PlayAWhile(g);
    EXPECT_TRUE(first.count(TutorialHint::Star)) << "the first star of level 1 was not explained";
    firstCards = Hints(g)->ShownCount();
    EXPECT_EQ(firstCards, static_cast<int>(first.size())) << "a kind was explained twice";
    for (TutorialHint kind : first) EXPECT_TRUE(game::PlayerSettings::Default()->HintSeen(kind));

    // A retry of the level passes the same things: no card again.
    g.Manager()->LevelRestart(false);
    StartRun(g);
    EXPECT_TRUE(PlayAWhile(g).empty());
    EXPECT_EQ(Hints(g)->ShownCount(), firstCards);
  }
  {
    Game g(platform::SqliteStore::Open(save.file), game_scene_test::AssetsDir(), 0);
    StartRun(g);
    EXPECT_TRUE(PlayAWhile(g).empty()) << "a hint came back after the game was started again";
  }
}

// Level 4's room pair, for a player who has had every other hint: its card
// shows low on the screen, under her, where the rooms' signs ahead are not.
TEST(Tutorial, ARoomPairCardShowsUnderHerAndTheOthersAtTheTop) {
  Game g(game_scene_test::AssetsDir(), 3);
  for (int i = 0; i < game::TutorialHints::KIND_COUNT; ++i)
    if (static_cast<TutorialHint>(i) != TutorialHint::RoomPair)
      game::PlayerSettings::Default()->MarkHintSeen(static_cast<TutorialHint>(i));
  StartRun(g);
  game::TutorialHints* hints = Hints(g);
  for (int i = 0; i < 60 * 40 && !hints->Showing(); ++i) g.Frames(1);
  ASSERT_TRUE(hints->Showing()) << "no card for level 4's room pair in 40 s";
  EXPECT_EQ(hints->ShownHint(), TutorialHint::RoomPair);
  g.Frames(30);
  const platform::UiRect card =
      platform::RectTransform::Of(*g.Find(game_scene::TUTORIAL_HINT)->Find("Card"))->ScreenRect();
  const platform::Vec3 her = g.Manager()->CameraController()->Camera()->WorldToScreenPoint(
      g.Manager()->PlayerController()->Node().Position());
  EXPECT_LT(card.Max().y, her.y) << "the card is not under her feet";
  EXPECT_GT(card.min.y, 0);
}

TEST(Tutorial, TheHandStaysUntilHerFirstSteerAndNeverComesBack) {
  SaveFile save;
  {
    Game g(platform::SqliteStore::Open(save.file), game_scene_test::AssetsDir(), 0);
    StartRun(g);
    g.Frames(60 * 8);  // longer than a hint that times out would stay
    EXPECT_FALSE(Hand(g)->Fading() || Hand(g)->Gone()) << "the hand went before she steered";
    const platform::Vec2 from{g.Width() * 0.5f, g.Height() * 0.3f};
    g.pending.push_back({platform::PointerEvent::Kind::Down, from});
    g.Frames(1);
    g.pending.push_back({platform::PointerEvent::Kind::Move, from + platform::Vec2(g.Width() * 0.25f, 0)});
    g.Frames(1);
    g.pending.push_back({platform::PointerEvent::Kind::Up, from + platform::Vec2(g.Width() * 0.25f, 0)});
    g.Frames(60);
    EXPECT_TRUE(Hand(g)->Gone());
    EXPECT_TRUE(game::PlayerSettings::Default()->HasSteered());
    g.Manager()->LevelRestart(false);
    StartRun(g);
    EXPECT_TRUE(Hand(g)->Gone()) << "the hand came back on a retry";
  }
  {
    Game g(platform::SqliteStore::Open(save.file), game_scene_test::AssetsDir(), 0);
    StartRun(g);
    EXPECT_TRUE(Hand(g)->Gone()) << "the hand came back after the game was started again";
  }
}

}  // namespace
