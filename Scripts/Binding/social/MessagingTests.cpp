/*
 * Checks the messaging binding at three depths. The record tests build, copy and dispose
 * permissions, handles, infos and fetch records without a session. The next group makes a
 * Messaging on a Session whose server address answers nothing, so a refusal has to come out of the
 * call itself as an exception. The fixture tests register a player, create a room actor and pump
 * until callbacks set local variables. Two checks recur after a refusal: no callback registration
 * is still counted, and no exception is left pending.
 */
#include "Scripts/Binding/social/Messaging.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace MlnBinding
{
namespace
{
TEST(MessagingRecords, PermissionsKeepTheFirstEntryOfAnAccountAndRefuseWhatTheServiceWouldNot)
{
    using Table = std::map<std::string, std::int32_t>;
    Messaging::ActorPermissions permissions;
    EXPECT_TRUE(permissions.GetPermissions().empty());
    permissions.SetPermission("acc-1", Messaging::Read);
    permissions.SetPermission("acc-2", Messaging::ReadWrite);
    // The repeated account has to be ignored silently: this call returns normally although it asks
    // for Write where Read is stored, unlike the arguments below, which throw.
    permissions.SetPermission("acc-1", Messaging::Write);
    // An account that has an entry keeps it.
    EXPECT_EQ((Table {{"acc-1", Messaging::Read}, {"acc-2", Messaging::ReadWrite}}), permissions.GetPermissions());

    struct Refused
    {
        const char* account;
        int permission;
    };
    // One argument is wrong per row: an empty account with a valid permission, then a valid
    // account with 4 and with -1, just outside the accepted values on either side. The table still
    // holding two entries afterwards shows that acc-3 was not stored before the throw.
    for (const Refused& refused : std::vector<Refused> {{"", Messaging::Read}, {"acc-3", 4}, {"acc-3", -1}})
    {
        EXPECT_ANY_THROW(permissions.SetPermission(refused.account, refused.permission)) << "'" << refused.account << "' " << refused.permission;
        // The error has to arrive as a C++ exception and be cleared from the pending state in the
        // same step.
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
    EXPECT_EQ(2u, permissions.GetPermissions().size());
    // Removing an account without an entry changes nothing.
    permissions.RemovePermission("nobody");
    EXPECT_EQ(2u, permissions.GetPermissions().size());
    // The table handed out is a copy.
    Table table = permissions.GetPermissions();
    table.clear();
    // Clearing the local table would show here as zero entries if GetPermissions exposed the
    // record's own storage.
    EXPECT_EQ(2u, permissions.GetPermissions().size());

    // A copy is a record of its own; a moved-from one and a disposed one refuse every member.
    Messaging::ActorPermissions copy(permissions);
    copy.RemovePermission("acc-2");
    EXPECT_EQ((Table {{"acc-1", Messaging::Read}}), copy.GetPermissions());
    EXPECT_EQ(2u, permissions.GetPermissions().size());
    Messaging::ActorPermissions moved(std::move(copy));
    EXPECT_EQ(1u, moved.GetPermissions().size());
    // Using copy after the move is deliberate: the emptied wrapper has to report itself like a
    // disposed one.
    EXPECT_THROW(copy.GetPermissions(), ObjectDisposedError);
    // Assigning to the moved-from object makes it usable again. It now has two entries, because it
    // takes them from permissions, where acc-2 was not removed.
    copy = permissions;
    EXPECT_EQ(2u, copy.GetPermissions().size());
    moved.Dispose();
    // The second call checks that disposing twice is harmless.
    moved.Dispose();
    EXPECT_THROW(moved.GetPermissions(), ObjectDisposedError);
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(&moved));
    // Null input gives null output, the same answer as for a disposed object, so neither case
    // throws.
    EXPECT_EQ(nullptr, Messaging::ActorPermissions::GetNativePtr(nullptr));
}

TEST(MessagingRecords, AHandleCopiesItsActorAndAViewLeavesTheRecordToItsOwner)
{
    const Messaging::ActorHandle handle("room", "a-7");
    Messaging::ActorHandle copy = handle;
    EXPECT_EQ("room", copy.GetActorType());
    EXPECT_EQ("a-7", copy.GetId());
    // Equal text alone would not prove a copy; differing native pointers show that the two handles
    // do not share one record.
    EXPECT_NE(Messaging::ActorHandle::GetNativePtr(&handle), Messaging::ActorHandle::GetNativePtr(&copy));
    {
        // Disposing a view leaves the record it looked at alone.
        Messaging::ActorHandle view(Messaging::ActorHandle::GetNativePtr(&copy), false);
        EXPECT_EQ("a-7", view.GetId());
    }
    // The view went out of scope just before this, so the read would fail if its destructor had
    // released the record it was given.
    EXPECT_EQ("a-7", copy.GetId());
    // Assignment replaces both parts, including the id, which becomes empty. The handle that copy
    // was first made from keeps its room type.
    copy = Messaging::ActorHandle("u", "");
    EXPECT_EQ("u", copy.GetActorType());
    EXPECT_EQ("", copy.GetId());
    EXPECT_EQ("room", handle.GetActorType());
}
TEST(MessagingRequests, ARequestMissingACallbackIsRefusedBeforeAnythingIsSent)
{
    // Declared first and therefore destroyed last, so the folder outlives the session and the
    // service made after it.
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
    // A valid error callback, so that where a row passes a null success callback, that null is the
    // one thing to refuse.
    const Messaging::ErrorCallback failed = [](Messaging::ErrorCode) {};
    // The request text labels a row in failure output, and call makes the request when the loop
    // reaches it.
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    // Exactly one callback is null per row, and the other arguments are live objects, so the
    // expected error can be put down to that callback. The lambdas capture by reference and depend
    // on the locals above staying alive through the loop.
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
        {"fetch", [&] { messaging.Fetch(actor, "", Messaging::Forward, 10, nullptr, failed); }},
        {"delete message", [&] { messaging.DeleteMessage(actor, "m-1", nullptr, failed); }},
        // The overloads that take fewer callbacks refuse a null one they do take.
        {"create alone", [&] { messaging.CreateActor("room", permissions, "", nullptr); }},
        {"create timed", [&] { messaging.CreateActor("room", permissions, "", 60, 10, nullptr, failed); }},
        {"create timed error", [&] { messaging.CreateActor(
                                         "room", permissions, "", 60, 10, [](const Messaging::ActorHandle&) {}, nullptr); }},
        {"create timed alone", [&] { messaging.CreateActor("room", permissions, "", 60, 10, nullptr); }},
        {"delete alone", [&] { messaging.DeleteActor(actor, nullptr); }},
        {"query alone", [&] { messaging.QueryActor(actor, nullptr); }},
        {"permissions alone", [&] { messaging.ModifyActorPermissions(actor, permissions, "", nullptr); }},
        {"tell alone", [&] { messaging.Tell(actor, message, nullptr); }},
        {"ask sent and reply", [&] { messaging.Ask(
                                         actor, message, [](const Message&) {}, nullptr); }},
        {"ask sent alone", [&] { messaging.Ask(actor, message, nullptr); }},
        {"tell several alone", [&] { messaging.Tell(actor, std::vector<Message> {message}, nullptr); }},
        {"ask several alone", [&] { messaging.Ask(actor, std::vector<Message> {message}, nullptr); }},
        {"fetch alone", [&] { messaging.Fetch(actor, "", Messaging::Forward, 10, nullptr); }},
        {"delete message alone", [&] { messaging.DeleteMessage(actor, "m-1", nullptr); }},
        {"fetch many alone", [&] { messaging.FetchMany({}, nullptr); }},
    };
    for (const Case& entry : cases)
    {
        // The refusal has to be thrown by the call itself, not delivered later to the error
        // callback, which would record nothing here.
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        // The rows share one service, so a registration left behind by one row would also show up
        // as a nonzero count in the rows after it.
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.request;
    }
}
TEST(MessagingRecords, AHandleNamesATypeAloneUntilItIsGivenAnId)
{
    // A factory function is stored instead of a handle because the rows differ in the constructor
    // they use; type and id are the values expected back.
    struct Case
    {
        const char* what;
        std::function<Messaging::ActorHandle()> make;
        const char* type;
        const char* id;
    };
    // Parts left out read back as empty strings, so a default handle is a valid object with two
    // empty texts, not a disposed one.
    const std::vector<Case> cases {
        {"empty", [] { return Messaging::ActorHandle(); }, "", ""},
        {"type alone", [] { return Messaging::ActorHandle("room"); }, "room", ""},
        {"type and id", [] { return Messaging::ActorHandle("u", "acc-3"); }, "u", "acc-3"},
    };
    for (const Case& entry : cases)
    {
        Messaging::ActorHandle handle = entry.make();
        EXPECT_EQ(entry.type, handle.GetActorType()) << entry.what;
        EXPECT_EQ(entry.id, handle.GetId()) << entry.what;
        // Taken before SetId to show that the change stays in one handle. In the last row, handle
        // goes from acc-3 to a-42 while before still reads acc-3, and the type stays u in handle.
        const Messaging::ActorHandle before(handle);
        handle.SetId("a-42");
        EXPECT_EQ("a-42", handle.GetId()) << entry.what;
        EXPECT_EQ(entry.type, handle.GetActorType()) << entry.what;
        EXPECT_EQ(entry.id, before.GetId()) << entry.what;
        handle.Dispose();
        // Setters have to refuse a disposed handle as getters do.
        EXPECT_THROW(handle.SetId("a-43"), ObjectDisposedError) << entry.what;
    }
}

TEST(MessagingRecords, AFullActorInfoKeepsCopiesOfWhatItWasGiven)
{
    // Left non-const because the sources are changed after the info is built.
    std::map<std::string, std::string> relations {{"guild", "g-1"}, {"rival", "acc-9"}};
    std::map<std::string, std::string> properties {{"colour", "red"}};
    Messaging::ActorPermissions permissions;
    permissions.SetPermission("acc-9", Messaging::Read);
    const Messaging::ActorInfo info("acc-1", relations, properties, permissions, "the bridge", 7);
    // The three sources are altered in different ways: relations is emptied, colour goes from red
    // to blue, and acc-8 is added to the permissions. The info has to show none of this.
    relations.clear();
    properties["colour"] = "blue";
    permissions.SetPermission("acc-8", Messaging::Write);
    EXPECT_EQ("acc-1", info.GetOwnerAccountId());
    EXPECT_EQ((std::map<std::string, std::string> {{"guild", "g-1"}, {"rival", "acc-9"}}), info.GetRelations());
    EXPECT_EQ((std::map<std::string, std::string> {{"colour", "red"}}), info.GetProperties());
    // The outer call returns the permissions record and the second one reads its table, which
    // holds acc-9 alone because acc-8 was added too late.
    EXPECT_EQ((std::map<std::string, std::int32_t> {{"acc-9", Messaging::Read}}), info.GetPermissions().GetPermissions());
    EXPECT_EQ("the bridge", info.GetMetadata());
    EXPECT_EQ(7, info.GetMessageCount());

    Messaging::ActorPermissions released;
    released.Dispose();
    // A try block is used instead of EXPECT_THROW because the message text is checked too. An
    // exception of another type would pass the handler and fail the test.
    try
    {
        // A disposed record passed as an argument counts as null, so the error is
        // ArgumentNullError and not the ObjectDisposedError its own members raise.
        const Messaging::ActorInfo refused("acc-1", {}, {}, released, "", 0);
        ADD_FAILURE() << "an info without permissions was made";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Messaging::ActorPermissions const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

TEST(MessagingService, TheServiceIsNamedAsGivenOrMessagingAndADisposedSessionMakesNone)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    Session session(parameters);
    // The service is a temporary that ends with the statement, so both of these are gone before
    // the session is disposed.
    EXPECT_EQ("messaging", Messaging(session).GetServiceName());
    EXPECT_EQ("inbox", Messaging(session, "inbox").GetServiceName());

    session.Dispose();
    // Runs once for the constructor that takes a name and once for the one that does not, since
    // both have to refuse.
    for (const bool named : {false, true})
    {
        // The expected type differs from that for disposed handles and permissions: a disposed
        // session gives NullReferenceError. The empty handler is the passing path, and reaching
        // ADD_FAILURE means that nothing was thrown.
        try
        {
            const Messaging made = named ? Messaging(session, "inbox") : Messaging(session);
            ADD_FAILURE() << "a service was made on a disposed session";
        }
        catch (const NullReferenceError&)
        {
        }
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
}

TEST(MessagingService, ADisposedServiceRefusesEveryRequestAndKeepsNothingOfIt)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    Messaging messaging(session);
    // Disposed before the first request, while the session and the arguments stay live, so the
    // service is the sole reason for the errors that follow.
    messaging.Dispose();
    const Messaging::ActorHandle actor("room", "a-1");
    const Messaging::ActorPermissions permissions;
    const Message message("hello");
    // These are the overloads without callbacks, so no null callback can be refused first. The
    // last entry is a plain getter, which has to refuse as well.
    const std::vector<std::function<void()>> calls {
        [&] { messaging.CreateActor("room", permissions, ""); },
        [&] { messaging.CreateActor("room", permissions, "", 60, 10); },
        [&] { messaging.DeleteActor(actor); },
        [&] { messaging.QueryActor(actor); },
        [&] { messaging.ModifyActorPermissions(actor, permissions, ""); },
        [&] { messaging.Tell(actor, message); },
        [&] { messaging.Ask(actor, message); },
        [&] { messaging.Tell(actor, std::vector<Message> {message}); },
        [&] { messaging.Ask(actor, std::vector<Message> {message}); },
        [&] { messaging.Fetch(actor, "", Messaging::Forward, 1); },
        [&] { messaging.DeleteMessage(actor, "m-1"); },
        [&] { messaging.FetchMany({}); },
        [&] { messaging.GetServiceName(); },
    };
    // The index is the label in failure output, counted from zero: 11 is FetchMany and 12 is
    // GetServiceName.
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_THROW(calls[i](), ObjectDisposedError) << i;
        // The count is read from the disposed service, so this member has to answer after Dispose
        // instead of throwing like the calls above.
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << i;
    }
}

TEST(MessagingService, ARequestTheExportRefusesKeepsNoRegistration)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    Messaging messaging(session);
    Messaging::ActorHandle released("room", "a-1");
    // Here the service is live and the actor is disposed. The callbacks are valid, so the request
    // gets past the checks on them and is refused for its actor.
    released.Dispose();
    const Message message("hello");
    const Messaging::ErrorCallback failed = [](Messaging::ErrorCode) {};
    const Messaging::MessageSentCallback sent = [](const Message&) {};
    const Messaging::MessagesSentCallback allSent = [](const std::vector<Message>&) {};
    // Rows with and without callbacks are mixed, because the refusal and the cleanup have to be
    // the same whether or not there was something to register.
    const std::vector<std::function<void()>> calls {
        [&] { messaging.Tell(released, message, sent, failed); },
        [&] { messaging.Tell(released, message); },
        [&] { messaging.Ask(released, message, sent); },
        [&] { messaging.Ask(released, message); },
        [&] { messaging.Tell(released, std::vector<Message> {message}, allSent); },
        [&] { messaging.Ask(released, std::vector<Message> {message}); },
        [&] { messaging.DeleteActor(
                  released, [](const Messaging::ActorHandle&) {}, failed); },
        [&] { messaging.Fetch(released, "", Messaging::Forward, 1, [](const std::vector<Message>&) {}); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        try
        {
            calls[i]();
            ADD_FAILURE() << i << " was sent";
        }
        catch (const ArgumentNullError& error)
        {
            // One text fits the whole table because the disposed actor is what is refused in each
            // row, whichever request carries it.
            EXPECT_STREQ("mln::Messaging::ActorHandle const & type is null", error.what()) << i;
        }
        // Whatever the call registered for its callbacks has to be gone by the time the exception
        // reaches the caller, since no answer will come to release it.
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << i;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << i;
    }
}

TEST(MessagingRecords, AnEmptyActorInfoReadsNothingAndItsCopyIsItsOwn)
{
    Messaging::ActorInfo info;
    const Messaging::ActorInfo copy(info);
    // Disposing the original before the copy is read proves that the copy does not lean on it.
    info.Dispose();
    EXPECT_THROW(info.GetOwnerAccountId(), ObjectDisposedError);
    // An info made without arguments yields empty texts, empty tables and a zero count instead of
    // errors.
    EXPECT_EQ("", copy.GetOwnerAccountId());
    EXPECT_EQ("", copy.GetMetadata());
    EXPECT_TRUE(copy.GetRelations().empty());
    EXPECT_TRUE(copy.GetProperties().empty());
    EXPECT_TRUE(copy.GetPermissions().GetPermissions().empty());
    EXPECT_EQ(0, copy.GetMessageCount());
}

TEST(MessagingRecords, FetchRequestsAndResponsesKeepCopiesOfWhatTheyWereGiven)
{
    // Held by pointer so that the actor can be destroyed at a chosen point, after the request and
    // response were built from it.
    auto actor = std::make_unique<Messaging::ActorHandle>("room", "a-9");
    const Messaging::FetchRequest request(*actor, "c-4", Messaging::Backward, 25);
    std::vector<Message> messages {Message("one"), Message("two")};
    const Messaging::FetchResponse response(*actor, messages, "partly");
    actor.reset();
    messages.clear();
    // Made after the actor is gone, so the copy can draw on nothing but what request itself holds.
    const Messaging::FetchRequest copy(request);
    // Iterating over pointers reads the two objects themselves; a list of values would make
    // further copies.
    for (const Messaging::FetchRequest* read : {&request, &copy})
    {
        EXPECT_EQ("a-9", read->GetActorHandle().GetId());
        EXPECT_EQ("c-4", read->GetCursor());
        EXPECT_EQ(Messaging::Backward, read->GetDirection());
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
    // The first two rows pass a disposed actor, and the third passes a live actor with a disposed
    // message in the list.
    const std::vector<Refused> refused {
        {"request actor", [&] { Messaging::FetchRequest(released, "", Messaging::Forward, 1); }, "mln::Messaging::ActorHandle const & type is null"},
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
            // A null expected text means that only the exception type is checked, as in the row
            // with the disposed message.
            if (entry.message != nullptr)
            {
                EXPECT_STREQ(entry.message, error.what()) << entry.what;
            }
        }
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.what;
    }
}

// Adds nothing of its own to CloudFixture, but gives the tests below a suite name; Parameters and
// PumpUntil are reached through the base.
class MessagingFetchMany : public mln::testing::CloudFixture
{
};

TEST_F(MessagingFetchMany, EachActorsMessagesComeBackInOneAnswerAndRefusedFetchesSendNothing)
{
    Session session(Parameters());
    // Both callbacks set this flag, so a failed registration ends the wait as well. The check for
    // a nonempty player id then tells success from failure.
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    ASSERT_FALSE(session.PlayerId().empty());
    Messaging messaging(session);
    // An empty optional means that no answer has come yet, which lets the waits below watch for
    // success and failure together.
    std::optional<Messaging::ActorHandle> room;
    std::optional<std::int32_t> failed;
    const Messaging::ErrorCallback onError = [&](Messaging::ErrorCode code) { failed = code; };
    messaging.CreateActor(
        "room", Messaging::ActorPermissions(), "", [&](const Messaging::ActorHandle& actor) { room.emplace(actor); }, onError);
    ASSERT_TRUE(PumpUntil([&] { return room || failed; }));
    // The streamed value is evaluated only if the assertion fails. The wait has then ended without
    // a room, so failed holds a code and can be dereferenced.
    ASSERT_TRUE(room) << *failed;
    bool told = false;
    messaging.Tell(
        *room, Message("hello"), [&](const Message&) { told = true; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return told || failed; }));
    ASSERT_TRUE(told) << *failed;

    std::optional<std::vector<Messaging::FetchResponse>> fetched;
    // The responses arrive by reference, so the assignment copies them for use after the callback
    // has returned.
    const Messaging::MessagesFetchedCallback onFetched = [&](const std::vector<Messaging::FetchResponse>& responses) { fetched = responses; };
    messaging.FetchMany({Messaging::FetchRequest(*room, "", Messaging::Forward, 10)}, onFetched, onError);
    ASSERT_TRUE(PumpUntil([&] { return fetched || failed; }));
    ASSERT_TRUE(fetched) << *failed;
    ASSERT_EQ(1u, fetched->size());
    // A response carries an error text of its own, separate from the error callback, so both have
    // to be looked at.
    EXPECT_EQ("", (*fetched)[0].GetErrorMessage());
    const std::vector<Message> messages = (*fetched)[0].GetMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("hello", messages[0].GetContent());
    EXPECT_EQ(0u, messaging.PendingCallbackCount());

    // No request at all is the service's refusal, through the error callback only.
    fetched.reset();
    // An empty list is not refused on the spot: the call returns normally and the refusal arrives
    // through pumping.
    messaging.FetchMany({}, onFetched, onError);
    ASSERT_TRUE(PumpUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(Messaging::InvalidParameters, *failed);
    EXPECT_FALSE(fetched);

    Messaging::FetchRequest released(*room, "", Messaging::Forward, 1);
    released.Dispose();
    // A disposed request in the list, in contrast, is thrown at the caller before any answer is
    // pumped.
    EXPECT_THROW(messaging.FetchMany({released}, onFetched, onError), ArgumentNullError);
    // With an empty list as well as a null callback, the null callback takes precedence: the call
    // throws and does not wait for InvalidParameters.
    EXPECT_THROW(messaging.FetchMany({}, nullptr, onError), ArgumentNullError);
    EXPECT_THROW(messaging.FetchMany({}, onFetched, nullptr), ArgumentNullError);
    EXPECT_EQ(0u, messaging.PendingCallbackCount());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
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

    // Held by pointer so that the whole vector can be destroyed as soon as Tell returns, while its
    // answer is still awaited.
    auto given = std::make_unique<std::vector<Message>>(std::vector<Message> {Message("{\"n\":1}"), Message("{\"n\":2}")});
    std::optional<std::vector<Message>> sent;
    messaging.Tell(
        *room, *given, [&](const std::vector<Message>& messages) { sent = messages; }, onError);
    // The service works on its own copies.
    given.reset();
    ASSERT_TRUE(PumpUntil([&] { return sent || failed; }));
    ASSERT_TRUE(sent) << *failed;
    ASSERT_EQ(2u, sent->size());
    // The second answer has to match the second message given, so the order of the list is kept.
    EXPECT_EQ("{\"n\":2}", (*sent)[1].GetContent());
    EXPECT_FALSE((*sent)[0].GetId().empty());
    // Together with the nonempty check this rules out one id being reported for both messages.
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
    // One fault per row. The first puts the disposed message after a valid one, so checking just
    // the head of the list would not be enough.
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
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.what;
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.what;
    }
}
TEST_F(MessagingFetchMany, RequestsTakingFewerCallbacksStillReachTheServiceAndAnswerOnlyThroughWhatTheyTook)
{
    Session session(Parameters());
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    Messaging messaging(session);
    std::optional<Messaging::ActorHandle> room;
    // This overload takes no error callback, so a failed creation would show only as the wait
    // below returning false.
    messaging.CreateActor(
        "room", Messaging::ActorPermissions(), "", 3600, 600, [&](const Messaging::ActorHandle& actor) { room.emplace(actor); });
    ASSERT_TRUE(PumpUntil([&] { return room.has_value(); }));
    EXPECT_FALSE(room->GetId().empty());

    // A tell without callbacks works on its own copy: the given message may go at once.
    auto quiet = std::make_unique<Message>("quiet");
    messaging.Tell(*room, *quiet);
    quiet.reset();
    bool sent = false;
    messaging.Tell(*room, Message("loud"), [&](const Message&) { sent = true; });
    // Without an error callback a refused tell reaches no script code.
    bool refusedSent = false;
    // A default handle is empty but not disposed, so the call does not throw; the refusal comes
    // later and has no callback to go to.
    messaging.Tell(Messaging::ActorHandle(), Message("lost"), [&](const Message&) { refusedSent = true; });
    // Read before the next pump, while the loud tell is expected to be still registered. Its
    // release is the one change wanted, hence waiting - 1 further down.
    const size_t waiting = messaging.PendingCallbackCount();
    std::optional<std::vector<Message>> fetched;
    std::optional<std::int32_t> failed;
    ASSERT_TRUE(PumpUntil([&] { return sent; }));
    // The two tells travel side by side and the quiet one tells no one it arrived: fetched until
    // both are there, in whichever order the service took them.
    for (int attempt = 0; attempt < 50 && !(fetched && fetched->size() >= 2); ++attempt)
    {
        // Without this reset the wait below would end at once on the previous, incomplete answer.
        // If the first fetch brings one message, the size test keeps the loop going for another;
        // after 50 attempts the comparison of contents decides.
        fetched.reset();
        messaging.Fetch(
            *room, "", Messaging::Forward, 10, [&](const std::vector<Message>& messages) { fetched = messages; },
            [&](Messaging::ErrorCode code) { failed = code; });
        ASSERT_TRUE(PumpUntil([&] { return fetched || failed; }));
        ASSERT_TRUE(fetched) << *failed;
    }
    std::vector<std::string> contents;
    for (const Message& message : *fetched)
        contents.push_back(message.GetContent());
    // Sorting makes the comparison independent of the order in which the service took the two
    // tells.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ((std::vector<std::string> {"loud", "quiet"}), contents);
    EXPECT_FALSE(refusedSent);
    // The answered tell and the fetch released their groups; the refused one waits for disposal.
    EXPECT_EQ(waiting - 1, messaging.PendingCallbackCount());
    // Disposal has to drop the registrations still waiting, here that of the refused tell, and
    // bring the count to zero.
    messaging.Dispose();
    EXPECT_EQ(0u, messaging.PendingCallbackCount());
}
TEST_F(MessagingFetchMany, EachAnswerEndsItsRequestOnceAlsoWhenItsCallbackRaisesAndAnAskWithoutReplyEndsAtItsSentMessage)
{
    Session session(Parameters());
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    Messaging messaging(session);
    // Successes and errors go into one list, so its size reveals a request that was answered twice
    // or through both callbacks.
    std::vector<std::string> answers;
    const Messaging::ErrorCallback onError = [&](Messaging::ErrorCode code) { answers.push_back("error:" + std::to_string(code)); };
    std::optional<Messaging::ActorHandle> room;
    messaging.CreateActor(
        "room", Messaging::ActorPermissions(), "",
        [&](const Messaging::ActorHandle& actor) {
            // The entry is added even though room is set next, since the wait watches answers;
            // both happen within one callback.
            answers.push_back("created");
            room.emplace(actor);
        },
        onError);
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(room) << answers[0];
    // One answer has to release the whole registration, including the error callback that was not
    // used.
    EXPECT_EQ(0u, messaging.PendingCallbackCount());

    // A query of an actor the service does not know answers with the error alone.
    answers.clear();
    messaging.QueryActor(
        Messaging::ActorHandle("room", "no-such-actor"), [&](const Messaging::ActorInfo&) { answers.push_back("queried"); }, onError);
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(1u, answers.size());
    // Searching backwards from position 0 can match only at the start, so the result is 0 exactly
    // when the text begins with the prefix.
    EXPECT_EQ(0u, answers[0].rfind("error:", 0)) << answers[0];

    struct Case
    {
        const char* what;
        std::function<void()> request;
    };
    // Shared by the cases and cleared before each request, so that an earlier answer cannot end a
    // later wait.
    bool done = false;
    const std::vector<Case> cases {
        {"raising sent", [&] { messaging.Tell(*room, Message("boom"), [&](const Message&) {
                                   // Set before the throw, otherwise the wait would go on although
                                   // the callback had run.
                                   done = true;
                                   // The exception must not escape through PumpUntil, and the
                                   // registration still has to be released after it.
                                   throw std::runtime_error("the script failed");
                               }); }},
        {"ask sent alone", [&] { messaging.Ask(*room, Message("knock"), [&](const Message& sent) { done = !sent.GetId().empty(); }); }},
        {"ask several sent alone",
            [&] { messaging.Ask(*room, std::vector<Message> {Message("{\"n\":1}")}, [&](const std::vector<Message>& sent) { done = sent.size() == 1; }); }},
    };
    for (const Case& entry : cases)
    {
        done = false;
        entry.request();
        // The registration has to exist right after the call, which makes the later zero a real
        // release and not a request that was never recorded.
        EXPECT_EQ(1u, messaging.PendingCallbackCount()) << entry.what;
        EXPECT_TRUE(PumpUntil([&] { return done; })) << entry.what;
        // For the two asks this means that the sent message alone closes the request: with no
        // reply callback given, nothing stays registered for a reply.
        EXPECT_EQ(0u, messaging.PendingCallbackCount()) << entry.what;
    }
}
}
}
