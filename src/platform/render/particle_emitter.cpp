/*
 * Runs one emitter's particles in a pool whose first count entries are live. Attaching registers
 * the emitter with the scene's ParticleSystem, which calls Simulate: it ages and moves the living,
 * walks the emission cycle to spawn newborns, then has UpdateLooks rebuild colour, size and
 * bounds. Emit spawns outside that cycle. Spawn leaves colour and size unset, so UpdateLooks must
 * follow before the pool is drawn.
 */
#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/random.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

constexpr float kMinDurationS = 0.05f;  // keeps the cycle loop bounded for any frame time

// A uniform height and a uniform turn spread directions evenly over the sphere; the max keeps
// rounding from handing sqrt a negative.
Vec3 RandomUnitVector(Random& r) {
  const float z = r.Range(-1.0f, 1.0f);
  const float a = 2.0f * std::numbers::pi_v<float> * r.Value();
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {s * std::cos(a), s * std::sin(a), z};
}

// The square root evens out density by area: a draw of 0.25 gives radius 0.5, the circle holding a
// quarter of the disc.
Vec2 RandomInDisc(Random& r) {
  const float a = 2.0f * std::numbers::pi_v<float> * r.Value();
  const float d = std::sqrt(r.Value());
  return {d * std::cos(a), d * std::sin(a)};
}

}  // namespace

float FloatRange::Pick(Random& random) const { return random.Range(std::min(min, max), std::max(min, max)); }

Rgba ColourRange::Pick(Random& random) const {
  if (a == b) return a;
  return Lerp(a, b, random.Value());
}

// ---- lifecycle ----

void ParticleEmitter::OnAttach() { GetScene().System<ParticleSystem>().Add(this); }
void ParticleEmitter::OnDetach() { GetScene().System<ParticleSystem>().Remove(this); }

void ParticleEmitter::OnEnable() { awakePending_ = true; }
void ParticleEmitter::OnStart() { SettleAwake(); }

// Called from OnStart and from each active step; the cleared flag makes later calls do nothing
// until the next OnEnable.
void ParticleEmitter::SettleAwake() {
  if (!awakePending_) return;
  awakePending_ = false;
  if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  Stop();
  Clear();
}

// ---- control ----

void ParticleEmitter::Play() {
  awakePending_ = false;
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  // The next step then starts its trail at the node's present position, not one stored before
  // Play.
  hasLastPosition_ = false;
}

void ParticleEmitter::Stop() {
  awakePending_ = false;
  playing_ = false;
}

void ParticleEmitter::Clear() {
  pool_.count = 0;
  bounds_ = Bounds::Empty();
}

void ParticleEmitter::Emit(int count) {
  EnsureCapacity();
  Random& random = GetScene().GetRandom();
  const Vec3 here = Node().Position();
  for (int i = 0; i < count; ++i) Spawn(random, here, 0.0f);
  UpdateLooks();
}

Mat4 ParticleEmitter::SimulationToWorld() const {
  return space == SimulationSpace::Local ? Node().LocalToWorld() : Mat4(1.0f);
}

// ---- stepping ----

void ParticleEmitter::EnsureCapacity() {
  const auto cap = static_cast<size_t>(std::clamp(maxParticles, 0, MAX_PARTICLES));
  if (pool_.Capacity() == cap) return;
  ParticlePool& p = pool_;
  p.position.resize(cap);
  p.velocity.resize(cap);
  p.age.resize(cap);
  p.lifetime.resize(cap);
  p.startSize.resize(cap);
  p.size.resize(cap);
  p.startColour.resize(cap);
  p.colour.resize(cap);
  p.rotation.resize(cap);
  p.rotationSpeed.resize(cap);
  // Shrinking drops live entries past the new cap: of 70 live, a cap of 40 keeps the first 40.
  p.count = std::min(p.count, cap);
}

void ParticleEmitter::Spawn(Random& random, Vec3 birthPosition, float ageS) {
  // Every particle draws the same values in the same order, whatever
  // happens to it, so a full pool does not change later draws.
  const float lifetime = startLifetimeS.Pick(random);
  const float speed = startSpeed.Pick(random);
  const float size = startSizeM.Pick(random);
  const Rgba colour = startColour.Pick(random);
  const float rotation = startRotationDeg.Pick(random);
  const float spin = rotationSpeedDegS.Pick(random);
  Vec3 offset(0.0f), dir = axis::Forward;
  switch (shape) {
    case EmitterShape::Point:
      dir = RandomUnitVector(random);
      break;
    case EmitterShape::Sphere:
      dir = RandomUnitVector(random);
      // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
      // encloses an eighth of the ball.
      offset = dir * (shapeRadiusM * std::cbrt(random.Value()));
      break;
    case EmitterShape::Cone: {
      const Vec2 q = RandomInDisc(random);
      // Below 90 degrees the tangent stays finite. The lean grows with distance from the centre:
      // with 25 degrees at the rim, halfway out gives about 13.
      const float spread = std::tan(glm::radians(std::clamp(coneAngleDeg, 0.0f, 89.0f)));
      offset = Vec3(q * shapeRadiusM, 0.0f);
      dir = glm::normalize(Vec3(q * spread, 1.0f));
      break;
    }
    case EmitterShape::Box:
      offset = Vec3(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)) * boxSizeM;
      break;
  }
  if (ageS >= lifetime || pool_.count >= pool_.Capacity()) return;

  Vec3 pos = offset, vel = dir * speed, g = gravity;
  if (space == SimulationSpace::World) {
    const Quat rot = Node().Rotation();
    pos = birthPosition + rot * offset;
    vel = rot * vel;
  } else {
    // Gravity is set in world axes, so it is turned into the node's axes.
    g = glm::inverse(Node().Rotation()) * gravity;
  }
  // Born part-way through the step: catch up on the time it already lived.
  vel += g * ageS;
  pos += vel * ageS;

  const size_t i = pool_.count++;
  pool_.position[i] = pos;
  pool_.velocity[i] = vel;
  pool_.age[i] = ageS;
  pool_.lifetime[i] = std::max(lifetime, 1e-4f);
  pool_.startSize[i] = size;
  pool_.startColour[i] = colour;
  pool_.rotation[i] = rotation + spin * ageS;
  pool_.rotationSpeed[i] = spin;
}

