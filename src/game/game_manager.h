// The one place through which every part of the game finds the heroine, the
// camera, the UI, the level manager and the current level. It owns the game
// status, waits at start-up until its four partners have registered and then
// shows the main menu, starts a run, restarts a level, moves on to the next
// one, and turns a victory or a failure into the win or fail screen after a
// short delay. It keeps the player's passed-levels and coin counters in the
// scene's key-value store and carries the level-change event, the one
// broadcast of the game.
//
// Order: its creation step must run before every other component's (the
// level manager registers only with a manager that already exists), hence the
// lowest execution order of the game.
//
// Start-up: the main menu opens on the first frame, before the level behind
// it exists (the level manager builds it once that frame is on screen); the
// heroine and the camera go to the level's start when it arrives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/camera_settings.h"
#include "game/data_game_main.h"
#include "platform/event/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Text;
}

namespace game {

class PlayerController;
class CameraController;
class UIManager;
class LevelManagement;
class LevelSettings;
class EffectsManager;
class MotivationalPanel;

enum class GameStatus : uint8_t {
  Initializing = 0,  // waiting for the four partners to register
  FirstStart = 1,    // declared; nothing enters it
  Cutscene = 2,      // the win or fail screen is up
  WaitForStart = 3,  // a level is loaded and waits for the player, or a win/fail sequence runs
  InHub = 4,         // set at creation when starting from the hub; never left
};

class GameManager : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -1000;

  static constexpr std::string_view PLAYER_PASSED_LEVELS_COUNT = "PassedLevelsCount";
  static constexpr std::string_view PLAYER_TOTAL_COINS_COUNT = "TotalCoinsCount";

  static constexpr float VICTORY_DELAY_SECONDS = 0.3f;     // run end -> win screen
  static constexpr float AFTER_ACTION_WAIT_SECONDS = 0.1f; // tail of the win/fail sequence
  static constexpr int TARGET_FRAME_RATE = 60;             // frames per second
  static constexpr float PHYSICS_STEP_SECONDS = 0.02f;

  // Bits of _initializationMask, one per required partner.
  static constexpr uint8_t MASK_LEVEL_MANAGER = 1;
  static constexpr uint8_t MASK_PLAYER_CONTROLLER = 2;
  static constexpr uint8_t MASK_CAMERA_CONTROLLER = 4;
  static constexpr uint8_t MASK_UI_MANAGER = 8;
  static constexpr uint8_t MASK_ALL_PARTNERS = 0x0F;

  using Action = void (GameManager::*)();

  ~GameManager() override;

  // ---- single instance ----
  // The live manager; when there is none and a scene runs, first makes a
  // node "GameManager" with a manager on it (bare: no tuning assets).
  static GameManager* Instance();
  // The live manager or nullptr; never creates one (safe during teardown).
  static GameManager* Current();

  // ---- stored counters (the current scene's store) ----
  static int GetTotalCoinsCount();
  // Adds x to the stored total, which never goes below 0; returns the new total.
  static int AddTotalCoinsCount(int x);
  static void ClearPlayerInfo();  // forgets passed levels and coins
  // The level the player is on, counting from 1; the first read stores 1.
  int GetPassedLevelsCount();
  void IncreasePassedLevelsCount();

  // ---- registration of partners ----
  void AssignLevelManager(LevelManagement* levelManager);
  void AssignPlayerController(game::PlayerController* playerController);
  void AssignCameraController(game::CameraController* cameraController);
  void AssignUIManager(game::UIManager* uiManager);
  void AssignMotivationalPanel(game::MotivationalPanel* panel);
  void SetMotivationalPanel(game::MotivationalPanel* panel) { AssignMotivationalPanel(panel); }

