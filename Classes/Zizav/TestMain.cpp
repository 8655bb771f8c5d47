#include "Classes/Zizav/ZizavTesting.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <gtest/gtest.h>

// The shell's own functions that this library and the engine fake call, as the tests set them.
int g_TestRenderingAPI = apiOpenGLES3;

int32_t ZizavSelectedRenderingAPI()
{
    return g_TestRenderingAPI;
}

void NotifyGraphicsInited()
{
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
