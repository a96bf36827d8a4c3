/*
 * Composes and renders the looping stereo music, one track per theme. A theme selects a Style,
 * Compose turns that into a Score of timed events, and MusicMaker turns the events into a list of
 * small steps: play each note into its bus, fold and filter the buses, add echoes, mix to stereo,
 * free the buses, normalise, build the clip. Steps must run in list order, because the buses,
 * filter states and random stream carry over from one to the next; how the work is sliced
 * therefore does not change the samples. The score counts in beats, the instruments in seconds.
 */
#include "content/audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "content/audio/synth.h"
#include "platform/math/random.h"

namespace content {

namespace {

using platform::Random;

// With kBeatsPerBar this gives a loop of 32 beats, and every Style lists exactly one chord per
// bar.
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
// These names must match the themes in kStyles. A name listed here without a style passes
// IsMusicTheme but plays the first style's music.
constexpr std::string_view kThemes[] = {"meadow", "sunset", "beach", "candy", "forest"};

// ---- styles ----

enum class Lead { Glockenspiel, Keys, SteelDrum, Pulse, Flute };
enum class Arp { Marimba8ths, Broken, Offbeat, Bells16ths, Pizzicato };
enum class Drums { Light, Soft, Tropical, Bouncy, Woody };

// Everything that tells one track from another. Compose and the maker keep references to a Style
// rather than copies, so it has to outlive them; the entries of kStyles do. The seed fixes both
// the melody and the random numbers used while rendering, so a theme comes out the same each time.
struct Style {
  std::string_view theme;
  float bpm;
  int rootMidi;  // the key's tonic, lead octave
  bool minor;
  std::array<int, kBars> chords;  // scale degree of each bar's chord (0 = tonic)
  Lead lead;
  Arp arp;
  Drums drums;
  float padGain;
  uint64_t seed;
};

// Chords are degrees 0 to 6, which leaves at least one chord tone inside the lead's range of -1 to
// 9. The first entry is also the fallback for unknown themes.
const Style kStyles[] = {
    {"meadow", 112, 72, false, {0, 4, 5, 3, 0, 4, 3, 4}, Lead::Glockenspiel, Arp::Marimba8ths, Drums::Light, 0.9f, 11},
    {"sunset", 92, 75, false, {5, 3, 0, 4, 5, 3, 0, 4}, Lead::Keys, Arp::Broken, Drums::Soft, 1.0f, 23},
    {"beach", 116, 67, false, {0, 3, 4, 3, 0, 3, 4, 4}, Lead::SteelDrum, Arp::Offbeat, Drums::Tropical, 0.85f, 37},
    {"candy", 126, 74, false, {0, 5, 3, 4, 0, 5, 3, 4}, Lead::Pulse, Arp::Bells16ths, Drums::Bouncy, 0.75f, 41},
    {"forest", 100, 69, true, {0, 5, 2, 6, 0, 5, 2, 4}, Lead::Flute, Arp::Pizzicato, Drums::Woody, 0.9f, 53},
};

const Style& StyleFor(std::string_view theme) {
  for (const Style& s : kStyles)
    if (s.theme == theme) return s;
  // An unknown theme is not an error: it gets the first style, and its clip is then named after
  // that style, not after the name asked for.
  return kStyles[0];
}

// Midi note of a scale degree (any integer; 7 = an octave up) in the key.
float DegreeMidi(const Style& s, int degree) {
  // Semitones above the tonic for the seven degrees of the scale.
  static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};  // natural minor
  // Division rounding down, since C++ rounds towards zero and would give a negative index below
  // the tonic. Degree -1 gives octave -1 and index 6, the seventh just under the tonic; degree -7
  // gives octave -1 and index 0.
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int index = degree - octave * 7;
  return static_cast<float>(s.rootMidi + 12 * octave + (s.minor ? kMinor : kMajor)[index]);
}

// Shifts by whole octaves from the lead's octave: the bass uses -3, the pad and most arpeggios -1.
// With a root of 72, degree 0 shifted by -3 is Midi note 36.
float DegreeHz(const Style& s, int degree, int octaveShift = 0) {
  return MidiToHz(DegreeMidi(s, degree) + 12.0f * static_cast<float>(octaveShift));
}

// ---- the score ----

// The buses the instruments play into; each gets its own tone and place.
enum Bus { kKick, kPerc, kHats, kBass, kPad, kArp, kLead, kBusCount };

// One note or drum hit waiting to be rendered. The closure holds its pitch, hold and gain by value
// and receives the start in seconds, so the tempo is applied only when the event becomes a step.
// `seconds` feeds the cost estimate alone; a wrong value skews the slicing of work, not the sound.
struct Event {
  Bus bus;
  float beat;  // start, in beats from the loop's start
  std::function<void(Samples& out, float startSeconds, Random& r)> render;
  float seconds;  // how long it sounds (for the work estimate)
};

// Collects events without rendering anything. The maker's steps keep references to the stored
// events, so nothing may be added once the steps are planned: a growing vector would move them.
class Score {
 public:
  explicit Score(const Style& style) : style_(style) {}

  void Add(Bus bus, float beat, float seconds, std::function<void(Samples&, float, Random&)> render) {
    events_.push_back({bus, beat, std::move(render), seconds});
  }
  float BeatSeconds() const { return 60.0f / style_.bpm; }
  const std::vector<Event>& Events() const { return events_; }

