// The gate of one set of the security post: two leaves that swing open by
// 90 degrees in opposite directions (the left one turning -90 about its own
// vertical axis, the right one +90) and an optional symbol shown while the
// gate is shut. The closed and open poses are taken from the leaves' world
// rotations at start.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

class Gates : public platform::Component {
 public:
  enum class MechanismStatus : uint8_t {
    Closed = 0,
    Opening = 1,
    Open = 2,
    Closing = 3,
  };

  // ---- poses at once ----
  void Open();   // open pose, symbol hidden
  void Close();  // closed pose, symbol shown

  // ---- swings ----
  void StartOpening();  // nothing when already open; the symbol hides at once
  void StartClosing();  // nothing when already closed

  // ---- state, for the post and tests ----
  MechanismStatus Status() const { return _status; }
  float OpenValue() const { return _openValue; }  // 0 closed .. 1 open

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  // The leaves' closed and open poses, taken once; a restart may close the
  // gate before its start step ran.
  void Prepare();
  void SetLeaves(float openValue);
  void ShowSymbol(bool show);

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _leftDoor;
  platform::Ref<platform::SceneNode> _rightDoor;
  platform::Ref<platform::SceneNode> _symbol;  // optional
  float _openSpeed = 1;                        // open fraction per second

 private:
  MechanismStatus _status = MechanismStatus::Closed;
  // World rotations: 0 left closed, 1 right closed, 2 left open, 3 right open.
  std::array<platform::Quat, 4> _rotations{platform::Quat(1, 0, 0, 0), platform::Quat(1, 0, 0, 0),
                                           platform::Quat(1, 0, 0, 0), platform::Quat(1, 0, 0, 0)};
  float _openValue = 0;
  bool _prepared = false;
};

}  // namespace game
