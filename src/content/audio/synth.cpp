/*
 * Turns note, bell and noise descriptions into samples and finishes them as clips. A render call
 * works out its start and length in samples, grows the buffer if needed and adds its sound to what
 * is already there, so layers pile up in one buffer. Oscillators take a phase counted in cycles,
 * envelopes take seconds, and filters carry state from sample to sample, so a buffer has to be run
 * through them in order. Noise comes from the caller's generator, so changing the order of render
 * calls changes the numbers each sound gets. A finished buffer then goes either through the loop
 * helpers, which join its end to its start, or through the one-shot chain that shapes, trims,
 * fades and scales it.
 */
#include "content/audio/synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace content {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// At 44.1 kHz this is 19845 Hz: filter cutoffs are clamped to it, and bell partials at or above it
// are skipped.
constexpr float kNyquistGuard = 0.45f;  // filters and partials stay below this fraction of the rate
constexpr float kCurveSteepness = 4.6f;  // exp(-4.6) ~ 1%: the decay stages look exponential
constexpr size_t kSweepUpdateSamples = 8;  // a swept filter's coefficients change this often (0.18 ms)

// Rounds to the nearest sample; zero and negative times give 0, since a negative value must not
// reach the unsigned cast.
size_t ToSamples(float seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kSampleRateHz)); }

// A buffer grown past its room doubles, which for a music bus (seconds of
// samples with a note ringing past the loop's end) would hold twice the
// loop; past a second's worth it grows by a second at a time instead.
void GrowTo(Samples& s, size_t size) {
  // Never shrinks, so a short sound added early in a long buffer leaves the rest alone.
  if (s.size() >= size) return;
  constexpr size_t kStep = static_cast<size_t>(kSampleRateHz);
  if (size > s.capacity()) s.reserve(std::max(size, std::min(2 * s.capacity(), s.capacity() + kStep)));
  s.resize(size, 0.0f);
}

// exp-shaped fall from 1 at x = 0 to exactly 0 at x = 1.
float Fall(float x) {
  // The raw exponential would stop at about 1%, an audible step, so that remainder is subtracted
  // and the rest rescaled. Halfway, exp(-2.3) is about 0.100, which becomes about 0.091.
  if (x <= 0) return 1;
  if (x >= 1) return 0;
  static const float floor = std::exp(-kCurveSteepness);
  return (std::exp(-kCurveSteepness * x) - floor) / (1 - floor);
}

float Noise(platform::Random& random) { return random.Value() * 2.0f - 1.0f; }

// An envelope read every kEnvelopeBlock samples and joined by straight lines
// (0.36 ms apart, far finer than any stage): its exp() per sample was most of
// what a note cost. Samples are asked for in order.
class EnvelopeReader {
 public:
  static constexpr size_t kEnvelopeBlock = 16;
  EnvelopeReader(const Adsr& envelope, float holdSeconds) : envelope_(envelope), hold_(holdSeconds) {}
  float At(size_t i) {
    // The first test also covers sample 0, where blockStart_ already matches but no level has been
    // read yet. The range tests recompute the line if a caller skips ahead or goes back.
    if (i % kEnvelopeBlock == 0 || i < blockStart_ || i >= blockStart_ + kEnvelopeBlock) {
      blockStart_ = i - i % kEnvelopeBlock;
      from_ = Level(blockStart_);
      slope_ = (Level(blockStart_ + kEnvelopeBlock) - from_) / kEnvelopeBlock;
    }
    return from_ + slope_ * static_cast<float>(i - blockStart_);
  }

 private:
  float Level(size_t i) const { return envelope_.Level(static_cast<float>(i) / kSampleRateHz, hold_); }
  // Held by reference, so the envelope has to outlive the reader.
  const Adsr& envelope_;
  float hold_;
  size_t blockStart_ = 0;
  float from_ = 0, slope_ = 0;
};

}  // namespace

// ---- oscillators ----

float SineWave(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }

// Phase 0 gives t = 0.25 and the value 0, phase 0.25 gives the peak of 1, and phase 0.75 wraps to
// t = 0 and gives -1.
float TriangleWave(double phase) {
  // Starts at 0 rising, like the sine, so a note can begin without a step.
  double t = std::fmod(phase + 0.25, 1.0);
  // fmod keeps the sign of its input, so a negative phase has to be moved up into 0..1.
  if (t < 0) t += 1;
  return static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
}

