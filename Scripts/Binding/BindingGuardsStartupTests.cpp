// The binding's guards on the booted game, signed in against the backend program: proxies of
// every group made over the game's own session refuse every member once disposed, what the native
// side refuses comes back from the member that made the call as the matching exception, the
// answer dispatchers refuse a missing delegate and raise a failure left pending before they call
// anything, the lists refuse bad copies, capacities, ranges and enumeration states, the module
// reads the SDK's versions, and text crosses the native boundary as UTF-8.
// Afterwards the game's own session still answers and nothing is left pending. A source of its
// own, as every booted case.
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkModule.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Binding/Variant.h"
#include "Scripts/Binding/Version.h"
#include "Scripts/Binding/commerce/Ads.h"
#include "Scripts/Binding/commerce/Billing.h"
#include "Scripts/Binding/engagement/Analytics.h"
#include "Scripts/Binding/engagement/Attribution.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/engagement/PushNotifications.h"
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/session/AppConfiguration.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/LeaderboardLists.h"
#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/privacy/Summary.h"
#include "Scripts/Binding/privacy/TosDialog.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/storage/Storage.h"
#include "mln/binding/BindingRuntime.h"

#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace binding_guards_startup_tests
{
namespace
{
using Cobblecart::GameServices;
using namespace MlnBinding;

// A null managed string reads as empty text, so a row that meets one fails with a readable
// difference instead of a crash.
std::string text(System::String* value) { return value != nullptr ? value->ToUtf8() : std::string(); }

// The failure of one call as "disposed:<object>", "null:<message>", "callback", "range:<parameter>",
// "pending" (the failure left before the call), "other:<what>" or "" (none).
std::string outcome(const std::function<void()>& call)
{
    // The first handler that matches wins. In .NET the null and range exceptions are kinds of
    // argument exception and the disposed one is a kind of invalid operation, so the narrower
    // handlers stand ahead of the wider ones and std::exception comes last. A wide handler moved
    // up could take the narrower kinds and give their rows the wrong prefix.
    try
    {
        call();
    }
    catch (const ObjectDisposedError& error)
    {
        // The object name comes from the managed exception behind the error. When that is not an
        // ObjectDisposedException the result is "disposed:?", which no row expects.
        auto* disposed = error.As<System::ObjectDisposedException>();
        return "disposed:" + (disposed != nullptr ? text(disposed->get_ObjectName()) : std::string("?"));
    }
    catch (const ArgumentNullError& error)
    {
        // A missing delegate is told by its parameter name alone and the message is dropped. Other
        // null arguments keep the message, as in "null:null string".
        return error.ParamName() == "callback" ? "callback" : "null:" + std::string(error.what());
    }
    catch (const ArgumentOutOfRangeError& error)
    {
        // Only the parameter name is kept. The dictionary's refusals carry their reason in that
        // name, so an absent key gives "range:key not found".
        return "range:" + error.ParamName();
    }
    catch (const ArgumentError& error)
    {
        // The name "earlier" is planted by the row that leaves a failure pending. Meeting it here
        // means the dispatcher raised that failure and not one of its own.
        return error.ParamName() == "earlier" ? "pending" : "argument:" + std::string(error.what());
    }
    catch (const InvalidOperationError& error)
    {
        return "operation:" + std::string(error.what());
    }
    catch (const std::exception& error)
    {
        return "other:" + std::string(error.what());
    }
    // The rows whose call should succeed expect this empty text.
    return "";
}

// A proxy of the service over the session, disposed twice, then used.
template<class Proxy, class Use>
std::function<void()> disposedThen(const Session& session, Use use)
{
    // The proxy is made when the row runs, not when the table is built. The session is held by
    // reference and must outlive the returned function, while use is copied, so a temporary lambda
    // can be passed. This fits services built from the session alone; one that needs a further
    // constructor argument has its row written out.
    return [&session, use] {
        Proxy proxy(session);
        proxy.Dispose();
        proxy.Dispose();
        use(proxy);
    };
}

// Signs the player in before the test and out after it. Googletest calls TearDown after a fatal
// assertion too, so the sign-out also runs when the test stops early.
class BindingGuardsStartup : public SignedInPlayerStartup
{
protected:
    void SetUp() override { SignIn("/tmp/cobble-binding-guards-XXXXXX"); }
    void TearDown() override
    {
        SignOut([] {});
    }
};

// Runs a table of calls, turns the result of each into a short text through outcome and compares
// it with the row's. A refusal has to come as an exception from the call itself, with no callback
// run and nothing left pending for the next call.
TEST_F(BindingGuardsStartup, TheGamesProxiesRefuseUseAfterDisposalAndRaiseWhatTheNativeSideRefused)
{
    // Kept from before the table runs, to show at the end that the same player is still signed in.
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(player.empty());
    // Raised by the callbacks handed to the refused calls. It has to stay at zero, since a refused
    // call must not answer as well.
    int called = 0;
    // The expected text has the form outcome returns, and what only labels the row in a failure
    // message.
    struct Row
    {
        const char* what;
        std::string expected;
        std::function<void()> call;
    };
    // The table is built and run inside this one step, so the references its calls hold to the
    // session and the locals stay valid while they are used.
    ASSERT_TRUE(harness->Step([&] {
        const Session& session = *GameServices::get_Session();
        // Takes arguments of any number and type, so it can be turned into whichever error
        // callback a call asks for.
        const auto failed = [](auto...) {};
        const Row rows[] = {
            {"Storage.Get after Dispose", "disposed:Storage",
                [&] {
                    // Disposed twice on purpose: the second Dispose must be accepted, and the use
                    // after it still refused under the proxy's name.
                    Storage storage(session);
                    storage.Dispose();
                    storage.Dispose();
                    storage.Get(
                        "k", [&](const std::string&, const std::string&) { ++called; }, Storage::GetErrorCallback(failed));
                }},
            {"Summary.RequestSummary after Dispose", "disposed:Summary",
                [&] {
                    Summary summary(session);
                    summary.Dispose();
                    summary.RequestSummary([&](const Summary::Response&) { ++called; }, [&](Summary::ErrorCode, const std::string&) { ++called; });
                }},
            {"TosDialog.GetTosState after Dispose", "disposed:TosDialog",
                [&] {
                    TosDialog dialog(session);
                    dialog.Dispose();
                    dialog.GetTosState();
                }},
            {"PushNotifications.GetDeviceToken after Dispose", "disposed:PushNotifications",
                [&] {
                    // The constructor takes a name besides the session, so disposedThen cannot
                    // build this proxy.
                    PushNotifications push(session, "device");
                    push.Dispose();
                    push.GetDeviceToken();
                }},
            {"Player.GetPlayerId after Dispose", "disposed:Player",
                [&] {
                    // This proxy comes from the session and belongs to the row. Disposing it must
                    // not touch the player itself, which the last row checks by asking for a new
                    // proxy and reading the same id.
                    std::unique_ptr<Player> current = session.GetCurrentPlayer();
                    current->Dispose();
                    current->GetPlayerId();
                }},
            // Every service proxy over the game's session, disposed before its member.
            {"Ads.StartSession after Dispose", "disposed:Ads", disposedThen<Ads>(session, [](Ads& ads) { ads.StartSession(); })},
            {"Analytics.Log after Dispose", "disposed:Analytics", disposedThen<Analytics>(session, [](Analytics& analytics) { analytics.Log("event"); })},
            {"AppConfiguration.GetSignature after Dispose", "disposed:AppConfiguration",
                disposedThen<AppConfiguration>(session, [](AppConfiguration& configuration) { configuration.GetSignature(); })},
            {"Assets.Get after Dispose", "disposed:Assets", disposedThen<Assets>(session, [](Assets& assets) { assets.Get("a"); })},
            {"Attribution.SetDeferredDeepLinkHandler after Dispose", "disposed:Attribution",
                disposedThen<Attribution>(session, [&](Attribution& attribution) { attribution.SetDeferredDeepLinkHandler([&](auto...) { ++called; }); })},
            {"Billing.IsInitialized after Dispose", "disposed:Billing",
                [&] {
                    Billing billing(session, Billing::Default);
                    billing.Dispose();
                    billing.IsInitialized();
                }},
            {"Consents.GetConsents after Dispose", "disposed:Consents",
                disposedThen<Consents>(session, [&](Consents& consents) {
                    // Both callbacks count, so an answer through the failure path would be noticed
                    // as much as one through the success path.
                    consents.GetConsents(
                        "en", [&](auto...) { ++called; }, [&](auto...) { ++called; });
                })},
            {"Eraser.GetErasureState after Dispose", "disposed:Eraser", disposedThen<Eraser>(session, [&](Eraser& eraser) { eraser.GetErasureState([&](auto...) { ++called; }, [&](auto...) { ++called; }); })},
            {"ErasureDialog.GetErasureCompleted after Dispose", "disposed:ErasureDialog", disposedThen<ErasureDialog>(session, [](ErasureDialog& dialog) { dialog.GetErasureCompleted(); })},
            {"GameLogs.Post after Dispose", "disposed:GameLogs", disposedThen<GameLogs>(session, [&](GameLogs& logs) { logs.Post(
                                                                                                                           "d", {}, [&](auto...) { ++called; }, [&](auto...) { ++called; }); })},
            {"NetworkTime.IsSync after Dispose", "disposed:NetworkTime", disposedThen<NetworkTime>(session, [](NetworkTime& time) { time.IsSync(); })},
            {"OfflineMatchmaker.GetAttributes after Dispose", "disposed:OfflineMatchmaker", disposedThen<OfflineMatchmaker>(session, [&](OfflineMatchmaker& matchmaker) { matchmaker.GetAttributes([&](auto...) { ++called; }); })},
            {"Leaderboard.FetchScore after Dispose", "disposed:Leaderboard", disposedThen<Leaderboard>(session, [&](Leaderboard& board) { board.FetchScore(
                                                                                                                                              "level", [&](auto...) { ++called; }, [&](auto...) { ++called; }); })},
            {"Mailbox.SetStateChangedCallback after Dispose", "disposed:Mailbox", disposedThen<Mailbox>(session, [&](Mailbox& mailbox) { mailbox.SetStateChangedCallback([&](auto...) { ++called; }); })},
            {"Messaging.GetServiceName after Dispose", "disposed:Messaging", [&] {
                 Messaging messaging(session, "messaging");
                 messaging.Dispose();
                 messaging.GetServiceName();
             }},
            {"LeaderboardScores.Get past the end", "range:index", [] { LeaderboardScores().Get(0); }},
            {"Billing.Price.CurrencyCode after Dispose", "disposed:Price", [] {
                 // A value record rather than a service: it needs no session, yet follows the same
                 // rule once disposed.
                 Billing::Price price;
                 price.Dispose();
                 price.CurrencyCode();
             }},
            // The SDK's versions, read through the version proxy of the module.
            {"the SDK's and the engine's versions", "", [] {
                 // A failed ASSERT leaves only this lambda, before the empty optional would be
                 // read. The outcome is then still "", but googletest has already recorded the
                 // failure.
                 ASSERT_TRUE(MlnSdkModule::SdkVersion().has_value());
                 EXPECT_EQ("5.1.1.0", MlnSdkModule::SdkVersion()->GetString());
                 ASSERT_TRUE(MlnSdkModule::EngineVersion().has_value());
                 EXPECT_EQ("1.6.33.0", MlnSdkModule::EngineVersion()->GetString());
                 EXPECT_EQ(5010100, MlnSdkModule::SignetSdkVersion());
             }},
            {"Version.SetString with null", "null:null string", [] { Version().SetString(nullptr); }},
            {"Variant from a null text", "null:null string", [] { Variant value(static_cast<const char*>(nullptr)); }},
            {"StringDict.Get of an absent key", "range:key not found", [] { StringDict().Get("absent"); }},
            {"StringDict.Add of a present key", "range:key already exists", [] {
                 // The second Add is refused although the value differs, because Add does not
                 // overwrite.
                 StringDict map;
                 map.Add("k", "1");
                 map.Add("k", "2");
             }},
            {"StringList.Get past the end", "range:index", [] { StringList().Get(0); }},
            {"StringList.CopyTo a null array", "null:", [] { StringList().CopyTo(nullptr); }},
            {"StringList.SetCapacity below the count", "range:Capacity", [] {
                 // Two elements do not fit a capacity of 1, so the call is refused rather than the
                 // list cut short.
                 StringList list;
                 list.Add(std::string("a"));
                 list.Add(std::string("b"));
                 list.SetCapacity(1);
             }},
            {"StringList.GetRange past the end", "argument:invalid range", [] {
                 // With one element, start 1 and count 2 would end at 3. The refusal speaks of the
                 // range as a whole and so arrives as a plain argument error, not as one about an
                 // index.
                 StringList list;
                 list.Add(std::string("a"));
                 list.GetRange(1, 2);
             }},
            {"StringList enumerator before MoveNext", std::string("operation:") + MlnSdkListTexts::kNotStarted, [] {
                 // A new enumerator stands before the first element, so Current has nothing to
                 // give until MoveNext has been called, even though the list is not empty.
                 StringList list;
                 list.Add(std::string("a"));
                 list.GetEnumerator().Current();
             }},
            {"Storage.OnDataSetCallback without a delegate", "callback", [] { Storage::OnDataSetCallback(nullptr, "k"); }},
            {"Session.OnFindPlayersSuccessCallback with a failure pending", "pending", [&] {
                 // Leaves a failure behind as a native call would, then calls the dispatcher with
                 // a valid delegate. The dispatcher must raise the old failure before it calls the
                 // delegate, so outcome gives "pending" and called stays at zero.
                 mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "left before", "earlier");
                 Session::OnFindPlayersSuccessCallback([&](const Session::Players&) { ++called; }, Session::Players());
             }},
            {"a live player proxy of the game's session", "", [&] { EXPECT_EQ(player, session.GetCurrentPlayer()->GetPlayerId()); }},
        };
        // Each row is checked for its outcome and for leaving nothing pending. The Clear at the
        // end keeps a failure that one row left behind from being raised in the next.
        for (const Row& row : rows)
        {
            EXPECT_EQ(row.expected, outcome(row.call)) << row.what;
            EXPECT_FALSE(MlnSdkPendingException::Pending()) << row.what;
            MlnSdkPendingException::Clear();
        }
        // Text goes to the native side and back as UTF-8.
        Version version;
        // The bytes outside ASCII are written as escapes, so the text does not depend on how this
        // source is encoded. A conversion that took each byte for a character, or dropped what it
        // did not know, would not give the same bytes back.
        version.SetString("5.1 \xE2\x80\x93 \xC3\xBC");
        EXPECT_EQ("5.1 \xE2\x80\x93 \xC3\xBC", version.GetString());
    }));
    // None of the refused calls ran a callback before the step ended.
    EXPECT_EQ(0, called);
    // The game's session and its sign-in are untouched.
    ASSERT_TRUE(harness->Frames(30));
    // Disposing the proxies must not have taken the session they were made over with them, even
    // after further frames have run.
    EXPECT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(player, GameServices::get_Session()->PlayerId());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
