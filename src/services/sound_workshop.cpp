#include "services/sound_workshop.h"

#include <algorithm>
#include <chrono>

#include "platform/scene/time.h"
#include "services/sound_holder.h"

namespace game {

double MakingBudgetMilliseconds(const platform::Time& time) {
  // The first frame is left alone: it is the one the player waits for.
  if (time.frameCount <= 1) return 0;
  return std::clamp(1000.0 * time.unscaledDeltaTime * MAKE_SHARE_OF_FRAME, MAKE_MIN_MILLISECONDS,
                    MAKE_MAX_MILLISECONDS);
}

void SoundWorkshop::OnFrame() {
  if (!holder) return;
  const double budget = MakingBudgetMilliseconds(GetTime());
  if (budget <= 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  while (holder->MakeNextSound())
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budget) break;
}

}  // namespace game
