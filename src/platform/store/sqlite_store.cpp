#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/store_path.h"

namespace platform {
namespace {

constexpr const char* TAG = "store";

// A query run once and finalized on scope exit.
struct OneShot {
  OneShot(sqlite3* db, const char* sql) { prepared = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK; }
  ~OneShot() { sqlite3_finalize(stmt); }
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;
  bool StepRow() { return prepared && sqlite3_step(stmt) == SQLITE_ROW; }

  sqlite3_stmt* stmt = nullptr;
  bool prepared = false;
};

// "SQLite: <message>, code <n>", for the parentheses of a report.
std::string ErrorText(sqlite3* db) {
  if (!db) return "SQLite: out of memory";
  return "SQLite: " + std::string(sqlite3_errmsg(db)) + ", code " + std::to_string(sqlite3_extended_errcode(db));
}

// The first query on a file is where a bad one shows; name what kind of bad.
std::string ReadFailure(sqlite3* db) {
  switch (sqlite3_errcode(db) & 0xFF) {  // primary code of an extended one
    case SQLITE_NOTADB: return "is not a database (" + ErrorText(db) + ")";
    case SQLITE_CORRUPT: return "is damaged (" + ErrorText(db) + ")";
    default: return "cannot be read (" + ErrorText(db) + ")";
  }
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// An empty view may carry a null pointer, which SQLite would bind as NULL
// rather than as the empty key.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  assert(key.size() <= static_cast<std::size_t>(INT_MAX) && "store key longer than SQLite can bind");
  sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

void ReportUnusable(const std::string& path, const std::string& what) {
  Log::Error(TAG, "save file '" + path + "' " + what +
                      "; the file is left untouched and this session starts from defaults without saving");
}

struct Inspection {
  std::string problem;  // empty when the file is usable
  bool fresh = false;   // an empty database that still needs the table
};

// Decides, by reading only, whether the file is a sound save file of ours.
Inspection Inspect(sqlite3* db, bool readOnlyAllowed = false) {
  {
    OneShot check(db, "PRAGMA quick_check");
    if (!check.StepRow()) return {ReadFailure(db)};
    std::string verdict = ColumnText(check.stmt, 0);
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // SQLite lists findings on lines
    if (verdict != "ok") return {"is damaged (integrity check: " + verdict + ")"};
  }
  if (!readOnlyAllowed && sqlite3_db_readonly(db, "main") == 1) return {"is read-only, so progress could not be saved"};

  int version = 0;
  {
    OneShot query(db, "PRAGMA user_version");
    if (!query.StepRow()) return {ReadFailure(db)};
    version = sqlite3_column_int(query.stmt, 0);
  }
  if (version > SqliteStore::SCHEMA_VERSION) {
    return {"was written by a newer version of the game (schema version " + std::to_string(version) +
            ", this build reads up to " + std::to_string(SqliteStore::SCHEMA_VERSION) + ")"};
  }
  if (version < 0) return {"has an unknown schema version " + std::to_string(version)};
  if (version == 0) {
    OneShot query(db, "SELECT count(*) FROM sqlite_schema");
    if (!query.StepRow()) return {ReadFailure(db)};
    int objects = sqlite3_column_int(query.stmt, 0);
    if (objects > 0) {
      return {"is a database but not a save file of this game (no schema version, " + std::to_string(objects) +
              " tables or indexes)"};
    }
    return {"", true};
  }
  return {};
}

// Connection settings, and the table for a new file. Empty when all went well.
std::string Configure(sqlite3* db, const std::string& path, bool fresh) {
  {
    OneShot mode(db, "PRAGMA journal_mode=WAL");
    if (!mode.StepRow()) return "cannot switch to write-ahead logging (" + ErrorText(db) + ")";
    std::string granted = ColumnText(mode.stmt, 0);
    // Some file systems lack the shared memory WAL needs; the rollback journal
    // SQLite keeps then is just as durable with a full sync, only slower.
    if (granted != "wal") {
      Log::Warning(TAG, "save file '" + path + "': write-ahead logging unavailable, journal mode stays '" +
                            granted + "'");
    }
  }
  // FULL: the log is synced at every commit, which is what makes a returned
  // SetInt survive power loss and not just a killed process.
  if (!Exec(db, "PRAGMA synchronous=FULL")) return "cannot enable full sync (" + ErrorText(db) + ")";
  if (!fresh) return "";

  // Table and version in one transaction: a crash here leaves an empty
  // database, which the next start sets up again.
  static_assert(SqliteStore::SCHEMA_VERSION == 1, "the schema below is version 1");
  if (!Exec(db,
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;"
            "PRAGMA user_version=1;"
            "COMMIT;")) {
    std::string why = ErrorText(db);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return "cannot be set up (" + why + ")";
  }
  return "";
}

// A save file that exists but that this process may not write, or whose
// folder it may not write (SQLite's log and index live beside the file).
bool WriteBlocked(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  return access(path.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0;
}

// "file:" URI of a path: every byte but the unreserved ones and '/' escaped,
// so '?', '#' and '%' in a folder name stay part of the name.
std::string FileUri(const std::string& path, const char* query) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 0xF];
    }
  }
  return uri + query;
}

