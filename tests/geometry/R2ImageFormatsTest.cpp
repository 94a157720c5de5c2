#include <gmock/gmock.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "R2Image.h"

// libjpeg's headers need FILE declared first.
#include <jpeglib.h>

using testing::HasSubstr;

namespace {

std::vector<std::string>& TempFiles() {
  static std::vector<std::string> files;
  return files;
}

// A file in the test's temporary directory, named after the running test and
// the process, so that tests running side by side (also from other checkouts)
// never share one.
std::string TempPath(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string path = testing::TempDir() + "r2image_" + std::to_string(getpid()) + "_" +
                     test->test_suite_name() + "_" + test->name() + "_" + name;
  for (size_t i = testing::TempDir().size(); i < path.size(); ++i)
    if (path[i] == '/') path[i] = '_';
  TempFiles().push_back(path);
  return path;
}

// Removes the files the tests made when the test program ends.
class RemoveTempFiles : public testing::Environment {
 public:
  void TearDown() override {
    for (const std::string& path : TempFiles()) std::remove(path.c_str());
  }
};
testing::Environment* const removeTempFiles =
    testing::AddGlobalTestEnvironment(new RemoveTempFiles);

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
void Append(std::string& bytes, T value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Distinct bytes in every pixel component; the padding stays 0.
R2Image PatternImage(int width, int height, int ncomponents, int seed = 0) {
  R2Image image(width, height, ncomponents);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < ncomponents; ++k)
        image.Pixel(x, y)[k] = static_cast<unsigned char>(seed + 31 * x + 67 * y + 101 * k);
  return image;
}

// Every byte of both buffers, padding included.
void ExpectSameImage(const R2Image& actual, const R2Image& expected) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  ASSERT_EQ(actual.NComponents(), expected.NComponents());
  ASSERT_EQ(actual.RowSize(), expected.RowSize());
  ASSERT_FALSE(actual.IsEmpty());
  for (int i = 0; i < actual.Height() * actual.RowSize(); ++i)
    ASSERT_EQ(actual.Pixels()[i], expected.Pixels()[i]) << "byte " << i;
}

void ExpectEmpty(const R2Image& image) {
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
}

// Runs a reader or writer with standard error captured.
template <typename Operation>
int Quietly(std::string* message, Operation operation) {
  testing::internal::CaptureStderr();
  int result = operation();
  std::string text = testing::internal::GetCapturedStderr();
  if (message) *message = text;
  return result;
}

// A BMP file header as ReadBMP sees it.
std::string BmpHeader(int32_t width, int32_t height, int bitsPerPixel = 24, int compression = 0,
                      uint32_t dataSize = 0, uint32_t offset = 54, const char* signature = "BM") {
  std::string bytes(signature, 2);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, offset, 4);
  AppendLittleEndian(bytes, 40, 4);
  AppendLittleEndian(bytes, static_cast<uint32_t>(width), 4);
  AppendLittleEndian(bytes, static_cast<uint32_t>(height), 4);
  AppendLittleEndian(bytes, 1, 2);
  AppendLittleEndian(bytes, bitsPerPixel, 2);
  AppendLittleEndian(bytes, compression, 4);
  AppendLittleEndian(bytes, dataSize, 4);
  for (int i = 0; i < 4; ++i) AppendLittleEndian(bytes, 0, 4);
  return bytes;
}

std::string RawHeader(int magic, int width, int height, int ncomponents) {
  std::string bytes;
  Append(bytes, magic);
  Append(bytes, width);
  Append(bytes, height);
  Append(bytes, ncomponents);
  return bytes;
}

std::string GridFile(int xres, int yres, const std::vector<double>& values) {
  std::string bytes;
  Append(bytes, xres);
  Append(bytes, yres);
  for (int i = 0; i < 9; ++i) Append(bytes, i == 0 || i == 4 || i == 8 ? 1.0 : 0.0);
  for (double v : values) Append(bytes, v);
  return bytes;
}

std::string PfmFile(const std::string& header, const std::vector<float>& values) {
  std::string bytes = header;
  for (float v : values) Append(bytes, v);
  return bytes;
}

}  // namespace

//////////////////////////////////////////////////////////////////////
// Round trips through every writer and back through its reader.

TEST(R2ImageFormats, BmpRoundTripKeepsEveryByteAndZeroPadding) {
  for (int width : {1, 2, 5, 7}) {
    R2Image image = PatternImage(width, 3, 3, width);
    std::string path = TempPath("w" + std::to_string(width) + ".bmp");
    ASSERT_EQ(image.Write(path.c_str()), 1);
    R2Image read;
    ASSERT_EQ(read.Read(path.c_str()), 1);
    ExpectSameImage(read, image);
  }
}

