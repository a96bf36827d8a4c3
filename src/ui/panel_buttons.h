// The small components that wire the buttons of the game's panels to the
// game flow: start (main menu), next (win panel), restart (fail panel), and
// the marker of the play HUD. Each adds its handler to its button's clicks in
// its start step and takes it off again when destroyed.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
}

namespace game {

class Panel;

class PanelStartMenu : public platform::Component {
 public:
  // Fades the menu out, switches the UI to play and starts the run.
  void HandleButtonStartClick();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
  platform::Ref<platform::Button> buttonStart;
};

class PanelWin : public platform::Component {
 public:
  // Next level, then this component's node goes off.
  void HandleButtonNextClick();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
  platform::Ref<platform::Button> buttonNext;
};

class PanelFailed : public platform::Component {
 public:
  // Back to the main menu of the same level.
  void HandleButtonRestartClick();

 protected:
  void OnEnable() override;  // the restart button is shown again each time
  void OnStart() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
  platform::Ref<platform::Button> buttonRestart;
};

class PanelProgress : public platform::Component {
 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
};

}  // namespace game
