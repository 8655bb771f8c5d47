/*
 * Checks how the script-facing proxies behave in two bad states: after being disposed, and with a
 * failure already pending on the calling thread. Each test hands ExpectMemberTable a label, a
 * factory lambda that makes a proxy, and rows; a row holds a member's name, its expected behaviour
 * on a disposed proxy, whether it raises the pending failure, and a lambda that makes the call.
 * Shared inputs such as parameters, sessions, scores and callbacks are locals captured by
 * reference, so they must outlive the table call. Tests that hold a session of their own dispose
 * it after their last table, before the fixture's TearDown looks for leftovers.
 */
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/engagement/GameLogsLists.h"
#include "Scripts/Binding/session/IdentitySession.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/IdentityToSessionMigration.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/LeaderboardLists.h"
#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/Variant.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/PlayerFactory.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The member tables of the credential, identity session, network time and other-player proxies:
// which members refuse a disposed proxy and which raise a failure left pending on their thread.
namespace MlnBinding
{
namespace
{
using testing::Disposed;
using testing::ExpectMemberTable;
using testing::ProxyMember;

// Over the local backend; every test ends with no callback handle left registered.
class ProxyMemberTables : public mln::testing::CloudFixture
{
protected:
    // Runs after the test body has returned, so the body's local sessions and records are already
    // destroyed when the leftovers are counted. The checks are EXPECT ones, which record a failure
    // and carry on, so the clean-up below them still happens when one does not hold.
    void TearDown() override
    {
        // Must come before Clear, which would otherwise wipe the very state being checked. A row
        // that set off a failure without raising it would show up here.
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        // Pending failures belong to the thread, not to the fixture object, so one left here could
        // surface in the first checking call of the next test on the same thread.
        MlnSdkPendingException::Clear();
        // Rows that start requests pass in callbacks, and a handle registered for one of them must
        // be gone by now whether the request finished, failed or was refused. A row added later
        // that leaves one registered fails here rather than inside its table.
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        // The base tear-down goes last, so the checks above see the state the test itself left and
        // not one changed by the base class.
        CloudFixture::TearDown();
    }
    // Wraps the fixture's SDK parameters in the script-side proxy type. The tests take their
    // parameters from here, so the proxies under test are set up for the fixture's own backend.
    IdentitySessionParameters ScriptParameters() const { return IdentitySessionParameters(Parameters()); }
};

// Covers the credentials proxy together with the static Create functions of its builders. The one
// proxy shape, provider 2 with "player", backs three expectations: the provider reads back as 2,
// the name as "dummy" and the credentials as "player".
TEST_F(ProxyMemberTables, NetworkCredentials)
{
    using P = NetworkCredentials;
    // GetNetworkProvider is marked Refused and false: a disposed proxy stops it, a pending failure
    // does not. The constructor and Create rows leave their proxy parameter unnamed and never
    // touch it, which is why they are marked Works. Unchecked is used for the copy constructor,
    // where the tested proxy is the argument and not the object the member is called on.
    ExpectMemberTable<P>("NetworkCredentials", [] { return std::make_unique<P>(2, "player"); },
        {
            {"constructor", Disposed::Works, true, [](P&) { P made(4, std::string("token")); }},
            {"copy constructor", Disposed::Unchecked, true, [](P& p) { P copy(p); }},
            {"GetNetworkProvider", Disposed::Refused, false, [](P& p) { EXPECT_EQ(2, p.GetNetworkProvider()); }},
            // The name of a provider the SDK does not know is reported, not carried across.
            {"GetNetworkName", Disposed::Refused, true, [](P& p) { EXPECT_EQ("dummy", p.GetNetworkName()); }},
            {"GetCredentials", Disposed::Refused, false, [](P& p) { EXPECT_EQ("player", p.GetCredentials()); }},
            {"Dummy Create", Disposed::Works, true, [](P&) { DummyNetworkCredentialsBuilder::Create("a"); }},
            {"Facebook Create", Disposed::Works, true, [](P&) { FacebookNetworkCredentialsBuilder::Create("a"); }},
            {"Google Create (4)", Disposed::Works, true, [](P&) { GoogleNetworkCredentialsBuilder::Create("a", "b", "c", "d"); }},
            {"Google Create (2)", Disposed::Works, true, [](P&) { GoogleNetworkCredentialsBuilder::Create("a", "b"); }},
            {"GameCenter Create", Disposed::Works, true,
                [](P&) { GameCenterNetworkCredentialsBuilder::Create("p", "b", "s", "u", "sig", 7); }},
        });
}

// The static Create of this builder has its row in the credentials table, so what is left here is
// the instance side: the default constructor and Authenticate.
TEST_F(ProxyMemberTables, GameCenterNetworkCredentialsBuilder)
{
    using P = GameCenterNetworkCredentialsBuilder;
    // Authenticate takes nothing but two callbacks, no text or record, and is expected to run past
    // a pending failure. Both callbacks are empty, so the row does not depend on which of them is
    // called, if either; it tests the checks on entry, not the sign-in.
    ExpectMemberTable<P>("GameCenterNetworkCredentialsBuilder", [] { return std::make_unique<P>(); },
        {
            {"constructor", Disposed::Works, false, [](P&) { P made; }},
            {"Authenticate", Disposed::Refused, false,
                [](P& p) { p.Authenticate([](const NetworkCredentials&) {}, [](const std::string&) {}); }},
        });
}

// Property getters here are marked true although they take no argument, while string getters such
// as GetCredentials or a message's GetId are marked false. The flag therefore cannot be worked out
// from a signature alone; a new row has to follow what the binding really does.
TEST_F(ProxyMemberTables, IdentitySessionParameters)
{
    using P = IdentitySessionParameters;
    // The lambda captures this because ScriptParameters is a member of the fixture. It builds the
    // tested proxy from the temporary that ScriptParameters returns, so each proxy it makes starts
    // from the fixture's values, and a setter row needs no undo step.
    ExpectMemberTable<P>("IdentitySessionParameters", [this] { return std::make_unique<P>(ScriptParameters()); },
        {
            {"constructor", Disposed::Works, false, [](P&) { P made; }},
            // Through its property accesses.
            {"copy constructor", Disposed::Unchecked, true, [](P& p) { P copy(p); }},
            {"ServerUrl get", Disposed::Refused, true, [](P& p) { p.get_ServerUrl(); }},
            {"ServerUrl set", Disposed::Refused, true, [](P& p) { p.set_ServerUrl("http://127.0.0.1:1"); }},
            {"ClientId get", Disposed::Refused, true, [](P& p) { p.get_ClientId(); }},
            {"ClientId set", Disposed::Refused, true, [](P& p) { p.set_ClientId("app"); }},
            {"ClientVersion get", Disposed::Refused, true, [](P& p) { p.get_ClientVersion(); }},
            {"ClientVersion set", Disposed::Refused, true, [](P& p) { p.set_ClientVersion("1"); }},
            {"ClientSecret get", Disposed::Refused, true, [](P& p) { p.get_ClientSecret(); }},
            {"ClientSecret set", Disposed::Refused, true, [](P& p) { p.set_ClientSecret("s"); }},
            {"Locale get", Disposed::Refused, true, [](P& p) { p.get_Locale(); }},
            {"Locale set", Disposed::Refused, true, [](P& p) { p.set_Locale("en_GB"); }},
            {"DistributionChannel get", Disposed::Refused, true, [](P& p) { p.get_DistributionChannel(); }},
            {"DistributionChannel set", Disposed::Refused, true, [](P& p) { p.set_DistributionChannel("AppStore"); }},
            {"Definition get", Disposed::Refused, true, [](P& p) { p.get_Definition(); }},
            {"Definition set", Disposed::Refused, true, [](P& p) { p.set_Definition("d"); }},
            {"BuildId get", Disposed::Refused, true, [](P& p) { p.get_BuildId(); }},
            {"BuildId set", Disposed::Refused, true, [](P& p) { p.set_BuildId("b"); }},
        });
}

// The rows name members of the identity session base, but they are run on a Session, the type
// scripts hold. Unlike the later tests, no session is kept in a local here: the proxies under test
// are themselves the sessions, so there is nothing to dispose at the end.
TEST_F(ProxyMemberTables, IdentitySessionBase)
{
    using P = Session;
    // Captured by reference in the factory, which may build more than one session from it, so it
    // has to stay alive and unchanged for the whole table. Being const, it cannot be altered by a
    // row.
    const IdentitySessionParameters parameters = ScriptParameters();
    // GetParams is called with its base class spelled out, which selects the base version even
    // where Session declares a GetParams of its own. The two setters that take a name, a map or a
    // Variant are marked true; ClearProfileFields, which takes nothing, is marked false.
    ExpectMemberTable<P>("Session", [&] { return std::make_unique<P>(parameters); },
        {
            {"GetAccountId", Disposed::Refused, false, [](P& p) { p.GetAccountId(); }},
            {"GetSharedAccountId", Disposed::Refused, false, [](P& p) { p.GetSharedAccountId(); }},
            {"GetAccessTokenString", Disposed::Refused, false, [](P& p) { p.GetAccessTokenString(); }},
            {"GetParams", Disposed::Refused, false, [](P& p) { p.IdentitySessionBase::GetParams(); }},
            {"SetProfileField", Disposed::Refused, true, [](P& p) { p.SetProfileField("title", Variant("Baron")); }},
            {"SetProfileFields", Disposed::Refused, true,
                [](P& p) { p.SetProfileFields(std::map<std::string, Variant> {{"level", Variant(3)}}); }},
            {"ClearProfileFields", Disposed::Refused, false, [](P& p) { p.ClearProfileFields(); }},
            {"GetProfileFieldsAsJson", Disposed::Refused, false, [](P& p) { p.GetProfileFieldsAsJson(); }},
        });
}

// Covers both overload pairs of the migration calls. The overloads that take a list of ids report
// through successWithIds, which also receives a string map; those without a list use the plain
// success callback. The number in a row's name is its argument count.
TEST_F(ProxyMemberTables, IdentityToSessionMigration)
{
    using P = IdentityToSessionMigration;
    const IdentitySessionParameters parameters = ScriptParameters();
    // Two login rows and the user check pass the address of this one object, so it must live until
    // the table call returns. Building it before the table also matters for the pending rows:
    // Create itself raises a pending failure, so calling it inside a row could hide what the
    // migration member does.
    const NetworkCredentials credentials = DummyNetworkCredentialsBuilder::Create("player");
    // The session arrives by value in a unique_ptr, so this empty callback owns it and destroys it
    // on return. If a migration did complete, no session would be left over for the test to
    // dispose.
    auto success = [](std::unique_ptr<Session>) {};
    // Takes the session the same way, plus a map of strings by reference. It needs its own lambda
    // because the parameter lists differ, so success could not be passed in its place.
    auto successWithIds = [](std::unique_ptr<Session>, const std::map<std::string, std::string>&) {};
    auto failure = [](std::int32_t) {};
    // RestoreMigratableIdentity with two arguments is the single row marked false: it takes
    // callbacks and nothing else. The other calls carry parameters, credentials or an id list, and
    // are expected to raise a failure left from earlier.
    ExpectMemberTable<P>("IdentityToSessionMigration", [&] { return std::make_unique<P>(parameters); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(parameters); }},
            {"RestoreMigratableIdentity (2)", Disposed::Refused, false,
                [&](P& p) { p.RestoreMigratableIdentity(success, failure); }},
            {"RestoreMigratableIdentity (3)", Disposed::Refused, true,
                [&](P& p) { p.RestoreMigratableIdentity({"id-1"}, successWithIds, failure); }},
            {"LoginMigratableIdentity (3)", Disposed::Refused, true,
                [&](P& p) { p.LoginMigratableIdentity(&credentials, success, failure); }},
            {"LoginMigratableIdentity (4)", Disposed::Refused, true,
                [&](P& p) { p.LoginMigratableIdentity(&credentials, {"id-1"}, successWithIds, failure); }},
            {"IsExistingIdentityUser", Disposed::Refused, true,
                [&](P& p) { p.IsExistingIdentityUser(
                                &credentials, [](bool) {}, failure); }},
        });
}

