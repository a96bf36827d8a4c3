// Writes a clip (mono or stereo) as a 16-bit PCM WAV so a synthesised cue can be listened to
// in any player while tuning the sounds. Never read back by the game.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"

namespace content {

// False (logged under "audio" with the path and the reason) when the file
// cannot be written; samples beyond -1..1 are clamped.
bool WriteWav(const std::string& path, const platform::AudioClip& clip);

}  // namespace content
