#include "effects/scene_reveal.h"

#include <algorithm>

#include "game/game_manager.h"
#include "platform/math/math.h"
#include "platform/render/environment.h"
#include "platform/scene/scene.h"

namespace game {

float SceneReveal::Veil() const { return GetScene().System<platform::Environment>().veil; }

void SceneReveal::OnCreate() {
  // Before the first frame is drawn: that frame shows the sky as it is now,
  // and the veil keeps these colours while a level's own sky takes over
  // behind it.
  auto& env = GetScene().System<platform::Environment>();
  env.veil = 1;
  env.veilTop = env.skyTop;
  env.veilHorizon = env.skyHorizon;
  env.veilBottom = env.skyBottom;
}

void SceneReveal::OnAfterFrame() {
  GameManager* gm = GameManager::Current();
  if (!gm || !gm->CurrentLevelSettings()) return;  // nothing to show yet
  auto& env = GetScene().System<platform::Environment>();
  // The first frame with the level draws it under an all but opaque veil:
  // that frame pays for the level's first upload and the driver's shaders.
  const float step = std::min(GetTime().unscaledDeltaTime, MAX_STEP_SECONDS);
  _progress = platform::MoveTowards(_progress, 1.0f, step / REVEAL_SECONDS);
  env.veil = 1.0f - platform::SmoothStep01(_progress);
  if (_progress >= 1.0f) {
    env.veil = 0;
    SetEnabled(false);
  }
}

}  // namespace game
