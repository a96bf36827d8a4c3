// Turns a level's data into a level template: a node tree with LevelSettings
// on its root (road width, path height, start position, the track, the
// collectibles host), the TrackSpline, the road, the ground, the path
// blockers and the scenery. The drawable part is worked out once and shared
// by the instances that live at the same time, so a restart (the new
// instance is built before the old one goes) costs only the nodes; once a
// level's last instance is destroyed its geometry is freed, on the GPU too.
//
// Tree of an instance (names are stable; tests and tools look them up):
//   <level name>      LevelSettings
//     Track           TrackSpline (control points in the root's space)
//     Road            Road                      the whole road
//     Ground          Ground, Far ground
//     Scenery         Scenery 0, ..., Scenery far
//     Blockers        PathBlocker 0, ...        trigger box + PathBlocker
//     Collectibles    Item <kind>, ...          the level's items, in track order
//     Clouds          RainCloud, ...            BadCloud with its rain
//     Decorations     decorations with their movers, then moving scenery
//     Water           Water, ...                water areas beside the road
//     DoorPair, ...   ChooseDoor pairs (content/finales/doors.h), in track order
//     RoomPair, ...   room pairs (content/finales/rooms.h), in track order
//     SecurityPostFinale or CoachFinale   the level's finale, when it has one
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/data/json_reader.h"
#include "content/level/level_data.h"
#include "content/level/level_geometry.h"

namespace platform {
class Scene;
class SceneNode;
class Template;
class Templates;
}  // namespace platform

namespace content {

struct LevelGeometry;

// The whole frame: level, heroine, effects and HUD.
inline constexpr int FRAME_DRAW_CALL_BUDGET = 150;
// A level with its finale and its heaviest choice in view (what can be seen
// at once: the choices stand far apart and the fog hides what is behind)
// leaves room in the frame for the heroine's shown model (up to 28).
inline constexpr int LEVEL_DRAW_CALL_BUDGET = FRAME_DRAW_CALL_BUDGET - 28;

// ---- building ----
// Builds an instance under `parent` (nullptr: top level) and returns its
// root. The tree is built inactive and switched on once complete, so its
// components wake together in execution order.
platform::SceneNode* BuildLevel(platform::Scene& scene, platform::SceneNode* parent, const LevelData& level,
                                const std::shared_ptr<const LevelGeometry>& geometry);
platform::SceneNode* BuildLevel(platform::Scene& scene, platform::SceneNode* parent, const LevelData& level);

// Registers the level under its name. The geometry is made when an
// instance is built while no other instance of the level lives.
// `feel` places the path blockers' hedges (see SteeringFeel).
const platform::Template* RegisterLevelTemplate(platform::Templates& templates, const LevelData& level,
                                                const SteeringFeel& feel = {});
// The same under `key` instead of the level's name: a reloaded level gets a
// key of its own, so the template an instance was built from stays as it was.
const platform::Template* RegisterLevelTemplate(platform::Templates& templates, const LevelData& level,
                                                const std::string& key, const SteeringFeel& feel = {});

// ---- the shipped list ----
struct LevelCatalogue {
  std::vector<LevelData> levels;                     // the playable ones, in list order
  std::vector<const platform::Template*> templates;  // same order
};

// Reads `<levelsDir>/levels.json` and every level it names, registering the
// good ones. A level that cannot be read is reported (each message naming
// the file, the JSON path and the problem, also written to the log under
// "level") and left out; the others keep their order. `displayDir` is how
// the folder is named in messages ("assets/levels").
LevelCatalogue LoadLevelCatalogue(const std::string& levelsDir, const std::string& displayDir,
                                  platform::Templates& templates, DataErrors& errors, const SteeringFeel& feel = {});

// LoadLevelCatalogue in its two halves: the reading (the list and every
// file it names; pure work, safe on any thread: start-up does it while the
// window opens) and the registering, which reports what the reading found
// as LoadLevelCatalogue does.
struct LevelFiles {
  std::string levelsDir, displayDir;
  std::optional<nlohmann::json> list;  // levels.json, when it could be read
  DataErrors listErrors;
  std::vector<std::string> files;                // as the list names them
  std::vector<std::optional<LevelData>> read;    // per file
  std::vector<DataErrors> readErrors;            // per file
};
LevelFiles ReadLevelFiles(const std::string& levelsDir, const std::string& displayDir);
LevelCatalogue RegisterLevelCatalogue(LevelFiles files, platform::Templates& templates, DataErrors& errors,
                                      const SteeringFeel& feel = {});

// ---- measuring ----
// Draw calls of `root`'s subtree with everything in view, as the scene pass
// draws it: one per instanced batch (renderers sharing mesh, submesh and
// material) and one per particle emitter that emits or has particles.
int CountDrawCalls(const platform::SceneNode& root);

}  // namespace content
