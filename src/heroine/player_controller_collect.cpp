// Collecting and the look stages: Affect (progress, coins, stage drops and
// the collect events), the stage switch, the coin counter, the glowing
// transformation to the next look and the material swaps it makes.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "effects/effects_manager.h"
#include "effects/fairy.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "services/sound_holder.h"

namespace game {

namespace {

constexpr std::string_view kTag = "heroine";

// Share of the heads-up bar below each stage, and the share it spans.
constexpr float STAGE_BAR_SPAN[ORLENNA_STAGE_COUNT] = {0.33f, 0.33f, 0.34f, 0};
constexpr float STAGE_BAR_BASE[ORLENNA_STAGE_COUNT] = {0, 0.33f, 0.66f, 1};

// The layer "Default" that a restored renderer goes back to.
constexpr int DEFAULT_LAYER = 0;

// Coins a value is worth: its whole part, towards zero (2.7 -> 2, -2.7 -> -2).
int CoinsOf(float value) {
  constexpr float kLimit = static_cast<float>(std::numeric_limits<int>::max() / 2);
  return static_cast<int>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

void PlayEmitter(const platform::Ref<platform::ParticleEmitter>& emitter) {
  if (platform::ParticleEmitter* e = emitter.Get()) e->Play();
}

// Panned by where she is on the screen as she takes it.
void PlaySound(SoundClipType type, const platform::SceneNode& her) { PlayCueAt(type, her.Position()); }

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
      if (_dress1Material) _dress1Material->SetFloat(FAT_PROPERTY_KEY, _fatVal * _fatnessMetres);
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

void PlayerController::StorePendingCoins() {
  if (_totalCoinsDelta == 0) return;
  _totalCoinsCollected = GameManager::AddTotalCoinsCount(_totalCoinsDelta);
  _totalCoinsDelta = 0;
}

void PlayerController::HideCollectedCoinsLabel() {
  if (_collectedCoinsLabelGO) _collectedCoinsLabelGO->SetActive(false);
}

// ---- collecting ----

void PlayerController::Affect(CollectibleType type, float i_val, bool item) {
  if (!std::isfinite(i_val)) {
    // A broken value would poison the level's progress for good.
    platform::Log::Warning(kTag, "Affect: value " + std::to_string(i_val) + " of collectible type " +
                                     std::to_string(static_cast<int>(type)) + " is not a number; ignored");
    return;
  }
  switch (type) {
    case CollectibleType::Star: AffectGood(i_val, item); break;
    case CollectibleType::BadThing: AffectBad(i_val, item); break;
    case CollectibleType::Food:
      // Shows only when Sport is next entered: that is when the look reads it.
      _fatVal = std::clamp(_fatVal + i_val, 0.0f, 1.0f);
      break;
  }
}

void PlayerController::AffectGood(float i_val, bool item) {
  _progress += i_val;
  const int coins = CoinsOf(i_val);
  _coinsCollected = std::max(_coinsCollected + coins, 0);
  _totalCoinsDelta += coins;

  if (_progress >= _nextProgressLimit) {
    if (_dressStage == OrlennaStage::FinalView)
      _progress = _nextProgressLimit;  // the last look caps the total
    else if (_transformationStatus == TransformationStatus::NoTransformation)
      StartPositiveTransformation();
    // During a transformation the progress stays above the limit; the next
    // star after it ends starts the next one.
  } else if (_dressStage == OrlennaStage::Sport) {
    RefreshSportFat();
  }

  if (item) {
    PlayEmitter(_positiveCollectPE);
    PlaySound(SoundClipType::ShoeCollected, Node());
  }
  _positiveEffectCollectedEvent.Fire(i_val);
}

void PlayerController::AffectBad(float i_val, bool item) {
  _progress = std::max(_progress - i_val, 0.0f);
  const int coins = CoinsOf(i_val);
  _coinsCollected = std::max(_coinsCollected - coins, 0);
  _totalCoinsDelta -= coins;

  if (_progress <= _prevProgressLimit) {
    if (_dressStage != OrlennaStage::Dirty) {
      // A transformation out of this look cannot go on once the look is
      // gone: end it first, so every model keeps its own materials.
      StopTransformation();
      SetStage(static_cast<OrlennaStage>(static_cast<int>(_dressStage) - 1));
      PlayEmitter(_negativeTransformPE);
    }
  } else if (_dressStage == OrlennaStage::Sport) {
    RefreshSportFat();
  }

  if (item) {
    PlayEmitter(_negativeCollectPE);
    if (_transformationStatus == TransformationStatus::NoTransformation) {
      if (platform::Animator* animator = _activeAnimator.Get()) {
        animator->SetInt(ANIM_WALK_ID_KEY, static_cast<int>(_dressStage));
        animator->Play(ANIM_HIT_STOP_STATE);
      }
    }
    PlaySound(SoundClipType::PlayerHit, Node());
  }
  _negativeEffectCollectedEvent.Fire(i_val);
}

void PlayerController::RefreshSportFat() {
  const std::vector<float>& levelUps = Settings().LevelUps();
  if (levelUps.size() < 3) return;  // reported by SetStage already
  const float span = levelUps[2] - levelUps[1];
  if (span == 0) return;
  _fatVal = 1 - _progress / span;
}

// ---- transformation ----

void PlayerController::StartPositiveTransformation() {
  _transformationStatus = TransformationStatus::PositiveTransformationStart;
  if (platform::Animator* animator = _activeAnimator.Get()) {
    animator->SetBool(ANIM_BACK_TO_WALK_KEY, false);
    animator->Play(ANIM_MAGIC_POSE_KEY);
  }
  _transformationValue = 1;
  if (Fairy* fairy = _fairy.Get()) fairy->Activate(&Node());
  // The sparkles of the change; the effects manager has no other caller.
  if (EffectsManager* effects = EffectsManager::Current()) effects->DressChangeEffect();
  if (_lightSequence != 0) StopSequence(_lightSequence);
  _lightSequence = StartSequence(ReplaceMaterialsToLight(static_cast<int>(_dressStage)));
}

platform::Sequence PlayerController::ReplaceMaterialsToLight(int stage) {
  co_await platform::WaitSeconds(TRANSFORMATION_DELAY_TIME());
  _lightSequence = 0;
  if (_transformationStatus == TransformationStatus::NoTransformation) co_return;
  if (stage < 0 || stage >= ORLENNA_STAGE_COUNT) co_return;
  // Materials already saved are the model's own: saving again would keep
  // the glow as what to restore.
  if (!_savedMaterials) ReplaceMaterials(_models[stage].Get(), _lightMaterial, _savedMaterials);
  if (_lightMaterial) _lightMaterial->SetFloat(TRANSPARENCY_PROPERTY_KEY, 1);
}

// Runs every frame step, in every status, while a positive transformation
// runs: the next look appears glowing where she stands, both spin one full
// turn and swap sizes, and after TransformationTime the next look takes over.
void PlayerController::TransformationStep(float t) {
  if (static_cast<int8_t>(_transformationStatus) <= 0) return;

  const float T = Settings().TransformationTime();
  const float d = T / 3;
  const int s = static_cast<int>(_dressStage);
  const int nextIndex = s + 1;
  platform::SceneNode* cur = _models[s].Get();
  platform::SceneNode* next = nextIndex < ORLENNA_STAGE_COUNT ? _models[nextIndex].Get() : nullptr;

  // A zero time (bad tuning) ends the transformation at once.
  _transformationValue = T > 0 ? platform::MoveTowards(_transformationValue, 0, t / T) : 0.0f;
  const float v = _transformationValue;

  if (T * v > d) {
    const float k = (T * v - d) / (T - d);  // 1 -> 0 over the first two thirds
    if (_lightMaterial) {
      _lightMaterial->SetFloat(TRANSPARENCY_PROPERTY_KEY, k);
      _lightMaterial->SetFloat(EMISSION_PROPERTY_KEY, 1 - k);
    }
    if (k > 0.5f && _transformationStatus == TransformationStatus::PositiveTransformationStart) {
      _transformationStatus = TransformationStatus::PositiveTransformationModelActive;
      if (next) {
        ReplaceMaterials(next, _lightMaterial, _savedMaterials2);
        next->SetActive(true);
      }
      if (nextIndex < ORLENNA_STAGE_COUNT) {
        if (platform::Animator* animator = _animators[nextIndex].Get()) {
          animator->SetBool(ANIM_BACK_TO_WALK_KEY, false);
          animator->Play(ANIM_MAGIC_POSE_KEY);
        }
      }
    }
  }

  if (v != 0) {
    const float u = 1 - v;
    if (cur) {
      cur->SetLocalRotation(platform::AngleAxis(u * 360.0f, platform::axis::Up));
      cur->SetLocalScale(platform::Vec3(0.95f + 0.05f * v));
    }
    if (next) {
      if (_transformationStatus == TransformationStatus::PositiveTransformationModelActive && cur)
        next->SetLocalRotation(cur->LocalRotation());
      next->SetLocalScale(platform::Vec3(0.95f + 0.05f * u));
    }
    return;
  }

  if (cur) cur->SetLocalRotation(platform::Identity());
  if (next) next->SetLocalRotation(platform::Identity());
  RestoreMaterials(next, _savedMaterials2);
  if (nextIndex < ORLENNA_STAGE_COUNT) SetStage(static_cast<OrlennaStage>(nextIndex));
  _transformationStatus = TransformationStatus::NoTransformation;
  RestoreMaterials(cur, _savedMaterials);
}

void PlayerController::StopTransformation() {
  if (_transformationStatus == TransformationStatus::NoTransformation) return;
  const int s = static_cast<int>(_dressStage);

  platform::SceneNode* cur = _models[s].Get();
  if (_savedMaterials) RestoreMaterials(cur, _savedMaterials);
  if (cur) cur->SetLocalRotation(platform::Identity());  // the scale stays as the spin left it
  _savedMaterials.reset();

  int other = -1;
  if (_transformationStatus == TransformationStatus::PositiveTransformationModelActive) other = s + 1;
  if (_transformationStatus == TransformationStatus::NegativeTransformationModelActive) other = s - 1;
  if (other >= 0 && other < ORLENNA_STAGE_COUNT) {
    platform::SceneNode* model = _models[other].Get();
    if (model) model->SetActive(false);
    RestoreMaterials(model, _savedMaterials2);
  }
  _savedMaterials2.reset();

  _transformationStatus = TransformationStatus::NoTransformation;
  if (_lightSequence != 0) {
    StopSequence(_lightSequence);
    _lightSequence = 0;
  }
  if (platform::Animator* animator = _activeAnimator.Get()) {
    animator->SetInt(ANIM_WALK_ID_KEY, s);
    animator->SetBool(ANIM_BACK_TO_WALK_KEY, true);
  }
}

// ---- materials of the transformation ----

void PlayerController::ModelRenderers(const platform::SceneNode* model, std::vector<platform::MeshRenderer*>& out) {
  out.clear();
  if (model) model->GetComponentsInChildren(out, true);
}

void PlayerController::ReplaceMaterials(platform::SceneNode* model, std::shared_ptr<platform::Material> newMaterial,
                                        SavedMaterials& saveList) {
  // Done in place on lists kept from earlier transformations: a change of
  // look in the middle of a run allocates nothing.
  std::vector<platform::MeshRenderer*>& renderers = _rendererScratch;
  ModelRenderers(model, renderers);
  if (!saveList) {
    if (_spareMaterialLists.empty()) {
      saveList.emplace();
    } else {
      saveList.emplace(std::move(_spareMaterialLists.back()));
      _spareMaterialLists.pop_back();
    }
  }
  MaterialList& saved = *saveList;
  saved.clear();
  for (platform::MeshRenderer* r : renderers) {
    const MaterialList& slots = r->SharedMaterials();
    for (size_t i = 0; i < slots.size(); ++i) {
      saved.push_back(slots[i]);
      const bool skin = slots[i] && (slots[i] == _skinMaterial || slots[i] == _skinMaterial2);
      r->SetSharedMaterial(skin ? slots[i] : newMaterial, i);
    }
  }
}

void PlayerController::RestoreMaterials(platform::SceneNode* model, SavedMaterials& saveList) {
  if (!saveList) return;
  std::vector<platform::MeshRenderer*>& renderers = _rendererScratch;
  ModelRenderers(model, renderers);
  const MaterialList& saved = *saveList;
  size_t next = 0;
  for (platform::MeshRenderer* r : renderers) {
    const size_t n = r->SharedMaterials().size();
    if (next + n > saved.size()) {
      // The model gained renderers or slots since the replace: those keep
      // what they have rather than take another renderer's materials.
      platform::Log::Warning(kTag, "restoring materials of '" + (model ? model->Name() : std::string()) +
                                       "': the model changed since they were saved; the rest stay");
      break;
    }
    for (size_t i = 0; i < n; ++i) r->SetSharedMaterial(saved[next + i], i);
    next += n;
  }
  // The list's storage waits for the next transformation.
  if (_spareMaterialLists.size() < _spareMaterialLists.capacity()) {
    _spareMaterialLists.push_back(std::move(*saveList));
    _spareMaterialLists.back().clear();
  }
  saveList.reset();
}

void PlayerController::ChangeMaterialAndLayer(std::shared_ptr<platform::Material> m, int layer) {
  platform::SceneNode* model = _models[static_cast<int>(_dressStage)].Get();
  platform::MeshRenderer* r = model ? model->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
  if (!r) return;
  if (!_materialsWasReplaced || !_savedMaterials) {
    _savedMaterials = r->SharedMaterials();
    _materialsWasReplaced = true;
  }
  r->SetSharedMaterials(MaterialList(_savedMaterials->size(), m));
  r->Node().SetLayer(layer);
}

void PlayerController::RestoreMaterials() {
  if (!_materialsWasReplaced) return;
  platform::SceneNode* model = _models[static_cast<int>(_dressStage)].Get();
  platform::MeshRenderer* r = model ? model->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
  if (!r) return;
  if (_savedMaterials) r->SetSharedMaterials(*_savedMaterials);
  r->Node().SetLayer(DEFAULT_LAYER);
}

std::shared_ptr<platform::Material> PlayerController::GetFattingMaterial() const {
  return _dressStage == OrlennaStage::Dirty ? _dress1Material : _charMaterial;
}

}  // namespace game
