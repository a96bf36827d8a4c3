// Level templates: every shipped level loads and builds into a tree the
// level manager can use (LevelSettings on the root, its track and host set),
// within the draw-call budget; broken files are skipped with messages that
// name the file and the field; instances share their meshes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <algorithm>

#include "content/finales/coach_finale.h"
#include "content/finales/doors.h"
#include "content/finales/post_finale.h"
#include "content/finales/rooms.h"
#include "content/level/level_builder.h"
#include "content/level/level_geometry.h"
#include "content/level/level_scenery.h"
#include "content/props/prop_library.h"
#include "effects/cloud_mover.h"
#include "effects/lerp_mover.h"
#include "effects/project_rotator.h"
#include "effects/romb_rotator.h"
#include "effects/water_area.h"
#include "game/level_settings.h"
#include "heroine/path_blocker.h"
#include "platform/log/log.h"
// mesh_renderer.h first: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "track/bad_cloud.h"
#include "track/collectible.h"
#include "source_tree.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

std::string LevelsDir() { return ::test::ShippedAssetsDir() + "/levels"; }

// A scratch directory for hand-written level files. The process id in its name keeps test
// processes running at the same time apart. Tests within one process reuse the same path one after
// another, which works because each instance deletes the directory at the end of its test.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("levels_test_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  // Runs also when a failed ASSERT returns early from the test body, so files from a failed test
  // do not leak into the next one using the same path.
  ~TempDir() { fs::remove_all(path); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // loader opens the file. A second call with the same name overwrites the first.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

// The track is about 120 m long: 60 m straight, then about 60 m bending 5 m sideways and 1 m up.
// Several tests below depend on these numbers, on the blocker at half way with length 10, and on
// the name "Small", so a change here has to be checked against all of them.
const char* kSmallLevel = R"({"name": "Small", "track": {"points": [[0,0,0],[0,0,60],[5,1,120]]},
  "blockers": [{"at": 0.5, "length": 10, "startVal": 0.3, "width": 0.5}],
  "scenery": [{"kind": "tree", "from": 0, "to": 1, "every": 10, "side": "both", "offset": [2, 6]}]})";

}  // namespace

