#include "dev/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/path_blocker.h"
#include "heroine/player_controller.h"
#include "heroine/touch_panel.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "track/action_room.h"
#include "track/bad_cloud.h"
#include "track/choose_door.h"
#include "track/coach_point.h"
#include "track/collectible.h"
#include "track/room_choser.h"
#include "track/security_post.h"

namespace game {
namespace {

using platform::PointerEvent;
using platform::Vec2;
using platform::Vec3;

// ---- the plan's grid ----
// Her shift is planned on these points; the road's very edges are left out
// (she never quite reaches a target of +-1).
constexpr int kGrid = 39;
constexpr float kGridStep = 0.05f;
float GridShift(int i) { return -0.95f + kGridStep * static_cast<float>(i); }

// Worth of things to the good bot, per unit of the value they carry.
constexpr float kBadWeight = 1.5f;    // a bad thing costs more than a star of the same value brings
constexpr float kFoodWeight = 0.3f;   // fattening food is mildly bad, slimming food mildly good
constexpr float kBlockedCost = 20;    // standing where a blocker stands
constexpr float kMoveCost = 0.02f;    // per shift unit moved: no wandering for nothing
constexpr float kCentreCost = 0.01f;  // per shift unit off the centre: the tie-break
// A planned move must fit in this share of the time available: steering is
// not perfect and she must be there a little before the thing arrives.
constexpr float kReachShare = 0.8f;
// How hard it pushes her sideways: the overshoot of the target asks for a
// sideways speed of this many times the remaining distance per second.
constexpr float kApproachRate = 6;

// The shortest time her shift can take from `a` to `b` with the target held
// at the road's edge, when she slides at gain * (distance to target)^2.
float FastestSlide(float a, float b, float gain) {
  if (a == b) return 0;
  if (b > a) return (1 / (1 - b) - 1 / (1 - a)) / gain;
  return (1 / (1 + b) - 1 / (1 + a)) / gain;
}

const platform::Collider* ColliderOf(const platform::Component& c) {
  if (auto* own = c.Node().GetComponent<platform::Collider>()) return own;
  return c.Node().GetComponentInChildren<platform::Collider>(true);
}

}  // namespace

// ---- skills ----

std::string_view BotSkillName(BotSkill skill) {
  switch (skill) {
    case BotSkill::Good: return "good";
    case BotSkill::Careless: return "careless";
    case BotSkill::Random: return "random";
  }
  return "?";
}

std::optional<BotSkill> BotSkillFromName(std::string_view name) {
  for (BotSkill s : {BotSkill::Good, BotSkill::Careless, BotSkill::Random})
    if (BotSkillName(s) == name) return s;
  return std::nullopt;
}

// ---- frame ----

void AutoplayBot::OnStart() { random_.Seed(seed ^ 0x5EED0B07u); }

void AutoplayBot::FeedInput(platform::Input& input) {
  for (const PointerEvent& e : next_) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: input.PushPointerDown(e.position); break;
      case PointerEvent::Kind::Move: input.PushPointerMove(e.position); break;
      case PointerEvent::Kind::Up: input.PushPointerUp(e.position); break;
    }
  }
  next_.clear();
  if (!later_.empty()) {
    next_ = std::move(later_.front());
    later_.pop_front();
  }
}

void AutoplayBot::OnAfterFrame() {
  // Events in flight (a tap, a random drag): let them land first.
  if (!next_.empty() || !later_.empty()) return;
  GameManager* gm = GameManager::Current();
  PlayerController* her = gm ? gm->PlayerController() : nullptr;
  if (!her) return;
  if (PressButtons()) return;

  LevelSettings* level = gm->CurrentLevelSettings();
  if (!level) return;
  if (level != level_.Get()) LookAtLevel(*level, *her);

  if (her->Status() != PlayerController::PlayerStatus::Run) {
    // Drags outside the run are lost; a restart puts her target back in the middle.
    if (held_) Release();
    if (her->Status() == PlayerController::PlayerStatus::WaitForStart) commanded_ = goal_ = 0;
    running_ = false;
    stillFrames_ = 0;
    return;
  }
  if (!track_) return;
  WatchHer(*her);
  switch (skill) {
    case BotSkill::Good: Steer(GoodGoal()); break;
    case BotSkill::Careless: Steer(CarelessGoal()); break;
    case BotSkill::Random: RandomDrags(); break;
  }
}

