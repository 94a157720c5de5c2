/*
 * Checks the parameter store, which reads module headers and key/value records from a text file
 * and then from command-line arguments. The store is queried through typed getters, printed by
 * PrintParams and written back by WriteParams. The fixture writes each input into a temporary
 * directory. Most tests compare the printed store, which lists modules and keys in byte order,
 * with expected text. Warnings and errors go to standard output, which tests capture. Failures to
 * read or write abort the process, which death tests check.
 */
#include "ParamParser.h"

#include "VzTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

class ParamParserTest : public testing::Test {
 protected:
  std::string PathOf(const std::string& name) { return m_Dir / name; }

  std::string Write(const std::string& name, const std::string& content) {
    return m_Dir.Write(name, content);
  }

  // Writes the content to params.txt and parses it with the arguments; an empty argument list
  // passes a count of 0.
  ParamParser Read(const std::string& content, std::vector<const char*> args = {}) {
    return ParamParser(Write("params.txt", content).c_str(), args.data(), (int)args.size());
  }

  // Returns what PrintParams writes to standard output.
  static std::string Dump(const ParamParser& params) {
    testing::internal::CaptureStdout();
    params.PrintParams();
    return testing::internal::GetCapturedStdout();
  }

  // Copies the list to std::strings; the ok flag is not checked here.
  static std::vector<std::string> Values(ParamParser& params, const char* module, const char* key) {
    bool ok = false;
    const ZuStringList& list = params.GetStrValues(module, key, ok);
    std::vector<std::string> values;
    for (int i = 0; i < list.count(); ++i) values.push_back(list[i].toStdString());
    return values;
  }

  vztest::TempDir m_Dir;
};

struct FileCase {
  const char* name;
  std::string content;
  std::vector<const char*> args;
  // One "Module = name" line per module, then one tab-indented line per key with its values
  // bracketed and comma-separated.
  std::string store;  // as PrintParams writes it
};

}  // namespace

TEST_F(ParamParserTest, FileAndCommandLineFormsGiveTheseStores) {
  // Far longer than any usual line, to show the value arrives uncut.
  const std::string longValue(20000, 'v');
  // Points the cases show: "-1" stays a value, not a header, and a repeated key keeps only its
  // last record. A "-Invalid" header drops records up to the next header. "General" sorts before
  // "Mod", and upper case before lower case, by byte order. Arguments land in the last module read
  // unless "-General" comes first. An unterminated list takes everything after it, arguments
  // included.
  const FileCase cases[] = {
      {"single value", "K 5", {}, "Module = General\n\t'K' = [5]\n"},
      {"bracketed single", "K [5]", {}, "Module = General\n\t'K' = [5]\n"},
      {"list", "K [a b c]", {}, "Module = General\n\t'K' = [a, b, c]\n"},
      {"spaced list", "K [ a b ]", {}, "Module = General\n\t'K' = [a, b]\n"},
      {"open left", "K [ a b]", {}, "Module = General\n\t'K' = [a, b]\n"},
      {"open right", "K [a b ]", {}, "Module = General\n\t'K' = [a, b]\n"},
      {"values are never headers", "K -1\nL [ -1 2: ]", {},
       "Module = General\n\t'K' = [-1]\n\t'L' = [-1, 2:]\n"},
      {"tabs and line ends separate", "\tK\t[a\n\n  b]\nL\tx", {},
       "Module = General\n\t'K' = [a, b]\n\t'L' = [x]\n"},
      {"stray brackets are dropped", "K a]b\nL [x]y]", {},
       "Module = General\n\t'K' = [ab]\n\t'L' = [xy]\n"},
      {"two tokens", "Image a.jpg", {}, "Module = General\n\t'Image' = [a.jpg]\n"},
      {"headers drop every dash and colon", "-Deform-2:\nType X\nDeform3:\nType Y", {},
       "Module = Deform2\n\t'Type' = [X]\nModule = Deform3\n\t'Type' = [Y]\n"},
      {"double dash General", "Mod:\nA 1\n--General\nB 2", {},
       "Module = General\n\t'B' = [2]\nModule = Mod\n\t'A' = [1]\n"},
      {"key given twice", "K [1 2 3]\nK 4\nL 1\nL [5 6]", {},
       "Module = General\n\t'K' = [4]\n\t'L' = [5, 6]\n"},
      {"Invalid swallows to the next header",
       "A 1\n-Invalid\nK [a b]\nJ 5 [ x ]\n-General\nL 1", {},
       "Module = General\n\t'A' = [1]\n\t'L' = [1]\n"},
      {"maps are ordered bytewise", "b 1\nB 2\na 3\n\xE9 4\nZ: z 5\nA: a 6", {},
       "Module = A\n\t'a' = [6]\nModule = General\n\t'B' = [2]\n\t'a' = [3]\n\t'b' = [1]\n"
       "\t'\xE9' = [4]\nModule = Z\n\t'z' = [5]\n"},
      {"CRLF keeps the carriage return", "A 5\r\nB [x]\r\n", {},
       "Module = General\n\t'A' = [5\r]\n\t'B' = [x\r]\n"},
      {"overlong line", "Long " + longValue + "\nShort 1", {},
       "Module = General\n\t'Long' = [" + longValue + "]\n\t'Short' = [1]\n"},
      {"empty file", "", {}, ""},
      {"only blanks", " \n\t \n", {}, ""},
      {"override lands in the last module", "Image a.jpg\nDeform1:\nType DeformQuasiConf",
       {"Type", "DeformMLS"},
       "Module = Deform1\n\t'Type' = [DeformMLS]\nModule = General\n\t'Image' = [a.jpg]\n"},
      {"override of General after a header", "Image a.jpg\nDeform1:\nType Q",
       {"-General", "Image", "b.jpg"},
       "Module = Deform1\n\t'Type' = [Q]\nModule = General\n\t'Image' = [b.jpg]\n"},
      {"arguments stay whole", "", {"Name", "two words", "L", "[1", "2]"},
       "Module = General\n\t'L' = [1, 2]\n\t'Name' = [two words]\n"},
      {"unterminated list takes everything after it", "K [a b\n-Deform:\nType X", {"Y"},
       "Module = General\n\t'K' = [a, b, -Deform:, Type, X, Y]\n"},
      {"unnamed module", "-\nK 1\n:\nL 2", {}, "Module = \n\t'K' = [1]\n\t'L' = [2]\n"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Warnings about bad inputs are discarded here; BadInputsAreReportedOnTheConsole checks them.
    testing::internal::CaptureStdout();  // warnings of the bad inputs
    ParamParser params = Read(c.content, c.args);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Dump(params), c.store);
  }
}