TEST(LevelBuilder, EveryShippedLevelLoadsAndBuildsWithinBudget) {
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(LevelsDir(), "assets/levels", templates, errors);
  EXPECT_TRUE(errors.Empty()) << errors.Joined();
  ASSERT_GE(catalogue.levels.size(), 3u);
  ASSERT_EQ(catalogue.templates.size(), catalogue.levels.size());

  std::vector<std::string> themes;
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    const LevelData& data = catalogue.levels[i];
    SCOPED_TRACE(data.name);
    themes.push_back(data.theme);
    platform::Scene scene;
    ASSERT_NE(catalogue.templates[i], nullptr);
    platform::SceneNode* root = catalogue.templates[i]->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ActiveInHierarchy());

    auto* settings = root->GetComponent<game::LevelSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->RoadWidth(), data.track.roadWidth);
    EXPECT_FLOAT_EQ(settings->ShiftHeight(), data.track.pathHeight);
    EXPECT_FLOAT_EQ(settings->StartShift(), data.track.startShift);
    ASSERT_NE(settings->Track(), nullptr);
    ASSERT_NE(settings->CollectiblesHost(), nullptr);
    EXPECT_TRUE(settings->CollectiblesHost()->IsChildOf(root));

    const float length = settings->Track()->Length();
    EXPECT_GE(length, 280.0f);
    EXPECT_LE(length, 480.0f);

    // What can be in view at once: the level, its finale and one choice
    // (the choices stand far apart; the fog hides the ones behind).
    std::vector<platform::SceneNode*> choices;
    for (platform::SceneNode* child : root->Children())
      if (child->Name() == doors::ROOT || child->Name() == rooms::ROOT) choices.push_back(child);
    EXPECT_EQ(choices.size(), data.doors.size() + data.rooms.size());
    for (platform::SceneNode* c : choices) c->SetActive(false);
    // A castle shows its outside until its gates open and its hall after,
    // never both: the run is counted with the outside (as the castle starts),
    // the hall on its own below.
    platform::SceneNode* castle = root->FindDeep("Castle");
    platform::SceneNode* hall = castle ? castle->Find("Inner") : nullptr;
    platform::SceneNode* outside = castle ? castle->Find("Outer") : nullptr;
    if (hall) hall->SetActive(false);
    const int base = CountDrawCalls(*root);
    if (hall && outside) {
      hall->SetActive(true);
      outside->SetActive(false);
      EXPECT_LT(CountDrawCalls(*root), LEVEL_DRAW_CALL_BUDGET) << "in the castle's hall";
      outside->SetActive(true);
      hall->SetActive(false);
    }
    int heaviest = 0;
    for (platform::SceneNode* c : choices) {
      c->SetActive(true);
      heaviest = std::max(heaviest, CountDrawCalls(*c));
      c->SetActive(false);
    }
    EXPECT_GT(base, 5);
    EXPECT_LT(base + heaviest, LEVEL_DRAW_CALL_BUDGET) << base << " + " << heaviest;
    EXPECT_EQ(root->FindDeep(data.finale.kind == FinaleKind::SecurityPost ? post_finale::ROOT : coach_finale::ROOT) != nullptr,
              data.finale.kind != FinaleKind::None);

    std::vector<game::PathBlocker*> blockers;
    root->GetComponentsInChildren(blockers);
    ASSERT_EQ(blockers.size(), data.blockers.size());
    for (size_t b = 0; b < blockers.size(); ++b) {
      EXPECT_FLOAT_EQ(blockers[b]->_startVal, data.blockers[b].startVal);
      EXPECT_FLOAT_EQ(blockers[b]->_width, data.blockers[b].width);
      auto* box = blockers[b]->Node().GetComponent<platform::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger);
    }
  }
  // Every theme is used: different looks, not one level copied.
  std::sort(themes.begin(), themes.end());
  themes.erase(std::unique(themes.begin(), themes.end()), themes.end());
  EXPECT_EQ(themes.size(), ThemeNames().size());
}

// Instantiates one template twice in the same scene and compares the renderers pairwise by
// pointer. Equal content in separate copies would not do: sharing is what lets instances be drawn
// together and keeps a restart from duplicating geometry.
TEST(LevelBuilder, InstancesShareTheirMeshesAndMaterials) {
  DataErrors errors;
  auto json = ParseJsonText(kSmallLevel, "small.json", errors);
  auto level = ReadLevel(*json, "small.json", errors);
  ASSERT_TRUE(level) << errors.Joined();
  platform::Templates templates;
  const platform::Template* t = RegisterLevelTemplate(templates, *level);
  // Registration files the template under the name in the level data, not under the file name, and
  // a lookup by that name gives back the same object.
  ASSERT_EQ(t, templates.Load("Small"));

  platform::Scene scene;
  platform::SceneNode* a = t->Instantiate(scene);
  platform::SceneNode* b = t->Instantiate(scene);
  std::vector<platform::MeshRenderer*> ra, rb;
  a->GetComponentsInChildren(ra);
  b->GetComponentsInChildren(rb);
  // Equal counts make the pairing by index below valid, and the check for a non-empty list keeps
  // the loop from passing without comparing anything.
  ASSERT_EQ(ra.size(), rb.size());
  ASSERT_FALSE(ra.empty());
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_EQ(ra[i]->GetMesh(), rb[i]->GetMesh());
    EXPECT_EQ(ra[i]->SharedMaterial(), rb[i]->SharedMaterial());
  }
  // One material serves all the props, one the ground and road.
  std::set<platform::Material*> materials;
  // Collected by address, so two materials with identical settings would still count as two.
  for (auto* r : ra) materials.insert(r->SharedMaterial().get());
  EXPECT_LE(materials.size(), 2u);
}