// ---- seeing ----

AutoplayBot::Place AutoplayBot::Locate(Vec3 world, double nearPercent, float reach) const {
  Place p;
  const platform::SplinePath& path = track_->Path();
  const Vec3 local = track_->Node().InverseTransformPoint(world);
  p.percent = nearPercent >= 0 ? path.ClosestPercent(local, nearPercent, reach) : path.ClosestPercent(local);
  const platform::TrackSample sample = track_->Sample(p.percent);
  p.distance = track_->DistanceAtPercent(p.percent);
  Vec3 right = glm::cross(platform::axis::Up, sample.forward);
  const float len = glm::length(right);
  p.right = len > 1e-4f ? right / len : Vec3(1, 0, 0);
  p.forward = glm::normalize(glm::cross(p.right, platform::axis::Up));
  p.shift = glm::dot(world - sample.position, p.right) / roadWidth_;
  return p;
}

void AutoplayBot::LookAtLevel(LevelSettings& level, PlayerController& her) {
  level_ = &level;
  track_ = level.Track();
  roadWidth_ = level.RoadWidth() > 0 ? level.RoadWidth() : 1.0f;
  sights_.clear();
  running_ = false;
  if (!track_) return;

  // Where a thing touches her: its trigger's box, measured across and along the road.
  auto place = [&](const platform::Component& c, Sight& s) {
    Vec3 centre = c.Node().Position();
    Vec3 half(0.3f);
    if (const platform::Collider* col = ColliderOf(c)) {
      const platform::Aabb b = col->WorldBounds();
      centre = (b.min + b.max) * 0.5f;
      half = (b.max - b.min) * 0.5f;
    }
    const Place p = Locate(centre);
    const float across = glm::dot(glm::abs(p.right), half);
    const float along = glm::dot(glm::abs(p.forward), half);
    s.distance = p.distance - along;
    s.length = 2 * along;
    s.shift = p.shift;
    s.halfWidth = across / roadWidth_;
    return p;
  };

  {
    Sight me;
    place(her, me);
    herHalfWidth_ = std::clamp(me.halfWidth, 0.02f, 0.5f);
  }

  platform::SceneNode& root = level.Node();
  std::vector<Collectible*> items;
  root.GetComponentsInChildren(items, true);
  for (Collectible* item : items) {
    Sight s;
    s.what = item;
    place(*item, s);
    switch (item->_type) {
      case CollectibleType::Star: s.kind = SightKind::Good; s.value = item->_value; break;
      case CollectibleType::BadThing: s.kind = SightKind::Bad; s.value = -kBadWeight * item->_value; break;
      case CollectibleType::Food: s.kind = SightKind::Food; s.value = -kFoodWeight * item->_value; break;
    }
    // It takes what happens to lie on its way: some good things, more bad ones.
    s.careless = random_.Chance(s.kind == SightKind::Good ? 0.3f : 0.5f);
    sights_.push_back(s);
  }
  std::vector<BadCloud*> clouds;
  root.GetComponentsInChildren(clouds, true);
  for (BadCloud* cloud : clouds) {
    Sight s;
    s.what = cloud;
    s.kind = SightKind::Cloud;
    place(*cloud, s);
    s.value = -kBadWeight * cloud->_affectValue;
    s.careless = random_.Chance(0.5f);
    sights_.push_back(s);
  }
  std::vector<PathBlocker*> blockers;
  root.GetComponentsInChildren(blockers, true);
  for (PathBlocker* blocker : blockers) {
    Sight s;
    s.what = blocker;
    s.kind = SightKind::Blocker;
    place(*blocker, s);
    s.laneStart = blocker->Info().StartVal;
    s.laneWidth = blocker->Info().Width;
    sights_.push_back(s);
  }
  // A door pair: the good door shows its good colours; which side of the
  // road it stands on is what counts.
  std::vector<ChooseDoor*> doors;
  root.GetComponentsInChildren(doors, true);
  for (ChooseDoor* door : doors) {
    Sight s;
    s.what = door;
    s.kind = SightKind::Door;
    place(*door, s);
    platform::MeshRenderer* good = door->_leftDoorIsCorrect ? door->_leftRenderer.Get() : door->_rightRenderer.Get();
    if (good) {
      s.shift = Locate(good->Node().Position()).shift >= 0 ? 1.0f : -1.0f;
    } else {
      s.shift = door->_leftDoorIsCorrect ? -1.0f : 1.0f;
    }
    s.value = door->_progressVal;
    s.careless = random_.Chance(0.5f);  // picks the wrong door half the time
    sights_.push_back(s);
  }
  // A room pair: the captions say what each room does to her.
  std::vector<RoomChoser*> rooms;
  root.GetComponentsInChildren(rooms, true);
  for (RoomChoser* chooser : rooms) {
    Sight s;
    s.what = chooser;
    s.kind = SightKind::Room;
    place(*chooser, s);
    auto worth = [](const ActionRoom* r) {
      return r ? (r->_isAffectionPositive ? 1.0f : -1.0f) * r->_affectionValue : 0.0f;
    };
    const ActionRoom* left = chooser->_leftRoom.Get();
    const ActionRoom* right = chooser->_rightRoom.Get();
    const ActionRoom* better = worth(left) >= worth(right) ? left : right;
    if (better) {
      s.shift = Locate(better->Node().Position()).shift >= 0 ? 1.0f : -1.0f;
    } else {
      s.shift = better == left ? -1.0f : 1.0f;
    }
    s.value = std::fabs(worth(left) - worth(right)) + 1;
    s.careless = random_.Chance(0.5f);
    sights_.push_back(s);
  }
  std::vector<SecurityPost*> posts;
  root.GetComponentsInChildren(posts, true);
  std::vector<CoachPoint*> coaches;
  root.GetComponentsInChildren(coaches, true);
  auto finale = [&](platform::Component& c) {
    Sight s;
    s.what = &c;
    s.kind = SightKind::Finale;
    place(c, s);
    s.shift = 0;
    sights_.push_back(s);
  };
  for (SecurityPost* post : posts) finale(*post);
  for (CoachPoint* coach : coaches) finale(*coach);

  std::stable_sort(sights_.begin(), sights_.end(),
                   [](const Sight& a, const Sight& b) { return a.distance < b.distance; });
}

