// The heroine. She runs by herself along the level's track: every physics
// step her path point advances along the TrackSpline at the tuned speed, and
// every frame her body is placed at that point, shifted sideways by the
// player's steering and turned a little into each sideways move. The path
// point is kept apart from the body (PathPosition, PathRotation) because the
// camera follows the path, not the swaying body.
//
// She also carries her four look models (one per OrlennaStage, each with its
// own Animator, built by the content), keeps her transformation progress and
// coins, and plays the scripted walks of the rooms and the finales. Track
// features find her by the tag "Player" on her collider and call her
// operations; the game manager restarts her through the level-change event.
//
// Implementation is split by topic: player_controller.cpp (set-up, restart,
// run and steering), player_controller_collect.cpp (stages, coins, collect
// events, materials), player_controller_sequences.cpp (scripted walks).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/animation_names.h"
#include "game/data_game_main.h"
#include "game/orlenna_stage.h"
#include "heroine/blocker_info.h"
#include "heroine/collectible_type.h"
#include "heroine/orlenna_stage_extension.h"
#include "platform/event/event.h"
#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"
#include "platform/sequence/sequence.h"

namespace platform {
class Animator;
class Canvas;
class Material;
class MeshRenderer;
class ParticleEmitter;
class Text;
class TrackSpline;
}  // namespace platform

namespace game {

class ActionRoom;
class CameraController;
class Castle;
class CoachPoint;
class Fairy;
class Ladder;
class LevelSettings;
class SecurityPost;
class StandAnimationBehaviour;
class TrespassingEffect;

class PlayerController : public platform::Component {
 public:
  // Set-up must run after the level manager's (which loads the first level)
  // and before the camera's and the touch panel's (which read her); her frame
  // step must run before the camera's, which follows where she now is.
  static constexpr int ExecutionOrder = -100;

  enum class PlayerStatus : uint8_t {
    WaitForStart = 0,        // restarted; waits for StartRun
    Idle = 1,                // end of the track, or arrived at a walk's point
    Stopped = 2,             // nothing enters it
    Run = 3,                 // running and steering
    ActionRoom = 4,          // walking into an action room
    MovingThroughGates = 5,  // walking to the security gates or the ladder
    MoveToPoint = 6,         // walking to a saved pose
    Climbing = 7,            // climbing the ladder
    EnterTheHall = 8,        // walking to the dance point of the castle
    Hided = 9,               // nothing enters it
    HitStop = 10,            // recovering from a hit; back to Run
    End = 11,                // the finale is over; waits for LevelRestart
  };

  enum class TransformationStatus : int8_t {
    NegativeTransformationModelActive = -2,
    NegativeTransformation = -1,
    NoTransformation = 0,
    PositiveTransformationStart = 1,        // started; the next model is not shown yet
    PositiveTransformationModelActive = 2,  // the next model shows in the glowing material
  };

  using Action = std::function<void()>;
  // Materials of a model, renderer after renderer, slot after slot; empty
  // optional = nothing saved.
  using MaterialList = std::vector<std::shared_ptr<platform::Material>>;
  using SavedMaterials = std::optional<MaterialList>;

  static constexpr std::string_view TAG_NAME = "Player";
  static constexpr float DEFAULT_CLIMB_TIME = 1.367f;  // seconds of one climbing cycle at climb speed 1
  static constexpr float FINALVIEW_HEIGHT = 0.12f;     // metres of extra body height in FinalView
  static constexpr float SIT_HEIGHT = -0.3f;           // metres of extra body height seated in the coach
  static constexpr std::string_view FAT_PROPERTY_KEY = "Vector1_38A32106";
  static constexpr std::string_view TRANSPARENCY_PROPERTY_KEY = "Vector1_B0A18C95";
  static constexpr std::string_view EMISSION_PROPERTY_KEY = "Vector1_C71DA3DC";
  static constexpr std::string_view ANIM_WALK_TO_IDLE = anim_param::StopWalk;  // bool
  static constexpr std::string_view ANIM_WALK_TO_CRY = anim_param::WalkToCry;  // bool
  static constexpr std::string_view ANIM_WALK_TO_DANCE = anim_param::WalkToDance;  // bool
  static constexpr std::string_view ANIM_WALK_ID_KEY = anim_param::WalkId;  // int: the look stage
  static constexpr std::string_view ANIM_BACK_TO_WALK_KEY = anim_param::BackToWalk;  // bool
  static constexpr std::string_view ANIM_MAGIC_POSE_KEY = anim_state::MagicPose;  // state
  static constexpr std::string_view ANIM_CLIMB_SPEED_KEY = anim_param::ClimbSpeed;  // float
  static constexpr std::string_view ANIM_HIT_STOP_STATE = anim_state::HitStop;  // state