// The template keeps no geometry: once the last instance is destroyed the
// road, ground and scenery meshes are freed (the renderer then frees their
// GPU copies); an instance built while another lives shares its meshes.
TEST(LevelBuilder, ALevelNobodyPlaysHoldsNoMeshes) {
  DataErrors errors;
  auto json = ParseJsonText(kSmallLevel, "small.json", errors);
  auto level = ReadLevel(*json, "small.json", errors);
  ASSERT_TRUE(level) << errors.Joined();
  platform::Templates templates;
  const platform::Template* t = RegisterLevelTemplate(templates, *level);

  platform::Scene scene;
  platform::SceneNode* first = t->Instantiate(scene);
  const std::shared_ptr<const platform::Mesh>& roadMesh =
      first->FindDeep("Road")->Children().front()->GetComponent<platform::MeshRenderer>()->GetMesh();
  const std::weak_ptr<const platform::Mesh> road = roadMesh;
  const platform::Mesh* roadAddress = roadMesh.get();
  // A restart: the new instance is built before the old one goes.
  platform::SceneNode* second = t->Instantiate(scene);
  scene.Destroy(first);
  scene.EndFrame();
  ASSERT_FALSE(road.expired());
  EXPECT_EQ(second->FindDeep("Road")->Children().front()->GetComponent<platform::MeshRenderer>()->GetMesh().get(),
            roadAddress);
  scene.Destroy(second);
  scene.EndFrame();
  EXPECT_TRUE(road.expired()) << "the template kept the level's geometry";
  // And it is made again for the next visit.
  platform::SceneNode* again = t->Instantiate(scene);
  EXPECT_NE(again->FindDeep("Road")->Children().front()->GetComponent<platform::MeshRenderer>()->GetMesh(), nullptr);
}

// Playing level after level must not pile up what each one built, and what
// a level draws is owned by its renderers: once a
// level is gone, the meshes of its finale, rooms, doors and figures go with
// it (the renderer then frees their GPU copies). Only the fixed stock of
// the prop library (items, clouds, lamps) and of the scenery kinds (one set
// each for the whole game) may stay.
TEST(LevelBuilder, ALevelLeavesNothingBehindForTheNext) {
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(LevelsDir(), "assets/levels", templates, errors);
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  platform::Scene scene;
  std::vector<std::weak_ptr<const platform::Mesh>> built;
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    platform::SceneNode* root = catalogue.templates[i]->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    std::vector<platform::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (platform::MeshRenderer* r : renderers) {
      // A borrowed mesh (a shared_ptr owning nothing) looks gone to the GL
      // mesh cache at once, so it would be uploaded again every frame.
      if (r->GetMesh())
        EXPECT_GT(r->GetMesh().use_count(), 0) << catalogue.levels[i].name << ": " << r->GetMesh()->Name() << " is borrowed";
      built.push_back(r->GetMesh());
    }
    scene.Destroy(root);
    scene.EndFrame();
  }
  PropLibrary& props = scene.System<PropLibrary>();
  std::set<const platform::Mesh*> stock;
  for (int m = 0; m < static_cast<int>(PropMesh::Count); ++m) stock.insert(props.Mesh(static_cast<PropMesh>(m)).get());
  for (std::string_view name : ItemKindNames()) stock.insert(props.Item(*ItemKindFromName(name)).get());
  for (const LevelData& level : catalogue.levels)
    for (const SceneryData& rule : level.scenery)
      for (int v = 0; v < SceneryVariantCount(rule.kind); ++v) stock.insert(SharedSceneryMesh(rule.kind, v).get());
  std::set<std::string> kept;
  for (const auto& weak : built)
    if (auto mesh = weak.lock(); mesh && !stock.count(mesh.get())) kept.insert(mesh->Name());
  EXPECT_TRUE(kept.empty()) << kept.size() << " meshes outlived their level, first: " << *kept.begin();
}

