/*
 * Tests RenderingCommandBuffer by appending hand-built binary payloads to its stream, executing it
 * and comparing what arrived on the other side. The payload structs at the top mirror the stream's
 * layout, so a test fills one, passes its address and size to AppendCommand, then calls Execute
 * with the fixture's pass context. ProgramMeshDevice stands in for the graphics device and logs
 * the calls it receives, while global values and keywords land in the sheet and keyword set the
 * context points at. Log captures catch the errors and warnings. CleanupAfterExecute follows where
 * a test needs temporaries, render nodes or held material data let go, since these outlive the
 * execution itself.
 */
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxSyncObject.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/StandInPassTesting.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>
#include <functional>

using namespace ShaderLab;

namespace
{
// Payload of a DrawMesh command. The stream takes these bytes as they are, so the order and width
// of the fields are a format: moving or widening one changes what the reader of the command sees.
struct DrawMeshBlock
{
    float matrix[16];
    // Index into the buffer's own material table, as AddMaterial returns it, not an instance ID.
    // It means nothing in another buffer.
    int32_t material;
    int16_t subMesh;
    // Shader pass to draw, or -1 for every pass of the material's shader.
    int16_t pass;
    // Index from AddPropertyBlock, or -1 for a draw without a property block. Zero would name the
    // first block, so a zeroed payload still needs this field set.
    int32_t propertyBlock;
    // Index from AddDrawEntry. The mesh is named by that entry and not by this payload.
    int32_t drawEntry;
};
// 64 bytes of matrix, 4 for the material, 2 + 2 for sub-mesh and pass, and 4 + 4 for the two
// indices make 80, so the compiler adds no hidden padding.
static_assert(sizeof(DrawMeshBlock) == 80);

// Payload of SetViewProjectionMatrices. Both matrices are present in the bytes even when just one
// is meant to apply; the two flags after them tell which.
struct ViewProjectionBlock
{
    float projection[16];
    float view[16];
    // Nonzero when the projection is to be applied. The unknown-kind test sets this flag alone and
    // leaves setView at 0.
    uint8_t setProjection;
    uint8_t setView;
    // Spelled out so that the tail has a name and is zeroed by an empty initialiser: 64 + 64 + 1 +
    // 1 + 2 = 132.
    uint8_t padding[2];
};
static_assert(sizeof(ViewProjectionBlock) == 132);

// Payload of GetTemporaryRT: the name to hold the texture under, what kind of texture to get, and
// how it is filtered.
struct TemporaryBlock
{
    // Property ID from GetPropertyID. Later commands of the stream use the same number to bind,
    // copy or release the temporary.
    int32_t name;
    RenderTextureDesc desc;
    int32_t filterMode;
    uint8_t stereo;
    uint8_t padding[3];
};
// The fields around the descriptor take 4 + 4 + 1 + 3 = 12 bytes, so this also pins
// RenderTextureDesc at 48. A field added to the descriptor breaks the build here before it can
// shift the stream.
static_assert(sizeof(TemporaryBlock) == 60);

// Payload of SetRenderTarget for one target. The identifier is three 32-bit values, index, type
// and name, so 12 bytes and the 12 after it make 24.
struct SetTargetBlock
{
    RenderTargetIdentifier target;
    int32_t mip, face, slice;
};
static_assert(sizeof(SetTargetBlock) == 24);

// Payload of SetRenderTargetMulti. The colour identifiers are split into three parallel arrays, so
// element i of indices, types and names together forms one identifier, while the depth target is
// stored as a whole identifier.
struct SetTargetsBlock
{
    // Number of leading array elements in use, at most 8. The arrays keep their full length in the
    // stream whatever the count.
    int32_t count;
    int32_t indices[8];
    int32_t types[8];
    int32_t names[8];
    RenderTargetIdentifier depth;
    int32_t mip, face, slice;
};
// 4 for the count, 3 x 32 for the arrays, 12 for the depth identifier and 12 for mip, face and
// slice: 124.
static_assert(sizeof(SetTargetsBlock) == 124);

// Payload of DrawProcedural. It has no draw entry because there is no mesh to name; the vertex and
// instance counts stand in the payload itself.
struct ProceduralBlock
{
    float matrix[16];
    int32_t material;
    // A full 32-bit pass here, where DrawMesh packs its pass into 16 bits; -1 again asks for every
    // pass.
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t propertyBlock;
};
static_assert(sizeof(ProceduralBlock) == 88);

// Payload of SetRandomWriteTargetTexture: the slot to bind, followed by a 12-byte identifier of
// the texture.
struct RandomWriteTextureBlock
{
    int32_t slot;
    RenderTargetIdentifier target;
};
static_assert(sizeof(RandomWriteTextureBlock) == 16);

// Makes a stand-in program of every program it is given, so passes apply; records procedural
// draws and random-write bindings.
class ProgramMeshDevice : public RecordingMeshDevice
{
public:
    // One recorded DrawNullGeometry call with the world transform in force at that moment. The
    // transform has to be copied at the draw, because the execution puts the earlier world matrix
    // back before a test can look.
    struct ProceduralDraw
    {
        int topology, vertexCount, instanceCount;
        Matrix4x4f world;
        uint32_t transformType;
    };
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource&, CreateGpuProgramOutput&) override
    {
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        return program;
    }
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override
    {
        // Taken before the draw is recorded, so keywordsAtDraws gains one element for this draw
        // whenever a set is being watched.
        WatchKeywords();
        procedural.push_back(ProceduralDraw {topology, vertexCount, instanceCount, GetWorldMatrix(), worldType});
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override
    {
        // Kept here because a draw call does not carry the type: DrawNullGeometry and DrawBuffers
        // read it from this field when they record.
        worldType = transformType;
        RecordingMeshDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    // Logs the slot with the raw texture ID. A texture that was refused shows up as ID 0, so a
    // test can tell a slot bound to nothing from a slot that was not touched.
    void SetRandomWriteTargetTexture(int slot, TextureID texture) override { randomWrites.emplace_back(slot, texture.m_ID); }
    // A clear goes into the same list as slot -1 with ID 0, which keeps its place in the order of
    // the binds visible.
    void ClearRandomWriteTargets() override { randomWrites.emplace_back(-1, 0u); }
    // The calls of the pointer-carrying commands, in order.
    void SetActiveQueue(int queue) override
    {
        // Logged before the base call. Executions start by selecting a queue, which is why
        // expected call lists open with an entry such as "queue 3".
        calls.push_back("queue " + std::to_string(queue));
        RecordingMeshDevice::SetActiveQueue(queue);
    }
    // Leaves the program pointer alone and logs the group counts. The compute test relies on this,
    // as its program is a made-up address that must not be dereferenced.
    void DispatchComputeProgram(ComputeProgram*, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void GpuSyncA(GfxSyncObject* sync, uint32_t value) override { syncs.emplace_back(sync, value); }
    // Adds 1000 so that the two kinds of sync can share one list and still be told apart: GpuSyncB
    // with value 4 is stored as 1004, GpuSyncA with value 3 as 3.
    void GpuSyncB(GfxSyncObject* sync, uint32_t value) override { syncs.emplace_back(sync, value + 1000); }
    // Buffers are identified in the log by their byte size, so a test that checks these calls must
    // give its buffers different sizes, such as 16 and 32.
    void SetBufferCounterValue(GfxBuffer* buffer, uint32_t value) override
    {
        calls.push_back("counter " + std::to_string(buffer->GetSize()) + " = " + std::to_string(value));
    }
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t offset) override
    {
        calls.push_back("copy count " + std::to_string(source->GetSize()) + " -> " + std::to_string(destination->GetSize()) + " at " + std::to_string(offset));
    }
    // Unlike the two calls above, this one receives an ID and logs it; ID 0 is what unbinding with
    // a null buffer gives.
    void SetRandomWriteTargetBuffer(int slot, ComputeBufferID buffer) override
    {
        calls.push_back("rw buffer " + std::to_string(slot) + " = " + std::to_string(buffer.m_ID));
    }
    // Logs the y translation, row 1 and column 3 of the world matrix, as a whole number. A command
    // matrix that translates by (0, 4, 0) therefore ends its entry with "y 4", which shows that
    // the matrix was set before the draw.
    void DrawNullGeometryIndirect(int topology, ComputeBufferID buffer, uint32_t offset) override
    {
        WatchKeywords();
        calls.push_back("procedural indirect " + std::to_string(topology) + " " + std::to_string(buffer.m_ID) + " at " + std::to_string(offset) + " y " +
                        std::to_string(static_cast<int>(GetWorldMatrix().Get(1, 3))));
    }
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, int, const VertexStreamSource*, int streamCount, VertexDeclaration*, uint32_t, ComputeBufferID arguments,
        uint32_t offset) override
    {
        WatchKeywords();
        // Keyword 27 is read at the moment of the draw and only when a set is being watched;
        // without watchedKeywords the suffix never appears, even if the keyword is on.
        const bool keyword = watchedKeywords != nullptr && watchedKeywords->IsEnabled(27);
        // "With buffers" needs both an index buffer and at least one vertex stream, so a draw that
        // lost its mesh geometry on the way is visible in the log.
        calls.push_back(std::string("mesh indirect ") + (indexBuffer != nullptr && streamCount > 0 ? "with buffers " : "without buffers ") +
                        std::to_string(arguments.m_ID) + " at " + std::to_string(offset) + (keyword ? " PROCEDURAL_INSTANCING_ON" : ""));
    }
    void CopyTexture(TextureID source, TextureID destination) override
    {
        calls.push_back("copy " + std::to_string(source.m_ID) + " -> " + std::to_string(destination.m_ID));
    }
    // Logs the source corner and size and the destination corner. The unnamed arguments are
    // dropped, so a test cannot see them through this log.
    void CopyTextureRegion(TextureID source, int, int, int, int x, int y, int width, int height, TextureID destination, int, int, int, int dx,
        int dy) override
    {
        calls.push_back("copy region " + std::to_string(source.m_ID) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height) + " -> " + std::to_string(destination.m_ID) + " " + std::to_string(dx) + "," + std::to_string(dy));
    }
    // Logs the parameters as they arrive, before the plug-in's callback has had a chance to change
    // them.
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params) override
    {
        calls.push_back("texture update " + std::to_string(params.textureID) + " user " + std::to_string(params.userData) +
                        (params.data == nullptr ? " no data" : " data"));
        // The 7 is this device's own event number. A "texture event 7" in the plug-in log
        // therefore proves that the callback went through the device and was not called directly
        // by the buffer.
        callback(7, &params);
    }

    // Adds the keywords and the transform type around the base class's recording, which fills the
    // draws list that most mesh tests count.
    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
        int rangeCount, VertexDeclaration* declaration, uint32_t channels, int instances) override
    {
        WatchKeywords();
        // One entry for each call. Tests that clear draws do not clear this list, so it should be
        // read from a fresh fixture or cleared separately.
        drawTypes.push_back(worldType);
        RecordingMeshDevice::DrawBuffers(indexBuffer, indexSize, streams, streamCount, ranges, rangeCount, declaration, channels, instances);
    }
    // The pass context's keywords at each draw.
    void WatchKeywords()
    {
        // Stores a copy of the set, not the pointer: the commands take their keywords away again
        // afterwards, so the pointed-to set no longer shows what the draw saw.
        if (watchedKeywords != nullptr)
            keywordsAtDraws.push_back(*watchedKeywords);
    }

    // Text log of device calls in the order they came. It grows over the whole test, so tests that
    // run several cases clear it before each.
    std::vector<std::string> calls;
    std::vector<std::pair<GfxSyncObject*, uint32_t>> syncs;
    // Borrowed, and null until a test points it at the fixture's keyword set. Null switches off
    // both the recording of keywords and the instancing suffix.
    const ShaderKeywordSet* watchedKeywords = nullptr;
    std::vector<ShaderKeywordSet> keywordsAtDraws;
    // Filled by direct procedural draws; the indirect ones go to calls as text.
    std::vector<ProceduralDraw> procedural;
    uint32_t worldType = 0;
    // The world transform type at each mesh draw.
    std::vector<uint32_t> drawTypes;
    // Pairs of slot and texture ID; a clear is the pair -1 and 0.
    std::vector<std::pair<int, uint32_t>> randomWrites;
};
}

