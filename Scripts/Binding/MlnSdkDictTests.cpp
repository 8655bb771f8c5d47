/*
 * Checks the script dictionaries for key order, refused calls, enumeration while the map changes,
 * ownership of maps and records, and disposal. Expected failures go through one helper that
 * flattens an exception into a line of text, so a single comparison covers its kind, message and,
 * for argument errors, its parameter name. Two of the tests keep their calls as lambdas in a
 * table; these run only when the loop reaches their row, on maps set up before the table. Each
 * test builds its own maps, so no state passes between tests.
 */
#include "Scripts/Binding/MlnSdkDict.h"

#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// Runs the call and gives back "kind|message|parameter" for argument errors, "kind|message" for
// the operation and disposed ones, and "none" when the call returns normally. An exception of
// another type is not caught here and leaves through the caller.
std::string DictThrown(const std::function<void()>& call)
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
    catch (const ArgumentError& e)
    {
        return std::string("argument|") + e.what() + "|" + e.ParamName();
    }
    catch (const InvalidOperationError& e)
    {
        return std::string("operation|") + e.what();
    }
    catch (const ObjectDisposedError& e)
    {
        return std::string("disposed|") + e.what();
    }
    return "none";
}
}

TEST(MlnSdkDict, KeysComeInByteOrderAndRefusalsRaiseWithTheMapUnchanged)
{
    ItemsDict items;
    EXPECT_TRUE(items.Keys().empty());
    // Set overwrites where Add refuses: "gem" goes in as 3 and becomes 4, while "Axe" is new and
    // is simply inserted. The upper-case "A" sorts before "g", and "ge" before the longer "gem",
    // which gives the order expected below for both keys and values.
    items.Add("gem", 3);
    items.Set("Axe", 1);
    items.Set("gem", 4);
    items.Add({"ge", 2});
    EXPECT_EQ((std::vector<std::string> {"Axe", "ge", "gem"}), items.Keys());
    EXPECT_EQ((std::vector<std::uint32_t> {1, 2, 4}), items.Values());
    ItemsDict disposed;
    disposed.Dispose();
    // Three slots match the three entries, so the bounds test in CopyTo passes at start 0 (3 + 0
    // is not above 3) and refuses at start 1 (3 + 1 = 4).
    std::vector<ItemsDict::Pair> array(3);
    const std::string negative = MlnSdkListTexts::kNegative;
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string thrown;
    };
    // In "range||key not found" the message is empty and the text sits in the parameter name; the
    // null-map report has it the other way round, with the text as message and no parameter name.
    const Case cases[] = {
        {"absent key", [&] { items.Get("rope"); }, "range||key not found"},
        {"present key added", [&] { items.Add("gem", 9); }, "range||key already exists"},
        {"contains an absent pair", [&] { items.Contains({"rope", 1}); }, "range||key not found"},
        {"copy of a disposed map", [&] { ItemsDict copy(&disposed); },
            "null|std::map< std::string,unsigned int,std::less< std::string > > const & type is null|"},
        {"copy to null array", [&] { items.CopyTo(nullptr, 0); }, "null||array"},
        {"copy to negative start", [&] { items.CopyTo(&array, -1); }, "range|" + negative + "|arrayIndex"},
        {"copy to past the array", [&] { items.CopyTo(&array, 1); }, std::string("argument|") + MlnSdkListTexts::kTooMany + "|"},
        {"copy to exactly fills", [&] { items.CopyTo(&array, 0); }, "none"},
        {"disposed map", [&] { disposed.Keys(); }, "disposed|Cannot access a disposed object: ItemsDict"},
    };
    // After every row "gem" must still be 4 and the count 3, so a refused Add cannot have
    // overwritten or inserted anything.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.thrown, DictThrown(c.call)) << c.what;
        EXPECT_EQ(4u, items.Get("gem")) << c.what;
        EXPECT_EQ(3, items.Count()) << c.what;
    }
    EXPECT_EQ((ItemsDict::Pair {"gem", 4}), array[2]);
    // Starts at 7 to show that a missing key overwrites the output: these traits have no None(),
    // so it becomes a default value, 0.
    std::uint32_t found = 7;
    EXPECT_FALSE(items.TryGetValue("rope", found));
    EXPECT_EQ(0u, found);
    EXPECT_TRUE(items.TryGetValue("ge", found));
    EXPECT_EQ(2u, found);
    // The stored value is 2, not 5, so the pair overload stops at Contains and the entry stays for
    // the next line to remove. Removing by key alone reports an absent key as false instead of
    // raising.
    EXPECT_FALSE(items.Remove(ItemsDict::Pair {"ge", 5}));
    EXPECT_TRUE(items.Remove(ItemsDict::Pair {"ge", 2}));
    EXPECT_FALSE(items.Remove("ge"));
    EXPECT_FALSE(items.ContainsKey("ge"));
}

