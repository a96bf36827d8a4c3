// The boot scene, headless: it reaches the main menu of level 1 on the first
// frame at which the four partners have registered; the start button starts
// the run; a drag steers; a broken level file is skipped with a message while
// the others play; with no readable level at all the practice road is played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "camera/camera_controller.h"
#include "content/game_scene/boot_game.h"
#include "content/game_scene/game_scene.h"
#include "content/finales/doors.h"
#include "content/finales/rooms.h"
#include "content/level/level_builder.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/environment.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

using namespace content;
using game_scene_test::AssetsDir;
using game_scene_test::Game;
namespace fs = std::filesystem;

namespace {

struct TempAssets {
  fs::path path;
  TempAssets() {
    path = fs::temp_directory_path() / ("game_scene_test_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path / "levels");
    fs::copy(AssetsDir() + "/tuning", path / "tuning", fs::copy_options::recursive);
  }
  ~TempAssets() { fs::remove_all(path); }
};

}  // namespace

TEST(GameScene, BootsHeadlessToTheMainMenuOfLevelOne) {
  platform::LogCapture log;
  Game g;
  EXPECT_TRUE(g.errors.Empty()) << g.errors.Joined();
  ASSERT_NE(g.Manager(), nullptr);
  EXPECT_EQ(g.Manager()->CurrentGameStatus(), game::GameStatus::Initializing);

  // The heroine and the camera register before their first frame, so the
  // first frame already shows the menu, over the sky alone: the level is
  // built once that frame is on screen.
  g.Scene().RunFrame(1.0f / 60.0f);
  game::GameManager* gm = g.Manager();
  ASSERT_NE(gm->UIManager(), nullptr);
  EXPECT_EQ(gm->UIManager()->CurState(), game::UIManager::State::MainMenu);
  EXPECT_EQ(gm->CurrentLevelSettings(), nullptr);
  EXPECT_EQ(g.Scene().System<platform::Environment>().veil, 1.0f);
  g.Scene().EndFrame();
  ASSERT_NE(gm->CurrentLevelSettings(), nullptr);

  EXPECT_EQ(gm->InitializationMask() & game::GameManager::MASK_ALL_PARTNERS, game::GameManager::MASK_ALL_PARTNERS);
  EXPECT_EQ(gm->CurrentGameStatus(), game::GameStatus::WaitForStart);
  ASSERT_NE(gm->UIManager(), nullptr);
  EXPECT_EQ(gm->UIManager()->CurState(), game::UIManager::State::MainMenu);
  EXPECT_EQ(gm->UIManager()->panelMainMenu->CurState(), game::Panel::State::Opened);

  // Level label and coins as the menu shows them.
  auto* label = gm->UIManager()->_levelStartLabel.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Level 1");
  EXPECT_TRUE(label->Node().ActiveInHierarchy());
  EXPECT_EQ(gm->UIManager()->_totalCoinsLabel->text, "0");

  // Every shipped level is in the list; the first one is loaded.
  auto* levels = game::LevelManagement::Default();
  ASSERT_NE(levels, nullptr);
  EXPECT_GE(levels->Levels.size(), 3u);
  EXPECT_EQ(levels->CurrentLevelIndex, 0);
  ASSERT_NE(gm->CurrentLevelSettings(), nullptr);
  ASSERT_NE(gm->CurrentLevelSettings()->Track(), nullptr);

  // She waits at the start of the track, on the road; the camera follows the path.
  game::PlayerController* player = gm->PlayerController();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Status(), game::PlayerController::PlayerStatus::WaitForStart);
  EXPECT_TRUE(player->Node().CompareTag("Player"));
  ASSERT_NE(gm->CameraController(), nullptr);
  EXPECT_EQ(gm->CameraController()->Mode(), game::CameraController::ViewMode::FollowPath);
  EXPECT_FLOAT_EQ(gm->CameraController()->RoadWidth(), gm->CurrentLevelSettings()->RoadWidth());

  // The panels that are not up are off.
  EXPECT_FALSE(g.Find(game_scene::WIN)->ActiveSelf());
  EXPECT_FALSE(g.Find(game_scene::FAILED)->ActiveSelf());
}

