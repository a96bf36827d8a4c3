// The game's boot scene: everything that lives for the whole run (the game
// manager, the level manager with the shipped levels, the sound cues, the
// three burst templates the effects manager copies, the heroine with her
// collect bursts, glow and fairy, the camera rig, the sun and the sky, the
// steering surface and the UI canvas with its four panels and the run's
// heads-up widgets), built under one inactive root and then
// switched on, so the components wake in their execution order: the game
// manager first, then the holders, the level manager and the UI manager,
// then the heroine and the camera (see game/game_manager.h). The first frame
// on which all four partners have registered shows the main menu.
//
// Node names below are stable: tests and tools find things by them.
#pragma once

#include <string>
#include <string_view>

#include "content/audio/clip_cache.h"
#include "content/data/json_reader.h"

namespace platform {
class Engine;
}
namespace game {
class SoundHolder;
}

namespace content {

class GameSceneHeadStart;

struct GameSceneOptions {
  // Folder holding levels/ and tuning/; empty = FindAssetsDir().
  std::string assetsDir;
  bool useTestKeys = false;  // the game manager's keyboard test keys
  bool showFps = false;      // a small frames-per-second label in a corner
  bool music = true;         // the music player starts switched on
  // Where the synthesised cues and music are kept between launches (the
  // data folder's cache); empty: made at every launch.
  std::string cacheFolder;
  // Work started before the window opened (see GameSceneHeadStart), taken
  // where it is needed; null: all of it made here.
  GameSceneHeadStart* headStart = nullptr;
};

namespace game_scene {
inline constexpr std::string_view ROOT = "Game";
inline constexpr std::string_view GAME_MANAGER = "GameManager";
inline constexpr std::string_view SERVICES = "Services";        // deferred operations, sound holder initializer, music
inline constexpr std::string_view LEVELS = "Levels";            // LevelManagement; levels are instantiated under it
inline constexpr std::string_view HEROINE = "Heroine";          // PlayerController, tagged "Player"
inline constexpr std::string_view CAMERA_RIG = "CameraRig";     // CameraController
inline constexpr std::string_view CAMERA = "Main Camera";       // child of the rig
inline constexpr std::string_view SUN = "Sun";
inline constexpr std::string_view UI = "UI";                    // canvas + UIManager
inline constexpr std::string_view TOUCH_PANEL = "TouchPanel";
inline constexpr std::string_view MAIN_MENU = "Panel MainMenu";
inline constexpr std::string_view PLAY_HUD = "Panel Progress";
inline constexpr std::string_view WIN = "Panel LevelWin";
inline constexpr std::string_view FAILED = "Panel LevelFailed";
inline constexpr std::string_view START_BUTTON = "Button Start";
inline constexpr std::string_view NEXT_BUTTON = "Button Next";
inline constexpr std::string_view RESTART_BUTTON = "Button Restart";
inline constexpr std::string_view LEVEL_LABEL = "LevelLabel";
inline constexpr std::string_view COINS_FRAME = "TotalCoins";
inline constexpr std::string_view SAVE_NOTICE = "SaveNotice";   // "Progress will not be saved", once
inline constexpr std::string_view HUD = "Hud";                  // the run's widgets below
inline constexpr std::string_view PROGRESS_BAR = "ProgressBar";
inline constexpr std::string_view GOOD_POPUP = "CollectPopup";  // CollectEffect, "+N"
inline constexpr std::string_view BAD_POPUP = "BadCollectPopup"; // BadCollectEffect, "-N"
inline constexpr std::string_view MOTIVATIONAL_PANEL = "MotivationalPanel";
inline constexpr std::string_view FAIRY = "Fairy";
inline constexpr std::string_view COIN_COUNTER = "CoinCounter";  // world canvas over her head
inline constexpr std::string_view TUTORIAL_HINT = "TutorialHint";   // TutorialHints: the first sighting of each kind
inline constexpr std::string_view POPUPS = "Popups";                 // canvas above everything: PauseMenu, SettingsPanel
inline constexpr std::string_view PAUSE_BUTTON = "Button Pause";     // on the play HUD
inline constexpr std::string_view PAUSE = "Panel Pause";
inline constexpr std::string_view RESUME_BUTTON = "Button Resume";
inline constexpr std::string_view PAUSE_RESTART_BUTTON = "Button PauseRestart";
inline constexpr std::string_view PAUSE_MENU_BUTTON = "Button MainMenu";
inline constexpr std::string_view PAUSE_SETTINGS_BUTTON = "Button PauseSettings";
inline constexpr std::string_view MENU_SETTINGS_BUTTON = "Button MenuSettings";  // on the main menu
inline constexpr std::string_view SETTINGS = "Panel Settings";
inline constexpr std::string_view SETTINGS_DONE_BUTTON = "Button SettingsDone";
inline constexpr std::string_view MAP = "Panel Map";               // LevelMap on the popups node
inline constexpr std::string_view MAP_BUTTON = "Button Map";        // on the main menu
inline constexpr std::string_view MAP_CLOSE_BUTTON = "Button MapClose";
inline constexpr std::string_view MAP_START_BUTTON = "Button MapStart";
inline constexpr std::string_view MUSIC_SWITCH = "Switch Music";
inline constexpr std::string_view SOUNDS_SWITCH = "Switch Sounds";
inline constexpr std::string_view VIBRATION_SWITCH = "Switch Vibration";
}  // namespace game_scene

// Builds the boot scene into the engine's scene. Bad tuning or level files
// are logged (file, JSON path, problem) and the game goes on: defaults for
// tuning, the remaining levels for levels, and a plain built-in level when
// none at all could be read. Problems are also returned in `errors` when given.
void BuildGameScene(platform::Engine& engine, const GameSceneOptions& options, DataErrors* errors = nullptr);

// The game's sound packs, every kind with its variants and volumes, still to
// be made (SoundHolder::MakeNextSound, or on first use).
std::shared_ptr<game::SoundHolder> MakeSoundHolder(const ClipCache& cache = ClipCache());

// The assets folder: $RUNNER_ASSETS_DIR when set; otherwise the first
// "assets" folder holding levels/levels.json found from the working
// directory upwards, then the installed one (share/runner/assets beside the
// executable's bin folder), then from the executable's folder upwards;
// "assets" when there is none (loading then reports the missing files).
std::string FindAssetsDir();

}  // namespace content
