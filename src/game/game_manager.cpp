/*
 * Runs the flow of a game from start-up to win or fail, and keeps the coin total and passed-level
 * count in the scene's store. Partners register through the Assign methods, each setting a mask
 * bit that OnFrame waits for before it opens the main menu. StartGame begins a run, Victory or
 * Fail ends it through the WaitForRestart sequence, and LevelRestart or NextLevel returns to the
 * menu. One flag, _handleWinFailMessages, lets a single ending through per run, and LevelRestart
 * raises it again. Partners are looked up at each use and skipped when absent.
 */
#include "game/game_manager.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "camera/camera_controller.h"
#include "effects/effects_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "services/sound_holder.h"
#include "ui/motivational_panel.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

constexpr std::string_view kTag = "game";

// Null while no scene is current. The callers then read a total of 0 and write nothing.
platform::KeyValueStore* CurrentStore() {
  platform::Scene* scene = platform::Scene::Current();
  return scene ? &scene->Store() : nullptr;
}

// "(x.x, y.y, z.z)": one digit after the point, as the test-key report wants.
std::string FormatVector(platform::Vec3 v) {
  char buffer[96];
  // For example (0, 1.5, -3) gives "(0.0, 1.5, -3.0)". Text longer than the buffer is cut, not
  // written past its end.
  std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buffer;
}

}  // namespace

// The latest manager whose creation step ran, or null. OnCreate overwrites it without asking, so
// clearing it has to check who holds it.
GameManager* GameManager::_current = nullptr;

GameManager::~GameManager() {
  // A manager that a newer one has replaced must leave the newer one's pointer alone.
  if (_current == this) _current = nullptr;
}

// ---- single instance ----

GameManager* GameManager::Instance() {
  if (_current) return _current;
  platform::Scene* scene = platform::Scene::Current();
  // Without a scene there is nowhere to put a node, so callers have to expect null here.
  if (!scene) return nullptr;
  platform::SceneNode* node = scene->CreateNode("GameManager");
  GameManager* manager = node->AddComponent<GameManager>();
  // The creation step ran inside AddComponent and made it current.
  return _current ? _current : manager;
}

// Unlike Instance, this creates nothing, so it suits code that may run before a manager exists or
// after it is gone.
GameManager* GameManager::Current() { return _current; }

// ---- stored counters ----

int GameManager::GetTotalCoinsCount() {
  platform::KeyValueStore* store = CurrentStore();
  return store ? store->GetInt(PLAYER_TOTAL_COINS_COUNT, 0) : 0;
}

// Adds x, which may be negative, and returns the stored total, kept within 0..INT32_MAX. A total
// of 5 with x = -8 sums to -3 and is stored as 0.
int GameManager::AddTotalCoinsCount(int x) {
  platform::KeyValueStore* store = CurrentStore();
  if (!store) return 0;
  // In 64 bits: a huge reward on a huge total must not wrap into a debt.
  long long sum = static_cast<long long>(store->GetInt(PLAYER_TOTAL_COINS_COUNT, 0)) + x;
  if (sum < 0) sum = 0;
  if (sum > INT32_MAX) sum = INT32_MAX;
  const int total = static_cast<int>(sum);
  store->SetInt(PLAYER_TOTAL_COINS_COUNT, total);
  return total;
}

// Deletes the keys instead of writing zeros, so the next reads fall back to their defaults: 0
// coins, and a level count of 1.
void GameManager::ClearPlayerInfo() {
  platform::KeyValueStore* store = CurrentStore();
  if (!store) return;
  store->DeleteKey(PLAYER_PASSED_LEVELS_COUNT);
  store->DeleteKey(PLAYER_TOTAL_COINS_COUNT);
}

// The count starts at 1, not 0, and the first read writes that 1 to the store. It therefore serves
// as the number of the level being played.
int GameManager::GetPassedLevelsCount() {
  platform::KeyValueStore& store = GetScene().Store();
  if (store.HasKey(PLAYER_PASSED_LEVELS_COUNT)) return store.GetInt(PLAYER_PASSED_LEVELS_COUNT);
  store.SetInt(PLAYER_PASSED_LEVELS_COUNT, 1);
  return 1;
}

