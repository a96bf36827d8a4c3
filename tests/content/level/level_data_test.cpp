// Level files: a good one reads whole; broken ones are refused with messages
// that name the file, the JSON path and the problem.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/level/level_data.h"

using namespace content;

namespace {
// Runs both stages a level file goes through, the JSON parse and then the field checks, with one
// error list for the two. A syntax error ends at the null check, so ReadLevel never sees a null
// document. No file is opened: "lv.json" is just the name that messages carry, which is why the
// expected texts below begin with it.
std::optional<LevelData> Read(const std::string& text, DataErrors& errors) {
  auto json = ParseJsonText(text, "lv.json", errors);
  if (!json) return std::nullopt;
  return ReadLevel(*json, "lv.json", errors);
}
// Shows both ways to place scenery: a row with "from", "to" and "every", and a single object with
// "at". An empty "motion" is accepted and counts as none given wrongly, so the level must still
// read.
const char* kGood = R"({
  "name": "Meadow", "theme": "meadow",
  "track": {"points": [[0,0,0],[0,0,60],[10,2,120]], "roadWidth": 2.2, "pathHeight": 0.5, "startShift": 0.03},
  "blockers": [{"at": 0.4, "length": 12, "startVal": -1, "width": 1}],
  "scenery": [{"kind": "tree", "from": 0, "to": 1, "every": 14, "side": "both", "offset": [3, 9], "scale": [0.8, 1.3]},
              {"kind": "castle", "at": 0.99, "side": "left", "offset": 40, "motion": ""}]
})";
}  // namespace

TEST(LevelData, ReadsAGoodLevel) {
  DataErrors errors;
  auto level = Read(kGood, errors);
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_EQ(level->track.points.size(), 3u);
  EXPECT_FLOAT_EQ(level->track.roadWidth, 2.2f);
  ASSERT_EQ(level->blockers.size(), 1u);
  EXPECT_FLOAT_EQ(level->blockers[0].startVal, -1);
  ASSERT_EQ(level->scenery.size(), 2u);
  // Side is a sign: "both" reads as 0, while "left" is -1, as the water test further down shows.
  EXPECT_EQ(level->scenery[0].side, 0);
  EXPECT_FLOAT_EQ(level->scenery[0].offsetMax, 9);
  // A single "at" is stored in the same field as the start of a row, so 0.99 turns up in from.
  EXPECT_FLOAT_EQ(level->scenery[1].from, 0.99f);
}

// Each text has one fault, and the whole level must be refused for it. The first is cut off after
// a comma and fails in the JSON parse; the others are valid JSON and fail in ReadLevel. In the
// blocker case 0.8 + 0.5 = 1.3 is too much, while the good level's -1 + 1 = 0 passes. The misspelt
// "roadWidht" must be reported, or a typing slip would go unnoticed.
TEST(LevelData, RefusesBrokenLevelsNamingTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, )", "lv.json: line 1"},
      {R"({"name": "x"})", "lv.json: track: missing"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]], "roadWidth": 40}})", "lv.json: track.roadWidth: expected a number from 0.5 to 8, found 40"},
      {R"({"track": {"points": [[0,0,0],[0,0]]}})", "lv.json: track.points[1]: expected [x, height, z]"},
      {R"({"track": {"points": [[0,0,0],[0,0,20]]}})", "at least 50 m are needed"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, "scenery": [{"kind": "volcano", "at": 0.5}]})", "lv.json: scenery[0].kind: unknown value \"volcano\""},
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, "blockers": [{"at": 0.5, "startVal": 0.8, "width": 0.5}]})", "lv.json: blockers[0].width: startVal + width"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]], "roadWidht": 2}})", "lv.json: track.roadWidht: unknown field"},
  };
  for (const auto& c : cases) {
    DataErrors errors;
    EXPECT_FALSE(Read(c.text, errors)) << c.text;
    // Looks for the message anywhere in the joined text, so a case may hold just the telling part
    // of it and other messages may stand beside it.
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
  }
}

// A bad entry costs only itself. The path that climbs out of the folder and the number 3 give one
// message each, and "a.json" stays in the list.
TEST(LevelData, LevelListKeepsNamesInsideTheFolder) {
  DataErrors errors;
  auto list = ReadLevelList(nlohmann::json::parse(R"({"levels": ["a.json", "../etc/passwd", 3]})"), "levels.json", errors);
  EXPECT_EQ(list, std::vector<std::string>{"a.json"});
  EXPECT_EQ(errors.messages.size(), 2u);
}

