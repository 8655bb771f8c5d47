#pragma once

// The failure tables of the binding's proxies: each row names a member, the condition it meets,
// the failure it raises (as `testing::Raised` writes it) and, where it matters, what the failure
// left behind. One checker runs every row of a table.

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding::testing
{
struct FailureRow
{
    std::string member;
    std::string condition;
    // Raised's kind|text of the failure, "none" when the call must succeed.
    std::string expected;
    std::function<void()> call;
    // The state after the call (the proxy, its native object, its callback handles); may be empty.
    std::function<void()> after = nullptr;
};

inline std::string DisposedOf(const std::string& proxyName)
{
    return "disposed|Cannot access a disposed object: " + proxyName;
}

// What an export reports for a null string, record or collection, or a session without its native
// reference: the null-argument error carrying the native text and no parameter name.
inline std::string NativeNull(const std::string& text)
{
    return "argument-null||" + text;
}

// What an export reports for an index, count, capacity or key it cannot take: the parameter name
// alone.
inline std::string NativeRange(const std::string& parameter)
{
    return "argument-out-of-range|" + parameter + "|";
}

inline const std::string kNullCallback = "argument-null|callback|A callback group takes no null callback";
inline const std::string kNotStarted = std::string("invalid-operation|") + MlnSdkListTexts::kNotStarted;
inline const std::string kNoCurrent = std::string("invalid-operation|") + MlnSdkListTexts::kModified;
inline const std::string kTooMany = std::string("argument||") + MlnSdkListTexts::kTooMany;

inline std::string NegativeArgument(const std::string& parameter)
{
    return "argument-out-of-range|" + parameter + "|" + MlnSdkListTexts::kNegative;
}

// Runs every row; no row may leave a failure pending on this thread.
inline void ExpectFailureTable(const std::vector<FailureRow>& rows)
{
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(row.member + " when " + row.condition);
        MlnSdkPendingException::Clear();
        EXPECT_EQ(row.expected, Raised(row.call));
        if (row.after)
            row.after();
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        MlnSdkPendingException::Clear();
    }
}
}
