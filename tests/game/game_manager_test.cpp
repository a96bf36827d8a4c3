// The game manager: its creation step, the start-up wait for the four
// partners, the stored counters, the level-change event, and the win and
// fail sequences with their timing and the calls they make.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "dev/test_panel.h"
#include "heroine/player_controller.h"
#include "game/game_world.h"
#include "platform/log/log.h"
#include "ui/motivational_panel.h"

using game::GameManager;
using game::GameStatus;
using game::UIManager;
using game_test::GameWorld;
using game_test::kFrameSeconds;

namespace {

// A level-change subscriber as the game's components are: (receiver, method).
class Listener {
 public:
  // Keeps the pointers themselves in firing order, so a test can count calls and compare identity
  // with the level the manager holds.
  void OnLevel(game::LevelSettings* ls) { seen.push_back(ls); }
  std::vector<game::LevelSettings*> seen;
};

// Writes grouped as a disk would take them: each write outside a batch is
// a group of its own; a batch's writes are one group, when it ends.
class GroupingStore : public platform::KeyValueStore {
 public:
  // One entry per group, oldest first. Only key names are kept, so writing the same key twice
  // within a batch shows up once, and the values have to be read back through the store.
  std::vector<std::set<std::string>> groups;
  bool IsPersistent() const override { return true; }

 protected:
  // A missing key comes back as nullopt and not as 0, which keeps a stored 0 distinct from a
  // counter that was never written.
  std::optional<int> ReadInt(std::string_view key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? std::nullopt : std::optional<int>(it->second);
  }
  void WriteInt(std::string_view key, int value) override {
    values_.insert_or_assign(std::string(key), value);
    Written(key);
  }
  // The erase counts as a write even when the key was absent, so it still forms a group or joins
  // the open one.
  void EraseKey(std::string_view key) override {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    Written(key);
  }
  // Batches may nest: only the outermost begin empties the open set, and only the matching
  // outermost end closes it. Begin, begin, write A, end, write B, end therefore gives the single
  // group {A, B}.
  void BeginBatch() override {
    if (depth_++ == 0) open_.clear();
  }
  void EndBatch() override {
    // A batch without writes adds no group, so the last entry of groups is always a real write.
    if (--depth_ == 0 && !open_.empty()) groups.push_back(open_);
  }

 private:
  void Written(std::string_view key) {
    if (depth_ > 0) open_.insert(std::string(key));
    else groups.push_back({std::string(key)});
  }
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string first.
  std::map<std::string, int, std::less<>> values_;
  std::set<std::string> open_;
  int depth_ = 0;
};

}  // namespace

TEST(GameManagerStart, CreationMakesItCurrentAndSetsTheRates) {
  game_test::HeadlessGame game;
  // Both rates start at values other than the expected ones, so the checks below can pass only if
  // the creation step really sets them.
  game.Scene().GetTime().targetFrameRate = 30;
  game.Scene().GetTime().fixedDeltaTime = 0.05f;
  auto* gm = game.Scene().CreateNode("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Current(), gm);
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(gm->CurrentGameStatus(), GameStatus::Initializing);
  EXPECT_EQ(game.Scene().GetTime().targetFrameRate, 60);
  EXPECT_FLOAT_EQ(game.Scene().GetTime().fixedDeltaTime, 0.02f);
  game.Scene().Destroy(&gm->Node());
  // Destruction is carried out at the end of the frame, so the current manager is gone only after
  // a step.
  game.Step();
  EXPECT_EQ(GameManager::Current(), nullptr);
}

TEST(GameManagerStart, InstanceMakesExactlyOneNodeWhenNoneExists) {
  game_test::HeadlessGame game;
  EXPECT_EQ(GameManager::Current(), nullptr);
  // With no manager in the scene, Instance creates one on demand. The second call must return the
  // same object, and the count over the scene's roots shows that no further node was made.
  GameManager* made = GameManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Node().Name(), "GameManager");
  EXPECT_EQ(GameManager::Instance(), made);
  int named = 0;
  for (platform::SceneNode* r : game.Scene().Roots()) named += r->Name() == "GameManager" ? 1 : 0;
  EXPECT_EQ(named, 1);
}

