/*
 * Open and close requests all go through PanelFade, which drops those for a state already held and
 * passes the rest to Open or Close. These update curState and the shared list, fire the
 * notification, then let Finish queue the delayed switch-off and play the animation. A blocked
 * open changes no state; it starts a sequence that comes back through PanelFade.
 */
#include "ui/panel.h"

#include <algorithm>
#include <string>

#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"
#include "services/processor_deferred_operation.h"

namespace game {

std::vector<Panel*> Panel::curShowedPanels;

Panel::~Panel() { std::erase(curShowedPanels, this); }

void Panel::OnDestroy() { std::erase(curShowedPanels, this); }

Panel* Panel::UpperShaded() {
  // Searched from the newest end: if A (fading) opened before B (not fading), the result is A.
  for (auto it = curShowedPanels.rbegin(); it != curShowedPanels.rend(); ++it)
    if ((*it)->fading) return *it;
  return nullptr;
}

// ---- lifecycle ----

void Panel::OnStart() {
  if (!saveInitialPosition)
    if (platform::RectTransform* rect = platform::RectTransform::Of(Node())) rect->anchoredPosition = {0, 0};
  // Opened or closed before its own start step (by the UI state machine):
  // that decision stands.
  if (curState != State::None) return;
  if (!hideOnStart) {
    OpenPanel();
  } else {
    // Closing here also fires OnPanelHide, but the node goes off at once instead of after the
    // delay.
    PanelFade(FadeMode::Out);
    Node().SetActive(false);
  }
}

// ---- opening and closing ----

void Panel::OpenPanel() {
  Node().SetActive(true);
  PanelFade(FadeMode::In);
}

void Panel::ClosePanel() { PanelFade(FadeMode::Out); }

void Panel::TogglePanel(bool on) {
  if (on)
    OpenPanel();
  else
    PanelFade(FadeMode::Out);
}

void Panel::PanelFade(FadeMode mode) {
  if (mode == FadeMode::In) {
    if (curState != State::Opened) Open();
  } else {
    if (curState != State::Closed) Close();
  }
}

void Panel::Open() {
  if (!blockersToShow.empty()) {
    // Repeated opens while blocked share one waiting sequence.
    if (!IsSequenceRunning(waitingOpen_)) waitingOpen_ = StartSequence(OpenWhenUnblocked());
    return;
  }
  std::erase(curShowedPanels, this);
  curShowedPanels.push_back(this);
  Node().SetAsLastSibling();
  // Set before the notification, so a handler sees the panel as open and a nested fade-in request
  // is ignored.
  curState = State::Opened;
  OnPanelShow.Fire();
  Finish(AnimKeyPanelFadeIn);
}

void Panel::Close() {
  std::erase(curShowedPanels, this);
  curState = State::Closed;
  OnPanelHide.Fire();
  Finish(AnimKeyPanelFadeOut);
}

platform::Sequence Panel::OpenWhenUnblocked() {
  while (!blockersToShow.empty()) {
    co_await platform::NextFrame();
  }
  waitingOpen_ = 0;
  PanelFade(FadeMode::In);
}

void Panel::Finish(std::string_view animationState) {
  // Queued after fade-ins too; the check acts only on a closed panel. Close at 0 s and reopen at
  // 0.4 s, and the check due at 1 s finds Opened and leaves the node on.
  if (ProcessorDeferredOperation* processor = ProcessorDeferredOperation::Default())
    processor->Add(DeferredAction::Bind<&Panel::SwitchOffIfClosed>(this), true, false, SWITCH_OFF_DELAY_SECONDS);
  else
    platform::Log::Error("ui", "no deferred-operation processor in the scene; panel \"" + Node().Name() +
                                   "\" stays on after closing");
  if (animator)
    animator->Play(animationState);
  else
    platform::Log::Warning("ui", "panel \"" + Node().Name() + "\" has no animator to play \"" +
                                     std::string(animationState) + "\"");
}

void Panel::SwitchOffIfClosed() {
  if (curState == State::Closed) Node().SetActive(false);
}

// ---- blocking ----

void Panel::SetBlock(const void* blocker, bool on) {
  // Blockers are told apart by address and held once each, so setting one twice still needs only a
  // single release.
  auto it = std::find(blockersToShow.begin(), blockersToShow.end(), blocker);
  if (on) {
    if (it == blockersToShow.end()) blockersToShow.push_back(blocker);
  } else if (it != blockersToShow.end()) {
    blockersToShow.erase(it);
  }
}

// ---- lists ----

void Panel::PanelList::OpenPanels() {
  for (Panel* p : list)
    if (p) p->OpenPanel();
}

void Panel::PanelList::ClosePanels() {
  for (Panel* p : list)
    if (p) p->PanelFade(FadeMode::Out);
}

}  // namespace game
