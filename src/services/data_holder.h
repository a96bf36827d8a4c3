// A tuning asset that needs one set-up call before the game uses it (to make
// itself reachable, for instance). The scene's initializer makes the call at
// start-up, in the order its list gives.
#pragma once

namespace game {

class DataHolder {
 public:
  virtual ~DataHolder() = default;
  virtual void Init() = 0;
};

}  // namespace game
