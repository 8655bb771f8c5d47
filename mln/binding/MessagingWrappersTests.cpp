/*
 * Drives the exported C functions for messaging, messages and mailboxes the way a script runtime
 * would, through opaque pointers and registered function pointers. Replies arrive in hooks bound
 * with director_connect, which append the caller's handle and a short text to s_Heard; refused
 * arguments arrive in two further lists, s_Argument and s_Null. The tests share these namespace
 * lists, so the fixture empties them in SetUp, and a test sends a request, pumps until the list
 * has grown, then compares handle and text. A second group runs a table with a row per export,
 * taking live arguments from its fixture by name.
 */
#include "mln/binding/BindingRuntime.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/MailboxWrappers.h"
#include "mln/binding/MessagingWrappers.h"

#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"
#include "mln/session/TestSession.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace messaging_wrappers_tests
{
// Reports of null arguments, kept apart from s_Argument so a test can tell a null caught by the
// export from a value the SDK refused.
std::vector<std::string> s_Null;
// Reports from both callbacks that are not about nulls. Comparing the whole vector with a
// one-element list also catches a report made twice.
std::vector<std::string> s_Argument;
// Replies in order of arrival, as the handle given with the request and a text made by the hook.
// Handles differ between requests in a test, so an entry shows which request was answered.
std::vector<std::pair<void*, std::string>> s_Heard;

// The second parameter is ignored. A null message becomes an empty string, because constructing
// std::string from a null pointer is undefined.
void onArgument(const char* message, const char*)
{
    s_Argument.push_back(message ? message : "");
}

void onArgumentNull(const char* message, const char*)
{
    s_Null.push_back(message ? message : "");
}

// Registered as the string callback, so text returned by an export is a malloc'd block from
// strdup. That pairs with std::free in taken(); changing one allocator means changing the other.
char* copyText(const char* text)
{
    return strdup(text);
}

// Takes ownership of a string returned by an export: copies it, then frees it, so the pointer must
// not be used afterwards. A null gives "<null>", which keeps it distinct from an empty string, and
// std::free accepts the null.
std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

void heard(void* handle, const std::string& what)
{
    s_Heard.emplace_back(handle, what);
}

// Notes whether the sent message carries an id without recording the id itself, which the test
// can't know beforehand. Content "hello bob" with a non-empty id gives "sent hello bob with id".
void onMessageSent(void* handle, void* message)
{
    heard(handle, "sent " + taken(_Mln_Message_GetContent(message)) + (taken(_Mln_Message_GetId(message)).empty() ? "" : " with id"));
}

// Appends the content of each fetched message after a space, in list order. One message "hello
// bob" gives "fetched hello bob", and an empty list leaves the bare word "fetched", which is how a
// test recognises an emptied inbox.
void onMessageFetched(void* handle, void* messages)
{
    std::string text = "fetched";
    for (int i = 0; i < static_cast<int>(_Mln_Messages_size(messages)); ++i)
        text += " " + taken(_Mln_Message_GetContent(_Mln_Messages_getitem(messages, i)));
    heard(handle, text);
}

// Stands in for the slots whose payload doesn't matter to the test; it drops the record and notes
// just that a reply came.
void onRecord(void* handle, void*)
{
    heard(handle, "record");
}

void onDone(void* handle)
{
    heard(handle, "done");
}

void onError(void* handle, int code)
{
    heard(handle, "error " + std::to_string(code));
}

// Entry points that say which of the twelve slots answered; the created actor is kept.
void* s_Created = nullptr;

// Each Slot value instantiates a separate function with the same signature. Two slots bound the
// wrong way round would still compile and run, but the recorded number would give them away.
template<int Slot>
void onSlotRecord(void* handle, void* record)
{
    // Slot 10 answers the actor creation. The record is copied through the copying constructor
    // export so the test has a handle of its own to use after the hook returns and to delete at
    // the end. The null check keeps the first actor if the slot answers again.
    if (Slot == 10 && s_Created == nullptr)
        s_Created = _Mln_new_Messaging_ActorHandle_3(record);
    heard(handle, "slot " + std::to_string(Slot));
}

template<int Slot>
void onSlotDone(void* handle)
{
    heard(handle, "slot " + std::to_string(Slot));
}

// Not a template, since a single slot takes an int code; the slot number 11 is therefore written
// into the text and must match the position in director_connect.
void onSlotError(void* handle, int code)
{
    heard(handle, "slot 11 " + std::to_string(code));
}

// Serves mailbox slots 1, 3 and 6, which share this parameter list although slot 3 carries a state
// and slot 6 an error code. The text holds both numbers, the slot first and the code second.
template<int Slot>
void onMailboxCode(void* handle, int code)
{
    heard(handle, "mailbox slot " + std::to_string(Slot) + " " + std::to_string(code));
}

template<int Slot>
void onMailboxDone(void* handle)
{
    heard(handle, "mailbox slot " + std::to_string(Slot));
}

// The slot number is fixed in the text because one mailbox slot takes a message list. A list
// holding "hi bob" is recorded as "mailbox slot 5 hi bob".
void onMailboxMessages(void* handle, void* messages)
{
    std::string text = "mailbox slot 5";
    for (int i = 0; i < static_cast<int>(_Mln_Messages_size(messages)); ++i)
        text += " " + taken(_Mln_Message_GetContent(_Mln_Messages_getitem(messages, i)));
    heard(handle, text);
}

// Registers the report and string callbacks around each test and supplies registered sessions,
// connected services and handles. The callbacks are plain functions without a context pointer,
// which is why their results go to namespace variables and not to members.
class MessagingWrappers : public mln::testing::CloudFixture
{
protected:
    MessagingWrappers()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    void SetUp() override
    {
        CloudFixture::SetUp();
        // The first and third callbacks both write to s_Argument and the second writes to s_Null,
        // so the position in this call decides which list a report reaches.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onArgument);
        // Has to be in place before a test reads a string from an export, since taken() frees what
        // copyText allocated.
        SWIGRegisterStringCallback_MLNSDK(copyText);
        // The lists outlive the fixture object, so entries from the preceding test would otherwise
        // upset the size checks and whole-vector comparisons.
        s_Null.clear();
        s_Argument.clear();
        s_Heard.clear();
    }
    void TearDown() override
    {
        // Unregistered before the base fixture is torn down, so these test functions aren't left
        // behind as the binding's callbacks when other tests run.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
        CloudFixture::TearDown();
    }
    // Makes a session and waits for its registration to be confirmed. EXPECT is used because
    // ASSERT returns without a value and can't stand in a function that returns one; the session
    // is therefore returned even if registration failed.
    std::shared_ptr<mln::IdentitySessionBase> Register()
    {
        auto player = std::make_shared<mln::Session>(Parameters());
        EXPECT_TRUE(Registered(*player));
        return player;
    }
    // The export takes the address of a shared_ptr, hence the non-const reference to the caller's
    // variable. The returned service belongs to the caller, who ends it with
    // _Mln_delete_Messaging.
    void* Connected(std::shared_ptr<mln::IdentitySessionBase>& identity)
    {
        void* messaging = _Mln_new_Messaging_1(&identity);
        // Binding is by position: slot 1 is sent, 2 fetched, 11 the error and 8 and 12 the replies
        // without payload. The remaining slots share onRecord, so this set can't tell them apart;
        // EachRequestAnswersAtTheSlotItsExportBinds uses numbered hooks for that.
        _Mln_Messaging_director_connect(messaging, onMessageSent, onMessageFetched, onRecord, onRecord, onRecord, onRecord, onRecord,
            onDone, onRecord, onRecord, onError, onDone);
        return messaging;
    }
    // Turns a small number into a pointer that serves as a token. The hooks record it and compare
    // it but don't dereference it, so it needs no object behind it.
    void* Handle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
};

// The steps depend on each other: s_Heard is never cleared here, so reply n is expected at index n
// - 1, and adding a request in the middle shifts the later counts and indexes.
TEST_F(MessagingWrappers, OnePlayerTellsAnotherWhoFetchesAndDeletesThroughTheExports)
{
    auto alice = Register();
    auto bob = Register();
    void* fromAlice = Connected(alice);
    void* toBob = Connected(bob);
    EXPECT_EQ("messaging", taken(_Mln_Messaging_GetServiceName(fromAlice)));
    // Names bob's actor by type and account id for alice's use, while bob addresses the same inbox
    // with the type alone through `own`. That both reach one place shows when bob fetches what
    // alice sent.
    void* bobsActor = _Mln_new_Messaging_ActorHandle_1("u", bob->getAccountId().c_str());
    void* own = _Mln_new_Messaging_ActorHandle_2("u");

    void* hello = _Mln_new_Message_0("hello bob");
    // The same token is given for success and error, so the entry carries Handle(1) whichever hook
    // answers, and the text tells which one it was.
    _Mln_Messaging_Tell_0(fromAlice, bobsActor, hello, Handle(1), Handle(1));
    // ASSERT stops the test when no reply comes, because the next line indexes s_Heard and would
    // read past its end. The lambda needs no capture for a namespace variable.
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 1; }));
    // The text is wrapped in std::string so that make_pair yields the element type of s_Heard; a
    // bare literal would make a pair with a const char*.
    EXPECT_EQ(std::make_pair(Handle(1), std::string("sent hello bob with id")), s_Heard[0]);
    // Read after the sent reply, when the message object is known to carry an id. Bob's deletion
    // below uses this id.
    const std::string helloId = taken(_Mln_Message_GetId(hello));

    // A reader without the right: the error slot answers with its code.
    _Mln_Messaging_Fetch_0(fromAlice, bobsActor, "", 0, 0, Handle(2), Handle(2));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 2; }));
    EXPECT_EQ(std::make_pair(Handle(2), "error " + std::to_string(mln::Messaging::ErrorPermissionDenied)), s_Heard[1]);

    _Mln_Messaging_Fetch_0(toBob, own, "unread", 0, 0, Handle(3), Handle(3));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 3; }));
    EXPECT_EQ(std::make_pair(Handle(3), std::string("fetched hello bob")), s_Heard[2]);

    // Deleting is confirmed by a reply without payload. The fetch that follows is the real check:
    // it must give the bare "fetched", with no content after it.
    _Mln_Messaging_DeleteMessage_0(toBob, own, helloId.c_str(), Handle(4), Handle(4));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 4; }));
    EXPECT_EQ(std::make_pair(Handle(4), std::string("done")), s_Heard[3]);
    _Mln_Messaging_Fetch_0(toBob, own, "", 0, 0, Handle(5), Handle(5));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 5; }));
    EXPECT_EQ(std::make_pair(Handle(5), std::string("fetched")), s_Heard[4]);

    // An overload without its error handle answers nobody on a failure.
    _Mln_Messaging_Fetch_1(fromAlice, bobsActor, "", 0, 0, Handle(6));
    // An absent reply gives nothing to wait for, so the test pumps for a fixed time and then
    // checks that the count is still 5.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(5u, s_Heard.size());

    // Three calls with a null where a reference is needed. The reports are made during the calls,
    // so s_Null can be compared without pumping, and its order is the order of the calls.
    _Mln_Messaging_Tell_0(fromAlice, nullptr, hello, Handle(7), Handle(7));
    _Mln_Messaging_CreateActor_0(fromAlice, "room", nullptr, "", Handle(8), Handle(8));
    _Mln_Messaging_FetchMany_0(fromAlice, nullptr, Handle(9), Handle(9));
    EXPECT_EQ((std::vector<std::string> {"mln::Messaging::ActorHandle const & type is null",
                  "mln::Messaging::ActorPermissions const & type is null",
                  "std::vector< mln::Messaging::FetchRequest > const & type is null"}),
        s_Null);
    _Mln_delete_Message(hello);
    _Mln_delete_Messaging_ActorHandle(bobsActor);
    _Mln_delete_Messaging_ActorHandle(own);
    _Mln_delete_Messaging(fromAlice);
    _Mln_delete_Messaging(toBob);
}