 private:
  const Style& style_;
  std::vector<Event> events_;
};

// ---- instruments (each mixes one note into a bus at `t` seconds) ----

Note Tone(Wave wave, float t, float hz, float gain, float hold, Adsr env) {
  // Sets one fixed pitch; instruments that glide fill in endHz and sweepSeconds on the result.
  Note n;
  n.wave = wave;
  n.startSeconds = t;
  n.holdSeconds = hold;
  n.startHz = hz;
  n.gain = gain;
  n.envelope = env;
  return n;
}

// A sine dropping from 150 to 48 Hz in 70 ms makes the thud, and a 6 ms noise click marks the
// attack. The click scales with `gain`, so a softer kick keeps the same character.
void Kick(Samples& out, float t, float gain, Random& r) {
  Note body = Tone(Wave::Sine, t, 150, gain, 0.2f, Percussive(0.002f, 0.2f));
  body.endHz = 48;
  body.sweepSeconds = 0.07f;
  AddNote(out, body, r);
  NoiseSweep click;
  click.startSeconds = t;
  click.holdSeconds = 0.006f;
  click.startHz = 2500;
  click.endHz = 1500;
  click.gain = 0.25f * gain;
  click.envelope = Percussive(0.0005f, 0.005f);
  AddNoiseSweep(out, click, r);
}

// Three bursts at 0, 8 and 16 ms; the last is held for 130 ms and forms the tail.
void Clap(Samples& out, float t, float gain, Random& r) {
  for (int k = 0; k < 3; ++k) {
    NoiseSweep b;
    b.startSeconds = t + 0.008f * static_cast<float>(k);
    b.holdSeconds = k == 2 ? 0.13f : 0.008f;
    b.startHz = 1400;
    b.endHz = 1100;
    b.q = 1.1f;
    b.gain = gain;
    // The decay is taken from the hold so that attack and decay end inside it: 0.8 ms + 7 ms fits
    // in 8 ms.
    b.envelope = Percussive(0.0008f, b.holdSeconds - 0.001f);
    AddNoiseSweep(out, b, r);
  }
}

void Snap(Samples& out, float t, float gain, Random& r) {  // a soft rim / finger snap
  AddNote(out, Tone(Wave::Sine, t, 1800, gain * 0.4f, 0.03f, Percussive(0.0005f, 0.03f)), r);
  NoiseSweep b;
  b.startSeconds = t;
  b.holdSeconds = 0.04f;
  b.startHz = 2600;
  b.endHz = 2200;
  b.q = 1.5f;
  b.gain = gain;
  b.envelope = Percussive(0.0005f, 0.039f);
  AddNoiseSweep(out, b, r);
}

// `length` must exceed 1 ms, since the decay is what is left after the attack. The shortest hat in
// the score is 30 ms.
void Hat(Samples& out, float t, float gain, float length, Random& r) {
  NoiseSweep h;
  h.startSeconds = t;
  h.holdSeconds = length;
  h.startHz = 9000;
  h.endHz = 8000;
  h.q = 0.9f;
  h.gain = gain;
  h.envelope = Percussive(0.001f, length - 0.001f);
  AddNoiseSweep(out, h, r);
}

// A 20 ms swell and a 40 ms fade fill the 60 ms hold exactly. The slow attack makes it a shake
// rather than a hit.
void Shaker(Samples& out, float t, float gain, Random& r) {
  NoiseSweep h;
  h.startSeconds = t;
  h.holdSeconds = 0.06f;
  h.startHz = 6000;
  h.endHz = 7000;
  h.q = 1.4f;
  h.gain = gain;
  h.envelope = {0.02f, 0.04f, 0, 0};
  AddNoiseSweep(out, h, r);
}

// The overtone at 2.7 times the pitch is not a harmonic and dies in a third of the time, which
// reads as wood rather than as a note.
void WoodBlock(Samples& out, float t, float hz, float gain, Random& r) {
  AddNote(out, Tone(Wave::Sine, t, hz, gain, 0.06f, Percussive(0.001f, 0.06f)), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 2.7f, gain * 0.3f, 0.02f, Percussive(0.0005f, 0.02f)), r);
}

// The triangle and sine carry the note. The faint saw lasts half the hold and only gives the start
// an edge, so that the pitch can be heard on small speakers.
void Bass(Samples& out, float t, float hz, float hold, float gain, Random& r) {
  AddNote(out, Tone(Wave::Triangle, t, hz, gain, hold, {0.006f, 0.18f, 0.55f, 0.07f}), r);
  AddNote(out, Tone(Wave::Sine, t, hz, gain * 0.7f, hold, {0.006f, 0.1f, 0.8f, 0.07f}), r);
  AddNote(out, Tone(Wave::Saw, t, hz, gain * 0.08f, hold * 0.5f, Percussive(0.004f, 0.12f)), r);
}

// A plain saw with a slow attack. Its bright edge stays in until the pad bus goes through its two
// low-pass filters.
void PadVoice(Samples& out, float t, float hold, float hz, float gain, Random& r) {
  AddNote(out, Tone(Wave::Saw, t, hz, gain, hold, {0.35f, 0.6f, 0.75f, 0.5f}), r);
}

