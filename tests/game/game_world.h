// The smallest whole game the flow tests need, built the way the content
// builds the real one (under an inactive root, switched on once so the
// execution order decides the creation order): the game manager, the
// deferred-operation processor, the sound initializer, the UI manager with its
// four panels, labels and buttons, a level manager with straight test levels,
// and the real heroine and camera rig. A partner can be left out and added
// later to watch the start-up wait for it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "game/headless_game.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/scene/track_spline.h"
#include "platform/templates/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/processor_deferred_operation.h"
#include "services/scriptable_initializer.h"
#include "services/sound_holder.h"
#include "ui/panel.h"
#include "ui/panel_buttons.h"
#include "ui/ui_manager.h"

namespace game_test {

// The fade states every panel's animator has.
inline std::shared_ptr<const platform::AnimatorController> PanelFadeController() {
  auto controller = std::make_shared<platform::AnimatorController>();
  controller->name = "Panel";
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  layer.AddState("Idle");
  layer.AddState(std::string(game::Panel::AnimKeyPanelFadeIn));
  layer.AddState(std::string(game::Panel::AnimKeyPanelFadeOut));
  controller->Resolve();
  return controller;
}

// A full-screen panel with a fade animator under `parent`.
inline game::Panel* MakePanel(platform::Scene& scene, const char* name, platform::SceneNode* parent) {
  platform::RectTransform* rect = platform::CreateUiNode(scene, name, parent);
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->anchoredPosition = {40, -25};  // the start step puts it back on its anchor
  platform::SceneNode& node = rect->Node();
  auto* animator = node.AddComponent<platform::Animator>();
  animator->SetController(PanelFadeController());
  auto* panel = node.AddComponent<game::Panel>();
  panel->animator = animator;
  return panel;
}

// A button of 300 x 150 pixels centred at `center` (pixels from the bottom-left).
inline platform::Button* MakeButton(platform::Scene& scene, const char* name, platform::SceneNode* parent,
                                    platform::Vec2 center) {
  platform::RectTransform* rect = platform::CreateUiNode(scene, name, parent);
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = center;
  rect->sizeDelta = {300, 150};
  rect->Node().AddComponent<platform::Image>();
  return rect->Node().AddComponent<platform::Button>();
}

struct WorldOptions {
  int levels = 3;
  float trackLength = 60;  // metres of straight track
  bool heroine = true;     // false: the test adds her later with AddHeroine()
  bool camera = true;      // false: ... AddCamera()
  bool levelSettingsOnLevels = true;
  std::vector<int> levelsWithoutTemplate;  // entries of the list left without a template
};

class GameWorld {
 public:
  static constexpr platform::Vec2 kStartButton{360, 300};
  static constexpr platform::Vec2 kNextButton{360, 500};
  static constexpr platform::Vec2 kRestartButton{360, 700};

  explicit GameWorld(WorldOptions options = {}, std::unique_ptr<platform::KeyValueStore> store = nullptr,
                     uint64_t seed = 1)
      : game(std::move(store), seed), options_(options) {
    RegisterLevels();
    Build();
  }

  // ---- parts ----
  void AddHeroine(platform::SceneNode* parent = nullptr) {
    platform::SceneNode* node = game.Scene().CreateNode("Heroine", parent);
    node->SetTag("Player");
    platform::SceneNode* labelNode = game.Scene().CreateNode("CoinsLabel", node);
    heroineCoinsLabel = labelNode->AddComponent<platform::Text>();
    heroine = node->AddComponent<game::PlayerController>();
    heroine->_collectedCoinsLabelGO = labelNode;
    heroine->_collectedCoinsLabel = heroineCoinsLabel;
  }
  void AddCamera(platform::SceneNode* parent = nullptr) {
    platform::SceneNode* rig = game.Scene().CreateNode("CameraRig", parent);
    platform::SceneNode* camNode = game.Scene().CreateNode("Main Camera", rig);
    camNode->SetTag(platform::Camera::MAIN_TAG);
    auto* cam = camNode->AddComponent<platform::Camera>();
    camera = rig->AddComponent<game::CameraController>();
    camera->_cam = cam;
  }

  // ---- reading the screen ----
  bool Shown(game::Panel* p) const { return p->Node().ActiveInHierarchy() && p->CurState() == game::Panel::State::Opened; }
  std::string LevelLabel() const { return levelLabelGO->ActiveInHierarchy() ? levelLabel->text : "(hidden)"; }
  std::string Playing() const {  // name of the level root now under the level manager
    for (platform::SceneNode* c : levels->Node().Children())
      if (!c->IsPendingDestroy()) return c->Name();
    return "(none)";
  }
  int ClickCues() {
    std::vector<platform::AudioSource*> sources;
    game.Scene().FindComponents(sources);
    int n = 0;
    for (auto* s : sources) n += s->Clip() == clickClip ? 1 : 0;
    return n;
  }

  game_test::HeadlessGame game;
  platform::SceneNode* root = nullptr;
  game::GameManager* manager = nullptr;
  game::LevelManagement* levels = nullptr;
  game::UIManager* ui = nullptr;
  game::ProcessorDeferredOperation* processor = nullptr;
  std::shared_ptr<game::SoundHolder> sounds = std::make_shared<game::SoundHolder>();
  std::shared_ptr<const platform::AudioClip> clickClip =
      std::make_shared<platform::AudioClip>("click", std::vector<float>(200, 0.2f), 1000);
  game::Panel* mainMenu = nullptr;
  game::Panel* progress = nullptr;
  game::Panel* win = nullptr;
  game::Panel* failed = nullptr;
  platform::Button* startButton = nullptr;
  platform::Button* nextButton = nullptr;
  platform::Button* restartButton = nullptr;
  platform::SceneNode* levelLabelGO = nullptr;
  platform::Text* levelLabel = nullptr;
  platform::Text* coinsLabel = nullptr;
  platform::Text* heroineCoinsLabel = nullptr;
  game::PlayerController* heroine = nullptr;
  game::CameraController* camera = nullptr;
  // Every firing of the level-change event, by level root name.
  std::vector<std::string> levelChanges;

