/*
 * Checks that the mailbox leaves no callback behind in two awkward cases: a request given without
 * one of its callbacks, and standing callbacks set while another thread disposes the mailbox. Both
 * use a session that never signs in, and judge the result by counting the callbacks still
 * registered.
 */
#include "Scripts/Binding/social/Mailbox.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(MailboxRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    // Declared first so that it is destroyed last, after the session and the mailbox.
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
    // Each case leaves out exactly one of the two callbacks, so a check that looked at only one of
    // them would let a case through.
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
        // A failure left pending would surface in some later, unrelated call on this thread.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.request;
    }
}

// A script thread keeps replacing the standing callbacks while another disposes the mailbox: none
// is registered after the disposal, so no handle is left behind.
TEST(MailboxRequests, StandingCallbacksGivenWhileAnotherThreadDisposesAreAllFreed)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    // The disposal can fall at any point between two setters; fifty rounds give it many chances to
    // hit different ones.
    for (int round = 0; round < 50; ++round)
    {
        auto mailbox = std::make_unique<Mailbox>(session);
        std::atomic<bool> started {false};
        std::thread giver([&] {
            try
            {
                // Left only through the ObjectDisposedError that a setter raises once the mailbox
                // is disposed.
                for (;;)
                {
                    mailbox->SetStateChangedCallback([](Mailbox::StateType) {});
                    mailbox->SetMessagesReceivedCallback([](const std::vector<Message>&) {});
                    started = true;
                }
            }
            catch (const ObjectDisposedError&)
            {
            }
        });
        // Waits until both callbacks have been set once, so the disposal has standing ones to
        // free.
        while (!started)
            std::this_thread::yield();
        mailbox->Dispose();
        // The thread still uses the mailbox through the pointer, so it must end before the reset.
        giver.join();
        mailbox.reset();
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
    }
}
}
}
