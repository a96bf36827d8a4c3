// The banner that tells the player, once per session, that progress will
// not be saved: the save file or its folder is read-only, the file cannot be
// used, or the disk refused a write (full or failing). The game plays on
// either way; the banner slides in below the coin counter, stays
// SHOW_SECONDS and fades out. It reads the store's own verdict every frame
// (one virtual call), so a disk that fills in the middle of a session is
// told as soon as the first write is refused.
#pragma once

#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/store/key_value_store.h"

namespace platform {
class CanvasGroup;
class Text;
}  // namespace platform

namespace game {

class SaveNotice : public platform::Component {
 public:
  static constexpr float FADE_SECONDS = 0.35f;  // in and out, real time
  static constexpr float SHOW_SECONDS = 5.0f;   // fully shown, real time
  static constexpr float SLIDE_PX = 40;         // it comes down this far as it fades in
  static constexpr std::string_view TITLE = "Progress will not be saved";

  // The second line for a kind of trouble ("" for None).
  static std::string_view Reason(platform::SaveTrouble trouble);

  // ---- state, for tests ----
  bool Told() const { return _told; }
  bool Showing() const { return _shownFor >= 0; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Show(platform::SaveTrouble trouble);

 public:
  // ---- scene data ----
  platform::Ref<platform::CanvasGroup> _group;  // the banner; hidden until told
  platform::Ref<platform::Text> _reasonLabel;

 private:
  bool _told = false;
  float _shownFor = -1;   // seconds since it appeared; -1 hidden
  float _restY = 0;       // the banner's anchored y when fully shown
};

}  // namespace game
