/*
 * Checks the real and complex vector classes: construction, element access, deep copies, in-place
 * arithmetic, the power-sum norm, Matlab-style printing, binary and text file round trips, and the
 * checks that abort the process. Printed captures what PrintMatlab writes to stdout so the exact
 * text can be compared, and MakeReal builds real vectors from literal lists. The abort cases run
 * under linalgtest::DeathTest and match the failed check's text as a substring of the output.
 */
#include "LinAlgTestUtil.h"
#include "LinAlgVectorComplex.h"
#include "LinAlgVectorReal.h"
#include "VzTestFiles.h"
#include "VzDeathCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// The arguments go straight to PrintMatlab: the real tests pass a threshold, the complex ones pass
// nothing. The expected strings end without a newline, so nothing follows the closing bracket.
template <class Vector, class... Args>
std::string Printed(Vector& v, Args... args) {
  testing::internal::CaptureStdout();
  v.PrintMatlab(args...);
  return testing::internal::GetCapturedStdout();
}

LinAlgVectorReal MakeReal(std::vector<double> values) { return LinAlgVectorReal(values); }

}  // namespace

TEST(LinAlgVectorReal, ConstructionAndAccess) {
  LinAlgVectorReal v(4, 2.5);
  EXPECT_EQ(v.Rows(), 4);
  EXPECT_TRUE(v.ownsData);
  for (int i = 0; i < 4; i++) EXPECT_EQ(v.GetValue(i), 2.5);
  v(1) = -1;
  v.SetValue(3, 7);
  EXPECT_EQ(v.ToVector(), (std::vector<double>{2.5, -1, 2.5, 7}));

  std::vector<double> source{1, 2, 3};
  LinAlgVectorReal w(source);
  source[0] = 99;  // the vector keeps its own copy
  EXPECT_EQ(w.ToVector(), (std::vector<double>{1, 2, 3}));
  // The copy constructor gives the copy its own array: writing copy(0) leaves w(0) at 1.
  LinAlgVectorReal copy(w);
  copy(0) = -5;
  EXPECT_EQ(w(0), 1);
}

TEST(LinAlgVectorReal, ArithmeticInPlace) {
  LinAlgVectorReal v = MakeReal({1, -2, 3});
  v.Multiply(2);
  EXPECT_EQ(v.ToVector(), (std::vector<double>{2, -4, 6}));
  v.Add(MakeReal({1, 1, 1}));
  EXPECT_EQ(v.ToVector(), (std::vector<double>{3, -3, 7}));
  // A vector added to itself doubles each element, {3, -3, 7} to {6, -6, 14}.
  v.Add(v);
  EXPECT_EQ(v.ToVector(), (std::vector<double>{6, -6, 14}));
  v.SetAll(0.5);
  EXPECT_EQ(v.ToVector(), (std::vector<double>{0.5, 0.5, 0.5}));
}

TEST(LinAlgVectorReal, AssignmentCopiesThisVectorsLengthFromALongerSource) {
  LinAlgVectorReal target(2, 0.0);
  // Only the target's two elements are copied from the three-element source, so the target keeps
  // length 2. Assigning it to itself then changes nothing.
  target = MakeReal({4, 5, 6});
  EXPECT_EQ(target.ToVector(), (std::vector<double>{4, 5}));
  target = target;
  EXPECT_EQ(target.ToVector(), (std::vector<double>{4, 5}));
}

// Norm is the sum of powers: callers sum weights with Norm(1.0).
TEST(LinAlgVectorReal, NormIsASumOfPowersWithoutRoot) {
  struct Case {
    std::vector<double> values;
    double p;
    double norm;
  } cases[] = {
      {{0.2, 0.3, 0.5}, 1.0, 1.0},
      {{3, 4}, 2.0, 25.0},
      {{1, -2}, 1.0, -1.0},
      {{1, -2}, 3.0, -7.0},
      {{}, 2.0, 0.0},
  };
  // Powers keep their sign: {1, -2} with p = 3 gives 1 + (-8) = -7, and with p = 1 gives -1. An
  // empty vector gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MakeReal(c.values).Norm(c.p), c.norm);
}

TEST(LinAlgVectorReal, PrintMatlabWritesSmallEntriesAsZero) {
  LinAlgVectorReal a = MakeReal({1, 1e-9, -2});
  // Entries whose magnitude is below the threshold print as 0. 0.001 at a threshold of 0.001 still
  // prints, so the comparison is strict. Other values keep six significant digits, as 0.333333
  // shows.
  EXPECT_EQ(Printed(a, 1e-6), "[ 1 0 -2 ]");
  LinAlgVectorReal b = MakeReal({0.0005, -0.0005, 0.5});
  EXPECT_EQ(Printed(b, 0.001), "[ 0 0 0.5 ]");
  LinAlgVectorReal c = MakeReal({0.001, 1.0 / 3.0});
  EXPECT_EQ(Printed(c, 0.001), "[ 0.001 0.333333 ]");
  LinAlgVectorReal empty(0, 0.0);
  EXPECT_EQ(Printed(empty, 1.0), "[ ]");
}

