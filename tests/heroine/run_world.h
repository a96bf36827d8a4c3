// A headless world with just what a run needs: the game manager with tuning,
// a level with its settings and a track, the heroine with four look models
// (each with an animator that has her walk states and parameters), her coin
// counter, and the camera rig. The level manager and the UI are left out, so
// the game manager never starts the main menu by itself: tests restart and
// start the run by hand, exactly as the manager would.
//
// Header-only so the camera tests use the same world.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "game/camera_settings.h"
#include "game/data_game_main.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "heroine/touch_panel.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace heroine_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// The heroine's animator data: every state and parameter her code names.
inline std::shared_ptr<const platform::AnimatorController> HeroineController() {
  auto controller = std::make_shared<platform::AnimatorController>();
  controller->AddBool("stopWalk").AddBool("walkToCry").AddBool("walkToDance").AddBool("backToWalk");
  controller->AddInt("walkID").AddFloat("climbSpeed", 1);
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  for (const char* state : {"Idle", "Walk0", "Run", "Walk1", "Walk2", "MagicPose", "HitStop"}) layer.AddState(state);
  controller->Resolve();
  return controller;
}

struct WorldOptions {
  int screenWidth = 720;
  int screenHeight = 1280;
  // Track control points (metres, level-local); default a straight 100 m run along +z.
  std::vector<platform::Vec3> track{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}};
  float startShift = 0;  // fraction of the track
  float roadWidth = 2;   // metres
  float shiftHeight = 0.5f;
  bool withCamera = true;
  bool withTouchPanel = false;
};

class RunWorld {
 public:
  explicit RunWorld(WorldOptions options = {})
      : backend_(new platform::HeadlessBackend(kFrameSeconds, options.screenWidth, options.screenHeight)),
        engine_(std::unique_ptr<platform::Backend>(backend_)) {
    engine_.SetStore(std::make_unique<platform::MemoryStore>());
    backend_->SetInputScript([this](uint64_t, platform::Input& input) {
      if (script_.empty()) return;
      auto feed = std::move(script_.front());
      script_.pop_front();
      if (feed) feed(input);
    });

    platform::Scene& scene = engine_.GetScene();
    settings = std::make_shared<game::DataGameMain>();
    settings->_playerSpeed = 10;
    settings->_levelUps = {10, 20, 30, 40};
    cameraSettings = std::make_shared<game::CameraSettings>();

    gm = scene.CreateNode("GameManager")->AddComponent<game::GameManager>();
    gm->_gameSettings = settings;
    gm->_cameraSettings = cameraSettings;

    level = scene.CreateNode("Level");
    track = level->AddComponent<platform::TrackSpline>();
    track->SetPoints(options.track);
    ls = level->AddComponent<game::LevelSettings>();
    ls->_trackSpline = track;
    ls->_roadWidth = options.roadWidth;
    ls->_startShift = options.startShift;
    ls->_shiftHeight = options.shiftHeight;

    heroine = scene.CreateNode("Heroine");
    heroine->SetTag("Player");
    player = heroine->AddComponent<game::PlayerController>();
    auto controller = HeroineController();
    for (int i = 0; i < game::ORLENNA_STAGE_COUNT; ++i) {
      models[i] = scene.CreateNode("Look" + std::to_string(i), heroine);
      animators[i] = models[i]->AddComponent<platform::Animator>();
      animators[i]->SetController(controller);
      player->_models[i] = models[i];
    }
    player->_characterHeightCorrection = 0.1f;
    coinsNode = scene.CreateNode("Coins", heroine);
    coinsLabel = coinsNode->AddComponent<platform::Text>();
    player->_collectedCoinsLabelGO = coinsNode;
    player->_collectedCoinsLabel = coinsLabel;
    keds = scene.CreateNode("Keds", models[1]);
    shoe = scene.CreateNode("CrystalShoe", heroine);
    player->_keds = keds;
    player->_crystalShoe = shoe;

    if (options.withCamera) {
      rig = scene.CreateNode("CameraRig");
      camera = rig->AddComponent<game::CameraController>();
      cam = scene.CreateNode("Camera", rig)->AddComponent<platform::Camera>();
      camera->_cam = cam;
    }

    if (options.withTouchPanel) {
      platform::SceneNode* canvasNode = scene.CreateNode("Canvas");
      canvasNode->AddComponent<platform::Canvas>();
      platform::SceneNode* panelNode = scene.CreateNode("TouchPanel", canvasNode);
      platform::RectTransform::Ensure(*panelNode).Stretch();
      auto* image = panelNode->AddComponent<platform::Image>();
      image->color.a = 0;  // an invisible touch surface
      touchPanel = panelNode->AddComponent<game::TouchPanel>();
      canvas = canvasNode;
    }
  }

