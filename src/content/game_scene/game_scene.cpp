#include "content/game_scene/game_scene.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "content/audio/cue_bank.h"
#include "content/audio/music.h"
#include "content/finales/rooms.h"
#include "content/game_scene/game_scene_head_start.h"
#include "content/game_scene/game_scene_parts.h"
#include "content/level/level_builder.h"
#include "content/props/props.h"
#include "content/tuning/tuning_reader.h"
#include "dev/analytics.h"
#include "dev/test_panel.h"
#include "camera/camera_controller.h"
#include "camera/sight_fade.h"
#include "effects/haptic_feedback.h"
#include "effects/scene_reveal.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/player_settings.h"
#include "heroine/player_controller.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "platform/store/cache_file.h"
#include "services/processor_deferred_operation.h"
#include "services/music_player.h"
#include "services/scriptable_initializer.h"
#include "services/sound_holder.h"
#include "services/sound_workshop.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using platform::Rgba;

constexpr uint64_t CUE_SEED = 7;  // the same cues on every device


// What is played when no level file could be read at all: a plain, gentle
// road, so the game still starts and the log says why.
LevelData PracticeLevel() {
  LevelData level;
  level.file = "(built in)";
  level.name = "Practice Road";
  level.theme = "meadow";
  level.seed = 1;
  // The points run 300 units along z while x swings from 8 to -4, so the road has gentle bends
  // both ways and a rise of only half a unit.
  level.track.points = {{0, 0, 0}, {0, 0, 60}, {8, 0.5f, 140}, {-4, 0.5f, 220}, {0, 0, 300}};
  SceneryData trees;
  trees.kind = "tree";
  trees.from = 0;
  trees.to = 1;
  trees.every = 16;
  trees.side = 0;
  trees.offsetMin = 3;
  trees.offsetMax = 10;
  level.scenery.push_back(trees);
  // Starting from a copy keeps the range 0 to 1 and the side setting. The flowers' offsets end at
  // 3, where the trees' begin, so the two bands meet without overlapping.
  SceneryData flowers = trees;
  flowers.kind = "flowers";
  flowers.every = 8;
  flowers.offsetMin = 0.3f;
  flowers.offsetMax = 3;
  level.scenery.push_back(flowers);
  return level;
}

// A bright morning: deep blue overhead, pale at the horizon, fog of the
// horizon colour so the far fields melt into the sky.
void SetSky(platform::Scene& scene) {
  auto& env = scene.System<platform::Environment>();
  env.skyTop = Rgba::Hex(0x3D9BF0);
  env.skyHorizon = Rgba::Hex(0xCBEBFF);
  env.skyBottom = Rgba::Hex(0xE9F6FF);
  env.ambientSky = Rgba::Hex(0xD2E6FF);
  env.ambientGround = Rgba::Hex(0x9C8F7A);
  env.ambientIntensity = 0.95f;
  env.fogEnabled = true;
  env.fogColour = Rgba::Hex(0xCBEBFF);
  env.fogStartM = 70;
  // Keep this below the camera's far clip of 450 set in BuildCameraRig, or distant ground could be
  // cut off before the fog hides it.
  env.fogEndM = 260;
  env.rimColour = Rgba::Hex(0xFFFFFF);
  env.rimStrength = 0.3f;
  env.shadowStrength = 0.35f;
}

void AddSun(platform::Scene& scene, platform::SceneNode* parent) {
  platform::SceneNode* sun = scene.CreateNode(std::string(game_scene::SUN), parent);
  // From behind her left shoulder, high: faces towards the camera stay lit.
  sun->SetLocalRotation(platform::LookRotation(glm::normalize(platform::Vec3(0.35f, -0.8f, 0.5f))));
  auto* light = sun->AddComponent<platform::Light>();
  light->colour = Rgba::Hex(0xFFF4E0);
  light->intensity = 1.05f;
  light->castShadows = true;
}

// Appends to the target list, so messages from several loads keep their order. Pass false for log
// when the loader has already logged them, otherwise each would appear twice.
void Report(const DataErrors& from, std::string_view tag, DataErrors& into, bool log) {
  for (const auto& m : from.messages) {
    if (log) platform::Log::Error(tag, m);
    into.messages.push_back(m);
  }
}

bool HoldsLevels(const fs::path& dir) {
  std::error_code ec;
  // With an error code the check returns false instead of throwing when the folder is missing or
  // unreadable, so the search can simply move on.
  return fs::is_regular_file(dir / "levels" / "levels.json", ec);
}

