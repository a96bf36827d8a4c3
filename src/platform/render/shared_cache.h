// Things built once and shared by every user that asks for them by the same
// key (a mesh drawn by many renderers, a figure's baked parts), kept only for
// as long as some user holds one. A level brings its own finale, rooms and
// figures: once it is gone, what only it used goes too, on the GPU as well
// (the mesh cache drops copies of meshes nobody holds), so memory does not
// climb with every new level a player meets. Whatever the next level shares
// with the one before is built while the old one still stands, and is reused.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

template <class T>
class SharedCache {
 public:
  // The entry at `key`, made by `make()` (returning a T, or a shared_ptr<T>)
  // when nobody holds one. Expired entries are swept on a miss, so the map
  // holds no more than what is in use and the entry just made.
  // `make` runs unlocked (it may ask this cache for another entry); of two
  // threads making the same entry at once, the first to finish is kept.
  template <class Make>
  std::shared_ptr<const T> Get(const std::string& key, Make&& make) {
    if (std::shared_ptr<const T> held = Find(key)) return held;
    std::shared_ptr<const T> made = Wrap(make());
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end())
      if (std::shared_ptr<const T> first = it->second.lock()) return first;
    std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
    entries_[key] = made;
    return made;
  }

 private:
  std::shared_ptr<const T> Find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.lock();
  }
  static std::shared_ptr<const T> Wrap(std::shared_ptr<const T> made) { return made; }
  static std::shared_ptr<const T> Wrap(std::shared_ptr<T> made) { return made; }
  static std::shared_ptr<const T> Wrap(T&& made) { return std::make_shared<const T>(std::move(made)); }

  mutable std::mutex mutex_;
  std::map<std::string, std::weak_ptr<const T>, std::less<>> entries_;
};

}  // namespace platform
