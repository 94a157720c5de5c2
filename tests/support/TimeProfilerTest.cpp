/*
 * Drives TimeProfiler through a clock the tests set by hand, so every interval, total and printed
 * figure is known exactly. Each test starts a process, moves g_Ticks, then finishes it. It then
 * checks the cycle total, the seconds text, the profile listing, or what the progress and
 * intermediate-time writers print to standard output. The expected figures treat 1000000 ticks as
 * one second and show that seconds are cut, not rounded. The death tests show that a zero divisor
 * stops the program with the failed check in the message.
 */
#include "TimeProfiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <string>

using testing::HasSubstr;
using testing::KilledBySignal;

namespace {

// Shared with FakeClock, which the profiler reads; SetUp clears it so each test starts at tick 0.
long g_Ticks = 0;
long FakeClock() { return g_Ticks; }

// A profiler on a clock the test sets; an interval from a to b counts b - a - 1 ticks.
class TimeProfilerTest : public testing::Test {
 protected:
  void SetUp() override { g_Ticks = 0; }

  void Run(const char* name, long ticks) {
    m_Profiler.startedProcess(name);
    // The extra tick cancels the minus one of the interval rule, so exactly ticks are counted;
    // Run("X", 1000000) adds one second.
    g_Ticks += ticks + 1;
    m_Profiler.finishedProcess(name, false);
  }

  TimeProfiler m_Profiler{FakeClock};
};

}  // namespace

TEST_F(TimeProfilerTest, SecondsTextHasThreeMillisecondDigits) {
  struct Case {
    long ticks;
    const char* text;
    int seconds;
  };
  // Digits are cut, not rounded: 999 ticks gives 0.000s and 123456789 gives 123.456s, while the
  // whole-second value drops the fraction.
  const Case cases[] = {
      {0, "0.000s", 0},       {999, "0.000s", 0},         {1000, "0.001s", 0},
      {1050000, "1.050s", 1}, {2000000, "2.000s", 2},     {123456789, "123.456s", 123},
      {999999, "0.999s", 0},  {3600000000L, "3600.000s", 3600},
  };
  for (const Case& c : cases) {
    TimeProfiler profiler(FakeClock);
    // A nonzero start shows that only the difference between the two readings counts.
    g_Ticks = 5;
    profiler.startedProcess("P");
    g_Ticks += c.ticks + 1;
    profiler.finishedProcess("P", false);
    EXPECT_EQ(profiler.getTotalProcessLengthInCycles("P"), c.ticks);
    EXPECT_STREQ(profiler.getTotalProcessLengthInSeconds("P").c_str(), c.text);
    EXPECT_EQ(profiler.getTotalProcessLengthInSecondsInt("P"), c.seconds);
  }
}

TEST_F(TimeProfilerTest, IntervalsAccumulate) {
  Run("Deform", 1000000);
  Run("Deform", 500000);
  Run("Other", 7);
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("Deform"), 1500000);
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("Other"), 7);
  // Naming a process creates it with nothing counted.
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("Never"), 0);
}

TEST_F(TimeProfilerTest, RestartingARunningProcessCountsTheOpenInterval) {
  m_Profiler.startedProcess("P");
  g_Ticks = 101;
  m_Profiler.startedProcess("P");
  // Starting again closes the open interval: 101 - 0 - 1 = 100; the finish at 302 then adds 302 -
  // 101 - 1 = 200.
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("P"), 100);
  g_Ticks = 302;
  m_Profiler.finishedProcess("P", false);  // still running, from tick 101
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("P"), 300);
}

TEST_F(TimeProfilerTest, TotalsNeverDropBelowZero) {
  m_Profiler.finishedProcess("P", false);  // never started
  m_Profiler.finishedProcess("P", false);
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("P"), 0);
  // Each start and finish read the same tick, so each interval would count -1; the total still
  // stays at 0.
  for (int k = 0; k < 5; ++k) {  // intervals shorter than one tick
    m_Profiler.startedProcess("Q");
    m_Profiler.finishedProcess("Q", false);
  }
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("Q"), 0);
  EXPECT_STREQ(m_Profiler.getTotalProcessLengthInSeconds("Q").c_str(), "0.000s");
}

