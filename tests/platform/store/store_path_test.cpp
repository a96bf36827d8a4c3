/*
 * Checks how the save file's path is built from a data folder and how the folders leading to it
 * get created. Tests that touch the disk work in a scratch folder. A LogCapture is held where
 * reporting matters: success must stay silent, while a blocked folder or an empty data folder must
 * leave exactly one record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log/log.h"
#include "platform/store/store_path.h"
#include "store_test_support.h"

namespace platform {
namespace {

// A separator is added only when the folder lacks one, and none for an empty folder: "" must give
// "progress.db", since "/progress.db" would point at the root.
TEST(StorePath, JoinsTheFileNameOntoTheDataFolder) {
  struct Case {
    const char* dataDir;
    const char* expected;
  };
  // The platform's preferences folder comes with a trailing separator; a
  // command-line folder usually without.
  for (const Case& c : {Case{"", "progress.db"}, Case{"/home/p/.local/share/Runner/", "/home/p/.local/share/Runner/progress.db"},
                        Case{"/data/runner", "/data/runner/progress.db"}, Case{"saves", "saves/progress.db"},
                        Case{"./", "./progress.db"}}) {
    EXPECT_EQ(JoinStorePath(c.dataDir), c.expected) << "'" << c.dataDir << "'";
  }
}

TEST(StorePath, DefaultPathCreatesTheMissingFolders) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string dataDir = dir.File("share/Runner/");
  LogCapture log;
  EXPECT_EQ(DefaultStorePath(dataDir), dataDir + "progress.db");
  EXPECT_TRUE(std::filesystem::is_directory(dataDir));
  EXPECT_EQ(DefaultStorePath(dataDir), dataDir + "progress.db") << "an existing folder is fine";
  EXPECT_TRUE(log.Records().empty());
}

TEST(StorePath, AFileInTheWayIsReportedWithItsPath) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  const std::string blocker = dir.File("Runner");
  store_test::WriteBytes(blocker, "not a folder");
  // The second target has the file as a parent instead of as its last part; both must fail with
  // one record naming the full target.
  for (const std::string& target : {blocker, blocker + "/saves"}) {
    SCOPED_TRACE(target);
    LogCapture log;
    EXPECT_FALSE(MakeDirectories(target));
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].tag, "store");
    EXPECT_TRUE(log.Contains("'" + target + "'"));
  }
  EXPECT_EQ(store_test::ReadBytes(blocker), "not a folder");
}

TEST(StorePath, ParentFoldersOfAFile) {
  store_test::TempDir dir;
  ASSERT_TRUE(dir.Ok());
  EXPECT_TRUE(MakeParentDirectories(dir.File("a/b/progress.db")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("a/b/progress.db")));
  // With no parent part there is nothing to create, and that counts as success.
  EXPECT_TRUE(MakeParentDirectories("progress.db")) << "a bare name lives in the working directory";
}

TEST(StorePath, NoDataFolderFallsBackToTheWorkingDirectoryWithAWarning) {
  LogCapture log;
  EXPECT_EQ(DefaultStorePath(""), "progress.db");
  ASSERT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Records()[0].level, LogLevel::Warning);
}

}  // namespace
}  // namespace platform
