#pragma once

// A table of failure paths as tests read it: per row a member, the condition it is used under and
// the failure expected, written as the kind|message text testing::Raised gives; a row may leave a
// check of the state it should have left behind.

#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding::testing
{
// What a row's call leaves to look at once it has raised: set before the failing step.
struct FailureAfter
{
    std::function<void()> check;
};

struct FailureRow
{
    const char* member;
    const char* condition;
    std::string expected;
    std::function<void(FailureAfter&)> call;
};

inline constexpr const char* kNoFailure = "none";
// What an export reports for a missing text.
inline constexpr const char* kNullString = "argument-null|null string";

// Each row starts and ends with nothing pending on this thread: a failure the member raised was
// taken by it, not left for the next call.
inline void ExpectFailureTable(const std::vector<FailureRow>& rows)
{
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.member) + " when " + row.condition);
        MlnSdkPendingException::Clear();
        FailureAfter after;
        EXPECT_EQ(row.expected, Raised([&] { row.call(after); }));
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        MlnSdkPendingException::Clear();
        if (after.check)
            after.check();
        MlnSdkPendingException::Clear();
    }
}

// The object-disposed failure naming the proxy's class.
inline std::string DisposedOf(const std::string& name)
{
    return "disposed|Cannot access a disposed object: " + name;
}
}
