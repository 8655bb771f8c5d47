/*
 * Drives the Session and migration proxies the way a script would, over a fixture that supplies
 * connection parameters, a local backend and a pump for the SDK's answers. A typical test starts a
 * call, checks that its callbacks are registered, pumps until an answer lands in a local recorder,
 * then pumps a little longer so that a second answer would be caught. The count of pending
 * callbacks is the common measure of release: it should return to zero after an answer, a refusal
 * or a Dispose. Native lifetime is observed from outside the proxies, through shared or weak
 * references and through views that outlive them.
 */
#include "Scripts/Binding/session/Session.h"

#include "Scripts/Binding/engagement/Analytics.h"
#include "Scripts/Binding/session/IdentityToSessionMigration.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/commerce/Payment.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/storage/Storage.h"
#include "Scripts/Binding/SwigTools.h"
#include "Scripts/Binding/Variant.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/binding/SessionWrappers.h"
#include "mln/session/AccessToken.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/Player.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
using SessionProxy = mln::testing::CloudFixture;

// What the callbacks of one call heard.
struct Heard
{
    // Counted instead of flagged, so a call that succeeds twice shows up as 2.
    int successes = 0;
    // The codes stay in order of arrival, which lets a test compare the number and the kind of
    // failures in one go.
    std::vector<std::int32_t> errors;
    Session::SuccessCallback Success()
    {
        // The lambda holds the address of this recorder, so the recorder must neither move nor go
        // out of scope while a call that was given it can still answer.
        return [this] { ++successes; };
    }
    Session::ErrorCallback Error()
    {
        // ErrorCode is an unscoped enum over int32_t, so it converts to the stored integer without
        // a cast.
        return [this](Session::ErrorCode code) { errors.push_back(code); };
    }
    // Adds both outcomes: 0 means silence, 1 a single answer, and 2 either a repeated answer or
    // one through both callbacks.
    int Answers() const { return successes + static_cast<int>(errors.size()); }
};

// Each sign-in call answers its own callbacks once, through one of its two, and its callbacks go
// with the answer.
TEST_F(SessionProxy, EachSignInCallAnswersOnceThroughOneOfItsCallbacks)
{
    // The check before sign-in gives the later one its meaning: the restorable session found after
    // RegisterPlayer comes from that call and not from an earlier run.
    EXPECT_FALSE(Session::HasRestorableSession());
    Session first(Parameters());
    Heard registered;
    first.RegisterPlayer(registered.Success(), registered.Error());
    // Read before any pumping, while the call still waits. Its success and error callbacks form
    // one group, so the count is 1 and not 2.
    EXPECT_EQ(1u, first.PendingCallbackCount());
    // An ASSERT, because the account and token reads further down need a signed-in session.
    ASSERT_TRUE(PumpUntil([&] { return registered.Answers() > 0; }));
    EXPECT_EQ(1, registered.successes);
    EXPECT_TRUE(registered.errors.empty());
    EXPECT_EQ(0u, first.PendingCallbackCount());
    ASSERT_FALSE(first.GetAccountId().empty());
    EXPECT_EQ(first.GetAccountId(), first.PlayerId());
    // The qualified call bypasses Session's own method and reads through the base class, so both
    // routes to the native session must give the same text.
    EXPECT_EQ(first.GetAccountId(), first.IdentitySessionBase::GetAccountId());
    EXPECT_EQ(first.GetAccessTokenString(), first.IdentitySessionBase::GetAccessTokenString());
    EXPECT_TRUE(Session::HasRestorableSession());

    // Kept as a string of its own; the "token" case captures it by reference and uses it inside
    // the loop, while this test's scope is still open.
    const std::string token = first.GetRefreshToken();
    const struct
    {
        const char* name;
        // Takes the session and the recorder as arguments because the loop makes new ones for
        // every case, after this table has been built.
        std::function<void(Session&, Heard&)> restore;
        bool succeeds;
    } cases[] = {
        {"stored", [](Session& session, Heard& heard) { session.Restore(heard.Success(), heard.Error()); }, true},
        {"token", [&](Session& session, Heard& heard) { session.Restore(token, heard.Success(), heard.Error()); }, true},
        {"unknown token",
            [](Session& session, Heard& heard) { session.Restore("no-such-token", heard.Success(), heard.Error()); }, false},
    };
    for (const auto& item : cases)
    {
        // A new proxy for every case, so an account id found in it comes from that case's restore
        // and not from the one before.
        Session second(Parameters());
        Heard restored;
        item.restore(second, restored);
        ASSERT_TRUE(PumpUntil([&] { return restored.Answers() > 0; })) << item.name;
        // The wait above ends at the first answer. These 50 ms give a second one time to arrive;
        // without them a call that answers twice could pass the counts below.
        PumpFor(std::chrono::milliseconds(50));
        // Together with the next line this asks for exactly one answer on the right side: 1
        // success and 0 errors for a good token, 0 and 1 for the unknown one.
        EXPECT_EQ(item.succeeds ? 1 : 0, restored.successes) << item.name;
        EXPECT_EQ(item.succeeds ? 0u : 1u, restored.errors.size()) << item.name;
        EXPECT_EQ(0u, second.PendingCallbackCount()) << item.name;
        if (item.succeeds)
        {
            EXPECT_EQ(first.GetAccountId(), second.GetAccountId()) << item.name;
        }
    }
}

