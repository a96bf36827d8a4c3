// Runs the timed sequences of one scene. Each entry is a stack of coroutine
// frames (a sequence awaiting a nested one); only the innermost frame waits.
// Resumption is a plain loop here, so a deep chain of nested sequences never
// grows the machine stack, and a sequence cancelled while it runs is only
// marked and destroyed once it has suspended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sequence/sequence.h"

namespace platform {

class Component;

class SequenceScheduler {
 public:
  SequenceScheduler() { spareStacks_.reserve(kSpareStacks); }
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;
  ~SequenceScheduler();

  // ---- owning sequences ----
  // Runs `sequence` at once up to its first wait. Returns 0 if it finished
  // without waiting (or was empty).
  SequenceId Start(const Component* owner, Sequence sequence);
  void Stop(SequenceId id);
  void StopAllOf(const Component* owner);
  bool IsRunning(SequenceId id) const;
  size_t RunningCount() const;
  void Clear();  // destroys every frame (scene teardown)

  // ---- the frame's sequence step ----
  // Resumes every sequence whose wait is over at scaled time `now` in frame `frame`.
  void ResumeReady(double now, uint64_t frame);
  // Resumes the sequences waiting for the end of frame `frame` (EndOfFrame).
  void ResumeAtEndOfFrame(uint64_t frame);
  // The clock that awaiters read while a sequence is being started or resumed.
  void SetClock(double now, uint64_t frame) { now_ = now; frame_ = frame; }

  // For WaitSeconds/NextFrame: the clock of the scheduler running right now.
  static double CurrentTime();
  static uint64_t CurrentFrame();

 private:
  struct Entry {
    SequenceId id = 0;  // 0 once finished or cancelled (compacted later)
    const Component* owner = nullptr;
    bool cancelled = false;
    bool running = false;  // its innermost frame is executing right now
    std::vector<Sequence::Handle> stack;  // root first, innermost last
  };

  bool IsReady(const Entry& e, double now, uint64_t frame) const;
  void Run(size_t index);  // resumes entry `index` until it waits, ends or is cancelled
  void DestroyFrames(Entry& e);
  Entry* Find(SequenceId id);
  void Compact();

  std::vector<Entry> entries_;
  // Stacks of finished sequences, kept for the next ones (up to kSpareStacks).
  static constexpr size_t kSpareStacks = 32;
  std::vector<std::vector<Sequence::Handle>> spareStacks_;
  SequenceId nextId_ = 1;
  int depth_ = 0;  // nesting of Run (a sequence may start another)
  double now_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace platform
