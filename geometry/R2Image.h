#ifndef R2_IMAGE_H
#define R2_IMAGE_H

#include <memory>

#include "RNRgb.h"

// An 8-bit raster of 1 to 4 interleaved components per pixel (1 grey, 2 grey
// and alpha, 3 RGB, 4 RGBA). Rows are padded to a multiple of 4 bytes and row 0
// is the bottom row: the layout OpenGL uses for pixel transfers at its default
// alignment, so Capture and Draw move the buffer as it is.
//
// Copies: the copy constructor copies the pixels, while assignment shares
// them (the deformers keep such a header copy of the one source image). The
// buffer is reference-counted, so it is released once, by the last image that
// refers to it, and a later Read on one image leaves the others' pixels alone.
class R2Image {
 public:
  R2Image();
  // All bytes 0.
  R2Image(int width, int height, int ncomponents);
  // data must hold height x rowsize bytes in this image's row layout.
  R2Image(int width, int height, int ncomponents, const unsigned char* data);
  R2Image(const R2Image& image);      // copies the pixels
  R2Image(R2Image&& image) noexcept;  // leaves image empty
  // Reads the file; a failure leaves the image empty (see the messages).
  explicit R2Image(const char* filename);
  ~R2Image() = default;

  // Shares the other image's pixel buffer.
  R2Image& operator=(const R2Image& image) = default;
  R2Image& operator=(R2Image&& image) noexcept;  // leaves image empty

  int Width() const { return width; }
  int Height() const { return height; }
  int NComponents() const { return ncomponents; }
  int RowSize() const { return rowsize; }
  bool IsEmpty() const { return !pixels; }
  // Null for an empty image.
  unsigned char* Pixels() { return pixels.get(); }
  const unsigned char* Pixels() const { return pixels.get(); }
  // The first byte of pixel (x, y); no bounds checks.
  unsigned char* Pixel(int x, int y) { return pixels.get() + Offset(x, y); }
  const unsigned char* Pixel(int x, int y) const { return pixels.get() + Offset(x, y); }
  // Whether both images refer to one pixel buffer.
  bool SharesPixelsWith(const R2Image& image) const { return pixels && pixels == image.pixels; }

  // Pixel colours in [0, 1]; coordinates are the caller's duty.
  RNRgb PixelRGB(int x, int y) const;
  void SetPixelRGB(int x, int y, const RNRgb& rgb);

  // Over every byte, padding included; the other image has this height and rowsize.
  void Add(const R2Image& image);       // saturating sum
  void Subtract(const R2Image& image);  // byte + 128 - other, clamped

  // The OpenGL pixel format of the buffer's components (GL_LUMINANCE,
  // GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA); 0 for any other count.
  unsigned int GLPixelFormat() const;

  // OpenGL transfers; need a current context and an image with its size set.
  void Capture();                         // reads the framebuffer's lower-left width x height
  void Draw(int x = 0, int y = 0) const;  // draws with its lower-left corner at (x, y)

  // Chosen by the file name's extension; non-zero on success, 0 on failure.
  int Read(const char* filename);
  int Write(const char* filename) const;

  int ReadBMP(const char* filename);
  int WriteBMP(const char* filename) const;
  int ReadPPM(const char* filename);
  int WritePPM(const char* filename, int ascii) const;
  int ReadPFM(const char* filename);
  int ReadJPEG(const char* filename);
  int WriteJPEG(const char* filename) const;
  int ReadRAW(const char* filename);
  int WriteRAW(const char* filename) const;
  int ReadGRD(const char* filename);
  int ReadTIFF(const char* filename);
  int WriteTIFF(const char* filename) const;

 private:
  // Releases this image's hold on its pixels and makes it empty.
  void Clear();
  // Sets the size and a fresh zeroed buffer; false when it cannot be had.
  bool Allocate(int width, int height, int ncomponents);
  long Offset(int x, int y) const {
    return static_cast<long>(y) * rowsize + static_cast<long>(x) * ncomponents;
  }

  int width;
  int height;
  int ncomponents;
  int rowsize;
  std::shared_ptr<unsigned char[]> pixels;
};

// Bytes per row: width x ncomponents rounded up to a multiple of 4.
int R2ImageRowSize(int width, int ncomponents);

int R2InitImage();
void R2StopImage();

#endif