TEST(GameManagerStart, StartingFromTheHubStaysInHub) {
  game_test::HeadlessGame game;
  platform::SceneNode* node = game.Scene().CreateNode("GameManager");
  // On an inactive node the creation step waits until the node is switched on. That leaves room to
  // set _startFromHub before the step reads it; on an active node the assignment would come too
  // late.
  node->SetActive(false);
  auto* gm = node->AddComponent<GameManager>();
  gm->_startFromHub = true;
  node->SetActive(true);
  EXPECT_EQ(gm->CurrentGameStatus(), GameStatus::InHub);
}

TEST(GameManagerStart, TheOrderConstantsPutTheManagerFirstAndTheCameraAfterLevelAndHeroine) {
  // A smaller constant means an earlier turn. These are compile-time checks, so a wrong order
  // stops the build, and the body has nothing left to do at run time.
  static_assert(GameManager::ExecutionOrder < game::ScriptableInitializer::ExecutionOrder);
  static_assert(GameManager::ExecutionOrder < UIManager::ExecutionOrder);
  static_assert(GameManager::ExecutionOrder < game::LevelManagement::ExecutionOrder);
  static_assert(game::LevelManagement::ExecutionOrder < game::PlayerController::ExecutionOrder);
  static_assert(game::PlayerController::ExecutionOrder < game::CameraController::ExecutionOrder);
  SUCCEED();
}

TEST(GameManagerStart, BootsToTheMainMenuOnTheFirstFrameWithAllFourPartners) {
  GameWorld w;
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::Initializing);
  // Switching the root on is enough for the level manager and the UI manager to register. The
  // heroine and the camera add their bits only during the first frame, which is why the full mask
  // appears after the step.
  EXPECT_EQ(w.manager->InitializationMask(), GameManager::MASK_LEVEL_MANAGER | GameManager::MASK_UI_MANAGER);
  w.game.Step();
  EXPECT_EQ(w.manager->InitializationMask(), GameManager::MASK_ALL_PARTNERS);
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::WaitForStart);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_TRUE(w.Shown(w.mainMenu));
  EXPECT_FALSE(w.Shown(w.progress));
  EXPECT_EQ(w.LevelLabel(), "Level 1");
  EXPECT_EQ(w.coinsLabel->text, "0");
  EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount", -1), 1);  // the first read stored it
  EXPECT_EQ(w.Playing(), "Level0");
  EXPECT_EQ(w.levelChanges, (std::vector<std::string>{"Level0"}));
  ASSERT_NE(w.manager->CurrentLevelSettings(), nullptr);
  EXPECT_EQ(w.heroine->CurrentLevel(), w.manager->CurrentLevelSettings());
  EXPECT_EQ(w.heroine->Status(), game::PlayerController::PlayerStatus::WaitForStart);
  EXPECT_EQ(w.camera->Mode(), game::CameraController::ViewMode::FollowPath);
  EXPECT_FLOAT_EQ(w.camera->RoadWidth(), 2.5f);  // read from the level in its start step
  EXPECT_NE(w.manager->EffectsManager(), nullptr);
}

TEST(GameManagerStart, WaitsForTheLastPartnerAndShowsTheMenuInItsFirstFrame) {
  game_test::WorldOptions options;
  options.camera = false;
  GameWorld w(options);
  w.game.Step(5);
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::Initializing);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::None);
  // The mask 0x0F has one bit for each partner. Clearing the camera's bit leaves the other three,
  // so the camera alone holds the start-up back.
  EXPECT_EQ(w.manager->InitializationMask(), 0x0F & ~GameManager::MASK_CAMERA_CONTROLLER);
  w.AddCamera();
  w.game.Step();  // the camera's start step registers it; the manager's frame step follows
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::WaitForStart);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_EQ(w.LevelLabel(), "Level 1");
}