TEST_F(TimeProfilerTest, ProfileListsProcessesInNameOrder) {
  EXPECT_STREQ(m_Profiler.profile().c_str(), "Empty Time Profile");
  Run("Deform Quad", 2000000);
  Run("Deform", 1050000);
  // Spaces in names become underscores in the listing, and each line carries the seconds text.
  EXPECT_STREQ(m_Profiler.profile().c_str(),
               "Time Profile:\n    Deform \t 1.050s\n    Deform_Quad \t 2.000s\n");
}

TEST_F(TimeProfilerTest, FinishingCanPrintTheTotal) {
  Run("Deform Quad", 1050000);
  m_Profiler.startedProcess("Deform Quad");
  g_Ticks += 1000001;
  testing::internal::CaptureStdout();
  m_Profiler.finishedProcess("Deform Quad", true);
  // The total is 1050000 + 1000000 ticks, and the printed name keeps its space.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ">>>>>>> Finished: Deform Quad - 2.050s\n");
}

TEST_F(TimeProfilerTest, ProgressBarFillsAndEstimates) {
  testing::internal::CaptureStdout();
  m_Profiler.WriteProgress("Work", 0, 40);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\r[" + std::string(40, ' ') + "] N=40 T={0s | -1s}    ");

  g_Ticks += 2000001;  // two seconds since the last call
  testing::internal::CaptureStdout();
  m_Profiler.WriteProgress("Work", 10, 40);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\r[" + std::string(10, '+') + std::string(30, ' ') + "] N=30 T={2s | 6s}    ");

  g_Ticks += 4000001;
  testing::internal::CaptureStdout();
  m_Profiler.WriteProgress("Work", 3, 4);
  // Elapsed time runs from the first call, so 2s + 4s = 6s. Three of four fills 30 of 40 cells and
  // leaves 6s / 3 * 1 = 2s.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\r[" + std::string(30, '+') + std::string(10, ' ') + "] N=1 T={6s | 2s}    ");
}

TEST_F(TimeProfilerTest, IntermediateTimesDivideWholeSeconds) {
  Run("a", 5000000);
  Run("b", 9000000);
  ZuStringList names;
  names.push_back("a");
  names.push_back("b");
  testing::internal::CaptureStdout();
  m_Profiler.WriteIntermediateTimes(names, 2);
  // Each total is divided by 2 in whole seconds: 5 / 2 = 2 and 9 / 2 = 4.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r[2s\t4s\t] / 2");
  // Both processes run again afterwards.
  g_Ticks += 1000001;
  m_Profiler.finishedProcess("a", false);
  EXPECT_EQ(m_Profiler.getTotalProcessLengthInCycles("a"), 6000000);
}

TEST_F(TimeProfilerTest, TheDefaultClockIsTheProcessorClock) {
  // Spin until the processor clock has moved on by 20 ms of CPU time: the
  // profiler, reading the same clock, counts at least that and no more than
  // the clock moved around it.
  TimeProfiler profiler;
  const long before = static_cast<long>(std::clock());
  profiler.startedProcess("Spin");
  const long started = static_cast<long>(std::clock());
  volatile double sink = 0.0;
  while (static_cast<long>(std::clock()) < started + 20000) sink = sink + 0.5;
  profiler.finishedProcess("Spin", false);
  const long after = static_cast<long>(std::clock());
  const long counted = profiler.getTotalProcessLengthInCycles("Spin");
  // Minus one for the interval rule.
  EXPECT_GE(counted, 20000 - 1);
  EXPECT_LE(counted, after - before - 1);
}

TEST(TimeProfilerDeathTest, DivisorsMustNotBeZero) {
  TimeProfiler profiler;
  EXPECT_EXIT(profiler.WriteProgress("P", 0, 0), KilledBySignal(SIGABRT), HasSubstr("total>0"));
  ZuStringList names;
  names.push_back("P");
  EXPECT_EXIT(profiler.WriteIntermediateTimes(names, 0), KilledBySignal(SIGABRT),
              HasSubstr("n!=0"));
}