// Works on value records without a service or a session: what is set must come back through the
// getters, also from a copy made by the copying constructors.
TEST_F(MessagingWrappers, RecordsKeepTheirFields)
{
    void* permissions = _Mln_new_Messaging_ActorPermissions_0();
    _Mln_Messaging_ActorPermissions_SetPermission(permissions, "acc-1", 3);
    _Mln_Messaging_ActorPermissions_SetPermission(permissions, "acc-2", 1);
    // Of the two accounts set, one is taken out again, so the size must drop from 2 to 1 and the
    // entry for "acc-1" must keep its 3.
    _Mln_Messaging_ActorPermissions_RemovePermission(permissions, "acc-2");
    void* map = _Mln_Messaging_ActorPermissions_GetPermissions(permissions);
    EXPECT_EQ(1u, _Mln_MessagingActorPermissionsDict_size(map));
    EXPECT_EQ(3, _Mln_MessagingActorPermissionsDict_getitem(map, "acc-1"));
    // Looking up an account that isn't in the map gives 0 and no report, which the exact
    // comparison of s_Null further down confirms.
    EXPECT_EQ(0, _Mln_MessagingActorPermissionsDict_getitem(map, "acc-2"));

    void* relations = _Mln_new_StringDict_0();
    void* properties = _Mln_new_StringDict_0();
    _Mln_StringDict_setitem(properties, "topic", "bridges");
    void* info = _Mln_new_Messaging_ActorInfo_1("owner", relations, properties, permissions, "meta", 7);
    // The checks read the copy and not `info`, so they cover the constructor with all its fields
    // and the copying constructor in one go.
    void* copy = _Mln_new_Messaging_ActorInfo_2(info);
    EXPECT_EQ("owner", taken(_Mln_Messaging_ActorInfo_GetOwnerAccountId(copy)));
    EXPECT_EQ(7, _Mln_Messaging_ActorInfo_GetMessageCount(copy));
    EXPECT_EQ(1u, _Mln_StringDict_size(_Mln_Messaging_ActorInfo_GetProperties(copy)));
    // With null relations the constructor export returns null, so there is no object to delete;
    // its one report is compared at the end of the test.
    EXPECT_EQ(nullptr, _Mln_new_Messaging_ActorInfo_1("owner", nullptr, properties, permissions, "meta", 7));

    void* actor = _Mln_new_Messaging_ActorHandle_1("room", "r-1");
    void* request = _Mln_new_Messaging_FetchRequest_0(actor, "c-5", 1, 10);
    // Again the copy is read: cursor "c-5", direction 1 and amount 10 are all different, so fields
    // passed in the wrong order would show. The actor's id is reached through the request's own
    // actor handle.
    void* requestCopy = _Mln_new_Messaging_FetchRequest_1(request);
    EXPECT_EQ("c-5", taken(_Mln_Messaging_FetchRequest_GetCursor(requestCopy)));
    EXPECT_EQ(1, _Mln_Messaging_FetchRequest_GetDirection(requestCopy));
    EXPECT_EQ(10, _Mln_Messaging_FetchRequest_GetAmount(requestCopy));
    EXPECT_EQ("r-1", taken(_Mln_Messaging_ActorHandle_GetId(_Mln_Messaging_FetchRequest_GetActorHandle(requestCopy))));
    // Comparing the whole list shows that the null relations were reported once and that none of
    // the other calls in this test made a null report.
    EXPECT_EQ((std::vector<std::string> {"std::map< std::string,std::string,std::less< std::string > > const & type is null"}), s_Null);
    _Mln_delete_Messaging_FetchRequest(request);
    _Mln_delete_Messaging_FetchRequest(requestCopy);
    _Mln_delete_Messaging_ActorHandle(actor);
    _Mln_delete_Messaging_ActorInfo(info);
    _Mln_delete_Messaging_ActorInfo(copy);
    _Mln_delete_StringDict(relations);
    _Mln_delete_StringDict(properties);
    _Mln_delete_Messaging_ActorPermissions(permissions);
}