// The seed drives where scenery falls, so a level without one needs a value that is the same on
// each load. Deriving it from the name gives that.
TEST(LevelData, SeedComesFromTheFileOrTheName) {
  DataErrors errors;
  auto seeded = Read(R"({"name": "A", "seed": 42, "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  ASSERT_TRUE(seeded) << errors.Joined();
  EXPECT_EQ(seeded->seed, 42u);
  // Without one, the same name always gives the same seed, another name another.
  auto a1 = Read(R"({"name": "A", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  auto a2 = Read(R"({"name": "A", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  auto b = Read(R"({"name": "B", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  ASSERT_TRUE(a1 && a2 && b) << errors.Joined();
  EXPECT_EQ(a1->seed, a2->seed);
  EXPECT_NE(a1->seed, b->seed);

  // A fresh list, so that the text searched below can come only from the negative seed. A bad seed
  // refuses the level; it does not fall back to the one made from the name.
  DataErrors bad;
  EXPECT_FALSE(Read(R"({"seed": -3, "track": {"points": [[0,0,0],[0,0,60]]}})", bad));
  EXPECT_NE(bad.Joined().find("lv.json: seed: expected a whole number"), std::string::npos) << bad.Joined();
}

TEST(LevelData, HillsAreScenery) {
  DataErrors errors;
  auto level = Read(R"({"track": {"points": [[0,0,0],[0,0,60]]},
                        "scenery": [{"kind": "hill", "from": 0, "to": 1, "every": 50, "offset": [40, 70], "scale": [2, 4]}]})",
                    errors);
  // This level has no "name" and still reads: the name may be left out, whereas a missing track
  // refuses the level.
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_EQ(level->scenery[0].kind, "hill");
}

// ---- items, clouds, decorations, water ----

namespace {
// A straight 100 m track, so fractions are easy to read as metres.
std::string WithFeatures(const std::string& features) {
  // A comma stands before the inserted text, so features must hold at least one JSON member; an
  // empty string would leave a trailing comma and fail the parse.
  return R"({"name": "F", "track": {"points": [[0,0,0],[0,0,50],[0,0,100]]}, )" + features + "}";
}
}  // namespace

TEST(LevelData, ReadsItemsInEveryShape) {
  DataErrors errors;
  auto level = Read(WithFeatures(R"("items": [
      {"kind": "star", "at": 0.1, "lane": "left"},
      {"kind": "gem", "from": 0.2, "to": 0.26, "every": 3, "shift": 0.5},
      {"kind": "coin", "from": 0.3, "to": 0.34, "count": 5, "arc": [0, 0.6]},
      {"kind": "mud", "from": 0.4, "to": 0.42, "count": 3, "shift": [-0.6, 0.6]},
      {"kind": "fruit", "at": 0.5, "lanes": ["left", "right"]},
      {"at": 0.6, "lanes": {"left": "shoe", "middle": "broken", "right": "cake"}},
      {"kind": "star", "at": 0.05, "value": 7}])"),
                    errors);
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  const auto& items = level->items;
  // The terms follow the order of the JSON entries, 18 items in all, but the indices used below
  // follow distance along the track: stars at 0 and 1, gems from 2, coins from 5, mud from 10,
  // fruit from 13 and the three-way choice from 15. A change to one entry's count shifts the
  // indices after it.
  ASSERT_EQ(items.size(), 1u + 3 + 5 + 3 + 2 + 3 + 1);
  // In track order: the late-listed star at 0.05 comes first, with its own value.
  EXPECT_EQ(items[0].kind, ItemKind::Star);
  EXPECT_FLOAT_EQ(items[0].Value(), 7);
  EXPECT_NEAR(items[0].distanceM, 5, 0.2f);
  // Left is the negative side of the road. This star gives no value of its own, so the next check
  // expects the default for its kind.
  EXPECT_FLOAT_EQ(items[1].shift, -LANE_SHIFT);
  EXPECT_FLOAT_EQ(items[1].Value(), DefaultItemValue(ItemKind::Star));
  // A row every 3 m from 20 m to 26 m at shift 0.5.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[2 + i].kind, ItemKind::Gem);
    // The stretch from 0.2 to 0.26 is 6 m of the 100 m track. A step of 3 m gives items at 20, 23
    // and 26 m, so both ends of the row are filled.
    EXPECT_NEAR(items[2 + i].distanceM, 20 + 3 * i, 0.3f);
    EXPECT_FLOAT_EQ(items[2 + i].shift, 0.5f);
  }
  // The arc bows from the middle out to 0.6 and back.
  EXPECT_NEAR(items[5].shift, 0, 1e-5);
  // Five coins make items 5 to 9, so item 7 is the middle one and carries the full 0.6.
  EXPECT_NEAR(items[7].shift, 0.6f, 1e-5);
  EXPECT_NEAR(items[9].shift, 0, 1e-5);
  // A quarter of the way along, two straight sides would give exactly 0.3. Asking for more than
  // that demands a rounded bow.
  EXPECT_GT(items[6].shift, 0.3f);
  // A diagonal line from left to right.
  EXPECT_FLOAT_EQ(items[10].shift, -0.6f);
  // Three items spread over -0.6 to 0.6 are 0.6 apart, so the second lands on the middle of the
  // road, give or take rounding.
  EXPECT_NEAR(items[11].shift, 0, 1e-5);
  EXPECT_FLOAT_EQ(items[12].shift, 0.6f);
  EXPECT_EQ(items[12].Type(), game::CollectibleType::BadThing);
  // One per lane; "fruit" is an apple, "broken" a broken mirror.
  EXPECT_EQ(items[13].kind, ItemKind::Apple);
  EXPECT_EQ(items[14].kind, ItemKind::Apple);
  EXPECT_EQ(items[13].Type(), game::CollectibleType::Food);
  // These three lie at the same distance, so sorting by distance says nothing about their order.
  // They are sorted by enum value before the comparison, and the expected list has to be written
  // in that order too.
  std::vector<ItemKind> choice{items[15].kind, items[16].kind, items[17].kind};
  std::sort(choice.begin(), choice.end());
  EXPECT_EQ(choice, (std::vector<ItemKind>{ItemKind::Shoe, ItemKind::Cake, ItemKind::BrokenMirror}));
}

TEST(LevelData, ReadsCloudsDecorationsWaterAndSceneryMotion) {
  DataErrors errors;
  auto level = Read(WithFeatures(R"("clouds": [{"at": 0.3, "lane": "middle", "value": 6}, {"from": 0.5, "to": 0.6, "count": 2, "shift": 0.6}],
      "decorations": [{"kind": "heart", "at": 0.2, "side": "both", "offset": 1},
                      {"kind": "driftcloud", "at": 0.4, "height": 15, "drift": [0, 0, 1]}],
      "water": [{"at": 0.7, "side": "left", "offset": 3, "size": [12, 20]}],
      "scenery": [{"kind": "balloon", "at": 0.5, "offset": 20, "motion": "shuttle"}])"),
                    errors);
  ASSERT_TRUE(level) << errors.Joined();
  // One single cloud plus a row with a count of 2. The last of them, at index 2, therefore belongs
  // to the row and has its shift.
  ASSERT_EQ(level->clouds.size(), 3u);
  EXPECT_FLOAT_EQ(level->clouds[0].value, 6);
  EXPECT_FLOAT_EQ(level->clouds[2].shift, 0.6f);
  ASSERT_EQ(level->decorations.size(), 3u);  // "both" puts one on each side
  // Checks only that the two sides are opposite, not which of the pair comes first.
  EXPECT_EQ(level->decorations[0].side, -level->decorations[1].side);
  EXPECT_EQ(level->decorations[2].kind, DecorKind::DriftCloud);
  EXPECT_FLOAT_EQ(level->decorations[2].heightM, 15);
  ASSERT_EQ(level->water.size(), 1u);
  EXPECT_EQ(level->water[0].side, -1);
  EXPECT_EQ(level->water[0].sizeM, platform::Vec2(12, 20));
  EXPECT_EQ(level->scenery[0].motion, "shuttle");
}

// Items, clouds, decorations and water are extras: a bad entry is reported and dropped, and the
// level is still returned. Scenery is stricter, as the last check shows.
TEST(LevelData, ABrokenFeatureEntryIsSkippedAndTheLevelStillPlays) {
  struct Case {
    const char* features;
    const char* message;
  } cases[] = {
      {R"("items": [{"kind": "banana", "at": 0.5}])", "lv.json: items[1].kind: unknown item \"banana\" (expected one of star, shoe"},
      {R"("items": [{"kind": "star", "at": 0.5, "shift": 3}])", "lv.json: items[1].shift: expected a number from -1 to 1, found 3"},
      {R"("items": [{"kind": "star", "at": 0.5, "from": 0.2}])", "lv.json: items[1].at: give either \"at\" or \"from\"/\"to\""},
      {R"("items": [{"kind": "star", "from": 0.2, "to": 0.3}])", "lv.json: items[1]: a row needs \"every\""},
      {R"("items": [{"kind": "star", "at": 0.5, "lane": "centre"}])", "lv.json: items[1].lane: expected a lane"},
      {R"("items": [{"at": 0.5, "lanes": {"left": "star", "up": "gem"}}])", "lv.json: items[1].lanes.up: unknown lane"},
      {R"("items": [{"kind": "star", "at": 0.5, "lane": "left", "arc": [0, 1]}])", "lv.json: items[1]: give one of"},
      {R"("items": [{"kind": "star", "at": 0.5, "colour": 1}])", "lv.json: items[1].colour: unknown field"},
      {R"("items": [{"kind": "cake", "at": 0.5, "value": 4}])", "lv.json: items[1].value: expected a number from -1 to 1"},
      {R"("clouds": [{"at": 0.5, "width": 40}])", "lv.json: clouds[0].width: expected a number from 1 to 6, found 40"},
      {R"("decorations": [{"kind": "statue", "at": 0.5}])", "lv.json: decorations[0].kind: unknown decoration \"statue\""},
      {R"("water": [{"at": 0.5, "size": [1, 500]}])", "lv.json: water[0].size: expected [across, along]"},
  };
  for (const auto& c : cases) {
    // A working copy, because item cases get a good gem put in at offset 10, just past the ten
    // characters of the opening "items": [ text. That moves the faulty entry to index 1, which is
    // why the item messages name items[1] while the other lists name index 0.
    std::string features = c.features;
    // Items keep a good neighbour in front, to show it survives.
    if (features.rfind(R"("items": [)", 0) == 0) features.insert(10, R"({"kind": "gem", "at": 0.1}, )");
    DataErrors errors;
    auto level = Read(WithFeatures(features), errors);
    ASSERT_TRUE(level) << features << "\n" << errors.Joined();
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
    EXPECT_NE(errors.Joined().find("the entry is skipped"), std::string::npos) << errors.Joined();
    // The gem went in after the opening text, so this starts-with test still recognises the item
    // cases. Exactly one item must be left, and it must be the gem.
    if (features.rfind(R"("items": [)", 0) == 0) {
      ASSERT_EQ(level->items.size(), 1u) << features;
      EXPECT_EQ(level->items[0].kind, ItemKind::Gem);
    }
    // Holds for the item cases because they have none of these lists, and for the others because
    // their single entry was the bad one.
    EXPECT_TRUE(level->clouds.empty() && level->decorations.empty() && level->water.empty()) << features;
  }
  // A bad motion is scenery, which the level cannot do without.
  DataErrors errors;
  EXPECT_FALSE(Read(WithFeatures(R"("scenery": [{"kind": "tree", "at": 0.5, "motion": "dance"}])"), errors));
  EXPECT_NE(errors.Joined().find("lv.json: scenery[0].motion: unknown value \"dance\""), std::string::npos)
      << errors.Joined();
}

// A straight, level 200 m track: the finale and choices fit.
std::string Straight(const std::string& extra, const std::string& points = "[[0,0,0],[0,0,100],[0,0,200]]") {
  // The extra text follows the track object directly, so it must be empty or begin with its own
  // comma. With the default points an "at" of 0.5 means 100 m, and a startShift of 0.05 starts the
  // run at 10 m. Other points change those distances.
  return R"({"name": "Line", "theme": "sunset", "track": {"points": )" + points +
         R"(, "roadWidth": 1.8, "pathHeight": 0.4, "startShift": 0.05})" + extra + "}";
}

// Finales, doors and rooms keep their own copies of road width, path height or theme. The file
// gives these once, for the level, so the reader has to pass them on; the checks compare with the
// values set in Straight.
TEST(LevelData, ReadsTheFinaleAndTheChoicesWithTheLevelsRoad) {
  DataErrors errors;
  auto level = Read(Straight(R"(, "finale": {"kind": "securityPost", "fromEnd": 4, "roof": "#112233"},
      "doors": [{"at": 0.6, "good": "right", "value": 9, "left": {"caption": "BAR", "item": "soda"}}],
      "rooms": [{"at": 0.3, "left": {"kind": "library"}, "right": {"kind": "tv", "value": 7}}])"),
                    errors);
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  EXPECT_EQ(level->finale.kind, FinaleKind::SecurityPost);
  EXPECT_FLOAT_EQ(level->finale.post.approachFromEndM, 4);
  EXPECT_FLOAT_EQ(level->finale.post.roadWidthM, 1.8f);
  EXPECT_FLOAT_EQ(level->finale.post.pathHeightM, 0.4f);
  EXPECT_EQ(level->finale.post.theme, "sunset");
  // The line is 4 m before the end of a 200 m track: 200 - 4 = 196.
  EXPECT_NEAR(level->finale.lineM, 196, 0.1);
  ASSERT_EQ(level->doors.size(), 1u);
  // The file names the good side, "right", while the data holds a flag for the left one, so it
  // must come out false.
  EXPECT_FALSE(level->doors[0].leftIsGood);
  EXPECT_EQ(level->doors[0].left.caption, "BAR");
  EXPECT_FLOAT_EQ(level->doors[0].roadWidthM, 1.8f);
  ASSERT_EQ(level->rooms.size(), 1u);
  EXPECT_EQ(level->rooms[0].left.caption, "LIBRARY");  // the kind's own caption
  EXPECT_TRUE(level->rooms[0].left.good);
  EXPECT_FALSE(level->rooms[0].right.good);
  EXPECT_FLOAT_EQ(level->rooms[0].right.value, 7);

  auto coach = Read(Straight(R"(, "finale": {"kind": "coach", "strip": 27, "speed": 5})"), errors);
  ASSERT_TRUE(coach) << errors.Joined();
  EXPECT_EQ(coach->finale.kind, FinaleKind::Coach);
  EXPECT_FLOAT_EQ(coach->finale.coach.stripLengthM, 27);
  EXPECT_FLOAT_EQ(coach->finale.coach.roadWidthM, 1.8f);

  // Leaving the finale out is allowed and gives kind None. Writing a finale without its kind is an
  // error, as the next test shows.
  auto none = Read(Straight(""), errors);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->finale.kind, FinaleKind::None);
}