// Checks the starting folder and at most five parents. From /a/b it tries /a/b/assets, /a/assets
// and /assets, then stops. An empty result means nothing was found, and FindAssetsDir relies on
// that to try its next place.
std::string SearchUp(fs::path from) {
  std::error_code ec;
  for (int i = 0; i < 6 && !from.empty(); ++i) {
    if (HoldsLevels(from / "assets")) return (from / "assets").string();
    fs::path up = from.parent_path();
    // The parent of the filesystem root is the root itself, so without this test the same folder
    // would be checked again.
    if (up == from) break;
    from = up;
  }
  return {};
}

}  // namespace

// Several variants per cue so repeats do not sound machine-made; the climbing
// kinds (stairs, ticks, coins) have one variant per step of their scale. The
// packs are made a frame at a time after start-up (or when first needed), so
// the first menu frame does not wait for the synthesis.
std::shared_ptr<game::SoundHolder> MakeSoundHolder(const ClipCache& cache) {
  using game::SoundClipType;
  struct Entry {
    SoundClipType type;
    CueKind kind;
    int variants;
    float volume;
    float duckMusicTo;  // 1: the music stays
  };
  static const Entry table[] = {
      {SoundClipType::PlayerHit, CueKind::Buzz, 3, 0.8f, 1},
      {SoundClipType::ShoeCollected, CueKind::Chime, 5, 0.7f, 1},
      {SoundClipType::VictoryApplause, CueKind::Clap, 3, 1.0f, 0.5f},
      {SoundClipType::ButtonClicked, CueKind::Click, 3, 0.8f, 1},
      {SoundClipType::ArchGood, CueKind::Sparkle, 3, 0.85f, 1},
      {SoundClipType::ArchBad, CueKind::FailSting, 3, 0.8f, 1},
      {SoundClipType::GatesOpen, CueKind::GateSwing, 3, 0.8f, 1},
      {SoundClipType::GatesClose, CueKind::GateShut, 2, 0.85f, 1},
      {SoundClipType::GuardsStop, CueKind::GuardHalt, 2, 0.75f, 0.45f},
      {SoundClipType::LadderStair, CueKind::Stair, 15, 0.75f, 1},
      {SoundClipType::CastleDoor, CueKind::CastleDoor, 2, 0.9f, 0.4f},
      {SoundClipType::Dance, CueKind::Dance, 2, 0.8f, 0.3f},
      {SoundClipType::VictoryFanfare, CueKind::Fanfare, 3, 0.9f, 0.25f},
      {SoundClipType::FailSting, CueKind::FailSting, 2, 0.8f, 0.25f},
      {SoundClipType::CoachRoll, CueKind::Roll, 1, 0.6f, 1},
      {SoundClipType::MultiplierTick, CueKind::Tick, 12, 0.7f, 1},
      {SoundClipType::CoinCount, CueKind::Coin, 8, 0.55f, 1},
      {SoundClipType::CoinsLand, CueKind::CoinsLand, 3, 0.8f, 0.6f},
      {SoundClipType::Confetti, CueKind::Confetti, 3, 0.7f, 1},
      {SoundClipType::ShoeSparkle, CueKind::Sparkle, 3, 0.85f, 0.5f},
  };
  auto holder = std::make_shared<game::SoundHolder>();
  for (const Entry& e : table) {
    game::SoundHolder::SoundPack pack;
    pack.soundClipType = e.type;
    pack.duckMusicTo = e.duckMusicTo;
    pack.toMake = e.variants;
    pack.make = [e, cache](int variant) {
      const std::string name = std::string(CueKindName(e.kind)) + "." + std::to_string(variant);
      const uint64_t recipe = platform::CacheKey().Add(name).Add(uint64_t{CUE_SEED}).Value();
      return game::SoundHolder::SoundOption{cache.Get(name, recipe, [&] { return MakeCue(e.kind, variant, CUE_SEED); }),
                                            e.volume};
    };
    holder->soundPacks.push_back(std::move(pack));
  }
  return holder;
}

