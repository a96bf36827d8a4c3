// Which level is played: the stored index, the random choice after the last
// level, authoring mode, missing templates and settings, clearing the old
// level, and what is stored when.
#include <gtest/gtest.h>

#include <set>

#include "game/game_world.h"
#include "platform/log/log.h"

using game::LevelManagement;
using game_test::GameWorld;
using game_test::WorldOptions;

namespace {

WorldOptions Levels(int n) {
  WorldOptions o;
  o.levels = n;
  return o;
}

// A world whose store holds `stored` as the player's place before the start.
std::unique_ptr<platform::KeyValueStore> StoreWithIndex(int stored) {
  // The store has to be filled before it goes to GameWorld, because that constructor already
  // switches the whole tree on.
  auto store = std::make_unique<platform::MemoryStore>();
  store->SetInt("LastPlayedLevelIndex", stored);
  return store;
}

}  // namespace

TEST(LevelManagement, AnEmptyStoreStartsAtTheFirstLevelAndNextLevelGoesInOrder) {
  GameWorld w(Levels(5));
  w.game.Step();
  EXPECT_EQ(LevelManagement::Default(), w.levels);
  EXPECT_FALSE(w.levels->editorMode);
  EXPECT_EQ(w.Playing(), "Level0");
  for (int i = 1; i <= 3; ++i) {
    w.levels->NextLevel();
    w.game.Step();
    EXPECT_EQ(w.levels->CurrentLevelIndex, i);
    EXPECT_EQ(w.Playing(), "Level" + std::to_string(i));
  }
  // NextLevel() writes the advanced index itself: one step per call from an empty store gives 3,
  // while the manager is still alive.
  EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 3);
}

// Index 7 lies outside the list of five, so the level is drawn from 0 to 3; the last index, 4, is
// left out of the range. A draw equal to CurrentLevelIndex is repeated, up to three draws in all.
// Each seed gets its own world, so every choice starts from the same state.
TEST(LevelManagement, PastTheEndARandomLevelIsPlayedButNeverTheLastOne) {
  std::set<int> played;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    GameWorld w(Levels(5), StoreWithIndex(7), seed);
    w.game.Step();
    const int index = w.levels->CurrentLevelIndex;
    EXPECT_NE(index, 4) << "seed " << seed;
    EXPECT_EQ(w.Playing(), "Level" + std::to_string(index));
    played.insert(index);
  }
  // CurrentLevelIndex is 0 at the start, so 0 only comes after three draws of 0.
  EXPECT_TRUE(played.count(1) && played.count(2) && played.count(3));
}

// With two levels, leaving out the last one makes 0 the only possible draw. It equals
// CurrentLevelIndex each time, so the limit of three draws is what ends the search, and the
// fallback is level 0.
TEST(LevelManagement, ThreeDrawsOfTheCurrentLevelFallBackToTheFirst) {
  GameWorld w(Levels(2), StoreWithIndex(5));  // every draw is 0 = CurrentLevelIndex
  w.game.Step();
  EXPECT_EQ(w.levels->CurrentLevelIndex, 0);
  EXPECT_EQ(w.levels->GetCorrectedIndex(3), 0);
}

// Both stored values are past the end of a one-entry list. Leaving out the last level would leave
// nothing to draw from, so level 0 has to be played here even though it is also the last.
TEST(LevelManagement, ASingleLevelIsPlayedWhateverIsStored) {
  for (int stored : {1, 4}) {
    GameWorld w(Levels(1), StoreWithIndex(stored));
    w.game.Step();
    EXPECT_EQ(w.Playing(), "Level0");
  }
}

TEST(LevelManagement, AfterTheLastLevelNextLevelKeepsChoosingAtRandom) {
  // Index 2 is still inside a list of three, so it is taken as stored, without a draw. Only an
  // index past the end leads to the random choice.
  GameWorld w(Levels(3), StoreWithIndex(2));
  w.game.Step();
  EXPECT_EQ(w.levels->CurrentLevelIndex, 2);  // the last level, reached in order
  std::set<int> played;
  for (int i = 0; i < 12; ++i) {
    w.levels->NextLevel();
    w.game.Step();
    played.insert(w.levels->CurrentLevelIndex);
  }
  EXPECT_EQ(played.count(2), 0u);
  // The store keeps counting calls rather than the level drawn: 2 at the start plus 12 calls gives
  // 14. This keeps the index past the end, so each later choice is random too.
  EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 14);
}

