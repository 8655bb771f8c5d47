#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kLoggers = 4;

// Threads that log "<thread> <number>" with rising numbers until stopped, publishing how far
// they have got: a number is started before its entry is logged and finished after.
class NumberedLoggers
{
public:
    NumberedLoggers()
    {
        for (int t = 0; t < kLoggers; ++t)
            m_Threads.emplace_back([this, t] {
                for (int i = 0; !m_Stop.load(); ++i)
                {
                    m_Started[t].store(i + 1);
                    LogString((std::to_string(t) + " " + std::to_string(i)).c_str(), 0, "", 0, kLogModeLog);
                    m_Finished[t].store(i + 1);
                }
            });
    }
    ~NumberedLoggers()
    {
        m_Stop.store(true);
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    int Started(int t) const { return m_Started[t].load(); }
    int Finished(int t) const { return m_Finished[t].load(); }

private:
    std::array<std::atomic<int>, kLoggers> m_Started {};
    std::array<std::atomic<int>, kLoggers> m_Finished {};
    std::atomic<bool> m_Stop {false};
    std::vector<std::thread> m_Threads;
};
}

TEST(ScopedLogCapture, CapturesEveryEntryOtherThreadsLogWhileInstalled)
{
    constexpr int kCaptures = 30;
    // Between captures the entries go to the console: keep them off the test output.
    FILE* sink = fopen("/dev/null", "w");
    ASSERT_NE(nullptr, sink);
    SetConsoleOutputStream(sink);
    {
        NumberedLoggers loggers;
        for (int round = 0; round < kCaptures; ++round)
        {
            std::array<int, kLoggers> first {}, last {};
            std::vector<std::string> messages;
            {
                ScopedLogCapture capture;
                for (int t = 0; t < kLoggers; ++t)
                    first[t] = loggers.Started(t);
                for (int t = 0; t < kLoggers; ++t)
                    while (loggers.Finished(t) < first[t] + 20)
                        std::this_thread::yield();
                for (int t = 0; t < kLoggers; ++t)
                    last[t] = loggers.Finished(t);
                messages = capture.Messages();
            }
            std::array<std::set<int>, kLoggers> seen;
            for (const std::string& message : messages)
            {
                int t = -1, i = -1;
                ASSERT_EQ(2, sscanf(message.c_str(), "%d %d", &t, &i)) << message;
                ASSERT_TRUE(t >= 0 && t < kLoggers) << message;
                EXPECT_TRUE(seen[t].insert(i).second) << "captured twice: " << message;
            }
            // Every entry begun after the capture was in place and done before it was read is
            // there, and what it caught of each thread has no gap.
            for (int t = 0; t < kLoggers; ++t)
            {
                for (int i = first[t]; i < last[t]; ++i)
                    ASSERT_EQ(1u, seen[t].count(i)) << "thread " << t << " entry " << i << " round " << round;
                EXPECT_EQ(size_t(*seen[t].rbegin() - *seen[t].begin() + 1), seen[t].size()) << "thread " << t;
            }
        }
    }
    SetConsoleOutputStream(nullptr);
    fclose(sink);
}