TEST(LinAlgVectorReal, BinaryFileRoundTripIsBitExact) {
  std::mt19937 rng(3);
  LinAlgVectorReal v = linalgtest::RandomVector(17, rng);
  // A negative zero, a subnormal and an infinity would not survive a text round trip. memcmp
  // compares bits, so -0.0 differs from 0.0 here.
  v(0) = -0.0;
  v(1) = 1e-310;  // subnormal
  v(2) = std::numeric_limits<double>::infinity();
  vztest::TempDir dir;
  const std::string path = dir / "file.bin";
  ASSERT_TRUE(v.WriteVectorBin(path.c_str()));
  const std::string bytes = vztest::ReadFile(path);
  // The file is the bare doubles in memory order, with no header or length.
  ASSERT_EQ(bytes.size(), 17 * sizeof(double));
  EXPECT_EQ(std::memcmp(bytes.data(), v.data, bytes.size()), 0);
  LinAlgVectorReal back(17, 0.0);
  ASSERT_TRUE(back.ReadVectorBin(path.c_str()));
  EXPECT_EQ(std::memcmp(back.data, v.data, 17 * sizeof(double)), 0);
}

TEST(LinAlgVectorReal, EmptyVectorWritesEmptyFiles) {
  LinAlgVectorReal empty(0, 0.0);
  vztest::TempDir dir;
  const std::string bin = dir / "file.bin", text = dir / "file.txt";
  ASSERT_TRUE(empty.WriteVectorBin(bin.c_str()));
  ASSERT_TRUE(empty.WriteVectorASCII(text.c_str()));
  EXPECT_EQ(vztest::ReadFile(bin), "");
  EXPECT_EQ(vztest::ReadFile(text), "");
  // An empty vector asks for no values, so reading empty files succeeds.
  EXPECT_TRUE(empty.ReadVectorBin(bin.c_str()));
  EXPECT_TRUE(empty.ReadVectorASCII(text.c_str()));
}

TEST(LinAlgVectorReal, TextFileKeepsSixSignificantDigits) {
  LinAlgVectorReal v = MakeReal({1, -2.5, 1.0 / 3.0, 1234567.0});
  vztest::TempDir dir;
  const std::string path = dir / "file.txt";
  ASSERT_TRUE(v.WriteVectorASCII(path.c_str()));
  EXPECT_EQ(vztest::ReadFile(path), "1 -2.5 0.333333 1.23457e+06 ");
  LinAlgVectorReal back(4, 0.0);
  ASSERT_TRUE(back.ReadVectorASCII(path.c_str()));
  // Six significant digits turn 1234567 into 1.23457e+06, which reads back as 1234570. Each
  // written value is followed by a space.
  EXPECT_EQ(back.ToVector(), (std::vector<double>{1, -2.5, 0.333333, 1234570.0}));
}

// Unusable files leave the vector as it was and say so.
TEST(LinAlgVectorReal, ReadersRefuseMissingShortAndNonNumericFiles) {
  vztest::TempDir dir;
  const std::string path = dir / "file.data";
  LinAlgVectorReal v = MakeReal({7, 8, 9});
  const std::vector<double> before = v.ToVector();

  EXPECT_FALSE(v.ReadVectorBin(path.c_str()));
  EXPECT_FALSE(v.ReadVectorASCII(path.c_str()));

  const double two[2] = {1, 2};
  ASSERT_TRUE(vztest::WriteFile(path, std::string(reinterpret_cast<const char*>(two), sizeof two)));
  // Two doubles are too few for a three-element vector, so the read fails and the vector is
  // untouched.
  EXPECT_FALSE(v.ReadVectorBin(path.c_str()));
  EXPECT_EQ(v.ToVector(), before);

  // The vector expects three numbers: "1 2" and "" are short, and "two" and "abc" do not parse.
  const char* texts[] = {"1 2", "1 two 3", "", "abc"};
  for (const char* text : texts) {
    ASSERT_TRUE(vztest::WriteFile(path, text));
    EXPECT_FALSE(v.ReadVectorASCII(path.c_str())) << text;
    EXPECT_EQ(v.ToVector(), before) << text;
  }
}

