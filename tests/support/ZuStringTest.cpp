/*
 * Pins down the behaviour of ZuString and ZuStringList that callers rely on. This covers number
 * text that matches what a default-formatted output stream writes, and parsing of a leading number
 * with a success flag. It also covers byte order, the prefix, suffix, replace, split and substring
 * rules, and line, token and whole-file reading. Death tests fix which arguments are caller
 * errors, through SIGABRT and the failed check's text. Copies of both types are shown to be
 * independent of their source.
 */
#include "ZuString.h"

#include "VzTestFiles.h"
#include "VzDeathCases.h"
#include "ZuStringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

std::string StreamText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Turns a list into std::string pieces so that gmock matchers and vector equality can compare it.
std::vector<std::string> Pieces(const ZuStringList& list) {
  std::vector<std::string> pieces;
  for (int i = 0; i < list.count(); ++i) pieces.push_back(list[i].c_str());
  return pieces;
}

}  // namespace

TEST(ZuStringNumbers, DoubleTextMatchesTheDocumentedForms) {
  struct Case {
    double value;
    const char* text;
  };
  // These are a default stream's forms: six significant digits, trailing zeros dropped, and
  // exponent form below 1e-4 or from 1e6 up. So 999999.5 rounds to 1e+06 and 123.4564999 to
  // 123.456.
  const Case cases[] = {
      {0.5, "0.5"},       {1.0 / 3.0, "0.333333"}, {-2.0, "-2"},          {1e6, "1e+06"},
      {123456.0, "123456"}, {0.1, "0.1"},          {100.0, "100"},        {1234567.0, "1.23457e+06"},
      {0.0001, "0.0001"}, {0.00001, "1e-05"},      {0.0, "0"},            {999999.5, "1e+06"},
      {1e-7, "1e-07"},    {0.25, "0.25"},          {-1e300, "-1e+300"},   {123.4564999, "123.456"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(ZuString(c.value, -1).c_str()), c.text) << c.text;
    EXPECT_EQ(std::string(ZuString::number(c.value).c_str()), c.text) << c.text;
  }
}

TEST(ZuStringNumbers, DoubleTextIsWhatTheOutputStreamWrites) {
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-12, 12);
  // Random values from about 1e-12 to 1e13 must give exactly the text of a default-formatted
  // output stream.
  for (int k = 0; k < 20000; ++k) {
    double v = mantissa(random) * std::pow(10.0, exponent(random));
    ASSERT_EQ(std::string(ZuString::number(v).c_str()), StreamText(v)) << v;
  }
  // Negative zero, the smallest subnormal, the largest double and both infinities.
  const double specials[] = {-0.0, 5e-324, 1.7976931348623157e308, HUGE_VAL, -HUGE_VAL};
  for (double v : specials) EXPECT_EQ(std::string(ZuString::number(v).c_str()), StreamText(v));
  // A float is widened first, then written with 6 digits.
  EXPECT_STREQ(ZuString::number(0.1f).c_str(), "0.1");
}

TEST(ZuStringNumbers, IntegerTextIsWhatTheOutputStreamWrites) {
  const long values[] = {0, 7, -7, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN};
  for (long v : values) {
    std::ostringstream out;
    out << v;
    EXPECT_EQ(std::string(ZuString::number(v).c_str()), out.str());
    EXPECT_EQ(std::string(ZuString(v).c_str()), out.str());
  }
  EXPECT_STREQ(ZuString::number(-42).c_str(), "-42");
  EXPECT_STREQ(ZuString(-42).c_str(), "-42");
}

TEST(ZuStringNumbersDeathTest, OnlyTheDefaultPrecisionIsAccepted) {
  // Any precision other than -1 stops the program, so the number text has only the six-digit form.
  EXPECT_EXIT(ZuString(1.5, 2), KilledBySignal(SIGABRT), HasSubstr("decimals==-1"));
}

