#pragma once

#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ComputeBuffer;
class GfxDevice;
class GfxSyncObject;
class ShaderPropertySheet;
class Material;
class Mesh;
class Object;
struct SharedMaterialData;
class Renderer;
struct RenderNodeQueue;
struct CustomMeshGeometry;
class RenderTexture;
class Shader;
class Texture;
struct ShaderKeywordSet;

enum class RenderCommandType : uint32_t
{
    DrawRenderer = 0,
    DrawMesh = 1,
    DrawProcedural = 2,
    DrawProceduralIndirect = 3,
    DrawMeshInstanced = 4,
    DrawMeshInstancedIndirect = 5,
    SetComputeValueParam = 6,
    SetComputeTextureParam = 7,
    SetComputeBufferParam = 8,
    DispatchCompute = 9,
    CopyCounterValue = 10,
    SetRenderTarget = 11,
    SetRenderTargetMulti = 12,
    SetRandomWriteTargetTexture = 13,
    SetRandomWriteTargetBuffer = 14,
    ClearRandomWriteTargets = 15,
    SetViewport = 16,
    CopyTexture = 17,
    Blit = 18,
    ClearRenderTarget = 19,
    GetTemporaryRT = 20,
    ReleaseTemporaryRT = 21,
    SetGlobalFloat = 22,
    SetGlobalVector = 23,
    SetGlobalMatrix = 24,
    SetGlobalTexture = 25,
    SetGlobalBuffer = 26,
    SetGlobalFloatArray = 27,
    SetGlobalVectorArray = 28,
    SetGlobalMatrixArray = 29,
    SetShaderKeyword = 30,
    SetViewProjectionMatrices = 31,
    SetGlobalDepthBias = 32,
    SetShadowSamplingMode = 33,
    IssuePluginEvent = 34,
    MarkerA = 35,
    MarkerB = 36,
    GpuSyncA = 37,
    GpuSyncB = 38,
    GenerateMips = 39,
    IssuePluginEventAndData = 40,
    IssuePluginCustomBlit = 41,
    IssuePluginCustomTextureUpdate = 42,
};
// Kinds above this are unknown: the executor reports them and stops.
constexpr uint32_t kRenderCommandLast = 42;

// The built-in type of a target identifier: the active target (colour surface 0), a built-in
// slot (2 to 19; the camera target stands for the back buffer when empty), or, for any other
// value, by name.
enum BuiltinRenderTextureType : int32_t
{
    kBuiltinRenderTextureCurrentActive = 1,
    kBuiltinRenderTextureCameraTarget = 2,
    kBuiltinRenderTextureSlotCount = 20,
};

// A temporary render texture a command buffer holds under a property name.
struct TempRTPair
{
    int32_t nameID = -1;
    RenderTexture* texture = nullptr;
};

// A texture inside a command in table form: a table index, a built-in type (1 the active
// target, 2 to 19 the built-in slots, anything else by name) and a property name ID (-1 keeps
// the table's texture).
struct RenderTargetIdentifier
{
    int32_t index = 0;
    int32_t type = 0;
    int32_t nameID = -1;
};
static_assert(sizeof(RenderTargetIdentifier) == 12);

struct DrawMeshInstancedBlock
{
    int32_t material;
    int16_t subMesh;
    int16_t pass;
    // Required: its "zizav_ObjectToWorldArray" matrices give the instances.
    int32_t propertyBlock;
    int32_t drawEntry;
};
static_assert(sizeof(DrawMeshInstancedBlock) == 16);

