/*
 * Exercises the script runtime's monitor locks, generic queue, synchronization context and reset
 * event from C++, with real threads where the outcome depends on which thread calls. Expected
 * failures go through Raised, which turns a thrown script exception into its class name, so a
 * refusal compares as a plain string. Work for a second thread runs through OnAttachedWorker or in
 * a std::thread that attaches itself to the runtime first and detaches before it ends. Threads
 * hand their results back in captured locals that the test reads afterwards.
 */
#include "Platform/ScriptRuntime/CorlibThreading.h"

#include "Platform/ScriptRuntime/WorkerTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"

namespace threading_tests
{
using System::Threading::ManualResetEvent;
using System::Threading::Monitor;
using System::Threading::SendOrPostCallback;
using System::Threading::SynchronizationContext;

// Catches ManagedException alone, so another kind of C++ exception passes on to the test
// framework. The name carries no namespace: entering a null lock yields "ArgumentNullException".
std::string Raised(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "none";
}

using plat::do2rur::testing::OnAttachedWorker;

System::String* Text(const char* text) { return System::String::New(text); }

TEST(CorlibMonitor, MisusedLocksAreRefused)
{
    System::Object* held = Text("held");
    System::Object* never = Text("never locked");
    Monitor::Enter(held);
    std::string otherThreadExit;
    // Raised runs inside the worker, so the exception is caught on the thread that threw it. The
    // string is read below without a join here, so the test relies on OnAttachedWorker returning
    // after the body has finished.
    OnAttachedWorker([&] { otherThreadExit = Raised([&] { Monitor::Exit(held); }); });
    struct
    {
        const char* what;
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {"enter null", [] { Monitor::Enter(nullptr); }, "ArgumentNullException"},
        {"exit null", [] { Monitor::Exit(nullptr); }, "ArgumentNullException"},
        {"exit of an object never locked", [&] { Monitor::Exit(never); }, "SynchronizationLockException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised(c.call), c.expected) << c.what;
    EXPECT_EQ(otherThreadExit, "SynchronizationLockException");
    // Still held by this thread after the refused exits, and re-entrant.
    Monitor::Enter(held);
    // Two Enter calls need two Exit calls: the count goes 2, 1, 0, and the third Exit is refused
    // because this thread holds nothing any more.
    EXPECT_EQ(Raised([&] { Monitor::Exit(held); }), "none");
    EXPECT_EQ(Raised([&] { Monitor::Exit(held); }), "none");
    EXPECT_EQ(Raised([&] { Monitor::Exit(held); }), "SynchronizationLockException");
}

TEST(CorlibMonitor, AScopedLockIsReleasedWhenAScriptExceptionUnwindsThroughIt)
{
    System::Object* guarded = Text("guarded");
    EXPECT_EQ(Raised([&] {
        plat::do2rur::Lock lock(guarded);
        // The raise leaves the scope as a C++ throw, so the destructor of the lock has to release
        // the object before Raised catches the exception.
        plat::do2rur::RaiseInvalidCast();
    }),
        "InvalidCastException");
    EXPECT_EQ(Raised([&] { Monitor::Exit(guarded); }), "SynchronizationLockException");
    bool enteredElsewhere = false;
    // A lock left behind by the unwinding would block this worker, so the test would hang here
    // rather than fail an expectation.
    OnAttachedWorker([&] {
        plat::do2rur::Lock lock(guarded);
        enteredElsewhere = true;
    });
    EXPECT_TRUE(enteredElsewhere);
}

TEST(CorlibMonitor, ThreadsTakingTheLockNeverInterleaveTheirChanges)
{
    auto* shared = plat::do2rur::NewArray<std::int32_t>(1);
    constexpr int kRounds = 20000;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i)
        {
            plat::do2rur::Lock lock(shared->AsObject());
            // The increment is a read, an add and a write. Without the lock both threads could
            // read the same value and lose a step, leaving less than 40000 at the end.
            ++(*shared)[0];
        }
    };
    std::thread a([&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        work();
        do2rur_thread_detach(thread);
    });
    work();
    // Once the other thread has been joined nothing else writes the counter, so the final read
    // needs no lock.
    a.join();
    EXPECT_EQ((*shared)[0], 2 * kRounds);
}

TEST(CorlibQueue, ItemsLeaveInArrivalOrderThroughGrowthAndWrapAround)
{
    using Strings = System::Collections::Generic::Queue<System::String*>;
    Strings* queue = plat::do2rur::New<Strings>(2);
    std::vector<std::string> seen;
    auto take = [&] { seen.push_back(queue->Dequeue()->ToUtf8()); };
    queue->Enqueue(Text("a"));
    queue->Enqueue(Text("b"));
    // Taking a frees the first of the two slots, so c is stored in front of b. Growth then has to
    // copy b before c to keep the arrival order.
    take();
    queue->Enqueue(Text("c")); // wraps around
    queue->Enqueue(Text("d")); // grows while wrapped
    queue->Enqueue(Text("e"));
    // The test holds no pointer of its own to the queued strings, so the queue's storage has to
    // keep them alive through the collection.
    do2rur_gc_collect(0);
    while (queue->get_Count() > 0)
        take();
    EXPECT_EQ(seen, (std::vector<std::string> {"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Raised([&] { queue->Dequeue(); }), "InvalidOperationException");
    EXPECT_EQ(Raised([] { plat::do2rur::New<Strings>(-1); }), "ArgumentOutOfRangeException");
}

TEST(CorlibQueue, EachElementTypeHasOneClosedQueueClassWithTypedItems)
{
    using Strings = System::Collections::Generic::Queue<System::String*>;
    plat::do2rur::Class* closed = plat::do2rur::ClassOf<Strings>();
    EXPECT_EQ(closed, plat::do2rur::ClassOf<Strings>());
    EXPECT_NE(closed, plat::do2rur::ClassOf<System::Collections::Generic::Queue<std::int32_t>>());
    EXPECT_STREQ(do2rur_class_get_name(closed), "Queue`1");
    // The lookup goes by the literal field name, so renaming the queue's storage field breaks this
    // test.
    Do2rurField* items = do2rur_class_get_field_from_name(closed, "_array");
    ASSERT_NE(items, nullptr);
    char* typeName = do2rur_type_get_name(do2rur_field_get_type(items));
    EXPECT_STREQ(typeName, "System.String[]");
    // The type name is a buffer the caller owns and has to give back to the runtime's allocator.
    do2rur_free(typeName);
    EXPECT_EQ(do2rur_object_get_class(plat::do2rur::New<Strings>(1)), closed);
}

TEST(CorlibSynchronizationContext, EachThreadHasItsOwnCurrentContextKeptAliveByTheThread)
{
    // No local keeps the new context. The allocations and the collection that follow would expose
    // a current context that the runtime does not hold on to.
    SynchronizationContext::SetSynchronizationContext(plat::do2rur::New<SynchronizationContext>());
    for (int i = 0; i < 50; ++i)
        Text("churn");
    do2rur_gc_collect(0);
    SynchronizationContext* mine = SynchronizationContext::get_Current();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(do2rur_object_get_class(mine), SynchronizationContext::StaticClass());

    bool noneBefore = false;
    bool ownAfter = false;
    OnAttachedWorker([&] {
        noneBefore = SynchronizationContext::get_Current() == nullptr;
        auto* theirs = plat::do2rur::New<SynchronizationContext>();
        SynchronizationContext::SetSynchronizationContext(theirs);
        ownAfter = SynchronizationContext::get_Current() == theirs;
    });
    EXPECT_TRUE(noneBefore);
    EXPECT_TRUE(ownAfter);
    EXPECT_EQ(SynchronizationContext::get_Current(), mine);
    // Setting null clears the slot, which also leaves this thread without a context for the tests
    // that run after this one.
    SynchronizationContext::SetSynchronizationContext(nullptr);
    EXPECT_EQ(SynchronizationContext::get_Current(), nullptr);
    // This thread does not attach to the runtime, so asking for the current context has to give
    // null there instead of failing.
    std::thread unattached([] { EXPECT_EQ(SynchronizationContext::get_Current(), nullptr); });
    unattached.join();
}

// The callback is bound from a plain function, which cannot capture a local, so the state it
// receives is passed out through this global.
System::Object* s_PostedState = nullptr;
void RecordState(System::Object* state) { s_PostedState = state; }

TEST(CorlibSynchronizationContext, TheBaseRunsPostedWorkAtOnce)
{
    auto* context = plat::do2rur::New<SynchronizationContext>();
    System::Object* state = Text("state");
    context->Post(SendOrPostCallback::Bind(&RecordState), state);
    // Reading the result straight after Post, with no wait, is what shows that the callback ran
    // before Post returned.
    EXPECT_EQ(s_PostedState, state);
    s_PostedState = nullptr;
    EXPECT_EQ(Raised([&] { context->Post(nullptr, state); }), "NullReferenceException");
}

TEST(CorlibManualResetEvent, AWaiterReturnsOnceTheEventIsSetAndResetClearsIt)
{
    auto* event = plat::do2rur::New<ManualResetEvent>(false);
    bool woke = false;
    std::thread waiter([&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        woke = event->WaitOne();
        do2rur_thread_detach(thread);
    });
    // Set may run before or after the waiter reaches WaitOne. Both orders have to wake it, because
    // the event stays set until Reset.
    event->Set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_TRUE(event->IsSet());
    // A second wait succeeds at once, since a released waiter does not clear the event.
    EXPECT_TRUE(event->WaitOne());
    event->Reset();
    EXPECT_FALSE(event->IsSet());
    EXPECT_TRUE(plat::do2rur::New<ManualResetEvent>(true)->IsSet());
}
} // namespace threading_tests
