// The coin bar of the coach finale. When the coach starts its ride the
// heads-up progress bar hands itself over (ProgressBar::SwitchToEndbar):
// this bar lifts it to the top panel in one second, then drains its fill
// with the coach's remaining progress while two textures stream over it and
// the multiplier label ("x1", "x2", ...) pulses at each new division. When
// the finale ends (EndAction) the collected-coins panel scales in, its label
// counts from 0 up to the level's coins times the reached multiplier, a
// burst of coin images flies to the HUD's coin counter. Exactly that amount
// is added once to the stored coin total when the count-up ends, or at once
// if the level is left, the game quits or goes to the background before.
//
// UI positions and sizes here are screen pixels: the canvas must map one
// canvas unit to one pixel, as for the progress bar. All work runs in the
// after-frame step, and only while the progress bar keeps this enabled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Image;
class RawImage;
class RectTransform;
class SceneNode;
class Template;
class Text;
}  // namespace platform

namespace game {

class Coach;
class ProgressBar;

class FinalProgressBar : public platform::Component {
 public:
  enum class ProgressBarStatus : uint8_t {
    Disabled = 0,
    MoveUp = 1,
    HighPanel_Ride = 2,
    Await = 3,
    CollectedLabelScale = 4,
    MultiplierEffect = 5,
    CoinsEffect = 6,
    End = 7,
  };

  static constexpr float MAX_SCALE = 1.5f;                    // multiplier label at the top of its pulse
  static constexpr float SCALING_SPEED = 2;                   // scale units per second of the pulse
  static constexpr float COLLECTED_LABEL_APPEAR_TIME = 0.6f;  // seconds
  static constexpr float MULTIPLIED_VAL_INCREASE_TIME = 2;    // seconds of the count-up
  static constexpr int COUNT_TICKS = 16;                      // coin ticks heard over the count-up

  // ---- finale sequence ----
  // Takes the bar over for the ride of `i_coach`; ignored while moving up.
  void Prepare(ProgressBar* i_pb, Coach* i_coach);
  void ChangeMultiplier(int x);  // "x<N>" and a pulse
  // The ride is over: the bar hides and the coin images get ready (once per sequence).
  void PrepareCoins();
  void EndAction();  // from any status: the coin panel scales in and counts
  // Ends the sequence: the taken-over bar and the panel hide and flying
  // coins vanish. During the end display the won amount is stored first
  // (unless the count-up stored it already); before it, nothing is stored.
  void Stop();
  void DisableCoins();

  // ---- state, for the progress bar and tests ----
  ProgressBarStatus Status() const { return _status; }
  ProgressBar* TakenOverBar() const { return _progressBar.Get(); }
  Coach* CurrentCoach() const { return _coach.Get(); }
  std::optional<bool> MultiplierLabelStatus() const { return _multiplierLabelStatus; }
  float EffectProgress() const { return _effectProgress; }
  float CoinEffectTimer() const { return _coinEffectTimer; }
  bool MultipliedCoinsStored() const { return _multipliedCoinsStored; }
  int PlayerCollectedCoins() const { return _playerCollectedCoins; }
  bool CoinsArrayInitialized() const { return _coinsArrayInitialized; }
  bool CoinsSetForThisRound() const { return _coinsSetForThisRound; }
  const std::vector<platform::Ref<platform::RectTransform>>& VisualCoins() const { return _visualCoins; }
  // Coin i of the burst: in flight, its progress 0..1, its burst point (screen pixels).
  bool CoinEnabled(int i) const { return InRange(i, _coinsEnabledMap.size()) && _coinsEnabledMap[i]; }
  float CoinProgress(int i) const { return InRange(i, _coinsProgress.size()) ? _coinsProgress[i] : 0; }
  platform::Vec3 CoinCentralPoint(int i) const {
    return InRange(i, _coinsCentralPoints.size()) ? _coinsCentralPoints[i] : platform::Vec3{0, 0, 0};
  }