bool AutoplayBot::StillThere(const Sight& s) const {
  const platform::Component* c = s.what.Get();
  if (!c || !c->Node().ActiveInHierarchy()) return false;
  switch (s.kind) {
    case SightKind::Cloud: return !static_cast<const BadCloud*>(c)->Disappearing();
    case SightKind::Door: return static_cast<const ChooseDoor*>(c)->IsEnabled();
    default: return true;
  }
}

void AutoplayBot::WatchHer(PlayerController& her) {
  const Place p = Locate(her.Node().Position(), running_ ? herPercent_ : -1.0, 3.0f);
  const float dt = GetTime().deltaTime;
  if (running_ && dt > 0) {
    const float v = (p.distance - herDistance_) / dt;
    if (v > 0.5f) speed_ += (v - speed_) * 0.1f;
    // Her sideways answer to the target, learnt while the target is far
    // enough from her for the measure to mean something.
    const float b = commanded_ - herShift_;
    const float moved = p.shift - herShift_;
    if (std::fabs(b) > 0.25f && moved * b > 0 && !InBlockedStretch(0)) {
      const float gain = std::fabs(moved) / dt / (b * b);
      sidewaysGain_ = std::clamp(sidewaysGain_ + (gain - sidewaysGain_) * 0.1f, 0.2f, 10.0f);
    }
    // Standing still across the road far from where its drags should have
    // put her target: something else moved it (a blocker, a room). Take
    // where she stands as the target from now on.
    stillFrames_ = std::fabs(moved) < 5e-5f && v > 0.5f ? stillFrames_ + 1 : 0;
    if (stillFrames_ > 30 && std::fabs(commanded_ - p.shift) > 0.1f) {
      commanded_ = p.shift;
      stillFrames_ = 0;
    }
  }
  herPercent_ = p.percent;
  herDistance_ = p.distance;
  herShift_ = p.shift;
  running_ = true;
}

