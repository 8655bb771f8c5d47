/*
 * Checks the script-facing proxies with tables of rows, each pairing a deferred call with the
 * outcome string it must give. checkAll runs every row through outcome, which makes the call from
 * script code and turns the exception caught there, or its absence, into such a string. Two tests
 * cover records, collections and answer dispatchers, a third the collections' own checks, and the
 * last uses a fixture that registers a player on a live session first. Pending failures are state
 * shared between rows, so checkAll tests for one and clears it after every row.
 */
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"
#include "Scripts/Binding/commerce/PaymentLists.h"
#include "Scripts/Binding/commerce/Payment.h"
#include "Scripts/Binding/session/Player.h"
#include "Scripts/Binding/engagement/PushNotifications.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/storage/Storage.h"
#include "Scripts/Binding/privacy/Summary.h"
#include "Scripts/Binding/privacy/TosDialog.h"
#include "Scripts/Binding/Variant.h"
#include "Scripts/Binding/Version.h"
#include "mln/binding/BindingRuntime.h"
#include "mln/session/CloudTestSupport.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The guards every proxy shares, one row per member and condition, each called from script code
// and seen as the script exception it raised: a member of a disposed proxy refuses before
// reaching its export, a refused argument comes back from the member that made the call, a static member works whatever became of the proxies, and an answer's dispatcher
// raises a failure left pending and refuses a missing callback.
namespace MlnBinding
{
namespace
{
// One table entry. Building it runs nothing: the call is made later by checkAll, so whatever a row
// captures by reference must live until checkAll returns.
struct Row
{
    // The member and condition only label a failed expectation; they don't select what is called,
    // so keep them in step with the call by hand.
    const char* member;
    const char* condition;
    // "disposed:<name>", "null:<message>", "range:<parameter>", "callback:<parameter>",
    // "pending" (the failure left before the call, unchanged), or "" (no failure).
    std::string expected;
    // The string this is compared with comes from outcome, which can also give "argument:",
    // "operation:" and "other:" followed by a text.
    std::function<void()> call;
};

// A failure left on this thread before a dispatcher runs.
void leavePending()
{
    // The parameter name "earlier" is the mark by which outcome recognises this failure and
    // answers "pending", so change it in both places together. The text "left before" is not
    // compared.
    mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "left before", "earlier");
}

// A null script string reads as empty, so an exception without a message or parameter name still
// gives a comparable outcome, such as "null:" for a null array.
std::string text(System::String* value)
{
    return value != nullptr ? value->ToUtf8() : std::string();
}

// Gives the exception as T when its class is T or derives from it, else null. The class is read
// from the object, so the exception must not be null. Because derived classes match too, the order
// of the tests in outcome matters.
template<class T>
T* as(Do2rurObject* exception)
{
    return plat::do2rur::IsSubclassOf(exception->do2rurClass, T::StaticClass(), false) ? static_cast<T*>(exception) : nullptr;
}

// The row's call made from script code: the runtime's invoke of BindingCall.Run on this
// (attached) thread, the failure read from the script exception the invoke caught.
std::string outcome(const std::function<void()>& call)
{
    // The call's C++ result is dropped; what counts is the exception object the runtime hands
    // back, with null meaning that the call raised nothing.
    Do2rurObject* exception = testing::CallFromScript(call);
    if (exception == nullptr)
        return "";
    // This cast is unchecked and relies on whatever was caught being a System::Exception; the
    // later casts go through as, which looks at the class first.
    auto* failure = static_cast<System::Exception*>(exception);
    // Raised inside the script method, as a script's own raise would be.
    EXPECT_NE(std::string::npos, text(failure->get_StackTrace()).find("BindingCalls.BindingCall:Run"))
        << text(failure->ToString());
    // The field is read instead of the Message property, because for argument exceptions the
    // property adds the parameter name to the text and exact comparison with the rows would fail.
    const std::string message = text(failure->_message);
    // ObjectDisposedException derives from InvalidOperationException, so it has to be tested
    // before that one, or disposed proxies would come out as "operation:".
    if (auto* disposed = as<System::ObjectDisposedException>(exception))
        return "disposed:" + text(disposed->get_ObjectName());
    // The out-of-range and null kinds both derive from ArgumentException and must come before it.
    // Only the parameter name is reported here, not the message.
    if (auto* range = as<System::ArgumentOutOfRangeException>(exception))
        return "range:" + text(range->get_ParamName());
    // A missing callback is told from other null arguments by its parameter name alone. Any other
    // null argument is reported by message: Version.SetString(nullptr) gives "null:null string".
    if (auto* null = as<System::ArgumentNullException>(exception))
        return text(null->get_ParamName()) == "callback" ? "callback:callback" : "null:" + message;
    if (auto* argument = as<System::ArgumentException>(exception))
        return text(argument->get_ParamName()) == "earlier" ? "pending" : "argument:" + message;
    if (as<System::InvalidOperationException>(exception))
        return "operation:" + message;
    // Any other kind fails its row, and the full exception text then shows up in the test output.
    return "other:" + text(failure->ToString());
}

// The array is taken by reference so that its length is deduced and a table can grow without a
// count being kept beside it.
template<size_t Count>
void checkAll(const Row (&rows)[Count])
{
    for (const Row& row : rows)
    {
        // An expectation rather than an assertion, so that one wrong row does not stop the rows
        // after it from running.
        EXPECT_EQ(row.expected, outcome(row.call)) << row.member << " when " << row.condition;
        // Raising a failure must also use it up. One still pending here would be raised by a later
        // call that had nothing to do with it.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << row.member << " when " << row.condition;
        // Clearing after a failed check keeps the leftover from spoiling the next row's outcome.
        MlnSdkPendingException::Clear();
    }
}

// Builds a row's call for a member used after disposal. Proxy is named by the caller, while the
// two functions are deduced; make returns a fresh proxy and use calls the member under test.
template<class Proxy, class Make, class Use>
std::function<void()> disposed(Make make, Use use)
{
    // Both functions are copied into the result, which outlives this call's parameters. The proxy
    // is made only when the row runs, inside the script call.
    return [make, use] {
        Proxy proxy = make();
        proxy.Dispose();
        // The repeated Dispose takes each of these rows through a second disposal before the
        // member is called.
        proxy.Dispose();
        use(proxy);
    };
}

// Covers value-like proxies that need no session. Static members appear with an empty expectation:
// their results are ignored and only the absence of an exception counts.
TEST(ProxyGuards, RecordAndCollectionProxies)
{
    MlnSdkPInvoke::Ensure();
    const Row rows[] = {
        {"Version.Major get", "disposed", "disposed:Version", disposed<Version>([] { return Version(); }, [](Version& v) { v.GetMajor(); })},
        {"Version.Hotfix set", "disposed", "disposed:Version", disposed<Version>([] { return Version(); }, [](Version& v) { v.SetHotfix(1); })},
        {"Version.String set", "disposed", "disposed:Version", disposed<Version>([] { return Version(); }, [](Version& v) { v.SetString("1"); })},
        {"Version.String set", "null text", "null:null string", [] { Version().SetString(nullptr); }},
        {"Variant.GetVariantType", "disposed", "disposed:Variant", disposed<Variant>([] { return Variant(1); }, [](Variant& v) { v.GetVariantType(); })},
        {"Variant.StringValue", "disposed", "disposed:Variant", disposed<Variant>([] { return Variant("a"); }, [](Variant& v) { v.StringValue(); })},
        {"Variant constructor 1", "null text", "null:null string", [] { Variant value(static_cast<const char*>(nullptr)); }},
        {"Variant constructor 6", "disposed source", "null:mln::Variant const & type is null",
            [] {
                Variant source(2.5);
                source.Dispose();
                // The copy constructor is what refuses here, so the outcome is a null argument
                // naming the source's type and not "disposed:Variant".
                Variant copy(source);
            }},
        {"StringDict.getitem", "disposed", "disposed:StringDict",
            disposed<StringDict>([] { return StringDict(); }, [](StringDict& d) { d.Get("k"); })},
        {"StringDict.getitem", "key not found", "range:key not found", [] { StringDict().Get("absent"); }},
        {"StringDict.Add", "key already exists", "range:key already exists",
            [] {
                StringDict map;
                map.Add("k", "1");
                // The first Add succeeds and the second raises. The dictionary puts its text in
                // the parameter name of an out-of-range exception, which is why the row expects
                // "range:key already exists"; a missing key is reported in the same way.
                map.Add("k", "2");
            }},
        {"VariantDict.ContainsKey", "disposed", "disposed:VariantDict",
            disposed<VariantDict>([] { return VariantDict(); }, [](VariantDict& d) { d.ContainsKey("k"); })},
        {"StringList.Add", "disposed", "disposed:StringList",
            disposed<StringList>([] { return StringList(); }, [](StringList& l) { l.Add(std::string("a")); })},
        {"StringList.getitem", "index out of range", "range:index", [] { StringList().Get(0); }},
        {"Summary.Response.Id get", "disposed", "disposed:Response",
            disposed<Summary::Response>([] { return Summary::Response(); }, [](Summary::Response& r) { r.GetId(); })},
        {"Summary.Response.State set", "disposed", "disposed:Response",
            disposed<Summary::Response>([] { return Summary::Response(); }, [](Summary::Response& r) { r.SetState(Summary::Response::SummaryState {}); })},
        {"PlayerData.GetPublic", "disposed", "disposed:PlayerData",
            disposed<PlayerData>([] { return PlayerData(); }, [](PlayerData& d) { d.GetPublic(); })},
        {"Payment.Voucher.GetId", "disposed", "disposed:Voucher",
            disposed<Payment::Voucher>([] { return Payment::Voucher("v", "p", true, false, "", Payment::Voucher::SourceType {}, ""); }, [](Payment::Voucher& v) { v.GetId(); })},
        {"Payment.IsSupported", "static, every proxy disposed", "", [] { Payment::IsSupported(); }},
        {"TosDialog.TosConsentIdentifier", "static", "", [] { TosDialog::TosConsentIdentifier(); }},
        {"Session.HasRestorableSession", "static", "", [] { Session::HasRestorableSession(); }},
    };
    checkAll(rows);
}

// Calls the dispatchers directly with made-up answers, so no service has to reply. A row either
// leaves a failure pending first or passes a null callback.
TEST(ProxyGuards, AnswerDispatchers)
{
    MlnSdkPInvoke::Ensure();
    // Counts callbacks that ran despite a pending failure. The row callbacks capture it by
    // reference, and it is checked once after the whole table.
    int called = 0;
    // Leaves the failure inside the row's own call, just before the dispatch and on the same
    // thread. Done while the table is being built, it would be out of step with the dispatch it is
    // meant for.
    const auto pendingThen = [](const std::function<void()>& dispatch) {
        return [dispatch] {
            leavePending();
            dispatch();
        };
    };
    const Row rows[] = {
        {"Storage.OnDataGetCallback", "failure pending", "pending",
            pendingThen([&] { Storage::OnDataGetCallback([&](const std::string&, const std::string&) { ++called; }, "k", "v"); })},
        {"Storage.OnDataSetCallback", "null delegate", "callback:callback", [] { Storage::OnDataSetCallback(nullptr, "k"); }},
        {"Storage.OnDataSetConflictCallback", "failure pending", "pending",
            pendingThen([&] {
                Storage::OnDataSetConflictCallback(
                    [&](const std::string&, const std::string& local, const std::string&) {
                        ++called;
                        // The conflict callback has to return the text to keep; the value has no
                        // effect on this row, which expects the callback not to run.
                        return local;
                    },
                    "k", "a", "b");
            })},
        {"Payment.OnErrorCallback", "failure pending", "pending",
            pendingThen([&] { Payment::OnErrorCallback([&](Payment::ErrorCode, const std::string&) { ++called; }, Payment::ErrorCode {}, "x"); })},
        {"Payment.OnSuccessCallback", "null delegate", "callback:callback", [] { Payment::OnSuccessCallback(nullptr, "x"); }},
        {"Summary.OnErrorCallback", "failure pending", "pending",
            pendingThen([&] { Summary::OnErrorCallback([&](Summary::ErrorCode, const std::string&) { ++called; }, Summary::ErrorCode {}, "x"); })},
        {"Summary.OnErrorCallback", "null delegate", "callback:callback", [] { Summary::OnErrorCallback(nullptr, Summary::ErrorCode {}, "x"); }},
        {"PushNotifications.OnErrorCallback", "failure pending", "pending",
            pendingThen([&] { PushNotifications::OnErrorCallback([&](std::int32_t, const std::string&) { ++called; }, 1, "x"); })},
        {"PushNotifications.OnSuccessCallback", "null delegate", "callback:callback", [] { PushNotifications::OnSuccessCallback(nullptr); }},
        {"TosDialog.OnErrorCallback", "failure pending", "pending",
            pendingThen([&] { TosDialog::OnErrorCallback([&](TosDialog::ErrorCode, const std::string&) { ++called; }, TosDialog::ErrorCode {}, "x"); })},
        {"TosDialog.OnInitSuccessCallback", "null delegate", "callback:callback",
            [] { TosDialog::OnInitSuccessCallback(nullptr, TosDialog::TosState {}); }},
        {"Session.OnFindPlayersSuccessCallback", "failure pending", "pending",
            pendingThen([&] { Session::OnFindPlayersSuccessCallback([&](const Session::Players&) { ++called; }, Session::Players()); })},
        {"Session.OnFailureCallback", "null delegate", "callback:callback", [] { Session::OnFailureCallback(nullptr, 1); }},
        {"Session.OnNewSessionSuccessCallback", "null delegate", "callback:callback", [] { Session::OnNewSessionSuccessCallback(nullptr); }},
        {"Player.OnSuccessCallback", "null delegate", "callback:callback", [] { Player::OnSuccessCallback(nullptr); }},
    };
    checkAll(rows);
    // The outcome strings show only that the failure was raised; this shows that it was raised
    // instead of running the callback, not after it.
    EXPECT_EQ(0, called);
}

// The collections' own argument and state checks, before or instead of their export.
TEST(CollectionChecks, ArgumentsAndEnumeratorStates)
{
    MlnSdkPInvoke::Ensure();
    // Each call makes a new list of two vouchers, so no row sees another's changes. The count of 2
    // is what the capacity rows turn on: 1 is below it and refused, 2 is accepted.
    const auto vouchers = [] {
        WalletVouchers list;
        list.Add(Payment::Voucher("v1", "gems", true, false, "", Payment::Voucher::SourceType {}, ""));
        list.Add(Payment::Voucher("v2", "gems", true, false, "", Payment::Voucher::SourceType {}, ""));
        return list;
    };
    // Three texts, so valid indexes are 0 to 2 and Get(3) is just past the end. GetRange(2, 2)
    // would need 2 + 2 = 4 items and is refused as well.
    const auto texts = [] {
        const std::vector<std::string> given {"a", "b", "c"};
        return StringList(&given);
    };
    // A single pair, k to v, made anew for each row; the copy and remove rows depend on there
    // being exactly one.
    const auto map = [] {
        StringDict dict;
        dict.Add("k", "v");
        return dict;
    };
    const std::string negative = std::string("range:");
    // The expected texts come from the constants in MlnSdkListTexts, so rewording one there needs
    // no change here.
    const std::string tooMany = std::string("argument:") + MlnSdkListTexts::kTooMany;
    const std::string notStarted = std::string("operation:") + MlnSdkListTexts::kNotStarted;
    const std::string modified = std::string("operation:") + MlnSdkListTexts::kModified;
    // An empty target. In the negative-argument rows the other numbers are 0, so just one argument
    // is wrong in each; copying the whole list into it fails because two items don't fit in zero
    // slots.
    std::vector<Payment::Voucher> none;
    const Row rows[] = {
        {"WalletVouchers.CopyTo", "null array", "null:", [&] { vouchers().CopyTo(nullptr); }},
        {"WalletVouchers.CopyTo", "index negative", "range:index", [&] { vouchers().CopyTo(-1, &none, 0, 0); }},
        {"WalletVouchers.CopyTo", "array index negative", "range:arrayIndex", [&] { vouchers().CopyTo(0, &none, -1, 0); }},
        {"WalletVouchers.CopyTo", "count negative", "range:count", [&] { vouchers().CopyTo(0, &none, 0, -1); }},
        {"WalletVouchers.CopyTo", "more than the array holds", tooMany, [&] { vouchers().CopyTo(&none); }},
        {"WalletVouchers.CopyTo", "more than the list holds", tooMany,
            [&] {
                // The target has room for three, so the refusal can only come from the list:
                // starting at 1 and taking 2 needs 3 items where there are 2.
                std::vector<Payment::Voucher> three;
                // These elements only give the vector its size; their contents play no part in the
                // check.
                for (int i = 0; i < 3; ++i)
                    three.emplace_back(nullptr, false);
                vouchers().CopyTo(1, &three, 0, 2);
            }},
        {"WalletVouchers.Capacity set", "below the count", "range:Capacity", [&] { vouchers().SetCapacity(1); }},
        {"WalletVouchers.Capacity set", "negative", "range:Capacity", [&] { vouchers().SetCapacity(-1); }},
        {"WalletVouchers.Capacity set", "at the count", "", [&] { vouchers().SetCapacity(2); }},
        {"WalletVouchers constructor from a collection", "null collection", "null:",
            [] { WalletVouchers list(static_cast<const std::vector<Payment::Voucher>*>(nullptr)); }},
        {"WalletVouchers.IsReadOnly", "disposed", "disposed:WalletVouchers",
            disposed<WalletVouchers>(vouchers, [](WalletVouchers& l) { l.IsReadOnly(); })},
        {"StringList.getitem", "index past the end", "range:index", [&] { texts().Get(3); }},
        {"StringList.GetRange", "range past the end", "argument:invalid range", [&] { texts().GetRange(2, 2); }},
        {"StringList enumerator Current", "before MoveNext", notStarted,
            [&] {
                // The list is a named local so that it outlives the enumerator taken from it.
                StringList list = texts();
                list.GetEnumerator().Current();
            }},
        {"StringList enumerator Current", "after the last", modified,
            [&] {
                StringList list = texts();
                StringListEnumerator step = list.GetEnumerator();
                // Runs MoveNext until it returns false, after a, b and c, which leaves the
                // enumerator past the last item.
                while (step.MoveNext())
                {
                }
                // Past the end, Current raises the same text as for a modified list, not the one
                // used before the first MoveNext.
                step.Current();
            }},
        {"StringList enumerator MoveNext", "count changed", "",
            [&] {
                StringList list = texts();
                StringListEnumerator step = list.GetEnumerator();
                list.Add(std::string("d"));
                // After the list grows from 3 to 4, MoveNext answers false and raises nothing, so
                // the row expects no failure. Reset, in the next row, does raise after a change.
                EXPECT_FALSE(step.MoveNext());
            }},
        {"StringList enumerator Reset", "count changed", modified,
            [&] {
                StringList list = texts();
                StringListEnumerator step = list.GetEnumerator();
                // Shrinks the list from 3 to 2 under the enumerator, so that Reset finds a
                // different count.
                list.RemoveAt(0);
                step.Reset();
            }},
        {"StringDict.CopyTo", "array index negative", "range:arrayIndex",
            [&] {
                // One slot is enough for the one pair, which leaves the index of -1 as the only
                // thing wrong.
                std::vector<std::pair<std::string, std::string>> pairs(1);
                map().CopyTo(&pairs, -1);
            }},
        {"StringDict.CopyTo", "more than the array holds", tooMany,
            [&] {
                std::vector<std::pair<std::string, std::string>> pairs(1);
                // Starting at 1 in an array of one leaves no slot for the pair: 1 + 1 is more than
                // 1.
                map().CopyTo(&pairs, 1);
            }},
        {"StringDict.TryGetValue", "key absent", "",
            [&] {
                std::string value = "kept";
                // An absent key is an ordinary false here, whereas Get, and Contains with a pair,
                // raise for it.
                EXPECT_FALSE(map().TryGetValue("absent", value));
            }},
        {"StringDict.Contains a pair", "key absent", "range:key not found", [&] { map().Contains({"absent", "v"}); }},
        {"StringDict.Remove a pair", "other value", "",
            [&] {
                StringDict dict = map();
                // The key matches but the value w differs from the stored v. Removing a pair needs
                // both to match, so the result is false and the count stays at 1.
                EXPECT_FALSE(dict.Remove(std::pair<const std::string, std::string>("k", "w")));
                EXPECT_EQ(1, dict.Count());
            }},
        {"StringDict.Keys", "disposed", "disposed:StringDict", disposed<StringDict>(map, [](StringDict& d) { d.Keys(); })},
        {"VariantDict.Values", "disposed", "disposed:VariantDict",
            disposed<VariantDict>([] { return VariantDict(); }, [](VariantDict& d) { d.Values(); })},
    };
    checkAll(rows);
}

// Gives each test a session on which a player registration has been answered. The session is made
// after the base fixture is set up and destroyed before the base is torn down; keep that nesting.
class ProxyGuardsSignedIn : public mln::testing::CloudFixture
{
protected:
    std::unique_ptr<Session> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_unique<Session>(Parameters());
        bool registered = false;
        // Either answer sets the flag, so it means that a reply arrived, not that it was a
        // success. Without the second callback a refusal would keep the wait below going until it
        // gave up.
        session->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
        // The answer comes only while the fixture pumps. If none arrives, this fatal failure skips
        // the test body, though TearDown still runs.
        ASSERT_TRUE(PumpUntil([&] { return registered; }));
    }
    void TearDown() override
    {
        // The session has to go before the count is read: the check is that no callback entry
        // remains once its owner is destroyed.
        session.reset();
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }
};

