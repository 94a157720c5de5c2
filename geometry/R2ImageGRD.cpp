// Grid files: doubles, contrast-stretched to grey pixels.

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "R2Image.h"
#include "R2ImageFormats.h"
#include "RNError.h"

using namespace r2formats;

int R2Image::ReadGRD(const char* filename) {
  Clear();
  // Grid files report through RNFail, not standard error.
  File file(std::fopen(filename, "rb"));
  if (!file) {
    RNFail("Unable to open file %s", filename);
    return 0;
  }
  int resolution[2];
  // The resolution is read as two ints in the machine's own byte order. It is checked as 3
  // components because the result is an RGB image.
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
  // The remaining length is checked before allocating, so a short file never leads to a huge
  // allocation. Either failure leaves values null.
  if (!IsShorterThan(file.get(), static_cast<long long>(count * sizeof(double))))
    values.reset(new (std::nothrow) double[count]);
  if (!values || std::fread(values.get(), sizeof(double), count, file.get()) != count) {
    RNFail("Unable to read %d grid values from file", static_cast<int>(count));
    return 0;
  }
  // The file is closed early because all the values are now in memory.
  file.reset();

  double lo, scale;
  // This bound only seeds the searches for the minimum and maximum.
  StretchRange(values.get(), count, 3.4028234663852886e38, &lo, &scale);
  R2Image image;
  if (!image.Allocate(xres, yres, 3)) {
    RNFail("Unable to read %d grid values from file", static_cast<int>(count));
    return 0;
  }
  for (int j = 0; j < yres; ++j) {
    for (int x = 0; x < xres; ++x) {
      unsigned char* p = image.Pixel(x, j);
      // Grid row j becomes image row j, so the first row in the file is the bottom row.
      p[0] = p[1] = p[2] = StretchedGrey(values[static_cast<size_t>(j) * xres + x], lo, scale);
    }
  }
  *this = std::move(image);
  // The success value is the pixel byte count, which is non-zero: a 4 by 2 grid gives 12-byte rows
  // and returns 24.
  return height * rowsize;
}