bool AutoplayBot::InBlockedStretch(float aheadMetres) const {
  for (const Sight& s : sights_) {
    if (s.kind != SightKind::Blocker || !StillThere(s)) continue;
    if (herDistance_ + aheadMetres >= s.distance && herDistance_ <= s.distance + s.length) return true;
  }
  return false;
}

// ---- deciding ----

float AutoplayBot::GoodGoal() {
  struct Stage {
    float time;
    std::array<float, kGrid> reward;
  };
  std::vector<Stage> stages;
  const float horizon = speed_ * LOOK_AHEAD_SECONDS;
  auto timeAt = [&](float d) { return std::max(0.0f, (d - herDistance_) / std::max(speed_, 0.5f)); };

  for (const Sight& s : sights_) {
    if (s.distance > herDistance_ + horizon) break;
    if (s.distance + s.length < herDistance_ - 0.5f || !StillThere(s)) continue;
    Stage st{timeAt(s.distance), {}};
    switch (s.kind) {
      case SightKind::Good:
      case SightKind::Bad:
      case SightKind::Food:
      case SightKind::Cloud: {
        // Make sure of the good ones; give the bad ones a wide berth.
        const float reach = (s.halfWidth + herHalfWidth_) * (s.value > 0 ? 0.85f : 1.0f) + (s.value > 0 ? 0 : 0.06f);
        for (int i = 0; i < kGrid; ++i) {
          const float off = std::fabs(GridShift(i) - s.shift);
          if (off < reach) st.reward[i] = s.value > 0 ? s.value * (1 - 0.3f * off / reach) : s.value;
        }
        stages.push_back(st);
        break;
      }
      case SightKind::Door:
      case SightKind::Room:
        // The side decides; right on the centre line is a gamble, so it counts as the wrong one.
        for (int i = 0; i < kGrid; ++i) st.reward[i] = GridShift(i) * s.shift >= 0.15f ? s.value : -s.value;
        stages.push_back(st);
        break;
      case SightKind::Blocker: {
        const float lo = s.laneStart + 0.03f, hi = s.laneStart + s.laneWidth - 0.03f;
        for (float d = std::max(s.distance - 1.0f, herDistance_); d <= s.distance + s.length; d += 1.5f) {
          Stage b{timeAt(d), {}};
          for (int i = 0; i < kGrid; ++i) {
            const float a = std::fabs(GridShift(i));
            if (a < lo || a > hi) b.reward[i] = -kBlockedCost;
          }
          stages.push_back(b);
        }
        break;
      }
      case SightKind::Finale:
        for (int i = 0; i < kGrid; ++i) st.reward[i] = -0.5f * std::fabs(GridShift(i));
        stages.push_back(st);
        break;
    }
  }
  if (stages.empty()) return goal_;
  std::stable_sort(stages.begin(), stages.end(), [](const Stage& a, const Stage& b) { return a.time < b.time; });

  const float gain = sidewaysGain_;
  // The fastest slide between every two grid points, once per plan.
  std::array<std::array<float, kGrid>, kGrid> slide{};
  for (int i = 0; i < kGrid; ++i)
    for (int k = 0; k < kGrid; ++k) slide[i][k] = FastestSlide(GridShift(i), GridShift(k), gain);
  // Backwards: the best that can still be had from each shift at each stage.
  std::array<float, kGrid> value = stages.back().reward;
  for (int j = static_cast<int>(stages.size()) - 2; j >= 0; --j) {
    const float dt = stages[j + 1].time - stages[j].time;
    std::array<float, kGrid> here{};
    for (int i = 0; i < kGrid; ++i) {
      float best = -1e9f;
      for (int k = 0; k < kGrid; ++k) {
        if (slide[i][k] > kReachShare * dt) continue;
        best = std::max(best, value[k] - kMoveCost * std::fabs(GridShift(k) - GridShift(i)));
      }
      here[i] = stages[j].reward[i] + best;
    }
    value = here;
  }
  int pick = -1;
  float best = -1e9f;
  for (int i = 0; i < kGrid; ++i) {
    if (FastestSlide(herShift_, GridShift(i), gain) > kReachShare * stages.front().time) continue;
    const float v = value[i] - kMoveCost * std::fabs(GridShift(i) - herShift_) - kCentreCost * std::fabs(GridShift(i));
    if (v > best) best = v, pick = i;
  }
  if (pick < 0) {
    // Nothing fits in time: the nearest grid point, as close as she gets.
    pick = std::clamp(static_cast<int>(std::lround((herShift_ + 0.95f) / kGridStep)), 0, kGrid - 1);
  }
  return GridShift(pick);
}

