/*
 * Gives tests a PerDrawValueTarget whose state they set and read through public fields, with a
 * check for built-in vectors. A test can raise the pending flag, run a setter and then look at the
 * flush count, the built-ins and the sheet.
 */
#pragma once

#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

// A batcher stand-in that counts its flushes; a flush empties the per-draw sheet as a batcher
// does when it submits.
class FakePerDrawTarget : public PerDrawValueTarget
{
public:
    BuiltinShaderParamValues builtins;
    ShaderPropertySheet sheet;
    bool pending = false;
    bool instanced = false;
    int flushes = 0;

    BuiltinShaderParamValues& GetBuiltins() override { return builtins; }
    ShaderPropertySheet& GetPerDrawSheet() override { return sheet; }
    bool HasPendingDraws() const override { return pending; }
    // Lowers the pending flag, so the free FlushPendingDraws does not flush again until a test
    // raises it. A value put in the sheet before the flush is gone afterwards.
    void FlushPendingDraws() override
    {
        ++flushes;
        pending = false;
        sheet.Clear();
    }
    bool DrawsInstanced() const override { return instanced; }

    // The index goes straight into the built-in vector array, so it must be in range.
    const BuiltinShaderParamValues::Vector& Vector(int index) const { return builtins.vectors[index]; }
};

inline void ExpectBuiltinVector(const BuiltinShaderParamValues::Vector& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(x, v.x);
    EXPECT_FLOAT_EQ(y, v.y);
    EXPECT_FLOAT_EQ(z, v.z);
    EXPECT_FLOAT_EQ(w, v.w);
}
