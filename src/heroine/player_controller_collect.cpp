// Look stages, progress limits, coins and the collect events. The stage
// switch and the coin counter run at every restart; collecting on the track,
// the transformation between looks and its material swaps arrive with the
// collectibles and are stubs until then (marked "Coming with collecting").
#include <string>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/render/material.h"

namespace game {

namespace {

constexpr std::string_view kTag = "heroine";

// Share of the heads-up bar below each stage, and the share it spans.
constexpr float STAGE_BAR_SPAN[ORLENNA_STAGE_COUNT] = {0.33f, 0.33f, 0.34f, 0};
constexpr float STAGE_BAR_BASE[ORLENNA_STAGE_COUNT] = {0, 0.33f, 0.66f, 1};

}  // namespace

// ---- look stages ----

void PlayerController::SetStage(OrlennaStage stage) {
  const int index = static_cast<int>(stage);
  if (index < 0 || index >= ORLENNA_STAGE_COUNT) {
    platform::Log::Warning(kTag, "SetStage: no look stage " + std::to_string(index) + "; the look stays");
    return;
  }

  ShowModel(static_cast<int>(_dressStage), false);
  _dressStage = stage;
  if (platform::SceneNode* model = _models[index].Get()) {
    model->SetActive(true);
    model->SetLocalRotation(platform::Identity());
    model->SetLocalScale({1, 1, 1});
  }
  _activeAnimator = _animators[index];

  // Element k of LevelUps ends stage k. A short list (the stock asset has
  // three) cannot end the last stages: the missing limit repeats the last
  // one there is, and the gap is reported once per stage entry.
  const std::vector<float>& levelUps = Settings().LevelUps();
  auto limit = [&](int k) -> float {
    if (k < 0) return 0;
    if (k < static_cast<int>(levelUps.size())) return levelUps[k];
    platform::Log::Warning(kTag, "tuning LevelUps has " + std::to_string(levelUps.size()) +
                                     " entries; stage " + std::to_string(index) + " needs entry " +
                                     std::to_string(k));
    return levelUps.empty() ? 1.0f : levelUps.back();
  };
  _prevProgressLimit = limit(index - 1);
  _nextProgressLimit = limit(index);
  switch (stage) {
    case OrlennaStage::Dirty:
      _fatVal = 1;
      _additionalHeight = 0;
      break;
    case OrlennaStage::Sport:
      _additionalHeight = 0;
      if (_dress1Material) _dress1Material->SetFloat(FAT_PROPERTY_KEY, _fatVal);
      if (_charMaterial) _charMaterial->SetFloat(FAT_PROPERTY_KEY, 0);
      break;
    case OrlennaStage::Dress:
      _fatVal = 0;
      _additionalHeight = 0;
      break;
    case OrlennaStage::FinalView:
      _fatVal = 0;
      _additionalHeight = FINALVIEW_HEIGHT;
      break;
  }

  if (!_gameStarted) return;
  if (platform::Animator* animator = _activeAnimator.Get()) {
    animator->SetInt(ANIM_WALK_ID_KEY, index);
    if (_transformationStatus == TransformationStatus::PositiveTransformationModelActive) {
      animator->SetBool(ANIM_BACK_TO_WALK_KEY, true);
      animator->Play(ANIM_MAGIC_POSE_KEY, 0, 0);
    } else {
      PlayWalk();
    }
  }
  stageChangeEvent.Fire(stage);
}

float PlayerController::Progress() const {
  const int index = static_cast<int>(_dressStage);
  if (_dressStage == OrlennaStage::FinalView || index < 0 || index >= ORLENNA_STAGE_COUNT) return 1;
  if (_nextProgressLimit <= 0) return STAGE_BAR_BASE[index];
  return _progress / _nextProgressLimit * STAGE_BAR_SPAN[index] + STAGE_BAR_BASE[index];
}

float PlayerController::TRANSFORMATION_DELAY_TIME() const { return Settings().TransformationTime() / 3; }

// ---- coins ----

void PlayerController::UpdateCollectedCoinsCount() {
  if (_totalCoinsDelta != 0) {
    _totalCoinsCollected = GameManager::AddTotalCoinsCount(_totalCoinsDelta);
    _totalCoinsDelta = 0;
  }
  SetCoinsLabel(_totalCoinsCollected);
}

void PlayerController::HideCollectedCoinsLabel() {
  if (_collectedCoinsLabelGO) _collectedCoinsLabelGO->SetActive(false);
}

// ---- collecting (Coming with collecting) ----

void PlayerController::Affect(CollectibleType, float, bool) {
  // Coming with collecting: progress, coins, stage changes and collect events.
}

void PlayerController::StopTransformation() {
  // Coming with collecting. No transformation can start yet, so there is
  // nothing to stop.
}

void PlayerController::TransformationStep(float) {
  // Coming with collecting: the glowing spin between two looks.
}

// ---- materials of the transformation (Coming with collecting) ----

void PlayerController::ReplaceMaterials(platform::SceneNode*, std::shared_ptr<platform::Material>, SavedMaterials&) {}
void PlayerController::RestoreMaterials(platform::SceneNode*, SavedMaterials&) {}
void PlayerController::ChangeMaterialAndLayer(std::shared_ptr<platform::Material>, int) {}
void PlayerController::RestoreMaterials() {}

std::shared_ptr<platform::Material> PlayerController::GetFattingMaterial() const {
  return _dressStage == OrlennaStage::Dirty ? _dress1Material : _charMaterial;
}

platform::Sequence PlayerController::ReplaceMaterialsToLight(int) { co_return; }

}  // namespace game
