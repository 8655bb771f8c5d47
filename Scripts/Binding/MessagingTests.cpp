#include "Scripts/Binding/Messaging.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(MessagingRecords, PermissionsKeepTheFirstEntryOfAnAccountAndRefuseWhatTheServiceWouldNot)
{
    Messaging::ActorPermissions permissions;
    EXPECT_EQ(0u, permissions.GetCount());
    permissions.SetPermission("acc-1", Messaging::Read);
    permissions.SetPermission("acc-2", Messaging::ReadWrite);
    permissions.SetPermission("acc-1", Messaging::Write);
    EXPECT_EQ(2u, permissions.GetCount());
    // An account that has an entry keeps it.
    EXPECT_EQ(Messaging::Read, permissions.GetPermission("acc-1"));

    struct Refused
    {
        const char* account;
        int permission;
    };
    for (const Refused& refused : std::vector<Refused> {{"", Messaging::Read}, {"acc-3", 4}, {"acc-3", -1}})
    {
        EXPECT_ANY_THROW(permissions.SetPermission(refused.account, static_cast<Messaging::Permission>(refused.permission)))
            << "'" << refused.account << "' " << refused.permission;
        EXPECT_FALSE(MlnSdkPendingException::IsPending());
    }
    EXPECT_EQ(2u, permissions.GetCount());
    EXPECT_ANY_THROW(permissions.GetPermission("nobody"));
    EXPECT_FALSE(MlnSdkPendingException::IsPending());

    // A copy is a record of its own; a moved-from one and a disposed one refuse every member.
    Messaging::ActorPermissions copy(permissions);
    copy.RemovePermission("acc-2");
    EXPECT_EQ(1u, copy.GetCount());
    EXPECT_EQ(2u, permissions.GetCount());
    Messaging::ActorPermissions moved(std::move(copy));
    EXPECT_EQ(1u, moved.GetCount());
    EXPECT_THROW(copy.GetCount(), ObjectDisposedError);
    copy = permissions;
    EXPECT_EQ(2u, copy.GetCount());
    moved.Dispose();
    moved.Dispose();
    EXPECT_THROW(moved.GetPermission("acc-1"), ObjectDisposedError);
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(&moved));
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(nullptr));
}