// The second partial lies just under two octaves up and fades in 80 ms, leaving a nearly pure tone
// after the strike.
void Marimba(Samples& out, float t, float hz, float gain, Random& r) {
  AddNote(out, Tone(Wave::Sine, t, hz, gain, 0.4f, Percussive(0.002f, 0.4f)), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 3.93f, gain * 0.18f, 0.08f, Percussive(0.001f, 0.08f)), r);
}

void Pluck(Samples& out, float t, float hz, float gain, float decay, Random& r) {
  AddNote(out, Tone(Wave::Triangle, t, hz, gain, decay, Percussive(0.002f, decay)), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 2, gain * 0.3f, decay * 0.5f, Percussive(0.001f, decay * 0.5f)), r);
}

void Keys(Samples& out, float t, float hz, float hold, float gain, Random& r) {  // soft electric piano
  AddNote(out, Tone(Wave::Sine, t, hz, gain, hold, {0.004f, 0.6f, 0.35f, 0.3f}), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 2, gain * 0.25f, hold, {0.002f, 0.25f, 0.1f, 0.2f}), r);
  AddBell(out, t, hz * 2, gain * 0.25f, 0.25f, r);
}

// The partial at 3.01 times the pitch is slightly off the true harmonic and gives a metallic
// shimmer. The bend starts about 26 cents flat and reaches the pitch in 50 ms, like a struck pan
// settling.
void SteelDrum(Samples& out, float t, float hz, float gain, Random& r) {
  AddNote(out, Tone(Wave::Sine, t, hz, gain, 0.5f, Percussive(0.002f, 0.5f)), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 2, gain * 0.45f, 0.35f, Percussive(0.002f, 0.35f)), r);
  AddNote(out, Tone(Wave::Sine, t, hz * 3.01f, gain * 0.2f, 0.2f, Percussive(0.001f, 0.2f)), r);
  Note bend = Tone(Wave::Sine, t, hz * 0.985f, gain * 0.25f, 0.3f, Percussive(0.002f, 0.3f));
  bend.endHz = hz;
  bend.sweepSeconds = 0.05f;
  AddNote(out, bend, r);
}

// The narrow pulse gives the bite, and a sine at the same pitch puts weight back into the
// fundamental.
void PulseLead(Samples& out, float t, float hz, float hold, float gain, Random& r) {
  Note n = Tone(Wave::Square, t, hz, gain * 0.6f, hold, {0.008f, 0.12f, 0.55f, 0.09f});
  n.duty = 0.3f;
  n.vibratoHz = 5.5f;
  n.vibratoCents = 10;
  AddNote(out, n, r);
  AddNote(out, Tone(Wave::Sine, t, hz, gain * 0.5f, hold, {0.008f, 0.12f, 0.6f, 0.09f}), r);
}

// The triangle an octave up reuses the same Note, so it shares the sine's vibrato and envelope and
// the two move as one. The breath is a narrow noise band that follows the pitch an octave up.
void Flute(Samples& out, float t, float hz, float hold, float gain, Random& r) {
  Note n = Tone(Wave::Sine, t, hz, gain, hold, {0.06f, 0.15f, 0.8f, 0.14f});
  n.vibratoHz = 5;
  n.vibratoCents = 16;
  AddNote(out, n, r);
  n.wave = Wave::Triangle;
  n.startHz = hz * 2;
  n.gain = gain * 0.12f;
  AddNote(out, n, r);
  NoiseSweep breath;
  breath.startSeconds = t;
  breath.holdSeconds = hold;
  breath.startHz = hz * 2;
  breath.endHz = hz * 2;
  breath.q = 4;
  breath.gain = gain * 0.18f;
  breath.envelope = {0.05f, 0.2f, 0.3f, 0.1f};
  AddNoiseSweep(out, breath, r);
}

void Glockenspiel(Samples& out, float t, float hz, float gain, Random& r) {
  AddBell(out, t, hz, gain, 0.35f, r);
  AddNote(out, Tone(Wave::Sine, t, hz, gain * 0.35f, 0.5f, Percussive(0.002f, 0.5f)), r);
}

// ---- composing ----

// One bar's melody rhythm: onsets and lengths in eighths (8 per bar).
struct Rhythm {
  // Only the first `count` entries of the arrays are used, at most six.
  int count;
  std::array<int, 6> onset;
  std::array<int, 6> length;
};
// Each onset plus its length gives the next onset, and the last note ends at 8, so the melody has
// no gaps inside a bar. The last rhythm starts at 1 and so rests on the downbeat.
constexpr Rhythm kRhythms[] = {
    {4, {0, 2, 3, 4}, {2, 1, 1, 4}},
    {5, {0, 1, 2, 4, 6}, {1, 1, 2, 2, 2}},
    {3, {0, 3, 6}, {3, 3, 2}},
    {5, {0, 2, 4, 5, 6}, {2, 2, 1, 1, 2}},
    {4, {1, 2, 4, 6}, {1, 2, 2, 2}},
};