TEST(ZuStringNumbers, ParsingReadsTheLeadingNumberAndReportsFailure) {
  struct IntCase {
    const char* text;
    int value;
    bool ok;
  };
  // Leading whitespace and a sign are accepted, and reading stops at the first character that
  // cannot continue the number. A value outside int, such as 2147483648, fails with 0, while "0.9"
  // succeeds as 0.
  const IntCase intCases[] = {
      {" 42", 42, true},    {"12abc", 12, true},       {"abc", 0, false},
      {"", 0, false},       {"99999999999", 0, false}, {"-2147483648", INT_MIN, true},
      {"2147483648", 0, false}, {"\t-7\r", -7, true},  {"-", 0, false},
      {"+5", 5, true},      {"0.9", 0, true},          {"1,", 1, true},
  };
  for (const IntCase& c : intCases) {
    // Starting the flag at the opposite of the expected value proves that each call sets it.
    bool ok = !c.ok;
    EXPECT_EQ(ZuString(c.text).toInt(&ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  struct DoubleCase {
    const char* text;
    double value;
    bool ok;
  };
  // Out-of-range input such as 1e999 fails and returns 0; trailing text such as "x", "," or a
  // carriage return is ignored.
  const DoubleCase doubleCases[] = {
      {"-1e-3", -0.001, true}, {"2.5x", 2.5, true}, {"abc", 0.0, false}, {"  .5", 0.5, true},
      {"1e999", 0.0, false},   {"", 0.0, false},    {"0.25,", 0.25, true}, {"3\r", 3.0, true},
  };
  for (const DoubleCase& c : doubleCases) {
    bool ok = !c.ok;
    EXPECT_EQ(ZuString(c.text).toDouble(&ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The flag is optional.
  EXPECT_EQ(ZuString("8").toInt(nullptr), 8);
  EXPECT_EQ(ZuString("x").toDouble(nullptr), 0.0);
}

TEST(ZuStringNumbers, EveryPrintedDoubleParsesBackToItsSixDigitValue) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int k = 0; k < 5000; ++k) {
    double v = unit(random) * std::pow(10.0, (int)(random() % 17) - 8);
    ZuString text = ZuString::number(v);
    bool ok = false;
    double back = text.toDouble(&ok);
    ASSERT_TRUE(ok) << text;
    EXPECT_EQ(back, std::strtod(text.c_str(), nullptr));
    // Six significant digits bound the relative error by 5e-6.
    EXPECT_LE(std::fabs(back - v), 5e-6 * std::fabs(v)) << text;
  }
}

TEST(ZuString, ConcatenationAppendsNumbersInTheirTextForm) {
  ZuString label("x=");
  // Numbers are appended in the same text as ZuString::number, and a float is widened first, so
  // 0.1f shows as 0.1.
  ZuString sum = label + 0.5 + " n=" + 3 + ZuString(" f=") + 0.1f + " l=" + 9L;
  EXPECT_STREQ(sum.c_str(), "x=0.5 n=3 f=0.1 l=9");
  EXPECT_STREQ(label.c_str(), "x=");  // operands unchanged
  label += 1e6;
  label += -1;
  label += "|";
  label += ZuString("end");
  EXPECT_STREQ(label.c_str(), "x=1e+06-1|end");
  EXPECT_STREQ(("pre" + ZuString("fix")).c_str(), "prefix");
  const char* none = nullptr;
  // A null character pointer acts as an empty string, both in the constructor and when appended.
  EXPECT_STREQ((ZuString(none) + none).c_str(), "");
}

TEST(ZuString, OrderIsBytewiseAndShorterPrefixFirst) {
  // Bytes compare as unsigned, so the \xE9 byte sorts after 'z', and a string sorts after every
  // proper prefix of it.
  const std::vector<ZuString> ascending = {"", "a", "ab", "b", "z", "\xE9"};
  for (size_t i = 0; i < ascending.size(); ++i)
    for (size_t j = 0; j < ascending.size(); ++j)
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
}

TEST(ZuString, EqualityStopsAtTheFirstNulByte) {
  ZuString withNul;
  // toStdString gives writable access to the stored bytes, so a NUL can be placed inside the text.
  withNul.toStdString() = std::string("ab\0cd", 5);
  EXPECT_EQ(withNul.length(), 5);
  // == and != compare as C strings up to the first NUL, while the length counts all five bytes.
  EXPECT_TRUE(withNul == "ab");
  EXPECT_TRUE(withNul == ZuString("ab"));
  EXPECT_FALSE(withNul != "ab");
  EXPECT_TRUE(ZuString("ab") < withNul);  // the order still sees every byte
  EXPECT_TRUE(ZuString("a") != "b");
  EXPECT_TRUE("a" == ZuString("a"));
  const char* none = nullptr;
  EXPECT_TRUE(ZuString() == none);
}

TEST(ZuString, PrefixSuffixAndLastIndex) {
  struct Case {
    const char* text;
    const char* part;
    bool starts, ends;
    int last;
  };
  // An empty part matches at both ends, and lastIndexOf of it gives the text's length; a part
  // longer than the text never matches.
  const Case cases[] = {
      {"abc", "", true, true, 3},       {"", "", true, true, 0},
      {"a", "abc", false, false, -1},   {"abcabc", "bc", false, true, 4},
      {"abcabc", "ab", true, false, 3}, {"abc", "abc", true, true, 0},
      {"abc", "x", false, false, -1},
  };
  for (const Case& c : cases) {
    ZuString text(c.text), part(c.part);
    EXPECT_EQ(text.startsWith(c.part), c.starts) << c.text << " " << c.part;
    EXPECT_EQ(text.startsWith(part), c.starts) << c.text << " " << c.part;
    EXPECT_EQ(text.endsWith(c.part), c.ends) << c.text << " " << c.part;
    EXPECT_EQ(text.endsWith(part), c.ends) << c.text << " " << c.part;
    EXPECT_EQ(text.lastIndexOf(part), c.last) << c.text << " " << c.part;
  }
  // Positions are counted from the start even though the search runs from the end.
  EXPECT_EQ(ZuString("a/b/c").lastIndexOf('/'), 3);
  EXPECT_EQ(ZuString("abc").lastIndexOf('/'), -1);
}

TEST(ZuString, ReplaceScansLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  };
  // After each replacement, scanning resumes past the inserted text. So "aa" to "aaaa" terminates,
  // and in "aaa" only the first pair becomes "b".
  const Case cases[] = {
      {"--x", "-", "", "x"},         {"a::b:", ":", "", "ab"},     {"a\n\nb", "\n", " ", "a  b"},
      {"aa", "a", "aa", "aaaa"},     {"aaa", "aa", "b", "ba"},     {"abc", "x", "y", "abc"},
      {"", "x", "y", ""},            {"-Deform-2:", "-", "", "Deform2:"},
  };
  for (const Case& c : cases) {
    ZuString text(c.text);
    EXPECT_STREQ(text.replace(c.from, c.to).c_str(), c.result) << c.text;
    ZuString other(c.text);
    EXPECT_STREQ(other.replace(ZuString(c.from), ZuString(c.to)).c_str(), c.result);
  }
}

TEST(ZuStringDeathTest, EmptyPatternsAreCallerErrors) {
  // An empty pattern would match everywhere, so replace and split abort on it.
  EXPECT_EXIT(ZuString("abc").replace("", "x"), KilledBySignal(SIGABRT),
              HasSubstr("!from.isEmpty()"));
  EXPECT_EXIT(ZuString("abc").split(""), KilledBySignal(SIGABRT), HasSubstr("!sep.isEmpty()"));
}

TEST(ZuString, LeftTakesTheEndAndMidTakesAMiddle) {
  // left(n) returns the last n characters, not the first. Zero or a negative n gives an empty
  // text, and an n past the length gives the whole text.
  EXPECT_STREQ(ZuString("hello").left(2).c_str(), "lo");
  EXPECT_STREQ(ZuString("hello").left(0).c_str(), "");
  EXPECT_STREQ(ZuString("hello").left(-3).c_str(), "");
  EXPECT_STREQ(ZuString("hello").left(9).c_str(), "hello");
  // mid(start, count) copies count characters from start; a count of zero or less gives an empty
  // text even when start is past the end.
  EXPECT_STREQ(ZuString("hello").mid(1, 3).c_str(), "ell");
  EXPECT_STREQ(ZuString("hello").mid(4, 1).c_str(), "o");
  EXPECT_STREQ(ZuString("hello").mid(9, 0).c_str(), "");
  EXPECT_STREQ(ZuString("hello").mid(2, -1).c_str(), "");
}

TEST(ZuStringDeathTest, MidStopsAtTheFirstPositionPastTheEnd) {
  // Characters are bounds-checked one at a time, so 3 + 5 runs past "hello" and aborts at index 5
  // rather than returning the tail.
  EXPECT_EXIT(ZuString("hello").mid(3, 5), KilledBySignal(SIGABRT),
              HasSubstr("i<(int)m_Data.size()"));
  EXPECT_EXIT(ZuString("hello").mid(-1, 2), KilledBySignal(SIGABRT), HasSubstr("start>=0"));
}

TEST(ZuString, SplitDropsEmptyPieces) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> pieces;
  };
  // Separators match whole, and empty pieces between neighbouring separators or at either end are
  // dropped. With ", " the text "b,," keeps one comma, because only a comma followed by a space
  // splits it.
  const Case cases[] = {
      {"  a  b ", " ", {"a", "b"}},
      {"   ", " ", {}},
      {"", " ", {}},
      {"x", " ", {"x"}},
      {"a, b,, c", ", ", {"a", "b,", "c"}},
      {"0.25 0.5 ", " ", {"0.25", "0.5"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pieces(ZuString(c.text).split(c.sep)), c.pieces) << c.text;
    ZuString sep(c.sep);
    EXPECT_EQ(Pieces(ZuString(c.text).split(sep)), c.pieces) << c.text;
  }
}

TEST(ZuString, ReadLineKeepsCarriageReturnAndReportsTheEnd) {
  // readLine removes the line feed but keeps a carriage return, and an empty line leaves the
  // stream good.
  std::istringstream in("first\r\n\nlast");
  ZuString line;
  line.readLine(in);
  EXPECT_STREQ(line.c_str(), "first\r");
  line.readLine(in);
  EXPECT_STREQ(line.c_str(), "");
  EXPECT_TRUE(in.good());
  line.readLine(in);
  EXPECT_STREQ(line.c_str(), "last");
  // A last line without a line end sets eof but not fail, and a read after that gives an empty
  // text.
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());
  line.readLine(in);
  EXPECT_TRUE(line.isEmpty());
  EXPECT_TRUE(in.eof());
}

TEST(ZuString, ReadLineReadsLinesOfAnyLengthWhole) {
  // Lengths around the shared buffer's 9999 usable bytes, and well beyond.
  for (int length : {9998, 9999, 10000, 12000, 19998, 19999, 30001}) {
    std::string longLine(length, 'x');
    // Letters every 97 bytes make any lost or repeated chunk show in the comparison.
    for (int k = 0; k < length; k += 97) longLine[k] = (char)('a' + k % 26);
    {
      std::istringstream in(longLine + "\nnext\n");
      ZuString line;
      line.readLine(in);
      EXPECT_EQ(line.toStdString(), longLine) << length;
      EXPECT_TRUE(in.good()) << length;
      line.readLine(in);
      EXPECT_STREQ(line.c_str(), "next") << length;
    }
    {
      // The same line at the end of the file without a line end.
      std::istringstream in(longLine);
      ZuString line;
      line.readLine(in);
      EXPECT_EQ(line.toStdString(), longLine) << length;
      EXPECT_TRUE(in.eof()) << length;
      EXPECT_FALSE(in.fail()) << length;
    }
  }
}

TEST(ZuString, ReadLineStopsAtANulByte) {
  std::istringstream in(std::string("ab\0cd\nnext\n", 11));
  ZuString line;
  line.readLine(in);
  // Text after the NUL up to the line end is dropped, and the next read starts on the following
  // line.
  EXPECT_EQ(line.toStdString(), "ab");
  line.readLine(in);
  EXPECT_STREQ(line.c_str(), "next");
}

TEST(ZuString, ReadTokenAndReadFromFile) {
  vztest::TempDir dir;
  std::string content("  alpha\tbeta\n\xE9\r\n");
  const std::string path = dir.Write("text.txt", content);

  {
    std::ifstream in(path);
    ZuString token;
    // Tokens are split at spaces, tabs, carriage returns and line feeds; the \xE9 byte stays
    // inside a token, and after the last token readToken gives an empty text.
    token.readToken(in);
    EXPECT_STREQ(token.c_str(), "alpha");
    token.readToken(in);
    EXPECT_STREQ(token.c_str(), "beta");
    token.readToken(in);
    EXPECT_STREQ(token.c_str(), "\xE9");
    token.readToken(in);
    EXPECT_TRUE(token.isEmpty());
  }
  {
    std::ifstream in(path);
    // Constructing from a stream reads everything left in it byte for byte, carriage return
    // included.
    EXPECT_EQ(ZuString(in).toStdString(), content);
    ZuString again("stale");
    // A read with nothing left replaces the old content with an empty text.
    again.readFromFile(in);  // already at the end
    EXPECT_TRUE(again.isEmpty());
  }
  {
    std::ifstream in(path);
    ZuString skip;
    skip.readToken(in);
    ZuString rest(in);
    // readToken stops right after the token, so the rest starts with the tab that followed alpha:
    // 2 spaces + 5 letters = 7 bytes consumed.
    EXPECT_EQ(rest.toStdString(), content.substr(7));
  }
  {
    std::ifstream missing(dir / "missing.txt");
    // A stream that failed to open reads as empty, and readLine on it also clears the old content.
    EXPECT_TRUE(ZuString(missing).isEmpty());
    ZuString line("stale");
    line.readLine(missing);
    EXPECT_TRUE(line.isEmpty());
  }
}

TEST(ZuString, CopiesAreIndependent) {
  ZuString original("abc");
  ZuString copy(original);
  copy += "d";
  // Changes through toStdString reach only the copy.
  copy.toStdString()[0] = 'X';
  EXPECT_STREQ(original.c_str(), "abc");
  EXPECT_STREQ(copy.c_str(), "Xbcd");
  original = copy;
  copy.replace("X", "Y");
  EXPECT_STREQ(original.c_str(), "Xbcd");
}

TEST(ZuStringList, JoinContainsAndRemove) {
  ZuStringList list;
  EXPECT_STREQ(list.join(", ").c_str(), "");
  list.push_back("a");
  EXPECT_STREQ(list.join(", ").c_str(), "a");
  list.push_back("b");
  list.push_back("c");
  list.push_back("b");
  EXPECT_STREQ(list.join(", ").c_str(), "a, b, c, b");
  EXPECT_TRUE(list.contains("c"));
  EXPECT_FALSE(list.contains("d"));

  ZuStringList copy(list);
  list.remove(ZuString("b"));  // the first one only
  EXPECT_THAT(Pieces(list), ElementsAre("a", "c", "b"));
  // Removing a value that is absent leaves the list unchanged; remove(0) removes by position.
  list.remove(ZuString("zz"));
  list.remove(0);
  EXPECT_THAT(Pieces(list), ElementsAre("c", "b"));
  list[1] = "B";
  EXPECT_THAT(Pieces(list), ElementsAre("c", "B"));
  // The copy made before the removals still holds all four elements.
  EXPECT_THAT(Pieces(copy), ElementsAre("a", "b", "c", "b"));
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

TEST(ZuStringListDeathTest, IndicesOutsideTheListStop) {
  ZuStringList list;
  list.push_back("a");
  const ZuStringList& constList = list;
  // Each index check covers both bounds, so one message text serves past-the-end and negative
  // indices.
  const char* removeCheck = "elementID<(int)m_Data.size() && elementID>=0";
  const char* indexCheck = "i<(int)m_Data.size() && i>=0";
  vztest::ExpectEachStops({
      {"remove past the end", [&] { list.remove(1); }, removeCheck},
      {"remove before the start", [&] { list.remove(-1); }, removeCheck},
      {"element past the end", [&] { list[1]; }, indexCheck},
      {"const element before the start", [&] { constList[-1]; }, indexCheck},
  });
}
