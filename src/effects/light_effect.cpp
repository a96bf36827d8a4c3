/*
 * Drives the node's uniform scale from a progress value that OnEnable resets and OnFrame advances.
 */
#include "effects/light_effect.h"

#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"

namespace game {

void LightEffect::OnEnable() {
  Node().SetLocalScale({START_SIZE, START_SIZE, START_SIZE});
  _size = 0;
}

void LightEffect::OnFrame() {
  _size = platform::MoveTowards(_size, 1, GetTime().deltaTime * SPEED);
  // Half way, at _size 0.5, the scale is 0.1 + 0.9 * 0.5 = 0.55.
  const float s = START_SIZE + (1 - START_SIZE) * _size;
  Node().SetLocalScale({s, s, s});
  if (_size >= 1) Node().SetActive(false);
}

}  // namespace game