// Writes drums, bass, pad and arpeggio bar by bar, then the lead over the whole loop. Only the
// lead draws from `r`, so changing the accompaniment leaves the melody as it was.
void Compose(const Style& s, Score& score) {
  Random r(s.seed);
  const float beat = score.BeatSeconds();

  // Chord tones of each bar, as scale degrees above the tonic.
  auto chordDegree = [&](int bar, int tone) { return s.chords[bar] + 2 * tone; };

  for (int bar = 0; bar < kBars; ++bar) {
    const float b0 = static_cast<float>(bar * kBeatsPerBar);
    const int root = s.chords[bar];

    // ---- drums ----
    for (int q = 0; q < 16; ++q) {  // sixteenths
      // Positions are in beats, a sixteenth being 0.25: q = 10 in bar 1 is beat 4 + 2.5 = 6.5.
      const float at = b0 + 0.25f * static_cast<float>(q);
      const bool onBeat = q % 4 == 0;
      switch (s.drums) {
        case Drums::Light:
          if (q == 0 || q == 8 || q == 10)
            score.Add(kKick, at, 0.25f, [](Samples& o, float t, Random& rr) { Kick(o, t, 0.85f, rr); });
          if (q == 4 || q == 12)
            score.Add(kPerc, at, 0.15f, [](Samples& o, float t, Random& rr) { Clap(o, t, 0.5f, rr); });
          // The shaker plays every sixteenth and is softer on the beat, where the kick or clap
          // already sounds.
          score.Add(kHats, at, 0.06f,
                    [onBeat](Samples& o, float t, Random& rr) { Shaker(o, t, onBeat ? 0.1f : 0.18f, rr); });
          break;
        case Drums::Soft:
          if (q == 0 || q == 7)
            score.Add(kKick, at, 0.25f, [](Samples& o, float t, Random& rr) { Kick(o, t, 0.7f, rr); });
          if (q == 4 || q == 12)
            score.Add(kPerc, at, 0.05f, [](Samples& o, float t, Random& rr) { Snap(o, t, 0.45f, rr); });
          if (q % 2 == 0)
            score.Add(kHats, at, 0.05f,
                      [q](Samples& o, float t, Random& rr) { Hat(o, t, q % 4 == 2 ? 0.16f : 0.09f, 0.05f, rr); });
          break;
        case Drums::Tropical:
          if (q == 0 || q == 6 || q == 8)
            score.Add(kKick, at, 0.25f, [](Samples& o, float t, Random& rr) { Kick(o, t, 0.8f, rr); });
          if (q == 4 || q == 12)
            score.Add(kPerc, at, 0.05f, [](Samples& o, float t, Random& rr) { Snap(o, t, 0.5f, rr); });
          if (q == 3 || q == 11 || q == 14)
            score.Add(kPerc, at, 0.06f,
                      [](Samples& o, float t, Random& rr) { WoodBlock(o, t, 1200, 0.25f, rr); });
          score.Add(kHats, at, 0.06f,
                    [q](Samples& o, float t, Random& rr) { Shaker(o, t, q % 2 ? 0.18f : 0.1f, rr); });
          break;
        case Drums::Bouncy:
          // A kick on all four beats, unlike the other styles.
          if (onBeat) score.Add(kKick, at, 0.25f, [](Samples& o, float t, Random& rr) { Kick(o, t, 0.85f, rr); });
          if (q == 4 || q == 12)
            score.Add(kPerc, at, 0.15f, [](Samples& o, float t, Random& rr) { Clap(o, t, 0.55f, rr); });
          if (q % 4 == 2)
            score.Add(kHats, at, 0.08f, [](Samples& o, float t, Random& rr) { Hat(o, t, 0.22f, 0.08f, rr); });
          else if (q % 2 == 1)
            score.Add(kHats, at, 0.03f, [](Samples& o, float t, Random& rr) { Hat(o, t, 0.07f, 0.03f, rr); });
          break;
        case Drums::Woody:
          if (q == 0 || q == 10)
            score.Add(kKick, at, 0.25f, [](Samples& o, float t, Random& rr) { Kick(o, t, 0.75f, rr); });
          if (q == 4 || q == 12)
            score.Add(kPerc, at, 0.06f, [](Samples& o, float t, Random& rr) { WoodBlock(o, t, 700, 0.4f, rr); });
          if (q == 7 || q == 14)
            score.Add(kPerc, at, 0.06f, [](Samples& o, float t, Random& rr) { WoodBlock(o, t, 1050, 0.22f, rr); });
          if (q % 2 == 0)
            score.Add(kHats, at, 0.06f, [](Samples& o, float t, Random& rr) { Shaker(o, t, 0.1f, rr); });
          break;
      }
    }

    // ---- bass: the root, moving to the fifth and an approach note ----
    const float bassHz = DegreeHz(s, root, -3);
    // Four scale degrees up, so the fifth stays in the key: over degree 4 it is degree 8, the
    // second an octave up.
    const float fifthHz = DegreeHz(s, root + 4, -3);
    // Both the start and the hold are in beats; the hold is turned into seconds below, the start
    // only when the event is rendered.
    struct BassNote {
      float beat, hold;
      bool fifth;
    };
    static constexpr BassNote kStraight[] = {{0, 0.9f, false}, {1.5f, 0.4f, false}, {2, 0.9f, true}, {3.5f, 0.4f, false}};
    static constexpr BassNote kSlow[] = {{0, 1.8f, false}, {2.5f, 0.4f, true}, {3, 0.9f, false}};
    const bool slow = s.drums == Drums::Soft || s.drums == Drums::Woody;
    // The two tables differ in length, so both become spans to give the conditional a single type.
    for (const BassNote& n : slow ? std::span<const BassNote>(kSlow) : std::span<const BassNote>(kStraight)) {
      const float hz = n.fifth ? fifthHz : bassHz;
      const float hold = n.hold * beat;
      score.Add(kBass, b0 + n.beat, hold + 0.1f,
                [hz, hold](Samples& o, float t, Random& rr) { Bass(o, t, hz, hold, 0.5f, rr); });
    }

    // ---- pad: the chord held across the bar ----
    if (s.padGain > 0) {
      std::array<float, 3> pad{};
      for (int k = 0; k < 3; ++k) pad[k] = DegreeHz(s, chordDegree(bar, k), -1);
      // In seconds. The voice is let go 150 ms before the bar line and its half-second release
      // runs into the next bar, which blends the chords.
      const float hold = kBeatsPerBar * beat - 0.15f;
      // Each bar stacks six saws, three chord tones each tuned 7 cents down and 7 cents up, so the
      // gain of one voice is small.
      const float gain = 0.05f * s.padGain;
      // One event per voice: a held chord is the costliest thing to render.
      for (int k = 0; k < 3; ++k)
        for (float detune : {-7.0f, 7.0f})
          score.Add(kPad, b0, hold + 0.5f, [hz = pad[k] * SemitonesToRatio(detune / 100.0f), hold, gain](
                                               Samples& o, float t, Random& rr) { PadVoice(o, t, hold, hz, gain, rr); });
    }

    // ---- arpeggio ----
    for (int step = 0; step < 16; ++step) {
      int degree = 0;
      float at = 0, gain = 0;
      switch (s.arp) {
        case Arp::Marimba8ths: {
          // The pattern is in eighths, so odd sixteenths are skipped; `continue` goes on to the
          // next step of the loop around the switch.
          if (step % 2) continue;
          // Numbers count thirds above the chord's root, so 3 is the seventh, not the octave: over
          // degree 0 it is degree 6.
          static constexpr int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
          degree = chordDegree(bar, kPattern[step / 2]);
          at = b0 + 0.5f * static_cast<float>(step / 2);
          gain = step % 4 == 0 ? 0.32f : 0.24f;
          score.Add(kArp, at, 0.4f, [hz = DegreeHz(s, degree, -1), gain](Samples& o, float t, Random& rr) {
            Marimba(o, t, hz, gain, rr);
          });
          continue;
        }
        case Arp::Broken: {
          if (step % 2) continue;
          static constexpr int kPattern[] = {0, 2, 1, 2, 3, 2, 1, 2};
          degree = chordDegree(bar, kPattern[step / 2]);
          at = b0 + 0.5f * static_cast<float>(step / 2);
          const float hold = 0.45f * beat;
          score.Add(kArp, at, hold + 0.3f, [hz = DegreeHz(s, degree, -1), hold](Samples& o, float t, Random& rr) {
            Keys(o, t, hz, hold, 0.16f, rr);
          });
          continue;
        }
        case Arp::Offbeat: {
          if (step % 4 != 2) continue;  // the "and" of every beat: a skank chord
          at = b0 + 0.25f * static_cast<float>(step);
          std::array<float, 3> chord{};
          for (int k = 0; k < 3; ++k) chord[k] = DegreeHz(s, chordDegree(bar, k), -1);
          // The whole chord is one event, so its three plucks are always rendered in the same
          // step.
          score.Add(kArp, at, 0.2f, [chord](Samples& o, float t, Random& rr) {
            for (float hz : chord) Pluck(o, t, hz, 0.14f, 0.16f, rr);
          });
          continue;
        }
        case Arp::Bells16ths: {
          static constexpr int kPattern[] = {0, 1, 2, 3};
          // Four rising tones, repeated an octave (7 degrees) higher in the second half of the
          // bar. This pattern has no octave shift down and shares the lead's register.
          degree = chordDegree(bar, kPattern[step % 4]) + (step >= 8 ? 7 : 0);
          at = b0 + 0.25f * static_cast<float>(step);
          gain = step % 4 == 0 ? 0.12f : 0.08f;
          score.Add(kArp, at, 0.3f, [hz = DegreeHz(s, degree), gain](Samples& o, float t, Random& rr) {
            AddBell(o, t, hz, gain, 0.12f, rr);
          });
          continue;
        }
        case Arp::Pizzicato: {
          if (step % 2) continue;
          static constexpr int kPattern[] = {0, 2, 1, 2, 0, 2, 3, 2};
          degree = chordDegree(bar, kPattern[step / 2]);
          at = b0 + 0.5f * static_cast<float>(step / 2);
          score.Add(kArp, at, 0.25f, [hz = DegreeHz(s, degree, -1)](Samples& o, float t, Random& rr) {
            Pluck(o, t, hz, 0.26f, 0.22f, rr);
          });
          continue;
        }
      }
    }
  }

  // ---- lead: a two-bar idea, answered, repeated with a new ending ----
  // Chord tones on strong eighths, steps of the scale between them; the last
  // note of the loop lands on the tonic so the repeat sounds like a return.
  std::array<int, 4> rhythmOfBar{};
  // Four rhythms are drawn once and used for bars 0 to 3 and again for 4 to 7. The repeat is
  // recognisable by its rhythm while its pitches are chosen afresh.
  for (int& k : rhythmOfBar) k = r.Range(0, static_cast<int>(std::size(kRhythms)));
  // Carries over from note to note and bar to bar, so the melody moves in small steps instead of
  // restarting at each chord.
  int degree = 2;
  for (int bar = 0; bar < kBars; ++bar) {
    const Rhythm& rh = kRhythms[rhythmOfBar[bar % 4]];
    const bool lastBar = bar == kBars - 1;
    for (int i = 0; i < rh.count; ++i) {
      // Onsets count in eighths, so even ones fall on a beat.
      const bool strong = rh.onset[i] % 2 == 0;
      if (strong) {
        // The chord tone nearest the last note.
        int best = degree, bestDistance = 99;
        // Tries the triad in three octaves, keeping to degrees -1 to 9; on a tie the first one
        // found stays. From degree 2 over chord 4, degree 4 is two away but 4 + 4 - 7 = 1 is one
        // away, so 1 wins.
        for (int k = 0; k < 3; ++k)
          for (int octave = -1; octave <= 1; ++octave) {
            const int c = s.chords[bar] + 2 * k + 7 * octave;
            if (std::abs(c - degree) < bestDistance && c >= -1 && c <= 9) {
              bestDistance = std::abs(c - degree);
              best = c;
            }
          }
        degree = best;
      } else {
        // A passing note, one scale step up or down. At either end of the range the clamp can turn
        // it into a repeated note.
        degree += r.Chance(0.5f) ? 1 : -1;
        degree = std::clamp(degree, -1, 9);
      }
      // Replaces whatever was chosen with the nearer tonic: degrees above 3 go up to 7, the others
      // down to 0.
      if (lastBar && i == rh.count - 1) degree = 7 * (degree > 3 ? 1 : 0);
      const float at = static_cast<float>(bar * kBeatsPerBar) + 0.5f * static_cast<float>(rh.onset[i]);
      // Eighths to seconds, shortened by a tenth to separate the notes. At 112 bpm a length of 2
      // is one beat, 0.536 s, held for 0.482 s. The glockenspiel and steel drum ignore it, as
      // struck notes ring for their own time.
      const float hold = 0.5f * static_cast<float>(rh.length[i]) * beat * 0.9f;
      const float hz = DegreeHz(s, degree);
      switch (s.lead) {
        case Lead::Glockenspiel:
          score.Add(kLead, at, 1.2f, [hz](Samples& o, float t, Random& rr) { Glockenspiel(o, t, hz, 0.3f, rr); });
          break;
        case Lead::Keys:
          score.Add(kLead, at, hold + 0.3f,
                    [hz, hold](Samples& o, float t, Random& rr) { Keys(o, t, hz, hold, 0.26f, rr); });
          break;
        case Lead::SteelDrum:
          score.Add(kLead, at, 0.5f, [hz](Samples& o, float t, Random& rr) { SteelDrum(o, t, hz, 0.26f, rr); });
          break;
        case Lead::Pulse:
          score.Add(kLead, at, hold + 0.1f,
                    [hz, hold](Samples& o, float t, Random& rr) { PulseLead(o, t, hz, hold, 0.2f, rr); });
          break;
        case Lead::Flute:
          score.Add(kLead, at, hold + 0.15f,
                    [hz, hold](Samples& o, float t, Random& rr) { Flute(o, t, hz, hold, 0.26f, rr); });
          break;
      }
    }
  }
}