// The SDK refuses these arguments by throwing; each export reports the refusal and makes nothing,
// and the script runtime never sees the exception.
TEST_F(MessagingWrappers, SdkRefusalsAreReportedAndMakeNothing)
{
    // An empty shared_ptr still has a valid address, so it passes the export's null check and is
    // refused by the SDK as an invalid identity. A null address is a different case with a
    // different report, tested in EachExportReportsOnlyItsFirstNullArgument.
    std::shared_ptr<mln::IdentitySessionBase> none;
    // A session that was made but not registered is enough here: the constructors look at whether
    // there is an identity, as the accepted call at the end of the test shows.
    std::shared_ptr<mln::IdentitySessionBase> identity = std::make_shared<mln::Session>(Parameters());
    void* permissions = _Mln_new_Messaging_ActorPermissions_0();
    // Set before the refused calls so that the map can be checked afterwards: this entry must
    // survive them and nothing may be added.
    _Mln_Messaging_ActorPermissions_SetPermission(permissions, "kept", 2);
    const std::string noIdentity = "Messaging::Messaging: Invalid 'identity' argument.";
    const struct
    {
        // Exports that return nothing are wrapped to return null, so one loop can run every case.
        // For those the null result proves nothing by itself; the report and the permission map
        // checked after the loop do.
        std::function<void*()> call;
        std::string report;
    } cases[] = {
        {[] { return _Mln_new_Message_0(""); }, "Message::Message: Invalid 'content' argument."},
        {[&] { return _Mln_new_Messaging_0(&none, "messaging"); }, noIdentity},
        {[&] { return _Mln_new_Messaging_0(&identity, ""); }, "Messaging::Messaging: Invalid 'serviceName' argument."},
        {[&] { return _Mln_new_Messaging_1(&none); }, noIdentity},
        {[&] { return _Mln_new_Mailbox(&none); }, noIdentity},
        {[&]() -> void* {
             _Mln_Messaging_ActorPermissions_SetPermission(permissions, "", 1);
             return nullptr;
         },
            "ActorPermission::setPermission: Invalid 'accountId' parameter."},
        {[&]() -> void* {
             // The value 4 is refused, while 1, 2 and 3 are accepted elsewhere in these tests. The
             // account id is valid here, so the report has to be about the permissions.
             _Mln_Messaging_ActorPermissions_SetPermission(permissions, "acc-1", 4);
             return nullptr;
         },
            "ActorPermission::setPermission: Invalid 'permissions' parameter."},
        {[&]() -> void* {
             _Mln_Messaging_ActorPermissions_RemovePermission(permissions, "");
             return nullptr;
         },
            "ActorPermission::removePermission: Invalid 'accountId' parameter."},
    };
    for (const auto& each : cases)
    {
        // Cleared before each call, so the one-element comparison holds for this case alone and a
        // second report would fail it.
        s_Argument.clear();
        EXPECT_EQ(nullptr, each.call());
        EXPECT_EQ(std::vector<std::string> {each.report}, s_Argument);
    }
    // Had a refused call changed the permissions, the size would be 2, or 0 had the entry been
    // lost. The value 2 under "kept" shows the entry itself is unchanged.
    void* map = _Mln_Messaging_ActorPermissions_GetPermissions(permissions);
    EXPECT_EQ(1u, _Mln_MessagingActorPermissionsDict_size(map));
    EXPECT_EQ(2, _Mln_MessagingActorPermissionsDict_getitem(map, "kept"));
    // Refusals by the SDK must arrive through the argument callbacks and not as null reports.
    EXPECT_TRUE(s_Null.empty());
    // The same constructors with what the SDK accepts still make their objects.
    void* message = _Mln_new_Message_0("hello");
    void* messaging = _Mln_new_Messaging_1(&identity);
    EXPECT_NE(nullptr, message);
    EXPECT_NE(nullptr, messaging);
    _Mln_delete_Message(message);
    _Mln_delete_Messaging(messaging);
    _Mln_delete_Messaging_ActorPermissions(permissions);
}

