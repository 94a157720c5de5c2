/*
 * Implements R2Image's buffer management, per-pixel colour access, byte arithmetic, OpenGL
 * transfers and the choice of file reader or writer. The copying and file-name constructors first
 * delegate to the default one, so Allocate and Clear always start from a zeroed header. Allocate
 * is where a fresh zeroed buffer is made and Clear where an image lets go of its buffer. The move
 * operations and the readers rely on these two to leave an image empty on failure. Read and Write
 * pick a format from the text after the file name's last dot and hand the whole job to that
 * format's method.
 */
#include "R2Image.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "RNError.h"
#include "ZuAssert.h"

namespace {

// The low 8 bits of the value truncated toward zero, without undefined
// behaviour for values outside int (NaN gives 0).
unsigned char LowByte(double value) {
  // NaN is the only value unequal to itself. NaN and the two out-of-range cases below return
  // before the cast to int, which would be undefined for them. Inside the range only the low byte
  // is kept, so 1.2 * 255 = 306 gives 306 - 256 = 50, not 255.
  if (!(value == value)) return 0;
  // Huge positive values give INT_MAX's low byte, 255, and huge negative ones give INT_MIN's, 0.
  if (value >= static_cast<double>(INT_MAX)) return static_cast<unsigned char>(INT_MAX);
  if (value <= static_cast<double>(INT_MIN)) return static_cast<unsigned char>(INT_MIN);
  return static_cast<unsigned char>(static_cast<int>(value));
}

// The image's extension starts with the literal (".bmpx" matches ".bmp").
bool HasExtension(const char* extension, const char* literal) {
  // Only the literal's length is compared, so this is a case-sensitive prefix test. ".JPG" matches
  // nothing, and ".jpeg" does not match ".jpg" because their fourth characters differ.
  return std::strncmp(extension, literal, std::strlen(literal)) == 0;
}

}  // namespace

int R2ImageRowSize(int width, int ncomponents) {
  // The bound leaves room for the +3 rounding below to stay within int.
  ZU_ASSERT(width >= 0 && ncomponents >= 0 &&
            static_cast<long long>(width) * ncomponents <= INT_MAX - 3);
  int rowsize = width * ncomponents;
  // Adding 3 and then clearing the two low bits rounds up: width 5 with 3 components gives 15,
  // then 18 & ~3 = 16.
  return (rowsize + 3) & ~3;
}

R2Image::R2Image() : width(0), height(0), ncomponents(0), rowsize(0) {}

R2Image::R2Image(int width, int height, int ncomponents) : R2Image() {
  Allocate(width, height, ncomponents);
}

R2Image::R2Image(int width, int height, int ncomponents, const unsigned char* data) : R2Image() {
  // When allocation fails or the size is zero there is no buffer, and data is not read.
  if (Allocate(width, height, ncomponents) && pixels)
    std::memcpy(pixels.get(), data, static_cast<size_t>(height) * rowsize);
}

R2Image::R2Image(const R2Image& image) : R2Image() {
  // An empty source leaves pixels null, so nothing is copied and the copy is empty too. Otherwise
  // the copy gets a buffer of its own, unlike assignment.
  if (Allocate(image.width, image.height, image.ncomponents) && pixels && image.pixels)
    std::memcpy(pixels.get(), image.pixels.get(), static_cast<size_t>(height) * rowsize);
}

R2Image::R2Image(R2Image&& image) noexcept
    : width(image.width),
      height(image.height),
      ncomponents(image.ncomponents),
      rowsize(image.rowsize),
      pixels(std::move(image.pixels)) {
  // Clear zeroes the source's size fields so they no longer describe a buffer it has given away.
  image.Clear();
}

R2Image& R2Image::operator=(R2Image&& image) noexcept {
  // Without this check, a self-move would move the pointer onto itself and then Clear it, emptying
  // the image.
  if (this != &image) {
    width = image.width;
    height = image.height;
    ncomponents = image.ncomponents;
    rowsize = image.rowsize;
    pixels = std::move(image.pixels);
    image.Clear();
  }
  return *this;
}

