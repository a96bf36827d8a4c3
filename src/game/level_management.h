// The ordered list of levels and the choice of which one is played. It
// instantiates the chosen level's template under its own node, reports the
// level's settings to the game manager (which broadcasts them), and keeps the
// player's place in the list across runs in the key-value store. Past the end
// of the list it keeps the game going with random levels (never the last one,
// which is kept for players who reach it in order).
//
// Start-up: the first level is selected at the end of the first frame, once
// that frame (the main menu over the sky) is on screen, so the player sees
// the menu without waiting for the level's build; the level-change event
// then brings the heroine, the camera and the HUD to it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace platform {
class Template;
class SceneNode;
}  // namespace platform

namespace game {

class LevelSettings;

class LevelManagement : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -500;

  static constexpr std::string_view PREFS_KEY_EDITOR_SELECTED_SCENE_INDEX = "EditorSelectedLevelIndex";
  static constexpr std::string_view PREFS_KEY_LAST_PLAYED_INDEX = "LastPlayedLevelIndex";
  // Node under which the destruction-effects manager keeps its fragments; its
  // children other than the two pools are cleared with the old level.
  static constexpr std::string_view DESTRUCTION_EFFECTS_NODE_NAME = "DestructionEffectsManager";
  static constexpr std::string_view KEPT_FRAGMENTS_POOL_NAME = "Pool_Fragments";
  static constexpr std::string_view KEPT_PARTICLES_POOL_NAME = "Pool_Particles";
  static constexpr int RANDOM_LEVEL_DRAWS = 3;  // draws that try to avoid replaying the current level
  // Scene seconds from a level's selection to giving the free heap back: the
  // level before is destroyed at the end of the selecting frame, the new
  // one's meshes are uploaded in its first frames.
  static constexpr float HEAP_RETURN_SECONDS = 2.0f;

  struct Level {
    const platform::Template* LevelPrefab = nullptr;  // none: the entry cannot be played
  };

  LevelManagement();
  ~LevelManagement() override;

  // ---- single instance ----
  static LevelManagement* Default();  // the most recently constructed one still alive

  // ---- selecting ----
  void SelectLevel(int levelIndex) { SelectLevel(levelIndex, true); }
  void SelectLevel(int levelIndex, bool correction);
  int GetCorrectedIndex(int levelIndex);
  // At a victory: stores the index of the level that NextLevel will play,
  // so a later start resumes there; NextLevel then does not advance again.
  void StoreNextLevelIndex();
  void NextLevel();
  void PrevLevel() { SelectLevel(CurrentLevelIndex - 1, true); }
  // The start-up selection of the stored level, now if it has not happened
  // yet (START pressed before the end of the first frame); else nothing.
  void SelectFirstLevel();

  // ---- instantiating ----
  platform::SceneNode* InstantiateLevelPrefab(const platform::Template& levelTemplate);
  LevelSettings* SetLevelParams(platform::SceneNode* levelObject);
  void ClearChilds();

  // ---- progress and authoring ----
  void DeletePlayerProgression();
  void clearListAtIndex(int levelIndex);

  // ---- placeholders for the publisher's analytics ----
  void Analytics_SendStart() {}
  void Analytics_SendRestart() {}
  void Analytics_SendComplete() {}

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  platform::Sequence SelectFirstLevelAtFrameEnd();
  // Once the level before is gone and this one's meshes are drawn (uploaded,
  // their detail levels built), the heap they were made in goes back to the
  // system: see platform::ReturnFreeHeap.
  platform::Sequence ReturnFreeHeapOnceSettled();

  static LevelManagement* _default;

 public:
  // ---- scene data and state ----
  bool editorMode = false;    // authoring: levels picked directly by index
  int CurrentLevelIndex = 0;  // index in Levels of the level now instantiated
  std::vector<Level> Levels;  // play order

 private:
  bool levelSelected_ = false;  // a level was instantiated; only then is the index worth storing
  bool firstSelectionDone_ = false;  // the start-up selection ran (or another selection made it moot)
  bool nextIndexStored_ = false;  // the stored index already names the level after this one
  platform::SequenceId heapReturn_ = 0;
};

}  // namespace game
