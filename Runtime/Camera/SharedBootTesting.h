#pragma once

// A booted suite whose cases share one boot of the default data set in their process: the first
// case's SetUp runs the suite's own Prepare (which makes s_Bundle and s_Harness, reads frames
// back, and sets s_Ready once its scene is found), and the suite's end stops the player.
#include "Classes/PlayerBoot.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <gtest/gtest.h>

template<class Suite>
class SharedBootSuite : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
            delete s_Harness;
            s_Harness = nullptr;
        }
        delete s_Bundle;
        s_Bundle = nullptr;
        SetPresentReadbackGLES(false);
    }

    // The boot, the first time a case asks; true once the suite's scene is ready.
    static bool Booted()
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Suite::Prepare();
        }
        return s_Ready;
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
};
