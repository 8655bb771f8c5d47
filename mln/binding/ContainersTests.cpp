/*
 * Calls the exported list and map functions through untyped pointers, the way a script binding
 * would, and checks both what they return and what they report. The hand-written tests in the
 * first namespace register callbacks that append each report to one shared vector, make their
 * calls, and read the containers back through the same exports. The second namespace describes the
 * exports as table rows, and a parameterised fixture builds the containers each row needs.
 * Expected reports are compared with the vector's whole content, so it has to be emptied between
 * steps that are judged separately. Whatever a call hands over must be released with its matching
 * partner: a delete export, destroy_iterator, a typed delete or free.
 */
#include "mln/binding/BindingRuntime.h"
#include "mln/binding/Containers.h"
#include "mln/binding/ExportTableTesting.h"

#include "mln/assets/Assets.h"
#include "mln/consents/Consents.h"
#include "mln/core/Variant.h"
#include "mln/gamelogs/GameLogs.h"
#include "mln/leaderboard/Leaderboard.h"
#include "mln/session/PlayerFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <functional>
#include <map>
#include <initializer_list>
#include <string>
#include <vector>

namespace containers_tests
{
// Every report as "kind|message|parameter", with "-" for a null text.
std::vector<std::string> s_Reports;

// A std::string must not be built from a null pointer, and the callbacks do receive null texts, so
// null gets a visible mark. An empty text stays empty and is therefore told apart from null.
std::string shown(const char* text)
{
    return text ? text : "-";
}

// A refused range arrives here with the message "invalid range" and an empty, non-null parameter,
// so it is stored as "argument|invalid range|" with nothing after the last bar. A null parameter
// would end in "-" instead.
void onArgument(const char* message, const char* param)
{
    s_Reports.push_back("argument|" + shown(message) + "|" + shown(param));
}

void onArgumentNull(const char* message, const char* param)
{
    s_Reports.push_back("null|" + shown(message) + "|" + shown(param));
}

// The wording of these reports travels in the parameter while the message is null: a bad index is
// stored as "range|-|index" and a missing key as "range|-|key not found".
void onOutOfRange(const char* message, const char* param)
{
    s_Reports.push_back("range|" + shown(message) + "|" + shown(param));
}

// Plays the host's part in handing out text results. strdup allocates with malloc, so each copy
// must end in free, which is what taken() does; a copy made with new would not match.
char* copyText(const char* text)
{
    return strdup(text);
}

// Takes ownership of a text result: the content is copied before the buffer is freed, so the
// caller keeps a plain std::string. A null result, which is how the text exports fail, becomes
// "<null>" and can be compared like any other text; free accepts null.
std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

// Installs the recording callbacks for the length of one test. They are registered without any
// handle to the fixture, which is why the reports live in a namespace variable and not in a
// member.
class Containers : public testing::Test
{
protected:
    void SetUp() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onOutOfRange);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        // The vector outlives each test, so reports left by an earlier one would otherwise be
        // counted here.
        s_Reports.clear();
    }
    void TearDown() override
    {
        // The registration would outlast the test, so the recorders are taken out again and later
        // tests in the same program do not write into s_Reports.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// The keys of a text-keyed map through the enumeration protocol, each with its value read back.
std::vector<std::string> TextEntries(void* map)
{
    std::vector<std::string> entries;
    // The size is read once and bounds the loop, because the iterator gives no end signal of its
    // own: get_next_key may be called at most this many times.
    const unsigned int size = _Mln_StringDict_size(map);
    if (size == 0)
        return entries;
    void* cell = _Mln_StringDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        // The key is copied out and its buffer freed before it is used for the lookup. Reading the
        // value back by that key, and not by position, also proves that an enumerated key can be
        // found again.
        const std::string key = taken(_Mln_StringDict_get_next_key(map, cell));
        entries.push_back(key + "=" + taken(_Mln_StringDict_getitem(map, key.c_str())));
    }
    // The cell belongs to whoever created it and is not released along with the map, so it is
    // destroyed here while the map still exists.
    _Mln_StringDict_destroy_iterator(map, cell);
    return entries;
}

// Enumeration follows the map's ordering and not the order of insertion, so both halves insert
// their keys scrambled. The reports are checked once at the end, which also covers the quiet calls
// on null pointers.
TEST_F(Containers, TextKeysEnumerateInUnsignedByteOrderAndProviderKeysInSignedOrder)
{
    void* texts = _Mln_new_StringDict_0();
    EXPECT_EQ(1u, _Mln_StringDict_empty(texts));
    // Each key is stored as its own value, so an entry paired with the wrong value would show in
    // the listing.
    for (const char* key : {"b", "\xff", "ab", "", "a", "B"})
        _Mln_StringDict_Add(texts, key, key);
    EXPECT_EQ(0u, _Mln_StringDict_empty(texts));
    // Text keys compare by unsigned bytes: the empty key first, then "B" (66), "a" (97), "ab"
    // behind its own prefix, "b" (98) and "\xff" (255). With signed bytes 0xff would be -1 and
    // would move ahead of "B".
    EXPECT_EQ((std::vector<std::string> {"=", "B=B", "a=a", "ab=ab", "b=b", "\xff=\xff"}), TextEntries(texts));
    _Mln_delete_StringDict(texts);

    void* providers = _Mln_new_NetworkProviderDict_0();
    // The text of to_string dies at the end of each statement, so the values read back later exist
    // only if the map copied them. setitem on an absent key creates the entry.
    for (int key : {7, -3, 0, 2})
        _Mln_NetworkProviderDict_setitem(providers, key, std::to_string(key).c_str());
    std::vector<int> keys;
    void* cell = _Mln_NetworkProviderDict_create_iterator_begin(providers);
    for (unsigned int i = 0; i < _Mln_NetworkProviderDict_size(providers); ++i)
        keys.push_back(_Mln_NetworkProviderDict_get_next_key(providers, cell));
    _Mln_NetworkProviderDict_destroy_iterator(providers, cell);
    EXPECT_EQ((std::vector<int> {-3, 0, 2, 7}), keys);
    EXPECT_EQ("-3", taken(_Mln_NetworkProviderDict_getitem(providers, -3)));
    // Provider keys are numbers: 0 and negative keys are keys like any other, never null ones.
    EXPECT_EQ(1u, _Mln_NetworkProviderDict_ContainsKey(providers, 0));
    // Removing a present key answers 1. Removing it again answers 0 and is not an error, so
    // nothing is reported; the four entries are down to three.
    EXPECT_EQ(1u, _Mln_NetworkProviderDict_Remove(providers, -3));
    EXPECT_EQ(0u, _Mln_NetworkProviderDict_Remove(providers, -3));
    EXPECT_EQ(3u, _Mln_NetworkProviderDict_size(providers));
    _Mln_delete_NetworkProviderDict(providers);

    // A stored 0 is a value: it is read back without a report.
    void* items = _Mln_new_ItemsDict_0();
    _Mln_ItemsDict_setitem(items, "none", 0u);
    EXPECT_EQ(1u, _Mln_ItemsDict_size(items));
    // The number 0 is also what getitem returns for an absent key. The value alone cannot separate
    // the two cases; the empty report list at the end of the test does.
    EXPECT_EQ(0u, _Mln_ItemsDict_getitem(items, "none"));
    _Mln_delete_ItemsDict(items);
    // Deleting a null map and destroying a null iterator do nothing and report nothing, so cleanup
    // code needs no null checks of its own.
    _Mln_delete_StringDict(nullptr);
    _Mln_StringDict_destroy_iterator(nullptr, nullptr);
    EXPECT_TRUE(s_Reports.empty());
}

// A text map's entries go one at a time by key, a key cut at its NUL, or all at once; the map
// stays usable after it was cleared.
TEST_F(Containers, TextEntriesAreRemovedByKeyOrClearedAndTheMapStaysUsable)
{
    void* texts = _Mln_new_StringDict_0();
    for (const char* key : {"a", "ab", "b"})
        _Mln_StringDict_Add(texts, key, "v");
    // The explicit length 4 keeps the bytes a, b, NUL and z; without it the string would already
    // end at the NUL. Its c_str() is then read as "ab" by the export. The string must outlive the
    // steps, which store just the pointer.
    const std::string cut("ab\0z", 4);
    // The steps build on each other: each one starts from the map the previous one left, so their
    // order matters. "c" removes nothing, the cut key removes "ab", a second "ab" finds nothing,
    // and "a" leaves just "b".
    const struct
    {
        const char* key;
        unsigned int removed;
        std::vector<std::string> left;
    } steps[] = {
        {"c", 0u, {"a=v", "ab=v", "b=v"}},
        {cut.c_str(), 1u, {"a=v", "b=v"}},
        {"ab", 0u, {"a=v", "b=v"}},
        {"a", 1u, {"b=v"}},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(step.removed, _Mln_StringDict_Remove(texts, step.key)) << step.key;
        EXPECT_EQ(step.left, TextEntries(texts)) << step.key;
    }
    _Mln_StringDict_Clear(texts);
    EXPECT_EQ(1u, _Mln_StringDict_empty(texts));
    // "b" was the last entry before the clear, so the answer 0 shows that Clear really dropped it
    // and that a removal from an empty map is quiet.
    EXPECT_EQ(0u, _Mln_StringDict_Remove(texts, "b"));
    _Mln_StringDict_setitem(texts, "n", "1");
    EXPECT_EQ((std::vector<std::string> {"n=1"}), TextEntries(texts));
    EXPECT_TRUE(s_Reports.empty());
    _Mln_delete_StringDict(texts);
}

