// An actor the player creates is queried, asked (its reply answers once, after the sent message),
// told, opened to the rival and deleted by its owner only. Runs in a process of its own; the other
// mailbox cases have sources of their own.
#include "Scripts/Binding/social/MailboxStartupTesting.h"

namespace mailbox_testing
{
namespace mailbox_actor_startup_tests
{
namespace
{
// Each step builds on the room made first, so a failed ASSERT ends the case at once while a failed
// EXPECT lets the later steps run. The callbacks write into locals captured by reference, which is
// why an answer is waited for with FramesUntil before its local is read.
TEST_F(MailboxStartup, AnActorThePlayerCreatesIsAskedOnceOpenedToTheRivalAndDeletedByItsOwnerOnly)
{
    RegisterRival();
    std::string rivalId;
    std::string myId;
    std::optional<Messaging::ActorHandle> room;
    // Shared by the owner's requests and the rival's tell. It must still be empty at the end, so
    // an error that no wait looks at is caught there.
    std::optional<Messaging::ErrorCode> failed;
    ASSERT_TRUE(harness->Step([&] {
        rivalId = rival->PlayerId();
        myId = GameServices::get_Session()->PlayerId();
        // Kept in the fixture's fields, not in locals, so that TearDown deletes both services even
        // when an ASSERT leaves the case early.
        messaging = new Messaging(*GameServices::get_Session());
        rivalMessaging = new Messaging(*rival);
        Messaging::ActorPermissions permissions;
        // Write alone lets the rival ask and tell but not fetch; the refused fetch further down
        // depends on it.
        permissions.SetPermission(rivalId, Messaging::Write);
        messaging->CreateActor(
            "room", permissions, "the bridge", [&](const Messaging::ActorHandle& actor) { room.emplace(actor); },
            [&](Messaging::ErrorCode code) { failed = code; });
    }));
    // Either answer ends the wait, so a refused creation shows its code at once. The code is read
    // only when the next assertion fails, and then failed holds a value.
    ASSERT_TRUE(FramesUntil([&] { return room || failed; }));
    ASSERT_TRUE(room) << *failed;
    EXPECT_EQ("room", room->GetActorType());
    EXPECT_FALSE(room->GetId().empty());

    // What the service keeps of it.
    const auto query = [&](Messaging* by) {
        // The count doubles as the sign of success: the wait below watches it and the error, and
        // the callback sets it after the other fields.
        std::optional<std::int32_t> count;
        std::string owner;
        std::string metadata;
        std::optional<std::int32_t> rivals;
        std::optional<Messaging::ErrorCode> error;
        // EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and this lambda
        // returns one.
        EXPECT_TRUE(harness->Step([&] {
            by->QueryActor(
                *room,
                [&](const Messaging::ActorInfo& info) {
                    owner = info.GetOwnerAccountId();
                    metadata = info.GetMetadata();
                    rivals = info.GetPermissions().GetPermissions().at(rivalId);
                    count = info.GetMessageCount();
                },
                [&](Messaging::ErrorCode code) { error = code; });
        }));
        EXPECT_TRUE(FramesUntil([&] { return count || error; }));
        // Owner and metadata are compared only after a successful query, since the last query, of
        // the deleted room, is meant to fail.
        if (count)
        {
            EXPECT_EQ(myId, owner);
            EXPECT_EQ("the bridge", metadata);
        }
        return std::make_tuple(count, rivals, error);
    };
    const auto created = query(messaging);
    EXPECT_EQ(std::optional<std::int32_t>(0), std::get<0>(created));
    EXPECT_EQ(std::optional<std::int32_t>(Messaging::Write), std::get<1>(created));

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
    ASSERT_TRUE(FramesUntil([&] { return answers.size() >= 2; }));
    // Thirty more frames of 1/60 s, half a second of game time, give a repeated answer the chance
    // to arrive; a third entry would break the comparison below.
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(harness->Frames(1, 1.0f / 60.0f));
    EXPECT_EQ((std::vector<std::string> {"sent", "reply:knock knock"}), answers);
    EXPECT_FALSE(askedId.empty());
    // The reply carries the same text, so a reply stored beside the question would make this 2.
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
        // Optional, so that a fetch that answers with no messages (an empty list) differs from one
        // that has not answered.
        std::optional<std::vector<std::string>> contents;
        std::optional<Messaging::ErrorCode> error;
        EXPECT_TRUE(harness->Step([&] {
            by->Fetch(
                *room, "", Messaging::Forward, 0,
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
    EXPECT_EQ(std::optional<Messaging::ErrorCode>(Messaging::PermissionDenied), fetch(rivalMessaging).second);
    bool modified = false;
    ASSERT_TRUE(harness->Step([&] {
        Messaging::ActorPermissions permissions;
        permissions.SetPermission(rivalId, Messaging::ReadWrite);
        messaging->ModifyActorPermissions(
            *room, permissions, "", [&] { modified = true; }, [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return modified; }));
    // A refused fetch gives the empty list here, so it fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ((std::vector<std::string> {"knock knock", "who is there"}), fetch(rivalMessaging).first.value_or(std::vector<std::string> {}));
    const auto opened = query(rivalMessaging);
    // Two messages: the one asked and the one told. The reply to the ask is not counted.
    EXPECT_EQ(std::optional<std::int32_t>(2), std::get<0>(opened));
    EXPECT_EQ(std::optional<std::int32_t>(Messaging::ReadWrite), std::get<1>(opened));

    // Only its owner deletes it, and its messages go with it.
    std::optional<Messaging::ErrorCode> refused;
    std::optional<std::string> deleted;
    ASSERT_TRUE(harness->Step([&] {
        // The success callback writes Other, so the wait ends whichever way the service answers
        // and the check below tells a wrongful deletion from the refusal.
        rivalMessaging->DeleteActor(
            *room, [&](const Messaging::ActorHandle&) { refused = Messaging::Other; }, [&](Messaging::ErrorCode code) { refused = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(Messaging::PermissionDenied, *refused);
    EXPECT_EQ(1u, Stored("knock knock"));
    ASSERT_TRUE(harness->Step([&] {
        messaging->DeleteActor(
            *room, [&](const Messaging::ActorHandle& actor) { deleted = actor.GetId(); }, [&](Messaging::ErrorCode code) { failed = code; });
    }));
    ASSERT_TRUE(FramesUntil([&] { return deleted.has_value(); }));
    EXPECT_EQ(room->GetId(), *deleted);
    EXPECT_EQ(0u, Stored("knock knock"));
    EXPECT_EQ(0u, Stored("who is there"));
    const auto gone = query(messaging);
    EXPECT_FALSE(std::get<0>(gone).has_value());
    EXPECT_TRUE(std::get<2>(gone).has_value());
    EXPECT_FALSE(failed.has_value()) << *failed;
    // No group of callbacks may be left, including the group of the ask, which had to outlive its
    // sent answer to receive the reply.
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(0u, messaging->PendingCallbackCount());
        EXPECT_EQ(0u, rivalMessaging->PendingCallbackCount());
    }));
}
}
}
}
