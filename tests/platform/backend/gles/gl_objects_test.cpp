// The CPU side of texture uploads: the mip chain made without the GPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend/gles/gl_objects.h"

namespace platform::gl {
namespace {

TEST(GlObjectsTest, HalvingAveragesEachTwoByTwoAndKeepsASideOfOne) {
  struct Case {
    int width, height, channels;
    std::vector<uint8_t> pixels, expected;
  };
  const Case cases[] = {
      {2, 2, 1, {0, 255, 255, 255}, {191}},                           // (765 + 2) / 4, rounded
      {4, 2, 1, {10, 20, 30, 40, 50, 60, 70, 80}, {35, 55}},
      {3, 3, 1, {1, 2, 9, 3, 4, 9, 9, 9, 9}, {3}},                     // an odd side drops its last texel
      {1, 4, 1, {0, 100, 200, 40}, {50, 120}},                         // a side of one stays one
      {2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 255}, {128, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    HalveImage(c.pixels, c.width, c.height, c.channels, out);
    EXPECT_EQ(out, c.expected) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace platform::gl