// Covers the clock proxy and its two static callback steps. The static steps are called directly
// with made-up results, so they are tested without waiting for a sync to finish.
TEST_F(ProxyMemberTables, NetworkTime)
{
    using P = NetworkTime;
    const IdentitySessionParameters parameters = ScriptParameters();
    // The factory and the constructor row both build clocks on this session, so it is declared
    // before the table and stays open until the table has run.
    Session session(parameters);
    // The two static steps differ in what they hand on. The success step passes a plain number,
    // here 1, and is marked false; the error step passes code 400 with the text "x" and is marked
    // true. GetTime and IsSync are called without asserting a value, so the rows do not depend on
    // whether a sync has happened.
    ExpectMemberTable<P>("NetworkTime", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"Sync", Disposed::Refused, false,
                [](P& p) { p.Sync([](std::uint64_t) {}, [](std::int32_t, const std::string&) {}); }},
            {"GetTime", Disposed::Refused, false, [](P& p) { p.GetTime(); }},
            {"IsSync", Disposed::Refused, false, [](P& p) { p.IsSync(); }},
            {"OnSyncSuccessCallback", Disposed::Works, false, [](P&) { P::OnSyncSuccessCallback([](std::uint64_t) {}, 1); }},
            {"OnSyncErrorCallback", Disposed::Works, true,
                [](P&) { P::OnSyncErrorCallback([](std::int32_t, const std::string&) {}, 400, "x"); }},
        });
    // Disposed by hand once no table needs it, so that whatever the session still holds is
    // released before TearDown counts callback handles.
    session.Dispose();
}