TEST(MessagingRecords, AHandleCopiesItsActorAndAViewLeavesTheRecordToItsOwner)
{
    const Messaging::ActorHandle handle("room", "a-7");
    Messaging::ActorHandle copy = handle;
    EXPECT_EQ("room", copy.GetActorType());
    EXPECT_EQ("a-7", copy.GetId());
    EXPECT_NE(Messaging::ActorHandle::GetNativePtr(&handle), Messaging::ActorHandle::GetNativePtr(&copy));
    {
        // Disposing a view leaves the record it looked at alone.
        Messaging::ActorHandle view(Messaging::ActorHandle::GetNativePtr(&copy), false);
        EXPECT_EQ("a-7", view.GetId());
    }
    EXPECT_EQ("a-7", copy.GetId());
    copy = Messaging::ActorHandle("u", "");
    EXPECT_EQ("u", copy.GetActorType());
    EXPECT_EQ("", copy.GetId());
    EXPECT_EQ("room", handle.GetActorType());
}
TEST(MessagingRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    Messaging messaging(session);
    const Messaging::ActorHandle actor("room", "a-1");
    const Messaging::ActorPermissions permissions;
    const Message message("hello");
    const Messaging::ErrorCallback failed = [](Messaging::ErrorCode) {};
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    const std::vector<Case> cases {
        {"create", [&] { messaging.CreateActor("room", permissions, "", nullptr, failed); }},
        {"create error", [&] { messaging.CreateActor(
                                   "room", permissions, "", [](const Messaging::ActorHandle&) {}, nullptr); }},
        {"delete", [&] { messaging.DeleteActor(actor, nullptr, failed); }},
        {"query", [&] { messaging.QueryActor(actor, nullptr, failed); }},
        {"permissions", [&] { messaging.ModifyActorPermissions(actor, permissions, "", nullptr, failed); }},
        {"tell", [&] { messaging.Tell(actor, message, nullptr, failed); }},
        {"ask reply", [&] { messaging.Ask(
                                actor, message, [](const Message&) {}, nullptr, failed); }},
        {"ask error", [&] { messaging.Ask(
                                actor, message, [](const Message&) {}, [](const Message&) {}, nullptr); }},
        {"fetch", [&] { messaging.Fetch(actor, "", Messaging::Forwards, 10, nullptr, failed); }},
        {"delete message", [&] { messaging.DeleteMessage(actor, "m-1", nullptr, failed); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.request;
    }
}
TEST(MessagingRecords, AnEmptyActorInfoReadsNothingAndItsCopyIsItsOwn)
{
    Messaging::ActorInfo info;
    const Messaging::ActorInfo copy(info);
    info.Dispose();
    EXPECT_THROW(info.GetOwnerAccountId(), ObjectDisposedError);
    EXPECT_EQ("", copy.GetOwnerAccountId());
    EXPECT_EQ("", copy.GetMetadata());
    EXPECT_TRUE(copy.GetRelations().empty());
    EXPECT_TRUE(copy.GetProperties().empty());
    EXPECT_EQ(0u, copy.GetPermissions().GetCount());
    EXPECT_EQ(0, copy.GetMessageCount());
}

TEST(MessagingRecords, FetchRequestsAndResponsesKeepCopiesOfWhatTheyWereGiven)
{
    auto actor = std::make_unique<Messaging::ActorHandle>("room", "a-9");
    const Messaging::FetchRequest request(*actor, "c-4", Messaging::Backwards, 25);
    std::vector<Message> messages {Message("one"), Message("two")};
    const Messaging::FetchResponse response(*actor, messages, "partly");
    actor.reset();
    messages.clear();
    const Messaging::FetchRequest copy(request);
    for (const Messaging::FetchRequest* read : {&request, &copy})
    {
        EXPECT_EQ("a-9", read->GetActorHandle().GetId());
        EXPECT_EQ("c-4", read->GetCursor());
        EXPECT_EQ(Messaging::Backwards, read->GetDirection());
        EXPECT_EQ(25u, read->GetAmount());
    }
    EXPECT_EQ("room", response.GetActorHandle().GetActorType());
    ASSERT_EQ(2u, response.GetMessages().size());
    EXPECT_EQ("two", response.GetMessages()[1].GetContent());
    EXPECT_EQ("partly", response.GetErrorMessage());

    Messaging::ActorHandle released("room", "a-1");
    released.Dispose();
    Message gone("x");
    gone.Dispose();
    struct Refused
    {
        const char* what;
        std::function<void()> make;
        const char* message;
    };
    const std::vector<Refused> refused {
        {"request actor", [&] { Messaging::FetchRequest(released, "", Messaging::Forwards, 1); }, "mln::Messaging::ActorHandle const & type is null"},
        {"response actor", [&] { Messaging::FetchResponse(released, {}, ""); }, "mln::Messaging::ActorHandle const & type is null"},
        {"response message", [&] { Messaging::FetchResponse(request.GetActorHandle(), {gone}, ""); }, nullptr},
    };
    for (const Refused& entry : refused)
    {
        try
        {
            entry.make();
            ADD_FAILURE() << entry.what << " was made";
        }
        catch (const ArgumentNullError& error)
        {
            if (entry.message != nullptr)
            {
                EXPECT_STREQ(entry.message, error.what()) << entry.what;
            }
        }
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.what;
    }
}

class MessagingFetchMany : public mln::testing::CloudFixture
{
};

TEST_F(MessagingFetchMany, EachActorsMessagesComeBackInOneAnswerAndRefusedFetchesSendNothing)
{
    Session session(Parameters());
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    ASSERT_FALSE(session.PlayerId().empty());
    Messaging messaging(session);
    std::optional<Messaging::ActorHandle> room;
    std::optional<std::int32_t> failed;
    const Messaging::ErrorCallback onError = [&](Messaging::ErrorCode code) { failed = code; };
    messaging.CreateActor(
        "room", Messaging::ActorPermissions(), "", [&](const Messaging::ActorHandle& actor) { room.emplace(actor); }, onError);
    ASSERT_TRUE(PumpUntil([&] { return room || failed; }));
    ASSERT_TRUE(room) << *failed;
    bool told = false;
    messaging.Tell(
        *room, Message("hello"), [&](const Message&) { told = true; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return told || failed; }));
    ASSERT_TRUE(told) << *failed;

    std::optional<std::vector<Messaging::FetchResponse>> fetched;
    const Messaging::MessagesFetchedCallback onFetched = [&](const std::vector<Messaging::FetchResponse>& responses) { fetched = responses; };
    messaging.FetchMany({Messaging::FetchRequest(*room, "", Messaging::Forwards, 10)}, onFetched, onError);
    ASSERT_TRUE(PumpUntil([&] { return fetched || failed; }));
    ASSERT_TRUE(fetched) << *failed;
    ASSERT_EQ(1u, fetched->size());
    EXPECT_EQ("", (*fetched)[0].GetErrorMessage());
    const std::vector<Message> messages = (*fetched)[0].GetMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("hello", messages[0].GetContent());
    EXPECT_EQ(0u, messaging.PendingCallbackCount());

    // No request at all is the service's refusal, through the error callback only.
    fetched.reset();
    messaging.FetchMany({}, onFetched, onError);
    ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(Messaging::InvalidParameters, *failed);
    EXPECT_FALSE(fetched);

    Messaging::FetchRequest released(*room, "", Messaging::Forwards, 1);
    released.Dispose();
    EXPECT_THROW(messaging.FetchMany({released}, onFetched, onError), ArgumentNullError);
    EXPECT_THROW(messaging.FetchMany({}, nullptr, onError), ArgumentNullError);
    EXPECT_THROW(messaging.FetchMany({}, onFetched, nullptr), ArgumentNullError);
    EXPECT_EQ(0u, messaging.PendingCallbackCount());
    EXPECT_FALSE(MlnSdkPendingException::IsPending());
}
TEST_F(MessagingFetchMany, ATellOfSeveralMessagesSendsCopiesAndAnswersWithTheirIds)
{
    Session session(Parameters());
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    Messaging messaging(session);
    std::optional<Messaging::ActorHandle> room;
    std::optional<std::int32_t> failed;
    const Messaging::ErrorCallback onError = [&](Messaging::ErrorCode code) { failed = code; };
    messaging.CreateActor(
        "room", Messaging::ActorPermissions(), "", [&](const Messaging::ActorHandle& actor) { room.emplace(actor); }, onError);
    ASSERT_TRUE(PumpUntil([&] { return room || failed; }));
    ASSERT_TRUE(room) << *failed;

    auto given = std::make_unique<std::vector<Message>>(std::vector<Message> {Message("{\"n\":1}"), Message("{\"n\":2}")});
    std::optional<std::vector<Message>> sent;
    messaging.Tell(
        *room, *given, [&](const std::vector<Message>& messages) { sent = messages; }, onError);
    // The service works on its own copies.
    given.reset();
    ASSERT_TRUE(PumpUntil([&] { return sent || failed; }));
    ASSERT_TRUE(sent) << *failed;
    ASSERT_EQ(2u, sent->size());
    EXPECT_EQ("{\"n\":2}", (*sent)[1].GetContent());
    EXPECT_FALSE((*sent)[0].GetId().empty());
    EXPECT_NE((*sent)[0].GetId(), (*sent)[1].GetId());
    EXPECT_EQ(0u, messaging.PendingCallbackCount());

    Message gone("x");
    gone.Dispose();
    const Messaging::MessagesSentCallback onSent = [](const std::vector<Message>&) {};
    const Messaging::MessageResponsesReceivedCallback onResponses = [](const std::vector<Message>&) {};
    struct Refused
    {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Refused> refused {
        {"released message", [&] { messaging.Tell(*room, {Message("a"), gone}, onSent, onError); }},
        {"tell sent", [&] { messaging.Tell(*room, {Message("a")}, nullptr, onError); }},
        {"ask responses", [&] { messaging.Ask(*room, {Message("a")}, onSent, nullptr, onError); }},
        {"ask error", [&] { messaging.Ask(*room, {Message("a")}, onSent, onResponses, nullptr); }},
        {"ask released", [&] { messaging.Ask(*room, {gone}, onSent, onResponses, onError); }},
    };
    for (const Refused& entry : refused)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.what;
        EXPECT_FALSE(MlnSdkPendingException::IsPending()) << entry.what;
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.what;
    }
}
}
}