TEST(MlnSdkDict, EnumerationWalksASnapshotOfKeysAndReadsValuesLive)
{
    StringDict texts;
    texts.Add("a", "1");
    texts.Add("b", "2");
    // The enumerator holds a pointer to the dictionary, a count of 2 and the keys "a" and "b"; the
    // dictionary has to outlive it.
    StringDict::PairEnumerator step = texts.GetEnumerator();
    EXPECT_EQ(std::string("operation|") + MlnSdkListTexts::kNotStarted, DictThrown([&] { step.Current(); }));
    ASSERT_TRUE(step.MoveNext());
    EXPECT_EQ((StringDict::Pair {"a", "1"}), step.Current());
    // Replacing a value leaves the count at 2, so the walk goes on, and the next step reads "two"
    // because values are fetched when their key is reached.
    texts.Set("b", "two");
    ASSERT_TRUE(step.MoveNext());
    EXPECT_EQ((StringDict::Pair {"b", "two"}), step.Current());
    EXPECT_FALSE(step.MoveNext());

    // A removed key replaced by another keeps the count: the step that reaches it raises.
    StringDict::PairEnumerator swapped = texts.GetEnumerator();
    texts.Remove("b");
    texts.Add("c", "3");
    ASSERT_TRUE(swapped.MoveNext());
    EXPECT_EQ("range||key not found", DictThrown([&] { swapped.MoveNext(); }));

    // Here the count goes from 2 to 3 after the snapshot. MoveNext answers that with a plain
    // false, and it is Reset that raises.
    StringDict::PairEnumerator grown = texts.GetEnumerator();
    texts.Add("d", "4");
    EXPECT_FALSE(grown.MoveNext());
    EXPECT_EQ(std::string("operation|") + MlnSdkListTexts::kModified, DictThrown([&] { grown.Reset(); }));

    NetworkProviderDict networks;
    // Keys compare as signed numbers, so -1 comes before 3 although it was set later.
    networks.Set(3, "three");
    networks.Set(-1, "minus");
    EXPECT_EQ((std::vector<std::int32_t> {-1, 3}), networks.Keys());
    EXPECT_TRUE(networks.Contains({3, "three"}));
    EXPECT_FALSE(networks.Contains({3, "Three"}));

    // A view over a map another object owns forgets it on disposal and leaves it whole.
    void* native = _Mln_new_MessagingActorPermissionsDict_0();
    _Mln_MessagingActorPermissionsDict_Add(native, "u", 2);
    MessagingActorPermissionsDict view(native, false);
    EXPECT_EQ(2, view.Get("u"));
    view.Dispose();
    EXPECT_EQ("disposed|Cannot access a disposed object: MessagingActorPermissionsDict", DictThrown([&] { view.Get("u"); }));
    EXPECT_EQ(1u, _Mln_MessagingActorPermissionsDict_size(native));
    // The view was made with ownsNative false, so its disposal did not free the map and the test
    // has to delete it.
    _Mln_delete_MessagingActorPermissionsDict(native);
}
TEST(MlnSdkDict, RecordValuesAreStoredAsCopiesAndReadAsNewViews)
{
    // Add hands over the record's native pointer, yet the entry outlives the disposed proxy, so
    // the map holds its own copy of the 7.
    Variant seven(7);
    VariantDict values;
    values.Add("level", seven);
    seven.Dispose();
    Variant read = values.Get("level");
    EXPECT_EQ(7, read.IntValue());
    // Set changes the stored record in place: the view taken earlier still points at that entry
    // and now reads 8.
    values.Set("level", Variant(8));
    EXPECT_EQ(8, read.IntValue());
    // Every read is a new view, so a pair's own proxy is never the one found.
    const VariantDict::Pair pair("level", Variant(8));
    // Both sides hold 8, but records are compared by proxy address, so Contains is false. Remove
    // by pair depends on Contains and therefore leaves the entry in place.
    EXPECT_FALSE(values.Contains(pair));
    EXPECT_FALSE(values.Remove(pair));
    EXPECT_EQ(1, values.Count());
    // A disposed record crosses as null, and the refusal comes before an entry is made for "gone".
    EXPECT_EQ("null|std::map< std::string,mln::Variant >::mapped_type const & type is null|",
        DictThrown([&] { values.Add("gone", seven); }));
    EXPECT_FALSE(values.ContainsKey("gone"));

    // A key not found gives no value at all, and the values listed are views of the entries.
    Variant found(1);
    EXPECT_FALSE(values.TryGetValue("gone", found));
    EXPECT_EQ(nullptr, Variant::GetNativePtr(&found));
    const std::vector<Variant> listed = values.Values();
    ASSERT_EQ(1u, listed.size());
    // Equal native pointers show that the listed value and the earlier read are two views of one
    // stored entry, not copies.
    EXPECT_EQ(Variant::GetNativePtr(&read), Variant::GetNativePtr(&listed[0]));
}

