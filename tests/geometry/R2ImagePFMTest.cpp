/*
 * Checks how R2Image reads PFM files, built in memory as a header text followed by raw floats and
 * read back from temporary paths. A grey PFM comes back as three equal byte channels, stretched
 * over the range of its values, and a read returns four bytes per value. Malformed, oversized and
 * truncated headers must fail with the quoted message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

using namespace r2formatstest;
using testing::HasSubstr;

namespace {

// The header supplies its own line ends, and the floats follow it with no separator.
std::string PfmFile(const std::string& header, const std::vector<float>& values) {
  std::string bytes = header;
  for (float v : values) Append(bytes, v);
  return bytes;
}

}  // namespace

TEST(R2ImagePFM, StretchesContrastOverTheValues) {
  std::string path = TempPath("ramp.pfm");
  WriteFile(path, PfmFile("Pf\n2 2\n-1.0\n", {0, 1, 2, 3}));
  R2Image image;
  ASSERT_EQ(image.Read(path.c_str()), 2 * 8);
  ASSERT_EQ(image.NComponents(), 3);
  // Values 0 to 3 span a range of 3, so each step is 255 / 3 = 85. The first two values in the
  // file fill row y = 0.
  int expected[2][2] = {{0, 85}, {170, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(image.Pixel(x, y)[k], expected[y][x]);

  std::string missing = TempPath("missing.pfm");
  // All three values are equal, so there is no range to stretch. Each pixel is expected as (64,
  // 32, 0), and the read still returns 3 * 4 = 12.
  WriteFile(missing, PfmFile("Pf\n3 1\n1.0\n", {-321.0f, -321.0f, -321.0f}));
  ASSERT_EQ(image.ReadPFM(missing.c_str()), 12);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(image.Pixel(x, 0)[0], 64);
    EXPECT_EQ(image.Pixel(x, 0)[1], 32);
    EXPECT_EQ(image.Pixel(x, 0)[2], 0);
  }

  // Blanks before a token are skipped, a line end may separate tokens.
  std::string spaced = TempPath("spaced.pfm");
  WriteFile(spaced, PfmFile("Pf\n  1\n1 -1\n", {5.0f}));
  ASSERT_EQ(image.ReadPFM(spaced.c_str()), 4);
}

TEST(R2ImagePFMHostileFiles, AreRefused) {
  // Its header text is 3 + 4 + 5 = 12 bytes, the count passed with it.
  std::string good = PfmFile("Pf\n3 2\n-1.0\n", {1, 2, 3, 4, 5, 6});
  ExpectEveryTruncationRejected(&R2Image::ReadPFM, ".pfm", good, 12);

  std::string values(24, '\0');
  // Tokens of more than 128 characters are refused, as are signs, tabs and exponents. A 60000 x
  // 60000 size fails at allocation, while 8000 x 8000 gets past that step and fails on the 24 data
  // bytes.
  ExpectAllRejected(
      &R2Image::ReadPFM, ".pfm",
      {
          {"colour magic", "PF\n3 2\n-1.0\n" + values, "Bad magic keyword in"},
          {"short magic", "Pf", "Bad magic keyword in"},
          {"tab", "Pf\n3\t2\n-1.0\n" + values, "Bad width character \t in"},
          {"letter in height", "Pf\n3 2x\n-1.0\n" + values, "Bad height character x"},
          {"sign in width", "Pf\n-3 2\n-1.0\n" + values, "Bad width character -"},
          {"exponent in scale", "Pf\n3 2\n1e5\n" + values, "Bad endian character e"},
          {"empty width", "Pf\n\n3 2\n" + values, "Error reading width in"},
          {"zero width", "Pf\n0 2\n-1.0\n" + values, "Error reading width in"},
          {"no height", "Pf\n3", "Error reading height in"},
          {"no scale", "Pf\n3 2\n", "Error reading endian in"},
          {"long width", "Pf\n" + std::string(129, '1') + " 2\n-1\n" + values,
           "Error reading width in"},
          {"longest token", "Pf\n" + std::string(300, '2') + " 2\n-1\n" + values,
           "Error reading width in"},
          {"long scale", "Pf\n3 2\n" + std::string(200, '-') + "\n" + values,
           "Error reading endian in"},
          {"overflowing height", "Pf\n3 99999999999999999999999\n-1\n" + values,
           "Error reading height in"},
          {"over the cap", "Pf\n60000 60000\n-1\n" + values, "Unable to allocate values"},
          {"big and short", "Pf\n8000 8000\n-1\n" + values, "read error\n"},
      });
  // A token of 128 characters is still read.
  std::string path = TempPath("long.pfm");
  // 127 zeros and a 3 make a 128-character width whose value is 3, so this is a valid 3 x 2 file
  // returning 24.
  WriteFile(path, "Pf\n" + std::string(127, '0') + "3 2\n-1\n" + values);
  R2Image image;
  EXPECT_EQ(Quietly(nullptr, [&] { return image.ReadPFM(path.c_str()); }), 2 * 12);
}
