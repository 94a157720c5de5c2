// BMP: uncompressed 24 bits per pixel, bottom row first, BGR.

#include <cstdio>
#include <utility>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormats.h"

using namespace r2formats;

namespace {

// Stores the value's low size bytes, least significant first: 54 with size 4 becomes bytes 0x36,
// 0, 0, 0.
void PutLittleEndian(unsigned char* bytes, unsigned int value, int size) {
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

// Builds the value from the last byte down, so bytes 0x36, 0, 0, 0 read back as 54.
unsigned int GetLittleEndian(const unsigned char* bytes, int size) {
  unsigned int value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

int R2Image::ReadBMP(const char* filename) {
  // Clearing first means every early return below leaves the image empty.
  Clear();
  File file = Open(filename, "rb");
  if (!file) return 0;
  unsigned char header[54];
  if (std::fread(header, 1, sizeof(header), file.get()) != sizeof(header)) {
    Report("Error while reading BMP file %s", filename);
    return 0;
  }
  if (header[0] != 'B' || header[1] != 'M') {
    Report("Bad signature in BMP file %s", filename);
    return 0;
  }
  unsigned int offset = GetLittleEndian(header + 10, 4);
  // Casting through int reads the 32-bit field as signed, so a stored 0xFFFFFF38 becomes -200, a
  // top-down height.
  long long fileWidth = static_cast<int>(GetLittleEndian(header + 18, 4));
  long long fileHeight = static_cast<int>(GetLittleEndian(header + 22, 4));
  unsigned int bitsPerPixel = GetLittleEndian(header + 28, 2);
  unsigned int compression = GetLittleEndian(header + 30, 4);
  if (bitsPerPixel != 24 || compression != 0) {
    Report("Unsupported BMP file %s (only uncompressed 24 bits per pixel)", filename);
    return 0;
  }
  // A negative height marks rows stored top row first.
  bool topDown = fileHeight < 0;
  if (topDown) fileHeight = -fileHeight;
  if (!IsSaneSize(fileWidth, fileHeight, 3)) {
    Report("Invalid image size in BMP file %s", filename);
    return 0;
  }
  // The data-size field may be 0 or wrong: the rows alone say how much to read.
  int rows = static_cast<int>(fileHeight);
  int rowBytes = R2ImageRowSize(static_cast<int>(fileWidth), 3);
  long long dataBytes = static_cast<long long>(rows) * rowBytes;
  // An offset that points inside the 54-byte header is rejected. The length check runs after the
  // seek, so it counts only the pixel data still ahead.
  if (offset < sizeof(header) || std::fseek(file.get(), offset, SEEK_SET) != 0 ||
      IsShorterThan(file.get(), dataBytes)) {
    Report("Error while reading BMP file %s", filename);
    return 0;
  }
  R2Image image;
  // The pixels go into a separate image, which replaces this one only after every row has been
  // read.
  if (!image.Allocate(static_cast<int>(fileWidth), rows, 3)) {
    Report("Unable to allocate memory for BMP file");
    return 0;
  }
  for (int k = 0; k < rows; ++k) {
    unsigned char* row =
        image.pixels.get() + static_cast<size_t>(topDown ? rows - 1 - k : k) * rowBytes;
    if (std::fread(row, 1, rowBytes, file.get()) != static_cast<size_t>(rowBytes)) {
      Report("Error while reading BMP file %s", filename);
      return 0;
    }
    // BMP stores each pixel blue first; swapping bytes 0 and 2 gives the buffer's RGB order and
    // leaves the padding untouched.
    for (int x = 0; x < image.width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  *this = std::move(image);
  return 1;
}

int R2Image::WriteBMP(const char* filename) const {
  // Only 3-component, non-empty images can be written.
  if (!CanWrite("BMP", filename, width, height, ncomponents, false, false, true, false)) return 0;
  File file = Open(filename, "wb");
  if (!file) return 0;
  // The data size counts the row padding, because each row is written at rowsize bytes.
  unsigned int dataBytes = static_cast<unsigned int>(height) * rowsize;
  unsigned char header[54] = {'B', 'M'};
  PutLittleEndian(header + 2, 54 + dataBytes, 4);
  PutLittleEndian(header + 10, 54, 4);
  PutLittleEndian(header + 14, 40, 4);
  PutLittleEndian(header + 18, width, 4);
  PutLittleEndian(header + 22, height, 4);
  PutLittleEndian(header + 26, 1, 2);
  PutLittleEndian(header + 28, 24, 2);
  PutLittleEndian(header + 34, dataBytes, 4);
  PutLittleEndian(header + 38, 2925, 4);
  PutLittleEndian(header + 42, 2925, 4);
  std::fwrite(header, 1, sizeof(header), file.get());
  // Only the first 3 * width bytes of this row are overwritten, so its padding stays zero in the
  // file.
  std::vector<unsigned char> row(rowsize, 0);
  for (int j = 0; j < height; ++j) {
    const unsigned char* source = pixels.get() + static_cast<size_t>(j) * rowsize;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = source[3 * x + 2];
      row[3 * x + 1] = source[3 * x + 1];
      row[3 * x + 2] = source[3 * x];
    }
    std::fwrite(row.data(), 1, row.size(), file.get());
  }
  // The fwrite calls are not checked one by one; FinishWriting catches their failures through the
  // stream's error flag and the final close.
  if (!FinishWriting(file)) {
    Report("Error while writing BMP file %s", filename);
    return 0;
  }
  return 1;
}
