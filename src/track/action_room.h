// One small room at the roadside showing a scene (a kitchen, a gym, a bar)
// that is good or bad for the heroine. The room chooser sends her here; once
// the trespassing effect has carried her in, she calls Action. The room keeps
// her TIME seconds, sends her back with the same effect and, only when she is
// back on the road, lets her run on and raises or lowers her progress.
//
// The room has no state of its own besides its running stay; what it shows is
// whatever its model plays, as the level data sets it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/sequence/sequence.h"

namespace platform {
class SceneNode;
}

namespace game {

class PlayerController;

// The kinds of room scene. Nothing consults them: a room shows what its
// model plays.
enum class ActionRoomAnimation : uint8_t {
  Kitchen = 0,
  Beach = 1,
  WashClothes = 2,
  Destruction = 3,
  Library = 4,
  TvWatch = 5,
  Gym = 6,
  Bar = 7,
  FlowersWatering = 8,
  Dancing = 9,
};

struct ActionRoomAnimationExtension {
  // The same placeholder name for every kind.
  static std::string_view GetAnimationName(ActionRoomAnimation atype);
};

class ActionRoom : public platform::Component {
 public:
  // ---- the stay ----
  // Starts the stay for `pc`: TIME seconds, then the trip back, then her
  // run goes on and her progress changes.
  void Action(PlayerController* pc);

  // ---- properties ----
  const std::string& Label() const { return _label; }
  platform::SceneNode* Model() const { return _model.Get(); }
  // Where she is shown inside: the model's position, else the room's own.
  platform::Vec3 CharPosition() const;

 private:
  platform::Sequence Stay(platform::Ref<PlayerController> pc);
  void AfterReturn(PlayerController* pc);

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _model;  // optional
  std::string _label;
  float TIME = 1.5f;  // seconds of the stay
  bool _isAffectionPositive = false;
  float _affectionValue = 1;
};

}  // namespace game