R2Image::R2Image(const char* filename) : R2Image() { Read(filename); }

void R2Image::Clear() {
  width = height = ncomponents = rowsize = 0;
  pixels.reset();
}

bool R2Image::Allocate(int width, int height, int ncomponents) {
  ZU_ASSERT(width >= 0 && height >= 0 && ncomponents >= 0);
  // Clearing first drops this image's hold on its old buffer, so images that share it keep their
  // pixels. It also leaves this image empty if the allocation below fails.
  Clear();
  int rowsize = R2ImageRowSize(width, ncomponents);
  size_t size = static_cast<size_t>(height) * static_cast<size_t>(rowsize);
  // A zero width, height or component count gives size 0. The sizes are still recorded but no
  // buffer is made, so IsEmpty is true: Allocate(10, 0, 3) keeps width 10 with null pixels.
  if (size > 0) {
    // The nothrow form of new turns running out of memory into a null pointer, which is reported
    // through RNFail instead of throwing.
    unsigned char* block = new (std::nothrow) unsigned char[size];
    if (!block) {
      RNFail("Unable to allocate %d x %d image with %d components", width, height, ncomponents);
      return false;
    }
    std::memset(block, 0, size);
    pixels.reset(block);
  }
  this->width = width;
  this->height = height;
  this->ncomponents = ncomponents;
  this->rowsize = rowsize;
  return true;
}

