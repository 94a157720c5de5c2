#ifndef ZU_ASSERT_H
#define ZU_ASSERT_H

// The program's one stop for broken preconditions. Unlike assert() it is never
// compiled out: it reports the source file, line, function and the failed
// expression on the error stream, then aborts with a failure status.
//
// The expression is expanded before it is turned into text, so macros inside
// it appear expanded in the message (NULL reads "__null").

[[noreturn]] void ZuAssertFail(const char* expression, const char* file, int line,
                               const char* function);

#define ZU_ASSERT_EXPANDED(expr, text)                                                \
  (static_cast<bool>(expr) ? static_cast<void>(0)                                    \
                           : ZuAssertFail(text, __FILE__, __LINE__, __PRETTY_FUNCTION__))
#define ZU_ASSERT_STRINGIFY(expr) #expr
#define ZU_ASSERT_TEXT(expr) ZU_ASSERT_STRINGIFY(expr)
#define ZU_ASSERT(expr) ZU_ASSERT_EXPANDED(expr, ZU_ASSERT_TEXT(expr))

#endif
