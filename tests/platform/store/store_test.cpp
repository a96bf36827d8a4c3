#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

namespace platform {
namespace {

using store_test::RawDb;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

// Keys that would break, collide or match too much if any SQL were built from
// them, or if the key column compared loosely.
const std::vector<std::string>& HostileKeys() {
  static const std::vector<std::string> keys = {
      "PassedLevelsCount",
      "passedlevelscount",   // differs only in case
      "PassedLevelsCount ",  // trailing space
      "",
      "'",
      "\"",
      "''",
      "'; DROP TABLE kv; --",
      "x') ON CONFLICT DO NOTHING; --",
      "%",
      "_",
      "?1",
      ":k",
      "a\nb",
      "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x82\xD1\x8B",  // UTF-8 Cyrillic
      std::string(2000, 'k'),
  };
  return keys;
}

// ---- the contract both stores keep ----

enum class Kind { Memory, Sqlite };

class StoreContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Ok());
    if (GetParam() == Kind::Memory) {
      store_ = std::make_unique<MemoryStore>();
    } else {
      store_ = SqliteStore::OpenFile(dir_.File("progress.db"));
    }
    ASSERT_TRUE(store_);
  }

  TempDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContract, MissingKeysReadAsTheGivenDefault) {
  EXPECT_FALSE(store_->HasKey("TotalCoinsCount"));
  EXPECT_EQ(store_->GetInt("TotalCoinsCount"), 0);
  EXPECT_EQ(store_->GetInt("TotalCoinsCount", 7), 7);
  EXPECT_EQ(store_->GetInt("TotalCoinsCount", -1), -1);
  EXPECT_FALSE(store_->HasKey("TotalCoinsCount")) << "reading with a default must not create the key";
}

TEST_P(StoreContract, ValuesRoundTripAndTheLastWriteWins) {
  for (int value : {0, 1, -1, 123456, INT_MAX, INT_MIN}) {
    store_->SetInt("LastPlayedLevelIndex", value);
    EXPECT_TRUE(store_->HasKey("LastPlayedLevelIndex"));
    EXPECT_EQ(store_->GetInt("LastPlayedLevelIndex", 99), value);
  }
  // A stored 0 is a value, not a missing key.
  store_->SetInt("TotalCoinsCount", 0);
  EXPECT_TRUE(store_->HasKey("TotalCoinsCount"));
  EXPECT_EQ(store_->GetInt("TotalCoinsCount", 5), 0);
}

TEST_P(StoreContract, DeleteRemovesOnlyThatKey) {
  store_->SetInt("PassedLevelsCount", 3);
  store_->SetInt("TotalCoinsCount", 40);
  store_->DeleteKey("PassedLevelsCount");
  EXPECT_FALSE(store_->HasKey("PassedLevelsCount"));
  EXPECT_EQ(store_->GetInt("PassedLevelsCount", -1), -1);
  EXPECT_EQ(store_->GetInt("TotalCoinsCount"), 40);

  store_->DeleteKey("PassedLevelsCount");  // already gone
  store_->DeleteKey("NeverWritten");
  EXPECT_EQ(store_->GetInt("TotalCoinsCount"), 40);

  store_->SetInt("PassedLevelsCount", 4);  // a deleted key can come back
  EXPECT_EQ(store_->GetInt("PassedLevelsCount"), 4);
}

TEST_P(StoreContract, HostileKeyNamesAreKeptApart) {
  const auto& keys = HostileKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) store_->SetInt(keys[i], static_cast<int>(100 + i));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(100 + i)) << "key #" << i << " '" << keys[i] << "'";
  }
  // Deleting a wildcard-looking key must not take others with it.
  store_->DeleteKey("%");
  store_->DeleteKey("'; DROP TABLE kv; --");
  EXPECT_FALSE(store_->HasKey("%"));
  EXPECT_EQ(store_->GetInt("_", -1), 110);
  EXPECT_EQ(store_->GetInt("PassedLevelsCount", -1), 100);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