// Each failing call reports once, returns its failure result and leaves the map as it was.
TEST_F(Containers, RefusalsReportOnceInTheirOrderAndChangeNothing)
{
    mln::Variant seven(7);
    mln::Assets::Info info;
    info.name = "stone";
    // One refused call. The lambda makes the call and answers whether it returned its failure
    // result; exports that return nothing use the comma operator to answer true, so for them the
    // report and the later state checks decide.
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        // Either a complete "kind|message|parameter" line or, for the copy constructors, the bare
        // message starting with "std::", which the loop completes.
        const char* report;
    };
    void* texts = _Mln_new_StringDict_0();
    // The text, variant and item maps hold "k" so that adding it again can be refused and its
    // value can be checked afterwards. The other three maps stay empty to show that a refused call
    // creates no entry.
    _Mln_StringDict_Add(texts, "k", "v");
    void* variants = _Mln_new_VariantDict_0();
    _Mln_VariantDict_Add(variants, "k", &seven);
    void* assets = _Mln_new_AssetsInfoDict_0();
    void* items = _Mln_new_ItemsDict_0();
    _Mln_ItemsDict_Add(items, "k", 5);
    void* permissions = _Mln_new_MessagingActorPermissionsDict_0();
    void* players = _Mln_new_OtherPlayerDict_0();
    const char* const textMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
    // Cases with two bad arguments fix the order of the checks: with both key and value null, the
    // one report is the key's "null string". A null value under a new key is refused before any
    // entry is made for that key.
    const Case cases[] = {
        {"text copy of null", [] { return _Mln_new_StringDict_1(nullptr) == nullptr; }, textMap},
        {"provider copy of null", [] { return _Mln_new_NetworkProviderDict_1(nullptr) == nullptr; },
            "std::map< enum mln::NetworkProvider,std::string,std::less< enum mln::NetworkProvider > > const & type is null"},
        {"items copy of null", [] { return _Mln_new_ItemsDict_1(nullptr) == nullptr; },
            "std::map< std::string,unsigned int,std::less< std::string > > const & type is null"},
        {"getitem null key", [&] { return taken(_Mln_StringDict_getitem(texts, nullptr)) == "<null>"; }, "null|null string|-"},
        {"getitem absent", [&] { return taken(_Mln_StringDict_getitem(texts, "z")) == "<null>"; }, "range|-|key not found"},
        {"items getitem absent", [&] { return _Mln_ItemsDict_getitem(items, "z") == 0u; }, "range|-|key not found"},
        {"permissions getitem absent", [&] { return _Mln_MessagingActorPermissionsDict_getitem(permissions, "z") == 0; },
            "range|-|key not found"},
        {"setitem null key before null value", [&] { return _Mln_StringDict_setitem(texts, nullptr, nullptr), true; },
            "null|null string|-"},
        {"setitem null text", [&] { return _Mln_StringDict_setitem(texts, "k", nullptr), true; }, "null|null string|-"},
        {"setitem null variant", [&] { return _Mln_VariantDict_setitem(variants, "n", nullptr), true; },
            "null|std::map< std::string,mln::Variant >::mapped_type const & type is null|-"},
        {"add null info", [&] { return _Mln_AssetsInfoDict_Add(assets, "n", nullptr), true; },
            "null|std::map< std::string,mln::Assets::Info >::mapped_type const & type is null|-"},
        {"add null key before null player", [&] { return _Mln_OtherPlayerDict_Add(players, nullptr, nullptr), true; }, "null|null string|-"},
        {"add null player to a new key", [&] { return _Mln_OtherPlayerDict_Add(players, "new", nullptr), true; },
            "null|std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null|-"},
        {"add present text", [&] { return _Mln_StringDict_Add(texts, "k", "other"), true; }, "range|-|key already exists"},
        {"add present variant", [&] { return _Mln_VariantDict_Add(variants, "k", &seven), true; }, "range|-|key already exists"},
        {"add present item", [&] { return _Mln_ItemsDict_Add(items, "k", 9), true; }, "range|-|key already exists"},
        {"contains null key", [&] { return _Mln_StringDict_ContainsKey(texts, nullptr) == 0u; }, "null|null string|-"},
        {"remove null key", [&] { return _Mln_ItemsDict_Remove(items, nullptr) == 0u; }, "null|null string|-"},
    };
    for (const Case& c : cases)
    {
        // The vector must hold this call's reports alone, so those of the previous case go first.
        s_Reports.clear();
        EXPECT_TRUE(c.call()) << c.what;
        // Five characters is the length of "std::". A message such as the one in textMap becomes
        // "null|" plus the message plus "|-", while "range|-|key not found" is used as it stands.
        const std::string expected = std::strncmp(c.report, "std::", 5) == 0 ? std::string("null|") + c.report + "|-" : c.report;
        // Comparing with a one-element vector checks the number of reports as well as the text: a
        // silent refusal and a doubled report both fail.
        EXPECT_EQ(std::vector<std::string> {expected}, s_Reports) << c.what;
    }
    // The refusals must have left no trace: "k" is still "v" and not "other", the variant is still
    // 7 and the item is 5, not 9. The permissions map is still empty, so a failed getitem does not
    // insert a default entry as std::map's operator[] would.
    EXPECT_EQ((std::vector<std::string> {"k=v"}), TextEntries(texts));
    EXPECT_EQ(1u, _Mln_VariantDict_size(variants));
    EXPECT_EQ(7, static_cast<mln::Variant*>(_Mln_VariantDict_getitem(variants, "k"))->intValue());
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_empty(assets));
    EXPECT_EQ(5u, _Mln_ItemsDict_getitem(items, "k"));
    EXPECT_EQ(0u, _Mln_MessagingActorPermissionsDict_size(permissions));
    EXPECT_EQ(1u, _Mln_OtherPlayerDict_empty(players));
    _Mln_delete_OtherPlayerDict(players);
    _Mln_delete_StringDict(texts);
    _Mln_delete_VariantDict(variants);
    _Mln_delete_AssetsInfoDict(assets);
    _Mln_delete_ItemsDict(items);
    _Mln_delete_MessagingActorPermissionsDict(permissions);
}

