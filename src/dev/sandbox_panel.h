// The sandbox's UI panel at work: an energy bar that fills over a few
// seconds and, when full, sets off the particle burst and starts again; a
// button that sets off the burst at once; a label counting the bursts. The
// panel's click event lets a driver outside the scene (the window smoke
// test) see that a real click reached the button.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Button;
class Image;
class ParticleEmitter;
class Text;
}  // namespace platform

namespace game {

// The label's text for a count of bursts.
std::string BurstLabel(int bursts);

class SandboxPanel : public platform::Component {
 public:
  // ---- state ----
  int Bursts() const { return bursts_; }
  int Clicks() const { return clicks_; }
  float Energy() const { return energy_; }  // 0..1, what the bar shows
  void SetEnergy(float energy);
  void Burst();  // particles now, one more in the count, the bar empties

  // ---- events ----
  platform::Event<int> clicked;  // the button's click count so far

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Image> bar;       // Filled image: the energy
  platform::Ref<platform::Text> label;      // "Bursts: N"
  platform::Ref<platform::ParticleEmitter> burst;
  int burstCount = 60;          // particles per burst
  float fillSeconds = 4.0f;     // empty to full
  float startEnergy = 0.35f;    // so the first screenshots show a part-filled bar
  bool autoFill = true;

 private:
  void OnClick();
  void Show();

  int bursts_ = 0;
  int clicks_ = 0;
  float energy_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
