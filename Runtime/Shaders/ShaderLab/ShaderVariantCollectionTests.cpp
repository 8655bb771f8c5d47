/*
 * Checks variant warm-up by running it on a device that records draws instead of issuing them. The
 * fixture fills in a shader's parsed form by hand, giving its programs source texts that spell out
 * subshader, light mode and keyword. The device remembers the text of each program it creates,
 * notes the vertex program last set, and appends that text and the instance count for each drawn
 * range. A test therefore adds variants to a collection, calls WarmUp and compares the recorded
 * lists, whose order is the order of drawing. The remaining tests check what warming leaves
 * behind: frames, matrices and the result of a round trip through serialization.
 */
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ShaderLab;

// Program creation as the stand-in does it, with buffers and draws recorded: each draw keeps
// the code of the vertex program it was drawn with.
class WarmUpDevice : public StandInProgramDevice
{
public:
    WarmUpDevice()
        : StandInProgramDevice(11) {}

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void*) override
    {
        GfxBuffer* buffer = new GfxBuffer(desc);
        RegisterBuffer(buffer);
        return buffer;
    }
    void UpdateBuffer(GfxBuffer*, const void*, uint32_t) override {}
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) override
    {
        // A new declaration is made for each call. The vector may reallocate as it grows, but it
        // moves only the owning pointers, so the raw pointers already handed out stay valid.
        declarations.push_back(std::make_unique<VertexDeclaration>());
        return declarations.back().get();
    }
    DynamicVBO* CreateDynamicVBO() override { return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend, 4096, 1024); }
    // Backs a buffer with host memory grown to the furthest byte asked for: 64 bytes at offset 128
    // make it at least 192 bytes long. Growing keeps the earlier bytes but may move them, so a
    // returned pointer holds only until a later call grows the same buffer.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        std::vector<uint8_t>& bytes = memory[buffer];
        bytes.resize(std::max(bytes.size(), offset + size));
        return bytes.data() + offset;
    }
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output) override
    {
        GpuProgram* program = StandInProgramDevice::CreateGpuProgram(programType, source, output);
        // The draw call sees only program pointers, so the text has to be kept here, while the
        // source is at hand.
        codes[program] = source.text;
        return program;
    }
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const[], const uint8_t* const[]) override
    {
        // The vertex stage is enough to tell variants apart, because the shader builders give both
        // stages of a variant the same text.
        current = programs[kProgramStageVertex];
    }
    // Adds one entry per range to both lists, so drawn[i] and instances[i] describe the same draw.
    // A draw made before a program was set, or with one not created here, is recorded as an empty
    // text, since the map lookup inserts one; it then shows up as a mismatch in the compared list.
    void DrawBuffers(GfxBuffer*, int, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*, uint32_t,
        int) override
    {
        for (int r = 0; r < rangeCount; ++r)
        {
            EXPECT_EQ(3u, ranges[r].vertexCount);
            EXPECT_EQ(1, ranges[r].topology);
            drawn.push_back(codes[current]);
            instances.push_back(ranges[r].instanceCount);
        }
    }
    // Counts before passing the call on, so the base still tracks whether a frame is running.
    // Frames a test begins itself are counted too.
    void BeginFrame() override
    {
        ++framesBegun;
        StandInProgramDevice::BeginFrame();
    }

    std::vector<std::unique_ptr<VertexDeclaration>> declarations;
    std::map<GpuProgram*, std::string> codes;
    std::map<GfxBuffer*, std::vector<uint8_t>> memory;
    // Null until the first SetShadersMainThread; it then stays set across draws until the next
    // call.
    GpuProgram* current = nullptr;
    std::vector<std::string> drawn;
    std::vector<uint32_t> instances;
    int framesBegun = 0;
};