// Follows one record through storing, overwriting, copying the map and removing, using addresses
// to tell a shared place from a separate one.
TEST_F(Containers, RecordsAreCopiedInAndReadInPlaceAndCopiesAreIndependent)
{
    mln::Assets::Info info;
    info.name = "stone";
    info.size = 12;
    void* assets = _Mln_new_AssetsInfoDict_0();
    _Mln_AssetsInfoDict_Add(assets, "a", &info);
    // The caller's record changes after it was stored. The map still says "stone" below, so Add
    // took a copy and the caller may reuse or drop its own record at once.
    info.name = "changed";
    // Points at the record inside the map, so it must not be deleted and is valid while the entry
    // lives. Later writes to other keys do not move it, because std::map keeps its elements in
    // place.
    auto* stored = static_cast<mln::Assets::Info*>(_Mln_AssetsInfoDict_getitem(assets, "a"));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ("stone", stored->name);
    // A later write of the same key lands in the place a script already holds.
    _Mln_AssetsInfoDict_setitem(assets, "a", &info);
    // The same address proves that setitem assigns to the existing entry and does not erase and
    // insert again, which would leave the pointer already held dangling.
    EXPECT_EQ(stored, _Mln_AssetsInfoDict_getitem(assets, "a"));
    EXPECT_EQ("changed", stored->name);

    void* copy = _Mln_new_AssetsInfoDict_1(assets);
    _Mln_AssetsInfoDict_setitem(copy, "b", &info);
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_ContainsKey(copy, "a"));
    // Different addresses under the same key show that the copied map owns its own records. Key
    // "b", added to the copy, accordingly never shows up in the source map.
    EXPECT_NE(stored, _Mln_AssetsInfoDict_getitem(copy, "a"));
    EXPECT_EQ(2u, _Mln_AssetsInfoDict_size(copy));
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_size(assets));
    EXPECT_EQ(0u, _Mln_AssetsInfoDict_ContainsKey(assets, "b"));

    EXPECT_EQ(1u, _Mln_AssetsInfoDict_Remove(copy, "a"));
    EXPECT_EQ(0u, _Mln_AssetsInfoDict_Remove(copy, "a"));
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_size(copy));
    _Mln_AssetsInfoDict_Clear(copy);
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_empty(copy));
    _Mln_AssetsInfoDict_Add(copy, "c", &info);
    EXPECT_EQ(1u, _Mln_AssetsInfoDict_size(copy));

    void* permissions = _Mln_new_MessagingActorPermissionsDict_0();
    // Writing the same key twice replaces the value and adds no second entry: the map reads 3 and
    // its size stays 1.
    _Mln_MessagingActorPermissionsDict_setitem(permissions, "u", -2);
    _Mln_MessagingActorPermissionsDict_setitem(permissions, "u", 3);
    EXPECT_EQ(3, _Mln_MessagingActorPermissionsDict_getitem(permissions, "u"));
    EXPECT_EQ(1u, _Mln_MessagingActorPermissionsDict_size(permissions));
    EXPECT_TRUE(s_Reports.empty());
    _Mln_delete_MessagingActorPermissionsDict(permissions);
    _Mln_delete_AssetsInfoDict(copy);
    _Mln_delete_AssetsInfoDict(assets);
}
// Players found by a query are kept by copy under their ids, read in place, and a copied map is
// a map of its own; a missing player and a missing map are refused with the types' texts.
TEST_F(Containers, OtherPlayersAreCopiedInReadInPlaceAndRefusedWhenMissing)
{
    // Two players that differ in their id, so that each later read shows which of the two a key
    // holds.
    const mln::OtherPlayer first = mln::OtherPlayerFactory::parseJSON(util::toJSON(R"({"id":"p-1"})").asObject());
    const mln::OtherPlayer second = mln::OtherPlayerFactory::parseJSON(util::toJSON(R"({"id":"p-2"})").asObject());
    void* players = _Mln_new_OtherPlayerDict_0();
    EXPECT_EQ(1u, _Mln_OtherPlayerDict_empty(players));
    // The cast just fits the untyped parameter. The players are const objects, so it holds good as
    // long as the export reads through the pointer and does not write.
    _Mln_OtherPlayerDict_Add(players, "b", const_cast<mln::OtherPlayer*>(&second));
    _Mln_OtherPlayerDict_Add(players, "a", const_cast<mln::OtherPlayer*>(&first));
    auto* stored = static_cast<mln::OtherPlayer*>(_Mln_OtherPlayerDict_getitem(players, "a"));
    ASSERT_NE(nullptr, stored);
    // An address other than the caller's shows that the map stores a copy; the id read next shows
    // that the copy is complete in what it identifies.
    EXPECT_NE(&first, stored);
    EXPECT_EQ("p-1", stored->getPlayerId());
    // A write of a present key assigns into the place already handed out; a new key starts from
    // a default record.
    _Mln_OtherPlayerDict_setitem(players, "a", const_cast<mln::OtherPlayer*>(&second));
    EXPECT_EQ(stored, _Mln_OtherPlayerDict_getitem(players, "a"));
    EXPECT_EQ("p-2", stored->getPlayerId());
    _Mln_OtherPlayerDict_setitem(players, "c", const_cast<mln::OtherPlayer*>(&first));

    std::vector<std::string> keys;
    void* cell = _Mln_OtherPlayerDict_create_iterator_begin(players);
    // The count is taken once and run down to zero, which keeps the number of get_next_key calls
    // at exactly the map's size.
    for (unsigned int i = _Mln_OtherPlayerDict_size(players); i > 0; --i)
        keys.push_back(taken(_Mln_OtherPlayerDict_get_next_key(players, cell)));
    _Mln_OtherPlayerDict_destroy_iterator(players, cell);
    // The keys went in as b, a, c and come out sorted.
    EXPECT_EQ((std::vector<std::string> {"a", "b", "c"}), keys);

    // Removing from the copy and then clearing it must leave the source alone, which still has "a"
    // and all three entries.
    void* copy = _Mln_new_OtherPlayerDict_1(players);
    EXPECT_EQ(1u, _Mln_OtherPlayerDict_Remove(copy, "a"));
    EXPECT_EQ(0u, _Mln_OtherPlayerDict_ContainsKey(copy, "a"));
    EXPECT_EQ(1u, _Mln_OtherPlayerDict_ContainsKey(players, "a"));
    _Mln_OtherPlayerDict_Clear(copy);
    EXPECT_EQ(1u, _Mln_OtherPlayerDict_empty(copy));
    EXPECT_EQ(3u, _Mln_OtherPlayerDict_size(players));
    EXPECT_TRUE(s_Reports.empty());

    // One refused call on the player map. The lambda returns nothing; where an export has a
    // result, the lambda checks it itself with EXPECT_EQ.
    struct Refused
    {
        const char* what;
        std::function<void()> call;
        const char* report;
    };
    const char* const nullPlayer = "null|std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null|-";
    // The null write goes to the present key "a" and the refused Add to the present key "b", so a
    // call that touched the entry before checking would damage something that exists.
    const std::vector<Refused> refused {
        {"add null player", [&] { _Mln_OtherPlayerDict_Add(players, "d", nullptr); }, nullPlayer},
        {"set null player", [&] { _Mln_OtherPlayerDict_setitem(players, "a", nullptr); }, nullPlayer},
        {"add null key", [&] { _Mln_OtherPlayerDict_Add(players, nullptr, const_cast<mln::OtherPlayer*>(&first)); }, "null|null string|-"},
        {"add present", [&] { _Mln_OtherPlayerDict_Add(players, "b", const_cast<mln::OtherPlayer*>(&first)); }, "range|-|key already exists"},
        {"absent key", [&] { EXPECT_EQ(nullptr, _Mln_OtherPlayerDict_getitem(players, "zz")); }, "range|-|key not found"},
        {"copy of none", [&] { EXPECT_EQ(nullptr, _Mln_new_OtherPlayerDict_1(nullptr)); },
            "null|std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null|-"},
    };
    for (const Refused& entry : refused)
    {
        s_Reports.clear();
        entry.call();
        EXPECT_EQ(std::vector<std::string> {entry.report}, s_Reports) << entry.what;
    }
    EXPECT_EQ(3u, _Mln_OtherPlayerDict_size(players));
    // "b" still holds the second player although the refused Add offered the first one, so a
    // present key is left as it was and not overwritten.
    EXPECT_EQ("p-2", static_cast<mln::OtherPlayer*>(_Mln_OtherPlayerDict_getitem(players, "b"))->getPlayerId());
    _Mln_delete_OtherPlayerDict(copy);
    _Mln_delete_OtherPlayerDict(players);
}

