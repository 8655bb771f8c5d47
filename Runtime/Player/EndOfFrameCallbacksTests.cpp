/*
 * Checks the order and timing of end-of-frame callbacks, then the parsing of boolean boot options
 * and the one-time debugger notice. The queue tests share a fixture that rebuilds both queues, and
 * a process-wide list in which NamedCallback records its runs, so a test calls Process and
 * compares the list. Most callbacks are locals of the test bodies, so the queues must be drained
 * before a body ends; TearDown would otherwise run callbacks that are gone.
 */
#include "Runtime/Player/EndOfFrameCallbacks.h"

#include "Runtime/Misc/BootConfig.h"
#include "Runtime/Player/DebuggerAttach.h"
#include "Runtime/Player/PlayerTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}

// Records its run; may queue a follow-up from inside Run.
class NamedCallback : public EndOfFrameCallback
{
public:
    explicit NamedCallback(std::string n)
        : name(std::move(n)) {}
    void Run() override
    {
        Ran().push_back(name);
        if (followUp != nullptr)
            EndOfFrameCallbacks::Enqueue(followUp, followUpLater);
    }
    std::string name;
    // Not owned; null means that Run only records the name.
    NamedCallback* followUp = nullptr;
    bool followUpLater = false;
};

class EndOfFrameCallbacksTests : public testing::Test
{
protected:
    void SetUp() override
    {
        Ran().clear();
        // Initialize does nothing while a record exists, so clean-up comes first to give each test
        // new queues with queue 0 current.
        EndOfFrameCallbacks::Cleanup();
        EndOfFrameCallbacks::Initialize();
    }
    void TearDown() override { EndOfFrameCallbacks::Cleanup(); }
};

TEST_F(EndOfFrameCallbacksTests, PlainCallbacksRunAtTheNextProcessInQueueOrderLaterOnesAtTheOneAfter)
{
    NamedCallback a("a"), b("b"), later("later");
    EndOfFrameCallbacks::Enqueue(&a, false);
    // Queued between a and b but placed in the other queue, so it does not come between them when
    // they run.
    EndOfFrameCallbacks::Enqueue(&later, true);
    EndOfFrameCallbacks::Enqueue(&b, false);
    EndOfFrameCallbacks::Process();
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), Ran());
    EndOfFrameCallbacks::Process();
    EXPECT_EQ((std::vector<std::string> {"a", "b", "later"}), Ran());
    EndOfFrameCallbacks::Process();
    EXPECT_EQ(3u, Ran().size());
}

TEST_F(EndOfFrameCallbacksTests, LaterFlagRightAfterAProcessSkipsOneProcess)
{
    // This pass makes queue 1 current, so the later callback goes to queue 0. The next pass drains
    // the empty queue 1, and the one after that reaches the callback.
    EndOfFrameCallbacks::Process();
    NamedCallback later("later");
    EndOfFrameCallbacks::Enqueue(&later, true);
    EndOfFrameCallbacks::Process();
    EXPECT_TRUE(Ran().empty());
    EndOfFrameCallbacks::Process();
    EXPECT_EQ(std::vector<std::string> {"later"}, Ran());
}

TEST_F(EndOfFrameCallbacksTests, ACallbackQueuedFromRunJoinsThisPassUnlessLater)
{
    NamedCallback first("first"), same("same"), second("second"), next("next");
    first.followUp = &same;
    second.followUp = &next;
    second.followUpLater = true;
    EndOfFrameCallbacks::Enqueue(&first, false);
    EndOfFrameCallbacks::Enqueue(&second, false);
    EndOfFrameCallbacks::Process();
    // The callback named same joins the tail of the queue being drained, behind second, which was
    // already waiting; next went to the other queue.
    EXPECT_EQ((std::vector<std::string> {"first", "second", "same"}), Ran());
    EndOfFrameCallbacks::Process();
    EXPECT_EQ((std::vector<std::string> {"first", "second", "same", "next"}), Ran());
}

TEST_F(EndOfFrameCallbacksTests, CleanupRunsEverythingStillQueuedInBothHalves)
{
    NamedCallback now("now"), later("later");
    // Queued first but run second, because clean-up drains the current queue before the other.
    EndOfFrameCallbacks::Enqueue(&later, true);
    EndOfFrameCallbacks::Enqueue(&now, false);
    EndOfFrameCallbacks::Cleanup();
    EXPECT_FALSE(EndOfFrameCallbacks::Exists());
    EXPECT_EQ((std::vector<std::string> {"now", "later"}), Ran());
}

int s_Destroyed = 0;
struct Retired
{
    ~Retired() { ++s_Destroyed; }
};

TEST_F(EndOfFrameCallbacksTests, DelayedDeletorFreesItsObjectAndItselfOneFrameLater)
{
    s_Destroyed = 0;
    Retired* retired = ZIZAV_NEW(Retired, kMemDefault)();
    // The object and its deletor are both allocated under kMemDefault, the label the deletor frees
    // them with.
    EndOfFrameCallbacks::Enqueue(ZIZAV_NEW(DelayedDeletor<Retired>, kMemDefault)(retired, kMemDefault), true);
    EndOfFrameCallbacks::Process();
    EXPECT_EQ(0, s_Destroyed);
    EndOfFrameCallbacks::Process();
    EXPECT_EQ(1, s_Destroyed);
}

TEST(BootConfigBoolOption, ValuesParseAsBooleansWithTheDefaultForOtherText)
{
    struct Case
    {
        const char* value; // null: the key without a value
        bool present;
        bool expected;
    };
    const Case cases[] = {
        {"yes", true, true},
        {"TRUE", true, true},
        {"1", true, true},
        {nullptr, true, true},
        {"no", true, false},
        {"0", true, false},
        {"false", true, false},
        {"maybe", true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        BootConfigStore store;
        if (c.present)
            store.Append("wait-for-native-debugger", c.value);
        BootConfigBoolOption option("wait-for-native-debugger", false, &store);
        EXPECT_EQ(c.expected, option.Get()) << (c.value ? c.value : "(no value)");
    }
    BootConfigStore store;
    // A default of true shows that unrecognised text really yields the default; the "maybe" case
    // above, with a default of false, could not tell that from text read as false.
    store.Append("flag", "other");
    EXPECT_TRUE(BootConfigBoolOption("flag", true, &store).Get());
}

TEST(DisplayAttachDialog, PrintsTheNoticeOnceWhenTheNativeDebuggerOptionIsSet)
{
    ScopedConsoleCapture console;
    GetBootConfig().Clear();
    // Neither a missing key nor the value "no" may print, and neither may use up the one notice,
    // or the calls further down would print nothing.
    DisplayAttachDialog();
    GetBootConfig().Append("wait-for-native-debugger", "no");
    DisplayAttachDialog();
    EXPECT_TRUE(console.Printed().empty());

    GetBootConfig().Clear();
    GetBootConfig().Append("wait-for-native-debugger", "yes");
    DisplayAttachDialog();
    DisplayAttachDialog();
    EXPECT_EQ(std::vector<std::string> {"DisplayAttachDialog:'You can attach a native debugger now if you want' not implemented.\n"}, console.Printed());
    EXPECT_FALSE(GetWaitForManagedDebuggerOption().Get());
    GetBootConfig().Clear();
}
}
