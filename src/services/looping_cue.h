// A looped cue on a moving thing (the coach's rolling): its owner says every
// frame whether it sounds and at what pitch and loudness; the cue follows
// the node's place on the screen for its pan. The loop is the first option
// of the kind's pack, so starting it draws no random number.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "services/sound_clip_type.h"

namespace platform {
class AudioSource;
}

namespace game {

class LoopingCue : public platform::Component {
 public:
  SoundClipType type = SoundClipType::CoachRoll;  // scene data

  // Sounds while `on`; pitch is the playback rate, volume multiplies the
  // pack option's own.
  void Set(bool on, float pitch, float volume);
  bool IsSounding() const;

 protected:
  void OnDisable() override;

 private:
  platform::Ref<platform::AudioSource> source_;
};

}  // namespace game
