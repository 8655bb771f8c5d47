#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderLab/StandInPassTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderLab;

// Keeps the last render states a pass set.
class StateRecordingDevice : public StandInProgramDevice
{
public:
    StateRecordingDevice()
        : StandInProgramDevice(11) {}

    void SetBlendState(const DeviceBlendState* state) override
    {
        blend = state->sourceState;
        GfxDevice::SetBlendState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        depth = state->sourceState;
        GfxDevice::SetDepthState(state);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        raster = state->sourceState;
        GfxDevice::SetRasterState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        stencil = state->sourceState;
        stencilRef = reference;
        GfxDevice::SetStencilState(state, reference);
    }

    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    int stencilRef = -1;
};

SerializedStencilOp Block(float comp, float pass, float fail, float zFail)
{
    SerializedStencilOp op;
    op.comp = SerializedShaderFloatValue(comp);
    op.pass = SerializedShaderFloatValue(pass);
    op.fail = SerializedShaderFloatValue(fail);
    op.zFail = SerializedShaderFloatValue(zFail);
    return op;
}

class PassApplicationTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        UseDevice(recorder = new StateRecordingDevice());
    }

    // Applies the one pass of a shader made with the state.
    void Apply(const SerializedShaderState& state)
    {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/States";
        parsed.m_SubShaders.emplace_back();
        SerializedPass pass = MakeStandInPass();
        pass.m_State = state;
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
        shader->OnDataRead();
        RuntimeShader* runtime = shader->ParseIfNeeded();
        ASSERT_NE(nullptr, runtime);
        const ShaderPropertySheet sheet;
        const ShaderKeywordSet keywords;
        ApplyPass(*runtime->GetSubShader(0).GetPass(0), sheet, keywords, shader);
    }

    static SerializedShaderState NoStencil()
    {
        SerializedShaderState state;
        state.stencilOp = state.stencilOpFront = state.stencilOpBack = Block(8, 0, 0, 0);
        state.stencilReadMask = state.stencilWriteMask = SerializedShaderFloatValue(255.0f);
        return state;
    }

    StateRecordingDevice* recorder = nullptr;
};

// The both-faces block stands for the faces that are drawn; a face whose block is the
// always-keep default leaves the stencil as it is.
TEST_F(PassApplicationTests, TheBothFacesStencilBlockGoesToTheFacesThatAreDrawn)
{
    struct Case
    {
        float cull;
        bool front, back;
    };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    for (const Case& c : cases)
    {
        SerializedShaderState state = NoStencil();
        state.culling = SerializedShaderFloatValue(c.cull);
        state.stencilOp = Block(3, 2, 1, 7);
        state.stencilRef = SerializedShaderFloatValue(5.0f);
        Apply(state);
        const GfxStencilState& s = recorder->stencil;
        EXPECT_EQ(1, s.stencilEnable) << c.cull;
        EXPECT_EQ(c.front ? 3 : 8, s.stencilFuncFront) << c.cull;
        EXPECT_EQ(c.front ? 2 : 0, s.stencilPassOpFront) << c.cull;
        EXPECT_EQ(c.front ? 1 : 0, s.stencilFailOpFront) << c.cull;
        EXPECT_EQ(c.front ? 7 : 0, s.stencilZFailOpFront) << c.cull;
        EXPECT_EQ(c.back ? 3 : 8, s.stencilFuncBack) << c.cull;
        EXPECT_EQ(c.back ? 2 : 0, s.stencilPassOpBack) << c.cull;
        EXPECT_EQ(5, recorder->stencilRef);
    }

    // Without any stencil block the stencil stays off; a face block of its own turns it on.
    Apply(NoStencil());
    EXPECT_EQ(0, recorder->stencil.stencilEnable);
    EXPECT_EQ(255, recorder->stencil.readMask);
    SerializedShaderState backOnly = NoStencil();
    backOnly.stencilOpBack = Block(6, 0, 0, 2);
    backOnly.stencilWriteMask = SerializedShaderFloatValue(0x1F0);
    Apply(backOnly);
    EXPECT_EQ(1, recorder->stencil.stencilEnable);
    EXPECT_EQ(8, recorder->stencil.stencilFuncFront);
    EXPECT_EQ(6, recorder->stencil.stencilFuncBack);
    EXPECT_EQ(2, recorder->stencil.stencilZFailOpBack);
    EXPECT_EQ(0xF0, recorder->stencil.writeMask);
}

// Each render-state value is clamped to the range of what it selects.
TEST_F(PassApplicationTests, RenderStateValuesAreClampedToTheirRanges)
{
    SerializedShaderState state = NoStencil();
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(99.0f);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(-3.0f);
    state.rtBlend[0].blendOp = SerializedShaderFloatValue(40.5f);
    state.rtBlend[0].colMask = SerializedShaderFloatValue(255.0f);
    state.rtBlend[1].srcBlend = SerializedShaderFloatValue(5.0f);
    state.zTest = SerializedShaderFloatValue(20.0f);
    state.culling = SerializedShaderFloatValue(5.0f);
    state.zClip = SerializedShaderFloatValue(4.0f);
    state.offsetUnits = SerializedShaderFloatValue(-2.7f);
    state.stencilOpFront = Block(12, 9, 8, 3);
    Apply(state);
    EXPECT_EQ(10, recorder->blend.renderTargets[0].srcBlend);
    EXPECT_EQ(0, recorder->blend.renderTargets[0].dstBlend);
    EXPECT_EQ(35, recorder->blend.renderTargets[0].blendOp);
    EXPECT_EQ(15, recorder->blend.renderTargets[0].writeMask);
    // Without separate blending the other targets keep their defaults.
    EXPECT_EQ(1, recorder->blend.renderTargets[1].srcBlend);
    EXPECT_EQ(8, recorder->depth.depthFunc);
    EXPECT_EQ(2, recorder->raster.cullMode);
    EXPECT_EQ(1, recorder->raster.depthClip);
    EXPECT_EQ(-2, recorder->raster.depthBias);
    EXPECT_EQ(8, recorder->stencil.stencilFuncFront);
    EXPECT_EQ(7, recorder->stencil.stencilPassOpFront);
    EXPECT_EQ(7, recorder->stencil.stencilFailOpFront);
    EXPECT_EQ(3, recorder->stencil.stencilZFailOpFront);
}
}
