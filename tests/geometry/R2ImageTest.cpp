/*
 * Checks R2Image in memory, with files only where reading fails or an extension picks the format.
 * Buffers are zero-filled rows padded to four bytes. Copy construction duplicates a buffer, while
 * assignment shares it, and a shared buffer outlives whichever image lets go of it first. Pixel
 * access converts between bytes and RGB by truncation with no clamping, and arithmetic runs over
 * every byte, padding included.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "R2Image.h"

#include <GL/gl.h>

using testing::HasSubstr;

namespace {

// A w x h image whose every byte, padding included, differs from its
// neighbours' (so a shifted or transposed copy shows).
R2Image PatternImage(int width, int height, int ncomponents, int seed = 0) {
  R2Image image(width, height, ncomponents);
  // Height * RowSize covers the padding bytes too.
  for (int i = 0; i < image.Height() * image.RowSize(); ++i)
    image.Pixels()[i] = static_cast<unsigned char>(i * 7 + seed);
  return image;
}

bool SameBytes(const R2Image& a, const R2Image& b) {
  // Sizes are compared first so that the byte loop stays inside both buffers.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.NComponents() != b.NComponents() ||
      a.RowSize() != b.RowSize())
    return false;
  for (int i = 0; i < a.Height() * a.RowSize(); ++i)
    if (a.Pixels()[i] != b.Pixels()[i]) return false;
  return true;
}

}  // namespace

TEST(R2Image, RowsArePaddedToFourBytes) {
  // RowSize is width * ncomponents rounded up to a multiple of 4: 5 * 3 = 15 gives 16, 3 * 2 = 6
  // gives 8, and 6 * 3 = 18 gives 20.
  struct Case {
    int width, height, ncomponents, rowsize;
  } cases[] = {{5, 2, 3, 16}, {4, 2, 1, 4}, {1, 1, 1, 4}, {3, 1, 2, 8},
               {7, 5, 4, 28}, {1, 3, 3, 4}, {6, 1, 3, 20}};
  for (const Case& c : cases) {
    R2Image image(c.width, c.height, c.ncomponents);
    EXPECT_EQ(image.RowSize(), c.rowsize) << c.width << "x" << c.ncomponents;
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    EXPECT_EQ(image.NComponents(), c.ncomponents);
    for (int i = 0; i < c.height * c.rowsize; ++i) ASSERT_EQ(image.Pixels()[i], 0);
  }
}

TEST(R2Image, EmptyImagesHaveNoBuffer) {
  R2Image none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.Width(), 0);
  EXPECT_EQ(none.Height(), 0);
  EXPECT_EQ(none.NComponents(), 0);
  EXPECT_EQ(none.RowSize(), 0);
  // A zero height or width makes an empty image, yet the row size is still computed, with 5 * 3
  // rounding up to 16.
  R2Image flat(5, 0, 3), thin(0, 4, 3);
  EXPECT_TRUE(flat.IsEmpty());
  EXPECT_TRUE(thin.IsEmpty());
  EXPECT_EQ(flat.RowSize(), 16);
  R2Image copy(flat);
  // Arithmetic between empty images is only expected to return and leave them empty.
  flat.Add(copy);
  flat.Subtract(copy);
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(R2Image, DataConstructorAndCopyConstructorCopyEveryByte) {
  R2Image original = PatternImage(5, 3, 3);
  R2Image fromData(5, 3, 3, original.Pixels());
  R2Image copy(original);
  EXPECT_TRUE(SameBytes(fromData, original));
  EXPECT_TRUE(SameBytes(copy, original));
  // Unlike assignment below, copy construction gives the copy its own buffer, so changing one
  // leaves the other alone.
  EXPECT_FALSE(copy.SharesPixelsWith(original));
  copy.Pixels()[0] ^= 0xff;
  EXPECT_NE(copy.Pixels()[0], original.Pixels()[0]);
}

// The deformers keep a header copy that sees the shared image's pixels. The
// buffer must outlive whichever image lets go of it first.
TEST(R2Image, AssignmentSharesPixelsSafely) {
  R2Image* source = new R2Image(PatternImage(3, 2, 3));
  R2Image header;
  header = *source;
  EXPECT_TRUE(header.SharesPixelsWith(*source));
  EXPECT_EQ(header.Pixels(), source->Pixels());
  source->Pixels()[4] = 99;
  EXPECT_EQ(header.Pixels()[4], 99);

  // Reading into the source (here: a failed read) leaves the copy's pixels alive.
  testing::internal::CaptureStderr();
  // A name with no extension makes Read fail and empties the source, but header keeps the shared
  // buffer.
  EXPECT_EQ(source->Read("no-extension"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(source->IsEmpty());
  EXPECT_EQ(header.Pixels()[4], 99);
  EXPECT_EQ(header.Width(), 3);

  // The source going away leaves the copy whole; the copy releases last.
  *source = header;
  delete source;
  EXPECT_EQ(header.Pixels()[4], 99);
  R2Image chain;
  chain = header;
  // Replacing header with an empty image drops its hold, and chain, assigned from it, still keeps
  // the buffer alive.
  header = R2Image();
  EXPECT_EQ(chain.Pixels()[4], 99);
}

TEST(R2Image, MovingLeavesTheSourceEmpty) {
  R2Image source = PatternImage(3, 2, 4);
  const unsigned char* buffer = source.Pixels();
  // The move hands over the buffer itself rather than a copy, and zeroes the source's sizes.
  R2Image moved(std::move(source));
  EXPECT_EQ(moved.Pixels(), buffer);
  EXPECT_EQ(moved.Width(), 3);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(source.Width(), 0);
  EXPECT_EQ(source.RowSize(), 0);
  R2Image target(1, 1, 1);
  target = std::move(moved);
  EXPECT_EQ(target.Pixels(), buffer);
  EXPECT_EQ(target.NComponents(), 4);
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.Height(), 0);
}

TEST(R2Image, GLPixelFormatFollowsTheComponentCount) {
  const struct {
    int ncomponents;
    unsigned int format;
  } cases[] = {{1, GL_LUMINANCE}, {2, GL_LUMINANCE_ALPHA}, {3, GL_RGB}, {4, GL_RGBA}};
  for (const auto& c : cases) EXPECT_EQ(R2Image(2, 2, c.ncomponents).GLPixelFormat(), c.format);
  // An empty image has no component count to map, so it gives 0.
  EXPECT_EQ(R2Image().GLPixelFormat(), 0u);
}

TEST(R2Image, PixelRGBReadsGreyOrColourAndIgnoresAlpha) {
  R2Image grey(2, 2, 1), greyAlpha(2, 2, 2), rgb(2, 2, 3), rgba(2, 2, 4), none(2, 2, 0);
  grey.Pixel(1, 1)[0] = 51;
  greyAlpha.Pixel(1, 0)[0] = 200;
  greyAlpha.Pixel(1, 0)[1] = 17;
  unsigned char colour[4] = {10, 20, 30, 40};
  for (int k = 0; k < 3; ++k) rgb.Pixel(0, 1)[k] = colour[k];
  for (int k = 0; k < 4; ++k) rgba.Pixel(1, 1)[k] = colour[k];
  // Images with one or two components are grey: the first byte fills all three channels and the
  // second byte is ignored.
  EXPECT_EQ(grey.PixelRGB(1, 1), RNRgb(51 / 255.0, 51 / 255.0, 51 / 255.0));
  EXPECT_EQ(greyAlpha.PixelRGB(1, 0), RNRgb(200 / 255.0, 200 / 255.0, 200 / 255.0));
  EXPECT_EQ(rgb.PixelRGB(0, 1), RNRgb(10 / 255.0, 20 / 255.0, 30 / 255.0));
  EXPECT_EQ(rgba.PixelRGB(1, 1), RNRgb(10 / 255.0, 20 / 255.0, 30 / 255.0));
  // An untouched pixel and an image with no components both read as black.
  EXPECT_EQ(rgb.PixelRGB(1, 1), RNblack_rgb);
  EXPECT_EQ(none.PixelRGB(0, 0), RNblack_rgb);
}

TEST(R2Image, SetPixelRGBTruncatesEachComponent) {
  // Grey stores (0.3 r + 0.59 g + 0.11 b) * 255, and alpha is set to 255. For (2.0, -0.1, 1.5),
  // 510 keeps 254, -25.5 truncates to -25 and is stored as 231, and 382.5 gives 382, stored as
  // 126.
  struct Case {
    int ncomponents;
    RNRgb colour;
    std::vector<int> bytes;
  } cases[] = {
      // The weighted grey sum of white is 0.9999999999999999: truncated to 254.
      {1, RNwhite_rgb, {254}},
      {2, RNwhite_rgb, {254, 255}},
      {1,
       RNRgb(0.2, 0.4, 0.6),
       {static_cast<int>(((0.3 * 0.2 + 0.59 * 0.4) + 0.11 * 0.6) * 255.0)}},
      {3, RNwhite_rgb, {255, 255, 255}},
      {3, RNRgb(0.5, 0.5, 0.5), {127, 127, 127}},
      {4, RNRgb(1.0, 0.0, 0.5), {255, 0, 127, 255}},
      // Nothing clamps: the low 8 bits of the truncated value are kept.
      {3, RNRgb(2.0, -0.1, 1.5), {254, 256 - 25, 126}},
  };
  for (const Case& c : cases) {
    R2Image image(3, 2, c.ncomponents);
    image.SetPixelRGB(2, 1, c.colour);
    for (size_t k = 0; k < c.bytes.size(); ++k)
      EXPECT_EQ(image.Pixel(2, 1)[k], c.bytes[k]) << c.ncomponents << " components, byte " << k;
    // The neighbouring pixel stays 0, so only (2, 1) is written.
    EXPECT_EQ(image.Pixel(1, 1)[0], 0);
  }
  R2Image none(2, 2, 0);
  none.SetPixelRGB(0, 0, RNwhite_rgb);  // nothing to change, nothing touched
}

TEST(R2Image, SetThenGetRoundTripsEveryByteValue) {
  R2Image image(256, 1, 3);
  for (int v = 0; v < 256; ++v) image.Pixel(v, 0)[1] = static_cast<unsigned char>(v);
  R2Image copy(256, 1, 3);
  // byte / 255 * 255 may land just below the integer; the conversion truncates.
  int exact = 0;
  for (int v = 0; v < 256; ++v) {
    copy.SetPixelRGB(v, 0, image.PixelRGB(v, 0));
    // Each byte comes back equal or one lower, and more than 200 of the 256 come back exact.
    EXPECT_LE(v - copy.Pixel(v, 0)[1], 1);
    exact += copy.Pixel(v, 0)[1] == v;
  }
  EXPECT_GT(exact, 200);
}

TEST(R2Image, AddSaturatesAndSubtractCentresOn128) {
  R2Image a = PatternImage(5, 3, 3, 1), b = PatternImage(5, 3, 3, 200);
  R2Image sum(a), difference(a), self(a);
  // With x = 100 and y = 200 the sum clamps to 255 and the difference is 100 + 128 - 200 = 28.
  // With x = 10 the difference would be -62, which clamps to 0.
  sum.Add(b);
  difference.Subtract(b);
  self.Subtract(self);
  for (int i = 0; i < a.Height() * a.RowSize(); ++i) {
    int x = a.Pixels()[i], y = b.Pixels()[i];
    ASSERT_EQ(sum.Pixels()[i], std::min(x + y, 255));
    ASSERT_EQ(difference.Pixels()[i], std::max(0, std::min(255, x + 128 - y)));
    ASSERT_EQ(self.Pixels()[i], 128);  // padding included
  }
}

TEST(R2ImageDeathTest, ArithmeticOnMismatchedSizesStops) {
  R2Image a(4, 2, 3), b(4, 3, 3);
  // Mismatched sizes trip an assertion whose text names the height and row size checks.
  EXPECT_DEATH(a.Add(b), "height == image.height && rowsize == image.rowsize");
}

// Extension matching is case-sensitive, so .JPG is unknown. Writing knows no png, pfm or grd, and
// tif or tiff is refused for both reading and writing.
TEST(R2Image, ExtensionChoosesTheFormat) {
  struct Case {
    const char* name;
    bool write;
    const char* message;
  } cases[] = {
      {"picture", false, "Input file has no extension (e.g., .jpg).\n"},
      {"picture", true, "Input file has no extension (e.g., .jpg).\n"},
      {"picture.JPG", false, "Unrecognized image file extension"},
      {"picture.png", true, "Unrecognized image file extension"},
      {"picture.pfm", true, "Unrecognized image file extension"},
      {"picture.grd", true, "Unrecognized image file extension"},
      {"picture.tiff", false, "TIFF not supported"},
      {"picture.tif", true, "TIFF not supported"},
      // The extension only has to begin with a known one.
      {"/nonexistent/picture.bmpx", false, "Unable to open image file: /nonexistent/picture.bmpx"},
      {"/nonexistent/picture.ppm", true, "Unable to open image file: /nonexistent/picture.ppm"},
      {"/nonexistent/picture.pfm", false, "Unable to open image: /nonexistent/picture.pfm\n"},
      {"/nonexistent/picture.jpeg", false, "Unable to open image file: /nonexistent/picture.jpeg"},
      {"/nonexistent/picture.raw", true, "Unable to open raw image file /nonexistent/picture.raw"},
      {"/nonexistent/picture.grd", false, "Unable to open file /nonexistent/picture.grd"},
      // A '.' in a directory counts when the file name has none.
      {"/nonexistent.d/picture", false, "Unrecognized image file extension"},
  };
  R2Image image(3, 3, 3);
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    R2Image target;
    // Reads go into a fresh target so that a failed read can be seen to leave it empty.
    int result = c.write ? image.Write(c.name) : target.Read(c.name);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_THAT(message, HasSubstr(c.message)) << c.name;
    // Whole lines: the caller's next message starts on a line of its own.
    EXPECT_TRUE(!message.empty() && message.back() == '\n') << c.name;
    EXPECT_TRUE(target.IsEmpty());
  }
}

TEST(R2Image, FileNameConstructorLeavesAnEmptyImageOnFailure) {
  testing::internal::CaptureStderr();
  // The constructor reports the failed open on the error stream and leaves all sizes at 0.
  R2Image image("/nonexistent/picture.bmp");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Unable to open image file"));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
}
