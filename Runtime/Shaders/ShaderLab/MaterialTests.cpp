/*
 * Checks how a material turns its shader's defaults, its saved values and its keywords into what a
 * pass application hands to the graphics device. The fixture installs a recording device and then
 * builds a small shader in memory; tests make materials from it and look at getters, saved values,
 * snapshots or the recorder. Much depends on which layer a call changes: the saved values survive
 * InvalidateProperties, while a value that sits in the property sheet alone is lost. A snapshot
 * that was acquired stays valid until its Release. The serialization tests write saved values to a
 * byte array, in the present and in an older layout, and read them back.
 */
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/BaseClasses/ObjectDeletionBatch.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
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

    // The source description is copied by value, so a test can compare it after the call has
    // returned. The state is read without a check and must not be null; the depth and raster
    // setters work the same way.
    void SetBlendState(const DeviceBlendState* state) override { blend = state->sourceState; }
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        // Counted before the base class does the real work, so a test can show that repeated pass
        // applications make no further blend states.
        ++blendStatesMade;
        return GfxDevice::CreateBlendState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override { depth = state->sourceState; }
    void SetRasterState(const DeviceRasterState* state) override { raster = state->sourceState; }
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const[], const uint8_t* const buffers[]) override
    {
        // Only the vertex stage is recorded here; ThreadableRecordingDevice below looks at all
        // stages.
        vertexProgram = programs[kProgramStageVertex];
        // Emptied first, so a program without values leaves an empty list and not the colour of
        // the pass before.
        values.clear();
        // The first entry of the values list: a header word, then the floats.
        const uint8_t* at = buffers[kProgramStageVertex];
        uint32_t header = 0;
        // Copied with memcpy because the list is a plain byte buffer, which need not be aligned
        // for a 32-bit read.
        std::memcpy(&header, at, 4);
        if (header != GpuProgramParameters::kEndWord)
        {
            // Four floats, 16 bytes after the 4-byte header, are enough because the one program
            // value MakeShader declares is the four-component "_Color".
            values.resize(4);
            std::memcpy(values.data(), at + 4, 16);
        }
    }

    GfxBlendState blend;
    // Grows for as long as the device lives, so tests take one reading and compare it with a later
    // one.
    int blendStatesMade = 0;
    GfxDepthState depth;
    GfxRasterState raster;
    // Kept to tell variants apart by address; this class never deletes it.
    GpuProgram* vertexProgram = nullptr;
    std::vector<float> values;
};

// The first value of a stage's values list, when it has one.
std::vector<float> FirstValue(const uint8_t* at)
{
    // Stays empty when the first word is the end word, so a missing value can't be mistaken for a
    // colour of four zeros. The caller must pass a pointer that is not null.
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
        // Each call gives a new object that carries only its type. The source is ignored, so
        // nothing is compiled, and two variants differ by address.
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        return program;
    }
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[], const uint8_t* const buffers[]) override
    {
        // Lets a test require that one SetPass leads to exactly one bind.
        ++binds;
        for (int stage = 0; stage < kProgramStageCount; ++stage)
        {
            bound[stage] = programs[stage];
            boundParameters[stage] = parameters[stage];
            // A stage without a program has no buffer, and FirstValue reads through its pointer
            // unchecked, so such a stage gets an empty list here.
            values[stage] = buffers[stage] != nullptr ? FirstValue(buffers[stage]) : std::vector<float>();
            // The address is kept for comparing the positions of the stages' buffers. The contents
            // were already copied into values above, so no test has to read through it later.
            buffersAt[stage] = buffers[stage];
        }
    }

    int binds = 0;
    GpuProgram* bound[kProgramStageCount] = {};
    const GpuProgramParameters* boundParameters[kProgramStageCount] = {};
    const uint8_t* buffersAt[kProgramStageCount] = {};
    std::vector<float> values[kProgramStageCount];
};

// The saved values as files of version 2 stored them: each key a "FastPropertyName" holding its
// "name".
struct OldPropertyName
{
    EngineString name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(name, "name"); }
};
// A colour as four named floats. The order of the Transfer calls is the order in the bytes, so g,
// the second one, is what the reading test finds in values[1].
struct OldColor
{
    float r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};
// One key with its value. The old maps are modelled as arrays of these pairs, because an array can
// hold the same key twice and a std::map cannot.
template<class Value>
struct OldPair
{
    static constexpr bool kIsMapPair = true;
    OldPropertyName first;
    Value second {};
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
// Takes the place of ZizavPropertySheet when old bytes are made: it reports that class's name as
// its type and uses the old key layout under version 2.
struct OldSavedProperties
{
    // The test that uses this struct leaves this array empty, so no element with the float value
    // type is ever written. Filling it would need a pair whose value is laid out like a texture
    // entry.
    dynamic_array<OldPair<float>> texEnvs {kMemTempAlloc};
    dynamic_array<OldPair<float>> floats {kMemTempAlloc};
    dynamic_array<OldPair<OldColor>> colors {kMemTempAlloc};
    static const char* GetTypeString() { return "ZizavPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        transfer.Transfer(colors, "m_Colors");
    }
};

class MaterialTests : public ShaderLabTest
{
protected:
    // The recorder goes in before the shader is made, since loading a shader already makes a state
    // entry for its pass. A test that switches devices therefore makes its shader anew as well.
    // The fixture keeps only a plain pointer to the device and never deletes it.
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
        // A reference into the shader itself: everything below fills the shader's own parsed form,
        // which has to be complete before OnDataRead is called.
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
        // This default is the source blend factor the device receives until a material sets its
        // own: 5 here arrives as srcBlend 5.
        blend.m_DefValue[0] = 5;
        parsed.m_PropInfo.m_Props.push_back(blend);
        SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = kPropertyTexture;
        mainTex.m_DefTexture.m_TexDim = kTexDim2D;
        parsed.m_PropInfo.m_Props.push_back(mainTex);
        parsed.m_SubShaders.emplace_back();
        // The source of the 3000 that GetRenderQueue answers while a material has no custom queue.
        parsed.m_SubShaders[0].m_Tags.tags[kTagQueue] = GetShaderTagID("Transparent");
        SerializedPass pass;
        // Named and not given as a number, which makes "_SrcBlend" the only property the render
        // state reads. The tests on stale hashes and shared state entries rest on that.
        pass.m_State.rtBlend[0].srcBlend.nameID = GetPropertyID("_SrcBlend");
        // From here on the state is constant and no material can change it. The numbers 10, 7, 0,
        // 8 and 1 differ from each other and from the blend default 5, so a value that lands in
        // the wrong device field shows up.
        pass.m_State.rtBlend[0].destBlend.val = 10;
        pass.m_State.rtBlend[0].colMask.val = 7;
        pass.m_State.zWrite.val = 0;
        pass.m_State.zTest.val = 8;
        pass.m_State.culling.val = 1;
        // Has to name the same stages the loop below fills. The geometry stage is left out, which
        // is why the threadable device test expects null for it.
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        // The empty string gives the variant without keywords, so each stage ends up with two
        // variants to choose from.
        for (const char* keyword : {"", "FOG_LINEAR"})
            for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            {
                SerializedSubProgram variant;
                // The text differs for each stage and keyword, so no two of the four variants have
                // the same code. The keyword test needs the two vertex programs to be different
                // objects.
                const std::string code = std::string("stage ") + char('0' + stage) + " " + keyword;
                variant.m_Code.assign(code.begin(), code.end());
                if (keyword[0] != '\0')
                    variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                // Both stages of both variants read the colour, so whichever variant is chosen
                // there is a value to check.
                variant.AddVectorParam("_Color", 0, 0, 0, 4);
                pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
            }
        parsed.m_SubShaders[0].m_Passes.push_back(std::move(pass));
        // Called only when the form is filled, and ahead of ParseIfNeeded, as for a shader that
        // was just read from a file.
        made->OnDataRead();
        made->ParseIfNeeded();
        return made;
    }

