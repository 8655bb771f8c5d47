#pragma once

// The failure tables of the binding's proxies: each row names a member, the condition it meets,
// the failure it raises (as `testing::Raised` writes it) and, where it matters, what the failure
// left behind. One checker runs every row of a table.

#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace MlnBinding::testing
{
// The state to look at once a row's failure was raised, set by the row's call before its failing
// step (so the check can see what the call made).
struct FailureAfter
{
    std::function<void()> check;
};

// A row's call: either plain, or given the FailureAfter it may fill in.
class FailureCall
{
public:
    template<class Call>
    FailureCall(Call call)
    {
        if constexpr (std::is_invocable_v<Call&, FailureAfter&>)
            run = std::move(call);
        else
            run = [call = std::move(call)](FailureAfter&) mutable { call(); };
    }
    void operator()(FailureAfter& after) const { run(after); }

private:
    std::function<void(FailureAfter&)> run;
};

struct FailureRow
{
    std::string member;
    std::string condition;
    // Raised's kind|text of the failure, "none" when the call must succeed.
    std::string expected;
    FailureCall call;
    // The state after the call (the proxy, its native object, its callback handles); may be empty.
    // It runs before the pending check, so it may take a failure the call was meant to leave.
    std::function<void()> after = nullptr;
};

// A callback of any shape that does nothing.
inline constexpr auto none = [](auto&&...) {};

inline std::string DisposedOf(const std::string& proxyName)
{
    return "disposed|Cannot access a disposed object: " + proxyName;
}

// What an export reports for a null string, record or collection, or a session without its native
// reference: the null-argument error carrying the native text and no parameter name.
inline std::string NativeNull(const std::string& text)
{
    return "argument-null||" + text;
}

// What an export reports for an index, count, capacity or key it cannot take: the parameter name
// alone.
inline std::string NativeRange(const std::string& parameter)
{
    return "argument-out-of-range|" + parameter + "|";
}

inline const std::string kNullCallback = "argument-null|callback|A callback group takes no null callback";
inline const std::string kNotStarted = std::string("invalid-operation|") + MlnSdkListTexts::kNotStarted;
inline const std::string kNoCurrent = std::string("invalid-operation|") + MlnSdkListTexts::kModified;
inline const std::string kTooMany = std::string("argument||") + MlnSdkListTexts::kTooMany;

// The failure an earlier call left pending, as a member that raises it gives it back.
inline const std::string kPending = std::string("application|") + kLeftPending;
inline const std::string kGoneSession = "null-reference|A disposed Session has no session to share";
inline const std::string kNullSession = NativeNull("Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >");

// A call made with a failure already pending on this thread.
inline std::function<void()> WithPending(std::function<void()> call)
{
    return [call] {
        LeaveFailurePending();
        call();
    };
}

// The pending failure a call must have left untouched.
inline void TakesLeftPending()
{
    EXPECT_EQ(kPending, Raised([] { MlnSdkPendingException::ThrowIfPending(); }));
}

inline std::string NegativeArgument(const std::string& parameter)
{
    return "argument-out-of-range|" + parameter + "|" + MlnSdkListTexts::kNegative;
}

// The rows every record list shares, over a list of two elements that `element` makes.
template<class List>
void AddListRows(std::vector<FailureRow>& rows, const std::string& name, const std::function<typename List::Element()>& element,
    const std::string& elementText, const std::string& listText)
{
    using Element = typename List::Element;
    auto held = std::make_shared<std::unique_ptr<List>>();
    const auto two = [held, element] {
        *held = std::make_unique<List>();
        (*held)->Add(element());
        (*held)->Add(element());
        return held->get();
    };
    const auto disposed = [two] {
        List* list = two();
        list->Dispose();
        return list;
    };
    auto released = std::make_shared<Element>(element());
    released->Dispose();
    auto array = std::make_shared<std::vector<Element>>();
    array->emplace_back(nullptr, false);
    array->emplace_back(nullptr, false);
    const auto countIs = [held](std::int32_t count) { return [held, count] { EXPECT_EQ(count, (*held)->Count()); }; };
    const std::string range = "argument||invalid range";
    const std::vector<FailureRow> more = {
        {"copy constructor", "source disposed", NativeNull(listText), [disposed] { List copy(disposed()); }},
        {"copy constructor", "null source", NativeNull(listText), [] { List copy(static_cast<const List*>(nullptr)); }},
        {"capacity constructor", "negative capacity", NativeRange("capacity"), [] { List made(-1); }},
        {"collection constructor", "null collection", "argument-null|c|", [] { List made(static_cast<const std::vector<Element>*>(nullptr)); }},
        {"collection constructor", "a released element", NativeNull(elementText),
            [element, released] {
                std::vector<Element> given;
                given.push_back(element());
                given.emplace_back(nullptr, false);
                List made(&given);
            }},
        {"IsReadOnly", "disposed", DisposedOf(name), [disposed] { disposed()->IsReadOnly(); }},
        {"IsFixedSize", "disposed", DisposedOf(name), [disposed] { disposed()->IsFixedSize(); }},
        {"Count", "disposed", DisposedOf(name), [disposed] { disposed()->Count(); }},
        {"Capacity get", "disposed", DisposedOf(name), [disposed] { disposed()->GetCapacity(); }},
        {"GetEnumerator", "disposed", DisposedOf(name), [disposed] { disposed()->GetEnumerator(); }},
        {"CopyTo", "disposed, null array", DisposedOf(name), [disposed] { disposed()->CopyTo(nullptr); }},
        {"Repeat", "static, every list disposed", "none",
            [disposed, element] {
                disposed();
                List::Repeat(element(), 2);
            }},
        {"indexer get", "index past the end", NativeRange("index"), [two] { two()->Get(2); }},
        {"indexer set", "null element", NativeNull(elementText), [two] { two()->Set(0, static_cast<const Element*>(nullptr)); }},
        {"indexer set", "released element and bad index", NativeNull(elementText), [two, released] { two()->Set(9, *released); }},
        {"indexer set", "index past the end", NativeRange("index"), [two, element] { two()->Set(2, element()); }},
        {"Add", "null element", NativeNull(elementText), [two] { two()->Add(static_cast<const Element*>(nullptr)); }, countIs(2)},
        {"getitemcopy", "negative index", NativeRange("index"), [two] { two()->getitemcopy(-1); }},
        {"AddRange", "null list", NativeNull(listText), [two] { two()->AddRange(nullptr); }, countIs(2)},
        {"GetRange", "negative index", NativeRange("index"), [two] { two()->GetRange(-1, 1); }},
        {"GetRange", "negative count", NativeRange("count"), [two] { two()->GetRange(0, -1); }},
        {"GetRange", "range past the end", range, [two] { two()->GetRange(1, 2); }},
        {"Insert", "index past the end", NativeRange("index"), [two, element] { two()->Insert(3, element()); }, countIs(2)},
        {"Insert", "null element", NativeNull(elementText), [two] { two()->Insert(0, static_cast<const Element*>(nullptr)); }, countIs(2)},
        {"InsertRange", "null list", NativeNull(listText), [two] { two()->InsertRange(0, nullptr); }},
        {"RemoveAt", "index past the end", NativeRange("index"), [two] { two()->RemoveAt(2); }, countIs(2)},
        {"RemoveRange", "range past the end", range, [two] { two()->RemoveRange(1, 2); }, countIs(2)},
        {"RemoveRange", "negative count", NativeRange("count"), [two] { two()->RemoveRange(0, -1); }, countIs(2)},
        {"Repeat", "null element", NativeNull(elementText), [] { List::Repeat(static_cast<const Element*>(nullptr), 2); }},
        {"Repeat", "negative count", NativeRange("count"), [element] { List::Repeat(element(), -1); }},
        {"Reverse (index, count)", "range past the end", range, [two] { two()->Reverse(1, 2); }},
        {"SetRange", "null list", NativeNull(listText), [two] { two()->SetRange(0, nullptr); }},
        {"SetRange", "index past the end", NativeRange("index"),
            [two] {
                const List other;
                two()->SetRange(3, &other);
            }},
        {"Capacity set", "the count", "none", [two] { two()->SetCapacity(2); }},
        {"Capacity set", "one below the count", "argument-out-of-range|Capacity|", [two] { two()->SetCapacity(1); }, countIs(2)},
        {"Capacity set", "negative, empty list", "argument-out-of-range|Capacity|", [] { List().SetCapacity(-1); }},
        {"CopyTo", "null array and a negative index", "argument-null|array|", [two] { two()->CopyTo(-1, nullptr, 0, 1); }},
        {"CopyTo", "negative index and count", NegativeArgument("index"), [two, array] { two()->CopyTo(-1, array.get(), 0, -1); }},
        {"CopyTo", "negative count", NegativeArgument("count"), [two, array] { two()->CopyTo(0, array.get(), 0, -1); }},
        {"CopyTo", "range past the array", kTooMany, [two, array] { two()->CopyTo(array.get(), 1); },
            [array] { EXPECT_EQ(nullptr, Element::GetNativePtr(&(*array)[1])); }},
        {"CopyTo", "nothing, from the end", "none", [two, array] { two()->CopyTo(2, array.get(), 0, 0); }},
        {"enumerator Current", "before MoveNext", kNotStarted, [two] { two()->GetEnumerator().Current(); }},
        {"enumerator Current", "after the last", kNoCurrent,
            [two] {
                auto step = two()->GetEnumerator();
                while (step.MoveNext())
                {
                }
                step.Current();
            }},
        {"enumerator MoveNext", "count changed", "none",
            [two, element] {
                List* list = two();
                auto step = list->GetEnumerator();
                list->Add(element());
                EXPECT_FALSE(step.MoveNext());
            }},
        {"enumerator MoveNext", "list disposed during the walk", DisposedOf(name),
            [held, two] {
                auto step = two()->GetEnumerator();
                step.MoveNext();
                (*held)->Dispose();
                step.MoveNext();
            }},
        {"enumerator Reset", "count changed", kNoCurrent,
            [held, two] {
                auto step = two()->GetEnumerator();
                step.MoveNext();
                (*held)->RemoveAt(0);
                try
                {
                    step.Reset();
                }
                catch (...)
                {
                    // Reset whether or not it raised.
                    EXPECT_EQ(kNotStarted, Raised([&] { step.Current(); }));
                    throw;
                }
            }},
    };
    for (FailureRow row : more)
    {
        row.member = name + "." + row.member;
        rows.push_back(std::move(row));
    }
    rows.push_back({"(lists)", "the last list freed", "none", [held] { held->reset(); }});
}

inline constexpr const char* kNoFailure = "none";
// What an export reports for a missing text.
inline constexpr const char* kNullString = "argument-null||null string";

// Runs every row: the failure it raised, then its `after`; no row may leave a failure pending on
// this thread (a failure the member raised was taken by it, not left for the next call). The
// check a call set in its FailureAfter runs last, on a clear thread.
inline void ExpectFailureTable(const std::vector<FailureRow>& rows)
{
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(row.member + " when " + row.condition);
        MlnSdkPendingException::Clear();
        FailureAfter after;
        EXPECT_EQ(row.expected, Raised([&] { row.call(after); }));
        if (row.after)
            row.after();
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        MlnSdkPendingException::Clear();
        if (after.check)
            after.check();
        MlnSdkPendingException::Clear();
    }
}

