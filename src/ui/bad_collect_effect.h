// The "-N" pop-up of bad hits: it sinks while it fades, and while it scales
// in its number counts up, from -1 to the value of a new hit, or from the old
// total on to the new one when a further hit comes while it is shown.
#pragma once

#include "ui/collect_popup.h"

namespace game {

class BadCollectEffect : public CollectPopup {
 public:
  void CollectEvent(float val) override;  // negative collect event of the heroine
  void LevelRestart(LevelSettings* ls) override;

  int EndValue() const { return _endVal; }

 protected:
  void OnStart() override;
  void ScaleStep() override;

 private:
  int _endVal = 0;  // the amount the count goes to
};

}  // namespace game
