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

uint8_t ResolveByte(const SerializedShaderFloatValue& value, const ShaderPropertySheet& sheet)
{
    const float resolved = Resolve(value, sheet);
    return resolved <= 0.0f ? 0 : resolved >= 255.0f ? 255
                                                     : uint8_t(resolved);
}

void ApplyRenderState(GfxDevice& device, const SerializedShaderState& state, const ShaderPropertySheet& sheet)
{
    GfxBlendState blend;
    const int targets = state.rtSeparateBlend ? SerializedShaderState::kBlendStateCount : 1;
    for (int i = 0; i < SerializedShaderState::kBlendStateCount; ++i)
    {
        const SerializedShaderRTBlendState& source = state.rtBlend[i < targets ? i : 0];
        GfxBlendTargetState& target = blend.renderTargets[i];
        target.srcBlend = ResolveByte(source.srcBlend, sheet);
        target.dstBlend = ResolveByte(source.destBlend, sheet);
        target.srcBlendAlpha = ResolveByte(source.srcBlendAlpha, sheet);
        target.dstBlendAlpha = ResolveByte(source.destBlendAlpha, sheet);
        target.blendOp = ResolveByte(source.blendOp, sheet);
        target.blendOpAlpha = ResolveByte(source.blendOpAlpha, sheet);
        target.writeMask = ResolveByte(source.colMask, sheet);
    }
    blend.separateMRTBlend = state.rtSeparateBlend ? 1 : 0;
    blend.alphaToMask = ResolveByte(state.alphaToMask, sheet);
    device.SetBlendState(device.CreateBlendState(blend));

    GfxDepthState depth;
    depth.depthWrite = ResolveByte(state.zWrite, sheet) != 0 ? 1 : 0;
    depth.depthFunc = ResolveByte(state.zTest, sheet);
    device.SetDepthState(device.CreateDepthState(depth));

    GfxRasterState raster;
    raster.cullMode = int(Resolve(state.culling, sheet));
    raster.depthBias = int(Resolve(state.offsetUnits, sheet));
    raster.slopeScaledDepthBias = Resolve(state.offsetFactor, sheet);
    raster.depthClip = Resolve(state.zClip, sheet) != 0.0f ? 1 : 0;
    device.SetRasterState(device.CreateRasterState(raster));

    GfxStencilState stencil;
    stencil.readMask = ResolveByte(state.stencilReadMask, sheet);
    stencil.writeMask = ResolveByte(state.stencilWriteMask, sheet);
    // A pass that sets any stencil operation or comparison uses the stencil.
    const SerializedStencilOp& front = state.stencilOpFront;
    const SerializedStencilOp& back = state.stencilOpBack;
    stencil.stencilFuncFront = ResolveByte(front.comp, sheet);
    stencil.stencilPassOpFront = ResolveByte(front.pass, sheet);
    stencil.stencilFailOpFront = ResolveByte(front.fail, sheet);
    stencil.stencilZFailOpFront = ResolveByte(front.zFail, sheet);
    stencil.stencilFuncBack = ResolveByte(back.comp, sheet);
    stencil.stencilPassOpBack = ResolveByte(back.pass, sheet);
    stencil.stencilFailOpBack = ResolveByte(back.fail, sheet);
    stencil.stencilZFailOpBack = ResolveByte(back.zFail, sheet);
    stencil.stencilEnable = stencil.stencilFuncFront != 0 || stencil.stencilFuncBack != 0 ? 1 : 0;
    if (stencil.stencilEnable == 0)
    {
        stencil.stencilFuncFront = stencil.stencilFuncBack = 8;
        stencil.readMask = stencil.writeMask = 255;
    }
    device.SetStencilState(device.CreateStencilState(stencil), int(Resolve(state.stencilRef, sheet)));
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