TEST(GameManagerCounters, StoredCountersFollowTheirRules) {
  GameWorld w;
  platform::KeyValueStore& store = w.game.Store();
  // Reading the coin total leaves the store untouched, unlike the passed-level count, whose first
  // read writes its starting value of 1.
  EXPECT_EQ(GameManager::GetTotalCoinsCount(), 0);
  EXPECT_FALSE(store.HasKey("TotalCoinsCount"));
  EXPECT_EQ(GameManager::AddTotalCoinsCount(300), 300);
  // 300 - 1000 would be -700 and is held at 0. The next addition starts from that 0, so adding 25
  // gives 25 and no debt is carried over.
  EXPECT_EQ(GameManager::AddTotalCoinsCount(-1000), 0);  // never below 0
  EXPECT_EQ(store.GetInt("TotalCoinsCount", -1), 0);
  EXPECT_EQ(GameManager::AddTotalCoinsCount(25), 25);

  // No frame has run in this world yet, so the start-up has not read the count and the key is
  // still absent.
  EXPECT_FALSE(store.HasKey("PassedLevelsCount"));
  EXPECT_EQ(w.manager->GetPassedLevelsCount(), 1);
  EXPECT_EQ(store.GetInt("PassedLevelsCount", -1), 1);
  w.manager->IncreasePassedLevelsCount();
  EXPECT_EQ(w.manager->GetPassedLevelsCount(), 2);

  GameManager::ClearPlayerInfo();
  EXPECT_FALSE(store.HasKey("PassedLevelsCount"));
  EXPECT_FALSE(store.HasKey("TotalCoinsCount"));
  GameManager::ClearPlayerInfo();  // nothing stored: nothing happens
  EXPECT_EQ(w.manager->GetPassedLevelsCount(), 1);
  EXPECT_EQ(store.GetInt("PassedLevelsCount", -1), 1);

  // Both counters stop at the top instead of wrapping into a negative number.
  store.SetInt("PassedLevelsCount", INT_MAX);
  w.manager->IncreasePassedLevelsCount();
  EXPECT_EQ(store.GetInt("PassedLevelsCount"), INT_MAX);
  store.SetInt("TotalCoinsCount", INT_MAX - 5);
  // INT_MAX - 5 + 1000 does not fit in an int, and signed overflow is undefined behaviour in C++,
  // so the sum has to be limited without ever being computed as a plain int.
  EXPECT_EQ(GameManager::AddTotalCoinsCount(1000), INT_MAX);
  EXPECT_EQ(store.GetInt("TotalCoinsCount"), INT_MAX);
}

// A full disk or a killed app between two writes must not keep half of what
// a victory won: her coins still on their way, the passed level and the
// level NEXT plays go to the store as one transaction.
TEST(GameManagerFlow, AVictoryStoresWhatItWonInOneTransaction) {
  auto grouping = std::make_unique<GroupingStore>();
  // The world takes ownership of the store below. This plain pointer stays usable for as long as
  // the world lives.
  GroupingStore* store = grouping.get();
  GameWorld w({}, std::move(grouping));
  w.game.Step(2);
  w.manager->StartGame();
  w.heroine->Affect(game::CollectibleType::Star, 5, true);  // coins whose pop-up has not landed
  // Guards the test's premise: without coins still on their way, the victory would have no pending
  // amount to store.
  ASSERT_NE(w.heroine->TotalCoinsDelta(), 0);
  w.manager->Victory();
  // Half a second is comfortably past the 0.3 s between the victory and its panel, when the
  // results are written.
  w.game.RunSeconds(0.5);
  ASSERT_TRUE(w.Shown(w.win));
  ASSERT_FALSE(store->groups.empty());
  // The whole set is compared, so a key written in a group of its own fails the test, and so does
  // an extra key or any separate write after the batch.
  EXPECT_EQ(store->groups.back(), (std::set<std::string>{"LastPlayedLevelIndex", "PassedLevelsCount", "TotalCoinsCount"}));
  // The pending amount must drop to zero once it is stored, or the same coins could be paid out a
  // second time.
  EXPECT_EQ(w.heroine->TotalCoinsDelta(), 0);
  EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 1) << "the level NEXT plays";
}