TEST(LevelBuilder, BlockerBoxSitsOnItsStretchOfTrack) {
  DataErrors errors;
  auto level = ReadLevel(*ParseJsonText(kSmallLevel, "small.json", errors), "small.json", errors);
  ASSERT_TRUE(level);
  platform::Scene scene;
  platform::SceneNode* root = BuildLevel(scene, nullptr, *level);
  auto* track = root->GetComponent<game::LevelSettings>()->Track();
  auto* blocker = root->GetComponentInChildren<game::PathBlocker>();
  ASSERT_NE(blocker, nullptr);
  auto* box = blocker->Node().GetComponent<platform::BoxCollider>();
  // 10 m from half way: the middle is 5 m further on.
  const double mid = track->PercentAtDistance(0.5f * track->Length() + 5.0f);
  // On this track of about 120 m, "at" 0.5 is the 60 m mark. The blocker covers 60 m to 70 m and
  // its node belongs at 65 m: "at" marks the start of the stretch, not its middle.
  const platform::Vec3 onTrack = track->Sample(mid).position;
  const platform::Vec3 at = blocker->Node().Position();
  // Height is left out of the tolerance checks because the box is lifted off the track on purpose;
  // only x and z have to match the sample.
  EXPECT_NEAR(at.x, onTrack.x, 0.05f);
  EXPECT_NEAR(at.z, onTrack.z, 0.05f);
  EXPECT_GT(at.y, onTrack.y);  // raised to her body
  EXPECT_NEAR(box->size.z, 10.0f, 0.01f);
  // A shift of 1 moves a full roadWidth to one side, so the reachable strip is twice roadWidth
  // across. A narrower box could be passed at the edge without touching it.
  EXPECT_GT(box->size.x, 2 * level->track.roadWidth);  // covers the whole road
}

TEST(LevelBuilder, GroundStaysUnderTheRoadAndFacesUp) {
  DataErrors errors;
  auto level = ReadLevel(*ParseJsonText(kSmallLevel, "small.json", errors), "small.json", errors);
  ASSERT_TRUE(level);
  std::vector<platform::Vec3> raised = level->track.points;
  // The road runs pathHeight above the points in the file. Building the spline from the raw points
  // would test the ground against a lower line than the one that is played.
  for (auto& p : raised) p.y += level->track.pathHeight;
  platform::SplinePath road(raised);
  GroundShape ground(road, level->track.roadWidth + 1);
  for (double pc = 0; pc <= 1.0; pc += 0.05) {
    platform::TrackSample s = road.Sample(pc);
    platform::Vec3 right = s.rotation * platform::axis::Right;
    // Checks the centre line and 2 m to either side, measured along the road's own right vector so
    // that the offsets stay square to the road in the bend.
    for (float across : {0.0f, -2.0f, 2.0f}) {
      platform::Vec3 p = s.position + right * across;
      // The 0.1 margin asks for a visible gap; ground level with the road would flicker or poke
      // through it.
      EXPECT_LT(ground.HeightAt({p.x, p.z}), p.y - 0.1f) << pc << " " << across;
    }
  }
  auto geometry = MakeLevelGeometry(*level);
  ASSERT_FALSE(geometry->ground.empty());
  const platform::Mesh& mesh = *geometry->ground[0].mesh;
  const auto& pos = mesh.Positions();
  const auto& idx = mesh.Indices();
  // Samples every 97th triangle: t advances by 291 indices and stays a multiple of 3, so it always
  // lands on the first corner of a triangle. A positive y in the normal means the winding faces
  // up; a flipped triangle would vanish under back-face culling.
  for (size_t t = 0; t + 2 < idx.size(); t += 3 * 97)
    EXPECT_GT(platform::TriangleNormal(pos[idx[t]], pos[idx[t + 1]], pos[idx[t + 2]]).y, 0.0f);
}

