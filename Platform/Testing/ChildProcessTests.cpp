/*
 * Runs real programs through RunProcessUntil to check the exit status, the captured output, a
 * failed start and the deadline.
 */
#include "Platform/Testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string Read(const std::filesystem::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}
}

TEST(ChildProcess, AnswersTheExitStatusAndKeepsTheOutputAndKillsWhatOutlivesItsDeadline)
{
    char folder[] = "/tmp/cobble-child-process-XXXXXX";
    const std::filesystem::path work = mkdtemp(folder);
    const std::string out = (work / "out").string();
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    // Both streams land in one file in the order written, and 3 must come back as the status.
    EXPECT_EQ(3, plat::testing::RunProcessUntil({"sh", "-c", "echo said; echo warned >&2; exit 3"}, out, later));
    EXPECT_EQ("said\nwarned\n", Read(out));
    EXPECT_EQ(-1, plat::testing::RunProcessUntil({"/nonexistent/program"}, out, later));

    testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    // The child would sleep for 600 seconds but has 300 milliseconds, so returning within 60
    // seconds shows that it was killed. The captured error text must hold the deadline message.
    EXPECT_EQ(-1, plat::testing::RunProcessUntil({"sleep", "600"}, out, started + std::chrono::milliseconds(300)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_NE(std::string::npos, said.find("still running at its deadline")) << said;
    std::filesystem::remove_all(work);
}