// Each failing list call reports once, returns its failure result and leaves the list as it was.
TEST_F(Containers, ListRefusalsReportOnceAndChangeNothing)
{
    mln::Consents::Section section("s", "text", "en", "https://example.test");
    void* texts = _Mln_new_StringList_0();
    // Each list gets exactly one element. Index 1 is then both the size and the first index out of
    // range, which is the edge the cases below probe.
    _Mln_StringList_Add(texts, "first");
    void* bytes = _Mln_new_ByteList_0();
    _Mln_ByteList_Add(bytes, 9);
    void* sections = _Mln_new_ConsentSections_0();
    _Mln_ConsentSections_Add(sections, &section);
    // One refused list call: the lambda answers whether the failure result came back, and the
    // expected report is always written out in full here.
    struct Case
    {
        const char* what;
        std::function<bool()> call;
        const char* report;
    };
    // A null record together with the bad index 5 yields the record's report alone, so setitem
    // checks the value before the index. An index equal to the size is refused for reading and
    // overwriting alike. The failure results are null for texts and records and 0 for bytes.
    const Case cases[] = {
        {"copy of null texts", [] { return _Mln_new_StringList_1(nullptr) == nullptr; },
            "null|std::vector< std::string > const & type is null|-"},
        {"copy of null bytes", [] { return _Mln_new_ByteList_1(nullptr) == nullptr; },
            "null|std::vector< unsigned char > const & type is null|-"},
        {"copy of null scores", [] { return _Mln_new_LeaderboardScores_1(nullptr) == nullptr; },
            "null|std::vector< mln::Leaderboard::Score > const & type is null|-"},
        {"negative capacity", [] { return _Mln_new_ConsentItems_2(-1) == nullptr; }, "range|-|capacity"},
        {"add null text", [&] { return _Mln_StringList_Add(texts, nullptr), true; }, "null|null string|-"},
        {"add null section", [&] { return _Mln_ConsentSections_Add(sections, nullptr), true; },
            "null|mln::Consents::Section const & type is null|-"},
        {"setitem null before index", [&] { return _Mln_ConsentSections_setitem(sections, 5, nullptr), true; },
            "null|mln::Consents::Section const & type is null|-"},
        {"setitem at size", [&] { return _Mln_StringList_setitem(texts, 1, "x"), true; }, "range|-|index"},
        {"getitem below zero", [&] { return taken(_Mln_StringList_getitem(texts, -1)) == "<null>"; }, "range|-|index"},
        {"getitemcopy at size", [&] { return taken(_Mln_StringList_getitemcopy(texts, 1)) == "<null>"; }, "range|-|index"},
        {"byte getitem at size", [&] { return _Mln_ByteList_getitem(bytes, 1) == 0; }, "range|-|index"},
        {"record getitemcopy at size", [&] { return _Mln_ConsentSections_getitemcopy(sections, 1) == nullptr; },
            "range|-|index"},
    };
    for (const Case& c : cases)
    {
        s_Reports.clear();
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(std::vector<std::string> {c.report}, s_Reports) << c.what;
    }
    EXPECT_EQ(1u, _Mln_StringList_size(texts));
    EXPECT_EQ("first", taken(_Mln_StringList_getitem(texts, 0)));
    EXPECT_EQ(9, _Mln_ByteList_getitem(bytes, 0));
    // The element is dereferenced right after this, so a wrong size has to stop the test here and
    // not just be noted.
    ASSERT_EQ(1u, _Mln_ConsentSections_size(sections));
    EXPECT_EQ("s", static_cast<mln::Consents::Section*>(_Mln_ConsentSections_getitem(sections, 0))->id);
    _Mln_delete_StringList(texts);
    _Mln_delete_ByteList(bytes);
    _Mln_delete_ConsentSections(sections);
    // A null list is accepted by the delete export, and nothing happens.
    _Mln_delete_ConsentSections(nullptr);
}

// Separates the two ways of reading a record: getitem points into the list's own storage,
// getitemcopy allocates a record that belongs to the caller. It also covers capacity and elements
// that come from the very list they are written to.
TEST_F(Containers, ListsCopyElementsInAndHandOutViewsAndCopies)
{
    mln::Leaderboard::Score score("bridge");
    score.setPoints(10);
    // The number sets room aside and creates no elements: the capacity is 3 while the size stays
    // 0.
    void* scores = _Mln_new_LeaderboardScores_2(3);
    EXPECT_EQ(3u, _Mln_LeaderboardScores_capacity(scores));
    EXPECT_EQ(0u, _Mln_LeaderboardScores_size(scores));
    _Mln_LeaderboardScores_Add(scores, &score);
    score.setPoints(20);
    _Mln_LeaderboardScores_Add(scores, &score);
    // Taken after both additions on purpose. The pointer leads into the vector's storage, so any
    // call that makes the list reallocate would leave it dangling; after the reserve further down
    // it is no longer used.
    auto* first = static_cast<mln::Leaderboard::Score*>(_Mln_LeaderboardScores_getitem(scores, 0));
    EXPECT_EQ(10, first->getPoints());
    // A write to the index shows through a view already taken; a copy stays apart.
    auto* copy = static_cast<mln::Leaderboard::Score*>(_Mln_LeaderboardScores_getitemcopy(scores, 0));
    // setitem assigns into the existing slot, so the pointer from before now reads 20. The
    // separate copy was made while the slot held 10 and keeps that.
    _Mln_LeaderboardScores_setitem(scores, 0, &score);
    EXPECT_EQ(20, first->getPoints());
    EXPECT_EQ(10, copy->getPoints());
    // The copy belongs to the caller. It must be deleted through its real type, as here, because
    // deleting a void pointer would not run the destructor.
    delete copy;

    // The capacity never shrinks; a reserve above it takes exactly what was asked.
    _Mln_LeaderboardScores_reserve(scores, 1);
    EXPECT_EQ(3u, _Mln_LeaderboardScores_capacity(scores));
    _Mln_LeaderboardScores_reserve(scores, 7);
    EXPECT_EQ(7u, _Mln_LeaderboardScores_capacity(scores));
    void* twin = _Mln_new_LeaderboardScores_1(scores);
    // A copied list gets room for its elements and not the source's spare capacity: 2 here,
    // although the source has 7.
    EXPECT_EQ(2u, _Mln_LeaderboardScores_capacity(twin));
    _Mln_LeaderboardScores_Clear(scores);
    EXPECT_EQ(0u, _Mln_LeaderboardScores_size(scores));
    // Clear drops the elements but keeps the storage, so refilling up to seven scores needs no new
    // allocation.
    EXPECT_EQ(7u, _Mln_LeaderboardScores_capacity(scores));
    EXPECT_EQ(2u, _Mln_LeaderboardScores_size(twin));
    _Mln_delete_LeaderboardScores(scores);
    _Mln_delete_LeaderboardScores(twin);

    // An element of the same list added to it survives the growth it causes.
    void* texts = _Mln_new_StringList_0();
    _Mln_StringList_Add(texts, "a");
    _Mln_StringList_setitem(texts, 0, "stone");
    EXPECT_EQ(1u, _Mln_StringList_capacity(texts));
    void* sections = _Mln_new_ConsentSections_0();
    const mln::Consents::Section section("c-1", "text", "en", "https://example.test");
    _Mln_ConsentSections_Add(sections, const_cast<mln::Consents::Section*>(&section));
    // The value to add lies inside the list, whose storage must grow to take it. The export has to
    // read the element before the old storage is released, otherwise the second section would be
    // built from freed memory.
    _Mln_ConsentSections_Add(sections, _Mln_ConsentSections_getitem(sections, 0));
    ASSERT_EQ(2u, _Mln_ConsentSections_size(sections));
    EXPECT_EQ("c-1", static_cast<mln::Consents::Section*>(_Mln_ConsentSections_getitem(sections, 1))->id);
    // Inserting an element of the list itself inserts the value it had before the shift.
    const mln::Consents::Section third("c-3", "text", "en", "https://example.test");
    _Mln_ConsentSections_Add(sections, const_cast<mln::Consents::Section*>(&third));
    // The list is c-1, c-1, c-3 and its element 2 goes to the front. Shifting first would move a
    // c-1 into slot 2, and reading the argument after that would insert the wrong section. The
    // expected result is c-3, c-1, c-1, c-3.
    _Mln_ConsentSections_Insert(sections, 0, _Mln_ConsentSections_getitem(sections, 2));
    ASSERT_EQ(4u, _Mln_ConsentSections_size(sections));
    EXPECT_EQ("c-3", static_cast<mln::Consents::Section*>(_Mln_ConsentSections_getitem(sections, 0))->id);
    EXPECT_EQ("c-3", static_cast<mln::Consents::Section*>(_Mln_ConsentSections_getitem(sections, 3))->id);
    EXPECT_EQ("stone", taken(_Mln_StringList_getitemcopy(texts, 0)));
    EXPECT_TRUE(s_Reports.empty());
    _Mln_delete_ConsentSections(sections);
    _Mln_delete_StringList(texts);
}
// The texts of a text list, read through the indexed view.
std::vector<std::string> Texts(void* list)
{
    // Every read goes through taken(), since getitem returns an allocated copy for texts and not a
    // place inside the list. The index is cast because the exports take a signed one.
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < _Mln_StringList_size(list); ++i)
        texts.push_back(taken(_Mln_StringList_getitem(list, static_cast<int>(i))));
    return texts;
}

// Builds a text list in the given order, duplicates and empty texts included. The caller owns the
// result and has to delete it.
void* TextList(std::initializer_list<const char*> texts)
{
    void* list = _Mln_new_StringList_0();
    for (const char* text : texts)
        _Mln_StringList_Add(list, text);
    return list;
}

