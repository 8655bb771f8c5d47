#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

TEST(LogOnce, RepeatsAreDroppedWhileTheSetExists)
{
    ScopedLogCapture logs;
    RegisterRuntimeInitializeAndCleanup::RunInitializations();

    LogOnce("file missing", kLogModeError, 0);
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(1u, logs.Count());

    LogOnce("file missing", kLogModeError, 7);
    LogOnce("file missing", kLogModeWarning, 0);
    EXPECT_EQ(3u, logs.Count());
    EXPECT_EQ(7, logs.Logs()[1].instanceID);
    EXPECT_EQ(kLogModeWarning, logs.Logs()[2].mode);

    ClearLogOnce();
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(4u, logs.Count());

    // Once the set is gone every call logs.
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    LogOnce("file missing", kLogModeError, 0);
    LogOnce("file missing", kLogModeError, 0);
    EXPECT_EQ(6u, logs.Count());
}