TEST(LevelManagement, PrevLevelInPlayReselectsTheStoredLevel) {
  GameWorld w(Levels(5), StoreWithIndex(3));
  w.game.Step();
  // Outside authoring mode the stored index is not moved back: 3 stays 3 and the same level is
  // selected again.
  w.levels->PrevLevel();
  w.game.Step();
  EXPECT_EQ(w.levels->CurrentLevelIndex, 3);
}

TEST(LevelManagement, AuthoringModePicksByIndexAndStoresThePick) {
  GameWorld w(Levels(5));
  w.game.Step();
  w.levels->editorMode = true;
  struct Case {
    int asked, played;
  };
  // Indexes outside 0 to 4 fall back to 0 instead of being clamped to the nearest end: 9 gives 0,
  // not 4. The default of -1 in the store check tells a missing key apart from a stored 0.
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{9, 0}, Case{4, 4}, Case{-2, 0}}) {
    SCOPED_TRACE(c.asked);
    w.levels->SelectLevel(c.asked, true);
    EXPECT_EQ(w.levels->CurrentLevelIndex, c.played);
    EXPECT_EQ(w.game.Store().GetInt("EditorSelectedLevelIndex", -1), c.played);
  }
  w.levels->NextLevel();  // authoring mode leaves the player's place alone
  // The key is absent altogether, so starting on an empty store has not written it either.
  EXPECT_FALSE(w.game.Store().HasKey("LastPlayedLevelIndex"));
}

TEST(LevelManagement, AnEntryWithoutATemplateIsReportedAndTheOldLevelStays) {
  WorldOptions o = Levels(3);
  o.levelsWithoutTemplate = {1};
  platform::LogCapture log;
  GameWorld w(o);
  w.game.Step();
  // Drops what start-up recorded, so that the list can only hold events caused by the NextLevel()
  // below.
  w.levelChanges.clear();
  w.levels->NextLevel();
  w.game.Step();
  EXPECT_TRUE(log.Contains("<color=red>There is no prefab attached!</color>"));
  EXPECT_EQ(w.manager->DebugString, "no prefab for level 1");
  // The template is checked before anything is cleared or changed, so index, level and event all
  // stay as they were, although the stored index is already 1. The next call therefore goes to 2
  // and gets past the gap.
  EXPECT_EQ(w.levels->CurrentLevelIndex, 0);
  EXPECT_EQ(w.Playing(), "Level0");
  EXPECT_TRUE(w.levelChanges.empty());
  w.levels->NextLevel();  // the stored place moved on regardless: level 2 plays
  w.game.Step();
  EXPECT_EQ(w.Playing(), "Level2");
}

TEST(LevelManagement, ALevelWithoutSettingsGetsDefaultOnes) {
  WorldOptions o = Levels(2);
  o.levelSettingsOnLevels = false;
  platform::LogCapture log;
  GameWorld w(o);
  w.game.Step();
  EXPECT_TRUE(log.Contains("ошибка - префаб уровня не содержит компонента настроек"));
  game::LevelSettings* ls = w.manager->CurrentLevelSettings();
  ASSERT_NE(ls, nullptr);
  // Levels built with settings have road widths from 2.5 up, so 2 can only come from the added
  // defaults. The level does contain a Track and a Collectibles node, but the default settings are
  // not linked to them, hence the nulls below; users of these settings must cope with that.
  EXPECT_FLOAT_EQ(ls->RoadWidth(), 2);
  EXPECT_FLOAT_EQ(ls->ShiftHeight(), 0.5f);
  EXPECT_FLOAT_EQ(ls->StartShift(), 0.03f);
  EXPECT_EQ(ls->Track(), nullptr);
  EXPECT_EQ(ls->CollectiblesHost(), nullptr);
}

TEST(LevelManagement, TheNewLevelSitsAtTheManagersOriginAndTheOldOneGoesAtTheFrameEnd) {
  GameWorld w(Levels(3));
  w.game.Step();
  platform::SceneNode* old = w.levels->Node().Child(0);
  // The raw pointer dangles once the node is destroyed; the Ref turns false instead and can still
  // be asked after the frame.
  platform::Ref<platform::SceneNode> oldRef(old);
  w.levels->NextLevel();
  ASSERT_EQ(w.levels->Node().ChildCount(), 2u);  // both exist while the new one is set up
  platform::SceneNode* fresh = w.levels->Node().Child(1);
  // The template places its root at (5, 5, 5), so zero here shows that the manager resets the
  // position.
  EXPECT_EQ(fresh->LocalPosition(), (platform::Vec3{0, 0, 0}));
  w.game.Step();
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(w.levels->Node().ChildCount(), 1u);
}

