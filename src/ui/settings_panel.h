// The settings card: music, sounds and vibration, each a row with its icon
// and an on/off switch. A press flips the player's setting (stored at once);
// the switches show what the settings hold every time the card opens or a
// setting changes, wherever it was changed from.
#pragma once

#include <array>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class Panel;

class SettingsPanel : public platform::Component {
 public:
  enum Row { Music = 0, Sounds = 1, Vibration = 2, RowCount = 3 };

  // One switch: the pill flips colour, the knob slides, the word says it.
  struct Switch {
    platform::Ref<platform::Button> button;
    platform::Ref<platform::Image> track;
    platform::Ref<platform::RectTransform> knob;
    platform::Ref<platform::Text> label;
  };

  static constexpr float KNOB_TRAVEL = 34;  // canvas units from the centre to either side
  static constexpr float LABEL_SHIFT = 20;  // canvas units: the word beside the knob

  // ---- state ----
  bool IsOn(Row row) const;
  void Toggle(Row row);
  void Refresh();  // the switches show the stored settings

  // ---- button handlers ----
  void HandleMusicClick();
  void HandleSoundsClick();
  void HandleVibrationClick();
  void HandleCloseClick();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void SettingsChanged();

 public:
  // ---- scene data ----
  platform::Ref<Panel> panel;
  std::array<Switch, RowCount> switches;
  platform::Ref<platform::Button> buttonClose;
  platform::Rgba onColour{0.3f, 0.85f, 0.39f, 1};
  platform::Rgba offColour{0.75f, 0.72f, 0.8f, 1};
};

}  // namespace game
