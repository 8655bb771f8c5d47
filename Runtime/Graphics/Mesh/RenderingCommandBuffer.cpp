/*
 * Records rendering commands as a byte stream and plays them back on the graphics device. A
 * command is a 4-byte kind word followed by its block, starting on a multiple of 4; draws refer by
 * index to side tables that hold instance IDs. Execute turns those IDs into objects, walks the
 * stream, runs the kinds it handles, steps over the others and puts the saved device state back.
 * RenderingEvents keeps a list of such buffers for each event, with flags in a parallel list and
 * one reference held per entry.
 */
#include "Runtime/Graphics/Mesh/RenderingCommandBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

namespace
{
// One past the last kind in the size table below, so a message shows that no command came before.
constexpr uint32_t kPreviousCommandNone = 43;
// Marks a kind whose size BlockSize works out from a count inside the block.
constexpr int kVariableBlock = -1;

// Bytes after the kind word, by kind; the array kinds carry their own counts.
constexpr int kBlockSizes[kRenderCommandLast + 1] = {12, 80, 88, 88, 16, 24, kVariableBlock, 24, 16, 28, 12, 24, 124, 16, 12, 0, 16, 68, 48, 28, 60,
    4, 8, 20, 68, 16, 8, kVariableBlock, kVariableBlock, kVariableBlock, 8, 132, 8, 16, 8, 4, 4, 8, 8, 4, 12, 40, 12};

const char* const kDrawKindNames[6] = {"DrawRenderer", "DrawMesh", "DrawProcedural", "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};

// Kinds an asynchronous compute queue may run.
bool IsAsyncComputeCommand(uint32_t kind)
{
    switch (kind)
    {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 17:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38: return true;
    default: return false;
    }
}

// 5 becomes 8, and 8 stays 8.
size_t AlignUp4(size_t position)
{
    return (position + 3) & ~size_t(3);
}

// Copies the bytes, so T needs no particular alignment in the stream. It checks no bounds: the
// caller must have the block's size from BlockSize first.
template<class T>
T ReadAt(const uint8_t* block, size_t offset)
{
    T value;
    memcpy(&value, block + offset, sizeof(T));
    return value;
}

// The block size of the command at block, or -1 when it does not fit in the bytes left.
int64_t BlockSize(uint32_t kind, const uint8_t* block, size_t left)
{
    // kind indexes the table unchecked, so Execute rejects kinds past the last one before it calls
    // this.
    int64_t size = kBlockSizes[kind];
    if (size == kVariableBlock)
    {
        const size_t header = kind == 6 ? 12 : 8;
        // The count lies inside the header, so the header must fit before the count is read.
        if (left < header)
            return -1;
        const uint32_t count = ReadAt<uint32_t>(block, kind == 6 ? 8 : 4);
        // Bytes per element: kind 28 with a count of 3 takes 8 + 3 * 16 = 56 bytes.
        const int64_t element = kind == 6 ? 1 : kind == 27 ? 4
                                            : kind == 28   ? 16
                                                           : 64;
        // In 64 bits even the largest 32-bit count times 64 can't overflow, so a huge count ends
        // up as -1 and not as a small size.
        size = static_cast<int64_t>(header) + element * count;
    }
    return static_cast<uint64_t>(size) <= left ? size : -1;
}

Matrix4x4f ReadMatrix(const uint8_t* block)
{
    Matrix4x4f m;
    memcpy(m.m_Data, block, sizeof(m.m_Data));
    return m;
}
}

// The count starts at 1: the creator holds the first reference and gives it up with Release.
RenderingCommandBuffer::RenderingCommandBuffer(const char* name)
    : m_RefCount(1)
    , m_Stream(kMemRenderer)
    , m_DrawEntries(kMemRenderer)
    , m_MaterialIDs(kMemRenderer)
    , m_Materials(kMemRenderer)
    , m_NodeIndices(kMemRenderer)
    , m_Cleared(false)
    , m_Name(name)
{
}

// The copy has a reference count of its own. The resolved materials and node indices start empty,
// as ResolveTables makes them anew from the copied IDs and entries on each Execute.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& source)
    : m_RefCount(1)
    , m_Stream(source.m_Stream)
    , m_DrawEntries(source.m_DrawEntries)
    , m_MaterialIDs(source.m_MaterialIDs)
    , m_Materials(kMemRenderer)
    , m_NodeIndices(kMemRenderer)
    , m_Cleared(source.m_Cleared)
    , m_Name(source.m_Name)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ClearCommands();
}

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference. A caller must not touch the buffer after its own Release.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        RenderingCommandBuffer* self = this;
        ZIZAV_DELETE(self, kMemRenderer);
    }
}

