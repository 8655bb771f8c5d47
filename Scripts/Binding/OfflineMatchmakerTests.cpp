/*
 * Checks that the four matchmaking calls, when given a null callback, throw at once and leave no
 * state behind, by running each against an address where no server answers.
 */
#include "Scripts/Binding/OfflineMatchmaker.h"

#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(OfflineMatchmakerRequests, ARequestWithoutItsCallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const CloudSession session(parameters);
    OfflineMatchmaker matchmaker(session);
    const OfflineMatchmaker::Attributes attributes {{"level", Variant(3)}};
    // The name is printed with a failing check, so a failure inside the loop still tells which
    // request it came from.
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    // The lambdas hold matchmaker and attributes by reference, so the list must not outlive them.
    const std::vector<Case> cases {
        {"get", [&] { matchmaker.GetAttributes(nullptr); }},
        {"set", [&] { matchmaker.SetAttributes(attributes, nullptr); }},
        {"match", [&] { matchmaker.MatchUsers("near", attributes, nullptr); }},
        {"match amount", [&] { matchmaker.MatchUsers("near", attributes, nullptr, 5); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        // Refusal has to come before the callback is registered; otherwise this count would be 1
        // after the first case.
        EXPECT_EQ(0u, matchmaker.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.request;
    }
}
}
}
