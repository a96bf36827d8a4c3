// Sets up the publisher's advertising and analytics services once, when the
// scene starts, and notes in the log that it did. The services sit behind
// PublisherServices so a store build can plug its own in; the build carries
// no outside SDK, and the default implementation only writes to the log.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/component.h"

namespace game {

// The one call the game makes into the advertising and analytics services.
class PublisherServices {
 public:
  virtual ~PublisherServices() = default;
  virtual void SetUp() = 0;
};

// What runs when no real services are linked in: a log line, nothing else.
class LoggingPublisherServices : public PublisherServices {
 public:
  static constexpr std::string_view SET_UP_MESSAGE = "publisher services: set-up requested (none linked; logging only)";
  void SetUp() override;
};

class Analytics : public platform::Component {
 public:
  static constexpr std::string_view ACTIVATION_MESSAGE = "Analytics activated";

  // The services in use: `services` when the scene set one, else a shared
  // logging implementation.
  PublisherServices& Services() const;

 protected:
  void OnCreate() override;  // set-up call, then the activation message

 public:
  // ---- scene data ----
  std::shared_ptr<PublisherServices> services;  // none: log only
};

}  // namespace game
