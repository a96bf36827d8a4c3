// Makes the scene's data holders ready at start-up: its creation step calls
// Init() on each of them in list order, before any cue can be requested.
// The holders are scene data and live as long as this component.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "services/data_holder.h"

namespace game {

class ScriptableInitializer : public platform::Component {
 public:
  static constexpr int ExecutionOrder = -900;

 protected:
  void OnCreate() override;

 public:
  // ---- scene data ----
  std::vector<std::shared_ptr<DataHolder>> _dataHolders;
};

}  // namespace game