// Covers the other-player proxy and the data proxy it hands out. Both wrap a native object that
// the test owns, so this test needs no session.
TEST_F(ProxyMemberTables, OtherPlayerAndItsData)
{
    // The JSON fixes the expected counts below. It has one network id, so GetNetworks must return
    // 1 entry, and one public field, "title", so GetPublic must return 1 entry. Adding a field to
    // the text means changing those numbers too.
    mln::OtherPlayer rival = mln::OtherPlayerFactory::parseJSON(
        util::toJSON(R"({"id":"rival","googleNetworkId":"g-1","data":{"public":{"title":"Baron"}}})").asObject());
    using P = OtherPlayer;
    // The proxy is given the address of rival, which lives on the stack of this test. It must
    // therefore outlive the proxies made here, and nothing may delete it through that pointer.
    ExpectMemberTable<P>("OtherPlayer", [&] { return std::make_unique<P>(P(&rival, false)); },
        {
            {"copy constructor", Disposed::Unchecked, true, [](P& p) { P copy(p); }},
            {"GetPlayerId", Disposed::Refused, false, [](P& p) { EXPECT_EQ("rival", p.GetPlayerId()); }},
            {"GetData", Disposed::Refused, false, [](P& p) { p.GetData(); }},
            // Through the borrowed map's enumeration, whose reads check.
            {"GetNetworks", Disposed::Refused, true, [](P& p) { EXPECT_EQ(1u, p.GetNetworks().size()); }},
        });
    using D = OtherPlayerData;
    // The player proxy inside this factory is a temporary that is gone once the lambda returns, so
    // the data proxy must not depend on it, only on rival or on a copy. The constructor row uses
    // braces because D made(PlayerData()) would be parsed as a function declaration and would
    // construct nothing.
    ExpectMemberTable<D>("OtherPlayerData", [&] { return std::make_unique<D>(P(&rival, false).GetData()); },
        {
            {"constructor (player data)", Disposed::Works, true, [](D&) { D made {PlayerData()}; }},
            {"copy constructor", Disposed::Unchecked, true, [](D& d) { D copy(d); }},
            {"GetPublic", Disposed::Refused, true, [](D& d) { EXPECT_EQ(1u, d.GetPublic().size()); }},
        });
}

// Covers the log sender and the item type it posts. The items are plain records, so their table
// runs without using the session.
TEST_F(ProxyMemberTables, GameLogsAndItsItems)
{
    using P = GameLogs;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    // Post receives a list of pointers to items, so this item must stay alive for as long as the
    // table may run that row. Its content is the two bytes 'o' and 'k'.
    const GameLogs::Item item("crash", "log.txt", "text/plain", {'o', 'k'});
    // Post is marked true, as it takes a text and a list. For the static steps the rule seen with
    // the clock holds again: a bare number passed on does not raise, a code with a text does.
    ExpectMemberTable<P>("GameLogs", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"Post", Disposed::Refused, true,
                [&](P& p) { p.Post(
                                "crash", {&item}, [](std::int64_t) {}, [](std::int32_t, const std::string&) {}); }},
            {"OnSuccessCallback", Disposed::Works, false, [](P&) { P::OnSuccessCallback([](std::int64_t) {}, 1); }},
            {"OnErrorCallback", Disposed::Works, true,
                [](P&) { P::OnErrorCallback([](std::int32_t, const std::string&) {}, 1, "x"); }},
        });
    using I = GameLogs::Item;
    // The byte vector's type is written out because make_unique cannot deduce an argument from a
    // braced list. The constructor row calls the constructor directly, where the parameter type is
    // known, so plain {} is enough there.
    ExpectMemberTable<I>("Item", [] { return std::make_unique<I>("crash", "log.txt", "text/plain", std::vector<unsigned char> {'a'}); },
        {
            {"constructor", Disposed::Works, true, [](I&) { I made("d", "f", "t", {}); }},
            {"copy constructor", Disposed::Unchecked, true, [](I& i) { I copy(i); }},
        });
    session.Dispose();
}

// Covers the matchmaker and its static callback steps. The two MatchUsers rows make the same
// query; the four-argument one also passes 5, and the other relies on the overload or default
// without it.
TEST_F(ProxyMemberTables, OfflineMatchmaker)
{
    using P = OfflineMatchmaker;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    // One const map serves the SetAttributes row and both MatchUsers rows. It is filled before the
    // table starts, so no Variant has to be built inside those rows.
    const P::Attributes attributes {{"level", Variant(3)}};
    // GetAttributes takes just a callback and is marked false, while SetAttributes takes the map
    // and is marked true. On the static side it depends on the result handed on: a lone result
    // code is marked false, a user list or an attribute map is marked true even when it is empty.
    ExpectMemberTable<P>("OfflineMatchmaker", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"GetAttributes", Disposed::Refused, false, [](P& p) { p.GetAttributes([](P::ResultCode, const P::Attributes&) {}); }},
            {"SetAttributes", Disposed::Refused, true, [&](P& p) { p.SetAttributes(attributes, [](P::ResultCode) {}); }},
            {"MatchUsers (4)", Disposed::Refused, true,
                [&](P& p) { p.MatchUsers(
                                "near", attributes, [](P::ResultCode, const std::vector<std::string>&) {}, 5); }},
            {"MatchUsers (3)", Disposed::Refused, true,
                [&](P& p) { p.MatchUsers("near", attributes, [](P::ResultCode, const std::vector<std::string>&) {}); }},
            {"OnMatchUsersCallback", Disposed::Works, true,
                [](P&) { P::OnMatchUsersCallback([](P::ResultCode, const std::vector<std::string>&) {}, P::Success, {}); }},
            {"OnSetAttributesCallback", Disposed::Works, false, [](P&) { P::OnSetAttributesCallback([](P::ResultCode) {}, P::Success); }},
            {"OnGetAttributesCallback", Disposed::Works, true,
                [](P&) { P::OnGetAttributesCallback([](P::ResultCode, const P::Attributes&) {}, P::Success, {}); }},
        });
    session.Dispose();
}