// Service proxies are built on the signed-in session, each made and disposed within its own row,
// so the shared session stays usable for the rows that follow.
TEST_F(ProxyGuardsSignedIn, ServiceProxies)
{
    const Session& signedIn = *session;
    // Accepts any arguments, so it can stand for an error callback of any signature that returns
    // nothing.
    const auto failed = [](auto...) {};
    const Row rows[] = {
        {"Storage.Get_0", "disposed", "disposed:Storage",
            [&] {
                Storage storage(signedIn);
                storage.Dispose();
                // Naming the callback type fixes the signature, which the generic lambda alone
                // would leave open.
                storage.Get(
                    "k", [](const std::string&, const std::string&) {}, Storage::GetErrorCallback(failed));
            }},
        {"Summary.RequestSummary", "disposed", "disposed:Summary",
            [&] {
                Summary summary(signedIn);
                summary.Dispose();
                summary.RequestSummary([](const Summary::Response&) {}, [](Summary::ErrorCode, const std::string&) {});
            }},
        {"TosDialog.GetTosState", "disposed", "disposed:TosDialog",
            [&] {
                TosDialog dialog(signedIn);
                dialog.Dispose();
                dialog.GetTosState();
            }},
        {"PushNotifications.GetDeviceToken", "disposed", "disposed:PushNotifications",
            [&] {
                PushNotifications push(signedIn, "device");
                push.Dispose();
                push.GetDeviceToken();
            }},
        {"Player.GetPlayerId", "disposed", "disposed:Player",
            [&] {
                std::unique_ptr<Player> player = signedIn.GetCurrentPlayer();
                // Dispose ends the proxy's use but does not free the C++ object, which the
                // unique_ptr still owns, so the next call reaches a live object that must refuse.
                player->Dispose();
                player->GetPlayerId();
            }},
        {"Session.GetAccountId", "disposed", "disposed:Session",
            [&] {
                // A second session from the same parameters is disposed in place of the shared
                // one, which the next row and TearDown still need.
                Session other(signedIn.GetParams());
                other.Dispose();
                other.GetAccountId();
            }},
        {"Session.GetEnvironment", "static, session disposed", "", [&] { Session::GetEnvironment(signedIn.GetParams()); }},
    };
    checkAll(rows);
}
}
}
