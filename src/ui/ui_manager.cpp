/*
 * Keeps a table from state number to an entry and an exit action, filled by the constructor, and
 * switches panels by running those actions in SetCurState. The panels and labels are scene
 * references that are tested before use, so an unassigned one skips its step. Highlighting works
 * apart from the states: it adds a canvas to a node and remembers it, so that only canvases added
 * here are removed again.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <string>

#include "game/game_manager.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/functions.h"
#include "ui/panel.h"

namespace game {

namespace {
constexpr std::string_view kTag = "ui";
}  // namespace

UIManager* UIManager::_default = nullptr;

UIManager::UIManager() {
  _default = this;
  // None has empty actions, so the first move out of it has no panel to close.
  Functions::AddState(statesMap, static_cast<int>(State::None), [] {}, [](int) {});
  AddPanelState(State::MainMenu, &UIManager::panelMainMenu);
  AddPanelState(State::Play, &UIManager::panelProgress);
  AddPanelState(State::Failed, &UIManager::panelLevelFailed);
  AddPanelState(State::Win, &UIManager::panelLevelWin);
}

UIManager::~UIManager() {
  // A newer instance may already have taken _default; destroying the older one must not clear it.
  if (_default == this) _default = nullptr;
}

UIManager* UIManager::Default() { return _default; }

// The panel is looked up when the state changes, not when the table is
// built: the scene data sets the panels after construction.
void UIManager::AddPanelState(State id, platform::Ref<Panel> UIManager::*panel) {
  const int stateId = static_cast<int>(id);
  Functions::AddState(
      statesMap, stateId,
      [this, panel, stateId] {
        if (Panel* p = (this->*panel).Get())
          p->OpenPanel();
        else
          platform::Log::Warning(kTag, "UI state " + std::to_string(stateId) + " has no panel to open");
      },
      [this, panel](int) {
        if (Panel* p = (this->*panel).Get()) p->ClosePanel();
      });
}

void UIManager::OnCreate() {
  if (GameManager* gm = GameManager::Instance()) gm->AssignUIManager(this);
}

// ---- state ----

void UIManager::SetCurState(State value) {
  if (value == curState) return;
  auto next = statesMap.find(static_cast<int>(value));
  if (next == statesMap.end()) return;
  // Both lookup and guard come before OnEnd, so a refused change leaves the old panel as it was.
  if (!next->second.Condition(static_cast<int>(curState))) return;
  // Both actions run while curState still holds the state being left.
  auto current = statesMap.find(static_cast<int>(curState));
  // From Play to Win, panelProgress closes first, then panelLevelWin opens, and only then does
  // curState become Win.
  if (current != statesMap.end()) current->second.OnEnd(static_cast<int>(value));
  next->second.OnStart();
  curState = value;
}

// ---- labels ----

void UIManager::SetLevelPassedPanel(bool active, int x, bool passed) {
  if (!active) {
    if (_levelStartLabelGO) _levelStartLabelGO->SetActive(false);
    return;
  }
  if (_levelStartLabel) _levelStartLabel->text = "Level " + std::to_string(x) + (passed ? " passed!" : "");
  UpdateTotalCoinsCount();
  if (_totalCoinsLabel)
    if (platform::SceneNode* frame = _totalCoinsLabel->Node().Parent()) frame->SetActive(true);
  if (_levelStartLabelGO) _levelStartLabelGO->SetActive(true);
}

void UIManager::UpdateTotalCoinsCount() {
  if (_totalCoinsLabel) _totalCoinsLabel->text = std::to_string(GameManager::GetTotalCoinsCount());
}

// Returns null while no coin label is assigned, which callers must allow for.
platform::RectTransform* UIManager::GetCoinPoint() const {
  return _totalCoinsLabel ? platform::RectTransform::Of(_totalCoinsLabel->Node()) : nullptr;
}

// ---- misc ----

void UIManager::ExitGame() { GetScene().Quit(); }

void UIManager::SetHighlightUIElement(platform::SceneNode* node, bool on) {
  if (!node) return;
  // Entries whose canvas is gone must be dropped first: the search below dereferences each entry
  // to reach its node.
  std::erase_if(highlightCanvases_, [](const platform::Ref<platform::Canvas>& c) { return !c; });
  auto added = std::find_if(highlightCanvases_.begin(), highlightCanvases_.end(),
                            [node](const platform::Ref<platform::Canvas>& c) { return &c->Node() == node; });
  if (on) {
    if (added != highlightCanvases_.end()) return;
    // A canvas the element already has is its own (a root, say): lifting
    // would mean changing it, so it is left alone.
    if (node->GetComponent<platform::Canvas>()) {
      platform::Log::Warning(kTag, "cannot highlight \"" + node->Name() + "\": it already has a canvas");
      return;
    }
    platform::Canvas* canvas = node->AddComponent<platform::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = HIGHLIGHT_SORTING_ORDER;
    highlightCanvases_.emplace_back(canvas);
  } else if (added != highlightCanvases_.end()) {
    // Turning off a node that has no entry here does nothing, so an element's own canvas stays.
    // Destroy needs the pointer held in the entry, so the erase comes after it.
    GetScene().Destroy(added->Get());
    highlightCanvases_.erase(added);
  }
}

}  // namespace game