    // Null once a test has put another device in place.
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
    // The material was given no value, so this is the shader's default coming through.
    EXPECT_EQ(5.0f, material->GetFloat(GetPropertyID("_SrcBlend")));
    // Saved values were completed from the shader's defaults.
    EXPECT_EQ(1u, material->GetSavedProperties().colors.count(GetPropertyID("_Color")));
    EXPECT_EQ(3000, material->GetRenderQueue());
    material->SetRenderQueue(2500);
    EXPECT_EQ(2500, material->GetRenderQueue());
    // A negative queue is no queue of its own: after -5 the shader's 3000 answers again, not 2500.
    material->SetRenderQueue(-5);
    EXPECT_EQ(3000, material->GetRenderQueue());
    EXPECT_EQ(1, material->GetPassCount());

    // Started only now, so the single error counted below comes from the read of the missing
    // property.
    ScopedLogCapture capture;
    EXPECT_EQ(0.0f, material->GetFloat(GetPropertyID("_Missing")));
    // An assertion and not an expectation, because the next line takes element 0 and would read
    // past the end of an empty list.
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Material doesn't have a float or range property '_Missing'", capture.Errors()[0]);
}

TEST_F(MaterialTests, SetPassHandsTheStateAndTheChosenVariantsValuesToTheDevice)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    EXPECT_GE(material->SetPass(0), 0);
    // The 5 is the default of "_SrcBlend", looked up by name; the numbers checked after it are the
    // constants from MakeShader.
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    EXPECT_EQ(10, recorder->blend.renderTargets[0].dstBlend);
    EXPECT_EQ(7, recorder->blend.renderTargets[0].writeMask);
    EXPECT_EQ(0, recorder->depth.depthWrite);
    EXPECT_EQ(8, recorder->depth.depthFunc);
    EXPECT_EQ(1, recorder->raster.cullMode);
    EXPECT_EQ(std::vector<float>({1, 0, 0, 1}), recorder->values);
    // Remembered so the end of the test can show that switching the keyword off brings back the
    // very same program object and does not make a new one.
    GpuProgram* plain = recorder->vertexProgram;

    // Changed between draws: the next pass application carries the new value.
    const float green[4] = {0, 1, 0, 1};
    material->SetColor(GetPropertyID("_Color"), green);
    // Goes through the render state and not through the program's values, so this one SetPass has
    // to refresh both.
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
    // Set before the material exists, and to 2 where the shader's default is 5, so the number the
    // device receives tells which source won.
    GetGlobalShaderProperties().SetFloats(srcBlend, &globalBlend, 1);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetPass(0);
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    // Without the property in the material's sheet the global value is read.
    material->InvalidateProperties();
    // With the global 2 gone, the 5 read next comes from the material's sheet, which the
    // invalidation above forces to be built again.
    GetGlobalShaderProperties().Clear();
    EXPECT_EQ(5.0f, material->GetFloat(srcBlend));
}

TEST_F(MaterialTests, AWrittenMaterialReadsBackWithItsValuesKeywordsQueueAndTags)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const float blue[4] = {0, 0, 1, 1};
    material->GetSavedProperties().colors[GetPropertyID("_Color")].values[2] = 1;
    material->SetColor(GetPropertyID("_Color"), blue);
    // Put into the saved values directly: SetFloat with a name they lack would change only the
    // sheet, and the value would not be written.
    material->GetSavedProperties().floats[GetPropertyID("_NotInShader")] = 3;
    // No variant of the shader uses this keyword; the material has to keep and write it all the
    // same.
    material->EnableKeyword("FOG_EXP");
    material->SetRenderQueue(2100);
    material->SetTag(kTagRenderType, GetShaderTagID("Opaque"));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    material->TransferWrite(write);
    // The bytes are read only after the writer has finished.
    write.Finish();
    Material* read = CreateObjectOfType<Material>();
    BinaryReadTransfer transfer(bytes.data(), bytes.size(), 0);
    read->TransferRead(transfer);
    // Runs after the transfer and before the first getter, so the values read below come from a
    // fully loaded material.
    read->OnLoaded(0);

    EXPECT_EQ(shader, read->GetShader());
    float color[4];
    read->GetColor(GetPropertyID("_Color"), color);
    EXPECT_EQ(1.0f, color[2]);
    EXPECT_EQ(0.0f, color[0]);
    // A value the shader doesn't declare survives the round trip, since the saved values are not
    // cut down to the shader's properties.
    EXPECT_EQ(3.0f, read->GetSavedProperties().floats.at(GetPropertyID("_NotInShader")));
    EXPECT_TRUE(read->IsKeywordEnabled("FOG_EXP"));
    EXPECT_EQ(2100, read->GetRenderQueue());
    EXPECT_EQ(GetShaderTagID("Opaque"), read->GetTag(kTagRenderType));
    // Assigning a shader drops the render type override, even when it is the shader the material
    // already has: the tag goes from "Opaque" to 0.
    read->SetShader(shader);
    EXPECT_EQ(0, read->GetTag(kTagRenderType));
}