// Seconds to sample frames, rounded to the nearest: at 44.1 kHz, 0.013 s is 573 frames.
size_t Index(float seconds) { return static_cast<size_t>(std::lround(static_cast<double>(seconds) * kSampleRateHz)); }

// ---- the maker ----

struct BusMix {
  float gain;
  float pan;  // -1..1
};


// Renders a score in slices through a list of steps planned in the constructor. The steps capture
// `this` and references to its buses and events, so a maker must stay at the address where it was
// built.
class MusicMaker : public platform::ClipMaker {
 public:
  explicit MusicMaker(const Style& style) : style_(style), score_(style) {
    // Must come before PlanSteps, which takes references to the finished events.
    Compose(style_, score_);
    const double loopSeconds = static_cast<double>(kBars * kBeatsPerBar) * score_.BeatSeconds();
    // A whole number of frames: 32 beats at 112 bpm last 17.143 s, which is 756000 frames at 44.1
    // kHz.
    loop_ = static_cast<size_t>(std::llround(loopSeconds * kSampleRateHz));
    for (Samples& b : buses_) b.assign(loop_, 0.0f);
    // A stream apart from the one Compose used, so what the instruments draw cannot change the
    // notes.
    random_.Seed(style_.seed * 7919);
    PlanSteps();
  }

