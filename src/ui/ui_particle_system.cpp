/*
 * Moves pooled images in a straight line across a canvas. Emit takes an image from GetParticle and
 * adds it to _particles, OnFrame steps it towards the end point, and Release hides it and returns
 * it to _pool for a later Emit. _particlesCount is stepped alongside each add and removal, and
 * Emit uses it for the limit.
 */
#include "ui/ui_particle_system.h"

#include "platform/scene/time.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Orlenna3D {

void UIParticleSystem::OnStart() {
  _particles.clear();
  _pool = {};
  if (!_capacitySet) {
    // Room for the whole limit up front: emitting and recycling never allocate.
    _particles.reserve(MAX_PARTICLES);
    std::vector<platform::Ref<platform::Image>> storage;
    storage.reserve(MAX_PARTICLES);
    _pool = decltype(_pool)(std::move(storage));
    _capacitySet = true;
  }
}

platform::Image* UIParticleSystem::GetParticle() {
  while (!_pool.empty()) {
    platform::Ref<platform::Image> image = _pool.top();
    _pool.pop();
    if (!image) continue;  // destroyed with its canvas meanwhile
    image->color = _color;
    image->Node().SetActive(true);
    return image.Get();
  }
  if (!_pref) return nullptr;
  platform::SceneNode* copy = _pref->Instantiate(GetScene(), &Node());
  return copy ? copy->GetComponentInChildren<platform::Image>(true) : nullptr;
}

void UIParticleSystem::Emit(int x) {
  // With 99 in flight, Emit(5) is cut to 1 and places an image; with 100, Emit(1) becomes 0 and
  // places none.
  if (_particlesCount + x > MAX_PARTICLES) x = MAX_PARTICLES - _particlesCount;
  if (x != 1) return;
  platform::Image* image = GetParticle();
  if (!image) return;
  platform::RectTransform& rect = platform::RectTransform::Ensure(image->Node());
  const float r = GetScene().GetRandom().Value();
  // A draw of 0.25 with _startWidth 40 gives an offset of -20.
  const platform::Vec3 p = _startPoint + platform::axis::Right * ((2 * r - 1) * _startWidth);
  rect.anchoredPosition = {p.x, p.y};
  _particles.emplace_back(image, &rect);
  ++_particlesCount;
}

void UIParticleSystem::OnFrame() {
  const float step = _speed * GetTime().deltaTime;
  const platform::Vec2 end{_endPoint.x, _endPoint.y};
  // Backwards, because a removal moves the last entry into slot i, and that entry has already had
  // its step this frame.
  for (size_t i = _particles.size(); i-- > 0;) {
    platform::RectTransform* rect = _particles[i].second.Get();
    if (!rect) {
      _particles[i] = _particles.back();
      _particles.pop_back();
      --_particlesCount;
      continue;
    }
    const platform::Vec3 at = platform::MoveTowards(platform::Vec3{rect->anchoredPosition, 0}, platform::Vec3{end, 0}, step);
    rect->anchoredPosition = {at.x, at.y};
    if (platform::SamePosition(at, {end, 0})) Release(i);
  }
}

void UIParticleSystem::Release(size_t index) {
  // The reference is copied out first, because the slot is overwritten below. An image already
  // destroyed is dropped instead of pooled.
  platform::Ref<platform::Image> image = _particles[index].first;
  if (image) {
    image->Node().SetActive(false);
    _pool.push(image);
  }
  _particles[index] = _particles.back();
  _particles.pop_back();
  --_particlesCount;
}

}  // namespace Orlenna3D
