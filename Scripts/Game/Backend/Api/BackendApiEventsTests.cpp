/*
 * Exercises the BackendApiEvents hub: how its events are numbered, which handlers a request,
 * result or failure notification reaches, and how handlers are added, refused, removed and
 * unregistered. The handlers append to g_Heard when they run, so a test adds handlers, raises
 * notifications and compares the log with the expected order. Notifications go in through
 * BackendHttpTransport's static events, except where one test calls Dispatch directly to see an
 * exception escape. The log, those events and the hub instance are shared by the whole process, so
 * the fixture renews them before each test body that uses the hub.
 */
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Game/Backend/Api/BackendApiEvents.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace backendapieventstests
{
using namespace Cobblecart;

// Handlers log here in the order they run. An uppercase tag marks a request and a lowercase one a
// result; A and B tell two handlers of the same class apart.
std::vector<std::string> g_Heard;
// Kept as a bare address, since it only serves to check that the very same error object arrives.
const void* g_LastError = nullptr;
// The logged name comes from the object's runtime class, not from T, so the log shows what was
// really delivered.
template<class T>
void HeardRequestA(T* request)
{
    g_Heard.push_back(std::string("A:") + request->do2rurClass->name);
}
template<class T>
void HeardRequestB(T* request)
{
    g_Heard.push_back(std::string("B:") + request->do2rurClass->name);
}
template<class T>
void HeardResultA(T* result)
{
    g_Heard.push_back(std::string("a:") + result->do2rurClass->name);
}
template<class T>
void HeardResultB(T* result)
{
    g_Heard.push_back(std::string("b:") + result->do2rurClass->name);
}
// Raises a managed exception, the kind that Fits, Refusal and EXPECT_THROW catch as
// ManagedException.
void Throws(BackendRequest123*) { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "handler failed")); }
void HeardFailure(BackendRequestBase* request, BackendError* error)
{
    g_Heard.push_back(std::string("failed:") + request->do2rurClass->name);
    g_LastError = error;
}

// Whether the hub took the handler.
template<class F>
bool Fits(const F& add)
{
    // Only a managed exception counts as a refusal; any other exception passes through to the
    // test.
    try
    {
        add();
        return true;
    }
    catch (const plat::do2rur::ManagedException&)
    {
        return false;
    }
}

// A typed handler of one of the functions above.
template<class T, void (*F)(T*)>
ZizavEngine::Events::ZizavAction<T*>* Handler()
{
    // F is a template argument, so each function gets its own binding. A later call for the same
    // function gives a handler that a remove matches with the one added before.
    return ZizavEngine::Events::ZizavAction<T*>::template Bind<F>();
}

// A handler on a target of its own, heard with its tag.
template<class T>
struct TargetedHandler : ZizavEngine::Events::ZizavAction<T*>
{
    using Action = ZizavEngine::Events::ZizavAction<T*>;
    // The tag travels in the handler's method slot and Heard reads it back from there, so the
    // string must outlive the last raise. String literals do; built strings need an owner that
    // stays put.
    static Action* On(System::Object* target, const char* tag) { return Action::Make(target, tag, &Heard); }
    static void Heard(Action* self, T*) { g_Heard.push_back(static_cast<const char*>(self->get_Method())); }
};

// The path is the same for every notification, so what a test hears depends on the messages and
// the kind alone.
void Raise(std::int32_t kind, BackendRequestBase* request, BackendResultBase* result)
{
    BackendHttpTransport::RaiseRequestEvent(System::String::New("/Client/X"), request, result, kind);
}

// Gives each test an empty log and a hub without handlers, and drops both the events and the hub
// afterwards so that nothing leaks into the next test.
class BackendApiEventsTest : public ::testing::Test
{
protected:
    BackendApiEventsTest()
    {
        g_Heard.clear();
        // A fresh hub on fresh client-wide events.
        BackendHttpTransport::ClearEvents();
        BackendApiEvents::instance = nullptr;
        // Comes after ClearEvents, because the new hub has to be listening on the client-wide
        // events; clearing them later would cut it off from the transport.
        hub = BackendApiEvents::get_Instance();
    }
    ~BackendApiEventsTest() override
    {
        BackendHttpTransport::ClearEvents();
        BackendApiEvents::instance = nullptr;
    }
    BackendApiEvents* hub;
};

