#ifndef VZ_MEMORY_USE_H
#define VZ_MEMORY_USE_H

// The memory the process holds, from the kernel's account of it, for tests
// that bound what a computation takes. Read in a death test's child, which
// starts its peak afresh.
#include <cstddef>
#include <fstream>
#include <string>

namespace vztest {

// Bytes of a field of /proc/self/status ("VmRSS:", "VmHWM:"); 0 when absent.
inline size_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string name; status >> name;) {
    size_t kilobytes = 0;
    if (name == field && status >> kilobytes) return kilobytes * 1024;
  }
  return 0;
}

// Resident now, and the most resident since the process began.
inline size_t ResidentBytes() { return StatusBytes("VmRSS:"); }
inline size_t PeakResidentBytes() { return StatusBytes("VmHWM:"); }

// Whether figures of resident memory mean what the program itself holds:
// AddressSanitizer adds its shadow and quarantine.
inline bool ResidentMemoryIsTheProgramsOwn() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

}  // namespace vztest

#endif