// The size must match what BlockSize gives for this kind, because Execute steps by that and not by
// a stored length. A 5-byte block in an empty stream takes 4 + 8 = 12 bytes, with the padding
// zeroed.
void RenderingCommandBuffer::AppendCommand(uint32_t kind, const void* block, size_t size)
{
    size_t at = AlignUp4(m_Stream.size());
    m_Stream.resize(at + 4 + AlignUp4(size), 0);
    // data() is taken after the resize, which may have moved the storage.
    memcpy(m_Stream.data() + at, &kind, 4);
    if (size != 0)
        memcpy(m_Stream.data() + at + 4, block, size);
    m_Cleared = false;
}

// Returns the index to put into a draw's block. The same ID added twice gets two slots, and an
// index holds until ClearCommands.
int RenderingCommandBuffer::AddMaterial(int32_t materialInstanceID)
{
    m_MaterialIDs.push_back(materialInstanceID);
    return static_cast<int>(m_MaterialIDs.size()) - 1;
}

// Returns the index that a draw block carries; Execute looks it up in m_NodeIndices before it uses
// the entry.
int RenderingCommandBuffer::AddDrawEntry(const CommandBufferDrawEntry& entry)
{
    m_DrawEntries.push_back(entry);
    return static_cast<int>(m_DrawEntries.size()) - 1;
}

// The index tables go together with the stream, since the indices in the stream mean nothing
// without them. m_Cleared stays true until the next AppendCommand.
void RenderingCommandBuffer::ClearCommands()
{
    m_Stream.clear();
    m_DrawEntries.clear();
    m_MaterialIDs.clear();
    m_Materials.clear();
    m_Cleared = true;
}

// Drops only the per-run node indices; the stream and its tables stay, so the buffer can be
// executed again.
void RenderingCommandBuffer::CleanupAfterExecute()
{
    m_NodeIndices.clear();
}

// Runs at the start of each Execute, so the pointers are looked up anew for every run and an ID
// that now gives null only drops its draws.
void RenderingCommandBuffer::ResolveTables()
{
    m_Materials.resize(m_MaterialIDs.size());
    for (size_t i = 0; i < m_MaterialIDs.size(); ++i)
        m_Materials[i] = PPtr<Material>::FromInstanceID(m_MaterialIDs[i]);
    // An entry is drawable with its material and a renderer or a mesh.
    m_NodeIndices.resize(m_DrawEntries.size());
    for (size_t i = 0; i < m_DrawEntries.size(); ++i)
    {
        const CommandBufferDrawEntry& entry = m_DrawEntries[i];
        const bool material = entry.materialIndex >= 0 && static_cast<size_t>(entry.materialIndex) < m_Materials.size() &&
                              m_Materials[entry.materialIndex] != nullptr;
        const Renderer* renderer = PPtr<Renderer>::FromInstanceID(entry.rendererInstanceID);
        const Mesh* mesh = PPtr<Mesh>::FromInstanceID(entry.meshInstanceID);
        const bool drawable = renderer != nullptr || mesh != nullptr;
        // An entry holds its own index when it can be drawn and -1 when it can't; the draw
        // commands skip on -1.
        m_NodeIndices[i] = material && drawable ? static_cast<int32_t>(i) : -1;
    }
}