// Walks the 134 ordinals and relies on set insertion failing for a field number that is already
// taken.
TEST(BackendApiEventFields, EveryCallHasItsOwnFieldsButTheSignInsShareTheirResultEvent)
{
    std::set<std::int32_t> fields;
    int results = 0;
    for (std::int32_t n = 1; n <= 134; ++n)
    {
        EXPECT_TRUE(fields.insert(BackendApiEvents::RequestField(n)).second) << n;
        const std::int32_t result = BackendApiEvents::ResultField(n);
        if (result != BackendApiEvents::kSharedResultField)
        {
            EXPECT_TRUE(fields.insert(result).second) << n;
            ++results;
        }
    }
    // 134 calls less the 13 sign-ins that share one result event leave 121 result fields of their
    // own.
    EXPECT_EQ(121, results);
    fields.insert(BackendApiEvents::kSharedResultField);
    // 134 request fields, 121 result fields and the shared one make 256. With 0 as the lowest and
    // 255 as the highest, distinct numbers leave no gap.
    EXPECT_EQ(256u, fields.size());
    EXPECT_EQ(0, *fields.begin());
    EXPECT_EQ(255, *fields.rbegin());
    // Pins the numbering where its step changes. A call normally takes two fields, so ordinal 74
    // ends at 148. Ordinals 75 to 86 take only a request field each, 149 to 160, and so does 94
    // with 175. From 95 on it is two again, 176 and 177, up to 254 and 255.
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 148, 149, 160, 161, 162, 173, 174, 175, 176, 177, 254, 255}),
        (std::vector<std::int32_t> {BackendApiEvents::RequestField(1), BackendApiEvents::ResultField(1), BackendApiEvents::ResultField(74), BackendApiEvents::RequestField(75),
            BackendApiEvents::RequestField(86), BackendApiEvents::RequestField(87), BackendApiEvents::ResultField(87), BackendApiEvents::RequestField(93),
            BackendApiEvents::ResultField(93), BackendApiEvents::RequestField(94), BackendApiEvents::RequestField(95), BackendApiEvents::ResultField(95),
            BackendApiEvents::RequestField(134), BackendApiEvents::ResultField(134)}));
    // Ordinals run from 1 to 134; one outside that range gives -1 instead of a field.
    EXPECT_EQ(-1, BackendApiEvents::RequestField(0));
    EXPECT_EQ(-1, BackendApiEvents::ResultField(135));
}

// Eight notifications are raised and five are heard, which shows that the class of the message
// picks the event.
TEST_F(BackendApiEventsTest, ANotificationFiresTheEventOfItsMessagesExactClass)
{
    // Ordinals and class numbers are separate series: call 127 sends BackendRequest123 and
    // receives BackendResult123.
    hub->add_RequestEvent(127, Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->add_ResultEvent(127, Handler<BackendResult123, &HeardResultA<BackendResult123>>());
    hub->add_ResultEvent(76, Handler<BackendResult134, &HeardResultA<BackendResult134>>());
    hub->add_ResultEvent(93, Handler<BackendResult091, &HeardResultB<BackendResult091>>());
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    // The request travels along with its result, but the kind decides: only the result handler
    // runs, although 127 has a request handler too.
    Raise(1, plat::do2rur::New<BackendRequest123>(), plat::do2rur::New<BackendResult123>());
    // Any kind but 0 is a result; a result notification without a result raises nothing.
    Raise(2, nullptr, plat::do2rur::New<BackendResult123>());
    Raise(1, plat::do2rur::New<BackendRequest123>(), nullptr);
    // The sign-in result's shared event, and the token sign-in's own.
    Raise(1, nullptr, plat::do2rur::New<BackendResult134>());
    // Ordinal 93 lies among the sign-ins but has a result class and field of its own, so the
    // shared event stays silent.
    Raise(1, nullptr, plat::do2rur::New<BackendResult091>());
    // A class without a handled event, and a base class, reach nothing.
    Raise(0, plat::do2rur::New<BackendRequest064>(), nullptr);
    Raise(0, plat::do2rur::New<BackendRequestBase>(), nullptr);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "a:BackendResult123", "a:BackendResult123", "a:BackendResult134", "b:BackendResult091"}), g_Heard);
}

// Calls 18 and 21 both send BackendRequest020, and a notification does not say which call it
// belongs to. It goes to one event only, not to both.
TEST_F(BackendApiEventsTest, SharedClassesGoToTheFirstEventWithAHandler)
{
    // The higher ordinal gets its handler first, so the order of adding cannot be what makes 18
    // win.
    hub->add_RequestEvent(21, Handler<BackendRequest020, &HeardRequestB<BackendRequest020>>());
    hub->add_RequestEvent(18, Handler<BackendRequest020, &HeardRequestA<BackendRequest020>>());
    Raise(0, plat::do2rur::New<BackendRequest020>(), nullptr);
    // This empties event 18, so the next notification of the class falls through to event 21.
    hub->remove_RequestEvent(18, Handler<BackendRequest020, &HeardRequestA<BackendRequest020>>());
    Raise(0, plat::do2rur::New<BackendRequest020>(), nullptr);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest020", "B:BackendRequest020"}), g_Heard);
}