// Runs three tables: the eraser that makes requests, the erasure record that reports their state,
// and the dialog. The eraser and the dialog are built on the shared session; the record stands
// alone.
TEST_F(ProxyMemberTables, EraserAndItsErasure)
{
    using P = Eraser;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    auto success = [](const Eraser::Erasure&) {};
    auto error = [](Eraser::ErrorCode, const std::string&) {};
    // The three requests take callbacks alone and are marked false. OnSuccessCallback is given a
    // new Erasure built inside the row; that constructor is itself listed as not raising, so a
    // pending failure gets past it and is left for the callback step to raise.
    ExpectMemberTable<P>("Eraser", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"RequestErasure", Disposed::Refused, false, [&](P& p) { p.RequestErasure(success, error); }},
            {"GetErasureState", Disposed::Refused, false, [&](P& p) { p.GetErasureState(success, error); }},
            {"CancelErasure", Disposed::Refused, false, [&](P& p) { p.CancelErasure([] {}, error); }},
            {"OnSuccessCallback", Disposed::Works, true, [&](P&) { P::OnSuccessCallback(success, Eraser::Erasure()); }},
            {"OnErrorCallback", Disposed::Works, true, [&](P&) { P::OnErrorCallback(error, 1, "x"); }},
            {"OnCancelSuccessCallback", Disposed::Works, false, [](P&) { P::OnCancelSuccessCallback([] {}); }},
        });
    using E = Eraser::Erasure;
    // The three times differ so that a mix-up would be noticed: 10 must come back as Created, 20
    // as LastModified and 30 as ScheduledErasure. The copy constructor is the one row marked true,
    // since the other members deal in numbers and states.
    ExpectMemberTable<E>("Erasure", [] { return std::make_unique<E>(E::ErasureState(1), 10, 20, 30); },
        {
            {"constructor ()", Disposed::Works, false, [](E&) { E made; }},
            {"constructor (parts)", Disposed::Works, false, [](E&) { E made(E::ErasureState(0), 1, 2, 3); }},
            {"copy constructor", Disposed::Unchecked, true, [](E& e) { E copy(e); }},
            {"State get", Disposed::Refused, false, [](E& e) { e.GetState(); }},
            {"State set", Disposed::Refused, false, [](E& e) { e.SetState(E::ErasureState(2)); }},
            {"Created get", Disposed::Refused, false, [](E& e) { EXPECT_EQ(10, e.GetCreated()); }},
            {"Created set", Disposed::Refused, false, [](E& e) { e.SetCreated(11); }},
            {"LastModified get", Disposed::Refused, false, [](E& e) { EXPECT_EQ(20, e.GetLastModified()); }},
            {"LastModified set", Disposed::Refused, false, [](E& e) { e.SetLastModified(21); }},
            {"ScheduledErasure get", Disposed::Refused, false, [](E& e) { EXPECT_EQ(30, e.GetScheduledErasure()); }},
            {"ScheduledErasure set", Disposed::Refused, false, [](E& e) { e.SetScheduledErasure(31); }},
        });
    using D = ErasureDialog;
    // Shared by the Initialize row and the static error row. It is separate from the eraser's
    // error lambda because its parameter is declared with the dialog's own ErrorCode.
    auto dialogError = [](ErasureDialog::ErrorCode, const std::string&) {};
    // The tested dialog is made for "en", and the constructor rows try another locale and the form
    // without one. GetErasureCompleted must read false, so its row relies on a dialog in which no
    // erasure was carried out. IsSupported is called without checking its answer.
    ExpectMemberTable<D>("ErasureDialog", [&] { return std::make_unique<D>(session, "en"); },
        {
            {"constructor (2)", Disposed::Works, true, [&](D&) { D made(session, "de"); }},
            {"constructor (1)", Disposed::Works, true, [&](D&) { D made(session); }},
            {"Initialize", Disposed::Refused, false, [&](D& d) { d.Initialize([] {}, dialogError); }},
            {"Show", Disposed::Refused, false, [](D& d) { d.Show([] {}); }},
            {"GetErasureCompleted", Disposed::Refused, false, [](D& d) { EXPECT_FALSE(d.GetErasureCompleted()); }},
            {"IsSupported", Disposed::Works, false, [](D&) { D::IsSupported(); }},
            {"OnInitSuccessCallback", Disposed::Works, false, [](D&) { D::OnInitSuccessCallback([] {}); }},
            {"OnDialogDismissedCallback", Disposed::Works, false, [](D&) { D::OnDialogDismissedCallback([] {}); }},
            {"OnErrorCallback", Disposed::Works, true, [&](D&) { D::OnErrorCallback(dialogError, 1, "x"); }},
        });
    // The dialog table above still builds on the session, so this cannot move up to follow the
    // eraser table, although the erasure record between them does not need it.
    session.Dispose();
}

// Runs tables for the leaderboard, its result and its score. They are nested in that order: a
// fetch gives results, a result holds a score, and the score carries the level, the account and
// the properties.
TEST_F(ProxyMemberTables, LeaderboardAndItsRecords)
{
    using P = Leaderboard;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    // Shared by all three tables: it is submitted, put into results, compared with and turned into
    // a string. It has the same level and account as the scores the last factory makes, so the
    // comparison rows work on matching values.
    const Leaderboard::Score score("level-1", "player");
    auto submitted = [] {};
    auto failed = [](Leaderboard::ErrorCode) {};
    auto fetched = [](const Leaderboard::Result&) {};
    auto fetchedAll = [](const std::vector<Leaderboard::Result>&) {};
    // The fetch and submit calls each carry a level name or a score and are marked true.
    // OnScoreFetchedCallback gets a default Result, whose constructor does not raise, so the raise
    // is left to the step itself. OnErrorCallback and OnScoreSubmittedCallback hand on a code or
    // nothing, and are marked false.
    ExpectMemberTable<P>("Leaderboard", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"SubmitScore", Disposed::Refused, true, [&](P& p) { p.SubmitScore(score, submitted, failed); }},
            {"SubmitScores", Disposed::Refused, true, [&](P& p) { p.SubmitScores({score}, submitted, failed); }},
            {"FetchScore", Disposed::Refused, true, [&](P& p) { p.FetchScore("level-1", fetched, failed); }},
            {"FetchScores", Disposed::Refused, true, [&](P& p) { p.FetchScores({"player"}, "level-1", fetchedAll, failed); }},
            {"Matchmake", Disposed::Refused, true, [&](P& p) { p.Matchmake("level-1", 0, 5, fetchedAll, failed); }},
            {"FetchTopScores", Disposed::Refused, true, [&](P& p) { p.FetchTopScores("level-1", 5, fetchedAll, failed); }},
            {"OnScoresFetchedCallback", Disposed::Works, true, [&](P&) { P::OnScoresFetchedCallback(fetchedAll, {}); }},
            {"OnScoreSubmittedCallback", Disposed::Works, false, [&](P&) { P::OnScoreSubmittedCallback(submitted); }},
            {"OnScoreFetchedCallback", Disposed::Works, true, [&](P&) { P::OnScoreFetchedCallback(fetched, Leaderboard::Result()); }},
            {"OnErrorCallback", Disposed::Works, false, [&](P&) { P::OnErrorCallback(failed, Leaderboard::NotFound); }},
        });
    using R = Leaderboard::Result;
    // GetRank returns a number and is marked false, while GetScore makes a new score on the way
    // out and so picks up the check made when a score is copied. Rank 3 and account "player" are
    // the values read back.
    ExpectMemberTable<R>("Result", [&] { return std::make_unique<R>(3, score); },
        {
            {"constructor ()", Disposed::Works, false, [](R&) { R made; }},
            {"constructor (rank, score)", Disposed::Works, true, [&](R&) { R made(1, score); }},
            {"copy constructor", Disposed::Unchecked, true, [](R& r) { R copy(r); }},
            {"GetRank", Disposed::Refused, false, [](R& r) { EXPECT_EQ(3, r.GetRank()); }},
            // Through the copy of its score.
            {"GetScore", Disposed::Refused, true, [](R& r) { EXPECT_EQ("player", r.GetScore().GetAccountId()); }},
        });
    using S = Leaderboard::Score;
    // The comparison rows are Unchecked like the copy constructor, with the tested score as an
    // operand; their results are cast to void because the table is about the checks and not the
    // ordering. FromString parses the text of the outer score, not of the tested one, so it still
    // has valid input when the tested score is disposed.
    ExpectMemberTable<S>("Score", [] { return std::make_unique<S>("level-1", "player"); },
        {
            {"constructor (level)", Disposed::Works, true, [](S&) { S made("level-2"); }},
            {"copy constructor", Disposed::Unchecked, true, [](S& s) { S copy(s); }},
            {"constructor ()", Disposed::Works, false, [](S&) { S made; }},
            {"constructor (level, account)", Disposed::Works, true, [](S&) { S made("level-2", "rival"); }},
            {"==", Disposed::Unchecked, true, [&](S& s) { (void)(s == score); }},
            {"!=", Disposed::Unchecked, true, [&](S& s) { (void)(s != score); }},
            {"<", Disposed::Unchecked, true, [&](S& s) { (void)(s < score); }},
            {"<=", Disposed::Unchecked, true, [&](S& s) { (void)(s <= score); }},
            {">", Disposed::Unchecked, true, [&](S& s) { (void)(s > score); }},
            {">=", Disposed::Unchecked, true, [&](S& s) { (void)(s >= score); }},
            {"GetAccountId", Disposed::Refused, false, [](S& s) { EXPECT_EQ("player", s.GetAccountId()); }},
            {"GetLevelName", Disposed::Refused, false, [](S& s) { EXPECT_EQ("level-1", s.GetLevelName()); }},
            {"SetPoints", Disposed::Refused, false, [](S& s) { s.SetPoints(12); }},
            {"GetPoints", Disposed::Refused, false, [](S& s) { s.GetPoints(); }},
            {"SetProperty", Disposed::Refused, true, [](S& s) { s.SetProperty("car", "red"); }},
            {"HasProperty", Disposed::Refused, true, [](S& s) { s.HasProperty("car"); }},
            {"GetProperty", Disposed::Refused, true, [](S& s) { s.GetProperty("car"); }},
            {"GetProperties", Disposed::Refused, false, [](S& s) { s.GetProperties(); }},
            {"FromString", Disposed::Works, true, [&](S&) { S::FromString(score.ToString()); }},
            {"ToString", Disposed::Refused, false, [](S& s) { s.ToString(); }},
        });
    session.Dispose();
}

