// One state of a small state machine keyed by integer ids: a guard that says
// from which state it may be entered, an entry action and an exit action.
// Every member defaults to the harmless choice (always enterable, no work),
// so a state only names what it does.
#pragma once

#include <functional>

namespace game {

struct StateDefault {
  using TransitionCondition = std::function<bool(int from)>;

  TransitionCondition Condition = [](int) { return true; };
  std::function<void()> Handle = [] {};      // per-state work; the owner decides when
  std::function<void()> OnStart = [] {};     // entry
  std::function<void(int to)> OnEnd = [](int) {};  // exit, told the state being entered
};

}  // namespace game
