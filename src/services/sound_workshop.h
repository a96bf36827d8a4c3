// Makes the sound holder's pending cue packs after start-up, a variant at a
// time within the frame's making budget, so the first frame shows at once and
// every cue is ready a moment later. A pack needed before its turn is
// finished on the spot by the holder itself.
//
// The making budget (shared with the music player): from the second frame
// on, MAKE_SHARE_OF_FRAME of the last frame's time, within MIN and MAX
// milliseconds. A slow machine draws fewer frames, so a fixed slice a frame
// would make the sound ready ever later; a share of the frame keeps the wall
// time to ready about the same (a quarter slower frames for a moment).
#pragma once

#include <memory>

#include "platform/scene/component.h"

namespace platform {
struct Time;
}

namespace game {

class SoundHolder;

inline constexpr double MAKE_SHARE_OF_FRAME = 0.3;
inline constexpr double MAKE_MIN_MILLISECONDS = 2.0;
inline constexpr double MAKE_MAX_MILLISECONDS = 12.0;
// Milliseconds of making this frame may spend; 0 in the first frame.
double MakingBudgetMilliseconds(const platform::Time& time);

class SoundWorkshop : public platform::Component {
 public:
  std::shared_ptr<SoundHolder> holder;  // scene data

 protected:
  void OnFrame() override;
};

}  // namespace game
