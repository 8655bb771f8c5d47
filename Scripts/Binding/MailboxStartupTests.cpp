// The SDK's mailbox as a script on the player drives it: signed in against the backend program,
// the player sends a message to a rival, whose watched mailbox receives it once, kept once in
// the backend's database; the rival erases it there; a send to nobody fails with its code. Then
// through the actor messaging: a message told to the rival's actor, which the player may not
// read, is fetched once by the rival and deleted. Two sessions of the rival (a second device)
// keep mailboxes that converge on every message, each kept once. An actor the player creates is
// queried, asked (its reply answers once, after the sent message), told, opened to the rival and
// deleted by its owner only.
#include "Scripts/Binding/Mailbox.h"
#include "Scripts/Binding/Messaging.h"

#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using Cobblecart::GameServices;
using MlnBinding::Mailbox;
using MlnBinding::Message;
using MlnBinding::Messaging;

// Starts each test with the player signed in and holds the objects of both sides. The pointers
// stay null until a test or helper creates the object, and whatever exists is deleted in TearDown,
// also after a test that stopped early.
class MailboxStartup : public SignedInPlayerStartup
{
protected:
    Mailbox* mine = nullptr;
    MlnBinding::CloudSession* rival = nullptr;
    Mailbox* theirs = nullptr;
    Messaging* messaging = nullptr;
    Messaging* rivalMessaging = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-mailbox-XXXXXX"); }
    void TearDown() override
    {
        // The mailboxes and messaging objects go before the rival's session, on which some of them
        // were built. Deleting those a test never made is harmless, since they are null.
        SignOut([this] {
            delete mine;
            delete theirs;
            delete messaging;
            delete rivalMessaging;
            delete rival;
        });
    }
    // Registers the second player whom the other tests write to. Later steps read rival without a
    // null check, so call this first.
    void RegisterRival()
    {
        bool registered = false;
        ASSERT_TRUE(harness->Step([&] {
            rival = new MlnBinding::CloudSession(parameters);
            // Both outcomes set the flag, so a refusal ends the wait as quickly as a success. The
            // player id checked below tells them apart.
            rival->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
        }));
        ASSERT_TRUE(FramesUntil([&] { return registered; }));
        ASSERT_TRUE(harness->Step([&] { ASSERT_FALSE(rival->PlayerId().empty()); }));
    }
    // Sends as the signed-in player and returns once the answer is in. The wait also keeps the
    // local result alive while the callbacks still refer to it.
    void Send(const std::string& to, const std::string& content)
    {
        // Empty means no answer yet, so one variable covers waiting, sent and refused.
        std::optional<bool> sent;
        ASSERT_TRUE(harness->Step([&] {
            // The mailbox is made on first use and kept, so several sends in a test share it.
            if (mine == nullptr)
                mine = new Mailbox(*GameServices::get_Session());
            mine->Send(
                to, content, [&] { sent = true; }, [&](Mailbox::ErrorCode) { sent = false; });
        }));
        ASSERT_TRUE(FramesUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(*sent) << content;
    }
    // Syncs the mailbox and gives the contents it then holds.
    std::vector<std::string> Synced(Mailbox* box)
    {
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function returning
        // void and this one returns the contents.
        EXPECT_TRUE(harness->Step([&] { box->Sync(); }));
        // Leaving Syncing is not yet success, as a mailbox back at NotSynced ends the wait too;
        // the next line tells the two apart.
        EXPECT_TRUE(FramesUntil([&] { return box->GetState() != Mailbox::Syncing; }));
        EXPECT_EQ(Mailbox::Synced, box->GetState());
        std::vector<std::string> contents;
        EXPECT_TRUE(harness->Step([&] {
            for (const Message& message : box->GetMessages())
                contents.push_back(message.GetContent());
        }));
        return contents;
    }
    // The stored messages whose content is the text.
    size_t Stored(const std::string& content)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        size_t count = 0;
        for (const auto& entry : database->All("messages"))
            if (entry.value.value("content", "") == content)
                ++count;
        return count;
    }
};

