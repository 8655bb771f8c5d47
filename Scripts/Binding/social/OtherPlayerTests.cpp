/*
 * Tests the script-side records of other players, their public data and the dictionary holding
 * them, against native players parsed from JSON. Each test wraps native records in proxies that
 * either view or own them, disposes or copies some, and checks which still read. Refused calls sit
 * in tables, and a helper turns what each one throws into a line of text to compare. The tests
 * also check that no failure stays pending, since a leftover one would surface in a later,
 * unrelated call. A view owns nothing, so the native player must outlive it.
 */
#include "Scripts/Binding/social/OtherPlayer.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/Player.h"
#include "mln/binding/Containers.h"
#include "mln/session/PlayerFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// The player comes back by value, so a test holds it in a local declared before the proxies that
// view it.
mln::OtherPlayer FoundPlayer(const char* json)
{
    return mln::OtherPlayerFactory::parseJSON(util::toJSON(json).asObject());
}

// Runs the call and flattens its exception to kind, message and parameter name, joined by bars. An
// absent key gives "range||key not found": the message is empty and the text sits in the parameter
// name. A disposed error has no third field, and an exception of another type escapes to the test.
std::string OtherPlayerThrown(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ArgumentNullError& e)
    {
        return std::string("null|") + e.what() + "|" + e.ParamName();
    }
    catch (const ArgumentOutOfRangeError& e)
    {
        return std::string("range|") + e.what() + "|" + e.ParamName();
    }
    catch (const ObjectDisposedError& e)
    {
        return std::string("disposed|") + e.what();
    }
    return "none";
}

// The private entry is there to show that it never appears in the public map read back.
const char* const kRivalRecord = R"({"id":"rival","googleNetworkId":"g-1","facebookNetworkId":"f-1",
    "data":{"public":{"title":"Baron","b":"2"},"private":{"secret":"x"}}})";

// The player's own maps and data come out as copies of their own; a player without any shows
// empty maps.
TEST(OtherPlayerProxy, RecordsReadTheirIdNetworksAndPublicDataAsCopies)
{
    mln::OtherPlayer rival = FoundPlayer(kRivalRecord);
    // The false flag makes a view, so disposing the proxy leaves the native player alone.
    const OtherPlayer view(&rival, false);
    EXPECT_EQ("rival", view.GetPlayerId());
    // Networks are keyed by number: the Facebook id comes out under 0 and the Google id under 4.
    EXPECT_EQ((std::map<std::int32_t, std::string> {{0, "f-1"}, {4, "g-1"}}), view.GetNetworks());

    OtherPlayerData first = view.GetData();
    OtherPlayerData second = view.GetData();
    // Two reads give two native records, which is why disposing the first leaves the second
    // readable below.
    EXPECT_NE(OtherPlayerData::GetNativePtr(&first), OtherPlayerData::GetNativePtr(&second));
    first.Dispose();
    EXPECT_EQ((std::map<std::string, std::string> {{"b", "2"}, {"title", "Baron"}}), second.GetPublic());
    EXPECT_EQ("rival", view.GetPlayerId());

    // Data copied from a player's own data shows only the public part.
    PlayerData data;
    data.SetPublic("shown", "1");
    data.SetPrivate("hidden", "2");
    const OtherPlayerData seen(data);
    // Set after the copy was taken, so "later" must not show up; a copy that still shared the
    // source would list two entries.
    data.SetPublic("later", "3");
    const OtherPlayerData copy(seen);
    EXPECT_EQ((std::map<std::string, std::string> {{"shown", "1"}}), copy.GetPublic());

    mln::OtherPlayer bare = FoundPlayer(R"({"id":"bare"})");
    const OtherPlayer bareView(&bare, false);
    EXPECT_TRUE(bareView.GetNetworks().empty());
    EXPECT_TRUE(bareView.GetData().GetPublic().empty());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Copies of released records are refused with the native types' texts; every member of a
// disposed record refuses before reaching its native side.
TEST(OtherPlayerProxy, ReleasedSourcesAreRefusedAndDisposedRecordsRefuseEveryMember)
{
    mln::OtherPlayer rival = FoundPlayer(kRivalRecord);
    OtherPlayer player(&rival, false);
    OtherPlayerData data = player.GetData();
    PlayerData own;
    // All three sources are released before the table runs, since its lambdas capture them by
    // reference and act on them only when called.
    player.Dispose();
    data.Dispose();
    own.Dispose();
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string thrown;
    };
    // The first three rows pass a released object as a constructor argument and get a
    // null-argument error naming the native type. The other four call a member on a released
    // object and get the disposed error naming the proxy.
    const Case cases[] = {
        {"copy of a released player", [&] { OtherPlayer copy(player); }, "null|mln::OtherPlayer const & type is null|"},
        {"copy of released data", [&] { OtherPlayerData copy(data); }, "null|mln::OtherPlayerData const & type is null|"},
        {"data of a released record", [&] { OtherPlayerData copy(own); }, "null|mln::PlayerData const & type is null|"},
        {"id", [&] { player.GetPlayerId(); }, "disposed|Cannot access a disposed object: OtherPlayer"},
        {"data", [&] { player.GetData(); }, "disposed|Cannot access a disposed object: OtherPlayer"},
        {"networks", [&] { player.GetNetworks(); }, "disposed|Cannot access a disposed object: OtherPlayer"},
        {"public", [&] { data.GetPublic(); }, "disposed|Cannot access a disposed object: OtherPlayerData"},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(entry.thrown, OtherPlayerThrown(entry.call)) << entry.name;
        // Checked after each row, so that a failure left by one row is not blamed on the next.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.name;
    }
    // The disposed proxy was a view, so the native player still reads.
    EXPECT_EQ("rival", rival.getPlayerId());
}