// Placement may look random but has to depend on the level data alone. Positions are compared
// exactly, so any use of a clock or of shared random state between two builds shows up here.
TEST(LevelBuilder, SceneryIsTheSameOnEveryBuildAndFollowsTheSeed) {
  DataErrors errors;
  auto level = ReadLevel(*ParseJsonText(kSmallLevel, "small.json", errors), "small.json", errors);
  ASSERT_TRUE(level);
  auto first = MakeLevelGeometry(*level);
  auto again = MakeLevelGeometry(*level);
  ASSERT_EQ(first->scenery.size(), again->scenery.size());
  for (size_t i = 0; i < first->scenery.size(); ++i)
    EXPECT_EQ(first->scenery[i].mesh->Positions(), again->scenery[i].mesh->Positions());
  // Rows every 10 m on both sides of about 120 m give roughly two dozen props, so more than 10
  // leaves room for dropped ones while ruling out an empty result that would make the comparison
  // above meaningless.
  EXPECT_GT(first->propCount, 10);

  LevelData other = *level;
  // The seed is the only difference between the two levels, so changed positions can come from
  // nothing else.
  other.seed += 1;
  auto reseeded = MakeLevelGeometry(other);
  EXPECT_NE(first->scenery[0].mesh->Positions(), reseeded->scenery[0].mesh->Positions());
}

TEST(LevelBuilder, ABrokenLevelIsSkippedNamingFileAndField) {
  TempDir dir;
  dir.Write("levels.json", R"({"levels": ["good.json", "broken.json", "missing.json", "twin.json"]})");
  dir.Write("good.json", kSmallLevel);
  dir.Write("broken.json", R"({"name": "Broken", "track": {"points": [[0,0,0],[0,0,80]], "roadWidth": 40}})");
  dir.Write("twin.json", kSmallLevel);  // the same name again
  platform::LogCapture log;
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(dir.path.string(), "levels", templates, errors);
  ASSERT_EQ(catalogue.levels.size(), 1u);
  EXPECT_EQ(catalogue.levels[0].name, "Small");
  const std::string all = errors.Joined();
  EXPECT_NE(all.find("levels/broken.json: track.roadWidth: expected a number from 0.5 to 8, found 40"), std::string::npos)
      << all;
  EXPECT_NE(all.find("levels/broken.json: the level is skipped"), std::string::npos) << all;
  EXPECT_NE(all.find("levels/missing.json: cannot be opened"), std::string::npos) << all;
  // The list's entry is named too: the designer fixes the list or adds the file.
  EXPECT_NE(all.find("levels/levels.json: levels[2]: \"missing.json\" is not in levels"), std::string::npos) << all;
  EXPECT_NE(all.find("levels/twin.json: name: \"Small\" is already the name of levels/good.json"), std::string::npos)
      << all;
  EXPECT_TRUE(log.Contains("levels/broken.json: track.roadWidth"));
  EXPECT_FALSE(templates.Has("Broken"));
}

// The directory exists but is empty. The loader has to return an empty catalogue with a message
// rather than stop the program; the caller decides what to play instead.
TEST(LevelBuilder, AMissingListIsReported) {
  TempDir dir;
  platform::LogCapture log;
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(dir.path.string(), "levels", templates, errors);
  EXPECT_TRUE(catalogue.levels.empty());
  EXPECT_NE(errors.Joined().find("levels/levels.json: cannot be opened"), std::string::npos) << errors.Joined();
}

// ---- track features ----