// ---- the save file ----

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  std::string SavePath() const { return dir_.File("progress.db"); }

  TempDir dir_;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
  const auto& keys = HostileKeys();
  {
    auto store = SqliteStore::Open(SavePath());
    ASSERT_TRUE(store->IsPersistent());
    for (std::size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) * 1000 - 3);
    store->SetInt("TotalCoinsCount", INT_MIN);
    store->SetInt("Removed", 1);
    store->DeleteKey("Removed");
  }
  LogCapture log;
  auto store = SqliteStore::Open(SavePath());
  ASSERT_TRUE(store->IsPersistent());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetInt(keys[i], 1), static_cast<int>(i) * 1000 - 3) << "key #" << i;
  }
  EXPECT_EQ(store->GetInt("TotalCoinsCount"), INT_MIN);
  EXPECT_FALSE(store->HasKey("Removed"));
  EXPECT_TRUE(log.Records().empty()) << log.Records().front().message;
}

// Other builds of the game read this file, so its layout is part of the contract.
TEST_F(SqliteStoreTest, FileIsVersionOneWithOneKeyValueTable) {
  {
    auto store = SqliteStore::OpenFile(SavePath());
    ASSERT_TRUE(store);
    store->SetInt("PassedLevelsCount", 12);
    RawDb raw(SavePath());
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  }
  RawDb raw(SavePath());
  EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
  EXPECT_EQ(raw.Text("SELECT group_concat(name) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'"), "kv");
  EXPECT_EQ(raw.Text("SELECT sql FROM sqlite_schema WHERE name = 'kv'"),
            "CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID");
  EXPECT_EQ(raw.Text("SELECT v FROM kv WHERE k = 'PassedLevelsCount'"), "12");
  EXPECT_EQ(raw.Text("SELECT typeof(v) FROM kv WHERE k = 'PassedLevelsCount'"), "integer");
}

TEST_F(SqliteStoreTest, MissingFoldersAreCreated) {
  std::string path = dir_.File("a/b/c/progress.db");
  {
    auto store = SqliteStore::Open(path);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("PassedLevelsCount", 2);
  }
  EXPECT_EQ(SqliteStore::Open(path)->GetInt("PassedLevelsCount"), 2);
}

// A file that was emptied (or created and never set up because the game died
// at once) is a new save, not damage.
TEST_F(SqliteStoreTest, EmptyFileBecomesANewSave) {
  WriteBytes(SavePath(), "");
  LogCapture log;
  auto store = SqliteStore::Open(SavePath());
  EXPECT_TRUE(store->IsPersistent());
  store->SetInt("TotalCoinsCount", 9);
  EXPECT_EQ(store->GetInt("TotalCoinsCount"), 9);
  EXPECT_TRUE(log.Records().empty());
}

// ---- damaged and foreign files ----

struct DamagedCase {
  const char* name;
  // Writes the file at path; may use a healthy save made by the store.
  std::function<void(const std::string& path)> make;
  const char* reason;  // fragment the report must contain
};

// A save made by the store, with enough keys to span several pages so that
// truncation cuts into data. The bulk rows go in through one raw transaction
// to spare 400 synced commits.
std::string HealthySaveBytes(const std::string& scratchPath) {
  {
    auto store = SqliteStore::OpenFile(scratchPath);
    if (!store) return "";
    store->SetInt("PassedLevelsCount", 12);
  }
  {
    RawDb raw(scratchPath);
    std::string sql = "BEGIN;";
    for (int i = 0; i < 400; ++i) {
      sql += "INSERT INTO kv VALUES('LevelBestScore_" + std::to_string(i) + std::string(40, 'x') + "', " +
             std::to_string(i) + ");";
    }
    if (!raw.Exec(sql + "COMMIT;")) return "";
  }
  return store_test::ReadBytes(scratchPath);
}

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  return bytes;
}

void MakeWithRaw(const std::string& path, const std::string& sql) {
  RawDb raw(path);
  ASSERT_TRUE(raw.Exec(sql)) << sql;
}

