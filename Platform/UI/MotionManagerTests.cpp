#include "Platform/UI/MotionManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// Constant-initialized, as the engine's sensor state is: destroyed at exit after every
// dynamically initialized static.
std::unique_ptr<plat::ui::MotionManager> s_HeldUntilExit;
}

TEST(MotionManagerExitTest, AManagerHeldByAStaticIsDestroyedSafelyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            s_HeldUntilExit = std::make_unique<plat::ui::MotionManager>();
            s_HeldUntilExit->IsGyroAvailable();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