TEST_F(ParamParserTest, EmptyListAndOneEmptyValueDiffer) {
  // "[ ]" gives an empty list and "[]" one empty value. A lone "]" is dropped, which leaves one
  // empty value. An unterminated "[" at the end gives an empty list.
  ParamParser params = Read("E [ ]\nV []\nW ]\nX [\n");
  EXPECT_THAT(Values(params, "General", "E"), ElementsAre());
  EXPECT_THAT(Values(params, "General", "V"), ElementsAre(""));
  EXPECT_THAT(Values(params, "General", "W"), ElementsAre(""));
  EXPECT_THAT(Values(params, "General", "X"), ElementsAre());  // unterminated, at the end
  bool ok = false;
  params.GetStrValues("General", "E", ok);
  // An empty list still counts as found.
  EXPECT_TRUE(ok);
}

TEST_F(ParamParserTest, BadInputsAreReportedOnTheConsole) {
  struct Case {
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"K [a b\nL 1", "[WARNING] The list of key 'K' in module 'General'"},
      {"A 1\r\nK [a b]\r\nL 1", "has no closing ']'"},
      {"-\nK 1", "[WARNING] Module header '-' names no module"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    Read(c.content);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(c.message)) << c.content;
  }
  testing::internal::CaptureStdout();
  Read("A 1\nK [a b]\n");
  // Well-formed input prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ParamParserTest, MissingFileWithArgumentsReadsOnlyTheArguments) {
  std::vector<const char*> args = {"Image", "a.jpg"};
  testing::internal::CaptureStdout();
  // A missing file with arguments is read silently from the arguments alone.
  ParamParser params(PathOf("missing.txt").c_str(), args.data(), (int)args.size());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Dump(params), "Module = General\n\t'Image' = [a.jpg]\n");
  // A directory is handled like a missing file.
  ParamParser fromDirectory(m_Dir.Path().c_str(), args.data(), (int)args.size());
  EXPECT_EQ(Dump(fromDirectory), "Module = General\n\t'Image' = [a.jpg]\n");
  // A device that never ends is not read.
  ParamParser fromDevice("/dev/zero", args.data(), (int)args.size());
  EXPECT_EQ(Dump(fromDevice), "Module = General\n\t'Image' = [a.jpg]\n");
}