// A callback that throws stops there: the exception goes no further towards the SDK and the
// call's callbacks are released all the same.
TEST_F(SessionProxy, AThrowingCallbackIsContainedAndItsCallIsReleased)
{
    Session session(Parameters());
    // Shared by both sessions of this test and by both callbacks of each call, so it runs from 0
    // to 1 for the registration and to 2 for the failed restore.
    int calls = 0;
    session.RegisterPlayer(
        [&] {
            // Counted before the throw, since nothing after the throw runs and the wait below
            // depends on the count.
            ++calls;
            throw std::runtime_error("script failure");
        },
        [&](Session::ErrorCode) { ++calls; });
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(0u, session.PendingCallbackCount());

    // The same rule on the error path: an unknown token leads to the error callback, which throws
    // in its turn.
    Session elsewhere(Parameters());
    elsewhere.Restore(
        "no-such-token", [&] { ++calls; },
        [&](Session::ErrorCode) {
            ++calls;
            throw std::runtime_error("script failure");
        });
    // Waits for more than 1 because the registration has already brought the counter to 1.
    ASSERT_TRUE(PumpUntil([&] { return calls > 1; }));
    PumpFor(std::chrono::milliseconds(50));
    // Exactly 2: if the exception made the proxy try the other callback or repeat this one, the
    // counter would reach 3.
    EXPECT_EQ(2, calls);
    EXPECT_EQ(0u, elsewhere.PendingCallbackCount());
}

// Disposing forgets every waiting call at once, refuses every later use, and leaves the native
// session to whoever else shares it.
TEST_F(SessionProxy, DisposeForgetsWaitingCallsRefusesLaterUseAndKeepsSharedOwners)
{
    // On the heap so that the test can destroy the proxy at a moment of its choosing, after a
    // second Dispose.
    auto session = std::make_unique<Session>(Parameters());
    Heard heard;
    session->RegisterPlayer(heard.Success(), heard.Error());
    session->Attach([&] {
        // A token request is counted as a success here, so the single check on Answers covers the
        // provider as well as the callbacks.
        ++heard.successes;
        return std::string("{}");
    },
        heard.Error());
    // A second owner taken before Dispose. It keeps the native session alive afterwards, which
    // makes the proxy's release of its references measurable.
    const std::shared_ptr<mln::IdentitySessionBase> shared = session->Identity();
    ASSERT_NE(nullptr, shared);
    session->Dispose();
    // Read with no pumping in between: Dispose itself drops the waiting groups and doesn't leave
    // them for a later answer to clear.
    EXPECT_EQ(0u, session->PendingCallbackCount());
    EXPECT_EQ(nullptr, session->get_SharedPtr());
    EXPECT_EQ(nullptr, session->get_SessionSharedPtr());
    EXPECT_EQ(nullptr, Session::GetNativePtr(session.get()));
    // Long enough for the registration and the token request started above to come back, had
    // anything still been connected to them.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, heard.Answers()) << "nothing answers a disposed session, nor asks it for a token";
    // The one remaining reference is the local variable. The proxy holds the session both through
    // its base and through its own holder, so a count of 2 would mean that one of them was kept.
    EXPECT_EQ(1, shared.use_count()) << "the proxy let go of both its references";
    EXPECT_NO_THROW(shared->getAccountId());

    // Mixes plain reads with calls that take callbacks. The latter matter for the count after the
    // loop, since a call that registered its group before noticing the disposal would leave it
    // behind.
    const std::vector<std::function<void()>> uses = {
        [&] { session->GetAccountId(); },
        [&] { session->GetRefreshToken(); },
        [&] { session->GetSessionId(); },
        [&] { session->GetParams(); },
        [&] { session->UpdateAccessToken(); },
        [&] { session->RegisterPlayer(heard.Success(), heard.Error()); },
        [&] { session->Restore(heard.Success(), heard.Error()); },
        [&] { session->Attach(nullptr, heard.Error()); },
    };
    for (size_t index = 0; index < uses.size(); ++index)
        EXPECT_THROW(uses[index](), ObjectDisposedError) << index;
    EXPECT_EQ(0u, session->PendingCallbackCount());
    // Dispose must be repeatable, and the destructor run by the reset must also cope with a proxy
    // that has nothing left to release.
    session->Dispose();
    session.reset();
}

