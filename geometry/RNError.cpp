#include "RNError.h"

#include <cstdarg>
#include <cstdlib>

namespace {

// Standard error until RNSetErrorFile is called; kept as a flag so that reports
// made while other files are still being initialised go to the right stream.
bool error_file_set = false;
FILE* error_file = nullptr;
int error_level = 0;

FILE* ErrorFile() { return error_file_set ? error_file : stderr; }

void Report(FILE* stream, const char* prefix, const char* format, va_list args) {
  std::perror(prefix);
  if (format) {
    std::vfprintf(stream, format, args);
    std::fputc('\n', stream);
  }
}

}  // namespace

void RNSetErrorFile(FILE* stream) {
  error_file = stream;
  error_file_set = true;
}

void RNSetErrorLevel(int level) { error_level = level; }

void RNWarning(const char* format, ...) {
  FILE* stream = ErrorFile();
  if (error_level > 0 || !stream) return;
  va_list args;
  va_start(args, format);
  Report(stream, "MORV WARNING", format, args);
  va_end(args);
}

void RNFail(const char* format, ...) {
  FILE* stream = ErrorFile();
  if (!stream) return;
  va_list args;
  va_start(args, format);
  Report(stream, "MORV ERROR", format, args);
  va_end(args);
}

void RNAbort(const char* format, ...) {
  FILE* stream = ErrorFile();
  if (stream) {
    va_list args;
    va_start(args, format);
    Report(stream, "MORV FATAL ERROR.  ABORTING:", format, args);
    va_end(args);
    std::fflush(stream);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::abort();
}

int RNInitError() { return 1; }
void RNStopError() {}
