#include "platform/backend/web/local_storage_store.h"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>

#include "platform/log/log.h"

namespace platform {
namespace {

constexpr const char* TAG = "store";

// 1 when localStorage can be written and read back, 0 when the browser refuses.
EM_JS(int, runner_storage_available, (), {
  try {
    const probe = '__runner_probe__';
    window.localStorage.setItem(probe, '1');
    window.localStorage.removeItem(probe);
    return 1;
  } catch (e) {
    return 0;
  }
});

// The stored text of a key as a malloc'd UTF-8 string, or 0 when absent.
EM_JS(char*, runner_storage_get, (const char* key), {
  let v = null;
  try {
    v = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    return 0;
  }
  if (v === null) return 0;
  const n = lengthBytesUTF8(v) + 1;
  const p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});

EM_JS(int, runner_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, runner_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

}  // namespace

LocalStorageStore::LocalStorageStore() : available_(runner_storage_available() != 0) {
  reportedRefusal_ = !available_;
  if (!available_)
    Log::Error(TAG, "the browser refuses local storage; progress is kept for this visit only");
}

std::optional<int> LocalStorageStore::ParseStoredInt(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin == end) return std::nullopt;
  auto [at, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<int> LocalStorageStore::ReadInt(std::string_view key) const {
  // A value the browser would not take wins over what it still holds.
  if (auto it = session_.find(key); it != session_.end()) return it->second;
  const std::string name(key);
  char* raw = runner_storage_get(name.c_str());
  if (raw == nullptr) return std::nullopt;
  const std::string text(raw);
  std::free(raw);
  std::optional<int> value = ParseStoredInt(text);
  if (!value && damaged_.insert(name).second)
    Log::Warning(TAG, "local storage: value of '" + name + "' is '" + text +
                          "', not a whole number; this visit uses the default and keeps its changes in memory, "
                          "leaving the stored text as it is");
  return value;
}

void LocalStorageStore::WriteInt(std::string_view key, int value) {
  const std::string name(key);
  // A damaged entry is left for whoever wants to look at it, as the desktop
  // leaves a damaged save file: the value lives in memory for this visit.
  if (damaged_.contains(name)) {
    session_[name] = value;
    return;
  }
  if (available_ && runner_storage_set(name.c_str(), std::to_string(value).c_str()) != 0) {
    session_.erase(name);
    return;
  }
  if (available_ && !reportedRefusal_) {
    reportedRefusal_ = true;
    Log::Error(TAG, "local storage refused '" + name + "' (quota?); it is kept for this visit only");
  }
  session_[name] = value;
}

void LocalStorageStore::EraseKey(std::string_view key) {
  // Deleting is asked for (--reset-progress): the damaged text goes too.
  const std::string name(key);
  session_.erase(name);
  damaged_.erase(name);
  if (available_) runner_storage_remove(name.c_str());
}

}  // namespace platform
