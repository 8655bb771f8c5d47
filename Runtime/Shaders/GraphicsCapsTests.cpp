#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
TEST(GraphicsCaps, CheckGPUSupportedNamesWhatIsMissing)
{
    struct Case
    {
        int renderer, level, major, minor, colorSpace;
        bool linear;
        const char* message;
    };
    const Case cases[] = {
        {11, 2, 3, 0, 0, true, ""},
        {11, 2, 2, 0, 0, true, "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {11, 2, 0, 0, 0, true, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {8, 1, 2, 0, 0, true, ""},
        {8, 1, 1, 9, 0, true, "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {11, 3, 3, 0, 0, true, "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {17, 5, 3, 1, 0, true, "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {11, 2, 3, 0, 0, false, ""},
        {11, 2, 3, 0, 1, false, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {4, 0, 0, 0, 1, false, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.gles.level = c.level;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        caps.hasLinearRendering = c.linear;
        EXPECT_EQ(c.message, CheckGPUSupported(caps, c.renderer, c.colorSpace));
    }
}
}
