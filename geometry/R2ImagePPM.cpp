// PPM: P6 (binary) or P3 (text), top row first.

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "R2Image.h"
#include "R2ImageFormats.h"

using namespace r2formats;

namespace {

// A decimal integer as "%d" reads it (white space, optional sign, digits),
// without undefined behaviour on overflow: false for no digits or a value
// beyond int.
bool ReadInt(FILE* file, int* value) {
  int c;
  do c = std::getc(file);
  while (c != EOF && std::isspace(c));
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(file);
  }
  if (c == EOF || !std::isdigit(c)) {
    // The non-digit is pushed back so the next read sees it.
    if (c != EOF) std::ungetc(c, file);
    return false;
  }
  long long magnitude = 0;
  bool overflow = false;
  for (; c != EOF && std::isdigit(c); c = std::getc(file)) {
    magnitude = magnitude * 10 + (c - '0');
    // The magnitude stops at INT_MAX + 1, so "-2147483648" still reads as INT_MIN, while
    // "2147483648" or a longer run fails instead of overflowing long long.
    if (magnitude > 1LL + INT_MAX) {
      overflow = true;
      magnitude = 1LL + INT_MAX;
    }
  }
  if (c != EOF) std::ungetc(c, file);
  long long result = negative ? -magnitude : magnitude;
  if (overflow || result > INT_MAX || result < INT_MIN) return false;
  *value = static_cast<int>(result);
  return true;
}

// What comes before the samples.
struct PPMHeader {
  bool binary;  // magic line exactly "P6\n"; anything else is the text form
  int width;
  int height;
  int maximum;
};

// Magic line, comment lines, width, height and maximum sample value.
bool ReadPPMHeader(FILE* file, const char* filename, PPMHeader* header) {
  char magic[128];
  if (!std::fgets(magic, sizeof(magic), file)) {
    Report("Unable to read magic id in PPM file");
    return false;
  }
  if (std::strncmp(magic, "P3", 2) != 0 && std::strncmp(magic, "P6", 2) != 0) {
    Report("Bad magic id in PPM file %s", filename);
    return false;
  }
  // Anything after "P6" other than a newline, such as a carriage return, selects the text reader.
  header->binary = std::strcmp(magic, "P6\n") == 0;
  int c = std::getc(file);
  // Comment lines are recognised only directly after the magic line.
  while (c == '#') {
    do c = std::getc(file);
    while (c != EOF && c != '\n');
    if (c != EOF) c = std::getc(file);
  }
  if (c != EOF) std::ungetc(c, file);

  if (!ReadInt(file, &header->width) || !ReadInt(file, &header->height) || header->width < 1 ||
      header->height < 1) {
    Report("Unable to read width and height in PPM file");
    return false;
  }
  // Netpbm's limit; a maximum below 1 would divide by zero.
  if (!ReadInt(file, &header->maximum) || header->maximum < 1 || header->maximum > 65535) {
    Report("Unable to read max_value in PPM file");
    return false;
  }
  return true;
}

// Binary samples: one byte each, two (most significant first) when the
// maximum is above 255; top row first into an image of the header's size.
bool ReadPPMBinary(FILE* file, const PPMHeader& header, R2Image& image) {
  int c = std::getc(file);
  // A single white-space character after the maximum is consumed; anything else is pushed back as
  // data.
  if (c != EOF && !std::isspace(c)) std::ungetc(c, file);
  int sampleBytes = header.maximum > 255 ? 2 : 1;
  size_t lineBytes = static_cast<size_t>(header.width) * 3 * sampleBytes;
  // Example: a 4x2 image with maximum 255 needs at least 24 bytes.
  if (IsShorterThan(file, static_cast<long long>(lineBytes) * header.height)) {
    Report("Unable to read data at (%d,%d) in PPM file", 0, header.height - 1);
    return false;
  }
  std::vector<unsigned char> line(lineBytes);
  // The first row in the file goes to the highest row index, and the writer walks rows in the same
  // order, so a round trip keeps the image the same way up.
  for (int j = header.height - 1; j >= 0; --j) {
    size_t got = std::fread(line.data(), 1, lineBytes, file);
    if (got != lineBytes) {
      Report("Unable to read data at (%d,%d) in PPM file",
             static_cast<int>(got / (3 * sampleBytes)), j);
      return false;
    }
    unsigned char* row = image.Pixel(0, j);
    for (int i = 0; i < 3 * header.width; ++i) {
      int sample = sampleBytes == 1 ? line[i] : (line[2 * i] << 8) | line[2 * i + 1];
      if (sample > header.maximum) {
        Report("Unable to read data at (%d,%d) in PPM file", i / 3, j);
        return false;
      }
      // Example: maximum 1023 maps 1023 to 255 and 512 to 127, with truncation.
      row[i] = static_cast<unsigned char>(sample * 255 / header.maximum);
    }
  }
  return true;
}