TEST_F(ParamParserTest, ScalarGettersParseTheFirstValue) {
  // The cases show the first value is parsed: "12abc" gives 12 with ok true, while "abc" gives 0
  // with ok false. A missing module, missing key or empty list gives -1 with ok false. 99999999999
  // is outside the int range and gives 0 with ok false.
  ParamParser params = Read(
      "I 12abc\nJ abc\nK [7 8]\nD 2.5x\nE [ ]\nS [first second]\nN -3\nBig 99999999999\n"
      "Dm:\nI 4");
  struct IntCase {
    const char* module;
    const char* key;
    int value;
    bool ok;
  };
  const IntCase intCases[] = {
      {"General", "I", 12, true},  {"General", "J", 0, false},       {"General", "K", 7, true},
      {"General", "N", -3, true},  {"General", "Missing", -1, false}, {"NoModule", "I", -1, false},
      {"Dm", "I", 4, true},        {"General", "E", -1, false},      {"General", "Big", 0, false},
  };
  for (const IntCase& c : intCases) {
    // ok starts opposite to the expected value, so the getter must set it in every case.
    bool ok = !c.ok;
    EXPECT_EQ(params.GetIntValue(c.module, c.key, ok), c.value) << c.module << " " << c.key;
    EXPECT_EQ(ok, c.ok) << c.module << " " << c.key;
  }
  struct DoubleCase {
    const char* key;
    double value;
    bool ok;
  };
  const DoubleCase doubleCases[] = {
      {"D", 2.5, true}, {"J", 0.0, false}, {"K", 7.0, true}, {"Missing", -1.0, false},
      {"E", -1.0, false},
  };
  for (const DoubleCase& c : doubleCases) {
    bool ok = !c.ok;
    EXPECT_EQ(params.GetDoubleValue("General", c.key, ok), c.value) << c.key;
    EXPECT_EQ(ok, c.ok) << c.key;
  }
  bool ok = false;
  EXPECT_STREQ(params.GetStrValue("General", "S", ok).c_str(), "first");
  EXPECT_TRUE(ok);
  EXPECT_STREQ(params.GetStrValue("General", "Missing", ok).c_str(), "");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_STREQ(params.GetStrValue("General", "E", ok).c_str(), "");
  EXPECT_FALSE(ok);
  // Lookups create nothing.
  EXPECT_EQ(Dump(params).find("NoModule"), std::string::npos);
  EXPECT_EQ(Dump(params).find("Missing"), std::string::npos);
}

TEST_F(ParamParserTest, ListGettersParseEveryValue) {
  ParamParser params = Read("L [1 x 3]\nG [4 5 6]\nE [ ]\nD [0.5 y -1e-3]");
  bool ok = true;
  // Each value is parsed on its own: "x" becomes 0 and clears ok, while the others are kept.
  EXPECT_THAT(params.GetIntValues("General", "L", ok), ElementsAre(1, 0, 3));
  EXPECT_FALSE(ok);
  EXPECT_THAT(params.GetIntValues("General", "G", ok), ElementsAre(4, 5, 6));
  EXPECT_TRUE(ok);
  ok = false;
  // An empty list gives no values and ok true; a missing key gives no values and ok false.
  EXPECT_THAT(params.GetIntValues("General", "E", ok), ElementsAre());
  EXPECT_TRUE(ok);
  EXPECT_THAT(params.GetIntValues("General", "Missing", ok), ElementsAre());
  EXPECT_FALSE(ok);
  EXPECT_THAT(params.GetDoubleValues("General", "D", ok), ElementsAre(0.5, 0.0, -0.001));
  EXPECT_FALSE(ok);
  EXPECT_THAT(params.GetDoubleValues("General", "G", ok), ElementsAre(4.0, 5.0, 6.0));
  EXPECT_TRUE(ok);
  EXPECT_THAT(params.GetDoubleValues("Other", "G", ok), ElementsAre());
  EXPECT_FALSE(ok);
}