// A null matrix draws the entry's renderer with its own transform; otherwise the entry's mesh is
// drawn with the 16 floats as its world matrix. passIndex -1 stands for all passes of the
// material.
void RenderingCommandBuffer::DrawMaterialPasses(CommandBufferPassContext& context, int materialIndex, int passIndex, const char* kindName, int subMesh,
    const CommandBufferDrawEntry* entry, const float* matrix)
{
    // Checked again here because the index comes from the command's block, while ResolveTables
    // looked at the one in the draw entry.
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_Materials.size() || m_Materials[materialIndex] == nullptr)
        return;
    Material& material = *m_Materials[materialIndex];
    const int passes = material.GetPassCount();
    // With 3 passes, -1 to 2 are accepted; any other index is logged and draws nothing.
    if (passIndex != -1 && (passIndex < 0 || passIndex >= passes))
    {
        LogOnce(Format("RenderingCommandBuffer: invalid pass index %i in %s", passIndex, kindName).c_str(), kLogModeError, 0);
        return;
    }
    if (entry == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Renderer* renderer = PPtr<Renderer>::FromInstanceID(entry->rendererInstanceID);
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(entry->meshInstanceID);
    (void)context;
    // For -1 and 3 passes this runs 0, 1, 2; for pass 2 it runs from 2 to below 3, so once.
    for (int pass = passIndex == -1 ? 0 : passIndex; pass < (passIndex == -1 ? passes : passIndex + 1); ++pass)
    {
        const int channels = material.SetPass(pass);
        // A negative result skips just this pass; otherwise the value is the mask of vertex
        // channels the draw wants.
        if (channels < 0)
            continue;
        if (matrix == nullptr)
        {
            // A renderer's own draw, with its world matrix.
            if (MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
                meshRenderer->DrawSubset(device, subMesh, static_cast<uint32_t>(channels));
            else if (renderer != nullptr)
                renderer->DrawForwardRun(device, material, &renderer, 1);
            continue;
        }
        if (mesh == nullptr)
            continue;
        // Uploading comes before the shared data and buffers are acquired, so that the draw uses
        // the mesh's current contents.
        if (mesh->IsDirty())
            mesh->UploadIfDirty();
        CustomMeshGeometry geometry;
        geometry.sharedData = mesh->AcquireSharedMeshData();
        geometry.buffers = mesh->AcquireMeshBuffers();
        MeshDrawBinding binding;
        MeshDrawRange range;
        if (MeshBuffers::GetSubMeshDrawRange(geometry, static_cast<uint32_t>(channels), subMesh, binding, range, false) != 0 && range.indexCount != 0)
        {
            Matrix4x4f world;
            memcpy(world.m_Data, matrix, sizeof(world.m_Data));
            device.SetWorldMatrix(world);
            DrawMeshRange(device, binding, range, static_cast<uint32_t>(channels));
        }
        // Gives back the references acquired above, also when there was nothing to draw. An early
        // continue placed between the two would leak them.
        geometry.Release();
    }
}

// Does nothing for an empty stream or without a device. A broken command ends the walk but not the
// method, so the state is still restored after it.
void RenderingCommandBuffer::Execute(CommandBufferPassContext& context, uint32_t flags, int queue)
{
    if (m_Stream.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    ResolveTables();

    // The state commands may change, put back at the end.
    float savedBias = 0.0f, savedSlopeBias = 0.0f;
    device.GetGlobalDepthBias(savedBias, savedSlopeBias);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const int savedFlag = context.commandBufferFlag;
    // Set for the duration of the run and put back with the device state.
    context.commandBufferFlag = 1;

    uint32_t previous = kPreviousCommandNone;
    size_t at = 0;
    const uint8_t* stream = m_Stream.data();
    // Needs a whole kind word after rounding up. After the 5-byte block of the earlier example, at
    // is 9 and rounds to 12, the end of the stream.
    while (AlignUp4(at) + 4 <= m_Stream.size())
    {
        at = AlignUp4(at);
        const uint32_t kind = ReadAt<uint32_t>(stream, at);
        // Must come before BlockSize, which indexes its table by kind. Without a known size the
        // next command can't be found, so the walk stops.
        if (kind > kRenderCommandLast)
        {
            LogOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", static_cast<int>(kind), static_cast<int>(previous), GetName())
                        .c_str(),
                kLogModeError, 0);
            break;
        }
        const uint8_t* block = stream + at + 4;
        const int64_t size = BlockSize(kind, block, m_Stream.size() - at - 4);
        if (size < 0)
        {
            // A block cut short by the end of the stream is not read.
            LogOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", static_cast<int>(kind), static_cast<int>(previous), GetName())
                        .c_str(),
                kLogModeError, 0);
            break;
        }
        switch (kind)
        {
        case kRenderCommandDrawRenderer:
        {
            // 12 bytes: the material index, sub-mesh and pass as 16-bit numbers, then the draw
            // entry. A pass of -1 survives because the read is signed.
            const int32_t material = ReadAt<int32_t>(block, 0);
            const int16_t subMesh = ReadAt<int16_t>(block, 4);
            const int16_t pass = ReadAt<int16_t>(block, 6);
            const int32_t entry = ReadAt<int32_t>(block, 8);
            if (entry >= 0 && static_cast<size_t>(entry) < m_NodeIndices.size() && m_NodeIndices[entry] != -1)
                DrawMaterialPasses(context, material, pass, kDrawKindNames[0], subMesh, &m_DrawEntries[entry], nullptr);
            break;
        }
        case kRenderCommandDrawMesh:
        {
            // The matrix fills the first 64 bytes and the indices follow it. Bytes 72 to 75 are
            // not read.
            const int32_t material = ReadAt<int32_t>(block, 64);
            const int16_t subMesh = ReadAt<int16_t>(block, 68);
            const int16_t pass = ReadAt<int16_t>(block, 70);
            const int32_t entry = ReadAt<int32_t>(block, 76);
            float matrix[16];
            memcpy(matrix, block, sizeof(matrix));
            if (entry >= 0 && static_cast<size_t>(entry) < m_NodeIndices.size() && m_NodeIndices[entry] != -1)
                DrawMaterialPasses(context, material, pass, kDrawKindNames[1], subMesh, &m_DrawEntries[entry], matrix);
            break;
        }
        case kRenderCommandSetViewport:
            device.SetViewport(RectInt {ReadAt<int32_t>(block, 0), ReadAt<int32_t>(block, 4), ReadAt<int32_t>(block, 8), ReadAt<int32_t>(block, 12)});
            break;
        case kRenderCommandClearRenderTarget:
        {
            const ColorRGBAf color(ReadAt<float>(block, 0), ReadAt<float>(block, 4), ReadAt<float>(block, 8), ReadAt<float>(block, 12));
            device.Clear(ReadAt<uint32_t>(block, 16), color, ReadAt<float>(block, 20), ReadAt<int32_t>(block, 24));
            break;
        }
        case kRenderCommandSetGlobalFloat:
            // The block is the property's ID and then its values; without a property sheet in the
            // context the command has no effect.
            if (context.properties != nullptr)
                context.properties->SetFloats(ReadAt<int32_t>(block, 0), reinterpret_cast<const float*>(block + 4), 1);
            break;
        case kRenderCommandSetGlobalVector:
        case kRenderCommandSetGlobalMatrix:
            if (context.properties != nullptr)
                context.properties->SetFloats(ReadAt<int32_t>(block, 0), reinterpret_cast<const float*>(block + 4), kind == kRenderCommandSetGlobalVector ? 4 : 16);
            break;
        case kRenderCommandSetGlobalFloatArray:
        case kRenderCommandSetGlobalVectorArray:
        case kRenderCommandSetGlobalMatrixArray:
            if (context.properties != nullptr)
            {
                // Floats per element, so 3 vectors pass 12 floats. The values start at byte 8,
                // after the ID and the count.
                const int per = kind == kRenderCommandSetGlobalFloatArray ? 1 : kind == kRenderCommandSetGlobalVectorArray ? 4
                                                                                                                           : 16;
                context.properties->SetFloats(ReadAt<int32_t>(block, 0), reinterpret_cast<const float*>(block + 8), per * ReadAt<int32_t>(block, 4));
            }
            break;
        case kRenderCommandSetShaderKeyword:
            if (context.keywords != nullptr)
            {
                const uint32_t index = ReadAt<uint32_t>(block, 0);
                // The words hold 8 bits per byte, one for each keyword; an index past them is
                // ignored instead of writing outside the array.
                if (index < sizeof(context.keywords->words) * 8)
                {
                    if (block[4] != 0)
                        context.keywords->Enable(static_cast<int>(index));
                    else
                        context.keywords->Disable(static_cast<int>(index));
                }
            }
            break;
        case kRenderCommandSetViewProjectionMatrices:
        {
            // The projection is at byte 0, the view at byte 64, and the two flags behind them
            // choose which are applied. A projection set alone is followed by an explicit update
            // of the combined matrix.
            const bool setProjection = block[128] != 0;
            const bool setView = block[129] != 0;
            if (setProjection)
            {
                device.SetProjectionMatrix(ReadMatrix(block));
                if (setView)
                    device.SetViewMatrix(ReadMatrix(block + 64));
                else
                    device.UpdateViewProjectionMatrix();
            }
            else if (setView)
                device.SetViewMatrix(ReadMatrix(block + 64));
            break;
        }
        case kRenderCommandSetGlobalDepthBias: device.SetGlobalDepthBias(ReadAt<float>(block, 0), ReadAt<float>(block, 4)); break;
        default:
            // Markers do nothing; render targets, temporaries, blits, compute and plugin events
            // wait for their services and are stepped over.
            break;
        }
        // Only reports: the command has already been handled above, and the walk goes on.
        if (queue != kGraphicsQueue && !IsAsyncComputeCommand(kind))
            LogOnce(Format("Command buffer %s contains at least one command (command type: %d) that is not suitable to be executed in async compute: (previous command: %d)",
                        GetName(), static_cast<int>(kind), static_cast<int>(previous))
                        .c_str(),
                kLogModeError, 0);
        // Kept for the messages only.
        previous = kind;
        at += 4 + static_cast<size_t>(size);
    }

    // With this flag the matrices, the depth bias and the context's flag stay as the commands left
    // them.
    if ((flags & kKeepDeviceState) != 0)
        return;
    context.commandBufferFlag = savedFlag;
    // Only the depth bias and the three matrices are restored on the device; the viewport, shader
    // properties and keywords set by commands remain. The projection goes before the view, in the
    // order the matrix command uses.
    device.SetGlobalDepthBias(savedBias, savedSlopeBias);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Makes one empty list per event. The number of events is fixed from here on, and the methods
// index by event without a check, so callers must pass 0 to eventCount - 1.
RenderingEvents::RenderingEvents(int eventCount)
    : m_Buffers(static_cast<size_t>(eventCount))
    , m_Flags(static_cast<size_t>(eventCount))
{
}

// Copies each command buffer instead of sharing it, so later recording into the source's buffers
// doesn't reach this object. A buffer listed twice becomes two separate copies.
RenderingEvents::RenderingEvents(const RenderingEvents& source)
    : m_Buffers(source.m_Buffers.size())
    , m_Flags(source.m_Flags)
{
    for (size_t e = 0; e < source.m_Buffers.size(); ++e)
        for (RenderingCommandBuffer* buffer : source.m_Buffers[e])
            m_Buffers[e].push_back(ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer));
}

