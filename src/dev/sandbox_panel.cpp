/*
 * Keeps an energy level that fills over time and is spent in a burst, by itself when full or on a
 * click. Changes to the energy end in Show, which copies the state to whichever widgets are set.
 */
#include "dev/sandbox_panel.h"

#include <algorithm>

#include "platform/render/particle_emitter.h"
#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

std::string BurstLabel(int bursts) { return "Bursts: " + std::to_string(bursts); }

void SandboxPanel::SetEnergy(float energy) {
  energy_ = std::clamp(energy, 0.0f, 1.0f);
  Show();
}

void SandboxPanel::Burst() {
  if (burst) burst->Emit(burstCount);
  ++bursts_;
  energy_ = 0;
  Show();
}

void SandboxPanel::OnStart() {
  if (button && !subscribed_) {
    button->onClick.Subscribe<&SandboxPanel::OnClick>(this);
    subscribed_ = true;
  }
  energy_ = std::clamp(startEnergy, 0.0f, 1.0f);
  Show();
}

void SandboxPanel::OnFrame() {
  if (!autoFill || fillSeconds <= 0) return;
  energy_ += GetTime().deltaTime / fillSeconds;
  if (energy_ >= 1.0f) {
    Burst();
    // Burst has already emptied the bar and refreshed the widgets; any overshoot past 1 is
    // dropped, not carried over.
    return;
  }
  Show();
}

void SandboxPanel::OnDestroy() {
  if (button && subscribed_) button->onClick.Unsubscribe<&SandboxPanel::OnClick>(this);
  subscribed_ = false;
}

void SandboxPanel::OnClick() {
  ++clicks_;
  Burst();
  // Fired last, so listeners find the click counted and the energy back at zero.
  clicked.Fire(clicks_);
}

void SandboxPanel::Show() {
  if (bar) bar->fillAmount = energy_;
  if (label) label->text = BurstLabel(bursts_);
}

}  // namespace game
