/*
 * Shared helpers for the image format readers and writers: message reporting, header size checks,
 * file length checks, opening, and closing with error detection. Readers call IsSaneSize and
 * IsShorterThan before they allocate. Writers call CanWrite first and FinishWriting last;
 * FinishWriting takes the stream out of its File before closing it.
 */
#include "R2ImageFormats.h"

#include <cstdarg>

namespace r2formats {

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

bool IsSaneSize(long long width, long long height, long long ncomponents) {
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return false;
  if (ncomponents < 1 || ncomponents > 4) return false;
  // With both dimensions capped at 2^16, these products fit in long long. For example, 65536 x
  // 65536 with 3 components needs 196608-byte rows and 12,884,901,888 bytes, above the cap, so
  // that size is refused.
  long long rowsize = (width * ncomponents + 3) & ~3LL;
  return height * rowsize <= kMaxPixelBytes;
}

bool IsShorterThan(FILE* file, long long bytes) {
  long here = std::ftell(file);
  // The position is restored before returning, so the caller reads on from where it was. When
  // seeking fails the answer is false.
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return false;
  long long left = end > here ? end - here : 0;
  return left < bytes;
}

File Open(const char* filename, const char* mode, const char* prefix) {
  File file(std::fopen(filename, mode));
  if (!file) Report("%s%s", prefix, filename);
  return file;
}

bool FinishWriting(File& file) {
  bool good = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  // release hands the stream to fclose, so the File's closer never closes it a second time. A
  // failed close can lose buffered data, so it also counts as a failure.
  return std::fclose(file.release()) == 0 && good;
}

bool CanWrite(const char* format, const char* filename, int width, int height, int ncomponents,
              bool accepts1, bool accepts2, bool accepts3, bool accepts4) {
  bool accepted = (ncomponents == 1 && accepts1) || (ncomponents == 2 && accepts2) ||
                  (ncomponents == 3 && accepts3) || (ncomponents == 4 && accepts4);
  if (width < 1 || height < 1) {
    Report("Unable to write empty image to %s file %s", format, filename);
    return false;
  }
  if (!accepted) {
    Report("Unable to write image with %d components to %s file %s", ncomponents, format,
           filename);
    return false;
  }
  return true;
}

}  // namespace r2formats
