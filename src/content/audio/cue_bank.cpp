#include "content/audio/cue_bank.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "content/audio/synth.h"
#include "platform/math/random.h"

namespace content {

namespace {

using platform::Random;

// A variant's own stream of numbers: independent of how many were made.
Random VariantRandom(CueKind kind, int variant, uint64_t seed) {
  uint64_t h = seed ^ 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(kind) + 1);
  h ^= 0xC2B2AE3D27D4EB4Full * (static_cast<uint64_t>(variant) + 1);
  return Random(h);
}

// A struck or plucked note lasting attack + decay.
Note Hit(Wave wave, float start, float hz, float gain, float attack, float decay) {
  Note n;
  n.wave = wave;
  n.startSeconds = start;
  n.holdSeconds = attack + decay;
  n.startHz = hz;
  n.gain = gain;
  n.envelope = Percussive(attack, decay);
  return n;
}

// A held band of noise under its own envelope.
NoiseSweep Band(float start, float hold, float fromHz, float toHz, float q, float gain, Adsr envelope) {
  NoiseSweep n;
  n.startSeconds = start;
  n.holdSeconds = hold;
  n.startHz = fromHz;
  n.endHz = toHz;
  n.q = q;
  n.gain = gain;
  n.envelope = envelope;
  return n;
}

NoiseSweep Burst(float start, float fromHz, float toHz, float q, float gain, float attack, float decay) {
  return Band(start, attack + decay, fromHz, toHz, q, gain, Percussive(attack, decay));
}

float Cents(Random& r, float cents) { return SemitonesToRatio(r.Range(-cents, cents) / 100.0f); }

// Collect chime: a bell on a major-scale degree (variant 0 = root, climbing),
// answered 75 ms later by a bell a third or fifth above; a soft sine an octave
// below gives it body, a short echo gives it air.
Samples Chime(int v, Random& r) {
  constexpr float kRootHz = 784.0f;  // G5: bright but not shrill on phone speakers
  const float root = (v / 8) % 2 ? kRootHz * SemitonesToRatio(-5) : kRootHz;
  const int degree = v % 8;
  const float f1 = MajorScaleHz(root, degree) * Cents(r, 5);
  const float f2 = MajorScaleHz(root, degree + (r.Chance(0.5f) ? 2 : 4));
  Samples s;
  AddBell(s, 0.0f, f1, 0.8f, r.Range(0.18f, 0.24f), r);
  AddBell(s, 0.075f, f2, 0.55f, r.Range(0.2f, 0.26f), r);
  AddNote(s, Hit(Wave::Sine, 0.0f, f1 * 0.5f, 0.18f, 0.004f, 0.45f), r);
  Echo(s, 0.11f, 0.22f, 3500, 0.25f);
  return s;
}

// Pop: a sine blip gliding up fast, an octave of triangle on top, and a tick
// of noise for the burst.
Samples Pop(int v, Random& r) {
  const float f0 = 360.0f * SemitonesToRatio(static_cast<float>((v % 5) * 2)) * Cents(r, 30);
  const float rise = r.Range(1.8f, 2.6f);
  Samples s;
  Note body = Hit(Wave::Sine, 0, f0, 0.8f, 0.002f, r.Range(0.07f, 0.1f));
  body.endHz = f0 * rise;
  body.sweepSeconds = 0.05f;
  AddNote(s, body, r);
  Note top = body;
  top.wave = Wave::Triangle;
  top.startHz *= 2;
  top.endHz *= 2;
  top.gain = 0.1f;
  AddNote(s, top, r);
  AddNoiseSweep(s, Burst(0, 3200, 1600, 0.8f, 0.25f, 0.0005f, 0.006f), r);
  return s;
}

// Whoosh: noise through a band that opens up (or closes, odd variants) while
// the level swells and fades; a lower band adds the body of air.
Samples Whoosh(int v, Random& r) {
  const float length = 0.3f + 0.07f * static_cast<float>(v % 4) + r.Range(0.0f, 0.05f);
  const float high = r.Range(1800.0f, 3200.0f);
  const float low = r.Range(250.0f, 380.0f);
  const bool rising = v % 2 == 0;
  const float swell = length * r.Range(0.4f, 0.55f);
  Samples s;
  NoiseSweep air;
  air.holdSeconds = length;
  air.startHz = rising ? low : high;
  air.endHz = rising ? high : low;
  air.q = 1.4f;
  air.gain = 1.0f;
  air.envelope = {swell, length - swell, 0.0f, 0.0f};
  AddNoiseSweep(s, air, r);
  NoiseSweep body = air;
  body.startHz = rising ? 300.0f : 900.0f;
  body.endHz = rising ? 900.0f : 300.0f;
  body.q = 0.7f;
  body.gain = 0.5f;
  AddNoiseSweep(s, body, r);
  return s;
}

// Buzz: two detuned saws and a square an octave down, dark and a little
// driven; even variants say it twice ("bzz-bzz"), the second lower.
Samples Buzz(int v, Random& r) {
  const float base = 120.0f * SemitonesToRatio(-2.0f * static_cast<float>(v % 3)) * Cents(r, 40);
  const int pulses = v % 2 == 0 ? 2 : 1;
  const float pulse = pulses == 2 ? r.Range(0.11f, 0.14f) : r.Range(0.24f, 0.3f);
  Samples s;
  for (int p = 0; p < pulses; ++p) {
    const float start = static_cast<float>(p) * (pulse + 0.05f);
    const float f = base * (p == 1 ? 0.94f : 1.0f);
    Note n;
    n.wave = Wave::Saw;
    n.startSeconds = start;
    n.holdSeconds = pulse;
    n.startHz = f;
    n.endHz = f * 0.97f;
    n.gain = 0.35f;
    n.envelope = {0.004f, 0.05f, 0.8f, 0.03f};
    AddNote(s, n, r);
    n.startHz *= 1.012f;
    n.endHz *= 1.012f;
    n.gain = 0.3f;
    AddNote(s, n, r);
    n.wave = Wave::Square;
    n.startHz = f * 0.5f;
    n.endHz = f * 0.5f * 0.97f;
    n.gain = 0.2f;
    AddNote(s, n, r);
  }
  LowPass(s, 1600);
  LowPass(s, 1600);
  return s;
}

// Clap: a few noise bursts a handful of milliseconds apart (several hands),
// then a short band-passed tail and a little room.
Samples Clap(int v, Random& r) {
  const int bursts = 3 + v % 2;
  const float spacing = r.Range(0.007f, 0.011f);
  const float centre = 1100.0f + 150.0f * static_cast<float>(v % 4) + r.Range(0.0f, 150.0f);
  Samples s;
  for (int b = 0; b < bursts; ++b)
    AddNoiseSweep(s, Burst(static_cast<float>(b) * spacing, centre, centre * 0.9f, 1.2f, 0.6f, 0.0006f, 0.0075f), r);
  AddNoiseSweep(s, Burst(static_cast<float>(bursts) * spacing, centre, centre * 0.8f, 0.9f, 0.55f, 0.001f,
                         r.Range(0.09f, 0.14f)),
                r);
  Echo(s, 0.023f, 0.25f, 4000, 0.08f);
  return s;
}

// Door opening: a soft low thump, a swish of air rising, and a tone gliding
// up a fifth; even variants close with a small bell.
Samples DoorOpen(int v, Random& r) {
  static constexpr float kRootsHz[] = {220.0f, 247.0f, 262.0f, 196.0f};
  const float root = kRootsHz[v % 4] * Cents(r, 15);
  Samples s;
  Note thump = Hit(Wave::Sine, 0, 95, 0.55f, 0.002f, 0.16f);
  thump.endHz = 55;
  AddNote(s, thump, r);
  NoiseSweep swish;
  swish.startSeconds = 0.02f;
  swish.holdSeconds = r.Range(0.45f, 0.6f);
  swish.startHz = 350;
  swish.endHz = r.Range(1800.0f, 2600.0f);
  swish.q = 1.5f;
  swish.gain = 0.4f;
  swish.envelope = {swish.holdSeconds * 0.45f, swish.holdSeconds * 0.55f, 0.0f, 0.0f};
  AddNoiseSweep(s, swish, r);
  Note rise;
  rise.wave = Wave::Triangle;
  rise.startSeconds = 0.05f;
  rise.holdSeconds = 0.4f;
  rise.startHz = root;
  rise.endHz = root * SemitonesToRatio(7);
  rise.sweepSeconds = 0.35f;
  rise.gain = 0.22f;
  rise.envelope = {0.12f, 0.2f, 0.6f, 0.2f};
  AddNote(s, rise, r);
  rise.wave = Wave::Sine;
  rise.startHz *= 2;
  rise.endHz *= 2;
  rise.gain = 0.1f;
  AddNote(s, rise, r);
  if (v % 2 == 0) AddBell(s, 0.42f, root * SemitonesToRatio(7) * 4, 0.22f, 0.15f, r);
  return s;
}

// Transformation shimmer: a rising cascade of tiny pentatonic bells over a
// breath of very high noise, with echo so it blooms.
Samples Sparkle(int v, Random& r) {
  constexpr float kRootHz = 1046.5f;  // C6
  const float spread = 0.6f + 0.05f * static_cast<float>(v % 3);
  const int count = 9 + 2 * (v % 3) + r.Range(0, 3);
  const int firstDegree = v % 5;
  Samples s;
  for (int k = 0; k < count; ++k) {
    const float t = spread * static_cast<float>(k) / static_cast<float>(count) + r.Range(0.0f, 0.02f);
    const float f = std::min(PentatonicHz(kRootHz, firstDegree + k + r.Range(0, 2)), 6500.0f);
    AddBell(s, t, f, 0.25f * r.Range(0.6f, 1.0f), r.Range(0.05f, 0.1f), r);
  }
  NoiseSweep breath;
  breath.holdSeconds = spread + 0.1f;
  breath.startHz = 5000;
  breath.endHz = 8000;
  breath.q = 2.0f;
  breath.gain = 0.12f;
  breath.envelope = {0.2f, spread - 0.1f, 0.0f, 0.0f};
  AddNoiseSweep(s, breath, r);
  Echo(s, 0.09f, 0.35f, 5000, 0.3f);
  return s;
}

// One brass-like note: saws and a square, slightly detuned, into `out`
// (the caller darkens the whole section afterwards).
void Brass(Samples& out, float start, float hold, float hz, float gain, bool vibrato, Random& r) {
  Note n;
  n.wave = Wave::Saw;
  n.startSeconds = start;
  n.holdSeconds = hold;
  n.startHz = hz;
  n.gain = gain * 0.6f;
  n.envelope = {0.02f, 0.08f, 0.75f, 0.12f};
  if (vibrato) {
    n.vibratoHz = 5.5f;
    n.vibratoCents = 15;
  }
  AddNote(out, n, r);
  n.startHz = hz * 1.004f;
  n.gain = gain * 0.3f;
  AddNote(out, n, r);
  n.wave = Wave::Square;
  n.startHz = hz;
  n.gain = gain * 0.25f;
  AddNote(out, n, r);
}

// Victory: a pickup of three notes into a held major chord, with a boom and
// bells on the downbeat. Variants change the key and the pickup rhythm.
Samples Fanfare(int v, Random& r) {
  static constexpr float kKeysHz[] = {523.25f, 587.33f, 466.16f, 659.25f};  // C5 D5 Bb4 E5
  struct Pickup {
    int degrees[3];
    float step;  // seconds per pickup note
  };
  static constexpr Pickup kPickups[] = {{{0, 2, 4}, 0.1f}, {{4, 4, 4}, 0.09f}, {{0, 4, 2}, 0.11f}};
  const float root = kKeysHz[(v / 3) % 4];
  const Pickup& pickup = kPickups[v % 3];
  Samples brass;
  for (int i = 0; i < 3; ++i) {
    const float start = static_cast<float>(i) * pickup.step;
    Brass(brass, start, pickup.step * 0.75f, MajorScaleHz(root, pickup.degrees[i]), 0.5f, false, r);
  }
  const float downbeat = 3 * pickup.step;
  const float hold = r.Range(0.45f, 0.55f);
  Brass(brass, downbeat, hold, MajorScaleHz(root, 7), 0.55f, true, r);
  Brass(brass, downbeat, hold, MajorScaleHz(root, 4), 0.35f, false, r);
  Brass(brass, downbeat, hold, MajorScaleHz(root, 2), 0.3f, false, r);
  Brass(brass, downbeat, hold, root * 0.5f, 0.3f, false, r);
  LowPass(brass, 3200);
  LowPass(brass, 4500);
  Samples s;
  MixInto(s, brass, 0);
  Note boom = Hit(Wave::Sine, downbeat, 110, 0.35f, 0.003f, 0.3f);
  boom.endHz = 70;
  AddNote(s, boom, r);
  AddBell(s, downbeat, root * 4, 0.18f, 0.2f, r);
  AddBell(s, downbeat + 0.06f, MajorScaleHz(root * 4, 2), 0.14f, 0.2f, r);
  Echo(s, 0.12f, 0.2f, 3000, 0.3f);
  return s;
}

// Sad horn: descending notes, each with a closing "wah"; the last is long,
// droops and wobbles. Odd variants are a two-note "uh-oh" down a minor third.
Samples FailSting(int v, Random& r) {
  static constexpr float kStartsHz[] = {392.0f, 349.23f, 440.0f};  // G4 F4 A4
  const float top = kStartsHz[v % 3] * Cents(r, 10);
  const bool shortForm = v % 2 == 1;
  static constexpr float kLong[] = {0, -1, -2, -3};
  static constexpr float kShort[] = {0, -3};
  const float* steps = shortForm ? kShort : kLong;
  const int count = shortForm ? 2 : 4;
  const float noteSeconds = shortForm ? 0.26f : 0.22f;
  Samples s;
  for (int i = 0; i < count; ++i) {
    const bool last = i == count - 1;
    const float hz = top * SemitonesToRatio(steps[i]);
    Note n;
    n.wave = Wave::Square;
    n.duty = 0.35f;
    n.holdSeconds = last ? 0.55f : noteSeconds - 0.05f;
    n.startHz = hz;
    n.endHz = last ? hz * 0.94f : hz;
    n.gain = 0.4f;
    n.envelope = {0.02f, 0.08f, 0.7f, last ? 0.12f : 0.05f};
    if (last) {
      n.vibratoHz = 6;
      n.vibratoCents = 35;
    }
    Samples note;
    AddNote(note, n, r);
    n.wave = Wave::Triangle;
    n.gain = 0.3f;
    AddNote(note, n, r);
    note.resize(note.size() + kSampleRateHz / 50, 0.0f);  // 20 ms for the resonance to ring out
    SweptLowPass(note, 2400, last ? 350.0f : 500.0f, 2.0f);
    MixInto(s, note, static_cast<float>(i) * noteSeconds);
  }
  return s;
}

// Button click: a very short high blip with a little body and a tick.
Samples Click(int v, Random& r) {
  static constexpr float kPitchesHz[] = {2000, 2300, 1700, 2600};
  const float f = kPitchesHz[v % 4] * Cents(r, 50);
  Samples s;
  AddNote(s, Hit(Wave::Sine, 0, f, 0.6f, 0.0008f, 0.012f), r);
  AddNote(s, Hit(Wave::Triangle, 0, f / 3, 0.3f, 0.001f, 0.02f), r);
  AddNoiseSweep(s, Burst(0, 5000, 4000, 0.7f, 0.3f, 0.0003f, 0.003f), r);
  return s;
}

// Coin tick: two quick square notes a fourth apart, softened by a sine; the
// pitch climbs the scale with the variant, for counting up.
Samples Coin(int v, Random& r) {
  constexpr float kRootHz = 880.0f;  // A5
  const float f = MajorScaleHz(kRootHz, v % 8) * Cents(r, 4);
  const float up = f * SemitonesToRatio(5);
  const float first = 0.03f + r.Range(0.0f, 0.01f);
  Samples s;
  Note a;
  a.wave = Wave::Square;
  a.holdSeconds = first;
  a.startHz = f;
  a.gain = 0.3f;
  a.envelope = {0.001f, 0.02f, 0.8f, 0.004f};
  AddNote(s, a, r);
  a.wave = Wave::Sine;
  a.gain = 0.25f;
  AddNote(s, a, r);
  AddNote(s, Hit(Wave::Square, first, up, 0.3f, 0.001f, r.Range(0.08f, 0.1f)), r);
  AddNote(s, Hit(Wave::Sine, first, up, 0.25f, 0.001f, 0.1f), r);
  LowPass(s, 7000);
  return s;
}

// Footstep: a low thump and a scuff of dark noise; odd variants add grit.
Samples Step(int v, Random& r) {
  const float thumpHz = 120.0f * r.Range(0.85f, 1.15f);
  const float scuffHz = 500.0f + 100.0f * static_cast<float>(v % 4) + r.Range(0.0f, 100.0f);
  Samples s;
  Note thump = Hit(Wave::Sine, 0, thumpHz, 0.6f, 0.002f, r.Range(0.035f, 0.05f));
  thump.endHz = thumpHz * 0.6f;
  AddNote(s, thump, r);
  AddNoiseSweep(s, Burst(0.003f, scuffHz, scuffHz * 0.7f, 0.8f, 0.7f, 0.002f, r.Range(0.04f, 0.06f)), r);
  if (v % 2 == 1) AddNoiseSweep(s, Burst(0.01f, 2500, 1800, 1.0f, 0.15f, 0.001f, 0.03f), r);
  return s;
}

// Gate swinging open: a hinge gliding up (a filtered saw, slightly wavering),
// a breath of air, and a bright two-note unlatch at the start.
Samples GateSwing(int v, Random& r) {
  const float hinge = 300.0f * SemitonesToRatio(static_cast<float>(v % 3)) * Cents(r, 20);
  Samples s;
  AddBell(s, 0.0f, 1568.0f * Cents(r, 5), 0.35f, 0.08f, r);
  AddBell(s, 0.05f, 2093.0f * Cents(r, 5), 0.3f, 0.1f, r);
  Note glide;
  glide.wave = Wave::Saw;
  glide.startSeconds = 0.03f;
  glide.holdSeconds = 0.5f;
  glide.startHz = hinge;
  glide.endHz = hinge * 1.5f;
  glide.gain = 0.12f;
  glide.vibratoHz = 11;
  glide.vibratoCents = 30;
  glide.envelope = {0.12f, 0.2f, 0.5f, 0.2f};
  Samples hingeBus;
  AddNote(hingeBus, glide, r);
  SweptLowPass(hingeBus, 900, 2200, 1.5f);
  MixInto(s, hingeBus, 0);
  NoiseSweep air = Burst(0.05f, 400, 1600, 1.0f, 0.18f, 0.2f, 0.4f);
  AddNoiseSweep(s, air, r);
  return s;
}

// Gate shutting: a wooden clunk (a low sine knock and dark noise) and a small
// metal latch just after.
Samples GateShut(int v, Random& r) {
  const float knock = 90.0f * r.Range(0.9f, 1.1f) * (v % 2 ? 0.9f : 1.0f);
  Samples s;
  Note body = Hit(Wave::Sine, 0, knock * 1.6f, 0.8f, 0.002f, 0.22f);
  body.endHz = knock;
  body.sweepSeconds = 0.05f;
  AddNote(s, body, r);
  AddNoiseSweep(s, Burst(0, 700, 300, 0.9f, 0.6f, 0.001f, 0.09f), r);
  AddBell(s, 0.09f, 1760.0f * Cents(r, 10), 0.2f, 0.05f, r);
  AddNoiseSweep(s, Burst(0.09f, 4000, 3000, 1.2f, 0.15f, 0.0005f, 0.02f), r);
  Echo(s, 0.05f, 0.2f, 2000, 0.15f);
  return s;
}

// Guards halting her: two low brass stabs, the second a semitone up and
// louder, each with a stamp of boots.
Samples GuardHalt(int v, Random& r) {
  const float root = (v % 2 ? 146.83f : 130.81f) * Cents(r, 8);  // D3 or C3
  Samples brass;
  Brass(brass, 0.0f, 0.14f, root, 0.5f, false, r);
  Brass(brass, 0.0f, 0.14f, root * 1.5f, 0.3f, false, r);
  Brass(brass, 0.24f, 0.34f, root * SemitonesToRatio(1), 0.6f, false, r);
  Brass(brass, 0.24f, 0.34f, root * SemitonesToRatio(7), 0.35f, false, r);
  LowPass(brass, 1800);
  LowPass(brass, 2400);
  Samples s;
  MixInto(s, brass, 0);
  for (float t : {0.0f, 0.24f}) {
    Note stamp = Hit(Wave::Sine, t, 110, 0.5f, 0.002f, 0.12f);
    stamp.endHz = 55;
    AddNote(s, stamp, r);
    AddNoiseSweep(s, Burst(t, 600, 350, 0.8f, 0.45f, 0.001f, 0.06f), r);
  }
  return s;
}

// One stair: a warm marimba note on a major scale (variant 0 = the root,
// climbing), with a faint bell an octave up.
Samples Stair(int v, Random& r) {
  constexpr float kRootHz = 523.25f;  // C5
  const float f = MajorScaleHz(kRootHz, v % 15);
  Samples s;
  AddNote(s, Hit(Wave::Sine, 0, f, 0.7f, 0.002f, 0.3f), r);
  AddNote(s, Hit(Wave::Sine, 0, f * 3.93f, 0.12f, 0.001f, 0.06f), r);
  AddBell(s, 0.0f, f * 2, 0.15f, 0.12f, r);
  AddNoiseSweep(s, Burst(0, 600, 400, 0.8f, 0.2f, 0.001f, 0.03f), r);
  return s;
}

// The castle's doors: a deep boom, a swell of air rising, and a bright major
// chord of bells blooming out of it.
Samples CastleDoor(int v, Random& r) {
  static constexpr float kRootsHz[] = {261.63f, 293.66f};
  const float root = kRootsHz[v % 2];
  Samples s;
  Note boom = Hit(Wave::Sine, 0, 80, 0.8f, 0.004f, 0.7f);
  boom.endHz = 42;
  boom.sweepSeconds = 0.3f;
  AddNote(s, boom, r);
  AddNoiseSweep(s, Burst(0, 500, 200, 0.8f, 0.35f, 0.002f, 0.2f), r);
  AddNoiseSweep(s, Band(0.1f, 1.2f, 300, 3000, 1.2f, 0.3f, {0.9f, 0.3f, 0.0f, 0.0f}), r);  // the swell
  for (int k = 0; k < 4; ++k) {
    const float t = 0.8f + 0.07f * static_cast<float>(k);
    AddBell(s, t, MajorScaleHz(root * 2, 2 * k), 0.3f, 0.5f, r);
  }
  Note pad;
  pad.wave = Wave::Triangle;
  pad.startSeconds = 0.5f;
  pad.holdSeconds = 0.9f;
  pad.startHz = root;
  pad.gain = 0.2f;
  pad.envelope = {0.4f, 0.3f, 0.7f, 0.5f};
  AddNote(s, pad, r);
  pad.startHz = MajorScaleHz(root, 4);
  pad.gain = 0.15f;
  AddNote(s, pad, r);
  Echo(s, 0.14f, 0.3f, 3500, 0.4f);
  return s;
}

// The dance: two bars of a waltz (bass on one, chord on two and three) with
// claps and a bell melody, rounding off on the tonic.
Samples Dance(int v, Random& r) {
  static constexpr float kRootsHz[] = {349.23f, 392.0f, 329.63f};  // F4 G4 E4
  const float root = kRootsHz[v % 3];
  constexpr float kBeat = 0.3f;
  static constexpr int kChords[] = {0, 4, 3, 0};  // I V IV I, a bar each
  static constexpr int kTunes[2][12] = {{4, 2, 4, 1, 3, 1, 2, 1, 0, 2, 4, 7}, {2, 4, 7, 4, 1, 4, 3, 5, 3, 4, 2, 0}};
  const int* kTune = kTunes[(v / 3) % 2];
  Samples s;
  for (int bar = 0; bar < 4; ++bar) {
    const float b0 = static_cast<float>(bar) * 3 * kBeat;
    const int c = kChords[bar];
    Note bass = Hit(Wave::Triangle, b0, MajorScaleHz(root / 4, c), 0.45f, 0.004f, 0.35f);
    AddNote(s, bass, r);
    for (int beat = 1; beat < 3; ++beat)
      for (int k = 0; k < 3; ++k)
        AddNote(s, Hit(Wave::Triangle, b0 + beat * kBeat, MajorScaleHz(root / 2, c + 2 * k), 0.12f, 0.003f, 0.18f), r);
    AddNoiseSweep(s, Burst(b0 + kBeat, 1300, 1100, 1.1f, 0.25f, 0.0008f, 0.08f), r);
    AddNoiseSweep(s, Burst(b0 + 2 * kBeat, 1300, 1100, 1.1f, 0.25f, 0.0008f, 0.08f), r);
    for (int k = 0; k < 3; ++k) AddBell(s, b0 + k * kBeat, MajorScaleHz(root, kTune[bar * 3 + k]), 0.35f, 0.25f, r);
  }
  Echo(s, 0.15f, 0.2f, 3500, 0.3f);
  return s;
}

// Multiplier division: a crisp tick and a bell that climbs a major scale
// with the variant (the strip's divisions rise as she rides).
Samples Tick(int v, Random& r) {
  constexpr float kRootHz = 1046.5f;  // C6
  const float f = MajorScaleHz(kRootHz, v % 12);
  Samples s;
  AddNoiseSweep(s, Burst(0, 6000, 5000, 1.0f, 0.35f, 0.0003f, 0.008f), r);
  AddBell(s, 0.0f, f, 0.5f, 0.1f, r);
  AddNote(s, Hit(Wave::Sine, 0.0f, f / 2, 0.2f, 0.002f, 0.08f), r);
  return s;
}

// Coins landing: a quick shower of coin chimes, scattered in time and pitch,
// settling on a bright bell.
Samples CoinsLand(int v, Random& r) {
  Samples s;
  const int count = 7 + v % 3;
  for (int k = 0; k < count; ++k) {
    const float t = 0.035f * static_cast<float>(k) + r.Range(0.0f, 0.015f);
    const float f = MajorScaleHz(1318.5f, r.Range(0, 8));
    AddNote(s, Hit(Wave::Square, t, f, 0.12f, 0.001f, 0.05f), r);
    AddBell(s, t, f * 2, 0.16f, 0.06f, r);
  }
  AddBell(s, 0.035f * static_cast<float>(count), 2637.0f, 0.4f, 0.25f, r);
  LowPass(s, 9000);
  return s;
}

// Confetti: a soft pop and a crackle of paper (many tiny high noise ticks
// thinning out).
Samples Confetti(int v, Random& r) {
  Samples s;
  Note pop = Hit(Wave::Sine, 0, 220.0f * (1.0f + 0.1f * static_cast<float>(v % 3)), 0.6f, 0.002f, 0.07f);
  pop.endHz = pop.startHz * 2.5f;
  pop.sweepSeconds = 0.04f;
  AddNote(s, pop, r);
  AddNoiseSweep(s, Burst(0, 2500, 1200, 0.8f, 0.45f, 0.0008f, 0.05f), r);
  const int ticks = 40;
  for (int k = 0; k < ticks; ++k) {
    const float t = 0.02f + 0.6f * std::pow(r.Value(), 1.6f);
    const float hz = r.Range(4000.0f, 8000.0f);
    AddNoiseSweep(s, Burst(t, hz, hz, 3.0f, r.Range(0.1f, 0.25f) * (1 - t), 0.0005f, 0.006f), r);
  }
  return s;
}

// The coach rolling, one second that loops: two clip-clop pairs of hooves
// over the rumble of the wheels and a soft bell of the harness on each pair.
Samples Roll(int v, Random& r) {
  const size_t loop = kSampleRateHz;  // 1 s
  Samples s;
  AddNoiseSweep(s, Band(0, 1.0f, 140, 140, 0.8f, 0.5f, {0, 0, 1, 0}), r);  // the rumble
  s.resize(loop, 0.0f);
  for (int k = 0; k < 4; ++k) {
    const float t = 0.25f * static_cast<float>(k) + (k % 2 ? 0.03f : 0.0f);
    const float hz = (k % 2 ? 620.0f : 820.0f) * (1.0f + 0.05f * static_cast<float>(v % 2));
    AddNote(s, Hit(Wave::Sine, t, hz, 0.45f, 0.001f, 0.05f), r);
    AddNoiseSweep(s, Burst(t, hz * 2, hz * 1.5f, 1.2f, 0.3f, 0.0005f, 0.03f), r);
    if (k % 2 == 0) AddBell(s, t + 0.05f, 2349.0f, 0.1f, 0.08f, r);
  }
  FoldIntoLoop(s, loop);
  LoopedLowPass(s, 6000);
  return s;
}

struct KindRecipe {
  CueKind kind;
  const char* name;
  Samples (*render)(int variant, Random& random);
  Finish finish;
};

// Peaks set the mix between kinds (a click sits under a fanfare); lengths
// cap each kind's tail.
const KindRecipe kRecipes[] = {
    {CueKind::Chime, "chime", Chime, {0.75f, 0.001f, 0.06f, 0.05f, 1.1f, 0}},
    {CueKind::Pop, "pop", Pop, {0.7f, 0.001f, 0.01f, 0.05f, 0.2f, 0}},
    {CueKind::Whoosh, "whoosh", Whoosh, {0.6f, 0.01f, 0.03f, 0.05f, 0.7f, 0}},
    {CueKind::Buzz, "buzz", Buzz, {0.6f, 0.002f, 0.02f, 0.05f, 0.5f, 1.5f}},
    {CueKind::Clap, "clap", Clap, {0.7f, 0.0005f, 0.02f, 0.05f, 0.35f, 0}},
    {CueKind::DoorOpen, "door_open", DoorOpen, {0.7f, 0.002f, 0.05f, 0.05f, 1.0f, 0}},
    {CueKind::Sparkle, "sparkle", Sparkle, {0.65f, 0.002f, 0.08f, 0.05f, 1.3f, 0}},
    {CueKind::Fanfare, "fanfare", Fanfare, {0.85f, 0.002f, 0.1f, 0.05f, 1.45f, 1.2f}},
    {CueKind::FailSting, "fail_sting", FailSting, {0.75f, 0.002f, 0.08f, 0.05f, 1.45f, 0}},
    {CueKind::Click, "click", Click, {0.5f, 0.0005f, 0.005f, 0.05f, 0.06f, 0}},
    {CueKind::Coin, "coin", Coin, {0.55f, 0.0005f, 0.01f, 0.05f, 0.16f, 0}},
    {CueKind::Step, "step", Step, {0.45f, 0.001f, 0.01f, 0.05f, 0.12f, 0}},
    {CueKind::GateSwing, "gate_swing", GateSwing, {0.55f, 0.002f, 0.05f, 0.05f, 1.0f, 0}},
    {CueKind::GateShut, "gate_shut", GateShut, {0.65f, 0.001f, 0.04f, 0.05f, 0.6f, 0}},
    {CueKind::GuardHalt, "guard_halt", GuardHalt, {0.75f, 0.002f, 0.06f, 0.05f, 0.9f, 0.8f}},
    {CueKind::Stair, "stair", Stair, {0.5f, 0.001f, 0.03f, 0.05f, 0.45f, 0}},
    {CueKind::CastleDoor, "castle_door", CastleDoor, {0.8f, 0.003f, 0.15f, 0.05f, 2.6f, 0}},
    {CueKind::Dance, "dance", Dance, {0.7f, 0.002f, 0.2f, 0.05f, 3.0f, 0}},
    {CueKind::Tick, "tick", Tick, {0.5f, 0.0005f, 0.03f, 0.05f, 0.4f, 0}},
    {CueKind::CoinsLand, "coins_land", CoinsLand, {0.6f, 0.0005f, 0.08f, 0.05f, 0.8f, 0}},
    {CueKind::Confetti, "confetti", Confetti, {0.55f, 0.001f, 0.05f, 0.05f, 0.8f, 0}},
    {CueKind::Roll, "roll", Roll, {0.5f, 0, 0, 1.0f, 1.0f, 0}},
};

const KindRecipe& RecipeFor(CueKind kind) {
  for (const KindRecipe& recipe : kRecipes)
    if (recipe.kind == kind) return recipe;
  assert(false && "every CueKind has a recipe");
  return kRecipes[0];
}

}  // namespace

