/*
 * Exercises keyed cache files on disk, then the key builder and the payload reader on their own.
 * The file tests write a payload under a temporary folder and read it back: a matching key returns
 * the bytes, while a missing, stale or damaged file is a miss that the caller can replace by
 * writing again. The last two tests touch no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/cache_file.h"
#include "store_test_support.h"

namespace platform {
namespace {

constexpr uint64_t kKey = 0x1234abcd5678ef90ull;
const std::vector<uint8_t> kPayload = {1, 2, 3, 4, 5, 250, 251, 252, 0, 7};

TEST(CacheFile, AFileReadsBackOnlyUnderTheKeyItWasWrittenWith) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("deep/folder/thing.bin");
  EXPECT_FALSE(ReadCacheFile(path, kKey)) << "missing: the first launch";
  ASSERT_TRUE(WriteCacheFile(path, kKey, kPayload)) << "the folders are made";
  EXPECT_EQ(ReadCacheFile(path, kKey), kPayload);
  EXPECT_FALSE(ReadCacheFile(path, kKey + 1)) << "stale: another version, driver or source";
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("deep/folder")))
    EXPECT_EQ(entry.path().filename(), "thing.bin") << "no temporary file is left behind";
  // Replaces the earlier file at the same path. The comparison below needs a hit holding zero
  // bytes, which a miss would not equal.
  ASSERT_TRUE(WriteCacheFile(path, kKey + 1, {})) << "an empty payload is a payload";
  EXPECT_EQ(ReadCacheFile(path, kKey + 1), std::vector<uint8_t>{});
}

TEST(CacheFile, DamagedFilesAreMissesNamedInTheLog) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.File("thing.bin");
  ASSERT_TRUE(WriteCacheFile(path, kKey, kPayload));
  const std::string good = store_test::ReadBytes(path);
  // Everything ahead of the 10 payload bytes counts as header, so the cuts and the flipped byte
  // below follow the header's length, whereas the size field's offset is fixed at 20.
  const size_t header = good.size() - kPayload.size();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flippedPayload = good, flippedMagic = good, hugeSize = good;
  flippedPayload[header + 3] ^= 0x40;
  flippedMagic[0] = 'X';
  // With the low byte last in significance order, a stored size of 10 turns into
  // 0x7f0000000000000a, far beyond the bytes present.
  hugeSize[20 + 7] = '\x7f';  // the size field's top byte
  const Case cases[] = {
      {"empty", ""},
      {"cut in the header", good.substr(0, header - 3)},
      {"cut in the payload", good.substr(0, good.size() - 1)},
      {"longer than it says", good + "x"},
      {"a payload byte changed", flippedPayload},
      {"not a cache file", flippedMagic},
      {"an absurd size", hugeSize},
  };
  for (const Case& c : cases) {
    store_test::WriteBytes(path, c.bytes);
    // Made anew in each pass, after the damaged bytes are written, so the record checked below
    // belongs to this case.
    LogCapture log;
    EXPECT_FALSE(ReadCacheFile(path, kKey)) << c.what;
    // Must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(log.Records().empty()) << c.what;
    EXPECT_NE(log.Records().back().message.find(path), std::string::npos) << c.what;
  }
  ASSERT_TRUE(WriteCacheFile(path, kKey, kPayload)) << "a damaged file is simply replaced";
  EXPECT_EQ(ReadCacheFile(path, kKey), kPayload);
}

TEST(CacheFile, AFolderThatRefusesWritesIsReportedOnceAndHarmless) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  // A regular file cannot have children, so making the folder fails whatever the user's
  // permissions.
  store_test::WriteBytes(dir.File("blocker"), "a file where the folder should be");
  LogCapture log;
  EXPECT_FALSE(WriteCacheFile(dir.File("blocker/thing.bin"), kKey, kPayload));
  EXPECT_FALSE(log.Records().empty());
  EXPECT_FALSE(ReadCacheFile(dir.File("blocker/thing.bin"), kKey));
}

TEST(CacheFile, KeysTellTheirPiecesApart) {
  EXPECT_EQ(CacheKey().Add("ab").Add("c").Value(), CacheKey().Add("ab").Add("c").Value());
  // Both sides join to "abc", so the key has to depend on where each piece ends.
  EXPECT_NE(CacheKey().Add("ab").Add("c").Value(), CacheKey().Add("a").Add("bc").Value());
  EXPECT_NE(CacheKey().Add("x").Value(), CacheKey().Add("y").Value());
  EXPECT_NE(CacheKey().Add(uint64_t{1}).Value(), CacheKey().Add(uint64_t{2}).Value());
}

TEST(CacheFile, AReaderRefusesCountsAndBytesBeyondThePayload) {
  CacheWriter out;
  out.Put(uint32_t{3});
  out.PutString("abc");
  out.Put(uint32_t{1000});  // a count the rest cannot hold
  CacheReader in(out.Bytes());
  uint32_t count = 0;
  std::string s;
  EXPECT_TRUE(in.GetCount(count, 1));
  EXPECT_EQ(count, 3u);
  EXPECT_TRUE(in.GetString(s));
  EXPECT_EQ(s, "abc");
  // At 4 bytes each, 1000 elements need 4000 bytes and nothing follows the count; the earlier 3 at
  // 1 byte each did fit.
  EXPECT_FALSE(in.GetCount(count, 4));
  EXPECT_FALSE(in.Ok());
  EXPECT_FALSE(in.Get(count)) << "failed stays failed";
}

}  // namespace
}  // namespace platform
