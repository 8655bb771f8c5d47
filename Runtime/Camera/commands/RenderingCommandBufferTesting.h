/*
 * Turns commands into raw bytes and reads their effect back from a fake device. A test takes a
 * buffer from the fixture, fills a block and appends it with its kind and size; materials, draw
 * entries and property blocks go into side tables of the buffer, and the block carries their
 * indices. Execute then runs the stream against the pass context and the current device, the
 * recorder that SetUp installs. Draws and bindings land in the recorder's vectors, plug-in
 * callbacks write to one global list, and global properties and keywords land in the fixture
 * members the context points to.
 */
#pragma once

// What the command buffer tests share: the command blocks they write, the recording device that
// stands in a program for every program it is given, the fixture that makes materials, buffers and
// draws, and the plug-in callbacks that record what the buffers hand them.
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxSyncObject.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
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

namespace command_buffer_testing
{
// Material and drawEntry are indices handed out by AddMaterial and AddDrawEntry, so they are valid
// just for the buffer that gave them. A pass of -1 asks for every pass, a propertyBlock of -1 for
// none.
struct DrawMeshBlock
{
    float matrix[16];
    int32_t material;
    int16_t subMesh;
    int16_t pass;
    int32_t propertyBlock;
    int32_t drawEntry;
};
// The stream is plain bytes, so a changed layout has to stop the build before it shifts what the
// reader sees: 64 for the matrix, 4 for the material, 2 + 2 for sub-mesh and pass, 4 + 4 for the
// last two indices.
static_assert(sizeof(DrawMeshBlock) == 80);

// The two byte flags select what is applied, so a block can carry a matrix that stays unused. The
// padding is spelled out to fill the last four bytes: 64 + 64 + 1 + 1 + 2 = 132.
struct ViewProjectionBlock
{
    float projection[16];
    float view[16];
    uint8_t setProjection;
    uint8_t setView;
    uint8_t padding[2];
};
static_assert(sizeof(ViewProjectionBlock) == 132);

// The fields around the description take 4 + 4 + 1 + 3 = 12 bytes, so the assertion on 60 also
// pins RenderTextureDesc to 48.
struct TemporaryBlock
{
    int32_t name;
    RenderTextureDesc desc;
    int32_t filterMode;
    uint8_t stereo;
    uint8_t padding[3];
};
static_assert(sizeof(TemporaryBlock) == 60);

struct SetTargetBlock
{
    RenderTargetIdentifier target;
    int32_t mip, face, slice;
};
static_assert(sizeof(SetTargetBlock) == 24);

// Room for eight targets, split into parallel arrays instead of eight identifiers. The size is 4 +
// 3 * 32 for the arrays, 12 for the depth identifier and 12 for the last three integers.
struct SetTargetsBlock
{
    int32_t count;
    int32_t indices[8];
    int32_t types[8];
    int32_t names[8];
    RenderTargetIdentifier depth;
    int32_t mip, face, slice;
};
static_assert(sizeof(SetTargetsBlock) == 124);

// Here the pass is a full 32-bit value, unlike the 16 bits of DrawMeshBlock, and there is no draw
// entry because no mesh is involved: 64 + 6 * 4 = 88.
struct ProceduralBlock
{
    float matrix[16];
    int32_t material;
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t propertyBlock;
};
static_assert(sizeof(ProceduralBlock) == 88);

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
    // A draw call does not carry its matrix or transform type, so both are taken from the device
    // state in force when the draw arrives.
    struct ProceduralDraw
    {
        int topology, vertexCount, instanceCount;
        Matrix4x4f world;
        uint32_t transformType;
    };
    // The source is ignored; the result is a bare program with its type set. The recorder keeps no
    // pointer to it, so its lifetime is up to the caller.
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource&, CreateGpuProgramOutput&) override
    {
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        return program;
    }
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override
    {
        WatchKeywords();
        procedural.push_back(ProceduralDraw {topology, vertexCount, instanceCount, GetWorldMatrix(), worldType});
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override
    {
        // The type is kept for the draw records. The matrix must still go on to the base, because
        // GetWorldMatrix, which those records read, is not overridden here.
        worldType = transformType;
        RecordingMeshDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    void SetRandomWriteTargetTexture(int slot, TextureID texture) override { randomWrites.emplace_back(slot, texture.m_ID); }
    // A clear goes into the same list as slot -1 with texture 0, so its place among the bindings
    // stays visible.
    void ClearRandomWriteTargets() override { randomWrites.emplace_back(-1, 0u); }
    // The calls of the pointer-carrying commands, in order.
    void SetActiveQueue(int queue) override
    {
        calls.push_back("queue " + std::to_string(queue));
        // Passed on so that GetActiveQueue answers with the queue last set, which a test compares
        // after Execute.
        RecordingMeshDevice::SetActiveQueue(queue);
    }
    void DispatchComputeProgram(ComputeProgram*, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void GpuSyncA(GfxSyncObject* sync, uint32_t value) override { syncs.emplace_back(sync, value); }
    // Both sync calls share one list, so 1000 is added to tell this one apart: a value of 4 is
    // recorded as 1004. That works while GpuSyncA is given values below 1000.
    void GpuSyncB(GfxSyncObject* sync, uint32_t value) override { syncs.emplace_back(sync, value + 1000); }
    // The text names a buffer by its size, so buffers used in one test need different sizes to be
    // told apart.
    void SetBufferCounterValue(GfxBuffer* buffer, uint32_t value) override
    {
        calls.push_back("counter " + std::to_string(buffer->GetSize()) + " = " + std::to_string(value));
    }
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t offset) override
    {
        calls.push_back("copy count " + std::to_string(source->GetSize()) + " -> " + std::to_string(destination->GetSize()) + " at " + std::to_string(offset));
    }
    void SetRandomWriteTargetBuffer(int slot, ComputeBufferID buffer) override
    {
        calls.push_back("rw buffer " + std::to_string(slot) + " = " + std::to_string(buffer.m_ID));
    }
    // Element (1, 3) is the y translation of the world matrix. It is cut to an int, so 4.0 is
    // written as "y 4" and a fraction would be lost.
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
        // Tested at the moment of the draw, because the command takes the keyword away again
        // afterwards. With no watched set the suffix is left out whatever the keywords are.
        const bool keyword = watchedKeywords != nullptr && watchedKeywords->IsEnabled(27);
        calls.push_back(std::string("mesh indirect ") + (indexBuffer != nullptr && streamCount > 0 ? "with buffers " : "without buffers ") +
                        std::to_string(arguments.m_ID) + " at " + std::to_string(offset) + (keyword ? " PROCEDURAL_INSTANCING_ON" : ""));
    }
    void CopyTexture(TextureID source, TextureID destination) override
    {
        calls.push_back("copy " + std::to_string(source.m_ID) + " -> " + std::to_string(destination.m_ID));
    }
    void CopyTextureRegion(TextureID source, int, int, int, int x, int y, int width, int height, TextureID destination, int, int, int, int dx,
        int dy) override
    {
        calls.push_back("copy region " + std::to_string(source.m_ID) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height) + " -> " + std::to_string(destination.m_ID) + " " + std::to_string(dx) + "," + std::to_string(dy));
    }
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params) override
    {
        calls.push_back("texture update " + std::to_string(params.textureID) + " user " + std::to_string(params.userData) +
                        (params.data == nullptr ? " no data" : " data"));
        // The text above is made first, so it shows the parameters as the command sent them. Event
        // number 7 takes RecordPluginCallback down the branch that leaves the data unread.
        callback(7, &params);
    }

    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
        int rangeCount, VertexDeclaration* declaration, uint32_t channels, int instances) override
    {
        WatchKeywords();
        // One type per call, so drawTypes lines up with the sequence of DrawBuffers calls.
        drawTypes.push_back(worldType);
        RecordingMeshDevice::DrawBuffers(indexBuffer, indexSize, streams, streamCount, ranges, rangeCount, declaration, channels, instances);
    }
    // The pass context's keywords at each draw.
    void WatchKeywords()
    {
        // Stores a copy of the whole set: commands put the keywords back after drawing, so a
        // pointer would show just the final state.
        if (watchedKeywords != nullptr)
            keywordsAtDraws.push_back(*watchedKeywords);
    }

    // Many kinds of call share this list, so one comparison checks both their arguments and their
    // order.
    std::vector<std::string> calls;
    std::vector<std::pair<GfxSyncObject*, uint32_t>> syncs;
    // Borrowed, and must stay alive while draws run. Null turns the keyword recording off.
    const ShaderKeywordSet* watchedKeywords = nullptr;
    std::vector<ShaderKeywordSet> keywordsAtDraws;
    std::vector<ProceduralDraw> procedural;
    uint32_t worldType = 0;
    // The world transform type at each mesh draw.
    std::vector<uint32_t> drawTypes;
    std::vector<std::pair<int, uint32_t>> randomWrites;
};