// Every export binds the hook of its own slot, also where two hooks share one parameter list
// (created and deleted actors, modified permissions and deleted messages), and an overload
// without a handle leaves that reply to nobody.
TEST_F(MessagingWrappers, EachRequestAnswersAtTheSlotItsExportBinds)
{
    auto owner = Register();
    void* messaging = _Mln_new_Messaging_1(&owner);
    // Every position gets its own number, so a text names the slot that answered. Slot 11 has a
    // function of its own because it receives an int code.
    _Mln_Messaging_director_connect(messaging, onSlotRecord<1>, onSlotRecord<2>, onSlotRecord<3>, onSlotRecord<4>, onSlotRecord<5>,
        onSlotRecord<6>, onSlotRecord<7>, onSlotDone<8>, onSlotRecord<9>, onSlotRecord<10>, onSlotError, onSlotDone<12>);
    // The hook for slot 10 keeps an actor just when this is null, and the pointer would still hold
    // a deleted handle if the test were run a second time in one process.
    s_Created = nullptr;
    void* permissions = _Mln_new_Messaging_ActorPermissions_0();
    // Creation comes first and is waited for, because the requests below need the actor that the
    // hook for slot 10 stores.
    _Mln_Messaging_CreateActor_3(messaging, "g", permissions, "guild", 3600, 60, Handle(1), Handle(1));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 1; }));
    ASSERT_NE(nullptr, s_Created);
    const struct
    {
        // The handle is passed in by the loop and used for both success and error, so a reply at
        // the wrong kind of slot is still recorded and shows up as a wrong text.
        std::function<void(void*)> request;
        std::string slot;
    } requests[] = {
        {[&](void* handle) { _Mln_Messaging_QueryActor_0(messaging, s_Created, handle, handle); }, "slot 9"},
        {[&](void* handle) { _Mln_Messaging_ModifyActorPermissions_0(messaging, s_Created, permissions, "", handle, handle); }, "slot 8"},
        // The SDK answers a null message through the error function.
        {[&](void* handle) { _Mln_Messaging_Tell_0(messaging, s_Created, nullptr, handle, handle); },
            "slot 11 " + std::to_string(mln::Messaging::ErrorInvalidParameters)},
        {[&](void* handle) { _Mln_Messaging_DeleteActor_0(messaging, s_Created, handle, handle); }, "slot 3"},
    };
    // Starts with the creation reply already in s_Heard. From here its size doubles as the number
    // of replies to wait for.
    std::vector<std::pair<void*, std::string>> expected {{Handle(1), "slot 10"}};
    std::uintptr_t next = 2;
    // One request is in flight at a time, which fixes the order of replies. Handles 2 to 5 give
    // slot 9, slot 8, slot 11 with its code and slot 3. The deletion stands last because the
    // requests before it address the same actor.
    for (const auto& each : requests)
    {
        each.request(Handle(next));
        // The increment comes after the request has used the same number, so the expected entry
        // and the request carry one handle.
        expected.emplace_back(Handle(next++), each.slot);
        ASSERT_TRUE(PumpUntil([&] { return s_Heard.size() == expected.size(); })) << each.slot;
    }
    EXPECT_EQ(expected, s_Heard);
    // Without their error handles the same failures reach no slot; the full overload's answer
    // shows that the others have been delivered by then.
    _Mln_Messaging_Ask_2(messaging, s_Created, nullptr, Handle(20));
    _Mln_Messaging_Tell_2(messaging, s_Created, nullptr);
    _Mln_Messaging_Tell_0(messaging, s_Created, nullptr, Handle(21), Handle(21));
    // Counts one reply beyond the five expected so far. If the failure of Ask_2 had been delivered
    // first, the count would be met as well, but the last entry would then hold Handle(20) and the
    // next check would fail.
    ASSERT_TRUE(PumpUntil([&] { return s_Heard.size() == expected.size() + 1; }));
    EXPECT_EQ(std::make_pair(Handle(21), "slot 11 " + std::to_string(mln::Messaging::ErrorInvalidParameters)), s_Heard.back());
    // The copy made by the hook belongs to the test; deleting the actor through the service above
    // didn't free this local handle.
    _Mln_delete_Messaging_ActorHandle(s_Created);
    _Mln_delete_Messaging_ActorPermissions(permissions);
    _Mln_delete_Messaging(messaging);
}

