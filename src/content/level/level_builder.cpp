#include "content/level/level_builder.h"

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "content/finales/coach_finale.h"
#include "content/finales/doors.h"
#include "content/finales/post_finale.h"
#include "content/finales/rooms.h"
#include "content/level/level_geometry.h"
#include "content/level/level_scenery.h"
#include "content/props/prop_motion.h"
#include "content/props/props.h"
#include "game/level_settings.h"
#include "heroine/path_blocker.h"
#include "platform/log/log.h"
#include "platform/parallel_for.h"
#include "platform/render/environment.h"
// mesh_renderer.h first: shapes.h declares a function Bounds() that hides the struct.
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "services/music_player.h"

namespace content {
namespace {

// The sky, light and fog of a level's theme. The scene keeps one
// Environment; each level sets it when it is instantiated.
void ApplyTheme(platform::Scene& scene, const std::string& theme) {
  using platform::Rgba;
  auto& env = scene.System<platform::Environment>();
  struct Look {
    Rgba top, horizon, bottom, ambientSky, ambientGround;
  };
  // This daytime look stays in force when the theme matches none of the names below, so an empty
  // or unknown theme still gets a full set of colours and raises no error.
  Look look{Rgba::Hex(0x3D9BF0), Rgba::Hex(0xCBEBFF), Rgba::Hex(0xE9F6FF), Rgba::Hex(0xD2E6FF), Rgba::Hex(0x9C8F7A)};
  if (theme == "sunset")
    look = {Rgba::Hex(0x6A6FD8), Rgba::Hex(0xFFC89A), Rgba::Hex(0xFFE6CC), Rgba::Hex(0xF6D6C8), Rgba::Hex(0x8A6F6A)};
  else if (theme == "beach")
    look = {Rgba::Hex(0x2F9BEF), Rgba::Hex(0xD6F2FF), Rgba::Hex(0xF2FBFF), Rgba::Hex(0xD8EEFF), Rgba::Hex(0xA8977A)};
  else if (theme == "forest")
    look = {Rgba::Hex(0x4C9BE0), Rgba::Hex(0xD4EEDC), Rgba::Hex(0xEAF6EE), Rgba::Hex(0xCFE6D8), Rgba::Hex(0x6F7F5A)};
  else if (theme == "candy")
    look = {Rgba::Hex(0x8EC5FF), Rgba::Hex(0xFFE1F0), Rgba::Hex(0xFFF2F8), Rgba::Hex(0xFFE6F2), Rgba::Hex(0xA88FA0)};
  env.skyTop = look.top;
  env.skyHorizon = look.horizon;
  env.skyBottom = look.bottom;
  env.ambientSky = look.ambientSky;
  env.ambientGround = look.ambientGround;
  env.fogEnabled = true;
  env.fogColour = look.horizon;  // far fields melt into the sky
  env.fogStartM = 70;
  env.fogEndM = 260;
}

// Each renderer's mesh handle shares ownership of the whole geometry: it
// lives while any instance draws it and goes (with its GPU copy) once the
// last instance of the level is destroyed.
void AddPieces(platform::Scene& scene, platform::SceneNode* parent, const std::vector<LevelMeshPiece>& pieces,
               const std::shared_ptr<const LevelGeometry>& owner) {
  for (const auto& piece : pieces) {
    platform::SceneNode* node = scene.CreateNode(piece.name, parent);
    std::shared_ptr<const platform::Mesh> mesh(owner, piece.mesh.get());
    auto* renderer = node->AddComponent<platform::MeshRenderer>(mesh, piece.material);
    // The ground and the road are never in front of anything worth a shadow.
    renderer->castShadows = piece.name.rfind("Scenery", 0) == 0;
  }
}

// Scenery that moves: each copy its own node with the kind's shared mesh
// (held, not borrowed: the GL mesh cache keeps an upload only while its
// mesh is owned, so a borrowed one was uploaded again every frame) and the
// mover its motion names.
void AddMovingScenery(platform::Scene& scene, platform::SceneNode* parent, const LevelGeometry& geometry) {
  for (size_t i = 0; i < geometry.movingScenery.size(); ++i) {
    const MovingSceneryPlacement& m = geometry.movingScenery[i];
    platform::SceneNode* node = scene.CreateNode(m.kind + " " + std::to_string(i), parent);
    node->SetLocalPose(m.place.position, m.place.rotation);
    node->SetLocalScale(platform::Vec3(m.scale));
    node->AddComponent<platform::MeshRenderer>(SharedSceneryMesh(m.kind, m.variant), geometry.propsMaterial);
    if (m.motion == "sway") {
      motion::AttachRocking(*node, 6, 2.2f);
    } else if (m.motion == "spin") {
      motion::AttachSpin(*node, {.degreesPerSecond = {0, 25, 0}});
    } else if (m.motion == "bob") {
      motion::AttachSpin(*node, {.bobHeightM = 0.5f, .bobTime = 1.5f});
    } else if (m.motion == "pulse") {
      motion::AttachSpin(*node, {.pulseMin = 0.95f, .pulseMax = 1.08f, .pulseTime = 1.2f, .randomStartTurn = false});
    } else if (m.motion == "drift") {
      motion::AttachDrift(*node, {0, 0, 0.8f});
    } else if (m.motion == "shuttle") {
      // Between where it stands and a little above, points beside it in the level.
      platform::SceneNode* low = scene.CreateNode(node->Name() + " low", parent);
      low->SetLocalPosition(m.place.position);
      platform::SceneNode* high = scene.CreateNode(node->Name() + " high", parent);
      high->SetLocalPosition(m.place.position + platform::Vec3(0, 1.2f * m.scale, 0));
      motion::AttachShuttle(*node, *low, *high, 0.5f);
    }
  }
}

void AddTrackFeatures(platform::Scene& scene, platform::SceneNode* root, platform::SceneNode* collectibles,
                      const LevelData& level, const LevelGeometry& geometry) {
  // Items straight under the host: the level restart switches its direct
  // children back on, which brings every picked-up item back.
  for (size_t i = 0; i < level.items.size() && i < geometry.items.size(); ++i) {
    const ItemData& item = level.items[i];
    platform::SceneNode& node = BuildItem(scene, collectibles, item.kind, {.value = item.value});
    node.SetLocalPose(geometry.items[i].position, geometry.items[i].rotation);
  }

  platform::SceneNode* clouds = scene.CreateNode("Clouds", root);
  for (size_t i = 0; i < level.clouds.size() && i < geometry.clouds.size(); ++i) {
    const CloudData& cloud = level.clouds[i];
    platform::SceneNode& node =
        BuildRainCloud(scene, clouds, {.affectValue = cloud.value, .widthM = cloud.widthM});
    node.SetLocalPose(geometry.clouds[i].position, geometry.clouds[i].rotation);
  }

  platform::SceneNode* decorations = scene.CreateNode("Decorations", root);
  for (size_t i = 0; i < level.decorations.size() && i < geometry.decorations.size(); ++i) {
    const DecorationData& d = level.decorations[i];
    platform::SceneNode& node = BuildDecoration(scene, decorations, d.kind, {.variant = d.variant, .drift = d.drift});
    node.SetLocalPose(geometry.decorations[i].position, geometry.decorations[i].rotation);
    node.SetLocalScale(platform::Vec3(d.scale));
  }
  // Goes under the same parent after the fixed decorations, which keeps the child order described
  // in the header.
  AddMovingScenery(scene, decorations, geometry);

  platform::SceneNode* water = scene.CreateNode("Water", root);
  for (size_t i = 0; i < level.water.size() && i < geometry.water.size(); ++i) {
    WaterLook look;
    look.sizeM = level.water[i].sizeM;
    platform::SceneNode& node = BuildWater(scene, water, look);
    node.SetLocalPose(geometry.water[i].position, geometry.water[i].rotation);
  }
}

// Door pairs, room pairs and the finale, each a subtree of its own under the
// level root (their builders name them; several pairs share a name).
void AddChoicesAndFinale(platform::Scene& scene, platform::SceneNode& root, const platform::TrackSpline& track,
                         const LevelData& level) {
  for (const DoorPairParams& d : level.doors) BuildDoorPair(scene, root, track, d);
  for (const RoomPairParams& r : level.rooms) BuildRoomPair(scene, root, track, r);
  // Only the parameters of the chosen kind are read; the other finale's settings in the data have
  // no effect.
  switch (level.finale.kind) {
    case FinaleKind::SecurityPost: BuildSecurityPostFinale(scene, root, track, level.finale.post); break;
    case FinaleKind::Coach: BuildCoachFinale(scene, root, track, level.finale.coach); break;
    case FinaleKind::None: break;
  }
}

}  // namespace

platform::SceneNode* BuildLevel(platform::Scene& scene, platform::SceneNode* parent, const LevelData& level,
                                const std::shared_ptr<const LevelGeometry>& geometry) {
  ApplyTheme(scene, level.theme);
  platform::SceneNode* root = scene.CreateNode(level.name, parent);
  root->SetActive(false);

  platform::SceneNode* trackNode = scene.CreateNode("Track", root);
  auto* track = trackNode->AddComponent<platform::TrackSpline>();
  track->SetPoints(level.track.points);

  AddPieces(scene, scene.CreateNode("Road", root), geometry->road, geometry);
  AddPieces(scene, scene.CreateNode("Ground", root), geometry->ground, geometry);
  AddPieces(scene, scene.CreateNode("Scenery", root), geometry->scenery, geometry);

  platform::SceneNode* blockers = scene.CreateNode("Blockers", root);
  for (size_t i = 0; i < level.blockers.size() && i < geometry->blockers.size(); ++i) {
    const BlockerPlacement& place = geometry->blockers[i];
    platform::SceneNode* node = scene.CreateNode("PathBlocker " + std::to_string(i), blockers);
    node->SetLocalPose(place.position, place.rotation);
    auto* box = node->AddComponent<platform::BoxCollider>(place.size);
    box->isTrigger = true;
    auto* blocker = node->AddComponent<game::PathBlocker>();
    blocker->_startVal = level.blockers[i].startVal;
    blocker->_width = level.blockers[i].width;
  }

  platform::SceneNode* collectibles = scene.CreateNode("Collectibles", root);
  AddTrackFeatures(scene, root, collectibles, level, *geometry);
  AddChoicesAndFinale(scene, *root, *track, level);

  auto* settings = root->AddComponent<game::LevelSettings>();
  settings->_shiftHeight = level.track.pathHeight;
  settings->_roadWidth = level.track.roadWidth;
  settings->_startShift = level.track.startShift;
  settings->_trackSpline = track;
  settings->_collectiblesHost = collectibles;
  // The music of the level's theme starts as the level does.
  root->AddComponent<game::LevelMusic>()->theme = level.theme;

  root->SetActive(true);
  return root;
}

// Works the geometry out afresh on every call and shares it with no other instance; templates use
// the overload above to avoid that cost.
platform::SceneNode* BuildLevel(platform::Scene& scene, platform::SceneNode* parent, const LevelData& level) {
  return BuildLevel(scene, parent, level, MakeLevelGeometry(level));
}

const platform::Template* RegisterLevelTemplate(platform::Templates& templates, const LevelData& level,
                                                const SteeringFeel& feel) {
  return RegisterLevelTemplate(templates, level, level.name, feel);
}

const platform::Template* RegisterLevelTemplate(platform::Templates& templates, const LevelData& level,
                                                const std::string& key, const SteeringFeel& feel) {
  // The template only watches the geometry: the instances' renderers own
  // it, so a level nobody plays holds no meshes (a restart, built before the
  // old instance goes, shares the old one's).
  struct Shared {
    LevelData data;
    SteeringFeel feel;
    std::weak_ptr<const LevelGeometry> geometry;
  };
  auto shared = std::make_shared<Shared>(Shared{level, feel, {}});
  templates.Register(key, [shared](platform::Scene& scene, platform::SceneNode* parent) {
    std::shared_ptr<const LevelGeometry> geometry = shared->geometry.lock();
    if (!geometry) {
      geometry = MakeLevelGeometry(shared->data, shared->feel);
      shared->geometry = geometry;
    }
    return BuildLevel(scene, parent, shared->data, geometry);
  });
  return templates.Load(key);
}

namespace {
// "levels[3]": where the list names `file`.
std::string ListEntryPath(const nlohmann::json& list, const std::string& file) {
  const auto it = list.find("levels");
  if (it != list.end() && it->is_array())
    for (size_t i = 0; i < it->size(); ++i)
      if ((*it)[i].is_string() && (*it)[i].get<std::string>() == file) return "levels[" + std::to_string(i) + "]";
  return "levels";
}
}  // namespace

LevelFiles ReadLevelFiles(const std::string& levelsDir, const std::string& displayDir) {
  LevelFiles in;
  in.levelsDir = levelsDir;
  in.displayDir = displayDir;
  const std::string listName = displayDir + "/levels.json";
  in.list = ReadJsonFile(levelsDir + "/levels.json", in.listErrors);
  if (in.list) {
    in.files = ReadLevelList(*in.list, listName, in.listErrors);
  } else {
    // ReadJsonFile names the real path; designers know the short one.
    for (auto& m : in.listErrors.messages)
      if (m.rfind(levelsDir, 0) == 0) m = displayDir + m.substr(levelsDir.size());
  }
  // Reading a level is pure work (its arc-length table most of it): all the
  // files at once, then reported and registered in list order as if read
  // one by one.
  in.read.resize(in.files.size());
  in.readErrors.resize(in.files.size());
  platform::ParallelFor(in.files.size(), [&](size_t i) {
    in.read[i] = LoadLevelFile(levelsDir + "/" + in.files[i], displayDir + "/" + in.files[i], in.readErrors[i]);
  });
  return in;
}

LevelCatalogue RegisterLevelCatalogue(LevelFiles in, platform::Templates& templates, DataErrors& errors,
                                      const SteeringFeel& feel) {
  LevelCatalogue out;
  const std::string& levelsDir = in.levelsDir;
  const std::string& displayDir = in.displayDir;
  const std::string listName = displayDir + "/levels.json";
  DataErrors local = std::move(in.listErrors);
  std::map<std::string, std::string> fileOfName;
  for (size_t i = 0; i < in.files.size(); ++i) {
    const std::string& file = in.files[i];
    const std::string shown = displayDir + "/" + file;
    std::error_code ec;
    if (!std::filesystem::exists(levelsDir + "/" + file, ec)) {
      // The designer fixes the list or adds the file: name the entry too.
      local.messages.push_back(listName + ": " + ListEntryPath(*in.list, file) + ": \"" + file + "\" is not in " +
                               displayDir);
    }
    for (std::string& m : in.readErrors[i].messages) local.messages.push_back(std::move(m));
    std::optional<LevelData>& level = in.read[i];
    if (level) {
      auto [it, fresh] = fileOfName.emplace(level->name, shown);
      if (!fresh) {
        local.messages.push_back(shown + ": name: \"" + level->name + "\" is already the name of " + it->second);
        level.reset();
      }
    }
    if (!level) {
      local.messages.push_back(shown + ": the level is skipped");
      continue;
    }
    out.templates.push_back(RegisterLevelTemplate(templates, *level, feel));
    out.levels.push_back(std::move(*level));
  }
  for (auto& m : local.messages) {
    platform::Log::Error("level", m);
    errors.messages.push_back(std::move(m));
  }
  return out;
}

LevelCatalogue LoadLevelCatalogue(const std::string& levelsDir, const std::string& displayDir,
                                  platform::Templates& templates, DataErrors& errors, const SteeringFeel& feel) {
  return RegisterLevelCatalogue(ReadLevelFiles(levelsDir, displayDir), templates, errors, feel);
}

// Ten visible copies of a mesh with two submeshes and the same two materials count as 2, not 20,
// because the set keeps each combination once. A submesh with no material, or with no indices,
// adds nothing. Emitters are not merged: each one that draws adds 1.
int CountDrawCalls(const platform::SceneNode& root) {
  std::vector<platform::MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers);
  // Renderers sharing mesh, submesh and material draw as one instanced batch.
  std::set<std::tuple<const platform::Mesh*, size_t, const platform::Material*>> batches;
  for (const auto* r : renderers) {
    if (!r->IsDrawable()) continue;
    const auto& materials = r->SharedMaterials();
    const size_t submeshes = r->GetMesh()->SubmeshCount();
    for (size_t i = 0; i < submeshes && i < materials.size(); ++i)
      if (materials[i] && r->GetMesh()->Submeshes()[i].indexCount > 0)
        batches.insert({r->GetMesh().get(), i, materials[i].get()});
  }
  // An emitter draws once while it has particles or emits (or will, as soon
  // as it wakes); a confetti cannon that has not fired draws nothing.
  std::vector<platform::ParticleEmitter*> emitters;
  root.GetComponentsInChildren(emitters);
  int drawing = 0;
  for (const auto* e : emitters)
    if (e->Node().ActiveInHierarchy() && (e->IsAlive() || e->playOnAwake))
      ++drawing;
  return static_cast<int>(batches.size()) + drawing;
}

}  // namespace content
