/*
 * Keeps a map from process name to a Process that holds the open interval's start tick and the
 * total of finished intervals. startedProcess opens an interval and finishedProcess closes it
 * through finish; the getters and profile read the totals. Ticks come from the clock given at
 * construction, or from std::clock when none is given. The progress writers close and then reopen
 * their processes, so the printed totals run up to the moment of printing while timing goes on.
 */
#include "TimeProfiler.h"

#include "ZuAssert.h"

#include <cstdio>
#include <ctime>
#include <iostream>

namespace {

// Matches the header's 1000000 ticks per second; every text form divides by it.
const long kTicksPerSecond = 1000000;
const long kTicksPerMillisecond = 1000;

long ProcessorClock() { return (long)std::clock(); }

// Seconds and milliseconds are both truncated: 1050999 ticks gives 1 and 50, printed as "1.050s".
ZuString SecondsText(long ticks) {
  char text[64];
  std::snprintf(text, sizeof(text), "%ld.%03lds", ticks / kTicksPerSecond,
                (ticks % kTicksPerSecond) / kTicksPerMillisecond);
  return ZuString(text);
}

}  // namespace

TimeProfiler::TimeProfiler(ClockFunction clockSource)
    : m_Clock(clockSource ? clockSource : ProcessorClock) {}

void TimeProfiler::finish(Process& process, long now) {
  // An interval counts one tick less than it lasted, but never less than
  // nothing: intervals shorter than a tick, and finishing a process that is
  // not running, would otherwise drive the total below zero.
  if (process.m_Start != -1 && now - process.m_Start > 0) process.m_Total += now - process.m_Start - 1;
  process.m_Start = -1;
}

void TimeProfiler::startedProcess(const ZuString& name) {
  Process& process = m_Processes[name];
  long now = m_Clock();
  // Restarting a running process closes its open interval, so no time counts twice.
  if (process.m_Start != -1) finish(process, now);
  process.m_Start = now;
  if (process.m_Name.isEmpty()) process.m_Name = name;
}

void TimeProfiler::finishedProcess(const ZuString& name, bool print) {
  Process& process = m_Processes[name];
  finish(process, m_Clock());
  if (print)
    std::cout << ">>>>>>> Finished: " << process.m_Name << " - " << SecondsText(process.m_Total)
              << std::endl;
}

long TimeProfiler::getTotalProcessLengthInCycles(const ZuString& name) {
  // The map's operator[] adds a stopped Process with total 0 for an unknown name, so that name
  // then shows in profile() as 0.000s.
  return m_Processes[name].m_Total;
}

int TimeProfiler::getTotalProcessLengthInSecondsInt(const ZuString& name) {
  return (int)(m_Processes[name].m_Total / kTicksPerSecond);
}

ZuString TimeProfiler::getTotalProcessLengthInSeconds(const ZuString& name) {
  return SecondsText(m_Processes[name].m_Total);
}

ZuString TimeProfiler::profile() const {
  if (m_Processes.empty()) return ZuString("Empty Time Profile");
  ZuString report("Time Profile:\n");
  for (const auto& entry : m_Processes) {
    ZuString name(entry.first);
    report += "    " + name.replace(" ", "_") + " \t " + SecondsText(entry.second.m_Total) + "\n";
  }
  return report;
}

void TimeProfiler::WriteProgress(const ZuString& name, int done, int total) {
  ZU_ASSERT(total>0);
  finishedProcess(name, false);
  // The multiplication is done in long long so that done * 40 cannot overflow int; 5 done of 20
  // fills 10 cells.
  const long long filled = (long long)done * 40 / total;
  std::cout << "\r[";
  for (int cell = 0; cell < 40; ++cell) std::cout << (cell < filled ? '+' : ' ') << std::flush;
  const long elapsed = m_Processes[name].m_Total / kTicksPerSecond;
  const long remaining = (long)total - done;
  // No estimate before any step is done. With 5 of 20 done in 10 s, the 15 left take about 15 * 10
  // / 5 = 30 s.
  const long estimate = done == 0 ? -1 : remaining * elapsed / done;
  std::cout << "] N=" << remaining << " T={" << elapsed << "s | " << estimate << "s}    "
            << std::flush;
  startedProcess(name);
}

void TimeProfiler::WriteIntermediateTimes(ZuStringList& names, int n) {
  ZU_ASSERT(n!=0);
  std::cout << "\r[";
  for (int i = 0; i < names.count(); ++i) {
    finishedProcess(names[i], false);
    // This is an integer division of whole seconds: 7 s with n 2 prints 3s.
    std::cout << (int)(m_Processes[names[i]].m_Total / kTicksPerSecond) / n << "s\t" << std::flush;
    startedProcess(names[i]);
  }
  std::cout << "] / " << n << std::flush;
}
