// Time arithmetic of a playing animation state, kept apart from the animator
// so its edge cases (loop wrap, holding at the end of a one-shot clip, events
// crossed by a long frame, exit times of looping states) can be checked with
// tables. State time is elapsed seconds of clip time since the state was
// entered; it keeps growing while a state loops, so "which cycle" is known.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace platform {

// One step never fires more loop cycles of a state's events than this. Only a
// clip far shorter than a frame played at an absurd speed gets there; the
// earliest cycles of that step are the ones dropped.
inline constexpr int MAX_EVENT_CYCLES_PER_STEP = 64;

// ---- state time ----

// Elapsed seconds after moving by `deltaSeconds` (negative plays backwards).
// A looping state runs on freely; a one-shot one holds inside [0, length].
double AdvanceStateTime(double elapsedSeconds, double deltaSeconds, double lengthSeconds, bool loop);

// Elapsed over length: 1 per play, past 1 while looping. A state without
// length (no clip, or a single pose) reads 1: it is always at its end.
float NormalizedStateTime(double elapsedSeconds, double lengthSeconds);

// Clip time to sample: elapsed wrapped into [0, length) when looping,
// clamped to [0, length] otherwise.
double ClipSampleTime(double elapsedSeconds, double lengthSeconds, bool loop);

// Whether a transition's exit time lets it fire after the state moved from
// `previousNormalized` to `normalized` this step. A one-shot state, or an
// exit time of 1 or more, is reached once the time gets there and stays
// reached; a fractional exit time of a looping state is met only on the step
// that crosses it in some cycle (so "leave at 0.9" waits for the next 0.9).
bool ExitTimeReached(double previousNormalized, double normalized, float exitTime, bool loop);

// ---- events ----

// Calls visit(i) for each event i (times sorted ascending, clip seconds)
// crossed when state time moves from `from` to `to`, in playback order and
// once per loop cycle. The range is (from, to] going forwards and [to, from)
// going backwards; `includeFrom` also takes events exactly at `from` (the
// entry point of a state). Stops early, returning false, when visit does.
template <class Visit>
bool VisitCrossedEvents(std::span<const float> times, double lengthSeconds, bool loop, double from, double to,
                        bool includeFrom, Visit&& visit) {
  if (times.empty()) return true;
  const bool forward = to >= from;
  auto inRange = [&](double t) {
    if (t == from) return includeFrom;
    return forward ? (t > from && t <= to) : (t < from && t >= to);
  };
  auto visitCycle = [&](double offset) {
    if (forward) {
      for (size_t i = 0; i < times.size(); ++i)
        if (inRange(offset + times[i]) && !visit(i)) return false;
    } else {
      for (size_t i = times.size(); i-- > 0;)
        if (inRange(offset + times[i]) && !visit(i)) return false;
    }
    return true;
  };
  if (!loop || lengthSeconds <= 0) return visitCycle(0.0);

  const double first = std::floor(from / lengthSeconds);
  const double last = std::floor(to / lengthSeconds);
  if (forward) {
    for (double k = std::max(first, last - (MAX_EVENT_CYCLES_PER_STEP - 1)); k <= last; ++k)
      if (!visitCycle(k * lengthSeconds)) return false;
  } else {
    for (double k = first; k >= std::max(last, first - (MAX_EVENT_CYCLES_PER_STEP - 1)); --k)
      if (!visitCycle(k * lengthSeconds)) return false;
  }
  return true;
}

}  // namespace platform
