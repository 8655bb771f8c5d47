/*
 * Turns mesh channel layouts into device vertex declarations, holds a mesh's GPU buffers and joins
 * both into draw bindings. The manager keeps one MeshVertexFormat per distinct layout, and each
 * format caches its declarations in a GfxDoubleCache, which is searched without a lock and
 * replaced whole on insertion. BuildDrawStreams appends the mesh's own streams first and the
 * default stream last, and BuildDeclarationLayout numbers them the same way, so the two must
 * change together. Fixed layouts join a global list when constructed and receive their formats
 * once graphics start.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Player/EndOfFrameCallbacks.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cstring>

namespace
{
// dense_hash_map reserves these two values, so neither may be used as a real key. A MakeKey result
// could equal one only if the second format's ID were 0xFEFEFEFE or 0xFFFFFFFF.
constexpr uint64_t kEmptyKey = 0xFEFEFEFEFEFEFEFEull;
constexpr uint64_t kDeletedKey = 0xFFFFFFFFFFFFFFFFull;
constexpr uint32_t kDeclarationHashSeed = 0x8F37154B;

// bits must lie between 1 and 31: a value of 0 would shift right by 32, which is undefined for a
// 32-bit operand.
uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// XXH32 of the key's eight bytes.
uint32_t HashKeyBytes(uint64_t key, uint32_t seed)
{
    constexpr uint32_t kPrime2 = 2246822519u, kPrime3 = 3266489917u, kPrime4 = 668265263u, kPrime5 = 374761393u;
    // Inputs under 16 bytes skip the four-lane stage of XXH32, so the state starts from the seed,
    // the fifth prime and the length 8. The low word goes in before the high one, as in a
    // little-endian read of the key.
    uint32_t h = seed + kPrime5 + 8u;
    for (int i = 0; i < 2; ++i)
    {
        const uint32_t word = static_cast<uint32_t>(key >> (32 * i));
        h += word * kPrime3;
        h = RotateLeft(h, 17) * kPrime4;
    }
    h ^= h >> 15;
    h *= kPrime2;
    h ^= h >> 13;
    h *= kPrime3;
    h ^= h >> 16;
    return h;
}

struct KeyHash
{
    size_t operator()(uint64_t key) const { return HashKeyBytes(key, kDeclarationHashSeed); }
};

MeshVertexFormatManager* s_FormatManager = nullptr;
// Head of the list of fixed layouts. It is constant-initialised, so it is already null when a
// StaticVertexFormat constructor runs during static initialisation, whatever the translation unit.
StaticVertexFormat* s_StaticFormats = nullptr;

// Does nothing when a manager exists, which lets GetMeshVertexFormatManager call it on every
// access.
void CreateFormatManager(void*)
{
    if (s_FormatManager == nullptr)
        s_FormatManager = ZIZAV_NEW(MeshVertexFormatManager, kMemGfxDevice)();
}

void DestroyFormatManager(void*)
{
    // The fixed layouts' formats go with the manager.
    ReleaseStaticVertexFormats();
    ZIZAV_DELETE(s_FormatManager, kMemGfxDevice);
    // Null again, so ReleaseMeshVertexFormatDeclarations has nothing to do and a later
    // GetMeshVertexFormatManager makes a new manager.
    s_FormatManager = nullptr;
}

void RegisterFormatCallbackOnce(CallbackArray& callbacks, void (*callback)())
{
    // Guards against a second entry if initialisation runs again. The callback and null user data
    // form the pair that CleanupFormatManagerEntry passes to Unregister.
    if (!callbacks.Contains(reinterpret_cast<void*>(callback), nullptr))
        callbacks.Register(callback, nullptr, nullptr);
}

// The manager, and the fixed layouts' formats made once graphics are up and forgotten when the
// device goes.
void InitializeFormatManagerEntry(void*)
{
    CreateFormatManager(nullptr);
    RegisterFormatCallbackOnce(GlobalCallbacks::Get().graphicsInitialized, &InitializeStaticVertexFormats);
    RegisterFormatCallbackOnce(GetGfxDeviceCleanupCallbacks(), &ReleaseStaticVertexFormats);
}

void CleanupFormatManagerEntry(void*)
{
    // Unregistered before the manager is destroyed: InitializeStaticVertexFormats would otherwise
    // create a new manager if graphics started afterwards.
    GlobalCallbacks::Get().graphicsInitialized.Unregister(reinterpret_cast<void*>(&InitializeStaticVertexFormats), nullptr);
    GetGfxDeviceCleanupCallbacks().Unregister(reinterpret_cast<void*>(&ReleaseStaticVertexFormats), nullptr);
    DestroyFormatManager(nullptr);
}

RegisterRuntimeInitializeAndCleanup s_FormatManagerEntry(&InitializeFormatManagerEntry, &CleanupFormatManagerEntry, 0);

// Describes the previous-frame stream, which BuildDrawStreams feeds to the shader through the
// normal channel.
StaticVertexFormat s_NormalOnlyFormat(kShaderChannelsNormalBit);
}

struct GfxDoubleCache::Table
{
    google::dense_hash_map<uint64_t, VertexDeclaration*, KeyHash> map;

    // 32 buckets, doubled once more than half are used.
    Table()
    {
        // dense_hash_map needs its empty key before the first insertion, and its deleted key
        // before an erase.
        map.set_empty_key(kEmptyKey);
        map.set_deleted_key(kDeletedKey);
        // At this load, 16 entries fit in 32 buckets and the 17th moves the map to 64.
        map.max_load_factor(0.5f);
        map.min_load_factor(0.2f);
    }
};

// A table exists from construction until the destructor, and FindOrInsert relies on that when it
// uses the current one without a null test.
GfxDoubleCache::GfxDoubleCache()
    : m_Table(ZIZAV_NEW(Table, kMemGfxDevice)())
{
}

GfxDoubleCache::~GfxDoubleCache()
{
    // Frees just the current table; replaced ones were deleted or queued by FindOrInsert. The
    // declarations they point to are not deleted with them.
    Table* table = m_Table.exchange(nullptr);
    ZIZAV_DELETE(table, kMemGfxDevice);
}

uint32_t GfxDoubleCache::Hash(uint64_t key)
{
    // Same function and seed as KeyHash, so the result equals the hash the table works with.
    return HashKeyBytes(key, kDeclarationHashSeed);
}

VertexDeclaration* GfxDoubleCache::Find(uint64_t key) const
{
    // The acquire pairs with the release store in FindOrInsert: a reader that sees a new table
    // also sees its complete contents.
    const Table* table = m_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return nullptr;
    auto it = table->map.find(key);
    return it != table->map.end() ? it->second : nullptr;
}

VertexDeclaration* GfxDoubleCache::FindOrInsert(uint64_t key, Builder build, void* context)
{
    if (VertexDeclaration* found = Find(key))
        return found;
    std::lock_guard<std::mutex> lock(m_Mutex);
    Table* current = m_Table.load(std::memory_order_acquire);
    // Looked up again under the lock, because another thread may have inserted the key after the
    // unlocked search.
    auto it = current->map.find(key);
    if (it != current->map.end())
        return it->second;
    // The builder runs with m_Mutex held, so it must not call FindOrInsert or Clear on this cache.
    // MeshVertexFormat also depends on the lock to protect its m_Build fields.
    VertexDeclaration* declaration = build(context, key);
    // Nothing built (no device yet): kept out of the table, so that a later request builds again.
    if (declaration == nullptr)
        return nullptr;
    // Readers may be searching the current table: a new entry always goes into a complete
    // copy that replaces it, and the old table is freed at the end of the frame.
    // Re-inserted into a fresh table rather than copied, so that the copy keeps the bucket
    // count doubled from 32 instead of one shrunk to its entries.
    Table* grown = ZIZAV_NEW(Table, kMemGfxDevice)();
    for (const auto& entry : current->map)
        grown->map.insert(entry);
    grown->map[key] = declaration;
    // Published only when complete; from here on new searches use the grown table, while earlier
    // ones may still be reading the old one.
    m_Table.store(grown, std::memory_order_release);
    if (EndOfFrameCallbacks::Exists())
        EndOfFrameCallbacks::Enqueue(ZIZAV_NEW(DelayedDeletor<Table>, kMemGfxDevice)(current, kMemGfxDevice), false);
    else
        ZIZAV_DELETE(current, kMemGfxDevice);
    return declaration;
}

void GfxDoubleCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Table* table = m_Table.load(std::memory_order_acquire);
    // Emptied in place, without deleting the declarations. Later requests build their entries
    // again.
    if (table != nullptr)
        table->map.clear();
}

size_t GfxDoubleCache::GetCount() const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    return table != nullptr ? table->map.size() : 0;
}

size_t GfxDoubleCache::GetBucketCount() const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    return table != nullptr ? table->map.bucket_count() : 0;
}

// Formats.

MeshVertexFormat::MeshVertexFormat(int id, const ChannelLayout& layout, bool realDevice)
    : m_ID(id)
    , m_AvailableChannels(0)
    , m_Layout(layout)
    , m_RealDevice(realDevice)
{
    // Bit c stands for channel c: a layout with channels 0 and 2 gives the mask 5.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (layout.channels[c].IsValid())
            m_AvailableChannels |= 1u << c;
}

uint64_t MeshVertexFormat::MakeKey(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag) const
{
    // Wanted channels this format lacks are dropped unless the device always binds them or they
    // are texture coordinates, which can repeat an earlier set. Channel bits must stay below bit
    // 24, where extraFlag begins. With channels 0x5, extraFlag 1 and second ID 3, the key is
    // 0x0000000301000005.
    const uint32_t low = (wantedChannels & (m_AvailableChannels | GetDeviceAlwaysBoundChannels() | kShaderChannelsTexCoordBits)) | (extraFlag << 24);
    const uint32_t high = second != nullptr ? static_cast<uint32_t>(second->m_ID) : 0;
    return (static_cast<uint64_t>(high) << 32) | low;
}

ChannelLayout MeshVertexFormat::BuildDeclarationLayout(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag) const
{
    // Streams of the second format are numbered after these: if the first uses streams 0 and 1,
    // stream 0 of the second becomes 2. BuildDrawStreams appends the second mesh's buffers in the
    // same order.
    int streamCount = 0;
    for (const ChannelInfo& channel : m_Layout.channels)
        if (channel.IsValid())
            streamCount = std::max(streamCount, channel.stream + 1);
    ChannelLayout source = m_Layout;
    // Where both formats have a channel, the second one wins.
    if (second != nullptr)
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (second->m_Layout.channels[c].IsValid())
            {
                source.channels[c] = second->m_Layout.channels[c];
                source.channels[c].stream = static_cast<uint8_t>(source.channels[c].stream + streamCount);
            }
    // The first number past both formats, left for default data. AddDefaultStreams accordingly
    // runs after the other streams are appended.
    int nextStream = 0;
    for (const ChannelInfo& channel : source.channels)
        if (channel.IsValid())
            nextStream = std::max(nextStream, channel.stream + 1);

    ChannelLayout result;
    const uint32_t alwaysBound = GetDeviceAlwaysBoundChannels();
    const ChannelInfo* lastTexCoord = nullptr;
    int defaultStream = -1;
    int defaultNormalStream = -1;
    // The shift ends the loop once no wanted channel is left at or above c.
    for (int c = 0; c < kShaderChannelCount && (wantedChannels >> c) != 0; ++c)
    {
        const ChannelInfo& entry = source.channels[c];
        const bool wanted = (wantedChannels & (1u << c)) != 0;
        const bool isTexCoord = c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord3;
        // The order of the cases matters: the mesh's own data comes first, then an earlier texture
        // coordinate, then default data. With only TexCoord0 present, a wanted TexCoord1 reads the
        // same stream and offset as TexCoord0. A wanted channel that fits no case stays
        // default-constructed.
        if (wanted && entry.IsValid())
            result.channels[c] = entry;
        else if (wanted && isTexCoord && lastTexCoord != nullptr)
            result.channels[c] = *lastTexCoord;
        else if (wanted && (alwaysBound & (1u << c)) != 0)
        {
            // With extraFlag set, default normals and tangents are floats in a stream of their
            // own; other defaults stay four-byte colours in the common stream.
            const bool normalStream = extraFlag != 0 && (c == kShaderChannelNormal || c == kShaderChannelTangent);
            // A stream number is taken when its first channel needs it, so an unused default
            // stream leaves no gap in the numbering.
            int& stream = normalStream ? defaultNormalStream : defaultStream;
            if (stream < 0)
                stream = nextStream++;
            ChannelInfo bound;
            bound.stream = static_cast<uint8_t>(stream);
            bound.format = normalStream ? kVertexFormatFloat : kVertexFormatColorUNorm8;
            switch (c)
            {
            case kShaderChannelNormal:
                bound.offset = 0;
                bound.dimension = extraFlag != 0 ? 3 : 4;
                break;
            case kShaderChannelTangent:
                // Float tangents follow a normal of three 4-byte floats, hence 12; in the byte
                // format the normal takes 4 bytes.
                bound.offset = extraFlag != 0 ? 12 : 4;
                bound.dimension = 4;
                break;
            case kShaderChannelColor:
                bound.offset = 8;
                bound.dimension = 4;
                break;
            // The remaining always-bound channels share the same four bytes at offset 12.
            default:
                bound.offset = 12;
                bound.dimension = 4;
                break;
            }
            result.channels[c] = bound;
        }
        // Remembered even when the channel was not wanted, so that a later missing texture
        // coordinate can still fall back on it.
        if (isTexCoord && entry.IsValid())
            lastTexCoord = &source.channels[c];
    }
    return result;
}

VertexDeclaration* MeshVertexFormat::BuildDeclaration(void* context, uint64_t)
{
    MeshVertexFormat& format = *static_cast<MeshVertexFormat*>(context);
    const ChannelLayout layout = format.BuildDeclarationLayout(format.m_BuildChannels, format.m_BuildSecond, format.m_BuildExtra);
    // A null result makes FindOrInsert store nothing, so the declaration is built by a later
    // request once a device exists.
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = format.m_RealDevice ? GetRealGfxDevice() : GetGfxDevice();
    VertexChannelsLayout deviceLayout;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = layout.channels[c];
        deviceLayout.channels[c] = VertexChannelInfo {channel.stream, channel.offset, channel.format, channel.dimension};
    }
    return device.GetVertexDeclaration(deviceLayout);
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* second, uint32_t extraFlag)
{
    const uint64_t key = MakeKey(wantedChannels, second, extraFlag);
    if (VertexDeclaration* found = m_Cache.Find(key))
        return found;
    // The cache takes a plain function and a void pointer, so the lambda cannot capture and the
    // arguments travel in this struct. It may live on the stack because the builder runs before
    // FindOrInsert returns.
    struct Context
    {
        MeshVertexFormat* format;
        uint32_t channels;
        const MeshVertexFormat* second;
        uint32_t extra;
    } context {this, wantedChannels, second, extraFlag};
    return m_Cache.FindOrInsert(
        key,
        [](void* raw, uint64_t k) -> VertexDeclaration* {
            Context& c = *static_cast<Context*>(raw);
            // Written inside the builder, under the cache's lock, so that two threads asking for
            // different declarations cannot mix their arguments.
            c.format->m_BuildChannels = c.channels;
            c.format->m_BuildSecond = c.second;
            c.format->m_BuildExtra = c.extra;
            return BuildDeclaration(c.format, k);
        },
        &context);
}

// The manager owns the formats, while MeshBuffers and the fixed layouts keep plain pointers to
// them, which must not be used after this.
MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
    {
        entry.second->GetCache().Clear();
        ZIZAV_DELETE(entry.second, kMemGfxDevice);
    }
    m_Formats.clear();
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const ChannelLayout& layout)
{
    auto it = m_Formats.find(layout);
    if (it != m_Formats.end())
        return it->second;
    // The ID becomes part of the cache keys in MakeKey, so it must differ between the formats of
    // one manager.
    MeshVertexFormat* format = ZIZAV_NEW(MeshVertexFormat, kMemGfxDevice)(++m_NextID, layout, false);
    m_Formats.emplace(layout, format);
    return format;
}

// The formats themselves survive, so pointers held by MeshBuffers stay valid and just the
// declarations are rebuilt on demand.
void MeshVertexFormatManager::ClearDeclarationCaches()
{
    for (auto& entry : m_Formats)
        entry.second->GetCache().Clear();
}

void ReleaseMeshVertexFormatDeclarations()
{
    if (s_FormatManager != nullptr)
        s_FormatManager->ClearDeclarationCaches();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    CreateFormatManager(nullptr);
    return *s_FormatManager;
}

ChannelLayout BuildDefaultChannelLayout(uint32_t channelMask)
{
    ChannelLayout layout;
    BuildSingleStreamChannels(channelMask, kDefaultChannelFormats, layout.channels);
    return layout;
}

StaticVertexFormat::StaticVertexFormat(uint32_t channelMask)
    : m_ChannelMask(channelMask)
{
    // Appended: graphics start resolves the formats in registration order.
    StaticVertexFormat** link = &s_StaticFormats;
    // Walking the links rather than the nodes handles an empty list without a special case.
    while (*link != nullptr)
        link = &(*link)->m_Next;
    *link = this;
}

// Unlinks the object, so that later passes over the list do not reach it after its destruction.
StaticVertexFormat::~StaticVertexFormat()
{
    for (StaticVertexFormat** link = &s_StaticFormats; *link != nullptr; link = &(*link)->m_Next)
        if (*link == this)
        {
            *link = m_Next;
            break;
        }
}

void InitializeStaticVertexFormats()
{
    for (StaticVertexFormat* format = s_StaticFormats; format != nullptr; format = format->m_Next)
        format->m_Format = GetMeshVertexFormatManager().GetMeshVertexFormat(BuildDefaultChannelLayout(format->m_ChannelMask));
}

// Drops the pointers without deleting the formats, which belong to the manager.
// InitializeStaticVertexFormats fills them again.
void ReleaseStaticVertexFormats()
{
    for (StaticVertexFormat* format = s_StaticFormats; format != nullptr; format = format->m_Next)
        format->m_Format = nullptr;
}

StaticVertexFormat& GetNormalOnlyVertexFormat()
{
    return s_NormalOnlyFormat;
}

uint32_t ReduceChannelMaskForDefaults(uint32_t mask, uint32_t excludedChannels)
{
    const bool anyTexCoord = (mask & kShaderChannelsTexCoordBits) != 0;
    // Apart from texture coordinates, just normal, colour and tangent can pass; other channels are
    // removed.
    uint32_t result = mask & ~excludedChannels & (kShaderChannelsNormalBit | kShaderChannelsColorBit | kShaderChannelsTangentBit);
    // Any texture coordinate collapses to the first: a mask of normal and TexCoord1 becomes normal
    // and TexCoord0. Excluding TexCoord0 therefore removes them all.
    if (anyTexCoord && (excludedChannels & (1u << kShaderChannelTexCoord0)) == 0)
        result |= 1u << kShaderChannelTexCoord0;
    return result;
}

// Buffers.

MeshBuffers* MeshBuffers::Create()
{
    return ZIZAV_NEW(MeshBuffers, kMemGeometry)();
}

void MeshBuffers::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means the last reference. The
    // acquire-release order makes earlier holders' writes visible before the deletion.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // When ownsBuffers is false, the device buffers are left alone and just this object is
        // freed.
        if (ownsBuffers.load(std::memory_order_acquire))
            ReleaseAll();
        MeshBuffers* self = this;
        ZIZAV_DELETE(self, kMemGeometry);
    }
}

void MeshBuffers::ReleaseIndexBuffer()
{
    // Without a device there is nothing to call, but the pointer is cleared all the same.
    if (indexBuffer != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteBuffer(indexBuffer);
    indexBuffer = nullptr;
}

void MeshBuffers::ReleaseVertexStream(int slot)
{
    MeshVertexStream& stream = vertexStreams[slot];
    if (stream.buffer != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteBuffer(stream.buffer);
    stream = MeshVertexStream();
}

void MeshBuffers::ReleaseAll()
{
    ReleaseIndexBuffer();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        ReleaseVertexStream(s);
    // With no format, BuildDrawStreams reports nothing to draw until the next vertex upload sets
    // one.
    vertexFormat = nullptr;
}

namespace
{
bool SameDesc(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    // The compute ID counts as well, which is why UploadVertexStreams carries over the one already
    // in use.
    return a.size == b.size && a.target == b.target && a.usage == b.usage && a.stride == b.stride && a.computeBufferID.m_ID == b.computeBufferID.m_ID;
}

GfxBuffer* UpdateOrCreate(GfxBuffer* existing, const GfxBufferDesc& desc, const void* data, uint32_t size)
{
    GfxDevice& device = GetGfxDevice();
    // Refilled in place only if the description is unchanged and usage is 1 or 2. A dynamic stream
    // of 100 vertices at stride 32 keeps its 3200-byte buffer; at 120 vertices it needs 3840 and
    // is recreated. The caller must store the returned pointer, since the old buffer may be gone.
    if (existing != nullptr && SameDesc(existing->GetDesc(), desc) && (desc.usage == 1 || desc.usage == 2))
    {
        // Flags 0: the device copies the data, which the caller may free once this returns.
        (void)size;
        device.UpdateBuffer(existing, data, 0);
        return existing;
    }
    if (existing != nullptr)
        device.DeleteBuffer(existing);
    return device.CreateBuffer(desc, data);
}
}

void MeshBuffers::UpdateOrCreateBuffer(int slot, const GfxBufferDesc& desc, const void* data, uint32_t size)
{
    if (!IsGfxDevice())
        return;
    vertexStreams[slot].buffer = UpdateOrCreate(vertexStreams[slot].buffer, desc, data, size);
    vertexStreams[slot].stride = desc.stride;
}

void MeshBuffers::UpdateOrCreateIndexBuffer(const GfxBufferDesc& desc, const void* data, uint32_t size)
{
    if (!IsGfxDevice())
        return;
    indexBuffer = UpdateOrCreate(indexBuffer, desc, data, size);
}

void MeshBuffers::AddDefaultStreams(MeshDrawBinding& out, uint32_t vertexCount, uint32_t wantedChannels, uint32_t presentChannels)
{
    // Channels the shader wants, the streams lack and the device insists on having bound. If there
    // are none, no stream is spent on defaults.
    const uint32_t missing = wantedChannels & ~presentChannels & GetDeviceAlwaysBoundChannels();
    if (missing == 0 || out.streamCount >= kMaxVertexStreams || !IsGfxDevice())
        return;
    VertexStreamSource source;
    GetGfxDevice().GetDefaultVertexBuffer(source, 0, vertexCount);
    if (source.buffer == nullptr)
        return;
    out.streams[out.streamCount++] = MeshVertexStream {source.buffer, source.stride};
}

int MeshBuffers::BuildDrawStreams(const CustomMeshGeometry& geometry, uint32_t wantedChannels, MeshDrawBinding& out, bool keepIndexBuffer,
    bool addMotionStream)
{
    const MeshBuffers* buffers = geometry.buffers;
    // Failure clears the whole binding, even when keepIndexBuffer asked to extend it.
    if (buffers == nullptr || buffers->vertexFormat == nullptr || geometry.sharedData == nullptr || geometry.sharedData->vertexData.GetVertexCount() == 0)
    {
        out = MeshDrawBinding();
        return 0;
    }
    // With keepIndexBuffer set, the streams are added to those already in out, whose index buffer
    // and declaration stay as they are.
    if (!keepIndexBuffer)
    {
        out.indexBuffer = buffers->indexBuffer;
        out.streamCount = 0;
    }
    // Stops at the first empty slot, so a mesh's streams have to fill the slots from 0 without a
    // gap.
    for (int s = 0; s < kMaxVertexStreams && out.streamCount < kMaxVertexStreams && buffers->vertexStreams[s].buffer != nullptr; ++s)
        out.streams[out.streamCount++] = buffers->vertexStreams[s];
    // Only the buffer is swapped and the stride stays, so the replacement must have the same
    // vertex size as stream 0.
    if (geometry.replacementStream0 != nullptr)
    {
        out.streams[0].buffer = geometry.replacementStream0;
        out.streamCount = std::max(out.streamCount, 1);
    }
    uint32_t present = buffers->vertexFormat->GetAvailableChannels();
    const MeshVertexFormat* second = nullptr;
    if (geometry.secondBuffers != nullptr && geometry.secondBuffers->vertexFormat != nullptr)
    {
        const int before = out.streamCount;
        for (int s = 0; s < kMaxVertexStreams && out.streamCount < kMaxVertexStreams && geometry.secondBuffers->vertexStreams[s].buffer != nullptr; ++s)
            out.streams[out.streamCount++] = geometry.secondBuffers->vertexStreams[s];
        // The second format counts only if at least one of its streams was bound; otherwise the
        // declaration would name streams that are not there.
        if (out.streamCount > before)
        {
            second = geometry.secondBuffers->vertexFormat;
            present |= second->GetAvailableChannels();
        }
    }
    // At most three streams may be in use, which makes the motion stream the fourth at the latest.
    // It takes the stride of stream 0.
    if (addMotionStream && geometry.previousFrameStream != nullptr && out.streamCount <= 3)
    {
        out.streams[out.streamCount++] = MeshVertexStream {geometry.previousFrameStream, out.streams[0].stride};
        // As second format it overrides the mesh's own normals in the declaration, so the normal
        // channel reads the previous-frame stream.
        second = GetNormalOnlyVertexFormat().GetVertexFormat();
        wantedChannels |= kShaderChannelsNormalBit;
        present |= kShaderChannelsNormalBit;
    }
    if (!keepIndexBuffer)
    {
        // Must follow the other streams, because the declaration gives default data the next free
        // number.
        AddDefaultStreams(out, geometry.sharedData->vertexData.GetVertexCount(), wantedChannels, present);
        out.declaration = buffers->vertexFormat->GetVertexDeclaration(wantedChannels, second, 0);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0 ? 1 : 0;
}

// Draws one range as a single instance. The binding may hold at most kMaxVertexStreams streams, a
// limit BuildDrawStreams keeps.
void DrawMeshRange(GfxDevice& device, const MeshDrawBinding& binding, const MeshDrawRange& range, uint32_t channels)
{
    VertexStreamSource streams[kMaxVertexStreams];
    for (int s = 0; s < binding.streamCount; ++s)
        streams[s] = VertexStreamSource {binding.streams[s].buffer, binding.streams[s].stride};
    DrawBuffersRange draw;
    draw.topology = range.topology;
    draw.firstIndexByte = range.firstIndexByte;
    draw.indexCount = range.indexCount;
    draw.baseVertex = range.baseVertex;
    draw.firstVertex = range.firstVertex;
    draw.vertexCount = range.vertexCount;
    draw.instanceCount = 1;
    device.DrawBuffers(binding.indexBuffer, streams, binding.streamCount, &draw, 1, binding.declaration, channels);
}

int MeshBuffers::GetSubMeshDrawRange(const CustomMeshGeometry& geometry, uint32_t wantedChannels, int subMesh, MeshDrawBinding& out,
    MeshDrawRange& range, bool keepIndexBuffer)
{
    if (BuildDrawStreams(geometry, wantedChannels, out, keepIndexBuffer, false) == 0)
        return 0;
    const dynamic_array<SubMesh>& subMeshes = geometry.sharedData->subMeshes;
    // out is already filled at this point, but range is left untouched, so the result must be
    // checked before drawing.
    if (subMeshes.empty())
        return 0;
    // Out-of-range numbers are clamped: with three sub-meshes, -1 selects 0 and 7 selects 2.
    const SubMesh& sub = subMeshes[std::min<size_t>(static_cast<size_t>(std::max(subMesh, 0)), subMeshes.size() - 1)];
    range = MeshDrawRange();
    range.topology = sub.topology;
    range.firstIndexByte = sub.firstByte;
    range.indexCount = sub.indexCount;
    range.baseVertex = sub.baseVertex;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    // No device here draws strips or quads natively: both go as their triangle lists.
    if (sub.topology == kPrimitiveTriangleStrip || sub.topology == kPrimitiveQuads)
    {
        // The range written by Mesh::ConvertToTriangleIndices lies behind the original indices in
        // the same uploaded buffer. The lists name the same vertices, so baseVertex and the vertex
        // range still apply.
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.convertedFirstByte;
        range.indexCount = sub.convertedIndexCount;
    }
    return 1;
}

// For a geometry that holds a reference on each non-null member. Resetting it at the end makes a
// second call do nothing.
void CustomMeshGeometry::Release()
{
    if (sharedData != nullptr)
        sharedData->Release();
    if (secondSharedData != nullptr)
        secondSharedData->Release();
    if (buffers != nullptr)
        buffers->Release();
    if (secondBuffers != nullptr)
        secondBuffers->Release();
    *this = CustomMeshGeometry();
}

void MeshBuffers::DescribeInstancedDraw(const MeshDrawBinding& binding, const MeshDrawRange& range, uint32_t channels, InstancedDrawDescription& out)
{
    out.indexBuffer = binding.indexBuffer;
    // Streams beyond the description's own limit are left out. The buffer and declaration pointers
    // are copied without taking references.
    out.streamCount = std::min(binding.streamCount, InstancedDrawDescription::kMaxStreams);
    for (int s = 0; s < out.streamCount; ++s)
        out.streams[s] = VertexStreamSource {binding.streams[s].buffer, binding.streams[s].stride};
    out.declaration = binding.declaration;
    out.range.topology = range.topology;
    out.range.firstIndexByte = range.firstIndexByte;
    out.range.indexCount = range.indexCount;
    out.range.baseVertex = range.baseVertex;
    out.range.firstVertex = range.firstVertex;
    out.range.vertexCount = range.vertexCount;
    out.channels = channels;
}
