// Two sessions of the rival (a second device) keep mailboxes that converge on every message, each
// kept once. Runs in a process of its own; the other mailbox cases have sources of their own.
#include "Scripts/Binding/social/MailboxStartupTesting.h"

namespace mailbox_testing
{
namespace mailbox_sessions_startup_tests
{
namespace
{
TEST_F(MailboxStartup, TheMailboxesOfTwoSessionsOfTheRivalConvergeOnEveryMessageKeptOnce)
{
    RegisterRival();
    MlnBinding::Session* elsewhere = nullptr;
    Mailbox* second = nullptr;
    Mailbox* restarted = nullptr;
    bool restored = false;
    ASSERT_TRUE(harness->Step([&] {
        elsewhere = new MlnBinding::Session(parameters);
        elsewhere->Restore(
            rival->GetRefreshToken(), [&] { restored = true; }, [&](std::int32_t) { restored = true; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return restored; }));
    std::string rivalId;
    ASSERT_TRUE(harness->Step([&] {
        rivalId = rival->PlayerId();
        EXPECT_EQ(rivalId, elsewhere->PlayerId());
    }));
    Send(rivalId, "one");
    Send(rivalId, "two");

    std::vector<std::vector<std::string>> received;
    ASSERT_TRUE(harness->Step([&] {
        theirs = new Mailbox(*rival);
        theirs->SetMessagesReceivedCallback([&](const std::vector<Message>& messages) {
            received.emplace_back();
            for (const Message& message : messages)
                received.back().push_back(message.GetContent());
        });
        theirs->StartMonitoring();
    }));
    ASSERT_TRUE(FramesUntil([&] { return theirs->GetState() == Mailbox::Synced; }));
    ASSERT_TRUE(harness->Step([&] { theirs->StopMonitoring(); }));
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"one", "two"}}), received);
    ASSERT_TRUE(harness->Step([&] { second = new Mailbox(*elsewhere); }));
    EXPECT_EQ((std::vector<std::string> {"one", "two"}), Synced(second));

    // A message sent after both read reaches each once; the first box reports only it.
    Send(rivalId, "three");
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(theirs));
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(second));
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"one", "two"}, {"three"}}), received);
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(theirs));
    EXPECT_EQ(2u, received.size());
    for (const char* content : {"one", "two", "three"})
        EXPECT_EQ(1u, Stored(content)) << content;

    // Erased on one device: the other device's next full read agrees.
    std::string secondId;
    ASSERT_TRUE(harness->Step([&] { secondId = theirs->GetMessages()[1].GetId(); }));
    std::optional<bool> erased;
    ASSERT_TRUE(harness->Step([&] {
        theirs->Erase(
            secondId, [&] { erased = true; }, [&](Mailbox::ErrorCode) { erased = false; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return erased.has_value(); }));
    ASSERT_TRUE(*erased);
    EXPECT_EQ(0u, Stored("two"));
    ASSERT_TRUE(harness->Step([&] { restarted = new Mailbox(*elsewhere); }));
    EXPECT_EQ((std::vector<std::string> {"one", "three"}), Synced(restarted));
    EXPECT_EQ((std::vector<std::string> {"one", "three"}), Synced(theirs));
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(0u, theirs->PendingCallbackCount());
        delete restarted;
        delete second;
        delete elsewhere;
    }));
}
}
}
}