TEST(LinAlgVectorReal, WritersReportFailedWrites) {
  // /dev/full opens but every write fails.
  LinAlgVectorReal v = MakeReal({1, 2, 3});
  EXPECT_FALSE(v.WriteVectorBin("/dev/full"));
  EXPECT_FALSE(v.WriteVectorASCII("/dev/full"));
}

TEST(LinAlgVectorComplex, ConstructionAndAccess) {
  LinAlgVectorComplex v(3);
  EXPECT_EQ(v.Rows(), 3);
  // The length-only constructor zero-fills the elements.
  for (int i = 0; i < 3; i++) EXPECT_EQ(v.GetValue(i), LinAlgComplex(0, 0));
  v(0) = LinAlgComplex(1, 2);
  v.SetValue(2, LinAlgComplex(-3, 4));
  EXPECT_EQ(v.GetValue(0), LinAlgComplex(1, 2));
  EXPECT_EQ(v.GetValue(2), LinAlgComplex(-3, 4));
  LinAlgVectorComplex copy(v);
  copy(0) = LinAlgComplex(0, 0);
  EXPECT_EQ(v(0), LinAlgComplex(1, 2));
  // The array is the interleaved double-complex array BLAS takes.
  const double* raw = reinterpret_cast<const double*>(v.data);
  // Element 2 starts at double 4, real part first and then imaginary part.
  EXPECT_EQ(raw[4], -3.0);
  EXPECT_EQ(raw[5], 4.0);
}

TEST(LinAlgVectorComplex, PrintMatlab) {
  LinAlgVectorComplex v(3);
  v(0) = LinAlgComplex(1, 2);
  v(1) = LinAlgComplex(3, 0);
  v(2) = LinAlgComplex(4, -1);
  // Entries are separated by commas. A zero imaginary part is dropped, and a nonzero one carries
  // its own sign.
  EXPECT_EQ(Printed(v), "[ 1+2i, 3, 4-1i]");
  LinAlgVectorComplex single(1);
  single(0) = LinAlgComplex(0, -0.5);
  EXPECT_EQ(Printed(single), "[ 0-0.5i]");
}

using LinAlgVectorDeathTest = linalgtest::DeathTest;

TEST_F(LinAlgVectorDeathTest, IndexOutOfRangeStops) {
  LinAlgVectorReal real(3, 0.0);
  LinAlgVectorComplex complexVector(3);
  // The check text is matched as a substring of the abort output. The same text covers both the
  // real and the complex accessors.
  const char* check = "i<m && i>=0";
  vztest::ExpectEachStops({
      {"real GetValue past the end", [&] { real.GetValue(3); }, check},
      {"real GetValue before the start", [&] { real.GetValue(-1); }, check},
      {"real SetValue past the end", [&] { real.SetValue(3, 1.0); }, check},
      {"real element before the start", [&] { real(-1) = 1.0; }, check},
      {"complex GetValue past the end", [&] { complexVector.GetValue(3); }, check},
      {"complex SetValue before the start", [&] { complexVector.SetValue(-1, LinAlgComplex()); }, check},
      {"complex element past the end", [&] { complexVector(3) = LinAlgComplex(); }, check},
  });
}

TEST_F(LinAlgVectorDeathTest, SizeMismatchesStop) {
  LinAlgVectorReal three(3, 0.0), two(2, 0.0);
  EXPECT_EXIT(three.Add(two), KilledBySignal(SIGABRT), HasSubstr("v2.m==m"));
  // A shorter source would be read past its end.
  EXPECT_EXIT(three = two, KilledBySignal(SIGABRT), HasSubstr("v.m>=m"));
}

TEST_F(LinAlgVectorDeathTest, EmptyComplexVectorStops) {
  // Unlike the real vector, which allows length 0, a complex vector needs at least one element.
  EXPECT_EXIT(LinAlgVectorComplex(0), KilledBySignal(SIGABRT), HasSubstr("m>0"));
  EXPECT_EXIT(LinAlgVectorComplex(-2), KilledBySignal(SIGABRT), HasSubstr("m>0"));
}

// A file that cannot be opened aborts the process. A file that opens but rejects every write, as
// /dev/full does, only makes the writer return false. The expected text "file!=__null" is the file
// check as it appears in the abort output.
TEST_F(LinAlgVectorDeathTest, WritersStopOnUnopenableFiles) {
  LinAlgVectorReal v(2, 1.0);
  EXPECT_EXIT(v.WriteVectorBin("/nonexistent-dir/v.bin"), KilledBySignal(SIGABRT),
              HasSubstr("file!=__null"));
  EXPECT_EXIT(v.WriteVectorASCII("/nonexistent-dir/v.txt"), KilledBySignal(SIGABRT),
              HasSubstr("textStream.is_open()"));
}