std::string FindAssetsDir() {
  if (const char* env = std::getenv("RUNNER_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  if (std::string found = SearchUp(fs::current_path(ec)); !found.empty()) return found;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: PREFIX/bin/runner finds PREFIX/share/runner/assets.
    const fs::path installed = exe.parent_path().parent_path() / "share" / "runner" / "assets";
    if (HoldsLevels(installed)) return installed.string();
    if (std::string found = SearchUp(exe.parent_path()); !found.empty()) return found;
  }
  return "assets";
}

void BuildGameScene(platform::Engine& engine, const GameSceneOptions& options, DataErrors* errorsOut) {
  platform::Scene& scene = engine.GetScene();
  DataErrors errors;
  const std::string assets = options.assetsDir.empty() ? FindAssetsDir() : options.assetsDir;

  // ---- data ----
  DataErrors tuningErrors;
  // Messages name the files where they are, wherever the assets were found
  // or pointed at (RUNNER_ASSETS_DIR), so the designer opens the right one.
  auto gameSettings = LoadDataGameMain(assets + "/tuning/game.json", assets + "/tuning/game.json", tuningErrors);
  auto cameraSettings = LoadCameraSettings(assets + "/tuning/camera.json", assets + "/tuning/camera.json", tuningErrors);
  Report(tuningErrors, "tuning", errors, true);

  DataErrors levelErrors;  // already logged by the catalogue
  const SteeringFeel feel{gameSettings->PlayerSpeed(), gameSettings->ShiftSpeed(), gameSettings->ShiftRate()};
  const std::string levelsDir = assets + "/levels";
  LevelCatalogue catalogue = RegisterLevelCatalogue(
      options.headStart ? options.headStart->TakeLevelFiles(levelsDir) : ReadLevelFiles(levelsDir, levelsDir),
      engine.GetTemplates(), levelErrors, feel);
  Report(levelErrors, "level", errors, false);
  if (catalogue.templates.empty()) {
    const std::string message = "no level could be read from " + assets + "/levels; playing the built-in practice road";
    platform::Log::Error("level", message);
    errors.messages.push_back(message);
    LevelData practice = PracticeLevel();
    catalogue.templates.push_back(RegisterLevelTemplate(engine.GetTemplates(), practice));
    catalogue.levels.push_back(std::move(practice));
  }

  // The bursts the effects manager copies onto the heroine and the stars.
  RegisterEffectTemplates(engine.GetTemplates());

  // ---- the scene, built asleep and woken at once ----
  SetSky(scene);
  platform::SceneNode* root = scene.CreateNode(std::string(game_scene::ROOT));
  root->SetActive(false);

  platform::SceneNode* managerNode = scene.CreateNode(std::string(game_scene::GAME_MANAGER), root);
  auto* manager = managerNode->AddComponent<game::GameManager>();
  manager->_gameSettings = gameSettings;
  manager->_cameraSettings = cameraSettings;
  manager->test_useKeys = options.useTestKeys;
  managerNode->AddComponent<game::PlayerSettings>();
  managerNode->AddComponent<game::Analytics>();
  if (options.useTestKeys) managerNode->AddComponent<game::TestPanel>();

  platform::SceneNode* services = scene.CreateNode(std::string(game_scene::SERVICES), root);
  services->AddComponent<game::ProcessorDeferredOperation>();
  auto* initializer = services->AddComponent<game::ScriptableInitializer>();
  const ClipCache clips(options.cacheFolder.empty() ? std::string()
                                                    : (std::filesystem::path(options.cacheFolder) / "sounds").string());
  auto sounds = MakeSoundHolder(clips);
  sounds->PrepareVoices(scene, game::SoundHolder::PREPARED_VOICES);
  initializer->_dataHolders.push_back(sounds);
  services->AddComponent<game::SoundWorkshop>()->holder = sounds;
  auto* music = services->AddComponent<game::MusicPlayer>();
  music->makeTrack = [clips](std::string_view theme) {
    const std::string name = "music." + std::string(IsMusicTheme(theme) ? theme : "meadow");
    return clips.Maker(name, 0, [theme] { return MakeMusicMaker(theme); });
  };
  music->keepEveryTrack = !clips.Enabled();
  music->SetMusicEnabled(options.music);

  platform::SceneNode* levels = scene.CreateNode(std::string(game_scene::LEVELS), root);
  auto* levelManager = levels->AddComponent<game::LevelManagement>();
  for (const platform::Template* t : catalogue.templates) levelManager->Levels.push_back({t});

  AddSun(scene, root);
  if (options.headStart) options.headStart->HandTo(scene);
  game::PlayerController* heroine = BuildHeroine(scene, root);
  // The flying ball that carries her into the side rooms and back.
  AttachTrespassingEffect(heroine->Node());
  heroine->Node().AddComponent<game::HapticFeedback>();
  // The menu's first frames show the sky alone; the level comes out of it.
  BuildCameraRig(scene, root)->Node().AddComponent<game::SceneReveal>();
  BuildGameUi(scene, root, options.showFps);
  AttachHeadDisplays(heroine->Node(), *root);
  game::SightFade::PrepareAllUnder(*root);  // the fairy's, before she first flies in mid-run

  root->SetActive(true);
  if (errorsOut) errorsOut->messages.insert(errorsOut->messages.end(), errors.messages.begin(), errors.messages.end());
}

}  // namespace content
