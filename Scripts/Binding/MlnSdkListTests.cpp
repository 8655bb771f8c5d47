/*
 * Runs the list proxies for bytes, texts and records through their native exports and checks
 * results, refusals, ownership and the lifetime of views. `Thrown` flattens an exception into one
 * string, so tables of cases can compare error kind, message and argument name at once; `Bytes`
 * and `Read` turn plain vectors into lists and back. Tables hold lambdas that capture the lists by
 * reference and run only inside the loop below them, so the order of cases and the state each one
 * leaves behind matter. Raw `_Mln_` exports are called directly where a test needs a vector that
 * no proxy owns.
 */
#include "Scripts/Binding/engagement/GameLogsLists.h"
#include "Scripts/Binding/social/LeaderboardLists.h"
#include "Scripts/Binding/social/MessagingLists.h"
#include "Scripts/Binding/commerce/PaymentLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// The pointer picks the constructor that takes a sequence, which adds the bytes one by one, so the
// list keeps nothing of `values` once this returns.
ByteList Bytes(std::vector<std::uint8_t> values)
{
    return ByteList(&values);
}

// Reads through the enumerator rather than the indexer, so each use also checks that a full walk
// starts, steps and ends. An empty list gives an empty vector; a disposed one raises from
// `GetEnumerator`.
std::vector<std::uint8_t> Read(const ByteList& list)
{
    std::vector<std::uint8_t> read;
    ByteListEnumerator step = list.GetEnumerator();
    while (step.MoveNext())
        read.push_back(step.Current());
    return read;
}

// What a call threw: the error's kind, its message and its argument name.
std::string Thrown(const std::function<void()>& call)
{
    // The first matching handler wins, so the narrower argument errors stand before
    // `ArgumentError`. The disposed handler may stand after the operation one only while
    // `ObjectDisposedError` does not derive from `InvalidOperationError`. An error of another type
    // leaves the function and fails the test.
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

TEST(MlnSdkList, RefusalsReachScriptsAsTheirExceptionsAndLeaveTheListAsItWas)
{
    ByteList list = Bytes({1, 2, 3});
    ByteList disposed = Bytes({9});
    disposed.Dispose();
    // Exactly as long as the list: a full copy fits from position 0, while one starting at 1 needs
    // 1 + 3 = 4 places and is refused.
    std::vector<std::uint8_t> array(3);
    const std::string negative = MlnSdkListTexts::kNegative;
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string thrown;
    };
    // Expected strings read kind|message|argument. Each call must leave the list at 1, 2, 3, which
    // is why the accepted insert removes its element again. Cases at a boundary come in pairs:
    // inserting at 3 appends but at 4 is refused, and capacity 3 passes while 2 does not. Where
    // two arguments are bad, as in `GetRange(-1, -1)`, the index is the one reported.
    const Case cases[] = {
        {"insert at size appends", [&] { list.Insert(3, 4); list.RemoveAt(3); }, "none"},
        {"insert past size", [&] { list.Insert(4, 4); }, "range||index"},
        {"remove at size", [&] { list.RemoveAt(3); }, "range||index"},
        {"get range past size", [&] { list.GetRange(4, 0); }, "argument|invalid range|"},
        {"get range index first", [&] { list.GetRange(-1, -1); }, "range||index"},
        {"get range count", [&] { list.GetRange(0, -1); }, "range||count"},
        {"set range longer than the rest", [&] { ByteList two = Bytes({7, 7}); list.SetRange(2, &two); }, "range||index"},
        {"capacity below the count", [&] { list.SetCapacity(2); }, "range||Capacity"},
        {"capacity below zero", [&] { list.SetCapacity(-1); }, "range||Capacity"},
        {"capacity at the count", [&] { list.SetCapacity(3); }, "none"},
        {"capacity constructor", [] { ByteList made(-1); }, "range||capacity"},
        {"copy of null", [] { ByteList made(static_cast<const ByteList*>(nullptr)); },
            "null|std::vector< unsigned char > const & type is null|"},
        {"copy of a disposed list", [&] { ByteList made(&disposed); }, "null|std::vector< unsigned char > const & type is null|"},
        {"add range of a disposed list", [&] { list.AddRange(&disposed); }, "null|std::vector< unsigned char > const & type is null|"},
        {"null sequence", [] { ByteList made(static_cast<const std::vector<std::uint8_t>*>(nullptr)); }, "null||c"},
        {"copy to null array with count 0", [&] { list.CopyTo(0, nullptr, 0, 0); }, "null||array"},
        {"copy to from negative", [&] { list.CopyTo(-1, &array, 0, 0); }, "range|" + negative + "|index"},
        {"copy to array start negative", [&] { list.CopyTo(0, &array, -1, 0); }, "range|" + negative + "|arrayIndex"},
        {"copy to count negative", [&] { list.CopyTo(0, &array, 0, -1); }, "range|" + negative + "|count"},
        {"copy to past the array", [&] { list.CopyTo(&array, 1); }, std::string("argument|") + MlnSdkListTexts::kTooMany + "|"},
        {"copy nothing from the end", [&] { list.CopyTo(3, &array, 0, 0); }, "none"},
        {"disposed list", [&] { disposed.Add(1); }, "disposed|Cannot access a disposed object: ByteList"},
    };
    for (const Case& c : cases)
    {
        // The call runs here, before the list is read back on the next line, so a refusal that had
        // already altered an element would show there.
        EXPECT_EQ(c.thrown, Thrown(c.call)) << c.what;
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::uint8_t> {1, 2, 3}), Read(list)) << c.what;
    }
    // `CopyTo` overwrites existing places and never grows the array: with three elements and three
    // places, 0 + 3 > 3 is false and the copy goes ahead.
    list.CopyTo(&array);
    EXPECT_EQ((std::vector<std::uint8_t> {1, 2, 3}), array);
    EXPECT_EQ(-1, list.IndexOf(9));
    EXPECT_FALSE(list.Remove(9));
    EXPECT_EQ(2, list.LastIndexOf(3));
}

