/*
 * Tests for the tolerance globals and their setters, the named scalar intervals, the qsort-style
 * comparators, random scalars, byte-memory helpers, class-type names and ids, flag masks, and
 * error reporting. The Tolerances fixture puts the four tolerance globals back after each of its
 * tests. Error tests point the error file at a temporary stream and capture stderr, which
 * separates the formatted message from the prefixed line on stderr.
 */
#include "RNBasics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Restores the tolerances a test changes.
class Tolerances : public testing::Test {
 protected:
  // Writes back the start values checked by StartValuesAndSetters. Without this, the setter calls
  // would leak into later tests in the same binary.
  void TearDown() override {
    RN_EPSILON = 1e-6;
    RN_SMALL_EPSILON = 1e-9;
    RN_BIG_EPSILON = 1e-3;
    RN_INFINITY = 1e6;
  }
};

// Reads back what the reporters wrote to a temporary error stream.
std::string ReadAll(FILE* file) {
  // Flushes so that buffered writes reach the file, then rewinds so reading starts at the first
  // byte written.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

}  // namespace

TEST_F(Tolerances, StartValuesAndSetters) {
  EXPECT_EQ(RN_EPSILON, 1e-6);
  EXPECT_EQ(RN_SMALL_EPSILON, 1e-9);
  EXPECT_EQ(RN_BIG_EPSILON, 1e-3);
  EXPECT_EQ(RN_INFINITY, 1e6);

  // Setting infinity re-derives the others: 1e6 gives epsilon 1e-4, not the start value 1e-6.
  // RNSetEpsilon(1e-6) in turn derives infinity 1e4.
  RNSetInfinity(1e6);
  EXPECT_DOUBLE_EQ(RN_EPSILON, 1e-4);
  EXPECT_DOUBLE_EQ(RN_BIG_EPSILON, 1e-3);
  EXPECT_DOUBLE_EQ(RN_SMALL_EPSILON, 1e-5);

  RNSetEpsilon(1e-6);
  EXPECT_DOUBLE_EQ(RN_INFINITY, 1e4);
  EXPECT_DOUBLE_EQ(RN_BIG_EPSILON, 1e-5);
  EXPECT_DOUBLE_EQ(RN_SMALL_EPSILON, 1e-7);

  // The named intervals keep the start values.
  EXPECT_EQ(RNpositive_interval.min, 1e-9);
  EXPECT_EQ(RNinfinite_interval.max, 1e6);
}

TEST_F(Tolerances, ZeroTestsUseEpsilonBothWays) {
  // The epsilon bound is inclusive both ways: ±1e-6 counts as zero and 2e-6 does not. RNIsPositive
  // needs more than epsilon, and RNIsFinite needs strictly less than infinity.
  EXPECT_TRUE(RNIsZero(1e-6));
  EXPECT_TRUE(RNIsZero(-1e-6));
  EXPECT_FALSE(RNIsZero(2e-6));
  EXPECT_TRUE(RNIsEqual(1.0, 1.0 + 5e-7));
  EXPECT_TRUE(RNIsPositive(2e-6));
  EXPECT_FALSE(RNIsPositive(5e-7));
  EXPECT_TRUE(RNIsFinite(999999.0));
  EXPECT_FALSE(RNIsFinite(1e6));
}

TEST(RNScalar, NamedIntervals) {
  struct Case {
    const RNInterval& interval;
    double min, max;
  } cases[] = {
      {RNzero_interval, 0, 0},          {RNunit_interval, -1, 1},
      {RNpositive_interval, 1e-9, 1e6}, {RNnegative_interval, -1e6, -1e-9},
      {RNnonpositive_interval, -1e6, 0}, {RNnonnegative_interval, 0, 1e6},
      {RNinfinite_interval, -1e6, 1e6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.interval.min, c.min);
    EXPECT_EQ(c.interval.max, c.max);
  }
}

TEST(RNScalar, ComparatorsOrderAndTreatNaNAsEqual) {
  double values[] = {3.0, -1.0, 2.0, 0.5};
  // The comparators fit qsort directly and sort ascending.
  std::qsort(values, 4, sizeof(double), RNCompareDoubles);
  EXPECT_THAT(values, testing::ElementsAre(-1.0, 0.5, 2.0, 3.0));

  int ints[] = {5, -2, 9};
  std::qsort(ints, 3, sizeof(int), RNCompareInts);
  EXPECT_THAT(ints, testing::ElementsAre(-2, 5, 9));

  float a = 1.0f, b = 2.0f;
  EXPECT_EQ(RNCompareFloats(&a, &b), -1);
  EXPECT_EQ(RNCompareFloats(&b, &a), 1);

  double one = 1.0, nan = std::nan("");
  // NaN is expected to compare as equal to anything, giving 0 in either order.
  EXPECT_EQ(RNCompareDoubles(&one, &nan), 0);
  EXPECT_EQ(RNCompareScalars(&nan, &one), 0);
}

