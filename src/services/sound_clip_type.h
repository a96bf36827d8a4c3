// The kinds of short sound cue the game asks for. A cue is requested by kind
// and the sound holder picks one of the recorded variants of that kind. The
// first six are the run's own; the rest give the finales their sound.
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
  // ---- finales ----
  GatesOpen = 6,        // a gate of the security post starts to swing open
  GatesClose = 7,       // a gate swings shut (the castle's, behind her)
  GuardsStop = 8,       // the guards step in front of her
  LadderStair = 9,      // each stair she climbs (variant i climbs the scale)
  CastleDoor = 10,      // the castle's gates open for her
  Dance = 11,           // the dance in the castle hall
  VictoryFanfare = 12,  // a level is won
  FailSting = 13,       // a level is lost
  CoachRoll = 14,       // the coach's rolling, looped; its pitch follows the speed
  MultiplierTick = 15,  // each division of the multiplier strip reached
  CoinCount = 16,       // a step of the final bar's coin count-up
  CoinsLand = 17,       // the flying coins reach the counter
  Confetti = 18,        // a burst of confetti
  ShoeSparkle = 19,     // the magic shoe's flight
};

inline constexpr int SOUND_CLIP_TYPE_COUNT = 20;

}  // namespace game