// The dictionary keeps copies of the records given and hands out new views of its entries; a
// copy of a view is a record of its own that outlives the dictionary.
TEST(OtherPlayerDictProxy, EntriesAreStoredAsCopiesReadAsViewsAndCopiedOutToOutliveTheMap)
{
    mln::OtherPlayer rival = FoundPlayer(kRivalRecord);
    mln::OtherPlayer bare = FoundPlayer(R"({"id":"bare"})");
    auto players = std::make_unique<OtherPlayerDict>();
    {
        OtherPlayer given(&rival, false);
        // A copy of a view has a native record of its own; disposing it after Set shows that the
        // dictionary did not keep a pointer to it.
        OtherPlayer owned(given);
        players->Set("b", owned);
        owned.Dispose();
        players->Add("a", OtherPlayer(&bare, false));
    }
    // Keys come in sorted order, although "b" was stored before "a".
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), players->Keys());
    OtherPlayer first = players->Get("b");
    const OtherPlayer second = players->Get("b");
    EXPECT_NE(&first, &second);
    // Each Get makes a new proxy over the same stored entry, and that entry is not the record the
    // caller handed in.
    EXPECT_EQ(OtherPlayer::GetNativePtr(&first), OtherPlayer::GetNativePtr(&second));
    EXPECT_NE(static_cast<void*>(&rival), OtherPlayer::GetNativePtr(&first));
    EXPECT_EQ("rival", first.GetPlayerId());
    // The setter assigns in place: an earlier view reads the new record.
    players->Set("b", OtherPlayer(&bare, false));
    EXPECT_EQ("bare", first.GetPlayerId());
    players->Set("b", OtherPlayer(&rival, false));

    // A pair's value is never the view a read makes, so a pair removes nothing.
    const OtherPlayerDict::Pair pair("b", players->Get("b"));
    // The key "b" is present, yet the pair does not match, because its value is a different proxy
    // object from the one the lookup creates. Compare the absent pair in the next test, where the
    // key itself is missing and the lookup throws.
    EXPECT_FALSE(players->Contains(pair));
    EXPECT_FALSE(players->Remove(pair));
    EXPECT_EQ(2, players->Count());

    OtherPlayer absent(nullptr, false);
    // A miss leaves the output as it was, still null here; a hit makes it read the stored entry.
    EXPECT_FALSE(players->TryGetValue("c", absent));
    EXPECT_EQ(nullptr, OtherPlayer::GetNativePtr(&absent));
    OtherPlayer present(nullptr, false);
    EXPECT_TRUE(players->TryGetValue("a", present));
    EXPECT_EQ("bare", present.GetPlayerId());

    const std::vector<OtherPlayer> values = players->Values();
    ASSERT_EQ(2u, values.size());
    // Values follow key order, so index 1 is the entry "b", again seen through a view.
    EXPECT_EQ(OtherPlayer::GetNativePtr(&second), OtherPlayer::GetNativePtr(&values[1]));

    const OtherPlayer element = players->Get("b");
    const OtherPlayer kept(element);
    const std::map<std::string, OtherPlayer> copied = OtherPlayersOf(OtherPlayerDict::GetNativePtr(players.get()));
    const OtherPlayerDict independent(players.get());
    // From here on the views taken from the map, such as first, second, element and the values,
    // point at destroyed entries and must not be read. Only the copies made above are used.
    players.reset();
    EXPECT_EQ("rival", kept.GetPlayerId());
    ASSERT_EQ(2u, copied.size());
    EXPECT_EQ("bare", copied.at("a").GetPlayerId());
    EXPECT_EQ((std::map<std::int32_t, std::string> {{0, "f-1"}, {4, "g-1"}}), copied.at("b").GetNetworks());
    EXPECT_EQ("rival", independent.Get("b").GetPlayerId());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// What the native map refuses reaches the caller with the map's texts and changes nothing; a
