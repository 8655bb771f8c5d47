/*
 * Drives LogOnce from one thread and from many, reading what got through from a ScopedLogCapture.
 * RunInitializations and RunCleanups bracket the time in which repeats are dropped, so each test
 * places its calls inside, outside or across that window. The remembered keys are process-wide,
 * which is why a test ends with a clean-up or clears them between rounds.
 */
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

TEST(LogOnce, RepeatsAreDroppedWhileTheSetExists)
{
    ScopedLogCapture logs;
    RegisterRuntimeInitializeAndCleanup::RunInitializations();

    LogOnce("file missing", kLogModeError, 0);
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(1u, logs.Count());

    // The same text with another context, then with another mode, makes two new keys: 1 + 2 = 3
    // entries.
    LogOnce("file missing", kLogModeError, 7);
    LogOnce("file missing", kLogModeWarning, 0);
    EXPECT_EQ(3u, logs.Count());
    EXPECT_EQ(7, logs.Logs()[1].instanceID);
    EXPECT_EQ(kLogModeWarning, logs.Logs()[2].mode);

    ClearLogOnce();
    // This key was dropped as a repeat above, so a fourth entry shows that clearing forgot it.
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(4u, logs.Count());

    // Once the set is gone every call logs.
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    LogOnce("file missing", kLogModeError, 0);
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(6u, logs.Count());
}

TEST(LogOnce, ThreadsRacingOnTheSameKeysLogEachKeyOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    constexpr int kOwnKeys = 12;
    struct Key
    {
        const char* message;
        uint32_t mode;
        int instanceID;
    };
    // Every thread races on these; keys differing only in mode or context are distinct.
    const Key shared[] = {
        {"shared file missing", kLogModeError, 0},
        {"shared file missing", kLogModeWarning, 0},
        {"shared file missing", kLogModeError, 3},
        {"shared shader fallback", kLogModeWarning, 9},
    };
    // Four shared keys, so a round must log 4 + 8 * 12 = 100 entries, however the threads
    // interleave.
    constexpr int kSharedKeys = sizeof(shared) / sizeof(shared[0]);

    ScopedLogCapture logs;
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    for (int round = 0; round < kRounds; ++round)
    {
        // The threads spin on this flag until all of them have been created, so that their first
        // calls collide as closely as possible.
        std::atomic<bool> go {false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                for (int repeat = 0; repeat < 3; ++repeat)
                {
                    for (const Key& key : shared)
                        LogOnce(key.message, key.mode, key.instanceID);
                    // The instance ID 100 + t keeps these keys private to one thread. The text is
                    // a fresh temporary on each call, so a repeat has to be recognised by its
                    // characters, not by its pointer.
                    for (int k = 0; k < kOwnKeys; ++k)
                        LogOnce(("own " + std::to_string(k)).c_str(), kLogModeError, 100 + t);
                }
            });
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();

        std::map<std::tuple<std::string, uint32_t, int>, int> seen;
        for (const CapturedLog& entry : logs.Logs())
            ++seen[{entry.message, entry.mode, entry.instanceID}];
        // Checked after the joins, because a failed ASSERT returns at once and destroying a
        // joinable std::thread ends the process. The total catches a key logged twice, and the map
        // size one that is absent.
        ASSERT_EQ(size_t(kSharedKeys + kThreads * kOwnKeys), logs.Count()) << "round " << round;
        ASSERT_EQ(size_t(kSharedKeys + kThreads * kOwnKeys), seen.size()) << "round " << round;
        for (const Key& key : shared)
            ASSERT_EQ(1, (seen[{key.message, key.mode, key.instanceID}])) << key.message << " round " << round;

        // Forgetting starts every key afresh for the next round.
        logs.Clear();
        ClearLogOnce();
    }
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
}

TEST(LogOnce, SetMadeAndUnmadeWhileThreadsLogOnce)
{
    constexpr int kThreads = 4;
    constexpr int kCycles = 200;
    ScopedLogCapture logs;
    std::atomic<bool> stop {false};
    std::atomic<int> running {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            running.fetch_add(1);
            // Sixteen texts per thread, so calls meet both new and remembered keys while the set
            // comes and goes.
            for (int i = 0; !stop.load(); ++i)
                LogOnce(("cycle key " + std::to_string(i % 16)).c_str(), kLogModeWarning, t);
        });
    // Waits until each thread has started, so the cycles overlap with running loggers.
    while (running.load() < kThreads)
        std::this_thread::yield();
    // The start-up table makes and unmakes the set under the threads' feet.
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        std::this_thread::yield();
        RegisterRuntimeInitializeAndCleanup::RunCleanups();
    }
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();

    // The number of entries depends on timing, so only the thread numbers, passed as instance IDs,
    // are checked.
    std::set<int> loggers;
    for (const CapturedLog& entry : logs.Logs())
        loggers.insert(entry.instanceID);
    EXPECT_EQ(size_t(kThreads), loggers.size());
}
