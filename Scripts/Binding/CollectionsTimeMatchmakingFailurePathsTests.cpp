#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/social/MessagingLists.h"
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/social/OtherPlayer.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/Variant.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/PlayerFactory.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the messaging collections, the credentials, the network time, the matchmaker and the other
// players fail: one row per member and condition, with the failure raised and what it left behind.
namespace MlnBinding
{
namespace
{
using testing::AddListRows;
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureRow;
using testing::kGoneSession;
using testing::kNoCurrent;
using testing::kNotStarted;
using testing::kNullCallback;
using testing::kNullSession;
using testing::kPending;
using testing::kTooMany;
using testing::NativeNull;
using testing::NativeRange;
using testing::NegativeArgument;
using testing::TakesLeftPending;
using testing::WithPending;

// The rows every dictionary shares, over one holding the first two of `keys`; the third is absent.
template<class Dict>
void AddDictRows(std::vector<FailureRow>& rows, const std::string& name, const std::vector<typename Dict::Key>& keys,
    const std::function<typename Dict::Value()>& value, const std::function<typename Dict::Value()>& blank, const std::string& copyText)
{
    using Pair = typename Dict::Pair;
    auto held = std::make_shared<std::unique_ptr<Dict>>();
    const auto two = [held, keys, value] {
        *held = std::make_unique<Dict>();
        (*held)->Add(keys[0], value());
        (*held)->Add(keys[1], value());
        return held->get();
    };
    const auto disposed = [two] {
        Dict* dictionary = two();
        dictionary->Dispose();
        return dictionary;
    };
    const auto pairs = [keys, blank](size_t count) {
        auto made = std::make_shared<std::vector<Pair>>();
        for (size_t i = 0; i < count; ++i)
            made->emplace_back(keys[0], blank());
        return made;
    };
    const auto array = pairs(2);
    const auto countIs = [held](std::int32_t count) { return [held, count] { EXPECT_EQ(count, (*held)->Count()); }; };
    const typename Dict::Key absent = keys[2];
    const std::vector<FailureRow> more = {
        {"copy constructor", "source disposed", NativeNull(copyText), [disposed] { Dict copy(disposed()); }},
        {"indexer get", "key absent", NativeRange("key not found"), [two, absent] { two()->Get(absent); }},
        {"TryGetValue", "key absent", "none",
            [two, absent, blank] {
                typename Dict::Value found = blank();
                EXPECT_FALSE(two()->TryGetValue(absent, found));
            }},
        {"Add", "key present", NativeRange("key already exists"), [two, keys, value] { two()->Add(keys[0], value()); }, countIs(2)},
        {"Add a pair", "key present", NativeRange("key already exists"), [two, keys, value] { two()->Add(Pair(keys[1], value())); }, countIs(2)},
        {"Contains a pair", "key absent", NativeRange("key not found"), [two, absent, value] { two()->Contains(Pair(absent, value())); }},
        {"Remove a pair", "key absent", NativeRange("key not found"), [two, absent, value] { two()->Remove(Pair(absent, value())); }, countIs(2)},
        {"Remove a key", "key absent", "none", [two, absent] { EXPECT_FALSE(two()->Remove(absent)); }, countIs(2)},
        {"ContainsKey", "key absent", "none", [two, absent] { EXPECT_FALSE(two()->ContainsKey(absent)); }},
        {"IsReadOnly", "disposed", DisposedOf(name), [disposed] { disposed()->IsReadOnly(); }},
        {"Count", "disposed", DisposedOf(name), [disposed] { disposed()->Count(); }},
        {"Keys", "disposed", DisposedOf(name), [disposed] { disposed()->Keys(); }},
        {"Values", "disposed", DisposedOf(name), [disposed] { disposed()->Values(); }},
        {"GetEnumerator", "disposed", DisposedOf(name), [disposed] { disposed()->GetEnumerator(); }},
        {"empty", "disposed", DisposedOf(name), [disposed] { disposed()->empty(); }},
        {"Clear", "disposed", DisposedOf(name), [disposed] { disposed()->Clear(); }},
        {"ContainsKey", "disposed", DisposedOf(name), [disposed, absent] { disposed()->ContainsKey(absent); }},
        {"CopyTo", "disposed, null array", DisposedOf(name), [disposed] { disposed()->CopyTo(nullptr, -1); }},
        {"CopyTo", "null array and a negative index", "argument-null|array|", [two] { two()->CopyTo(nullptr, -1); }},
        {"CopyTo", "negative index", NegativeArgument("arrayIndex"), [two, array] { two()->CopyTo(array.get(), -1); }},
        {"CopyTo", "array too short", kTooMany, [two, array] { two()->CopyTo(array.get(), 1); }},
        {"enumerator Current", "before MoveNext", kNotStarted, [two] { two()->GetEnumerator().Current(); }},
        {"enumerator Current", "after the last", kNoCurrent,
            [two] {
                auto step = two()->GetEnumerator();
                while (step.MoveNext())
                {
                }
                step.Current();
            }},
        {"enumerator MoveNext", "owner disposed", DisposedOf(name),
            [two] {
                Dict* dictionary = two();
                auto step = dictionary->GetEnumerator();
                dictionary->Dispose();
                step.MoveNext();
            }},
        {"enumerator MoveNext", "a key removed and another added", NativeRange("key not found"),
            [two, keys, absent, value] {
                Dict* dictionary = two();
                auto step = dictionary->GetEnumerator();
                EXPECT_TRUE(step.MoveNext());
                dictionary->Remove(keys[1]);
                dictionary->Add(absent, value());
                step.MoveNext();
            }},
        {"enumerator Reset", "after an Add", kNoCurrent,
            [two, absent, value] {
                Dict* dictionary = two();
                auto step = dictionary->GetEnumerator();
                step.MoveNext();
                dictionary->Add(absent, value());
                try
                {
                    step.Reset();
                }
                catch (...)
                {
                    EXPECT_EQ(kNotStarted, testing::Raised([&] { step.Current(); }));
                    throw;
                }
            }},
    };
    for (FailureRow row : more)
    {
        row.member = name + "." + row.member;
        rows.push_back(std::move(row));
    }
    rows.push_back({"(dictionaries)", "the last dictionary freed", "none", [held] { held->reset(); }});
}

class CollectionsTimeMatchmakingFailurePaths : public testing::FailurePathsFixture
{
};

TEST_F(CollectionsTimeMatchmakingFailurePaths, EachMemberFailsAsListed)
{
    const auto none = [](auto&&...) {};
    mln::OtherPlayer rival = mln::OtherPlayerFactory::parseJSON(
        util::toJSON(R"({"id":"rival","googleNetworkId":"g-1","data":{"public":{"title":"Baron"}}})").asObject());
    NetworkCredentials releasedCredentials = DummyNetworkCredentialsBuilder::Create("player");
    releasedCredentials.Dispose();
    OtherPlayer releasedPlayer = OtherPlayer(OtherPlayer(&rival, false));
    releasedPlayer.Dispose();
    OtherPlayerData releasedData = OtherPlayer(&rival, false).GetData();
    releasedData.Dispose();
    PlayerData releasedPlayerData;
    releasedPlayerData.Dispose();
    Variant releasedVariant(2);
    releasedVariant.Dispose();
    const std::shared_ptr<mln::IdentitySessionBase> noSession;

    auto time = std::make_shared<std::unique_ptr<NetworkTime>>();
    auto matchmaker = std::make_shared<std::unique_ptr<OfflineMatchmaker>>();
    const auto disposedTime = [this, time] {
        *time = std::make_unique<NetworkTime>(*session);
        (*time)->Dispose();
        return time->get();
    };
    const auto liveMatchmaker = [this, matchmaker] {
        *matchmaker = std::make_unique<OfflineMatchmaker>(*session);
        return matchmaker->get();
    };
    const auto disposedMatchmaker = [liveMatchmaker] {
        OfflineMatchmaker* service = liveMatchmaker();
        service->Dispose();
        return service;
    };
    const auto noneWaiting = [](auto& held) {
        return [held] {
            EXPECT_EQ(0u, (*held)->PendingCallbackCount());
            held->reset();
        };
    };
    const OfflineMatchmaker::Attributes withReleased = [&] {
        OfflineMatchmaker::Attributes attributes;
        attributes.emplace("level", Variant(nullptr, false));
        return attributes;
    }();
    const std::string nullVariant = NativeNull("std::map< std::string,mln::Variant >::mapped_type const & type is null");

    int answered = 0;
    std::vector<FailureRow> rows = {
        // Credentials.
        {"NetworkCredentials constructor", "provider outside the five", "argument-out-of-range|provider|Unknown network provider 9",
            [] { NetworkCredentials made(9, std::string("player")); }},
        {"NetworkCredentials copy constructor", "source disposed", NativeNull("mln::NetworkCredentials const & type is null"),
            [&] { NetworkCredentials copy(releasedCredentials); }},
        {"NetworkCredentials.GetNetworkProvider", "disposed", DisposedOf("NetworkCredentials"), [&] { releasedCredentials.GetNetworkProvider(); }},
        {"NetworkCredentials.GetNetworkName", "disposed", DisposedOf("NetworkCredentials"), [&] { releasedCredentials.GetNetworkName(); }},
        {"NetworkCredentials.GetCredentials", "disposed", DisposedOf("NetworkCredentials"), [&] { releasedCredentials.GetCredentials(); }},

        // Other players.
        {"OtherPlayer copy constructor", "source disposed", NativeNull("mln::OtherPlayer const & type is null"),
            [&] { OtherPlayer copy(releasedPlayer); }},
        {"OtherPlayer.GetPlayerId", "disposed", DisposedOf("OtherPlayer"), [&] { releasedPlayer.GetPlayerId(); }},
        {"OtherPlayer.GetData", "disposed", DisposedOf("OtherPlayer"), [&] { releasedPlayer.GetData(); }},
        {"OtherPlayer.GetNetworks", "disposed", DisposedOf("OtherPlayer"), [&] { releasedPlayer.GetNetworks(); }},
        {"OtherPlayerData constructor", "player data disposed", NativeNull("mln::PlayerData const & type is null"),
            [&] { OtherPlayerData made(releasedPlayerData); }},
        {"OtherPlayerData copy constructor", "source disposed", NativeNull("mln::OtherPlayerData const & type is null"),
            [&] { OtherPlayerData copy(releasedData); }},
        {"OtherPlayerData.GetPublic", "disposed", DisposedOf("OtherPlayerData"), [&] { releasedData.GetPublic(); }},
        {"OtherPlayerDict indexer set", "released player", NativeNull("std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null"),
            [&] { OtherPlayerDict().Set("rival", releasedPlayer); }},

        // Network time.
        {"NetworkTime constructor", "session disposed", kGoneSession, [&] { NetworkTime made(*gone); }},
        {"NetworkTime constructor", "no native session", kNullSession, [&] { NetworkTime made(noSession); }},
        {"NetworkTime.Sync", "disposed", DisposedOf("NetworkTime"), [&] { disposedTime()->Sync(none, none); }, noneWaiting(time)},
        {"NetworkTime.Sync", "null success callback, disposed", kNullCallback, [&] { disposedTime()->Sync(nullptr, none); }, noneWaiting(time)},
        {"NetworkTime.GetTime", "disposed", DisposedOf("NetworkTime"), [&] { disposedTime()->GetTime(); }, noneWaiting(time)},
        {"NetworkTime.IsSync", "disposed", DisposedOf("NetworkTime"), [&] { disposedTime()->IsSync(); }, noneWaiting(time)},
        {"NetworkTime.OnSyncErrorCallback", "failure pending", kPending, WithPending([] { NetworkTime::OnSyncErrorCallback(nullptr, 1, "x"); })},
        {"NetworkTime.OnSyncErrorCallback", "no callback", "argument-null|callback|A sync answer has no callback to go to",
            [] { NetworkTime::OnSyncErrorCallback(nullptr, 1, "x"); }},
        {"NetworkTime.OnSyncSuccessCallback", "no callback, failure pending", "argument-null|callback|A sync answer has no callback to go to",
            WithPending([] { NetworkTime::OnSyncSuccessCallback(nullptr, 1); }), TakesLeftPending},

        {"NetworkTime callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                *time = std::make_unique<NetworkTime>(*session);
                MlnSdkPInvoke::Mln_NetworkTime_Sync(NetworkTime::GetNativePtr(time->get()), nullptr, nullptr);
            }),
            noneWaiting(time)},
        {"NetworkTime.Sync", "disposed before its answer", "none",
            [&] {
                *time = std::make_unique<NetworkTime>(*session);
                (*time)->Sync([&](std::uint64_t) { ++answered; }, [&](std::int32_t, const std::string&) { ++answered; });
                (*time)->Dispose();
                PumpFor(std::chrono::milliseconds(300));
            },
            [&] {
                EXPECT_EQ(0, answered);
                noneWaiting(time)();
            }},