// A session the script drops inside one of its own answers goes without harm.
TEST_F(SessionProxy, ASessionDroppedInsideItsOwnAnswerGoesCleanly)
{
    auto session = std::make_unique<Session>(Parameters());
    bool answered = false;
    session->RegisterPlayer(
        [&] {
            // Set before the reset: destroying the session may take this closure with it, so no
            // capture is read afterwards.
            answered = true;
            session.reset();
        },
        [&](Session::ErrorCode) {
            answered = true;
            session.reset();
        });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    // Keeps the updates running after the drop, so work still queued for the destroyed session
    // would get its chance to touch it.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(nullptr, session);
}

// A session whose proxy was its only owner goes with it, also while its calls are on their way.
TEST_F(SessionProxy, ASessionGoneWithCallsOnTheirWayHearsNothingOfThem)
{
    // Declared outside the block so that it outlives the session; a late answer would then be
    // counted instead of writing to a dead recorder.
    Heard heard;
    {
        // Nothing is pumped inside this block, so the destructor runs while the three calls below
        // are still unanswered.
        Session session(Parameters());
        session.RegisterPlayer(heard.Success(), heard.Error());
        session.Restore("no-such-token", heard.Success(), heard.Error());
        session.UpdateAccessToken([&](AccessToken) { ++heard.successes; }, heard.Error());
    }
    // The registration, the restore and the renewal would have answered within this time if the
    // session were still there.
    PumpFor(std::chrono::milliseconds(400));
    EXPECT_EQ(0, heard.Answers());
}

// A signed-in session's query, and a session gone while its query is on its way.
TEST_F(SessionProxy, FindPlayersAnswersWithPlayersOfTheCallersOwn)
{
    // The first round lets the query finish; the second destroys the session between the query and
    // its answer.
    for (const bool dropped : {false, true})
    {
        auto session = std::make_unique<Session>(Parameters());
        Heard registered;
        session->RegisterPlayer(registered.Success(), registered.Error());
        ASSERT_TRUE(PumpUntil([&] { return registered.Answers() > 0; }));
        ASSERT_EQ(1, registered.successes);
        // A copy of the id, which stays usable when the second round resets the session.
        const std::string own = session->GetAccountId();
        Session::Players found;
        Heard heard;
        session->FindPlayers(
            Session::Id, {own, "nobody"}, [&](const Session::Players& players) {
                ++heard.successes;
                // The dictionary passed in belongs to the callback, so it is copied out to be
                // examined after the answer is over.
                found = players;
            },
            heard.Error());
        if (dropped)
            session.reset();
        // In the dropped round the condition is expected to stay false, so the full 400 ms pass;
        // otherwise the wait ends at the answer, with 5000 ms as its limit. The result is ignored
        // because the next line judges both rounds.
        PumpUntil([&] { return heard.Answers() > 0; }, std::chrono::milliseconds(dropped ? 400 : 5000));
        EXPECT_EQ(dropped ? 0 : 1, heard.Answers()) << dropped;
        if (!dropped)
        {
            // Two ids were asked for and one is known: "nobody" gets no entry at all, not an empty
            // player.
            EXPECT_EQ(1u, found.size());
            ASSERT_EQ(1u, found.count(own));
            EXPECT_EQ(own, found.at(own).GetPlayerId()) << "the found player is the proxy of the account asked for";
            // No account found is an answer too: an empty dictionary.
            Heard none;
            // Starts with an entry on purpose. Being empty afterwards proves that the callback
            // assigned an empty dictionary, which a map empty from the start could not show.
            Session::Players nothing {{"stale", found.at(own)}};
            session->FindPlayers(
                Session::Id, {"nobody"}, [&](const Session::Players& players) {
                    ++none.successes;
                    nothing = players;
                },
                none.Error());
            ASSERT_TRUE(PumpUntil([&] { return none.Answers() > 0; }));
            EXPECT_EQ(1, none.successes);
            EXPECT_TRUE(nothing.empty());
        }
    }
}

