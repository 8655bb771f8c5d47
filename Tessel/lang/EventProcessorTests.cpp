#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using lang::Ptr;
using lang::event::Event;
using lang::event::EventProcessor;
using lang::event::Link;

struct ProcessorTests : ::testing::Test
{
    EventProcessor processor {"TestProcessor", "TestQueue"};
    std::vector<std::string> calls;
    Event<void()> tick;
    Event<void(const std::string&, bool)> named {"Named"};

    void post(float delay, std::string label)
    {
        processor.addQueue(0, delay, [this, label] { calls.push_back(label); });
    }
};

TEST_F(ProcessorTests, DispatchRunsHandlersInConnectionOrder)
{
    auto a = processor.doListen(named, [&](const std::string& s, bool b) { calls.push_back("a" + s + (b ? "1" : "0")); });
    auto b = processor.doListen(named, [&](const std::string& s, bool) { calls.push_back("b" + s); });
    processor.dispatch(named, "x", true);
    processor.dispatchLast(named, "y", false);
    EXPECT_EQ(calls, (std::vector<std::string> {"ax1", "bx", "by"}));
    EXPECT_EQ(named.activeHandlerCount(), 2);
}

TEST_F(ProcessorTests, ReleasingTheLinkDisconnects)
{
    auto link = processor.doListen(tick, [&] { calls.push_back("tick"); });
    EXPECT_EQ(link->status(), Link::CONNECTED);
    processor.dispatch(tick);
    link->disconnect();
    EXPECT_EQ(link->status(), Link::DISCONNECTED);
    processor.dispatch(tick);
    link->connect();
    processor.dispatch(tick);
    link.reset();
    processor.dispatch(tick);
    EXPECT_EQ(calls, (std::vector<std::string> {"tick", "tick"}));
    EXPECT_EQ(tick.activeHandlerCount(), 0);
}

TEST_F(ProcessorTests, ListenWithoutConnectingWaitsForConnect)
{
    auto link = processor.doListen(
        tick, [&] { calls.push_back("tick"); }, false);
    EXPECT_EQ(link->status(), Link::DISCONNECTED);
    processor.dispatch(tick);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ProcessorTests, QueuedEventIsDroppedOnceItsHandlerIsGone)
{
    auto link = processor.doListen(named, [&](const std::string& s, bool) { calls.push_back(s); });
    processor.enqueue(0, 0.0f, named, std::string("kept"), true);
    processor.enqueue(0, 0.0f, named, "dropped", true);
    processor.process(0.0f);
    processor.enqueue(0, 0.0f, named, "dropped", true);
    link.reset();
    EXPECT_EQ(processor.process(0.0f), 0u);
    EXPECT_EQ(calls, (std::vector<std::string> {"kept", "dropped"}));
}

TEST_F(ProcessorTests, DelaysCountProcessTime)
{
    post(0.5f, "half");
    post(0.2f, "fifth");
    std::vector<std::string> perCall;
    for (int call = 1; call <= 5; ++call)
    {
        calls.clear();
        processor.process(0.2f);
        for (auto& c : calls)
            perCall.push_back(std::to_string(call) + c);
    }
    EXPECT_EQ(perCall, (std::vector<std::string> {"2fifth", "4half"}));
}

TEST_F(ProcessorTests, ImmediateClosuresRunBeforeDueDelayedOnes)
{
    post(0.0f, "zero");
    post(-1.0f, "negative");
    post(0.0f / 0.0f, "nan");
    processor.process(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string> {"negative", "nan", "zero"}));
}

TEST_F(ProcessorTests, ClosurePostedWhileProcessingWaitsForNextCall)
{
    processor.addQueue(0, 0.0f, [&] {
        calls.push_back("first");
        post(0.0f, "posted inside");
    });
    EXPECT_EQ(processor.process(0.0f), 0u);
    EXPECT_EQ(calls, (std::vector<std::string> {"first"}));
    processor.process(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "posted inside"}));
}

TEST_F(ProcessorTests, ReentrantProcessRunsTheRestAndOuterFindsItDone)
{
    processor.addQueue(0, -1.0f, [&] {
        calls.push_back("outer");
        post(-1.0f, "new");
        processor.process(0.0f);
    });
    post(-1.0f, "second");
    EXPECT_EQ(processor.process(0.0f), 0u);
    EXPECT_EQ(calls, (std::vector<std::string> {"outer", "second", "new"}));
}

TEST_F(ProcessorTests, ThrowingClosureLeavesTheRestForTheNextCall)
{
    processor.addQueue(0, -1.0f, [] { throw lang::Exception(lang::Format("closure failed")); });
    post(-1.0f, "after");
    EXPECT_THROW(processor.process(0.0f), lang::Exception);
    EXPECT_TRUE(calls.empty());
    processor.process(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string> {"after"}));
    processor.addQueue(0, -1.0f, std::function<void()>());
    EXPECT_THROW(processor.process(0.0f), std::bad_function_call);
}

TEST_F(ProcessorTests, HandlerDisconnectingAnotherPreventsItsCall)
{
    Ptr<Link> second;
    auto first = processor.doListen(tick, [&] {
        calls.push_back("first");
        second->disconnect();
    });
    second = processor.doListen(tick, [&] { calls.push_back("second"); });
    auto third = processor.doListen(tick, [&] { calls.push_back("third"); });
    processor.dispatch(tick);
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "third"}));
    EXPECT_EQ(tick.activeHandlerCount(), 2);
    calls.clear();
    processor.dispatch(tick);
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "third"}));
}

