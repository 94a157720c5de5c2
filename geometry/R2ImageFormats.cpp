// Readers and writers of R2Image's file formats: BMP, PPM, PFM, JPEG, RAW and
// grid files.
//
// Every reader takes whatever file the user names. Sizes from headers are
// checked before anything is allocated, the file's length is compared with
// what the header promises where the format allows, and a reader that fails
// leaves the image empty: the new image is built aside and taken over only
// when the whole file has been read.

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "R2Image.h"

// libjpeg's headers need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "RNError.h"

namespace {

// Largest width or height a file may declare, and largest pixel buffer (in
// bytes) it may ask for; both far beyond any image this program shows.
constexpr long long kMaxDimension = 1 << 16;
constexpr long long kMaxPixelBytes = 1LL << 28;

constexpr int kRawMagic = 54321;
constexpr float kMissingValue = -321.0f;

// Sizes a file may declare: positive, capped, and a buffer of at most
// kMaxPixelBytes, all computed without overflow.
bool IsSaneSize(long long width, long long height, long long ncomponents) {
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return false;
  if (ncomponents < 1 || ncomponents > 4) return false;
  long long rowsize = (width * ncomponents + 3) & ~3LL;
  return height * rowsize <= kMaxPixelBytes;
}

// Bytes from the current position to the end of the file, or -1 when the
// stream cannot tell (a pipe).
long long BytesLeft(FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return -1;
  return end > here ? end - here : 0;
}

// The file holds fewer than the bytes a header promises.
bool IsShorterThan(FILE* file, long long bytes) {
  long long left = BytesLeft(file);
  return left >= 0 && left < bytes;
}

// Closes a file on every way out of a reader or writer.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Open(const char* filename, const char* mode) { return File(std::fopen(filename, mode)); }

// Flushes and closes a written file; false when any write failed (full disk).
bool FinishWriting(File& file) {
  bool good = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  return std::fclose(file.release()) == 0 && good;
}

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
    if (c != EOF) std::ungetc(c, file);
    return false;
  }
  long long magnitude = 0;
  bool overflow = false;
  for (; c != EOF && std::isdigit(c); c = std::getc(file)) {
    magnitude = magnitude * 10 + (c - '0');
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
void StretchRange(const Real* values, size_t count, Real largest, Real* lo, Real* scale) {
  Real sum = 0, minimum = largest, maximum = -largest;
  for (size_t i = 0; i < count; ++i) {
    Real v = values[i];
    if (v == static_cast<Real>(kMissingValue)) continue;
    sum += v;
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
  }
  Real mean = sum / static_cast<Real>(count);
  Real squares = 0;
  for (size_t i = 0; i < count; ++i) {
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

// Reads one PFM header token into text (at most 128 characters kept).
// Returns 0 for a token, 1 for an empty or overlong token, 2 for a character
// the token may not hold (left in *bad).
int ReadPFMToken(FILE* file, bool isScale, std::string* text, int* bad) {
  text->clear();
  size_t length = 0;
  for (int count = 0; count < 256; ++count) {
    int c = std::getc(file);
    if (c == EOF || c == '\n') break;
    if (c == ' ') {
      if (length == 0) continue;
      break;
    }
    bool digit = c >= '0' && c <= '9';
    if (!digit && !(isScale && (c == '.' || c == '-'))) {
      *bad = c;
      return 2;
    }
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
    if (value > kMaxDimension) return -1;
  }
  return value >= 1 ? value : -1;
}

// Writers say which component counts they take.
bool CanWrite(const char* format, const char* filename, int width, int height, int ncomponents,
              bool accepts1, bool accepts2, bool accepts3, bool accepts4) {
  bool accepted = (ncomponents == 1 && accepts1) || (ncomponents == 2 && accepts2) ||
                  (ncomponents == 3 && accepts3) || (ncomponents == 4 && accepts4);
  if (width < 1 || height < 1) {
    std::fprintf(stderr, "Unable to write empty image to %s file %s", format, filename);
    return false;
  }
  if (!accepted) {
    std::fprintf(stderr, "Unable to write image with %d components to %s file %s", ncomponents,
                 format, filename);
    return false;
  }
  return true;
}

void PutLittleEndian(unsigned char* bytes, unsigned int value, int size) {
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
}

unsigned int GetLittleEndian(const unsigned char* bytes, int size) {
  unsigned int value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

////////////////////////////////////////////////////////////////////////
// BMP: uncompressed 24 bits per pixel, bottom row first, BGR.

int R2Image::ReadBMP(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
  unsigned char header[54];
  if (std::fread(header, 1, sizeof(header), file.get()) != sizeof(header)) {
    std::fprintf(stderr, "Error while reading BMP file %s", filename);
    return 0;
  }
  if (header[0] != 'B' || header[1] != 'M') {
    std::fprintf(stderr, "Bad signature in BMP file %s", filename);
    return 0;
  }
  unsigned int offset = GetLittleEndian(header + 10, 4);
  long long fileWidth = static_cast<int>(GetLittleEndian(header + 18, 4));
  long long fileHeight = static_cast<int>(GetLittleEndian(header + 22, 4));
  unsigned int bitsPerPixel = GetLittleEndian(header + 28, 2);
  unsigned int compression = GetLittleEndian(header + 30, 4);
  if (bitsPerPixel != 24 || compression != 0) {
    std::fprintf(stderr, "Unsupported BMP file %s (only uncompressed 24 bits per pixel)", filename);
    return 0;
  }
  // A negative height marks rows stored top row first.
  bool topDown = fileHeight < 0;
  if (topDown) fileHeight = -fileHeight;
  if (!IsSaneSize(fileWidth, fileHeight, 3)) {
    std::fprintf(stderr, "Invalid image size in BMP file %s", filename);
    return 0;
  }
  // The data-size field may be 0 or wrong: the rows alone say how much to read.
  int rows = static_cast<int>(fileHeight);
  int rowBytes = R2ImageRowSize(static_cast<int>(fileWidth), 3);
  long long dataBytes = static_cast<long long>(rows) * rowBytes;
  if (offset < sizeof(header) || std::fseek(file.get(), offset, SEEK_SET) != 0 ||
      IsShorterThan(file.get(), dataBytes)) {
    std::fprintf(stderr, "Error while reading BMP file %s", filename);
    return 0;
  }
  R2Image image;
  if (!image.Allocate(static_cast<int>(fileWidth), rows, 3)) {
    std::fprintf(stderr, "Unable to allocate memory for BMP file");
    return 0;
  }
  for (int k = 0; k < rows; ++k) {
    unsigned char* row =
        image.pixels.get() + static_cast<size_t>(topDown ? rows - 1 - k : k) * rowBytes;
    if (std::fread(row, 1, rowBytes, file.get()) != static_cast<size_t>(rowBytes)) {
      std::fprintf(stderr, "Error while reading BMP file %s", filename);
      return 0;
    }
    for (int x = 0; x < image.width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  *this = std::move(image);
  return 1;
}

int R2Image::WriteBMP(const char* filename) const {
  if (!CanWrite("BMP", filename, width, height, ncomponents, false, false, true, false)) return 0;
  File file = Open(filename, "wb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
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
  if (!FinishWriting(file)) {
    std::fprintf(stderr, "Error while writing BMP file %s", filename);
    return 0;
  }
  return 1;
}

////////////////////////////////////////////////////////////////////////
// PPM: P6 (binary) or P3 (text), top row first.

int R2Image::ReadPPM(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
  char magic[128];
  if (!std::fgets(magic, sizeof(magic), file.get())) {
    std::fprintf(stderr, "Unable to read magic id in PPM file");
    return 0;
  }
  if (std::strncmp(magic, "P3", 2) != 0 && std::strncmp(magic, "P6", 2) != 0) {
    std::fprintf(stderr, "Bad magic id in PPM file %s", filename);
    return 0;
  }
  int c = std::getc(file.get());
  while (c == '#') {
    do c = std::getc(file.get());
    while (c != EOF && c != '\n');
    if (c != EOF) c = std::getc(file.get());
  }
  if (c != EOF) std::ungetc(c, file.get());

  int fileWidth = 0, fileHeight = 0, maximum = 0;
  if (!ReadInt(file.get(), &fileWidth) || !ReadInt(file.get(), &fileHeight) || fileWidth < 1 ||
      fileHeight < 1) {
    std::fprintf(stderr, "Unable to read width and height in PPM file");
    return 0;
  }
  // Netpbm's limit; a maximum below 1 would divide by zero.
  if (!ReadInt(file.get(), &maximum) || maximum < 1 || maximum > 65535) {
    std::fprintf(stderr, "Unable to read max_value in PPM file");
    return 0;
  }
  R2Image image;
  if (!IsSaneSize(fileWidth, fileHeight, 3) || !image.Allocate(fileWidth, fileHeight, 3)) {
    std::fprintf(stderr, "Unable to allocate memory for PPM file");
    return 0;
  }

  if (std::strcmp(magic, "P6\n") == 0) {
    c = std::getc(file.get());
    if (c != EOF && !std::isspace(c)) std::ungetc(c, file.get());
    // Samples above 255 take two bytes, most significant first.
    int sampleBytes = maximum > 255 ? 2 : 1;
    size_t lineBytes = static_cast<size_t>(fileWidth) * 3 * sampleBytes;
    if (IsShorterThan(file.get(), static_cast<long long>(lineBytes) * fileHeight)) {
      std::fprintf(stderr, "Unable to read data at (%d,%d) in PPM file", 0, fileHeight - 1);
      return 0;
    }
    std::vector<unsigned char> line(lineBytes);
    for (int j = fileHeight - 1; j >= 0; --j) {
      size_t got = std::fread(line.data(), 1, lineBytes, file.get());
      if (got != lineBytes) {
        std::fprintf(stderr, "Unable to read data at (%d,%d) in PPM file",
                     static_cast<int>(got / (3 * sampleBytes)), j);
        return 0;
      }
      unsigned char* row = image.pixels.get() + static_cast<size_t>(j) * image.rowsize;
      for (int i = 0; i < 3 * fileWidth; ++i) {
        int sample = sampleBytes == 1 ? line[i] : (line[2 * i] << 8) | line[2 * i + 1];
        if (sample > maximum) {
          std::fprintf(stderr, "Unable to read data at (%d,%d) in PPM file", i / 3, j);
          return 0;
        }
        row[i] = static_cast<unsigned char>(sample * 255 / maximum);
      }
    }
  } else {
    // Every sample needs a digit and a separator.
    if (IsShorterThan(file.get(), 6LL * fileWidth * fileHeight - 1)) {
      std::fprintf(stderr, "Unable to read data at (%d,%d) in PPM file", 0, fileHeight - 1);
      return 0;
    }
    for (int j = fileHeight - 1; j >= 0; --j) {
      unsigned char* row = image.pixels.get() + static_cast<size_t>(j) * image.rowsize;
      for (int x = 0; x < fileWidth; ++x) {
        for (int k = 0; k < 3; ++k) {
          int sample;
          if (!ReadInt(file.get(), &sample) || sample < 0 || sample > maximum) {
            std::fprintf(stderr, "Unable to read data at (%d,%d) in PPM file", x, j);
            return 0;
          }
          row[3 * x + k] = static_cast<unsigned char>(sample * 255LL / maximum);
        }
      }
    }
  }
  *this = std::move(image);
  return 1;
}

int R2Image::WritePPM(const char* filename, int ascii) const {
  if (!CanWrite("PPM", filename, width, height, ncomponents, false, false, true, true)) return 0;
  File file = Open(filename, ascii ? "w" : "wb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
  FILE* out = file.get();
  std::fprintf(out, "%s\n%d %d\n255\n", ascii ? "P3" : "P6", width, height);
  std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
  for (int j = height - 1; j >= 0; --j) {
    const unsigned char* row = pixels.get() + static_cast<size_t>(j) * rowsize;
    if (ascii) {
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = row + x * ncomponents;
        std::fprintf(out, "%-3d %-3d %-3d  ", p[0], p[1], p[2]);
        if ((x + 1) % 4 == 0) std::fputc('\n', out);
      }
      if (width % 4 != 0) std::fputc('\n', out);
    } else {
      for (int x = 0; x < width; ++x) std::memcpy(&line[3 * x], row + x * ncomponents, 3);
      std::fwrite(line.data(), 1, line.size(), out);
    }
  }
  if (ascii) std::fputc('\n', out);
  if (!FinishWriting(file)) {
    std::fprintf(stderr, "Error while writing PPM file %s", filename);
    return 0;
  }
  return width * height * ncomponents;
}

////////////////////////////////////////////////////////////////////////
// PFM: greyscale floats, contrast-stretched to grey pixels.

int R2Image::ReadPFM(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image: %s\n", filename);
    return 0;
  }
  unsigned char magic[3];
  if (std::fread(magic, 1, 3, file.get()) != 3 || magic[0] != 'P' || magic[1] != 'f' ||
      magic[2] != '\n') {
    std::fprintf(stderr, "Bad magic keyword in %s\n", filename);
    return 0;
  }
  static const char* const kTokenNames[3] = {"width", "height", "endian"};
  long long sizes[2] = {0, 0};
  for (int t = 0; t < 3; ++t) {
    std::string token;
    int bad = 0;
    int status = ReadPFMToken(file.get(), t == 2, &token, &bad);
    if (status == 2) {
      std::fprintf(stderr, "Bad %s character %c in %s\n", kTokenNames[t], bad, filename);
      return 0;
    }
    if (status == 0 && t < 2) {
      sizes[t] = ParseSize(token);
      if (sizes[t] < 0) status = 1;
    }
    if (status == 1) {
      std::fprintf(stderr, "Error reading %s in %s\n", kTokenNames[t], filename);
      return 0;
    }
  }
  if (!IsSaneSize(sizes[0], sizes[1], 3)) {
    std::fprintf(stderr, "Unable to allocate values for %s\n", filename);
    return 0;
  }
  size_t count = static_cast<size_t>(sizes[0] * sizes[1]);
  if (IsShorterThan(file.get(), static_cast<long long>(count * sizeof(float)))) {
    std::fprintf(stderr, "read error\n");
    return 0;
  }
  std::unique_ptr<float[]> values(new (std::nothrow) float[count]);
  if (!values) {
    std::fprintf(stderr, "Unable to allocate values for %s\n", filename);
    return 0;
  }
  for (size_t got = 0; got < count;) {
    size_t n = std::fread(values.get() + got, sizeof(float), count - got, file.get());
    if (n == 0) {
      std::fprintf(stderr, "read error\n");
      return 0;
    }
    got += n;
  }
  file.reset();

  float lo, scale;
  StretchRange(values.get(), count, FLT_MAX, &lo, &scale);
  R2Image image;
  if (!image.Allocate(static_cast<int>(sizes[0]), static_cast<int>(sizes[1]), 3)) {
    std::fprintf(stderr, "Unable to allocate values for %s\n", filename);
    return 0;
  }
  for (int j = 0; j < image.height; ++j) {
    for (int x = 0; x < image.width; ++x) {
      float v = values[static_cast<size_t>(j) * image.width + x];
      unsigned char* p = image.Pixel(x, j);
      if (v == kMissingValue) {
        p[0] = 64, p[1] = 32, p[2] = 0;
      } else {
        p[0] = p[1] = p[2] = StretchedGrey(v, lo, scale);
      }
    }
  }
  *this = std::move(image);
  return height * rowsize;
}

////////////////////////////////////////////////////////////////////////
// JPEG, through libjpeg.

namespace {

// libjpeg's standard error manager, told apart by whether the data ended
// early: libjpeg only warns then and makes up the rest of the picture.
struct JpegReadErrors {
  jpeg_error_mgr manager;
  void (*standardEmit)(j_common_ptr, int);
  bool truncated;
};

void NoteJpegWarning(j_common_ptr info, int level) {
  JpegReadErrors* errors = reinterpret_cast<JpegReadErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
  errors->standardEmit(info, level);
}

// While writing, a libjpeg error (a full disk) is reported and returns to
// WriteJPEG instead of ending the process.
struct JpegWriteErrors {
  jpeg_error_mgr manager;
  std::jmp_buf resume;
};

void ReturnFromJpegError(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegWriteErrors*>(info->err)->resume, 1);
}

}  // namespace

int R2Image::ReadJPEG(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
  // Corrupt data ends the process through libjpeg's standard error handling.
  jpeg_decompress_struct info;
  JpegReadErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.standardEmit = errors.manager.emit_message;
  errors.manager.emit_message = NoteJpegWarning;
  errors.truncated = false;
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  jpeg_read_header(&info, TRUE);
  jpeg_calc_output_dimensions(&info);
  bool supported = info.out_color_space == JCS_GRAYSCALE || info.out_color_space == JCS_RGB;
  R2Image image;
  if (!supported) {
    std::fprintf(stderr, "Unsupported colour space in JPEG file %s", filename);
  } else if (!IsSaneSize(info.output_width, info.output_height, info.output_components) ||
             !image.Allocate(info.output_width, info.output_height, info.output_components)) {
    std::fprintf(stderr, "Unable to allocate memory for JPEG file");
    supported = false;
  }
  if (!supported) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.pixels.get() +
                   static_cast<size_t>(image.height - 1 - info.output_scanline) * image.rowsize;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (errors.truncated) {
    std::fprintf(stderr, "Error while reading JPEG file %s", filename);
    return 0;
  }
  *this = std::move(image);
  return 1;
}

int R2Image::WriteJPEG(const char* filename) const {
  if (!CanWrite("JPEG", filename, width, height, ncomponents, true, false, true, false)) return 0;
  FILE* file = std::fopen(filename, "wb");
  if (!file) {
    std::fprintf(stderr, "Unable to open image file: %s", filename);
    return 0;
  }
  // No object with a destructor may live in this scope: libjpeg's errors
  // come back here through longjmp.
  jpeg_compress_struct info;
  JpegWriteErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ReturnFromJpegError;
  if (setjmp(errors.resume)) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    std::fprintf(stderr, "Error while writing JPEG file %s", filename);
    return 0;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = ncomponents;
  info.in_color_space = ncomponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  info.optimize_coding = TRUE;
  jpeg_set_quality(&info, 75, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels.get() + static_cast<size_t>(height - 1 - info.next_scanline) * rowsize;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "Error while writing JPEG file %s", filename);
    return 0;
  }
  return 1;
}

////////////////////////////////////////////////////////////////////////
// RAW: this library's float planes, one per component.

int R2Image::WriteRAW(const char* filename) const {
  if (!CanWrite("raw", filename, width, height, ncomponents, true, true, true, true)) return 0;
  File file = Open(filename, "wb");
  if (!file) {
    std::fprintf(stderr, "Unable to open raw image file %s", filename);
    return 0;
  }
  int header[4] = {kRawMagic, width, height, ncomponents};
  if (std::fwrite(header, sizeof(int), 4, file.get()) != 4) {
    std::fprintf(stderr, "Unable to write header to raw image file %s", filename);
    return 0;
  }
  std::vector<float> line(width);
  for (int c = 0; c < ncomponents; ++c) {
    for (int j = 0; j < height; ++j) {
      const unsigned char* row = pixels.get() + static_cast<size_t>(j) * rowsize;
      for (int x = 0; x < width; ++x) line[x] = row[x * ncomponents + c] / 255.0f;
      if (std::fwrite(line.data(), sizeof(float), width, file.get()) !=
          static_cast<size_t>(width)) {
        std::fprintf(stderr, "Unable to write data to raw image file %s", filename);
        return 0;
      }
    }
  }
  if (!FinishWriting(file)) {
    std::fprintf(stderr, "Unable to write data to raw image file %s", filename);
    return 0;
  }
  return width * height * ncomponents * 4;
}

int R2Image::ReadRAW(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    std::fprintf(stderr, "Unable to open raw image file %s", filename);
    return 0;
  }
  int header[4];
  if (std::fread(header, sizeof(int), 4, file.get()) != 4) {
    std::fprintf(stderr, "Unable to read header to raw image file %s", filename);
    return 0;
  }
  if (header[0] != kRawMagic || !IsSaneSize(header[1], header[2], header[3])) {
    std::fprintf(stderr, "Invalid header in raw image file %s", filename);
    return 0;
  }
  int rawWidth = header[1], rawHeight = header[2], planes = header[3];
  if (IsShorterThan(file.get(), 4LL * rawWidth * rawHeight * planes)) {
    std::fprintf(stderr, "Unable to read data from raw image file %s", filename);
    return 0;
  }
  R2Image image;
  if (!image.Allocate(rawWidth, rawHeight, planes)) {
    std::fprintf(stderr, "Unable to allocate memory for RAW file");
    return 0;
  }
  std::vector<float> line(rawWidth);
  for (int c = 0; c < planes; ++c) {
    for (int j = 0; j < rawHeight; ++j) {
      if (std::fread(line.data(), sizeof(float), rawWidth, file.get()) !=
          static_cast<size_t>(rawWidth)) {
        std::fprintf(stderr, "Unable to read data from raw image file %s", filename);
        return 0;
      }
      unsigned char* row = image.pixels.get() + static_cast<size_t>(j) * image.rowsize;
      // Truncated, low 8 bits kept: values outside [0, 1] wrap (1.5 gives 126).
      for (int x = 0; x < rawWidth; ++x) {
        float level = line[x] * 255.0f;
        int value = !(level == level)        ? 0
                    : level >= 2147483648.0f ? INT_MAX
                    : level < -2147483648.0f ? INT_MIN
                                             : static_cast<int>(level);
        row[x * planes + c] = static_cast<unsigned char>(value);
      }
    }
  }
  *this = std::move(image);
  return width * height * ncomponents * 4;
}

////////////////////////////////////////////////////////////////////////
// Grid files: doubles, contrast-stretched to grey pixels.

int R2Image::ReadGRD(const char* filename) {
  Clear();
  File file = Open(filename, "rb");
  if (!file) {
    RNFail("Unable to open file %s", filename);
    return 0;
  }
  int resolution[2];
  if (std::fread(resolution, sizeof(int), 2, file.get()) != 2 ||
      !IsSaneSize(resolution[0], resolution[1], 3)) {
    RNFail("Unable to read resolution from grid file");
    return 0;
  }
  double transformation[9];
  if (std::fread(transformation, sizeof(double), 9, file.get()) != 9) {
    RNFail("Unable to read transformation matrix from file");
    return 0;
  }
  int xres = resolution[0], yres = resolution[1];
  size_t count = static_cast<size_t>(xres) * yres;
  std::unique_ptr<double[]> values;
  if (!IsShorterThan(file.get(), static_cast<long long>(count * sizeof(double))))
    values.reset(new (std::nothrow) double[count]);
  if (!values || std::fread(values.get(), sizeof(double), count, file.get()) != count) {
    RNFail("Unable to read %d grid values from file", static_cast<int>(count));
    return 0;
  }
  file.reset();

  double lo, scale;
  StretchRange(values.get(), count, 3.4028234663852886e38, &lo, &scale);
  R2Image image;
  if (!image.Allocate(xres, yres, 3)) {
    RNFail("Unable to read %d grid values from file", static_cast<int>(count));
    return 0;
  }
  for (int j = 0; j < yres; ++j) {
    for (int x = 0; x < xres; ++x) {
      unsigned char* p = image.Pixel(x, j);
      p[0] = p[1] = p[2] = StretchedGrey(values[static_cast<size_t>(j) * xres + x], lo, scale);
    }
  }
  *this = std::move(image);
  return height * rowsize;
}