// Fixture that makes a ProgramMeshDevice the current device and offers one pass context wired to
// its own property sheet and keyword set. Its helpers build a two-pass material and append the
// common commands, and its buffers live until the fixture goes, so a test may keep references to
// them without releasing anything.
class RenderingCommandBufferTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Shader::RegisterClass();
        Material::RegisterClass();
        ScriptMapper::RegisterClass();
        SkinnedMeshRenderer::RegisterClass();
        ComputeShader::RegisterClass();
    }
    void SetUp() override
    {
        // The base goes first so that the device set on the next line is the one in force when the
        // test body runs.
        MeshTests::SetUp();
        SetGfxDevice(&programDevice);
        BuildBuiltinParamNameTables();
        InitShaderKeywords();
        ShaderLab::InitShaderTags();
        GetGraphicsCaps().gles.programKinds[0] = 4;
        GetGraphicsCaps().gles.programKindCount = 1;
        // Messages that are logged once would stay silent if an earlier test had already caused
        // them, so the memory of them is wiped for each test.
        ClearLogOnce();
        // The context borrows both members. Values set by one execution therefore stay visible to
        // the next one in the same test and can be read directly from properties and keywords.
        context.properties = &properties;
        context.keywords = &keywords;
    }
    // Undoes SetUp once the base has torn down. Resetting the capabilities matters because tests
    // switch on shader capability bits and texture formats in that shared object.
    void TearDown() override
    {
        MeshTests::TearDown();
        Shader::Cleanup();
        GetGraphicsCaps().Reset();
        DestroyBuiltinParamNameTables();
    }

    // A shader of two passes, each with a vertex and a fragment program.
    Material& TwoPassMaterial()
    {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/TwoPasses";
        parsed.m_SubShaders.emplace_back();
        for (int p = 0; p < 2; ++p)
        {
            SerializedPass pass = MakeStandInPass();
            parsed.m_SubShaders[0].m_Passes.push_back(std::move(pass));
        }
        // The passes must be in the parsed form before these calls. Adding them later would miss
        // the parsing that the material's pass count of 2 depends on.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        Material* material = CreateObjectOfType<Material>();
        material->SetShader(shader);
        return *material;
    }

    // Makes a buffer with a reference count of 1 and hands that reference to the fixture's list.
    // The deleter calls Release and not delete, because an event list may hold further references
    // to the same buffer.
    RenderingCommandBuffer& NewBuffer(const char* name)
    {
        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(name);
        buffers.emplace_back(buffer, [](RenderingCommandBuffer* b) { b->Release(); });
        return *buffer;
    }

    // Wraps the position in a pure translation, which puts x, y and z in column 3 of the matrix,
    // where the tests read them back.
    void AppendDrawMesh(RenderingCommandBuffer& buffer, Mesh& mesh, Material& material, int pass, const Vector3f& position)
    {
        Matrix4x4f m;
        m.SetTranslate(position);
        AppendDrawMesh(buffer, mesh, material, pass, m);
    }
    // Appends a DrawMesh of sub-mesh 0 without a property block. Two tables of the buffer are
    // filled on the way, materials and draw entries, and the payload stores the indices they
    // return; the buffer must thus be the one the command is appended to.
    void AppendDrawMesh(RenderingCommandBuffer& buffer, Mesh& mesh, Material& material, int pass, const Matrix4x4f& m)
    {
        // Zeroing first leaves the sub-mesh at 0 and keeps stray bytes out of the stream, which
        // tests compare as a whole.
        DrawMeshBlock block {};
        memcpy(block.matrix, m.m_Data, sizeof(block.matrix));
        block.material = buffer.AddMaterial(material.GetInstanceID());
        // The narrowing to 16 bits keeps -1 as -1, so "every pass" survives it.
        block.pass = static_cast<int16_t>(pass);
        block.propertyBlock = -1;
        // Mesh and material are both passed on as numbers, an instance ID and a table index. This
        // lets the object vanish between appending and executing without leaving a pointer behind.
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = block.material;
        block.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMesh, &block, sizeof(block));
    }

    // Asks for a square colour temporary without depth, held under the given name. The other
    // descriptor fields keep their defaults, which do not allow random writes.
    void AppendTemporary(RenderingCommandBuffer& buffer, int name, int size)
    {
        TemporaryBlock block {};
        block.name = name;
        block.desc.width = block.desc.height = size;
        block.desc.depthFormat = 0;
        block.filterMode = 0;
        buffer.AppendCommand(RenderCommandType::GetTemporaryRT, &block, sizeof(block));
    }
    // The three values select a target in one of three ways. An index of 0 or more with name -1
    // takes the texture from the buffer's target table; index -1 with type 0 and a name looks up a
    // temporary; index -1 with another type names a built-in slot, 2 being the camera's target.
    // Mip, face and slice stay 0.
    static void AppendSetTarget(RenderingCommandBuffer& buffer, int index, int type, int name)
    {
        SetTargetBlock block {};
        block.target = RenderTargetIdentifier {index, type, name};
        buffer.AppendCommand(RenderCommandType::SetRenderTarget, &block, sizeof(block));
    }

    ProgramMeshDevice programDevice;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    CommandBufferPassContext context;
    // Declared last and so destroyed first, while the device, sheet and context above still exist.
    std::vector<std::unique_ptr<RenderingCommandBuffer, void (*)(RenderingCommandBuffer*)>> buffers;
};

namespace
{
// A plug-in event receives nothing but an int, so the callback reaches the pass context through
// this pointer. It is set only for the length of the light test.
const CommandBufferPassContext* s_EventContext = nullptr;
std::vector<int> s_LightEventBytes;
void RecordLightEventByte(int)
{
    // Records -1 when no context is set, a value the light-event byte is never given, so a stray
    // call cannot pass for a correct one.
    s_LightEventBytes.push_back(s_EventContext != nullptr ? s_EventContext->lightEvent : -1);
}
}

// A light's events run in the pass context they are given with its light-event byte set, the
// earlier value back after each.
TEST_F(RenderingCommandBufferTests, ALightsEventsRunWithThePassContextsLightEventByteSet)
{
    SharedLightData light;
    // The list has a slot for every light event; the test fills two of them with the same buffer.
    light.commandBuffers = std::make_shared<RenderingEvents>(kLightEventCount);
    RenderingCommandBuffer& buffer = NewBuffer("Mask events");
    const PluginEventBlock block {&RecordLightEventByte, 1};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
    light.commandBuffers->AddCommandBuffer(kLightEventBeforeScreenspaceMask, buffer, kShadowMapPassAll);
    light.commandBuffers->AddCommandBuffer(kLightEventAfterScreenspaceMask, buffer, kShadowMapPassAll);
    s_EventContext = &context;
    s_LightEventBytes.clear();
    // Both starting values are needed. With 0 alone, clearing the byte after the event would look
    // the same as putting the earlier value back; starting from 1 tells the two apart.
    for (const uint8_t before : {uint8_t(0), uint8_t(1)})
    {
        context.lightEvent = before;
        ExecuteLightCommandBuffers(light, kLightEventBeforeScreenspaceMask, kShadowMapPassAll, context);
        EXPECT_EQ(before, context.lightEvent);
        ExecuteLightCommandBuffers(light, kLightEventAfterScreenspaceMask, kShadowMapPassAll, context);
        EXPECT_EQ(before, context.lightEvent);
    }
    s_EventContext = nullptr;
    // Two starting values times two events make four callbacks, and each saw 1 whatever the byte
    // held before.
    EXPECT_EQ((std::vector<int> {1, 1, 1, 1}), s_LightEventBytes);
    light.commandBuffers.reset();
}

// The viewport is set to a recognisable value beforehand, so the test can show that executing a
// stream without commands leaves device state as it found it.
TEST_F(RenderingCommandBufferTests, AnEmptyStreamChangesNothing)
{
    RenderingCommandBuffer& buffer = NewBuffer("Empty");
    programDevice.SetViewport(RectInt {1, 2, 3, 4});
    buffer.Execute(context, 0);
    EXPECT_EQ(0, context.commandBufferFlag);
    EXPECT_EQ((RectInt {1, 2, 3, 4}), programDevice.GetViewport());
    EXPECT_TRUE(programDevice.draws.empty());
}

// Runs one command per case against a two-pass shader: pass -1 gives 2 draws, pass 1 gives 1, and
// pass 5 gives none and an error. The command's x translation of 3 must be in force at each draw.
TEST_F(RenderingCommandBufferTests, DrawMeshDrawsEveryPassOrTheOneAskedAndRefusesAPassBeyondTheShader)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    ASSERT_EQ(2, material.GetPassCount());
    struct Case
    {
        int pass;
        size_t draws;
        std::vector<std::string> errors;
    } cases[] = {{-1, 2, {}}, {1, 1, {}}, {5, 0, {"RenderingCommandBuffer: invalid pass index 5 in DrawMesh"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        programDevice.draws.clear();
        // A new buffer for each case, so the stream holds exactly one command and the tables start
        // from index 0.
        RenderingCommandBuffer& buffer = NewBuffer("Draws");
        AppendDrawMesh(buffer, mesh, material, c.pass, Vector3f(3, 0, 0));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        ASSERT_EQ(c.draws, programDevice.draws.size());
        for (const RecordingMeshDevice::Draw& draw : programDevice.draws)
        {
            // A quad is two triangles, hence six indices.
            EXPECT_EQ(6u, draw.range.indexCount);
            EXPECT_EQ(3.0f, draw.world.Get(0, 3));
        }
    }
    // The world matrix the commands set is put back.
    EXPECT_EQ(0.0f, programDevice.GetWorldMatrix().Get(0, 3));
}

// The material a plug-in event destroys while the buffer runs.
Material* g_MaterialToDestroy = nullptr;

// Runs in the middle of a stream as a plug-in event. The pointer is cleared after the destruction
// so that it does not dangle into later tests.
void DestroyMaterialEvent(int)
{
    DestroySingleObject(g_MaterialToDestroy);
    g_MaterialToDestroy = nullptr;
}

// The stream is draw, destroy, draw. Both draws name the same slot of the material table, yet only
// the first reaches the device: the second has to notice that the object behind the slot is gone,
// and it does so without logging an error.
TEST_F(RenderingCommandBufferTests, AMaterialDestroyedWhileTheStreamRunsDrawsNothingAfterwards)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Destroyed");
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    const PluginEventBlock destroy {&DestroyMaterialEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    g_MaterialToDestroy = &material;
    programDevice.draws.clear();
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_EQ(1u, programDevice.draws.size());
    EXPECT_TRUE(log.Errors().empty());
    buffer.CleanupAfterExecute();
}

// Draws with scales (1, 1, 1), (2, 2, 2) and (1, 3, 1), and expects no scale, uniform scale and
// non-uniform scale in that order. Each command draws the single pass 0, so the three recorded
// types line up with the three commands.
TEST_F(RenderingCommandBufferTests, DrawMeshSetsTheTransformTypeOfItsMatrixScale)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Scales");
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(1, 3, 1)})
    {
        Matrix4x4f m;
        m.SetScale(scale);
        AppendDrawMesh(buffer, mesh, material, 0, m);
    }
    buffer.Execute(context, 0);
    EXPECT_EQ((std::vector<uint32_t> {kNoScaleTransform, kUniformScaleTransform, kNonUniformScaleTransform}), programDevice.drawTypes);
}

