/*
 * Checks the JPEG reader and writer of R2Image. A smooth colour or grey image must survive a round
 * trip with small error. Files must hold the top row first, so image row 0, the bottom, is the
 * last row in the file. DecodeJpeg and EncodeJpeg call libjpeg directly, as another program would,
 * to check that order without R2Image. A truncated file must be refused with libjpeg's warning
 * plus an error, and corrupt files are expected to end the process with status 1 and libjpeg's
 * message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormatsTestUtil.h"

// libjpeg's headers need FILE declared first.
#include <jpeglib.h>

using namespace r2formatstest;
using testing::HasSubstr;

TEST(R2ImageJPEG, RoundTripIsCloseInColourAndGrey) {
  for (int ncomponents : {1, 3}) {
    // Smooth content survives quality 75 within a few levels.
    R2Image image(33, 17, ncomponents);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 33; ++x)
        for (int k = 0; k < ncomponents; ++k)
          image.Pixel(x, y)[k] = static_cast<unsigned char>(20 + 3 * x + 2 * y + 30 * k);
    std::string path = TempPath(std::to_string(ncomponents) + ".jpg");
    ASSERT_EQ(image.Write(path.c_str()), 1);
    R2Image read;
    ASSERT_EQ(read.Read(path.c_str()), 1);
    ASSERT_EQ(read.Width(), 33);
    ASSERT_EQ(read.Height(), 17);
    ASSERT_EQ(read.NComponents(), ncomponents);
    double error = 0;
    int worst = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 33; ++x)
        for (int k = 0; k < ncomponents; ++k) {
          int d = std::abs(read.Pixel(x, y)[k] - image.Pixel(x, y)[k]);
          error += d;
          worst = std::max(worst, d);
        }
    // The mean absolute error stays under 2 levels per component, and no component is off by 16 or
    // more.
    EXPECT_LT(error / (33 * 17 * ncomponents), 2.0);
    EXPECT_LT(worst, 16);
    // Top and bottom are not swapped.
    EXPECT_LT(read.Pixel(0, 0)[0], read.Pixel(0, 16)[0]);
  }
}

// libjpeg itself, without R2Image, as any other program reads and writes.
namespace {

struct DecodedJpeg {
  int width = 0, height = 0, components = 0;
  std::vector<unsigned char> rows;  // in file order: top row first
};

DecodedJpeg DecodeJpeg(const std::string& path) {
  DecodedJpeg decoded;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives all-zero sizes, which the caller's asserts then catch.
  if (!file) return decoded;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  // With libjpeg's standard error manager, a fatal error prints its message and exits the process
  // instead of returning.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  decoded.width = info.output_width;
  decoded.height = info.output_height;
  decoded.components = info.output_components;
  // Unlike R2Image's padded rows, a decoded row is exactly width times components bytes.
  const size_t stride = static_cast<size_t>(decoded.width) * decoded.components;
  decoded.rows.resize(stride * decoded.height);
  while (info.output_scanline < info.output_height) {
    // output_scanline counts the rows already read, so each row lands at its place in file order.
    JSAMPROW row = decoded.rows.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return decoded;
}

// Writes rows given top row first.
void EncodeJpeg(const std::string& path, int width, int height,
                const std::vector<unsigned char>& rgbRows) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // Ends only this helper, not the calling test.
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults depends on in_color_space, so that must be set first.
  jpeg_set_defaults(&info);
  // Quality 95 keeps the values close enough for the 12-level tolerance below.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgbRows.data()) +
                   static_cast<size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

}  // namespace

TEST(R2ImageJPEG, FilesStoreTheTopRowFirstForOtherPrograms) {
  // Red rises from left to right, green from the bottom row (0) to the top.
  const int width = 32, height = 24;
  R2Image image(width, height, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = image.Pixel(x, y);
      p[0] = static_cast<unsigned char>(8 * x);
      p[1] = static_cast<unsigned char>(10 * y);
      p[2] = 60;
    }
  std::string written = TempPath("written.jpg");
  ASSERT_EQ(image.WriteJPEG(written.c_str()), 1);
  const DecodedJpeg decoded = DecodeJpeg(written);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  ASSERT_EQ(decoded.components, 3);
  // File row 0 must match image row height - 1; with height 24 that is image row 23, whose green
  // is 230.
  for (int fileRow = 0; fileRow < height; ++fileRow)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &decoded.rows[(static_cast<size_t>(fileRow) * width + x) * 3];
      const unsigned char* q = image.Pixel(x, height - 1 - fileRow);
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(p[k], q[k], 12) << "file row " << fileRow << ", x " << x << ", channel " << k;
    }

  // And the other way: a file written top row first lands with its top row
  // in image row height - 1.
  std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 3);
  for (int fileRow = 0; fileRow < height; ++fileRow)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rows[(static_cast<size_t>(fileRow) * width + x) * 3];
      p[0] = static_cast<unsigned char>(8 * x);
      p[1] = static_cast<unsigned char>(10 * fileRow);
      p[2] = 60;
    }
  std::string foreign = TempPath("foreign.jpg");
  EncodeJpeg(foreign, width, height, rows);
  R2Image read;
  ASSERT_EQ(read.ReadJPEG(foreign.c_str()), 1);
  ASSERT_EQ(read.NComponents(), 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = read.Pixel(x, y);
      ASSERT_NEAR(p[0], 8 * x, 12) << x << "," << y;
      // Green counts file rows, so image row y should hold 10 * (23 - y).
      ASSERT_NEAR(p[1], 10 * (height - 1 - y), 12) << x << "," << y;
    }
}

TEST(R2ImageJPEGHostileFiles, TruncatedFileIsAnError) {
  R2Image source = PatternImage(40, 30, 3);
  std::string good = TempPath("good.jpg");
  ASSERT_EQ(source.WriteJPEG(good.c_str()), 1);
  std::string bytes = ReadFile(good);
  std::string path = TempPath("cut.jpg");
  // Keeping three quarters of the bytes cuts the compressed data partway.
  WriteFile(path, bytes.substr(0, bytes.size() * 3 / 4));
  R2Image image = PatternImage(2, 2, 3);
  std::string message;
  // libjpeg's warning and R2Image's own error both go to standard error.
  EXPECT_EQ(Quietly(&message, [&] { return image.ReadJPEG(path.c_str()); }), 0);
  EXPECT_THAT(message, HasSubstr("Premature end of JPEG file"));
  EXPECT_THAT(message, HasSubstr("Error while reading JPEG file"));
  ExpectEmpty(image);
}

TEST(R2ImageJPEGHostileFilesDeathTest, CorruptFileEndsTheProcessWithStatus1) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"not a jpeg", "GIF89a not a jpeg at all", "Not a JPEG file"},
      {"empty", "", "Empty input file"},
      {"header only", "\xff\xd8\xff", "JPEG datastream contains no image"},
  };
  for (const Case& c : cases) {
    std::string path = TempPath(std::string(c.name) + ".jpg");
    WriteFile(path, c.bytes);
    // Each case runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(
        {
          R2Image image;
          image.ReadJPEG(path.c_str());
        },
        testing::ExitedWithCode(1), HasSubstr(c.message))
        << c.name;
  }
}