std::vector<DamagedCase> DamagedCases(const std::string& healthy) {
  return {
      {"random bytes", [](const std::string& p) { WriteBytes(p, RandomBytes(8192, 1)); }, "is not a database"},
      {"text file", [](const std::string& p) { WriteBytes(p, "PassedLevelsCount=12\nTotalCoinsCount=340\n"); },
       "is not a database"},
      {"cut to one page", [healthy](const std::string& p) { WriteBytes(p, healthy.substr(0, 4096)); }, "damaged"},
      {"cut mid-page",
       [healthy](const std::string& p) { WriteBytes(p, healthy.substr(0, healthy.size() / 2 + 1000)); },
       "damaged"},
      {"cut inside the header",
       [healthy](const std::string& p) { WriteBytes(p, healthy.substr(0, 60)); }, "damaged"},
      {"page overwritten with noise",
       [healthy](const std::string& p) {
         std::string bytes = healthy;
         std::string noise = RandomBytes(4096, 2);
         bytes.replace(2 * 4096, 4096, noise);
         WriteBytes(p, bytes);
       },
       "damaged"},
      {"newer schema",
       [](const std::string& p) {
         MakeWithRaw(p, "CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;"
                        "INSERT INTO kv VALUES('PassedLevelsCount', 30); PRAGMA user_version=2;");
       },
       "newer version of the game (schema version 2"},
      {"foreign database",
       [](const std::string& p) { MakeWithRaw(p, "CREATE TABLE photos(id INTEGER, data BLOB);"); },
       "not a save file"},
      {"version 1 without a key column",
       [](const std::string& p) { MakeWithRaw(p, "CREATE TABLE kv(name TEXT, v INTEGER); PRAGMA user_version=1;"); },
       "unexpected layout"},
      {"version 1 without a unique key",
       [](const std::string& p) { MakeWithRaw(p, "CREATE TABLE kv(k TEXT, v INTEGER); PRAGMA user_version=1;"); },
       "unexpected layout"},
  };
}

TEST_F(SqliteStoreTest, DamagedFilesAreReportedLeftAloneAndServeDefaults) {
  const std::string healthy = HealthySaveBytes(dir_.File("healthy.db"));
  ASSERT_GT(healthy.size(), 4u * 4096) << "the healthy save should span several pages";
  for (const DamagedCase& c : DamagedCases(healthy)) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.File(std::string(c.name) + ".db");  // a file per case: no sidecars carried over
    c.make(path);
    const std::string before = ReadBytes(path);
    ASSERT_FALSE(before.empty());

    LogCapture log;
    {
      auto store = SqliteStore::Open(path);
      ASSERT_TRUE(store);
      EXPECT_FALSE(store->IsPersistent());
      EXPECT_EQ(store->GetInt("PassedLevelsCount"), 0);
      store->SetInt("PassedLevelsCount", 5);  // play goes on
      EXPECT_EQ(store->GetInt("PassedLevelsCount"), 5);
    }
    ASSERT_EQ(log.Records().size(), 1u);
    const LogRecord& report = log.Records().front();
    EXPECT_EQ(report.level, LogLevel::Error);
    EXPECT_EQ(report.tag, "store");
    EXPECT_NE(report.message.find("'" + path + "'"), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(c.reason), std::string::npos) << report.message;
    EXPECT_NE(report.message.find("left untouched"), std::string::npos) << report.message;
    EXPECT_TRUE(ReadBytes(path) == before) << "the damaged file was modified";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "a log file was left beside it";
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << "an index file was left beside it";
  }
}