// Three commands in a row: a projection, an unknown kind 99 and a depth bias. The depth bias still
// being 0 afterwards shows that nothing behind the unknown kind was run, and the projection being
// back shows that stopping early does not skip the restore.
TEST_F(RenderingCommandBufferTests, AnUnknownKindStopsTheStreamAndTheStateIsStillRestored)
{
    RenderingCommandBuffer& buffer = NewBuffer("Broken");
    ViewProjectionBlock matrices {};
    Matrix4x4f projection;
    // A z translation of 7 ends up in row 2, column 3, an element that is 0 both in the identity
    // and after the restore.
    projection.SetTranslate(Vector3f(0, 0, 7));
    memcpy(matrices.projection, projection.m_Data, 64);
    memcpy(matrices.view, Matrix4x4f::identity.m_Data, 64);
    matrices.setProjection = 1;
    buffer.AppendCommand(RenderCommandType::SetViewProjectionMatrices, &matrices, sizeof(matrices));
    const int32_t bogus = 0;
    // The kind is cast from a bare number with a payload of four bytes, so the stream is well
    // formed and just the kind is foreign. The message names 99 and the kind before it, 31.
    buffer.AppendCommand(static_cast<RenderCommandType>(99), &bogus, 4);
    const float bias[2] = {1.0f, 2.0f};
    buffer.AppendCommand(RenderCommandType::SetGlobalDepthBias, bias, sizeof(bias));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_EQ(std::vector<std::string> {"Unknown RenderingCommandBuffer command: 99 (previous command: 31) in Broken"}, log.Errors());
    // Starting from -1 makes sure that the 0 compared below was written by the device.
    float depthBias = -1, slope = -1;
    programDevice.GetGlobalDepthBias(depthBias, slope);
    EXPECT_EQ(0.0f, depthBias);
    EXPECT_EQ(0.0f, programDevice.GetProjectionMatrix().Get(2, 3));

    // Kept in force when the caller asks.
    RenderingCommandBuffer& kept = NewBuffer("Kept");
    kept.AppendCommand(RenderCommandType::SetViewProjectionMatrices, &matrices, sizeof(matrices));
    // The same command with kKeepDeviceState: the restore is skipped and the 7 stays in the
    // device's projection.
    kept.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    EXPECT_EQ(7.0f, programDevice.GetProjectionMatrix().Get(2, 3));
}

// Appends one command of each sort and then reads the results from three places: numbers from the
// property sheet, the keyword from the keyword set and the viewport from the device. The payload
// structs are local because no other test needs them.
TEST_F(RenderingCommandBufferTests, GlobalValuesKeywordsAndTheViewportReachThePassContextAndTheDevice)
{
    RenderingCommandBuffer& buffer = NewBuffer("Globals");
    struct
    {
        int32_t name;
        float value;
    } globalFloat {11, 0.25f};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloat, &globalFloat, sizeof(globalFloat));
    struct
    {
        int32_t name;
        float value[4];
    } globalVector {12, {1, 2, 3, 4}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &globalVector, sizeof(globalVector));
    struct
    {
        int32_t name;
        // The element count comes before the values, and the payload's size covers exactly that
        // many floats, here 4 + 4 + 12 = 20 bytes.
        int32_t count;
        float values[3];
    } globalArray {13, 3, {5, 6, 7}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &globalArray, sizeof(globalArray));
    struct
    {
        uint32_t index;
        uint8_t enable;
        uint8_t padding[3];
    } keyword {37, 1, {}};
    // The keyword travels as an index with an enable byte; three bytes of padding bring the
    // payload to 8.
    buffer.AppendCommand(RenderCommandType::SetShaderKeyword, &keyword, sizeof(keyword));
    const int32_t viewport[4] = {10, 20, 30, 40};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));
    const int32_t marker = 5;
    buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
    buffer.Execute(context, 0);
    int count = 0;
    const float* value = properties.GetFloats(11, &count);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0.25f, value[0]);
    value = properties.GetFloats(12, &count);
    ASSERT_EQ(4, count);
    EXPECT_EQ(3.0f, value[2]);
    value = properties.GetFloats(13, &count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(7.0f, value[2]);
    EXPECT_TRUE(keywords.IsEnabled(37));
    // The viewport is still the command's own after an execution with flags 0, so it is not part
    // of the state that gets put back.
    EXPECT_EQ((RectInt {10, 20, 30, 40}), programDevice.GetViewport());
    EXPECT_EQ(0, context.commandBufferFlag);
}

// The first command creates _Weights with two values. The second brings three, 4, 5 and 6; the
// property keeps its length of 2, takes 4 and 5, drops 6 and says so.
TEST_F(RenderingCommandBufferTests, GlobalArraysKeepTheLengthTheyWereMadeWithAndSayWhenTheyCap)
{
    // Real property IDs are needed here, unlike the plain numbers of the test before, because the
    // message spells out the property's name.
    const int weights = ShaderLab::GetPropertyID("_Weights");
    const int poses = ShaderLab::GetPropertyID("_Poses");
    RenderingCommandBuffer& buffer = NewBuffer("Arrays");
    struct
    {
        int32_t name;
        int32_t count;
        float values[2];
    } shortArray {weights, 2, {1, 2}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &shortArray, sizeof(shortArray));
    struct
    {
        int32_t name;
        int32_t count;
        float values[3];
    } longArray {weights, 3, {4, 5, 6}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &longArray, sizeof(longArray));
    struct
    {
        int32_t name;
        int32_t count;
        float values[2][4];
    } vectors {poses, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVectorArray, &vectors, sizeof(vectors));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // "3 vs 2" is the length asked for against the length the property already has.
    EXPECT_EQ(std::vector<std::string> {"Property (_Weights) exceeds previous array size (3 vs 2). Cap to previous size."}, log.Messages());
    int count = 0;
    const float* value = properties.GetFloats(weights, &count);
    ASSERT_EQ(2, count);
    EXPECT_EQ(4.0f, value[0]);
    EXPECT_EQ(5.0f, value[1]);
    value = properties.GetFloats(poses, &count);
    // Vector arrays are read back as plain floats: two vectors of four give a count of 8, with the
    // last component of the second at index 7.
    ASSERT_EQ(8, count);
    EXPECT_EQ(8.0f, value[7]);
}

// The third argument of Execute is the queue. On queue 0 the draw, command type 1, is reported as
// unsuitable, while the two markers behind it add nothing to the error list.
TEST_F(RenderingCommandBufferTests, AnAsyncQueueReportsADrawOnceAndMarkersNever)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Async");
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    const int32_t marker = 1;
    buffer.AppendCommand(RenderCommandType::MarkerB, &marker, sizeof(marker));
    buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
    ScopedLogCapture log;
    buffer.Execute(context, 0, 0);
    EXPECT_EQ(std::vector<std::string> {"Command buffer Async contains at least one command (command type: 1) that is not suitable to be executed in async "
                                        "compute: (previous command: 43)"},
        log.Errors());
}

// Adding a buffer to a list shares it and takes a reference, while copying a list duplicates its
// buffers. The test copies a copy as well, clears the stream of the middle one, and finds the last
// one still equal to the source.
TEST_F(RenderingCommandBufferTests, CopiedEventListsHoldIndependentBuffersWithEqualStreams)
{
    RenderingCommandBuffer& buffer = NewBuffer("Shared");
    const int32_t viewport[4] = {0, 0, 8, 8};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));
    RenderingEvents events(25);
    // Event slot 3, with flags 1; those flags are what the mask is compared with further down.
    events.AddCommandBuffer(3, buffer, 1);
    EXPECT_EQ(2, buffer.GetRefCount());
    RenderingEvents copy(events);
    RenderingEvents second(copy);
    EXPECT_EQ(1, second.GetCommandBufferCount());
    ASSERT_NE(&buffer, copy.GetCommandBuffer(3, 0));
    EXPECT_EQ(buffer.GetStream(), copy.GetCommandBuffer(3, 0)->GetStream());
    // Clearing this copy would empty the others as well if the lists shared buffers or stream
    // storage.
    copy.GetCommandBuffer(3, 0)->ClearCommands();
    EXPECT_TRUE(copy.GetCommandBuffer(3, 0)->GetStream().empty());
    EXPECT_EQ(buffer.GetStream(), second.GetCommandBuffer(3, 0)->GetStream());

    // Only buffers whose flags share a bit with the mask run.
    programDevice.SetViewport(RectInt {});
    // Flags 1 and mask 2 have no bit in common, so the viewport stays empty; mask 1 matches, and
    // the width becomes 8.
    events.ExecuteCommandBuffers(3, 2, context);
    EXPECT_EQ(0, programDevice.GetViewport().width);
    events.ExecuteCommandBuffers(3, 1, context);
    EXPECT_EQ(8, programDevice.GetViewport().width);
    // Gives back the reference taken when the buffer was added, which leaves the one the fixture
    // holds.
    events.RemoveAllCommandBuffers();
    EXPECT_EQ(1, buffer.GetRefCount());
    EXPECT_EQ(0, events.GetCommandBufferCount());
}

