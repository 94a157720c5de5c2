// PFM: greyscale floats, contrast-stretched to grey pixels.

#include <cfloat>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "R2Image.h"
#include "R2ImageFormats.h"

using namespace r2formats;

namespace {

// Reads one PFM header token into text (at most 128 characters kept).
// Returns 0 for a token, 1 for an empty or overlong token, 2 for a character
// the token may not hold (left in *bad).
int ReadPFMToken(FILE* file, bool isScale, std::string* text, int* bad) {
  text->clear();
  size_t length = 0;
  // Reading stops after 256 characters, so a line with no separator cannot hold the loop forever.
  for (int count = 0; count < 256; ++count) {
    int c = std::getc(file);
    if (c == EOF || c == '\n') break;
    if (c == ' ') {
      // Leading spaces are skipped, and a space after text ends the token.
      if (length == 0) continue;
      break;
    }
    bool digit = c >= '0' && c <= '9';
    // Width and height may hold only digits, while the third token may also hold '.' and '-'.
    if (!digit && !(isScale && (c == '.' || c == '-'))) {
      *bad = c;
      return 2;
    }
    // Characters past 128 are still counted, so an overlong token returns 1 instead of being cut
    // short silently.
    if (length < 128) text->push_back(static_cast<char>(c));
    ++length;
  }
  return (length == 0 || length > 128) ? 1 : 0;
}

// A positive decimal size no larger than kMaxDimension, else -1.
long long ParseSize(const std::string& digits) {
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // The limit is checked after every digit, so a long run of digits stops as soon as it passes
    // the limit.
    if (value > kMaxDimension) return -1;
  }
  return value >= 1 ? value : -1;
}

}  // namespace

int R2Image::ReadPFM(const char* filename) {
  Clear();
  File file = Open(filename, "rb", "Unable to open image: ");
  if (!file) return 0;
  // The magic must be exactly "Pf" followed by a newline.
  unsigned char magic[3];
  if (std::fread(magic, 1, 3, file.get()) != 3 || magic[0] != 'P' || magic[1] != 'f' ||
      magic[2] != '\n') {
    Report("Bad magic keyword in %s", filename);
    return 0;
  }
  static const char* const kTokenNames[3] = {"width", "height", "endian"};
  long long sizes[2] = {0, 0};
  for (int t = 0; t < 3; ++t) {
    std::string token;
    int bad = 0;
    int status = ReadPFMToken(file.get(), t == 2, &token, &bad);
    if (status == 2) {
      Report("Bad %s character %c in %s", kTokenNames[t], bad, filename);
      return 0;
    }
    if (status == 0 && t < 2) {
      sizes[t] = ParseSize(token);
      // Zero or too large a size is reported as a read error, like a missing token.
      if (sizes[t] < 0) status = 1;
    }
    if (status == 1) {
      Report("Error reading %s in %s", kTokenNames[t], filename);
      return 0;
    }
  }
  if (!IsSaneSize(sizes[0], sizes[1], 3)) {
    Report("Unable to allocate values for %s", filename);
    return 0;
  }
  size_t count = static_cast<size_t>(sizes[0] * sizes[1]);
  // The file's remaining length is checked before the float buffer is allocated.
  if (IsShorterThan(file.get(), static_cast<long long>(count * sizeof(float)))) {
    Report("read error");
    return 0;
  }
  std::unique_ptr<float[]> values(new (std::nothrow) float[count]);
  if (!values) {
    Report("Unable to allocate values for %s", filename);
    return 0;
  }
  // Short reads are repeated until every value has arrived, and a read of zero is an error.
  for (size_t got = 0; got < count;) {
    size_t n = std::fread(values.get() + got, sizeof(float), count - got, file.get());
    if (n == 0) {
      Report("read error");
      return 0;
    }
    got += n;
  }
  file.reset();

  float lo, scale;
  // Gives lo and scale, which StretchedGrey uses to turn each value into one grey byte.
  StretchRange(values.get(), count, FLT_MAX, &lo, &scale);
  R2Image image;
  if (!image.Allocate(static_cast<int>(sizes[0]), static_cast<int>(sizes[1]), 3)) {
    Report("Unable to allocate values for %s", filename);
    return 0;
  }
  for (int j = 0; j < image.height; ++j) {
    for (int x = 0; x < image.width; ++x) {
      // The first row in the file becomes image row 0.
      float v = values[static_cast<size_t>(j) * image.width + x];
      unsigned char* p = image.Pixel(x, j);
      // Missing values are painted a fixed non-grey colour so that they stand apart from the data.
      if (v == kMissingValue) {
        p[0] = 64, p[1] = 32, p[2] = 0;
      } else {
        p[0] = p[1] = p[2] = StretchedGrey(v, lo, scale);
      }
    }
  }
  *this = std::move(image);
  // Returns the byte count of the new image; every failure returns 0 and leaves the image cleared.
  return height * rowsize;
}
