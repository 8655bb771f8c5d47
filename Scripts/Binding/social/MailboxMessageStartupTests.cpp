// The player sends a message to a rival, whose watched mailbox receives it once, kept once in the
// backend's database; the rival erases it there; a send to nobody fails with its code. Then through
// the actor messaging: a message told to the rival's actor, which the player may not read, is
// fetched once by the rival and deleted. Runs in a process of its own; the other mailbox cases have
// sources of their own.
#include "Scripts/Binding/social/MailboxStartupTesting.h"

namespace mailbox_testing
{
namespace mailbox_message_startup_tests
{
namespace
{
TEST_F(MailboxStartup, AMessageSentToARivalReachesItsWatchedMailboxOnceAndIsErasedThereAsOneToldToItsActor)
{
    bool registered = false;
    ASSERT_TRUE(harness->Step([&] {
        rival = new MlnBinding::Session(parameters);
        rival->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return registered; }));
    std::string rivalId;
    std::string myId;
    std::optional<Mailbox::ErrorCode> sendFailed;
    bool sent = false;
    ASSERT_TRUE(harness->Step([&] {
        rivalId = rival->PlayerId();
        myId = GameServices::get_Session()->PlayerId();
        mine = new Mailbox(*GameServices::get_Session());
        mine->Send(
            rivalId, "meet at the bridge", [&] { sent = true; }, [&](Mailbox::ErrorCode code) { sendFailed = code; });
    }));
    ASSERT_FALSE(rivalId.empty());
    ASSERT_TRUE(FramesUntil([&] { return sent || sendFailed; }));
    ASSERT_TRUE(sent);
    EXPECT_EQ(1u, Stored("meet at the bridge"));

    std::vector<Mailbox::StateType> states;
    std::vector<std::vector<std::string>> received;
    ASSERT_TRUE(harness->Step([&] {
        theirs = new Mailbox(*rival);
        EXPECT_EQ(Mailbox::NotSynced, theirs->GetState());
        theirs->SetStateChangedCallback([&](Mailbox::StateType state) { states.push_back(state); });
        theirs->SetMessagesReceivedCallback([&](const std::vector<Message>& messages) {
            received.emplace_back();
            for (const Message& message : messages)
                received.back().push_back(message.GetContent());
        });
        theirs->StartMonitoring();
    }));
    ASSERT_TRUE(FramesUntil([&] { return !states.empty() && states.back() == Mailbox::Synced; }));
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"meet at the bridge"}}), received);
    std::vector<Message> box;
    ASSERT_TRUE(harness->Step([&] {
        theirs->StopMonitoring();
        box = theirs->GetMessages();
    }));
    ASSERT_EQ(1u, box.size());
    // The sender is named by its user actor.
    EXPECT_EQ("u-" + myId, box[0].GetSenderId());
    EXPECT_FALSE(box[0].GetId().empty());

    bool erased = false;
    std::optional<Mailbox::ErrorCode> eraseFailed;
    ASSERT_TRUE(harness->Step([&] {
        theirs->Erase(
            box[0].GetId(), [&] { erased = true; }, [&](Mailbox::ErrorCode code) { eraseFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return erased || eraseFailed; }));
    EXPECT_TRUE(erased);
    EXPECT_EQ(0u, Stored("meet at the bridge"));

    // Nobody has that account: the send fails and nothing is stored.
    sendFailed.reset();
    sent = false;
    ASSERT_TRUE(harness->Step([&] {
        mine->Send(
            "nobody", "lost", [&] { sent = true; }, [&](Mailbox::ErrorCode code) { sendFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return sent || sendFailed; }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(0u, Stored("lost"));
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(0u, mine->PendingCallbackCount());
        EXPECT_EQ(0u, theirs->PendingCallbackCount());
    }));

    // The actor messaging: the player tells the rival's actor; the player may not read it, the
    // rival fetches its unread message once and deletes it.
    std::optional<Message> told;
    std::optional<Messaging::ErrorCode> tellFailed;
    ASSERT_TRUE(harness->Step([&] {
        messaging = new Messaging(*GameServices::get_Session());
        rivalMessaging = new Messaging(*rival);
        messaging->Tell(
            Messaging::ActorHandle("u", rivalId), Message("over here"), [&](const Message& message) { told.emplace(message); },
            [&](Messaging::ErrorCode code) { tellFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return told || tellFailed; }));
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->GetId().empty());
    EXPECT_EQ(1u, Stored("over here"));
    std::optional<Messaging::ErrorCode> denied;
    std::optional<std::vector<Message>> unread;
    ASSERT_TRUE(harness->Step([&] {
        messaging->Fetch(
            Messaging::ActorHandle("u", rivalId), "", Messaging::Forward, 0,
            [&](const std::vector<Message>&) { denied = Messaging::Other; }, [&](Messaging::ErrorCode code) { denied = code; });
        rivalMessaging->Fetch(
            Messaging::ActorHandle("u", ""), "unread", Messaging::Forward, 0,
            [&](const std::vector<Message>& messages) { unread = messages; }, [&](Messaging::ErrorCode) { unread.emplace(); });
    }));
    ASSERT_TRUE(FramesUntil([&] { return denied && unread; }));
    EXPECT_EQ(std::optional<Messaging::ErrorCode>(Messaging::PermissionDenied), denied);
    ASSERT_EQ(1u, unread->size());
    EXPECT_EQ("over here", (*unread)[0].GetContent());
    EXPECT_EQ(told->GetId(), (*unread)[0].GetId());
    bool deleted = false;
    ASSERT_TRUE(harness->Step([&] {
        rivalMessaging->DeleteMessage(
            Messaging::ActorHandle("u", ""), told->GetId(), [&] { deleted = true; },
            [&](Messaging::ErrorCode) { deleted = false; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return deleted; }));
    EXPECT_EQ(0u, Stored("over here"));
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(0u, messaging->PendingCallbackCount());
        EXPECT_EQ(0u, rivalMessaging->PendingCallbackCount());
    }));
}
}
}
}
