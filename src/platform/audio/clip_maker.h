// A clip made a slice at a time. A music loop is seconds of synthesis; made
// in one go it would hold a frame for a long moment, so its maker does a
// bounded amount of work per call and the caller spreads the calls over
// frames. The work units are sample frames rendered or processed, which keeps
// the slicing the same on every machine (a replay hears the same thing at the
// same frame).
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

class AudioClip;

class ClipMaker {
 public:
  virtual ~ClipMaker() = default;

  // Does at least one step and about `budget` sample frames of work; true
  // once the clip is ready (and on every later call).
  virtual bool MakeSome(size_t budget) = 0;
  virtual bool Done() const = 0;
  // The finished clip; nullptr until Done().
  virtual std::shared_ptr<const AudioClip> Clip() const = 0;
};

}  // namespace platform
