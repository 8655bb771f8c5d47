#include "Classes/ShellTesting.h"

#include "Classes/CrashReporter.h"
#include "Classes/iPhone_Sensors.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/Exception.h"
#include "Platform/UI/ApplicationMain.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

#include <regex>

namespace
{
using Lines = std::vector<std::string>;

std::optional<bool> Traced()
{
    return true;
}

std::optional<bool> QueryFails()
{
    return std::nullopt;
}

std::optional<bool> NotTraced()
{
    return false;
}

TEST_F(ShellTests, ProcessEntryPreparesTheShellThenRunsTheMainLoopToTheEnd)
{
    plat::SetProcessTracedQuery(NotTraced);
    char program[] = "cobblecart";
    char engineSwitch[] = "-force-gfx-st";
    char* argv[] = {program, engineSwitch, nullptr};
    plat::ui::MainLoopOptions loop;
    loop.maxRefreshes = 3;
    loop.steppedClock = &H().Clock();
    EXPECT_FALSE(H().Step([&] { ShellMain(2, argv, loop); }));
    EXPECT_EQ(0, H().ExitStatus().value_or(-1));
    Lines calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("EngineInitRuntime(cobblecart -force-gfx-st)", calls.front());
    EXPECT_EQ(2u + 3u + 1u, Calls({"EngineFrameStep"}).size()) << "two start frames, three refreshes, the frame before the pause";
    EXPECT_EQ("EngineShutdown()", calls.back());
    ASSERT_FALSE(H().SystemLog().empty());
    EXPECT_TRUE(std::regex_match(H().SystemLog()[0], std::regex("-> registered nubo modules 0x[0-9a-f]+"))) << H().SystemLog()[0];
    EXPECT_EQ((Lines {"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()", "-> applicationWillResignActive()",
                  "-> applicationDidEnterBackground()", "-> applicationWillTerminate()"}),
        H().StdoutLines());
    EXPECT_EQ(&UncaughtExceptionHandler, plat::GetUncaughtExceptionHandler());
    EXPECT_FALSE(gyroscopeFeature);
    EXPECT_FALSE(stylusFeature);
}

TEST_F(ShellTests, WithoutADebuggerConsoleLinesAlsoGoToTheSystemLog)
{
    plat::SetProcessTracedQuery(NotTraced);
    InitShellEnvironment();
    ConsolePrintf("engine says %d\n", 5);
    EXPECT_EQ(Lines {"engine says 5"}, H().SystemLog());
    EXPECT_EQ(Lines {"engine says 5"}, H().StdoutLines()) << "the hook lets the line print too";
}

TEST_F(ShellTests, UnderADebuggerConsoleLinesOnlyPrint)
{
    plat::SetProcessTracedQuery(Traced);
    InitShellEnvironment();
    ConsolePrintf("engine says %d\n", 6);
    EXPECT_TRUE(H().SystemLog().empty());
    EXPECT_EQ(Lines {"engine says 6"}, H().StdoutLines());
}

TEST_F(ShellTests, AFailedProcessQueryStopsTheProcess)
{
    plat::SetProcessTracedQuery(QueryFails);
    EXPECT_FALSE(H().Step([] { InitShellEnvironment(); }));
    EXPECT_EQ("Classes/ZizavAppController:525: junk == 0", H().FailedCheck().value_or(""));
}

TEST_F(ShellTests, VersionFlagsCompareTheSystemVersionNumerically)
{
    struct Case
    {
        const char* version;
        std::vector<SystemVersionFlag> set;
        std::vector<SystemVersionFlag> clear;
    } cases[] = {
        {"7.1.2", {}, {kSystemVersion8_0}},
        {"8.0", {kSystemVersion8_0}, {kSystemVersion8_1}},
        {"9.0", {kSystemVersion8_3, kSystemVersion9_0}, {kSystemVersion9_1}},
        {"10.3.1", {kSystemVersion10_3}, {kSystemVersion11_0}},
        {"11.10", {kSystemVersion11_2}, {}},
        {"12", {kSystemVersion11_2}, {}},
    };
    for (const Case& c : cases)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.systemVersion = c.version;
        plat::SetDeviceProfile(profile);
        ComputeSystemVersionFlags();
        for (SystemVersionFlag flag : c.set)
            EXPECT_TRUE(IsSystemVersionAtLeast(flag)) << c.version << " flag " << flag;
        for (SystemVersionFlag flag : c.clear)
            EXPECT_FALSE(IsSystemVersionAtLeast(flag)) << c.version << " flag " << flag;
        EXPECT_TRUE(IsSystemVersion7OrNewer()) << "the fixed flags are always set";
    }
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.capabilities.erase("UIDevice systemVersion");
    plat::SetDeviceProfile(profile);
    ComputeSystemVersionFlags();
    EXPECT_FALSE(IsSystemVersionAtLeast(kSystemVersion8_0)) << "no version text";
}