// The mailbox's two success hooks and its two error hooks share their parameter lists; each
// request answers at the hook its export binds, and an empty content is a report, not a throw.
TEST_F(MessagingWrappers, MailboxRequestsAnswerAtTheirOwnSlots)
{
    auto alice = Register();
    auto bob = Register();
    void* from = _Mln_new_Mailbox(&alice);
    void* to = _Mln_new_Mailbox(&bob);
    // Both mailboxes get the same numbered hooks; the handles tell them apart, as 1 and 2 are used
    // with the sender and 3 to 6 with the receiver.
    for (void* mailbox : {from, to})
        _Mln_Mailbox_director_connect(mailbox, onMailboxCode<1>, onMailboxDone<2>, onMailboxCode<3>, onMailboxDone<4>, onMailboxMessages,
            onMailboxCode<6>);
    // Refused before anything is sent: the report is there when the call returns, and Handle(1)
    // must be missing from the final list.
    _Mln_Mailbox_Send(from, bob->getAccountId().c_str(), "", Handle(1), Handle(1));
    EXPECT_EQ((std::vector<std::string> {"Message::Message: Invalid 'content' argument."}), s_Argument);
    _Mln_Mailbox_Send(from, bob->getAccountId().c_str(), "hi bob", Handle(2), Handle(2));
    ASSERT_TRUE(PumpUntil([] { return s_Heard.size() == 1; }));
    // These two handles are kept by the mailbox and used for later events, unlike the ones given
    // to Send and Erase for a single reply. Handle(4) therefore appears twice in the final list.
    // Both are set before Sync so that its first state change is heard.
    _Mln_Mailbox_SetMessagesReceivedCallback(to, Handle(3));
    _Mln_Mailbox_SetStateChangedCallback(to, Handle(4));
    _Mln_Mailbox_Sync(to);
    // Waits for the state and not for a number of replies, since one Sync leads to several:
    // syncing, the messages, then synced.
    ASSERT_TRUE(PumpUntil([&] { return _Mln_Mailbox_GetState(to) == mln::Mailbox::StateSynced; }));
    // ASSERT, because the next line takes element 0 and needs the list to hold one.
    ASSERT_EQ(1u, _Mln_Messages_size(_Mln_Mailbox_GetMessages(to)));
    const std::string id = taken(_Mln_Message_GetId(_Mln_Messages_getitem(_Mln_Mailbox_GetMessages(to), 0)));
    // Taken here so the wait for the erase reply is relative. With the replies listed below it is
    // 4, one for the send and three for the sync, and the wait ends at 5.
    const std::size_t heardBefore = s_Heard.size();
    _Mln_Mailbox_Erase(to, id.c_str(), Handle(5), Handle(5));
    ASSERT_TRUE(PumpUntil([&] { return s_Heard.size() == heardBefore + 1; }));
    // An empty id is answered through the erase error hook before the call returns; the comparison
    // below follows without pumping and depends on that.
    _Mln_Mailbox_Erase(to, "", Handle(6), Handle(6));
    const std::string synced = std::to_string(mln::Mailbox::StateSynced);
    // The full sequence is compared, so it also fixes the order within a sync: the messages are
    // announced between the syncing and the synced state.
    EXPECT_EQ((std::vector<std::pair<void*, std::string>> {{Handle(2), "mailbox slot 4"},
                  {Handle(4), "mailbox slot 3 " + std::to_string(mln::Mailbox::StateSyncing)}, {Handle(3), "mailbox slot 5 hi bob"},
                  {Handle(4), "mailbox slot 3 " + synced}, {Handle(5), "mailbox slot 2"},
                  {Handle(6), "mailbox slot 6 " + std::to_string(mln::Mailbox::ErrorInvalidParameters)}}),
        s_Heard);
    // The erased message is gone from the mailbox's own list as well, without another Sync.
    EXPECT_EQ(0u, _Mln_Messages_size(_Mln_Mailbox_GetMessages(to)));
    _Mln_delete_Mailbox(from);
    _Mln_delete_Mailbox(to);
}