// A correction for a jump of height 2 at t = 0, spread over one sample step dt on each side to
// reduce aliasing. It rises from 0 to 1 just before the jump, restarts at -1 on it and returns to
// 0, so adding it makes a rising edge pass through the middle. t must be within 0..1.
float PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    const double x = t / dt;
    return static_cast<float>(x + x - x * x - 1);
  }
  if (t > 1 - dt) {
    const double x = (t - 1) / dt;
    return static_cast<float>(x * x + x + x + 1);
  }
  return 0;
}

// Each edge gets its own correction, added for the rise at 0 and subtracted for the drop at duty.
// `fall` is the phase since the drop: with duty 0.25, t = 0.3 gives 1.05, wrapped to 0.05.
float SquareWave(double phase, double dt, float duty) {
  double t = phase - std::floor(phase);
  float v = t < duty ? 1.0f : -1.0f;
  double fall = t + 1.0 - duty;
  fall -= std::floor(fall);
  return v + PolyBlep(t, dt) - PolyBlep(fall, dt);
}

// The saw jumps down at the wrap, so the correction is subtracted.
float SawWave(double phase, double dt) {
  const double t = phase - std::floor(phase);
  return static_cast<float>(2 * t - 1) - PolyBlep(t, dt);
}

// ---- pitch ----

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float SemitonesToRatio(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

namespace {
// Degrees below the root need division that rounds down, which C++ integer division does not do.
// In a seven-note scale, degree -1 gives octave -1 and index 6, so -12 + 11 is one semitone under
// the root.
float ScaleHz(float rootHz, int degree, const int* steps, int perOctave) {
  const int octave = degree >= 0 ? degree / perOctave : -((-degree + perOctave - 1) / perOctave);
  const int index = degree - octave * perOctave;
  return rootHz * SemitonesToRatio(static_cast<float>(12 * octave + steps[index]));
}
}  // namespace

float MajorScaleHz(float rootHz, int degree) {
  static constexpr int kSteps[] = {0, 2, 4, 5, 7, 9, 11};
  return ScaleHz(rootHz, degree, kSteps, 7);
}

float PentatonicHz(float rootHz, int degree) {
  static constexpr int kSteps[] = {0, 2, 4, 7, 9};
  return ScaleHz(rootHz, degree, kSteps, 5);
}

// Equal times cover equal musical intervals: from 200 to 800 Hz, halfway is 400 Hz. The end test
// comes first so that a zero-length sweep lands on endHz without dividing by zero. A ratio needs
// positive frequencies; without them startHz holds until the end.
float SweepHz(float startHz, float endHz, float t, float seconds) {
  if (seconds <= 0 || t >= seconds) return endHz;
  if (t <= 0 || startHz <= 0 || endHz <= 0) return startHz;
  return startHz * std::pow(endHz / startHz, t / seconds);
}

// ---- envelopes ----

float Adsr::Level(float t, float holdSeconds) const {
  // The level while the note is still held. With no attack the second test cannot pass, so nothing
  // is divided by zero.
  const auto held = [this](float u) {
    if (u <= 0) return 0.0f;
    if (u < attackSeconds) return u / attackSeconds;
    if (decaySeconds <= 0) return sustainLevel;
    return sustainLevel + (1 - sustainLevel) * Fall((u - attackSeconds) / decaySeconds);
  };
  if (t < holdSeconds) return held(t);
  if (releaseSeconds <= 0) return 0;
  // The release starts from the level reached at the hold's end, not from the sustain level. With
  // a 0.1 s attack and a 0.05 s hold it falls from 0.5, so a short note has no jump.
  return held(holdSeconds) * Fall((t - holdSeconds) / releaseSeconds);
}

// With no sustain and no release, the hold passed to Level has to last at least attack plus decay,
// or the sound is cut off before it reaches zero.
Adsr Percussive(float attackSeconds, float decaySeconds) { return {attackSeconds, decaySeconds, 0.0f, 0.0f}; }

float DecayToZero(float t, float tau, float length) {
  if (t <= 0) return 1;
  // Catches a zero length before the division below, where 1 - floor would be 0.
  if (t >= length || tau <= 0) return 0;
  const float floor = std::exp(-length / tau);
  return (std::exp(-t / tau) - floor) / (1 - floor);
}

// ---- filters ----

void OnePoleLowPass::SetCutoff(float cutoffHz) {
  const float hz = std::clamp(cutoffHz, 1.0f, kNyquistGuard * kSampleRateHz);
  a_ = 1.0f - std::exp(static_cast<float>(-kTwoPi * hz / kSampleRateHz));
}

// Changes the coefficients only and leaves the filter's memory alone, so the cutoff can move in
// mid-signal. The clamp keeps tan() away from half the sample rate, where it runs to infinity, and
// the floor on q keeps k_ at 10 or less.
void StateVariableFilter::Set(float cutoffHz, float q) {
  const float hz = std::clamp(cutoffHz, 10.0f, kNyquistGuard * kSampleRateHz);
  const float g = std::tan(static_cast<float>(std::numbers::pi * hz / kSampleRateHz));
  k_ = 1.0f / std::max(q, 0.1f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// Call once per sample: ic1_ and ic2_ are the memory the next call builds on. The three outputs
// are tied together, as low + k_ * band + high gives back x.
StateVariableFilter::Out StateVariableFilter::Process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

void LowPass(Samples& s, float cutoffHz) {
  OnePoleLowPass lp(cutoffHz);
  for (float& v : s) v = lp.Process(v);
}

void HighPass(Samples& s, float cutoffHz) {
  OnePoleLowPass lp(cutoffHz);
  for (float& v : s) v -= lp.Process(v);
}

// The sweep lasts as long as the buffer, so any silent tail already in it slows the glide.
void SweptLowPass(Samples& s, float startHz, float endHz, float q) {
  StateVariableFilter f(startHz, q);
  const float seconds = static_cast<float>(s.size()) / kSampleRateHz;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % kSweepUpdateSamples == 0) f.Set(SweepHz(startHz, endHz, static_cast<float>(i) / kSampleRateHz, seconds), q);
    s[i] = f.Process(s[i]).low;
  }
}

// ---- rendering into a buffer ----

void AddNote(Samples& out, const Note& note, platform::Random& random) {
  const float total = note.holdSeconds + note.envelope.releaseSeconds;
  const size_t begin = ToSamples(note.startSeconds);
  const size_t count = ToSamples(total);
  GrowTo(out, begin + count);
  const float endHz = note.endHz > 0 ? note.endHz : note.startHz;
  // The exponential glide as a constant ratio per sample (pow once, not per sample).
  const size_t sweepSamples = std::max<size_t>(1, ToSamples(note.sweepSeconds > 0 ? note.sweepSeconds : total));
  const double sweepStep = std::pow(static_cast<double>(endHz) / note.startHz, 1.0 / sweepSamples);
  double glideHz = note.startHz;
  double phase = 0;
  EnvelopeReader envelope(note.envelope, note.holdSeconds);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRateHz;
    // Past the glide the exact endHz is used, so rounding built up in the running product does not
    // detune the held pitch.
    double hz = i < sweepSamples ? glideHz : endHz;
    glideHz *= sweepStep;
    if (note.vibratoCents != 0 && note.vibratoHz > 0) {
      // Vibrato deepens from nothing to full depth by the middle of the note. 1200 cents make an
      // octave, so 20 cents scale the pitch by up to about 1.012.
      const float depth = note.vibratoCents * std::min(1.0f, t / (0.5f * total));
      hz *= std::exp2(depth / 1200.0f * SineWave(note.vibratoHz * t));
    }
    // The cap at half the sample rate also means that the single subtraction below is enough to
    // keep phase under 1.
    const double dt = std::min(hz / kSampleRateHz, 0.5);
    float v = 0;
    switch (note.wave) {
      case Wave::Sine: v = SineWave(phase); break;
      case Wave::Triangle: v = TriangleWave(phase); break;
      case Wave::Square: v = SquareWave(phase, dt, note.duty); break;
      case Wave::Saw: v = SawWave(phase, dt); break;
      case Wave::Noise: v = Noise(random); break;
    }
    out[begin + i] += note.gain * envelope.At(i) * v;
    // Phase is accumulated rather than computed from time, so a change of pitch bends the wave
    // without a jump.
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
}

void AddBell(Samples& out, float startSeconds, float hz, float gain, float decaySeconds, platform::Random& random) {
  // Partials of a small bright bell: ratios, levels, and how fast each dies
  // relative to the fundamental.
  struct Partial {
    float ratio, level, decay;
  };
  static constexpr Partial kPartials[] = {{1.0f, 1.0f, 1.0f},   {2.0f, 0.45f, 0.6f},  {2.76f, 0.3f, 0.45f},
                                          {4.07f, 0.15f, 0.3f}, {5.4f, 0.1f, 0.22f}, {8.93f, 0.05f, 0.12f}};
  constexpr float kAttackSeconds = 0.0015f;
  constexpr float kLengthInTaus = 4.0f;  // each partial is rendered until it has fallen to zero
  const size_t begin = ToSamples(startSeconds);
  for (const Partial& p : kPartials) {
    const float f = hz * p.ratio;
    // A 2500 Hz bell loses its 8.93 partial, which would be at 22325 Hz and fold back as a false
    // tone.
    if (f >= kNyquistGuard * kSampleRateHz) continue;
    const float tau = decaySeconds * p.decay;
    const float length = tau * kLengthInTaus;
    const size_t count = ToSamples(length);
    GrowTo(out, begin + count);
    // The sine and the decay as rotations/products per sample: a bell is
    // thousands of samples per partial and start-up time matters on a phone.
    const double w = kTwoPi * f / kSampleRateHz;
    const double cosW = std::cos(w), sinW = std::sin(w);
    const double fall = std::exp(-1.0 / (static_cast<double>(tau) * kSampleRateHz));
    const double floor = std::exp(-static_cast<double>(length) / tau);
    // (re, im) is a point turned by w each sample; im is the sine and starts at 0, so the partial
    // begins without a click. Doubles keep the error of thousands of products small.
    double re = 1, im = 0, decay = 1;
    for (size_t i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kSampleRateHz;
      const float attack = std::min(1.0f, t / kAttackSeconds);
      // Subtracting the floor, about 0.018 after four time constants, brings the partial down to
      // zero at its end; max() stops rounding from taking it below.
      const double level = std::max(0.0, (decay - floor) / (1 - floor));
      out[begin + i] += static_cast<float>(gain * p.level * attack * level * im);
      const double nextRe = re * cosW - im * sinW;
      im = re * sinW + im * cosW;
      re = nextRe;
      decay *= fall;
    }
  }
  // The strike: a few milliseconds of bright noise.
  StateVariableFilter bright(std::min(hz * 3, 9000.0f), 0.8f);
  const size_t strike = ToSamples(0.004f);
  GrowTo(out, begin + strike);
  for (size_t i = 0; i < strike; ++i) {
    const float t = static_cast<float>(i) / kSampleRateHz;
    // The 0.5 ms attack and 3.5 ms decay add up to the 4 ms hold, so the strike dies away just as
    // its samples run out.
    out[begin + i] += 0.12f * gain * Percussive(0.0005f, 0.0035f).Level(t, 0.004f) * bright.Process(Noise(random)).high;
  }
}

// Works like a noise note, but takes the filter's band output, so the moving centre frequency is
// heard as the pitch. The glide covers hold and release together.
void AddNoiseSweep(Samples& out, const NoiseSweep& sweep, platform::Random& random) {
  const float total = sweep.holdSeconds + sweep.envelope.releaseSeconds;
  const size_t begin = ToSamples(sweep.startSeconds);
  const size_t count = ToSamples(total);
  GrowTo(out, begin + count);
  StateVariableFilter filter(sweep.startHz, sweep.q);
  EnvelopeReader envelope(sweep.envelope, sweep.holdSeconds);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRateHz;
    if (i % kSweepUpdateSamples == 0) filter.Set(SweepHz(sweep.startHz, sweep.endHz, t, total), sweep.q);
    out[begin + i] += sweep.gain * envelope.At(i) * filter.Process(Noise(random)).band;
  }
}