// A damaged file whose write-ahead log still holds a crashed session's last
// commit: folding the log in on close would write into the damaged file, and
// deleting the log would lose that commit. Both must stay as they are.
TEST_F(SqliteStoreTest, DamagedFileKeepsItsWriteAheadLog) {
  const std::string healthy = HealthySaveBytes(dir_.File("healthy.db"));
  const std::string live = dir_.File("live.db");
  WriteBytes(live, healthy);
  RawDb writer(live);  // stays open so the commit stays in the log
  ASSERT_TRUE(writer.Exec("PRAGMA wal_autocheckpoint=0; UPDATE kv SET v = -1 WHERE k = 'PassedLevelsCount';"));
  const std::string log = ReadBytes(live + "-wal");
  ASSERT_FALSE(log.empty());

  const std::string path = SavePath();
  WriteBytes(path, healthy.substr(0, 4096));  // the file itself lost its tail
  WriteBytes(path + "-wal", log);
  {
    LogCapture capture;
    auto store = SqliteStore::Open(path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(capture.Contains("damaged"));
  }
  EXPECT_TRUE(ReadBytes(path) == healthy.substr(0, 4096)) << "the damaged file was modified";
  EXPECT_TRUE(ReadBytes(path + "-wal") == log) << "the write-ahead log was modified or removed";
}

TEST_F(SqliteStoreTest, PathsThatCannotHoldAFileFallBackToMemory) {
  std::filesystem::create_directory(dir_.File("progress.db"));  // a folder where the file should be
  WriteBytes(dir_.File("blocker"), "x");                         // a file where a folder should be
  struct Case {
    std::string path;
    std::vector<const char*> fragments;
  };
  const std::vector<Case> cases = {
      {dir_.File("progress.db"), {"cannot be opened"}},
      {dir_.File("blocker/progress.db"), {"cannot create data folder", "cannot be opened"}},
      {"", {"no save file path"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    auto store = SqliteStore::Open(c.path);
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("TotalCoinsCount", 3);
    EXPECT_EQ(store->GetInt("TotalCoinsCount"), 3);
    for (const char* fragment : c.fragments) EXPECT_TRUE(log.Contains(fragment)) << fragment;
    if (!c.path.empty()) {
      EXPECT_TRUE(log.Contains(c.path.substr(0, c.path.rfind('/'))));
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("progress.db")));
  EXPECT_EQ(ReadBytes(dir_.File("blocker")), "x");
}

// A hand-edited file can hold text, fractions or 64-bit numbers under a key.
TEST_F(SqliteStoreTest, UnreadableValuesServeTheDefaultAndAreReportedOncePerKey) {
  {
    auto store = SqliteStore::OpenFile(SavePath());
    ASSERT_TRUE(store);
    store->SetInt("PassedLevelsCount", 4);
  }
  MakeWithRaw(SavePath(),
              "INSERT INTO kv VALUES('TotalCoinsCount', 'lots'), ('LastPlayedLevelIndex', 2.5),"
              "('BestDistance', 10000000000), ('Nothing', NULL), ('Numeric', '17');");
  LogCapture log;
  auto store = SqliteStore::OpenFile(SavePath());
  ASSERT_TRUE(store);
  struct Case {
    const char* key;
    const char* fragment;
  };
  for (const Case& c : {Case{"TotalCoinsCount", "not a whole number"}, Case{"LastPlayedLevelIndex", "not a whole number"},
                        Case{"BestDistance", "out of range (10000000000)"}, Case{"Nothing", "not a whole number"}}) {
    SCOPED_TRACE(c.key);
    log.Clear();
    EXPECT_EQ(store->GetInt(c.key, -7), -7);
    EXPECT_FALSE(store->HasKey(c.key));
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(std::string("'") + c.key + "'"));
    EXPECT_TRUE(log.Contains(c.fragment)) << log.Records()[0].message;
    EXPECT_TRUE(log.Contains(SavePath()));
    store->GetInt(c.key);
    EXPECT_EQ(log.Records().size(), 1u) << "reported again";
    store->SetInt(c.key, 8);  // the game's next write repairs the key
    EXPECT_EQ(store->GetInt(c.key), 8);
  }
  EXPECT_EQ(store->GetInt("PassedLevelsCount"), 4);
  EXPECT_EQ(store->GetInt("Numeric"), 17);  // the column's integer affinity converted it on insert
}

// Another process holding the write lock stands in for a full or failing
// disk: the write is refused, and must neither vanish nor stop the game.
TEST_F(SqliteStoreTest, RefusedWritesAreKeptAndSavedWithTheNextWrite) {
  auto store = SqliteStore::OpenFile(SavePath());
  ASSERT_TRUE(store);
  store->SetInt("Deleted", 1);
  RawDb blocker(SavePath());
  ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE"));

  LogCapture log;
  store->SetInt("PassedLevelsCount", 6);
  store->DeleteKey("Deleted");
  store->SetInt("TotalCoinsCount", 50);
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("PassedLevelsCount"), 6);
  EXPECT_FALSE(store->HasKey("Deleted"));
  ASSERT_EQ(log.Records().size(), 1u) << "one report per failing stretch, not per write";
  EXPECT_EQ(log.Records()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains(SavePath()));
  EXPECT_TRUE(log.Contains("kept in memory"));

  ASSERT_TRUE(blocker.Exec("ROLLBACK"));
  store->SetInt("LastPlayedLevelIndex", 2);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_TRUE(log.Contains("accepts writes again"));

  store.reset();
  RawDb check(SavePath());
  EXPECT_EQ(check.Text("SELECT group_concat(k || '=' || v, ',') FROM (SELECT * FROM kv ORDER BY k)"),
            "LastPlayedLevelIndex=2,PassedLevelsCount=6,TotalCoinsCount=50");
}

TEST_F(SqliteStoreTest, RefusedWritesAreSavedWhenTheStoreCloses) {
  auto store = SqliteStore::OpenFile(SavePath());
  ASSERT_TRUE(store);
  LogCapture log;
  {
    RawDb blocker(SavePath());
    ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE"));
    store->SetInt("TotalCoinsCount", 77);
    ASSERT_TRUE(store->HasUnsavedChanges());
  }  // the blocker goes away, as a quitting second instance would
  store.reset();
  EXPECT_TRUE(log.Contains("accepts writes again"));
  EXPECT_EQ(SqliteStore::Open(SavePath())->GetInt("TotalCoinsCount"), 77);
}

// ---- transactions ----

// What one event changes reaches the disk all together or not at all. A
// trigger that refuses one key stands in for a disk that fills between two
// writes of the event.
TEST_F(SqliteStoreTest, ABatchReachesTheDiskAllOrNothing) {
  auto store = SqliteStore::OpenFile(SavePath());
  ASSERT_TRUE(store);
  store->SetInt("TotalCoinsCount", 100);
  store->SetInt("PassedLevelsCount", 3);
  {
    RawDb raw(SavePath());
    ASSERT_TRUE(raw.Exec("CREATE TRIGGER full BEFORE INSERT ON kv WHEN NEW.k = 'PassedLevelsCount' "
                         "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;"));
  }
  LogCapture log;
  {
    KeyValueStore::Batch victory(*store);
    store->SetInt("TotalCoinsCount", 190);
    store->SetInt("PassedLevelsCount", 4);
    store->SetInt("LastPlayedLevelIndex", 3);
    EXPECT_EQ(store->GetInt("TotalCoinsCount"), 190) << "reads see the batch at once";
  }
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->Trouble(), SaveTrouble::WriteFailed);
  EXPECT_EQ(store->GetInt("PassedLevelsCount"), 4);
  {
    RawDb check(SavePath());
    EXPECT_EQ(check.Text("SELECT group_concat(k || '=' || v, ',') FROM (SELECT * FROM kv ORDER BY k)"),
              "PassedLevelsCount=3,TotalCoinsCount=100")
        << "half of the batch reached the disk";
    ASSERT_TRUE(check.Exec("DROP TRIGGER full"));
  }
  store->SetInt("Other", 1);  // the disk takes writes again: the whole backlog goes in
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(store->Trouble(), SaveTrouble::None);
  RawDb check(SavePath());
  EXPECT_EQ(check.Text("SELECT group_concat(k || '=' || v, ',') FROM (SELECT * FROM kv ORDER BY k)"),
            "LastPlayedLevelIndex=3,Other=1,PassedLevelsCount=4,TotalCoinsCount=190");
}

