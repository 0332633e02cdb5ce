// Soft failures: a value or the reason there is none.
#include "vexilo/result/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vexilo::Result;

TEST(Result, AFailureIsToldByItsStateNotByItsText) {
  Result<int> value = 42;
  EXPECT_TRUE(value);
  EXPECT_EQ(value.Value, 42);
  EXPECT_EQ(value.Error(), "");

  // Some libraries fail without a reason; such a failure still reads as one.
  EXPECT_FALSE(Result<int>::Failure(""));
  Result<int> failed = Result<int>::Failure("no volume found");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Error(), "no volume found");
  EXPECT_EQ(failed.Value, 0);
}

TEST(Result, FailingDropsTheValue) {
  Result<std::unique_ptr<int>> held = std::make_unique<int>(7);
  ASSERT_TRUE(held);
  held.Fail("exit status 1");
  EXPECT_FALSE(held);
  EXPECT_EQ(held.Value, nullptr);
  EXPECT_EQ(held.Error(), "exit status 1");
}

}  // namespace