// ---- mixing ----

void MixInto(Samples& out, const Samples& in, float atSeconds, float gain) {
  // `in` has to be a different buffer from `out`, since growing `out` would change the size the
  // loop below reads.
  const size_t begin = ToSamples(atSeconds);
  GrowTo(out, begin + in.size());
  for (size_t i = 0; i < in.size(); ++i) out[begin + i] += gain * in[i];
}

// ---- loops ----

namespace {
template <class Filter>
void RunLooped(Samples& s, Filter&& filter) {
  // Runs up to the last second through the filter and discards the results, so that the real pass
  // starts with the memory it would have on coming round the loop. The filter must therefore keep
  // its state between calls.
  const size_t warm = std::min(s.size(), static_cast<size_t>(kSampleRateHz));
  for (size_t i = s.size() - warm; i < s.size(); ++i) filter(s[i]);
  for (float& v : s) v = filter(v);
}
}  // namespace

// Fold before using the looped filters, which take the whole buffer as the loop. With 100 loop
// samples, sample 250 is added to sample 50; a buffer that is too short is padded with silence.
void FoldIntoLoop(Samples& s, size_t loopSamples) {
  if (loopSamples == 0) {
    s.clear();
    return;
  }
  for (size_t i = loopSamples; i < s.size(); ++i) s[i % loopSamples] += s[i];
  s.resize(loopSamples, 0.0f);
}