TEST_F(MaterialTests, AHeldSnapshotKeepsItsValuesWhenTheMaterialChanges)
{
    Material* material = Material::CreateMaterial(shader, 0);
    // Held until the Release at the end. While someone holds it, the material must put its changes
    // elsewhere and leave this data as it is.
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    int count = 0;
    // Green is the channel that tells the two apart: 1 in the default white, 0 in the red set
    // afterwards.
    EXPECT_EQ(1.0f, snapshot->properties.GetFloats(GetPropertyID("_Color"), &count)[1]);
    float color[4];
    material->GetColor(GetPropertyID("_Color"), color);
    EXPECT_EQ(0.0f, color[1]);
    snapshot->Release();
}

TEST_F(MaterialTests, OnlyAKeywordThatChangesMakesTheHashesStale)
{
    Material* material = Material::CreateMaterial(shader, 0);
    material->EnableKeyword("FOG_LINEAR");
    // Acquiring brings the hashes up to date, and the immediate Release gives the snapshot back.
    // The assertion after it makes sure the cases start from fresh hashes.
    material->AcquireSharedMaterialData()->Release();
    ASSERT_TRUE(material->IsSharedMaterialDataReady());
    struct Case
    {
        const char* keyword;
        bool enable;
        bool stale;
    };
    // The rows build on each other, starting with FOG_LINEAR on. Switching on what is on and
    // switching off what is off change nothing; then FOG_EXP is really added and FOG_LINEAR really
    // removed, and both make the hashes stale.
    const Case cases[] = {
        {"FOG_LINEAR", true, false},
        {"FOG_EXP", false, false},
        {"FOG_EXP", true, true},
        {"FOG_LINEAR", false, true},
    };
    for (const Case& c : cases)
    {
        if (c.enable)
            material->EnableKeyword(c.keyword);
        else
            material->DisableKeyword(c.keyword);
        EXPECT_EQ(!c.stale, material->IsSharedMaterialDataReady()) << c.keyword << " " << c.enable;
        EXPECT_EQ(c.enable, material->IsKeywordEnabled(c.keyword)) << c.keyword;
        // Freshens the hashes for the next row. Without it the last row would find them stale from
        // the row before and prove nothing.
        material->AcquireSharedMaterialData()->Release();
    }
}

TEST_F(MaterialTests, AFloatTheSavedValuesLackChangesTheSheetAndIsLostOnARebuild)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const int id = GetPropertyID("_Unsaved");
    // The name is neither in the shader nor in the saved values, so the 3 goes into the built
    // sheet and nowhere else.
    material->SetFloat(id, 3.0f);
    EXPECT_EQ(0u, material->GetSavedProperties().floats.count(id));
    EXPECT_EQ(3.0f, material->GetFloat(id));
    // The sheet is now built again from the shader and the saved values. Neither knows the name,
    // so the getter answers 0 and logs one error.
    material->InvalidateProperties();
    ScopedLogCapture capture;
    EXPECT_EQ(0.0f, material->GetFloat(id));
    EXPECT_EQ(1u, capture.Errors().size());
}

TEST_F(MaterialTests, SettingANullShaderDropsTheRenderTypeOverrideAndTheCustomQueue)
{
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetTag(kTagRenderType, GetShaderTagID("Opaque"));
    // A second override beside the render type, to show that only the render type is dropped and
    // the queue tag stays.
    material->SetTag(kTagQueue, GetShaderTagID("Geometry"));
    material->SetRenderQueue(2100);
    material->SetShader(nullptr);
    EXPECT_EQ(0, material->GetShaderInstanceID());
    EXPECT_EQ(0, material->GetTag(kTagRenderType));
    EXPECT_EQ(GetShaderTagID("Geometry"), material->GetTag(kTagQueue));
    // -1 stands for no custom queue, so the 2100 set above is gone.
    EXPECT_EQ(-1, material->GetCustomRenderQueue());
    // The old shader's saved values stay.
    EXPECT_EQ(1u, material->GetSavedProperties().colors.count(GetPropertyID("_Color")));
}

TEST_F(MaterialTests, ADestroyedShaderLeavesNoMaterialPointingAtIt)
{
    Material* material = Material::CreateMaterial(shader, 0);
    SharedMaterialData* snapshot = material->AcquireSharedMaterialData();
    EXPECT_EQ(shader, snapshot->shader);
    DestroySingleObject(shader);
    // The fixture's pointer would otherwise still name the destroyed object.
    shader = nullptr;
    // The held snapshot keeps what it saw; the material's own state lets go.
    SharedMaterialData* after = material->AcquireSharedMaterialData();
    // The first snapshot is still held, so the material can't clear the shader in it and has to
    // hand out different data.
    EXPECT_NE(snapshot, after);
    EXPECT_EQ(nullptr, after->shader);
    after->Release();
    snapshot->Release();
}

TEST_F(MaterialTests, OnAThreadableDeviceEveryStageGetsItsPreparedValues)
{
    ThreadableRecordingDevice* threadable = new ThreadableRecordingDevice();
    // Replaces the recorder, so the fixture's pointer to it is cleared right after.
    UseDevice(threadable);
    recorder = nullptr;
    // Not the fixture's shader: that one was loaded while the recorder was the device.
    Material* material = Material::CreateMaterial(MakeShader(), 0);
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    ScopedLogCapture capture;
    EXPECT_GE(material->SetPass(0), 0);
    EXPECT_TRUE(capture.Errors().empty());
    // Has to hold before the arrays are worth reading, since they start out null and would fail in
    // a less clear way.
    ASSERT_EQ(1, threadable->binds);
    for (int stage : {kProgramStageVertex, kProgramStageFragment})
    {
        EXPECT_NE(nullptr, threadable->bound[stage]) << stage;
        EXPECT_NE(nullptr, threadable->boundParameters[stage]) << stage;
        EXPECT_EQ(std::vector<float>({1, 0, 0, 1}), threadable->values[stage]) << stage;
    }
    // One buffer: the fragment stage's values follow the vertex stage's.
    EXPECT_GT(threadable->buffersAt[kProgramStageFragment], threadable->buffersAt[kProgramStageVertex]);
    // The pass's program mask leaves this stage out, so it gets neither a program nor a buffer.
    EXPECT_EQ(nullptr, threadable->bound[kProgramStageGeometry]);
    EXPECT_EQ(nullptr, threadable->buffersAt[kProgramStageGeometry]);

    const float green[4] = {0, 1, 0, 1};
    material->SetColor(GetPropertyID("_Color"), green);
    material->SetPass(0);
    // The values have to be prepared again for the second bind; an old buffer would still show
    // red.
    EXPECT_EQ(std::vector<float>({0, 1, 0, 1}), threadable->values[kProgramStageFragment]);
}

