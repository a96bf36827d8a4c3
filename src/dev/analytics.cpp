#include "dev/analytics.h"

#include "platform/log/log.h"

namespace game {

void Analytics::OnCreate() {
  SetUpPublisherSdk();
  platform::Log::Info("dev", ACTIVATION_MESSAGE);
}

}  // namespace game
