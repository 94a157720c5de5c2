/*
 * Checks PPM reading and writing through temporary files. Binary and text samples round-trip, the
 * header skips comment lines and bounds width, height and maximum, and samples are scaled from the
 * file's maximum to bytes. Bad or truncated files must fail with the quoted message and leave the
 * image empty. ReadPPM returns 1 on success, reads back three components, and puts the file's
 * first pixel row at the top of the image.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

using namespace r2formatstest;
using testing::HasSubstr;

namespace {

// Writes the image in one form and reads it back: the first three
// components of every pixel survive.
void ExpectRoundTrip(int ascii) {
  // Three-component rows of 3, 15 and 18 bytes are padded in memory to 4, 16 and 20, so these
  // widths cover padded rows. Four-component rows need no padding.
  for (int ncomponents : {3, 4})
    for (int width : {1, 5, 6}) {
      R2Image image = PatternImage(width, 3, ncomponents, ascii);
      std::string path =
          TempPath(std::to_string(ncomponents) + "_" + std::to_string(width) + ".ppm");
      // The write returns width * 3 * ncomponents, alpha bytes included, though only three
      // components are read back.
      ASSERT_EQ(image.WritePPM(path.c_str(), ascii), width * 3 * ncomponents);
      R2Image read;
      ASSERT_EQ(read.ReadPPM(path.c_str()), 1);
      ASSERT_EQ(read.NComponents(), 3);
      ASSERT_EQ(read.Width(), width);
      ASSERT_EQ(read.Height(), 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(read.Pixel(x, y)[k], image.Pixel(x, y)[k]) << path;
    }
}

}  // namespace

//////////////////////////////////////////////////////////////////////
// The header: magic line, comments, width, height, maximum value.

TEST(R2ImagePPMHeader, CommentLinesAreSkipped) {
  std::string path = TempPath("comments.ppm");
  WriteFile(path, "P3\n# a comment\n# another\n1 1\n255\n1 2 3\n");
  R2Image image;
  ASSERT_EQ(image.ReadPPM(path.c_str()), 1);
  EXPECT_EQ(image.Pixel(0, 0)[0], 1);
  EXPECT_EQ(image.Pixel(0, 0)[2], 3);
}

TEST(R2ImagePPMHeader, BinaryNeedsTheMagicAloneOnItsLine) {
  std::string path = TempPath("oneline.ppm");
  // One 11-character line holding the whole header, plus three sample bytes, makes 14. The read
  // fails at width and height and leaves the image empty.
  WriteFile(path, std::string("P6 1 1 255\n\x01\x02\x03", 14));
  R2Image image;
  std::string message;
  EXPECT_EQ(Quietly(&message, [&] { return image.ReadPPM(path.c_str()); }), 0);
  EXPECT_EQ(message, "Unable to read width and height in PPM file\n");
  ExpectEmpty(image);
}

TEST(R2ImagePPMHostileFiles, Header) {
  // 45 bytes are 5 x 3 pixels of three one-byte samples, so the small headers here come with their
  // full data.
  std::string data(45, '\x10');
  // 0, -255 and 65536 are refused as maxima, while 65535 is read in a later test. A 60000 x 60000
  // size fails at allocation.
  ExpectAllRejected(
      &R2Image::ReadPPM, ".ppm",
      {
          {"empty", "", "Unable to read magic id"},
          {"grey magic", "P5\n5 3\n255\n" + data, "Bad magic id"},
          {"text grey magic", "P2\n1 1\n255\n1 2 3\n", "Bad magic id"},
          {"no size", "P6\n\n", "Unable to read width and height"},
          {"zero width", "P6\n0 3\n255\n" + data, "Unable to read width and height"},
          {"negative height", "P3\n5 -3\n255\n", "Unable to read width and height"},
          {"overflowing width", "P3\n99999999999999999999 3\n255\n",
           "Unable to read width and height"},
          {"word for width", "P3\nfive 3\n255\n", "Unable to read width and height"},
          {"max zero", "P6\n5 3\n0\n" + data, "Unable to read max_value"},
          {"max negative", "P3\n1 1\n-255\n1 2 3\n", "Unable to read max_value"},
          {"max too big", "P6\n5 3\n65536\n" + data, "Unable to read max_value"},
          {"over the cap", "P6\n60000 60000\n255\n" + data, "Unable to allocate memory"},
          {"comment without end", "P3\n# never ends", "Unable to read width and height"},
      });
}

//////////////////////////////////////////////////////////////////////
// Binary samples ("P6\n").

TEST(R2ImagePPMBinary, RoundTrip) { ExpectRoundTrip(0); }

TEST(R2ImagePPMBinary, SamplesAboveAMaximumOf255TakeTwoBytes) {
  // Most significant byte first.
  std::string wide = TempPath("max65535.ppm");
  std::string bytes = "P6\n1 2\n65535\n";
  // These are the six samples of the 1 x 2 image in file order, each pushed as its high byte and
  // then its low byte.
  for (int v : {65535, 0, 32768, 257, 256, 1}) {
    bytes.push_back(static_cast<char>(v >> 8));
    bytes.push_back(static_cast<char>(v & 0xff));
  }
  WriteFile(wide, bytes);
  R2Image image;
  ASSERT_EQ(image.ReadPPM(wide.c_str()), 1);
  EXPECT_EQ(image.Width(), 1);
  EXPECT_EQ(image.Height(), 2);
  // The first pixel in the file is the top row.
  EXPECT_EQ(image.Pixel(0, 1)[0], 255);
  EXPECT_EQ(image.Pixel(0, 1)[1], 0);
  // Samples scale as v * 255 / 65535 in integers: 32768 gives 127, and because 257 * 255 = 65535,
  // 257 gives exactly 1.
  EXPECT_EQ(image.Pixel(0, 1)[2], 32768 * 255 / 65535);
  EXPECT_EQ(image.Pixel(0, 0)[0], 257 * 255 / 65535);
  EXPECT_EQ(image.Pixel(0, 0)[2], 0);
}

TEST(R2ImagePPMHostileFiles, Binary) {
  R2Image source = PatternImage(5, 3, 3);
  std::string binary = TempPath("good_binary.ppm");
  ASSERT_NE(source.WritePPM(binary.c_str(), 0), 0);
  // 11 is the byte count of a header made of P6, 5 3 and 255 with three line ends.
  ExpectEveryTruncationRejected(&R2Image::ReadPPM, ".ppm", ReadFile(binary), 11);

  std::string data(45, '\x10');
  // The byte 0x20 is 32, which is above the maximum of 15. A maximum of 1000 needs two bytes per
  // sample, so three bytes are too few for one pixel.
  ExpectAllRejected(
      &R2Image::ReadPPM, ".ppm",
      {
          {"big and short binary", "P6\n8000 8000\n255\n" + data, "Unable to read data at"},
          {"binary sample above max", "P6\n1 1\n15\n\x01\x02\x20", "Unable to read data at (0,0)"},
          {"16-bit short", "P6\n1 1\n1000\n\x01\x02\x03", "Unable to read data at (0,0)"},
      });
}

//////////////////////////////////////////////////////////////////////
// Text samples (any other magic line).

TEST(R2ImagePPMText, RoundTrip) { ExpectRoundTrip(1); }

TEST(R2ImagePPMText, LayoutBreaksLinesEveryFourPixels) {
  R2Image image(6, 1, 3);
  // x / 255 * 255 can land just below x, and the conversion truncates. The added 1e-9 makes each
  // red sample come out as exactly x.
  for (int x = 0; x < 6; ++x) image.SetPixelRGB(x, 0, RNRgb(x / 255.0 + 1e-9, 0, 1));
  std::string path = TempPath("six.ppm");
  ASSERT_EQ(image.Write(path.c_str()), 18);
  // Each sample is left-aligned in a field, a line ends after the fourth pixel, and the last line
  // of samples is followed by an empty one.
  EXPECT_EQ(ReadFile(path),
            "P3\n6 1\n255\n"
            "0   0   255  1   0   255  2   0   255  3   0   255  \n"
            "4   0   255  5   0   255  \n"
            "\n");
}

TEST(R2ImagePPMText, SamplesAreScaledFromTheirMaximum) {
  std::string path = TempPath("max15.ppm");
  WriteFile(path, "P3\n2 1\n15\n15 7 0  0 1 14\n");
  R2Image image;
  ASSERT_EQ(image.ReadPPM(path.c_str()), 1);
  EXPECT_EQ(image.Pixel(0, 0)[0], 255);
  // 7 * 255 / 15 is exactly 119, and 15, the maximum, maps to 255.
  EXPECT_EQ(image.Pixel(0, 0)[1], 119);
  EXPECT_EQ(image.Pixel(1, 0)[2], 14 * 255 / 15);
}

TEST(R2ImagePPMHostileFiles, Text) {
  R2Image source = PatternImage(5, 3, 3);
  std::string text = TempPath("good_text.ppm");
  ASSERT_NE(source.WritePPM(text.c_str(), 1), 0);
  // A text file cut within or after its last sample still holds a number there.
  std::string textBytes = ReadFile(text);
  size_t lastSample = textBytes.find_last_of("0123456789");
  // For a tail such as 12 37 and a line end, the first call finds the 7 and the second finds the
  // space before 37. Adding 1 gives the index of the 3.
  lastSample = textBytes.find_last_not_of("0123456789", lastSample) + 1;
  ExpectEveryTruncationRejected(&R2Image::ReadPPM, ".ppm", textBytes, 11, lastSample);

  // A 2 x 1 image holds six samples, and the fifth and sixth belong to pixel (1,0), as the
  // messages report.
  ExpectAllRejected(
      &R2Image::ReadPPM, ".ppm",
      {
          {"big and short text", "P3\n8000 8000\n255\n1 2 3\n", "Unable to read data at"},
          {"text sample above max", "P3\n2 1\n15\n1 2 3 4 5 16\n", "Unable to read data at (1,0)"},
          {"text sample negative", "P3\n1 1\n255\n1 -2 3\n", "Unable to read data at (0,0)"},
          {"text sample overflowing", "P3\n1 1\n255\n1 2 99999999999999999\n",
           "Unable to read data at (0,0)"},
          {"text sample not a number", "P3\n2 1\n255\n1 2 3 4 x 6\n",
           "Unable to read data at (1,0)"},
      });
}
