/*
 * Applies passes of small shaders built in memory and checks what reaches a device that records
 * it. A test fills a serialized state, has it parsed into a runtime shader, applies its pass and
 * compares the recorded states, the stencil reference or the chosen variant's parameters. The
 * tests cover stencil blocks, clamping, per-draw evaluation, depth bias, state entries and keys,
 * refused variants, and the effect of a given render pass state. Global keywords, global
 * properties, device capabilities and the global stencil flag are shared by the process, so tests
 * that change them put them back.
 */
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderLab/StandInPassTesting.h"

#include <gtest/gtest.h>
#include <xxhash.h>

namespace
{
using namespace ShaderLab;

// Keeps the last render states a pass set.
class StateRecordingDevice : public StandInProgramDevice
{
public:
    StateRecordingDevice()
        : StandInProgramDevice(11) {}

    // The description is copied out of the device state, so it can be checked after the pass is
    // applied. The call then goes on to GfxDevice, as in the other overrides.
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
    // Counted apart from SetStencilReference, since the reference alone can't show which of the
    // two calls delivered it.
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        stencil = state->sourceState;
        stencilRef = reference;
        ++stencilStateCalls;
        GfxDevice::SetStencilState(state, reference);
    }
    void SetStencilReference(int reference) override
    {
        stencilRef = reference;
        ++referenceOnlyCalls;
        GfxDevice::SetStencilReference(reference);
    }

    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    // Starts at -1, a value no test here sets as a reference, so a reference that never arrived is
    // noticed.
    int stencilRef = -1;
    int stencilStateCalls = 0;
    int referenceOnlyCalls = 0;
};

// The arguments are comparison, pass, fail, depth fail: Block(3, 2, 1, 7) compares with 3 and uses
// 2 on pass, 1 on fail and 7 on depth fail.
SerializedStencilOp Block(float comp, float pass, float fail, float zFail)
{
    SerializedStencilOp op;
    op.comp = SerializedShaderFloatValue(comp);
    op.pass = SerializedShaderFloatValue(pass);
    op.fail = SerializedShaderFloatValue(fail);
    op.zFail = SerializedShaderFloatValue(zFail);
    return op;
}

// Puts a fresh recording device in place before each test and builds shaders of one pass from a
// serialized state.
class PassApplicationTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        // `recorder` must point to the device in use: a test that changes the device has to assign
        // it again, or it would read the old one's records.
        UseDevice(recorder = new StateRecordingDevice());
    }

    // A shader of one pass with the state; `declared` names float properties it declares.
    static Shader* MakeShader(const SerializedShaderState& state, const std::vector<const char*>& declared = {})
    {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/States";
        // Declaring a property matters to the states: one that reads an undeclared property is
        // evaluated at every application.
        for (const char* name : declared)
        {
            SerializedProperty property;
            property.m_Name = name;
            property.m_Type = kPropertyFloat;
            parsed.m_PropInfo.m_Props.push_back(property);
        }
        parsed.m_SubShaders.emplace_back();
        SerializedPass pass = MakeStandInPass();
        pass.m_State = state;
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
        // The parsed form has to be complete by now, because the runtime shader is built from it
        // here.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return shader;
    }

    // Applies the one pass of a shader made with the state.
    void Apply(const SerializedShaderState& state)
    {
        Shader* shader = MakeShader(state);
        RuntimeShader* runtime = shader->GetShaderLabShader();
        // A fatal failure leaves only this helper; the calling test goes on and checks whatever
        // was recorded before.
        ASSERT_NE(nullptr, runtime);
        // Both the sheet and the keyword set are empty, so the states come from the constants of
        // the serialized state.
        const ShaderPropertySheet sheet;
        const ShaderKeywordSet keywords;
        ApplyPass(*runtime->GetSubShader(0).GetPass(0), sheet, keywords, shader);
    }

    static SerializedShaderState NoStencil()
    {
        SerializedShaderState state;
        // All three blocks get comparison 8 and operations 0, the values that count as no stencil
        // block. Tests start from this state and change just what they examine.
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
    // Cull value, then whether the front and the back are drawn: 0 draws both, 1 the back alone, 2
    // the front alone.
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
        // With cull 1, for example, the front keeps 8 and 0, 0, 0 while the back receives 3 and 2.
        // The stencil is enabled in all three cases.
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
    // The read mask is recorded even while the stencil is off.
    EXPECT_EQ(255, recorder->stencil.readMask);
    // Masks alone do not turn it on.
    SerializedShaderState masked = NoStencil();
    masked.stencilReadMask = SerializedShaderFloatValue(15.0f);
    masked.stencilWriteMask = SerializedShaderFloatValue(3.0f);
    Apply(masked);
    EXPECT_EQ(0, recorder->stencil.stencilEnable);
    EXPECT_EQ(15, recorder->stencil.readMask);
    EXPECT_EQ(3, recorder->stencil.writeMask);
    SerializedShaderState backOnly = NoStencil();
    backOnly.stencilOpBack = Block(6, 0, 0, 2);
    // 0x1F0 doesn't fit in eight bits. The expected 0xF0 shows that the low byte is kept; clamping
    // would have given 0xFF.
    backOnly.stencilWriteMask = SerializedShaderFloatValue(0x1F0);
    Apply(backOnly);
    EXPECT_EQ(1, recorder->stencil.stencilEnable);
    // Enabling the stencil for the back leaves the front at the default comparison, so front faces
    // don't alter the stencil.
    EXPECT_EQ(8, recorder->stencil.stencilFuncFront);
    EXPECT_EQ(6, recorder->stencil.stencilFuncBack);
    EXPECT_EQ(2, recorder->stencil.stencilZFailOpBack);
    EXPECT_EQ(0xF0, recorder->stencil.writeMask);
}