TEST_F(MaterialTests, ATexturePropertyCarriesItsScaleOffsetTexelSizeAndDecodeVectors)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const int mainTex = GetPropertyID("_MainTex");
    const int scaleOffset = GetPropertyID("_MainTex_ST");
    // Gives an empty list when the property is missing or isn't four floats, so a wrong sheet
    // fails the comparison and no null pointer is read.
    auto vector = [&](int id) {
        int count = 0;
        const float* values = material->GetProperties().GetFloats(id, &count);
        return values != nullptr && count == 4 ? std::vector<float>(values, values + 4) : std::vector<float>();
    };
    ASSERT_NE(nullptr, material->GetProperties().GetTexture(mainTex));
    EXPECT_EQ(std::vector<float>({1, 1, 0, 0}), vector(scaleOffset));
    EXPECT_EQ(std::vector<float>({1, 1, 1, 1}), vector(GetPropertyID("_MainTex_TexelSize")));
    EXPECT_EQ(std::vector<float>({1, 1, 0, 0}), vector(GetPropertyID("_MainTex_HDR")));
    EXPECT_TRUE(material->GetProperties().IsAuxiliary(scaleOffset));
    // The texture's vectors are saved with its entry, not as colours of their own.
    EXPECT_EQ(1u, material->GetSavedProperties().texEnvs.count(mainTex));
    EXPECT_EQ(0u, material->GetSavedProperties().colors.count(scaleOffset));

    // A reference into the saved values. Writing through it does not touch the built sheet, so the
    // new numbers show only after the InvalidateProperties below.
    ZizavPropertySheet::TexEnv& saved = material->GetSavedProperties().texEnvs[mainTex];
    saved.scale[0] = 2;
    saved.scale[1] = 3;
    saved.offset[0] = 0.5f;
    saved.offset[1] = 0.25f;
    material->InvalidateProperties();
    // The vector holds scale x, scale y, offset x, offset y, in that order.
    EXPECT_EQ(std::vector<float>({2, 3, 0.5f, 0.25f}), vector(scaleOffset));
    // No texture: nothing bound, the texel size of none.
    EXPECT_EQ(0u, material->GetProperties().GetTexture(mainTex)->texture.m_ID);
    EXPECT_EQ(std::vector<float>({1, 1, 1, 1}), vector(GetPropertyID("_MainTex_TexelSize")));
}

TEST_F(MaterialTests, TextureScaleAndOffsetSnapToTheirNeutralValues)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const int mainTex = GetPropertyID("_MainTex");
    // Values off by 0.0000005 become exactly 1 and 0 in the first row, while 0.00001 is too far
    // off in the second. In the third row the tiny offset stays as given beside a scale of 2 and
    // 3, so the components are not snapped one by one.
    const struct
    {
        float scale[2], offset[2];
        float expected[4];
    } cases[] = {
        {{1.0000005f, 0.9999995f}, {0.0000005f, -0.0000005f}, {1, 1, 0, 0}},
        {{1.00001f, 1}, {0, 0}, {1.00001f, 1, 0, 0}},
        {{2, 3}, {0.5f, 0.0000005f}, {2, 3, 0.5f, 0.0000005f}},
    };
    for (const auto& c : cases)
    {
        // Each row overwrites the one before, and the last row's values are what the check after
        // the loop starts from.
        material->SetTextureScaleAndOffset(mainTex, c.scale, c.offset);
        float values[4];
        material->GetTextureScaleAndOffset(mainTex, values);
        EXPECT_EQ(std::vector<float>(c.expected, c.expected + 4), std::vector<float>(values, values + 4)) << c.scale[0];
    }
    // One component replaces only its own value; the saved entry follows.
    material->SetTextureScaleAndOffsetComponent(mainTex, 2, 0.75f);
    // Component 2 counts through scale x, scale y, offset x, offset y and so means offset x: (2,
    // 3, 0.5, 0.0000005) becomes (2, 3, 0.75, 0.0000005).
    float values[4];
    material->GetTextureScaleAndOffset(mainTex, values);
    EXPECT_EQ(std::vector<float>({2, 3, 0.75f, 0.0000005f}), std::vector<float>(values, values + 4));
    EXPECT_EQ(0.75f, material->GetSavedProperties().texEnvs.at(mainTex).offset[0]);

    ScopedLogCapture capture;
    // The output array still holds the values read before. For an unknown name it must be
    // overwritten with the neutral scale and offset, not left alone.
    material->GetTextureScaleAndOffset(GetPropertyID("_NoSuchTex"), values);
    EXPECT_EQ(std::vector<float>({1, 1, 0, 0}), std::vector<float>(values, values + 4));
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("Material doesn't have a texture property '_NoSuchTex'", capture.Errors()[0]);
}

