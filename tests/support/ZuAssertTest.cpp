/*
 * Checks that ZU_ASSERT returns when its condition holds and otherwise aborts with a message
 * naming the source file, the enclosing function and the condition's text.
 */
#include "ZuAssert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

int CheckArgumentCount(int argc) {
  ZU_ASSERT(argc>=2);
  return argc;
}

// Lets the death test show that the message holds the condition after macro expansion.
#define VZ_TEST_MIN(a, b) ((a)<(b)?(a):(b))

void CheckExpandedMacro(int m, int n, int rows) { ZU_ASSERT(rows==VZ_TEST_MIN(m, n)); }

}  // namespace

TEST(ZuAssert, PassingCheckReturnsNormally) { EXPECT_EQ(CheckArgumentCount(3), 3); }

TEST(ZuAssertDeathTest, FailedCheckNamesFileFunctionAndExpression) {
  EXPECT_EXIT(CheckArgumentCount(1), testing::KilledBySignal(SIGABRT),
              testing::AllOf(testing::HasSubstr("ZuAssertTest.cpp:"),
                             testing::HasSubstr("CheckArgumentCount"),
                             testing::HasSubstr("argc>=2")));
}

TEST(ZuAssertDeathTest, MacrosInTheExpressionAreExpanded) {
  EXPECT_EXIT(CheckExpandedMacro(2, 3, 4), testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("rows==((m)<(n)?(m):(n))"));
  // NULL appears in the message as whatever it expands to, here __null.
  EXPECT_EXIT({ FILE* file = nullptr; ZU_ASSERT(file!=NULL); }, testing::KilledBySignal(SIGABRT),
              testing::HasSubstr("file!=__null"));
}
