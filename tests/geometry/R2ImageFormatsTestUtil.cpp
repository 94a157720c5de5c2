/*
 * Implements the helpers shared by the format tests: per-test file names in one temporary folder,
 * little-endian byte building, patterned images, whole-buffer image comparison, and the loops that
 * feed hostile or truncated files to a reader. Those loops make a fresh non-empty image for each
 * file, so a failed read must empty it to pass.
 */
#include "R2ImageFormatsTestUtil.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>

namespace r2formatstest {

std::string TempPath(const std::string& name) {
  // One folder for the whole test program, removed when it ends.
  static const vztest::TempDir folder;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string(test->test_suite_name()) + "_" + test->name() + "_" + name;
  // Parameterized test names contain '/', which would otherwise turn part of the name into a
  // subfolder.
  for (char& c : file)
    if (c == '/') c = '_';
  return folder / file;
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int size) {
  // Low byte first: value 54 with size 4 gives 36 00 00 00 in hex, and size 2 drops the upper two
  // bytes.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

R2Image PatternImage(int width, int height, int ncomponents, int seed) {
  R2Image image(width, height, ncomponents);
  // Each value wraps modulo 256; with seed 0, component 2 of pixel (1, 1) gets 31 + 67 + 202 =
  // 300, stored as 44.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < ncomponents; ++k)
        image.Pixel(x, y)[k] = static_cast<unsigned char>(seed + 31 * x + 67 * y + 101 * k);
  return image;
}

void ExpectSameImage(const R2Image& actual, const R2Image& expected) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  ASSERT_EQ(actual.NComponents(), expected.NComponents());
  ASSERT_EQ(actual.RowSize(), expected.RowSize());
  // Stops two empty images from passing with nothing compared.
  ASSERT_FALSE(actual.IsEmpty());
  // Height times RowSize covers the padding bytes; the ASSERT stops this helper at the first
  // mismatch.
  for (int i = 0; i < actual.Height() * actual.RowSize(); ++i)
    ASSERT_EQ(actual.Pixels()[i], expected.Pixels()[i]) << "byte " << i;
}

void ExpectEmpty(const R2Image& image) {
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
}

void ExpectAllRejected(Reader reader, const char* extension,
                       const std::vector<HostileCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    const HostileCase& c = cases[i];
    std::string path = TempPath("hostile" + std::to_string(i) + extension);
    WriteFile(path, c.bytes);
    // A reader called on a non-empty image lets go of the old pixels too.
    R2Image image = PatternImage(3, 3, 3);
    std::string message;
    EXPECT_EQ(Quietly(&message, [&] { return (image.*reader)(path.c_str()); }), 0) << c.name;
    ExpectEmpty(image);
    EXPECT_THAT(message, testing::HasSubstr(c.message)) << c.name;
  }
}

void ExpectEveryTruncationRejected(Reader reader, const char* extension, const std::string& good,
                                   size_t headerSize, size_t end) {
  std::string path = TempPath(std::string("cut") + extension);
  end = std::min(end, good.size());
  for (size_t length = 0; length < end; ++length) {
    // Past the first headerSize + 8 bytes and before the last 8, only every seventh length is
    // tried. For an 86-byte BMP with a 54-byte header this means lengths 0 to 62, then 63, 70 and
    // 77, then 78 to 85.
    if (length > headerSize + 8 && length + 8 < end && length % 7 != 0) continue;
    WriteFile(path, good.substr(0, length));
    R2Image image = PatternImage(2, 2, 3);
    EXPECT_EQ(Quietly(nullptr, [&] { return (image.*reader)(path.c_str()); }), 0)
        << "cut at " << length;
    ExpectEmpty(image);
  }
  WriteFile(path, good);
  R2Image image;
  // The whole file must read, so the failures above come from the cuts.
  EXPECT_NE(Quietly(nullptr, [&] { return (image.*reader)(path.c_str()); }), 0);
}

}  // namespace r2formatstest