TEST(GameManagerEvent, ASubscriberTwiceIsCalledTwiceAndOneUnsubscriptionLeavesOne) {
  GameWorld w;
  w.game.Step();
  Listener l;
  w.manager->SubscribeToLevelChangeEvent<&Listener::OnLevel>(&l);
  w.manager->SubscribeToLevelChangeEvent<&Listener::OnLevel>(&l);
  game::LevelSettings* ls = w.manager->CurrentLevelSettings();
  // One firing reaches both subscriptions and gives two entries. After one is removed, the restart
  // fires the event once more and adds a single entry, which makes three.
  w.manager->LevelChanged(ls);
  EXPECT_EQ(l.seen.size(), 2u);
  w.manager->UnsubscribeFromLevelChangeEvent<&Listener::OnLevel>(&l);
  w.manager->LevelRestart(false);
  EXPECT_EQ(l.seen.size(), 3u);
  EXPECT_EQ(l.seen.back(), ls);
  w.manager->UnsubscribeFromLevelChangeEvent<&Listener::OnLevel>(&l);
  w.manager->UnsubscribeFromLevelChangeEvent<&Listener::OnLevel>(&l);  // none left: nothing
  w.manager->LevelRestart(false);
  EXPECT_EQ(l.seen.size(), 3u);
}

TEST(GameManagerFlow, StartGameRunsTheHeroineShowsTheHudAndHidesTheLabel) {
  GameWorld w;
  auto* motivation = w.game.Scene().CreateNode("Motivation")->AddComponent<game::MotivationalPanel>();
  w.game.Step(2);
  ASSERT_EQ(w.manager->MotivationalPanel(), motivation);
  w.manager->StartGame();
  EXPECT_EQ(w.heroine->Status(), game::PlayerController::PlayerStatus::Run);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::Play);
  EXPECT_EQ(w.LevelLabel(), "(hidden)");
  EXPECT_TRUE(w.coinsLabel->Node().Parent()->ActiveInHierarchy());  // the coin counter stays
  EXPECT_TRUE(motivation->Activity());
  w.game.RunSeconds(1.0);
  // The track is 60 m long by default, so 0.03 of it is 1.8 m after one second. The bound is loose
  // on purpose: it proves she moves, not how fast.
  EXPECT_GT(w.heroine->CurrentTrackPc(), 0.03);
}

TEST(GameManagerFlow, VictoryShowsTheWinPanelAfterThreeTenthsAndCountsThePassedLevel) {
  GameWorld w;
  w.game.Step(2);
  w.manager->StartGame();
  w.game.Step();
  ASSERT_TRUE(w.heroineCoinsLabel->Node().ActiveInHierarchy());
  w.manager->Victory();
  // The attempt is closed at once, while the status and the panel change only when the delay has
  // run out.
  EXPECT_FALSE(w.manager->HandlesWinFailMessages());
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::WaitForStart);
  // The clock is read before the first step. The loop gives up after 2 s of game time, so a panel
  // that never comes fails the checks below and does not hang the test.
  const double start = w.game.Time();
  while (w.ui->CurState() != UIManager::State::Win && w.game.Time() - start < 2) w.game.Step();
  // Time advances in whole frames of 1/60 s, so the panel can only appear on a frame boundary. The
  // tolerance of one and a half frames is 0.025 s.
  EXPECT_NEAR(w.game.Time() - start, 0.3, 1.5 * kFrameSeconds);
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::Cutscene);
  EXPECT_TRUE(w.Shown(w.win));
  EXPECT_EQ(w.LevelLabel(), "Level 1 passed!");  // the count before this victory
  EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount"), 2);
  EXPECT_FALSE(w.heroineCoinsLabel->Node().ActiveInHierarchy());
}