// Only the provider of the last Attach is asked; without one the session gets an empty token.
TEST_F(SessionProxy, OnlyTheLastAttachedProviderIsAsked)
{
    struct Case
    {
        bool withProvider;
        // How often the second provider should have been asked; 0 in the case where the second
        // Attach passes none.
        int askedOfLast;
    };
    for (const Case& item : {Case {true, 1}, Case {false, 0}})
    {
        Session session(Parameters());
        int askedOfFirst = 0;
        int askedOfLast = 0;
        Heard heard;
        session.Attach([&] {
            ++askedOfFirst;
            // Text that can't be read as a token makes the request end in an error, and that error
            // tells the test that the request has run its course.
            return std::string("not json");
        },
            heard.Error());
        ASSERT_TRUE(PumpUntil([&] { return heard.errors.size() >= 1; })) << item.withProvider;
        EXPECT_EQ(1, askedOfFirst) << item.withProvider;
        // Left empty in the second case; an empty std::function passed to Attach stands for having
        // no provider.
        Session::TokenRequestCallback last;
        if (item.withProvider)
            last = [&] {
                ++askedOfLast;
                return std::string("not json");
            };
        session.Attach(last, heard.Error());
        // The recorder already holds the error of the first Attach, so the second one is over when
        // there are 2. That holds without a provider too, because the empty token also ends in an
        // error.
        ASSERT_TRUE(PumpUntil([&] { return heard.errors.size() >= 2; })) << item.withProvider;
        // Still 1 after the second round: the replaced provider was not consulted again.
        EXPECT_EQ(1, askedOfFirst) << item.withProvider;
        EXPECT_EQ(item.askedOfLast, askedOfLast) << item.withProvider;
        // The unreadable tokens are the SDK's bad request.
        EXPECT_EQ((std::vector<std::int32_t> {Session::BadRequest, Session::BadRequest}), heard.errors);
        // Both attachments have ended by now, and an attached provider is not counted among the
        // waiting calls.
        EXPECT_EQ(0u, session.PendingCallbackCount());
    }
}

// A token request whose handle names something other than a provider asks nothing of it, and the
// session gets an empty token.
TEST_F(SessionProxy, ATokenRequestWithAHandleOfAnotherKindAsksNothing)
{
    Session session(Parameters());
    // A live handle in the same table, but it refers to an int. The lookup succeeds, so it is the
    // check on the kind of entry that has to stop the request.
    const std::uintptr_t foreign = MlnSdkCallbackTable::Register(std::make_shared<int>(7));
    // Calls the export directly with the session's native pointer and the foreign handle, which
    // brings about a mismatch that ordinary use of the proxy would not produce.
    const std::string token = MlnSdkPInvoke::TakeText(
        _Mln_Session_OnAttachedTokenUpdateRequestedCallback(Session::GetNativePtr(&session), MlnSdkCallbackTable::AsHandle(foreign)));
    EXPECT_EQ("", token);
    EXPECT_TRUE(Logged("An answer came with the handle of another kind of request"));
    // Tells the two paths apart: the mismatch was recognised beforehand, not discovered by calling
    // something that then threw.
    EXPECT_FALSE(Logged("A script callback failed"));
    // The test registered this entry itself, so no answer will release it. The table is shared,
    // and another test here expects its total count to be 0.
    MlnSdkCallbackTable::Erase(foreign);
}

