// Building blocks for the game's sound cues. The game ships no sound files:
// every chime, pop and fanfare is rendered from these at start-up, so they
// must be cheap, deterministic for a seed, and clean (band-limited edges, no
// clicks, no DC). Sample buffers are mono float at kSampleRateHz; times are in
// seconds, frequencies in Hz, gains linear. The maths is in small pure
// functions so tests can check them with tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/random.h"

namespace content {

inline constexpr int kSampleRateHz = 44100;

using Samples = std::vector<float>;

// ---- oscillators ----
// `phase` in cycles (one period per 1.0); `dt` is the phase step per sample
// (hz / sample rate), used to round off the steps of square and saw so high
// notes do not alias into harsh whistles.
enum class Wave { Sine, Triangle, Square, Saw, Noise };
float SineWave(double phase);
float TriangleWave(double phase);
float SquareWave(double phase, double dt, float duty = 0.5f);
float SawWave(double phase, double dt);
float PolyBlep(double t, double dt);  // band-limited step correction near a discontinuity

// ---- pitch ----
float MidiToHz(float note);                  // 69 = A4 = 440 Hz
float SemitonesToRatio(float semitones);
float MajorScaleHz(float rootHz, int degree);  // degree 0 = root, 7 = octave up, -1 = leading tone below
float PentatonicHz(float rootHz, int degree);  // major pentatonic, 5 degrees per octave
// Exponential glide: the frequency `t` seconds into a sweep of `seconds` from
// startHz to endHz; holds endHz after the sweep.
float SweepHz(float startHz, float endHz, float t, float seconds);

// ---- envelopes ----
// Attack is linear; decay and release curve like a struck or plucked sound,
// and every stage ends exactly on its target, so no envelope ever jumps.
struct Adsr {
  float attackSeconds = 0.005f;
  float decaySeconds = 0.1f;
  float sustainLevel = 0.7f;  // 0..1
  float releaseSeconds = 0.1f;

  // Level `t` seconds after note-on for a note released at `holdSeconds`.
  float Level(float t, float holdSeconds) const;
};
// A percussive envelope: rises in attackSeconds, then falls to zero over decaySeconds.
Adsr Percussive(float attackSeconds, float decaySeconds);
// 1 at t = 0 falling to exactly 0 at t = length, shaped like exp(-t / tau).
float DecayToZero(float t, float tau, float length);

// ---- filters ----
class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(float cutoffHz = 1000) { SetCutoff(cutoffHz); }
  void SetCutoff(float cutoffHz);
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1;
  float y_ = 0;
};

// Two-pole state-variable filter (trapezoidal form): stable while the cutoff
// sweeps every sample, which is what whooshes and wah notes need.
class StateVariableFilter {
 public:
  struct Out {
    float low, band, high;
  };
  StateVariableFilter(float cutoffHz = 1000, float q = 0.707f) { Set(cutoffHz, q); }
  void Set(float cutoffHz, float q);
  Out Process(float x);

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
  float ic1_ = 0, ic2_ = 0;
};

void LowPass(Samples& s, float cutoffHz);   // one pole
void HighPass(Samples& s, float cutoffHz);  // one pole
// Resonant low-pass whose cutoff glides from startHz to endHz across the
// buffer: the "wah" of a muted horn.
void SweptLowPass(Samples& s, float startHz, float endHz, float q);

// ---- rendering into a buffer ----
// Every Add* mixes into `out`, growing it to fit; nothing is overwritten.
struct Note {
  Wave wave = Wave::Sine;
  float startSeconds = 0;
  float holdSeconds = 0.1f;  // until release; the note lasts hold + release
  float startHz = 440;
  float endHz = 0;           // 0 = no sweep
  float sweepSeconds = 0;    // 0 = across the whole note
  float gain = 0.5f;
  float duty = 0.5f;         // square only
  float vibratoHz = 0;
  float vibratoCents = 0;    // depth; fades in over the first half of the note
  Adsr envelope;
};
void AddNote(Samples& out, const Note& note, platform::Random& random);

// A struck bell: inharmonic partials, the higher ones dying faster, plus a
// short bright strike. `decaySeconds` is the time constant of the fundamental.
void AddBell(Samples& out, float startSeconds, float hz, float gain, float decaySeconds, platform::Random& random);

// Noise through a band-pass whose centre glides from startHz to endHz
// (exponentially), under an envelope.
struct NoiseSweep {
  float startSeconds = 0;
  float holdSeconds = 0.2f;
  float startHz = 500;
  float endHz = 2000;
  float q = 1.0f;
  float gain = 0.5f;
  Adsr envelope;
};
void AddNoiseSweep(Samples& out, const NoiseSweep& sweep, platform::Random& random);

// ---- mixing ----
void MixInto(Samples& out, const Samples& in, float atSeconds, float gain = 1);  // grows `out` to fit

// ---- loops ----
// For sounds that repeat without a seam: notes ringing past the loop's end
// are folded onto its start, and filters run round the loop (settled on its
// last second first) so the last sample flows into the first.
void FoldIntoLoop(Samples& s, size_t loopSamples);  // then s.size() == loopSamples
void LoopedLowPass(Samples& s, float cutoffHz);     // one pole
void LoopedHighPass(Samples& s, float cutoffHz);    // one pole

// ---- effects and finishing ----
// A damped feedback delay; the buffer grows by tailSeconds to let it ring.
void Echo(Samples& s, float delaySeconds, float feedback, float dampHz, float tailSeconds);
void SoftClip(Samples& s, float drive);  // tanh, scaled so a full-scale peak stays put
void RemoveDc(Samples& s);               // high-pass at 20 Hz, then the remaining mean
void Fade(Samples& s, float inSeconds, float outSeconds);  // raised-cosine ends, exactly 0 at both
void NormalisePeak(Samples& s, float peak);
// Cuts the tail where it stays below `floor` (relative to the peak), keeping
// at least minSeconds and at most maxSeconds.
void TrimTail(Samples& s, float floor, float minSeconds, float maxSeconds);

float Peak(const Samples& s);
float Mean(const Samples& s);

// The finishing chain every cue goes through: DC removal, trim, fades and a
// peak; the result is what the device plays.
struct Finish {
  float peak = 0.8f;  // <= 0.9, leaves room when cues overlap
  float fadeInSeconds = 0.002f;
  float fadeOutSeconds = 0.012f;
  float minSeconds = 0.05f;
  float maxSeconds = 1.5f;
  float softClipDrive = 0;  // 0 = none
};
std::shared_ptr<const platform::AudioClip> MakeClip(std::string name, Samples samples, const Finish& finish);

}  // namespace content