// A full list doubles its capacity, a byte list keeps 0 and 255, an empty text is an element, an
// element written onto itself stays, and a copied list changes apart from its source.
TEST_F(Containers, ListsGrowByDoublingAndKeepEveryValueTheyAreGiven)
{
    // A capacity of 0 is the smallest one accepted and gives a real, empty list; a null result is
    // kept for negative capacities.
    void* none = _Mln_new_ByteList_2(0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, _Mln_ByteList_capacity(none));
    EXPECT_EQ(0u, _Mln_ByteList_size(none));
    _Mln_delete_ByteList(none);

    // Four values fill the reserved room exactly and the capacity stays 4. The fifth finds the
    // list full and doubles it to 8.
    void* bytes = _Mln_new_ByteList_2(4);
    for (unsigned char value : {0, 255, 1, 2})
        _Mln_ByteList_Add(bytes, value);
    EXPECT_EQ(4u, _Mln_ByteList_capacity(bytes));
    _Mln_ByteList_Add(bytes, 3);
    EXPECT_EQ(8u, _Mln_ByteList_capacity(bytes));
    EXPECT_EQ(5u, _Mln_ByteList_size(bytes));
    // Both readers also answer 0 for an index out of range, so the stored 0 counts as read just
    // because no report was recorded by the end of the test.
    EXPECT_EQ(0, _Mln_ByteList_getitem(bytes, 0));
    EXPECT_EQ(0, _Mln_ByteList_getitemcopy(bytes, 0));
    EXPECT_EQ(255, _Mln_ByteList_getitem(bytes, 1));
    EXPECT_EQ(255, _Mln_ByteList_getitemcopy(bytes, 1));

    void* texts = TextList({"x", ""});
    EXPECT_EQ(2u, _Mln_StringList_size(texts));
    EXPECT_EQ("", taken(_Mln_StringList_getitem(texts, 1)));
    // The copy is then both extended and overwritten, so sharing of either the storage or a single
    // element would show up in the source list.
    void* copy = _Mln_new_StringList_1(texts);
    _Mln_StringList_Add(copy, "added");
    _Mln_StringList_setitem(copy, 0, "overwritten");
    EXPECT_EQ((std::vector<std::string> {"x", ""}), Texts(texts));
    EXPECT_EQ((std::vector<std::string> {"overwritten", "", "added"}), Texts(copy));

    const mln::Consents::Section section("kept", "text", "en", "https://example.test");
    void* sections = _Mln_new_ConsentSections_0();
    _Mln_ConsentSections_Add(sections, const_cast<mln::Consents::Section*>(&section));
    // The source and the destination are the same record. An assignment that cleared the
    // destination first would lose the id and the url, which are both read back.
    _Mln_ConsentSections_setitem(sections, 0, _Mln_ConsentSections_getitem(sections, 0));
    const auto* kept = static_cast<mln::Consents::Section*>(_Mln_ConsentSections_getitem(sections, 0));
    EXPECT_EQ("kept", kept->id);
    EXPECT_EQ("https://example.test", kept->url);
    EXPECT_TRUE(s_Reports.empty());
    _Mln_delete_ConsentSections(sections);
    _Mln_delete_StringList(copy);
    _Mln_delete_StringList(texts);
    _Mln_delete_ByteList(bytes);
}

// Each range operation on the list a b c d e, with the list it leaves and what it reports.
TEST_F(Containers, RangeOperationsCheckInOrderAndChangeNothingWhenRefused)
{
    using Strings = std::vector<std::string>;
    // Cases that are refused or have no effect name this list as their result, so "unchanged" is
    // written the same way everywhere.
    const Strings start {"a", "b", "c", "d", "e"};
    // One operation on a fresh list, with a second list holding x and y as the source of the range
    // calls. A null report means that the call must stay silent.
    struct Case
    {
        const char* what;
        std::function<void(void* list, void* other)> call;
        Strings after;
        const char* report;
    };
    // The largest int. Index 1 plus this count does not fit in an int, so a range check that
    // simply added the two could wrap to a negative number and let the range pass.
    const int huge = 2147483647;
    // A range may start at the size if it is empty, so (5, 0) passes while (6, 0) is an invalid
    // range. SetRange never grows the list: two values at index 4 would need slot 5, and the
    // refusal names the index. A list inserted into itself at 1 goes in as it was before the call:
    // a, then a to e, then b to e.
    const Case cases[] = {
        {"reverse all", [](void* l, void*) { _Mln_StringList_Reverse_0(l); }, {"e", "d", "c", "b", "a"}, nullptr},
        {"reverse middle", [](void* l, void*) { _Mln_StringList_Reverse_1(l, 1, 3); }, {"a", "d", "c", "b", "e"}, nullptr},
        {"reverse empty at end", [](void* l, void*) { _Mln_StringList_Reverse_1(l, 5, 0); }, start, nullptr},
        {"reverse index first", [](void* l, void*) { _Mln_StringList_Reverse_1(l, -1, -1); }, start, "range|-|index"},
        {"reverse count", [](void* l, void*) { _Mln_StringList_Reverse_1(l, 0, -1); }, start, "range|-|count"},
        {"reverse beyond without wrap", [=](void* l, void*) { _Mln_StringList_Reverse_1(l, 1, huge); }, start,
            "argument|invalid range|"},
        {"remove range", [](void* l, void*) { _Mln_StringList_RemoveRange(l, 1, 2); }, {"a", "d", "e"}, nullptr},
        {"remove range past end", [](void* l, void*) { _Mln_StringList_RemoveRange(l, 6, 0); }, start,
            "argument|invalid range|"},
        {"remove at", [](void* l, void*) { _Mln_StringList_RemoveAt(l, 4); }, {"a", "b", "c", "d"}, nullptr},
        {"remove at size", [](void* l, void*) { _Mln_StringList_RemoveAt(l, 5); }, start, "range|-|index"},
        {"insert at size appends", [](void* l, void*) { _Mln_StringList_Insert(l, 5, "f"); },
            {"a", "b", "c", "d", "e", "f"}, nullptr},
        {"insert past size", [](void* l, void*) { _Mln_StringList_Insert(l, 6, "f"); }, start, "range|-|index"},
        {"insert null before index", [](void* l, void*) { _Mln_StringList_Insert(l, 9, nullptr); }, start,
            "null|null string|-"},
        {"insert at front", [](void* l, void*) { _Mln_StringList_Insert(l, 0, "c"); }, {"c", "a", "b", "c", "d", "e"},
            nullptr},
        {"insert range", [](void* l, void* o) { _Mln_StringList_InsertRange(l, 1, o); }, {"a", "x", "y", "b", "c", "d", "e"},
            nullptr},
        {"insert range null", [](void* l, void*) { _Mln_StringList_InsertRange(l, 1, nullptr); }, start,
            "null|std::vector< std::string > const & type is null|-"},
        {"insert range past size", [](void* l, void* o) { _Mln_StringList_InsertRange(l, 6, o); }, start, "range|-|index"},
        {"add range", [](void* l, void* o) { _Mln_StringList_AddRange(l, o); }, {"a", "b", "c", "d", "e", "x", "y"}, nullptr},
        {"add range onto itself", [](void* l, void*) { _Mln_StringList_AddRange(l, l); },
            {"a", "b", "c", "d", "e", "a", "b", "c", "d", "e"}, nullptr},
        {"insert range of itself", [](void* l, void*) { _Mln_StringList_InsertRange(l, 1, l); },
            {"a", "a", "b", "c", "d", "e", "b", "c", "d", "e"}, nullptr},
        {"set range", [](void* l, void* o) { _Mln_StringList_SetRange(l, 3, o); }, {"a", "b", "c", "x", "y"}, nullptr},
        {"set range beyond names index", [](void* l, void* o) { _Mln_StringList_SetRange(l, 4, o); }, start,
            "range|-|index"},
        {"set range negative", [](void* l, void* o) { _Mln_StringList_SetRange(l, -1, o); }, start, "range|-|index"},
        {"set range onto itself", [](void* l, void*) { _Mln_StringList_SetRange(l, 0, l); }, start, nullptr},
        {"set range null", [](void* l, void*) { _Mln_StringList_SetRange(l, 0, nullptr); }, start,
            "null|std::vector< std::string > const & type is null|-"},
        {"remove first equal", [](void* l, void*) { EXPECT_EQ(1u, _Mln_StringList_Remove(l, "b")); },
            {"a", "c", "d", "e"}, nullptr},
        {"remove absent", [](void* l, void*) { EXPECT_EQ(0u, _Mln_StringList_Remove(l, "B")); }, start, nullptr},
        {"search null", [](void* l, void*) { EXPECT_EQ(0, _Mln_StringList_IndexOf(l, nullptr)); }, start,
            "null|null string|-"},
    };
    for (const Case& c : cases)
    {
        // Both lists are built anew for each case, so the operations do not depend on each other
        // or on their order.
        void* list = TextList({"a", "b", "c", "d", "e"});
        void* other = TextList({"x", "y"});
        // Cleared after the lists are built, so that what is compared comes from the tested call
        // and nothing else.
        s_Reports.clear();
        c.call(list, other);
        EXPECT_EQ(c.after, Texts(list)) << c.what;
        EXPECT_EQ(c.report ? std::vector<std::string> {c.report} : std::vector<std::string> {}, s_Reports) << c.what;
        _Mln_delete_StringList(list);
        _Mln_delete_StringList(other);
    }
}

