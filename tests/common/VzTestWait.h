#ifndef VZ_TEST_WAIT_H
#define VZ_TEST_WAIT_H

#include <chrono>
#include <thread>

namespace vztest {

// Polls `condition` until it holds or `seconds` of wall time have passed;
// returns whether it held. For what another process or the X server does on
// its own time (a console line, a file, a window): a slow machine only waits
// longer, where a fixed sleep would fail.
template <class Condition>
bool WaitUntil(Condition condition, double seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vztest

#endif