  // ---- partners and level ----
  game::PlayerController* PlayerController() const;
  game::CameraController* CameraController() const;
  game::UIManager* UIManager() const;
  game::EffectsManager* EffectsManager() const;
  game::MotivationalPanel* MotivationalPanel() const;
  // Settings of the level now loaded; nullptr until a level has been reported.
  LevelSettings* CurrentLevelSettings() const;
  LevelManagement* LevelManager() const;

  // ---- tuning ----
  // The scene's assets; built-in defaults (reported once) when the scene
  // data set none, so readers always get usable numbers.
  const DataGameMain& GameSettings() const;
  const Orlenna3D::CameraSettings& CameraSettings() const;

  // ---- status ----
  GameStatus CurrentGameStatus() const { return _currentGameStatus; }
  void SetCurrentGameStatus(GameStatus status) { _currentGameStatus = status; }
  bool UseTestKeys() const { return test_useKeys; }
  bool HandlesWinFailMessages() const { return _handleWinFailMessages; }
  uint8_t InitializationMask() const { return _initializationMask; }

  // ---- level-change event ----
  // A handler subscribed twice is called twice; unsubscribing removes the
  // last equal (receiver, method) occurrence.
  template <auto Method, class T>
  void SubscribeToLevelChangeEvent(T* receiver) {
    levelChangeEvent.Subscribe<Method>(receiver);
  }
  template <auto Method, class T>
  void UnsubscribeFromLevelChangeEvent(T* receiver) {
    levelChangeEvent.Unsubscribe<Method>(receiver);
  }
  // Stores the settings as CurrentLevelSettings, then fires the event with
  // them; the first level after the main menu opened also gets the heroine
  // and the camera to its start.
  void LevelChanged(LevelSettings* ls);

  // ---- game flow ----
  void StartGame();                 // start button: run, HUD, motivational panel
  void LevelRestart(bool success);  // back to the main menu of the current level
  void NextLevel();                 // next button: next level, then a restart
  void Victory();                   // ignored outside an attempt
  void Fail(float time);            // ignored outside an attempt; negative time = 0

  // ---- win/fail sequence ----
  void SYSTEM_VictoryAction();
  void SYSTEM_FailAction();
  // Closes the attempt at once, waits f seconds (scaled), runs the action,
  // waits 0.1 s. `darkening` is carried and changes nothing.
  platform::Sequence WaitForRestart(Action action, float f, bool darkening);

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void SetMaskBit(uint8_t bit) { _initializationMask |= bit; }
  void PutHeroineAndCameraAtStart(LevelSettings* ls);
  void ShowMainMenuOfCurrentLevel();
  void ReactivateCollectibles();
  void LogCameraRelativeToPlayer() const;

  static GameManager* _current;

 public:
  // ---- scene data ----
  bool _startFromHub = false;
  std::shared_ptr<const Orlenna3D::CameraSettings> _cameraSettings;
  std::shared_ptr<const DataGameMain> _gameSettings;
  platform::Ref<platform::Text> _debugLabel;
  bool test_trackEndEvents = false;  // Fail writes "Fail" to the log
  bool test_useKeys = false;         // keyboard test keys (also read by the heroine)

  // ---- diagnostics ----
  std::string DebugString;  // last diagnostic message

  // ---- the level-change event ----
  platform::Event<LevelSettings*> levelChangeEvent;

 private:
  GameStatus _currentGameStatus = GameStatus::Initializing;
  platform::Ref<game::PlayerController> _playerController;
  platform::Ref<game::CameraController> _cameraController;
  platform::Ref<LevelSettings> _currentLevelSettings;
  platform::Ref<game::EffectsManager> _effectsManager;
  platform::Ref<game::UIManager> _uiManager;
  bool _handleWinFailMessages = true;
  uint8_t _initializationMask = 0;
  bool _startAwaitsLevel = false;  // the main menu is open; the heroine waits for its first level
  platform::Ref<LevelManagement> _levelManager;
  platform::Ref<game::MotivationalPanel> _motivationalPanel;
  mutable bool reportedMissingSettings_ = false;
};

}  // namespace game