const char* CueKindName(CueKind kind) { return RecipeFor(kind).name; }

bool IsLoopingCue(CueKind kind) { return kind == CueKind::Roll; }

std::shared_ptr<const platform::AudioClip> MakeCue(CueKind kind, int variant, uint64_t seed) {
  assert(variant >= 0 && "variants count from 0");
  variant = std::max(variant, 0);  // variant tables index with it
  const KindRecipe& recipe = RecipeFor(kind);
  Random random = VariantRandom(kind, variant, seed);
  if (IsLoopingCue(kind)) {
    // No trim and no fades: the loop's end must run into its start.
    Samples samples = recipe.render(variant, random);
    LoopedHighPass(samples, 20);
    NormalisePeak(samples, recipe.finish.peak);
    return std::make_shared<const platform::AudioClip>(std::string(recipe.name) + "." + std::to_string(variant),
                                                       std::move(samples), kSampleRateHz);
  }
  return MakeClip(std::string(recipe.name) + "." + std::to_string(variant), recipe.render(variant, random),
                  recipe.finish);
}

std::vector<std::shared_ptr<const platform::AudioClip>> MakeCueVariants(CueKind kind, int count, uint64_t seed) {
  std::vector<std::shared_ptr<const platform::AudioClip>> out;
  for (int i = 0; i < count; ++i) out.push_back(MakeCue(kind, i, seed));
  return out;
}

}  // namespace content