TEST(R2ImageFormats, BmpHeaderAndRowLayout) {
  R2Image image = PatternImage(5, 2, 3);
  std::string path = TempPath("five.bmp");
  ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
  std::string file = ReadFile(path);
  ASSERT_EQ(file.size(), 54u + 2 * 16);
  EXPECT_EQ(file.substr(0, 2), "BM");
  auto field = [&](int offset, int size) {
    uint32_t v = 0;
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
  EXPECT_EQ(field(34, 4), 32u);
  EXPECT_EQ(field(38, 4), 2925u);
  EXPECT_EQ(field(42, 4), 2925u);
  // Bottom row first, blue green red, 15 bytes of pixels and 1 of padding.
  for (int y = 0; y < 2; ++y) {
    const char* row = file.data() + 54 + 16 * y;
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(static_cast<unsigned char>(row[3 * x]), image.Pixel(x, y)[2]);
      EXPECT_EQ(static_cast<unsigned char>(row[3 * x + 2]), image.Pixel(x, y)[0]);
    }
    EXPECT_EQ(row[15], 0);
  }
}

TEST(R2ImageFormats, BmpWithoutDataSizeAndTopDownRowsIsRead) {
  R2Image image = PatternImage(3, 2, 3);
  std::string path = TempPath("source.bmp");
  ASSERT_EQ(image.WriteBMP(path.c_str()), 1);
  std::string pixels = ReadFile(path).substr(54);

  // A data-size field of 0 is allowed for uncompressed data.
  std::string zeroSize = TempPath("zero.bmp");
  WriteFile(zeroSize, BmpHeader(3, 2, 24, 0, 0) + pixels);
  R2Image read;
  ASSERT_EQ(read.ReadBMP(zeroSize.c_str()), 1);
  ExpectSameImage(read, image);

  // A negative height stores the top row first; a larger offset skips bytes.
  std::string topDown = TempPath("topdown.bmp");
  WriteFile(topDown,
            BmpHeader(3, -2, 24, 0, 24, 58) + "gap!" + pixels.substr(12) + pixels.substr(0, 12));
  ASSERT_EQ(read.ReadBMP(topDown.c_str()), 1);
  ExpectSameImage(read, image);
}

