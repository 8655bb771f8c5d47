/*
 * Checks console printing from both ends: a recording hook notes the kind and text of each line
 * offered to it, while an in-memory stream holds what goes on to the output. The hook's answer,
 * set through s_Answer, decides whether a line goes on, and 0 keeps it back. The fixture clears
 * the records but not s_Answer, so tests that depend on it set it first.
 */
#include "Runtime/Logging/Console.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
int s_Answer = 0;
std::vector<std::pair<int, std::string>> s_Seen;

int RecordingHook(int kind, const char* format, va_list args)
{
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    s_Seen.push_back({kind, text});
    return s_Answer;
}

class ConsoleTests : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Seen.clear();
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetConsoleOutputStream(m_Stream);
        SetConsoleHook(RecordingHook);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        SetConsoleOutputStream(nullptr);
        // Closing a memory stream still updates the buffer pointer and size, so the buffer is
        // freed only afterwards.
        fclose(m_Stream);
        free(m_Buffer);
    }
    std::string Written()
    {
        // open_memstream brings m_Buffer and m_Size up to date only on a flush or close.
        fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }

    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream = nullptr;
};

TEST_F(ConsoleTests, HookSeesEveryLineAndZeroKeepsItOffTheStream)
{
    s_Answer = 0;
    ConsolePrintf("-> registered nubo modules %p\n", nullptr);
    EXPECT_EQ("", Written());
    s_Answer = 1;
    ConsolePrintf("engine intialization failed\n");
    EXPECT_EQ("engine intialization failed\n", Written());
    ASSERT_EQ(2u, s_Seen.size());
    EXPECT_EQ(5, s_Seen[0].first);
}

TEST_F(ConsoleTests, KindsOfThePrintfFamily)
{
    s_Answer = 1;
    ConsolePrintfError("e%d\n", 0);
    ConsolePrintfAssert("a\n");
    ConsolePrintfWarning("w\n");
    ConsolePrintfLog("l\n");
    ConsolePrintf("p\n");
    ASSERT_EQ(5u, s_Seen.size());
    const int kinds[] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kinds[i], s_Seen[i].first);
    EXPECT_EQ("e0\na\nw\nl\np\n", Written());
}

TEST_F(ConsoleTests, WithoutHookLinesGoToTheStream)
{
    SetConsoleHook(nullptr);
    ConsolePrintf("%s %d\n", "line", 1);
    EXPECT_EQ("line 1\n", Written());
    EXPECT_TRUE(s_Seen.empty());
}

TEST_F(ConsoleTests, PrintLinesSplitsLongLinesAndSkipsLineBreakRuns)
{
    s_Answer = 0;
    std::string text(2500, 'x');
    ConsolePrintLines(text.c_str());
    ASSERT_EQ(3u, s_Seen.size());
    // 1023 characters of text plus an added line break; 2500 - 2 * 1023 leaves the 454 expected
    // last.
    EXPECT_EQ(1024u, s_Seen[0].second.size());
    EXPECT_EQ(1024u, s_Seen[1].second.size());
    EXPECT_EQ(std::string(454, 'x') + "\n", s_Seen[2].second);

    s_Seen.clear();
    ConsolePrintLines("\r\n\nfirst\r\n\r\nsecond line\nthird", 6);
    std::vector<std::string> lines;
    for (const auto& seen : s_Seen)
        lines.push_back(seen.second);
    // The limit of 6 counts text without the line break, so "second" fits whole and " line" keeps
    // its leading space.
    const std::vector<std::string> expected = {"first\n", "second\n", " line\n", "third\n"};
    EXPECT_EQ(expected, lines);

    s_Seen.clear();
    ConsolePrintLines("ab", 0);
    // A limit of 0 still advances, one character a line.
    EXPECT_EQ(2u, s_Seen.size());
}
}
