#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ShaderLab;

// Records the states and programs a pass application hands over.
class RecordingDevice : public StandInProgramDevice
{
public:
    RecordingDevice()
        : StandInProgramDevice(11) {}

    void SetBlendState(const DeviceBlendState* state) override { blend = state->sourceState; }
    void SetDepthState(const DeviceDepthState* state) override { depth = state->sourceState; }
    void SetRasterState(const DeviceRasterState* state) override { raster = state->sourceState; }
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const[], const uint8_t* const buffers[]) override
    {
        vertexProgram = programs[kProgramStageVertex];
        values.clear();
        // The first entry of the values list: a header word, then the floats.
        const uint8_t* at = buffers[kProgramStageVertex];
        uint32_t header = 0;
        std::memcpy(&header, at, 4);
        if (header != GpuProgramParameters::kEndWord)
        {
            values.resize(4);
            std::memcpy(values.data(), at + 4, 16);
        }
    }

    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GpuProgram* vertexProgram = nullptr;
    std::vector<float> values;
};

// The first value of a stage's values list, when it has one.
std::vector<float> FirstValue(const uint8_t* at)
{
    std::vector<float> values;
    uint32_t header = 0;
    std::memcpy(&header, at, 4);
    if (header != GpuProgramParameters::kEndWord)
    {
        values.resize(4);
        std::memcpy(values.data(), at + 4, 16);
    }
    return values;
}

// A device that may run on a render thread: programs arrive with their prepared values.
class ThreadableRecordingDevice : public GfxThreadableDevice
{
public:
    ThreadableRecordingDevice()
        : GfxThreadableDevice(11) {}

    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource&, CreateGpuProgramOutput&) override
    {
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        return program;
    }
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[], const uint8_t* const buffers[]) override
    {
        ++binds;
        for (int stage = 0; stage < kProgramStageCount; ++stage)
        {
            bound[stage] = programs[stage];
            boundParameters[stage] = parameters[stage];
            values[stage] = buffers[stage] != nullptr ? FirstValue(buffers[stage]) : std::vector<float>();
            buffersAt[stage] = buffers[stage];
        }
    }

    int binds = 0;
    GpuProgram* bound[kProgramStageCount] = {};
    const GpuProgramParameters* boundParameters[kProgramStageCount] = {};
    const uint8_t* buffersAt[kProgramStageCount] = {};
    std::vector<float> values[kProgramStageCount];
};

class MaterialTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        UseDevice(recorder = new RecordingDevice());
        shader = MakeShader();
    }

    // A shader with a colour property that its blend state reads, two keyword variants and a
    // "QUEUE" tag.
    Shader* MakeShader()
    {
        Shader* made = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *made->GetParsedForm();
        parsed.m_Name = "Test/Colored";
        SerializedProperty color;
        color.m_Name = "_Color";
        color.m_Type = kPropertyColor;
        color.m_DefValue[0] = color.m_DefValue[1] = color.m_DefValue[2] = color.m_DefValue[3] = 1.0f;
        parsed.m_PropInfo.m_Props.push_back(color);
        SerializedProperty blend;
        blend.m_Name = "_SrcBlend";
        blend.m_Type = kPropertyFloat;
        blend.m_DefValue[0] = 5;
        parsed.m_PropInfo.m_Props.push_back(blend);
        parsed.m_SubShaders.emplace_back();
        parsed.m_SubShaders[0].m_Tags.tags[kTagQueue] = GetShaderTagID("Transparent");
        SerializedPass pass;
        pass.m_State.rtBlend[0].srcBlend.nameID = GetPropertyID("_SrcBlend");
        pass.m_State.rtBlend[0].destBlend.val = 10;
        pass.m_State.rtBlend[0].colMask.val = 7;
        pass.m_State.zWrite.val = 0;
        pass.m_State.zTest.val = 8;
        pass.m_State.culling.val = 1;
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        for (const char* keyword : {"", "FOG_LINEAR"})
            for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            {
                SerializedSubProgram variant;
                const std::string code = std::string("stage ") + char('0' + stage) + " " + keyword;
                variant.m_Code.assign(code.begin(), code.end());
                if (keyword[0] != '\0')
                    variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                variant.AddVectorParam("_Color", 0, 0, 0, 4);
                pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
            }
        parsed.m_SubShaders[0].m_Passes.push_back(std::move(pass));
        made->OnDataRead();
        made->ParseIfNeeded();
        return made;
    }

    RecordingDevice* recorder = nullptr;
    Shader* shader = nullptr;
};