TEST(LevelBuilder, ShippedLevelsPlaceTheirItemsCloudsDecorationsAndWater) {
  platform::Templates templates;
  DataErrors errors;
  LevelCatalogue catalogue = LoadLevelCatalogue(LevelsDir(), "assets/levels", templates, errors);
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  bool sawWater = false, sawMovingScenery = false;
  size_t levelsWithClouds = 0;
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    const LevelData& data = catalogue.levels[i];
    SCOPED_TRACE(data.name);
    EXPECT_GE(data.items.size(), 20u);
    // One cloud is not enough to count here; the total is judged after all levels have been seen.
    if (data.clouds.size() >= 2) ++levelsWithClouds;
    EXPECT_FALSE(data.decorations.empty());
    platform::Scene scene;
    platform::SceneNode* root = catalogue.templates[i]->Instantiate(scene);
    auto* settings = root->GetComponent<game::LevelSettings>();
    platform::TrackSpline* track = settings->Track();

    // Every item is a direct child of the host (so a restart revives it),
    // of its kind and value, on the road at its shift.
    platform::SceneNode* host = settings->CollectiblesHost();
    // Equal counts let child k be compared with item k below, so the host may hold nothing but
    // items, in the order of the data.
    ASSERT_EQ(host->Children().size(), data.items.size());
    for (size_t k = 0; k < data.items.size(); ++k) {
      const ItemData& item = data.items[k];
      auto* c = host->Children()[k]->GetComponent<game::Collectible>();
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->_type, item.Type());
      EXPECT_FLOAT_EQ(c->_value, item.Value());
      // Rebuilds the expected place independently of the builder: distance to percent to sample,
      // up by pathHeight, then sideways by shift times roadWidth. A shift of 0.5 on a roadWidth of
      // 2 is 1 m to the right, and a negative shift goes left.
      const platform::TrackSample s = track->Sample(track->PercentAtDistance(item.distanceM));
      const platform::Vec3 expected = s.position + s.up * data.track.pathHeight +
                                      s.rotation * platform::Vec3(item.shift * data.track.roadWidth, 0, 0);
      EXPECT_LT(glm::length(host->Children()[k]->Position() - expected), 0.1f) << k;
    }

    std::vector<game::BadCloud*> clouds;
    root->GetComponentsInChildren(clouds);
    ASSERT_EQ(clouds.size(), data.clouds.size());
    for (size_t k = 0; k < clouds.size(); ++k) {
      EXPECT_FLOAT_EQ(clouds[k]->_affectValue, data.clouds[k].value);
      EXPECT_NE(clouds[k]->_rainEmitter.Get(), nullptr);
    }

    std::vector<game::WaterArea*> water;
    root->GetComponentsInChildren(water);
    ASSERT_EQ(water.size(), data.water.size());
    for (auto* w : water) {
      EXPECT_TRUE(w->Node().CompareTag("Water"));
      EXPECT_NE(w->waterProperties.Get(), nullptr);
    }
    sawWater = sawWater || !water.empty();
    std::vector<game::CloudMover*> drifting;
    root->GetComponentsInChildren(drifting);
    // Even if every decoration carried a CloudMover, a count above the number of decorations means
    // that at least one mover belongs to scenery.
    sawMovingScenery = sawMovingScenery || drifting.size() > data.decorations.size();

    // Hundreds of pick-ups, clouds and movers still draw in a few instanced
    // batches: the items of a kind are one.
    std::set<const platform::Mesh*> itemMeshes;
    for (platform::SceneNode* item : host->Children())
      if (auto* r = item->GetComponentInChildren<platform::MeshRenderer>()) itemMeshes.insert(r->GetMesh().get());
    // Allows two meshes per item kind on average, however many items there are. Only the first
    // renderer found under each item is looked at.
    EXPECT_LE(itemMeshes.size(), static_cast<size_t>(ITEM_KIND_COUNT) * 2);
  }
  EXPECT_TRUE(sawWater) << "one level has water";
  // The first level teaches without them; from the third on most have rain.
  EXPECT_GE(levelsWithClouds + 3, catalogue.levels.size());
  EXPECT_TRUE(sawMovingScenery) << "scenery with a motion drifts";
}

