/*
 * Checks the GRD grid reader. Its input is a raw file of two ints, a 3 x 3 matrix of doubles, and
 * width times height doubles, which are stretched over their range to 0 to 255. GridFile builds
 * such files in the machine's byte order. The hostile cases break the resolution, the matrix or
 * the length of the data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

using namespace r2formatstest;
using testing::HasSubstr;

namespace {

std::string GridFile(int xres, int yres, const std::vector<double>& values) {
  std::string bytes;
  Append(bytes, xres);
  Append(bytes, yres);
  // An identity matrix, with ones at entries 0, 4 and 8.
  for (int i = 0; i < 9; ++i) Append(bytes, i == 0 || i == 4 || i == 8 ? 1.0 : 0.0);
  for (double v : values) Append(bytes, v);
  return bytes;
}

}  // namespace

TEST(R2ImageGRD, ValuesAreStretchedInDoublePrecision) {
  std::string path = TempPath("flat.grd");
  WriteFile(path, GridFile(3, 1, {0.5, 0.5, 0.5}));
  R2Image image;
  // All values equal: no spread, so lo 0 and scale 1.
  ASSERT_EQ(image.Read(path.c_str()), 12);
  // 0.5 times 255 is 127.5, which ends as 127.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(image.Pixel(x, 0)[0], 127);

  std::string ramp = TempPath("ramp.grd");
  WriteFile(ramp, GridFile(2, 2, {0, 1, 2, 3}));
  ASSERT_EQ(image.ReadGRD(ramp.c_str()), 16);
  // Values fill rows from y = 0 upward: (1, 0) holds 1, stretched over 0..3 to 255 / 3 = 85, and
  // (0, 1) holds 2, giving 170.
  EXPECT_EQ(image.Pixel(1, 0)[1], 85);
  EXPECT_EQ(image.Pixel(0, 1)[1], 170);
  EXPECT_EQ(image.Pixel(1, 1)[2], 255);

  // Missing values are left out of the range but coloured like the others.
  std::string gaps = TempPath("gaps.grd");
  WriteFile(gaps, GridFile(2, 1, {-321.0, 2.0}));
  ASSERT_EQ(image.ReadGRD(gaps.c_str()), 8);
  EXPECT_EQ(image.Pixel(0, 0)[0], 0);
  EXPECT_EQ(image.Pixel(1, 0)[0], 255);
}

TEST(R2ImageGRDHostileFiles, AreRefused) {
  std::string good = GridFile(3, 2, {1, 2, 3, 4, 5, 6});
  // The header is 8 + 72 = 80 bytes.
  ExpectEveryTruncationRejected(&R2Image::ReadGRD, ".grd", good, 80);

  std::string data(8 * 6, '\0');
  std::string matrix(72, '\0');
  auto header = [&](int xres, int yres) {
    std::string bytes;
    Append(bytes, xres);
    Append(bytes, yres);
    return bytes + matrix;
  };
  // 8000 x 8000 passes the resolution check and fails only when its 64000000 values are missing;
  // 60000 x 60000 and INT32_MAX squared are refused as resolutions.
  ExpectAllRejected(
      &R2Image::ReadGRD, ".grd",
      {
          {"zero width", header(0, 2) + data, "Unable to read resolution"},
          {"negative height", header(3, -2) + data, "Unable to read resolution"},
          {"huge", header(INT32_MAX, INT32_MAX) + data, "Unable to read resolution"},
          {"over the cap", header(60000, 60000) + data, "Unable to read resolution"},
          {"short matrix", header(3, 2).substr(0, 40), "Unable to read transformation"},
          {"big and short", header(8000, 8000) + data,
           "Unable to read 64000000 grid values from file"},
      });
}