TEST_F(ProcessorTests, HandlerMayReleaseItsOwnLink)
{
    struct Big
    {
        std::string text = std::string(200, 'h'); // heap-stored handler
    };
    Ptr<Link> self;
    self = processor.doListen(tick, [&, big = Big()] {
        self.reset();
        calls.push_back(big.text.substr(0, 1));
    });
    processor.dispatch(tick);
    processor.dispatch(tick);
    EXPECT_EQ(calls, (std::vector<std::string> {"h"}));
    EXPECT_EQ(tick.activeHandlerCount(), 0);
}

TEST_F(ProcessorTests, HandlerConnectingAnotherDoesNotCallItThisTime)
{
    Ptr<Link> late;
    auto first = processor.doListen(tick, [&] {
        calls.push_back("first");
        if (!late)
            late = processor.doListen(tick, [&] { calls.push_back("late"); });
    });
    processor.dispatch(tick);
    processor.dispatch(tick);
    EXPECT_EQ(calls, (std::vector<std::string> {"first", "first", "late"}));
}

TEST_F(ProcessorTests, RecursiveDispatchIsLoggedAndThrows)
{
    lang::testing::RecordingLogListener logs;
    std::string caught;
    auto link = processor.doListen(tick, [&] {
        try
        {
            processor.dispatch(tick);
        }
        catch (const lang::Exception& e)
        {
            caught = e.what();
        }
    });
    processor.dispatch(tick);
    EXPECT_EQ(caught, "Recursive call, event = '<na>'");
    auto events = logs.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Recursive call, event = '<na>'");
    EXPECT_EQ(events[0].tag, "EventProcessor");
    EXPECT_EQ(events[0].line, 370);
    EXPECT_EQ(events[0].priority, 1);

    // The state was restored: a plain dispatch works again (and recurses once more).
    caught.clear();
    processor.dispatch(tick);
    EXPECT_EQ(caught, "Recursive call, event = '<na>'");
}

TEST_F(ProcessorTests, DispatchAfterDisconnectInsideIsDirty)
{
    Ptr<Link> other = processor.doListen(named, [](const std::string&, bool) {});
    std::string caught;
    auto link = processor.doListen(named, [&](const std::string&, bool) {
        other.reset();
        try
        {
            processor.dispatch(named, "again", false);
        }
        catch (const lang::Exception& e)
        {
            caught = e.what();
        }
    });
    processor.dispatch(named, "x", false);
    EXPECT_EQ(caught, "Event storage dirty, event = 'Named'");
}

TEST_F(ProcessorTests, ExceptionFromHandlerResetsTheCallState)
{
    bool fail = true;
    auto link = processor.doListen(tick, [&] {
        calls.push_back("called");
        if (fail)
            throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(processor.dispatch(tick), std::runtime_error);
    fail = false;
    processor.dispatch(tick);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(EventProcessorLifetime, DestroyingTheProcessorMarksLinksDestroyed)
{
    Event<void()> event;
    Ptr<Link> link;
    {
        EventProcessor processor("Short", "Q");
        link = processor.doListen(event, [] {});
        EXPECT_EQ(link->status(), Link::CONNECTED);
    }
    EXPECT_EQ(link->status(), Link::DESTROYED);
    EXPECT_EQ(link->disconnect(), Link::DESTROYED);
    link.reset(); // calls nothing on the dead processor
}

TEST(EventProcessorLifetime, PostingFromOtherThreads)
{
    EventProcessor processor("Threads", "Q");
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                processor.addQueue(0, -1.0f, [&seen, t] { seen.push_back(t); });
        });
    for (auto& thread : threads)
        thread.join();
    processor.process(0.0f);
    EXPECT_EQ(seen.size(), 400u);
}

TEST(GlobalEventProcessor, RunEventRunsTheFunctionNextFrame)
{
    int ran = 0;
    auto& global = lang::event::getGlobalEventProcessor();
    EXPECT_STREQ(global.name().c_str(), "DefaultEventProcessor");
    global.enqueue(0, 0.0f, lang::event::RUN, std::function<void()>([&] { ++ran; }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(lang::event::process(0.016f), 0u);
    EXPECT_EQ(ran, 1);
    EXPECT_STREQ(lang::event::RUN.name().c_str(), "RUN");
}

TEST(Events, IdsAndInfos)
{
    Event<void()> a;
    Event<void()> b("Named");
    Event<void()> copy = a;
    EXPECT_LT(a.id(), b.id());
    EXPECT_EQ(copy, a);
    EXPECT_STREQ(a.name().c_str(), "<na>");
    EXPECT_STREQ(b.name().c_str(), "Named");
    EXPECT_NE(a.typeName().handle(), 0);
    EXPECT_EQ(b.removeActiveHandlerRef(), 0);
    EXPECT_EQ(b.addActiveHandlerRef(), 1);
    EXPECT_EQ(b.removeActiveHandlerRef(), 0);
    EXPECT_FALSE(lang::event::filter(nullptr, a.id(), nullptr));
}

} // namespace
