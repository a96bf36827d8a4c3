#include "game/level_management.h"

#include <cstdint>
#include <string>

#include "camera/sight_fade.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "platform/heap.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/templates/templates.h"

namespace game {

namespace {
constexpr std::string_view kTag = "level";
}  // namespace

LevelManagement* LevelManagement::_default = nullptr;

LevelManagement::LevelManagement() { _default = this; }

LevelManagement::~LevelManagement() {
  // An older instance that dies after a newer one took over must leave the newer one's pointer in
  // place.
  if (_default == this) _default = nullptr;
}

LevelManagement* LevelManagement::Default() { return _default; }

// ---- lifecycle ----

void LevelManagement::OnCreate() {
  if (GameManager* gm = GameManager::Current())
    gm->AssignLevelManager(this);
  else
    platform::Log::Error(kTag, "no game manager exists when the level manager is created; the game cannot start");
}

void LevelManagement::OnStart() {
  editorMode = false;
  StartSequence(SelectFirstLevelAtFrameEnd());
}

platform::Sequence LevelManagement::SelectFirstLevelAtFrameEnd() {
  co_await platform::EndOfFrame();
  SelectFirstLevel();
}

platform::Sequence LevelManagement::ReturnFreeHeapOnceSettled() {
  co_await platform::WaitSeconds(HEAP_RETURN_SECONDS);
  platform::ReturnFreeHeap();
}

void LevelManagement::SelectFirstLevel() {
  if (firstSelectionDone_) return;
  firstSelectionDone_ = true;
  SelectLevel(GetScene().Store().GetInt(PREFS_KEY_LAST_PLAYED_INDEX, 0), true);
}

void LevelManagement::OnDestroy() {
  // Only a level that was really played is worth remembering: a manager torn
  // down before its start step must not overwrite the player's place.
  // After a victory the stored index already names the next level.
  if (levelSelected_ && !nextIndexStored_) GetScene().Store().SetInt(PREFS_KEY_LAST_PLAYED_INDEX, CurrentLevelIndex);
}

// ---- selecting ----

void LevelManagement::SelectLevel(int levelIndex, bool correction) {
  firstSelectionDone_ = true;  // a level picked before the start-up one (a map, a test) stands
  if (correction) levelIndex = GetCorrectedIndex(levelIndex);
  if (levelIndex < 0 || levelIndex >= static_cast<int>(Levels.size())) {
    platform::Log::Error(kTag, "level index " + std::to_string(levelIndex) + " is outside the list of " +
                                   std::to_string(Levels.size()) + " levels; the current level stays");
    return;
  }
  const Level& entry = Levels[levelIndex];
  if (!entry.LevelPrefab) {
    platform::Log::Error(kTag, "<color=red>There is no prefab attached!</color>");
    if (GameManager* gm = GameManager::Instance()) gm->DebugString = "no prefab for level " + std::to_string(levelIndex);
    return;
  }
  SetLevelParams(InstantiateLevelPrefab(*entry.LevelPrefab));
  StopSequence(heapReturn_);
  heapReturn_ = StartSequence(ReturnFreeHeapOnceSettled());
  CurrentLevelIndex = levelIndex;
  levelSelected_ = true;
  nextIndexStored_ = false;
  if (editorMode) GetScene().Store().SetInt(PREFS_KEY_EDITOR_SELECTED_SCENE_INDEX, levelIndex);
}

// Editor mode uses the argument, with 0 for anything outside 1..count-1. Otherwise the stored
// place decides: with 5 levels, a stored 3 plays level 3 and a stored 5 draws from 0..3.
int LevelManagement::GetCorrectedIndex(int levelIndex) {
  const int count = static_cast<int>(Levels.size());
  if (editorMode) return (levelIndex >= 1 && levelIndex <= count - 1) ? levelIndex : 0;

  int stored = GetScene().Store().GetInt(PREFS_KEY_LAST_PLAYED_INDEX, 0);
  if (stored < 0) {
    platform::Log::Warning(kTag, "stored \"LastPlayedLevelIndex\" is " + std::to_string(stored) +
                                     ", below the first level; playing from the first level");
    stored = 0;
  }
  if (stored <= count - 1) return stored;
  if (count < 2) return 0;
  platform::Random& random = GetScene().GetRandom();
  for (int draw = 0; draw < RANDOM_LEVEL_DRAWS; ++draw) {
    const int candidate = random.Range(0, count - 1);  // 0 .. count-2: never the last level
    if (candidate != CurrentLevelIndex) return candidate;
  }
  return 0;
}

void LevelManagement::StoreNextLevelIndex() {
  if (editorMode || nextIndexStored_) return;
  platform::KeyValueStore& store = GetScene().Store();
  const int stored = store.GetInt(PREFS_KEY_LAST_PLAYED_INDEX, 0);
  // Past the end of the list the index only says "random from here"; it
  // must not wrap into a negative one.
  if (stored < INT32_MAX) store.SetInt(PREFS_KEY_LAST_PLAYED_INDEX, stored + 1);
  nextIndexStored_ = true;
}

void LevelManagement::NextLevel() {
  StoreNextLevelIndex();     // unless the victory did it already
  nextIndexStored_ = false;  // the stored index now names the level selected here
  SelectLevel(CurrentLevelIndex + 1, true);
}

// ---- instantiating ----

platform::SceneNode* LevelManagement::InstantiateLevelPrefab(const platform::Template& levelTemplate) {
  ClearChilds();
  platform::SceneNode* level = levelTemplate.Instantiate(GetScene(), &Node());
  // Its fades' see-through copies with the level, not when a finale first shows.
  if (level) SightFade::PrepareAllUnder(*level);
  return level;
}

LevelSettings* LevelManagement::SetLevelParams(platform::SceneNode* levelObject) {
  if (!levelObject) {
    platform::Log::Error(kTag, "the level template built nothing");
    return nullptr;
  }
  levelObject->SetLocalPosition({0, 0, 0});
  levelObject->SetLocalRotation(platform::Identity());
  LevelSettings* settings = levelObject->GetComponent<LevelSettings>();
  if (!settings) {
    platform::Log::Error(kTag, "ошибка - префаб уровня не содержит компонента настроек");
    // Guarantees LevelChanged a non-null settings object; the added one has no track.
    settings = levelObject->AddComponent<LevelSettings>();
  }
  if (GameManager* gm = GameManager::Current()) gm->LevelChanged(settings);
  return settings;
}

void LevelManagement::ClearChilds() {
  platform::Scene& scene = GetScene();
  // Destruction happens at the end of the frame: the old level still exists
  // while the new one is set up.
  for (platform::SceneNode* child : Node().Children())
    if (!child->IsPendingDestroy()) scene.Destroy(child);
  if (platform::SceneNode* effects = scene.FindActiveNode(DESTRUCTION_EFFECTS_NODE_NAME)) {
    for (platform::SceneNode* child : effects->Children()) {
      if (child->Name() == KEPT_FRAGMENTS_POOL_NAME || child->Name() == KEPT_PARTICLES_POOL_NAME) continue;
      scene.Destroy(child);
    }
  }
}

// ---- progress and authoring ----

void LevelManagement::DeletePlayerProgression() {
  GetScene().Store().DeleteKey(PREFS_KEY_LAST_PLAYED_INDEX);
  GameManager::ClearPlayerInfo();
}

void LevelManagement::clearListAtIndex(int levelIndex) {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(Levels.size())) {
    platform::Log::Warning(kTag, "clearListAtIndex: no level " + std::to_string(levelIndex));
    return;
  }
  // The slot stays, so later levels and stored places keep their indices; SelectLevel refuses the
  // emptied entry.
  Levels[levelIndex].LevelPrefab = nullptr;
}

}  // namespace game
