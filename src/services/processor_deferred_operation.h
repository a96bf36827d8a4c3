// Runs actions later or periodically, counted in seconds or in frames. One
// sits in the scene from the start (nothing creates it on demand); every
// frame it makes one pass over its list and runs what is due. A pass either
// runs an item or advances its counters, never both, so a one-frame item
// runs at the second pass after it was added.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/component.h"
#include "services/deferred_action.h"

namespace game {

class ProcessorDeferredOperation : public platform::Component {
 public:
  struct Item {
    DeferredAction action;
    bool triggerOnce = true;
    bool isUnscaledDelta = false;
    float triggerPeriod = 0;      // seconds counted before a run
    int triggerPeriodFrames = 0;  // passes counted before a run
    float curPeriodBuffer = 0;
    int curFramesBuffer = 0;
    bool removed = false;  // dropped; compacted after the pass
  };

  ProcessorDeferredOperation();
  ~ProcessorDeferredOperation() override;

  // ---- single instance ----
  static ProcessorDeferredOperation* Default();  // the most recently constructed one still alive

  // ---- scheduling ----
  void Add(DeferredAction action, bool triggerOnce, bool isUnscaledDelta, float triggerPeriod);
  void Add(DeferredAction action, bool triggerOnce);  // after one pass, scaled time
  void Add(DeferredAction action, bool triggerOnce, int triggerPeriodFrames);
  // Removes the first item with an equal action; nothing when none.
  void Remove(const DeferredAction& action);
  size_t Count() const;  // items still scheduled

  // ---- the pass ----
  // One pass with the given frame times; the frame callback calls it.
  void RunPass(float deltaTime, float unscaledDeltaTime);

 protected:
  void OnFrame() override;

 private:
  void Compact();

  static ProcessorDeferredOperation* _default;

  std::vector<Item> items;
  int passDepth_ = 0;      // >0 while a pass runs (an action may start a nested pass)
  bool hasRemoved_ = false;
};

}  // namespace game
