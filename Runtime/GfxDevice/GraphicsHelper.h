#pragma once

#include <cstdint>
#include <vector>

class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
struct DynamicVBOChunkHandle;
struct RenderSurfaceBase;

// Device-level helpers shared by pass application and the render loops.
namespace GraphicsHelper
{
inline constexpr int kStageCount = 6;

// One shader stage of a pass: its program and what the program reads; both null when absent.
struct StageProgram
{
    GpuProgram* program = nullptr;
    const GpuProgramParameters* parameters = nullptr;
};

// Appends the values of every present stage to the buffer (from the sheet, else the global
// sheet) and gives each stage its program, its parameters and its values' start in the buffer,
// as the threadable device's SetShadersThreadable takes them. Absent stages get nulls. The
// value pointers stay valid until the buffer changes.
void SetupShaderParameters(std::vector<uint8_t>& buffer, const StageProgram stages[kStageCount], const ShaderPropertySheet& properties,
    uint32_t flags, GpuProgram* programs[kStageCount], const GpuProgramParameters* parameters[kStageCount],
    const uint8_t* parameterData[kStageCount]);

// A textured quad over [0, 1] in x and y at depth 0.1, for blits: four 20-byte vertices
// (position, then u and v) of the texture rectangle (x, y, width, height), v upside down with
// the flip flag. False when the dynamic buffer gives no chunk; the caller then skips the draw.
bool FillBlitQuad(GfxDevice& device, bool flip, const float textureRect[4], DynamicVBOChunkHandle& chunk);
// Draws a chunk FillBlitQuad filled, for the channels the pass reads.
void DrawBlitQuad(GfxDevice& device, uint32_t channelMask, const DynamicVBOChunkHandle& chunk);
// Binds the surfaces; each surface's pending load and store actions go with this binding only.
void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceBase* const colors[], RenderSurfaceBase* depth, int mipLevel,
    int cubeFace, int depthSlice, uint32_t flags);
}
