/*
 * Gathers shader values, quad geometry and surface actions into the form the device takes. For a
 * blit, FillBlitQuad writes and releases a chunk of the dynamic buffer and DrawBlitQuad then draws
 * that same chunk, so a failed fill has to stop the caller before the draw. The functions keep no
 * state of their own: what they change is the caller's buffer and chunk, the surfaces' actions and
 * the device.
 */
#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <cstring>
#include <utility>

namespace GraphicsHelper
{
void SetupShaderParameters(std::vector<uint8_t>& buffer, const StageProgram stages[kStageCount], const ShaderPropertySheet& properties,
    uint32_t, GpuProgram* programs[kStageCount], const GpuProgramParameters* parameters[kStageCount],
    const uint8_t* parameterData[kStageCount])
{
    // Offsets, not pointers, are kept while the buffer grows: with 100 bytes already held and 20
    // appended by stage 1, stage 2 starts at 120.
    size_t offsets[kStageCount] = {};
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        programs[stage] = nullptr;
        parameters[stage] = nullptr;
        parameterData[stage] = nullptr;
        if (stages[stage].program == nullptr)
            continue;
        offsets[stage] = buffer.size();
        // A program without parameters still counts as present: its program is handed out, but its
        // value pointer stays null.
        if (stages[stage].parameters != nullptr)
            stages[stage].parameters->AppendValues(properties, buffer);
        programs[stage] = stages[stage].program;
        parameters[stage] = stages[stage].parameters;
    }
    // Appending may move the buffer: the pointers are formed once it is complete.
    for (int stage = 0; stage < kStageCount; ++stage)
        if (parameters[stage] != nullptr)
            parameterData[stage] = buffer.data() + offsets[stage];
}

bool FillBlitQuad(GfxDevice& device, bool flip, const float textureRect[4], DynamicVBOChunkHandle& chunk)
{
    // OpenGL ES draws no quads: the quad is two indexed triangles.
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    if (vbo == nullptr || !vbo->GetChunk(20, 4, 2, 6, 0, &chunk))
        return false;
    const float x = textureRect[0], w = textureRect[2];
    float vA = textureRect[1], vB = textureRect[1] + textureRect[3];
    // Only v is exchanged: for the rectangle {0, 0, 1, 1} the corners at y = 0 get v = 1 when
    // flipped, and those at y = 1 get v = 0.
    if (flip)
        std::swap(vA, vB);
    const float vertices[4][5] = {{0, 0, 0.1f, x, vA}, {0, 1, 0.1f, x, vB}, {1, 1, 0.1f, x + w, vB}, {1, 0, 0.1f, x + w, vA}};
    memcpy(chunk.vertexAddress, vertices, sizeof(vertices));
    // Both triangles share the diagonal from 0 to 2 and wind the same way, so culling treats them
    // alike.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    memcpy(chunk.indexAddress, indices, sizeof(indices));
    vbo->ReleaseChunk(chunk, 4, 6);
    return true;
}

void DrawBlitQuad(GfxDevice& device, uint32_t channelMask, const DynamicVBOChunkHandle& chunk)
{
    // Position and the first texture coordinate.
    constexpr uint32_t kBlitQuadChannels = 9;
    if (DynamicVBO* vbo = device.GetDynamicVBOIfAny())
        vbo->DrawChunk(chunk, channelMask, kBlitQuadChannels, GetInterleavedVertexDeclaration(device, kBlitQuadChannels));
}

void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceBase* const colors[], RenderSurfaceBase* depth, int mipLevel,
    int cubeFace, int depthSlice, uint32_t flags)
{
    RenderTargetSetup setup;
    setup.colorCount = colorCount;
    for (int i = 0; i < colorCount && i < 8; ++i)
    {
        setup.color[i] = colors[i];
        if (colors[i] == nullptr)
            continue;
        setup.colorLoadAction[i] = colors[i]->loadAction;
        setup.colorStoreAction[i] = colors[i]->storeAction;
        // The actions are read before this reset; a surface listed in two slots therefore passes
        // them to the first slot only.
        colors[i]->loadAction = 0;
        colors[i]->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = 0;
        depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
}