TEST(GameManagerFlow, OnlyTheFirstOfVictoryAndFailInAnAttemptCounts) {
  struct Case {
    const char* what;
    void (*second)(GameManager&);
  };
  // The second call is a failure with no delay. If it were accepted, the fail panel would come up
  // well before the win panel's 0.3 s, so ending in Win shows it was refused.
  for (const Case c : {Case{"Victory then Fail", [](GameManager& m) { m.Fail(0); }},
                       Case{"Victory twice", [](GameManager& m) { m.Victory(); }}}) {
    SCOPED_TRACE(c.what);
    GameWorld w;
    w.game.Step(2);
    w.manager->StartGame();
    w.manager->Victory();
    c.second(*w.manager);
    w.game.RunSeconds(1.0);
    EXPECT_EQ(w.ui->CurState(), UIManager::State::Win);
    // The count starts at 1, so 2 means one victory was counted; a second one would make it 3.
    EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount"), 2);
  }
}

TEST(GameManagerFlow, ARestartWithinTheVictoryDelayDropsTheVictory) {
  GameWorld w;
  w.game.Step(2);
  w.manager->StartGame();
  w.manager->Victory();
  // 0.2 s is still inside the 0.3 s delay, so the win sequence is pending when the restart comes.
  // The further second would give a surviving sequence ample time to show its panel and raise the
  // count.
  w.game.RunSeconds(0.2);
  w.manager->LevelRestart(false);
  w.game.RunSeconds(1.0);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount"), 1);
  EXPECT_TRUE(w.manager->HandlesWinFailMessages());  // the next attempt may end again
}

TEST(GameManagerFlow, FailShowsTheFailPanelAfterItsDelayAndANegativeDelayIsNone) {
  struct Case {
    float delay;
    double expected;
  };
  for (const Case c : {Case{0.5f, 0.5}, Case{-1, 0}}) {
    SCOPED_TRACE(c.delay);
    GameWorld w;
    w.game.Step(2);
    w.manager->StartGame();
    w.manager->Fail(c.delay);
    const double start = w.game.Time();
    while (w.ui->CurState() != UIManager::State::Failed && w.game.Time() - start < 2) w.game.Step();
    // Even without a delay the panel is looked for after whole frames, so the expected time is at
    // least one frame. For -1 this accepts up to about 0.042 s, and for 0.5 it accepts 0.475 to
    // 0.525 s.
    EXPECT_NEAR(w.game.Time() - start, std::max(c.expected, double(kFrameSeconds)), 1.5 * kFrameSeconds);
    EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::Cutscene);
    EXPECT_TRUE(w.Shown(w.failed));
    EXPECT_FALSE(w.Shown(w.progress));
    EXPECT_EQ(w.game.Store().GetInt("PassedLevelsCount"), 1);
  }
}

TEST(GameManagerFlow, FailIsLoggedOnlyWithTrackEndEventsOn) {
  platform::LogCapture log;
  GameWorld w;
  w.game.Step(2);
  w.manager->Fail(0.5f);
  EXPECT_FALSE(log.Contains("Fail"));
  // Only the first ending of an attempt counts, so a new attempt has to begin before Fail can act
  // again.
  w.manager->LevelRestart(false);
  w.manager->test_trackEndEvents = true;
  w.manager->Fail(0.5f);
  bool logged = false;
  // The whole message is compared, so a longer line that merely contains the word does not count.
  for (const platform::LogRecord& r : log.Records()) logged |= r.message == "Fail";
  EXPECT_TRUE(logged);
}