void GameManager::IncreasePassedLevelsCount() {
  // Stops at the top like the coin total: a wrap would show a negative level.
  const int passed = GetPassedLevelsCount();
  GetScene().Store().SetInt(PLAYER_PASSED_LEVELS_COUNT, passed < INT32_MAX ? passed + 1 : passed);
}

// ---- registration ----

void GameManager::AssignLevelManager(LevelManagement* levelManager) {
  _levelManager = levelManager;
  SetMaskBit(MASK_LEVEL_MANAGER);
}

void GameManager::AssignPlayerController(game::PlayerController* playerController) {
  _playerController = playerController;
  // OnFrame leaves Initializing only when the whole partner mask is set, so dropping this bit
  // would keep the menu from opening.
  SetMaskBit(MASK_PLAYER_CONTROLLER);
  // One effects manager per game: a second registration reuses it rather
  // than stacking another set of effects on the node.
  if (!_effectsManager) {
    _effectsManager = Node().GetComponent<game::EffectsManager>();
    if (!_effectsManager) _effectsManager = Node().AddComponent<game::EffectsManager>();
  }
}

void GameManager::AssignCameraController(game::CameraController* cameraController) {
  _cameraController = cameraController;
  SetMaskBit(MASK_CAMERA_CONTROLLER);
}

void GameManager::AssignUIManager(game::UIManager* uiManager) {
  _uiManager = uiManager;
  SetMaskBit(MASK_UI_MANAGER);
}

// Sets no mask bit, so start-up does not wait for the panel. StartGame checks for it instead.
void GameManager::AssignMotivationalPanel(game::MotivationalPanel* panel) { _motivationalPanel = panel; }

// ---- partners ----

game::PlayerController* GameManager::PlayerController() const { return _playerController.Get(); }
game::CameraController* GameManager::CameraController() const { return _cameraController.Get(); }
game::UIManager* GameManager::UIManager() const { return _uiManager.Get(); }
game::EffectsManager* GameManager::EffectsManager() const { return _effectsManager.Get(); }
game::MotivationalPanel* GameManager::MotivationalPanel() const { return _motivationalPanel.Get(); }
LevelSettings* GameManager::CurrentLevelSettings() const { return _currentLevelSettings.Get(); }
LevelManagement* GameManager::LevelManager() const { return _levelManager.Get(); }

// ---- tuning ----

const DataGameMain& GameManager::GameSettings() const {
  // Static because a reference to it is returned and has to outlive the call.
  static const DataGameMain defaults;
  if (_gameSettings) return *_gameSettings;
  // The flag is shared with CameraSettings, so a manager lacking both assets logs one warning,
  // from whichever getter is called first.
  if (!reportedMissingSettings_) {
    reportedMissingSettings_ = true;
    platform::Log::Warning(kTag, "the scene gives the game manager no tuning; built-in defaults are used");
  }
  return defaults;
}

const Orlenna3D::CameraSettings& GameManager::CameraSettings() const {
  static const Orlenna3D::CameraSettings defaults;
  if (_cameraSettings) return *_cameraSettings;
  if (!reportedMissingSettings_) {
    reportedMissingSettings_ = true;
    platform::Log::Warning(kTag, "the scene gives the game manager no tuning; built-in defaults are used");
  }
  return defaults;
}

// ---- lifecycle ----

void GameManager::OnCreate() {
  _current = this;
  // InHub keeps OnFrame from running its start-up block, which acts only on Initializing.
  _currentGameStatus = _startFromHub ? GameStatus::InHub : GameStatus::Initializing;
  platform::Time& time = GetScene().GetTime();
  time.targetFrameRate = TARGET_FRAME_RATE;
  time.fixedDeltaTime = PHYSICS_STEP_SECONDS;
}

