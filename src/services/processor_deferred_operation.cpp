/*
 * Holds a list of deferred actions and works through it once a frame. Add appends items, while
 * Remove and finished runs only mark them; Compact erases the marked ones when the outermost pass
 * ends, which passDepth_ tracks. Nothing is locked, so all calls belong on one thread.
 */
#include "services/processor_deferred_operation.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/time.h"

namespace game {

ProcessorDeferredOperation* ProcessorDeferredOperation::_default = nullptr;

ProcessorDeferredOperation::ProcessorDeferredOperation() { _default = this; }

ProcessorDeferredOperation::~ProcessorDeferredOperation() {
  // An older instance that dies must not clear the pointer to a newer one.
  if (_default == this) _default = nullptr;
}

ProcessorDeferredOperation* ProcessorDeferredOperation::Default() { return _default; }

// ---- scheduling ----

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce, bool isUnscaledDelta,
                                     float triggerPeriod) {
  Item item;
  item.action = std::move(action);
  item.triggerOnce = triggerOnce;
  item.isUnscaledDelta = isUnscaledDelta;
  item.triggerPeriod = triggerPeriod;
  // With zero frames the frame test in RunPass always holds, so time alone decides; the
  // frame-based Add leaves the seconds at zero for the same reason.
  item.triggerPeriodFrames = 0;
  items.push_back(std::move(item));
}

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce) {
  Add(std::move(action), triggerOnce, 1);
}

void ProcessorDeferredOperation::Add(DeferredAction action, bool triggerOnce, int triggerPeriodFrames) {
  Item item;
  item.action = std::move(action);
  item.triggerOnce = triggerOnce;
  item.triggerPeriodFrames = triggerPeriodFrames;
  items.push_back(std::move(item));
}

void ProcessorDeferredOperation::Remove(const DeferredAction& action) {
  for (Item& item : items) {
    // Items already marked are passed over, so two calls within one pass remove two equal items.
    if (item.removed || !(item.action == action)) continue;
    item.removed = true;
    hasRemoved_ = true;
    break;
  }
  // Erasing during a pass would shift the indices its loop relies on.
  if (passDepth_ == 0) Compact();
}

size_t ProcessorDeferredOperation::Count() const {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [](const Item& i) { return !i.removed; }));
}

// ---- the pass ----

void ProcessorDeferredOperation::OnFrame() {
  const platform::Time& time = GetTime();
  RunPass(time.deltaTime, time.unscaledDeltaTime);
}

void ProcessorDeferredOperation::RunPass(float deltaTime, float unscaledDeltaTime) {
  ++passDepth_;
  // By index with the count read at every step: items added by an action are
  // visited in this same pass. Removal only marks, so indices stay put; an
  // action that removes another item makes the pass skip it.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].removed) continue;
    Item& item = items[i];
    // With triggerPeriodFrames 3, three passes count and the fourth runs the item; a repeating one
    // then runs at every fourth pass.
    if (item.curPeriodBuffer >= item.triggerPeriod && item.curFramesBuffer >= item.triggerPeriodFrames) {
      // Reset before the run, so a nested pass started by the action finds this item not yet due,
      // unless both its periods are zero. Time beyond the period is not carried over.
      item.curPeriodBuffer = 0;
      item.curFramesBuffer = 0;
      const bool once = item.triggerOnce;
      const DeferredAction action = item.action;  // the list may grow (and move) while it runs
      bool ran = false;
      try {
        // An exception leaves `ran` false, so even a repeating item is dropped, just as when Run
        // returns false.
        ran = action.Run();
      } catch (const std::exception& e) {
        platform::Log::Error("services", std::string("a deferred action failed and is dropped: ") + e.what());
      } catch (...) {
        platform::Log::Error("services", "a deferred action failed and is dropped");
      }
      if (once || !ran) {
        // Indexed afresh because `item` may dangle once the action has added to the list.
        items[i].removed = true;
        hasRemoved_ = true;
      }
    } else {
      item.curPeriodBuffer += item.isUnscaledDelta ? unscaledDeltaTime : deltaTime;
      item.curFramesBuffer += 1;
    }
  }
  if (--passDepth_ == 0) Compact();
}

void ProcessorDeferredOperation::Compact() {
  if (!hasRemoved_) return;
  std::erase_if(items, [](const Item& i) { return i.removed; });
  hasRemoved_ = false;
}

}  // namespace game