TEST(MlnSdkList, EnumerationEndsOnAChangedCountAndSaysWhy)
{
    ByteList empty;
    ByteListEnumerator none = empty.GetEnumerator();
    const std::string notStarted = std::string("operation|") + MlnSdkListTexts::kNotStarted;
    const std::string modified = std::string("operation|") + MlnSdkListTexts::kModified;
    EXPECT_EQ(notStarted, Thrown([&] { none.Current(); }));
    EXPECT_FALSE(none.MoveNext());
    // The failed step left the position at -1, because `Next` advances only when it finds an
    // element. An empty walk therefore still reports that it has not started.
    EXPECT_EQ(notStarted, Thrown([&] { none.Current(); }));

    ByteList list = Bytes({5, 6});
    ByteListEnumerator step = list.GetEnumerator();
    ASSERT_TRUE(step.MoveNext());
    EXPECT_EQ(5, step.Current());
    // An overwrite in place is read by the next step; an added element ends the walk.
    list.Set(1, 8);
    ASSERT_TRUE(step.MoveNext());
    EXPECT_EQ(8, step.Current());
    EXPECT_FALSE(step.MoveNext());
    // At the end the position stays at 1 but the item is dropped, so `Current` gives the modified
    // message even though the count was 2 throughout.
    EXPECT_EQ(modified, Thrown([&] { step.Current(); }));

    ByteListEnumerator changed = list.GetEnumerator();
    ASSERT_TRUE(changed.MoveNext());
    list.Add(1);
    // The walk began with 2 elements and the list now holds 3, so the step is refused although
    // position 1 exists.
    EXPECT_FALSE(changed.MoveNext());
    EXPECT_EQ(modified, Thrown([&] { changed.Current(); }));
    EXPECT_EQ(modified, Thrown([&] { changed.Reset(); }));
    // `Reset` puts the position back to -1 before it compares the counts, so even the refused
    // reset changes which message `Current` gives.
    EXPECT_EQ(notStarted, Thrown([&] { changed.Current(); }));

    // An enumerator outliving its list's native side fails at its next step.
    ByteListEnumerator orphan = list.GetEnumerator();
    list.Dispose();
    // The enumerator keeps a pointer to the list proxy, which is still in scope here; only its
    // native vector is gone. The step asks for the count, and that call makes the disposed check.
    EXPECT_EQ("disposed|Cannot access a disposed object: ByteList", Thrown([&] { orphan.MoveNext(); }));
}

