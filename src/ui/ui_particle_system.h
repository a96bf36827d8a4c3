// Particle images on a canvas (namespace Orlenna3D): Emit(1) places one image
// on the emission line, a segment of half-width _startWidth through
// _startPoint along the x axis of this node's rect, and the image then flies
// to _endPoint at _speed canvas units per second; on arrival it goes back to
// the pool, ready for the next Emit. At most MAX_PARTICLES fly at a time.
// Images come from the pool first and are copied from _pref only when the
// pool is empty, so a steady stream allocates nothing once warmed up.
//
// Emit places a particle only for a request of exactly one (after the limit
// has cut it down); larger requests place nothing, as the scene data that
// binds Emit to an event asks for one image per call.
#pragma once

#include <stack>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Image;
class RectTransform;
class Template;
}  // namespace platform

namespace Orlenna3D {

class UIParticleSystem : public platform::Component {
 public:
  static constexpr int MAX_PARTICLES = 100;

  // ---- emitting ----
  platform::Image* GetParticle();  // from the pool, else a new copy of _pref
  void Emit(int x);

  int ParticlesCount() const { return _particlesCount; }
  size_t PoolSize() const { return _pool.size(); }

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  const platform::Template* _pref = nullptr;  // one particle image
  float _speed = 250;                         // canvas units per second
  platform::Rgba _color{1, 1, 1, 1};          // given to a reused particle
  platform::Vec3 _startPoint{0, 0, 0};        // centre of the emission line, canvas units
  platform::Vec3 _endPoint{0, 0, 0};          // where particles go, canvas units
  float _startWidth = 0;                      // half-width of the emission line

 private:
  void Release(size_t index);  // back to the pool

  std::vector<std::pair<platform::Ref<platform::Image>, platform::Ref<platform::RectTransform>>> _particles;
  std::stack<platform::Ref<platform::Image>, std::vector<platform::Ref<platform::Image>>> _pool;
  bool _capacitySet = false;
  int _particlesCount = 0;
};

}  // namespace Orlenna3D
