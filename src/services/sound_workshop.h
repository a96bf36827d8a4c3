// Makes the sound holder's pending cue packs after start-up, one variant per
// frame (a variant is a few milliseconds of synthesis at most), so the first
// frame shows at once and every cue is ready a second or two later. A pack
// needed before its turn is finished on the spot by the holder itself.
#pragma once

#include <memory>

#include "platform/scene/component.h"

namespace game {

class SoundHolder;

class SoundWorkshop : public platform::Component {
 public:
  std::shared_ptr<SoundHolder> holder;  // scene data

 protected:
  void OnFrame() override;
};

}  // namespace game