// Only a value the render state reads makes the state hash stale; acquiring the state
// recomputes it, and every pass then keeps device states for it.
TEST_F(MaterialTests, OnlyRenderStatePropertiesMakeTheStateHashStale)
{
    const int srcBlend = GetPropertyID("_SrcBlend");
    RuntimeShader* runtime = shader->GetShaderLabShader();
    // The program's "_Color" is no render-state property.
    EXPECT_EQ(std::vector<int>({srcBlend}), runtime->GetStatePropertyNames());
    Material* material = Material::CreateMaterial(shader, 0);
    // Creation leaves the material with built data and fresh hashes, so the null seen further down
    // can only come from a change made in between.
    ASSERT_NE(nullptr, material->GetBuiltSharedMaterialData());
    const float red[4] = {1, 0, 0, 1};
    material->SetColor(GetPropertyID("_Color"), red);
    EXPECT_NE(nullptr, material->GetBuiltSharedMaterialData());
    material->SetFloat(srcBlend, 1);
    // The getter does not rebuild: it answers null as long as the hashes are stale.
    EXPECT_EQ(nullptr, material->GetBuiltSharedMaterialData());

    SharedMaterialData* data = material->AcquireSharedMaterialData();
    EXPECT_EQ(0, data->flags & SharedMaterialData::kHashesStale);
    // Stands in for the second sheet of the key's computation, so the expected key comes from the
    // one value in the first.
    const ShaderPropertySheet empty;
    ShaderPropertySheet values;
    const float one = 1;
    values.SetFloats(srcBlend, &one, 1);
    // The key depends on the named properties alone. A sheet that holds just "_SrcBlend" = 1 gives
    // the same key as the material, which has a colour and a texture too.
    EXPECT_EQ(ComputeStateKey({srcBlend}, values, empty), data->stateHash);
    const PassState& state = runtime->GetSubShader(0).GetPass(0)->GetState();
    // Key 0 from the load, the creation's key and the new one.
    EXPECT_EQ(3u, state.GetStateEntryCount());
    data->Release();
}

// Materials whose render-state values agree share one entry; a pass application takes the
// entry's states without making any, and a property block's own value still counts.
TEST_F(MaterialTests, MaterialsWithEqualRenderStateValuesShareOneStateEntry)
{
    const int srcBlend = GetPropertyID("_SrcBlend");
    const PassState& state = shader->GetShaderLabShader()->GetSubShader(0).GetPass(0)->GetState();
    Material* first = Material::CreateMaterial(shader, 0);
    Material* second = Material::CreateMaterial(shader, 0);
    const float red[4] = {1, 0, 0, 1};
    // The two materials now differ, but in a colour the render state doesn't read, so their state
    // keys must still agree.
    second->SetColor(GetPropertyID("_Color"), red);
    SharedMaterialData* firstData = first->AcquireSharedMaterialData();
    SharedMaterialData* secondData = second->AcquireSharedMaterialData();
    EXPECT_EQ(firstData->stateHash, secondData->stateHash);
    firstData->Release();
    secondData->Release();
    // One entry from loading the shader and one for the blend value 5, which both materials use.
    EXPECT_EQ(2u, state.GetStateEntryCount());
    Material* third = Material::CreateMaterial(shader, 0);
    third->SetFloat(srcBlend, 2);
    // Setting the value adds no entry yet. That happens when the state is next acquired, here in
    // the SetPass of the third material, after which the count is 3.
    EXPECT_EQ(2u, state.GetStateEntryCount());

    first->SetPass(0);
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    third->SetPass(0);
    EXPECT_EQ(2, recorder->blend.renderTargets[0].srcBlend);
    EXPECT_EQ(3u, state.GetStateEntryCount());
    // Read after each blend value was applied once, so the three pass applications that follow
    // must find their states ready.
    const int made = recorder->blendStatesMade;
    first->SetPass(0);
    second->SetPass(0);
    third->SetPass(0);
    EXPECT_EQ(made, recorder->blendStatesMade);
    EXPECT_EQ(2, recorder->blend.renderTargets[0].srcBlend);

    ShaderPropertySheet block;
    const float four = 4;
    block.SetFloats(srcBlend, &four, 1);
    // The block's 4 wins over the material's own 5. It comes after the count was compared, because
    // a new value may well need a new state.
    first->SetPass(0, 0, nullptr, nullptr, &block);
    EXPECT_EQ(4, recorder->blend.renderTargets[0].srcBlend);
}

// A copy takes the other's built sheet, keeps its own shader, and its hashes go stale.
TEST_F(MaterialTests, CopiedPropertiesComeFromTheOthersSheetAndLeaveTheHashesStale)
{
    Material* source = Material::CreateMaterial(shader, 0);
    // A value in the sheet that the saved values don't have, so finding it in the copy shows that
    // the sheet itself was copied. The temporary vector lives until the call has returned, so its
    // pointer is good for that long.
    source->SetSheetFloatArray(GetPropertyID("_Unsaved"), std::vector<float> {3}.data(), 1);
    // A second shader object with the same content, so the last check can tell the copy's own
    // shader from the source's.
    Material* copy = Material::CreateMaterial(MakeShader(), 0);
    Shader* own = copy->GetShader();
    copy->CopyPropertiesFrom(*source);
    EXPECT_EQ(nullptr, copy->GetBuiltSharedMaterialData());
    EXPECT_EQ(3.0f, copy->GetFloat(GetPropertyID("_Unsaved")));
    EXPECT_EQ(own, copy->GetShader());
}

// The sheet-only setters store by their own kind and length, never in the saved values.
TEST_F(MaterialTests, SheetOnlySettersStoreByTheirKindAndLeaveTheSavedValues)
{
    Material* material = Material::CreateMaterial(shader, 0);
    // Taken before the setters run; an equal checksum afterwards shows that the saved values were
    // left alone.
    const uint32_t crc = material->ComputeCRC();
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float warp[16] = {};
    warp[0] = 2;
    // The count is in elements and not in floats: 2 vectors take all 8 values, while the next
    // line's 4 floats take only the first half.
    material->SetSheetVectorArray(GetPropertyID("_Corners"), values, 2);
    material->SetSheetFloatArray(GetPropertyID("_Weights"), values, 4);
    material->SetSheetMatrix(GetPropertyID("_Warp"), warp);
    material->SetSheetVector(GetPropertyID("_Edge"), values + 4);
    const ShaderPropertySheet& sheet = material->GetProperties();
    struct Case
    {
        const char* name;
        int kind;
        int length;
    };
    const Case cases[] = {{"_Corners", ShaderPropertySheet::kKindVector, 2}, {"_Weights", ShaderPropertySheet::kKindFloat, 4},
        {"_Warp", ShaderPropertySheet::kKindMatrix, 1}, {"_Edge", ShaderPropertySheet::kKindVector, 1}};
    for (const Case& c : cases)
    {
        // The search goes by ID and kind together, so a value stored under the wrong kind counts
        // as missing and gives a negative position.
        const int position = sheet.FindPropertyIndex(GetPropertyID(c.name), c.kind);
        ASSERT_GE(position, 0) << c.name;
        EXPECT_EQ(c.length, sheet.GetArrayLengthAt(position)) << c.name;
    }
    EXPECT_EQ(crc, material->ComputeCRC());
    EXPECT_EQ(0u, material->GetSavedProperties().floats.count(GetPropertyID("_Weights")));
}

