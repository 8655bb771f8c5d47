#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// Indices of the built-in matrices the device fills itself.
enum BuiltinMatrixParam
{
    kShaderMatProj = 0,
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
};

// The vector whose x holds the projection flip (1, or -1 while the projection is inverted).
constexpr int kShaderVecProjectionParams = 38;

// The device's built-in shader values, stored by the built-in parameter indices.
struct BuiltinShaderParamValues
{
    struct Vector
    {
        float x, y, z, w;
    };

    uint8_t dirty;
    Vector vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    int32_t textures[kBuiltinTextureCount][6];

    BuiltinShaderParamValues() { Reset(); }

    // Clears everything, texture entries (0, 0, 1, 0, 0, -1), the light positions' x 1.0.
    void Reset();
};
