// The whole game with the bots, every shipped level, good and careless: at
// every frame from the boot to the main menu of the attempt after it (the
// finale's count-up and coin flight, the win or fail screen and its button
// included) the screen's coin counter shows the stored coin total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot_game.h"
#include "game/level_management.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

using bot_test::BotGame;
using game::BotSkill;

namespace {

struct CounterWatch {
  int frames = 0;
  int mismatches = 0;
  std::string first;  // the first mismatch: when, shown, stored
};

// Plays level `index` once and comes back at the main menu that follows
// the win or fail screen's button.
CounterWatch PlayAndWatch(BotSkill skill, int index) {
  BotGame g(skill, index);
  CounterWatch watch;
  auto check = [&] {
    game::GameManager* gm = g.Manager();
    if (!gm || !gm->UIManager() || !gm->UIManager()->_totalCoinsLabel) return;
    ++watch.frames;
    const std::string shown = gm->UIManager()->_totalCoinsLabel->text;
    const int stored = game::GameManager::GetTotalCoinsCount();
    if (shown == std::to_string(stored)) return;
    if (watch.mismatches++ == 0)
      watch.first = "at " + std::to_string(g.Time()) + " s the counter shows " + shown + ", the store holds " +
                    std::to_string(stored);
  };
  const bool done = g.RunUntil(
      [&] {
        check();
        game::GameManager* gm = g.Manager();
        return !g.results.empty() && gm && gm->UIManager() &&
               gm->UIManager()->CurState() == game::UIManager::State::MainMenu;
      },
      300);
  EXPECT_TRUE(done) << "no main menu after the level";
  return watch;
}

}  // namespace

TEST(WholeGame, TheCoinCounterShowsTheStoredTotalAtEveryFrameOfEveryLevel) {
  int levels = 0;
  {
    BotGame probe(BotSkill::Good);
    probe.RunUntil([] { return false; }, 0.1);
    levels = static_cast<int>(probe.Manager()->LevelManager()->Levels.size());
  }
  ASSERT_GE(levels, 5);
  for (BotSkill skill : {BotSkill::Good, BotSkill::Careless}) {
    for (int i = 0; i < levels; ++i) {
      SCOPED_TRACE(std::string(game::BotSkillName(skill)) + " level index " + std::to_string(i));
      const CounterWatch watch = PlayAndWatch(skill, i);
      EXPECT_GT(watch.frames, 0);
      EXPECT_EQ(watch.mismatches, 0) << watch.mismatches << " of " << watch.frames << " frames; " << watch.first;
    }
  }
}