// Arguments are examined from the left: each call reports only its first null argument, once,
// and touches nothing else, not even the service it was given.
TEST_F(MessagingWrappers, EachExportReportsOnlyItsFirstNullArgument)
{
    void* actor = _Mln_new_Messaging_ActorHandle_1("u", "acc-1");
    // One empty map serves as both relations and properties in the ActorInfo case, which moves the
    // first null on to the permissions.
    void* map = _Mln_new_StringDict_0();
    const std::string handleNull = "mln::Messaging::ActorHandle const & type is null";
    const struct
    {
        // Void exports are wrapped to return null, as in SdkRefusalsAreReportedAndMakeNothing, so
        // the loop can treat them like the constructors.
        std::function<void*()> call;
        std::string report;
    } cases[] = {
        {[] { return _Mln_new_Messaging_0(nullptr, nullptr); }, "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"},
        {[]() -> void* {
             _Mln_Messaging_ModifyActorPermissions_0(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
             return nullptr;
         },
            handleNull},
        {[&]() -> void* {
             _Mln_Messaging_ModifyActorPermissions_2(nullptr, actor, nullptr, nullptr);
             return nullptr;
         },
            "mln::Messaging::ActorPermissions const & type is null"},
        {[&]() -> void* {
             _Mln_Messaging_Fetch_0(nullptr, actor, nullptr, 0, 0, nullptr, nullptr);
             return nullptr;
         },
            "null string"},
        {[]() -> void* {
             _Mln_Messaging_DeleteMessage_1(nullptr, nullptr, nullptr, nullptr);
             return nullptr;
         },
            handleNull},
        {[]() -> void* {
             _Mln_Messaging_OnMessageSentCallback(nullptr, nullptr, nullptr);
             return nullptr;
         },
            "mln::Message & type is null"},
        {[]() -> void* {
             _Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging(nullptr, nullptr, nullptr);
             return nullptr;
         },
            "std::vector< mln::Message > & type is null"},
        {[]() -> void* {
             _Mln_Messaging_OnMessageResponseReceivedCallback(nullptr, nullptr, nullptr);
             return nullptr;
         },
            "mln::Message const & type is null"},
        {[]() -> void* {
             _Mln_Messaging_OnMessagesFetchedCallback(nullptr, nullptr, nullptr);
             return nullptr;
         },
            "std::vector< mln::Messaging::FetchResponse > const & type is null"},
        {[]() -> void* {
             _Mln_Mailbox_OnMessagesReceivedCallback(nullptr, nullptr, nullptr);
             return nullptr;
         },
            "std::vector< mln::Message > const & type is null"},
        {[&] { return _Mln_new_Messaging_FetchResponse_0(actor, nullptr, nullptr); }, "std::vector< mln::Message > const & type is null"},
        {[&] { return _Mln_new_Messaging_ActorInfo_1("owner", map, map, nullptr, nullptr, 0); },
            "mln::Messaging::ActorPermissions const & type is null"},
        {[] { return _Mln_new_Messaging_FetchRequest_1(nullptr); }, "mln::Messaging::FetchRequest const & type is null"},
        {[] { return _Mln_new_Messaging_FetchResponse_1(nullptr); }, "mln::Messaging::FetchResponse const & type is null"},
        {[]() -> void* {
             _Mln_Mailbox_Send(nullptr, nullptr, nullptr, nullptr, nullptr);
             return nullptr;
         },
            "null string"},
    };
    for (const auto& each : cases)
    {
        s_Null.clear();
        EXPECT_EQ(nullptr, each.call());
        EXPECT_EQ(std::vector<std::string> {each.report}, s_Null);
    }
    // No null may end up with the other callbacks. The list was emptied in SetUp and isn't cleared
    // in this test, so this covers all the cases together.
    EXPECT_TRUE(s_Argument.empty());
    _Mln_delete_StringDict(map);
    _Mln_delete_Messaging_ActorHandle(actor);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace messaging_exports_tests
{
using namespace mln::binding::testing;

// The reports are written out once here and used by the rows below. They must match the binding's
// text to the letter, including the spaces inside the angle brackets.
const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kActor = "mln::Messaging::ActorHandle const & type is null";
const char* const kPermissions = "mln::Messaging::ActorPermissions const & type is null";
const char* const kInfo = "mln::Messaging::ActorInfo const & type is null";
const char* const kRequest = "mln::Messaging::FetchRequest const & type is null";
const char* const kResponse = "mln::Messaging::FetchResponse const & type is null";
const char* const kRequests = "std::vector< mln::Messaging::FetchRequest > const & type is null";
const char* const kResponses = "std::vector< mln::Messaging::FetchResponse > const & type is null";
const char* const kMessage = "mln::Message const & type is null";
// Without const, unlike kMessage: the hooks for sent messages take theirs by non-const reference,
// and the report repeats the parameter's type.
const char* const kSentMessage = "mln::Message & type is null";
const char* const kMessages = "std::vector< mln::Message > const & type is null";
// The list counterpart of kSentMessage, again differing from kMessages by the missing const.
const char* const kSentMessages = "std::vector< mln::Message > & type is null";
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

// The messaging, message and mailbox exports, in declaration order.
const std::vector<ExportRow> kMessagingExports = {
    MLN_EXPORT_ROW(_Mln_new_Messaging_0, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_1, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging, self("Messaging")),
    MLN_EXPORT_ROW(_Mln_Messaging_GetServiceName, self("Messaging")),
    MLN_EXPORT_ROW(_Mln_Messaging_director_connect, self("Messaging"), value(), value(), value(), value(), value(), value(), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_0, self("Messaging"), text(), checked(kPermissions, "permissions"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_1, self("Messaging"), text(), checked(kPermissions, "permissions"), text(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_2, self("Messaging"), text(), checked(kPermissions, "permissions"), text()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_3, self("Messaging"), text(), checked(kPermissions, "permissions"), text(), value(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_4, self("Messaging"), text(), checked(kPermissions, "permissions"), text(), value(), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_CreateActor_5, self("Messaging"), text(), checked(kPermissions, "permissions"), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteActor_0, self("Messaging"), checked(kActor, "actor"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteActor_1, self("Messaging"), checked(kActor, "actor"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteActor_2, self("Messaging"), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_QueryActor_0, self("Messaging"), checked(kActor, "actor"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_QueryActor_1, self("Messaging"), checked(kActor, "actor"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_QueryActor_2, self("Messaging"), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_ModifyActorPermissions_0, self("Messaging"), checked(kActor, "actor"), checked(kPermissions, "permissions"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_ModifyActorPermissions_1, self("Messaging"), checked(kActor, "actor"), checked(kPermissions, "permissions"), text(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_ModifyActorPermissions_2, self("Messaging"), checked(kActor, "actor"), checked(kPermissions, "permissions"), text()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_0, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_1, self("Messaging"), checked(kActor, "actor"), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_2, self("Messaging"), checked(kActor, "actor"), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_3, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_4, self("Messaging"), checked(kActor, "actor"), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Tell_5, self("Messaging"), checked(kActor, "actor"), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_0, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_1, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_2, self("Messaging"), checked(kActor, "actor"), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_3, self("Messaging"), checked(kActor, "actor"), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_4, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_5, self("Messaging"), checked(kActor, "actor"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_6, self("Messaging"), checked(kActor, "actor"), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Ask_7, self("Messaging"), checked(kActor, "actor"), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteMessage_0, self("Messaging"), checked(kActor, "actor"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteMessage_1, self("Messaging"), checked(kActor, "actor"), text(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_DeleteMessage_2, self("Messaging"), checked(kActor, "actor"), text()),
    MLN_EXPORT_ROW(_Mln_Messaging_Fetch_0, self("Messaging"), checked(kActor, "actor"), text(), value(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Fetch_1, self("Messaging"), checked(kActor, "actor"), text(), value(), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_Fetch_2, self("Messaging"), checked(kActor, "actor"), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchMany_0, self("Messaging"), checked(kRequests, "requests"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchMany_1, self("Messaging"), checked(kRequests, "requests"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchMany_2, self("Messaging"), checked(kRequests, "requests")),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorHandle_0),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorHandle_1, text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorHandle_2, text()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorHandle_3, checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging_ActorHandle, self("ActorHandle")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorHandle_GetActorType, self("ActorHandle")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorHandle_GetId, self("ActorHandle")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorHandle_SetId, self("ActorHandle"), text()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorPermissions_0),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorPermissions_1, checked(kPermissions, "permissions")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging_ActorPermissions, self("ActorPermissions")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorPermissions_SetPermission, self("ActorPermissions"), text(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorPermissions_RemovePermission, self("ActorPermissions"), text()),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorPermissions_GetPermissions, self("ActorPermissions")),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorInfo_0),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorInfo_1, text(), checked(kStringMap, "string map"), checked(kStringMap, "string map"), checked(kPermissions, "permissions"), text(), value()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_ActorInfo_2, checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging_ActorInfo, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetOwnerAccountId, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetMetadata, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetRelations, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetProperties, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetPermissions, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_Messaging_ActorInfo_GetMessageCount, self("ActorInfo")),
    MLN_EXPORT_ROW(_Mln_new_Messaging_FetchRequest_0, checked(kActor, "actor"), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_FetchRequest_1, checked(kRequest, "request")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging_FetchRequest, self("FetchRequest")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchRequest_GetActorHandle, self("FetchRequest")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchRequest_GetCursor, self("FetchRequest")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchRequest_GetDirection, self("FetchRequest")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchRequest_GetAmount, self("FetchRequest")),
    MLN_EXPORT_ROW(_Mln_new_Messaging_FetchResponse_0, checked(kActor, "actor"), checked(kMessages, "messages"), text()),
    MLN_EXPORT_ROW(_Mln_new_Messaging_FetchResponse_1, checked(kResponse, "response")),
    MLN_EXPORT_ROW(_Mln_delete_Messaging_FetchResponse, self("FetchResponse")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchResponse_GetActorHandle, self("FetchResponse")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchResponse_GetMessages, self("FetchResponse")),
    MLN_EXPORT_ROW(_Mln_Messaging_FetchResponse_GetErrorMessage, self("FetchResponse")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageSentCallback, self("Messaging"), handle(), checked(kSentMessage, "message")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageSentCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kSentMessage, "message")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageFetchedCallback, self("Messaging"), handle(), checked(kMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageFetchedCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorDeletedCallback, self("Messaging"), handle(), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorDeletedCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessagesFetchedCallback, self("Messaging"), handle(), checked(kResponses, "responses")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessagesFetchedCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kResponses, "responses")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageResponseReceivedCallback, self("Messaging"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageResponseReceivedCallbackSwigExplicitMessaging, self("Messaging"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageResponsesReceivedCallback, self("Messaging"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageResponsesReceivedCallbackSwigExplicitMessaging, self("Messaging"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessagesSentCallback, self("Messaging"), handle(), checked(kSentMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kSentMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorPermissionsModifiedCallback, self("Messaging"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorPermissionsModifiedCallbackSwigExplicitMessaging, self("Messaging"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorQueriedCallback, self("Messaging"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorQueriedCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorCreatedCallback, self("Messaging"), handle(), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnActorCreatedCallbackSwigExplicitMessaging, self("Messaging"), handle(), checked(kActor, "actor")),
    MLN_EXPORT_ROW(_Mln_Messaging_OnErrorCallback, self("Messaging"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnErrorCallbackSwigExplicitMessaging, self("Messaging"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageDeletedCallback, self("Messaging"), handle()),
    MLN_EXPORT_ROW(_Mln_Messaging_OnMessageDeletedCallbackSwigExplicitMessaging, self("Messaging"), handle()),
    MLN_EXPORT_ROW(_Mln_new_Message_0, text()),
    MLN_EXPORT_ROW(_Mln_new_Message_1, checked(kMessage, "message")),
    MLN_EXPORT_ROW(_Mln_new_Message_2),
    MLN_EXPORT_ROW(_Mln_new_Message_3, text(), text(), text(), text(), text(), text(), value(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_delete_Message, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetMessageType, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetId, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetCreatorId, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetSenderId, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetCursor, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetContent, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetTimestamp, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_GetCustom_0, self("Message"), text()),
    MLN_EXPORT_ROW(_Mln_Message_GetCustom_1, self("Message")),
    MLN_EXPORT_ROW(_Mln_Message_SetId, self("Message"), text()),
    MLN_EXPORT_ROW(_Mln_new_Mailbox, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Mailbox, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_GetState, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_SetStateChangedCallback, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_SetMessagesReceivedCallback, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_Send, self("Mailbox"), text(), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_Erase, self("Mailbox"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_GetMessages, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_Sync, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_StartMonitoring, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_StopMonitoring, self("Mailbox")),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnSendErrorCallback, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnSendErrorCallbackSwigExplicitMailbox, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnEraseSuccessCallback, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnEraseSuccessCallbackSwigExplicitMailbox, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnStateChangedCallback, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnStateChangedCallbackSwigExplicitMailbox, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnSendSuccessCallback, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox, self("Mailbox"), handle()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnMessagesReceivedCallback, self("Mailbox"), handle(), checked(kMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnMessagesReceivedCallbackSwigExplicitMailbox, self("Mailbox"), handle(), checked(kMessages, "messages")),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnEraseErrorCallback, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_OnEraseErrorCallbackSwigExplicitMailbox, self("Mailbox"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Mailbox_director_connect, self("Mailbox"), value(), value(), value(), value(), value(), value()),
};

// Supplies live arguments for the table's rows. An export stops at its first null, so a later
// argument's check can be reached just when those before it are live, for example `actor` before
// `messages` in _Mln_new_Messaging_FetchResponse_0.
class MessagingExportTable : public ExportTableTest
{
protected:
    // The two services are deleted while m_Session, on which they were built, still exists, and
    // before the base fixture is torn down. Either pointer is still null if the row didn't ask for
    // that service.
    void TearDown() override
    {
        _Mln_delete_Messaging(m_Messaging);
        _Mln_delete_Mailbox(m_Mailbox);
        ExportTableTest::TearDown();
    }

    // Finds an argument by the name written in a row, such as "session" in checked(kSession,
    // "session"). A new name in the table needs a branch here. Pointers to members stay owned by
    // the fixture, so a caller must not delete them.
    void* Object(const std::string& provider) override
    {
        // Returns the address of the shared_ptr and not of the session, because that is what the
        // constructor exports take.
        if (provider == "session")
            return &m_Session;
        if (provider == "Messaging")
        {
            // Made on first request, so rows that don't concern the service don't build one, and
            // repeated requests within a test get the same object.
            if (m_Messaging == nullptr)
                m_Messaging = _Mln_new_Messaging_1(&m_Session);
            return m_Messaging;
        }
        if (provider == "Mailbox")
        {
            if (m_Mailbox == nullptr)
                m_Mailbox = _Mln_new_Mailbox(&m_Session);
            return m_Mailbox;
        }
        // One object answers to two names: the type name used where it is the export's own object,
        // and the lower-case name used where it is a parameter.
        if (provider == "ActorHandle" || provider == "actor")
            return &m_Actor;
        if (provider == "ActorPermissions" || provider == "permissions")
            return &m_Permissions;
        if (provider == "ActorInfo" || provider == "info")
            return &m_Info;
        if (provider == "FetchRequest" || provider == "request")
            return &m_Request;
        if (provider == "FetchResponse" || provider == "response")
            return &m_Response;
        if (provider == "Message" || provider == "message")
            return &m_Message;
        if (provider == "messages")
            return &m_Messages;
        if (provider == "requests")
            return &m_Requests;
        if (provider == "responses")
            return &m_Responses;
        if (provider == "string map")
            return &m_StringMap;
        // ADD_FAILURE marks the test as failed and carries on, so a value can still be returned;
        // FAIL can't be used in a function that returns one. A misspelt name in a row thus shows
        // up by name.
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    // Held as the base type because the exports expect a pointer to exactly this shared_ptr type;
    // the address of a shared_ptr to TestSession would be a different type behind the void
    // pointer.
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Messaging = nullptr;
    void* m_Mailbox = nullptr;
    // Members are initialised in the order they are declared, and several below are built from
    // earlier ones: m_Request from m_Actor, m_Messages from m_Message, m_Response from m_Actor and
    // m_Messages. Reordering them would read members before they exist.
    mln::Messaging::ActorHandle m_Actor {"room", "r1"};
    mln::Messaging::ActorPermissions m_Permissions;
    mln::Messaging::ActorInfo m_Info;
    mln::Messaging::FetchRequest m_Request {m_Actor, "", mln::Messaging::Forwards, 1};
    mln::Message m_Message {"hello"};
    std::vector<mln::Message> m_Messages {m_Message};
    mln::Messaging::FetchResponse m_Response {m_Actor, m_Messages, ""};
    // Holds one element, copied from m_Request, so the list is live and not empty.
    std::vector<mln::Messaging::FetchRequest> m_Requests {m_Request};
    std::vector<mln::Messaging::FetchResponse> m_Responses {m_Response};
    std::map<std::string, std::string> m_StringMap {{"key", "value"}};
};

// Runs once for each row of kMessagingExports, with a new fixture object each time, so services
// made for one row aren't carried over to the next.
TEST_P(MessagingExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

// ValuesIn turns every row into a test of its own, and ExportTableTest::Name supplies the name
// suffix. GoogleTest requires those suffixes to be unique within the suite, so a failing export
// can be picked out and run alone.
INSTANTIATE_TEST_SUITE_P(Messaging, MessagingExportTable, testing::ValuesIn(kMessagingExports), ExportTableTest::Name);
}
