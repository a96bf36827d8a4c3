// A pair of doors across the road, one good and one bad. The side the player
// steers the heroine to picks the door (her collider's x in the pair's own
// frame: left when above 0, right otherwise); that door raises or lowers her
// progress by _progressVal, plays the good or bad arch sound, hides both door
// items and fades the whole pair out over DISABLE_TIME seconds. Every level
// change brings the pair back.
//
// Materials are shared class-wide for the whole run of the program: the first
// pair created supplies four materials (good door two, bad door two) that
// every pair of every level draws with, plus one private copy of each that
// the one fading pair draws with while their alpha falls. Hence at most one
// pair fades at a time: entering a second pair makes the first vanish at once
// and takes the copies over. Nothing resets the shared state; a destroyed
// fading pair counts as none.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Collider;
class Material;
class MeshRenderer;
class SceneNode;
class Text;
}  // namespace platform

namespace game {

class LevelSettings;

class ChooseDoor : public platform::Component {
 public:
  static constexpr std::string_view COLOR_PROPERTY = "_BaseColor";
  using MaterialArray = std::array<std::shared_ptr<platform::Material>, 4>;

  // ---- level change ----
  void LevelChanged(LevelSettings* ls);  // back, opaque, with its items, reacting again

  // ---- fading ----
  void DisableImmediately();  // ends this pair's fade now and hides it
  void SetOriginMaterials();  // both doors back on the shared materials

  // ---- state, for tests ----
  bool IsEnabled() const { return _enabled; }
  float DisablingTimer() const { return _disablingTimer; }
  static bool ChangingMatsReady() { return s_changingMatsReady; }
  static const MaterialArray& OriginMaterials() { return s_originMaterials; }
  static const MaterialArray& ChangingMaterials() { return s_changingMats; }
  static const std::array<platform::Rgba, 4>& Colors() { return s_colors; }
  static ChooseDoor* ChangingDoor() { return s_changingDoor.Get(); }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 private:
  platform::MeshRenderer* GoodRenderer() const;
  platform::MeshRenderer* BadRenderer() const;
  // Good door on entries (0, 1) of `mats`, bad door on (2, 3).
  void DrawWith(const MaterialArray& mats);
  static void SetChangingAlpha(float alpha);

 public:
  // ---- scene data ----
  bool _leftDoorIsCorrect = false;
  float _progressVal = 8;
  float DISABLE_TIME = 5;  // seconds of the fade
  platform::Ref<platform::SceneNode> _leftItem;   // optional
  platform::Ref<platform::SceneNode> _rightItem;  // optional
  platform::Ref<platform::SceneNode> _model;
  platform::Ref<platform::Text> _textLeft;
  platform::Ref<platform::Text> _textRight;
  platform::Ref<platform::MeshRenderer> _leftRenderer;   // two materials
  platform::Ref<platform::MeshRenderer> _rightRenderer;  // two materials

 private:
  bool _enabled = true;
  float _disablingTimer = 0;  // seconds of fade left; 0 = no fade

  static MaterialArray s_originMaterials;
  static MaterialArray s_changingMats;
  static std::array<platform::Rgba, 4> s_colors;
  static bool s_changingMatsReady;
  static platform::Ref<ChooseDoor> s_changingDoor;
};

}  // namespace game