TEST_F(MaterialTests, AMaterialBuildsItsPropertiesFromItsShader)
{
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::CreateMaterial(shader, 0);
    EXPECT_STREQ("Test/Colored", material->GetName());
    float color[4];
    material->GetColor(GetPropertyID("_Color"), color);
    EXPECT_EQ(1.0f, color[3]);
    EXPECT_EQ(5.0f, material->GetFloat(GetPropertyID("_SrcBlend")));
    // Saved values were completed from the shader's defaults.
    EXPECT_EQ(1u, material->GetSavedProperties().colors.count(GetPropertyID("_Color")));
    EXPECT_EQ(3000, material->GetRenderQueue());
    material->SetRenderQueue(2500);
    EXPECT_EQ(2500, material->GetRenderQueue());
    material->SetRenderQueue(-5);
    EXPECT_EQ(3000, material->GetRenderQueue());
    EXPECT_EQ(1, material->GetPassCount());

    ScopedLogCapture capture;
    EXPECT_EQ(0.0f, material->GetFloat(GetPropertyID("_Missing")));
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Material doesn't have a float or range property '_Missing'", capture.Errors()[0]);
}

TEST_F(MaterialTests, SetPassHandsTheStateAndTheChosenVariantsValuesToTheDevice)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    EXPECT_GE(material->SetPass(0), 0);
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    EXPECT_EQ(10, recorder->blend.renderTargets[0].dstBlend);
    EXPECT_EQ(7, recorder->blend.renderTargets[0].writeMask);
    EXPECT_EQ(0, recorder->depth.depthWrite);
    EXPECT_EQ(8, recorder->depth.depthFunc);
    EXPECT_EQ(1, recorder->raster.cullMode);
    EXPECT_EQ(std::vector<float>({1, 0, 0, 1}), recorder->values);
    GpuProgram* plain = recorder->vertexProgram;

    // Changed between draws: the next pass application carries the new value.
    const float green[4] = {0, 1, 0, 1};
    material->SetColor(GetPropertyID("_Color"), green);
    material->SetFloat(GetPropertyID("_SrcBlend"), 1);
    material->SetPass(0);
    EXPECT_EQ(std::vector<float>({0, 1, 0, 1}), recorder->values);
    EXPECT_EQ(1, recorder->blend.renderTargets[0].srcBlend);

    // A keyword switch selects the other variant.
    material->EnableKeyword("FOG_LINEAR");
    EXPECT_STREQ("FOG_LINEAR", material->GetKeywordString().c_str());
    material->SetPass(0);
    EXPECT_NE(plain, recorder->vertexProgram);
    material->DisableKeyword("FOG_LINEAR");
    material->SetPass(0);
    EXPECT_EQ(plain, recorder->vertexProgram);
}

TEST_F(MaterialTests, TheMaterialsOwnValueHidesTheGlobalOneAndMissingOnesTakeTheShadersDefault)
{
    const int srcBlend = GetPropertyID("_SrcBlend");
    const float globalBlend = 2;
    GetGlobalShaderProperties().SetFloats(srcBlend, &globalBlend, 1);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetPass(0);
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    // Without the property in the material's sheet the global value is read.
    material->InvalidateProperties();
    GetGlobalShaderProperties().Clear();
    EXPECT_EQ(5.0f, material->GetFloat(srcBlend));
}