float AutoplayBot::CarelessGoal() {
  // Inside a blocked stretch even a careless player keeps to the free lane.
  for (const Sight& s : sights_) {
    if (s.kind != SightKind::Blocker || !StillThere(s)) continue;
    if (herDistance_ + speed_ >= s.distance && herDistance_ <= s.distance + s.length) {
      const float side = herShift_ >= 0 ? 1.0f : -1.0f;
      return side * (s.laneStart + s.laneWidth * 0.5f);
    }
  }
  const float ahead = speed_ * 2.5f;
  for (const Sight& s : sights_) {
    if (s.distance > herDistance_ + ahead) break;
    if (s.distance < herDistance_ || !StillThere(s)) continue;
    // A door or room pair is a choice either way: the wrong side when careless.
    if (s.kind == SightKind::Door || s.kind == SightKind::Room) return s.careless ? -s.shift : s.shift;
    if (!s.careless) continue;
    return s.shift;
  }
  return 0;
}

void AutoplayBot::RandomDrags() {
  const double now = GetTime().time;
  if (now < nextRandomDrag_) return;
  nextRandomDrag_ = now + random_.Range(0.3f, 1.5f);
  std::optional<Vec2> at = SteeringPoint();
  if (!at) return;
  const float w = static_cast<float>(GetScene().GetInput().ScreenWidth());
  Vec2 p{random_.Range(0.2f, 0.8f) * w, at->y};
  const float dx = random_.Range(-0.4f, 0.4f) * w;
  const int steps = random_.Range(2, 13);
  if (held_) Release();
  next_.push_back({PointerEvent::Kind::Down, p});
  for (int i = 1; i <= steps; ++i)
    later_.push_back({{PointerEvent::Kind::Move, p + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0)}});
  later_.push_back({{PointerEvent::Kind::Up, p + Vec2(dx, 0)}});
  drags_ += steps;
}

// ---- acting ----

void AutoplayBot::Steer(float goal) {
  goal_ = goal;
  const float e = goal - herShift_;
  float target = goal;
  // Near a blocked stretch the target must stay inside the free lane, or the
  // blocker moves it where the drags did not.
  if (std::fabs(e) >= SETTLE_SHIFT && !InBlockedStretch(speed_))
    target = herShift_ + (e > 0 ? 1.0f : -1.0f) * std::sqrt(kApproachRate * std::fabs(e) / sidewaysGain_);
  target = std::clamp(target, -1.0f, 1.0f);
  if (std::fabs(target - commanded_) >= MIN_DRAG_SHIFT) DragBy(target - commanded_);
}