// Render textures on the recording device: the capabilities take the default format and the
// back buffer has surfaces of its own.
class RenderingCommandBufferTargetTests : public RenderingCommandBufferTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderingCommandBufferTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    // Builds on the base SetUp, so the capabilities changed here are those of the device already
    // in place. Base TearDown resets them again.
    void SetUp() override
    {
        RenderingCommandBufferTests::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderbufferSize = 1024;
        caps.renderTextures.supportsFormat[0] = true;
        caps.renderTextures.needsNoFlip = true;
        // The back buffer's surfaces get a size of their own, 64 by 64, unlike any texture these
        // tests make.
        backColor.width = backDepth.width = 64;
        backColor.height = backDepth.height = 64;
        backDepth.color = false;
        programDevice.SetBackBufferColorDepthSurface(&backColor, &backDepth);
        SetRenderTextureCameraHooks({});
        // Looked up per test, since the temporaries' names appear in warning messages and must be
        // real property names.
        tempA = ShaderLab::GetPropertyID("_TempA");
        tempB = ShaderLab::GetPropertyID("_TempB");
    }
    // The order matters: no render texture may be active when its owner goes, the buffers must be
    // gone before the pool of render buffers is emptied, and the back-buffer surfaces are released
    // while the device is still the fixture's.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        buffers.clear();
        GetRenderBufferManager().Cleanup();
        // The surfaces are asked of the device again and are not taken from the members, so
        // whatever the device currently treats as its back buffer is what gets released.
        for (RenderSurfaceBase* surface : {programDevice.GetBackBufferColorSurface(), programDevice.GetBackBufferDepthSurface()})
        {
            RenderSurfaceHandle handle(surface);
            // Takes the back-buffer mark off first, so that the surface is released like an
            // ordinary one.
            surface->backBuffer = false;
            programDevice.ReleaseRenderSurface(handle);
        }
        RenderingCommandBufferTests::TearDown();
    }

    // A square colour render texture without depth, not yet created.
    static RenderTexture* MakeTarget(int size, int colorFormat = 0)
    {
        // The caller owns the result and destroys it with DestroySingleObject. A test that needs a
        // valid texture ID has to call Create itself.
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        RenderTextureDesc desc;
        desc.width = desc.height = size;
        desc.depthFormat = 0;
        desc.colorFormat = colorFormat;
        texture->SetRenderTextureDesc(desc);
        texture->OnLoaded(4);
        return texture;
    }

    RenderSurfaceBase backColor, backDepth;
    int tempA = -1, tempB = -1;
};

// Trace of the temporaries held: A of size 16 and B of size 8 are taken, A becomes the target,
// then A is released by name. That leaves one entry, B, with a width of 8, at index 0.
TEST_F(RenderingCommandBufferTargetTests, TemporariesAreHeldByNameUntilReleasedOrCleanedUpAndTheTargetsComeBack)
{
    RenderingCommandBuffer& buffer = NewBuffer("Temporaries");
    AppendTemporary(buffer, tempA, 16);
    AppendTemporary(buffer, tempB, 8);
    AppendSetTarget(buffer, -1, 0, tempA);
    // The payload of a release is nothing but the four bytes of the name.
    buffer.AppendCommand(RenderCommandType::ReleaseTemporaryRT, &tempA, sizeof(tempA));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());

    // The released one went back to the pool during the execution; the other waits for the
    // clean-up. Both were global textures of the pass.
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    EXPECT_EQ(tempB, buffer.GetOwnTempRTs()[0].nameID);
    EXPECT_EQ(8, buffer.GetOwnTempRTs()[0].texture->GetDataWidth());
    // The released temporary keeps its entry in the property sheet: releasing gives the texture
    // back but does not remove the global property set under its name.
    EXPECT_NE(nullptr, properties.GetTexture(tempA));
    EXPECT_NE(nullptr, properties.GetTexture(tempB));
    // The back buffer is active again.
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_EQ(programDevice.GetBackBufferColorSurface(), programDevice.GetActiveRenderColorSurface(0));
    buffer.CleanupAfterExecute();
    EXPECT_TRUE(buffer.GetOwnTempRTs().empty());

    // Kept in force when the caller asks.
    RenderingCommandBuffer& kept = NewBuffer("Kept");
    AppendTemporary(kept, tempA, 16);
    AppendSetTarget(kept, -1, 0, tempA);
    kept.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    ASSERT_EQ(1u, kept.GetOwnTempRTs().size());
    // With the state kept, the temporary is still the active target after the execution, which is
    // possible because it stays held until the clean-up.
    EXPECT_EQ(kept.GetOwnTempRTs()[0].texture, RenderTexture::GetActive(0));
    kept.CleanupAfterExecute();
}

// The explicit texture is bound first, and each later target command fails in some way. It must
// still be the active target at the end, which shows that a target command that cannot find one of
// its textures leaves the earlier target in place.
TEST_F(RenderingCommandBufferTargetTests, MissingTemporariesAndBuiltinSlotsWarnOnceAndChangeNoTarget)
{
    RenderTexture* explicitTarget = MakeTarget(4);

    RenderingCommandBuffer& buffer = NewBuffer("Missing");
    const int target = buffer.AddRenderTarget(explicitTarget->GetInstanceID());
    AppendTemporary(buffer, tempA, 16);
    // The table's texture with name -1 is kept; an empty camera slot (2) is the back buffer.
    AppendSetTarget(buffer, target, 0, -1);
    SetTargetsBlock multi {};
    multi.count = 2;
    // Index -1 sends both colour targets to the lookup by name, where tempA exists and tempB does
    // not.
    multi.indices[0] = multi.indices[1] = -1;
    multi.names[0] = tempA;
    multi.names[1] = tempB;
    // The depth identifier can be resolved, so the missing second colour alone is what stops the
    // command.
    multi.depth = RenderTargetIdentifier {-1, 0, tempA};
    buffer.AppendCommand(RenderCommandType::SetRenderTargetMulti, &multi, sizeof(multi));
    AppendSetTarget(buffer, -1, 5, -1);
    AppendSetTarget(buffer, -1, 5, -1);
    ScopedLogCapture log;
    // Keeping the state lets the test read the active target as the last command left it; with
    // flags 0 it would see the restored one.
    buffer.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    // Two commands ask for built-in type 5, but the message appears once.
    EXPECT_EQ((std::vector<std::string> {"CommandBuffer: temporary render texture _TempB not found while executing Missing (SetRenderTarget color buffer)",
                  "CommandBuffer: built-in render texture type 5 not found while executing Missing (SetRenderTarget)"}),
        log.Messages());
    EXPECT_EQ(explicitTarget, RenderTexture::GetActive(0));

    RenderingCommandBuffer& camera = NewBuffer("Camera");
    AppendSetTarget(camera, -1, 2, -1);
    // Slot 2 without a camera target replaces the explicit texture, left active by the run before,
    // with the back buffer.
    camera.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_EQ(programDevice.GetBackBufferColorSurface(), programDevice.GetActiveRenderColorSurface(0));
    // A camera target given to the execution stands for slot 2.
    camera.Execute(context, RenderingCommandBuffer::kKeepDeviceState, RenderingCommandBuffer::kGraphicsQueue, nullptr, explicitTarget);
    EXPECT_EQ(explicitTarget, RenderTexture::GetActive(0));
    buffer.CleanupAfterExecute();
    camera.CleanupAfterExecute();
    // The explicit target was made active again by the last run, so it is taken out of use before
    // it is destroyed.
    RenderTexture::SetActive(nullptr);
    DestroySingleObject(explicitTarget);
}

// The shadow map a plug-in event looks at while the buffer runs: its sampling and filter modes.
RenderTexture* g_WatchedShadowMap = nullptr;
// Pairs of sampling mode and filter mode, one for each time the event runs.
std::vector<std::pair<int, int>> g_ShadowModesSeen;

void RecordShadowModes(int)
{
    // Reads the texture in mid-stream, since both values are put back by the time Execute returns.
    g_ShadowModesSeen.emplace_back(g_WatchedShadowMap->GetShadowSamplingMode(), g_WatchedShadowMap->GetSettings().m_FilterMode);
}

// Covers the commands that look textures up, by table index and by temporary name, in one stream.
// Lookups that fail leave a warning and no device call, and the commands after them still run.
TEST_F(RenderingCommandBufferTargetTests, CopiesGlobalTexturesAndShadowModesFindTheirTexturesAndTheShadowModeGoesBackAtTheEnd)
{
    RenderTexture* a = MakeTarget(8);
    RenderTexture* b = MakeTarget(8);
    RenderTexture* shadowMap = MakeTarget(8, 3);
    // Set to 1 so that the point filter of 0 seen during the run is a real change, and its undoing
    // can be checked.
    shadowMap->SetFilterMode(1);
    // Both need valid texture IDs for the copy log. The shadow map is not created, as only its
    // settings are looked at.
    ASSERT_TRUE(a->Create() && b->Create());

    RenderingCommandBuffer& buffer = NewBuffer("Lookups");
    const int sourceA = buffer.AddSourceTexture(a->GetInstanceID());
    const int sourceB = buffer.AddSourceTexture(b->GetInstanceID());
    const int shadowTarget = buffer.AddRenderTarget(shadowMap->GetInstanceID());
    const int plainTarget = buffer.AddRenderTarget(b->GetInstanceID());
    AppendTemporary(buffer, tempA, 8);
    // Payload of CopyTexture: 12 bytes of source identifier, 24 for element, mip and rectangle, 12
    // of destination identifier and 20 for the rest, 68 in all. The mode comes last and decides
    // whether the rectangle counts.
    struct CopyBlock
    {
        RenderTargetIdentifier source;
        int32_t sourceElement, sourceMip, x, y, width, height;
        RenderTargetIdentifier destination;
        int32_t destinationElement, destinationMip, dx, dy, mode;
    };
    static_assert(sizeof(CopyBlock) == 68);
    const RenderTargetIdentifier tableA {sourceA, 0, -1}, tableB {sourceB, 0, -1};
    const RenderTargetIdentifier namedA {-1, 0, tempA}, namedB {-1, 0, tempB};
    // Mode 1 copies the whole texture and mode 4 a region. In the second row the region starts at
    // 1,2, is 3 by 4 and goes to 5,4, so it ends at 8,8, exactly the corner of the 8 by 8
    // destination.
    const CopyBlock copies[4] = {
        {tableA, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 1},
        // The source by name: the temporary.
        {namedA, 0, 0, 1, 2, 3, 4, tableB, 0, 0, 5, 4, 4},
        // A name no temporary holds copies nothing; nor does an unknown mode.
        {namedB, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 1},
        {tableA, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 9},
    };
    for (const CopyBlock& copy : copies)
        buffer.AppendCommand(RenderCommandType::CopyTexture, &copy, sizeof(copy));
    const int globalA = ShaderLab::GetPropertyID("_GlobalA"), globalB = ShaderLab::GetPropertyID("_GlobalB"), globalC = ShaderLab::GetPropertyID("_GlobalC");
    // The table's texture as it is (-1), a temporary by name, and a missing one (skipped).
    const int32_t globals[3][4] = {{globalA, sourceA, -1, -1}, {globalB, -1, 0, tempA}, {globalC, -1, 0, tempB}};
    // Each row is the property to set, followed by the index, type and name of the texture to give
    // it.
    for (const auto& global : globals)
        buffer.AppendCommand(RenderCommandType::SetGlobalTexture, global, sizeof(global));
    // Only a shadow-map render texture is touched; mode 1 also samples it by point.
    const int32_t shadowModes[2][4] = {{shadowTarget, 0, -1, 1}, {plainTarget, 0, -1, 1}};
    // Here the identifier comes first, as index, type and name, and the mode last.
    for (const auto& mode : shadowModes)
        buffer.AppendCommand(RenderCommandType::SetShadowSamplingMode, mode, sizeof(mode));
    const PluginEventBlock look {&RecordShadowModes, 0};
    // Appended behind the mode commands, so the event sees their effect before the execution
    // undoes it.
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &look, sizeof(look));
    g_WatchedShadowMap = shadowMap;
    g_ShadowModesSeen.clear();
    programDevice.calls.clear();

    ScopedLogCapture log;
    buffer.Execute(context, 0);
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    // The temporary is still held after Execute, so its ID can be read for the comparison; after
    // the clean-up this pointer must not be used.
    const RenderTexture* temporary = buffer.GetOwnTempRTs()[0].texture;
    const std::string idA = std::to_string(a->GetTextureID().m_ID), idB = std::to_string(b->GetTextureID().m_ID);
    // Four copy commands lead to two device calls: the missing name and the unknown mode 9 leave
    // no trace here.
    EXPECT_EQ((std::vector<std::string> {"queue 3", "copy " + idA + " -> " + idB,
                  "copy region " + std::to_string(temporary->GetTextureID().m_ID) + " 1,2 3x4 -> " + idB + " 5,4"}),
        programDevice.calls);
    // The same missing temporary is reported twice because the messages differ in their last part,
    // which names the command that was looking.
    EXPECT_EQ((std::vector<std::string> {"CommandBuffer: temporary render texture _TempB not found while executing Lookups (Copy source)",
                  "CommandBuffer: temporary render texture _TempB not found while executing Lookups (SetGlobalTexture)"}),
        log.Messages());
    ASSERT_NE(nullptr, properties.GetTexture(globalA));
    EXPECT_EQ(a->GetTextureID(), properties.GetTexture(globalA)->texture);
    ASSERT_NE(nullptr, properties.GetTexture(globalB));
    EXPECT_EQ(temporary->GetTextureID(), properties.GetTexture(globalB)->texture);
    EXPECT_EQ(nullptr, properties.GetTexture(globalC));
    // While the buffer ran the shadow map compared by point; afterwards it is back as it was.
    EXPECT_EQ((std::vector<std::pair<int, int>> {{1, 0}}), g_ShadowModesSeen);
    EXPECT_EQ(0, shadowMap->GetShadowSamplingMode());
    EXPECT_EQ(1, shadowMap->GetSettings().m_FilterMode);
    // The plain texture was asked for mode 1 as well and still reports 2, so the command passed it
    // by.
    EXPECT_EQ(2, b->GetShadowSamplingMode());
    buffer.CleanupAfterExecute();
    for (RenderTexture* texture : {a, b, shadowMap})
        DestroySingleObject(texture);
}

