#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/UI/UIRegistration.h"

#include <gtest/gtest.h>

// The collector starts on the main thread before any test allocates.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineUI();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
