/*
 * Checks the BMP reader and writer of R2Image. Files written and read back must match byte for
 * byte, and the written header and padded rows must have the expected layout. Files laid out
 * differently (zero data size, top-down rows, a gap before the pixels) must still be read.
 * BmpHeader builds hand-made 54-byte headers, so each hostile file is wrong in one field and must
 * be refused with its own message, leaving the image empty.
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

// A BMP file header as ReadBMP sees it.
std::string BmpHeader(int32_t width, int32_t height, int bitsPerPixel = 24, int compression = 0,
                      uint32_t dataSize = 0, uint32_t offset = 54, const char* signature = "BM") {
  // Exactly two bytes are taken, so each test signature differs from "BM" in one or both of them.
  std::string bytes(signature, 2);
  // The file-size field and the reserved field stay 0 in every header built here.
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, offset, 4);
  AppendLittleEndian(bytes, 40, 4);
  // Negative widths and heights keep their two's-complement bits, so -5 is stored as 0xFFFFFFFB
  // and INT32_MIN as 0x80000000.
  AppendLittleEndian(bytes, static_cast<uint32_t>(width), 4);
  AppendLittleEndian(bytes, static_cast<uint32_t>(height), 4);
  AppendLittleEndian(bytes, 1, 2);
  AppendLittleEndian(bytes, bitsPerPixel, 2);
  AppendLittleEndian(bytes, compression, 4);
  AppendLittleEndian(bytes, dataSize, 4);
  // The last four 4-byte fields stay 0, bringing the header to 14 + 40 = 54 bytes, just where the
  // default offset points.
  for (int i = 0; i < 4; ++i) AppendLittleEndian(bytes, 0, 4);
  return bytes;
}

}  // namespace

TEST(R2ImageBMP, RoundTripKeepsEveryByteAndZeroPadding) {
  // Widths 1, 2, 5 and 7 give 3, 6, 15 and 21 bytes of pixels per row, so the rows need 1, 2, 1
  // and 3 bytes of padding to reach a multiple of 4.
  for (int width : {1, 2, 5, 7}) {
    R2Image image = PatternImage(width, 3, 3, width);
    std::string path = TempPath("w" + std::to_string(width) + ".bmp");
    ASSERT_EQ(image.Write(path.c_str()), 1);
    R2Image read;
    ASSERT_EQ(read.Read(path.c_str()), 1);
    ExpectSameImage(read, image);
  }
}

TEST(R2ImageBMP, HeaderAndRowLayout) {
  R2Image image = PatternImage(5, 2, 3);
  std::string path = TempPath("five.bmp");
  ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
  std::string file = ReadFile(path);
  // Five pixels of 3 bytes make 15, padded to 16, so two rows after the 54-byte header make 86
  // bytes.
  ASSERT_EQ(file.size(), 54u + 2 * 16);
  EXPECT_EQ(file.substr(0, 2), "BM");
  auto field = [&](int offset, int size) {
    uint32_t v = 0;
    // Builds a little-endian field from its highest byte down; the file-size bytes 56 00 00 00
    // (hex) give 86.
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[offset + i]);
    return v;
  };
  EXPECT_EQ(field(2, 4), 54u + 32);
  EXPECT_EQ(field(10, 4), 54u);
  EXPECT_EQ(field(14, 4), 40u);
  EXPECT_EQ(field(18, 4), 5u);
  EXPECT_EQ(field(22, 4), 2u);
  EXPECT_EQ(field(26, 2), 1u);
  EXPECT_EQ(field(28, 2), 24u);
  // The data-size field counts the padding: 2 rows of 16 bytes.
  EXPECT_EQ(field(34, 4), 32u);
  EXPECT_EQ(field(38, 4), 2925u);
  EXPECT_EQ(field(42, 4), 2925u);
  // Bottom row first, blue green red, 15 bytes of pixels and 1 of padding.
  for (int y = 0; y < 2; ++y) {
    const char* row = file.data() + 54 + 16 * y;
    for (int x = 0; x < 5; ++x) {
      // Only the first and third bytes are checked, which is enough to tell a swapped channel
      // order; the file row at 54 + 16 * y is compared with image row y.
      EXPECT_EQ(static_cast<unsigned char>(row[3 * x]), image.Pixel(x, y)[2]);
      EXPECT_EQ(static_cast<unsigned char>(row[3 * x + 2]), image.Pixel(x, y)[0]);
    }
    EXPECT_EQ(row[15], 0);
  }
}

TEST(R2ImageBMP, WithoutDataSizeAndTopDownRowsIsRead) {
  R2Image image = PatternImage(3, 2, 3);
  std::string path = TempPath("source.bmp");
  ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
  // The 24 bytes after the header are two rows of 9 pixel bytes and 3 padding bytes, reused below
  // under hand-made headers.
  std::string pixels = ReadFile(path).substr(54);

  // A data-size field of 0 is allowed for uncompressed data.
  std::string zeroSize = TempPath("zero.bmp");
  // Same as the written header except for the data-size field.
  WriteFile(zeroSize, BmpHeader(3, 2, 24, 0, 0) + pixels);
  R2Image read;
  ASSERT_EQ(read.ReadBMP(zeroSize.c_str()), 1);
  ExpectSameImage(read, image);

  // A negative height stores the top row first; a larger offset skips bytes.
  std::string topDown = TempPath("topdown.bmp");
  // The offset of 58 leaves the four bytes "gap!" between header and pixels, and the two 12-byte
  // rows are swapped so image row 1 comes first.
  WriteFile(topDown,
            BmpHeader(3, -2, 24, 0, 24, 58) + "gap!" + pixels.substr(12) + pixels.substr(0, 12));
  // Reads a second time into the image that already holds the first result.
  ASSERT_EQ(read.ReadBMP(topDown.c_str()), 1);
  ExpectSameImage(read, image);
}

TEST(R2ImageBMPHostileFiles, AreRefused) {
  R2Image source = PatternImage(5, 3, 3);
  std::string good = TempPath("good.bmp");
  ASSERT_EQ(source.WriteBMP(good.c_str()), 1);
  // Every prefix of the 102-byte file (54 + 3 rows of 16) must be refused.
  ExpectEveryTruncationRejected(&R2Image::ReadBMP, ".bmp", ReadFile(good), 54);

  // 48 bytes are the three padded 16-byte rows of a 5 x 3 image.
  std::string pixels(48, '\x11');
  // 8000 x 8000 passes the size check and fails only because its rows are missing, while 60000 x
  // 60000 and the overflowing sizes must be refused before any reading. The data size of 16 is
  // ignored for a height of 4, which needs 64 bytes.
  ExpectAllRejected(
      &R2Image::ReadBMP, ".bmp",
      {
          // One wrong byte is enough.
          {"signature", BmpHeader(5, 3, 24, 0, 48, 54, "XY") + pixels, "Bad signature"},
          {"signature BX", BmpHeader(5, 3, 24, 0, 48, 54, "BX") + pixels, "Bad signature"},
          {"signature XM", BmpHeader(5, 3, 24, 0, 48, 54, "XM") + pixels, "Bad signature"},
          {"signature MB", BmpHeader(5, 3, 24, 0, 48, 54, "MB") + pixels, "Bad signature"},
          {"8 bits", BmpHeader(5, 3, 8) + pixels, "Unsupported BMP file"},
          {"32 bits", BmpHeader(5, 3, 32) + pixels, "Unsupported BMP file"},
          {"rle", BmpHeader(5, 3, 24, 1) + pixels, "Unsupported BMP file"},
          {"zero width", BmpHeader(0, 3) + pixels, "Invalid image size"},
          {"negative width", BmpHeader(-5, 3) + pixels, "Invalid image size"},
          {"zero height", BmpHeader(5, 0) + pixels, "Invalid image size"},
          {"most negative height", BmpHeader(5, INT32_MIN) + pixels, "Invalid image size"},
          {"huge", BmpHeader(INT32_MAX, INT32_MAX) + pixels, "Invalid image size"},
          {"over the cap", BmpHeader(60000, 60000) + pixels, "Invalid image size"},
          // The data-size field lies: the rows decide, and they are missing.
          {"lying data size", BmpHeader(5, 4, 24, 0, 16) + pixels, "Error while reading"},
          {"big and short", BmpHeader(8000, 8000) + pixels, "Error while reading"},
          {"offset in header", BmpHeader(5, 3, 24, 0, 48, 10) + pixels, "Error while reading"},
          {"offset past end", BmpHeader(5, 3, 24, 0, 48, 0x7fffffff) + pixels,
           "Error while reading"},
      });
}
