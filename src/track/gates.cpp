#include "track/gates.h"

#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "services/sound_holder.h"

namespace game {

void Gates::OnStart() { Prepare(); }

void Gates::Prepare() {
  if (_prepared) return;
  _prepared = true;
  if (_leftDoor) _rotations[0] = _leftDoor->Rotation();
  if (_rightDoor) _rotations[1] = _rightDoor->Rotation();
  _rotations[2] = _rotations[0] * platform::AngleAxis(-90, platform::axis::Up);
  _rotations[3] = _rotations[1] * platform::AngleAxis(90, platform::axis::Up);
}

// Open and Close also set the open fraction, so a swing that starts after
// either one starts from the pose the leaves are in (a restart that closes a
// fully opened gate would otherwise leave 1 behind, and the next opening
// would snap open in one frame).
void Gates::Open() {
  Prepare();
  _status = MechanismStatus::Open;
  _openValue = 1;
  SetLeaves(1);
  ShowSymbol(false);
}

void Gates::Close() {
  Prepare();
  _status = MechanismStatus::Closed;
  _openValue = 0;
  SetLeaves(0);
  ShowSymbol(true);
}

void Gates::StartOpening() {
  if (_status == MechanismStatus::Open) return;
  Prepare();
  _status = MechanismStatus::Opening;
  ShowSymbol(false);
  PlayCueAt(SoundClipType::GatesOpen, Node().Position());
}

void Gates::StartClosing() {
  if (_status == MechanismStatus::Closed) return;
  Prepare();
  _status = MechanismStatus::Closing;
  PlayCueAt(SoundClipType::GatesClose, Node().Position());
}

void Gates::OnFrame() {
  if (_status != MechanismStatus::Opening && _status != MechanismStatus::Closing) return;
  const float step = GetTime().deltaTime * _openSpeed;
  if (_status == MechanismStatus::Opening) {
    _openValue = platform::MoveTowards(_openValue, 1, step);
    if (_openValue == 1) Open();
  } else {
    _openValue = platform::MoveTowards(_openValue, 0, step);
    if (_openValue == 0) Close();
  }
  SetLeaves(_openValue);
}

void Gates::SetLeaves(float openValue) {
  if (_leftDoor) _leftDoor->SetRotation(platform::Nlerp(_rotations[0], _rotations[2], openValue));
  if (_rightDoor) _rightDoor->SetRotation(platform::Nlerp(_rotations[1], _rotations[3], openValue));
}

void Gates::ShowSymbol(bool show) {
  if (_symbol) _symbol->SetActive(show);
}

}  // namespace game
