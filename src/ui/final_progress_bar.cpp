#include "ui/final_progress_bar.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/templates/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "services/sound_holder.h"
#include "platform/ui/text.h"
#include "track/coach.h"
#include "ui/progress_bar.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

constexpr float FALL_SPEED = 1;             // texture heights per second of the first streaming texture
constexpr float FALL_SPEED_2 = 1.2f;        // ... of the second
constexpr float FALL_MASK_FULL = 0.7f;      // mask offset at coach progress 0
constexpr float FALL_MASK_EMPTY = -0.7f;    // ... at coach progress 1
constexpr float FALL_FADE_BAND = 0.2f;      // progress over which the textures fade at each end
constexpr float RIDE_PIXEL_MULTIPLIER = 5;  // sliced borders of the bar on the top panel
constexpr float COIN_FLY_OUT_END = 0.3f;    // coin progress at which it reaches its burst point
constexpr float COIN_HANG_END = 0.6f;       // ... at which it leaves the burst point for the counter

platform::Vec3 ScreenPos(const platform::RectTransform* rect) {
  if (!rect) return {0, 0, 0};
  const platform::Vec2 p = rect->ScreenPosition();
  return {p.x, p.y, 0};
}

void PlaceOnScreen(platform::RectTransform* rect, platform::Vec3 p) {
  if (rect) rect->SetScreenPosition({p.x, p.y});
}

void Resize(platform::RectTransform* rect, platform::Vec2 size) {
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(platform::RectAxis::Horizontal, size.x);
  rect->SetSizeWithCurrentAnchors(platform::RectAxis::Vertical, size.y);
}

// Screen pixels per canvas unit where `rect` is drawn (1 without a layout):
// the burst's sizes are fractions of the screen, the canvas scales with it.
float PixelsPerUnit(const platform::RectTransform* rect) {
  if (!rect) return 1;
  const float units = rect->Rect().size.y;
  const float pixels = rect->ScreenRect().size.y;
  return units > 0 && pixels > 0 ? pixels / units : 1;
}

// Sizes a square element in screen pixels.
void ResizeOnScreen(platform::RectTransform* rect, float pixels) {
  const float units = pixels / PixelsPerUnit(rect);
  Resize(rect, {units, units});
}

void SetUniformScale(platform::SceneNode& node, float s) { node.SetLocalScale({s, s, s}); }