void AutoplayBot::DragBy(float shiftUnits) {
  const float w = static_cast<float>(GetScene().GetInput().ScreenWidth());
  if (w <= 0) return;
  if (!held_) {
    std::optional<Vec2> at = SteeringPoint();
    if (!at) return;
    pointer_ = *at;
    next_.push_back({PointerEvent::Kind::Down, pointer_});
    held_ = true;
  }
  // A drag across the whole width moves her target by 2 shift units.
  const float x = std::clamp(pointer_.x + shiftUnits * w * 0.5f, EDGE_MARGIN * w, (1 - EDGE_MARGIN) * w);
  const float moved = (x - pointer_.x) * 2 / w;
  if (std::fabs(moved) < MIN_DRAG_SHIFT) {
    // Out of room at the screen's edge: lift here and start again from the middle next frame.
    Release();
    return;
  }
  pointer_.x = x;
  next_.push_back({PointerEvent::Kind::Move, pointer_});
  commanded_ = std::clamp(commanded_ + moved, -1.0f, 1.0f);
  ++drags_;
}

void AutoplayBot::Release() {
  next_.push_back({PointerEvent::Kind::Up, pointer_});
  held_ = false;
}

std::optional<Vec2> AutoplayBot::SteeringPoint() const {
  const platform::Input& input = GetScene().GetInput();
  const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
  auto& ui = GetScene().System<platform::UiSystem>();
  for (float y : {0.3f, 0.2f, 0.45f, 0.6f, 0.1f}) {
    const Vec2 p{w * 0.5f, h * y};
    if (dynamic_cast<TouchPanel*>(ui.ReceiverAt(p))) return p;
  }
  return std::nullopt;
}

platform::Button* AutoplayBot::PressableButton(const std::string& name) {
  for (const auto& ref : buttonRefs_)
    if (platform::Button* b = ref.Get(); b && b->Node().Name() == name) {
      if (!b->Node().ActiveInHierarchy() || !b->IsInteractable()) return nullptr;
      const platform::RectTransform* rt = platform::RectTransform::Of(b->Node());
      if (!rt) return nullptr;
      auto& ui = GetScene().System<platform::UiSystem>();
      return ui.ReceiverAt(rt->ScreenRect().Center()) == b ? b : nullptr;
    }
  return nullptr;
}

bool AutoplayBot::PressButtons() {
  bool refsLive = !buttonRefs_.empty();
  for (const auto& ref : buttonRefs_) refsLive = refsLive && ref;
  if (!refsLive) {
    buttonRefs_.clear();
    std::vector<platform::Button*> all;
    GetScene().FindComponents(all, true);
    for (platform::Button* b : all)
      if (std::find(buttons.begin(), buttons.end(), b->Node().Name()) != buttons.end()) buttonRefs_.emplace_back(b);
  }
  const double now = GetTime().time;
  for (const std::string& name : buttons) {
    platform::Button* b = PressableButton(name);
    if (!b) continue;
    if (b == lastTapped_ && now - lastTapAt_ < 2.0) return true;  // its panel is on its way out
    if (b != buttonSeen_) {
      buttonSeen_ = b;
      buttonSeenAt_ = now;
      return true;
    }
    if (now - buttonSeenAt_ < (name == winButton ? WIN_REACTION_SECONDS : REACTION_SECONDS)) return true;
    const Vec2 at = platform::RectTransform::Of(b->Node())->ScreenRect().Center();
    if (held_) Release();
    if (next_.empty()) {
      next_.push_back({PointerEvent::Kind::Down, at});
    } else {
      later_.push_back({{PointerEvent::Kind::Down, at}});
    }
    later_.push_back({{PointerEvent::Kind::Up, at}});
    pointer_ = at;
    buttonSeen_ = nullptr;
    lastTapped_ = b;
    lastTapAt_ = now;
    ++taps_;
    return true;
  }
  buttonSeen_ = nullptr;
  return false;
}

}  // namespace game