// Every key of a sound save file of ours opened read-only; nullopt (with
// `problem`) when it is not one.
std::optional<std::map<std::string, int>> ReadAll(sqlite3* db, std::string& problem) {
  Inspection inspection = Inspect(db, true);
  if (!inspection.problem.empty()) {
    problem = inspection.problem;
    return std::nullopt;
  }
  std::map<std::string, int> values;
  if (inspection.fresh) return values;
  OneShot rows(db, "SELECT k, v FROM kv");
  if (!rows.prepared) {
    problem = "has an unexpected layout (" + ErrorText(db) + ")";
    return std::nullopt;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
    // A value the game could not read as an int reads as absent, as in ReadInt.
    if (sqlite3_column_type(rows.stmt, 1) != SQLITE_INTEGER) continue;
    const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 1);
    if (v < INT_MIN || v > INT_MAX) continue;
    values[ColumnText(rows.stmt, 0)] = static_cast<int>(v);
  }
  if (rc != SQLITE_DONE) {
    problem = ReadFailure(db);
    return std::nullopt;
  }
  return values;
}

// The values of a save file that cannot be written, in a MemoryStore that
// says it cannot save; null when the file cannot be read either. Read as a
// reader that leaves no trace: first through SQLite's shared index (which
// sees a crashed session's log), then, where even that cannot be made in a
// read-only folder, as an unchanging file.
std::unique_ptr<KeyValueStore> ReadOnlySnapshot(const std::string& path, std::string& problem) {
  for (const char* query : {"?mode=ro", "?immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = FileUri(path, query);
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::optional<std::map<std::string, int>> values;
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      values = ReadAll(db, problem);
    } else {
      problem = "cannot be opened (" + ErrorText(db) + ")";
    }
    sqlite3_close(db);
    if (!values) continue;
    auto store = std::make_unique<MemoryStore>(SaveTrouble::ReadOnly);
    for (const auto& [key, value] : *values) store->SetInt(key, value);
    return store;
  }
  return nullptr;
}

}  // namespace

// ---- opening ----

std::unique_ptr<KeyValueStore> SqliteStore::Open(const std::string& path) {
  if (!path.empty() && WriteBlocked(path)) {
    std::string problem;
    if (auto snapshot = ReadOnlySnapshot(path, problem)) {
      Log::Warning(TAG, "save file '" + path +
                            "' (or its folder) is read-only: the progress it holds is played from memory and "
                            "nothing is saved this session");
      return snapshot;
    }
    ReportUnusable(path, problem);
    return std::make_unique<MemoryStore>(SaveTrouble::Unusable);
  }
  if (auto store = OpenFile(path)) return store;
  return std::make_unique<MemoryStore>(SaveTrouble::Unusable);
}