// Gives the tests a recording device and builders for shaders and variants.
class ShaderVariantCollectionTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        // The concrete type is kept in recorder, because the tests read the recorded lists
        // directly.
        UseDevice(recorder = new WarmUpDevice());
    }

    // Subshaders of the given LODs, each with a "FORWARDBASE" and a "VERTEX" pass whose
    // programs come as a plain and a "FOG_LINEAR" variant; the vertex code names subshader,
    // pass and variant.
    Shader* MakeShader(const std::vector<int>& lods)
    {
        Shader* made = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *made->GetParsedForm();
        parsed.m_Name = "Test/WarmUp";
        for (size_t s = 0; s < lods.size(); ++s)
        {
            parsed.m_SubShaders.emplace_back();
            parsed.m_SubShaders.back().m_LOD = lods[s];
            for (const char* lightMode : {"FORWARDBASE", "VERTEX"})
            {
                SerializedPass pass;
                pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID(lightMode);
                // Both stage bits are set, matching the two entries of the programs array filled
                // in below.
                pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
                for (const char* keyword : {"", "FOG_LINEAR"})
                    for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
                    {
                        SerializedSubProgram variant;
                        // The plain variant's text ends in a space, since the separator is added
                        // before an empty keyword: "0 FORWARDBASE " against "0 FORWARDBASE
                        // FOG_LINEAR". The expected lists in the tests contain that trailing
                        // space.
                        const std::string code = std::to_string(s) + " " + lightMode + " " + keyword;
                        variant.m_Code.assign(code.begin(), code.end());
                        // The plain variant leaves its keyword set empty; only a real name is
                        // looked up.
                        if (keyword[0] != '\0')
                            variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                        pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
                    }
                parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
            }
        }
        // The parsed form must be complete before these calls, which run in this order and leave
        // the shader with the ShaderLab object the tests walk.
        made->OnDataRead();
        made->ParseIfNeeded();
        return made;
    }

    // Null means no keyword and leaves the set empty. An empty string is not the same: it would be
    // looked up as a name.
    static ShaderVariantRecord Variant(int passType, const char* keyword = nullptr)
    {
        ShaderVariantRecord record;
        record.passType = uint32_t(passType);
        if (keyword != nullptr)
            record.keywords.Enable(GetShaderKeywordIndex(keyword));
        return record;
    }

    // One "FORWARDBASE" pass with a plain and an "INSTANCING_ON" variant, whose programs read
    // `arraySize` instance matrices from an instancing buffer.
    Shader* MakeInstancedShader(int arraySize, bool instancingVariant)
    {
        Shader* made = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *made->GetParsedForm();
        parsed.m_Name = "Test/WarmUpInstanced";
        parsed.m_SubShaders.emplace_back();
        SerializedPass pass;
        pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID("FORWARDBASE");
        pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
        // Set apart from the variants themselves: the "INSTANCING_ON" programs exist either way,
        // so a test can switch off this flag alone.
        pass.m_HasInstancingVariant = instancingVariant;
        for (const char* keyword : {"", "INSTANCING_ON"})
            for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            {
                SerializedSubProgram variant;
                const std::string code = std::string("instanced ") + keyword;
                variant.m_Code.assign(code.begin(), code.end());
                if (keyword[0] != '\0')
                {
                    variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                    // Only the keyed variant declares the instance array, so only its layout sets
                    // a maximum batch size.
                    ConstantBuffer buffer;
                    buffer.m_Name = "ZizavInstancing_Props";
                    // A matrix of 4 rows of 4 floats takes 64 bytes, so an array of 100 needs
                    // 6400.
                    buffer.m_Size = 64 * arraySize;
                    MatrixParameter matrices;
                    matrices.m_Name = "zizav_ObjectToWorldArray";
                    matrices.m_ArraySize = arraySize;
                    matrices.m_RowCount = 4;
                    buffer.m_MatrixParams.push_back(matrices);
                    variant.m_ConstantBuffers.push_back(buffer);
                }
                pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
            }
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
        made->OnDataRead();
        made->ParseIfNeeded();
        return made;
    }

    WarmUpDevice* recorder = nullptr;
};