  PlayerController();
  ~PlayerController() override;

  // ---- level and run ----
  // Back to the start of `ls`'s track in WaitForStart, Dirty, no progress,
  // no level coins (the pending coin change is stored first).
  void LevelRestart(LevelSettings* ls);
  // WaitForStart -> Run: counter shown, walk played, gameStartEvent raised.
  void StartRun();

  // ---- steering ----
  // Moves the target shift by x shift units, clamped to -1..1; only in Run
  // (drags during a scripted walk are lost).
  void MakeShift(float x);
  // A path blocker took over the middle of the road. A later blocker
  // replaces an earlier one; leaving only unblocks with the active id.
  void BlockShift(int64_t id, BlockerInfo i_info);
  void UnblockShift(int64_t id);
  // Run -> HitStop: she stands for HitStopLength seconds (the camera holds)
  // and runs on. Does nothing outside Run.
  void StartHitStop();

  // ---- partners ----
  void AssignSecurityPost(SecurityPost* post);
  void AssignLadder(Ladder* ladder);
  void AssignCastle(Castle* castle);
  void AssignCamera(CameraController* c);

  // ---- properties ----
  platform::Vec3 PathPosition() const { return _pathPosition; }  // her track point, raised by the path height
  void SetPathPosition(platform::Vec3 p) { _pathPosition = p; }
  platform::Quat PathRotation() const { return _pathRotation; }  // the track's rotation there
  void SetPathRotation(platform::Quat q) { _pathRotation = q; }
  bool HitStop() const { return _status == PlayerStatus::HitStop; }
  float Shift() const;  // metres right of the centre line
  float Height() const { return _characterHeightCorrection + _additionalHeight; }  // metres above the path point
  platform::Animator* ActiveAnimator() const { return _activeAnimator.Get(); }
  game::TrespassingEffect* TrespassingEffect() const { return _trespassingEffect.Get(); }

  // ---- state, for the HUD, the camera and tests ----
  PlayerStatus Status() const { return _status; }
  OrlennaStage Stage() const { return _dressStage; }
  bool GameStarted() const { return _gameStarted; }
  double CurrentTrackPc() const { return _currentTrackPc; }  // 0..1 along the track
  float ShiftUnits() const { return _shift; }                // -1..1
  float TargetShift() const { return _targetShift; }         // -1..1
  float EffectRotation() const { return _effectRotation; }   // body turn, -1..1
  float TargetEffectRotation() const { return _targetEffectRotation; }
  bool RotationReached() const { return _rotationReached; }
  bool BlockerEnabled() const { return _blockerEnabled; }
  int64_t ShiftBlockerID() const { return _shiftBlockerID; }
  const BlockerInfo& CurrentBlocker() const { return _blockerInfo; }
  float AfterHitProgress() const { return _afterHitProgress; }
  int TotalCoinsCollected() const { return _totalCoinsCollected; }  // stored total as last shown
  int TotalCoinsDelta() const { return _totalCoinsDelta; }          // not yet stored
  TransformationStatus CurrentTransformationStatus() const { return _transformationStatus; }
  LevelSettings* CurrentLevel() const { return _levelSettings.Get(); }
  CameraController* AssignedCamera() const { return _cameraController.Get(); }