// The edges of short lists: an empty list has no index to remove, takes an insertion at 0 and a
// set of nothing at its end; one-element reversals change nothing; a null text is refused by
// every search with the result 0.
TEST_F(Containers, ShortListsAndNullSearchesKeepToTheirEdges)
{
    using Strings = std::vector<std::string>;
    // One case on a list of its own choosing. It holds a vector of reports, not a single one,
    // because a case may make several failing calls in a row.
    struct Case
    {
        const char* what;
        // An initializer_list does not own its elements. The texts stay valid because the array
        // behind them lives as long as the case table it is written in; a Case copied out of that
        // table would not keep them alive.
        std::initializer_list<const char*> start;
        std::function<void(void* list, void* empty)> call;
        Strings after;
        std::vector<std::string> reports;
    };
    // An empty source may be set at index 2 of a two-element list, which is just its end, but
    // index 3 is refused although nothing would be written. When index and count are both -1, the
    // index is reported first.
    const Case cases[] = {
        {"remove at 0 of empty", {}, [](void* l, void*) { _Mln_StringList_RemoveAt(l, 0); }, {}, {"range|-|index"}},
        {"remove at -1 of empty", {}, [](void* l, void*) { _Mln_StringList_RemoveAt(l, -1); }, {}, {"range|-|index"}},
        {"insert at 0 of empty", {}, [](void* l, void*) { _Mln_StringList_Insert(l, 0, "only"); }, {"only"}, {}},
        {"set nothing at the end", {"a", "b"}, [](void* l, void* e) { _Mln_StringList_SetRange(l, 2, e); }, {"a", "b"}, {}},
        {"set nothing past the end", {"a", "b"}, [](void* l, void* e) { _Mln_StringList_SetRange(l, 3, e); }, {"a", "b"},
            {"range|-|index"}},
        {"reverse one of many", {"a", "b", "c"}, [](void* l, void*) { _Mln_StringList_Reverse_1(l, 1, 1); }, {"a", "b", "c"}, {}},
        {"reverse the only", {"a"}, [](void* l, void*) { _Mln_StringList_Reverse_0(l); }, {"a"}, {}},
        {"reverse empty", {}, [](void* l, void*) { _Mln_StringList_Reverse_0(l); }, {}, {}},
        {"get range index first", {"a"}, [](void* l, void*) { EXPECT_EQ(nullptr, _Mln_StringList_GetRange(l, -1, -1)); }, {"a"},
            {"range|-|index"}},
        {"get range count", {"a"}, [](void* l, void*) { EXPECT_EQ(nullptr, _Mln_StringList_GetRange(l, 0, -1)); }, {"a"},
            {"range|-|count"}},
        {"remove the first of two", {"x", "abc", "abc"}, [](void* l, void*) { EXPECT_EQ(1u, _Mln_StringList_Remove(l, "abc")); },
            {"x", "abc"}, {}},
        {"searches with null", {"x"},
            [](void* l, void*) {
                EXPECT_EQ(0u, _Mln_StringList_Contains(l, nullptr));
                // The result 0 equals the index of a first element and differs from the -1 of an
                // unsuccessful search, so a caller can recognise a null text by the report alone.
                EXPECT_EQ(0, _Mln_StringList_IndexOf(l, nullptr));
                EXPECT_EQ(0, _Mln_StringList_LastIndexOf(l, nullptr));
                EXPECT_EQ(0u, _Mln_StringList_Remove(l, nullptr));
            },
            {"x"}, {"null|null string|-", "null|null string|-", "null|null string|-", "null|null string|-"}},
    };
    for (const Case& c : cases)
    {
        void* list = TextList(c.start);
        void* empty = _Mln_new_StringList_0();
        s_Reports.clear();
        c.call(list, empty);
        EXPECT_EQ(c.after, Texts(list)) << c.what;
        EXPECT_EQ(c.reports, s_Reports) << c.what;
        _Mln_delete_StringList(list);
        _Mln_delete_StringList(empty);
    }

    // The last case leaves its four null reports behind, and the byte list checks below expect
    // none.
    s_Reports.clear();
    void* bytes = _Mln_new_ByteList_0();
    EXPECT_EQ(-1, _Mln_ByteList_IndexOf(bytes, 0));
    EXPECT_EQ(-1, _Mln_ByteList_LastIndexOf(bytes, 255));
    EXPECT_EQ(0u, _Mln_ByteList_Contains(bytes, 0));
    // Repeating a value zero times is a valid request: the result is a list without elements that
    // the caller must delete, not a null pointer.
    void* none = _Mln_ByteList_Repeat(7, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, _Mln_ByteList_size(none));
    EXPECT_TRUE(s_Reports.empty());
    _Mln_delete_ByteList(none);
    _Mln_delete_ByteList(bytes);
}

// Game log items share their data with every copy: the copies a list hands out and the items of a
// list made from its range hold the very content of the list's own item.
TEST_F(Containers, GameLogItemsHandedOutShareTheirDataWithTheList)
{
    const unsigned char data[] = {'l', 'o', 'g'};
    // The data has no terminating NUL, so its length is passed separately; sizeof gives 3 for the
    // three characters.
    const mln::GameLogs::Item item("crash", "log.txt", "text/plain", data, sizeof(data));
    void* items = _Mln_new_GameLogItems_0();
    _Mln_GameLogItems_Add(items, const_cast<mln::GameLogs::Item*>(&item));
    const auto* own = static_cast<mln::GameLogs::Item*>(_Mln_GameLogItems_getitem(items, 0));
    auto* copy = static_cast<mln::GameLogs::Item*>(_Mln_GameLogItems_getitemcopy(items, 0));
    void* range = _Mln_GameLogItems_GetRange(items, 0, 1);
    ASSERT_NE(nullptr, range);
    const auto* ranged = static_cast<mln::GameLogs::Item*>(_Mln_GameLogItems_getitem(range, 0));
    EXPECT_EQ(item.content(), own->content());
    // Comparing addresses and not contents is the point: equal bytes would also be found in
    // separate copies, the same address means that the buffer is shared. The same check is made
    // for the list built from a range.
    EXPECT_EQ(&own->content(), &copy->content());
    EXPECT_EQ(&own->content(), &ranged->content());
    EXPECT_TRUE(s_Reports.empty());
    // Each holder is released in its own way: the loose copy with a typed delete, the two lists
    // through their export. The item read by getitem belongs to its list and is not deleted here.
    delete copy;
    _Mln_delete_GameLogItems(range);
    _Mln_delete_GameLogItems(items);
}

// Covers the calls that produce a new list, which the caller then owns, and searches among
// duplicates. The reports are compared in two blocks with a clear between them.
TEST_F(Containers, NewListsFromRangesAndRepeatsAndSearchesFromBothEnds)
{
    // "abc" stands at 1 and 2, so the search from the front and the one from the back must give
    // different answers.
    void* list = TextList({"x", "abc", "abc", ""});
    EXPECT_EQ(1, _Mln_StringList_IndexOf(list, "abc"));
    EXPECT_EQ(2, _Mln_StringList_LastIndexOf(list, "abc"));
    EXPECT_EQ(-1, _Mln_StringList_IndexOf(list, "ABC"));
    // A search compares whole elements: the empty text matches the empty element at 3 and is not
    // found as a part of "x" at 0.
    EXPECT_EQ(3, _Mln_StringList_IndexOf(list, ""));
    EXPECT_EQ(1u, _Mln_StringList_Contains(list, "x"));

    void* whole = _Mln_StringList_GetRange(list, 0, 4);
    EXPECT_EQ(Texts(list), Texts(whole));
    // The new list has room for exactly the four elements taken.
    EXPECT_EQ(4u, _Mln_StringList_capacity(whole));
    // A range may begin at the size when it is empty, which gives an empty list. One index further
    // is refused even for zero elements, and so is a count that reaches beyond the end; both
    // return null.
    void* none = _Mln_StringList_GetRange(list, 4, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, _Mln_StringList_size(none));
    EXPECT_EQ(nullptr, _Mln_StringList_GetRange(list, 5, 0));
    EXPECT_EQ(nullptr, _Mln_StringList_GetRange(list, 1, 2147483647));
    EXPECT_EQ((std::vector<std::string> {"argument|invalid range|", "argument|invalid range|"}), s_Reports);

    s_Reports.clear();
    void* bytes = _Mln_ByteList_Repeat(7, 3);
    EXPECT_EQ(3u, _Mln_ByteList_capacity(bytes));
    _Mln_ByteList_Add(bytes, 0);
    // The list is now 7, 7, 7, 0: the first 7 is at 0, the last at 2, and the added 0 is found
    // like any other byte.
    EXPECT_EQ(0, _Mln_ByteList_IndexOf(bytes, 7));
    EXPECT_EQ(2, _Mln_ByteList_LastIndexOf(bytes, 7));
    EXPECT_EQ(1u, _Mln_ByteList_Contains(bytes, 0));
    EXPECT_EQ(-1, _Mln_ByteList_IndexOf(bytes, 9));
    EXPECT_EQ(0u, _Mln_ByteList_Remove(bytes, 9));
    EXPECT_EQ(4u, _Mln_ByteList_size(bytes));
    EXPECT_EQ(nullptr, _Mln_ByteList_Repeat(7, -1));
    // The null record is reported although a count of 0 would never use it, so Repeat checks the
    // value whatever the count is.
    EXPECT_EQ(nullptr, _Mln_LeaderboardScores_Repeat(nullptr, 0));
    void* messages = _Mln_new_Messages_0();
    _Mln_Messages_AddRange(messages, nullptr);
    EXPECT_EQ(0u, _Mln_Messages_size(messages));
    EXPECT_EQ((std::vector<std::string> {"range|-|count", "null|mln::Leaderboard::Score const & type is null|-",
                  "null|std::vector< mln::Message > const & type is null|-"}),
        s_Reports);
    for (void* texts : {list, whole, none})
        _Mln_delete_StringList(texts);
    _Mln_delete_ByteList(bytes);
    _Mln_delete_Messages(messages);
}
}