TEST(MlnSdkList, NewListsOwnTheirVectorsAndViewsDoNot)
{
    ByteList list = Bytes({1, 2, 3, 4});
    // An empty range may start right at the count; the refusal table shows that one starting past
    // it is an error.
    ByteList tail = list.GetRange(4, 0);
    EXPECT_EQ(0, tail.Count());
    ByteList middle = list.GetRange(1, 2);
    list.Clear();
    EXPECT_EQ((std::vector<std::uint8_t> {2, 3}), Read(middle));
    ByteList repeated = ByteList::Repeat(7, 2);
    repeated.Reverse();
    repeated.InsertRange(1, &middle);
    // Reversing 7, 7 changes nothing to see; inserting 2, 3 at index 1 then gives 7, 2, 3, 7.
    EXPECT_EQ((std::vector<std::uint8_t> {7, 2, 3, 7}), Read(repeated));
    EXPECT_EQ("range||count", Thrown([] { ByteList::Repeat(7, -1); }));

    // A view over another owner's vector forgets it on disposal and leaves it whole.
    void* native = _Mln_new_ByteList_0();
    _Mln_ByteList_Add(native, 3);
    {
        ByteList view(native, false);
        EXPECT_EQ(3, view.Get(0));
        view.Dispose();
    }
    EXPECT_EQ(1u, _Mln_ByteList_size(native));
    // No proxy took ownership of this vector, so the test has to free it itself.
    _Mln_delete_ByteList(native);
}
#ifndef NDEBUG
// Debug builds: an element view used after its list changed size or order, or after the list
// that freed it went, raises instead of reading a slot that moved; writes of values through the
// list, and a view list over another owner's vector going, leave it valid.
TEST(MlnSdkList, AnElementViewUsedAfterItsListChangedShapeRaisesInDebugBuilds)
{
    Leaderboard::Score score("bridge");
    score.SetPoints(10);
    // True only for the stale-view message. Another `InvalidOperationError` counts as not stale,
    // and other error types escape to the test.
    const auto stale = [](const Leaderboard::Score& view) {
        try
        {
            view.GetPoints();
        }
        catch (const InvalidOperationError& error)
        {
            // Made a `std::string` so that the characters are compared, not the addresses of two C
            // strings.
            return std::string(error.what()) == kMlnSdkStaleView;
        }
        return false;
    };
    struct Case
    {
        const char* change;
        std::function<void(LeaderboardScores&)> apply;
        bool staleAfter;
    };
    // Staleness is counted per list, not per slot: removing element 1 also ends the view over
    // element 0. The refused insert raises inside `checked`, before the shape is marked as
    // changed, and `reserve(0)` never exceeds the capacity, so both leave the view usable.
    const Case cases[] = {
        {"add", [&](LeaderboardScores& list) { list.Add(score); }, true},
        {"insert", [&](LeaderboardScores& list) { list.Insert(0, score); }, true},
        {"remove", [](LeaderboardScores& list) { list.RemoveAt(1); }, true},
        {"reverse", [](LeaderboardScores& list) { list.Reverse(); }, true},
        {"clear", [](LeaderboardScores& list) { list.Clear(); }, true},
        {"growing reserve", [](LeaderboardScores& list) { list.reserve(64); }, true},
        {"set", [&](LeaderboardScores& list) { list.Set(1, score); }, false},
        {"refused insert", [&](LeaderboardScores& list) { EXPECT_THROW(list.Insert(9, score), ArgumentOutOfRangeError); }, false},
        {"reserve within capacity", [](LeaderboardScores& list) { list.reserve(0); }, false},
    };
    for (const Case& c : cases)
    {
        // A fresh list for each case, since one shape change would leave the next case's result
        // unclear. Two elements give `RemoveAt(1)` and `Set(1, ...)` a slot to act on.
        LeaderboardScores list;
        list.Add(score);
        list.Add(score);
        const Leaderboard::Score view = list.Get(0);
        EXPECT_FALSE(stale(view)) << c.change;
        c.apply(list);
        EXPECT_EQ(c.staleAfter, stale(view)) << c.change;
    }

    auto owning = std::make_unique<LeaderboardScores>();
    owning->Add(score);
    const Leaderboard::Score freed = owning->Get(0);
    owning.reset();
    EXPECT_TRUE(stale(freed));

    void* native = _Mln_new_LeaderboardScores_0();
    _Mln_LeaderboardScores_Add(native, Leaderboard::Score::GetNativePtr(&score));
    auto borrowed = std::make_unique<LeaderboardScores>(native, false);
    const Leaderboard::Score kept = borrowed->Get(0);
    borrowed.reset();
    EXPECT_EQ(10, kept.GetPoints());
    // Freed only after the last read through `kept`, which still looks into this vector after the
    // borrowed list is gone.
    _Mln_delete_LeaderboardScores(native);
}
#endif

