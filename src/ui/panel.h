// A piece of UI that fades in and out through its animator ("Panel In",
// "Panel Out"). It knows whether it is open, keeps the class-wide list of the
// panels now shown, raises a notification when it opens or closes, and
// switches its node off one second after it starts to fade out (the fade-out
// has to stay visible until it has played). While something blocks it, an
// open waits, checking once per frame.
#pragma once

#include <string_view>
#include <vector>

#include "platform/event/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Animator;
}

namespace game {

class Panel : public platform::Component {
 public:
  enum class FadeMode : int { In = 0, Out = 1 };
  enum class State : int { None = 0, Opened = 1, Closed = 2 };

  struct PanelList {
    std::vector<Panel*> list;
    void OpenPanels();
    void ClosePanels();
  };

  static constexpr std::string_view EventKeyOnPanelOpen = "EventOnPanelOpen";
  static constexpr std::string_view EventKeyOnPanelClose = "EventOnPanelClose";
  static constexpr std::string_view AnimKeyPanelFadeIn = "Panel In";
  static constexpr std::string_view AnimKeyPanelFadeOut = "Panel Out";
  static constexpr float SWITCH_OFF_DELAY_SECONDS = 1.0f;  // after a fade starts, scaled time

  ~Panel() override;

  // ---- opening and closing ----
  void OpenPanel();   // switches the node on, then fades in
  void ClosePanel();  // fades out
  void TogglePanel(bool on);
  void PanelFade(FadeMode mode);

  // ---- blocking ----
  // While any blocker is set the panel may not open; an open waits for the last one to go.
  void SetBlock(const void* blocker, bool on);
  bool IsBlocked() const { return !blockersToShow.empty(); }

  // ---- state ----
  State CurState() const { return curState; }
  // The last open panel marked `fading`, or nullptr.
  static Panel* UpperShaded();
  static const std::vector<Panel*>& CurShowedPanels() { return curShowedPanels; }

  // Run by the deferred-operation processor a second after a fade started.
  void SwitchOffIfClosed();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Open();
  void Close();
  void Finish(std::string_view animationState);
  platform::Sequence OpenWhenUnblocked();

  static std::vector<Panel*> curShowedPanels;  // open panels, in the order they opened

 public:
  // ---- scene data ----
  platform::Ref<platform::Animator> animator;
  bool fading = false;
  bool hideOnStart = true;
  bool closeOnShadowClick = false;
  bool playShowHideAudio = false;
  bool saveInitialPosition = false;

  // ---- notifications ----
  platform::Event<> OnPanelShow;
  platform::Event<> OnPanelHide;

 private:
  State curState = State::None;
  std::vector<const void*> blockersToShow;
  platform::SequenceId waitingOpen_ = 0;
};

}  // namespace game
