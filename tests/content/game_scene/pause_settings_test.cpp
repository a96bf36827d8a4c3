// The pause screen and the settings on the real boot scene: pausing stops
// the game's time and a resumed run goes on exactly as one never paused;
// Escape, the pause button and a lost focus all pause; restart and main
// menu leave the pause; the settings and the tutorial flags come back after
// the game is started again on the same save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "boot_game.h"
#include "content/game_scene/game_scene.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/store/sqlite_store.h"
#include "platform/ui/button.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"
#include "ui/ui_manager.h"

namespace {

using game::PlayerController;
using game::PlayerSettings;
using game::UIManager;
using game_scene_test::Game;
namespace game_scene = content::game_scene;

struct Snapshot {
  double trackPc;
  float shift;
  platform::Vec3 position;
  double sceneTime;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Game& g) {
  PlayerController* her = g.Manager()->PlayerController();
  return {her->CurrentTrackPc(), her->ShiftUnits(), her->Node().Position(), g.Scene().GetTime().time};
}

game::PauseMenu* Menu(Game& g) { return g.Find(game_scene::POPUPS)->GetComponent<game::PauseMenu>(); }

void StartRun(Game& g) {
  g.Frames(2);
  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  ASSERT_EQ(g.Manager()->PlayerController()->Status(), PlayerController::PlayerStatus::Run);
  g.Frames(30);  // the play screen has faded in: its pause button takes presses
}

// A drag to one side, so the run has a steer in flight when it pauses.
void Steer(Game& g) {
  const platform::Vec2 from{g.Width() * 0.5f, g.Height() * 0.3f};
  g.pending.push_back({platform::PointerEvent::Kind::Down, from});
  g.Frames(1);
  g.pending.push_back({platform::PointerEvent::Kind::Move, from + platform::Vec2(g.Width() * 0.3f, 0)});
  g.Frames(1);
  g.pending.push_back({platform::PointerEvent::Kind::Up, from + platform::Vec2(g.Width() * 0.3f, 0)});
  g.Frames(1);
}

// One game at a time: the game's single instances belong to the newest scene.
// With `pause`, the run is paused 120 frames in; the frames that moved the
// game are the same either way (see below), so the two must end alike.
Snapshot RunFor300Frames(bool pause) {
  Game g;
  StartRun(g);
  Steer(g);
  g.Frames(40);
  if (pause) {
    g.Press(platform::Key::Escape);
    EXPECT_TRUE(Menu(g)->IsPaused());
    const Snapshot atPause = Take(g);
    g.Frames(120);
    EXPECT_EQ(Take(g), atPause) << "time ran on behind the pause screen";
    EXPECT_EQ(g.Scene().GetTime().timeScale, 0);
    // Of the four frames of the two presses, two moved the game: the one
    // that paused (its physics ran before the key was read) and the one
    // after the resume.
    g.Press(platform::Key::Escape);
    EXPECT_FALSE(Menu(g)->IsPaused());
    EXPECT_EQ(g.Scene().GetTime().timeScale, 1);
  } else {
    g.Frames(2);
  }
  g.Frames(300);
  return Take(g);
}

TEST(Pause, StopsTheGameAndTheRunGoesOnExactlyWhereItWas) {
  const Snapshot straight = RunFor300Frames(false);
  const Snapshot paused = RunFor300Frames(true);
  EXPECT_EQ(paused, straight) << "the paused run is not where the straight one is";
  EXPECT_GT(straight.trackPc, 0.01);
}

TEST(Pause, ThePauseButtonAndALostFocusPauseOnlyDuringARun) {
  Game g;
  g.Frames(2);
  g.pendingFocusLoss = true;
  g.Frames(1);
  EXPECT_FALSE(Menu(g)->IsPaused()) << "the main menu has nothing to pause";

  g.Tap(g.ScreenCentreOf(game_scene::START_BUTTON));
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::PAUSE_BUTTON));
  EXPECT_TRUE(Menu(g)->IsPaused());
  EXPECT_EQ(g.Manager()->PlayerController()->TargetShift(), 0) << "the press on the pause button steered";
  g.Frames(30);  // the overlay fades in on unscaled time
  g.Tap(g.ScreenCentreOf(game_scene::RESUME_BUTTON));
  EXPECT_FALSE(Menu(g)->IsPaused());

  g.Frames(10);
  g.pendingFocusLoss = true;
  g.Frames(1);
  EXPECT_TRUE(Menu(g)->IsPaused());
  g.Frames(30);
  EXPECT_TRUE(Menu(g)->IsPaused()) << "the game must wait for the player";
}

