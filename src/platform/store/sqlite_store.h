// The save file: progress counters in a one-table SQLite database. The game
// may be killed at any moment (a phone reclaims it, the battery dies), so
// every SetInt is its own durable transaction: write-ahead log with a full
// sync at each commit, so an acknowledged value survives a crash and a crash
// mid-write leaves the previous value. A damaged, foreign or newer save file
// is never written to: Open reports it and hands out an in-memory store, so
// the player keeps playing and the file stays as it was for recovery. A save
// file that can be read but not written (a read-only file or folder) is read
// once: its values are played from memory and the store says it cannot save.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore final : public KeyValueStore {
 public:
  static constexpr int SCHEMA_VERSION = 1;       // PRAGMA user_version of files we write
  static constexpr int BUSY_TIMEOUT_MS = 200;    // wait for another process's lock

  // ---- opening ----
  // Never null: the save file at path; or, when it cannot be written, a
  // MemoryStore holding what it holds (SaveTrouble::ReadOnly); or a
  // MemoryStore with defaults when the file cannot be used
  // (SaveTrouble::Unusable). Reported with the path and the reason.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);
  // The save file, or null when it cannot be used (reported likewise). Makes
  // the parent folder and a fresh file when missing.
  static std::unique_ptr<SqliteStore> OpenFile(const std::string& path);
  ~SqliteStore() override;

  // ---- durability ----
  bool IsPersistent() const override { return true; }
  SaveTrouble Trouble() const override { return saveFailing_ ? SaveTrouble::WriteFailed : SaveTrouble::None; }
  // Values the disk refused so far; served from memory and written with the
  // next write that succeeds (or at destruction).
  bool HasUnsavedChanges() const { return !unsaved_.empty(); }
  const std::string& Path() const { return path_; }

 protected:
  std::optional<int> ReadInt(std::string_view key) const override;
  void WriteInt(std::string_view key, int value) override;
  void EraseKey(std::string_view key) override;
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;

 private:
  SqliteStore(std::string path, sqlite3* db);
  bool PrepareStatements();
  // Writes every unsaved change, several in one transaction; false (and the
  // changes kept) when the disk refuses.
  bool SaveUnsaved();
  bool SaveOne(const std::string& key, const std::optional<int>& value);
  void ReportKeyOnce(std::string_view key, const std::string& message) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  // key -> value to store, or nullopt for a delete, not yet on disk.
  std::map<std::string, std::optional<int>, std::less<>> unsaved_;
  bool saveFailing_ = false;  // a save failure was reported and not yet cleared
  int batchDepth_ = 0;        // open Batches; writes wait in unsaved_ until the last ends
  mutable std::set<std::string, std::less<>> reportedKeys_;  // bad values reported once
};

}  // namespace platform
