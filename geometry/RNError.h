#ifndef RN_ERROR_H
#define RN_ERROR_H

#include <cstdio>

// The library's three levels of error report. Each first calls perror with its
// prefix, so standard error always gets "MORV ...: <system error>", then writes
// the formatted message and a line end to the error stream.

// A null stream silences all three reporters.
void RNSetErrorFile(FILE* stream);
// Warnings are printed only while the level is 0 or less.
void RNSetErrorLevel(int level);

void RNWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns normally; by convention the caller then returns 0.
void RNFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RNAbort(const char* format, ...) __attribute__((format(printf, 1, 2)));

int RNInitError();
void RNStopError();

#endif