// The blocks of the kinds that carry pointers. The stream is an in-memory layout, so pointers
// take the native size; fields follow each other without gaps (4-byte packing), and a reader
// copies a block out rather than pointing into the stream.
#pragma pack(push, 4)
struct DrawProceduralIndirectBlock
{
    float matrix[16];
    int32_t material;
    int32_t pass;
    int32_t topology;
    ComputeBuffer* arguments;
    uint32_t argumentsOffset;
    int32_t propertyBlock;
};
struct DrawMeshInstancedIndirectBlock
{
    int32_t material;
    int16_t subMesh;
    int16_t pass;
    ComputeBuffer* arguments;
    uint32_t argumentsOffset;
    int32_t propertyBlock;
    int32_t drawEntry;
};
struct SetComputeBufferParamBlock
{
    int32_t computeShaderID;
    int32_t kernel;
    int32_t name;
    ComputeBuffer* buffer;
};
struct DispatchComputeBlock
{
    int32_t computeShaderID;
    int32_t kernel;
    int32_t groupsX, groupsY, groupsZ;
    ComputeBuffer* arguments;
    uint32_t argumentsOffset;
};
struct CopyCounterValueBlock
{
    ComputeBuffer* source;
    ComputeBuffer* destination;
    uint32_t destinationOffset;
};
struct SetRandomWriteTargetBufferBlock
{
    int32_t slot;
    uint8_t keepCounter;
    uint8_t padding[3];
    ComputeBuffer* buffer;
};
struct PluginEventBlock
{
    void (*callback)(int);
    int32_t eventID;
};
struct GpuSyncBlock
{
    GfxSyncObject* syncObject;
    uint32_t value;
};
struct PluginEventAndDataBlock
{
    void (*callback)(int, void*);
    int32_t eventID;
    void* data;
};
// Instance form: built-in type, name ID, instance ID.
struct InstanceTargetIdentifierBlock
{
    int32_t type;
    int32_t nameID;
    int32_t instanceID;
};
struct PluginCustomBlitBlock
{
    void (*callback)(int, void*);
    uint32_t command;
    InstanceTargetIdentifierBlock source;
    InstanceTargetIdentifierBlock destination;
    uint32_t argument;
    uint32_t flags;
};
struct PluginCustomTextureUpdateBlock
{
    void (*callback)(int, void*);
    uint32_t textureID;
    uint32_t userData;
};
#pragma pack(pop)
static_assert(sizeof(DrawProceduralIndirectBlock) == 84 + sizeof(void*));
static_assert(sizeof(DrawMeshInstancedIndirectBlock) == 20 + sizeof(void*));
static_assert(sizeof(SetComputeBufferParamBlock) == 12 + sizeof(void*));
static_assert(sizeof(DispatchComputeBlock) == 24 + sizeof(void*));
static_assert(sizeof(CopyCounterValueBlock) == 4 + 2 * sizeof(void*));
static_assert(sizeof(SetRandomWriteTargetBufferBlock) == 8 + sizeof(void*));
static_assert(sizeof(PluginEventBlock) == 4 + sizeof(void*));
static_assert(sizeof(GpuSyncBlock) == 4 + sizeof(void*));
static_assert(sizeof(PluginEventAndDataBlock) == 4 + 2 * sizeof(void*));
static_assert(sizeof(PluginCustomBlitBlock) == 36 + sizeof(void*));
static_assert(sizeof(PluginCustomTextureUpdateBlock) == 8 + sizeof(void*));

struct CommandBufferDrawEntry
{
    int32_t rendererInstanceID = 0;
    int32_t meshInstanceID = 0;
    int32_t materialIndex = 0;
    uint32_t flags = 0; // bit 0: drawn instanced
};

// What an execution runs with: the global property sheet and keyword set of the pass, the
// flag that tells passes they run inside a command buffer, and the byte that is 1 while a
// light's events run.
struct CommandBufferPassContext
{
    ShaderPropertySheet* properties = nullptr;
    ShaderKeywordSet* keywords = nullptr;
    int commandBufferFlag = 0;
    uint8_t lightEvent = 0;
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
    static constexpr int kBuiltinTargetCount = kBuiltinRenderTextureSlotCount;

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
    void AppendCommand(RenderCommandType kind, const void* block, size_t size);
    int AddMaterial(int32_t materialInstanceID);
    int AddDrawEntry(const CommandBufferDrawEntry& entry);
    // Table entries for the textures commands name (instance ID 0: no texture).
    int AddSourceTexture(int32_t textureInstanceID);
    int AddRenderTarget(int32_t textureInstanceID);
    // A property block draws name by the index answered; the buffer holds one reference.
    int AddPropertyBlock(ShaderPropertySheet& block);
    int GetPropertyBlockCount() const { return static_cast<int>(m_PropertyBlocks.size()); }
    // A sync object a GPU sync command names; the buffer holds one reference until cleared.
    void AddSyncObject(GfxSyncObject& syncObject);
    int GetSyncObjectCount() const { return static_cast<int>(m_SyncObjects.size()); }

    void ClearCommands();
    bool IsCleared() const { return m_Cleared; }
    // Storage aligned to 64 bytes.
    using CommandStream = dynamic_array<uint8_t, 64>;
    const CommandStream& GetStream() const { return m_Stream; }
    const char* GetName() const { return m_Name.c_str(); }
    // The material data references an execution holds until CleanupAfterExecute.
    int GetHeldMaterialDataCount() const { return static_cast<int>(m_MaterialData.size()); }
    // Per execution: the render nodes of the draw entries (null before the first execution) and
    // each entry's node index in them, -1 for an entry that cannot be drawn.
    const RenderNodeQueue* GetEntryNodes() const { return m_EntryNodes.get(); }
    int GetEntryNodeIndex(int entry) const
    {
        return entry >= 0 && static_cast<size_t>(entry) < m_NodeIndices.size() ? m_NodeIndices[entry] : -1;
    }

    // Plays the stream against the device; the device state that commands change is put back
    // unless kKeepDeviceState is set. Queue kinds other than 3 are asynchronous compute. The
    // temporary textures go to the outside list when one is given, else to the buffer's own;
    // a camera target stands in for built-in slot 2.
    void Execute(CommandBufferPassContext& context, uint32_t flags, int queue = kGraphicsQueue, dynamic_array<TempRTPair>* outsidePairs = nullptr,
        Texture* cameraTarget = nullptr);
    void CleanupAfterExecute();

