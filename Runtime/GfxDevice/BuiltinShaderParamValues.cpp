/*
 * Refills the value tables in place; the constructor calls it too, so a new object and a reset one
 * start alike.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

#include <cstring>

void BuiltinShaderParamValues::Reset()
{
    dirty = 0;
    memset(vectors, 0, sizeof(vectors));
    for (Matrix4x4f& matrix : matrices)
        matrix.SetZero();
    for (int32_t(&entry)[6] : textures)
    {
        const int32_t defaults[6] = {0, 0, 1, 0, 0, -1};
        memcpy(entry, defaults, sizeof(defaults));
    }
    // Has to follow the memset, which would zero these eight x values again.
    for (int i = 8; i < 16; ++i)
        vectors[i].x = 1.0f;
}
