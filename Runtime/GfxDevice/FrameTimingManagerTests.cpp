/*
 * Checks that the manager reports zeros, and that its pointer follows the create and destroy
 * calls.
 */
#include "Runtime/GfxDevice/FrameTimingManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(FrameTimingManager, ReportsNoDataAndIsDestroyedOnce)
{
    FrameTimingManager* manager = CreateFrameTimingManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, GetFrameTimingManager());
    // A second create hands back the existing instance.
    EXPECT_EQ(manager, CreateFrameTimingManager());
    manager->FrameStarted();
    manager->FrameEnded();
    EXPECT_EQ(0u, manager->GetLatestTimings());
    EXPECT_EQ(0u, manager->GetCpuTimerFrequency());
    EXPECT_EQ(0u, manager->GetGpuTimerFrequency());
    DestroyFrameTimingManager();
    EXPECT_EQ(nullptr, GetFrameTimingManager());
    // Repeating the destroy proves that the pointer was cleared, as a stale one would be deleted
    // twice.
    DestroyFrameTimingManager();
    EXPECT_EQ(nullptr, GetFrameTimingManager());
}
}