TEST(R2ImageFormats, PpmRoundTripInBothForms) {
  for (int ascii : {0, 1})
    for (int ncomponents : {3, 4})
      for (int width : {1, 5, 6}) {
        R2Image image = PatternImage(width, 3, ncomponents, ascii);
        std::string path = TempPath(std::to_string(ascii) + "_" + std::to_string(ncomponents) +
                                    "_" + std::to_string(width) + ".ppm");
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

TEST(R2ImageFormats, PpmTextLayoutBreaksLinesEveryFourPixels) {
  R2Image image(6, 1, 3);
  for (int x = 0; x < 6; ++x) image.SetPixelRGB(x, 0, RNRgb(x / 255.0 + 1e-9, 0, 1));
  std::string path = TempPath("six.ppm");
  ASSERT_EQ(image.Write(path.c_str()), 18);
  EXPECT_EQ(ReadFile(path),
            "P3\n6 1\n255\n"
            "0   0   255  1   0   255  2   0   255  3   0   255  \n"
            "4   0   255  5   0   255  \n"
            "\n");
}

TEST(R2ImageFormats, PpmSamplesAreScaledFromTheirMaximum) {
  std::string path = TempPath("max15.ppm");
  WriteFile(path, "P3\n# a comment\n# another\n2 1\n15\n15 7 0  0 1 14\n");
  R2Image image;
  ASSERT_EQ(image.ReadPPM(path.c_str()), 1);
  EXPECT_EQ(image.Pixel(0, 0)[0], 255);
  EXPECT_EQ(image.Pixel(0, 0)[1], 119);
  EXPECT_EQ(image.Pixel(1, 0)[2], 14 * 255 / 15);

  // Binary samples above a maximum of 255 take two bytes, most significant first.
  std::string wide = TempPath("max65535.ppm");
  std::string bytes = "P6\n1 2\n65535\n";
  for (int v : {65535, 0, 32768, 257, 256, 1}) {
    bytes.push_back(static_cast<char>(v >> 8));
    bytes.push_back(static_cast<char>(v & 0xff));
  }
  WriteFile(wide, bytes);
  ASSERT_EQ(image.ReadPPM(wide.c_str()), 1);
  EXPECT_EQ(image.Width(), 1);
  EXPECT_EQ(image.Height(), 2);
  // The first pixel in the file is the top row.
  EXPECT_EQ(image.Pixel(0, 1)[0], 255);
  EXPECT_EQ(image.Pixel(0, 1)[1], 0);
  EXPECT_EQ(image.Pixel(0, 1)[2], 32768 * 255 / 65535);
  EXPECT_EQ(image.Pixel(0, 0)[0], 257 * 255 / 65535);
  EXPECT_EQ(image.Pixel(0, 0)[2], 0);
}

TEST(R2ImageFormats, PpmBinaryNeedsTheMagicAloneOnItsLine) {
  std::string path = TempPath("oneline.ppm");
  WriteFile(path, std::string("P6 1 1 255\n\x01\x02\x03", 14));
  R2Image image;
  std::string message;
  EXPECT_EQ(Quietly(&message, [&] { return image.ReadPPM(path.c_str()); }), 0);
  EXPECT_EQ(message, "Unable to read width and height in PPM file");
  ExpectEmpty(image);
}

TEST(R2ImageFormats, RawRoundTripKeepsEveryByteOfEveryComponent) {
  for (int ncomponents = 1; ncomponents <= 4; ++ncomponents) {
    R2Image image(64, 5, ncomponents);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 64; ++x)
        for (int k = 0; k < ncomponents; ++k)
          image.Pixel(x, y)[k] = static_cast<unsigned char>(x * 4 + k + 7 * y);
    std::string path = TempPath(std::to_string(ncomponents) + ".raw");
    ASSERT_EQ(image.Write(path.c_str()), 64 * 5 * ncomponents * 4);
    EXPECT_EQ(ReadFile(path).size(), 16u + 64 * 5 * ncomponents * 4);
    R2Image read;
    ASSERT_EQ(read.Read(path.c_str()), 64 * 5 * ncomponents * 4);
    ExpectSameImage(read, image);
  }
}

TEST(R2ImageFormats, RawValuesKeepTheLowEightBits) {
  std::string path = TempPath("wrap.raw");
  std::string bytes = RawHeader(54321, 4, 1, 1);
  for (float v : {1.5f, 0.5f, -0.004f, 1e30f}) Append(bytes, v);
  WriteFile(path, bytes);
  R2Image image;
  ASSERT_EQ(image.ReadRAW(path.c_str()), 16);
  EXPECT_EQ(image.Pixel(0, 0)[0], 126);  // 382 & 0xff
  EXPECT_EQ(image.Pixel(1, 0)[0], 127);
  EXPECT_EQ(image.Pixel(2, 0)[0], 255);  // (int)(-1.02) is -1
  EXPECT_EQ(image.Pixel(3, 0)[0], 255);  // beyond int: held at its largest value
}

TEST(R2ImageFormats, JpegRoundTripIsCloseInColourAndGrey) {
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
    EXPECT_LT(error / (33 * 17 * ncomponents), 2.0);
    EXPECT_LT(worst, 16);
    // Top and bottom are not swapped.
    EXPECT_LT(read.Pixel(0, 0)[0], read.Pixel(0, 16)[0]);
  }
}

TEST(R2ImageFormats, RawFileHoldsOnePlanePerComponentBottomRowFirst) {
  // 2 x 2, 2 components: byte = 10 * (component + 1) + 2 * y + x.
  R2Image image(2, 2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 2; ++k)
        image.Pixel(x, y)[k] = static_cast<unsigned char>(10 * (k + 1) + 2 * y + x);
  std::string path = TempPath("planes.raw");
  ASSERT_EQ(image.WriteRAW(path.c_str()), 2 * 2 * 2 * 4);
  std::string expected = RawHeader(54321, 2, 2, 2);
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) Append(expected, (10.0f * (k + 1) + 2 * y + x) / 255.0f);
  EXPECT_EQ(ReadFile(path), expected);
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
  if (!file) return decoded;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  decoded.width = info.output_width;
  decoded.height = info.output_height;
  decoded.components = info.output_components;
  const size_t stride = static_cast<size_t>(decoded.width) * decoded.components;
  decoded.rows.resize(stride * decoded.height);
  while (info.output_scanline < info.output_height) {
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
  jpeg_set_defaults(&info);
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

TEST(R2ImageFormats, JpegFilesStoreTheTopRowFirstForOtherPrograms) {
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
      ASSERT_NEAR(p[1], 10 * (height - 1 - y), 12) << x << "," << y;
    }
}

