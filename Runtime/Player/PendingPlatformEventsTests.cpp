/*
 * Checks that repeated events collapse into one action, that they run in the step's order, and
 * that the frame and the shell's repaint each act on their own flags. The two handlers and the
 * recorded script messages append to one shared list of strings, so one comparison proves both
 * what ran and in which sequence.
 */
#include "Runtime/Player/PendingPlatformEvents.h"

#include "Runtime/Player/CorePlayerLoopCallbacks.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerTesting.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Events()
{
    return ReceivedApplicationMessages();
}

void RecordDisplays() { Events().push_back("displays"); }
void RecordKeyboard() { Events().push_back("keyboard"); }

class PendingPlatformEventsTests : public PlayerLoopTest
{
protected:
    void RegisterMessageCallbacks() override
    {
        RecordApplicationMessages();
    }
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        ResetPendingPlatformEvents();
        SetPendingPlatformEventHandlers({RecordDisplays, RecordKeyboard});
        AddComponentOf<RecordingComponent>(MakeObject("a"), "a");
    }
    void TearDown() override
    {
        ResetPendingPlatformEvents();
        PlayerLoopTest::TearDown();
    }
};

TEST_F(PendingPlatformEventsTests, TheFrameActsOnEachRaisedEventOnceInItsOrder)
{
    // Pause is queued before displays on purpose: the expected list starts with "displays", so the
    // step's order decides and not the order of queueing. The second loop adds nothing, which
    // proves the flags were cleared.
    QueuePauseTrue();
    QueueDisplaysChanged();
    QueueDisplaysChanged();
    RegisterCorePlayerLoopCallbacks();
    PlayerLoop();
    PlayerLoop();
    UnregisterCorePlayerLoopCallbacks();
    EXPECT_EQ(Events(), (std::vector<std::string> {"displays", "a pause on"}));
    EXPECT_FALSE(IsPauseTrueQueued());
}

TEST_F(PendingPlatformEventsTests, ThePauseFlagsAreNeverPendingTogether)
{
    QueuePauseTrue();
    QueuePauseFalse();
    EXPECT_TRUE(IsPauseTrueQueued());
    EXPECT_FALSE(IsPauseFalseQueued());
    DeliverPendingPlatformEvents();
    QueuePauseFalse();
    // Refused because the resume is still waiting; the delivery below therefore adds only "a pause
    // off".
    QueuePauseTrue();
    EXPECT_FALSE(IsPauseTrueQueued());
    DeliverPendingPlatformEvents();
    EXPECT_EQ(Events(), (std::vector<std::string> {"a pause on", "a pause off"}));
}

TEST_F(PendingPlatformEventsTests, TheKeyboardIsShownByTheShellsRepaintNotByTheFrame)
{
    QueueKeyboardShow();
    DeliverPendingPlatformEvents();
    EXPECT_TRUE(Events().empty());
    ProcessPendingShellActions();
    ProcessPendingShellActions();
    EXPECT_EQ(Events(), std::vector<std::string> {"keyboard"});
}
}