// Names and ordinals lead to the same field, so a handler added one way can be found and removed
// the other way.
TEST_F(BackendApiEventsTest, EachEventIsReachedByItsOwnNameAndItsCallsOrdinal)
{
    // Ordinal 127's request event is OnBackendRequest123; ordinal 21's is the second of its class.
    hub->add_OnBackendRequest123(Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->add_OnBackendRequest020Call2(Handler<BackendRequest020, &HeardRequestB<BackendRequest020>>());
    hub->add_OnBackendResult134(Handler<BackendResult134, &HeardResultA<BackendResult134>>());
    EXPECT_TRUE(hub->HasHandlers(BackendApiEvents::RequestField(127)));
    EXPECT_TRUE(hub->HasHandlers(BackendApiEvents::RequestField(21)));
    EXPECT_TRUE(hub->HasHandlers(BackendApiEvents::kSharedResultField));
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    // Event 18 has no handler here, so the class's notification reaches the second event.
    Raise(0, plat::do2rur::New<BackendRequest020>(), nullptr);
    Raise(1, nullptr, plat::do2rur::New<BackendResult134>());
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "B:BackendRequest020", "a:BackendResult134"}), g_Heard);
    // Removed by name or by ordinal, the same handler is gone.
    hub->remove_OnBackendRequest123(Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->remove_RequestEvent(21, Handler<BackendRequest020, &HeardRequestB<BackendRequest020>>());
    hub->remove_OnBackendResult134(Handler<BackendResult134, &HeardResultA<BackendResult134>>());
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    Raise(0, plat::do2rur::New<BackendRequest020>(), nullptr);
    Raise(1, nullptr, plat::do2rur::New<BackendResult134>());
    // The three raises after the removals add nothing to the three entries already there.
    EXPECT_EQ(3u, g_Heard.size());
}

// Adds one handler to every named event. Nothing is raised, so HeardRequestA can serve result
// classes as well; only the handler's type matters.
TEST_F(BackendApiEventsTest, EveryNamedEventCarriesTheClassItsCallSendsOrReceives)
{
    // The events' names and the calls' classes come from two lists; each handler must fit its field.
#define COBBLE_TRY_EVENT(Field, Event, Message, Kind) \
    EXPECT_TRUE(Fits([&] { hub->add_##Event(Handler<Message, &HeardRequestA<Message>>()); }) && hub->HasHandlers(Field)) << #Event;
    // Expands to one expectation per event. HasHandlers is asked only after the add went through,
    // so a failure means either a refused class or a name that leads to another field.
    COBBLE_BACKEND_EVENTS(COBBLE_TRY_EVENT)
#undef COBBLE_TRY_EVENT
}

// The refusal's exception class and message, or "" when the operation went through.
template<class F>
std::string Refusal(const F& operation)
{
    // The text has the form "Class: message", which lets a test compare the type and the wording
    // of the refusal in one string.
    try
    {
        operation();
        return "";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return std::string(e.Get()->do2rurClass->name) + ": " + e.Get()->get_Message()->ToUtf8();
    }
}

// The class check covers removing as well as adding, and it applies even while the event is empty.
TEST_F(BackendApiEventsTest, AHandlerOfAnotherClassIsRefusedAndLeavesTheEventAlone)
{
    // The operations run while the array is being filled, from top to bottom, so the hub is in its
    // final state before the first comparison. The null cases name the message class explicitly
    // because nullptr gives nothing to deduce it from.
    const struct
    {
        std::string refusal;
        std::string expected;
    } cases[] = {
        {Refusal([&] { hub->add_RequestEvent(127, Handler<BackendRequest020, &HeardRequestA<BackendRequest020>>()); }),
            "InvalidCastException: Unable to cast object of type 'BackendRequestHandler`1[BackendRequest020]' to type "
            "'BackendRequestHandler`1[BackendRequest123]'."},
        {Refusal([&] { hub->add_ResultEvent(76, Handler<BackendResult091, &HeardResultA<BackendResult091>>()); }),
            "InvalidCastException: Unable to cast object of type 'BackendResultHandler`1[BackendResult091]' to type "
            "'BackendResultHandler`1[BackendResult134]'."},
        {Refusal([&] { hub->remove_RequestEvent(127, Handler<BackendRequest020, &HeardRequestA<BackendRequest020>>()); }),
            "InvalidCastException: Unable to cast object of type 'BackendRequestHandler`1[BackendRequest020]' to type "
            "'BackendRequestHandler`1[BackendRequest123]'."},
        // Adding or removing nothing is no list of another class.
        {Refusal([&] { hub->add_RequestEvent<BackendRequest020>(127, nullptr); }), ""},
        {Refusal([&] { hub->remove_ResultEvent<BackendResult091>(76, nullptr); }), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.refusal);
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::RequestField(127)));
    // Ordinal 76 is a sign-in, so its refused result handler would have landed in the shared
    // field.
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::kSharedResultField));
    // An ordinal without the event is no event at all.
    hub->add_ResultEvent(0, Handler<BackendResult123, &HeardResultA<BackendResult123>>());
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    EXPECT_TRUE(g_Heard.empty());
}

