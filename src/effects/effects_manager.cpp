#include "effects/effects_manager.h"

namespace game {

EffectsManager* EffectsManager::_current = nullptr;

EffectsManager::~EffectsManager() {
  if (_current == this) _current = nullptr;
}

EffectsManager* EffectsManager::Current() { return _current; }

void EffectsManager::OnCreate() { _current = this; }

}  // namespace game