// What the plug-in events and callbacks were handed, in order.
inline std::vector<std::string> g_PluginCalls;

// A plug-in callback is a bare function pointer and cannot carry an object, which is why results
// go to a global list. The list outlives a test, so a test that reads it has to clear it first.
inline void RecordPluginEvent(int eventID)
{
    g_PluginCalls.push_back("event " + std::to_string(eventID));
}
// The int is read when the event runs, not when the command is appended, so it must still be alive
// during Execute.
inline void RecordPluginEventAndData(int eventID, void* data)
{
    g_PluginCalls.push_back("event " + std::to_string(eventID) + " data " + std::to_string(*static_cast<int*>(data)));
}
inline void RecordPluginCallback(int eventID, void* data)
{
    // The event number decides how data is read: 6 means blit parameters, and for other numbers
    // the pointer is not touched.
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
using namespace command_buffer_testing;

// Googletest makes a new fixture for each test, so the recorder's lists start empty; a test that
// loops over cases clears them itself.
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
        MeshTests::SetUp();
        // Installed before a test creates its shaders, so their programs come from
        // CreateGpuProgram above.
        SetGfxDevice(&programDevice);
        BuildBuiltinParamNameTables();
        InitShaderKeywords();
        ShaderLab::InitShaderTags();
        GetGraphicsCaps().gles.programKinds[0] = 4;
        GetGraphicsCaps().gles.programKindCount = 1;
        // A message that is logged once stays silent afterwards, so an error already caused by an
        // earlier test would otherwise be missed.
        ClearLogOnce();
        // The context just points at these members, so tests read what the commands set straight
        // from properties and keywords.
        context.properties = &properties;
        context.keywords = &keywords;
    }
    void TearDown() override
    {
        MeshTests::TearDown();
        Shader::Cleanup();
        // Also undoes the shaderCaps bits that single tests add.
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
        // The parsed form is filled by hand, so the loading steps are called by hand too, before
        // SetShader, so that the material finds a shader with both passes.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        Material* material = CreateObjectOfType<Material>();
        material->SetShader(shader);
        return *material;
    }

    RenderingCommandBuffer& NewBuffer(const char* name)
    {
        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(name);
        // A new buffer has a reference count of 1, owned by this entry. The deleter releases
        // instead of deleting, so an event list that still holds the buffer keeps it alive.
        buffers.emplace_back(buffer, [](RenderingCommandBuffer* b) { b->Release(); });
        return *buffer;
    }

    void AppendDrawMesh(RenderingCommandBuffer& buffer, Mesh& mesh, Material& material, int pass, const Vector3f& position)
    {
        Matrix4x4f m;
        m.SetTranslate(position);
        AppendDrawMesh(buffer, mesh, material, pass, m);
    }
    void AppendDrawMesh(RenderingCommandBuffer& buffer, Mesh& mesh, Material& material, int pass, const Matrix4x4f& m)
    {
        DrawMeshBlock block {};
        memcpy(block.matrix, m.m_Data, sizeof(block.matrix));
        block.material = buffer.AddMaterial(material.GetInstanceID());
        block.pass = static_cast<int16_t>(pass);
        block.propertyBlock = -1;
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = block.material;
        // The block has no mesh ID; this entry is what ties the command to its mesh, so it must be
        // added before the block is appended.
        block.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMesh, &block, sizeof(block));
    }

    void AppendTemporary(RenderingCommandBuffer& buffer, int name, int size)
    {
        TemporaryBlock block {};
        block.name = name;
        block.desc.width = block.desc.height = size;
        block.desc.depthFormat = 0;
        block.filterMode = 0;
        buffer.AppendCommand(RenderCommandType::GetTemporaryRT, &block, sizeof(block));
    }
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
    // Declared last and so destroyed first: the buffers drop what they hold while the device and
    // the sheet above still exist. This happens after TearDown.
    std::vector<std::unique_ptr<RenderingCommandBuffer, void (*)(RenderingCommandBuffer*)>> buffers;
};