TEST_F(MailboxStartup, AMessageSentToARivalReachesItsWatchedMailboxOnceAndIsErasedThereAsOneToldToItsActor)
{
    bool registered = false;
    ASSERT_TRUE(harness->Step([&] {
        rival = new MlnBinding::CloudSession(parameters);
        // Success and failure both end the wait; the check that rivalId is not empty shows which
        // it was.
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
    // Stored before the rival has opened any mailbox, so delivery does not depend on the rival
    // listening.
    EXPECT_EQ(1u, Stored("meet at the bridge"));

    std::vector<Mailbox::StateType> states;
    std::vector<std::vector<std::string>> received;
    ASSERT_TRUE(harness->Step([&] {
        theirs = new Mailbox(*rival);
        EXPECT_EQ(Mailbox::NotSynced, theirs->GetState());
        // Both callbacks are set before monitoring starts, so that the first state change and the
        // first batch are not missed.
        theirs->SetStateChangedCallback([&](Mailbox::StateType state) { states.push_back(state); });
        theirs->SetMessagesReceivedCallback([&](const std::vector<Message>& messages) {
            received.emplace_back();
            for (const Message& message : messages)
                received.back().push_back(message.GetContent());
        });
        theirs->StartMonitoring();
    }));
    // The last state is tested, not the number of changes, so the test does not depend on how many
    // steps lead to Synced.
    ASSERT_TRUE(FramesUntil([&] { return !states.empty() && states.back() == Mailbox::Synced; }));
    // One inner list with one entry: a single batch holding the message once. A repeated delivery
    // would add a second inner list.
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"meet at the bridge"}}), received);
    std::vector<Message> box;
    ASSERT_TRUE(harness->Step([&] {
        // Watching ends before the list is read, and the copies in box can then be used outside
        // the step.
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
    // The rival's erase removes the message from the backend, not just from the rival's own list.
    EXPECT_EQ(0u, Stored("meet at the bridge"));

    // Nobody has that account: the send fails and nothing is stored.
    sendFailed.reset();
    // Still true from the first send. Without this reset the wait below would end at once and the
    // refusal would go unseen.
    sent = false;
    ASSERT_TRUE(harness->Step([&] {
        mine->Send(
            "nobody", "lost", [&] { sent = true; }, [&](Mailbox::ErrorCode code) { sendFailed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return sent || sendFailed; }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(0u, Stored("lost"));
    ASSERT_TRUE(harness->Step([&] {
        // One of the player's sends succeeded and one failed, so zero shows that both kinds of
        // answer release their group. The rival's mailbox still has two standing callbacks, which
        // are not counted as pending.
        EXPECT_EQ(0u, mine->PendingCallbackCount());
        EXPECT_EQ(0u, theirs->PendingCallbackCount());
    }));

    // The actor messaging: the player tells the rival's actor; the player may not read it, the
    // rival fetches its unread message once and deletes it.
    std::optional<Message> told;
    std::optional<Messaging::ErrorCode> tellFailed;
    // Both messaging objects are made here, each on its own session, so the same calls can be
    // tried with the rights of either player.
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
        // Success is the wrong outcome here. It stores Other, so the wait still ends and the
        // comparison with PermissionDenied then fails clearly.
        messaging->Fetch(
            Messaging::ActorHandle("u", rivalId), "", Messaging::Forwards, 0,
            [&](const std::vector<Message>&) { denied = Messaging::Other; }, [&](Messaging::ErrorCode code) { denied = code; });
        // A failure stores an empty list, which ends the wait and is caught by the size check
        // below.
        rivalMessaging->Fetch(
            Messaging::ActorHandle("u", ""), "unread", Messaging::Forwards, 0,
            [&](const std::vector<Message>& messages) { unread = messages; }, [&](Messaging::ErrorCode) { unread.emplace(); });
    }));
    ASSERT_TRUE(FramesUntil([&] { return denied && unread; }));
    EXPECT_EQ(std::optional<Messaging::ErrorCode>(Messaging::PermissionDenied), denied);
    ASSERT_EQ(1u, unread->size());
    EXPECT_EQ("over here", (*unread)[0].GetContent());
    // The id the sender was told and the id the rival reads must be the same, as the deletion
    // below relies on it.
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
        // The refused fetch counts as answered as well, so it leaves nothing pending either.
        EXPECT_EQ(0u, messaging->PendingCallbackCount());
        EXPECT_EQ(0u, rivalMessaging->PendingCallbackCount());
    }));
}