void LoopedLowPass(Samples& s, float cutoffHz) {
  OnePoleLowPass lp(cutoffHz);
  RunLooped(s, [&lp](float x) { return lp.Process(x); });
}

void LoopedHighPass(Samples& s, float cutoffHz) {
  OnePoleLowPass lp(cutoffHz);
  RunLooped(s, [&lp](float x) { return x - lp.Process(x); });
}

// ---- effects and finishing ----

void Echo(Samples& s, float delaySeconds, float feedback, float dampHz, float tailSeconds) {
  const size_t delay = ToSamples(delaySeconds);
  if (delay == 0) return;
  GrowTo(s, s.size() + ToSamples(tailSeconds));
  OnePoleLowPass damp(dampHz);
  // Works in place and forwards, so a repeat is itself read later and repeated: with feedback 0.5
  // the levels go 0.5, 0.25 and so on, duller each time through the damping. Repeats past the end
  // are dropped, which is why the tail is added first.
  for (size_t i = 0; i + delay < s.size(); ++i) s[i + delay] += feedback * damp.Process(s[i]);
}

void SoftClip(Samples& s, float drive) {
  if (drive <= 0) return;
  // Dividing by tanh(drive) keeps full scale at full scale while lifting quieter samples: with
  // drive 2, an input of 0.5 comes out at about 0.79.
  const float norm = std::tanh(drive);
  for (float& v : s) v = std::tanh(drive * v) / norm;
}