// ---- read-only saves ----

// Runs `check` in a child process that cannot write the folder: as root
// (CI) it first becomes nobody, since root writes through file modes. The
// child's exit code is the number of failed checks.
int AsReader(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A player whose save folder became read-only keeps her progress on screen
// and in play; nothing is written, and the store says it cannot save.
TEST_F(SqliteStoreTest, AReadOnlySaveIsPlayedFromMemoryAndSaysItCannotSave) {
  {
    auto store = SqliteStore::OpenFile(SavePath());
    ASSERT_TRUE(store);
    store->SetInt("PassedLevelsCount", 7);
    store->SetInt("TotalCoinsCount", 420);
  }
  const std::string before = ReadBytes(SavePath());
  for (bool readOnlyFile : {false, true}) {
    SCOPED_TRACE(readOnlyFile ? "read-only file" : "read-only folder");
    ASSERT_EQ(chmod(dir_.Path().c_str(), readOnlyFile ? 0777 : 0555), 0);
    ASSERT_EQ(chmod(SavePath().c_str(), readOnlyFile ? 0444 : 0666), 0);
    const std::string path = SavePath();
    const int failures = AsReader([&] {
      LogCapture log;
      auto store = SqliteStore::Open(path);
      int bad = 0;
      bad += store->GetInt("PassedLevelsCount") != 7;
      bad += store->GetInt("TotalCoinsCount") != 420;
      bad += store->Trouble() != SaveTrouble::ReadOnly;
      bad += store->IsPersistent();
      store->SetInt("PassedLevelsCount", 8);  // play goes on, in memory
      bad += store->GetInt("PassedLevelsCount") != 8;
      bad += !log.Contains("is read-only: the progress it holds is played from memory");
      bad += log.Contains("cannot be read");
      return bad;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(ReadBytes(SavePath()) == before) << "the save file was written";
  }
  chmod(dir_.Path().c_str(), 0700);
  chmod(SavePath().c_str(), 0600);
}

}  // namespace
}  // namespace platform
