// The game's background music: one looping track per level theme, composed
// and rendered in code from the same building blocks as the cues (no audio
// files). Each track is eight bars over a four-chord progression: drums,
// bass, a soft pad, an arpeggio and a lead melody, placed across the stereo
// field, with the lead's echo bouncing between the sides. Notes that ring
// past the loop's end are folded onto its start and the filters and echoes
// are run round the loop twice, so the last sample leads into the first as
// any two neighbouring samples do: the loop has no seam.
//
// Themes: "meadow" (bright glockenspiel and marimba), "sunset" (slow, warm
// pad and soft keys), "beach" (offbeat plucks and steel-drum lead), "candy"
// (bouncy pulse lead over four-on-the-floor), "forest" (minor key, flute and
// pizzicato). An unknown theme plays "meadow".
//
// Output: stereo 44.1 kHz, peak at kMusicPeak, made a slice at a time
// through MakeMusicMaker so start-up never waits for it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_maker.h"

namespace content {

inline constexpr float kMusicPeak = 0.5f;  // of full scale; the player's volume sets the mix under the cues

// ---- themes ----
std::span<const std::string_view> MusicThemes();
bool IsMusicTheme(std::string_view theme);
float MusicLoopSeconds(std::string_view theme);  // the loop's length

// ---- making ----
// A maker of the theme's loop (named "music.<theme>"), a slice per call.
std::unique_ptr<platform::ClipMaker> MakeMusicMaker(std::string_view theme);
// The whole loop at once (tests, tools).
std::shared_ptr<const platform::AudioClip> MakeMusic(std::string_view theme);

}  // namespace content