namespace container_export_table
{
using namespace mln::binding::testing;

// The twenty-two exports every list type has, and the four searches of the text and byte lists.
#define MLN_LIST_ROWS(Name, Value, Values)                                                                           \
    MLN_EXPORT_ROW(_Mln_new_##Name##_0), MLN_EXPORT_ROW(_Mln_new_##Name##_1, checked(Values, "values")),             \
        MLN_EXPORT_ROW(_Mln_new_##Name##_2, count("capacity")), MLN_EXPORT_ROW(_Mln_delete_##Name, self("list")),    \
        MLN_EXPORT_ROW(_Mln_##Name##_Clear, self("list")), MLN_EXPORT_ROW(_Mln_##Name##_Add, self("list"), Value),   \
        MLN_EXPORT_ROW(_Mln_##Name##_size, self("list")), MLN_EXPORT_ROW(_Mln_##Name##_capacity, self("list")),      \
        MLN_EXPORT_ROW(_Mln_##Name##_reserve, self("list"), value()),                                                \
        MLN_EXPORT_ROW(_Mln_##Name##_getitemcopy, self("list"), index()),                                            \
        MLN_EXPORT_ROW(_Mln_##Name##_getitem, self("list"), index()),                                                \
        MLN_EXPORT_ROW(_Mln_##Name##_setitem, self("list"), index(), Value),                                         \
        MLN_EXPORT_ROW(_Mln_##Name##_AddRange, self("list"), checked(Values, "values")),                             \
        MLN_EXPORT_ROW(_Mln_##Name##_GetRange, self("list"), index(), count()).ranged(),                             \
        MLN_EXPORT_ROW(_Mln_##Name##_Insert, self("list"), index(), Value),                                          \
        MLN_EXPORT_ROW(_Mln_##Name##_InsertRange, self("list"), index(), checked(Values, "values")),                 \
        MLN_EXPORT_ROW(_Mln_##Name##_RemoveAt, self("list"), index()),                                               \
        MLN_EXPORT_ROW(_Mln_##Name##_RemoveRange, self("list"), index(), count()).ranged(),                          \
        MLN_EXPORT_ROW(_Mln_##Name##_Repeat, Value, count()), MLN_EXPORT_ROW(_Mln_##Name##_Reverse_0, self("list")), \
        MLN_EXPORT_ROW(_Mln_##Name##_Reverse_1, self("list"), index(), count()).ranged(),                            \
        MLN_EXPORT_ROW(_Mln_##Name##_SetRange, self("list"), index(), checked(Values, "values"))
// The byte and text lists alone have these rows, since the record lists export no searches. The
// value comes after the list in each row, as in the exported signatures.
#define MLN_LIST_SEARCH_ROWS(Name, Value)                           \
    MLN_EXPORT_ROW(_Mln_##Name##_Contains, self("list"), Value),    \
        MLN_EXPORT_ROW(_Mln_##Name##_IndexOf, self("list"), Value), \
        MLN_EXPORT_ROW(_Mln_##Name##_LastIndexOf, self("list"), Value), MLN_EXPORT_ROW(_Mln_##Name##_Remove, self("list"), Value)
// The two messages are put together by the preprocessor's joining of adjacent literals, so Element
// has to be a string literal spelled as the report spells the type. For "mln::Message" the record
// message becomes "mln::Message const & type is null".
#define MLN_RECORD_LIST_ROWS(Name, Element) \
    MLN_LIST_ROWS(Name, checked(Element " const & type is null", "record"), "std::vector< " Element " > const & type is null")

// A list type is covered when it has its rows here and its entry in kKinds: the rows name the
// exports, and the fixture looks up how to create the container by the name inside them. Bytes use
// value() because a number has no null to refuse; texts use text().
const std::vector<ExportRow> kListExports = {
    MLN_LIST_ROWS(StringList, text(), "std::vector< std::string > const & type is null"),
    MLN_LIST_SEARCH_ROWS(StringList, text()),
    MLN_LIST_ROWS(ByteList, value(), "std::vector< unsigned char > const & type is null"),
    MLN_LIST_SEARCH_ROWS(ByteList, value()),
    MLN_RECORD_LIST_ROWS(ConsentItems, "mln::Consents::Consent"),
    MLN_RECORD_LIST_ROWS(ConsentSections, "mln::Consents::Section"),
    MLN_RECORD_LIST_ROWS(PurchasedSubscriptions, "mln::Billing::Subscription"),
    MLN_RECORD_LIST_ROWS(AvailableProducts, "mln::Billing::Product"),
    MLN_RECORD_LIST_ROWS(PurchasedConsumables, "mln::Billing::Consumable"),
    MLN_RECORD_LIST_ROWS(PurchasedNonConsumables, "mln::Billing::NonConsumable"),
    MLN_RECORD_LIST_ROWS(ConsumableItems, "mln::Billing::Consumable::Item"),
    MLN_RECORD_LIST_ROWS(SubscriptionPeriods, "mln::Billing::Subscription::Period"),
    MLN_RECORD_LIST_ROWS(GameLogItems, "mln::GameLogs::Item"),
    MLN_RECORD_LIST_ROWS(LeaderboardScores, "mln::Leaderboard::Score"),
    MLN_RECORD_LIST_ROWS(LeaderboardResults, "mln::Leaderboard::Result"),
    MLN_RECORD_LIST_ROWS(Messages, "mln::Message"),
    MLN_RECORD_LIST_ROWS(MessagingFetchRequests, "mln::Messaging::FetchRequest"),
    MLN_RECORD_LIST_ROWS(MessagingFetchResponses, "mln::Messaging::FetchResponse"),
    MLN_RECORD_LIST_ROWS(WalletVouchers, "mln::Payment::Voucher"),
    MLN_RECORD_LIST_ROWS(CatalogProducts, "mln::Payment::Product"),
};

// The fourteen exports every map type has; the lookups refuse an absent key and Add a present one.
#define MLN_DICT_ROWS(Name, Key, Value, MapType)                                                                    \
    MLN_EXPORT_ROW(_Mln_new_##Name##_0),                                                                            \
        MLN_EXPORT_ROW(_Mln_new_##Name##_1, checked(MapType " const & type is null", "values")),                    \
        MLN_EXPORT_ROW(_Mln_##Name##_size, self("map")), MLN_EXPORT_ROW(_Mln_##Name##_empty, self("map")),          \
        MLN_EXPORT_ROW(_Mln_##Name##_Clear, self("map")),                                                           \
        MLN_EXPORT_ROW(_Mln_##Name##_getitem, self("map"), Key).reporting(outOfRange("key not found")),             \
        MLN_EXPORT_ROW(_Mln_##Name##_setitem, self("map"), Key, Value),                                             \
        MLN_EXPORT_ROW(_Mln_##Name##_ContainsKey, self("map"), Key),                                                \
        MLN_EXPORT_ROW(_Mln_##Name##_Add, self("holding"), Key, Value).reporting(outOfRange("key already exists")), \
        MLN_EXPORT_ROW(_Mln_##Name##_Remove, self("map"), Key),                                                     \
        MLN_EXPORT_ROW(_Mln_##Name##_create_iterator_begin, self("map")),                                           \
        MLN_EXPORT_ROW(_Mln_##Name##_get_next_key, self("map"), self("iterator")),                                  \
        MLN_EXPORT_ROW(_Mln_##Name##_destroy_iterator, self("map"), self("iterator")),                              \
        MLN_EXPORT_ROW(_Mln_delete_##Name, self("map"))

// The last argument is the map's type without " const & type is null", which the macro appends
// itself; the list rows take the whole message instead. Provider keys use value(), since a number
// cannot be null. The value messages name the mapped_type and leave out the comparator, unlike the
// copy message.
const std::vector<ExportRow> kDictExports = {
    MLN_DICT_ROWS(VariantDict, text(),
        checked("std::map< std::string,mln::Variant >::mapped_type const & type is null", "record"),
        "std::map< std::string,mln::Variant,std::less< std::string > >"),
    MLN_DICT_ROWS(StringDict, text(), text(), "std::map< std::string,std::string,std::less< std::string > >"),
    MLN_DICT_ROWS(NetworkProviderDict, value(), text(),
        "std::map< enum mln::NetworkProvider,std::string,std::less< enum mln::NetworkProvider > >"),
    MLN_DICT_ROWS(OtherPlayerDict, text(),
        checked("std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null", "record"),
        "std::map< std::string,mln::OtherPlayer,std::less< std::string > >"),
    MLN_DICT_ROWS(AssetsInfoDict, text(),
        checked("std::map< std::string,mln::Assets::Info >::mapped_type const & type is null", "record"),
        "std::map< std::string,mln::Assets::Info,std::less< std::string > >"),
    MLN_DICT_ROWS(ItemsDict, text(), value(), "std::map< std::string,unsigned int,std::less< std::string > >"),
    MLN_DICT_ROWS(MessagingActorPermissionsDict, text(), value(),
        "std::map< std::string,int,std::less< std::string > >"),
};

#undef MLN_LIST_ROWS
#undef MLN_LIST_SEARCH_ROWS
#undef MLN_RECORD_LIST_ROWS
#undef MLN_DICT_ROWS

// The container a row works on is named in its export: "_Mln_[new_|delete_]<Name>[_...]".
std::string containerOf(const std::string& exported)
{
    // The name must begin with "_Mln_". "_Mln_new_StringList_0" becomes "new_StringList_0", then
    // "StringList_0" and finally "StringList".
    std::string name = exported.substr(std::string("_Mln_").size());
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test and a later "new_" inside a name is left alone.
    for (const char* prefix : {"new_", "delete_"})
        if (name.rfind(prefix, 0) == 0)
            name = name.substr(std::string(prefix).size());
    // Cuts at the first underscore, so a container name must not contain one itself. In
    // "_Mln_delete_Messages" nothing follows the name; find then returns npos and substr keeps the
    // whole rest.
    return name.substr(0, name.find('_'));
}

// Keeps the constructor and the delete export of one container type together. An untyped pointer
// does not say what it points to, so each object has to be released by the partner of the function
// that made it.
struct Kind
{
    void* (*make)();
    void (*release)(void*);
};

// The name is used both as the text key and to form the two function names, so an entry cannot
// pair a key with the exports of another type, and a misspelt name does not compile.
#define MLN_KIND(Name)                                     \
    {                                                      \
#Name, { _Mln_new_##Name##_0, _Mln_delete_##Name } \
    }
const std::map<std::string, Kind> kKinds = {
    MLN_KIND(StringList), MLN_KIND(ByteList), MLN_KIND(ConsentItems), MLN_KIND(ConsentSections),
    MLN_KIND(PurchasedSubscriptions), MLN_KIND(AvailableProducts), MLN_KIND(PurchasedConsumables),
    MLN_KIND(PurchasedNonConsumables), MLN_KIND(ConsumableItems), MLN_KIND(SubscriptionPeriods), MLN_KIND(GameLogItems),
    MLN_KIND(LeaderboardScores), MLN_KIND(LeaderboardResults), MLN_KIND(Messages), MLN_KIND(MessagingFetchRequests),
    MLN_KIND(MessagingFetchResponses), MLN_KIND(WalletVouchers), MLN_KIND(CatalogProducts), MLN_KIND(VariantDict),
    MLN_KIND(StringDict), MLN_KIND(NetworkProviderDict), MLN_KIND(OtherPlayerDict), MLN_KIND(AssetsInfoDict),
    MLN_KIND(ItemsDict), MLN_KIND(MessagingActorPermissionsDict)};
#undef MLN_KIND

// Empty containers of the row's type, a map holding the key the rows pass ("text", or 0), and a
// record that a call refused before its value is read never reads.
class ContainerExportTable : public ExportTableTest
{
protected:
    // Frees what Object handed out during the test, using the release function stored beside each
    // pointer. The base class's teardown is called explicitly because overriding it would
    // otherwise skip it.
    void TearDown() override
    {
        for (const auto& [release, made] : m_Made)
            release(made);
        ExportTableTest::TearDown();
    }

    // Supplies the live pointer for an argument that a row names by role. Each container request
    // makes a new one, so the "list" and the "values" of one call are two separate lists; the
    // fixture keeps ownership of both.
    void* Object(const std::string& provider) override
    {
        // Answered before the type lookup because the same unread memory serves for every record
        // type.
        if (provider == "record")
            return m_Unread;
        const std::string name = containerOf(GetParam().name);
        const auto kind = kKinds.find(name);
        // A type without an entry in kKinds, or a role that this fixture does not know, fails the
        // test with a message naming both. The null returned after that is no valid argument, just
        // the end of the attempt.
        if (kind == kKinds.end() || (provider != "list" && provider != "values" && provider != "map" && provider != "holding"))
        {
            ADD_FAILURE() << "no live " << provider << " of " << name << " in this table's fixture";
            return nullptr;
        }
        void* made = kind->second.make();
        // Noted for release before it is filled, so teardown also covers a container whose filling
        // goes wrong.
        m_Made.emplace_back(kind->second.release, made);
        // The Add rows expect "key already exists" and need that key present. The getitem rows ask
        // for "map" instead, which stays empty, so the same key gives "key not found".
        if (provider == "holding")
            Hold(name, made);
        return made;
    }

private:
    // Puts one entry into a map under the key the rows pass: "text", or 0 for provider keys. A map
    // type that is missing from this chain would stay empty, and its Add row would not meet the
    // refusal it expects.
    static void Hold(const std::string& name, void* map)
    {
        if (name == "VariantDict")
        {
            // A local record is enough, here and for the other record types below, because the map
            // stores a copy before setitem returns.
            const mln::Variant variant;
            _Mln_VariantDict_setitem(map, "text", const_cast<mln::Variant*>(&variant));
        }
        else if (name == "StringDict")
            _Mln_StringDict_setitem(map, "text", "held");
        else if (name == "NetworkProviderDict")
            _Mln_NetworkProviderDict_setitem(map, 0, "held");
        else if (name == "OtherPlayerDict")
        {
            const mln::OtherPlayer player;
            _Mln_OtherPlayerDict_setitem(map, "text", const_cast<mln::OtherPlayer*>(&player));
        }
        else if (name == "AssetsInfoDict")
        {
            const mln::Assets::Info info;
            _Mln_AssetsInfoDict_setitem(map, "text", const_cast<mln::Assets::Info*>(&info));
        }
        else if (name == "ItemsDict")
            _Mln_ItemsDict_setitem(map, "text", 1);
        else if (name == "MessagingActorPermissionsDict")
            _Mln_MessagingActorPermissionsDict_setitem(map, "text", 1);
    }

    std::vector<std::pair<void (*)(void*), void*>> m_Made;
    // Zeroed bytes, aligned for any ordinary type, that give a non-null record address although no
    // record was ever constructed there. That suits calls refused at an earlier argument or by a
    // present key; a call that got as far as copying the value would read something that is not an
    // object.
    alignas(std::max_align_t) unsigned char m_Unread[1024] = {};
};

// Runs once for each row of both tables; the row itself says which export is called and what is
// expected of its arguments.
TEST_P(ContainerExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstFailureOnce)
{
    CheckRow();
}

// The same test body is instantiated separately for lists and maps, so each group can be selected
// by its prefix. The name function derives the rest of each test's name from its row.
INSTANTIATE_TEST_SUITE_P(Lists, ContainerExportTable, testing::ValuesIn(kListExports), ExportTableTest::Name);
INSTANTIATE_TEST_SUITE_P(Dictionaries, ContainerExportTable, testing::ValuesIn(kDictExports), ExportTableTest::Name);
}
