#ifndef RN_MEM_H
#define RN_MEM_H

// Maximum resident set size of the process (getrusage), -1 when unknown.
long RNMaxMemoryUsage();

// Compares n bytes as unsigned chars: -1, 0 or 1 by the first differing byte.
int RNCompare(const void* a, const void* b, int n);
void RNZero(void* p, int n);
// Source first, destination second.
void RNCopy(const void* source, void* destination, int n);
// Exchanges n bytes; through buffer when given (it must hold n bytes).
void RNSwap(void* a, void* b, void* buffer, int n);

int RNInitMem();
void RNStopMem();

#endif