  // ---- collecting and look stages ----
  // What running into an item or winning an award does (progress, coins,
  // stage, collect events). `item` is true for things picked up on the track.
  void Affect(CollectibleType type, float i_val, bool item);
  // Shows the model of `stage`, sets its progress limits and height; during
  // a run also plays its walk and raises stageChangeEvent.
  void SetStage(OrlennaStage stage);
  void StopTransformation();  // ends a running transformation in the current stage
  // Stores the pending coin change (if any) and shows the stored total.
  void UpdateCollectedCoinsCount();
  // Stores the coins still on their way to the counter without showing them
  // yet (the level is won: they are hers even if the pop-up never lands).
  void StorePendingCoins();
  void HideCollectedCoinsLabel();
  float Progress() const;  // 0..1 over the four stages, for the HUD and the coach
  int CollectedCoins() const { return _coinsCollected; }
  float TRANSFORMATION_DELAY_TIME() const;  // seconds: a third of TransformationTime
  float ProgressValue() const { return _progress; }  // the level's running total
  float FatValue() const { return _fatVal; }
  float PrevProgressLimit() const { return _prevProgressLimit; }
  float NextProgressLimit() const { return _nextProgressLimit; }
  float TransformationValue() const { return _transformationValue; }  // 1 -> 0 over a transformation

  // ---- collect events (handlers take the affecting value) ----
  template <auto Method, class T>
  void SubscribeToCollectEvent(T* receiver, bool positive) {
    (positive ? _positiveEffectCollectedEvent : _negativeEffectCollectedEvent).template Subscribe<Method>(receiver);
  }
  template <auto Method, class T>
  void UnsubscriveFromCollectEvent(T* receiver, bool positive) {
    (positive ? _positiveEffectCollectedEvent : _negativeEffectCollectedEvent).template Unsubscribe<Method>(receiver);
  }

  // ---- materials of the transformation ----
  // The renderers of a model (inactive parts included, depth first): the
  // one collection every replace and its matching restore walk.
  static void ModelRenderers(const platform::SceneNode* model, std::vector<platform::MeshRenderer*>& out);
  void ReplaceMaterials(platform::SceneNode* model, std::shared_ptr<platform::Material> newMaterial,
                        SavedMaterials& saveList);
  void RestoreMaterials(platform::SceneNode* model, SavedMaterials& saveList);
  void ChangeMaterialAndLayer(std::shared_ptr<platform::Material> m, int layer);
  void RestoreMaterials();
  std::shared_ptr<platform::Material> GetFattingMaterial() const;
  platform::Sequence ReplaceMaterialsToLight(int stage);

  // ---- scripted sequences ----
  void ActionRoom(game::ActionRoom* a, float shift);
  void SpecialEventEnded();
  void StartMovingThroughGates();
  void StartClimb();
  void StartEnterCastle();
  void SadStop();
  void MoveToPoint(platform::SceneNode* t, Action afterAction);
  void MoveToPoint(platform::Vec3 pos, platform::Quat rot, Action afterAction);
  void CoachLoading(CoachPoint* c);
  void CoachUnloading(bool success);
  void CoachUnloading2(bool success);
  void OnStandTall();
  void Animation_Sit();
  void Animation_WearShoe();
  void Animation_ContinueShoeAnimation();
  void Animation_Kiss();
  void Special_ChangeShoe();
  void Special_Move(platform::Vec3 v, platform::Space s);
  platform::Sequence TeleportSequence(Action a);
  platform::Sequence FailSequence();
  void TEST_MoveToEnd();
  void TEST_SetStage(OrlennaStage stage);
  float CLIMB_TIME() const { return DEFAULT_CLIMB_TIME / _climbSpeed; }  // seconds per climbing cycle