TEST(LevelBuilder, ItemsOfAKindShareOneMeshAndMaterial) {
  DataErrors errors;
  auto level = ReadLevel(*ParseJsonText(R"({"name": "Stars", "track": {"points": [[0,0,0],[0,0,60],[5,1,120]]},
      "items": [{"kind": "star", "from": 0.1, "to": 0.9, "every": 2, "lane": "left"},
                {"kind": "mud", "from": 0.1, "to": 0.9, "every": 5, "lane": "right"}],
      "clouds": [{"from": 0.2, "to": 0.8, "count": 6}],
      "scenery": [{"kind": "cloud", "from": 0, "to": 1, "every": 10, "offset": 20, "motion": "drift"}]})",
                                         "stars.json", errors),
                          "stars.json", errors);
  ASSERT_TRUE(level) << errors.Joined();
  // The range 0.1 to 0.9 spans about 96 m, which gives around 48 stars at every 2 m and 19 mud
  // patches at every 5 m. That is enough copies for per-item drawing to stand out in the counts
  // below.
  ASSERT_GT(level->items.size(), 60u);
  platform::Scene scene;
  platform::SceneNode* root = BuildLevel(scene, nullptr, *level);
  std::vector<platform::MeshRenderer*> renderers;
  root->Find("Collectibles")->GetComponentsInChildren(renderers);
  // One renderer per item; with more, the mesh and material counts would no longer speak for the
  // items alone.
  ASSERT_EQ(renderers.size(), level->items.size());
  std::set<const platform::Mesh*> meshes;
  std::set<const platform::Material*> materials;
  for (auto* r : renderers) {
    meshes.insert(r->GetMesh().get());
    materials.insert(r->SharedMaterial().get());
  }
  EXPECT_EQ(meshes.size(), 2u);
  EXPECT_EQ(materials.size(), 2u);
  // The items, six clouds with their rain and a dozen drifting clouds add
  // a handful of draws, not one per copy.
  platform::Scene bare;
  // The same level stripped of its repeated objects and built in a scene of its own gives the
  // baseline, so the difference is the cost of items, clouds and scenery without ground and road.
  LevelData plain = *level;
  plain.items.clear();
  plain.clouds.clear();
  plain.scenery.clear();
  const int without = CountDrawCalls(*BuildLevel(bare, nullptr, plain));
  // The allowance adds up to 12 draws for more than 60 items, six clouds and a row of drifting
  // scenery, so a single group falling out of batching breaks it.
  EXPECT_LE(CountDrawCalls(*root) - without, 2 + 1 + 6 + 3);
}

TEST(LevelBuilder, SceneryWithAMotionGetsItsMover) {
  struct Case {
    const char* motion;
    // A plain function pointer is enough because the lambdas below capture nothing. Spin, bob and
    // pulse are all checked through RombRotator, so this table tells that a mover is present, not
    // which of the three motions it plays.
    bool (*has)(const platform::SceneNode&);
  } cases[] = {
      {"sway", [](const platform::SceneNode& n) { return n.GetComponent<game::ProjectRotator>() != nullptr; }},
      {"spin", [](const platform::SceneNode& n) { return n.GetComponent<game::RombRotator>() != nullptr; }},
      {"bob", [](const platform::SceneNode& n) { return n.GetComponent<game::RombRotator>() != nullptr; }},
      {"pulse", [](const platform::SceneNode& n) { return n.GetComponent<game::RombRotator>() != nullptr; }},
      {"drift", [](const platform::SceneNode& n) { return n.GetComponent<game::CloudMover>() != nullptr; }},
      {"shuttle", [](const platform::SceneNode& n) { return n.GetComponent<game::LerpMover>() != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion);
    DataErrors errors;
    // The motion is spliced between two raw strings, the first ending in an open quote and the
    // second starting with the closing one, so for sway the text reads "motion": "sway".
    const std::string text = std::string(R"({"name": "M", "track": {"points": [[0,0,0],[0,0,60],[5,1,120]]},
        "scenery": [{"kind": "balloon", "at": 0.5, "offset": 12, "motion": ")") + c.motion + R"("},
                    {"kind": "tree", "at": 0.5, "offset": 6}]})";
    auto level = ReadLevel(*ParseJsonText(text, "m.json", errors), "m.json", errors);
    ASSERT_TRUE(level) << errors.Joined();
    platform::Scene scene;
    platform::SceneNode* root = BuildLevel(scene, nullptr, *level);
    platform::SceneNode* decorations = root->Find("Decorations");
    ASSERT_NE(decorations, nullptr);
    // The moving balloon is its own node with a renderer; the still tree stays merged.
    platform::SceneNode* balloon = decorations->Find("balloon 0");
    ASSERT_NE(balloon, nullptr);
    EXPECT_NE(balloon->GetComponent<platform::MeshRenderer>(), nullptr);
    EXPECT_TRUE(c.has(*balloon));
    // The tree is the second entry, so a node of its own would carry the number 1. Finding none
    // shows that props without a motion do not cost a node each.
    EXPECT_EQ(decorations->Find("tree 1"), nullptr);
  }
}