Texture* g_TextureToDestroy = nullptr;

// Clears the pointer after the destruction, in the same way as the material's event.
void DestroyTextureEvent(int)
{
    DestroySingleObject(g_TextureToDestroy);
    g_TextureToDestroy = nullptr;
}

// The texture sits in both tables of the buffer, as a source and as a target. The event destroys
// it before the two commands that name it run, so both must find the object missing and neither
// may fall back on a stale pointer.
TEST_F(RenderingCommandBufferTargetTests, ATextureDestroyedWhileTheStreamRunsIsNoLongerNamedByTheTables)
{
    RenderTexture* target = MakeTarget(4);
    ASSERT_TRUE(target->Create());

    RenderingCommandBuffer& buffer = NewBuffer("Gone");
    const int source = buffer.AddSourceTexture(target->GetInstanceID());
    const int global = ShaderLab::GetPropertyID("_GoneTexture");
    const int32_t setGlobal[4] = {global, source, -1, -1};
    const PluginEventBlock destroy {&DestroyTextureEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    buffer.AppendCommand(RenderCommandType::SetGlobalTexture, setGlobal, sizeof(setGlobal));
    // The target's instance ID is read now, while the texture is still alive; what the stream
    // keeps is a table index.
    AppendSetTarget(buffer, buffer.AddRenderTarget(target->GetInstanceID()), 0, -1);
    g_TextureToDestroy = target;
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // The global texture is set to none and the back buffer stays the target.
    ASSERT_NE(nullptr, properties.GetTexture(global));
    // The property exists but holds no texture. This differs from a temporary that is not found,
    // for which the property is not set at all.
    EXPECT_FALSE(properties.GetTexture(global)->texture.IsValid());
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    buffer.CleanupAfterExecute();
}

// Temporaries are looked up in the list that is active during an execution. Outside one there is
// no such list, so the call returns null and logs an error where a mere missing name would give a
// warning.
TEST_F(RenderingCommandBufferTargetTests, LookingATemporaryUpOutsideAnExecutionIsAnError)
{
    RenderingCommandBuffer& buffer = NewBuffer("Idle");
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, buffer.FindTempRTPair(tempA));
    EXPECT_EQ(std::vector<std::string> {"CommandBuffer Idle FindTempRTPair _TempA called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)"},
        log.Errors());

    // A pair list lent by the caller takes the temporaries instead of the buffer's own.
    AppendTemporary(buffer, tempA, 4);
    // Lent by address for one execution. Whoever lends a list also has to release its pairs, as
    // the buffer's own list stays empty.
    dynamic_array<TempRTPair> lent;
    buffer.Execute(context, 0, RenderingCommandBuffer::kGraphicsQueue, &lent);
    EXPECT_EQ(1u, lent.size());
    EXPECT_TRUE(buffer.GetOwnTempRTs().empty());
    RenderingCommandBuffer::ReleaseTempRTPairs(lent);
    EXPECT_TRUE(lent.empty());
    buffer.CleanupAfterExecute();
}

// The procedural counterpart of the DrawMesh test: pass -1 gives 2 draws, pass 0 gives 1, and pass
// 2 is one beyond the last valid index of a two-pass shader and is refused with an error.
TEST_F(RenderingCommandBufferTests, DrawProceduralDrawsEachPassAtTheCommandsMatrixOrRefusesAPassBeyondTheShader)
{
    Material& material = TwoPassMaterial();
    struct Case
    {
        int pass;
        size_t draws;
        std::vector<std::string> errors;
    } cases[] = {{-1, 2, {}}, {0, 1, {}}, {2, 0, {"RenderingCommandBuffer: invalid pass index 2 in DrawProcedural"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        programDevice.procedural.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Procedural");
        ProceduralBlock block {};
        Matrix4x4f m;
        // The y translation of 4 lands in row 1, column 3. It must be there at each draw and be 0
        // again after the execution.
        m.SetTranslate(Vector3f(0, 4, 0));
        memcpy(block.matrix, m.m_Data, sizeof(block.matrix));
        block.material = buffer.AddMaterial(material.GetInstanceID());
        block.pass = c.pass;
        block.topology = 0;
        block.vertexCount = 36;
        block.instanceCount = 1;
        block.propertyBlock = -1;
        buffer.AppendCommand(RenderCommandType::DrawProcedural, &block, sizeof(block));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        ASSERT_EQ(c.draws, programDevice.procedural.size());
        for (const ProgramMeshDevice::ProceduralDraw& draw : programDevice.procedural)
        {
            EXPECT_EQ(36, draw.vertexCount);
            EXPECT_EQ(1, draw.instanceCount);
            EXPECT_EQ(4.0f, draw.world.Get(1, 3));
            EXPECT_EQ(1u, draw.transformType);
        }
    }
    EXPECT_EQ(0.0f, programDevice.GetWorldMatrix().Get(1, 3));
}

// A built-in name is a tag combined with a table index. A command whose kind fits the tag writes
// to the device's table at that index and leaves the property sheet alone; one whose kind does not
// fit is stored in the sheet under the whole tagged number.
TEST_F(RenderingCommandBufferTests, BuiltinNamesGoToTheDevicesTablesAndBuffersToThePassContext)
{
    RenderingCommandBuffer& buffer = NewBuffer("Builtins");
    const int vectorIndex = 5, matrixIndex = 7;
    struct
    {
        uint32_t name;
        float value[4];
    } builtinVector {ShaderLab::kBuiltinTagVector | vectorIndex, {1, 2, 3, 4}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &builtinVector, sizeof(builtinVector));
    struct
    {
        uint32_t name;
        float value[16];
    } builtinMatrix {ShaderLab::kBuiltinTagMatrix | matrixIndex, {}};
    // A single marked element is enough to recognise the matrix in the table, as the others are 0.
    builtinMatrix.value[12] = 9.0f;
    buffer.AppendCommand(RenderCommandType::SetGlobalMatrix, &builtinMatrix, sizeof(builtinMatrix));
    // A vector command naming a built-in matrix is an ordinary property.
    struct
    {
        uint32_t name;
        float value[4];
    } mismatched {ShaderLab::kBuiltinTagMatrix | 3, {5, 6, 7, 8}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &mismatched, sizeof(mismatched));
    const struct
    {
        int32_t name;
        uint32_t value;
    } globalBuffer {21, 77};
    buffer.AppendCommand(RenderCommandType::SetGlobalBuffer, &globalBuffer, sizeof(globalBuffer));

    // Cleared first, so a nonzero value afterwards can only come from the execution.
    programDevice.GetBuiltinParamValues().dirty = 0;
    buffer.Execute(context, 0);
    const BuiltinShaderParamValues& values = programDevice.GetBuiltinParamValues();
    // Component z is the third of 1, 2, 3 and 4.
    EXPECT_EQ(3.0f, values.vectors[vectorIndex].z);
    EXPECT_EQ(9.0f, values.matrices[matrixIndex].m_Data[12]);
    EXPECT_NE(0, values.dirty);
    EXPECT_FALSE(properties.HasProperty(int(ShaderLab::kBuiltinTagVector | vectorIndex)));
    int count = 0;
    const float* value = properties.GetFloats(int(ShaderLab::kBuiltinTagMatrix | 3), &count);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(7.0f, value[2]);
    EXPECT_TRUE(properties.HasProperty(21));
}

// Follows the block's reference count: 1 when made, 2 once the buffer holds it, 3 with the copied
// buffer, 2 after the first buffer is cleared, 1 when the copy goes, and the last one is given
// back by the test.
TEST_F(RenderingCommandBufferTests, PropertyBlocksAreHeldByTheBufferAndItsCopiesUntilCleared)
{
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemShader);
    RenderingCommandBuffer& buffer = NewBuffer("Blocks");
    // The return value is the index a draw command would store in its propertyBlock field; the
    // first block gets 0.
    EXPECT_EQ(0, buffer.AddPropertyBlock(*block));
    EXPECT_EQ(2, block->GetRefCount());
    RenderingCommandBuffer* copy = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(buffer);
    EXPECT_EQ(1, copy->GetPropertyBlockCount());
    EXPECT_EQ(3, block->GetRefCount());
    buffer.ClearCommands();
    EXPECT_EQ(0, buffer.GetPropertyBlockCount());
    EXPECT_EQ(2, block->GetRefCount());
    copy->Release();
    EXPECT_EQ(1, block->GetRefCount());
    block->Release();
}

// Asks for three slots: a texture that allows random writes, a plain one and a missing one. The
// first binds its ID, the second binds 0 with an error, and the third makes no device call and
// leaves a warning.
TEST_F(RenderingCommandBufferTargetTests, RandomWriteTargetsBindOnlyTexturesThatAllowRandomWrites)
{
    RenderingCommandBuffer& buffer = NewBuffer("RandomWrites");
    TemporaryBlock writable {};
    writable.name = tempA;
    writable.desc.width = writable.desc.height = 8;
    writable.desc.depthFormat = 0;
    // Built by hand because AppendTemporary has no way to set this flag.
    writable.desc.flags = kRTRandomWrite;
    buffer.AppendCommand(RenderCommandType::GetTemporaryRT, &writable, sizeof(writable));
    AppendTemporary(buffer, tempB, 8);
    const int missing = ShaderLab::GetPropertyID("_Missing");
    for (const auto& [slot, name] : {std::pair {1, tempA}, std::pair {2, tempB}, std::pair {3, missing}})
    {
        RandomWriteTextureBlock block {slot, RenderTargetIdentifier {-1, 0, name}};
        buffer.AppendCommand(RenderCommandType::SetRandomWriteTargetTexture, &block, sizeof(block));
    }
    // A command without a payload is appended with a null pointer and size 0.
    buffer.AppendCommand(RenderCommandType::ClearRandomWriteTargets, nullptr, 0);
    ScopedLogCapture log;
    buffer.Execute(context, 0);

    ASSERT_EQ(2u, buffer.GetOwnTempRTs().size());
    // Temporaries are listed in the order they were taken, so index 0 is the writable one and
    // index 1 the plain one.
    const uint32_t writableID = buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID;
    EXPECT_NE(0u, writableID);
    // The slot of a missing temporary is left alone; the plain texture binds nothing.
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>> {{1, writableID}, {2, 0u}, {-1, 0u}}), programDevice.randomWrites);
    const std::string name = buffer.GetOwnTempRTs()[1].texture->GetName();
    const std::string refused = "CommandBuffer: RenderTexture '" + name + "' cannot be used with SetRandomWriteTarget because it does not have random write enabled";
    // The error list has just the refusal, while the list of messages holds the warning as well,
    // in stream order.
    EXPECT_EQ(std::vector<std::string> {refused}, log.Errors());
    EXPECT_EQ((std::vector<std::string> {refused, "CommandBuffer: temporary render texture _Missing not found while executing RandomWrites (SetRWTexture target)"}),
        log.Messages());
    buffer.CleanupAfterExecute();
}