// Each render-state value is clamped to the range of what it selects.
TEST_F(PassApplicationTests, RenderStateValuesAreClampedToTheirRanges)
{
    // The clamped blend operations are advanced ones: a device without that blending refuses the pass.
    const bool hadAdvancedBlend = GetGraphicsCaps().hasAdvancedBlend;
    // Must be set before the shader is made and applied. The old value is put back at the end,
    // which is reached because this test uses only EXPECT checks.
    GetGraphicsCaps().hasAdvancedBlend = true;
    SerializedShaderState state = NoStencil();
    // Values lie beyond both ends of the ranges: a source blend of 99 becomes 10, a destination
    // blend of -3 becomes 0, and blend operations of 40.5 and 99 become 35.
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(99.0f);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(-3.0f);
    state.rtBlend[0].blendOp = SerializedShaderFloatValue(40.5f);
    state.rtBlend[0].blendOpAlpha = SerializedShaderFloatValue(99.0f);
    state.rtBlend[0].colMask = SerializedShaderFloatValue(255.0f);
    // Set to 5 only to show that it is ignored: the second target is expected to report 1.
    state.rtBlend[1].srcBlend = SerializedShaderFloatValue(5.0f);
    state.zTest = SerializedShaderFloatValue(20.0f);
    state.culling = SerializedShaderFloatValue(5.0f);
    state.zClip = SerializedShaderFloatValue(4.0f);
    // Not clamped but cut to a whole number toward zero: -2.7 becomes -2, where rounding down
    // would give -3.
    state.offsetUnits = SerializedShaderFloatValue(-2.7f);
    // Comparison 12 becomes 8, and operations 9 and 8 become 7, while 3 is in range and stays.
    state.stencilOpFront = Block(12, 9, 8, 3);
    Apply(state);
    EXPECT_EQ(10, recorder->blend.renderTargets[0].srcBlend);
    EXPECT_EQ(0, recorder->blend.renderTargets[0].dstBlend);
    EXPECT_EQ(35, recorder->blend.renderTargets[0].blendOp);
    EXPECT_EQ(35, recorder->blend.renderTargets[0].blendOpAlpha);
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
    GetGraphicsCaps().hasAdvancedBlend = hadAdvancedBlend;
}