// Unlike doors and rooms, a faulty finale refuses the level. The last two cases have valid fields
// but the wrong track: one turns aside near its end, the other climbs 2 m over its last 20 m.
TEST(LevelData, AFinaleThatCannotBeBuiltRefusesTheLevel) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {Straight(R"(, "finale": {"fromEnd": 3})"), "lv.json: finale.kind: missing: the finale needs its kind"},
      {Straight(R"(, "finale": {"kind": "rocket"})"), "lv.json: finale.kind: unknown value \"rocket\""},
      {Straight(R"(, "finale": {"kind": "coach", "strip": 500})"), "lv.json: finale.strip: expected a number from"},
      {Straight(R"(, "finale": {"kind": "securityPost", "gates": 3})"), "lv.json: finale.gates: unknown field"},
      // Bends 8 m before the end: the post would stand off the road.
      {Straight(R"(, "finale": {"kind": "securityPost"})", "[[0,0,0],[0,0,100],[0,0,180],[20,0,192]]"),
       "lv.json: finale.kind: the securityPost finale needs the track's last"},
      {Straight(R"(, "finale": {"kind": "coach"})", "[[0,0,0],[0,0,100],[0,0,180],[0,2,200]]"),
       "to run level; it climbs"},
  };
  for (const auto& c : cases) {
    DataErrors errors;
    EXPECT_FALSE(Read(c.text, errors)) << c.text;
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
  }
}