// Text samples: decimal integers separated by white space, top row first.
bool ReadPPMText(FILE* file, const PPMHeader& header, R2Image& image) {
  // Every sample needs a digit and a separator.
  if (IsShorterThan(file, 6LL * header.width * header.height - 1)) {
    Report("Unable to read data at (%d,%d) in PPM file", 0, header.height - 1);
    return false;
  }
  // Example of the length check above: a 2x1 image needs at least 11 bytes.
  for (int j = header.height - 1; j >= 0; --j) {
    unsigned char* row = image.Pixel(0, j);
    for (int x = 0; x < header.width; ++x) {
      for (int k = 0; k < 3; ++k) {
        int sample;
        if (!ReadInt(file, &sample) || sample < 0 || sample > header.maximum) {
          Report("Unable to read data at (%d,%d) in PPM file", x, j);
          return false;
        }
        row[3 * x + k] = static_cast<unsigned char>(sample * 255LL / header.maximum);
      }
    }
  }
  return true;
}

}  // namespace

int R2Image::ReadPPM(const char* filename) {
  Clear();
  // The file is opened in binary mode even for P3.
  File file = Open(filename, "rb");
  if (!file) return 0;
  PPMHeader header;
  if (!ReadPPMHeader(file.get(), filename, &header)) return 0;
  R2Image image;
  // The size is checked before Allocate is called.
  if (!IsSaneSize(header.width, header.height, 3) ||
      !image.Allocate(header.width, header.height, 3)) {
    Report("Unable to allocate memory for PPM file");
    return 0;
  }
  bool read = header.binary ? ReadPPMBinary(file.get(), header, image)
                            : ReadPPMText(file.get(), header, image);
  if (!read) return 0;
  *this = std::move(image);
  // Success returns 1, not a byte count as the other readers do.
  return 1;
}

int R2Image::WritePPM(const char* filename, int ascii) const {
  if (!CanWrite("PPM", filename, width, height, ncomponents, false, false, true, true)) return 0;
  File file = Open(filename, ascii ? "w" : "wb");
  if (!file) return 0;
  FILE* out = file.get();
  // The header always declares 255, because samples are written as they are stored.
  std::fprintf(out, "%s\n%d %d\n255\n", ascii ? "P3" : "P6", width, height);
  std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
  for (int j = height - 1; j >= 0; --j) {
    const unsigned char* row = pixels.get() + static_cast<size_t>(j) * rowsize;
    if (ascii) {
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + x * ncomponents;
        // Each pixel's samples are left-aligned in three columns, with four pixels to a line.
        std::fprintf(out, "%-3d %-3d %-3d  ", p[0], p[1], p[2]);
        if ((x + 1) % 4 == 0) std::fputc('\n', out);
      }
      // Ends a partly filled last line of the row.
      if (width % 4 != 0) std::fputc('\n', out);
    } else {
      // Only the first three components of each pixel are copied.
      for (int x = 0; x < width; ++x) std::memcpy(&line[3 * x], row + x * ncomponents, 3);
      std::fwrite(line.data(), 1, line.size(), out);
    }
  }
  if (ascii) std::fputc('\n', out);
  if (!FinishWriting(file)) {
    Report("Error while writing PPM file %s", filename);
    return 0;
  }
  // Returns the count of stored samples, not the count of bytes written.
  return width * height * ncomponents;
}