TEST(RNScalar, RandomScalarsAreInUnitRangeAndSeedsRepeat) {
  for (int i = 0; i < 1000; i++) {
    double r = RNRandomScalar();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  // Seeding with the same value twice must repeat the first draw.
  RNSeedRandomScalar(0.25);
  double first = RNRandomScalar();
  RNSeedRandomScalar(0.25);
  EXPECT_EQ(RNRandomScalar(), first);
}

TEST(RNMem, CompareZeroCopySwap) {
  unsigned char high = 0x80, low = 0x01;
  // Bytes compare as unsigned: 0x80 ranks above 0x01. A length of 0 compares equal.
  EXPECT_EQ(RNCompare(&high, &low, 1), 1);
  EXPECT_EQ(RNCompare(&low, &high, 1), -1);
  EXPECT_EQ(RNCompare(&low, &high, 0), 0);

  int source[3] = {1, 2, 3}, destination[3] = {0, 0, 0};
  RNCopy(source, destination, sizeof(source));
  EXPECT_THAT(destination, testing::ElementsAre(1, 2, 3));
  RNZero(destination, sizeof(destination));
  EXPECT_THAT(destination, testing::ElementsAre(0, 0, 0));

  // Local buffer, caller's buffer and heap block all exchange the same way.
  for (int n : {8, 1024, 1025, 5000}) {
    std::string a(n, 'a'), b(n, 'b');
    RNSwap(&a[0], &b[0], nullptr, n);
    EXPECT_EQ(a, std::string(n, 'b'));
    EXPECT_EQ(b, std::string(n, 'a'));
    std::string buffer(n, ' ');
    // With a caller's buffer, the second swap exchanges the strings back, so a holds 'a' again.
    RNSwap(&a[0], &b[0], &buffer[0], n);
    EXPECT_EQ(a, std::string(n, 'a'));
  }

  EXPECT_GT(RNMaxMemoryUsage(), 0);
}

TEST(RNClassType, NamesAreOwnedAndIdsCountUp) {
  EXPECT_EQ(RNnull_class_type.Id(), 0);
  EXPECT_STREQ(RNnull_class_type.Name(), "");

  char name[] = "R3Thing";
  RNClassType first(name);
  // Changing the source buffer after construction leaves the name intact, so the name was copied.
  name[0] = 'X';
  EXPECT_STREQ(first.Name(), "R3Thing");
  RNClassType second("R3Other");
  // Each construction takes the next id; the null class type has id 0.
  EXPECT_EQ(second.Id(), first.Id() + 1);
  EXPECT_GT(first.Id(), 0);
  RNClassType unnamed(nullptr);
  EXPECT_EQ(unnamed.Name(), nullptr);
}

TEST(RNFlags, SetClearAndTestMasks) {
  RNFlags flags;
  EXPECT_EQ(static_cast<uint64_t>(flags), 0u);
  flags.Add(0x332);
  EXPECT_TRUE(flags.Contains(0x002));
  // Contains needs every bit of the mask, while Intersects needs any. 0x003 shares only 0x002 with
  // 0x332.
  EXPECT_TRUE(flags.Intersects(0x003));
  flags.Remove(0x002);
  EXPECT_FALSE(flags.Contains(0x002));
  EXPECT_EQ(static_cast<uint64_t>(flags), 0x330u);
  // Bit 63 survives, so the flags hold all 64 bits.
  RNFlags high(uint64_t(1) << 63);
  EXPECT_TRUE(high.Contains(uint64_t(1) << 63));
}

TEST(RNError, LevelsAndStreams) {
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  RNSetErrorFile(stream);

  testing::internal::CaptureStderr();
  RNWarning("warned %d", 1);
  // At level 1 warnings are dropped and failures are still reported. The stream gets only the
  // formatted text plus a newline.
  RNSetErrorLevel(1);
  RNWarning("silenced");
  RNFail("failed %s", "here");
  RNSetErrorLevel(0);
  std::string perrorLines = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadAll(stream), "warned 1\nfailed here\n");
  EXPECT_THAT(perrorLines, testing::HasSubstr("MORV WARNING: "));
  EXPECT_THAT(perrorLines, testing::HasSubstr("MORV ERROR: "));

  // A null stream silences even the perror line.
  RNSetErrorFile(nullptr);
  testing::internal::CaptureStderr();
  RNFail("nothing");
  RNWarning("nothing");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  RNSetErrorFile(stderr);
  std::fclose(stream);
}

TEST(RNErrorDeathTest, AbortReportsAndEndsTheProcess) {
  // RNAbort writes the fatal prefix and the formatted message, then ends with SIGABRT.
  EXPECT_EXIT(RNAbort("Invalid corner %d", 9), testing::KilledBySignal(SIGABRT),
              testing::AllOf(testing::HasSubstr("MORV FATAL ERROR.  ABORTING:"),
                             testing::HasSubstr("Invalid corner 9")));
}
