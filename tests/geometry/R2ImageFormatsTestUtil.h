#ifndef R2_IMAGE_FORMATS_TEST_UTIL_H
#define R2_IMAGE_FORMATS_TEST_UTIL_H

// What the tests of the image file formats share: files made in the test's
// temporary folder, small images, and the tables of hostile files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "R2Image.h"
#include "VzTestFiles.h"

namespace r2formatstest {

// A file in a temporary folder of the test program, named after the running
// test, so that tests running side by side (also from other checkouts) never
// share one. Removed when the test program ends.
std::string TempPath(const std::string& name);

using vztest::ReadFile;
using vztest::WriteFile;

// The value's bytes in the machine's order.
template <typename T>
void Append(std::string& bytes, T value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int size);

// Distinct bytes in every pixel component; the padding stays 0.
R2Image PatternImage(int width, int height, int ncomponents, int seed = 0);

// Every byte of both buffers, padding included.
void ExpectSameImage(const R2Image& actual, const R2Image& expected);

void ExpectEmpty(const R2Image& image);

// Runs a reader or writer with standard error captured. What it says there
// ends its line, so that it never runs into the next message.
template <typename Operation>
int Quietly(std::string* message, Operation operation) {
  testing::internal::CaptureStderr();
  int result = operation();
  std::string text = testing::internal::GetCapturedStderr();
  if (!text.empty()) {
    EXPECT_EQ(text.back(), '\n') << text;
  }
  if (message) *message = text;
  return result;
}

// Hostile files: every reader returns 0, leaves the image empty and touches
// nothing outside its buffers (run under ASan by make test-asan).
struct HostileCase {
  const char* name;
  std::string bytes;
  const char* message;
};

using Reader = int (R2Image::*)(const char*);

// Each file is refused with its message, and an image read into lets go of
// its old pixels.
void ExpectAllRejected(Reader reader, const char* extension, const std::vector<HostileCase>& cases);

// Every proper prefix of a good file that is cut before `end`, in the header
// and in the data (end defaults to the whole file), is refused; the whole
// file is read.
void ExpectEveryTruncationRejected(Reader reader, const char* extension, const std::string& good,
                                   size_t headerSize, size_t end = std::string::npos);

}  // namespace r2formatstest

#endif