TEST(LevelBuilder, AFinaleAndItsChoicesAreBuiltOnGroundKeptFreeOfScenery) {
  const std::string trees =
      R"("scenery": [{"kind": "tree", "from": 0, "to": 1, "every": 4, "side": "both", "offset": [1, 14]}])";
  // A straight line along z, 200 m long, makes every expected place simple arithmetic: a fraction
  // of the track times 200 is the z coordinate.
  const std::string track = R"("track": {"points": [[0,0,0],[0,0,100],[0,0,200]], "roadWidth": 2, "startShift": 0.05})";
  // Builds a level from the shared track and trees plus extra fields, which have to start with a
  // comma because they are appended inside the object. On bad input it records a failure and
  // returns an empty LevelData; ASSERT cannot be used in a lambda that returns a value.
  auto read = [&](const std::string& extra) {
    DataErrors errors;
    auto json = ParseJsonText(R"({"name": "Line", )" + track + ", " + trees + extra + "}", "lv.json", errors);
    auto level = json ? ReadLevel(*json, "lv.json", errors) : std::nullopt;
    EXPECT_TRUE(level && errors.Empty()) << errors.Joined();
    return level.value_or(LevelData{});
  };
  const LevelData plain = read("");
  // Differs from plain only in its finale, rooms and doors, so any difference in the scenery is
  // caused by them. Rooms belong at 0.4 × 200 = 80 and doors at 0.7 × 200 = 140.
  const LevelData full = read(R"(, "finale": {"kind": "securityPost", "fromEnd": 3},
      "rooms": [{"at": 0.4, "left": {"kind": "gym"}, "right": {"kind": "bar"}}], "doors": [{"at": 0.7}])");

  platform::Scene scene;
  platform::SceneNode* root = BuildLevel(scene, nullptr, full);
  platform::SceneNode* finale = root->FindDeep(post_finale::ROOT);
  ASSERT_NE(finale, nullptr);
  EXPECT_NEAR(finale->Position().z, 197, 0.5);  // at the approach line, 3 m before the end
  // FindDeep would also accept a nested node, so the parent is checked separately.
  EXPECT_EQ(finale->Parent(), root);
  ASSERT_NE(root->Find(std::string(rooms::ROOT)), nullptr);
  EXPECT_NEAR(root->Find(std::string(rooms::ROOT))->Position().z, 80, 0.5);
  ASSERT_NE(root->Find(std::string(doors::ROOT)), nullptr);
  EXPECT_NEAR(root->Find(std::string(doors::ROOT))->Position().z, 140, 0.5);
  EXPECT_EQ(root->FindDeep(coach_finale::ROOT), nullptr);

  // Trees that would stand in the rooms, the doors' frames or the post's
  // grounds are left out; the rest of the row stays.
  auto plainGeometry = MakeLevelGeometry(plain);
  auto fullGeometry = MakeLevelGeometry(full);
  // Compared with the plain level rather than with zero, since the plain one may drop props for
  // reasons of its own.
  EXPECT_GE(fullGeometry->droppedProps, plainGeometry->droppedProps + 5);
  // The opposite limit: clearing must stay local, and a keep-out zone grown over most of the track
  // would remove more than half of the trees and fail here.
  EXPECT_GT(fullGeometry->propCount, plainGeometry->propCount / 2);
}
