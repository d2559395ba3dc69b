#include "shell/common/call_budget.hpp"

#include <gtest/gtest.h>

namespace rx20::shell {
namespace {

TEST(CallBudget, HoldsUpToItsLimitsAndAnswersGiveRoomBack) {
    const auto budget = CallBudget::create({.bytes = 100, .calls = 3});
    auto first = budget->hold(60);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(budget->hold(41), nullptr) << "past the bytes";
    auto second = budget->hold(40);
    ASSERT_NE(second, nullptr) << "exactly at the bytes";
    auto third = budget->hold(0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(budget->hold(0), nullptr) << "past the calls";

    first->release();
    first->release();  // a second answer gives nothing back twice
    EXPECT_FALSE(budget->fits(61));
    EXPECT_TRUE(budget->fits(60));
    third.reset();  // a hold dropped unanswered gives its share back too
    auto again = budget->hold(60);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(budget->hold(1), nullptr);
}

}  // namespace
}  // namespace rx20::shell