// Covers the mailbox and the message record. Setting a state callback has two rows, one with a
// function and one with nullptr, because clearing the callback must be refused on a disposed
// mailbox just as setting it is.
TEST_F(ProxyMemberTables, MailboxAndItsMessages)
{
    using P = Mailbox;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    auto done = [] {};
    auto failed = [](Mailbox::ErrorCode) {};
    auto received = [](const std::vector<Message>&) {};
    // GetState expects NotSynced and GetMessages expects an empty list, so those rows need a
    // mailbox that has not been synced. The static steps that pass on nothing, an error code or a
    // state are marked false; the one that passes on a message list is marked true.
    ExpectMemberTable<P>("Mailbox", [&] { return std::make_unique<P>(session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(session); }},
            {"GetState", Disposed::Refused, false, [](P& p) { EXPECT_EQ(Mailbox::NotSynced, p.GetState()); }},
            {"SetStateChangedCallback", Disposed::Refused, false, [](P& p) { p.SetStateChangedCallback([](Mailbox::StateType) {}); }},
            {"SetStateChangedCallback (none)", Disposed::Refused, false, [](P& p) { p.SetStateChangedCallback(nullptr); }},
            {"SetMessagesReceivedCallback", Disposed::Refused, false, [&](P& p) { p.SetMessagesReceivedCallback(received); }},
            {"Send", Disposed::Refused, true, [&](P& p) { p.Send("rival", "hello", done, failed); }},
            {"Erase", Disposed::Refused, true, [&](P& p) { p.Erase("message-1", done, failed); }},
            // Through the borrowed list's enumeration, whose element reads check.
            {"GetMessages", Disposed::Refused, true, [](P& p) { EXPECT_TRUE(p.GetMessages().empty()); }},
            {"Sync", Disposed::Refused, false, [](P& p) { p.Sync(); }},
            {"StartMonitoring", Disposed::Refused, false, [](P& p) { p.StartMonitoring(); }},
            {"StopMonitoring", Disposed::Refused, false, [](P& p) { p.StopMonitoring(); }},
            {"OnSendErrorCallback", Disposed::Works, false, [&](P&) { P::OnSendErrorCallback(failed, Mailbox::Other); }},
            {"OnEraseErrorCallback", Disposed::Works, false, [&](P&) { P::OnEraseErrorCallback(failed, Mailbox::Other); }},
            {"OnSendSuccessCallback", Disposed::Works, false, [&](P&) { P::OnSendSuccessCallback(done); }},
            {"OnEraseSuccessCallback", Disposed::Works, false, [&](P&) { P::OnEraseSuccessCallback(done); }},
            {"OnStateChangedCallback", Disposed::Works, false,
                [](P&) { P::OnStateChangedCallback([](Mailbox::StateType) {}, Mailbox::Synced); }},
            {"OnMessagesReceivedCallback", Disposed::Works, true, [&](P&) { P::OnMessagesReceivedCallback(received, {}); }},
        });
    using M = Message;
    // The arguments run type, id, cursor, creator, sender, content, timestamp, custom fields, and
    // each getter row checks its own distinct value, such as "c-1" for the cursor and 5 for the
    // timestamp. Reading a text field is marked false, but passing text in, as SetId and GetCustom
    // with a key do, is marked true.
    ExpectMemberTable<M>("Message",
        [] { return std::make_unique<M>("note", "id-1", "c-1", "creator", "sender", "hello", 5, std::map<std::string, std::string> {{"k", "v"}}); },
        {
            {"constructor (content)", Disposed::Works, true, [](M&) { M made(std::string("hi")); }},
            {"copy constructor", Disposed::Unchecked, true, [](M& m) { M copy(m); }},
            {"constructor ()", Disposed::Works, false, [](M&) { M made; }},
            {"constructor (parts)", Disposed::Works, true, [](M&) { M made("t", "i", "c", "cr", "s", "x", 1, {{"a", "b"}}); }},
            {"GetMessageType", Disposed::Refused, false, [](M& m) { EXPECT_EQ("note", m.GetMessageType()); }},
            {"GetId", Disposed::Refused, false, [](M& m) { EXPECT_EQ("id-1", m.GetId()); }},
            {"GetCreatorId", Disposed::Refused, false, [](M& m) { EXPECT_EQ("creator", m.GetCreatorId()); }},
            {"GetSenderId", Disposed::Refused, false, [](M& m) { EXPECT_EQ("sender", m.GetSenderId()); }},
            {"GetCursor", Disposed::Refused, false, [](M& m) { EXPECT_EQ("c-1", m.GetCursor()); }},
            {"GetTimestamp", Disposed::Refused, false, [](M& m) { EXPECT_EQ(5u, m.GetTimestamp()); }},
            {"GetContent", Disposed::Refused, false, [](M& m) { EXPECT_EQ("hello", m.GetContent()); }},
            {"GetCustom (key)", Disposed::Refused, true, [](M& m) { EXPECT_EQ("v", m.GetCustom("k")); }},
            // Through the borrowed map's enumeration, whose reads check.
            {"GetCustom ()", Disposed::Refused, true, [](M& m) { EXPECT_EQ(1u, m.GetCustom().size()); }},
            {"SetId", Disposed::Refused, true, [](M& m) { m.SetId("id-2"); }},
        });
    session.Dispose();
}