 private:
  void RegisterLevels() {
    const float length = options_.trackLength;
    const bool withSettings = options_.levelSettingsOnLevels;
    for (int i = 0; i < options_.levels; ++i) {
      game.Templates().Register("Levels/Level" + std::to_string(i), [i, length, withSettings](platform::Scene& scene,
                                                                                            platform::SceneNode* parent) {
        platform::SceneNode* level = scene.CreateNode("Level" + std::to_string(i), parent);
        level->SetLocalPosition({5, 5, 5});  // the manager puts it at its own origin
        platform::SceneNode* track = scene.CreateNode("Track", level);
        auto* spline = track->AddComponent<platform::TrackSpline>();
        spline->SetPoints({{0, 0, 0}, {0, 0, length / 2}, {0, 0, length}});
        platform::SceneNode* host = scene.CreateNode("Collectibles", level);
        for (int k = 0; k < 3; ++k) {
          platform::SceneNode* item = scene.CreateNode("Coin" + std::to_string(k), host);
          scene.CreateNode("Sparkle", item);
        }
        if (withSettings) {
          auto* settings = level->AddComponent<game::LevelSettings>();
          settings->_roadWidth = 2.5f + i;
          settings->_trackSpline = spline;
          settings->_collectiblesHost = host;
        }
        return level;
      });
    }
  }

  void Build() {
    platform::Scene& scene = game.Scene();
    root = scene.CreateNode("Game");
    root->SetActive(false);

    manager = scene.CreateNode("GameManager", root)->AddComponent<game::GameManager>();
    auto tuning = std::make_shared<game::DataGameMain>();
    tuning->_levelUps = {10, 20, 30, 40};  // the shipped asset's fourth threshold
    manager->_gameSettings = tuning;
    manager->_cameraSettings = std::make_shared<game::CameraSettings>();
    processor = scene.CreateNode("Deferred", root)->AddComponent<game::ProcessorDeferredOperation>();
    sounds->soundPacks.push_back({game::SoundClipType::ButtonClicked, {{clickClip, 1}}});
    scene.CreateNode("Initializer", root)->AddComponent<game::ScriptableInitializer>()->_dataHolders = {sounds};

    // UI: a screen canvas at one unit per pixel with the labels and the panels.
    platform::SceneNode* canvasNode = scene.CreateNode("Canvas", root);
    canvasNode->AddComponent<platform::Canvas>()->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
    ui = canvasNode->AddComponent<game::UIManager>();
    mainMenu = MakePanel(scene, "MainMenu", canvasNode);
    progress = MakePanel(scene, "Progress", canvasNode);
    win = MakePanel(scene, "Win", canvasNode);
    failed = MakePanel(scene, "Failed", canvasNode);
    ui->panelMainMenu = mainMenu;
    ui->panelProgress = progress;
    ui->panelLevelWin = win;
    ui->panelLevelFailed = failed;
    levelLabelGO = &platform::CreateUiNode(scene, "LevelLabelFrame", canvasNode)->Node();
    levelLabel = platform::CreateUiNode(scene, "LevelLabel", levelLabelGO)->Node().AddComponent<platform::Text>();
    platform::SceneNode* coinsFrame = &platform::CreateUiNode(scene, "CoinsFrame", canvasNode)->Node();
    coinsLabel = platform::CreateUiNode(scene, "Coins", coinsFrame)->Node().AddComponent<platform::Text>();
    ui->_levelStartLabelGO = levelLabelGO;
    ui->_levelStartLabel = levelLabel;
    ui->_totalCoinsLabel = coinsLabel;

    startButton = MakeButton(scene, "Start", &mainMenu->Node(), kStartButton);
    auto* start = mainMenu->Node().AddComponent<game::PanelStartMenu>();
    start->panel = mainMenu;
    start->buttonStart = startButton;
    nextButton = MakeButton(scene, "Next", &win->Node(), kNextButton);
    auto* next = win->Node().AddComponent<game::PanelWin>();
    next->panel = win;
    next->buttonNext = nextButton;
    restartButton = MakeButton(scene, "Restart", &failed->Node(), kRestartButton);
    auto* restart = failed->Node().AddComponent<game::PanelFailed>();
    restart->panel = failed;
    restart->buttonRestart = restartButton;
    progress->Node().AddComponent<game::PanelProgress>()->panel = progress;

    levels = scene.CreateNode("Levels", root)->AddComponent<game::LevelManagement>();
    for (int i = 0; i < options_.levels; ++i) {
      const bool none = std::find(options_.levelsWithoutTemplate.begin(), options_.levelsWithoutTemplate.end(), i) !=
                        options_.levelsWithoutTemplate.end();
      levels->Levels.push_back({none ? nullptr : game.Templates().Load("Levels/Level" + std::to_string(i))});
    }

    if (options_.camera) AddCamera(root);  // before the heroine in the tree: the order constants still rule
    if (options_.heroine) AddHeroine(root);

    root->SetActive(true);
    manager->levelChangeEvent.Subscribe(this, [this](game::LevelSettings* ls) {
      levelChanges.push_back(ls ? ls->Node().Name() : "(none)");
    });
  }

  WorldOptions options_;
};

}  // namespace game_test