// The billing items check disposal only where they reach their map, after their own argument
// tests; the permission tables check it first in every member.
TEST(MlnSdkDict, ADisposedItemsDictChecksOnlyWhereItReachesItsMap)
{
    ItemsDict items;
    items.Add("gem", 3);
    items.Dispose();
    MessagingActorPermissionsDict permissions;
    permissions.Add("acc-1", 1);
    permissions.Dispose();
    const std::string itemsGone = "disposed|Cannot access a disposed object: ItemsDict";
    const std::string permissionsGone = "disposed|Cannot access a disposed object: MessagingActorPermissionsDict";
    // Each row makes the same call on a disposed dictionary of either kind, with the outcome
    // expected from each.
    struct Case
    {
        const char* what;
        std::function<void()> items;
        std::string itemsThrown;
        std::function<void()> permissions;
        std::string permissionsThrown;
    };
    // The first two rows are where the kinds differ: IsReadOnly and the null-array test finish
    // before the items dictionary touches its map, so it answers "none" and "null||array". In the
    // other rows both raise the disposed error, the items dictionary only once Count or Get calls
    // an export.
    const std::vector<Case> cases {
        {"read only", [&] { EXPECT_FALSE(items.IsReadOnly()); }, "none", [&] { permissions.IsReadOnly(); }, permissionsGone},
        {"copy to none", [&] { items.CopyTo(nullptr); }, "null||array", [&] { permissions.CopyTo(nullptr); }, permissionsGone},
        {"keys", [&] { items.Keys(); }, itemsGone, [&] { permissions.Keys(); }, permissionsGone},
        {"enumerate", [&] { items.GetEnumerator(); }, itemsGone, [&] { permissions.GetEnumerator(); }, permissionsGone},
        {"contains", [&] { items.Contains({"gem", 3u}); }, itemsGone, [&] { permissions.Contains({"acc-1", 1}); }, permissionsGone},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(entry.itemsThrown, DictThrown(entry.items)) << entry.what;
        EXPECT_EQ(entry.permissionsThrown, DictThrown(entry.permissions)) << entry.what;
    }
}
}
