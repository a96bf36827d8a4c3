// The click every button of the game's screens makes.
#pragma once

#include "services/sound_holder.h"

namespace game {

inline void PlayButtonClick() {
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(SoundClipType::ButtonClicked);
}

}  // namespace game
