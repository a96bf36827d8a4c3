/*
 * Backs the in-memory store with an ordered map, where a missing key reads as nullopt.
 */
#include "platform/store/key_value_store.h"

namespace platform {

std::optional<int> MemoryStore::ReadInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::WriteInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    // Lookups take the view directly; a key string is built just for a new entry.
    values_.emplace(std::string(key), value);
  }
}

void MemoryStore::EraseKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

}  // namespace platform