  // Gives every look renderers to swap, as the figures have them: a body
  // with skin and outfit slots, and under it an accessory that starts
  // hidden (a replace must still reach it) with accent and outfit slots.
  // The heroine gets her materials as the content sets them.
  void DressLooks() {
    using platform::Material;
    skin = Material::Create(platform::shader::Lit, {1, 0.8f, 0.7f, 1}, "skin");
    skin2 = Material::Create(platform::shader::Lit, {1, 0.85f, 0.75f, 1}, "skin2");
    light = Material::Create(platform::shader::Transparent, {1, 1, 0.9f, 1}, "light");
    for (int i = 0; i < game::ORLENNA_STAGE_COUNT; ++i) {
      outfits[i] = Material::Create(platform::shader::Lit, {0.2f * i, 0.5f, 0.5f, 1}, "outfit" + std::to_string(i));
      accents[i] = Material::Create(platform::shader::Lit, {0.5f, 0.2f * i, 0.5f, 1}, "accent" + std::to_string(i));
      platform::SceneNode* body = Scene().CreateNode("Body", models[i]);
      bodies[i] = body->AddComponent<platform::MeshRenderer>();
      bodies[i]->SetSharedMaterials({i < 2 ? skin : skin2, outfits[i]});
      platform::SceneNode* bow = Scene().CreateNode("Bow", body);
      bows[i] = bow->AddComponent<platform::MeshRenderer>();
      bows[i]->SetSharedMaterials({accents[i], outfits[i]});
      bow->SetActive(false);
    }
    player->_charMaterial = outfits[0];
    player->_dress1Material = outfits[1];
    player->_skinMaterial = skin;
    player->_skinMaterial2 = skin2;
    player->_lightMaterial = light;
  }
  // The three collect emitters on her, not playing until asked.
  void AddCollectEmitters() {
    auto emitter = [this](const char* name) {
      auto* e = Scene().CreateNode(name, heroine)->AddComponent<platform::ParticleEmitter>();
      e->playOnAwake = false;
      return e;
    };
    positivePE = emitter("PositiveCollect");
    negativePE = emitter("NegativeCollect");
    negativeTransformPE = emitter("NegativeTransform");
    player->_positiveCollectPE = positivePE;
    player->_negativeCollectPE = negativePE;
    player->_negativeTransformPE = negativeTransformPE;
  }

  // First frame (every start step), then the level report that the level
  // manager would make: the heroine restarts and the camera takes the road
  // width; the heroine's restart puts the camera at the start.
  void Boot() {
    Step();
    gm->LevelChanged(ls);
  }
  void BootAndRun() {
    Boot();
    player->StartRun();
  }

  // ---- running ----
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(engine_.Step());
  }
  // Frames until `done` holds or `maxFrames` ran; true when it holds.
  bool StepUntil(std::function<bool()> done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // ---- scripted input: each call feeds one future frame ----
  void QueueFrame(std::function<void(platform::Input&)> feed) { script_.push_back(std::move(feed)); }
  void QueueKeyPress(platform::Key k) {
    QueueFrame([k](platform::Input& in) { in.PushKeyDown(k); });
    QueueFrame([k](platform::Input& in) { in.PushKeyUp(k); });
  }
  void QueuePointer(platform::PointerEvent::Kind kind, platform::Vec2 p) {
    QueueFrame([kind, p](platform::Input& in) {
      switch (kind) {
        case platform::PointerEvent::Kind::Down: in.PushPointerDown(p); break;
        case platform::PointerEvent::Kind::Move: in.PushPointerMove(p); break;
        case platform::PointerEvent::Kind::Up: in.PushPointerUp(p); break;
      }
    });
  }

  platform::Scene& Scene() { return engine_.GetScene(); }
  platform::Input& Input() { return engine_.GetScene().GetInput(); }
  const platform::Time& Time() { return engine_.GetScene().GetTime(); }
  platform::KeyValueStore& Store() { return engine_.Store(); }

  // Distance along the track from its start, metres.
  float Distance() const { return track->DistanceAtPercent(player->CurrentTrackPc()); }

  std::shared_ptr<game::DataGameMain> settings;
  std::shared_ptr<game::CameraSettings> cameraSettings;
  game::GameManager* gm = nullptr;
  platform::SceneNode* level = nullptr;
  platform::TrackSpline* track = nullptr;
  game::LevelSettings* ls = nullptr;
  platform::SceneNode* heroine = nullptr;
  game::PlayerController* player = nullptr;
  std::array<platform::SceneNode*, game::ORLENNA_STAGE_COUNT> models{};
  std::array<platform::Animator*, game::ORLENNA_STAGE_COUNT> animators{};
  platform::SceneNode* coinsNode = nullptr;
  platform::Text* coinsLabel = nullptr;
  platform::SceneNode* keds = nullptr;
  platform::SceneNode* shoe = nullptr;
  platform::SceneNode* rig = nullptr;
  game::CameraController* camera = nullptr;
  platform::Camera* cam = nullptr;
  platform::SceneNode* canvas = nullptr;
  game::TouchPanel* touchPanel = nullptr;
  // DressLooks
  std::shared_ptr<platform::Material> skin, skin2, light;
  std::array<std::shared_ptr<platform::Material>, game::ORLENNA_STAGE_COUNT> outfits, accents;
  std::array<platform::MeshRenderer*, game::ORLENNA_STAGE_COUNT> bodies{}, bows{};
  // AddCollectEmitters
  platform::ParticleEmitter* positivePE = nullptr;
  platform::ParticleEmitter* negativePE = nullptr;
  platform::ParticleEmitter* negativeTransformPE = nullptr;

 private:
  platform::HeadlessBackend* backend_;  // owned by the engine
  platform::Engine engine_;
  std::deque<std::function<void(platform::Input&)>> script_;
};

}  // namespace heroine_test