// A render-state value read from a property the shader does not declare can change with no
// material change, so such a pass evaluates its states at every application.
TEST_F(PassApplicationTests, AStateReadFromAnUndeclaredPropertyIsEvaluatedAtEveryApplication)
{
    SerializedShaderState state = NoStencil();
    // Giving a value a name makes it a property read. Of these two only the depth test's property
    // is declared below, and one undeclared name is enough to make the whole pass evaluate per
    // draw.
    state.zWrite.nameID = GetPropertyID("_GlobalZWrite");
    state.zTest.nameID = GetPropertyID("_DeclaredZTest");
    Shader* shader = MakeShader(state, {"_DeclaredZTest"});
    const PassState& passState = shader->GetShaderLabShader()->GetSubShader(0).GetPass(0)->GetState();
    EXPECT_TRUE(passState.IsPerDrawEvaluation());
    // The list holds declared and undeclared names alike, and the comparison depends on their
    // order.
    EXPECT_EQ(std::vector<int>({GetPropertyID("_GlobalZWrite"), GetPropertyID("_DeclaredZTest")}), passState.GetPropertyNames());
    EXPECT_FALSE(MakeShader(NoStencil())->GetShaderLabShader()->GetSubShader(0).GetPass(0)->GetState().IsPerDrawEvaluation());

    Material* material = Material::CreateMaterial(shader, 0);
    // The material isn't touched between the steps, so a state kept from the first step would fail
    // at the second. The final 1 checks the way back as well.
    for (float write : {1.0f, 0.0f, 1.0f})
    {
        GetGlobalShaderProperties().SetFloats(GetPropertyID("_GlobalZWrite"), &write, 1);
        material->SetPass(0);
        EXPECT_EQ(write != 0.0f ? 1 : 0, recorder->depth.depthWrite) << write;
    }
    // The global sheet outlives the test, so the value is removed before another test can read it.
    GetGlobalShaderProperties().Clear();
}

// A shadow caster's constant bias of one is dropped (casters get their bias elsewhere); any
// other pass, or any other bias, keeps it.
TEST_F(PassApplicationTests, AShadowCastersUnitDepthBiasIsDropped)
{
    struct Case
    {
        bool caster;
        float bias;
        int units;
        float factor;
    };
    // Caster, bias, expected units, expected factor. A caster with bias 1 ends at 0 and 0, another
    // pass with 1 keeps it, and a caster with 2 keeps 2, so neither the tag nor the value alone
    // drops the bias.
    const Case cases[] = {{true, 1, 0, 0}, {false, 1, 1, 1}, {true, 2, 2, 2}};
    for (const Case& c : cases)
    {
        SerializedShaderState state = NoStencil();
        state.offsetUnits = state.offsetFactor = SerializedShaderFloatValue(c.bias);
        // The tag has to be in the state before Apply, which builds and parses the shader from it.
        if (c.caster)
            state.m_Tags.tags[kTagLightMode] = LightModeTagIDs[kLightModeShadowCaster];
        Apply(state);
        EXPECT_EQ(c.units, recorder->raster.depthBias) << c.caster << c.bias;
        EXPECT_EQ(c.factor, recorder->raster.slopeScaledDepthBias) << c.caster << c.bias;
    }
}

// The kept device states belong to the device that made them: a pass applied again on a new
// device hands it states of its own.
TEST_F(PassApplicationTests, APassAppliedOnANewDeviceGetsThatDevicesStates)
{
    SerializedShaderState state = NoStencil();
    state.culling = SerializedShaderFloatValue(1);
    Shader* shader = MakeShader(state);
    Pass& pass = *shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    const ShaderPropertySheet sheet;
    const ShaderKeywordSet keywords;
    ApplyPass(pass, sheet, keywords, shader);
    // The first application left an entry made by the earlier device. The pass and its key stay
    // the same, so only the change of device can call for new states.
    UseDevice(recorder = new StateRecordingDevice());
    ApplyPass(pass, sheet, keywords, shader);
    EXPECT_EQ(1, recorder->raster.cullMode);
    // Computes the key as ApplyPass does when it gets none: over the shader's state properties,
    // with the same sheets. Another list of names could miss the entry.
    const PassDeviceStates* kept = pass.GetState().GetEntryStates(
        *recorder, ComputeStateKey(shader->GetShaderLabShader()->GetStatePropertyNames(), sheet, GetGlobalShaderProperties()));
    ASSERT_NE(nullptr, kept);
    // Compares pointers. It relies on the device answering an equal description with the same
    // state object, so a state of the earlier device would differ.
    EXPECT_EQ(recorder->CreateRasterState(recorder->raster), kept->raster);
}

