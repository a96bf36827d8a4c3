// Plays the particle bursts of collecting and transforming around the
// heroine: the star burst where a star was picked up, the bad-item burst and
// the dress-change sparkles on her. The game manager adds it to its own node
// when the heroine registers; everything else reaches it through Current()
// or the game manager's EffectsManager property.
//
// The three emitters are copies of templates the content registers; a
// missing template is logged by the registry and its burst is skipped.
#pragma once

#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class ParticleEmitter;
class SceneNode;
}  // namespace platform

namespace game {

class EffectsManager : public platform::Component {
 public:
  static constexpr std::string_view DRESS_CHANGE_EFFECT_PATH = "Prefs/dressChangeEffect";
  static constexpr std::string_view STAR_PARTS_EFFECT_PATH = "Prefs/starPartsEffect";
  static constexpr std::string_view BAD_EFFECT_PATH = "Prefs/badEffect";

  ~EffectsManager() override;

  static EffectsManager* Current();

  // ---- bursts ----
  // At `t`'s position raised by half a metre, turned like `t`.
  void StarCollected(platform::SceneNode* t);
  void BadItemCollected();   // on the heroine, about her waist
  void DressChangeEffect();  // on the heroine, over her head

  // ---- for tests and the content ----
  platform::ParticleEmitter* DressChangeEmitter() const { return _dressChangeEffect.Get(); }
  platform::ParticleEmitter* StarPartsEmitter() const { return _starPartsEffect.Get(); }
  platform::ParticleEmitter* BadEmitter() const { return _badEffect.Get(); }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  // A copy of the template at `path` under `parent` at `localPosition`; its
  // first emitter, or nullptr when the template is missing or has none.
  platform::ParticleEmitter* Spawn(std::string_view path, platform::SceneNode* parent, platform::Vec3 localPosition);

  static EffectsManager* _current;

  platform::Ref<platform::ParticleEmitter> _dressChangeEffect;
  platform::Ref<platform::ParticleEmitter> _starPartsEffect;
  platform::Ref<platform::ParticleEmitter> _badEffect;
};

}  // namespace game