// The checksum covers the shader, the 32 bytes of keyword bits and the saved values in map order.
TEST_F(MaterialTests, TheChecksumCoversTheShaderKeywordBitsAndSavedValues)
{
    Material* material = Material::CreateMaterial(shader, 0);
    material->EnableKeyword("FOG_LINEAR");
    // The checksum is put together by hand. Each update continues from the one before, so the
    // order here is part of what is tested: shader, keywords, textures, floats, colours.
    uint32_t crc = CRC32Begin();
    const int32_t id = material->GetShaderInstanceID();
    crc = CRC32Update(crc, &id, 4);
    ShaderKeywordSet keywords;
    keywords.Enable(GetShaderKeywordIndex("FOG_LINEAR"));
    // The whole bit set goes in, however few keywords are on.
    crc = CRC32Update(crc, keywords.words, 32);
    for (const auto& [name, env] : material->GetSavedProperties().texEnvs)
    {
        // The fields are fed one at a time, name, scale, offset and texture, with the byte count
        // spelled out for each; scale and offset are two floats and so 8 bytes.
        crc = CRC32Update(crc, &name, 4);
        crc = CRC32Update(crc, env.scale, 8);
        crc = CRC32Update(crc, env.offset, 8);
        crc = CRC32Update(crc, &env.texture, 4);
    }
    for (const auto& [name, value] : material->GetSavedProperties().floats)
    {
        crc = CRC32Update(crc, &name, 4);
        crc = CRC32Update(crc, &value, 4);
    }
    for (const auto& [name, color] : material->GetSavedProperties().colors)
    {
        crc = CRC32Update(crc, &name, 4);
        crc = CRC32Update(crc, color.values, 16);
    }
    EXPECT_EQ(CRC32End(crc), material->ComputeCRC());
}

// An animated colour channel changes that channel in the sheet and the saved colour only.
TEST_F(MaterialTests, AColourChannelSetAloneKeepsTheOtherChannels)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const int color = GetPropertyID("_Color");
    // Fractions a float holds exactly, so the results can be compared without a tolerance.
    const float start[4] = {0.25f, 0.5f, 0.75f, 1};
    material->SetColor(color, start);
    material->SetColorComponent(color, 1, 0.125f);
    // Channels run from 0 to 3. Channel 4 has to be ignored, so the 9 may turn up neither in the
    // sheet nor in the saved colour.
    material->SetColorComponent(color, 4, 9);
    float read[4];
    material->GetColor(color, read);
    EXPECT_EQ(std::vector<float>({0.25f, 0.125f, 0.75f, 1}), std::vector<float>(read, read + 4));
    const float* saved = material->GetSavedProperties().colors.at(color).values;
    EXPECT_EQ(std::vector<float>({0.25f, 0.125f, 0.75f, 1}), std::vector<float>(saved, saved + 4));
}

// Saved values reach the sheet only where it declares them under their kind; a saved texture
// without one clears the binding and keeps its scale and offset.
TEST_F(MaterialTests, SavedPropertiesFillOnlyWhatTheSheetDeclares)
{
    ShaderPropertySheet sheet;
    const int mainTex = GetPropertyID("_MainTex"), cutoff = GetPropertyID("_Cutoff"), tint = GetPropertyID("_Tint");
    sheet.AddTexture(mainTex);
    // Bound to something first, so it can be seen that the saved entry, which has no texture,
    // clears it.
    sheet.SetTextureProperty(mainTex, TextureID(9), kTexDim2D);
    sheet.SetFloat(cutoff, 0.5f);
    sheet.SetFloat(tint, 0.0f);
    // Compared again after the call: "_Undeclared" and "_Detail" must not add properties to the
    // sheet.
    const int before = sheet.GetPropertyCount();
    ZizavPropertySheet saved;
    saved.floats[cutoff] = 0.25f;
    saved.floats[GetPropertyID("_Undeclared")] = 3.0f;
    // A float under a colour's name is not a vector.
    saved.colors[tint].values[0] = 1.0f;
    // Taking a missing entry creates it with scale (1, 1) and offset (0, 0). Changing one
    // component of each gives the (2, 1, 0, 0.5) expected at the end.
    saved.texEnvs[mainTex].scale[0] = 2;
    saved.texEnvs[mainTex].offset[1] = 0.5f;
    saved.texEnvs[GetPropertyID("_Detail")].scale[0] = 4;
    sheet.ApplySavedProperties(saved);
    EXPECT_EQ(before, sheet.GetPropertyCount());
    int count = 0;
    EXPECT_EQ(0.25f, *sheet.GetFloats(cutoff, &count));
    EXPECT_EQ(0.0f, *sheet.GetFloats(tint, &count));
    EXPECT_EQ(0u, sheet.GetTexture(mainTex)->texture.m_ID);
    const float* scaleOffset = sheet.GetFloats(GetTextureAuxVectorID(mainTex, "_ST"), &count);
    ASSERT_NE(nullptr, scaleOffset);
    EXPECT_EQ(std::vector<float>({2, 1, 0, 0.5f}), std::vector<float>(scaleOffset, scaleOffset + 4));
}