TEST(R2ImageFormats, PfmStretchesContrastOverTheValues) {
  std::string path = TempPath("ramp.pfm");
  WriteFile(path, PfmFile("Pf\n2 2\n-1.0\n", {0, 1, 2, 3}));
  R2Image image;
  ASSERT_EQ(image.Read(path.c_str()), 2 * 8);
  ASSERT_EQ(image.NComponents(), 3);
  int expected[2][2] = {{0, 85}, {170, 255}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(image.Pixel(x, y)[k], expected[y][x]);

  std::string missing = TempPath("missing.pfm");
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

TEST(R2ImageFormats, GridValuesAreStretchedInDoublePrecision) {
  std::string path = TempPath("flat.grd");
  WriteFile(path, GridFile(3, 1, {0.5, 0.5, 0.5}));
  R2Image image;
  // All values equal: no spread, so lo 0 and scale 1.
  ASSERT_EQ(image.Read(path.c_str()), 12);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(image.Pixel(x, 0)[0], 127);

  std::string ramp = TempPath("ramp.grd");
  WriteFile(ramp, GridFile(2, 2, {0, 1, 2, 3}));
  ASSERT_EQ(image.ReadGRD(ramp.c_str()), 16);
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

TEST(R2ImageFormats, ReadingIntoASharedImageLeavesTheOtherCopyAlone) {
  R2Image first = PatternImage(3, 2, 3, 1), second = PatternImage(5, 4, 3, 2);
  std::string path = TempPath("second.bmp");
  ASSERT_EQ(second.Write(path.c_str()), 1);
  R2Image header;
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
  for (const Case& c : cases) {
    R2Image image = PatternImage(5, 3, c.ncomponents);
    std::string path = TempPath(std::to_string(c.ncomponents) + c.extension);
    std::string message;
    EXPECT_EQ(Quietly(&message, [&] { return image.Write(path.c_str()); }), 0) << path;
    EXPECT_THAT(message, HasSubstr("components")) << path;
    EXPECT_FALSE(std::ifstream(path).good()) << path;
  }
  R2Image empty;
  std::string message;
  EXPECT_EQ(Quietly(&message, [&] { return empty.Write(TempPath("empty.raw").c_str()); }), 0);
  EXPECT_THAT(message, HasSubstr("empty image"));
}

TEST(R2ImageFormats, WriteErrorsAreReported) {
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
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(Quietly(&message, c.write), 0) << c.name;
    EXPECT_THAT(message, HasSubstr(c.message)) << c.name;
  }
}

//////////////////////////////////////////////////////////////////////
// Hostile files: every reader returns 0, leaves the image empty and touches
// nothing outside its buffers (run under ASan by make test-asan).

namespace {

struct HostileCase {
  const char* name;
  std::string bytes;
  const char* message;
};

using Reader = int (R2Image::*)(const char*);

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
    EXPECT_THAT(message, HasSubstr(c.message)) << c.name;
  }
}

// Every proper prefix of a good file that is cut before `end`, in the header
// and in the data (end defaults to the whole file).
void ExpectEveryTruncationRejected(Reader reader, const char* extension, const std::string& good,
                                   size_t headerSize, size_t end = std::string::npos) {
  std::string path = TempPath(std::string("cut") + extension);
  end = std::min(end, good.size());
  for (size_t length = 0; length < end; ++length) {
    if (length > headerSize + 8 && length + 8 < end && length % 7 != 0) continue;
    WriteFile(path, good.substr(0, length));
    R2Image image = PatternImage(2, 2, 3);
    EXPECT_EQ(Quietly(nullptr, [&] { return (image.*reader)(path.c_str()); }), 0)
        << "cut at " << length;
    ExpectEmpty(image);
  }
  WriteFile(path, good);
  R2Image image;
  EXPECT_NE(Quietly(nullptr, [&] { return (image.*reader)(path.c_str()); }), 0);
}

}  // namespace