// The session's own records come as copies of the caller's own.
TEST_F(SessionProxy, TokensAndParametersAreTheCallersOwnCopies)
{
    Session session(Parameters());
    Heard registered;
    session.RegisterPlayer(registered.Success(), registered.Error());
    ASSERT_TRUE(PumpUntil([&] { return registered.Answers() > 0; }));
    ASSERT_EQ(1, registered.successes);

    IdentitySessionParameters parameters = session.GetParams();
    EXPECT_EQ(Parameters().ServerUrl, parameters.get_ServerUrl());
    parameters.set_ServerUrl("http://elsewhere");
    EXPECT_EQ(Parameters().ServerUrl, session.GetParams().get_ServerUrl());
    // The environment is worked out from the parameters, so equal results show that a trip through
    // the session keeps what it depends on.
    EXPECT_EQ(Session::GetEnvironment(Parameters()), Session::GetEnvironment(session.GetParams()));
    // The base's view reads the session's own record; disposing a view deletes nothing.
    IdentitySessionParameters view = session.IdentitySessionBase::GetParams();
    view.Dispose();
    // Asks the base for a second view after the first was disposed; the right ClientId shows that
    // the record behind both is intact.
    EXPECT_EQ(Parameters().ClientId, session.IdentitySessionBase::GetParams().get_ClientId());

    // Each read of the token is an owning token of its own: disposing one leaves the other.
    AccessToken token = session.GetAccessToken();
    // Taken before the first token is disposed, so that the two exist side by side and one can be
    // shown to survive the other.
    AccessToken again = session.GetAccessToken();
    EXPECT_EQ(session.GetAccessTokenString(), token.GetToken());
    EXPECT_FALSE(token.IsExpired());
    EXPECT_GT(token.ExpiresInMillis(), 0);
    // From here the first token refuses reads while the second still returns the session's text.
    // Shared ownership of one native token would break the second.
    token.Dispose();
    EXPECT_THROW(token.GetToken(), ObjectDisposedError);
    EXPECT_EQ(session.GetAccessTokenString(), again.GetToken());

    // The renewed token is the callback's to keep after the answer, and to dispose.
    std::unique_ptr<AccessToken> renewed;
    // Used for failures alone; a success is recognised by the pointer above being set.
    Heard failed;
    // The token arrives by value and is moved to the heap, which lets it stay valid after the
    // callback returns. A null pointer means that no answer has come yet.
    session.UpdateAccessToken([&](AccessToken given) { renewed = std::make_unique<AccessToken>(std::move(given)); }, failed.Error());
    // Also ends on a failure, so a refused renewal is reported by the next assertion at once
    // instead of after the full wait.
    ASSERT_TRUE(PumpUntil([&] { return renewed != nullptr || !failed.errors.empty(); }));
    ASSERT_NE(nullptr, renewed);
    // Lets a few more updates go by, so the reads below prove that the token doesn't depend on the
    // answer that delivered it.
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(renewed->GetToken().empty());
    EXPECT_EQ(session.GetAccessTokenString(), renewed->GetToken());
    renewed->Dispose();
    // The script's token has been disposed; the session must still hand out its own, unchanged.
    EXPECT_EQ(session.GetAccessTokenString(), session.GetAccessToken().GetToken());
    EXPECT_EQ(0u, session.PendingCallbackCount());
}

// The current player is a new view of the session's own player each time, and keeps the native
// session alive; the session's player members read and change it through such a view, and a change
// still on its way when the session goes answers nobody.
TEST_F(SessionProxy, TheCurrentPlayerIsAViewThatKeepsTheSessionAndItsChangesAnswerOnce)
{
    auto session = std::make_unique<Session>(Parameters());
    Heard registered;
    session->RegisterPlayer(registered.Success(), registered.Error());
    ASSERT_TRUE(PumpUntil([&] { return registered.Answers() > 0; }));
    ASSERT_EQ(1, registered.successes);

    const std::unique_ptr<Player> player = session->GetCurrentPlayer();
    std::unique_ptr<Player> other = session->GetCurrentPlayer();
    // Two proxy objects, yet the native pointers compared below are equal: the views are separate
    // and the player behind them is one.
    EXPECT_NE(player.get(), other.get());
    ASSERT_NE(nullptr, Player::GetNativePtr(player.get()));
    EXPECT_EQ(Player::GetNativePtr(player.get()), Player::GetNativePtr(other.get()));
    // Disposing one view must not affect the other, which the next line goes on to read.
    other->Dispose();
    EXPECT_EQ(session->GetAccountId(), player->GetPlayerId());
    EXPECT_EQ(player->GetPlayerId(), session->PlayerId());
    EXPECT_EQ(player->GetCustomerId(), session->CustomerId());
    EXPECT_EQ("", session->FacebookUserId());
    // Read before the first save, so the value found later can't be left over from earlier.
    EXPECT_EQ("", session->PrivateValue("link"));

    int saved = 0;
    std::vector<std::int32_t> failed;
    // Refers to the outer counters, so both saves in this test add to the same totals.
    const auto save = [&](const std::string& value) {
        session->SavePrivateValue(
            "link", value, [&] { ++saved; }, [&](std::int32_t code) { failed.push_back(code); });
    };
    save("backend-7");
    ASSERT_TRUE(PumpUntil([&] { return saved + failed.size() > 0; }));
    // Time for a second answer to the same change; the exact 1 below would then turn into 2.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(1, saved);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ("backend-7", session->PrivateValue("link"));
    // This view was made before the change and still sees it, because it reads the native player
    // and holds no snapshot.
    EXPECT_EQ("backend-7", player->GetData().GetPrivate().at("link"));

    // The second change is started and the session disposed with no pumping between, so its answer
    // is still outstanding when the proxy lets go.
    save("backend-8");
    session->Dispose();
    EXPECT_THROW(session->GetCurrentPlayer(), ObjectDisposedError);
    PumpFor(std::chrono::milliseconds(300));
    // Still the 1 from the first save: the second was answered neither as a success nor as a
    // failure.
    EXPECT_EQ(1, saved);
    EXPECT_TRUE(failed.empty());
    session.reset();
    // The view outlives the proxy that made it: it keeps the native session it reads.
    EXPECT_FALSE(player->GetPlayerId().empty());
}