// On the 200 m track the doors stand at 100, 106, 12, 180 and 140 m, the run starts at 10 m and
// the finale line is at 196 m. Only the first door pair fits: the second is 6 m from it, the third
// is near the start, the fourth near the finale, and the fifth names no valid side. The room pair
// at 70 m is 30 m from the kept doors and stays.
TEST(LevelData, AChoiceTooCloseToAnotherToTheStartOrToTheFinaleIsSkipped) {
  DataErrors errors;
  auto level = Read(Straight(R"(, "finale": {"kind": "coach", "fromEnd": 4},
      "doors": [{"at": 0.5}, {"at": 0.53}, {"at": 0.06}, {"at": 0.9}, {"at": 0.7, "good": "middle"}],
      "rooms": [{"at": 0.35, "left": {"kind": "gym"}, "right": {"kind": "bar"}}, {"at": 0.36, "left": {"kind": "gym"}}])"),
                    errors);
  ASSERT_TRUE(level) << errors.Joined();  // the level still plays
  ASSERT_EQ(level->doors.size(), 1u);
  EXPECT_FLOAT_EQ(level->doors[0].at, 0.5f);
  ASSERT_EQ(level->rooms.size(), 1u);
  const std::string all = errors.Joined();
  // The indices in the messages are positions in the file, not in the shortened list, so a
  // designer can find the entry even after earlier ones were dropped.
  for (const char* m : {"lv.json: doors[1].at: only 6 m from another door or room pair",
                        "lv.json: doors[2].at: too close to the start", "lv.json: doors[3].at: too close to the finale",
                        "lv.json: doors[4].good: unknown value \"middle\"", "lv.json: doors[4]: the door pair is skipped",
                        "lv.json: rooms[1].right: missing", "lv.json: rooms[1]: the room pair is skipped"})
    EXPECT_NE(all.find(m), std::string::npos) << m << "\ngot: " << all;
}