RNRgb R2Image::PixelRGB(int x, int y) const {
  const unsigned char* p = Pixel(x, y);
  // Grey-and-alpha pixels keep grey in byte 0 and RGBA pixels keep colour in bytes 0 to 2, so
  // alpha is ignored. Any other component count reads as black.
  switch (ncomponents) {
    case 1:
    case 2: {
      double grey = p[0] / 255.0;
      return RNRgb(grey, grey, grey);
    }
    case 3:
    case 4:
      return RNRgb(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
    default:
      return RNRgb(0.0, 0.0, 0.0);
  }
}

void R2Image::SetPixelRGB(int x, int y, const RNRgb& rgb) {
  unsigned char* p = Pixel(x, y);
  switch (ncomponents) {
    case 1:
    case 2:
      // Grey is a weighted sum of the channels: pure red (1, 0, 0) gives 0.3 * 255 = 76.5, stored
      // as 76. Any alpha byte is set fully opaque.
      p[0] = LowByte(((0.3 * rgb.r + 0.59 * rgb.g) + 0.11 * rgb.b) * 255.0);
      if (ncomponents == 2) p[1] = 255;
      break;
    case 3:
    case 4:
      p[0] = LowByte(rgb.r * 255.0);
      p[1] = LowByte(rgb.g * 255.0);
      p[2] = LowByte(rgb.b * 255.0);
      if (ncomponents == 4) p[3] = 255;
      break;
    default:
      break;
  }
}

// Writes go straight into the buffer, so every image sharing it through assignment sees the
// change. Bytes 200 and 100 sum to 300, which saturates at 255.
void R2Image::Add(const R2Image& image) {
  ZU_ASSERT(height == image.height && rowsize == image.rowsize);
  size_t size = static_cast<size_t>(height) * rowsize;
  unsigned char* p = pixels.get();
  const unsigned char* q = image.pixels.get();
  for (size_t i = 0; i < size; ++i) {
    int sum = p[i] + q[i];
    p[i] = static_cast<unsigned char>(sum > 255 ? 255 : sum);
  }
}

void R2Image::Subtract(const R2Image& image) {
  ZU_ASSERT(height == image.height && rowsize == image.rowsize);
  size_t size = static_cast<size_t>(height) * rowsize;
  unsigned char* p = pixels.get();
  const unsigned char* q = image.pixels.get();
  for (size_t i = 0; i < size; ++i) {
    // The +128 makes equal bytes give mid-grey 128, so negative differences still show. 10 minus
    // 200 gives -62, clamped to 0; 200 minus 10 gives 318, clamped to 255.
    int difference = p[i] + 128 - q[i];
    p[i] = static_cast<unsigned char>(difference < 0 ? 0 : (difference > 255 ? 255 : difference));
  }
}

unsigned int R2Image::GLPixelFormat() const {
  // The static assertion lets GL's enum values pass through the unsigned int return type
  // unchanged.
  static_assert(sizeof(GLenum) == sizeof(unsigned int), "GLenum is an unsigned int");
  switch (ncomponents) {
    case 1:
      return GL_LUMINANCE;
    case 2:
      return GL_LUMINANCE_ALPHA;
    case 3:
      return GL_RGB;
    case 4:
      return GL_RGBA;
    default:
      return 0;
  }
}

void R2Image::Capture() {
  GLenum format = GLPixelFormat();
  // Nothing is read for an unsupported component count or for an image without a buffer.
  if (!format || !pixels) return;
  // Rows are padded to 4 bytes; the caller's state may hold another pack
  // alignment, so set it for this transfer and put it back.
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // glReadPixels fills rows bottom first, matching this buffer's layout, so no flipping is needed.
  glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels.get());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

void R2Image::Draw(int x, int y) const {
  // Both matrices are pushed and set to identity plus an image-sized orthographic projection, so
  // (x, y) is in image pixels when the viewport matches the image. The pops at the end restore the
  // caller's transforms even when the format is unsupported, and they leave GL_MODELVIEW current.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, width, 0, height);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2i(x, y);
  GLenum format = GLPixelFormat();
  if (format) {
    if (pixels) {
      // Rows are padded to 4 bytes; any other unpack alignment in the
      // caller's state would shear them.
      GLint alignment = 4;
      glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glDrawPixels(width, height, format, GL_UNSIGNED_BYTE, pixels.get());
      glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
  } else {
    std::fprintf(stderr, "Unrecognized number of components in image: %d\n", ncomponents);
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

int R2Image::Read(const char* filename) {
  ZU_ASSERT(filename);
  // Clearing first means every failing path below returns with the image empty.
  Clear();
  // strrchr finds the last dot, so "scan.v2.ppm" is read as ".ppm".
  const char* extension = std::strrchr(filename, '.');
  if (!extension) {
    std::fprintf(stderr, "Input file has no extension (e.g., .jpg).\n");
    return 0;
  }
  if (HasExtension(extension, ".bmp")) return ReadBMP(filename);
  if (HasExtension(extension, ".ppm")) return ReadPPM(filename);
  if (HasExtension(extension, ".pfm")) return ReadPFM(filename);
  if (HasExtension(extension, ".jpg")) return ReadJPEG(filename);
  if (HasExtension(extension, ".jpeg")) return ReadJPEG(filename);
  if (HasExtension(extension, ".tif")) return ReadTIFF(filename);
  if (HasExtension(extension, ".raw")) return ReadRAW(filename);
  if (HasExtension(extension, ".grd")) return ReadGRD(filename);
  std::fprintf(stderr, "Unrecognized image file extension\n");
  return 0;
}

int R2Image::Write(const char* filename) const {
  ZU_ASSERT(filename);
  const char* extension = std::strrchr(filename, '.');
  if (!extension) {
    std::fprintf(stderr, "Input file has no extension (e.g., .jpg).\n");
    return 0;
  }
  if (HasExtension(extension, ".bmp")) return WriteBMP(filename);
  // PPM files are always written with ascii set to 1.
  if (HasExtension(extension, ".ppm")) return WritePPM(filename, 1);
  if (HasExtension(extension, ".jpg")) return WriteJPEG(filename);
  if (HasExtension(extension, ".jpeg")) return WriteJPEG(filename);
  if (HasExtension(extension, ".tif")) return WriteTIFF(filename);
  if (HasExtension(extension, ".raw")) return WriteRAW(filename);
  std::fprintf(stderr, "Unrecognized image file extension\n");
  return 0;
}

int R2Image::ReadTIFF(const char*) {
  // This clears the image like the other readers do, so a failed Read leaves no old pixels behind.
  Clear();
  RNFail("TIFF not supported");
  return 0;
}

int R2Image::WriteTIFF(const char*) const {
  RNFail("TIFF not supported");
  return 0;
}

int R2InitImage() { return 1; }

void R2StopImage() {}
