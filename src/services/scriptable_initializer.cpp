/*
 * Readies the listed data holders in order; an empty entry is logged and skipped.
 */
#include "services/scriptable_initializer.h"

#include "platform/log/log.h"

namespace game {

void ScriptableInitializer::OnCreate() {
  for (const auto& holder : _dataHolders) {
    if (holder)
      holder->Init();
    else
      platform::Log::Warning("services", "the initializer lists an empty data holder");
  }
}

}  // namespace game