// disposed dictionary refuses every member before the native side.
TEST(OtherPlayerDictProxy, RefusalsRaiseTheMapsTextsAndLeaveItUnchanged)
{
    mln::OtherPlayer rival = FoundPlayer(kRivalRecord);
    OtherPlayerDict players;
    players.Add("a", OtherPlayer(&rival, false));
    OtherPlayer released(&rival, false);
    // A released proxy stands for a null native value, which both Set and Add must refuse.
    released.Dispose();
    OtherPlayerDict disposed;
    disposed.Dispose();
    const char* const kMissing = nullptr;
    const std::string kMapped = "null|std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null|";
    const std::string kDisposed = "disposed|Cannot access a disposed object: OtherPlayerDict";
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string thrown;
    };
    // Each row makes one refused call. The missing-key row calls the native entry point directly
    // with a null key, so it must raise the pending failure itself, which the comma expression
    // does after the call.
    const Case cases[] = {
        {"absent key", [&] { players.Get("z"); }, "range||key not found"},
        {"present key added", [&] { players.Add("a", OtherPlayer(&rival, false)); }, "range||key already exists"},
        {"released value set", [&] { players.Set("n", released); }, kMapped},
        {"released value added", [&] { players.Add("n", released); }, kMapped},
        {"copy of a released map", [&] { OtherPlayerDict copy(&disposed); }, "null|std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null|"},
        {"missing key read", [&] { _Mln_OtherPlayerDict_getitem(OtherPlayerDict::GetNativePtr(&players), kMissing), MlnSdkPendingException::ThrowIfPending(); }, "null|null string|"},
        {"absent pair", [&] { players.Contains({"z", OtherPlayer(&rival, false)}); }, "range||key not found"},
        {"disposed read", [&] { disposed.Get("a"); }, kDisposed},
        {"disposed count", [&] { disposed.Count(); }, kDisposed},
        {"disposed read-only", [&] { disposed.IsReadOnly(); }, kDisposed},
        {"disposed keys", [&] { disposed.Keys(); }, kDisposed},
        {"disposed enumerator", [&] { disposed.GetEnumerator(); }, kDisposed},
        {"disposed try", [&] { OtherPlayer out(nullptr, false); disposed.TryGetValue("a", out); }, kDisposed},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(entry.thrown, OtherPlayerThrown(entry.call)) << entry.name;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.name;
    }
    // No row left a trace: reading "z" did not insert it, the refused "n" was not stored, and the
    // second Add of "a" did not replace the first.
    EXPECT_EQ((std::vector<std::string> {"a"}), players.Keys());
    EXPECT_EQ("rival", players.Get("a").GetPlayerId());
}
}
}
