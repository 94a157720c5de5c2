#ifndef VZ_DEATH_CASES_H
#define VZ_DEATH_CASES_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

namespace vztest {

// A call that must stop the process on a broken precondition: killed by
// SIGABRT, with `message` (the failed check) in what it wrote to stderr.
struct StopCase {
  const char* name;
  std::function<void()> call;
  const char* message;
};

inline void ExpectEachStops(const std::vector<StopCase>& cases) {
  for (const StopCase& c : cases) {
    EXPECT_EXIT(c.call(), testing::KilledBySignal(SIGABRT), testing::HasSubstr(c.message)) << c.name;
  }
}

}  // namespace vztest

#endif
