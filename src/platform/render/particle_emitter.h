// Sparks, dust, confetti and glitter: a source of short-lived camera-facing
// sprites. Each emitter owns a fixed pool (maxParticles) allocated when it
// first runs or when maxParticles changes, never per frame; a spawn that
// finds the pool full is dropped. The ParticleSystem advances every emitter
// once per frame, after the after-frame callbacks, with the scene's scaled
// time; random draws come from scene.GetRandom() in a fixed order, so a run
// replays exactly from its seed.
//
// A cycle lasts durationS: emissionRate particles per second while playing,
// plus each burst when the cycle time passes it. A looping emitter starts a
// new cycle; a one-shot one stops emitting and its particles live out.
//
// Settings are public fields read on every step (no invariants; ranges with
// min > max are swapped when drawn). Sizes are metres (sprite diameter),
// speeds m/s, times seconds, angles degrees.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/render/bounds.h"
#include "platform/scene/component.h"

namespace platform {

class Random;
class Texture;

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant is a range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick(Random& random) const;  // uniform in [min, max]
};

// A random blend between two colours (one blend factor for all channels).
struct ColourRange {
  Rgba a{1, 1, 1, 1};
  Rgba b{1, 1, 1, 1};
  constexpr ColourRange() = default;
  constexpr ColourRange(Rgba c) : a(c), b(c) {}  // NOLINT: a constant is a range
  constexpr ColourRange(Rgba from, Rgba to) : a(from), b(to) {}
  Rgba Pick(Random& random) const;
};

struct ParticleBurst {
  float timeS = 0.0f;  // cycle time, in [0, durationS)
  int count = 0;
};

enum class EmitterShape : uint8_t {
  Point,   // from the node, in every direction
  Sphere,  // from inside shapeRadiusM, outwards
  Cone,    // from a disc of shapeRadiusM facing forward, spreading to coneAngleDeg at the rim
  Box,     // from inside boxSizeM, along forward
};
enum class SimulationSpace : uint8_t {
  Local,  // particles move with the node (a glow around a runner)
  World,  // particles stay where they were born (a dust trail)
};
enum class ParticleBlend : uint8_t { Alpha, Additive };

// The live particles, structure of arrays: entries [0, count) of every
// array are alive (in no particular order). Positions are in simulation
// space: world, or the emitter node's local space (see SimulationToWorld).
struct ParticlePool {
  size_t count = 0;
  std::vector<Vec3> position;
  std::vector<Vec3> velocity;         // m/s
  std::vector<float> age;             // s since birth
  std::vector<float> lifetime;        // s
  std::vector<float> startSize;       // m
  std::vector<float> size;            // m, after size over life
  std::vector<Rgba> startColour;
  std::vector<Rgba> colour;           // after colour over life
  std::vector<float> rotation;        // degrees about the view axis
  std::vector<float> rotationSpeed;   // degrees per second
  size_t Capacity() const { return position.size(); }
};

class ParticleEmitter : public Component {
 public:
  static constexpr int MAX_PARTICLES = 20000;  // per emitter; maxParticles is clamped to it

  // ---- timing ----
  // Plays when it becomes active and enabled. Decided at its first step (or
  // start step), so content may set this, and everything else, right after
  // AddComponent; an explicit Play or Stop before then wins.
  bool playOnAwake = true;
  bool looping = true;
  float durationS = 5.0f;   // one cycle (at least 0.05 s)
  float simulationSpeed = 1.0f;  // multiplies the frame time; 0 freezes
  // ---- emission ----
  float emissionRate = 10.0f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;
  int maxParticles = 100;
  // ---- a new particle ----
  FloatRange startLifetimeS{1.0f};
  FloatRange startSpeed{2.0f};
  FloatRange startSizeM{0.3f};
  ColourRange startColour;
  FloatRange startRotationDeg{0.0f};
  FloatRange rotationSpeedDegS{0.0f};
  // ---- shape ----
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadiusM = 0.2f;   // sphere and cone
  float coneAngleDeg = 25.0f;  // cone: spread from forward at the rim of the disc
  Vec3 boxSizeM{1.0f};
  SimulationSpace space = SimulationSpace::World;
  // ---- motion ----
  Vec3 gravity{0.0f};   // m/s^2 in world axes, e.g. (0, -9.81, 0)
  float drag = 0.0f;    // per second: speed falls by e^(-drag t)
  // ---- over the lifetime (normalised age 0 at birth .. 1 at death) ----
  Rgba colourOverLifeStart{1, 1, 1, 1};  // multiplies the start colour at birth,
  Rgba colourOverLifeEnd{1, 1, 1, 1};    //   blending to this at death
  Curve sizeOverLife;                    // multiplies the start size; no keys = 1
  // ---- drawing ----
  ParticleBlend blend = ParticleBlend::Alpha;
  std::shared_ptr<const Texture> texture;  // nullptr: the backend's soft dot
  int sortingOrder = 0;

  // ---- control ----
  void Play();   // starts a cycle from 0; nothing if already playing
  void Stop();   // stops emitting; live particles live out
  void Clear();  // removes every live particle (keeps playing if it was)
  void Emit(int count);  // spawns now, playing or not
  bool IsPlaying() const { return playing_; }  // emitting
  bool IsAlive() const { return playing_ || pool_.count > 0; }
  float CycleTime() const { return cycleTime_; }

  // ---- stepping (the ParticleSystem calls this; tests may too) ----
  void Simulate(float deltaTime);

  // ---- for the backend ----
  const ParticlePool& Particles() const { return pool_; }
  size_t ParticleCount() const { return pool_.count; }
  Mat4 SimulationToWorld() const;  // identity in world space, the node's matrix in local space
  // World box around the live particles (sizes included) as of the last
  // step; empty when there are none.
  const Bounds& WorldBounds() const { return bounds_; }

 protected:
  void OnAttach() override;
  void OnDetach() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;  // ends its particles: they would reappear frozen

 private:
  void EnsureCapacity();
  // Spawns one particle `ageS` old, born at `birthPosition` (world) with the
  // node's current rotation.
  void Spawn(Random& random, Vec3 birthPosition, float ageS);
  void UpdateLooks();  // colour, size and bounds of every live particle
  void SettleAwake();  // applies playOnAwake once after becoming live

  ParticlePool pool_;
  Bounds bounds_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;     // s into the current cycle
  float rateCarry_ = 0.0f;     // fraction of a particle owed to the next step
  Vec3 lastPosition_{0.0f};    // node world position at the last step
  bool hasLastPosition_ = false;
  bool awakePending_ = false;  // became live; playOnAwake not applied yet
};

}  // namespace platform
