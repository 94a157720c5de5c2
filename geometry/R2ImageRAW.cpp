// RAW: this library's float planes, one per component.

#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormats.h"

using namespace r2formats;

namespace {

// The value written as the first header int and checked by ReadRAW.
constexpr int kRawMagic = 54321;

}  // namespace

int R2Image::WriteRAW(const char* filename) const {
  if (!CanWrite("raw", filename, width, height, ncomponents, true, true, true, true)) return 0;
  File file = Open(filename, "wb", "Unable to open raw image file ");
  if (!file) return 0;
  // The header ints are written in the machine's own size and byte order.
  int header[4] = {kRawMagic, width, height, ncomponents};
  if (std::fwrite(header, sizeof(int), 4, file.get()) != 4) {
    Report("Unable to write header to raw image file %s", filename);
    return 0;
  }
  std::vector<float> line(width);
  // The file holds one whole plane for each component in turn, each stored row by row.
  for (int c = 0; c < ncomponents; ++c) {
    for (int j = 0; j < height; ++j) {
      const unsigned char* row = pixels.get() + static_cast<size_t>(j) * rowsize;
      // Dividing by 255 maps each byte to the range [0, 1].
      for (int x = 0; x < width; ++x) line[x] = row[x * ncomponents + c] / 255.0f;
      if (std::fwrite(line.data(), sizeof(float), width, file.get()) !=
          static_cast<size_t>(width)) {
        Report("Unable to write data to raw image file %s", filename);
        return 0;
      }
    }
  }
  if (!FinishWriting(file)) {
    Report("Unable to write data to raw image file %s", filename);
    return 0;
  }
  // Returns the bytes of float data, not counting the header.
  return width * height * ncomponents * 4;
}

int R2Image::ReadRAW(const char* filename) {
  Clear();
  File file = Open(filename, "rb", "Unable to open raw image file ");
  if (!file) return 0;
  int header[4];
  if (std::fread(header, sizeof(int), 4, file.get()) != 4) {
    Report("Unable to read header to raw image file %s", filename);
    return 0;
  }
  if (header[0] != kRawMagic || !IsSaneSize(header[1], header[2], header[3])) {
    Report("Invalid header in raw image file %s", filename);
    return 0;
  }
  int rawWidth = header[1], rawHeight = header[2], planes = header[3];
  // The data length is checked before allocation.
  if (IsShorterThan(file.get(), 4LL * rawWidth * rawHeight * planes)) {
    Report("Unable to read data from raw image file %s", filename);
    return 0;
  }
  R2Image image;
  if (!image.Allocate(rawWidth, rawHeight, planes)) {
    Report("Unable to allocate memory for RAW file");
    return 0;
  }
  std::vector<float> line(rawWidth);
  for (int c = 0; c < planes; ++c) {
    for (int j = 0; j < rawHeight; ++j) {
      if (std::fread(line.data(), sizeof(float), rawWidth, file.get()) !=
          static_cast<size_t>(rawWidth)) {
        Report("Unable to read data from raw image file %s", filename);
        return 0;
      }
      // Planes are interleaved back into pixels as row[x * planes + c].
      unsigned char* row = image.pixels.get() + static_cast<size_t>(j) * image.rowsize;
      // Truncated, low 8 bits kept: values outside [0, 1] wrap (1.5 gives 126).
      for (int x = 0; x < rawWidth; ++x) {
        float level = line[x] * 255.0f;
        // NaN becomes 0, and levels outside int saturate, so the cast to int is always defined
        // before the byte keeps its low 8 bits.
        int value = !(level == level)        ? 0
                    : level >= 2147483648.0f ? INT_MAX
                    : level < -2147483648.0f ? INT_MIN
                                             : static_cast<int>(level);
        row[x * planes + c] = static_cast<unsigned char>(value);
      }
    }
  }
  *this = std::move(image);
  // Returns the same byte count that WriteRAW reports.
  return width * height * ncomponents * 4;
}
