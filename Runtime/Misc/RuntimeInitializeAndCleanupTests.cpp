/*
 * Exercises the start-up table and the holder built on it. Callbacks append their tags to s_Calls,
 * and the tests compare that sequence with the expected order. The table is shared by the whole
 * process, so the fixture notes each number it registers and takes those entries out afterwards.
 */
#include "Platform/Core/Process.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/StartupObjectHolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

void Record(void* userData)
{
    s_Calls.push_back(static_cast<const char*>(userData));
}

uint64_t s_LateEntry;

// Registers from inside an initialization run. The order -100 would sort first, so being recorded
// after "registers" shows that the entry was appended.
void RegisterLateEntry(void*)
{
    s_Calls.push_back("registers");
    s_LateEntry = RegisterRuntimeInitializeAndCleanup::Register(&Record, nullptr, -100, const_cast<char*>("late"));
}

// Runs the table with only this test's entries in it.
class StartupTableTests : public testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    void TearDown() override
    {
        // A number the test has already unregistered matches no entry, so removing it again does
        // nothing.
        for (uint64_t number : m_Registered)
            RegisterRuntimeInitializeAndCleanup::Unregister(number);
    }
    uint64_t Add(RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize, RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup, int order, const char* tag)
    {
        uint64_t number = RegisterRuntimeInitializeAndCleanup::Register(initialize, cleanup, order, const_cast<char*>(tag));
        m_Registered.push_back(number);
        return number;
    }
    std::vector<uint64_t> m_Registered;
};

struct Counted
{
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    static inline int constructed = 0;
    static inline int destroyed = 0;
};

// Stands in for the end of the process: the exception leaves Register before it touches the full
// table, and carries the exit code to the test.
[[noreturn]] void ThrowOnExit(int code)
{
    throw code;
}
}

TEST_F(StartupTableTests, InitializesByOrderAndCleansUpInReverse)
{
    Add(&Record, &Record, 5, "five");
    Add(&Record, &Record, -3, "minus three");
    // Has no initializer, so its tag is expected only in the clean-up sequence, between orders 5
    // and -3.
    Add(nullptr, &Record, 1, "cleanup only");
    Add(&Record, nullptr, 2, "two");

    // Entries registered by the rest of the program run too; look at ours only.
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    EXPECT_EQ((std::vector<std::string> {"minus three", "two", "five"}), s_Calls);

    s_Calls.clear();
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    // Nothing runs twice without a clean-up run in between.
    EXPECT_TRUE(s_Calls.empty());

    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    EXPECT_EQ((std::vector<std::string> {"five", "cleanup only", "minus three"}), s_Calls);
}

TEST_F(StartupTableTests, EntryRegisteredDuringInitializationRunsInTheSameRun)
{
    Add(&RegisterLateEntry, nullptr, 10, "");
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    EXPECT_EQ((std::vector<std::string> {"registers", "late"}), s_Calls);
    // Registered by the callback and not through Add, so it is noted here; otherwise TearDown
    // would leave it in the table for later tests.
    m_Registered.push_back(s_LateEntry);
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
}

TEST_F(StartupTableTests, UnregisteredEntriesNoLongerRun)
{
    uint64_t number = Add(&Record, &Record, 0, "gone");
    RegisterRuntimeInitializeAndCleanup::Unregister(number);
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(StartupTableTests, RegistrationBeyondTheLimitEndsTheProcess)
{
    // Counts up from whatever the rest of the program has registered, and fills only the remaining
    // places.
    while (RegisterRuntimeInitializeAndCleanup::GetEntryCount() < RegisterRuntimeInitializeAndCleanup::kMaxEntries)
        Add(nullptr, nullptr, 0, "");

    ScopedLogCapture logs;
    plat::ExitHook previous = plat::SetExitHook(&ThrowOnExit);
    int exitCode = 0;
    try
    {
        RegisterRuntimeInitializeAndCleanup::Register(nullptr, nullptr, 0, nullptr);
    }
    catch (int code)
    {
        exitCode = code;
    }
    // Restored before the checks, since a failed ASSERT returns from the test and would leave the
    // throwing hook installed.
    plat::SetExitHook(previous);
    EXPECT_EQ(-1, exitCode);
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("RegisterRuntimeInitializeAndCleanup::Register has reached the limit 700 MaxLimit 700", logs.Logs()[0].message);
}

TEST_F(StartupTableTests, RuntimeStaticIsMadeByInitializationAndDestroyedByCleanup)
{
    // The counters are static, so they are reset for a repeated run of this test.
    Counted::constructed = Counted::destroyed = 0;
    {
        StartupObjectHolder<Counted> atInitialization(kMemDefault, "a very long name that is cut at thirty-one characters", nullptr, true, 0);
        EXPECT_EQ(31u, strlen(atInitialization.GetName()));
        EXPECT_EQ(nullptr, atInitialization.GetIfExists());
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        EXPECT_NE(nullptr, atInitialization.GetIfExists());
        RegisterRuntimeInitializeAndCleanup::RunCleanups();
        EXPECT_EQ(nullptr, atInitialization.GetIfExists());

        StartupObjectHolder<Counted> atOnce(kMemDefault, nullptr, nullptr, false, 0);
        EXPECT_NE(nullptr, atOnce.GetIfExists());
        atOnce.Destroy();
        // Get makes the object again after Destroy, whereas GetIfExists above only looks.
        EXPECT_NE(nullptr, atOnce.Get());
        atOnce.Destroy();
    }
    // One object from the initialization run, one made at once and one made again by Get: three in
    // all, each destroyed.
    EXPECT_EQ(3, Counted::constructed);
    EXPECT_EQ(3, Counted::destroyed);
}
