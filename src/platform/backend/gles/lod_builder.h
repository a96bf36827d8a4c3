// Detail levels of big meshes worked out on a helper thread, so the frame
// that meets them (a level's road, ground and scenery pieces: 70-100 ms in
// all on one core of a slow machine) is not held by it. Pure CPU work on copies: a job holds its
// own copy of the mesh, so the mesh may change or go meanwhile; the mesh
// cache checks the version it was copied at before uploading the result.
// Where there are no threads (the web build) or the caller wants none, the
// cache does not use it (Threaded() is false) and builds levels itself.
//
// One batch at a time: Start hands one over, TakeFinished gives it back
// whole once it is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/gles/mesh_lod.h"

namespace platform {

class LodBuilder {
 public:
  struct Job {
    const Mesh* key = nullptr;  // the cache's entry
    uint64_t version = 0;       // of the mesh when it was copied
    std::shared_ptr<const Mesh> copy;
    bool keepLevels = false;
  };
  struct Done {
    const Mesh* key = nullptr;
    uint64_t version = 0;
    bool keepLevels = false;
    MeshLodSet lods;
  };

  LodBuilder() = default;
  ~LodBuilder();
  LodBuilder(const LodBuilder&) = delete;
  LodBuilder& operator=(const LodBuilder&) = delete;

  // ---- control ----
  // The helper thread starts with the first batch; Start builds in the
  // call while this is false (always so in the web build).
  void SetThreaded(bool threaded);
  bool Threaded() const { return threaded_; }

  // ---- batches ----
  // A batch handed over and not yet taken back.
  bool Busy() const { return jobsInFlight_ > 0; }
  size_t JobsInFlight() const { return jobsInFlight_; }
  void Start(std::vector<Job> batch);
  // The batch once it is done (then Busy() is false); empty before.
  std::vector<Done> TakeFinished();

  // The levels of a mesh the cache draws from afar: tiles for a large one.
  static MeshLodSet Build(const Mesh& mesh, bool keepLevels);

 private:
  static std::vector<Done> Run(std::vector<Job>& jobs);
  void Loop();

  bool threaded_ = false;
  size_t jobsInFlight_ = 0;  // main thread's count of the batch out

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> todo_;   // guarded by mutex_
  std::vector<Done> done_;  // guarded by mutex_
  bool finished_ = false;   // guarded by mutex_: done_ holds the batch
  bool stop_ = false;       // guarded by mutex_
  std::thread helper_;
};

}  // namespace platform
