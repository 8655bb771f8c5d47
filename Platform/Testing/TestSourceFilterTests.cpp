/*
 * Checks how a test filter is narrowed to one source file, first as plain string work on a made-up
 * list of tests, then through SourceArgument on this program's own tests. The last test changes
 * GoogleTest's process-wide filter flag and has to put it back.
 */
#include "Platform/Testing/TestSourceFilter.h"

#include <gtest/gtest.h>

namespace
{
using plat::testing::DefinedTest;
using plat::testing::FilterToSource;

// Paths come in both forms a compiler may give, relative to a build folder and absolute. The last
// file's name ends with the whole name of the first, to catch matching by bare suffix.
const std::vector<DefinedTest> kTests = {
    {"CameraStartup.Draws", "../../Runtime/Camera/CameraStartupTests.cpp"},
    {"CameraStartup.Clears", "../../Runtime/Camera/CameraStartupTests.cpp"},
    {"LightingStartup.Lights", "/home/ci/tree/Runtime/Camera/LightingStartupTests.cpp"},
    {"OtherCameraStartup.Draws", "../../Runtime/OtherCameraStartupTests.cpp"},
};

TEST(TestSourceFilter, KeepsTheFilterToTheTestsOfOneSource)
{
    struct Case
    {
        const char* source;
        const char* filter;
        const char* expected;
    };
    // Excluded names follow the order of kTests. They start after "-" when the filter has no
    // negative part and after ":" when it has one. "era/LightingStartupTests.cpp" finds nothing
    // because the character before the match is the "m" of "Camera", not a slash.
    const Case cases[] = {
        {"Runtime/Camera/CameraStartupTests.cpp", "*", "*-LightingStartup.Lights:OtherCameraStartup.Draws"},
        {"Runtime/Camera/CameraStartupTests.cpp", "", "*-LightingStartup.Lights:OtherCameraStartup.Draws"},
        {"Runtime/Camera/CameraStartupTests.cpp", "CameraStartup.D*", "CameraStartup.D*-LightingStartup.Lights:OtherCameraStartup.Draws"},
        {"Runtime/Camera/CameraStartupTests.cpp", "*-CameraStartup.Clears", "*-CameraStartup.Clears:LightingStartup.Lights:OtherCameraStartup.Draws"},
        {"Runtime/Camera/LightingStartupTests.cpp", "*", "*-CameraStartup.Draws:CameraStartup.Clears:OtherCameraStartup.Draws"},
        // A path matches whole names: "CameraStartupTests.cpp" is not the end of "OtherCameraStartupTests.cpp".
        {"CameraStartupTests.cpp", "*", "*-LightingStartup.Lights:OtherCameraStartup.Draws"},
        {"Camera/LightingStartupTests.cpp", "*", "*-CameraStartup.Draws:CameraStartup.Clears:OtherCameraStartup.Draws"},
        {"era/LightingStartupTests.cpp", "*", ""},
        {"Runtime/OtherCameraStartupTests.cpp", "*", "*-CameraStartup.Draws:CameraStartup.Clears:LightingStartup.Lights"},
        {"Runtime/Camera/MissingTests.cpp", "*", ""},
        {"", "*", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterToSource(kTests, c.source, c.filter), c.expected) << c.source << " with " << c.filter;
}

TEST(TestSourceFilter, LeavesTheFilterAloneWhenEveryTestIsFromTheSource)
{
    // With no other test to exclude, no "-" is added.
    const std::vector<DefinedTest> one = {{"A.B", "A/ATests.cpp"}};
    EXPECT_EQ(FilterToSource(one, "A/ATests.cpp", "A.*"), "A.*");
}

TEST(TestSourceFilter, TheSourceArgumentLeavesArgvAndNamesThisFilesTests)
{
    char program[] = "program";
    char source[] = "--source=Platform/Testing/TestSourceFilterTests.cpp";
    char other[] = "--gtest_brief=1";
    char* argv[] = {program, source, other, nullptr};
    int argc = 3;
    const plat::testing::SourceArgument argument(argc, argv);
    // The program name and the unrelated flag stay, and the closing null moves up with them.
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "--gtest_brief=1");
    EXPECT_EQ(argv[2], nullptr);
    const std::string before = GTEST_FLAG_GET(filter);
    ASSERT_TRUE(argument.Apply());
    const std::string narrowed = GTEST_FLAG_GET(filter);
    // Restored before the checks, so that a failing one cannot leave the filter narrowed.
    GTEST_FLAG_SET(filter, before);
    // Tests of other files appear in the filter because it excludes them by name; this file's own
    // suite must therefore be absent.
    EXPECT_NE(narrowed.find("LifecycleHarnessTests."), std::string::npos) << narrowed;
    EXPECT_EQ(narrowed.find("TestSourceFilter."), std::string::npos) << narrowed;

    char missing[] = "--source=Platform/Testing/NoSuchTests.cpp";
    char* missing_argv[] = {program, missing, nullptr};
    int missing_argc = 2;
    // Apply gives up before it sets the flag, so the filter is unchanged.
    EXPECT_FALSE(plat::testing::SourceArgument(missing_argc, missing_argv).Apply());
    EXPECT_EQ(GTEST_FLAG_GET(filter), before);
}
}
