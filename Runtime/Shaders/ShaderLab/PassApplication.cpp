#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderLab/GrabPass.h"
#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace ShaderLab
{
namespace
{
float Resolve(const SerializedShaderFloatValue& value, const ShaderPropertySheet& sheet)
{
    if (value.nameID == -1)
        return value.val;
    PropertyValueRef found;
    // A state value names a float or a vector; its first component counts.
    if (FindFloatValue(found, sheet, GetGlobalShaderProperties(), value.nameID) <= kValueFromBuiltin ||
        FindVectorValue(found, sheet, GetGlobalShaderProperties(), value.nameID) <= kValueFromBuiltin)
        return *static_cast<const float*>(found.value);
    return value.val;
}

// A state value as an int, truncated toward zero, then clamped to its range.
int ResolveClamped(const SerializedShaderFloatValue& value, const ShaderPropertySheet& sheet, int low, int high)
{
    const float resolved = Resolve(value, sheet);
    if (!(resolved > float(low)))
        return low;
    return resolved >= float(high) ? high : std::clamp(int(resolved), low, high);
}

uint8_t ResolveLowByte(const SerializedShaderFloatValue& value, const ShaderPropertySheet& sheet)
{
    const float resolved = Resolve(value, sheet);
    return std::isfinite(resolved) && std::fabs(resolved) < 2147483648.0f ? uint8_t(int64_t(resolved) & 0xFF) : 0;
}

// Constant, always passing and keeping: the block of a shader that does not use the stencil.
bool IsDefaultStencilBlock(const SerializedStencilOp& op)
{
    for (const SerializedShaderFloatValue* value : {&op.pass, &op.fail, &op.zFail, &op.comp})
        if (value->nameID != -1)
            return false;
    return op.comp.val == 8.0f && op.pass.val == 0.0f && op.fail.val == 0.0f && op.zFail.val == 0.0f;
}

void ApplyRenderState(GfxDevice& device, const SerializedShaderState& state, const ShaderPropertySheet& sheet)
{
    GfxBlendState blend;
    // Without separate blending only the first target's values count; the others keep the
    // defaults.
    const int targets = state.rtSeparateBlend ? SerializedShaderState::kBlendStateCount : 1;
    for (int i = 0; i < targets; ++i)
    {
        const SerializedShaderRTBlendState& source = state.rtBlend[i];
        GfxBlendTargetState& target = blend.renderTargets[i];
        target.srcBlend = uint8_t(ResolveClamped(source.srcBlend, sheet, 0, 10));
        target.dstBlend = uint8_t(ResolveClamped(source.destBlend, sheet, 0, 10));
        target.srcBlendAlpha = uint8_t(ResolveClamped(source.srcBlendAlpha, sheet, 0, 10));
        target.dstBlendAlpha = uint8_t(ResolveClamped(source.destBlendAlpha, sheet, 0, 10));
        target.blendOp = uint8_t(ResolveClamped(source.blendOp, sheet, 0, 35));
        target.blendOpAlpha = uint8_t(ResolveClamped(source.blendOpAlpha, sheet, 0, 35));
        target.writeMask = uint8_t(ResolveClamped(source.colMask, sheet, 0, 15));
    }
    blend.separateMRTBlend = state.rtSeparateBlend ? 1 : 0;
    blend.alphaToMask = Resolve(state.alphaToMask, sheet) != 0.0f ? 1 : 0;
    device.SetBlendState(device.CreateBlendState(blend));

    GfxDepthState depth;
    depth.depthWrite = Resolve(state.zWrite, sheet) != 0.0f ? 1 : 0;
    depth.depthFunc = uint8_t(ResolveClamped(state.zTest, sheet, 0, 8));
    device.SetDepthState(device.CreateDepthState(depth));

    GfxRasterState raster;
    raster.cullMode = ResolveClamped(state.culling, sheet, 0, 2);
    raster.depthBias = ResolveClamped(state.offsetUnits, sheet, INT_MIN, INT_MAX);
    raster.slopeScaledDepthBias = Resolve(state.offsetFactor, sheet);
    raster.depthClip = ResolveClamped(state.zClip, sheet, 0, 1);
    device.SetRasterState(device.CreateRasterState(raster));

    GfxStencilState stencil;
    stencil.readMask = ResolveLowByte(state.stencilReadMask, sheet);
    stencil.writeMask = ResolveLowByte(state.stencilWriteMask, sheet);
    // The both-faces block stands for the face that is drawn: the back one when front faces
    // are culled, the front one when back faces are, both without culling.
    const SerializedStencilOp* front = &state.stencilOpFront;
    const SerializedStencilOp* back = &state.stencilOpBack;
    if (!IsDefaultStencilBlock(state.stencilOp))
    {
        if (raster.cullMode == 1)
            back = &state.stencilOp;
        else if (raster.cullMode == 2)
            front = &state.stencilOp;
        else
            front = back = &state.stencilOp;
    }
    if (!IsDefaultStencilBlock(*front))
    {
        stencil.stencilFuncFront = uint8_t(ResolveClamped(front->comp, sheet, 0, 8));
        stencil.stencilPassOpFront = uint8_t(ResolveClamped(front->pass, sheet, 0, 7));
        stencil.stencilFailOpFront = uint8_t(ResolveClamped(front->fail, sheet, 0, 7));
        stencil.stencilZFailOpFront = uint8_t(ResolveClamped(front->zFail, sheet, 0, 7));
        stencil.stencilEnable = 1;
    }
    if (!IsDefaultStencilBlock(*back))
    {
        stencil.stencilFuncBack = uint8_t(ResolveClamped(back->comp, sheet, 0, 8));
        stencil.stencilPassOpBack = uint8_t(ResolveClamped(back->pass, sheet, 0, 7));
        stencil.stencilFailOpBack = uint8_t(ResolveClamped(back->fail, sheet, 0, 7));
        stencil.stencilZFailOpBack = uint8_t(ResolveClamped(back->zFail, sheet, 0, 7));
        stencil.stencilEnable = 1;
    }
    device.SetStencilState(device.CreateStencilState(stencil), ResolveClamped(state.stencilRef, sheet, INT_MIN, INT_MAX));
}
}

ShaderKeywordSet& GetGlobalShaderKeywords()
{
    static ShaderKeywordSet s_Keywords;
    return s_Keywords;
}

int ApplyPass(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& keywords, Shader* shader, GrabCache* grabCache,
    const GpuProgramParameters* stages[6])
{
    ShaderKeywordSet requested = GetGlobalShaderKeywords();
    for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
        requested.words[w] |= keywords.words[w];
    return ApplyPassWithKeywords(pass, materialSheet, requested, shader, grabCache, stages);
}

int ApplyPassWithKeywords(Pass& pass, const ShaderPropertySheet& materialSheet, const ShaderKeywordSet& requested, Shader* shader,
    GrabCache* grabCache, const GpuProgramParameters* stages[6])
{
    if (stages != nullptr)
        std::fill(stages, stages + 6, nullptr);
    if (pass.GetKind() == kPassGrab)
    {
        if (grabCache != nullptr)
            GrabPass::ApplyCached(pass.GetGrabTextureName(), GetGlobalShaderProperties(), *grabCache);
        else
            GrabPass::GrabNow(pass.GetGrabTextureName(), GetGlobalShaderProperties());
        return -1;
    }
    if (pass.GetKind() != kPassNormal || !IsGfxDevice())
        return -1;
    GfxDevice& device = GetGfxDevice();

    GraphicsHelper::StageProgram chosen[GraphicsHelper::kStageCount] = {};
    int channels = 0;
    PassState& state = pass.GetState();
    for (int stage = kProgramStageVertex; stage < kProgramStageCount; ++stage)
    {
        Program* program = state.GetProgram(stage);
        if (program == nullptr)
            continue;
        int status = Program::kMatchFine;
        ShaderKeywordSet failing;
        SubProgram* subProgram = program->GetMatchingSubProgram(requested, &failing, &status);
        if (status == Program::kMatchUnsupported)
        {
            state.MergeUnsupported(*program);
            Shader::QueueForRevalidation(shader);
            return -1;
        }
        if (subProgram == nullptr)
            continue;
        subProgram->EnsureGpuProgram();
        chosen[stage].program = subProgram->GetGpuProgram();
        chosen[stage].parameters = &subProgram->GetParameters();
        if (stage == kProgramStageVertex)
            channels = subProgram->GetVertexInputChannels();
    }
    ApplyRenderState(device, state.state, materialSheet);

    // The values buffer lives until the next pass is applied: the device may read it then.
    static std::vector<uint8_t> s_Values;
    GpuProgram* programs[GraphicsHelper::kStageCount];
    const GpuProgramParameters* parameters[GraphicsHelper::kStageCount];
    const uint8_t* values[GraphicsHelper::kStageCount];
    GraphicsHelper::SetupShaderParameters(s_Values, chosen, materialSheet, 0, programs, parameters, values);
    if (stages != nullptr)
        for (int stage = 0; stage < 6 && stage < GraphicsHelper::kStageCount; ++stage)
            stages[stage] = chosen[stage].parameters;
    // Devices that may run on a render thread take the prepared values; the others read the
    // sheets themselves.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        threadable->SetShadersThreadable(programs, parameters, values);
    else
        device.SetShadersMainThread(programs, parameters, values);
    return channels;
}
}
