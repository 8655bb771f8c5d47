#pragma once

#include "Runtime/Graphics/Mesh/VertexData.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

class GfxBuffer;
class VertexDeclaration;
struct GfxBufferDesc;

// Declarations of one format by 64-bit key: lock-free lookups; inserts take the mutex and go
// into a complete copy that replaces the table (the old table is freed at the end of the frame,
// so readers still searching it stay valid).
class GfxDoubleCache
{
public:
    using Builder = VertexDeclaration* (*)(void* context, uint64_t key);

    GfxDoubleCache();
    ~GfxDoubleCache();
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    VertexDeclaration* Find(uint64_t key) const;
    VertexDeclaration* FindOrInsert(uint64_t key, Builder build, void* context);
    void Clear();
    size_t GetCount() const;
    size_t GetBucketCount() const;

    static uint32_t Hash(uint64_t key);

private:
    struct Table;
    std::atomic<Table*> m_Table;
    std::mutex m_Mutex;
};

// One shared record per distinct channel layout: hands out cached device declarations for the
// channels a draw wants.
class MeshVertexFormat
{
public:
    MeshVertexFormat(int id, const ChannelLayout& layout, bool realDevice);

    // The declaration for the wanted channels, with the second format's channels in further
    // streams when given.
    VertexDeclaration* GetVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag = 0);
    // The key of the declaration cache.
    uint64_t MakeKey(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag) const;
    // The 32-byte layout a declaration is made from (streams of the second format shifted).
    ChannelLayout BuildDeclarationLayout(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag) const;

    int GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const ChannelLayout& GetLayout() const { return m_Layout; }
    const GfxDoubleCache& GetCache() const { return m_Cache; }
    GfxDoubleCache& GetCache() { return m_Cache; }

private:
    static VertexDeclaration* BuildDeclaration(void* context, uint64_t key);

    int m_ID;
    uint32_t m_AvailableChannels;
    ChannelLayout m_Layout;
    GfxDoubleCache m_Cache;
    bool m_RealDevice;
    // The arguments of the declaration being built (under the cache's mutex).
    uint32_t m_BuildChannels = 0;
    const MeshVertexFormat* m_BuildSecond = nullptr;
    uint32_t m_BuildExtra = 0;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    MeshVertexFormat* GetMeshVertexFormat(const ChannelLayout& layout);
    size_t GetFormatCount() const { return m_Formats.size(); }
    void ClearDeclarationCaches();

private:
    std::map<ChannelLayout, MeshVertexFormat*> m_Formats;
    int m_NextID = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
// Forgets every cached declaration: they belong to the device, which is going away.
void ReleaseMeshVertexFormatDeclarations();

// A fixed layout that code registers at static initialisation; its format is resolved when
// graphics starts and cleared when it stops.
class StaticVertexFormat
{
public:
    explicit StaticVertexFormat(uint32_t channelMask);
    ~StaticVertexFormat();
    StaticVertexFormat(const StaticVertexFormat&) = delete;
    StaticVertexFormat& operator=(const StaticVertexFormat&) = delete;

    MeshVertexFormat* GetVertexFormat() const { return m_Format; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }

private:
    friend void InitializeStaticVertexFormats();
    friend void ReleaseStaticVertexFormats();
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
    StaticVertexFormat* m_Next = nullptr;
};

void InitializeStaticVertexFormats();
void ReleaseStaticVertexFormats();
// The normal-only stream of skinned motion vectors.
StaticVertexFormat& GetNormalOnlyVertexFormat();

// The default per-channel layout of a channel mask: one stream, default formats.
ChannelLayout BuildDefaultChannelLayout(uint32_t channelMask);

struct MeshVertexStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// What one draw binds: index buffer, up to four vertex streams, the declaration.
struct MeshDrawBinding
{
    GfxBuffer* indexBuffer = nullptr;
    int streamCount = 0;
    MeshVertexStream streams[kMaxVertexStreams];
    VertexDeclaration* declaration = nullptr;
};

struct MeshDrawRange
{
    int topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reserved[2] = {};
};

struct MeshSharedData;
struct MeshBuffers;
struct InstancedDrawDescription;

// The per-render-node record: the geometry and buffers of the mesh and of an optional second
// mesh (additional vertex streams), each with a reference held.
struct CustomMeshGeometry
{
    MeshSharedData* sharedData = nullptr;
    MeshSharedData* secondSharedData = nullptr;
    MeshBuffers* buffers = nullptr;
    MeshBuffers* secondBuffers = nullptr;
    int32_t rendererInstanceID = 0;
    GfxBuffer* replacementStream0 = nullptr;
    GfxBuffer* previousFrameStream = nullptr;

    // Drops the references taken.
    void Release();
};

// A mesh's device buffers, shared and reference-counted.
struct MeshBuffers
{
    int32_t label = 0;
    std::atomic<int32_t> refCount {1};
    GfxBuffer* indexBuffer = nullptr;
    MeshVertexStream vertexStreams[kMaxVertexStreams];
    MeshVertexFormat* vertexFormat = nullptr;
    // Cleared when another record took over the same device buffers (a mesh's private copy):
    // the last reference to this one then leaves them to it.
    std::atomic<bool> ownsBuffers {true};

    static MeshBuffers* Create();
    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    // The last reference releases the buffers it owns and frees the record.
    void Release();

    void ReleaseIndexBuffer();
    void ReleaseVertexStream(int slot);
    void ReleaseAll();
    // Updates a dynamic buffer of an equal description in place, else makes a new one.
    void UpdateOrCreateBuffer(int slot, const GfxBufferDesc& desc, const void* data, uint32_t size);
    void UpdateOrCreateIndexBuffer(const GfxBufferDesc& desc, const void* data, uint32_t size);

    static int BuildDrawStreams(const CustomMeshGeometry& geometry, uint32_t wantedChannels, MeshDrawBinding& out, bool keepIndexBuffer,
        bool addMotionStream);
    static int GetSubMeshDrawRange(const CustomMeshGeometry& geometry, uint32_t wantedChannels, int subMesh, MeshDrawBinding& out,
        MeshDrawRange& range, bool keepIndexBuffer);
    static void AddDefaultStreams(MeshDrawBinding& out, uint32_t vertexCount, uint32_t wantedChannels, uint32_t presentChannels);
    // The instanced draw's geometry for a bound sub-mesh: its index buffer, as many of its
    // streams as the description holds, its declaration and range.
    static void DescribeInstancedDraw(const MeshDrawBinding& binding, const MeshDrawRange& range, uint32_t channels, InstancedDrawDescription& out);
};

class GfxDevice;
// One instance of a sub-mesh range with the binding's buffers and declaration.
void DrawMeshRange(GfxDevice& device, const MeshDrawBinding& binding, const MeshDrawRange& range, uint32_t channels);

uint32_t ReduceChannelMaskForDefaults(uint32_t mask, uint32_t excludedChannels);