TEST_F(MailboxStartup, TheMailboxesOfTwoSessionsOfTheRivalConvergeOnEveryMessageKeptOnce)
{
    RegisterRival();
    // The second device's objects belong to this test and not to the fixture, so they are deleted
    // at its end.
    MlnBinding::CloudSession* elsewhere = nullptr;
    Mailbox* second = nullptr;
    Mailbox* restarted = nullptr;
    bool restored = false;
    ASSERT_TRUE(harness->Step([&] {
        elsewhere = new MlnBinding::CloudSession(parameters);
        // The refresh token signs the second session in as the same player without registering
        // anyone, which the comparison of ids below confirms.
        elsewhere->Restore(
            rival->RefreshToken(), [&] { restored = true; }, [&](std::int32_t) { restored = true; });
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
    // Both messages were waiting when the watch began, so they arrive as one batch in the order
    // sent, not as two.
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"one", "two"}}), received);
    // Created only now, after the first mailbox has read everything: reading on one device must
    // not use up the messages for the other.
    ASSERT_TRUE(harness->Step([&] { second = new Mailbox(*elsewhere); }));
    EXPECT_EQ((std::vector<std::string> {"one", "two"}), Synced(second));

    // A message sent after both read reaches each once; the first box reports only it.
    Send(rivalId, "three");
    // Monitoring is off by now, but the standing callback still hears what an explicit Sync brings
    // in. The full list grows to three while received gains a batch with only "three".
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(theirs));
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(second));
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"one", "two"}, {"three"}}), received);
    // A sync with nothing new leaves the list as it was and reports no batch, so received stays at
    // two.
    EXPECT_EQ((std::vector<std::string> {"one", "two", "three"}), Synced(theirs));
    EXPECT_EQ(2u, received.size());
    for (const char* content : {"one", "two", "three"})
        EXPECT_EQ(1u, Stored(content)) << content;

    // Erased on one device: the other device's next full read agrees.
    std::string secondId;
    // Index 1 is "two", as the list was just seen to be "one", "two", "three". Removing the middle
    // one also shows that the order of the rest is kept.
    ASSERT_TRUE(harness->Step([&] { secondId = theirs->GetMessages()[1].GetId(); }));
    std::optional<bool> erased;
    ASSERT_TRUE(harness->Step([&] {
        theirs->Erase(
            secondId, [&] { erased = true; }, [&](Mailbox::ErrorCode) { erased = false; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return erased.has_value(); }));
    ASSERT_TRUE(*erased);
    EXPECT_EQ(0u, Stored("two"));
    // A fresh mailbox on the second session starts with nothing read, so what it lists comes from
    // the service and not from an earlier sync.
    ASSERT_TRUE(harness->Step([&] { restarted = new Mailbox(*elsewhere); }));
    EXPECT_EQ((std::vector<std::string> {"one", "three"}), Synced(restarted));
    EXPECT_EQ((std::vector<std::string> {"one", "three"}), Synced(theirs));
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(0u, theirs->PendingCallbackCount());
        // The mailboxes go before the session they were built on, as in TearDown.
        delete restarted;
        delete second;
        delete elsewhere;
    }));
}

