#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include <gtest/gtest.h>

namespace
{
uint16_t Flags(int mode, bool lastPositions = false)
{
    return uint16_t((mode << 10) | (lastPositions ? 1 << 9 : 0));
}

TEST(MotionVectorRenderLoop, ObjectsAreDrawnWhenTheyMoveOrAskForIt)
{
    Matrix4x4f still(Matrix4x4f::identity), nudged(Matrix4x4f::identity), moved(Matrix4x4f::identity);
    nudged.SetPosition(Vector3f(0.000005f, 0, 0));
    moved.SetPosition(Vector3f(0.01f, 0, 0));
    struct Case
    {
        uint16_t flags;
        bool ownPass;
        const Matrix4x4f* previous;
        bool drawn;
        const char* what;
    };
    const Case cases[] = {
        {Flags(0), false, &moved, false, "mode 0: camera motion only"},
        {Flags(0), true, &moved, false, "mode 0 even with a pass of its own"},
        {Flags(1), false, &still, false, "unmoved"},
        {Flags(1), false, &nudged, false, "moved by less than 1e-5"},
        {Flags(1), false, &moved, true, "moved"},
        {Flags(2), false, &nudged, true, "mode 2 draws its forced no-motion"},
        {Flags(1, true), false, &still, true, "last-frame positions"},
        {Flags(1), true, &still, true, "a motion-vector pass of its own"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, ShouldDrawObjectMotion(c.flags, c.ownPass, still, *c.previous)) << c.what;
}
}