// Handlers run in the order they were added, so an exception from the second keeps the third from
// running but cannot undo the first.
TEST_F(BackendApiEventsTest, AThrowingHandlerStopsItsEventForThatNotificationOnly)
{
    hub->add_RequestEvent(127, Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->add_RequestEvent(127, Handler<BackendRequest123, &Throws>());
    hub->add_RequestEvent(127, Handler<BackendRequest123, &HeardRequestB<BackendRequest123>>());
    // The notification is handed straight to the hub, because the transport's event would absorb
    // the exception this step looks for.
    auto* record = plat::do2rur::New<BackendRequestEventArgs>();
    record->request = plat::do2rur::New<BackendRequest123>();
    EXPECT_THROW(hub->Dispatch(record), plat::do2rur::ManagedException);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123"}), g_Heard);
    // Through the client-wide event the error is absorbed; the next notification reaches the
    // first handler again.
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    // One entry from Dispatch and one from this raise, both from the first handler; the third
    // handler ran neither time.
    EXPECT_EQ(2u, g_Heard.size());
}

// The failure event is separate from the per-call events: raising a failure runs neither the
// request nor the result handler of call 127.
TEST_F(BackendApiEventsTest, FailuresReachTheFailureEventAndUnregisteringLeavesItAlone)
{
    hub->add_OnCallFailed(BackendApiEvents::CallFailedHandler::Bind<&HeardFailure>());
    hub->add_RequestEvent(127, Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->add_ResultEvent(127, Handler<BackendResult123, &HeardResultA<BackendResult123>>());
    auto* request = plat::do2rur::New<BackendRequest123>();
    auto* error = plat::do2rur::New<BackendError>();
    BackendHttpTransport::RaiseRequestFailed(request, error);
    EXPECT_EQ((std::vector<std::string> {"failed:BackendRequest123"}), g_Heard);
    EXPECT_EQ(error, g_LastError);
    // The handlers without a target go from every per-call event; the failure event keeps its.
    hub->UnregisterInstance(nullptr);
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::RequestField(127)));
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::ResultField(127)));
    Raise(0, request, nullptr);
    Raise(1, request, plat::do2rur::New<BackendResult123>());
    BackendHttpTransport::RaiseRequestFailed(request, error);
    // One failure before the unregistering and one after it; the request and result raised in
    // between left no entry.
    EXPECT_EQ((std::vector<std::string> {"failed:BackendRequest123", "failed:BackendRequest123"}), g_Heard);
    // Removed from it too, the listener hears nothing more.
    hub->remove_OnCallFailed(BackendApiEvents::CallFailedHandler::Bind<&HeardFailure>());
    BackendHttpTransport::RaiseRequestFailed(request, error);
    EXPECT_EQ(2u, g_Heard.size());
}

TEST_F(BackendApiEventsTest, UnregisteringATargetKeepsTheOtherTargetsHandlersInTheirOrder)
{
    // The targets are told apart by identity only, so any two managed objects would do.
    auto* first = plat::do2rur::New<BackendRequestBase>();
    auto* second = plat::do2rur::New<BackendRequestBase>();
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(first, "first 1"));
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(second, "second 1"));
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(first, "first 2"));
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(second, "second 2"));
    hub->add_ResultEvent(127, TargetedHandler<BackendResult123>::On(first, "first result"));
    hub->add_RequestEvent(21, TargetedHandler<BackendRequest020>::On(second, "second other"));
    // Event 127 goes from first 1, second 1, first 2, second 2 to second 1, second 2. Its result
    // event held only a handler of this target and ends up empty.
    hub->UnregisterInstance(first);
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::ResultField(127)));
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    Raise(1, plat::do2rur::New<BackendRequest123>(), plat::do2rur::New<BackendResult123>());
    Raise(0, plat::do2rur::New<BackendRequest020>(), nullptr);
    EXPECT_EQ((std::vector<std::string> {"second 1", "second 2", "second other"}), g_Heard);
    // The kept handlers are still of their event's class: the event takes more of them.
    g_Heard.clear();
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(first, "first 3"));
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    // Unregistering does not bar a target: its new handler is appended after the ones that were
    // kept.
    EXPECT_EQ((std::vector<std::string> {"second 1", "second 2", "first 3"}), g_Heard);
}