TEST_F(MailboxStartup, AnActorThePlayerCreatesIsAskedOnceOpenedToTheRivalAndDeletedByItsOwnerOnly)
{
    RegisterRival();
    std::string rivalId;
    std::string myId;
    std::optional<Messaging::ActorHandle> room;
    // Shared by creating, telling, changing permissions and the owner's deletion. The check near
    // the end of the test therefore covers all four.
    std::optional<Messaging::ErrorCode> failed;
    ASSERT_TRUE(harness->Step([&] {
        rivalId = rival->PlayerId();
        myId = GameServices::get_Session()->PlayerId();
        messaging = new Messaging(*GameServices::get_Session());
        rivalMessaging = new Messaging(*rival);
        Messaging::ActorPermissions permissions;
        // The rival may write but not read at first. The refused fetch and the later change to
        // ReadWrite both build on this.
        permissions.SetPermission(rivalId, Messaging::Write);
        messaging->CreateActor(
            "room", permissions, "the bridge", [&](const Messaging::ActorHandle& actor) { room.emplace(actor); },
            [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return room || failed; }));
    // If room is empty the wait ended through failed, so failed holds a code; the message is
    // evaluated only when the assertion fails.
    ASSERT_TRUE(room) << *failed;
    EXPECT_EQ("room", room->GetActorType());
    EXPECT_FALSE(room->GetId().empty());

    // What the service keeps of it.
    const auto query = [&](Messaging* by) {
        std::optional<std::int32_t> count;
        std::string owner;
        std::string metadata;
        std::optional<Messaging::Permission> rivals;
        std::optional<Messaging::ErrorCode> error;
        EXPECT_TRUE(harness->Step([&] {
            by->QueryActor(
                *room,
                [&](const Messaging::ActorInfo& info) {
                    owner = info.GetOwnerAccountId();
                    metadata = info.GetMetadata();
                    rivals = info.GetPermissions().GetPermission(rivalId);
                    count = info.GetMessageCount();
                },
                [&](Messaging::ErrorCode code) { error = code; });
        }));
        EXPECT_TRUE(FramesUntil([&] { return count || error; }));
        // Tests whether there was an answer, not whether the number is above zero: a new room's
        // count of 0 still passes here and has its owner and metadata checked.
        if (count)
        {
            EXPECT_EQ(myId, owner);
            EXPECT_EQ("the bridge", metadata);
        }
        return std::make_tuple(count, rivals, error);
    };
    const auto created = query(messaging);
    EXPECT_EQ(std::optional<std::int32_t>(0), std::get<0>(created));
    EXPECT_EQ(std::optional<Messaging::Permission>(Messaging::Write), std::get<1>(created));

    // The rival asks: the sent message first, then the actor's reply, each once.
    std::vector<std::string> answers;
    std::string askedId;
    ASSERT_TRUE(harness->Step([&] {
        rivalMessaging->Ask(
            *room, Message("knock knock"),
            [&](const Message& sent) {
                askedId = sent.GetId();
                answers.push_back("sent");
            },
            [&](const Message& reply) { answers.push_back("reply:" + reply.GetContent()); },
            [&](Messaging::ErrorCode code) { answers.push_back("error:" + std::to_string(code)); });
    }));
    // At least two and not exactly two, so that an extra answer fails the comparison below and not
    // this wait.
    ASSERT_TRUE(FramesUntil([&] { return answers.size() >= 2; }));
    // Another 30 frames of 1/60 second, half a second of game time, give a repeated answer the
    // chance to show up before the list is compared.
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(harness->Frames(1, 1.0f / 60.0f));
    EXPECT_EQ((std::vector<std::string> {"sent", "reply:knock knock"}), answers);
    EXPECT_FALSE(askedId.empty());
    // The reply has the same text as the question, so a count of 1 also shows that the reply
    // itself is not stored.
    EXPECT_EQ(1u, Stored("knock knock"));
    std::optional<Message> told;
    ASSERT_TRUE(harness->Step([&] {
        rivalMessaging->Tell(
            *room, Message("who is there"), [&](const Message& message) { told.emplace(message); },
            [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return told.has_value(); }));

    // Writing is not reading; the owner opens the room to the rival, who then reads both.
    const auto fetch = [&](Messaging* by) {
        std::optional<std::vector<std::string>> contents;
        std::optional<Messaging::ErrorCode> error;
        EXPECT_TRUE(harness->Step([&] {
            by->Fetch(
                *room, "", Messaging::Forwards, 0,
                [&](const std::vector<Message>& messages) {
                    contents.emplace();
                    for (const Message& message : messages)
                        contents->push_back(message.GetContent());
                },
                [&](Messaging::ErrorCode code) { error = code; });
        }));
        EXPECT_TRUE(FramesUntil([&] { return contents || error; }));
        return std::make_pair(contents, error);
    };
    // The rival has already written twice here, so this refusal concerns reading alone.
    EXPECT_EQ(std::optional<Messaging::ErrorCode>(Messaging::PermissionDenied), fetch(rivalMessaging).second);
    bool modified = false;
    ASSERT_TRUE(harness->Step([&] {
        Messaging::ActorPermissions permissions;
        permissions.SetPermission(rivalId, Messaging::ReadWrite);
        // The new permissions are built from scratch with one entry for the rival, replacing Write
        // by ReadWrite, as the query below confirms.
        messaging->ModifyActorPermissions(
            *room, permissions, "", [&] { modified = true; }, [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return modified; }));
    // A refused fetch gives no contents and is compared as an empty list, so it fails the check
    // instead of reading an empty optional.
    EXPECT_EQ((std::vector<std::string> {"knock knock", "who is there"}), fetch(rivalMessaging).first.value_or(std::vector<std::string> {}));
    const auto opened = query(rivalMessaging);
    // Two messages: the question and the one told. The reply is not counted, in line with the
    // single stored "knock knock".
    EXPECT_EQ(std::optional<std::int32_t>(2), std::get<0>(opened));
    EXPECT_EQ(std::optional<Messaging::Permission>(Messaging::ReadWrite), std::get<1>(opened));

    // Only its owner deletes it, and its messages go with it.
    std::optional<Messaging::ErrorCode> refused;
    std::optional<std::string> deleted;
    ASSERT_TRUE(harness->Step([&] {
        // As with the refused fetch, an unexpected success stores Other so that the wait ends and
        // the comparison fails.
        rivalMessaging->DeleteActor(
            *room, [&](const Messaging::ActorHandle&) { refused = Messaging::Other; }, [&](Messaging::ErrorCode code) { refused = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(Messaging::PermissionDenied, *refused);
    // The refused attempt must leave the room's messages alone, so this is checked before the
    // owner deletes it.
    EXPECT_EQ(1u, Stored("knock knock"));
    ASSERT_TRUE(harness->Step([&] {
        messaging->DeleteActor(
            *room, [&](const Messaging::ActorHandle& actor) { deleted = actor.GetId(); }, [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(room->GetId(), *deleted);
    EXPECT_EQ(0u, Stored("knock knock"));
    EXPECT_EQ(0u, Stored("who is there"));
    // Asking again as the owner rules out missing permission as the reason: the actor is gone, so
    // there is no count but there is an error.
    const auto gone = query(messaging);
    EXPECT_FALSE(std::get<0>(gone).has_value());
    EXPECT_TRUE(std::get<2>(gone).has_value());
    // The code is read only if the check fails, and then it is present; on success the empty
    // optional is never dereferenced.
    EXPECT_FALSE(failed.has_value()) << *failed;
    ASSERT_TRUE(harness->Step([&] {
        // After successes and refusals on both sides, no request is left waiting.
        EXPECT_EQ(0u, messaging->PendingCallbackCount());
        EXPECT_EQ(0u, rivalMessaging->PendingCallbackCount());
    }));
}
}
