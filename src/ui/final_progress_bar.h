// The coin bar of the coach finale. When the coach starts its ride the
// heads-up progress bar hands itself over (ProgressBar::SwitchToEndbar):
// this bar moves it to the top panel, drives its fill from the coach, and
// at the end counts the level's coins times the reached multiplier up and
// flies coins to the coin counter.
//
// The ride itself arrives with the coach finale. What exists now is the
// part the progress bar relies on: Prepare starts the sequence (a second
// Prepare while the bar still moves up is ignored), Stop ends it and hides
// the taken-over bar, and the component is enabled only while a finale runs.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Image;
class RectTransform;
class SceneNode;
}  // namespace platform

namespace game {

class Coach;
class ProgressBar;

class FinalProgressBar : public platform::Component {
 public:
  enum class ProgressBarStatus : uint8_t {
    Disabled = 0,
    MoveUp = 1,
    HighPanel_Ride = 2,
    Await = 3,
    CollectedLabelScale = 4,
    MultiplierEffect = 5,
    CoinsEffect = 6,
    End = 7,
  };

  // ---- finale sequence ----
  // Takes the bar over for the ride of `i_coach`; ignored while moving up.
  void Prepare(ProgressBar* i_pb, Coach* i_coach);
  // Ends the sequence: the taken-over bar hides, the coin panel too.
  void Stop();

  ProgressBarStatus Status() const { return _status; }
  ProgressBar* TakenOverBar() const { return _progressBar.Get(); }
  Coach* CurrentCoach() const { return _coach; }

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _hoster;  // the panel's parts and the coin images

 private:
  ProgressBarStatus _status = ProgressBarStatus::Disabled;
  platform::Ref<ProgressBar> _progressBar;
  platform::Ref<platform::Image> _image;                 // the taken-over bar's fill
  platform::Ref<platform::RectTransform> _barRectTransform;
  // The coach of this finale. A plain pointer until the coach exists as a
  // component; it lives in the same level as this sequence.
  Coach* _coach = nullptr;
  float _effectProgress = 0;
};

}  // namespace game
