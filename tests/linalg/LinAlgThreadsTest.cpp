// The thread count of the BLAS calls, seen from the threads that do the work:
// the threaded run of these tests starts with OpenBLAS's pool, the plain one
// without.
#include "LinAlgTestUtil.h"
#include "LinAlgThreads.h"
#include "VzDeathCases.h"
#include "VzTestWait.h"
#include "VzThreadCpu.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

// Clock ticks gathered by the process's threads other than this one.
long OtherThreadsTicks() {
  const int self = static_cast<int>(syscall(SYS_gettid));
  long ticks = 0;
  for (const vztest::ThreadCpu& t : vztest::ThreadsOf("self"))
    if (t.id != self) ticks += t.ticks;
  return ticks;
}

// Products large enough for a pool to share out, for a third of a second.
void MultiplyForAWhile() {
  std::mt19937 rng(3);
  LinAlgMatrixReal a = linalgtest::RandomMatrix(300, 300, rng);
  LinAlgMatrixReal b = linalgtest::RandomMatrix(300, 300, rng);
  LinAlgMatrixReal c(300, 300, 0.0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < end) a.Multiply(b, c);
}

TEST(LinAlgThreads, OneThreadRunsTheCallsOnTheCallingThreadAlone) {
  const int initial = LinAlgThreadCount();
  ASSERT_GE(initial, 1);
  if (initial > 1) {
    // The pool shares the work: the measurement below can see it.
    const long before = OtherThreadsTicks();
    MultiplyForAWhile();
    EXPECT_GT(OtherThreadsTicks(), before);
  }

  LinAlgSetThreadCount(1);
  EXPECT_EQ(LinAlgThreadCount(), 1);
  // A pool's threads spin for a moment after their last call, then sleep.
  EXPECT_TRUE(vztest::WaitUntil([] {
    const long ticks = OtherThreadsTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return OtherThreadsTicks() == ticks;
  }));
  const long before = OtherThreadsTicks();
  MultiplyForAWhile();
  EXPECT_EQ(OtherThreadsTicks(), before);

  LinAlgSetThreadCount(initial);
  EXPECT_EQ(LinAlgThreadCount(), initial);
}

TEST(LinAlgThreadsDeathTest, ACountBelowOneStops) {
  vztest::ExpectEachStops({{"zero threads", [] { LinAlgSetThreadCount(0); }, "count>=1"}});
}

}  // namespace
