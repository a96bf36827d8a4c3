/*
 * Derives normalised time, clip sample time and exit-time crossings from a state's elapsed time,
 * which stays unwrapped while looping.
 */
#include "platform/animation/playback_time.h"

#include <algorithm>

namespace platform {

double AdvanceStateTime(double elapsedSeconds, double deltaSeconds, double lengthSeconds, bool loop) {
  const double next = elapsedSeconds + deltaSeconds;
  if (loop && lengthSeconds > 0) return next;
  return std::clamp(next, 0.0, std::max(lengthSeconds, 0.0));
}

float NormalizedStateTime(double elapsedSeconds, double lengthSeconds) {
  return lengthSeconds > 0 ? static_cast<float>(elapsedSeconds / lengthSeconds) : 1.0f;
}

double ClipSampleTime(double elapsedSeconds, double lengthSeconds, bool loop) {
  if (lengthSeconds <= 0) return 0.0;
  if (!loop) return std::clamp(elapsedSeconds, 0.0, lengthSeconds);
  const double wrapped = std::fmod(elapsedSeconds, lengthSeconds);
  // fmod keeps the sign: -0.25 in a one-second clip becomes 0.75.
  return wrapped < 0 ? wrapped + lengthSeconds : wrapped;
}

bool ExitTimeReached(double previousNormalized, double normalized, float exitTime, bool loop) {
  if (!loop || exitTime >= 1.0f) return normalized >= exitTime;
  // The floor changes when the exit time is crossed: for 0.9, moving 0.85 to 0.95 goes from -1 to
  // 0.
  return std::floor(previousNormalized - exitTime) != std::floor(normalized - exitTime);
}

}  // namespace platform