// The same four commands are appended twice, first for a shader that was destroyed and then for a
// living one. The first set must be skipped without a message and without putting the reader out
// of step, or the second set would not arrive intact.
TEST_F(RenderingCommandBufferTargetTests, ComputeCommandsReachTheShaderOfTheirInstanceIDAndOneThatIsGoneIsSteppedOver)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
    const int input = ShaderLab::GetPropertyID("Input"), output = ShaderLab::GetPropertyID("Output"), scale = ShaderLab::GetPropertyID("Scale");
    ComputeShader& shader = *CreateObjectOfType<ComputeShader>();
    ComputeShaderVariant& variant = shader.FindVariant(ComputeShader::kPlatformCurrent, 0);
    ComputeShaderConstantBuffer globals;
    globals.nameID = ShaderLab::GetPropertyID("Globals");
    globals.byteSize = 16;
    // The parameter lies at byte 4 of the 16-byte constant buffer, which is the place the value is
    // read from at the end.
    globals.params = {{scale, 4, 0, 0, 1}};
    variant.constantBuffers = {globals};
    ComputeShaderKernel kernel;
    kernel.constantBuffers = {{globals.nameID, 0}};
    kernel.textures = {{input, 0}};
    kernel.buffers = {{output, 0}};
    variant.kernels = {kernel};
    // The program is a made-up address. It only has to be non-null and must not be followed, which
    // holds because the recording device ignores it on dispatch.
    shader.SetActiveVariant(variant, {reinterpret_cast<ComputeProgram*>(uintptr_t(0x1000))});
    ComputeShader& gone = *CreateObjectOfType<ComputeShader>();
    // The ID has to be read before the object is destroyed; afterwards it names nothing.
    const int32_t goneID = gone.GetInstanceID();
    DestroySingleObject(&gone);

    RenderingCommandBuffer& buffer = NewBuffer("Compute");
    AppendTemporary(buffer, tempA, 8);
    GfxBuffer outputGfx(GfxBufferDesc {16, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    // Lives on the stack and travels in the stream as a raw pointer, so it must outlast the
    // execution.
    ComputeBuffer written(0, &outputGfx, ComputeBufferID(9));
    for (const int32_t id : {goneID, shader.GetInstanceID()})
    {
        struct
        {
            int32_t shader, name, bytes;
            float value;
        } value {id, scale, 4, 2.5f};
        buffer.AppendCommand(RenderCommandType::SetComputeValueParam, &value, sizeof(value));
        // No texture of its own: the temporary of the name.
        const int32_t texture[6] = {id, 0, input, 0, 0, tempA};
        buffer.AppendCommand(RenderCommandType::SetComputeTextureParam, texture, sizeof(texture));
        const SetComputeBufferParamBlock bufferParam {id, 0, output, &written};
        buffer.AppendCommand(RenderCommandType::SetComputeBufferParam, &bufferParam, sizeof(bufferParam));
        // Group counts 4, 2 and 1, with no arguments buffer, so the counts in the payload are the
        // ones dispatched.
        const DispatchComputeBlock dispatch {id, 0, 4, 2, 1, nullptr, 0};
        buffer.AppendCommand(RenderCommandType::DispatchCompute, &dispatch, sizeof(dispatch));
    }
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    EXPECT_EQ(buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID, shader.GetKernelState(0).textures[0].texture.m_ID);
    EXPECT_EQ(&written, shader.GetKernelState(0).buffers[0]);
    float stored = 0.0f;
    memcpy(&stored, shader.GetConstantBufferData(0).data() + 4, sizeof(stored));
    EXPECT_EQ(2.5f, stored);
    // One dispatch for two sets of commands: the destroyed shader's never reached the device.
    EXPECT_EQ((std::vector<std::string> {"queue 3", "dispatch 4 2 1"}), programDevice.calls);
    buffer.CleanupAfterExecute();
}

// The arguments are type, name, instance ID and a text for the warning. An instance ID that names
// a living object wins and gives that object; otherwise type and name are resolved as for a render
// target.
TEST_F(RenderingCommandBufferTargetTests, AnInstanceIdentifierGivesItsObjectWhateverItIsAndOtherwiseTheResolvedTarget)
{
    RenderingCommandBuffer& buffer = NewBuffer("Identifiers");
    Material& material = TwoPassMaterial();
    ScopedLogCapture log;
    // A material serves as the object to show that the result is not limited to textures, so
    // callers must check the kind they got.
    EXPECT_EQ(&material, buffer.ResolveTextureIdentifier(0, -1, material.GetInstanceID(), "Plugin Custom Blit Source"));
    // The camera slot stands for the back buffer when empty; a name-typed identifier without a
    // name keeps its (absent) texture.
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(2, -1, 0, "Plugin Custom Blit Source"));
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(0, -1, 0, "Plugin Custom Blit Destination"));
    EXPECT_TRUE(log.Messages().empty());
    // An unknown built-in type also gives null, but with a warning that ends in the text passed by
    // the caller.
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(5, -1, 0, "Plugin Custom Blit Destination"));
    EXPECT_EQ(std::vector<std::string> {"CommandBuffer: built-in render texture type 5 not found while executing Identifiers (Plugin Custom Blit Destination)"},
        log.Messages());
}

// The draw entries become render nodes when the execution starts: a mesh entry's node holds its
// geometry (from the node pages) until the clean-up, an entry without a mesh keeps a clear slot.
TEST_F(RenderingCommandBufferTests, DrawEntriesBecomeNodesThatHoldTheirMeshesGeometryUntilTheCleanUp)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Nodes");
    AppendDrawMesh(buffer, mesh, material, -1, Vector3f::zero);
    CommandBufferDrawEntry gone;
    // An ID that belongs to no object, standing for a mesh that has gone since the entry was made.
    gone.meshInstanceID = 987654;
    gone.materialIndex = 0;
    buffer.AddDrawEntry(gone);
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f(1, 0, 0));
    // Takes a reference of its own, so the data can still be examined after the clean-up; the
    // count read next already includes it.
    MeshSharedData* data = mesh.AcquireSharedMeshData();
    const int before = data->refCount.load();

    buffer.Execute(context, 0);
    ASSERT_NE(nullptr, buffer.GetEntryNodes());
    const RenderNodeQueue& nodes = *buffer.GetEntryNodes();
    // The empty entry keeps its place among the nodes, so node and entry numbers match: 0 and 2
    // have nodes, and entry 1 answers -1.
    ASSERT_EQ(3u, nodes.nodes.size());
    EXPECT_EQ(0, buffer.GetEntryNodeIndex(0));
    EXPECT_EQ(-1, buffer.GetEntryNodeIndex(1));
    EXPECT_EQ(2, buffer.GetEntryNodeIndex(2));
    EXPECT_EQ(nullptr, nodes.nodes[1].drawData);
    const CustomMeshGeometry* geometry = static_cast<const CustomMeshGeometry*>(nodes.nodes[0].drawData);
    ASSERT_NE(nullptr, geometry);
    EXPECT_EQ(data, geometry->sharedData);
    // One reference for each of the two entries that have a mesh, however many passes they draw.
    EXPECT_EQ(before + 2, data->refCount.load());
    // Two draws from the first command, which asks for every pass, and one from the second.
    EXPECT_EQ(3u, programDevice.draws.size());
    EXPECT_EQ(1, nodes.pages.GetPageCount());

    // Lets go of the geometry references and empties the node list, after which the entry indices
    // answer -1 again.
    buffer.CleanupAfterExecute();
    EXPECT_EQ(before, data->refCount.load());
    EXPECT_TRUE(buffer.GetEntryNodes()->nodes.empty());
    EXPECT_EQ(-1, buffer.GetEntryNodeIndex(0));
    data->Release();
}

TEST_F(RenderingCommandBufferTests, AnExecutionHoldsThePresentMaterialsDataUntilTheCleanUp)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Materials");
    AppendDrawMesh(buffer, mesh, material, -1, Vector3f::zero);
    // A material that is gone gives nothing to hold.
    buffer.AddMaterial(987654);
    // The test's own reference, included in the count read on the next line and given back at the
    // end.
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    const int before = data->refCount.load();
    buffer.Execute(context, 0);
    // The table has two materials, but the second ID names no object, so one set of data is held.
    // It is held once although both passes were drawn.
    EXPECT_EQ(1, buffer.GetHeldMaterialDataCount());
    EXPECT_EQ(before + 1, data->refCount.load());
    buffer.CleanupAfterExecute();
    EXPECT_EQ(0, buffer.GetHeldMaterialDataCount());
    EXPECT_EQ(before, data->refCount.load());
    data->Release();
}