  // Runs at least one step, even for a budget of 0, so repeated calls always finish. A step is not
  // cut short, so a call can overrun its budget by up to one step. Calls after the end do nothing
  // and return true.
  bool MakeSome(size_t budget) override {
    size_t spent = 0;
    while (next_ < steps_.size() && (spent == 0 || spent < budget)) {
      steps_[next_].run();
      // Counting at least 1 keeps `spent` from staying 0, which would let further steps run on an
      // empty budget.
      spent += std::max<size_t>(1, steps_[next_].cost);
      ++next_;
    }
    if (Done()) steps_.clear();  // frees the buses the steps hold on to
    return Done();
  }
  bool Done() const override { return clip_ != nullptr; }
  std::shared_ptr<const platform::AudioClip> Clip() const override { return clip_; }

 private:
  struct Step {
    std::function<void()> run;
    size_t cost;  // sample frames of work
  };
  // A loop of 756000 frames takes 47 steps per pass. Passes over the stereo buffer count single
  // values, so there a step covers half as many frames.
  static constexpr size_t kChunk = 16384;  // sample frames per step of a pass over the loop

  // A pass over [from, to) cut into steps of kChunk.
  void AddPass(size_t from, size_t to, std::function<void(size_t, size_t)> pass) {
    // All chunks share one function object. Passes with a filter keep its state between chunks, so
    // the chunks must run in order.
    auto shared = std::make_shared<std::function<void(size_t, size_t)>>(std::move(pass));
    for (size_t begin = from; begin < to; begin += kChunk) {
      const size_t end = std::min(to, begin + kChunk);
      steps_.push_back({[shared, begin, end] { (*shared)(begin, end); }, end - begin});
    }
  }