TEST_F(ParamParserTest, StringListOfAMissingKeyStaysEmpty) {
  ParamParser params = Read("K [a b]");
  bool ok = false;
  ZuStringList& values = params.GetStrValues("General", "K", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(values.count(), 2);
  // The list returned for a missing key can be written to, but the next test shows a later lookup
  // of another missing key still sees it empty.
  ZuStringList& missing = params.GetStrValues("General", "Missing", ok);
  EXPECT_FALSE(ok);
  missing.push_back("written by a careless caller");
  EXPECT_EQ(params.GetStrValues("General", "Other", ok).count(), 0);
  EXPECT_FALSE(ok);
}

TEST_F(ParamParserTest, WrittenStoreReadsBackTheSame) {
  const std::string content =
      "Image a.jpg\nDeformators [Def1 Def2 Def3]\nWindowDims [800 600]\n"
      "Empty [ ]\nOneEmpty []\nNeg -1\nColon [ -1 2: ]\nCr x\r\n"
      "Def1:\nType DeformQuasiConf\nInitCtrlPnts [0.25 0.5 0.75 1e-05 ]\n"
      "-Deform-2:\nType DeformMLS\n:\nUnnamed 1\n";
  ParamParser original = Read(content);
  std::string written = PathOf("written.txt");
  // The store is written and read back with no arguments (nullptr, count 0).
  original.WriteParams(written.c_str());

  ParamParser reread(written.c_str(), nullptr, 0);
  EXPECT_EQ(Dump(reread), Dump(original));
  EXPECT_THAT(Values(reread, "General", "Empty"), ElementsAre());
  EXPECT_THAT(Values(reread, "General", "OneEmpty"), ElementsAre(""));
  EXPECT_THAT(Values(reread, "General", "Deformators"), ElementsAre("Def1", "Def2", "Def3"));
  // The carriage return survives the round trip.
  EXPECT_THAT(Values(reread, "General", "Cr"), ElementsAre("x\r"));

  // Writing the re-read store gives the same file.
  std::string again = PathOf("again.txt");
  // Writing the re-read store must give a byte-identical file.
  reread.WriteParams(again.c_str());
  std::ifstream first(written), second(again);
  EXPECT_EQ(ZuString(first).toStdString(), ZuString(second).toStdString());
}

TEST_F(ParamParserTest, WrittenFormIsOneModuleHeaderAndOneLinePerKey) {
  ParamParser params = Read("B [x y]\nA 1\nM:\nE [ ]");
  std::string written = PathOf("written.txt");
  params.WriteParams(written.c_str());
  std::ifstream in(written);
  // Each module gives "name:" and each key gives a tab, the key, a tab and its values
  // space-separated in brackets. An empty list is written "[ ]" and keys come in byte order.
  EXPECT_EQ(ZuString(in).toStdString(), "General:\n\tA\t[1]\n\tB\t[x y]\nM:\n\tE\t[ ]\n");
}

TEST_F(ParamParserTest, WritingWarnsAboutTextsTheFormatCannotCarry) {
  // A value with a space and an empty key cannot be written as records, so each draws a warning
  // naming the text, module and key.
  std::vector<const char*> args = {"Name", "two words", "", "v"};
  ParamParser params(PathOf("missing.txt").c_str(), args.data(), (int)args.size());
  testing::internal::CaptureStdout();
  params.WriteParams(PathOf("written.txt").c_str());
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_THAT(console, HasSubstr("[WARNING] 'two words' (module 'General', key 'Name')"));
  EXPECT_THAT(console, HasSubstr("[WARNING] '' (module 'General', key '')"));
}

TEST_F(ParamParserTest, PrintedDoubleRecordsReadBack) {
  // A fixed seed keeps the values the same on every run.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> rest, target;
  for (int k = 0; k < 200; ++k) {
    rest.push_back(unit(random));
    // Tiny and large magnitudes force exponent notation.
    target.push_back(unit(random) * std::pow(10.0, (int)(random() % 15) - 7) - 0.5);
  }
  // A rest value of exactly 0 gets a zero tolerance below, so it must read back exactly.
  rest.push_back(0.0);
  target.push_back(1e-7);

  // The control-point and history records, as the console prints them.
  ZuString initRecord("\tInitCtrlPnts\t["), deformRecord("\tDeformCtrlPnts\t[");
  ZuString history("\tHistory [");
  // The History record starts with the value count, then all rest values, then all targets.
  history += (int)rest.size();
  for (size_t k = 0; k < rest.size(); ++k) {
    initRecord += ZuString::number(rest[k]) + " ";
    deformRecord += ZuString::number(target[k]) + " ";
    history += " " + ZuString::number(rest[k]);
  }
  for (double v : target) history += " " + ZuString::number(v);
  initRecord += "]\n";
  deformRecord += "]\n";
  history += "]\n";

  ParamParser params = Read((initRecord + deformRecord + history).toStdString());
  bool ok = false;
  std::vector<double> restBack = params.GetDoubleValues("General", "InitCtrlPnts", ok);
  EXPECT_TRUE(ok);
  std::vector<double> targetBack = params.GetDoubleValues("General", "DeformCtrlPnts", ok);
  EXPECT_TRUE(ok);
  std::vector<double> historyBack = params.GetDoubleValues("General", "History", ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(restBack.size(), rest.size());
  ASSERT_EQ(targetBack.size(), target.size());
  ASSERT_EQ(historyBack.size(), 1 + 2 * rest.size());
  EXPECT_EQ(historyBack[0], (double)rest.size());
  for (size_t k = 0; k < rest.size(); ++k) {
    // The relative tolerance of 5e-6 allows for rounding when ZuString::number prints the value.
    EXPECT_NEAR(restBack[k], rest[k], 5e-6 * std::fabs(rest[k])) << k;
    EXPECT_NEAR(targetBack[k], target[k], 5e-6 * std::fabs(target[k])) << k;
    // History and the other records print each value with the same text, so they must read back
    // equal.
    EXPECT_EQ(historyBack[1 + k], restBack[k]);
    EXPECT_EQ(historyBack[1 + rest.size() + k], targetBack[k]);
  }

  // The same record given on the command line overrides the file's.
  std::vector<const char*> args = {"InitCtrlPnts", "[0.25", "0.5", "]"};
  ParamParser overridden = Read(initRecord.toStdString(), args);
  EXPECT_THAT(overridden.GetDoubleValues("General", "InitCtrlPnts", ok), ElementsAre(0.25, 0.5));
  EXPECT_TRUE(ok);
}

TEST_F(ParamParserTest, ReadingFailuresStopWithTheirMessage) {
  // The messages go to standard output; join it to the error stream to see them.
  const std::string missing = PathOf("missing.txt");
  // EXPECT_EXIT matches against the error stream, so dup2 points standard output there before the
  // constructor runs.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ParamParser params(missing.c_str(), nullptr, 0);
      },
      KilledBySignal(SIGABRT),
      HasSubstr("[ERROR] Param File does not exist and no command line arguments provided: " +
                missing + "\n"));

  // A directory opens but cannot be read.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ParamParser params(m_Dir.Path().c_str(), nullptr, 0);
      },
      KilledBySignal(SIGABRT),
      HasSubstr("[ERROR] Param File does not exist and no command line arguments provided: " +
                m_Dir.Path() + "\n"));

  // /dev/zero never ends, so without arguments it fails like a missing file.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ParamParser params("/dev/zero", nullptr, 0);
      },
      KilledBySignal(SIGABRT),
      HasSubstr("[ERROR] Param File does not exist and no command line arguments provided: "
                "/dev/zero\n"));

  // The final key "B" has no value, which aborts with the read failure.
  const std::string path = Write("last.txt", "A 1\nB");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ParamParser params(path.c_str(), nullptr, 0);
      },
      KilledBySignal(SIGABRT), HasSubstr("Failed to read file: " + path + "\n"));

  // A key that ends the command line has no value either.
  const std::string complete = Write("complete.txt", "A 1");
  const char* args[] = {"Image"};
  // A key that ends the arguments aborts the same way, even when the file itself is complete.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ParamParser params(complete.c_str(), args, 1);
      },
      KilledBySignal(SIGABRT), HasSubstr("Failed to read file: " + complete + "\n"));
}

TEST_F(ParamParserTest, WritingToAnUnwritablePathStops) {
  ParamParser params = Read("A 1");
  const std::string path = PathOf("no/such/dir/out.txt");
  // Writing to a path whose directory does not exist fails the stream's open assertion.
  EXPECT_EXIT(params.WriteParams(path.c_str()), KilledBySignal(SIGABRT),
              HasSubstr("textStream.is_open()"));
}