// A texture entry completed from a shader takes the sheet's scale and offset for it; existing
// entries stay as they are.
TEST_F(MaterialTests, ACompletedTextureEntryTakesTheSheetsScaleAndOffset)
{
    ShaderPropertySheet defaults;
    const int tiled = GetPropertyID("_TiledTex"), plain = GetPropertyID("_PlainTex");
    defaults.AddTexture(tiled);
    defaults.AddTexture(plain);
    const float scale[2] = {2, 3}, offset[2] = {0.5f, 0.25f};
    defaults.SetTextureScaleOffset(tiled, scale, offset);
    ZizavPropertySheet saved;
    // An entry that exists already; completing must leave its 7 and not bring in the sheet's
    // scale.
    saved.texEnvs[plain].scale[0] = 7;
    // True means something was added, here the entry for "_TiledTex". The second call at the end
    // finds nothing missing and answers false.
    EXPECT_TRUE(saved.CompleteFromSheet(defaults));
    const ZizavPropertySheet::TexEnv& entry = saved.texEnvs.at(tiled);
    EXPECT_EQ(std::vector<float>({2, 3, 0.5f, 0.25f}), std::vector<float>({entry.scale[0], entry.scale[1], entry.offset[0], entry.offset[1]}));
    EXPECT_EQ(7, saved.texEnvs.at(plain).scale[0]);
    EXPECT_FALSE(saved.CompleteFromSheet(defaults));
}

// In linear colour space a colour is held linear in the sheet the programs read, and every
// getter and the saved values give it back as set.
TEST_F(MaterialTests, InLinearColourSpaceColoursAreHeldLinearAndReadBackAsSet)
{
    PlayerSettings* settings = CreateObjectOfType<PlayerSettings>(kMemManager);
    settings->m_ActiveColorSpace = 1;
    // In place before the shader and the material are made, because colours are converted when
    // they go into the sheet.
    SetGlobalManager(kPlayerSettingsSlot, settings);
    Material* material = Material::CreateMaterial(MakeShader(), 0);
    const int color = GetPropertyID("_Color");
    // Reads four floats without a null check, which works because the shader declares "_Color" as
    // a colour.
    auto held = [&] {
        int count = 0;
        const float* values = material->GetProperties().GetFloats(color, &count);
        return std::vector<float>(values, values + 4);
    };
    // The shader's default (1, 1, 1, 1) is its own linear value.
    EXPECT_EQ(std::vector<float>({1, 1, 1, 1}), held());
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    material->SetColor(color, half);
    // The sRGB curve at 0.5: ((0.5 + 0.055) / 1.055) to the power 2.4 is about 0.21404. Alpha is
    // not converted and stays exactly 0.5.
    EXPECT_NEAR(0.21404114f, held()[0], 1e-5f);
    EXPECT_EQ(0.5f, held()[3]);
    float read[4];
    material->GetColor(color, read);
    // The getter converts back from the linear value, which can cost the last digits. The saved
    // value was never converted and is compared exactly.
    EXPECT_NEAR(0.5f, read[0], 1e-5f);
    EXPECT_EQ(0.5f, material->GetSavedProperties().colors.at(color).values[0]);
    // Rebuilt from the saved value: the same linear value, not converted twice.
    material->InvalidateProperties();
    EXPECT_NEAR(0.21404114f, held()[0], 1e-5f);
    material->SetColorComponent(color, 1, 0.5f);
    EXPECT_NEAR(0.21404114f, held()[1], 1e-5f);
    // The slot is global, so it is emptied to keep the linear setting from reaching the tests that
    // run later.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
}

// Every material's built sheet lets go of a destroyed texture's ID; a snapshot held across it
// keeps what it saw.
TEST_F(MaterialTests, MaterialsLetGoOfADestroyedTexturesID)
{
    const int mainTex = GetPropertyID("_MainTex");
    Material* first = Material::CreateMaterial(shader, 0);
    Material* second = Material::CreateMaterial(shader, 0);
    first->SetRuntimeTexture(mainTex, TextureID(41), kTexDim2D);
    second->SetRuntimeTexture(mainTex, TextureID(42), kTexDim2D);
    SharedMaterialData* held = first->AcquireSharedMaterialData();
    // Only the first material uses 41. The second one's 42 must stay, and so must the 41 in the
    // snapshot taken just before.
    RemoveTextureReferencesEverywhere(TextureID(41));
    EXPECT_EQ(0u, first->GetProperties().GetTexture(mainTex)->texture.m_ID);
    EXPECT_EQ(42u, second->GetProperties().GetTexture(mainTex)->texture.m_ID);
    EXPECT_EQ(41u, held->properties.GetTexture(mainTex)->texture.m_ID);
    held->Release();
}

// Textures destroyed while deletion batches are open stay bound until the outermost one ends;
// then every material lets go of all of them in one pass, and of no other texture.
TEST_F(MaterialTests, MaterialsLetGoOfTexturesDestroyedInADeletionBatchWhenItEnds)
{
    const int mainTex = GetPropertyID("_MainTex");
    Material* materials[3] = {Material::CreateMaterial(shader, 0), Material::CreateMaterial(shader, 0), Material::CreateMaterial(shader, 0)};
    // The IDs are out of order across the materials, 52 is destroyed before 51, and 53 is the
    // neighbour that must stay. A result that held only for sorted IDs would show here.
    const uint32_t bound[3] = {52, 51, 53};
    for (int i = 0; i < 3; ++i)
        materials[i]->SetRuntimeTexture(mainTex, TextureID(bound[i]), kTexDim2D);
    auto held = [&](int i) { return materials[i]->GetProperties().GetTexture(mainTex)->texture.m_ID; };
    {
        ObjectDeletionBatch outer;
        {
            // Its end must not let go of anything, because the outer batch is still open; the
            // check for 52 after the inner scope shows this.
            ObjectDeletionBatch inner;
            RemoveTextureReferencesEverywhere(TextureID(52));
        }
        RemoveTextureReferencesEverywhere(TextureID(51));
        EXPECT_EQ(52u, held(0));
        EXPECT_EQ(51u, held(1));
    }
    EXPECT_EQ(0u, held(0));
    EXPECT_EQ(0u, held(1));
    EXPECT_EQ(53u, held(2));
    // With no batch open a destroyed texture is let go of at once.
    RemoveTextureReferencesEverywhere(TextureID(53));
    EXPECT_EQ(0u, held(2));
}