  // A one-pole filter round the loop: settled over its last second, then run
  // over the whole loop (see LoopedLowPass).
  void AddLoopedFilter(Samples& s, float hz, bool highPass) {
    auto lp = std::make_shared<OnePoleLowPass>(hz);
    const size_t warm = std::min(loop_, static_cast<size_t>(kSampleRateHz));
    // Reads the end of the loop and drops the output; only the filter's state matters. The main
    // pass then starts as if the loop had already been playing, so there is no jump at the seam. A
    // loop shorter than a second is read whole.
    AddPass(loop_ - warm, loop_, [lp, &s](size_t a, size_t b) {
      for (size_t i = a; i < b; ++i) lp->Process(s[i]);
    });
    AddPass(0, loop_, [lp, &s, highPass](size_t a, size_t b) {
      // The high-pass is the input minus its low-passed copy.
      for (size_t i = a; i < b; ++i) s[i] = highPass ? s[i] - lp->Process(s[i]) : lp->Process(s[i]);
    });
  }

  // A damped feedback echo on the loop, run two laps round so the echoes of
  // its end sound at its start; `wet` gets the echoes only.
  void AddLoopedEcho(const Samples& dry, Samples& wet, size_t delay, float feedback, float dampHz) {
    auto damp = std::make_shared<OnePoleLowPass>(dampHz);
    // Sized when its turn comes rather than at planning, so the memory is taken only once it is
    // needed. The echo needs it zeroed, as it reads `wet` before writing there.
    steps_.push_back({[&wet, this] { wet.assign(loop_, 0.0f); }, 1});
    const size_t n = loop_;
    // On the first lap the opening `delay` frames find no echoes at the loop's end yet; the second
    // lap overwrites them with those now there. The filter runs on through both laps.
    AddPass(0, 2 * n, [damp, &dry, &wet, n, delay, feedback](size_t a, size_t b) {
      for (size_t k = a; k < b; ++k) {
        const size_t i = k % n;
        // Adding n first keeps the unsigned subtraction from wrapping, which requires a delay no
        // longer than the loop. With n = 100 and delay = 30, frame 10 reads frame 80.
        const size_t from = (i + n - delay) % n;
        wet[i] = feedback * damp->Process(dry[from] + wet[from]);
      }
    });
  }

  void PlanSteps() {
    const float beat = score_.BeatSeconds();
    // One step per event, in score order, which also fixes the order of draws from random_.
    for (const Event& e : score_.Events())
      steps_.push_back({[this, &e, beat] { e.render(buses_[e.bus], e.beat * beat, random_); }, Index(e.seconds)});
    // Each bus's tone: drums stay crisp, the pad is darkened, the bass
    // rounded, the lead and arpeggio get their echoes.
    for (int b = 0; b < kBusCount; ++b) {
      Samples& s = buses_[b];
      // Has to follow all the notes and precede the filters: the passes from here on look only at
      // the first loop_ frames.
      steps_.push_back({[this, &s] { FoldIntoLoop(s, loop_); }, loop_ / 4});
      AddLoopedFilter(s, 25, true);  // no DC (a pulse wave carries some), no rumble below the kick
      if (b == kPad) {
        // Two gentle one-pole filters in a row give a steeper cut than one.
        AddLoopedFilter(s, 1400, false);
        AddLoopedFilter(s, 1800, false);
      } else if (b == kBass) {
        AddLoopedFilter(s, 900, false);
      } else if (b == kLead || b == kArp) {
        const float delay = b == kLead ? 0.75f : 0.5f;  // in beats: a dotted eighth, an eighth
        // The echoes go to a buffer of their own, so the mix can pan them apart from the dry part.
        // At 112 bpm the lead's delay is 0.75 * 0.536 = 0.402 s.
        AddLoopedEcho(s, echo_[b == kLead ? 0 : 1], Index(delay * beat), b == kLead ? 0.38f : 0.25f, 3500);
      }
    }
    PlanMix();
  }