TEST(MlnSdkList, RecordsGoInAsCopiesAndComeOutAsViewsOrOwnedCopies)
{
    Leaderboard::Score score("bridge");
    score.SetPoints(10);
    LeaderboardScores scores;
    scores.Add(score);
    score.SetPoints(20);
    scores.Add(score);
    score.Dispose();
    // Every read is a new view over the slot; a write to the slot shows through it.
    Leaderboard::Score first = scores.Get(0);
    EXPECT_EQ(10, first.GetPoints());
    Leaderboard::Score second = scores.Get(1);
    // `second` is itself a view into the same vector. Writing a slot in place keeps the list's
    // shape, so `first` stays valid and now reads 20.
    scores.Set(0, second);
    EXPECT_EQ(20, first.GetPoints());
    first.Dispose();
    EXPECT_EQ(2, scores.Count());

    std::vector<Leaderboard::Score> array(2);
    scores.CopyTo(&array);
    // Clearing would end any view; the elements of `array` are owned copies and still read 20.
    scores.Clear();
    EXPECT_EQ(20, array[1].GetPoints());

    const std::string nullScore = "null|mln::Leaderboard::Score const & type is null|";
    EXPECT_EQ(nullScore, Thrown([&] { scores.Add(static_cast<const Leaderboard::Score*>(nullptr)); }));
    // The null record is reported even with a count of 0, when nothing would be copied.
    EXPECT_EQ(nullScore, Thrown([] { LeaderboardScores::Repeat(static_cast<const Leaderboard::Score*>(nullptr), 0); }));
    EXPECT_EQ(nullScore, Thrown([&] { scores.Insert(0, static_cast<const Leaderboard::Score*>(nullptr)); }));
    EXPECT_EQ(0, scores.Count());

    // A walk stops while the count differs from its start and goes on from the first element once
    // the count is back.
    Leaderboard::Score kept("bridge");
    for (const int points : {1, 2})
    {
        kept.SetPoints(points);
        scores.Add(kept);
    }
    auto walk = scores.GetEnumerator();
    ASSERT_TRUE(walk.MoveNext());
    scores.Add(kept);
    EXPECT_FALSE(walk.MoveNext());
    // The refused reset still moves the walk back to before the first element. Without it the
    // position would stay at 0, and the next accepted step would give the second element, not the
    // first.
    EXPECT_THROW(walk.Reset(), InvalidOperationError);
    scores.RemoveAt(2);
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(1, walk.Current().GetPoints());
    ASSERT_TRUE(walk.MoveNext());
    EXPECT_EQ(2, walk.Current().GetPoints());
    EXPECT_FALSE(walk.MoveNext());
    kept.Dispose();
    scores.Clear();
    scores.Dispose();
    EXPECT_EQ("disposed|Cannot access a disposed object: LeaderboardScores", Thrown([&] { scores.IsReadOnly(); }));
}
TEST(MlnSdkList, RecordAndTextListsWalkWithTheirOwnEnumeratorsUntilTheListGoes)
{
    LeaderboardScores scores;
    for (const std::int32_t points : {5, 6})
    {
        Leaderboard::Score score("bridge");
        score.SetPoints(points);
        scores.Add(score);
    }
    LeaderboardScores::Enumerator step = scores.GetEnumerator();
    ASSERT_TRUE(step.MoveNext());
    // The step is a view over the slot: a write there shows through it.
    Leaderboard::Score replacement("bridge");
    replacement.SetPoints(9);
    scores.Set(0, replacement);
    EXPECT_EQ(9, step.Current().GetPoints());
    ASSERT_TRUE(step.MoveNext());
    EXPECT_EQ(6, step.Current().GetPoints());
    EXPECT_FALSE(step.MoveNext());

    std::vector<std::string> given {"a", "b"};
    StringList texts(&given);
    StringListEnumerator words = texts.GetEnumerator();
    ASSERT_TRUE(words.MoveNext());
    EXPECT_EQ("a", words.Current());
    texts.Dispose();
    EXPECT_EQ("disposed|Cannot access a disposed object: StringList", Thrown([&] { words.MoveNext(); }));
    EXPECT_EQ("disposed|Cannot access a disposed object: StringList", Thrown([&] { texts.GetEnumerator(); }));
}
TEST(MlnSdkList, MessagingAndGameLogListsCopyTheirRecordsAndCheckDisposalAsTheirShapeSays)
{
    const Messaging::ActorHandle actor("room", "a-1");
    std::vector<Messaging::FetchRequest> given {Messaging::FetchRequest(actor, "c-1", Messaging::Forward, 3),
        Messaging::FetchRequest(actor, "c-2", Messaging::Backward, 4)};
    MessagingFetchRequests requests(&given);
    given.clear();
    ASSERT_EQ(2, requests.Count());
    EXPECT_EQ("c-2", requests.Get(1).GetCursor());
    EXPECT_EQ(Messaging::Backward, requests.Get(1).GetDirection());
    requests.Reverse();
    // Read through a new view, since reversing makes views taken earlier stale.
    EXPECT_EQ("c-1", requests.Get(1).GetCursor());

    MessagingFetchResponses responses;
    responses.Add(Messaging::FetchResponse(actor, {Message("one")}, "partly"));
    const MessagingFetchResponses copy = responses.GetRange(0, 1);
    responses.Clear();
    ASSERT_EQ(1, copy.Count());
    EXPECT_EQ("partly", copy.Get(0).GetErrorMessage());
    // The range copied the response together with its messages, so clearing the source list does
    // not reach them.
    EXPECT_EQ("one", copy.Get(0).GetMessages().at(0).GetContent());

    GameLogItems items;
    items.Add(GameLogs::Item("crash", "log.txt", "text/plain", {1, 2, 3}));
    items.Add(GameLogs::Item("shot", "s.png", "image/png", {4}));
    EXPECT_EQ(2, items.Count());

    struct Case
    {
        const char* list;
        std::function<void()> addNone;
        const char* nullElement;
        std::function<void()> dispose;
        std::function<bool()> readOnly;
    };
    const std::vector<Case> cases {
        {"requests", [&] { requests.Add(static_cast<const Messaging::FetchRequest*>(nullptr)); }, "mln::Messaging::FetchRequest const & type is null",
            [&] { requests.Dispose(); }, [&] { return requests.IsReadOnly(); }},
        {"responses", [&] { responses.Add(static_cast<const Messaging::FetchResponse*>(nullptr)); },
            "mln::Messaging::FetchResponse const & type is null", [&] { responses.Dispose(); }, [&] { return responses.IsReadOnly(); }},
        {"items", [&] { items.Add(static_cast<const GameLogs::Item*>(nullptr)); }, "mln::GameLogs::Item const & type is null",
            [&] { items.Dispose(); }, [&] { return items.IsReadOnly(); }},
    };
    for (const Case& entry : cases)
    {
        // The null element is tried before the list is disposed; the other way round, the disposed
        // error would come first and hide the null report.
        EXPECT_EQ(std::string("null|") + entry.nullElement + "|", Thrown(entry.addNone)) << entry.list;
        entry.dispose();
    }
    // The message and game-log lists check disposal first; the game-log items answer their
    // constant properties without it.
    EXPECT_EQ("disposed|Cannot access a disposed object: MessagingFetchRequests", Thrown([&] { cases[0].readOnly(); }));
    EXPECT_EQ("disposed|Cannot access a disposed object: MessagingFetchResponses", Thrown([&] { cases[1].readOnly(); }));
    EXPECT_FALSE(cases[2].readOnly());
    // `Count` goes through an export, and `call` checks disposal for plain lists too.
    EXPECT_EQ("disposed|Cannot access a disposed object: GameLogItems", Thrown([&] { items.Count(); }));
}
TEST(MlnSdkList, TextListsSearchByteForByteAndRefuseAMissingText)
{
    std::vector<std::string> texts {"x", "abc", "abc", ""};
    StringList list(&texts);
    EXPECT_EQ(1, list.IndexOf("abc"));
    EXPECT_EQ(2, list.LastIndexOf("abc"));
    EXPECT_EQ(-1, list.IndexOf("ABC"));
    EXPECT_EQ(3, list.IndexOf(""));
    // Removes only the first match: x, abc, abc and the empty text become x, abc and the empty
    // text, which is why the range below asks for 3.
    EXPECT_TRUE(list.Remove("abc"));
    const StringList copy = list.GetRange(0, 3);
    // Sized beforehand, because `CopyTo` refuses an array with fewer places than it has to fill.
    std::vector<std::string> read(3);
    copy.CopyTo(&read);
    EXPECT_EQ((std::vector<std::string> {"x", "abc", ""}), read);
    EXPECT_EQ("null|null string|", Thrown([&] { list.Add(static_cast<const std::string*>(nullptr)); }));
    EXPECT_EQ("null|null string|", Thrown([&] { list.Set(0, static_cast<const std::string*>(nullptr)); }));
    EXPECT_EQ("x", list.Get(0));
    EXPECT_EQ(3, list.Count());

    // A list added into itself doubles, read from a copy taken first.
    Messages messages;
    messages.Add(Message("hello"));
    messages.AddRange(&messages);
    ASSERT_EQ(2, messages.Count());
    EXPECT_EQ("hello", messages.Get(1).GetContent());
    EXPECT_EQ("null|std::vector< mln::Message > const & type is null|",
        Thrown([&] { messages.InsertRange(0, static_cast<const Messages*>(nullptr)); }));

    WalletVouchers vouchers;
    EXPECT_EQ("null|mln::Payment::Voucher const & type is null|",
        Thrown([&] { vouchers.Add(static_cast<const Payment::Voucher*>(nullptr)); }));
    EXPECT_EQ(0, vouchers.Count());
}
}
