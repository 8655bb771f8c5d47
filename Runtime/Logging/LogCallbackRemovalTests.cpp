#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Threads that log until stopped, or a given number of entries each, with the console quiet.
// Entry i of thread t carries context t and identifier i.
class LoggingThreads
{
public:
    LoggingThreads(int threads, int entriesEach)
    {
        SetConsoleHook(&Quiet);
        for (int t = 0; t < threads; ++t)
            m_Threads.emplace_back([this, t, entriesEach] {
                for (int i = 0; !m_Stop.load() && (entriesEach < 0 || i < entriesEach); ++i)
                    LogString("tick", 0, "", 0, kLogModeLog, t, i);
                m_Done.fetch_add(1);
            });
    }
    ~LoggingThreads()
    {
        m_Stop.store(true);
        Join();
        SetConsoleHook(nullptr);
    }
    bool AllDone() const { return m_Done.load() == int(m_Threads.size()); }
    void Join()
    {
        for (std::thread& thread : m_Threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::atomic<bool> m_Stop {false};
    std::atomic<int> m_Done {0};
    std::vector<std::thread> m_Threads;
};

struct Listener
{
    std::atomic<int> calls {0};
    std::atomic<bool> gone {false};
    std::atomic<int> callsWhileGone {0};
};

void Linger(std::chrono::microseconds span = std::chrono::microseconds(2))
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until)
    {
    }
}

// Stays in the call a while, so a removal that returned while it runs is seen.
void SlowListener(void* data, const LogEntryData&, LogType, bool)
{
    Listener& listener = *static_cast<Listener*>(data);
    listener.calls.fetch_add(1);
    Linger(std::chrono::microseconds(50));
    if (listener.gone.load())
        listener.callsWhileGone.fetch_add(1);
}

// Lingers, so that the list changes while a thread is part-way through it.
void LingerOnEntry(void*, const LogEntryData&, LogType, bool)
{
    Linger();
}

// How often each entry of each logging thread reached a callback.
class EntryHits
{
public:
    EntryHits(int threads, int entriesEach)
        : m_EntriesEach(entriesEach)
        , m_Hits(size_t(threads) * entriesEach)
    {
    }
    void Hit(int thread, int entry)
    {
        m_Hits[size_t(thread) * m_EntriesEach + entry].fetch_add(1);
        m_Total.fetch_add(1);
    }
    int Count(int thread, int entry) const { return m_Hits[size_t(thread) * m_EntriesEach + entry].load(); }
    int Total() const { return m_Total.load(); }

private:
    int m_EntriesEach;
    std::atomic<int> m_Total {0};
    std::vector<std::atomic<int>> m_Hits;
};

void RecordEntryHit(void* data, const LogEntryData& entry, LogType, bool)
{
    static_cast<EntryHits*>(data)->Hit(entry.instanceID, entry.identifier);
}
}

TEST(LogCallbacks, UnregisterReturnsOnlyOnceNoThreadIsInTheCallback)
{
    constexpr int kRounds = 20;
    std::vector<std::unique_ptr<Listener>> listeners;
    {
        LoggingThreads threads(4, -1);
        for (int round = 0; round < kRounds; ++round)
        {
            Listener* listener = listeners.emplace_back(std::make_unique<Listener>()).get();
            ASSERT_TRUE(RegisterLogCallback(&SlowListener, listener));
            while (listener->calls.load() < 4)
                std::this_thread::yield();
            UnregisterLogCallback(&SlowListener, listener);
            // The caller may now free what the callback uses.
            listener->gone.store(true);
        }
    }
    for (size_t round = 0; round < listeners.size(); ++round)
        EXPECT_EQ(0, listeners[round]->callsWhileGone.load()) << "round " << round;
}

TEST(LogCallbacks, RemovalsAheadOfACallbackNeverHandItAnEntryTwice)
{
    constexpr int kThreads = 4;
    constexpr int kEntriesEach = 2000;
    constexpr int kAhead = 8;
    EntryHits hits(kThreads, kEntriesEach);
    int ahead[kAhead] = {};
    const auto registerAll = [&] {
        for (int& slot : ahead)
            ASSERT_TRUE(RegisterLogCallback(&LingerOnEntry, &slot));
        ASSERT_TRUE(RegisterLogCallback(&RecordEntryHit, &hits));
    };
    // Registered before the threads start, so the first round is sure to see entries however
    // late the threads get going.
    registerAll();
    {
        LoggingThreads threads(kThreads, kEntriesEach);
        while (hits.Total() == 0)
            std::this_thread::yield();
        // Each removal moves the entries behind it down the list while threads walk it.
        for (;;)
        {
            for (int& slot : ahead)
            {
                UnregisterLogCallback(&LingerOnEntry, &slot);
                Linger();
            }
            UnregisterLogCallback(&RecordEntryHit, &hits);
            if (threads.AllDone())
                break;
            registerAll();
        }
        threads.Join();
    }
    int delivered = 0, twice = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEntriesEach; ++i)
        {
            delivered += hits.Count(t, i) > 0 ? 1 : 0;
            twice += hits.Count(t, i) > 1 ? 1 : 0;
        }
    EXPECT_EQ(0, twice) << "entries handed to the callback more than once";
    EXPECT_GT(delivered, 0);
}

namespace
{
int s_OneShotCalls = 0;

void OneShot(const LogEntryData&, LogType, bool)
{
    ++s_OneShotCalls;
    UnregisterLogCallback(&OneShot);
}
}

TEST(LogCallbacks, CallbackMayRemoveItselfWhileHandlingAnEntry)
{
    s_OneShotCalls = 0;
    SetConsoleHook(&Quiet);
    ASSERT_TRUE(RegisterLogCallback(&OneShot));
    LogString("first", 0, "", 0, kLogModeLog);
    LogString("second", 0, "", 0, kLogModeLog);
    SetConsoleHook(nullptr);
    EXPECT_EQ(1, s_OneShotCalls);
    EXPECT_FALSE(IsLogCallbackRegistered(&OneShot));
}

namespace
{
struct Pair
{
    int laterCalls = 0;
    bool freed = false;
};
Pair* s_Pair = nullptr;

void Later(void* data, const LogEntryData&, LogType, bool)
{
    Pair& pair = *static_cast<Pair*>(data);
    EXPECT_FALSE(pair.freed) << "called after its removal";
    ++pair.laterCalls;
}

// Removes the callback after it and lets its user data go, as a listener that shuts down might.
void RemoveLater(const LogEntryData&, LogType, bool)
{
    UnregisterLogCallback(&Later, s_Pair);
    s_Pair->freed = true;
}
}

TEST(LogCallbacks, CallbackRemovedByAnEarlierOneIsNotCalledForThatEntry)
{
    Pair pair;
    s_Pair = &pair;
    SetConsoleHook(&Quiet);
    ASSERT_TRUE(RegisterLogCallback(&RemoveLater));
    ASSERT_TRUE(RegisterLogCallback(&Later, &pair));
    LogString("entry", 0, "", 0, kLogModeLog);
    UnregisterLogCallback(&RemoveLater);
    SetConsoleHook(nullptr);
    EXPECT_EQ(0, pair.laterCalls);
    s_Pair = nullptr;
}