void RemoveDc(Samples& s) {
  HighPass(s, 20.0f);
  // The filter starts from rest and can leave a small offset, which this takes out exactly. It
  // shifts silent samples too, so the ends need a fade afterwards.
  const float mean = Mean(s);
  for (float& v : s) v -= mean;
}

void Fade(Samples& s, float inSeconds, float outSeconds) {
  if (s.empty()) return;
  const auto ramp = [](size_t k, size_t n) {
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(k) / n));
  };
  // At least one sample is faded even for a time of 0, so the first and last samples end up at
  // exactly zero. The clamp needs a buffer that is not empty, hence the early return.
  const size_t in = std::clamp<size_t>(ToSamples(inSeconds), 1, s.size());
  for (size_t k = 0; k < in; ++k) s[k] *= ramp(k, in);
  const size_t out = std::clamp<size_t>(ToSamples(outSeconds), 1, s.size());
  for (size_t k = 0; k < out; ++k) s[s.size() - 1 - k] *= ramp(k, out);
}

void NormalisePeak(Samples& s, float peak) {
  const float p = Peak(s);
  // A silent buffer is left as it is, rather than divided by nearly zero.
  if (p < 1e-9f) return;
  const float scale = peak / p;
  for (float& v : s) v *= scale;
}

void TrimTail(Samples& s, float floor, float minSeconds, float maxSeconds) {
  // Relative to the peak, so loud and quiet sounds are cut at the same point of their decay. For
  // pure silence it is 0, and the <= below still strips everything.
  const float threshold = floor * Peak(s);
  size_t end = s.size();
  while (end > 0 && std::abs(s[end - 1]) <= threshold) --end;
  // The upper bound is raised to the lower one if they are the wrong way round, as clamp requires.
  // A sound shorter than minSeconds is padded with zeros.
  end = std::clamp(end, ToSamples(minSeconds), std::max(ToSamples(minSeconds), ToSamples(maxSeconds)));
  s.resize(end, 0.0f);
}

float Peak(const Samples& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

float Mean(const Samples& s) {
  if (s.empty()) return 0;
  // Summed in double, since a float total loses small samples over a long buffer.
  double sum = 0;
  for (float v : s) sum += v;
  return static_cast<float>(sum / s.size());
}

std::shared_ptr<const platform::AudioClip> MakeClip(std::string name, Samples samples, const Finish& finish) {
  assert(finish.peak > 0 && finish.peak <= 0.9f && "cues keep headroom for overlapping voices");
  // The order matters. Clipping a lopsided wave can create an offset, so that is removed next; an
  // offset would also hold the tail above the trim threshold. Fading follows the trim so that it
  // lands on the final end, and scaling comes last so that the peak is the one asked for.
  SoftClip(samples, finish.softClipDrive);
  RemoveDc(samples);
  TrimTail(samples, 0.001f, finish.minSeconds, finish.maxSeconds);
  Fade(samples, finish.fadeInSeconds, finish.fadeOutSeconds);
  NormalisePeak(samples, finish.peak);
  return std::make_shared<const platform::AudioClip>(std::move(name), std::move(samples), kSampleRateHz);
}

}  // namespace content