// Two subshaders times two matching variants make four draws. A variant is finished over both
// subshaders before the next one starts, which is why the two "FORWARDBASE" texts come before the
// two "VERTEX" ones.
TEST_F(ShaderVariantCollectionTests, WarmingDrawsOneTriangleForEachVariantOfEveryMatchingPassOnce)
{
    Shader* shader = MakeShader({100, 200});
    ASSERT_NE(nullptr, shader->GetShaderLabShader());
    ShaderVariantCollection& collection = *CreateObjectOfType<ShaderVariantCollection>();
    collection.AddVariant(*shader, Variant(kLightModeForwardBase));
    collection.AddVariant(*shader, Variant(kLightModeVertex, "FOG_LINEAR"));
    // Pass type 15 is no light mode: it warms nothing.
    collection.AddVariant(*shader, Variant(15));
    // A keyword enabled globally stays out of the variants.
    GetGlobalShaderKeywords().Enable(GetShaderKeywordIndex("FOG_LINEAR"));
    collection.WarmUp();
    // The global keywords are shared state, so they are put back before the checks instead of
    // staying on for later code.
    GetGlobalShaderKeywords().Reset();
    EXPECT_TRUE(collection.IsWarmedUp());
    // Both subshaders, in subshader order, each variant with its own keywords.
    EXPECT_EQ((std::vector<std::string> {"0 FORWARDBASE ", "1 FORWARDBASE ", "0 VERTEX FOG_LINEAR", "1 VERTEX FOG_LINEAR"}), recorder->drawn);
    // The four draws share one frame, begun by WarmUp because none was running and ended by it
    // again.
    EXPECT_EQ(1, recorder->framesBegun);
    EXPECT_FALSE(recorder->IsInsideFrame());

    // The collection is already marked as warmed up, so the second call draws nothing and the
    // count stays at four.
    collection.WarmUp();
    EXPECT_EQ(4u, recorder->drawn.size());
    // The warm-up takes each pass's load-time states (key 0): no pass gained an entry.
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(1u, shader->GetShaderLabShader()->GetSubShader(s).GetPass(p)->GetState().GetStateEntryCount()) << s << p;
}

TEST_F(ShaderVariantCollectionTests, AnEmptyCollectionTouchesNoFrameAndARunningFrameIsLeftRunning)
{
    ShaderVariantCollection& empty = *CreateObjectOfType<ShaderVariantCollection>();
    // With nothing to draw no frame is begun, yet the collection still counts as warmed up.
    empty.WarmUp();
    EXPECT_EQ(0, recorder->framesBegun);
    EXPECT_TRUE(empty.IsWarmedUp());

    Shader* shader = MakeShader({100});
    ShaderVariantCollection& collection = *CreateObjectOfType<ShaderVariantCollection>();
    collection.AddVariant(*shader, Variant(kLightModeVertex));
    // The test opens the frame, so the count is already 1 before warming and must still be 1 after
    // it.
    recorder->BeginFrame();
    collection.WarmUp();
    EXPECT_EQ(1, recorder->framesBegun);
    EXPECT_TRUE(recorder->IsInsideFrame());
    EXPECT_EQ(1u, recorder->drawn.size());
    // WarmUp leaves a frame it did not begin, so ending it falls to the test.
    recorder->EndFrame();
}

// On a device whose clip space differs from the engine's, the projection comes back as it was
// set, not adjusted for the device a second time.
TEST_F(ShaderVariantCollectionTests, TheDeviceMatricesAreAsBeforeOnADeviceWithItsOwnClipSpace)
{
    // Set before the projection is, so that the device matrix taken below is already the adjusted
    // one.
    GetGraphicsCaps().usesGLStyleClipSpace = false;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    recorder->SetProjectionMatrix(projection);
    recorder->SetViewMatrix(view);
    // Taken by value, so changes made to the device's matrix during the warm-up do not reach it.
    const Matrix4x4f deviceProjection = recorder->GetDeviceProjectionMatrix();
    Shader* shader = MakeShader({100});
    ShaderVariantCollection& collection = *CreateObjectOfType<ShaderVariantCollection>();
    collection.AddVariant(*shader, Variant(kLightModeVertex));
    collection.WarmUp();
    // Proves that a pass was really applied and drawn; without a draw the matrix checks below
    // would pass trivially.
    ASSERT_EQ(1u, recorder->drawn.size());
    for (int i = 0; i < 16; ++i)
    {
        // Compared exactly: the values have to be those set before, not ones recomputed to
        // something close.
        EXPECT_EQ(projection.m_Data[i], recorder->GetProjectionMatrix().m_Data[i]) << i;
        EXPECT_EQ(deviceProjection.m_Data[i], recorder->GetDeviceProjectionMatrix().m_Data[i]) << i;
        EXPECT_EQ(view.m_Data[i], recorder->GetViewMatrix().m_Data[i]) << i;
    }
}