TEST(GameScene, StartBeforeTheFirstLevelIsBuiltBuildsItOnceAndRunsOnIt) {
  Game g;
  g.Scene().RunFrame(1.0f / 60.0f);
  game::GameManager* gm = g.Manager();
  ASSERT_EQ(gm->CurrentLevelSettings(), nullptr);
  gm->StartGame();  // as if START were pressed in the very first frame
  ASSERT_NE(gm->CurrentLevelSettings(), nullptr);
  const platform::SceneNode* level = &gm->CurrentLevelSettings()->Node();
  game::PlayerController* player = gm->PlayerController();
  EXPECT_EQ(player->Status(), game::PlayerController::PlayerStatus::Run);
  g.Scene().EndFrame();  // the start-up selection finds it done: no second level, no restart
  EXPECT_EQ(&gm->CurrentLevelSettings()->Node(), level);
  EXPECT_EQ(player->Status(), game::PlayerController::PlayerStatus::Run);
  EXPECT_EQ(g.Find(game_scene::LEVELS)->Children().size(), 1u);
  const double before = player->CurrentTrackPc();
  g.Frames(30);
  EXPECT_GT(player->CurrentTrackPc(), before);
  EXPECT_EQ(g.Find(game_scene::LEVELS)->Children().size(), 1u);
  EXPECT_LT(g.Scene().System<platform::Environment>().veil, 1.0f) << "the level comes out of the sky";
}

TEST(GameScene, StartButtonStartsTheRunAndADragSteers) {
  Game g;
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  game::PlayerController* player = gm->PlayerController();
  ASSERT_NE(player, nullptr);

  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  EXPECT_EQ(gm->UIManager()->CurState(), game::UIManager::State::Play);
  EXPECT_EQ(player->Status(), game::PlayerController::PlayerStatus::Run);
  const double before = player->CurrentTrackPc();
  g.Frames(30);
  EXPECT_GT(player->CurrentTrackPc(), before);
  EXPECT_FALSE(gm->UIManager()->_levelStartLabelGO->ActiveSelf());

  // A drag to the right over a quarter of the screen: about half a road width.
  const float w = static_cast<float>(g.Scene().GetInput().ScreenWidth());
  const float h = static_cast<float>(g.Scene().GetInput().ScreenHeight());
  g.pending.push_back({platform::PointerEvent::Kind::Down, {w * 0.4f, h * 0.5f}});
  g.Frames(1);
  for (int i = 1; i <= 5; ++i) {
    g.pending.push_back({platform::PointerEvent::Kind::Move, {w * (0.4f + 0.05f * i), h * 0.5f}});
    g.Frames(1);
  }
  g.pending.push_back({platform::PointerEvent::Kind::Up, {w * 0.65f, h * 0.5f}});
  g.Frames(1);
  EXPECT_GT(player->TargetShift(), 0.3f);
  g.Frames(60);
  EXPECT_GT(player->ShiftUnits(), 0.1f);
}

TEST(GameScene, WholeBootSceneStaysWithinTheDrawBudgetWithTheLevel) {
  Game g;
  g.Frames(1);
  // The level with its finale, the heroine and everything else around them
  // at the end of the run, when the choices are far behind (the UI is
  // batched apart and not counted here).
  std::vector<platform::SceneNode*> choices;
  game::LevelSettings* level = g.Manager()->CurrentLevelSettings();
  ASSERT_NE(level, nullptr);
  for (platform::SceneNode* node : level->Node().Children())
    if (node->Name() == doors::ROOT || node->Name() == rooms::ROOT) choices.push_back(node);
  for (platform::SceneNode* c : choices) c->SetActive(false);
  const int calls = CountDrawCalls(*g.Scene().Roots()[0]);
  EXPECT_GT(calls, 10);
  EXPECT_LT(calls, FRAME_DRAW_CALL_BUDGET);
  RecordProperty("draw_calls", calls);
}

TEST(GameScene, ABrokenLevelIsSkippedAndTheOthersPlay) {
  TempAssets assets;
  fs::copy(AssetsDir() + "/levels/01_meadow_morning.json", assets.path / "levels" / "a.json");
  fs::copy(AssetsDir() + "/levels/02_sunset_hills.json", assets.path / "levels" / "c.json");
  std::ofstream(assets.path / "levels" / "b.json")
      << R"({"name": "Bad", "track": {"points": [[0,0,0],[0,0,90]], "startShift": 2}})";
  std::ofstream(assets.path / "levels" / "levels.json") << R"({"levels": ["a.json", "b.json", "c.json"]})";
  platform::LogCapture log;
  Game g(assets.path.string());
  // Named where they are: the folder the game was pointed at.
  const std::string b = (assets.path / "levels" / "b.json").string();
  EXPECT_TRUE(log.Contains(b + ": track.startShift: expected a number from 0 to 0.9, found 2")) << g.errors.Joined();
  EXPECT_TRUE(log.Contains(b + ": the level is skipped"));
  g.Frames(1);
  EXPECT_EQ(g.Manager()->CurrentGameStatus(), game::GameStatus::WaitForStart);
  ASSERT_NE(game::LevelManagement::Default(), nullptr);
  EXPECT_EQ(game::LevelManagement::Default()->Levels.size(), 2u);
}

