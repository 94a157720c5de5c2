#ifndef TIME_PROFILER_H
#define TIME_PROFILER_H

#include "ZuString.h"

#include <map>

// Processor time accumulated per named process, each started and finished many
// times, with a text report. Ticks are clock() values, 1000000 per second.
class TimeProfiler {
 public:
  struct Process {
    long m_Start = -1;  // clock() at the start of the running interval; -1 when stopped
    long m_Total = 0;   // ticks of all finished intervals
    ZuString m_Name;    // set at the first start
  };

  // The clock is replaceable so that the accounting can be checked tick by tick.
  typedef long (*ClockFunction)();
  explicit TimeProfiler(ClockFunction clockSource = nullptr);

  void startedProcess(const ZuString& name);
  void finishedProcess(const ZuString& name, bool print);

  long getTotalProcessLengthInCycles(const ZuString& name);
  int getTotalProcessLengthInSecondsInt(const ZuString& name);
  // Whole seconds, a point and three digits of milliseconds: "1.050s".
  ZuString getTotalProcessLengthInSeconds(const ZuString& name);
  ZuString profile() const;

  // A progress bar of 40 cells, rewritten in place on standard output; total > 0.
  void WriteProgress(const ZuString& name, int done, int total);
  // Each process's whole seconds divided by n, on one line rewritten in place; n != 0.
  void WriteIntermediateTimes(ZuStringList& names, int n);

 private:
  void finish(Process& process, long now);

  std::map<ZuString, Process> m_Processes;
  ClockFunction m_Clock;
};

#endif
