// The game's sound cues, synthesised. Each kind comes in variants so a burst
// of pickups or steps does not repeat one sample machine-gun style; a variant
// is fixed by (kind, index, seed), so variant 2 is the same whether 3 or 8 were
// asked for, and the same on every device. All cues are mono 44.1 kHz,
// 0.05 to 3 s long, start and end at silence and peak at or below 0.9;
// a looping kind (the coach's roll) instead runs seamlessly into its start.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace content {

enum class CueKind {
  Chime,      // collect: bright bell, pitches on a major scale (variant i climbs the scale)
  Pop,        // bubble or balloon pop: quick rising blip
  Whoosh,     // swipe or dash: band-passed noise sweep
  Buzz,       // wrong move, bad pickup: low detuned buzz
  Clap,       // applause hit
  DoorOpen,   // thump, swish and a rising tone
  Sparkle,    // transformation shimmer: a rising cascade of tiny bells
  Fanfare,    // short victory flourish
  FailSting,  // descending sad horn
  Click,      // UI button
  Coin,       // coin counter tick (variant i climbs the scale)
  Step,       // soft footstep
  // ---- finales ----
  GateSwing,  // a barred gate swinging open: a hinge's glide and a bright unlatch
  GateShut,   // a gate closing: a heavy wooden clunk with a latch
  GuardHalt,  // the guards step in: two stamped low brass stabs, "dun-DUN"
  Stair,      // one stair climbed: a marimba note (variant i climbs the scale)
  CastleDoor, // the great doors: a deep boom, a rising swell and a bright chord
  Dance,      // the hall's dance: a two-bar waltz with claps, about 2.5 s
  Tick,       // multiplier division: a bright tick and bell (variant i climbs)
  CoinsLand,  // the coins arrive: a shower of coin chimes settling on a bell
  Confetti,   // a confetti burst: a pop and a crackle of paper
  Roll,       // the coach rolling: wheels rumbling and hooves, a seamless loop
};

inline constexpr CueKind kAllCueKinds[] = {
    CueKind::Chime,    CueKind::Pop,       CueKind::Whoosh,    CueKind::Buzz,  CueKind::Clap,       CueKind::DoorOpen,
    CueKind::Sparkle,  CueKind::Fanfare,   CueKind::FailSting, CueKind::Click, CueKind::Coin,       CueKind::Step,
    CueKind::GateSwing, CueKind::GateShut, CueKind::GuardHalt, CueKind::Stair, CueKind::CastleDoor, CueKind::Dance,
    CueKind::Tick,     CueKind::CoinsLand, CueKind::Confetti,  CueKind::Roll};

// True for the kinds made to loop (no fades at their ends; the end runs into
// the start).
bool IsLoopingCue(CueKind kind);

const char* CueKindName(CueKind kind);  // "chime", "door_open", ...

// ---- making cues ----
// One variant (index >= 0); named "<kind>.<index>".
std::shared_ptr<const platform::AudioClip> MakeCue(CueKind kind, int variant, uint64_t seed);
// Variants 0 .. count-1; empty for count <= 0.
std::vector<std::shared_ptr<const platform::AudioClip>> MakeCueVariants(CueKind kind, int count, uint64_t seed);

}  // namespace content
