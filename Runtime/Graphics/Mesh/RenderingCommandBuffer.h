#pragma once

#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ShaderPropertySheet;
class Material;
class Mesh;
class Renderer;
struct ShaderKeywordSet;

enum RenderCommandType : uint32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandSetViewport = 16,
    kRenderCommandBlit = 18,
    kRenderCommandClearRenderTarget = 19,
    kRenderCommandGetTemporaryRT = 20,
    kRenderCommandReleaseTemporaryRT = 21,
    kRenderCommandSetGlobalFloat = 22,
    kRenderCommandSetGlobalVector = 23,
    kRenderCommandSetGlobalMatrix = 24,
    kRenderCommandSetGlobalFloatArray = 27,
    kRenderCommandSetGlobalVectorArray = 28,
    kRenderCommandSetGlobalMatrixArray = 29,
    kRenderCommandSetShaderKeyword = 30,
    kRenderCommandSetViewProjectionMatrices = 31,
    kRenderCommandSetGlobalDepthBias = 32,
    kRenderCommandMarkerA = 35,
    kRenderCommandMarkerB = 36,
    kRenderCommandLast = 42,
};

struct CommandBufferDrawEntry
{
    int32_t rendererInstanceID = 0;
    int32_t meshInstanceID = 0;
    int32_t materialIndex = 0;
    uint32_t flags = 0; // bit 0: drawn instanced
};

// What an execution runs with: the global property sheet and keyword set of the pass, and the
// flag that tells passes they run inside a command buffer.
struct CommandBufferPassContext
{
    ShaderPropertySheet* properties = nullptr;
    ShaderKeywordSet* keywords = nullptr;
    int commandBufferFlag = 0;
};

// A named, reference-counted list of rendering commands in one byte stream, with the objects
// they name in tables beside it.
class RenderingCommandBuffer
{
public:
    // Execute flags.
    enum ExecuteFlags : uint32_t
    {
        kKeepDeviceState = 1,
    };
    static constexpr int kGraphicsQueue = 3;

    explicit RenderingCommandBuffer(const char* name);
    // A copy of the recorded content under the source's label; no per-execution state.
    RenderingCommandBuffer(const RenderingCommandBuffer& source);
    ~RenderingCommandBuffer();
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // The last reference destroys the buffer.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Recording: a kind word at a 4-byte position, then its block, padded to 4 bytes.
    void AppendCommand(uint32_t kind, const void* block, size_t size);
    int AddMaterial(int32_t materialInstanceID);
    int AddDrawEntry(const CommandBufferDrawEntry& entry);

    void ClearCommands();
    bool IsCleared() const { return m_Cleared; }
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }
    const char* GetName() const { return m_Name.c_str(); }

    // Plays the stream against the device; the device state that commands change is put back
    // unless kKeepDeviceState is set. Queue kinds other than 3 are asynchronous compute.
    void Execute(CommandBufferPassContext& context, uint32_t flags, int queue = kGraphicsQueue);
    void CleanupAfterExecute();

private:
    void ResolveTables();
    void DrawMaterialPasses(CommandBufferPassContext& context, int materialIndex, int passIndex, const char* kindName, int subMesh,
        const CommandBufferDrawEntry* entry, const float* matrix);

    std::atomic<int32_t> m_RefCount;
    dynamic_array<uint8_t> m_Stream;
    dynamic_array<CommandBufferDrawEntry> m_DrawEntries;
    dynamic_array<int32_t> m_MaterialIDs;
    dynamic_array<Material*> m_Materials;
    dynamic_array<int32_t> m_NodeIndices;
    bool m_Cleared;
    EngineString m_Name;
};

// Per event, the command buffers of a camera or light with one flag word each.
class RenderingEvents
{
public:
    explicit RenderingEvents(int eventCount);
    RenderingEvents(const RenderingEvents& source);
    ~RenderingEvents();
    RenderingEvents& operator=(const RenderingEvents&) = delete;

    // Holds one reference to the buffer.
    void AddCommandBuffer(int event, RenderingCommandBuffer& buffer, uint32_t flags);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    int GetCommandBufferCount() const;
    RenderingCommandBuffer* GetCommandBuffer(int event, int index) const { return m_Buffers[event][index]; }
    // Runs, in list order, the event's buffers whose flag word shares a bit with mask.
    void ExecuteCommandBuffers(int event, uint32_t mask, CommandBufferPassContext& context);
    void CleanupCommandBuffers();

private:
    std::vector<std::vector<RenderingCommandBuffer*>> m_Buffers;
    std::vector<std::vector<uint32_t>> m_Flags;
};