void GameManager::OnFrame() {
  // Waits for every partner because the block below talks to them, and they may register in any
  // order. Leaving Initializing at once makes the block run a single time.
  if (_currentGameStatus == GameStatus::Initializing &&
      (_initializationMask & MASK_ALL_PARTNERS) == MASK_ALL_PARTNERS) {
    _currentGameStatus = GameStatus::WaitForStart;
    if (!_startFromHub) {
      if (game::UIManager* ui = UIManager()) ui->SetCurState(game::UIManager::State::MainMenu);
      // The level is built once this first menu frame is on screen.
      if (LevelSettings* ls = CurrentLevelSettings())
        PutHeroineAndCameraAtStart(ls);
      else
        _startAwaitsLevel = true;
      if (game::UIManager* ui = UIManager()) ui->SetLevelPassedPanel(true, GetPassedLevelsCount(), false);
    }
  }
  if (test_useKeys && GetScene().GetInput().KeyDown(platform::Key::C)) LogCameraRelativeToPlayer();
}

void GameManager::OnDestroy() {
  // Cleared already at the destroy step, so Current does not return this manager between that step
  // and its destructor.
  if (_current == this) _current = nullptr;
}

void GameManager::OnApplicationQuit() { StopAllSequences(); }

void GameManager::LogCameraRelativeToPlayer() const {
  game::CameraController* camera = CameraController();
  game::PlayerController* player = PlayerController();
  // Both are needed, since the report gives the camera in the heroine's own frame.
  if (!camera || !player) return;
  // The viewpoint is the camera proper, a child of the rig the controller moves.
  const platform::SceneNode& cam = camera->Camera() ? camera->Camera()->Node() : camera->Node();
  const platform::SceneNode& her = player->Node();
  platform::Log::Info(kTag, "Player-realtive camera position : " +
                                FormatVector(her.InverseTransformPoint(cam.Position())) + ", direction: " +
                                FormatVector(her.InverseTransformDirection(cam.Forward())));
}

// ---- level-change event ----

void GameManager::LevelChanged(LevelSettings* ls) {
  // Stored before the event fires, so a listener that asks CurrentLevelSettings gets the new
  // level.
  _currentLevelSettings = ls;
  levelChangeEvent.Fire(ls);
  // Makes up for the placement OnFrame had to put off when no level existed. A null level leaves
  // the flag raised for the next call.
  if (_startAwaitsLevel && ls) {
    _startAwaitsLevel = false;
    PutHeroineAndCameraAtStart(ls);
  }
}

// Shared by OnFrame, when the level is already there, and LevelChanged, when it arrives after the
// menu.
void GameManager::PutHeroineAndCameraAtStart(LevelSettings* ls) {
  if (game::PlayerController* player = PlayerController()) player->LevelRestart(ls);
  if (game::CameraController* camera = CameraController()) camera->ToStartPosition();
}

// ---- game flow ----

void GameManager::StartGame() {
  // START pressed before the first level was built: it is built now, so the
  // run starts where it would have.
  if (!CurrentLevelSettings())
    if (LevelManagement* levels = LevelManager()) levels->SelectFirstLevel();
  // Asked again because the selection above may not have produced a level. The error is only
  // logged; the run and the play screen still start.
  if (!CurrentLevelSettings()) platform::Log::Error(kTag, "no level is loaded; the heroine runs nowhere");
  if (game::PlayerController* player = PlayerController()) player->StartRun();
  if (game::UIManager* ui = UIManager()) {
    ui->SetCurState(game::UIManager::State::Play);
    ui->SetLevelPassedPanel(false, 0, false);
  }
  if (game::MotivationalPanel* panel = MotivationalPanel()) panel->SetActivity(true);
}

void GameManager::LevelRestart(bool success) {
  // Ends a WaitForRestart still in its delay, whose win or fail card would otherwise appear over
  // the main menu.
  StopAllSequences();
  LevelSettings* ls = CurrentLevelSettings();
  // Fires the event directly instead of calling LevelChanged, as the level itself stays the same.
  if (ls)
    levelChangeEvent.Fire(ls);
  else
    platform::Log::Error(kTag, "restart without a loaded level");
  if (game::CameraController* camera = CameraController()) camera->ToStartPosition();
  if (game::UIManager* ui = UIManager()) {
    ui->SetLevelPassedPanel(true, GetPassedLevelsCount(), false);
    ui->SetCurState(game::UIManager::State::MainMenu);
  }
  // Raised only after the old sequences are stopped, so the new run can report its own ending.
  _handleWinFailMessages = true;
  ReactivateCollectibles();
}

