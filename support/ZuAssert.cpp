#include "ZuAssert.h"

#include <cstdio>
#include <cstdlib>

void ZuAssertFail(const char* expression, const char* file, int line, const char* function) {
  // Standard output may hold unflushed progress lines that explain the stop.
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, expression);
  std::fflush(stderr);
  std::abort();
}