TEST_F(BackendApiEventsTest, AHandlerStandsOncePerAddAndARemoveTakesOutTheLastEqualEntry)
{
    auto* a = Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>();
    auto* b = Handler<BackendRequest123, &HeardRequestB<BackendRequest123>>();
    // Clears the log, raises once and returns a copy, so each check sees a single notification.
    auto heard = [&] {
        g_Heard.clear();
        Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
        return g_Heard;
    };
    // The same handler object is added twice on purpose, with another between, so the order shows
    // which entry a remove takes.
    hub->add_RequestEvent(127, a);
    hub->add_RequestEvent(127, b);
    hub->add_RequestEvent(127, a);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "B:BackendRequest123", "A:BackendRequest123"}), heard());
    // The later A goes; the earlier one still runs before B.
    hub->remove_RequestEvent(127, a);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "B:BackendRequest123"}), heard());
    // A handler not in the list, and a remove from an empty event, change nothing.
    hub->remove_RequestEvent(127, Handler<BackendRequest123, &Throws>());
    // Ordinal 129 sends BackendRequest125, and the handler must be of that class: a remove refuses
    // another class even when the event is empty.
    hub->remove_RequestEvent(129, Handler<BackendRequest125, &HeardRequestA<BackendRequest125>>());
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::RequestField(129)));
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "B:BackendRequest123"}), heard());
    hub->remove_RequestEvent(127, a);
    hub->remove_RequestEvent(127, b);
    EXPECT_FALSE(hub->HasHandlers(BackendApiEvents::RequestField(127)));
    EXPECT_TRUE(heard().empty());
}

// Adding means extending the list that is already there. If two threads extended the same old
// list, one handler would be lost and its tag would be missing at the end.
TEST_F(BackendApiEventsTest, HandlersAddedFromTwoThreadsAtOnceAreAllKept)
{
    constexpr int kPerThread = 300;
    // The list is complete before any handler takes a pointer into it; growing it later could move
    // the strings.
    std::vector<std::string> tags;
    for (int i = 0; i < 2 * kPerThread; ++i)
        tags.push_back("t" + std::to_string(i));
    auto adds = [&](int first) {
        for (int i = first; i < first + kPerThread; ++i)
            hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(nullptr, tags[static_cast<std::size_t>(i)].c_str()));
    };
    // This thread adds t300 to t599 while the main one adds t0 to t299. It attaches to the runtime
    // before it creates managed handlers and detaches before it ends.
    std::thread other([&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        adds(kPerThread);
        do2rur_thread_detach(thread);
    });
    adds(0);
    other.join();
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    // The threads may interleave in any order, so the comparison ignores order but still notices a
    // missing or doubled tag.
    EXPECT_EQ(std::multiset<std::string>(tags.begin(), tags.end()), std::multiset<std::string>(g_Heard.begin(), g_Heard.end()));
}

// A remove takes out one entry, whereas unregistering takes out every entry of the target.
TEST_F(BackendApiEventsTest, UnregisteringTakesOutBothEntriesOfAHandlerAddedTwiceAndLeavesFreeFunctions)
{
    auto* listener = plat::do2rur::New<BackendRequestBase>();
    auto* other = plat::do2rur::New<BackendRequestBase>();
    auto* twice = TargetedHandler<BackendRequest123>::On(listener, "listener");
    hub->add_RequestEvent(127, twice);
    hub->add_RequestEvent(127, Handler<BackendRequest123, &HeardRequestA<BackendRequest123>>());
    hub->add_RequestEvent(127, twice);
    hub->add_RequestEvent(127, TargetedHandler<BackendRequest123>::On(other, "other"));
    // Of listener, A, listener, other only A and other stay; A has no target and so does not
    // match.
    hub->UnregisterInstance(listener);
    Raise(0, plat::do2rur::New<BackendRequest123>(), nullptr);
    EXPECT_EQ((std::vector<std::string> {"A:BackendRequest123", "other"}), g_Heard);
}
}
