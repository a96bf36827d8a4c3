// Decides which of the four full-screen panels is up (main menu, play HUD,
// win, fail) as a small state machine: setting CurState runs the old state's
// exit action and the new state's entry action. It also drives the level
// label ("Level 3", "Level 3 passed!") and the total-coins label, and hands
// out the coin label as the target of the final coin animation.
#pragma once

#include <map>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "services/state_default.h"

namespace platform {
class Canvas;
class RectTransform;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class Panel;

class UIManager : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -800;
  static constexpr int HIGHLIGHT_SORTING_ORDER = 1;  // above the rest of the UI (order 0)

  enum class State : int {
    None = 0,      // initial; no panel
    MainMenu = 1,  // panelMainMenu
    Play = 2,      // panelProgress
    Failed = 3,    // panelLevelFailed
    Win = 4,       // panelLevelWin
  };
  using UIState = State;

  UIManager();
  ~UIManager() override;

  // ---- single instance ----
  static UIManager* Default();  // the most recently constructed one still alive

  // ---- state ----
  State CurState() const { return curState; }
  // No effect when `value` is current, unknown, or its guard refuses.
  void SetCurState(State value);

  // ---- labels ----
  // active: "Level x" (+ " passed!") and the stored coin total, both shown;
  // otherwise only the level label is hidden.
  void SetLevelPassedPanel(bool active, int x, bool passed);
  void UpdateTotalCoinsCount();
  platform::RectTransform* GetCoinPoint() const;  // where final coins fly to

  // ---- misc ----
  void ExitGame();
  // Lifts one element above the rest of the UI (own sorting, order 1), or returns it.
  void SetHighlightUIElement(platform::SceneNode* node, bool on);

 protected:
  void OnCreate() override;

 private:
  void AddPanelState(State id, platform::Ref<Panel> UIManager::*panel);

  static UIManager* _default;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _levelStartLabelGO;
  platform::Ref<platform::Text> _levelStartLabel;
  platform::Ref<platform::Text> _totalCoinsLabel;
  platform::Ref<Panel> panelProgress;
  platform::Ref<Panel> panelLevelFailed;
  platform::Ref<Panel> panelLevelWin;
  platform::Ref<Panel> panelMainMenu;
  platform::Ref<platform::Canvas> mainCanvas;
  platform::Ref<platform::Text> counter;

 private:
  State curState = State::None;
  std::map<int, StateDefault> statesMap;
  std::vector<platform::Ref<platform::Canvas>> highlightCanvases_;  // added by SetHighlightUIElement
};

}  // namespace game