// Over the local backend, with a session and one disposed before any service took it; every
// table ends with no failure pending and no callback handle left registered.
class FailurePathsFixture : public mln::testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        parameters = std::make_unique<IdentitySessionParameters>(Parameters());
        session = std::make_unique<Session>(*parameters);
        gone = std::make_unique<Session>(*parameters);
        gone->Dispose();
    }
    void TearDown() override
    {
        gone.reset();
        session.reset();
        parameters.reset();
        EXPECT_FALSE(MlnSdkPendingException::Pending());
        MlnSdkPendingException::Clear();
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }

    size_t Warned(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : log.messages())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // A request sent straight to the export with handle 0 in every callback position: its answer
    // reaches the callback entry, which logs one warning and runs nothing.
    std::function<void()> AnsweredWithoutHandle(std::function<void()> request)
    {
        return [this, request] {
            const size_t before = Warned(kNoHandle);
            request();
            EXPECT_TRUE(PumpUntil([&] { return Warned(kNoHandle) > before; }, std::chrono::seconds(5)));
            PumpFor(std::chrono::milliseconds(20));
            EXPECT_EQ(before + 1, Warned(kNoHandle));
        };
    }

    static constexpr const char* kNoHandle = "An answer came without a callback handle";
    std::unique_ptr<IdentitySessionParameters> parameters;
    std::unique_ptr<Session> session;
    // Disposed before a service took it: it has no native session to share.
    std::unique_ptr<Session> gone;
};
}
