// The prince of the coach ending. He kneels holding the crystal shoe while
// the heroine starts the fitting, stands up when the shoe is on her foot (the
// sparkles burst and her own crystal shoe shows) and kisses her. The coach
// point drives him; the hook on his kneeling state (PrinceEndAnimation)
// reports the end of the fitting as well. A level change hides his shoe.
#pragma once

#include <string_view>

#include "game/animation_names.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Animator;
class ParticleEmitter;
class SceneNode;
}  // namespace platform

namespace game {

class LevelSettings;

// Registers PrinceEndAnimation under its name unless that name is taken.
// The prince's animator picks the hook up only if it is registered before
// his figure is built; the controller does it when it is created, and
// content that builds the figure first calls this itself.
void RegisterPrinceStateHooks();

class PrinceController : public platform::Component {
 public:
  static constexpr std::string_view ANIM_KNEE_STATE = anim_state::Knee;
  static constexpr std::string_view ANIM_KISS_STATE = anim_state::Kiss;
  static constexpr std::string_view ANIM_STAND_STATE = anim_state::Stand;

  PrinceController();  // registers the kneeling hook

  // ---- the shoe scene (called by the coach point) ----
  void Knee();            // shows the shoe he holds and kneels
  void Animation_Kiss();  // the kiss
  // The shoe is on her foot: his shoe shows, hers too, sparkles, he stands.
  // Running it twice in one ending repeats the same effects.
  void OnShoeClothed();

  // ---- level change ----
  void RestartLevel(LevelSettings* ls);  // hides his shoe

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Play(std::string_view state);

 public:
  // ---- scene data ----
  platform::Ref<platform::Animator> _animator;
  platform::Ref<platform::SceneNode> _shoe;  // the shoe he holds
  platform::Ref<platform::ParticleEmitter> _shoeEmitter;
};

}  // namespace game
