// Named 32-bit integers that outlive a play session: the game's progress
// counters ("PassedLevelsCount", "TotalCoinsCount", "LastPlayedLevelIndex").
// Game code talks to this interface only, so it runs the same on a save file,
// on the in-memory fallback used when the save file cannot be used, and in
// tests. A key that is missing, or whose stored value cannot be read as an
// int, reads as absent; the implementation reports the latter itself.
// Not thread-safe: the game uses its store from the main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why values written now will not outlive the session.
enum class SaveTrouble {
  None,         // they are on disk when SetInt returns
  ReadOnly,     // the save file or its folder cannot be written; what it held is served from memory
  Unusable,     // the save file is damaged, foreign or cannot be made; defaults are served from memory
  WriteFailed,  // the disk refused a write (full, failing); the values wait in memory for the next try
};

class KeyValueStore {
 public:
  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  virtual ~KeyValueStore() = default;

  // ---- reading ----
  bool HasKey(std::string_view key) const { return ReadInt(key).has_value(); }
  int GetInt(std::string_view key, int defaultValue = 0) const { return ReadInt(key).value_or(defaultValue); }

  // ---- writing ----
  // On a persistent store the value is on disk when this returns; if the disk
  // refuses it, the store reports that and still serves the value this session.
  void SetInt(std::string_view key, int value) { WriteInt(key, value); }
  void DeleteKey(std::string_view key) { EraseKey(key); }  // no-op for a missing key

  // ---- transactions ----
  // What one event changes (a victory: the passed level, the coins, the next
  // level) is written while a Batch lives and reaches the disk when the
  // outermost one ends, all of it or none. Reads see the writes at once.
  class Batch {
   public:
    explicit Batch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }
    ~Batch() { store_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    KeyValueStore& store_;
  };

  // ---- durability ----
  // False for a store whose values vanish with the process (the fallback used
  // when the save file is damaged, and test stores).
  virtual bool IsPersistent() const = 0;
  // None while what is written reaches the disk; otherwise why it does not
  // (the game tells the player once).
  virtual SaveTrouble Trouble() const { return SaveTrouble::None; }

 protected:
  // ---- hooks ----
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  virtual std::optional<int> ReadInt(std::string_view key) const = 0;
  virtual void WriteInt(std::string_view key, int value) = 0;
  virtual void EraseKey(std::string_view key) = 0;
};

// Values in a map; nothing survives the process. Also the stand-in for a
// save file that cannot be used, which says why through Trouble().
class MemoryStore final : public KeyValueStore {
 public:
  MemoryStore() = default;
  explicit MemoryStore(SaveTrouble trouble) : trouble_(trouble) {}

  // ---- durability ----
  bool IsPersistent() const override { return false; }
  SaveTrouble Trouble() const override { return trouble_; }

  // ---- inspection ----
  std::size_t Size() const { return values_.size(); }

 protected:
  std::optional<int> ReadInt(std::string_view key) const override;
  void WriteInt(std::string_view key, int value) override;
  void EraseKey(std::string_view key) override;

 private:
  std::map<std::string, int, std::less<>> values_;
  SaveTrouble trouble_ = SaveTrouble::None;
};

}  // namespace platform