TEST(Pause, RestartRunsTheLevelAgainAndMainMenuGoesBackToTheMenu) {
  Game g;
  StartRun(g);
  g.Frames(120);
  const double before = g.Manager()->PlayerController()->CurrentTrackPc();
  g.Press(platform::Key::Escape);
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::PAUSE_RESTART_BUTTON));
  PlayerController* her = g.Manager()->PlayerController();
  EXPECT_FALSE(Menu(g)->IsPaused());
  EXPECT_EQ(her->Status(), PlayerController::PlayerStatus::Run);
  EXPECT_LT(her->CurrentTrackPc(), before);
  EXPECT_EQ(UIManager::Default()->CurState(), UIManager::State::Play);

  g.Frames(30);
  g.Press(platform::Key::Escape);
  g.Frames(30);
  g.Tap(g.ScreenCentreOf(game_scene::PAUSE_MENU_BUTTON));
  EXPECT_FALSE(Menu(g)->IsPaused());
  EXPECT_EQ(her->Status(), PlayerController::PlayerStatus::WaitForStart);
  EXPECT_EQ(UIManager::Default()->CurState(), UIManager::State::MainMenu);
  EXPECT_EQ(g.Scene().GetTime().timeScale, 1);
}

TEST(Settings, SwitchesAndTutorialFlagsComeBackAfterARestartOfTheGame) {
  const std::string dir = testing::TempDir() + "/runner_settings_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/progress.db";
  std::filesystem::remove(file);
  {
    Game g(platform::SqliteStore::Open(file));
    g.Frames(30);
    PlayerSettings* s = PlayerSettings::Default();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->MusicOn() && s->SoundsOn() && s->VibrationOn()) << "a new player starts with everything on";
    int changes = 0;
    s->changed.Subscribe(&changes, [&changes] { ++changes; });
    // From the main menu's gear, as a player would.
    g.Tap(g.ScreenCentreOf(game_scene::MENU_SETTINGS_BUTTON));
    g.Frames(30);
    g.Tap(g.ScreenCentreOf(game_scene::MUSIC_SWITCH));
    g.Tap(g.ScreenCentreOf(game_scene::VIBRATION_SWITCH));
    EXPECT_FALSE(s->MusicOn());
    EXPECT_TRUE(s->SoundsOn());
    EXPECT_FALSE(s->VibrationOn());
    EXPECT_EQ(changes, 2);
    s->changed.Unsubscribe(&changes);
    s->MarkSteered();
    s->MarkHintSeen(game::TutorialHint::RainCloud);
    s->RecordVictory(1, game::OrlennaStage::Dress, 42);
    s->RecordVictory(1, game::OrlennaStage::Sport, 17);  // a worse second win keeps the best of each
  }
  {
    Game g(platform::SqliteStore::Open(file));
    g.Frames(2);
    PlayerSettings* s = PlayerSettings::Default();
    EXPECT_FALSE(s->MusicOn());
    EXPECT_TRUE(s->SoundsOn());
    EXPECT_FALSE(s->VibrationOn());
    EXPECT_TRUE(s->HasSteered());
    EXPECT_TRUE(s->HintSeen(game::TutorialHint::RainCloud));
    EXPECT_FALSE(s->HintSeen(game::TutorialHint::Star));
    const PlayerSettings::LevelRecord r = s->Record(1);
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.bestLook, game::OrlennaStage::Dress);
    EXPECT_EQ(r.mostCoins, 42);
    EXPECT_FALSE(s->Record(2).passed);
  }
  std::filesystem::remove_all(dir);
}

TEST(Settings, SoundsOffSilencesTheCuesAndVibrationOffTheBuzz) {
  Game g;
  StartRun(g);
  PlayerSettings* s = PlayerSettings::Default();
  auto& device = static_cast<platform::SilentAudioDevice&>(*g.Scene().Audio());
  s->Buzz(PlayerSettings::BAD_HIT_BUZZ_MS);
  EXPECT_EQ(g.backend->Vibrations().size(), 1u);
  s->SetVibrationOn(false);
  s->Buzz(PlayerSettings::BAD_HIT_BUZZ_MS);
  EXPECT_EQ(g.backend->Vibrations().size(), 1u);

  // Cues only: the music is the music setting's, and its track may come
  // ready (made on a worker) on any frame of a loaded machine.
  const int before = device.PlayedOnceCount();
  g.Tap(g.ScreenCentreOf(game_scene::PAUSE_BUTTON));  // the click sounds
  EXPECT_GT(device.PlayedOnceCount(), before);
  s->SetSoundsOn(false);
  g.Frames(30);
  const int muted = device.PlayedOnceCount();
  g.Tap(g.ScreenCentreOf(game_scene::RESUME_BUTTON));
  EXPECT_EQ(device.PlayedOnceCount(), muted);
}

}  // namespace
