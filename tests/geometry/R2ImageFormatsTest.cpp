/*
 * Checks behaviour shared by the formats. Reading into an image leaves an image assigned from it
 * unchanged. Writers refuse component counts their format cannot store, and leave no file behind.
 * Each writer returns 0 with its message when the device is full.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

using namespace r2formatstest;
using testing::HasSubstr;

TEST(R2ImageFormats, ReadingIntoASharedImageLeavesTheOtherCopyAlone) {
  R2Image first = PatternImage(3, 2, 3, 1), second = PatternImage(5, 4, 3, 2);
  std::string path = TempPath("second.bmp");
  ASSERT_EQ(second.Write(path.c_str()), 1);
  R2Image header;
  // header takes first's contents before first is read into; afterwards the two must hold separate
  // pixels with the old pattern kept in header.
  header = first;
  ASSERT_EQ(first.Read(path.c_str()), 1);
  ExpectSameImage(first, second);
  ExpectSameImage(header, PatternImage(3, 2, 3, 1));
  EXPECT_FALSE(header.SharesPixelsWith(first));
}

//////////////////////////////////////////////////////////////////////
// Writers that are given what they cannot write.

TEST(R2ImageFormats, WritersRejectComponentCountsTheyCannotHold) {
  struct Case {
    const char* extension;
    int ncomponents;
  } cases[] = {{".bmp", 1}, {".bmp", 2}, {".bmp", 4}, {".ppm", 1}, {".ppm", 2},
               {".jpg", 2}, {".jpg", 4}, {".bmp", 0}, {".raw", 0}};
  // Each pairing is one the writer for that extension cannot store; 0 components is tried on both
  // the BMP and the raw writer.
  for (const Case& c : cases) {
    R2Image image = PatternImage(5, 3, c.ncomponents);
    std::string path = TempPath(std::to_string(c.ncomponents) + c.extension);
    std::string message;
    EXPECT_EQ(Quietly(&message, [&] { return image.Write(path.c_str()); }), 0) << path;
    EXPECT_THAT(message, HasSubstr("components")) << path;
    // A refused write must not create even an empty file.
    EXPECT_FALSE(std::ifstream(path).good()) << path;
  }
  R2Image empty;
  std::string message;
  EXPECT_EQ(Quietly(&message, [&] { return empty.Write(TempPath("empty.raw").c_str()); }), 0);
  EXPECT_THAT(message, HasSubstr("empty image"));
}

TEST(R2ImageFormats, WriteErrorsAreReported) {
  // Writes to /dev/full fail for lack of space, so each writer's error path runs without filling a
  // disk; systems without the device skip the test.
  if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full";
  R2Image colour = PatternImage(7, 5, 3), grey = PatternImage(7, 5, 1);
  struct Case {
    const char* name;
    std::function<int()> write;
    const char* message;
  } cases[] = {
      {"bmp", [&] { return colour.WriteBMP("/dev/full"); }, "Error while writing BMP file"},
      {"ppm text", [&] { return colour.WritePPM("/dev/full", 1); }, "Error while writing PPM file"},
      {"ppm binary", [&] { return colour.WritePPM("/dev/full", 0); },
       "Error while writing PPM file"},
      {"jpeg", [&] { return colour.WriteJPEG("/dev/full"); }, "Error while writing JPEG file"},
      {"grey jpeg", [&] { return grey.WriteJPEG("/dev/full"); }, "Error while writing JPEG file"},
      {"raw", [&] { return grey.WriteRAW("/dev/full"); },
       "Unable to write data to raw image file /dev/full"},
  };
  // Besides returning the writer's result, Quietly checks that any captured message ends with a
  // newline.
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(Quietly(&message, c.write), 0) << c.name;
    EXPECT_THAT(message, HasSubstr(c.message)) << c.name;
  }
}