std::unique_ptr<SqliteStore> SqliteStore::OpenFile(const std::string& path) {
  if (path.empty()) {
    Log::Error(TAG, "no save file path given; this session starts from defaults without saving");
    return nullptr;
  }
  MakeParentDirectories(path);  // reports its own failure; the open below then fails too

  // Opening a WAL-mode file makes an empty log and index beside it. They may be
  // removed again only if they were ours: a log that was already there can
  // hold the last writes of a crashed session.
  std::error_code ignored;
  const bool logWasThere = std::filesystem::exists(path + "-wal", ignored);

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    ReportUnusable(path, "cannot be opened (" + ErrorText(db) + ")");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  // Until the file is known to be sound and ours, closing must not fold a
  // leftover write-ahead log into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Inspection inspection = Inspect(db);
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, db));  // closes db on every return below
  std::string problem = std::move(inspection.problem);
  // An existing file must take our statements before anything is written to
  // it: a missing kv, missing columns or no unique key on k all fail here.
  if (problem.empty() && !inspection.fresh && !store->PrepareStatements()) {
    problem = "has an unexpected layout (" + ErrorText(db) + ")";
  }
  if (problem.empty()) problem = Configure(db, path, inspection.fresh);
  if (problem.empty() && inspection.fresh && !store->PrepareStatements()) {
    problem = "cannot be set up (" + ErrorText(db) + ")";
  }
  if (!problem.empty()) {
    ReportUnusable(path, problem);
    // A file rejected by inspection was only read, so a log we made is empty
    // and closing merely deletes it and the index. (A failed set-up concerns a
    // sound file of ours, which a checkpoint cannot harm.)
    if (!logWasThere) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqliteStore::~SqliteStore() {
  if (!unsaved_.empty() && !SaveUnsaved()) {
    Log::Error(TAG, std::to_string(unsaved_.size()) + " change(s) could not be written to save file '" + path_ +
                        "' and are lost");
  }
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_close(db_);
}

bool SqliteStore::PrepareStatements() {
  auto prepare = [this](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prepare("SELECT v FROM kv WHERE k = ?1", &select_) &&
         prepare("INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v", &upsert_) &&
         prepare("DELETE FROM kv WHERE k = ?1", &delete_);
}

// ---- reading ----

std::optional<int> SqliteStore::ReadInt(std::string_view key) const {
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;

  BindKey(select_, key);
  std::optional<int> result;
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    // Only a hand-edited or foreign file holds anything but a 32-bit integer.
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) {
      ReportKeyOnce(key, "is not a whole number");
    } else {
      sqlite3_int64 stored = sqlite3_column_int64(select_, 0);
      if (stored < INT_MIN || stored > INT_MAX) {
        ReportKeyOnce(key, "is out of range (" + std::to_string(stored) + ")");
      } else {
        result = static_cast<int>(stored);
      }
    }
  } else if (rc != SQLITE_DONE) {
    ReportKeyOnce(key, "cannot be read (" + ErrorText(db_) + ")");
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return result;
}

void SqliteStore::ReportKeyOnce(std::string_view key, const std::string& message) const {
  if (!reportedKeys_.emplace(key).second) return;
  Log::Warning(TAG, "save file '" + path_ + "': value of '" + std::string(key) + "' " + message +
                        "; the default is used");
}

// ---- writing ----

void SqliteStore::WriteInt(std::string_view key, int value) {
  unsaved_.insert_or_assign(std::string(key), value);
  if (batchDepth_ == 0) SaveUnsaved();
}

void SqliteStore::EraseKey(std::string_view key) {
  unsaved_.insert_or_assign(std::string(key), std::nullopt);
  if (batchDepth_ == 0) SaveUnsaved();
}

void SqliteStore::EndBatch() {
  assert(batchDepth_ > 0 && "a store batch ended that never began");
  if (--batchDepth_ == 0) SaveUnsaved();
}

bool SqliteStore::SaveUnsaved() {
  if (unsaved_.empty()) return true;
  // Normally one change, in its own autocommit statement. After a failure the
  // backlog goes in one transaction so a crash cannot keep half of it.
  const bool batch = unsaved_.size() > 1;
  bool ok = !batch || Exec(db_, "BEGIN IMMEDIATE");
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) ok = SaveOne(it->first, it->second);
  if (ok && batch) ok = Exec(db_, "COMMIT");

  if (!ok) {
    std::string why = ErrorText(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    if (!saveFailing_) {
      Log::Error(TAG, "cannot write to save file '" + path_ + "' (" + why + "); " + std::to_string(unsaved_.size()) +
                          " change(s) kept in memory and retried with the next save");
      saveFailing_ = true;
    }
    return false;
  }
  unsaved_.clear();
  if (saveFailing_) {
    Log::Info(TAG, "save file '" + path_ + "' accepts writes again; the kept changes are saved");
    saveFailing_ = false;
  }
  return true;
}

bool SqliteStore::SaveOne(const std::string& key, const std::optional<int>& value) {
  sqlite3_stmt* stmt = value ? upsert_ : delete_;
  BindKey(stmt, key);
  if (value) sqlite3_bind_int(stmt, 2, *value);
  bool done = sqlite3_step(stmt) == SQLITE_DONE;
  // Reset drops the statement's read lock; the error text stays on the
  // connection for the caller to report.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return done;
}

}  // namespace platform