RenderingEvents::~RenderingEvents()
{
    RemoveAllCommandBuffers();
}

// Both lists grow together, as a buffer and its flags are matched by position. Adding the same
// buffer twice takes two references and runs it twice.
void RenderingEvents::AddCommandBuffer(int event, RenderingCommandBuffer& buffer, uint32_t flags)
{
    buffer.AddRef();
    m_Buffers[event].push_back(&buffer);
    m_Flags[event].push_back(flags);
}

void RenderingEvents::RemoveCommandBuffers(int event)
{
    // Gives back the one reference that each entry holds; a buffer still referenced elsewhere
    // lives on.
    for (RenderingCommandBuffer* buffer : m_Buffers[event])
        buffer->Release();
    m_Buffers[event].clear();
    m_Flags[event].clear();
}

void RenderingEvents::RemoveAllCommandBuffers()
{
    for (size_t e = 0; e < m_Buffers.size(); ++e)
        RemoveCommandBuffers(static_cast<int>(e));
}

int RenderingEvents::GetCommandBufferCount() const
{
    size_t count = 0;
    for (const auto& list : m_Buffers)
        count += list.size();
    return static_cast<int>(count);
}

// Runs the event's buffers in the order they were added, each if it shares a bit with mask: flags
// 1 run under mask 3 but not under mask 2, and flags 0 don't run at all. The 0 passed to Execute
// makes each buffer restore the device state before the next one starts.
void RenderingEvents::ExecuteCommandBuffers(int event, uint32_t mask, CommandBufferPassContext& context)
{
    for (size_t i = 0; i < m_Buffers[event].size(); ++i)
        if ((m_Flags[event][i] & mask) != 0)
            m_Buffers[event][i]->Execute(context, 0, RenderingCommandBuffer::kGraphicsQueue);
}

// A buffer listed under several events is cleaned up several times, which does no harm as the
// later calls clear an empty array.
void RenderingEvents::CleanupCommandBuffers()
{
    for (auto& list : m_Buffers)
        for (RenderingCommandBuffer* buffer : list)
            buffer->CleanupAfterExecute();
}