// Wakes the host and its direct children. Deeper nodes are not touched here.
void GameManager::ReactivateCollectibles() {
  LevelSettings* ls = CurrentLevelSettings();
  if (!ls) return;
  platform::SceneNode* host = ls->CollectiblesHost();
  if (!host) {
    platform::Log::Warning(kTag, "level \"" + ls->Node().Name() + "\" has no collectibles host; nothing to bring back");
    return;
  }
  host->SetActive(true);
  // By index: waking an item may add nodes, never remove them this frame.
  for (size_t i = 0; i < host->ChildCount(); ++i) host->Child(i)->SetActive(true);
}

void GameManager::NextLevel() {
  if (_currentGameStatus == GameStatus::Cutscene) _currentGameStatus = GameStatus::WaitForStart;
  // The level has to change before LevelRestart, which announces and resets whichever level is
  // current by then.
  if (LevelManagement* levels = LevelManager()) levels->NextLevel();
  LevelRestart(false);
}

void GameManager::Victory() {
  // The first ending wins: a fail reported during the victory delay is ignored, and the other way
  // round.
  if (!_handleWinFailMessages) return;
  StartSequence(WaitForRestart(&GameManager::SYSTEM_VictoryAction, VICTORY_DELAY_SECONDS, false));
}

// Same path as Victory, but the caller chooses the delay in seconds.
void GameManager::Fail(float time) {
  if (!_handleWinFailMessages) return;
  if (test_trackEndEvents) platform::Log::Info(kTag, "Fail");
  StartSequence(WaitForRestart(&GameManager::SYSTEM_FailAction, time, false));
}

platform::Sequence GameManager::WaitForRestart(Action action, float f, bool darkening) {
  // Lowered before the first wait, so the delay itself is covered against a second ending.
  _handleWinFailMessages = false;
  _currentGameStatus = GameStatus::WaitForStart;
  // A negative delay counts as none: -1 waits 0 seconds.
  const float wait = f < 0 ? 0.0f : f;
  co_await platform::WaitSeconds(wait);
  (this->*action)();
  co_await platform::WaitSeconds(AFTER_ACTION_WAIT_SECONDS);
}

void GameManager::SYSTEM_VictoryAction() {
  _handleWinFailMessages = false;
  _currentGameStatus = GameStatus::Cutscene;
  if (game::PlayerController* player = PlayerController()) player->HideCollectedCoinsLabel();
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(SoundClipType::VictoryFanfare);
  if (game::UIManager* ui = UIManager()) {
    ui->SetCurState(game::UIManager::State::Win);
    // The card shows the number of the level just won, so this comes before the count goes up.
    ui->SetLevelPassedPanel(true, GetPassedLevelsCount(), true);
  }
  // What the level won is stored now, in one transaction: the coins still
  // on their way to the counter, one more passed level and the level that
  // NEXT will play. A player who leaves on the win card (or whose phone
  // ends the game there) resumes on the next level under the right number.
  platform::KeyValueStore::Batch victory(GetScene().Store());
  if (game::PlayerController* player = PlayerController()) player->StorePendingCoins();
  // The level map's record of this level: her look and coins as she won.
  if (game::PlayerController* player = PlayerController(); player && PlayerSettings::Default())
    PlayerSettings::Default()->RecordVictory(GetPassedLevelsCount(), player->Stage(), player->CollectedCoins());
  // Raised after the card and the record have read it: with a count of 3 both use 3, and 4 is
  // stored for the next level.
  IncreasePassedLevelsCount();
  if (LevelManagement* levels = LevelManager()) levels->StoreNextLevelIndex();
}

// Writes nothing to the store, so a failed level keeps its number when it is played again.
void GameManager::SYSTEM_FailAction() {
  _handleWinFailMessages = false;
  _currentGameStatus = GameStatus::Cutscene;
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(SoundClipType::FailSting);
  if (game::UIManager* ui = UIManager()) ui->SetCurState(game::UIManager::State::Failed);
}

}  // namespace game