TEST(LevelManagement, ClearingAlsoEmptiesTheDestructionEffectsExceptItsPools) {
  GameWorld w(Levels(2));
  w.game.Step();
  platform::Scene& scene = w.game.Scene();
  // The effects node stands at the top of the scene, outside the manager, and is found by its
  // name. Its two pools are also recognised by name, so renaming any of these nodes would change
  // what gets cleared.
  platform::SceneNode* effects = scene.CreateNode(std::string(LevelManagement::DESTRUCTION_EFFECTS_NODE_NAME));
  platform::Ref<platform::SceneNode> fragment(scene.CreateNode("Fragment", effects));
  platform::Ref<platform::SceneNode> pool1(scene.CreateNode("Pool_Fragments", effects));
  platform::Ref<platform::SceneNode> pool2(scene.CreateNode("Pool_Particles", effects));
  w.levels->ClearChilds();
  w.game.Step();
  EXPECT_FALSE(fragment);
  EXPECT_TRUE(pool1);
  EXPECT_TRUE(pool2);
}

TEST(LevelManagement, ProgressIsStoredWhenTheManagerGoesAndCanBeDeleted) {
  GameWorld w(Levels(4));
  w.game.Step();
  w.levels->NextLevel();
  w.levels->NextLevel();
  w.game.Step();
  // Overwrites the 2 left by the two NextLevel() calls, so that reading 2 again below proves a new
  // write when the manager is destroyed. Destruction waits for the frame end, hence the Step().
  w.game.Store().SetInt("LastPlayedLevelIndex", 9);
  w.game.Scene().Destroy(&w.levels->Node());
  w.game.Step();
  EXPECT_EQ(w.game.Store().GetInt("LastPlayedLevelIndex"), 2);  // the level then loaded

  w.game.Store().SetInt("PassedLevelsCount", 3);
  w.game.Store().SetInt("TotalCoinsCount", 40);
  // The first manager is gone by now, so a second one does the deleting. All three keys exist at
  // this point, which gives the checks below something to detect.
  game::LevelManagement* other = w.game.Scene().CreateNode("Other")->AddComponent<LevelManagement>();
  other->DeletePlayerProgression();
  EXPECT_FALSE(w.game.Store().HasKey("LastPlayedLevelIndex"));
  EXPECT_FALSE(w.game.Store().HasKey("PassedLevelsCount"));
  EXPECT_FALSE(w.game.Store().HasKey("TotalCoinsCount"));
}

TEST(LevelManagement, ClearListAtIndexTakesTheTemplateAway) {
  GameWorld w(Levels(3));
  // Only the template is cleared; the entry keeps its place, so the indexes of the other levels do
  // not shift. No frame is needed, since the world's constructor has already filled the list.
  w.levels->clearListAtIndex(2);
  EXPECT_EQ(w.levels->Levels[2].LevelPrefab, nullptr);
  EXPECT_NE(w.levels->Levels[1].LevelPrefab, nullptr);
}

TEST(LevelManagement, WithoutAGameManagerItSaysSoAndCreatesNone) {
  game_test::HeadlessGame game;
  platform::LogCapture log;
  // The node is active, so the manager looks for its partner as soon as it is added and the
  // message is there without a Step(). Asking for the current game manager must not create one as
  // a side effect.
  game.Scene().CreateNode("Levels")->AddComponent<LevelManagement>();
  EXPECT_EQ(game::GameManager::Current(), nullptr);
  EXPECT_TRUE(log.Contains("no game manager exists"));
}

TEST(LevelManagement, AnEmptyListIsReportedAndNothingIsBuilt) {
  game_test::WorldOptions o = Levels(0);
  platform::LogCapture log;
  GameWorld w(o);
  w.game.Step(2);
  // An empty store gives index 0, which is already out of range for an empty list. The manager
  // reports it and leaves the level settings null, and the UI does not depend on a level being
  // loaded.
  EXPECT_TRUE(log.Contains("level index 0 is outside the list of 0 levels"));
  EXPECT_EQ(w.levels->Node().ChildCount(), 0u);
  EXPECT_EQ(w.manager->CurrentLevelSettings(), nullptr);
  EXPECT_EQ(w.ui->CurState(), game::UIManager::State::MainMenu);  // the menu still comes up
}
