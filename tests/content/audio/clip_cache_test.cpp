// Cues and music kept between launches: read back sample for sample, and
// made again when the file is missing, stale or damaged.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/audio/clip_cache.h"
#include "content/audio/cue_bank.h"
#include "content/audio/music.h"

namespace content {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "runner_clips_XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change. If it fails,
    // path stays empty.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing out of the destructor.
    fs::remove_all(path, ignored);
  }
  std::string path;
};

TEST(ClipCache, ACueIsMadeOnceAndReadBackSampleForSample) {
  TempFolder dir;
  const ClipCache cache(dir.path + "/sounds");
  int made = 0;
  // Counts how often the cache had to synthesise. The cue's own seed stays 7 whatever recipe
  // number is passed to Get, so every remake must match the first clip's samples.
  auto make = [&made] {
    ++made;
    return MakeCue(CueKind::Chime, 2, 7);
  };
  const auto first = cache.Get("chime.2", 7, make);
  const auto second = cache.Get("chime.2", 7, make);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(made, 1) << "the second came from the file";
  EXPECT_EQ(second->Samples(), first->Samples());
  EXPECT_EQ(second->SampleRate(), first->SampleRate());
  EXPECT_EQ(second->Channels(), 1);
  EXPECT_EQ(second->Name(), "chime.2");

  cache.Get("chime.2", 8, make);
  EXPECT_EQ(made, 2) << "stale: another recipe";
  cache.Get("chime.2", 8, make);
  EXPECT_EQ(made, 2);

  // Damaged: a sample changed behind the checksum's back, or the file cut.
  const std::string path = cache.FileFor("chime.2");
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The first copy loses its last four bytes. The second keeps its length and differs in one byte
  // near the end, so the size alone cannot give it away. Each remake also writes a good file
  // again, taking the count from 2 to 4.
  for (const std::string& damaged : {bytes.substr(0, bytes.size() - 4), std::string(bytes).replace(bytes.size() - 8, 1, "\x7f")}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    const int before = made;
    EXPECT_EQ(cache.Get("chime.2", 8, make)->Samples(), first->Samples());
    EXPECT_EQ(made, before + 1);
  }
  EXPECT_EQ(made, 4);
}

TEST(ClipCache, AMusicTrackIsWrittenOnceMadeAndThenReadInOneSlice) {
  TempFolder dir;
  const ClipCache cache(dir.path);
  auto slices = cache.Maker("music.beach", 0, [] { return MakeMusicMaker("beach"); });
  EXPECT_FALSE(slices->Done());
  // MakeSome returns true once the track is complete, so the loop needs no body.
  while (!slices->MakeSome(1 << 16)) {
  }
  const auto made = slices->Clip();
  ASSERT_TRUE(made);
  ASSERT_TRUE(fs::exists(cache.FileFor("music.beach")));
  bool synthesised = false;
  auto again = cache.Maker("music.beach", 0, [&synthesised] {
    // Stays false only if the cache never calls the factory, which proves the clip came from the
    // file.
    synthesised = true;
    return MakeMusicMaker("beach");
  });
  EXPECT_FALSE(again->Done()) << "nothing is read until the first slice";
  // Even a slice of 1 finishes, because a stored track is read whole.
  EXPECT_TRUE(again->MakeSome(1));
  EXPECT_FALSE(synthesised);
  EXPECT_TRUE(again->Done());
  EXPECT_EQ(again->Clip()->Samples(), made->Samples());
  EXPECT_EQ(again->Clip()->Channels(), 2);
}

TEST(ClipCache, WithoutAFolderEveryClipIsMade) {
  const ClipCache none;
  int made = 0;
  // Same name and recipe both times, yet nothing is kept between the calls.
  for (int i = 0; i < 2; ++i) none.Get("pop.0", 1, [&made] {
      ++made;
      return MakeCue(CueKind::Pop, 0, 1);
    });
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace content