// A service takes the session's shared reference through its holder: a disposed session has
// none, which is refused before any export is called.
TEST_F(SessionProxy, AServiceMadeFromADisposedSessionRaisesTheNullReferenceError)
{
    Session session(Parameters());
    session.Dispose();
    ASSERT_EQ(nullptr, session.get_SharedPtr());
    // One entry for each service built here from a session; a new service with such a constructor
    // belongs in this table too.
    const struct
    {
        const char* name;
        std::function<void()> make;
    } services[] = {
        {"analytics", [&] { Analytics made(session); }},
        {"leaderboard", [&] { Leaderboard made(session); }},
        {"matchmaker", [&] { OfflineMatchmaker made(session); }},
        {"messaging", [&] { Messaging made(session); }},
        {"payment", [&] { Payment made(session, "bundle"); }},
        {"storage", [&] { Storage made(session); }},
    };
    for (const auto& service : services)
    {
        // A different error from the ObjectDisposedError that the session's own methods raise,
        // because here the session is an argument whose shared reference is null.
        EXPECT_THROW(service.make(), NullReferenceError) << service.name;
        // Checked inside the loop, so an exception left pending is blamed on the service that left
        // it and not on the next one.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << service.name;
    }
}

// Profile fields go one by one or as a dictionary whose entries replace those of the same key; a
// released value is refused and changes nothing.
TEST_F(SessionProxy, ProfileFieldsAreSetByKeyOrByDictionaryAndAReleasedValueIsRefused)
{
    Session session(Parameters());
    session.SetProfileField("level", Variant(7));
    // Overwrites "level", set to 7 just before, with 8 and adds two more fields.
    session.SetProfileFields({{"level", Variant(8)}, {"name", Variant("Ada")}, {"vip", Variant(true)}});
    // Serves twice: for the three searches below and as the reference that must be unchanged after
    // the refused calls. Searching for fragments keeps the test independent of the order of the
    // fields.
    const std::string fields = session.GetProfileFieldsAsJson();
    EXPECT_NE(std::string::npos, fields.find("\"level\":8")) << fields;
    EXPECT_NE(std::string::npos, fields.find("\"name\":\"Ada\"")) << fields;
    EXPECT_NE(std::string::npos, fields.find("\"vip\":true")) << fields;

    Variant released(2.5);
    // Disposing leaves a proxy object without a native value, which is the state the calls below
    // have to refuse.
    released.Dispose();
    const struct
    {
        const char* name;
        // The texts differ because the null is met in different places: as the argument itself, or
        // as a mapped value while the dictionary is filled.
        const char* message;
        std::function<void()> set;
    } refused[] = {
        {"one field", "mln::Variant const & type is null", [&] { session.SetProfileField("gone", released); }},
        {"a dictionary", "std::map< std::string,mln::Variant >::mapped_type const & type is null", [&] {
             Variant gone(1);
             gone.Dispose();
             std::map<std::string, Variant> given;
             // A good value travels with the released one. The refusal covers the whole
             // dictionary, so "kept" must not appear in the session either.
             given.emplace("kept", Variant(3));
             given.emplace("gone", std::move(gone));
             session.SetProfileFields(given);
         }},
    };
    for (const auto& entry : refused)
    {
        // A try block instead of EXPECT_THROW, since the message is compared as well as the type.
        try
        {
            entry.set();
            // Reached when the call returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << entry.name << ": a released value was taken";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ(entry.message, error.what()) << entry.name;
        }
        EXPECT_EQ(fields, session.GetProfileFieldsAsJson()) << entry.name;
    }

    session.ClearProfileFields();
    EXPECT_EQ("{}", session.GetProfileFieldsAsJson());
    session.Dispose();
    EXPECT_THROW(session.SetProfileField("level", Variant(1)), ObjectDisposedError);
    // An empty dictionary would set nothing, and is refused all the same: the disposed check
    // doesn't depend on the contents.
    EXPECT_THROW(session.SetProfileFields({}), ObjectDisposedError);
}

// A refused argument starts nothing and keeps no callbacks; a missing callback is refused first.
TEST_F(SessionProxy, RefusedCallsStartNothingAndKeepNoCallbacks)
{
    Session session(Parameters());
    Heard heard;
    try
    {
        // Both callbacks are given, so the missing credentials are what the call has to refuse.
        session.Login(nullptr, heard.Success(), heard.Error());
        ADD_FAILURE() << "null credentials were taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::NetworkCredentials const & type is null", error.what());
    }
    // These three lines leave out one callback at a time, twice the success one and once the error
    // one, with the remaining arguments in order.
    EXPECT_THROW(session.RegisterPlayer(nullptr, heard.Error()), ArgumentNullError);
    EXPECT_THROW(session.FindPlayers(Session::Id, {"a"}, nullptr, heard.Error()), ArgumentNullError);
    EXPECT_THROW(session.UpdateAccessToken([](AccessToken) {}, nullptr), ArgumentNullError);
    EXPECT_EQ(0u, session.PendingCallbackCount());
    // The count above shows that nothing was kept; this pause shows that nothing was started
    // either, as an answer would reach the recorder.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(0, heard.Answers());
}

