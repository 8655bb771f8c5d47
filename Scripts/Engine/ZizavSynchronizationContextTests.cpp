/*
 * Checks the synchronization context by posting callbacks that write their text into a shared
 * list, then running ExecuteTasks and comparing the list. The fixture gives each test a new
 * context and an empty list. The tests cover order, growth, posting from another thread,
 * exceptions, foreign contexts, wait handles and lookup by name.
 */
#include "Scripts/Engine/ZizavSynchronizationContext.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include "Platform/ScriptRuntime/WorkerTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using System::Threading::ManualResetEvent;
using System::Threading::SendOrPostCallback;
using System::Threading::SynchronizationContext;
using ZizavEngine::ZizavSynchronizationContext;

// Taken afresh in SetUp on the thread that runs the test; Note compares against it to tell where a
// callback ran.
std::thread::id s_MainThread;
std::vector<std::string> s_Ran;

// Records the state's text, marked when it did not run on the main thread.
void Note(System::Object* state)
{
    std::string text = static_cast<System::String*>(state)->ToUtf8();
    s_Ran.push_back(std::this_thread::get_id() == s_MainThread ? text : text + "@elsewhere");
}

void NoteThenThrow(System::Object* state)
{
    Note(state);
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "posted work failed"));
}

void NoteThenPostAgain(System::Object* state)
{
    Note(state);
    // The new request joins the end of the queue, so with "second" already waiting the order comes
    // out as first, second, again.
    SynchronizationContext::get_Current()->Post(SendOrPostCallback::Bind(&Note), System::String::New("again"));
}

void Post(SendOrPostCallback::Function function, const char* text)
{
    SynchronizationContext::get_Current()->Post(SendOrPostCallback::Bind(function), System::String::New(text));
}

using plat::do2rur::testing::OnAttachedWorker;

// The class name of what one "ExecuteTasks" raised, "" for none.
std::string ExecuteTasks()
{
    // Turns a script exception into its class name so that a table row can state it as text. Other
    // C++ exceptions are not caught and fail the test.
    try
    {
        ZizavSynchronizationContext::ExecuteTasks();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

class ZizavSynchronizationContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_MainThread = std::this_thread::get_id();
        s_Ran.clear();
        // The current context has to be cleared first, because InitializeSynchronizationContext
        // keeps one that is already there, and its queue could still hold another test's work.
        SynchronizationContext::SetSynchronizationContext(nullptr);
        ZizavSynchronizationContext::InitializeSynchronizationContext();
    }
    void TearDown() override { SynchronizationContext::SetSynchronizationContext(nullptr); }
};

TEST_F(ZizavSynchronizationContextTest, PostedWorkRunsOnTheMainThreadInPostingOrder)
{
    // Each row is run through two ExecuteTasks calls: the first has the given result and may
    // raise, and the second shows what the first one left in the queue.
    struct
    {
        const char* what;
        std::function<void()> post;
        std::vector<std::string> firstCall;
        const char* firstRaises;
        std::vector<std::string> secondCall;
    } cases[] = {
        {"posting order", [] { Post(&Note, "a"), Post(&Note, "b"), Post(&Note, "c"); }, {"a", "b", "c"}, "", {}},
        {"more than the first capacity",
            [] {
                // 45 requests exceed kInitialCapacity, which is 20, so the queue has to grow while
                // it holds work and still keep the order.
                for (int i = 0; i < 45; ++i)
                    Post(&Note, std::to_string(i).c_str());
            },
            [] {
                std::vector<std::string> all;
                for (int i = 0; i < 45; ++i)
                    all.push_back(std::to_string(i));
                return all;
            }(),
            "", {}},
        {"posted from another attached thread",
            [] {
                // The context is fetched here and handed to the worker, since get_Current belongs
                // to the calling thread and would not give this context over there.
                auto* context = SynchronizationContext::get_Current();
                Post(&Note, "main");
                OnAttachedWorker([context] {
                    context->Post(SendOrPostCallback::Bind(&Note), System::String::New("worker 1"));
                    // A collection between the two posts checks that the requests already queued
                    // keep their callbacks and strings alive.
                    do2rur_gc_collect(0);
                    context->Post(SendOrPostCallback::Bind(&Note), System::String::New("worker 2"));
                });
            },
            {"main", "worker 1", "worker 2"}, "", {}},
        {"posted while executing runs in the same call", [] { Post(&NoteThenPostAgain, "first"), Post(&Note, "second"); },
            {"first", "second", "again"}, "", {}},
        {"a throwing callback leaves the rest queued", [] { Post(&Note, "a"), Post(&NoteThenThrow, "throws"), Post(&Note, "b"), Post(&Note, "c"); },
            {"a", "throws"}, "InvalidOperationException", {"b", "c"}},
    };
    for (const auto& c : cases)
    {
        s_Ran.clear();
        c.post();
        EXPECT_TRUE(s_Ran.empty()) << c.what << ": Post runs nothing";
        EXPECT_EQ(ExecuteTasks(), c.firstRaises) << c.what;
        EXPECT_EQ(s_Ran, c.firstCall) << c.what;
        s_Ran.clear();
        // The second call must raise nothing in any row. After the throwing row it runs the two
        // requests left behind, "b" and "c".
        EXPECT_EQ(ExecuteTasks(), "") << c.what;
        EXPECT_EQ(s_Ran, c.secondCall) << c.what;
    }
}