TEST(GameScene, WithNoReadableLevelThePracticeRoadIsPlayed) {
  TempAssets assets;  // no levels.json at all
  platform::LogCapture log;
  Game g(assets.path.string());
  EXPECT_TRUE(log.Contains((assets.path / "levels" / "levels.json").string() + ": cannot be opened"));
  EXPECT_TRUE(log.Contains("practice road"));
  g.Frames(1);
  EXPECT_EQ(g.Manager()->CurrentGameStatus(), game::GameStatus::WaitForStart);
  ASSERT_NE(g.Manager()->CurrentLevelSettings(), nullptr);
  EXPECT_NE(g.Manager()->CurrentLevelSettings()->Track(), nullptr);
}

TEST(GameScene, BadTuningIsReportedAndDefaultsPlay) {
  TempAssets assets;
  fs::copy(AssetsDir() + "/levels/01_meadow_morning.json", assets.path / "levels" / "a.json");
  std::ofstream(assets.path / "levels" / "levels.json") << R"({"levels": ["a.json"]})";
  std::ofstream(assets.path / "tuning" / "game.json", std::ios::trunc) << R"({"PlayerSpeed": "fast"})";
  platform::LogCapture log;
  Game g(assets.path.string());
  EXPECT_TRUE(log.Contains((assets.path / "tuning" / "game.json").string() + ": PlayerSpeed")) << g.errors.Joined();
  g.Frames(1);
  EXPECT_EQ(g.Manager()->CurrentGameStatus(), game::GameStatus::WaitForStart);
}

TEST(GameScene, WinPanelsNextButtonLeadsToTheMenuOfLevelTwo) {
  Game g;
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(10);
  gm->Victory();
  g.Frames(12);  // 0.2 s: still running the win sequence
  EXPECT_NE(gm->UIManager()->CurState(), game::UIManager::State::Win);
  g.Frames(12);
  ASSERT_EQ(gm->UIManager()->CurState(), game::UIManager::State::Win);
  EXPECT_EQ(gm->UIManager()->_levelStartLabel->text, "Level 1 passed!");
  g.Frames(30);  // the fade-in has played; the button is where it is drawn
  g.Tap(g.ScreenCentreOf(game_scene::NEXT_BUTTON));
  EXPECT_EQ(gm->UIManager()->CurState(), game::UIManager::State::MainMenu);
  EXPECT_EQ(game::LevelManagement::Default()->CurrentLevelIndex, 1);
  EXPECT_EQ(gm->UIManager()->_levelStartLabel->text, "Level 2");
  EXPECT_EQ(gm->PlayerController()->Status(), game::PlayerController::PlayerStatus::WaitForStart);
}

TEST(GameScene, FailPanelsRestartButtonLeadsBackToTheSameLevel) {
  Game g;
  g.Frames(2);
  game::GameManager* gm = g.Manager();
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(10);
  gm->Fail(0.5f);
  g.Frames(40);
  ASSERT_EQ(gm->UIManager()->CurState(), game::UIManager::State::Failed);
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::RESTART_BUTTON));
  EXPECT_EQ(gm->UIManager()->CurState(), game::UIManager::State::MainMenu);
  EXPECT_EQ(game::LevelManagement::Default()->CurrentLevelIndex, 0);
  EXPECT_EQ(gm->UIManager()->_levelStartLabel->text, "Level 1");
  EXPECT_EQ(gm->PlayerController()->Status(), game::PlayerController::PlayerStatus::WaitForStart);
}

// A store that cannot save (a read-only folder, a full disk) is told to the
// player once, in a banner under the coin counter that fades away again.
TEST(GameScene, AStoreThatCannotSaveIsToldOnceInABanner) {
  Game g;
  g.Frames(30);
  platform::SceneNode* notice = g.Find(game_scene::SAVE_NOTICE);
  ASSERT_NE(notice, nullptr);
  platform::SceneNode* banner = notice->Find("Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->ActiveSelf()) << "a store that saves says nothing";

  g.engine->SetStore(std::make_unique<platform::MemoryStore>(platform::SaveTrouble::ReadOnly));
  g.Frames(2);
  EXPECT_TRUE(banner->ActiveInHierarchy());
  EXPECT_EQ(banner->Find("Title")->GetComponent<platform::Text>()->text, "Progress will not be saved");
  EXPECT_EQ(banner->Find("Reason")->GetComponent<platform::Text>()->text, "The save folder is read-only");
  g.Frames(60 * 7);
  EXPECT_FALSE(banner->ActiveSelf()) << "it goes away by itself";

  g.engine->SetStore(std::make_unique<platform::MemoryStore>(platform::SaveTrouble::WriteFailed));
  g.Frames(30);
  EXPECT_FALSE(banner->ActiveSelf()) << "told once per session";
  EXPECT_EQ(g.Manager()->CurrentGameStatus(), game::GameStatus::WaitForStart);
}
