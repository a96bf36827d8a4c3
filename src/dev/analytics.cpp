/*
 * Passes the set-up call to the scene's publisher services, or to a log-only default, then logs
 * the activation.
 */
#include "dev/analytics.h"

#include "platform/log/log.h"

namespace game {

namespace {
constexpr std::string_view kTag = "dev";
}  // namespace

void LoggingPublisherServices::SetUp() { platform::Log::Info(kTag, SET_UP_MESSAGE); }

PublisherServices& Analytics::Services() const {
  // Built on first use and shared by all Analytics components.
  static LoggingPublisherServices logOnly;
  return services ? *services : logOnly;
}

void Analytics::OnCreate() {
  Services().SetUp();
  platform::Log::Info(kTag, ACTIVATION_MESSAGE);
}

}  // namespace game
