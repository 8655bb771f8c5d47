#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

// The binding's failures are script exceptions: the collector and the core library start on the
// main thread before any test reaches the binding.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
