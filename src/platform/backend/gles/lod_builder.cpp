#include "platform/backend/gles/lod_builder.h"

#include <utility>

#include "platform/backend/gles/gl_mesh_cache.h"

namespace platform {

LodBuilder::~LodBuilder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // A batch already being built is finished first, as Loop looks at stop_ only between batches.
  if (helper_.joinable()) helper_.join();
}

void LodBuilder::SetThreaded(bool threaded) {
#if defined(__EMSCRIPTEN__)
  threaded = false;  // no threads in the web build
#endif
  threaded_ = threaded;
}

MeshLodSet LodBuilder::Build(const Mesh& mesh, bool keepLevels) {
  if (ShouldTile(mesh)) return BuildTiledMeshLods(mesh);
  return BuildMeshLods(mesh, keepLevels ? GlMeshCache::kKeptLodMinTriangles : GlMeshCache::kLodMinTriangles);
}

std::vector<LodBuilder::Done> LodBuilder::Run(std::vector<Job>& jobs) {
  std::vector<Done> done;
  done.reserve(jobs.size());
  for (Job& job : jobs) {
    done.push_back({job.key, job.version, job.keepLevels, Build(*job.copy, job.keepLevels)});
    job.copy.reset();  // the copy goes as soon as its levels are made
  }
  return done;
}

void LodBuilder::Start(std::vector<Job> batch) {
  // A batch that arrives while another is out is dropped, not queued, so check Busy() first.
  if (batch.empty() || Busy()) return;
  jobsInFlight_ = batch.size();
  if (!threaded_) {
    std::vector<Done> done = Run(batch);
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = std::move(done);
    finished_ = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    todo_ = std::move(batch);
    finished_ = false;
  }
#if !defined(__EMSCRIPTEN__)
  if (!helper_.joinable()) helper_ = std::thread([this] { Loop(); });
#endif
  wake_.notify_one();
}

std::vector<LodBuilder::Done> LodBuilder::TakeFinished() {
  std::vector<Done> out;
  if (!Busy()) return out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!finished_) return out;
    out.swap(done_);
    finished_ = false;
  }
  jobsInFlight_ = 0;
  return out;
}

void LodBuilder::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !todo_.empty(); });
    if (stop_) return;
    std::vector<Job> jobs = std::move(todo_);
    // A moved-from vector has no promised content; clearing it makes the wait condition false
    // until the next Start.
    todo_.clear();
    lock.unlock();
    std::vector<Done> done = Run(jobs);
    lock.lock();
    done_ = std::move(done);
    finished_ = true;
  }
}

}  // namespace platform