TEST_F(MaterialTests, AWrittenMaterialReadsBackWithItsValuesKeywordsQueueAndTags)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const float blue[4] = {0, 0, 1, 1};
    material->GetSavedProperties().colors[GetPropertyID("_Color")].values[2] = 1;
    material->SetColor(GetPropertyID("_Color"), blue);
    material->GetSavedProperties().floats[GetPropertyID("_NotInShader")] = 3;
    material->EnableKeyword("FOG_EXP");
    material->SetRenderQueue(2100);
    material->SetTag(kTagRenderType, GetShaderTagID("Opaque"));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    material->TransferWrite(write);
    write.Finish();
    Material* read = CreateObjectOfType<Material>();
    BinaryReadTransfer transfer(bytes.data(), bytes.size(), 0);
    read->TransferRead(transfer);
    read->OnLoaded(0);

    EXPECT_EQ(shader, read->GetShader());
    float color[4];
    read->GetColor(GetPropertyID("_Color"), color);
    EXPECT_EQ(1.0f, color[2]);
    EXPECT_EQ(0.0f, color[0]);
    EXPECT_EQ(3.0f, read->GetSavedProperties().floats.at(GetPropertyID("_NotInShader")));
    EXPECT_TRUE(read->IsKeywordEnabled("FOG_EXP"));
    EXPECT_EQ(2100, read->GetRenderQueue());
    EXPECT_EQ(GetShaderTagID("Opaque"), read->GetTag(kTagRenderType));
    read->SetShader(shader);
    EXPECT_EQ(0, read->GetTag(kTagRenderType));
}

TEST_F(MaterialTests, AHeldSnapshotKeepsItsValuesWhenTheMaterialChanges)
{
    Material* material = Material::CreateMaterial(shader, 0);
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    int count = 0;
    EXPECT_EQ(1.0f, snapshot->properties.GetFloats(GetPropertyID("_Color"), &count)[1]);
    float color[4];
    material->GetColor(GetPropertyID("_Color"), color);
    EXPECT_EQ(0.0f, color[1]);
    snapshot->Release();
}

TEST_F(MaterialTests, ADestroyedShaderLeavesNoMaterialPointingAtIt)
{
    Material* material = Material::CreateMaterial(shader, 0);
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    EXPECT_EQ(shader, snapshot->shader);
    DestroySingleObject(shader);
    shader = nullptr;
    // The held snapshot keeps what it saw; the material's own state lets go.
    SharedMaterialData* after = material->AcquireSharedMaterialData();
    EXPECT_NE(snapshot, after);
    EXPECT_EQ(nullptr, after->shader);
    after->Release();
    snapshot->Release();
}

TEST_F(MaterialTests, OnAThreadableDeviceEveryStageGetsItsPreparedValues)
{
    ThreadableRecordingDevice* threadable = new ThreadableRecordingDevice();
    UseDevice(threadable);
    recorder = nullptr;
    Material* material = Material::CreateMaterial(MakeShader(), 0);
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    ScopedLogCapture capture;
    EXPECT_GE(material->SetPass(0), 0);
    EXPECT_TRUE(capture.Errors().empty());
    ASSERT_EQ(1, threadable->binds);
    for (int stage : {kProgramStageVertex, kProgramStageFragment})
    {
        EXPECT_NE(nullptr, threadable->bound[stage]) << stage;
        EXPECT_NE(nullptr, threadable->boundParameters[stage]) << stage;
        EXPECT_EQ(std::vector<float>({1, 0, 0, 1}), threadable->values[stage]) << stage;
    }
    // One buffer: the fragment stage's values follow the vertex stage's.
    EXPECT_GT(threadable->buffersAt[kProgramStageFragment], threadable->buffersAt[kProgramStageVertex]);
    EXPECT_EQ(nullptr, threadable->bound[kProgramStageGeometry]);
    EXPECT_EQ(nullptr, threadable->buffersAt[kProgramStageGeometry]);

    const float green[4] = {0, 1, 0, 1};
    material->SetColor(GetPropertyID("_Color"), green);
    material->SetPass(0);
    EXPECT_EQ(std::vector<float>({0, 1, 0, 1}), threadable->values[kProgramStageFragment]);
}
}
