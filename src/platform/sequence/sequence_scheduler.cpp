#include "platform/sequence/sequence_scheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/log/log.h"

namespace platform {
namespace {
// The scheduler whose sequence is running; awaiters read its clock. One main
// loop, so a plain static suffices (saved and restored around nested runs).
SequenceScheduler* g_active = nullptr;
}  // namespace

void Sequence::promise_type::unhandled_exception() noexcept {
  Log::Error("sequence", "a timed sequence threw an exception; aborting");
  std::terminate();
}

void WaitSeconds::await_suspend(Sequence::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = SequenceWait::Seconds;
  p.resumeAtTime = SequenceScheduler::CurrentTime() + static_cast<double>(seconds);
  p.resumeAfterFrame = SequenceScheduler::CurrentFrame();
}

void NextFrame::await_suspend(Sequence::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = SequenceWait::Frame;
  p.resumeAfterFrame = SequenceScheduler::CurrentFrame();
}

void EndOfFrame::await_suspend(Sequence::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = SequenceWait::EndOfFrame;
  p.resumeAfterFrame = SequenceScheduler::CurrentFrame();
}

double SequenceScheduler::CurrentTime() { return g_active ? g_active->now_ : 0.0; }
uint64_t SequenceScheduler::CurrentFrame() { return g_active ? g_active->frame_ : 0; }

SequenceScheduler::~SequenceScheduler() { Clear(); }

SequenceId SequenceScheduler::Start(const Component* owner, Sequence sequence) {
  if (!sequence.Valid()) return 0;
  Entry e;
  e.id = nextId_++;
  e.owner = owner;
  if (!spareStacks_.empty()) {  // a finished sequence's, so starting one allocates nothing
    e.stack = std::move(spareStacks_.back());
    spareStacks_.pop_back();
  }
  e.stack.push_back(sequence.Release());
  entries_.push_back(std::move(e));
  SequenceId id = entries_.back().id;
  Run(entries_.size() - 1);
  return IsRunning(id) ? id : 0;
}

void SequenceScheduler::Run(size_t index) {
  SequenceScheduler* saved = g_active;
  g_active = this;
  ++depth_;
  const SequenceId id = entries_[index].id;
  for (;;) {
    // Re-find by id after every resume: the sequence may have started others,
    // which can move entries in memory.
    Entry* e = Find(id);
    if (!e || e->stack.empty()) break;
    Sequence::Handle h = e->stack.back();
    h.promise().wait = SequenceWait::None;
    e->running = true;
    h.resume();
    e = Find(id);
    if (!e) break;
    e->running = false;
    if (e->cancelled) {
      DestroyFrames(*e);
      break;
    }
    if (h.done()) {
      h.destroy();
      e->stack.pop_back();
      if (e->stack.empty()) {
        e->id = 0;
        break;
      }
      e->stack.back().promise().child = {};
      continue;  // the parent goes on at once
    }
    if (h.promise().wait == SequenceWait::Child) {
      e->stack.push_back(h.promise().child);
      continue;  // the child runs at once up to its first wait
    }
    break;
  }
  --depth_;
  g_active = saved;
  if (depth_ == 0) Compact();
}

bool SequenceScheduler::IsReady(const Entry& e, double now, uint64_t frame) const {
  if (e.id == 0 || e.cancelled || e.stack.empty()) return false;
  const auto& p = e.stack.back().promise();
  switch (p.wait) {
    // The tolerance absorbs float rounding of frame times (6 x 0.05f falls a
    // few ulps short of 0.3f); it is far below any frame length.
    case SequenceWait::Seconds: return frame > p.resumeAfterFrame && now + 1e-5 >= p.resumeAtTime;
    case SequenceWait::Frame: return frame > p.resumeAfterFrame;
    case SequenceWait::EndOfFrame: return false;  // ResumeAtEndOfFrame's
    case SequenceWait::None: return true;
    case SequenceWait::Child: return false;
  }
  return false;
}

void SequenceScheduler::ResumeReady(double now, uint64_t frame) {
  SetClock(now, frame);
  ++depth_;
  // By index: sequences started meanwhile are appended and are not ready in
  // this frame (their wait began in it).
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (IsReady(entries_[i], now, frame)) Run(i);
  }
  --depth_;
  if (depth_ == 0) Compact();
}

void SequenceScheduler::ResumeAtEndOfFrame(uint64_t frame) {
  SetClock(now_, frame);
  ++depth_;
  // Only the entries that exist now: one started or waiting anew in this
  // pass waits for the end of a later frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.id == 0 || e.cancelled || e.stack.empty()) continue;
    const auto& p = e.stack.back().promise();
    if (p.wait == SequenceWait::EndOfFrame && p.resumeAfterFrame <= frame) Run(i);
  }
  --depth_;
  if (depth_ == 0) Compact();
}

void SequenceScheduler::DestroyFrames(Entry& e) {
  // Innermost first: a parent's frame owns nothing of its child's.
  while (!e.stack.empty()) {
    e.stack.back().destroy();
    e.stack.pop_back();
  }
  e.id = 0;
}

void SequenceScheduler::Stop(SequenceId id) {
  Entry* e = Find(id);
  if (!e) return;
  if (e->running) {
    // Its frame is executing (it is the one being resumed, or it started the
    // sequence that is calling us): Run destroys it once it suspends.
    e->cancelled = true;
    return;
  }
  DestroyFrames(*e);
}

void SequenceScheduler::StopAllOf(const Component* owner) {
  for (auto& e : entries_) {
    if (e.id != 0 && e.owner == owner) Stop(e.id);
  }
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
  if (id == 0) return false;
  for (const auto& e : entries_)
    if (e.id == id && !e.cancelled) return true;
  return false;
}

size_t SequenceScheduler::RunningCount() const {
  size_t n = 0;
  for (const auto& e : entries_)
    if (e.id != 0 && !e.cancelled) ++n;
  return n;
}

void SequenceScheduler::Clear() {
  for (auto& e : entries_) DestroyFrames(e);
  entries_.clear();
}

SequenceScheduler::Entry* SequenceScheduler::Find(SequenceId id) {
  if (id == 0) return nullptr;
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void SequenceScheduler::Compact() {
  for (Entry& e : entries_)
    if (e.id == 0 && e.stack.capacity() > 0 && spareStacks_.size() < kSpareStacks) {
      e.stack.clear();
      spareStacks_.push_back(std::move(e.stack));
    }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id == 0; }),
                 entries_.end());
}

}  // namespace platform
