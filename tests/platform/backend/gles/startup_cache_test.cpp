// The font atlas and the linked programs kept in the data folder between
// launches: a later launch takes them, and a cache that is missing, stale or
// damaged is made again rather than trusted.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/gles/sdl_gles_fixture.h"
#include "platform/log/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "runner_cache_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Flipped(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
  return bytes;
}

// ---- the font atlas (no GL) ----

TEST(FontAtlasCache, ALaterBuildReadsTheBakeBackAndAChangedFontIsBakedAgain) {
  TempFolder dir;
  const std::vector<FontSource> system = FontAtlas::DefaultSources();
  if (!fs::exists(system[0].path)) GTEST_SKIP() << "no DejaVu font here";
  // A copy of the font that the test may change.
  fs::copy_file(system[0].path, dir.File("face.ttf"));
  const std::vector<FontSource> sources = {{"regular", dir.File("face.ttf")}};
  const std::string cache = dir.File("cache/font_atlas.bin");

  FontAtlas baked;
  ASSERT_TRUE(baked.Build(sources, cache));
  EXPECT_FALSE(baked.CameFromCache()) << "missing: baked";
  ASSERT_TRUE(fs::exists(cache));

  FontAtlas read;
  ASSERT_TRUE(read.Build(sources, cache));
  EXPECT_TRUE(read.CameFromCache());
  EXPECT_EQ(read.AtlasPixels(), baked.AtlasPixels());
  EXPECT_EQ(read.AtlasHeight(), baked.AtlasHeight());
  EXPECT_EQ(read.FaceIndex("regular"), 0);
  EXPECT_EQ(read.MeasureWidth(0, "Level 12 — START", 40), baked.MeasureWidth(0, "Level 12 — START", 40));
  EXPECT_EQ(read.Find(0, U'é').u1, baked.Find(0, U'é').u1);

  // Damaged: a byte of the pixels changed, or the file cut short.
  const std::string good = Read(cache);
  for (const std::string& damaged : {Flipped(good, good.size() - 100), good.substr(0, good.size() / 2)}) {
    Write(cache, damaged);
    FontAtlas again;
    ASSERT_TRUE(again.Build(sources, cache));
    EXPECT_FALSE(again.CameFromCache());
    EXPECT_EQ(again.AtlasPixels(), baked.AtlasPixels());
    EXPECT_EQ(Read(cache), good) << "written again";
  }

  // Stale: the font file is another one now (the bold face under the same name).
  fs::copy_file(system[1].path, dir.File("face.ttf"), fs::copy_options::overwrite_existing);
  FontAtlas bold;
  ASSERT_TRUE(bold.Build(sources, cache));
  EXPECT_FALSE(bold.CameFromCache());
  EXPECT_NE(bold.AtlasPixels(), baked.AtlasPixels());
  FontAtlas boldRead;
  ASSERT_TRUE(boldRead.Build(sources, cache));
  EXPECT_TRUE(boldRead.CameFromCache());
  EXPECT_EQ(boldRead.AtlasPixels(), bold.AtlasPixels());
}

TEST(FontAtlasCache, AMissingFontIsNeverServedFromTheCache) {
  TempFolder dir;
  const std::vector<FontSource> sources = {{"regular", dir.File("absent.ttf")}};
  const std::string cache = dir.File("font_atlas.bin");
  for (int launch = 0; launch < 2; ++launch) {
    LogCapture log;
    FontAtlas atlas;
    EXPECT_FALSE(atlas.Build(sources, cache));
    EXPECT_TRUE(atlas.UsesBuiltinGlyphs());
    EXPECT_FALSE(atlas.CameFromCache());
    EXPECT_TRUE(log.Contains("absent.ttf")) << "the warning is heard at every launch";
  }
}

// ---- the programs (offscreen GL) ----

// The scene pass with all its programs (it builds the sky's at once, the
// others when a frame first shows the scene; Ready builds them now).
template <class Backend>
void AddScenePass(Backend& backend) {
  auto* pass = static_cast<ScenePass*>(backend.AddPass(std::make_unique<ScenePass>(backend)));
  EXPECT_TRUE(pass->Ready());
}

TEST(ProgramCache, ALaterLaunchTakesTheDriversBinariesAndRebuildsWhatIsDamagedOrStale) {
  TempFolder dir;
  const std::string folder = dir.File("cache");
  std::string why;
  auto first = test::OpenOffscreen(64, 64, why, folder);
  if (!first) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
  if (!first->Programs().Enabled()) GTEST_SKIP() << "this driver keeps no program binaries";
  AddScenePass(*first);
  const gl::ProgramCache::Counts made = first->Programs().GetCounts();
  EXPECT_EQ(made.loaded, 0) << "missing: compiled";
  EXPECT_GE(made.compiled, 8) << "the UI's and the scene's programs";
  EXPECT_EQ(made.written, made.compiled);
  const std::string lit = first->Programs().FileFor("scene lit");
  const std::string ui = first->Programs().FileFor("ui_batch");
  first.reset();

  auto second = test::OpenOffscreen(64, 64, why, folder);
  ASSERT_TRUE(second);
  AddScenePass(*second);
  EXPECT_EQ(second->Programs().GetCounts().loaded, made.compiled);
  EXPECT_EQ(second->Programs().GetCounts().compiled, 0);
  second.reset();

  // Damaged (a byte of the binary changed) and stale (the file of another
  // program: its key is not this one's).
  const std::string litBytes = Read(lit);
  Write(lit, Flipped(litBytes, litBytes.size() - 10));
  Write(ui, litBytes);
  auto third = test::OpenOffscreen(64, 64, why, folder);
  ASSERT_TRUE(third);
  AddScenePass(*third);
  const gl::ProgramCache::Counts again = third->Programs().GetCounts();
  EXPECT_EQ(again.compiled, 2);
  EXPECT_EQ(again.written, 2);
  EXPECT_EQ(again.loaded, made.compiled - 2);
  third.reset();

  auto fourth = test::OpenOffscreen(64, 64, why, folder);
  ASSERT_TRUE(fourth);
  AddScenePass(*fourth);
  EXPECT_EQ(fourth->Programs().GetCounts().loaded, made.compiled) << "both written again, whole";
}

TEST(ProgramCache, ABinaryTheDriverRefusesLeavesNoProgramAndNoErrorBehind) {
  std::string why;
  auto backend = test::OpenOffscreen(64, 64, why);
  if (!backend) GTEST_SKIP() << "no offscreen GL on this machine: " << why;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) GTEST_SKIP() << "this driver keeps no program binaries";
  GLint format = 0;
  glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, &format);
  const std::vector<uint8_t> garbage(4096, 0xab);
  gl::GlProgram program;
  EXPECT_FALSE(program.LoadBinary("garbage", static_cast<GLenum>(format), garbage));
  EXPECT_FALSE(program.Valid());
  EXPECT_FALSE(program.LoadBinary("wrong format", 0x1234, garbage));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace platform