    // The first pair of the list in use with the name; null outside an execution (logged).
    TempRTPair* FindTempRTPair(int nameID);
    // Resolves a built-in type and name into the texture (in: the table's texture); false with
    // a warning when a built-in slot or a temporary is missing.
    bool ResolveRenderTarget(int type, int nameID, const char* purpose, Texture*& texture);
    // An identifier in instance form: the object of a non-zero instance ID, whatever it is;
    // otherwise the built-in type and name resolved as above (none on failure).
    Object* ResolveTextureIdentifier(int type, int nameID, int instanceID, const char* purpose);
    const dynamic_array<TempRTPair>& GetOwnTempRTs() const { return m_OwnTempRTs; }
    // Returns every pair's texture to the temporary pool and empties the list.
    static void ReleaseTempRTPairs(dynamic_array<TempRTPair>& pairs);

private:
    void ResolveTables(Texture* cameraTarget);
    void RunCommand(CommandBufferPassContext& context, GfxDevice& device, RenderCommandType kind, const uint8_t* block);
    // The resolved texture of a table index while it is alive; null otherwise.
    Texture* TableTexture(const dynamic_array<Texture*>& table, const dynamic_array<int32_t>& ids, int index) const;
    void SetRenderTarget(const uint8_t* block);
    void SetRenderTargetMulti(const uint8_t* block);
    void CopyTexture(const uint8_t* block);
    void Blit(CommandBufferPassContext& context, const uint8_t* block);
    void GetTemporaryRT(CommandBufferPassContext& context, const uint8_t* block);
    void ReleaseTemporaryRT(int nameID);
    void SetGlobalTexture(CommandBufferPassContext& context, const uint8_t* block);
    void SetShadowSamplingMode(const uint8_t* block);
    void SetRandomWriteTargetTexture(const uint8_t* block);
    void DrawProcedural(CommandBufferPassContext& context, const uint8_t* block);
    void DrawProceduralIndirect(CommandBufferPassContext& context, const uint8_t* block);
    void DrawMeshInstancedIndirect(CommandBufferPassContext& context, const uint8_t* block);
    void DrawMeshInstanced(CommandBufferPassContext& context, const uint8_t* block);
    void IssuePluginCustomBlit(const uint8_t* block);
    // The commands naming a compute shader by instance ID; one that is gone is stepped over.
    void RunComputeCommand(RenderCommandType kind, const uint8_t* block);
    void ReleaseSyncObjects();
    void DrawMaterialPasses(CommandBufferPassContext& context, int materialIndex, int passIndex, const char* kindName, int subMesh,
        const CommandBufferDrawEntry* entry, const float* matrix, int propertyBlock);
    // The resolved material of a table index while it is alive; null otherwise.
    Material* MaterialAt(int index) const;
    // The block of a command's index; null for -1 or an index the buffer does not hold.
    const ShaderPropertySheet* PropertyBlockAt(int index) const;
    // The command's material, when it has one and the pass is -1 (every pass) or one of its
    // passes (else the error is logged); [first, end) receives the passes to draw.
    Material* MaterialForPasses(int materialIndex, int passIndex, const char* kindName, int& first, int& end) const;
    // The geometry record of a mesh draw entry's node; null for an entry that cannot be drawn.
    const CustomMeshGeometry* DrawEntryGeometry(int drawEntry) const;
    // The draw entries become render nodes: a renderer's own node, or a mesh's geometry record
    // from the node pages; a slot left clear for an entry that cannot be drawn.
    void BuildEntryNodes();

    std::atomic<int32_t> m_RefCount;
    CommandStream m_Stream;
    dynamic_array<CommandBufferDrawEntry> m_DrawEntries;
    dynamic_array<int32_t> m_MaterialIDs;
    dynamic_array<Material*> m_Materials;
    // Per execution: one reference to each present material's shared data.
    dynamic_array<SharedMaterialData*> m_MaterialData;
    // Per execution, per material index: its shader (null without a material).
    dynamic_array<Shader*> m_MaterialShaders;
    dynamic_array<int32_t> m_NodeIndices;
    std::unique_ptr<RenderNodeQueue> m_EntryNodes;
    dynamic_array<int32_t> m_SourceTextureIDs;
    dynamic_array<Texture*> m_SourceTextures;
    dynamic_array<int32_t> m_RenderTargetIDs;
    dynamic_array<Texture*> m_RenderTargets;
    dynamic_array<ShaderPropertySheet*> m_PropertyBlocks;
    dynamic_array<GfxSyncObject*> m_SyncObjects;
    Texture* m_BuiltinTargets[kBuiltinTargetCount];
    dynamic_array<TempRTPair> m_OwnTempRTs;
    dynamic_array<TempRTPair>* m_ActiveTempRTs;
    // Per execution: whether commands changed the targets, and the shadow map whose sampling
    // mode and filter go back at the end.
    bool m_TargetsChanged;
    RenderTexture* m_ShadowMapToRestore;
    int m_ShadowMapFilterMode;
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
