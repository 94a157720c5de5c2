#ifndef R2_IMAGE_FORMATS_H
#define R2_IMAGE_FORMATS_H

// What the readers and writers of R2Image's file formats share; each format
// has its own source (R2ImageBMP.cpp, R2ImagePPM.cpp, ...). Only those
// sources include this header: it is no part of the library's interface.
//
// Every reader takes whatever file the user names. Sizes from headers are
// checked before anything is allocated, the file's length is compared with
// what the header promises where the format allows, and a reader that fails
// leaves the image empty: the new image is built aside and taken over only
// when the whole file has been read.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

namespace r2formats {

// Largest width or height a file may declare, and largest pixel buffer (in
// bytes) it may ask for; both far beyond any image this program shows.
constexpr long long kMaxDimension = 1 << 16;
constexpr long long kMaxPixelBytes = 1LL << 28;

// Marks a missing sample in PFM and grid files.
constexpr float kMissingValue = -321.0f;

// Sizes a file may declare: positive, capped, and a buffer of at most
// kMaxPixelBytes, all computed without overflow.
bool IsSaneSize(long long width, long long height, long long ncomponents);

// The file holds fewer than the bytes a header promises (false when the
// stream cannot tell, as a pipe).
bool IsShorterThan(FILE* file, long long bytes);

// Closes a file on every way out of a reader or writer.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Writes a reader's or writer's message to standard error as a line of its
// own, so that messages and what follows them never run together.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the file; when it cannot, reports prefix and the file name and
// returns null.
File Open(const char* filename, const char* mode,
          const char* prefix = "Unable to open image file: ");

// Flushes and closes a written file; false when any write failed (full disk).
bool FinishWriting(File& file);

// Whether a writer can hold the image; says why not on standard error.
bool CanWrite(const char* format, const char* filename, int width, int height, int ncomponents,
              bool accepts1, bool accepts2, bool accepts3, bool accepts4);

// The grey level of a contrast-stretched value: truncated, clamped to
// [0, 255]; NaN gives 0.
template <typename Real>
unsigned char StretchedGrey(Real value, Real lo, Real scale) {
  Real level = (value - lo) * 255 * scale;
  if (!(level >= 0)) return 0;
  if (level >= 255) return 255;
  return static_cast<unsigned char>(static_cast<int>(level));
}

// Contrast stretch over the values that are not missing: three spreads around
// the mean, within the extremes. The spread is the root of the summed squared
// deviations, not divided by the count, and the mean counts every value.
template <typename Real>
void StretchRange(const Real* values, std::size_t count, Real largest, Real* lo, Real* scale) {
  Real sum = 0, minimum = largest, maximum = -largest;
  for (std::size_t i = 0; i < count; ++i) {
    Real v = values[i];
    if (v == static_cast<Real>(kMissingValue)) continue;
    sum += v;
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
  }
  Real mean = sum / static_cast<Real>(count);
  Real squares = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Real v = values[i];
    if (v == static_cast<Real>(kMissingValue)) continue;
    squares += (v - mean) * (v - mean);
  }
  Real spread = std::sqrt(squares);
  Real low = mean - 3 * spread, high = mean + 3 * spread;
  if (minimum > low) low = minimum;
  if (maximum < high) high = maximum;
  if (high - low > 0) {
    *lo = low;
    *scale = 1 / (high - low);
  } else {
    *lo = 0;
    *scale = 1;
  }
}

}  // namespace r2formats

#endif
