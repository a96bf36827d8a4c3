// A level that ends in the security-post finale, built the way the game
// builds one: the game manager with its tuning, a level node with its
// settings and a straight 100 m track, the real heroine (four figure looks
// on their rigs, collider, bursts, coin counter), the real camera rig and
// the finale from BuildSecurityPostFinale at the track's end. The level
// manager and the UI are left out; the tests start the run by hand as the
// manager would. The backend is the caller's: headless for play, the
// offscreen GL one for pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <memory>

#include "camera/camera_controller.h"
#include "content/finales/post_finale.h"
#include "content/game_scene/game_scene_parts.h"
#include "content/props/props.h"
#include "content/tuning/tuning_reader.h"
#include "game/camera_settings.h"
#include "game/data_game_main.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/render/environment.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/store/key_value_store.h"
#include "track/castle.h"
#include "track/gates.h"
#include "track/ladder.h"
#include "track/security_gates.h"
#include "track/security_post.h"
#include "source_tree.h"

namespace post_finale_test {

inline constexpr float kTrackLengthM = 100;
inline constexpr int kSecond = 60;  // frames at the fixed step

enum class Outcome { None, Victory, Fail };

// The camera the player gets: assets/tuning/camera.json (a copy tests may change).
inline std::shared_ptr<game::CameraSettings> ShippedCameraSettings() {
  content::DataErrors errors;
  auto shipped = content::LoadCameraSettings(::test::ShippedAssetsDir() + "/tuning/camera.json",
                                             "assets/tuning/camera.json", errors);
  EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
  return std::make_shared<game::CameraSettings>(*shipped);
}

class PostFinaleWorld {
 public:
  explicit PostFinaleWorld(std::unique_ptr<platform::Backend> backend, content::PostFinaleParams params = {})
      : engine_(std::move(backend)) {
    engine_.SetStore(std::make_unique<platform::MemoryStore>());
    content::RegisterEffectTemplates(engine_.GetTemplates());  // her collect bursts, as the boot scene does
    platform::Scene& scene = engine_.GetScene();
    settings = std::make_shared<game::DataGameMain>();
    settings->_playerSpeed = 7;  // as the shipped tuning
    settings->_rotatingSpeed = 4;
    settings->_levelUps = {10, 25, 45, 70};
    cameraSettings = ShippedCameraSettings();
    gm = scene.CreateNode("GameManager")->AddComponent<game::GameManager>();
    gm->_gameSettings = settings;
    gm->_cameraSettings = cameraSettings;

    auto& env = scene.System<platform::Environment>();
    env.fogEnabled = true;
    env.fogStartM = 80;
    env.fogEndM = 300;
    platform::SceneNode* sun = scene.CreateNode("Sun");
    sun->SetLocalRotation(platform::LookRotation(glm::normalize(platform::Vec3{0.35f, -0.8f, 0.55f})));
    sun->AddComponent<platform::Light>()->intensity = 1.05f;

    level = scene.CreateNode("Level");
    trackNode = scene.CreateNode("Track", level);
    track = trackNode->AddComponent<platform::TrackSpline>();
    track->SetPoints({{0, 0, 0}, {0, 0, kTrackLengthM * 0.5f}, {0, 0, kTrackLengthM}});
    ls = level->AddComponent<game::LevelSettings>();
    ls->_trackSpline = track;
    ls->_roadWidth = params.roadWidthM;
    ls->_shiftHeight = params.pathHeightM;
    ls->_startShift = 0.8f;  // 80 m: a few seconds before the approach line

    player = content::BuildHeroine(scene, nullptr);
    heroine = &player->Node();
    camera = content::BuildCameraRig(scene, nullptr);

    finale = &content::BuildSecurityPostFinale(scene, *level, *track, params);
    post = finale->FindDeep("Post")->GetComponent<game::SecurityPost>();
    ladder = finale->FindDeep("Ladder")->GetComponent<game::Ladder>();
    castleNode = finale->FindDeep("Castle");
    castle = castleNode->GetComponent<game::Castle>();
    for (int i = 0; i < 4; ++i) {
      sets[i] = finale->FindDeep("GateSet " + std::to_string(i))->GetComponent<game::SecurityGates>();
      gates[i] = sets[i]->_gates.Get();
    }
  }

  // First frame (every start step), the level report, then the run.
  void BootAndRun(game::OrlennaStage stage) {
    Step();
    gm->LevelChanged(ls);
    passedAtStart = gm->GetPassedLevelsCount();
    player->StartRun();
    player->TEST_SetStage(stage);
  }

  // Frames of 1/60 s. With `drawFrames` off the scene steps without the
  // backend drawing (a view test draws only the frames it shoots).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      if (drawFrames)
        ASSERT_TRUE(engine_.Step());
      else
        Scene().Frame(1.0f / 60.0f);
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  Outcome Result() {
    if (gm->CurrentGameStatus() != game::GameStatus::Cutscene) return Outcome::None;
    return gm->GetPassedLevelsCount() > passedAtStart ? Outcome::Victory : Outcome::Fail;
  }
  bool Playing(std::string_view state) {
    platform::Animator* a = player->ActiveAnimator();
    return a && a->CurrentStateInfo().IsName(state);
  }

  platform::Scene& Scene() { return engine_.GetScene(); }
  platform::Engine& Engine() { return engine_; }

  std::shared_ptr<game::DataGameMain> settings;
  std::shared_ptr<game::CameraSettings> cameraSettings;
  game::GameManager* gm = nullptr;
  platform::SceneNode* level = nullptr;
  platform::SceneNode* trackNode = nullptr;
  platform::TrackSpline* track = nullptr;
  game::LevelSettings* ls = nullptr;
  game::PlayerController* player = nullptr;
  platform::SceneNode* heroine = nullptr;
  game::CameraController* camera = nullptr;
  platform::SceneNode* finale = nullptr;
  game::SecurityPost* post = nullptr;
  game::Ladder* ladder = nullptr;
  platform::SceneNode* castleNode = nullptr;
  game::Castle* castle = nullptr;
  std::array<game::SecurityGates*, 4> sets{};
  std::array<game::Gates*, 4> gates{};
  int passedAtStart = 0;
  bool drawFrames = true;

 private:
  platform::Engine engine_;
};

}  // namespace post_finale_test