// Covers the messaging client and the static steps that call back into script code. The record
// types these calls exchange have their own tables in the next test.
TEST_F(ProxyMemberTables, MessagingService)
{
    using P = Messaging;
    const IdentitySessionParameters parameters = ScriptParameters();
    Session session(parameters);
    // Actor, permissions and messages are built before the table starts. Several of their
    // constructors raise a pending failure themselves, so building them in a row could raise it
    // before the messaging member is reached.
    const Messaging::ActorHandle actor("room", "1");
    const Messaging::ActorPermissions permissions;
    const Message message("hello");
    const std::vector<Message> messages {message};
    // The callbacks are held in their named wrapper types, and one object serves many rows. They
    // are const and captured by reference, so a row can neither replace nor consume them.
    const Messaging::ErrorCallback onError([](Messaging::ErrorCode) {});
    const Messaging::MessageSentCallback onSent([](const Message&) {});
    const Messaging::MessagesSentCallback onAllSent([](const std::vector<Message>&) {});
    // GetServiceName is the one instance member marked false; the others take a record, a list or
    // a text. It expects "messaging" from a client built with the session alone, so that is the
    // default name, the same one the two-argument constructor row passes in.
    ExpectMemberTable<P>("Messaging", [&] { return std::make_unique<P>(session); },
        {
            {"constructor (session, name)", Disposed::Works, true, [&](P&) { P made(session, "messaging"); }},
            {"constructor (session)", Disposed::Works, true, [&](P&) { P made(session); }},
            {"GetServiceName", Disposed::Refused, false, [](P& p) { EXPECT_EQ("messaging", p.GetServiceName()); }},
            {"CreateActor", Disposed::Refused, true,
                [&](P& p) { p.CreateActor("room", permissions, "", Messaging::ActorCreatedCallback([](const Messaging::ActorHandle&) {}), onError); }},
            {"CreateActor (ttl)", Disposed::Refused, true, [&](P& p) { p.CreateActor("room", permissions, "", 60, 60); }},
            {"DeleteActor", Disposed::Refused, true,
                [&](P& p) { p.DeleteActor(actor, Messaging::ActorDeletedCallback([](const Messaging::ActorHandle&) {}), onError); }},
            {"QueryActor", Disposed::Refused, true,
                [&](P& p) { p.QueryActor(actor, Messaging::ActorQueriedCallback([](const Messaging::ActorInfo&) {}), onError); }},
            {"ModifyActorPermissions", Disposed::Refused, true,
                [&](P& p) { p.ModifyActorPermissions(actor, permissions, "", Messaging::ActorPermissionsModifiedCallback([] {}), onError); }},
            {"Tell", Disposed::Refused, true, [&](P& p) { p.Tell(actor, message, onSent, onError); }},
            {"Tell (list)", Disposed::Refused, true, [&](P& p) { p.Tell(actor, messages, onAllSent, onError); }},
            {"Ask", Disposed::Refused, true,
                [&](P& p) { p.Ask(actor, message, onSent, Messaging::MessageResponseReceivedCallback([](const Message&) {}), onError); }},
            {"Ask (list)", Disposed::Refused, true, [&](P& p) {
                 // The list form of Ask needs both of its callbacks in list form: onAllSent for
                 // the messages that went out and this one for the answers. The single form above
                 // takes the callbacks for one message.
                 p.Ask(actor, messages, onAllSent, Messaging::MessageResponsesReceivedCallback([](const std::vector<Message>&) {}), onError);
             }},
            {"DeleteMessage", Disposed::Refused, true, [&](P& p) { p.DeleteMessage(actor, "message-1", Messaging::MessageDeletedCallback([] {}), onError); }},
            {"Fetch", Disposed::Refused, true, [&](P& p) {
                 p.Fetch(actor, "", Messaging::Forward, 5, Messaging::MessageFetchedCallback([](const std::vector<Message>&) {}), onError);
             }},
            {"FetchMany", Disposed::Refused, true, [&](P& p) {
                 // The batch form takes a list of requests, each with its own actor, direction and
                 // amount, and answers with one list of responses. The request here matches the
                 // arguments of the single Fetch above.
                 p.FetchMany({Messaging::FetchRequest(actor, "", Messaging::Forward, 5)},
                     Messaging::MessagesFetchedCallback([](const std::vector<Messaging::FetchResponse>&) {}), onError);
             }},
            // The invoke steps: those handing on a record or a list raise a pending failure first.
            {"OnMessageSentCallback", Disposed::Works, true, [&](P&) { P::OnMessageSentCallback(onSent, message); }},
            {"OnMessageFetchedCallback", Disposed::Works, true, [&](P&) { P::OnMessageFetchedCallback(Messaging::MessageFetchedCallback([](const std::vector<Message>&) {}), messages); }},
            {"OnActorDeletedCallback", Disposed::Works, true, [&](P&) { P::OnActorDeletedCallback(Messaging::ActorDeletedCallback([](const Messaging::ActorHandle&) {}), actor); }},
            {"OnMessagesFetchedCallback", Disposed::Works, true, [&](P&) {
                 // The response list is empty, yet the row is marked true: the raise does not
                 // depend on there being a response to hand on.
                 P::OnMessagesFetchedCallback(Messaging::MessagesFetchedCallback([](const std::vector<Messaging::FetchResponse>&) {}), {});
             }},
            {"OnMessageResponseReceivedCallback", Disposed::Works, true, [&](P&) {
                 P::OnMessageResponseReceivedCallback(Messaging::MessageResponseReceivedCallback([](const Message&) {}), message);
             }},
            {"OnMessageResponsesReceivedCallback", Disposed::Works, true, [&](P&) {
                 P::OnMessageResponsesReceivedCallback(
                     Messaging::MessageResponsesReceivedCallback([](const std::vector<Message>&) {}), messages);
             }},
            {"OnMessagesSentCallback", Disposed::Works, true, [&](P&) { P::OnMessagesSentCallback(onAllSent, messages); }},
            {"OnActorPermissionsModifiedCallback", Disposed::Works, false, [](P&) { P::OnActorPermissionsModifiedCallback(Messaging::ActorPermissionsModifiedCallback([] {})); }},
            {"OnActorQueriedCallback", Disposed::Works, true, [](P&) {
                 // ActorInfo's default constructor is listed as not raising, so a failure left
                 // pending passes it and is raised by the callback step, as the row expects.
                 P::OnActorQueriedCallback(Messaging::ActorQueriedCallback([](const Messaging::ActorInfo&) {}), Messaging::ActorInfo());
             }},
            {"OnActorCreatedCallback", Disposed::Works, true, [&](P&) { P::OnActorCreatedCallback(Messaging::ActorCreatedCallback([](const Messaging::ActorHandle&) {}), actor); }},
            {"OnErrorCallback", Disposed::Works, false, [&](P&) { P::OnErrorCallback(onError, Messaging::Other); }},
            {"OnMessageDeletedCallback", Disposed::Works, false, [](P&) { P::OnMessageDeletedCallback(Messaging::MessageDeletedCallback([] {})); }},
        });
    // The messaging proxies, like the other services, are built on this session and take requests
    // through it, so it is disposed once the table is done and not before.
    session.Dispose();
}