TEST_F(ZizavSynchronizationContextTest, ExecuteTasksActsOnlyOnTheCallersOwnZizavContext)
{
    Post(&Note, "queued");
    std::string raisedElsewhere = "not run";
    // The worker has a different current context or none, so its call must neither raise nor touch
    // the work queued on the test's thread.
    OnAttachedWorker([&] { raisedElsewhere = ExecuteTasks(); });
    EXPECT_EQ(raisedElsewhere, "");
    EXPECT_TRUE(s_Ran.empty());

    // Another kind of context on this thread is left alone, and a context already there is kept.
    auto* zizav = SynchronizationContext::get_Current();
    auto* plain = plat::do2rur::New<SynchronizationContext>();
    SynchronizationContext::SetSynchronizationContext(plain);
    ZizavSynchronizationContext::InitializeSynchronizationContext();
    EXPECT_EQ(SynchronizationContext::get_Current(), plain);
    EXPECT_EQ(ExecuteTasks(), "");
    EXPECT_TRUE(s_Ran.empty());

    // With the first context back in place its request still runs, which shows that the work
    // stayed in that context's own queue during the swaps.
    SynchronizationContext::SetSynchronizationContext(zizav);
    EXPECT_EQ(ExecuteTasks(), "");
    EXPECT_EQ(s_Ran, std::vector<std::string> {"queued"});
}

TEST_F(ZizavSynchronizationContextTest, ARequestWithAWaitHandleSetsItAfterItsCallback)
{
    auto* context = static_cast<ZizavSynchronizationContext*>(SynchronizationContext::get_Current());
    // The cast above is unchecked, so the exact class is confirmed before any field of the context
    // is used.
    ASSERT_EQ(do2rur_object_get_class(context), ZizavSynchronizationContext::StaticClass());
    ZizavSynchronizationContext::WorkRequest request {};
    request.m_DelegateCallback = SendOrPostCallback::Bind(&Note);
    request.m_DelegateState = System::String::New("waited for");
    request.m_WaitHandle = plat::do2rur::New<ManualResetEvent>(false);
    ManualResetEvent* handle = request.m_WaitHandle;
    // Post leaves the wait handle null, so a request that carries one has to be put into the queue
    // directly.
    context->m_AsyncWorkQueue->Enqueue(request);
    EXPECT_FALSE(handle->IsSet());
    EXPECT_EQ(ExecuteTasks(), "");
    EXPECT_EQ(s_Ran, std::vector<std::string> {"waited for"});
    EXPECT_TRUE(handle->IsSet());
}

TEST_F(ZizavSynchronizationContextTest, TheEngineFindsTheServicesByName)
{
    Do2rurClass* klass = do2rur_class_from_name(do2rur_assembly_get_image(do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.CoreModule.dll")), "ZizavEngine", "ZizavSynchronizationContext");
    ASSERT_NE(klass, nullptr);
    // The last argument is the parameter count: both methods must be found by name with no
    // parameters.
    EXPECT_NE(do2rur_class_get_method_from_name(klass, "InitializeSynchronizationContext", 0), nullptr);
    EXPECT_NE(do2rur_class_get_method_from_name(klass, "ExecuteTasks", 0), nullptr);
    EXPECT_TRUE(do2rur_class_is_subclass_of(klass, SynchronizationContext::StaticClass(), 0));
    Do2rurField* queue = do2rur_class_get_field_from_name(klass, "m_AsyncWorkQueue");
    ASSERT_NE(queue, nullptr);
    auto* context = plat::do2rur::New<ZizavSynchronizationContext>();
    // The context is made directly, without being installed, to see that its constructor gives the
    // queue the declared starting capacity.
    EXPECT_EQ(context->m_AsyncWorkQueue->Capacity(), ZizavSynchronizationContext::kInitialCapacity);
}
} // namespace
