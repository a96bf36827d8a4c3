// What a thing on the track does to the heroine when she runs into it; the
// argument of PlayerController::Affect that every item, cloud, door and room
// passes.
#pragma once

#include <cstdint>

namespace game {

enum class CollectibleType : uint8_t {
  Star = 0,      // good: progress and coins up
  Food = 1,      // changes how plump she looks
  BadThing = 2,  // bad: progress and coins down
};

}  // namespace game