// A copy of parameters carries all eight texts, unset ones too; disposed parameters make no
// session.
TEST_F(SessionProxy, ParametersCopyEveryTextAndDisposedOnesMakeNoSession)
{
    mln::IdentitySessionParameters configured = Parameters();
    configured.Definition = "";
    const IdentitySessionParameters source(configured);
    // The texts pass through two copies, first from the native record into a proxy and then from
    // proxy to proxy. Reading the second checks both steps.
    const IdentitySessionParameters copy(source);
    const struct
    {
        const char* name;
        // A pointer to a const getter, called on the copy in the loop below, so one comparison
        // serves the whole table.
        std::string (IdentitySessionParameters::*get)() const;
        std::string expected;
    } texts[] = {
        {"ServerUrl", &IdentitySessionParameters::get_ServerUrl, configured.ServerUrl},
        {"ClientId", &IdentitySessionParameters::get_ClientId, configured.ClientId},
        {"ClientVersion", &IdentitySessionParameters::get_ClientVersion, configured.ClientVersion},
        {"ClientSecret", &IdentitySessionParameters::get_ClientSecret, configured.ClientSecret},
        {"Locale", &IdentitySessionParameters::get_Locale, configured.Locale},
        {"DistributionChannel", &IdentitySessionParameters::get_DistributionChannel, configured.DistributionChannel},
        {"Definition", &IdentitySessionParameters::get_Definition, ""},
        {"BuildId", &IdentitySessionParameters::get_BuildId, configured.BuildId},
    };
    for (const auto& text : texts)
        EXPECT_EQ(text.expected, (copy.*text.get)()) << text.name;

    IdentitySessionParameters disposed(configured);
    disposed.Dispose();
    EXPECT_THROW(disposed.get_ServerUrl(), ObjectDisposedError);
    // A constructor, a static function and the migration's constructor: three places that take
    // parameters and must check them for themselves.
    const std::vector<std::function<void()>> refused = {
        [&] { Session session(disposed); },
        [&] { Session::GetEnvironment(disposed); },
        [&] { IdentityToSessionMigration migration(disposed); },
    };
    // Reading a disposed record raises ObjectDisposedError, as above, but passing it on raises
    // ArgumentNullError, because the receiver sees an argument with no native record behind it.
    for (size_t index = 0; index < refused.size(); ++index)
    {
        try
        {
            refused[index]();
            ADD_FAILURE() << index << ": disposed parameters were taken";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ("mln::IdentitySessionParameters const & type is null", error.what()) << index;
        }
    }
    // The refusals have been thrown and caught; one left pending could surface in a later call
    // that has nothing to do with it.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Each holder of a session is one more owner; the session goes with the last.
TEST_F(SessionProxy, TheSessionLivesAsLongAsAnyHolderOfIt)
{
    auto first = std::make_unique<Session>(Parameters());
    // A weak reference watches the native session without owning it. A shared one would keep it
    // alive and make the last check impossible.
    std::weak_ptr<mln::IdentitySessionBase> watch = first->Identity();
    // Copies the first proxy's holder, not its native object, so both proxies share one session as
    // separate owners.
    auto second = std::make_unique<Session>(SwigTools::CopySessionSharedPtr(*first->get_SessionSharedPtr()));
    EXPECT_EQ(Session::GetNativePtr(first.get()), Session::GetNativePtr(second.get()));
    first.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_NO_THROW(second->GetSessionId());
    // Dispose is enough to end the native session: the second proxy object still exists when the
    // weak reference is found expired.
    second->Dispose();
    EXPECT_TRUE(watch.expired());
}

// A migration with no stored identity says so and fails its restore once.
TEST_F(SessionProxy, AMigrationWithoutAStoredIdentityFailsItsRestoreOnce)
{
    IdentityToSessionMigration migration(Parameters());
    EXPECT_FALSE(migration.HasMigratableIdentity());
    std::vector<std::int32_t> failures;
    int sessions = 0;
    migration.RestoreMigratableIdentity([&](std::unique_ptr<Session>) { ++sessions; },
        [&](std::int32_t code) { failures.push_back(code); });
    ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(0, sessions);
    // Comparing whole vectors checks two things at once, that there was one failure and that its
    // code was Other.
    EXPECT_EQ(std::vector<std::int32_t> {Session::Other}, failures);
    EXPECT_EQ(0u, migration.PendingCallbackCount());
    EXPECT_THROW(migration.LoginMigratableIdentity(
                     nullptr, [](std::unique_ptr<Session>) {}, [](std::int32_t) {}),
        ArgumentNullError);
    // The refused login must not have registered its two callbacks before it noticed the missing
    // credentials.
    EXPECT_EQ(0u, migration.PendingCallbackCount());

    // A network the older service never knew is refused through the failure callback.
    failures.clear();
    int exists = 0;
    // Kept in a local variable because the call below takes its address.
    const NetworkCredentials dummy = DummyNetworkCredentialsBuilder::Create("someone");
    migration.IsExistingIdentityUser(
        &dummy, [&](bool) { ++exists; }, [&](std::int32_t code) { failures.push_back(code); });
    ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(0, exists);
    EXPECT_EQ(std::vector<std::int32_t> {Session::Other}, failures);
    EXPECT_EQ(0u, migration.PendingCallbackCount());

    // Disposed, it refuses every call and no answer reaches it.
    migration.RestoreMigratableIdentity([&](std::unique_ptr<Session>) { ++sessions; },
        [&](std::int32_t code) { failures.push_back(code); });
    // Follows the restore with no pumping in between, so the call is still waiting when the
    // migration goes.
    migration.Dispose();
    EXPECT_EQ(0u, migration.PendingCallbackCount());
    EXPECT_THROW(migration.HasMigratableIdentity(), ObjectDisposedError);
    EXPECT_THROW(migration.RestoreMigratableIdentity([](std::unique_ptr<Session>) {}, [](std::int32_t) {}), ObjectDisposedError);
    PumpFor(std::chrono::milliseconds(100));
    // The list was cleared before the query on the dummy network, which added one failure. A late
    // answer to the disposed restore would make it 2.
    EXPECT_EQ(1u, failures.size());
    EXPECT_EQ(0, sessions);
}

// A script restores the identity an earlier installation stored on the local backend: one answer,
// a signed-in session of the script's own that outlives the migration, and the public ids mapped
// to the migrated player.
TEST_F(SessionProxy, AStoredIdentityIsMigratedFromAScriptIntoASessionOfItsOwn)
{
    const std::string identityRefresh = backend.AddIdentity();
    {
        // Lives in a block of its own, so the accessor is gone before the migration is made and
        // looks for the identity.
        util::RegistryAccessor framework(true);
        framework.registry()["cloud"]["ValmoIdentityRefreshToken"] = identityRefresh;
    }
    auto migration = std::make_unique<IdentityToSessionMigration>(Parameters());
    ASSERT_TRUE(migration->HasMigratableIdentity());
    // A list instead of a single pointer: a repeated answer would give two entries, where a
    // pointer would hide it by being overwritten.
    std::vector<std::unique_ptr<Session>> sessions;
    std::map<std::string, std::string> ids;
    std::vector<std::int32_t> failures;
    migration->RestoreMigratableIdentity(
        {"pub-1"},
        [&](std::unique_ptr<Session> migrated, const std::map<std::string, std::string>& mapped) {
            // The callback receives ownership of the session; moving it into the list keeps it
            // alive once the callback returns.
            sessions.push_back(std::move(migrated));
            ids = mapped;
        },
        [&](std::int32_t code) { failures.push_back(code); });
    ASSERT_TRUE(PumpUntil([&] { return !sessions.empty() || !failures.empty(); }));
    PumpFor(std::chrono::milliseconds(50));
    // When the migration fails, the message carries the first error code, or -1 if no answer came
    // at all.
    ASSERT_EQ(1u, sessions.size()) << (failures.empty() ? -1 : failures.front());
    EXPECT_TRUE(failures.empty());
    // Counts the entries of the whole table and not just this migration's, so callbacks left
    // behind by the new session would show as well.
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
    migration->Dispose();
    // Disposed and destroyed before the session is used, so the reads below can't be leaning on
    // the migration.
    migration.reset();
    const std::string accountId = sessions.front()->GetAccountId();
    EXPECT_FALSE(accountId.empty());
    const std::unique_ptr<Player> player = sessions.front()->GetCurrentPlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(player->IsMigrated());
    // One public id was passed in, so exactly one pair is expected, leading from "pub-1" to the id
    // the new session's player reports.
    EXPECT_EQ((std::map<std::string, std::string> {{"pub-1", player->GetPlayerId()}}), ids);
    EXPECT_TRUE(backend.Problems().empty());
    sessions.front()->Dispose();
}
}
}