  // Plans the last stage: clear the stereo buffer, add buses and echoes, free them, find the peak,
  // scale, build the clip.
  void PlanMix() {
    // Gains set the balance; pans place each part. The echoes sit on the
    // side opposite their part, which is what makes the space wide.
    static constexpr BusMix kMix[kBusCount] = {
        {1.0f, 0.0f},    // kick
        {0.8f, -0.15f},  // perc
        {0.7f, 0.55f},   // hats
        {0.9f, 0.0f},    // bass
        {0.9f, 0.0f},    // pad (widened below)
        {0.8f, -0.5f},   // arp
        {1.0f, 0.3f},    // lead
    };
    // Equal-power panning: the squares of the two gains add up to 1, so loudness holds across the
    // field. Pan 0 gives 0.707 on both sides, -0.5 gives 0.924 left and 0.383 right.
    const auto gains = [](float pan) {
      const double a = (static_cast<double>(pan) + 1) * std::numbers::pi / 4;
      return std::pair<float, float>{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    };
    steps_.push_back({[this] { stereo_.assign(loop_ * 2, 0.0f); }, loop_ / 4});
    const size_t n = loop_;
    for (int b = 0; b < kBusCount; ++b) {
      const Samples& s = buses_[b];
      const float gain = kMix[b].gain;
      if (b == kPad) {
        const size_t haas = Index(0.013f);  // the pad's right side trails by 13 ms: wide, not hollow
        AddPass(0, n, [this, &s, gain, haas, n](size_t a, size_t e) {
          for (size_t i = a; i < e; ++i) {
            stereo_[2 * i] += gain * 0.75f * s[i];
            // The delayed read wraps round, so the right side of the loop's start continues from
            // its end.
            stereo_[2 * i + 1] += gain * 0.75f * s[(i + n - haas) % n];
          }
        });
      } else {
        // Plain copies: emscripten's clang 14 cannot capture a structured binding.
        const auto lr = gains(kMix[b].pan);
        const float gl = lr.first, gr = lr.second;
        AddPass(0, n, [this, &s, gain, gl, gr](size_t a, size_t e) {
          for (size_t i = a; i < e; ++i) {
            stereo_[2 * i] += gain * gl * s[i];
            stereo_[2 * i + 1] += gain * gr * s[i];
          }
        });
      }
    }
    for (int k = 0; k < 2; ++k) {
      // Echo 0 is the lead's and goes left, as the lead sits right; echo 1 is the arpeggio's and
      // goes right.
      const auto lr = gains(k == 0 ? -0.6f : 0.6f);
      const float gl = lr.first, gr = lr.second;
      const Samples& wet = echo_[k];
      AddPass(0, n, [this, &wet, gl, gr](size_t a, size_t e) {
        for (size_t i = a; i < e; ++i) {
          stereo_[2 * i] += gl * wet[i];
          stereo_[2 * i + 1] += gr * wet[i];
        }
      });
    }
    // Swapping with an empty Samples releases the memory, which clear() would keep. It must come
    // after the last pass that reads a bus or an echo.
    steps_.push_back({[this] {
                        for (Samples& b : buses_) Samples().swap(b);
                        for (Samples& e : echo_) Samples().swap(e);
                      },
                      1});
    // The range is 2 * n because the buffer is interleaved. This pass has to finish before scaling
    // starts, since every chunk of the next one uses the final peak_.
    AddPass(0, 2 * n, [this](size_t a, size_t e) {
      for (size_t i = a; i < e; ++i) peak_ = std::max(peak_, std::abs(stereo_[i]));
    });
    AddPass(0, 2 * n, [this](size_t a, size_t e) {
      // A silent mix is left as it is instead of being divided by almost zero.
      const float scale = peak_ > 1e-9f ? kMusicPeak / peak_ : 1.0f;
      for (size_t i = a; i < e; ++i) stereo_[i] *= scale;
    });
    // Must stay last: it moves stereo_ away, and setting clip_ is what makes Done() true.
    steps_.push_back({[this] {
                        clip_ = std::make_shared<const platform::AudioClip>(
                            "music." + std::string(style_.theme), std::move(stereo_), kSampleRateHz, 2);
                      },
                      1});
  }

  const Style& style_;
  Score score_;
  size_t loop_ = 0;  // sample frames
  // Indexed by Bus. The rows of kMix follow the same order, so a new bus needs a row at the
  // matching place.
  std::array<Samples, kBusCount> buses_;
  std::array<Samples, 2> echo_;  // lead, arp
  Samples stereo_;               // interleaved
  float peak_ = 0;
  Random random_{1};
  std::vector<Step> steps_;
  // Not reset when the steps are cleared, so it stays past the end and later calls find nothing to
  // run.
  size_t next_ = 0;
  std::shared_ptr<const platform::AudioClip> clip_;
};

}  // namespace

// ---- themes ----

std::span<const std::string_view> MusicThemes() { return kThemes; }

// The only check that tells an unknown theme apart; the functions below quietly fall back to the
// first style.
bool IsMusicTheme(std::string_view theme) { return std::find(std::begin(kThemes), std::end(kThemes), theme) != std::end(kThemes); }

// Worked out from the tempo without rendering: "meadow" gives 32 * 60 / 112 = 17.14 s. The clip
// itself is rounded to a whole frame.
float MusicLoopSeconds(std::string_view theme) {
  const Style& s = StyleFor(theme);
  return static_cast<float>(kBars * kBeatsPerBar) * 60.0f / s.bpm;
}

// ---- making ----

std::unique_ptr<platform::ClipMaker> MakeMusicMaker(std::string_view theme) {
  // Composing and planning happen here, at once; the notes are rendered only by calls to MakeSome.
  return std::make_unique<MusicMaker>(StyleFor(theme));
}

std::shared_ptr<const platform::AudioClip> MakeMusic(std::string_view theme) {
  MusicMaker maker(StyleFor(theme));
  // The largest size_t as budget lets one call run all the steps; the loop stops on its true
  // result.
  while (!maker.MakeSome(static_cast<size_t>(-1))) {
  }
  return maker.Clip();
}

}  // namespace content