namespace
{
// Shared by the plug-in callbacks and not reset by the fixture, so a test that reads it must clear
// it first.
std::vector<std::string> g_PluginCalls;

void RecordPluginEvent(int eventID)
{
    g_PluginCalls.push_back("event " + std::to_string(eventID));
}
void RecordPluginEventAndData(int eventID, void* data)
{
    // Expects the data to point at an int. The pointer comes out of the stream as written, so the
    // object must live until the execution is over.
    g_PluginCalls.push_back("event " + std::to_string(eventID) + " data " + std::to_string(*static_cast<int*>(data)));
}
void RecordPluginCallback(int eventID, void* data)
{
    // One callback serves two commands, and the event number tells which kind of structure data
    // points to: with 6 it is a custom blit's, and with another number only the number itself is
    // used.
    if (eventID == 6)
    {
        const PluginCustomBlitParams& params = *static_cast<PluginCustomBlitParams*>(data);
        g_PluginCalls.push_back("blit " + std::to_string(params.sourceTexture) + (params.destination != nullptr ? " to surface" : " to back buffer") +
                                " command " + std::to_string(params.command) + " argument " + std::to_string(params.argument) + " flags " +
                                std::to_string(params.flags));
    }
    else
        g_PluginCalls.push_back("texture event " + std::to_string(eventID));
}
}

// Pointers ride in the stream at the native size, so the command after them is read where it
// was written; the viewport at the end shows the reader stayed in step.
TEST_F(RenderingCommandBufferTests, PointerCommandsReachTheDeviceAndTheStreamStaysInStep)
{
    g_PluginCalls.clear();
    // The sizes of 16 and 32 double as the names of the two buffers in the device's log.
    GfxBuffer sourceGfx(GfxBufferDesc {16, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    GfxBuffer destinationGfx(GfxBufferDesc {32, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    // This one has a counter and the next one has not; copying and resetting both depend on the
    // difference.
    ComputeBuffer counted(ComputeBuffer::kTypeCounter, &sourceGfx, ComputeBufferID(7));
    ComputeBuffer plain(0, &destinationGfx, ComputeBufferID(8));
    GfxSyncObject* sync = GfxSyncObject::Create();
    int pluginData = 42;

    RenderingCommandBuffer& buffer = NewBuffer("Pointers");
    buffer.AddSyncObject(*sync);
    const PluginEventBlock event {&RecordPluginEvent, 5};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &event, sizeof(event));
    const PluginEventAndDataBlock eventAndData {&RecordPluginEventAndData, 9, &pluginData};
    buffer.AppendCommand(RenderCommandType::IssuePluginEventAndData, &eventAndData, sizeof(eventAndData));
    const GpuSyncBlock syncA {sync, 3};
    buffer.AppendCommand(RenderCommandType::GpuSyncA, &syncA, sizeof(syncA));
    const GpuSyncBlock syncB {sync, 4};
    buffer.AppendCommand(RenderCommandType::GpuSyncB, &syncB, sizeof(syncB));
    const CopyCounterValueBlock copy {&counted, &plain, 12};
    buffer.AppendCommand(RenderCommandType::CopyCounterValue, &copy, sizeof(copy));
    // Each triple is slot, keep-counter flag and buffer. The first should reset the counter on
    // binding, the second should keep it, and the third has no buffer and should clear its slot.
    for (const auto& [slot, keep, target] : {std::tuple {1, uint8_t(0), &counted}, std::tuple {2, uint8_t(1), &counted}, std::tuple {3, uint8_t(0), (ComputeBuffer*)nullptr}})
    {
        // The empty braces zero the padding between the byte-sized flag and the pointer, so the
        // bytes written to the stream are defined.
        const SetRandomWriteTargetBufferBlock block {slot, keep, {}, target};
        buffer.AppendCommand(RenderCommandType::SetRandomWriteTargetBuffer, &block, sizeof(block));
    }
    const PluginCustomTextureUpdateBlock update {&RecordPluginCallback, 77, 11};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomTextureUpdate, &update, sizeof(update));
    const int32_t viewport[4] = {1, 2, 30, 40};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));

    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ((std::vector<std::string> {"event 5", "event 9 data 42", "texture event 7"}), g_PluginCalls);
    // The second value is 4 plus the 1000 that the device adds for GpuSyncB.
    EXPECT_EQ((std::vector<std::pair<GfxSyncObject*, uint32_t>> {{sync, 3u}, {sync, 1004u}}), programDevice.syncs);
    // Only a buffer with a counter has one to copy or reset; keep-counter leaves it.
    EXPECT_EQ((std::vector<std::string> {"queue 3", "copy count 16 -> 32 at 12", "counter 16 = 0", "rw buffer 1 = 7", "rw buffer 2 = 7",
                  "rw buffer 3 = 0", "texture update 77 user 11 no data"}),
        programDevice.calls);
    EXPECT_EQ((RectInt {1, 2, 30, 40}), programDevice.GetViewport());
    // Drops the buffer's reference to the sync object, and with the stream the raw pointers to the
    // local buffers above, which end with this test body while the command buffer lives on in the
    // fixture.
    buffer.ClearCommands();
    sync->Release();
}

// Reference count of the object: 1 when created, 2 when added, 3 with the copied buffer. It stays
// at 3 through two executions and clean-ups, falls to 2 when the first buffer is cleared, and to 1
// when the copy is released.
TEST_F(RenderingCommandBufferTests, SyncObjectsAreHeldAcrossExecutionsUntilClearedAndEachCopyHoldsItsOwn)
{
    GfxSyncObject* sync = GfxSyncObject::Create();
    RenderingCommandBuffer& buffer = NewBuffer("Syncs");
    // Appending the sync command stores a bare pointer; this call is what takes the reference that
    // keeps the pointer valid.
    buffer.AddSyncObject(*sync);
    const GpuSyncBlock block {sync, 1};
    buffer.AppendCommand(RenderCommandType::GpuSyncA, &block, sizeof(block));
    EXPECT_EQ(2, sync->GetRefCount());
    RenderingCommandBuffer* copy = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(buffer);
    EXPECT_EQ(3, sync->GetRefCount());
    EXPECT_EQ(1, copy->GetSyncObjectCount());

    // The stream still names the object after a clean-up, so the clean-up keeps it alive.
    for (int run = 0; run < 2; ++run)
    {
        buffer.Execute(context, 0);
        buffer.CleanupAfterExecute();
        EXPECT_EQ(3, sync->GetRefCount());
    }
    EXPECT_EQ((std::vector<std::pair<GfxSyncObject*, uint32_t>> {{sync, 1u}, {sync, 1u}}), programDevice.syncs);
    buffer.ClearCommands();
    EXPECT_EQ(0, buffer.GetSyncObjectCount());
    EXPECT_EQ(2, sync->GetRefCount());
    copy->Release();
    EXPECT_EQ(1, sync->GetRefCount());
    sync->Release();
}