// Instanced variants warm every batch size in steps of 32 up to the layout's maximum; without
// the keyword, the pass's instancing variant or the device's instancing, one triangle.
TEST_F(ShaderVariantCollectionTests, InstancedVariantsDrawInStepsOfThirtyTwoUpToTheMaximum)
{
    struct Case
    {
        const char* what;
        int arraySize;
        bool instancingVariant, supported, keyword;
        std::vector<uint32_t> instances;
    };
    // The numbers are the instance counts of successive draws, not parts of one batch. For 100 the
    // steps give 32, 64 and 96, and the last is cut to 100; 64 is a multiple of 32, so its last
    // step is already the maximum.
    const Case cases[] = {
        {"a hundred", 100, true, true, true, {32, 64, 96, 100}},
        {"sixty-four", 64, true, true, true, {32, 64}},
        {"no instancing variant", 100, false, true, true, {1}},
        {"no device instancing", 100, true, false, true, {1}},
        {"no keyword", 100, true, true, false, {1}},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderCaps = c.supported ? uint32_t(kShaderCapsInstancing) : 0u;
        // The instancing capabilities outlive one pass of the loop, so they are set from this
        // case's caps before the shader is made and reset at its end.
        InitializeInstancingCaps(caps, 8);
        Shader* shader = MakeInstancedShader(c.arraySize, c.instancingVariant);
        // Each case needs a collection of its own, since a warmed one would draw nothing again.
        ShaderVariantCollection& collection = *CreateObjectOfType<ShaderVariantCollection>();
        collection.AddVariant(*shader, Variant(kLightModeForwardBase, c.keyword ? "INSTANCING_ON" : nullptr));
        // The recorder is shared by the cases, so the counts of the one before are dropped.
        recorder->instances.clear();
        collection.WarmUp();
        EXPECT_EQ(c.instances, recorder->instances) << c.what;
        ResetInstancingCaps();
    }
}

// Stored, a variant keeps its keywords by name and its pass type, under its shader's reference;
// read back by either reader it warms the same passes.
TEST_F(ShaderVariantCollectionTests, VariantsSurviveBothReadersWithTheirKeywordsByName)
{
    Shader* shader = MakeShader({100});
    Shader* other = MakeShader({100});
    ShaderVariantCollection& written = *CreateObjectOfType<ShaderVariantCollection>();
    written.AddVariant(*other, Variant(kLightModeForwardBase));
    written.AddVariant(*shader, Variant(kLightModeVertex, "FOG_LINEAR"));
    written.AddVariant(*shader, Variant(kLightModeForwardBase));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(written, bytes, 0);
    TypeTree tree;
    // The tree is built from the same object as the bytes, because the checked reader finds its
    // way through them by this description.
    BuildTypeTreeOfObject(written, tree, 0);
    const int shaders = tree.FindChild(0, "m_Shaders");
    ASSERT_GE(shaders, 0);
    EXPECT_STREQ("map", tree.Type(shaders));

    ShaderVariantCollection& binary = *CreateObjectOfType<ShaderVariantCollection>();
    // The plain reader takes the bytes without a tree, so it relies on the current layout.
    ReadObjectFromBytes(binary, bytes, 0);
    ShaderVariantCollection& checked = *CreateObjectOfType<ShaderVariantCollection>();
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    checked.TransferSafeRead(read);
    for (ShaderVariantCollection* collection : {&binary, &checked})
    {
        const auto& variants = collection->GetVariants();
        ASSERT_EQ(2u, variants.size());
        const std::vector<ShaderVariantRecord>& own = variants.at(shader->GetInstanceID());
        // Variants keep the order they were added in under their shader, so index 0 is the vertex
        // one.
        ASSERT_EQ(2u, own.size());
        EXPECT_EQ(uint32_t(kLightModeVertex), own[0].passType);
        EXPECT_TRUE(own[0].keywords.IsEnabled(GetShaderKeywordIndex("FOG_LINEAR")));
        EXPECT_EQ(1, own[0].keywords.Count());
        EXPECT_EQ(uint32_t(kLightModeForwardBase), own[1].passType);
        EXPECT_TRUE(own[1].keywords.IsEmpty());
        EXPECT_EQ(1u, variants.at(other->GetInstanceID()).size());
    }
    recorder->drawn.clear();
    checked.WarmUp();
    // The single variant of the other shader is drawn first although its shader was made second:
    // the collection walks shaders by instance ID, not by creation or adding order.
    EXPECT_EQ((std::vector<std::string> {"0 FORWARDBASE ", "0 VERTEX FOG_LINEAR", "0 FORWARDBASE "}), recorder->drawn);
}
}