  // ---- scripted sequences: state, for the finale pieces and tests ----
  static constexpr std::string_view ANIM_STOP_CLIMB_KEY = anim_param::StopClimb;  // bool
  static constexpr std::string_view ANIM_CRY_STATE = anim_state::Cry;
  static constexpr std::string_view ANIM_FINAL_DANCE_STATE = anim_state::FinalDance;
  static constexpr std::string_view ANIM_SIT_STATE = anim_state::Sit;
  static constexpr std::string_view ANIM_SIT_TO_STAND_STATE = anim_state::SitToStand;
  static constexpr std::string_view ANIM_WEAR_SHOE_STATE = anim_state::WearShoe;
  static constexpr std::string_view ANIM_WEAR_SHOE2_STATE = anim_state::WearShoe2;
  static constexpr std::string_view ANIM_KISS_STATE = anim_state::Kiss;
  bool AllowedToEnterCastle() const { return _allowedToEnterCastle; }
  platform::Vec3 SavedPos() const { return _savedPos; }  // target of the current walk, or the pose left for a room
  platform::Quat SavedRot() const { return _savedRot; }
  int StairsLeft() const { return _stairsCount; }
  int ClimbStage() const { return _climbStage; }  // 0 or 1: half of the climbing cycle
  float ClimbTimer() const { return _climbTimer; }  // seconds into the climbing cycle
  float AdditionalHeight() const { return _additionalHeight; }  // metres
  game::ActionRoom* CurrentActionRoom() const { return _actionRoom.Get(); }
  bool EffectAwaiting() const { return _effectAwaiting; }
  SecurityPost* AssignedSecurityPost() const { return _securityPost.Get(); }
  Ladder* AssignedLadder() const { return _ladder.Get(); }
  Castle* AssignedCastle() const { return _castle.Get(); }
  CoachPoint* CurrentCoachPoint() const { return _coachPoint.Get(); }

 protected:
  void OnStart() override;       // set-up: animators, tuning, registration
  void OnFixedStep() override;   // travel along the track
  void OnAfterFrame() override;  // the frame step: status step, transformation, test keys
  void OnDestroy() override;

 private:
  // ---- frame steps by status ----
  void RunStep(float t);
  void HitStopStep(float t);
  void ActionRoomStep(float t);
  void MovingThroughGatesStep(float t);
  void MoveToPointStep(float t);
  void ClimbingStep(float t);
  void EnterTheHallStep(float t);
  void TransformationStep(float t);
  void StartPositiveTransformation();
  void AffectGood(float i_val, bool item);
  void AffectBad(float i_val, bool item);
  void RefreshSportFat();  // the Sport look's fat value from the progress
  void TestKeys();

  // ---- helpers ----
  const DataGameMain& Settings() const;
  float RoadWidth() const;  // metres; 0 without a level
  // The path point and its rotation at _currentTrackPc.
  void SamplePath();
  void PlaceBodyOnPath();
  void PlayWalk();  // the walk state of the current stage on the active animator
  void ShowModel(int stage, bool show);
  void SetCoinsLabel(int total);
  // ---- helpers of the scripted sequences ----
  CameraController* Camera() const;  // hers, else the game manager's
  void PlayState(std::string_view state);  // on the active animator
  void SetAnimatorBool(std::string_view name, bool value);  // on the active animator
  // Level restart: the sequences' own state back to the start (off the
  // coach, no pending walk action, climb counters, animator climb flag).
  void RestartSequences();
  // Walk steps towards a pose: returns true in the frame she arrives (her
  // position and rotation did not change in this step).
  bool WalkTowards(platform::Vec3 target, platform::Quat rot, float maxMove, float maxTurn);

 public:
  // ---- scene data (set by the content; never written by code) ----
  float _characterHeightCorrection = 0;  // metres of body above the path point
  float _climbSpeed = 1;                 // ladder climb speed factor, also the animators' "climbSpeed"
  std::shared_ptr<platform::Material> _charMaterial;
  std::shared_ptr<platform::Material> _dress1Material;
  platform::Curve _climbCurve;
  platform::Curve _hitStopCurve;  // not read
  std::array<platform::Ref<platform::SceneNode>, ORLENNA_STAGE_COUNT> _models;  // index = stage
  platform::Ref<Fairy> _fairy;
  std::shared_ptr<platform::Material> _lightMaterial;
  std::shared_ptr<platform::Material> _skinMaterial;
  std::shared_ptr<platform::Material> _skinMaterial2;
  std::shared_ptr<platform::Material> _darkMaterial;
  platform::Ref<platform::ParticleEmitter> _teleportStart;
  platform::Ref<platform::ParticleEmitter> _teleportEnd;
  platform::Ref<platform::ParticleEmitter> _positiveCollectPE;
  platform::Ref<platform::ParticleEmitter> _negativeCollectPE;
  platform::Ref<platform::ParticleEmitter> _negativeTransformPE;
  platform::Ref<platform::Canvas> _canvas;  // her own world-space canvas (coin counter)
  platform::Ref<game::TrespassingEffect> _trespassingEffect;
  platform::Ref<platform::SceneNode> _crystalShoe;
  platform::Ref<platform::SceneNode> _keds;
  platform::Ref<platform::SceneNode> _collectedCoinsLabelGO;
  platform::Ref<platform::Text> _collectedCoinsLabel;
  // Metres the fat property pushes the outfit out at a fat value of 1: the
  // renderer reads that property in metres, the game's fat value is 0..1.
  float _fatnessMetres = 0.035f;