// Covers the five record types used by messaging. They are built from plain values and from each
// other, with no session, so the test has nothing to dispose.
TEST_F(ProxyMemberTables, MessagingRecords)
{
    using H = Messaging::ActorHandle;
    // SetId takes text and is marked true; GetId and GetActorType read and are marked false. GetId
    // is not compared with a value, so its row holds whether or not the id was changed.
    ExpectMemberTable<H>("ActorHandle", [] { return std::make_unique<H>("room", "1"); },
        {
            {"constructor ()", Disposed::Works, false, [](H&) { H made; }},
            {"constructor (type, id)", Disposed::Works, true, [](H&) { H made("room", "2"); }},
            {"constructor (type)", Disposed::Works, true, [](H&) { H made(std::string("room")); }},
            {"copy constructor", Disposed::Unchecked, true, [](H& h) { H copy(h); }},
            {"GetActorType", Disposed::Refused, false, [](H& h) { EXPECT_EQ("room", h.GetActorType()); }},
            {"SetId", Disposed::Refused, true, [](H& h) { h.SetId("3"); }},
            {"GetId", Disposed::Refused, false, [](H& h) { h.GetId(); }},
        });
    using A = Messaging::ActorPermissions;
    // Both ways of changing a permission take an account name and raise a pending failure.
    // GetPermissions reads the stored map and is marked false, unlike the member of the same name
    // on ActorInfo, which makes a copy.
    ExpectMemberTable<A>("ActorPermissions", [] { return std::make_unique<A>(); },
        {
            {"constructor ()", Disposed::Works, false, [](A&) { A made; }},
            {"copy constructor", Disposed::Unchecked, true, [](A& a) { A copy(a); }},
            {"SetPermission", Disposed::Refused, true, [](A& a) { a.SetPermission("rival", Messaging::Read); }},
            {"RemovePermission", Disposed::Refused, true, [](A& a) { a.RemovePermission("rival"); }},
            {"GetPermissions", Disposed::Refused, false, [](A& a) { a.GetPermissions(); }},
        });
    // Declared after its own type has been tabled, since it is only an input to the ActorInfo
    // table below, for both the factory and the constructor row.
    const A permissions;
    using I = Messaging::ActorInfo;
    // Relations and properties get one entry each, under different keys, so both size checks
    // expect 1. The message count goes in as 4 and must come back as 4, and the metadata as
    // "meta". The maps need their full type here because make_unique cannot take braced lists.
    ExpectMemberTable<I>("ActorInfo", [&] { return std::make_unique<I>("owner", std::map<std::string, std::string> {{"r", "1"}},
                                                std::map<std::string, std::string> {{"p", "2"}}, permissions, "meta", 4); },
        {
            {"constructor ()", Disposed::Works, false, [](I&) { I made; }},
            {"constructor (parts)", Disposed::Works, true, [&](I&) { I made("o", {}, {}, permissions, "", 0); }},
            {"copy constructor", Disposed::Unchecked, true, [](I& i) { I copy(i); }},
            {"GetOwnerAccountId", Disposed::Refused, false, [](I& i) { EXPECT_EQ("owner", i.GetOwnerAccountId()); }},
            {"GetRelations", Disposed::Refused, true, [](I& i) { EXPECT_EQ(1u, i.GetRelations().size()); }},
            {"GetProperties", Disposed::Refused, true, [](I& i) { EXPECT_EQ(1u, i.GetProperties().size()); }},
            // The records inside another come out as owning copies, through the copy constructor.
            {"GetPermissions", Disposed::Refused, true, [](I& i) { i.GetPermissions(); }},
            {"GetMetadata", Disposed::Refused, false, [](I& i) { EXPECT_EQ("meta", i.GetMetadata()); }},
            {"GetMessageCount", Disposed::Refused, false, [](I& i) { EXPECT_EQ(4, i.GetMessageCount()); }},
        });
    const Messaging::ActorHandle actor("room", "1");
    using R = Messaging::FetchRequest;
    // Backward and 3 are used for the tested request, while the constructor row uses Forward and
    // 1. GetActorHandle is marked true, as it returns a copy of the handle; its id must still be
    // "1".
    ExpectMemberTable<R>("FetchRequest", [&] { return std::make_unique<R>(actor, "c", Messaging::Backward, 3); },
        {
            {"constructor", Disposed::Works, true, [&](R&) { R made(actor, "", Messaging::Forward, 1); }},
            {"copy constructor", Disposed::Unchecked, true, [](R& r) { R copy(r); }},
            {"GetActorHandle", Disposed::Refused, true, [](R& r) { EXPECT_EQ("1", r.GetActorHandle().GetId()); }},
            {"GetCursor", Disposed::Refused, false, [](R& r) { EXPECT_EQ("c", r.GetCursor()); }},
            {"GetDirection", Disposed::Refused, false, [](R& r) { EXPECT_EQ(Messaging::Backward, r.GetDirection()); }},
            {"GetAmount", Disposed::Refused, false, [](R& r) { EXPECT_EQ(3u, r.GetAmount()); }},
        });
    using F = Messaging::FetchResponse;
    // The response holds one message, so GetMessages must have size 1. An error text can sit next
    // to messages in the same record: "none" is read back as it was given.
    ExpectMemberTable<F>("FetchResponse", [&] { return std::make_unique<F>(actor, std::vector<Message> {Message("m")}, "none"); },
        {
            {"constructor", Disposed::Works, true, [&](F&) { F made(actor, {}, ""); }},
            {"copy constructor", Disposed::Unchecked, true, [](F& f) { F copy(f); }},
            {"GetActorHandle", Disposed::Refused, true, [](F& f) { f.GetActorHandle(); }},
            // Through the borrowed list's enumeration, whose element reads check.
            {"GetMessages", Disposed::Refused, true, [](F& f) { EXPECT_EQ(1u, f.GetMessages().size()); }},
            {"GetErrorMessage", Disposed::Refused, false, [](F& f) { EXPECT_EQ("none", f.GetErrorMessage()); }},
        });
}