void SetText(platform::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace

// ---- the maths of the ride display ----

float FinalProgressBar::FallAlpha(float p) {
  // Ramps up over the first 0.2 of the progress and down over the last 0.2: both 0.1 and 0.9 give
  // 0.5, and everything between 0.2 and 0.8 gives 1.
  if (p < FALL_FADE_BAND) return p / FALL_FADE_BAND;
  if (p > 1 - FALL_FADE_BAND) return 1 - (p - (1 - FALL_FADE_BAND)) / FALL_FADE_BAND;
  return 1;
}

// ---- finale sequence ----

void FinalProgressBar::Prepare(ProgressBar* i_pb, Coach* i_coach) {
  if (_status == ProgressBarStatus::MoveUp) return;
  _progressBar = i_pb;
  _image = i_pb ? i_pb->MainLine() : nullptr;
  _barRectTransform = i_pb ? platform::RectTransform::Of(i_pb->Node()) : nullptr;
  _multiplierLabelRT = _multiplierLabel ? platform::RectTransform::Of(_multiplierLabel->Node()) : nullptr;
  GameManager* gm = GameManager::Instance();
  UIManager* ui = gm && gm->UIManager() ? gm->UIManager() : UIManager::Default();
  _endCoinPoint = ui ? ui->GetCoinPoint() : nullptr;

  if (_hoster) _hoster->SetActive(false);
  SetFallTexturesEnabled(false);
  if (_collectedLabelPanel) _collectedLabelPanel->Node().SetActive(false);

  _coinsSetForThisRound = false;
  _status = ProgressBarStatus::MoveUp;
  _effectProgress = 0;

  platform::RectTransform* bar = _barRectTransform.Get();
  _barStartPos = ScreenPos(bar);
  _barStartSize = bar ? bar->Size() : platform::Vec2{0, 0};
  _targetPos = ScreenPos(_finalProgressBarPoint.Get());
  _targetSize = _finalProgressBarPoint ? _finalProgressBarPoint->Size() : _barStartSize;

  _coach = i_coach;
  _multipliedCoinsStored = false;
  MeasureCoinSize();
  PlayerController* player = gm ? gm->PlayerController() : nullptr;
  _playerCollectedCoins = player ? player->CollectedCoins() : 0;
}

// The size a coin lands at is the template's own; it is read from one
// throw-away copy the first time, since the copies in flight get resized.
void FinalProgressBar::MeasureCoinSize() {
  if (_coinSizeMeasured || !_coinPref) return;
  platform::SceneNode* probe = _coinPref->Instantiate(GetScene(), nullptr);
  // A failed copy leaves _coinSizeMeasured unset, so the next Prepare tries again.
  if (!probe) return;
  probe->SetActive(false);
  if (platform::RectTransform* rect = platform::RectTransform::Of(*probe)) _savedCoinSize = rect->Size().y;
  GetScene().Destroy(probe);
  _coinSizeMeasured = true;
}

void FinalProgressBar::ChangeMultiplier(int x) {
  std::string text = "x";  // appended, not "x" + ...: GCC 12 warns falsely on that form
  text += std::to_string(x);
  SetText(_multiplierLabel.Get(), std::move(text));
  // Starts a pulse of the label: true means growing, false shrinking back, and no value at rest. A
  // change in mid-pulse grows on from the current scale.
  _multiplierLabelStatus = true;
}

void FinalProgressBar::PrepareCoins() {
  if (ProgressBar* pb = _progressBar.Get()) pb->Hide();
  // The bar is hidden on every call, but the coins are readied once per round, so a repeated call
  // cannot refill the timer of a flight under way.
  if (_coinsSetForThisRound) return;
  // The coin objects are made on the first round and reused afterwards, so a later change of
  // VISUAL_COINS_COUNT has no effect.
  if (!_coinsArrayInitialized) {
    const int n = VISUAL_COINS_COUNT > 0 ? VISUAL_COINS_COUNT : 0;
    // The four arrays share one index and one length. Without a template the entries stay null,
    // and the flight still runs its time and stores the amount.
    _visualCoins.assign(n, nullptr);
    _coinsProgress.assign(n, 0);
    _coinsCentralPoints.assign(n, platform::Vec3{0, 0, 0});
    _coinsEnabledMap.assign(n, false);
    for (int i = 0; i < n && _coinPref; ++i) {
      platform::SceneNode* coin = _coinPref->Instantiate(GetScene(), _hoster.Get());
      if (!coin) break;
      coin->SetActive(false);
      _visualCoins[i] = platform::RectTransform::Of(*coin);
    }
    _coinsArrayInitialized = true;
  }
  _coinsEnabledMap.assign(_coinsEnabledMap.size(), false);
  _coinsSetForThisRound = true;
  // CoinsEffectStep counts this down and ends the flight at 0, so it has to be filled before a
  // burst starts.
  _coinEffectTimer = COIN_EFFECT_TIME;
}

void FinalProgressBar::EndAction() {
  _effectProgress = 0;
  SetText(_collectedCoinsLabel.Get(), "0");
  _status = ProgressBarStatus::CollectedLabelScale;
  if (_collectedLabelPanel) _collectedLabelPanel->Node().SetActive(true);
}

void FinalProgressBar::Stop() {
  // Leaving the level (NEXT, a restart) while the won amount still counts
  // up stores it at once; a stop before the end display (a restart during
  // the ride) stores nothing.
  BankIfDisplaying();
  if (ProgressBar* pb = _progressBar.Get()) pb->Hide();
  if (_hoster) _hoster->SetActive(false);
  if (_status == ProgressBarStatus::CoinsEffect) DisableCoins();
  _status = ProgressBarStatus::Disabled;
}

// The game may end during the count-up (quit, or a phone ending an app in
// the background): the amount is the player's from the moment it is shown.
void FinalProgressBar::OnApplicationQuit() { BankIfDisplaying(); }
void FinalProgressBar::OnApplicationPause(bool paused) {
  if (paused) BankIfDisplaying();
}

void FinalProgressBar::BankIfDisplaying() {
  const bool displaying = _status == ProgressBarStatus::CollectedLabelScale ||
                          _status == ProgressBarStatus::MultiplierEffect || _status == ProgressBarStatus::CoinsEffect;
  if (!displaying) return;
  StoreMultipliedCoins();
  RefreshCoinCounter();
}

void FinalProgressBar::DisableCoins() {
  for (size_t i = 0; i < _visualCoins.size(); ++i) {
    if (platform::RectTransform* coin = _visualCoins[i].Get()) coin->Node().SetActive(false);
    _coinsProgress[i] = 0;
  }
  _coinsEnabledMap.assign(_coinsEnabledMap.size(), false);
}

// ---- per-frame step ----

void FinalProgressBar::OnAfterFrame() {
  const float dt = GetTime().deltaTime;
  switch (_status) {
    case ProgressBarStatus::Disabled:
    case ProgressBarStatus::Await:
    case ProgressBarStatus::End:
      break;
    case ProgressBarStatus::MoveUp: MoveUpStep(dt); break;
    case ProgressBarStatus::HighPanel_Ride: RideStep(dt); break;
    case ProgressBarStatus::CollectedLabelScale: CollectedLabelScaleStep(dt); break;
    case ProgressBarStatus::MultiplierEffect: MultiplierEffectStep(dt); break;
    case ProgressBarStatus::CoinsEffect: CoinsEffectStep(dt); break;
  }
}

void FinalProgressBar::MoveUpStep(float dt) {
  _effectProgress = platform::MoveTowards(_effectProgress, 1, dt);  // one second in all
  platform::RectTransform* bar = _barRectTransform.Get();
  // Both blends start from the values saved in Prepare, not from the bar's current place, so the
  // path does not depend on the frame rate.
  PlaceOnScreen(bar, platform::Lerp(_barStartPos, _targetPos, _effectProgress));
  Resize(bar, platform::Lerp(_barStartSize, _targetSize, _effectProgress));
  if (_effectProgress != 1) return;
  _status = ProgressBarStatus::HighPanel_Ride;
  SetText(_collectedCoinsLabel.Get(), "0");
  SetText(_multiplierLabel.Get(), "x1");
  SetText(_totalCoinsLabel.Get(), std::to_string(GameManager::GetTotalCoinsCount()));
  if (_hoster) _hoster->SetActive(true);
  // RideStep first runs on the next frame, so the fill and the mask get their starting values
  // here, before the panel is drawn with old ones.
  if (platform::Image* image = _image.Get()) image->fillAmount = _coach ? _coach->SpentProgress : 0;
  if (_fallMask) _fallMask->uvRect.min = {FALL_MASK_FULL, 0};
  SetFallTexturesEnabled(true);
  if (ProgressBar* pb = _progressBar.Get()) pb->ChangePixelMultiplier(RIDE_PIXEL_MULTIPLIER);
}

void FinalProgressBar::RideStep(float dt) {
  Coach* coach = _coach.Get();
  const float p = coach ? coach->SpentProgress : 0;
  if (platform::Image* image = _image.Get()) image->fillAmount = p;
  const float a = FallAlpha(p);
  if (platform::RawImage* tx = _fallTx.Get()) {
    tx->uvRect.min += platform::Vec2{0, FALL_SPEED} * dt;
    tx->color.a = a;
  }
  if (platform::RawImage* tx = _fallTx2.Get()) {
    tx->uvRect.min += platform::Vec2{0, FALL_SPEED_2} * dt;
    tx->color.a = a;
  }
  // The offset falls evenly with the progress: 0.7 at 0, 0.35 at 0.25, 0 at 0.5 and -0.7 at 1.
  if (_fallMask) _fallMask->uvRect.min = {platform::Lerp(FALL_MASK_FULL, FALL_MASK_EMPTY, p), 0};
  PulseStep(dt);
  // The ride ends only when the coach is in its count zone and also at the end of its track; until
  // then this step repeats.
  if (coach && coach->InCountZone() && coach->TrackProgress() >= 1) {
    if (ProgressBar* pb = _progressBar.Get()) pb->Hide();
    _status = ProgressBarStatus::Await;
    SetFallTexturesEnabled(false);
    SetText(_collectedCoinsLabel.Get(), std::to_string(_playerCollectedCoins));
  }
}

// Grows the label to MAX_SCALE and then back to 1. RideStep is the only caller, so the label does
// not pulse outside the ride.
void FinalProgressBar::PulseStep(float dt) {
  if (!_multiplierLabelStatus.has_value()) return;
  platform::RectTransform* rt = _multiplierLabelRT.Get();
  if (!rt) return;
  float s = rt->Node().LocalScale().x;
  if (*_multiplierLabelStatus) {
    s = platform::MoveTowards(s, MAX_SCALE, SCALING_SPEED * dt);
    SetUniformScale(rt->Node(), s);
    // The turn relies on MoveTowards ending on the target itself, as do the other exact
    // comparisons of progress in this class.
    if (s == MAX_SCALE) _multiplierLabelStatus = false;
  } else {
    s = platform::MoveTowards(s, 1, SCALING_SPEED * dt);
    SetUniformScale(rt->Node(), s);
    if (s == 1) _multiplierLabelStatus.reset();
  }
}

void FinalProgressBar::CollectedLabelScaleStep(float dt) {
  _effectProgress = platform::MoveTowards(_effectProgress, 1, dt / COLLECTED_LABEL_APPEAR_TIME);
  platform::RectTransform* panel = _collectedLabelPanel.Get();
  if (_effectProgress < 1) {
    if (panel) SetUniformScale(panel->Node(), _collectedLabelAppearCurve.Evaluate(_effectProgress));
    return;
  }
  _effectProgress = 0;
  _status = ProgressBarStatus::MultiplierEffect;
  // The curve is not asked for its value at 1; the panel is set to full scale whatever the curve
  // ends on.
  if (panel) SetUniformScale(panel->Node(), 1);
}

// The count-up and the stored amount both come from here, so they agree as long as the coach's
// multiplier stays the same. 40 coins at multiplier 3 make 120; without a coach the multiplier is
// 1.
int FinalProgressBar::MultipliedCoins() const {
  const Coach* coach = _coach.Get();
  return _playerCollectedCoins * (coach ? coach->ReachedMultiplier() : 1);
}

void FinalProgressBar::MultiplierEffectStep(float dt) {
  const float before = _effectProgress;
  _effectProgress = platform::MoveTowards(_effectProgress, 1, dt / MULTIPLIED_VAL_INCREASE_TIME);
  // The count-up ticks COUNT_TICKS times, climbing, wherever the count shows.
  const int tick = static_cast<int>(_effectProgress * COUNT_TICKS);
  if (tick > static_cast<int>(before * COUNT_TICKS) && tick < COUNT_TICKS)
    if (SoundHolder* sounds = SoundHolder::Default())
      sounds->PlayStepOfSoundPackPanned(SoundClipType::CoinCount, tick, LabelPan());
  const int total = MultipliedCoins();
  if (_effectProgress < 1) {
    // Whole coins, rounded towards zero, so the count never shows more than it ends on.
    const int shown = static_cast<int>(platform::Lerp(0.0f, static_cast<float>(total), _effectProgress));
    SetText(_collectedCoinsLabel.Get(), std::to_string(shown));
    return;
  }
  SetText(_collectedCoinsLabel.Get(), std::to_string(total));
  // Stored when the count-up ends, not when the coins land: the flight is a
  // show of what is already hers.
  StoreMultipliedCoins();
  StartCoinBurst();
}

void FinalProgressBar::StoreMultipliedCoins() {
  if (_multipliedCoinsStored) return;  // once per finale, whatever stops it
  _multipliedCoinsStored = true;
  GameManager::AddTotalCoinsCount(MultipliedCoins());
}

void FinalProgressBar::RefreshCoinCounter() {
  GameManager* gm = GameManager::Current();
  UIManager* ui = gm && gm->UIManager() ? gm->UIManager() : UIManager::Default();
  if (ui) ui->UpdateTotalCoinsCount();
}

float FinalProgressBar::ScreenHeight() const { return static_cast<float>(GetScene().GetInput().ScreenHeight()); }

void FinalProgressBar::StartCoinBurst() {
  // The coach readies the coins at the end of every ride; should the end
  // display come without that, ready them now so the amount is still stored.
  if (!_coinsSetForThisRound) PrepareCoins();
  const platform::Input& input = GetScene().GetInput();
  const float w = static_cast<float>(input.ScreenWidth());
  const float h = ScreenHeight();
  const platform::Vec3 centre{w * 0.5f, h * 0.5f, 0};
  const platform::Vec3 start =
      ScreenPos(_collectedCoinsLabel ? platform::RectTransform::Of(_collectedCoinsLabel->Node()) : nullptr);
  const float startSize = COINS_START_SIZE * h;
  platform::Random& random = GetScene().GetRandom();
  // No more coin images than coins: a count that ends on 0 sends none to
  // the counter, which does not move either.
  const size_t flying = std::min(_visualCoins.size(), static_cast<size_t>(std::max(MultipliedCoins(), 0)));
  for (size_t i = 0; i < flying; ++i) {
    const float r1 = random.Value();
    const float r2 = random.Value();
    _coinsProgress[i] = 0;
    _coinsCentralPoints[i] =
        centre + platform::Rotate(platform::AngleAxis(r1 * 360, {0, 0, -1}), {0, h * COINS_SPREAD * r2, 0});
    if (platform::RectTransform* coin = _visualCoins[i].Get()) {
      PlaceOnScreen(coin, start);
      ResizeOnScreen(coin, startSize);
      coin->Node().SetActive(true);
    }
    _coinsEnabledMap[i] = true;
  }
  if (_hoster && !_hoster->ActiveSelf()) _hoster->SetActive(true);
  _coinsLandSounded = false;
  _status = ProgressBarStatus::CoinsEffect;
}

void FinalProgressBar::CoinsEffectStep(float dt) {
  _coinEffectTimer -= dt;
  if (_coinEffectTimer <= 0) {
    _coinEffectTimer = 0;
    SoundCoinsLanding();
    _status = ProgressBarStatus::End;
    DisableCoins();
    RefreshCoinCounter();  // the coins have landed: the counter shows them
    return;
  }
  const platform::Vec3 start =
      ScreenPos(_collectedCoinsLabel ? platform::RectTransform::Of(_collectedCoinsLabel->Node()) : nullptr);
  // Without a HUD counter the coins end where they started.
  const platform::Vec3 end = _endCoinPoint ? ScreenPos(_endCoinPoint.Get()) : start;
  const float startSize = COINS_START_SIZE * ScreenHeight();
  const float step = COIN_EFFECT_TIME > 0 ? dt / COIN_EFFECT_TIME : 1;
  bool landed = false;
  for (size_t i = 0; i < _visualCoins.size(); ++i) {
    if (!_coinsEnabledMap[i]) continue;
    platform::RectTransform* coin = _visualCoins[i].Get();
    float b = _coinsProgress[i];
    if (b == 1) {
      if (coin) coin->Node().SetActive(false);
      _coinsEnabledMap[i] = false;
      continue;
    }
    b = platform::MoveTowards(b, 1, step);
    _coinsProgress[i] = b;
    landed |= b == 1;
    if (!coin) continue;
    if (b <= COIN_HANG_END) {
      PlaceOnScreen(coin, platform::Lerp(start, _coinsCentralPoints[i], std::min(b / COIN_FLY_OUT_END, 1.0f)));
    } else {
      const float t = (b - COIN_HANG_END) / (1 - COIN_HANG_END);
      PlaceOnScreen(coin, platform::Lerp(_coinsCentralPoints[i], end, t));
      // Lands at the template's size in canvas units, as big as the counter's coin.
      const float landing = _savedCoinSize * PixelsPerUnit(coin);
      ResizeOnScreen(coin, platform::Lerp(startSize, landing, t));
    }
  }
  if (landed) SoundCoinsLanding();
}

// The coins land together (they fly at one rate): one shower for all, from
// where the counter is; heard at the end of the burst if no coin was seen landing.
void FinalProgressBar::SoundCoinsLanding() {
  if (_coinsLandSounded) return;
  _coinsLandSounded = true;
  const float w = static_cast<float>(GetScene().GetInput().ScreenWidth());
  const platform::Vec3 at = _endCoinPoint ? ScreenPos(_endCoinPoint.Get()) : platform::Vec3(w / 2, 0, 0);
  if (SoundHolder* sounds = SoundHolder::Default())
    sounds->PlayFromSoundPackPanned(SoundClipType::CoinsLand, w > 0 ? (at.x / w * 2 - 1) * SoundHolder::PAN_WIDTH : 0.0f);
}

float FinalProgressBar::LabelPan() const {
  const float w = static_cast<float>(GetScene().GetInput().ScreenWidth());
  const platform::Vec3 at =
      ScreenPos(_collectedCoinsLabel ? platform::RectTransform::Of(_collectedCoinsLabel->Node()) : nullptr);
  return w > 0 ? (at.x / w * 2 - 1) * SoundHolder::PAN_WIDTH : 0.0f;
}

void FinalProgressBar::SetFallTexturesEnabled(bool on) {
  if (_fallTx) _fallTx->SetEnabled(on);
  if (_fallTx2) _fallTx2->SetEnabled(on);
}

}  // namespace game