// A render loop's snapshot sets a pass up with the values it holds, whatever the material did
// since; only a built state with fresh hashes is handed out without building.
TEST_F(MaterialTests, APassSetUpFromAHeldSnapshotUsesTheSnapshotsValues)
{
    const int srcBlend = GetPropertyID("_SrcBlend");
    Material* material = Material::CreateMaterial(shader, 0);
    // Works without building because creation left fresh hashes. After the SetFloat below the same
    // call answers null, and nothing has to be released for it.
    SharedMaterialData* held = material->TryAcquireSharedMaterialData();
    ASSERT_NE(nullptr, held);
    material->SetFloat(srcBlend, 2);
    EXPECT_FALSE(material->IsSharedMaterialDataReady());
    EXPECT_EQ(nullptr, material->TryAcquireSharedMaterialData());
    Pass& pass = *shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    // Taken as a starting point, so pass applications counted earlier don't matter.
    const uint64_t before = recorder->GetFrameStats().counters[FrameStats::kSetPassCalls];
    // Takes no material, only the snapshot, so the blend factor is the 5 it holds although the
    // material has moved on to 2.
    EXPECT_GE(Material::SetPassFromSharedData(*held, shader, pass), 0);
    EXPECT_EQ(5, recorder->blend.renderTargets[0].srcBlend);
    material->SetPass(0);
    EXPECT_EQ(2, recorder->blend.renderTargets[0].srcBlend);
    // Every pass application is counted in the frame statistics.
    EXPECT_EQ(before + 2, recorder->GetFrameStats().counters[FrameStats::kSetPassCalls]);
    held->Release();
}

// Keys stored the old way are read by name as well; the first of two equal names stays.
TEST_F(MaterialTests, SavedValuesOfVersionTwoFilesReadTheirKeysByName)
{
    OldSavedProperties old;
    // The same name twice with different values: 0.25 has to stay and 0.75 has to be dropped.
    old.floats.push_back(OldPair<float> {{EngineString("_Glossiness")}, 0.25f});
    old.floats.push_back(OldPair<float> {{EngineString("_Glossiness")}, 0.75f});
    old.colors.push_back(OldPair<OldColor> {{EngineString("_Tint")}, OldColor {0.5f, 0.25f, 1, 1}});
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    // The layout is built from the same struct that writes the bytes below, so the two agree. The
    // reader needs it because these keys are not laid out as in the present format.
    build.Transfer(old, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(old, "Base");

    ZizavPropertySheet read;
    // An entry from before the read. It must be gone afterwards, since reading replaces the map
    // and does not add to it.
    read.floats[GetPropertyID("_Stale")] = 1;
    CheckedReadTransfer checked(tree, bytes.data(), bytes.size(), 0);
    checked.Transfer(read, "Base");
    EXPECT_EQ((std::map<int, float> {{GetPropertyID("_Glossiness"), 0.25f}}), read.floats);
    ASSERT_EQ(1u, read.colors.count(GetPropertyID("_Tint")));
    EXPECT_EQ(0.25f, read.colors.at(GetPropertyID("_Tint")).values[1]);
    EXPECT_TRUE(read.texEnvs.empty());
}

// The saved values as the file holds them: each map's names in the order written.
std::vector<std::vector<std::string>> StoredNames(const dynamic_array<uint8_t>& bytes)
{
    size_t at = 0;
    auto readInt = [&] {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    // Per map, the size of one element's value: a texture entry, a float, a colour.
    const size_t valueSizes[3] = {4 + 8 + 8 + 8, 4, 16};
    std::vector<std::vector<std::string>> maps;
    for (size_t valueSize : valueSizes)
    {
        maps.emplace_back();
        // The count is read once, when the loop starts, and also moves the position on to the
        // first element; an empty map is just a count of 0.
        for (int count = readInt(); count > 0; --count)
        {
            const int32_t length = readInt();
            maps.back().emplace_back(reinterpret_cast<const char*>(bytes.data() + at), size_t(length));
            // Names are padded to a multiple of 4 bytes: "_AlphaSaved" has 11 letters and takes
            // (11 + 3) & ~3 = 12. The length itself is stored without the padding.
            at += (size_t(length) + 3) & ~size_t(3);
            at += valueSize;
        }
    }
    return maps;
}

// Each map is written in byte order of its names, whatever order their IDs were made in, and a
// file holding one name twice reads back with the first value.
TEST_F(MaterialTests, SavedValuesAreWrittenInNameOrderAndTheFirstOfTwoEqualNamesStays)
{
    ZizavPropertySheet saved;
    // IDs are asked for in an order that is not the order of the names, so writing in ID order
    // would be noticed.
    for (const char* name : {"_zetaSaved", "_AlphaSaved", "_betaSaved"})
    {
        saved.floats[GetPropertyID(name)] = 1;
        saved.colors[GetPropertyID(name)].values[0] = 1;
        saved.texEnvs[GetPropertyID(name)].scale[0] = 2;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(saved, "Base");
    write.Finish();
    // Byte order after the shared underscore: 'A' is 65, 'b' is 98 and 'z' is 122.
    const std::vector<std::string> inOrder = {"_AlphaSaved", "_betaSaved", "_zetaSaved"};
    EXPECT_EQ(std::vector<std::vector<std::string>>(3, inOrder), StoredNames(bytes));

    // The same name twice: both elements share one ID.
    ZizavPropertySheet twice;
    // A map can't hold one name twice, so two names that differ only in their last letter are
    // written and the second is then changed in the bytes.
    twice.floats[GetPropertyID("_TwiceA")] = 0.25f;
    twice.floats[GetPropertyID("_TwiceB")] = 0.75f;
    dynamic_array<uint8_t> twiceBytes(kMemTempAlloc);
    BinaryWriteTransfer writeTwice(twiceBytes, 0);
    writeTwice.Transfer(twice, "Base");
    writeTwice.Finish();
    // Two counts, the first element (length, name padded to 8, float), the second's length.
    const size_t secondNameLastLetter = 4 + 4 + (4 + 8 + 4) + 4 + 6;
    // Guards the write below: if the layout ever changes, the test stops here and doesn't damage
    // some other byte.
    ASSERT_EQ('B', twiceBytes[secondNameLastLetter]);
    twiceBytes[secondNameLastLetter] = 'A';
    ZizavPropertySheet read;
    read.floats[GetPropertyID("_Stale")] = 1;
    BinaryReadTransfer transfer(twiceBytes.data(), twiceBytes.size(), 0);
    transfer.Transfer(read, "Base");
    // Comparing the whole map checks three things at once: the first value 0.25 stayed, the 0.75
    // was dropped, and the "_Stale" entry is gone.
    EXPECT_EQ((std::map<int, float> {{GetPropertyID("_TwiceA"), 0.25f}}), read.floats);
}
}