// The state key hashes the listed values as floats in list order, the material's value first,
// then the global one, 0 for neither.
TEST_F(PassApplicationTests, TheStateKeyHashesTheListedValuesMaterialFirst)
{
    const int a = GetPropertyID("_KeyA"), b = GetPropertyID("_KeyB");
    ShaderPropertySheet material, global;
    const float two = 2, three = 3, seven = 7;
    material.SetFloats(a, &two, 1);
    // The first property is in both sheets with different values, 2 and 7, so a lookup that
    // preferred the global sheet would change the hash.
    global.SetFloats(a, &seven, 1);
    global.SetFloats(b, &three, 1);
    struct Case
    {
        std::vector<int> names;
        std::vector<float> values;
    };
    // The first two cases hold the same values in opposite order, 2, 3 and 3, 2, so a key that
    // ignored order would fail. An unknown name still adds a 0, unlike the empty list, which
    // hashes no bytes.
    const Case cases[] = {{{a, b}, {2, 3}}, {{b, a}, {3, 2}}, {{GetPropertyID("_KeyNone")}, {0}}, {{}, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(int(XXH32(c.values.data(), c.values.size() * sizeof(float), 0x8f37154b)), ComputeStateKey(c.names, material, global))
            << c.names.size();
}

// A variant the device cannot create is recorded and the selection starts again, so the same
// application draws with the next best variant of every stage.
TEST_F(PassApplicationTests, AVariantTheDeviceRefusesIsReplacedWithinTheSameApplication)
{
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Refused";
    parsed.m_SubShaders.emplace_back();
    SerializedPass pass;
    pass.m_State = NoStencil();
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    for (const char* keyword : {"", "FOG_LINEAR"})
        for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
        {
            SerializedSubProgram variant;
            // The text identifies a variant to the device: stage 1 with the fog keyword becomes
            // "stage 1 fog", the string refused below.
            const std::string code = std::string("stage ") + char('0' + stage) + (keyword[0] != '\0' ? " fog" : "");
            variant.m_Code.assign(code.begin(), code.end());
            if (keyword[0] != '\0')
                variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
            // The push order fixes the index: the outer loop runs over the keywords, so in both
            // stages the FOG_LINEAR variant is subprogram 1.
            pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
        }
    parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
    recorder->refused.insert("stage 1 fog");
    shader->OnDataRead();
    ASSERT_NE(nullptr, shader->ParseIfNeeded());
    const ShaderPropertySheet sheet;
    ShaderKeywordSet fog;
    fog.Enable(GetShaderKeywordIndex("FOG_LINEAR"));
    const GpuProgramParameters* stages[6];
    Pass& applied = *shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    // An answer of 0 or more means that a vertex program was chosen, as -1 stands for none. This
    // entry point leaves the global keywords out, so fog alone drives the selection.
    EXPECT_GE(ApplyPassWithKeywords(applied, sheet, fog, shader, nullptr, stages), 0);
    const PassState& state = applied.GetState();
    // The address of the parameters tells which variant was chosen. One stage's fog code was
    // refused, yet both stages must fall back to subprogram 0.
    EXPECT_EQ(&state.GetProgram(kProgramStageVertex)->GetSubProgram(0)->GetParameters(), stages[kProgramStageVertex]);
    EXPECT_EQ(&state.GetProgram(kProgramStageFragment)->GetSubProgram(0)->GetParameters(), stages[kProgramStageFragment]);
}
}

namespace
{
// A render pass state given to the application chooses the variants by its keywords alone; the
// process's keywords play no part then (a render job's changes stay in its own copy).
TEST_F(PassApplicationTests, TheRenderPassStatesKeywordsChooseTheVariantInPlaceOfTheProcesss)
{
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Keyed";
    parsed.m_SubShaders.emplace_back();
    SerializedPass serialized = MakeStandInPass({"LIGHTMAP_ON"});
    serialized.m_State = NoStencil();
    parsed.m_SubShaders.back().m_Passes.push_back(std::move(serialized));
    shader->OnDataRead();
    ASSERT_NE(nullptr, shader->ParseIfNeeded());
    Pass& pass = *shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    const int lightmapOn = GetShaderKeywordIndex("LIGHTMAP_ON");
    struct Case
    {
        bool processOn;
        bool stateGiven;
        bool stateOn;
        int variant;
    };
    // Process keyword on, state given, state keyword on, expected variant. In the third case the
    // process has the keyword but the given state lacks it, so variant 0 is expected; the fourth
    // is the reverse.
    for (const Case& c : {Case {true, false, false, 1}, Case {false, false, false, 0}, Case {true, true, false, 0}, Case {false, true, true, 1}})
    {
        // A reference to the process's own set, so the keyword is switched off again at the end of
        // each case.
        ShaderKeywordSet& process = GetGlobalShaderKeywords();
        if (c.processOn)
            process.Enable(lightmapOn);
        else
            process.Disable(lightmapOn);
        ShaderGlobalState state;
        if (c.stateOn)
            state.keywords.Enable(lightmapOn);
        const ShaderPropertySheet sheet;
        const ShaderKeywordSet material;
        const GpuProgramParameters* stages[6];
        // The material set is empty, so the keyword can come only from the process or from the
        // given state.
        EXPECT_GE(ApplyPass(pass, sheet, material, shader, nullptr, stages, c.stateGiven ? &state : nullptr), 0);
        EXPECT_EQ(&pass.GetState().GetProgram(kProgramStageVertex)->GetSubProgram(c.variant)->GetParameters(), stages[kProgramStageVertex])
            << c.processOn << c.stateGiven << c.stateOn;
        process.Disable(lightmapOn);
    }
}

// A render pass state without the stencil flag keeps the stencil state in force and changes only
// its reference, whether the state is given or is the process's.
TEST_F(PassApplicationTests, WithoutTheStencilFlagOnlyTheReferenceIsSet)
{
    SerializedShaderState serialized = NoStencil();
    serialized.stencilOp = Block(3, 2, 1, 7);
    serialized.stencilRef = SerializedShaderFloatValue(5.0f);
    Shader* shader = MakeShader(serialized);
    Pass& pass = *shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    struct Case
    {
        bool stateGiven;
        uint8_t flag;
        int stateCalls;
        int referenceCalls;
    };
    // State given, flag, expected calls with the full state, expected calls with the reference
    // alone. The two counts add up to one: an application makes one call or the other.
    for (const Case& c : {Case {true, 1, 1, 0}, Case {true, 0, 0, 1}, Case {false, 1, 1, 0}, Case {false, 0, 0, 1}})
    {
        ShaderGlobalState given;
        // Refers to the local state or the process's, so the same lines set and restore the flag
        // in both kinds of case.
        ShaderGlobalState& state = c.stateGiven ? given : GetShaderGlobalState();
        const uint8_t kept = state.flag;
        state.flag = c.flag;
        // The shader and the device serve all the cases, so counts and reference are reset. The
        // reference 5 must then come from the present application.
        recorder->stencilStateCalls = recorder->referenceOnlyCalls = 0;
        recorder->stencilRef = -1;
        const ShaderPropertySheet sheet;
        const ShaderKeywordSet keywords;
        ApplyPass(pass, sheet, keywords, shader, nullptr, nullptr, c.stateGiven ? &given : nullptr);
        state.flag = kept;
        // The flag is an eight-bit type that a stream would print as a character, hence the cast
        // in the message.
        EXPECT_EQ(c.stateCalls, recorder->stencilStateCalls) << c.stateGiven << int(c.flag);
        EXPECT_EQ(c.referenceCalls, recorder->referenceOnlyCalls) << c.stateGiven << int(c.flag);
        // The reference arrives either way, since both stencil calls carry it.
        EXPECT_EQ(5, recorder->stencilRef) << c.stateGiven << int(c.flag);
    }
}
}