  // ---- events ----
  platform::Event<> gameStartEvent;                // the run started
  platform::Event<> HideGuiEvent;                  // the run's HUD must hide
  platform::Event<OrlennaStage> stageChangeEvent;  // the look stage changed during a run

 private:
  platform::Vec3 _pathPosition{0, 0, 0};
  platform::Quat _pathRotation{1, 0, 0, 0};
  bool _gameStarted = false;
  bool _allowedToEnterCastle = false;
  bool _blockerEnabled = false;
  bool _effectAwaiting = false;
  bool _rotationReached = false;
  bool _materialsWasReplaced = false;
  uint8_t _climbStage = 0;              // 0 or 1: half of the climbing cycle
  float _levelCorrectionHeight = 0.5f;  // metres of path point above the track
  // Kept in double: at track lengths of kilometres a float percent would
  // round each 0.02 s step of travel by a visible fraction.
  double _currentTrackPc = 0;
  float _shift = 0;        // shift units
  float _targetShift = 0;  // shift units
  float _fatVal = 0;
  float _prevProgressLimit = 0;
  float _nextProgressLimit = 1;
  float _progress = 0;
  float _climbTimer = 0;  // seconds
  float _transformationValue = 0;
  float _effectRotation = 0;
  float _targetEffectRotation = 0;
  float _afterHitProgress = 0;  // 0..1
  float _additionalHeight = 0;  // metres
  int _stairsCount = 8;
  int64_t _shiftBlockerID = -1;  // node identity of the active blocker
  int _coinsCollected = 0;
  int _totalCoinsCollected = 0;
  int _totalCoinsDelta = 0;
  PlayerStatus _status = PlayerStatus::WaitForStart;
  PlayerStatus _savedStatus = PlayerStatus::WaitForStart;
  OrlennaStage _dressStage = OrlennaStage::Dirty;
  BlockerInfo _blockerInfo;
  TransformationStatus _transformationStatus = TransformationStatus::NoTransformation;
  platform::Ref<platform::TrackSpline> _trackSpline;
  const DataGameMain* _settings = nullptr;  // the game manager's; defaults when there is none
  platform::Vec3 _climbPos{0, 0, 0};
  platform::Vec3 _savedPos{0, 0, 0};
  platform::Quat _savedRot{1, 0, 0, 0};
  platform::Ref<LevelSettings> _levelSettings;
  std::array<platform::Ref<platform::Animator>, ORLENNA_STAGE_COUNT> _animators;
  platform::Ref<platform::Animator> _activeAnimator;
  platform::Ref<SecurityPost> _securityPost;
  platform::Ref<Ladder> _ladder;
  platform::Ref<Castle> _castle;
  SavedMaterials _savedMaterials;
  SavedMaterials _savedMaterials2;
  platform::Ref<game::ActionRoom> _actionRoom;
  platform::Ref<CameraController> _cameraController;
  platform::Event<float> _positiveEffectCollectedEvent;
  platform::Event<float> _negativeEffectCollectedEvent;
  Action _savedAction;
  platform::Ref<CoachPoint> _coachPoint;
  // Her parent before she boarded the coach (none when she was at the top
  // level); getting out, and any restart, put her back under it.
  platform::Ref<platform::SceneNode> _parentBeforeCoach;
  bool _onCoach = false;
  bool _coachEnded = false;  // the ride's last walk has ended it (once per ride)
  bool _reportedNoTrack = false;  // a level without a track is reported once per restart
  // The pending ReplaceMaterialsToLight: a stopped transformation cancels
  // it, so a quick next one cannot save the glow as a model's own materials.
  platform::SequenceId _lightSequence = 0;

  // Standing up from the coach seat sets her height and status directly.
  friend class StandAnimationBehaviour;
};

}  // namespace game
