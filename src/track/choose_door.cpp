/*
 * Turns a trigger hit into one choice of door, then a timed fade, then a hidden pair, until a
 * level change brings it back. The timer drives this: OnTriggerEnter sets it, OnFrame runs it down
 * and derives the alpha from it, and DisableImmediately and LevelChanged return it to zero.
 * DrawWith swaps both renderers between two class-wide material sets, which OnCreate must first
 * have read from some pair. s_changingDoor names the pair now on the fading set, so code that ends
 * or takes over a fade has to keep it in step.
 */
#include "track/choose_door.h"

#include <string>
#include <vector>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"
#include "services/sound_holder.h"

namespace game {

ChooseDoor::MaterialArray ChooseDoor::s_originMaterials;
ChooseDoor::MaterialArray ChooseDoor::s_changingMats;
std::array<platform::Rgba, 4> ChooseDoor::s_colors;
bool ChooseDoor::s_changingMatsReady = false;
platform::Ref<ChooseDoor> ChooseDoor::s_changingDoor;

namespace {

// Interned once: the fade writes it four times a frame.
const platform::PropertyId& ColorProperty() {
  static const platform::PropertyId id = platform::PropertyId::Of(ChooseDoor::COLOR_PROPERTY);
  return id;
}

// Gives null for a slot the renderer lacks, so a short material list ends in the warning in
// OnCreate instead of a read past the end.
std::shared_ptr<platform::Material> SharedSlot(const platform::MeshRenderer& r, size_t slot) {
  const auto& mats = r.SharedMaterials();
  return slot < mats.size() ? mats[slot] : nullptr;
}

}  // namespace

platform::MeshRenderer* ChooseDoor::GoodRenderer() const {
  return _leftDoorIsCorrect ? _leftRenderer.Get() : _rightRenderer.Get();
}

platform::MeshRenderer* ChooseDoor::BadRenderer() const {
  return _leftDoorIsCorrect ? _rightRenderer.Get() : _leftRenderer.Get();
}

void ChooseDoor::OnCreate() {
  // A pair with a renderer missing leaves the flag false, so the next pair created tries again.
  if (!s_changingMatsReady) {
    platform::MeshRenderer* good = GoodRenderer();
    platform::MeshRenderer* bad = BadRenderer();
    if (good && bad) {
      // Shared ones first: asking for the copies replaces the renderer's slots.
      s_originMaterials = {SharedSlot(*good, 0), SharedSlot(*good, 1), SharedSlot(*bad, 0), SharedSlot(*bad, 1)};
      s_changingMats = {good->GetMaterial(0), good->GetMaterial(1), bad->GetMaterial(0), bad->GetMaterial(1)};
      for (size_t i = 0; i < s_changingMats.size(); ++i)
        s_colors[i] = s_changingMats[i] ? s_changingMats[i]->GetColour(ColorProperty()) : platform::Rgba{};
      for (const auto& m : s_originMaterials) {
        if (m) continue;
        platform::Log::Warning("track", "door pair " + Node().Name() + ": a door renderer has fewer than two materials");
        break;
      }
      s_changingMatsReady = true;
    } else {
      platform::Log::Warning("track", "door pair " + Node().Name() + ": _leftRenderer or _rightRenderer is not set");
    }
  }
  // Also needed by the pair that was just read: asking for the copies left them in its own slots,
  // where it would fade along with another pair.
  SetOriginMaterials();
  if (_textLeft) _textLeft->Node().SetActive(false);
  if (_textRight) _textRight->Node().SetActive(false);
}

void ChooseDoor::OnStart() { GameManager::Instance()->SubscribeToLevelChangeEvent<&ChooseDoor::LevelChanged>(this); }

void ChooseDoor::DrawWith(const MaterialArray& mats) {
  if (!s_changingMatsReady) return;  // nothing was ever read: leave the doors as the scene made them
  // Slot by slot into the renderer's own list: a choice allocates nothing.
  auto draw = [](platform::MeshRenderer* r, const std::shared_ptr<platform::Material>& first,
                 const std::shared_ptr<platform::Material>& second) {
    if (!r) return;
    // With any other slot count the whole list is replaced, since slots 0 and 1 may not both
    // exist.
    if (r->SharedMaterials().size() != 2) {
      r->SetSharedMaterials({first, second});
      return;
    }
    r->SetSharedMaterial(first, 0);
    r->SetSharedMaterial(second, 1);
  };
  draw(GoodRenderer(), mats[0], mats[1]);
  draw(BadRenderer(), mats[2], mats[3]);
}

void ChooseDoor::SetOriginMaterials() { DrawWith(s_originMaterials); }

void ChooseDoor::SetChangingAlpha(float alpha) {
  for (size_t i = 0; i < s_changingMats.size(); ++i) {
    if (!s_changingMats[i]) continue;
    // The stored colour supplies red, green and blue only; its own alpha is replaced, not scaled.
    const platform::Rgba c = s_colors[i];
    s_changingMats[i]->SetColour(ColorProperty(), {c.r, c.g, c.b, alpha});
  }
}

void ChooseDoor::OnTriggerEnter(platform::Collider& col) {
  if (!_enabled || !col.CompareTag(PlayerController::TAG_NAME)) return;
  // The pair faces the oncoming heroine, so its own +x is her left; exactly
  // on the centre line counts as the right door.
  const float x = Node().InverseTransformPoint(col.Node().Position()).x;
  const bool leftDoor = x > 0;
  // With x = 0 leftDoor is false, so the choice is good exactly when _leftDoorIsCorrect is false
  // too.
  const bool good = leftDoor == _leftDoorIsCorrect;
  const CollectibleType type = good ? CollectibleType::Star : CollectibleType::BadThing;
  // The amount is the same for either door; the type alone tells good from bad.
  if (auto* player = col.Node().GetComponent<PlayerController>()) player->Affect(type, _progressVal, false);
  // Heard from the side of the door she took.
  const platform::SceneNode* side = leftDoor ? _leftItem.Get() : _rightItem.Get();
  PlayCueAt(type == CollectibleType::BadThing ? SoundClipType::ArchBad : SoundClipType::ArchGood,
            side ? side->Position() : col.Node().Position());
  if (_leftItem) _leftItem->SetActive(false);
  if (_rightItem) _rightItem->SetActive(false);
  _enabled = false;
  _disablingTimer = DISABLE_TIME;
  // The earlier pair hides and returns to the shared materials before this one takes the copies,
  // so two pairs never share one falling alpha.
  if (ChooseDoor* other = s_changingDoor.Get()) {
    other->DisableImmediately();
    SetChangingAlpha(1);
  }
  s_changingDoor = this;
  DrawWith(s_changingMats);
  // A timer of 0 means "no fade": without this a pair with no fade time
  // would stay on the fading copies, visible, for the rest of the attempt.
  if (_disablingTimer <= 0) {
    s_changingDoor.Reset();
    DisableImmediately();
  }
}

void ChooseDoor::OnFrame() {
  // The exact comparison holds because both ways of ending a fade assign a literal 0.
  if (_disablingTimer == 0) return;
  _disablingTimer -= GetTime().deltaTime;
  if (_disablingTimer <= 0) {
    s_changingDoor.Reset();
    DisableImmediately();
    return;
  }
  // With a fade of 5 seconds and 3 left, alpha is 0.6.
  SetChangingAlpha(DISABLE_TIME > 0 ? _disablingTimer / DISABLE_TIME : 0);
}

void ChooseDoor::DisableImmediately() {
  if (_model) _model->SetActive(false);
  _enabled = false;
  _disablingTimer = 0;
  SetOriginMaterials();
}

void ChooseDoor::LevelChanged(LevelSettings*) {
  if (_leftItem) _leftItem->SetActive(true);
  if (_rightItem) _rightItem->SetActive(true);
  _enabled = true;
  _disablingTimer = 0;
  // Each pair gets this call, so one that is not fading must leave another's claim alone.
  if (s_changingDoor == this) s_changingDoor.Reset();
  SetOriginMaterials();
  if (_model) _model->SetActive(true);
}

void ChooseDoor::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&ChooseDoor::LevelChanged>(this);
}

}  // namespace game