  // ---- the maths of the ride display ----
  // Alpha of the streaming textures at coach progress p: fades in below 0.2
  // and out above 0.8.
  static float FallAlpha(float p);

 protected:
  void OnAfterFrame() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

 private:
  void BankIfDisplaying();  // stores the won amount when the end display has begun
  void MoveUpStep(float dt);
  void RideStep(float dt);
  void PulseStep(float dt);
  void CollectedLabelScaleStep(float dt);
  void MultiplierEffectStep(float dt);
  void CoinsEffectStep(float dt);
  void StartCoinBurst();
  int MultipliedCoins() const;  // collected coins x reached multiplier
  void StoreMultipliedCoins();  // adds them to the stored total, once per finale
  void RefreshCoinCounter();    // the HUD counter shows the stored total
  float ScreenHeight() const;
  float LabelPan() const;  // pan of the coin count on the screen, for its ticks
  void SoundCoinsLanding();  // once per burst
  void SetFallTexturesEnabled(bool on);
  void MeasureCoinSize();
  static bool InRange(int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; }

 public:
  // ---- scene data ----
  platform::Ref<platform::RawImage> _fallTx;
  platform::Ref<platform::RawImage> _fallTx2;  // scrolls 1.2 times as fast
  platform::Ref<platform::RawImage> _fallMask;
  platform::Ref<platform::SceneNode> _hoster;  // the panel's parts and the coin images
  const platform::Template* _coinPref = nullptr;  // one coin image (a UI element)
  platform::Ref<platform::RectTransform> _finalProgressBarPoint;
  platform::Ref<platform::RectTransform> _collectedLabelPanel;
  platform::Ref<platform::Text> _totalCoinsLabel;
  platform::Ref<platform::Text> _collectedCoinsLabel;
  platform::Ref<platform::Text> _multiplierLabel;
  platform::Curve _collectedLabelAppearCurve = platform::Curve::Linear(0, 0, 1, 1);  // scale over 0..1
  int VISUAL_COINS_COUNT = 20;
  float COIN_EFFECT_TIME = 3;    // seconds of the coin flight
  float COINS_START_SIZE = 0.1f;  // share of the screen height
  float COINS_SPREAD = 0.1f;      // burst radius, share of the screen height

 private:
  ProgressBarStatus _status = ProgressBarStatus::Disabled;
  platform::Vec3 _targetPos{0, 0, 0};     // screen pixels
  platform::Vec3 _barStartPos{0, 0, 0};   // screen pixels
  platform::Vec2 _targetSize{0, 0};       // pixels
  platform::Vec2 _barStartSize{0, 0};     // pixels
  platform::Ref<Coach> _coach;
  platform::Ref<ProgressBar> _progressBar;
  platform::Ref<platform::Image> _image;  // the taken-over bar's fill
  platform::Ref<platform::RectTransform> _barRectTransform;
  platform::Ref<platform::RectTransform> _multiplierLabelRT;
  platform::Ref<platform::RectTransform> _endCoinPoint;
  std::vector<platform::Ref<platform::RectTransform>> _visualCoins;
  bool _coinsArrayInitialized = false;
  bool _coinsSetForThisRound = false;
  std::optional<bool> _multiplierLabelStatus;  // true grows, false shrinks back, none rests
  float _coinEffectTimer = 0;  // seconds
  bool _coinsLandSounded = false;  // this burst's landing was heard
  float _savedCoinSize = 0;    // canvas units: a coin's size when it lands
  bool _coinSizeMeasured = false;
  float _effectProgress = 0;
  int _playerCollectedCoins = 0;
  bool _multipliedCoinsStored = false;  // this finale's amount is in the stored total
  std::vector<float> _coinsProgress;
  std::vector<platform::Vec3> _coinsCentralPoints;  // screen pixels
  std::vector<bool> _coinsEnabledMap;
};

}  // namespace game
