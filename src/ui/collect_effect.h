// The "+N" pop-up of good items: it rises while it fades, and a further good
// item while it scales in or waits adds its value to the number shown.
#pragma once

#include "ui/collect_popup.h"

namespace game {

class CollectEffect : public CollectPopup {
 public:
  void CollectEvent(float val) override;  // positive collect event of the heroine
  void LevelRestart(LevelSettings* ls) override;

 protected:
  void OnStart() override;

 private:
  void SetText();
};

}  // namespace game