// On queue 3, the graphics queue, selecting it once is enough. Queues 0 and 1 each give two
// entries, the queue itself and then 3; the third case shows that kKeepDeviceState does not
// suppress the switch back.
TEST_F(RenderingCommandBufferTests, AnAsyncQueueIsSwitchedBackToTheGraphicsQueueEvenWhenTheStateIsKept)
{
    const struct
    {
        int queue;
        uint32_t flags;
        std::vector<std::string> calls;
    } cases[] = {
        {3, 0, {"queue 3"}},
        {0, 0, {"queue 0", "queue 3"}},
        {1, RenderingCommandBuffer::kKeepDeviceState, {"queue 1", "queue 3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.queue);
        programDevice.calls.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Queues");
        const int32_t marker = 0;
        // A marker is accepted on any of these queues, so the call log holds nothing but the queue
        // changes.
        buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
        buffer.Execute(context, c.flags, c.queue);
        EXPECT_EQ(c.calls, programDevice.calls);
        EXPECT_EQ(3, programDevice.GetActiveQueue());
    }
}

// Each case runs a procedural and an instanced mesh draw that take their counts from a buffer.
// Pass -1 gives two calls for each command, pass 1 gives one, and pass 2 gives none and an error
// from each, leaving just the queue entry in the log.
TEST_F(RenderingCommandBufferTests, IndirectDrawsDrawEachPassFromTheArgumentsBuffer)
{
    GetGraphicsCaps().shaderCaps |= 0x800 | 0x4000;
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    GfxBuffer argumentsGfx(GfxBufferDesc {20, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    ComputeBuffer arguments(0, &argumentsGfx, ComputeBufferID(9));
    // Lets the device see keyword 27 during the draws; without it the expected suffix would be
    // missing.
    programDevice.watchedKeywords = &keywords;
    const struct
    {
        int pass;
        std::vector<std::string> calls;
        std::vector<std::string> errors;
    } cases[] = {
        {-1,
            {"queue 3", "procedural indirect 2 9 at 8 y 4", "procedural indirect 2 9 at 8 y 4", "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON",
                "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON"},
            {}},
        {1, {"queue 3", "procedural indirect 2 9 at 8 y 4", "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON"}, {}},
        {2, {"queue 3"},
            {"RenderingCommandBuffer: invalid pass index 2 in DrawProceduralIndirect", "RenderingCommandBuffer: invalid pass index 2 in DrawMeshInstancedIndirect"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        programDevice.calls.clear();
        // Each case starts with a clean memory of once-only messages, so one case cannot silence
        // another.
        ClearLogOnce();
        RenderingCommandBuffer& buffer = NewBuffer("Indirect");
        DrawProceduralIndirectBlock procedural {};
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0, 4, 0));
        memcpy(procedural.matrix, m.m_Data, sizeof(procedural.matrix));
        procedural.material = buffer.AddMaterial(material.GetInstanceID());
        procedural.pass = c.pass;
        procedural.topology = 2;
        procedural.arguments = &arguments;
        // The two commands use different offsets, 8 here and 16 below, so the log shows that each
        // one's own offset was used.
        procedural.argumentsOffset = 8;
        procedural.propertyBlock = -1;
        buffer.AppendCommand(RenderCommandType::DrawProceduralIndirect, &procedural, sizeof(procedural));
        DrawMeshInstancedIndirectBlock instanced {};
        instanced.material = procedural.material;
        instanced.pass = static_cast<int16_t>(c.pass);
        instanced.arguments = &arguments;
        instanced.argumentsOffset = 16;
        instanced.propertyBlock = -1;
        // As with DrawMesh, the mesh is reached through a draw entry; "with buffers" in the log
        // shows that its geometry was found.
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = instanced.material;
        instanced.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMeshInstancedIndirect, &instanced, sizeof(instanced));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        EXPECT_EQ(c.calls, programDevice.calls);
        // The keyword holds for the command only.
        EXPECT_FALSE(keywords.IsEnabled(27));
    }
}

// The first blit goes from one temporary to the other. The texture is handed over as an ID and the
// destination as a surface, so the callback can tell a texture from the back buffer by whether
// that surface is null.
TEST_F(RenderingCommandBufferTargetTests, ACustomBlitHandsThePluginBothResolvedTexturesAndItsWords)
{
    g_PluginCalls.clear();
    RenderingCommandBuffer& buffer = NewBuffer("CustomBlit");
    AppendTemporary(buffer, tempA, 8);
    AppendTemporary(buffer, tempB, 8);
    // The identifiers in this payload are ordered type, name, instance ID, unlike the index, type,
    // name of the render-target commands. The numbers 4, 5 and 6 are distinct so that the log
    // shows each word in its own place.
    const PluginCustomBlitBlock toTemporary {&RecordPluginCallback, 4, {0, tempA, 0}, {0, tempB, 0}, 5, 6};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomBlit, &toTemporary, sizeof(toTemporary));
    // No source and the empty camera slot: the plug-in gets 0 and the back buffer.
    const PluginCustomBlitBlock toBackBuffer {&RecordPluginCallback, 1, {0, -1, 0}, {2, -1, 0}, 2, 3};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomBlit, &toBackBuffer, sizeof(toBackBuffer));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    ASSERT_EQ(2u, buffer.GetOwnTempRTs().size());
    const uint32_t sourceID = buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID;
    EXPECT_NE(0u, sourceID);
    EXPECT_EQ((std::vector<std::string> {"blit " + std::to_string(sourceID) + " to surface command 4 argument 5 flags 6",
                  "blit 0 to back buffer command 1 argument 2 flags 3"}),
        g_PluginCalls);
    EXPECT_TRUE(log.Messages().empty());
    buffer.CleanupAfterExecute();
}

// Three cases on the same material: instancing switched off, switched on with a valid pass, and
// switched on with pass 3 of a two-pass shader. The check for instancing has its own message,
// which names the material.
TEST_F(RenderingCommandBufferTests, AnInstancedDrawNeedsAMaterialWithInstancingAndAPassTheShaderHas)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    // The name is there for the error message, which quotes it.
    material.SetName("Plain");
    const struct
    {
        bool instancing;
        int pass;
        std::vector<std::string> errors;
    } cases[] = {
        {false, 0, {"CommandBuffer: material 'Plain' cannot be used with DrawMeshInstanced because it doesn't enable instancing."}},
        {true, 0, {}},
        {true, 3, {"RenderingCommandBuffer: invalid pass index 3 in DrawMeshInstanced"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        ClearLogOnce();
        material.SetEnableInstancingVariants(c.instancing);
        RenderingCommandBuffer& buffer = NewBuffer("Instanced");
        ShaderPropertySheet* block = new ShaderPropertySheet();
        const Matrix4x4f matrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        // The instances' world matrices travel in the property block as an array, here two
        // identities, since the payload's single set of fields has no room for them.
        block->SetArray(ShaderLab::GetPropertyID("zizav_ObjectToWorldArray"), ShaderPropertySheet::kKindMatrix, matrices, 2);
        DrawMeshInstancedBlock command {};
        command.material = buffer.AddMaterial(material.GetInstanceID());
        command.pass = static_cast<int16_t>(c.pass);
        command.propertyBlock = buffer.AddPropertyBlock(*block);
        // The buffer took its own reference when the block was added, so the test gives up the
        // first one and the block lives as long as the buffer needs it.
        block->Release();
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = command.material;
        entry.flags = 1;
        command.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMeshInstanced, &command, sizeof(command));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        // The instancing keyword holds for the command only.
        EXPECT_FALSE(keywords.IsEnabled(26));
        buffer.CleanupAfterExecute();
    }
}

// Runs four kinds of draw through the same check. Each must add the material's two keywords, and
// for the instanced one a built-in keyword too, to what the context already has, and must leave
// the context's set as it was.
TEST_F(RenderingCommandBufferTests, MaterialDrawsHoldTheMaterialsKeywordsInThePassContextForTheCommandOnly)
{
    GetGraphicsCaps().shaderCaps |= 0x800 | 0x4000;
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    material.EnableKeyword("MATERIAL_KEYWORD_A");
    material.EnableKeyword("MATERIAL_KEYWORD_B");
    const int first = GetShaderKeywordIndex("MATERIAL_KEYWORD_A"), second = GetShaderKeywordIndex("MATERIAL_KEYWORD_B");
    // A keyword that the material does not have. It shows that the material's keywords are added
    // to the context's and do not replace them.
    const int before = GetShaderKeywordIndex("CONTEXT_KEYWORD");
    ASSERT_TRUE(material.IsKeywordEnabled("MATERIAL_KEYWORD_A"));
    GfxBuffer argumentsGfx(GfxBufferDesc {20, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    ComputeBuffer arguments(0, &argumentsGfx, ComputeBufferID(9));
    programDevice.watchedKeywords = &keywords;

    using Append = std::function<void(RenderingCommandBuffer&)>;
    const struct
    {
        // The kind labels failures, append puts one command into a buffer, and builtin is the
        // index of an extra keyword expected during the draw, or -1 for none.
        const char* kind;
        Append append;
        int builtin;
    } cases[] = {
        {"DrawMesh", [&](RenderingCommandBuffer& b) { AppendDrawMesh(b, mesh, material, -1, Vector3f(0, 0, 0)); },
            -1},
        {"DrawProcedural",
            [&](RenderingCommandBuffer& b) {
                ProceduralBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                block.pass = -1;
                block.vertexCount = 3;
                block.instanceCount = 1;
                block.propertyBlock = -1;
                b.AppendCommand(RenderCommandType::DrawProcedural, &block, sizeof(block));
            },
            -1},
        {"DrawProceduralIndirect",
            [&](RenderingCommandBuffer& b) {
                DrawProceduralIndirectBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                // Every pass is asked for in each of the four cases, so the check below can count
                // on two draws.
                block.pass = -1;
                block.arguments = &arguments;
                block.propertyBlock = -1;
                b.AppendCommand(RenderCommandType::DrawProceduralIndirect, &block, sizeof(block));
            },
            -1},
        {"DrawMeshInstancedIndirect",
            [&](RenderingCommandBuffer& b) {
                DrawMeshInstancedIndirectBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                block.pass = -1;
                block.arguments = &arguments;
                block.propertyBlock = -1;
                CommandBufferDrawEntry entry;
                entry.meshInstanceID = mesh.GetInstanceID();
                entry.materialIndex = block.material;
                block.drawEntry = b.AddDrawEntry(entry);
                b.AppendCommand(RenderCommandType::DrawMeshInstancedIndirect, &block, sizeof(block));
            },
            27},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Back to a known set for each case: the context's own keyword and nothing else.
        keywords.Reset();
        keywords.Enable(before);
        // A copy by value, against which both the draws and the final state are compared.
        const ShaderKeywordSet original = keywords;
        programDevice.keywordsAtDraws.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Keywords");
        c.append(buffer);
        buffer.Execute(context, 0);
        // Both passes draw, each with the context's own keyword and the material's.
        ASSERT_EQ(2u, programDevice.keywordsAtDraws.size());
        for (const ShaderKeywordSet& atDraw : programDevice.keywordsAtDraws)
        {
            ShaderKeywordSet expected = original;
            expected.Enable(first);
            expected.Enable(second);
            if (c.builtin >= 0)
                expected.Enable(c.builtin);
            EXPECT_EQ(expected, atDraw);
        }
        // The whole set is compared, so a keyword left on and a keyword wrongly taken away would
        // both show.
        EXPECT_EQ(original, keywords);
    }
}

// A renderer of another kind than the mesh renderer draws through its render node: once per
// pass asked, from what the node draws (here the skinned copy of the mesh).
GameObject* g_ObjectToDestroy = nullptr;

// Destroys the whole object with its components, so the renderer disappears in the middle of the
// stream.
void DestroyObjectEvent(int)
{
    DestroyGameObjectHierarchy(*g_ObjectToDestroy);
    g_ObjectToDestroy = nullptr;
}

// The stream is draw, destroy, draw with the same payload both times. The entry names the renderer
// by instance ID, and the second draw must find it gone although the render nodes were set up when
// the execution started.
TEST_F(RenderingCommandBufferTests, ARendererDestroyedWhileTheStreamRunsDrawsNothingAfterwards)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    GameObject& gameObject = CreateGameObjectWithComponents("Doomed", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    RenderingCommandBuffer& buffer = NewBuffer("Doomed renderer");
    CommandBufferDrawEntry entry;
    entry.rendererInstanceID = renderer.GetInstanceID();
    const int32_t materialIndex = buffer.AddMaterial(material.GetInstanceID());
    entry.materialIndex = materialIndex;
    const int32_t drawEntry = buffer.AddDrawEntry(entry);
    // A DrawRenderer payload written by offset: material index at 0, sub-mesh at 4, pass at 6 and
    // draw entry at 8, 12 bytes altogether. It has no matrix, as the renderer's node brings its
    // own transform.
    uint8_t block[12] = {};
    const int16_t subMesh = 0, pass = 0;
    memcpy(block, &materialIndex, 4);
    memcpy(block + 4, &subMesh, 2);
    memcpy(block + 6, &pass, 2);
    memcpy(block + 8, &drawEntry, 4);
    buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
    const PluginEventBlock destroy {&DestroyObjectEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
    g_ObjectToDestroy = &gameObject;
    programDevice.draws.clear();
    buffer.Execute(context, 0);
    EXPECT_EQ(1u, programDevice.draws.size());
    buffer.CleanupAfterExecute();
}

// Compares the vertex stream of each draw with the renderer's skinned buffer, so a draw that used
// the mesh's own vertices would fail even with the right number of draws.
TEST_F(RenderingCommandBufferTests, DrawRendererOfASkinnedRendererDrawsItsSkinnedVerticesOncePerPass)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    GameObject& gameObject = CreateGameObjectWithComponents("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    // Pass -1 should give two draws on the two-pass shader and pass 1 a single one. The renderer
    // is the same in both rounds; the command buffer is new.
    for (const auto& [pass, draws] : {std::pair {-1, size_t(2)}, std::pair {1, size_t(1)}})
    {
        RenderingCommandBuffer& buffer = NewBuffer("Renderer");
        CommandBufferDrawEntry entry;
        entry.rendererInstanceID = renderer.GetInstanceID();
        const int32_t materialIndex = buffer.AddMaterial(material.GetInstanceID());
        entry.materialIndex = materialIndex;
        const int32_t drawEntry = buffer.AddDrawEntry(entry);
        uint8_t block[12] = {};
        const int16_t subMesh = 0;
        const int16_t passIndex = int16_t(pass);
        memcpy(block, &materialIndex, 4);
        memcpy(block + 4, &subMesh, 2);
        memcpy(block + 6, &passIndex, 2);
        memcpy(block + 8, &drawEntry, 4);
        buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
        programDevice.draws.clear();
        buffer.Execute(context, 0);
        // The draws are examined after the clean-up, which works because the device recorded them
        // and the skinned buffer is asked of the renderer.
        buffer.CleanupAfterExecute();
        ASSERT_EQ(draws, programDevice.draws.size()) << "pass " << pass;
        ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
        for (const RecordingMeshDevice::Draw& draw : programDevice.draws)
        {
            // Checked before the first stream is read, as the index below would be out of range on
            // an empty list.
            ASSERT_FALSE(draw.streams.empty());
            EXPECT_EQ(renderer.GetSkinnedBuffer(), draw.streams[0].buffer);
        }
    }
}
