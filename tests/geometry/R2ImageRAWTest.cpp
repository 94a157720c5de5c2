/*
 * Checks R2Image's RAW files: a header of four ints (magic, width, height, component count)
 * followed by one float per byte, stored as one plane per component. Round trips keep every byte
 * for one to four components. Reading keeps the low eight bits of each scaled value, and bad
 * headers, oversized sizes and truncations are refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

using namespace r2formatstest;
using testing::HasSubstr;

namespace {

// Four ints make the 16-byte header that the file-size checks below add to the data.
std::string RawHeader(int magic, int width, int height, int ncomponents) {
  std::string bytes;
  Append(bytes, magic);
  Append(bytes, width);
  Append(bytes, height);
  Append(bytes, ncomponents);
  return bytes;
}

}  // namespace

TEST(R2ImageRAW, RoundTripKeepsEveryByteOfEveryComponent) {
  for (int ncomponents = 1; ncomponents <= 4; ++ncomponents) {
    R2Image image(64, 5, ncomponents);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 64; ++x)
        for (int k = 0; k < ncomponents; ++k)
          image.Pixel(x, y)[k] = static_cast<unsigned char>(x * 4 + k + 7 * y);
    std::string path = TempPath(std::to_string(ncomponents) + ".raw");
    // Write and Read both return four bytes per stored value, and there are 64 * 5 * ncomponents
    // values.
    ASSERT_EQ(image.Write(path.c_str()), 64 * 5 * ncomponents * 4);
    EXPECT_EQ(ReadFile(path).size(), 16u + 64 * 5 * ncomponents * 4);
    R2Image read;
    ASSERT_EQ(read.Read(path.c_str()), 64 * 5 * ncomponents * 4);
    ExpectSameImage(read, image);
  }
}

TEST(R2ImageRAW, ValuesKeepTheLowEightBits) {
  std::string path = TempPath("wrap.raw");
  std::string bytes = RawHeader(54321, 4, 1, 1);
  // Each float is multiplied by 255 and truncated: 1.5 gives 382.5 and so 382, and 0.5 gives 127.5
  // and so 127.
  for (float v : {1.5f, 0.5f, -0.004f, 1e30f}) Append(bytes, v);
  WriteFile(path, bytes);
  R2Image image;
  ASSERT_EQ(image.ReadRAW(path.c_str()), 16);
  EXPECT_EQ(image.Pixel(0, 0)[0], 126);  // 382 & 0xff
  EXPECT_EQ(image.Pixel(1, 0)[0], 127);
  EXPECT_EQ(image.Pixel(2, 0)[0], 255);  // (int)(-1.02) is -1
  EXPECT_EQ(image.Pixel(3, 0)[0], 255);  // beyond int: held at its largest value
}

TEST(R2ImageRAW, FileHoldsOnePlanePerComponentBottomRowFirst) {
  // 2 x 2, 2 components: byte = 10 * (component + 1) + 2 * y + x.
  R2Image image(2, 2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 2; ++k)
        image.Pixel(x, y)[k] = static_cast<unsigned char>(10 * (k + 1) + 2 * y + x);
  std::string path = TempPath("planes.raw");
  ASSERT_EQ(image.WriteRAW(path.c_str()), 2 * 2 * 2 * 4);
  std::string expected = RawHeader(54321, 2, 2, 2);
  // The expected order is plane by plane, then row y = 0 first, then x. Each byte is stored as its
  // value divided by 255.
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) Append(expected, (10.0f * (k + 1) + 2 * y + x) / 255.0f);
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(R2ImageRAWHostileFiles, AreRefused) {
  R2Image source = PatternImage(5, 3, 2);
  std::string good = TempPath("good.raw");
  ASSERT_NE(source.WriteRAW(good.c_str()), 0);
  ExpectEveryTruncationRejected(&R2Image::ReadRAW, ".raw", ReadFile(good), 16);

  std::string data(4 * 5 * 3 * 2, '\0');
  // Unlike the PPM and PFM readers, this one refuses a 60000 x 60000 x 4 size and INT32_MAX sizes
  // as invalid headers. A header of 8000 x 8000 x 1 passes and then fails on the 120 data bytes.
  ExpectAllRejected(
      &R2Image::ReadRAW, ".raw",
      {
          {"magic", RawHeader(12345, 5, 3, 2) + data, "Invalid header in raw image file"},
          {"zero width", RawHeader(54321, 0, 3, 2) + data, "Invalid header"},
          {"negative height", RawHeader(54321, 5, -3, 2) + data, "Invalid header"},
          {"no components", RawHeader(54321, 5, 3, 0) + data, "Invalid header"},
          {"five components", RawHeader(54321, 5, 3, 5) + data, "Invalid header"},
          {"huge", RawHeader(54321, INT32_MAX, INT32_MAX, 4) + data, "Invalid header"},
          {"over the cap", RawHeader(54321, 60000, 60000, 4) + data, "Invalid header"},
          {"big and short", RawHeader(54321, 8000, 8000, 1) + data,
           "Unable to read data from raw image file"},
      });
}