TEST(GameManagerFlow, NextLevelFiresTheLevelChangeTwiceAndEndsInTheNextMainMenu) {
  GameWorld w;
  w.game.Step(2);
  w.manager->StartGame();
  w.manager->Victory();
  w.game.RunSeconds(0.5);
  ASSERT_EQ(w.manager->CurrentGameStatus(), GameStatus::Cutscene);
  // Drops the firing recorded at start-up, so the list holds only what NextLevel causes.
  w.levelChanges.clear();
  w.manager->NextLevel();
  EXPECT_EQ(w.levelChanges, (std::vector<std::string>{"Level1", "Level1"}));
  EXPECT_EQ(w.manager->CurrentGameStatus(), GameStatus::WaitForStart);
  EXPECT_EQ(w.ui->CurState(), UIManager::State::MainMenu);
  EXPECT_EQ(w.LevelLabel(), "Level 2");
  EXPECT_EQ(w.levels->CurrentLevelIndex, 1);
  EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 1);
  // The test levels are 2.5 + index wide, so level 1 gives 3.5. The camera must have read it again
  // on the level change.
  EXPECT_FLOAT_EQ(w.camera->RoadWidth(), 3.5f);
  EXPECT_EQ(w.heroine->CurrentLevel(), w.manager->CurrentLevelSettings());
  w.game.Step();
  EXPECT_EQ(w.Playing(), "Level1");  // the old level went at the end of the frame
}

TEST(GameManagerFlow, RestartBringsBackTheHostAndItsDirectChildrenOnly) {
  GameWorld w;
  w.game.Step(2);
  platform::SceneNode* host = w.manager->CurrentLevelSettings()->CollectiblesHost();
  // Each level has three coins directly under the host, and each coin has one sparkle below it, so
  // the sparkle is a grandchild of the host.
  platform::SceneNode* coin = host->Child(1);
  platform::SceneNode* sparkle = coin->Child(0);
  coin->SetActive(false);
  sparkle->SetActive(false);
  host->SetActive(false);
  w.manager->LevelRestart(false);
  // ActiveSelf reads a node's own switch, whatever its parents are set to. That is what tells a
  // node the restart switched on from one that merely has active parents.
  EXPECT_TRUE(host->ActiveSelf());
  EXPECT_TRUE(coin->ActiveSelf());
  EXPECT_FALSE(sparkle->ActiveSelf());
}

TEST(GameManagerFlow, TheCameraTestKeyLogsItsPlaceInTheHeroinesFrame) {
  platform::LogCapture log;
  GameWorld w;
  w.manager->test_useKeys = true;
  w.game.Step(2);
  // The key goes down in the next frame, fed the way the backend feeds it.
  static_cast<platform::HeadlessBackend&>(w.game.Engine().GetBackend())
      .SetInputScript([](uint64_t, platform::Input& input) { input.PushKeyDown(platform::Key::C); });
  w.game.Step();
  bool found = false;
  for (const platform::LogRecord& r : log.Records()) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test and other log lines are skipped. The text must match the logged message letter for
    // letter.
    if (r.message.rfind("Player-realtive camera position : (", 0) != 0) continue;
    found = true;
    EXPECT_NE(r.message.find("), direction: ("), std::string::npos) << r.message;
    EXPECT_EQ(r.message.back(), ')');
  }
  EXPECT_TRUE(found);
}

TEST(TestPanel, ButtonsSetTheLookStageOrJumpNearTheEnd) {
  GameWorld w;
  w.game.Step(2);
  auto* panel = w.game.Scene().CreateNode("TestPanel")->AddComponent<game::TestPanel>();
  for (int i = 0; i < 4; ++i) {
    // Buttons 0 to 3 stand for the stages with the same numeric values, so reordering the enum
    // would change what the buttons do.
    panel->ButtonClicked(i);
    EXPECT_EQ(w.heroine->Stage(), static_cast<game::OrlennaStage>(i));
  }
  // The jump along the track is tried with the heroine already running.
  w.manager->StartGame();
  panel->ButtonClicked(4);
  EXPECT_NEAR(w.heroine->CurrentTrackPc(), 0.9, 1e-9);
  // The capture begins after the valid presses, so the message found can only come from the
  // unknown button.
  platform::LogCapture log;
  panel->ButtonClicked(7);
  EXPECT_TRUE(log.Contains("test panel: no button 7"));
}