TEST(R2ImageHostileFiles, Bmp) {
  R2Image source = PatternImage(5, 3, 3);
  std::string good = TempPath("good.bmp");
  ASSERT_EQ(source.WriteBMP(good.c_str()), 1);
  ExpectEveryTruncationRejected(&R2Image::ReadBMP, ".bmp", ReadFile(good), 54);

  std::string pixels(48, '\x11');
  ExpectAllRejected(
      &R2Image::ReadBMP, ".bmp",
      {
          {"signature", BmpHeader(5, 3, 24, 0, 48, 54, "XY") + pixels, "Bad signature"},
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

TEST(R2ImageHostileFiles, Ppm) {
  R2Image source = PatternImage(5, 3, 3);
  std::string binary = TempPath("good_binary.ppm"), text = TempPath("good_text.ppm");
  ASSERT_NE(source.WritePPM(binary.c_str(), 0), 0);
  ASSERT_NE(source.WritePPM(text.c_str(), 1), 0);
  ExpectEveryTruncationRejected(&R2Image::ReadPPM, ".ppm", ReadFile(binary), 11);
  // A text file cut within or after its last sample still holds a number there.
  std::string textBytes = ReadFile(text);
  size_t lastSample = textBytes.find_last_of("0123456789");
  lastSample = textBytes.find_last_not_of("0123456789", lastSample) + 1;
  ExpectEveryTruncationRejected(&R2Image::ReadPPM, ".ppm", textBytes, 11, lastSample);

  std::string data(45, '\x10');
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
          {"big and short binary", "P6\n8000 8000\n255\n" + data, "Unable to read data at"},
          {"big and short text", "P3\n8000 8000\n255\n1 2 3\n", "Unable to read data at"},
          {"binary sample above max", "P6\n1 1\n15\n\x01\x02\x20", "Unable to read data at (0,0)"},
          {"16-bit short", "P6\n1 1\n1000\n\x01\x02\x03", "Unable to read data at (0,0)"},
          {"text sample above max", "P3\n2 1\n15\n1 2 3 4 5 16\n", "Unable to read data at (1,0)"},
          {"text sample negative", "P3\n1 1\n255\n1 -2 3\n", "Unable to read data at (0,0)"},
          {"text sample overflowing", "P3\n1 1\n255\n1 2 99999999999999999\n",
           "Unable to read data at (0,0)"},
          {"text sample not a number", "P3\n2 1\n255\n1 2 3 4 x 6\n",
           "Unable to read data at (1,0)"},
          {"comment without end", "P3\n# never ends", "Unable to read width and height"},
      });
}

TEST(R2ImageHostileFiles, Pfm) {
  std::string good = PfmFile("Pf\n3 2\n-1.0\n", {1, 2, 3, 4, 5, 6});
  ExpectEveryTruncationRejected(&R2Image::ReadPFM, ".pfm", good, 12);

  std::string values(24, '\0');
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
  WriteFile(path, "Pf\n" + std::string(127, '0') + "3 2\n-1\n" + values);
  R2Image image;
  EXPECT_EQ(Quietly(nullptr, [&] { return image.ReadPFM(path.c_str()); }), 2 * 12);
}

TEST(R2ImageHostileFiles, Raw) {
  R2Image source = PatternImage(5, 3, 2);
  std::string good = TempPath("good.raw");
  ASSERT_NE(source.WriteRAW(good.c_str()), 0);
  ExpectEveryTruncationRejected(&R2Image::ReadRAW, ".raw", ReadFile(good), 16);

  std::string data(4 * 5 * 3 * 2, '\0');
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

TEST(R2ImageHostileFiles, Grid) {
  std::string good = GridFile(3, 2, {1, 2, 3, 4, 5, 6});
  ExpectEveryTruncationRejected(&R2Image::ReadGRD, ".grd", good, 80);

  std::string data(8 * 6, '\0');
  std::string matrix(72, '\0');
  auto header = [&](int xres, int yres) {
    std::string bytes;
    Append(bytes, xres);
    Append(bytes, yres);
    return bytes + matrix;
  };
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

TEST(R2ImageHostileFiles, TruncatedJpegIsAnError) {
  R2Image source = PatternImage(40, 30, 3);
  std::string good = TempPath("good.jpg");
  ASSERT_EQ(source.WriteJPEG(good.c_str()), 1);
  std::string bytes = ReadFile(good);
  std::string path = TempPath("cut.jpg");
  WriteFile(path, bytes.substr(0, bytes.size() * 3 / 4));
  R2Image image = PatternImage(2, 2, 3);
  std::string message;
  EXPECT_EQ(Quietly(&message, [&] { return image.ReadJPEG(path.c_str()); }), 0);
  EXPECT_THAT(message, HasSubstr("Premature end of JPEG file"));
  EXPECT_THAT(message, HasSubstr("Error while reading JPEG file"));
  ExpectEmpty(image);
}

TEST(R2ImageHostileFilesDeathTest, CorruptJpegEndsTheProcessWithStatus1) {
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
    EXPECT_EXIT(
        {
          R2Image image;
          image.ReadJPEG(path.c_str());
        },
        testing::ExitedWithCode(1), HasSubstr(c.message))
        << c.name;
  }
}