TEST_F(ShellTests, OlderSystemsGetTheCompatibilityMethods)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.mainScreen->scale = 3.0;
    profile.mainScreen->nativeScale = 2.6;
    for (const char* capability : {"CADisplayLink setPreferredFramesPerSecond:", "UIScreen nativeScale", "UIScreen maximumFramesPerSecond", "UIView safeAreaInsets"})
        profile.capabilities.erase(capability);
    Prepare(profile);
    plat::SetProcessTracedQuery(Traced);
    InitShellEnvironment();
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    EXPECT_EQ(3.0, screen->NativeScale()) << "the screen's scale stands in for the native scale";
    EXPECT_EQ(60, screen->MaximumFramesPerSecond());
    plat::ui::View view;
    view.SetSystemSafeAreaInsets(plat::ui::EdgeInsets {44, 0, 34, 0});
    EXPECT_EQ(plat::ui::EdgeInsets(), view.SafeAreaInsets());
    EXPECT_EQ("v24@0:8q16", plat::AddedMethodTypeEncoding("CADisplayLink", "setPreferredFramesPerSecond:"));
    EXPECT_EQ("d16@0:8", plat::AddedMethodTypeEncoding("UIScreen", "nativeScale"));
    EXPECT_EQ("q16@0:8", plat::AddedMethodTypeEncoding("UIScreen", "maximumFramesPerSecond"));
    EXPECT_EQ("{UIEdgeInsets=dddd}16@0:8", plat::AddedMethodTypeEncoding("UIView", "safeAreaInsets"));
}

TEST_F(ShellTests, CurrentSystemsKeepTheirOwnMethods)
{
    plat::SetProcessTracedQuery(Traced);
    InitShellEnvironment();
    for (const char* selector : {"nativeScale", "maximumFramesPerSecond"})
        EXPECT_EQ(nullptr, plat::FindAddedMethod("UIScreen", selector)) << selector;
    EXPECT_EQ(nullptr, plat::FindAddedMethod("UIView", "safeAreaInsets"));
}

int s_Earlier = 0;
std::string s_EarlierReason;

void EarlierHandler(const plat::Exception& exception)
{
    ++s_Earlier;
    s_EarlierReason = exception.Reason();
}

TEST_F(ShellTests, UncaughtExceptionLoggerWritesOneLineThenRunsTheEarlierHandler)
{
    InstallUncaughtExceptionHandler();
    plat::Exception exception("Boom", "cart fell apart");
    EXPECT_FALSE(H().Step([&] { plat::ReportUncaughtException(exception); }));
    ASSERT_EQ(1u, H().SystemLog().size());
    EXPECT_EQ("Uncaught exception: Boom: cart fell apart\n" + exception.CallStackText(), H().SystemLog()[0].substr(0, 2046));

    Prepare(plat::FixedProfile());
    s_Earlier = 0;
    plat::SetUncaughtExceptionHandler(EarlierHandler);
    InstallUncaughtExceptionHandler();
    InstallUncaughtExceptionHandler();
    EXPECT_FALSE(H().Step([] { plat::ReportUncaughtException(plat::Exception("Boom", "again")); }));
    EXPECT_EQ(1u, H().SystemLog().size());
    EXPECT_EQ(1, s_Earlier) << "installing twice does not chain the logger to itself";
    EXPECT_EQ("again", s_EarlierReason);
}
}
