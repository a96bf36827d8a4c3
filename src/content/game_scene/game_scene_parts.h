// The pieces BuildGameScene puts together, one file each: the heroine, the
// camera rig and the UI. Each builds under `parent` and fills in the scene
// data of its components; none of them knows the others.
#pragma once

#include <memory>

namespace platform {
class AnimatorController;
class Scene;
class SceneNode;
}  // namespace platform

namespace game {
class CameraController;
class PlayerController;
class UIManager;
}  // namespace game

namespace content {

// ---- heroine (game_scene_heroine.cpp) ----
// Her node tagged "Player" with a capsule collider, the PlayerController
// with her four look models, the materials of the transformation and the
// world-space coin counter above her head.
game::PlayerController* BuildHeroine(platform::Scene& scene, platform::SceneNode* parent);
// Her coin counter and the progress bar under `sceneRoot` step out of the
// way of choices and finales, the counter facing the camera (HeadDisplays).
void AttachHeadDisplays(platform::SceneNode& heroine, platform::SceneNode& sceneRoot);

// ---- camera (game_scene_camera.cpp) ----
// The rig with the CameraController and its child camera.
game::CameraController* BuildCameraRig(platform::Scene& scene, platform::SceneNode* parent);

// ---- UI (game_scene_ui.cpp) ----
// The screen canvas with the UIManager: the steering surface at the back,
// the play HUD, the level label and the coin counter, the main menu, the
// win panel and the fail panel.
game::UIManager* BuildGameUi(platform::Scene& scene, platform::SceneNode* parent, bool showFps);
// States "Panel In" and "Panel Out" animating a panel's group alpha and
// scale; one controller shared by every panel.
std::shared_ptr<const platform::AnimatorController> PanelFadeController();

// ---- pause, settings and map (game_scene_popups.cpp) ----
// A canvas above every other panel with the pause overlay, the settings
// card and the level map, and the PauseMenu, SettingsPanel and LevelMap
// that drive them; the pause button goes on the play HUD, the settings and
// map buttons on the main menu.
void BuildPopups(platform::Scene& scene, platform::SceneNode* canvas, platform::SceneNode* playHud,
                 platform::SceneNode* mainMenu);

}  // namespace content
