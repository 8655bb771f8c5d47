#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/TestClasses.h"

// The collector starts on the main thread before any test allocates.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    game::RegisterGameAssembly();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
