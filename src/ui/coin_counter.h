// Keeps the screen's coin counter on the stored coin total. Coins reach the
// store from several places (a collect pop-up ending, a level restart, the
// coach finale's reward, a reset of the player's data); rather than each of
// them remembering to refresh the label, the counter looks at the store once
// a frame, after every other step of the frame, and rewrites the label when
// the number differs. A player never sees a total that is not the stored one.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Text;
}

namespace game {

class CoinCounter : public platform::Component {
 public:
  // After the heroine, the final coin bar, the bot and the level watch: the
  // label is right when the frame is drawn.
  static constexpr int ExecutionOrder = 1300;

  // ---- operations ----
  void Refresh();  // rewrite the label now if it shows another number
  int Shown() const { return _shown; }

 protected:
  void OnStart() override;
  void OnAfterFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::Text> _label;

 private:
  int _shown = -1;  // the number the label holds; -1 before the first refresh
};

}  // namespace game
