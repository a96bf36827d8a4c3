#include "services/sound_workshop.h"

#include "platform/scene/time.h"
#include "services/sound_holder.h"

namespace game {

void SoundWorkshop::OnFrame() {
  // The first frame is left alone: it is the one the player waits for.
  if (holder && GetTime().frameCount > 1) holder->MakeNextSound();
}

}  // namespace game
