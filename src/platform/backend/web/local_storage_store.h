// The browser's durable store for the page: each key of the KeyValueStore is
// one entry of window.localStorage under the same name, holding the value
// as decimal text. Writes go through at once, as the desktop save file's
// do; the browser keeps them across reloads and restarts.
//
// A stored text that is not a whole number in int range reads as absent
// (the game uses its default) and is reported once in the console naming
// the key and the text. Like the desktop's damaged save file it is left as
// it is: what the game writes to that key lives in memory for this visit.
// Deleting the key (reset progress) removes it.
// Storage the browser refuses (private mode, quota, blocked cookies) is
// reported once; the values are then kept for this session only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

namespace platform {

class LocalStorageStore final : public KeyValueStore {
 public:
  LocalStorageStore();

  // ---- durability ----
  bool IsPersistent() const override { return available_; }

  // ---- reading stored text ----
  // The number a stored text stands for; nullopt for anything else
  // ("", " 3", "3x", "1e3", out of int range). Also used by the tests.
  static std::optional<int> ParseStoredInt(std::string_view text);

 protected:
  std::optional<int> ReadInt(std::string_view key) const override;
  void WriteInt(std::string_view key, int value) override;
  void EraseKey(std::string_view key) override;

 private:
  bool available_ = false;
  // Values that could not go to storage (refused, or a damaged key): this visit only.
  std::map<std::string, int, std::less<>> session_;
  mutable std::set<std::string, std::less<>> damaged_;  // keys holding garbage, reported
  bool reportedRefusal_ = false;
};

}  // namespace platform
