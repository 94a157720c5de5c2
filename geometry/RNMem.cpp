/*
 * Raw byte helpers over void pointers with int sizes: each treats a zero or negative size as
 * nothing to do, and RNSwap picks its scratch space from the caller, the stack or the heap.
 */
#include "RNMem.h"

#include "RNError.h"

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

// Exchanges above this size go through the heap.
constexpr int kLocalSwapBytes = 1024;

void SwapThrough(void* a, void* b, void* buffer, int n) {
  std::memcpy(buffer, a, n);
  std::memcpy(a, b, n);
  std::memcpy(b, buffer, n);
}

}  // namespace

long RNMaxMemoryUsage() {
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  return usage.ru_maxrss;
}

int RNCompare(const void* a, const void* b, int n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (int i = 0; i < n; i++) {
    if (x[i] < y[i]) return -1;
    if (x[i] > y[i]) return 1;
  }
  return 0;
}

void RNZero(void* p, int n) {
  if (n > 0) std::memset(p, 0, n);
}

void RNCopy(const void* source, void* destination, int n) {
  // memmove, so source and destination may overlap.
  if (n > 0) std::memmove(destination, source, n);
}

void RNSwap(void* a, void* b, void* buffer, int n) {
  if (n <= 0) return;
  if (buffer) {
    SwapThrough(a, b, buffer, n);
  } else if (n <= kLocalSwapBytes) {
    // Up to 1024 bytes use a stack array, avoiding an allocation.
    unsigned char local[kLocalSwapBytes];
    SwapThrough(a, b, local, n);
  } else {
    void* block = std::malloc(n);
    if (!block) {
      RNFail("Unable to allocate swap buffer");
      return;
    }
    SwapThrough(a, b, block, n);
    std::free(block);
  }
}

int RNInitMem() { return 1; }
void RNStopMem() {}
