// JPEG, through libjpeg.

#include <csetjmp>
#include <cstdio>
#include <utility>

#include "R2Image.h"
#include "R2ImageFormats.h"

// libjpeg's headers need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

using namespace r2formats;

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
  if (!file) return 0;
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
    Report("Unsupported colour space in JPEG file %s", filename);
  } else if (!IsSaneSize(info.output_width, info.output_height, info.output_components) ||
             !image.Allocate(info.output_width, info.output_height, info.output_components)) {
    Report("Unable to allocate memory for JPEG file");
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
    Report("Error while reading JPEG file %s", filename);
    return 0;
  }
  *this = std::move(image);
  return 1;
}

int R2Image::WriteJPEG(const char* filename) const {
  if (!CanWrite("JPEG", filename, width, height, ncomponents, true, false, true, false)) return 0;
  FILE* file = Open(filename, "wb").release();
  if (!file) return 0;
  // No object with a destructor may live in this scope: libjpeg's errors
  // come back here through longjmp.
  jpeg_compress_struct info;
  JpegWriteErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ReturnFromJpegError;
  if (setjmp(errors.resume)) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    Report("Error while writing JPEG file %s", filename);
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
    Report("Error while writing JPEG file %s", filename);
    return 0;
  }
  return 1;
}