        // Offline matchmaker.
        {"OfflineMatchmaker callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] { MlnSdkPInvoke::Mln_OfflineMatchmaker_GetAttributes(OfflineMatchmaker::GetNativePtr(liveMatchmaker()), nullptr); }),
            noneWaiting(matchmaker)},
        {"OfflineMatchmaker constructor", "session disposed", kGoneSession, [&] { OfflineMatchmaker made(*gone); }},
        {"OfflineMatchmaker.GetAttributes", "disposed", DisposedOf("OfflineMatchmaker"),
            [&] { disposedMatchmaker()->GetAttributes(none); }, noneWaiting(matchmaker)},
        {"OfflineMatchmaker.GetAttributes", "null callback, disposed", kNullCallback,
            [&] { disposedMatchmaker()->GetAttributes(nullptr); }, noneWaiting(matchmaker)},
        {"OfflineMatchmaker.SetAttributes", "disposed, a released value", DisposedOf("OfflineMatchmaker"),
            [&] { disposedMatchmaker()->SetAttributes(withReleased, none); }, noneWaiting(matchmaker)},
        {"OfflineMatchmaker.SetAttributes", "a released value", nullVariant, [&] { liveMatchmaker()->SetAttributes(withReleased, none); },
            noneWaiting(matchmaker)},
        {"OfflineMatchmaker.MatchUsers", "a released value", nullVariant, [&] { liveMatchmaker()->MatchUsers("near", withReleased, none); },
            noneWaiting(matchmaker)},
        {"OfflineMatchmaker.MatchUsers (amount)", "a released value", nullVariant,
            [&] { liveMatchmaker()->MatchUsers("near", withReleased, none, 5); }, noneWaiting(matchmaker)},
        {"OfflineMatchmaker.MatchUsers (amount)", "null callback, disposed", kNullCallback,
            [&] { disposedMatchmaker()->MatchUsers("near", {}, nullptr, 5); }, noneWaiting(matchmaker)},
        {"OfflineMatchmaker.OnMatchUsersCallback", "failure pending", kPending,
            WithPending([] { OfflineMatchmaker::OnMatchUsersCallback(nullptr, OfflineMatchmaker::Success, {}); })},
        {"OfflineMatchmaker.OnGetAttributesCallback", "failure pending", kPending,
            WithPending([] { OfflineMatchmaker::OnGetAttributesCallback(nullptr, OfflineMatchmaker::Success, {}); })},
        {"OfflineMatchmaker.OnSetAttributesCallback", "no callback, failure pending",
            "argument-null|callback|A matchmaking answer has no callback to go to",
            WithPending([] { OfflineMatchmaker::OnSetAttributesCallback(nullptr, OfflineMatchmaker::Success); }), TakesLeftPending},
    };
    AddDictRows<MessagingActorPermissionsDict>(
        rows, "MessagingActorPermissionsDict", {"a", "b", "c"}, [] { return 1; }, [] { return 0; },
        "std::map< std::string,int,std::less< std::string > > const & type is null");
    AddDictRows<NetworkProviderDict>(
        rows, "NetworkProviderDict", {0, 2, 4}, [] { return std::string("id"); }, [] { return std::string(); },
        "std::map< enum mln::NetworkProvider,std::string,std::less< enum mln::NetworkProvider > > const & type is null");
    AddDictRows<OtherPlayerDict>(
        rows, "OtherPlayerDict", {"a", "b", "c"}, [&rival] { return OtherPlayer(&rival, false); },
        [] { return OtherPlayer(nullptr, false); }, "std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null");
    const auto request = [] { return Messaging::FetchRequest(Messaging::ActorHandle("room", "1"), "", Messaging::Backward, 1); };
    AddListRows<MessagingFetchRequests>(rows, "MessagingFetchRequests", request, "mln::Messaging::FetchRequest const & type is null",
        "std::vector< mln::Messaging::FetchRequest > const & type is null");
    AddListRows<MessagingFetchResponses>(
        rows, "MessagingFetchResponses",
        [] { return Messaging::FetchResponse(Messaging::ActorHandle("room", "1"), {}, ""); },
        "mln::Messaging::FetchResponse const & type is null", "std::vector< mln::Messaging::FetchResponse > const & type is null");
    ExpectFailureTable(rows);
}
}
}