// A strict list makes the disposed check in every member, its constant properties included; a
// plain one answers those without it.
TEST_F(ProxyMemberTables, StrictAndPlainLists)
{
    using L = LeaderboardScores;
    // Added twice below, so the list holds two equal entries; adding a score does not merge
    // duplicates, and the Count row expects 2.
    const Leaderboard::Score score("level-1", "player");
    // Two entries are the least these rows need. getitemcopy(1) reads the second one, Insert(1)
    // puts a score between them, and Reverse(0, 2) covers both. The rows after Clear need those
    // entries as well, so the table relies on a row not seeing changes made by an earlier one.
    auto scores = [&] {
        auto list = std::make_unique<L>();
        list->Add(score);
        list->Add(score);
        return list;
    };
    // Taking only numbers does not settle the pending flag. RemoveAt(0), RemoveRange(0, 1),
    // Reverse(0, 2) and the capacity constructor are marked true, while SetCapacity(8) and Reverse
    // without a range are marked false. Repeat is static and ignores the tested list, so it is
    // marked Works.
    ExpectMemberTable<L>("LeaderboardScores", scores,
        {
            {"constructor ()", Disposed::Works, false, [](L&) { L made; }},
            {"constructor (other)", Disposed::Unchecked, true, [](L& l) { L copy(&l); }},
            {"constructor (capacity)", Disposed::Works, true, [](L&) { L made(4); }},
            {"IsFixedSize", Disposed::Refused, false, [](L& l) { EXPECT_FALSE(l.IsFixedSize()); }},
            {"IsReadOnly", Disposed::Refused, false, [](L& l) { EXPECT_FALSE(l.IsReadOnly()); }},
            {"IsSynchronized", Disposed::Refused, false, [](L& l) { EXPECT_FALSE(l.IsSynchronized()); }},
            {"indexer get", Disposed::Refused, true, [](L& l) { l.Get(0); }},
            {"indexer set", Disposed::Refused, true, [&](L& l) { l.Set(0, score); }},
            {"Capacity get", Disposed::Refused, false, [](L& l) { l.GetCapacity(); }},
            {"Capacity set", Disposed::Refused, false, [](L& l) { l.SetCapacity(8); }},
            {"Count", Disposed::Refused, false, [](L& l) { EXPECT_EQ(2, l.Count()); }},
            {"CopyTo", Disposed::Refused, true, [](L& l) {
                 // Sized to match the two entries in the list, so there is a place for each copy.
                 // The default score constructor used to fill it does not raise, which leaves a
                 // pending failure for CopyTo.
                 std::vector<Leaderboard::Score> copies(2);
                 l.CopyTo(&copies);
             }},
            {"GetEnumerator", Disposed::Refused, false, [](L& l) { l.GetEnumerator(); }},
            {"Clear", Disposed::Refused, false, [](L& l) { l.Clear(); }},
            {"Add", Disposed::Refused, true, [&](L& l) { l.Add(score); }},
            {"getitemcopy", Disposed::Refused, true, [](L& l) { l.getitemcopy(1); }},
            {"AddRange", Disposed::Refused, true, [&](L& l) {
                 // An empty list is enough, because the checks are tested and not the copying. Its
                 // default constructor is listed as not raising, so a pending failure is still
                 // there when AddRange is entered.
                 const L more;
                 l.AddRange(&more);
             }},
            {"GetRange", Disposed::Refused, true, [](L& l) { l.GetRange(0, 1); }},
            {"Insert", Disposed::Refused, true, [&](L& l) { l.Insert(1, score); }},
            {"InsertRange", Disposed::Refused, true, [&](L& l) {
                 // Same arrangement as for AddRange: an empty source, made by a constructor that
                 // does not raise. Index 0 is valid for a list of two.
                 const L more;
                 l.InsertRange(0, &more);
             }},
            {"RemoveAt", Disposed::Refused, true, [](L& l) { l.RemoveAt(0); }},
            {"RemoveRange", Disposed::Refused, true, [](L& l) { l.RemoveRange(0, 1); }},
            {"Repeat", Disposed::Works, true, [&](L&) { L::Repeat(score, 2); }},
            {"Reverse ()", Disposed::Refused, false, [](L& l) { l.Reverse(); }},
            {"Reverse (range)", Disposed::Refused, true, [](L& l) { l.Reverse(0, 2); }},
            {"SetRange", Disposed::Refused, true, [&](L& l) {
                 // One replacement score at index 0 covers positions 0 to 0 and so fits inside the
                 // two entries of the tested list.
                 L one;
                 one.Add(score);
                 l.SetRange(0, &one);
             }},
        });
    using G = GameLogItems;
    const GameLogs::Item item("crash", "log.txt", "text/plain", {'o'});
    // The plain list. Its three constant properties do use the tested proxy, yet are marked Works,
    // where the strict list above has Refused for the same names. The rows after them show that
    // Count, Add, the indexer and Clear are refused here too.
    ExpectMemberTable<G>("GameLogItems", [&] {
        // A single item is enough for the rows: Count expects 1 and the indexer reads position 0.
        auto list = std::make_unique<G>();
        list->Add(item);
        return list;
    },
        {
            {"IsFixedSize", Disposed::Works, false, [](G& g) { EXPECT_FALSE(g.IsFixedSize()); }},
            {"IsReadOnly", Disposed::Works, false, [](G& g) { EXPECT_FALSE(g.IsReadOnly()); }},
            {"IsSynchronized", Disposed::Works, false, [](G& g) { EXPECT_FALSE(g.IsSynchronized()); }},
            {"Count", Disposed::Refused, false, [](G& g) { EXPECT_EQ(1, g.Count()); }},
            {"indexer get", Disposed::Refused, true, [](G& g) { g.Get(0); }},
            {"Add", Disposed::Refused, true, [&](G& g) { g.Add(item); }},
            {"Clear", Disposed::Refused, false, [](G& g) { g.Clear(); }},
        });
}

// The network dictionary asks for and removes its keys without the pending check; the others check.
TEST_F(ProxyMemberTables, Dictionaries)
{
    using N = NetworkProviderDict;
    // Keys 0 and 4 give Count 2 and the key list {0, 4}, which stands in extra brackets so that
    // the macro does not split it at its comma. The Add row takes key 3, or 1 if 3 is already
    // there, so a second run on the same map does not meet a duplicate. The ContainsKey call
    // inside it does not raise, which leaves a pending failure for Add.
    ExpectMemberTable<N>("NetworkProviderDict", [] {
        auto map = std::make_unique<N>();
        map->Add(0, "f-1");
        map->Add(4, "g-1");
        return map;
    },
        {
            {"constructor ()", Disposed::Works, false, [](N&) { N made; }},
            {"copy constructor", Disposed::Unchecked, true, [](N& n) { N copy(&n); }},
            {"indexer get", Disposed::Refused, true, [](N& n) { EXPECT_EQ("f-1", n.Get(0)); }},
            {"indexer set", Disposed::Refused, true, [](N& n) { n.Set(2, "d-1"); }},
            {"Count", Disposed::Refused, false, [](N& n) { EXPECT_EQ(2, n.Count()); }},
            {"Keys", Disposed::Refused, false, [](N& n) { EXPECT_EQ((std::vector<std::int32_t> {0, 4}), n.Keys()); }},
            {"ContainsKey", Disposed::Refused, false, [](N& n) { EXPECT_TRUE(n.ContainsKey(4)); }},
            {"Remove", Disposed::Refused, false, [](N& n) { n.Remove(4); }},
            {"Add", Disposed::Refused, true, [](N& n) { n.Add(n.ContainsKey(3) ? 1 : 3, "z-1"); }},
            {"empty", Disposed::Refused, false, [](N& n) { EXPECT_FALSE(n.empty()); }},
            {"Clear", Disposed::Refused, false, [](N& n) { n.Clear(); }},
        });
    using M = MessagingActorPermissionsDict;
    // With text keys, ContainsKey and Remove are marked true, where the number-keyed dictionary
    // above has false. The Add row makes its key from the current count: "friend-1" while there is
    // one entry, then "friend-2", so repeated runs on one map use new keys. Count does not raise,
    // so the pending failure is left for Add.
    ExpectMemberTable<M>("MessagingActorPermissionsDict", [] {
        auto map = std::make_unique<M>();
        map->Add("rival", 3);
        return map;
    },
        {
            {"indexer get", Disposed::Refused, true, [](M& m) { EXPECT_EQ(3, m.Get("rival")); }},
            {"ContainsKey", Disposed::Refused, true, [](M& m) { EXPECT_TRUE(m.ContainsKey("rival")); }},
            {"Remove", Disposed::Refused, true, [](M& m) { m.Remove("rival"); }},
            {"Add", Disposed::Refused, true, [](M& m) { m.Add("friend-" + std::to_string(m.Count()), 1); }},
            {"Count", Disposed::Refused, false, [](M& m) { EXPECT_EQ(1, m.Count()); }},
        });
}
}
}
