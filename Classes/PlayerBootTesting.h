#pragma once

// For tests that boot the whole player on a data set in the lifecycle harness.

#include "Classes/PlayerBoot.h"

#include <gtest/gtest.h>

// StartPlayer as a test assertion.
inline ::testing::AssertionResult BootPlayer(plat::testing::LifecycleHarness& harness, const std::function<void()>& afterInit = {}, const std::vector<const char*>& arguments = {"cobblecart"})
{
    if (const char* failure = StartPlayer(harness, afterInit, arguments))
        return ::testing::AssertionFailure() << failure;
    return ::testing::AssertionSuccess();
}
