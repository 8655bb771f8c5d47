#include "Classes/Zizav/ZizavTesting.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <gtest/gtest.h>

// The one shell service this library asks of the rest of the shell: the rendering API, as each
// test sets it.
int g_TestRenderingAPI = apiOpenGLES3;

int main(int argc, char** argv)
{
    ShellServices services;
    services.selectedRenderingAPI = [] { return static_cast<int32_t>(g_TestRenderingAPI); };
    SetShellServices(services);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
