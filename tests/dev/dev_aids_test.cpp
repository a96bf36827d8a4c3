// The development aids: the frame-rate label, the publisher set-up at
// creation, and the archive helpers that do nothing.
#include <gtest/gtest.h>

#include "dev/analytics.h"
#include "dev/fps_counter.h"
#include "dev/zip_util.h"
#include "game/headless_game.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"

namespace {

// The tests put the development helpers on nodes of a headless game and look at what they leave
// behind: a label's text, a call count or a captured log line. This class counts set-up calls. The
// test keeps its own shared_ptr to it, so the count stays readable after Analytics has been handed
// the object.
class CountingServices : public game::PublisherServices {
 public:
  void SetUp() override { ++calls; }
  int calls = 0;
};

}  // namespace

TEST(FPSCounter, WholeFramesPerSecondTruncated) {
  struct Case {
    float dt;
    int fps;
  };
  // 1 / 0.011 is 90.9 and must give 90, so rounding to nearest would fail here. Zero and negative
  // frame times give 0, not a division by zero or a negative rate.
  for (const Case c : {Case{1.0f / 60.0f, 60}, Case{1.0f / 30.0f, 30}, Case{0.3f, 3}, Case{0.011f, 90},
                       Case{1.0f / 144.0f, 144}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(game::FramesPerSecond(c.dt), c.fps);
  }
}

TEST(FPSCounter, WritesTheRateIntoItsLabelEveryFrame) {
  game_test::HeadlessGame game;
  platform::SceneNode* node = game.Scene().CreateNode("Fps");
  auto* label = node->AddComponent<platform::Text>();
  node->AddComponent<game::FPSCounter>()->label = label;
  game.Step();
  EXPECT_EQ(label->text, "60");
  static_cast<platform::HeadlessBackend&>(game.Engine().GetBackend()).SetFrameSeconds(1.0f / 25.0f);
  game.Step();
  EXPECT_EQ(label->text, "25");
}

TEST(Analytics, SetsUpThePublisherServicesOnceAtCreationAndLogsItsActivation) {
  game_test::HeadlessGame game;
  platform::LogCapture log;
  auto services = std::make_shared<CountingServices>();
  platform::SceneNode* node = game.Scene().CreateNode("Analytics");
  // The node is off while the component is added, so its creation code waits for SetActive(true)
  // and finds the services already assigned.
  node->SetActive(false);
  node->AddComponent<game::Analytics>()->services = services;
  EXPECT_EQ(services->calls, 0);
  node->SetActive(true);
  game.Step(3);
  EXPECT_EQ(services->calls, 1);
  EXPECT_TRUE(log.Contains(game::Analytics::ACTIVATION_MESSAGE));
}

TEST(Analytics, WithoutServicesTheDefaultOnlyLogs) {
  game_test::HeadlessGame game;
  platform::LogCapture log;
  // The node is active, so both messages are logged inside AddComponent with no frame stepped. The
  // capture has to exist before this call.
  game.Scene().CreateNode("Analytics")->AddComponent<game::Analytics>();
  EXPECT_TRUE(log.Contains(game::LoggingPublisherServices::SET_UP_MESSAGE));
  EXPECT_TRUE(log.Contains(game::Analytics::ACTIVATION_MESSAGE));
}

TEST(ZipUtil, EveryOperationDoesNothing) {
  game::ZipUtil::Unzip("/nonexistent/archive.zip", "/nonexistent/out");
  game::ZipUtil::Zip("archive.zip", "file.txt");
  game::ZipUtil::ZipDirectoryContents("/nonexistent", "archive.zip");
  SUCCEED();
}
