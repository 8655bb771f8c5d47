#include "Scripts/Binding/Mailbox.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(MailboxRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    Mailbox mailbox(session);
    const Mailbox::SucceededCallback done = [] {};
    const Mailbox::FailedCallback failed = [](Mailbox::ErrorCode) {};
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    const std::vector<Case> cases {
        {"send", [&] { mailbox.Send("acc-2", "hi", nullptr, failed); }},
        {"send failure", [&] { mailbox.Send("acc-2", "hi", done, nullptr); }},
        {"erase", [&] { mailbox.Erase("m-1", nullptr, failed); }},
        {"erase failure", [&] { mailbox.Erase("m-1", done, nullptr); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        EXPECT_EQ(0u, mailbox.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.request;
    }
}
}
}