void ParticleEmitter::Simulate(float deltaTime) {
  // The pool is made in the first frame after the emitter is added (a
  // level's build), also for one that is not playing yet: an emitter that
  // first plays mid-run (a finale's sparkles) then allocates nothing there.
  EnsureCapacity();
  if (!IsActiveAndEnabled()) return;
  SettleAwake();
  const float dt = deltaTime * std::max(simulationSpeed, 0.0f);
  // birth divides by dt below, so a frozen step must leave here.
  if (dt <= 0.0f) return;
  ParticlePool& p = pool_;

  // Age, retire and move the living.
  const Vec3 g = space == SimulationSpace::World ? gravity : glm::inverse(Node().Rotation()) * gravity;
  // The exponential keeps the decay independent of frame rate: two steps of dt / 2 multiply to the
  // factor of one dt.
  const float dragFactor = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  for (size_t i = 0; i < p.count;) {
    p.age[i] += dt;
    if (p.age[i] >= p.lifetime[i]) {
      // The last live entry fills the gap, and i stays put so the moved particle still gets its
      // step. Size and colour are not copied because UpdateLooks recomputes them.
      const size_t last = --p.count;
      p.position[i] = p.position[last];
      p.velocity[i] = p.velocity[last];
      p.age[i] = p.age[last];
      p.lifetime[i] = p.lifetime[last];
      p.startSize[i] = p.startSize[last];
      p.startColour[i] = p.startColour[last];
      p.rotation[i] = p.rotation[last];
      p.rotationSpeed[i] = p.rotationSpeed[last];
      continue;
    }
    p.velocity[i] = (p.velocity[i] + g * dt) * dragFactor;
    p.position[i] += p.velocity[i] * dt;
    p.rotation[i] += p.rotationSpeed[i] * dt;
    ++i;
  }

  // Emit over the step, cycle by cycle. Births are spread along the node's
  // path this step, so a fast emitter leaves a trail rather than clumps.
  const Vec3 here = Node().Position();
  const Vec3 from = hasLastPosition_ ? lastPosition_ : here;
  lastPosition_ = here;
  hasLastPosition_ = true;
  // Comes after the move loop, so newborns, which Spawn has already advanced, are not moved twice.
  if (playing_) {
    Random& random = GetScene().GetRandom();
    const float duration = std::max(durationS, kMinDurationS);
    float elapsed = 0.0f;  // s of this step already covered
    while (playing_ && elapsed < dt) {
      const float t0 = cycleTime_;
      // Each pass ends at the step's end or the cycle's, whichever is nearer. With a 1 s looping
      // cycle at 0.9 and dt 0.25, the passes cover 0.1 and then 0.15.
      const float span = std::min(dt - elapsed, duration - t0);
      const float t1 = t0 + span;
      auto birth = [&](float sinceStepStart) {
        const float f = Clamp01(sinceStepStart / dt);
        Spawn(random, from + (here - from) * f, dt - sinceStepStart);
      };
      // The window includes t0 but not t1, so a burst falling exactly between two steps fires
      // once, in the later one.
      for (const ParticleBurst& b : bursts)
        if (b.timeS >= t0 && b.timeS < t1)
          for (int k = 0; k < b.count; ++k) birth(elapsed + (b.timeS - t0));
      // At 10 per second and 0.016 s steps, each step adds 0.16; the seventh reaches 1.12, spawns
      // one particle and carries 0.12 on.
      rateCarry_ += std::max(emissionRate, 0.0f) * span;
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      for (int k = 0; k < n; ++k) birth(elapsed + span * static_cast<float>(k + 1) / static_cast<float>(n));
      elapsed += span;
      cycleTime_ = t1;
      // A one-shot ends the loop here even with step time left, and cycleTime_ stays at the full
      // duration.
      if (cycleTime_ >= duration) {
        if (looping)
          cycleTime_ = 0.0f;
        else
          playing_ = false;
      }
    }
  }
  UpdateLooks();
}

void ParticleEmitter::UpdateLooks() {
  ParticlePool& p = pool_;
  const bool sizeCurve = !sizeOverLife.Empty();
  Bounds box;
  float largest = 0.0f;
  for (size_t i = 0; i < p.count; ++i) {
    const float life = Clamp01(p.age[i] / p.lifetime[i]);
    const Rgba tint = Lerp(colourOverLifeStart, colourOverLifeEnd, life);
    const Rgba c = p.startColour[i];
    p.colour[i] = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    p.size[i] = p.startSize[i] * (sizeCurve ? sizeOverLife.Evaluate(life) : 1.0f);
    box.Encapsulate(p.position[i]);
    // A start size or curve value may be negative, so the margin uses the magnitude.
    largest = std::max(largest, std::abs(p.size[i]));
  }
  box.Expand(largest);
  bounds_ = space == SimulationSpace::Local ? TransformBounds(box, Node().LocalToWorld()) : box;
}

}  // namespace platform