// Levels at the edges: refused with the reason, never built into something
// that hangs, runs out of memory or puts a NaN on screen.
TEST(LevelData, LevelsBeyondWhatCanBeBuiltOrPlayedAreRefused) {
  // 400 points zig-zagging 20 m apart sideways while going 10 m forward: 9 km.
  std::string zigzag = "[";
  // Each step is about 22.4 m long (20 across, 10 forward), and 399 of them come to some 8.9 km.
  // The expected message therefore stops after the first digit, 8.
  for (int i = 0; i < 400; ++i) zigzag += (i ? ",[" : "[") + std::to_string(i % 2 * 20) + ",0," + std::to_string(i * 10) + "]";
  zigzag += "]";
  std::string heap = R"(, "items": [)";
  // Forty stars at one spot, 100 m along, against a limit of 24 within 2 m.
  for (int i = 0; i < 40; ++i) heap += std::string(i ? "," : "") + R"({"kind": "star", "at": 0.5, "shift": 0.1})";
  heap += "]";
  // Length and extent are separate limits. The 1500 by 1500 diagonal is about 2121 m, below the
  // 3000 m allowed, and is refused for its ground instead. In the last case the run starts at 0.9
  // x 200 = 180 m and the line is at 200 - 20 = 180 m, so a line exactly at the start is refused
  // too.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {Straight("", zigzag), "lv.json: track.points: the track is 8"},
      {Straight("", "[[0,0,0],[2000,0,0],[2000,0,2000]]"), "lv.json: track.points: the track is 4000 m long; at most 3000"},
      {Straight("", "[[0,0,0],[1500,0,1500]]"), "the ground is built for at most"},
      // Thousands of km with a finale hung the finale's straightness check.
      {Straight(R"(, "finale": {"kind": "coach"})", "[[-5000,0,-5000],[5000,0,5000],[-5000,0,5000],[5000,0,-5000]]"),
       "lv.json: track.points: the track is"},
      {R"({"track": {"points": [[0,0,0],[0,0,100],[0,0,200]], "startShift": 0.9}, "finale": {"kind": "securityPost", "fromEnd": 20}})",
       "lv.json: finale.kind: the securityPost finale's line lies 180 m along the track, but the run starts at 180 m"},
  };
  for (const auto& c : cases) {
    DataErrors errors;
    EXPECT_FALSE(Read(c.text, errors)) << c.text;
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
  }

  // Features that would freeze a run are left out; the level still plays.
  struct FeatureCase {
    std::string text;
    const char* message;
  } features[] = {
      {Straight(heap), "lv.json: items: 40 items and clouds lie within 2 m at 100 m along the track; at most 24"},
      {Straight(R"(, "decorations": [{"kind": "driftcloud", "at": 0.5, "drift": [0, 0, 1e38]}])"),
       "lv.json: decorations[0].drift: expected [x, y, z] with numbers from -50 to 50"},
  };
  for (const auto& c : features) {
    DataErrors errors;
    auto level = Read(c.text, errors);
    ASSERT_TRUE(level) << errors.Joined();
    // The crowded list is dropped whole, not trimmed to the 24 that would fit.
    EXPECT_TRUE(level->items.empty());
    EXPECT_TRUE(level->decorations.empty());
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
  }
}
