/*
 * Registers CPU functions that stand in for four shader functions, found by name. The vertex
 * callbacks turn fetched attributes and bound buffers into a position and varyings, and the
 * fragment callbacks turn those varyings and bound textures into a colour. The two halves of each
 * program must agree on values[0]: a texture coordinate for the blit, a colour for the clear.
 */
#include "Platform/Metal/MetalDevice.h"

#include <cstring>
#include <mutex>

// The twins of the engine's two built-in programs: the final blit ("vprog", "fshader") and the
// in-pass clear ("mtlClearVertexShader", "mtlClearFragmentShader"), doing what their Metal
// source does.
namespace plat
{
namespace
{
// The matrix is column-major, so columns[12] to columns[14] hold the translation when in[3] is 1.
void Transform(const float* columns, const float in[4], float out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = columns[row] * in[0] + columns[4 + row] * in[1] + columns[8 + row] * in[2] + columns[12 + row] * in[3];
}
}

void RegisterMTLBuiltinTwins()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMTLVertexTwin("vprog", [](const MTLTwinVertexIn& in, const MTLTwinResources&, MTLTwinVarying& out) {
            const float* p = in.attributes[0];
            out.position[0] = p[0];
            out.position[1] = p[1];
            out.position[2] = 0.0f;
            out.position[3] = 1.0f;
            out.values[0][0] = p[2];
            out.values[0][1] = p[3];
        });
        RegisterMTLFragmentTwin("fshader", [](const MTLTwinVarying& in, const MTLTwinResources& resources, float color[4]) {
            const std::shared_ptr<MTLTexture>& texture = resources.textures[0];
            if (!texture)
            {
                // An unbound texture gives transparent black instead of dereferencing null.
                color[0] = color[1] = color[2] = color[3] = 0.0f;
                return true;
            }
            MTLSamplerDescriptor sampler;
            sampler.minFilter = sampler.magFilter = 1;
            SampleMTLTexture(*texture, sampler, in.values[0][0], in.values[0][1], color);
            return true;
        });
        RegisterMTLVertexTwin("mtlClearVertexShader", [](const MTLTwinVertexIn& in, const MTLTwinResources& resources, MTLTwinVarying& out) {
            // Two 4x4 matrices, 128 bytes together. A missing or shorter buffer leaves them zero,
            // which makes the position all zeros.
            float globals[32] = {};
            if (const uint8_t* bytes = resources.Buffer(0); bytes != nullptr && resources.BufferSize(0) >= sizeof(globals))
                memcpy(globals, bytes, sizeof(globals));
            float world[4];
            Transform(globals, in.attributes[0], world);
            Transform(globals + 16, world, out.position);
            memcpy(out.values[0], in.attributes[1], sizeof(out.values[0]));
        });
        RegisterMTLFragmentTwin("mtlClearFragmentShader", [](const MTLTwinVarying& in, const MTLTwinResources&, float color[4]) {
            memcpy(color, in.values[0], 16);
            return true;
        });
    });
}
}
