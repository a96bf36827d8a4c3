// The kinds of short sound cue the game asks for. A cue is requested by kind
// and the sound holder picks one of the recorded variants of that kind.
#pragma once

#include <cstdint>

namespace game {

enum class SoundClipType : uint8_t {
  PlayerHit = 0,        // the heroine runs into a bad item
  ShoeCollected = 1,    // the heroine collects a star item
  VictoryApplause = 2,  // the coach finale reaches its end view
  ButtonClicked = 3,    // start, restart or next button
  ArchGood = 4,         // through the good door of a door pair
  ArchBad = 5,          // through the bad door of a door pair
};

inline constexpr int SOUND_CLIP_TYPE_COUNT = 6;

}  // namespace game
