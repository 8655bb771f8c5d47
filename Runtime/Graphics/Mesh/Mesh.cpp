/*
 * Holds a mesh's geometry, keeps the data derived from it in step and tells the mesh's users about
 * changes. Vertices, indices, sub-meshes and skinning data sit in a reference-counted block that
 * several holders may share, so code that writes to it first makes sure the mesh has a block of
 * its own. Setters check their input, change the block, set the dirty flags and then notify the
 * users; changes to positions or indices also mark the collision data as changed. Loading first
 * repairs ranges that do not fit, then prepares collision data and uploads, because both of those
 * steps follow the indices. Device buffers are shared in a similar way, with a flag for which
 * record owns them.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Mesh/MeshBindings.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Mesh)

MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", MessageIdentifier::kNoOptions);
// Separate from the general change message, so that users can react to new bounds alone.
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", MessageIdentifier::kNoOptions, &Mesh::s_RuntimeTypeInfo);

namespace
{
// While bone weights or blend shapes exist: position, normal, tangent in stream 0, the rest in 1.
const uint32_t kSkinningStreamLayout[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};

// Mesh IDs are 24 bits; an ID given back is handed out again before new ones, so live meshes
// never share one however many come and go.
class MeshIDGenerator
{
public:
    // Hands out the most recently returned ID first and counts upwards only when none is waiting.
    uint32_t Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Free.empty())
        {
            const uint32_t id = m_Free.back();
            m_Free.pop_back();
            return id;
        }
        // After 0xFFFFFF the counter wraps to 0, which is skipped because 0 means that a mesh has
        // no ID.
        m_Next = (m_Next + 1) & kMask;
        if (m_Next == 0)
            m_Next = 1;
        return m_Next;
    }
    void GiveBack(uint32_t id)
    {
        // A mesh that never finished loading still holds 0, and putting that in the free list
        // would hand it out as a real ID.
        if (id == 0)
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Free.push_back(id);
    }

private:
    static constexpr uint32_t kMask = 0xFFFFFF;
    std::mutex m_Mutex;
    std::vector<uint32_t> m_Free;
    uint32_t m_Next = 0;
};

MeshIDGenerator& GetMeshIDGenerator()
{
    // Allocated once and never deleted, so meshes destroyed while the program exits can still
    // return their IDs.
    static MeshIDGenerator* generator = new MeshIDGenerator();
    return *generator;
}

// Reads through memcpy, so the bytes need no particular alignment. The offset is computed as
// size_t, because 4 * i could exceed 32 bits.
uint32_t ReadIndex(const uint8_t* indices, uint32_t i, bool is32)
{
    if (is32)
    {
        uint32_t value;
        memcpy(&value, indices + 4 * static_cast<size_t>(i), 4);
        return value;
    }
    uint16_t value;
    memcpy(&value, indices + 2 * static_cast<size_t>(i), 2);
    return value;
}

void WriteIndex(uint8_t* indices, uint32_t i, uint32_t value, bool is32)
{
    if (is32)
        memcpy(indices + 4 * static_cast<size_t>(i), &value, 4);
    else
    {
        // Drops the upper half of the value: 70000 would be stored as 4464. Callers must know that
        // the index fits in 16 bits.
        const uint16_t narrow = static_cast<uint16_t>(value);
        memcpy(indices + 2 * static_cast<size_t>(i), &narrow, 2);
    }
}

void LogMeshError(const char* message, const Object* context)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, context != nullptr ? context->GetInstanceID() : 0);
}

// Each comparison is false for NaN, so a NaN coordinate leaves the box as it was.
void ExtendMinMax(const Vector3f& p, Vector3f& mn, Vector3f& mx)
{
    mn.x = p.x < mn.x ? p.x : mn.x;
    mn.y = p.y < mn.y ? p.y : mn.y;
    mn.z = p.z < mn.z ? p.z : mn.z;
    mx.x = p.x > mx.x ? p.x : mx.x;
    mx.y = p.y > mx.y ? p.y : mx.y;
    mx.z = p.z > mx.z ? p.z : mx.z;
}

// Expects three floats at the element's start; callers check the channel's format before they use
// it.
Vector3f ReadVector3(const StrideIterator& it, uint32_t v)
{
    Vector3f value;
    memcpy(&value, it.pointer + static_cast<size_t>(v) * it.stride, sizeof(value));
    return value;
}

void WriteVector3(const StrideIterator& it, uint32_t v, const Vector3f& value)
{
    memcpy(it.pointer + static_cast<size_t>(v) * it.stride, &value, sizeof(value));
}

// Indexed by channel number, so the order must follow the channel constants.
const char* const kChannelNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv", "uv2", "uv3", "uv4", "tangents"};
}

// Shared geometry.

MeshSharedData* MeshSharedData::Create(MemLabelId label)
{
    MeshSharedData* data = ZIZAV_NEW(MeshSharedData, label)();
    // Remembered because Release has to free the block with the label it was allocated with.
    data->label = label;
    return data;
}

MeshSharedData* MeshSharedData::CreateCopy(const MeshSharedData& source)
{
    MeshSharedData* data = Create(source.label);
    // The copy is built on the side and swapped in, which leaves the empty vertex data in the
    // local to be destroyed.
    VertexData copy(source.vertexData, source.vertexData.GetChannelMask(), source.vertexData.GetExtra());
    data->vertexData.Swap(copy);
    data->indexBuffer = source.indexBuffer;
    data->subMeshes = source.subMeshes;
    data->bindPoses = source.bindPoses;
    data->boneWeights = source.boneWeights;
    data->twoBoneWeights = source.twoBoneWeights;
    data->oneBoneWeights = source.oneBoneWeights;
    data->indexFormat = source.indexFormat;
    return data;
}

void MeshSharedData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the block is destroyed.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MeshSharedData* self = this;
        // Read out first, because the label lives inside the object being deleted.
        const MemLabelId owner = label;
        ZIZAV_DELETE(self, owner);
    }
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

// Mesh life cycle.

void Mesh::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &RegisterMeshInternalCalls;
    RegisterObjectClass<Mesh>(43, "Mesh", options);
}

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SharedData(MeshSharedData::Create(label))
    , m_Buffers(MeshBuffers::Create())
    , m_MeshCompression(0)
    , m_IsReadable(true)
    , m_KeepVertices(false)
    , m_KeepIndices(false)
    , m_StateFlags(kVerticesDirty | kIndicesDirty)
    , m_LocalAABB(AABB::zero)
    , m_BoneNameHashes(kMemGeometry)
    , m_RootBoneNameHash(0)
    , m_CollisionDirty(false)
    , m_MeshUsageFlags(0)
    , m_MeshID(0)
    , m_OwnerInstanceID(0)
    , m_CachedBonesBounds(kMemGeometry)
    , m_MaxBoneIndex(-1)
    , m_SkinBuffers {}
{
    // A mesh starts with one empty sub-mesh, so indices can be set for sub-mesh 0 straight away.
    m_SharedData->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    ReleaseSkinBuffers();
    // Only this mesh's reference is dropped; a block acquired by someone else lives on until they
    // release it.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_Buffers != nullptr)
    {
        m_Buffers->ReleaseAll();
        m_Buffers->Release();
    }
}

void Mesh::PreDestroyCleanup()
{
    // Users must hear of the deletion before the list is emptied, or there would be nobody left to
    // tell.
    NotifyUsers(kOnDidModifyMeshDelete);
    m_Users.clear();
    m_CollisionMeshCache.Release();
    ReleaseGpuData();
    GetMeshIDGenerator().GiveBack(m_MeshID);
    // Cleared so that a second cleanup cannot return the same ID again, which would let two meshes
    // share it.
    m_MeshID = 0;
    Super::PreDestroyCleanup();
}

void Mesh::OnLoadedThreaded()
{
    m_CollisionMeshCache.Prepare(*this, m_MeshUsageFlags);
}

void Mesh::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Has to come first: collision preparation and the upload below both rely on ranges and
    // indices that fit the data.
    CheckLoadedGeometry();
    // Cooked ahead, while a mesh that is not readable still has its data.
    OnLoadedThreaded();
    UploadMeshData(!m_IsReadable);
    // A mesh that is loaded again keeps the ID it has.
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().Take();
}

size_t Mesh::GetUserCount() const
{
    return m_Users.size_slow();
}

void Mesh::NotifyUsers(const MessageIdentifier& message)
{
    // A negative ID means there is no message to look up a handler for.
    if (message.messageID < 0)
        return;
    const MessageHandler& handler = GetMessageHandler();
    ListNode<Object>* node = m_Users.begin();
    while (node != m_Users.end())
    {
        // A user may unlink itself while it handles the message.
        ListNode<Object>* next = node->GetNext();
        Object* user = node->GetData();
        MessageData data;
        data.SetData(static_cast<Object*>(this), TypeOf<Mesh>());
        const uint32_t typeIndex = user->GetRuntimeTypeIndex();
        // Users whose type has no handler for the message are passed over.
        if (handler.HasSupport(typeIndex, message.messageID))
            handler.HandleMessage(user, typeIndex, message.messageID, data);
        node = next;
    }
}

// Sharing.

void Mesh::UnshareMeshData()
{
    // A count of 1 means that no one else holds the block, so it can be changed in place.
    // Otherwise the mesh moves to a copy, and references into the old block taken before this call
    // no longer point at the mesh's data.
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    MeshSharedData* copy = MeshSharedData::CreateCopy(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// The caller owns the added reference and must release it. Later edits of the mesh first move it
// to a copy, so the caller's block keeps its contents.
MeshSharedData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

MeshBuffers* Mesh::AcquireMeshBuffers() const
{
    m_Buffers->AddRef();
    return m_Buffers;
}

void Mesh::UnshareMeshBuffers()
{
    // A sole holder keeps its record and remains the owner of the device buffers.
    if (m_Buffers->refCount.load(std::memory_order_acquire) == 1)
        return;
    MeshBuffers* copy = MeshBuffers::Create();
    copy->indexBuffer = m_Buffers->indexBuffer;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        copy->vertexStreams[s] = m_Buffers->vertexStreams[s];
    copy->vertexFormat = m_Buffers->vertexFormat;
    // The other holders keep drawing from the same device buffers until they drop the old
    // record; the copy owns them from now on.
    m_Buffers->ownsBuffers.store(false, std::memory_order_release);
    // Released only after the ownership flag is cleared; the other way round, the old record could
    // be dropped while it still owned the buffers that the copy now uses.
    m_Buffers->Release();
    m_Buffers = copy;
}

// Vertex layout.

void Mesh::GetStreamLayout(uint32_t layout[kMaxVertexStreams]) const
{
    // Skinned or blended meshes get the fixed split whatever their present streams are.
    if (!m_SharedData->boneWeights.empty() || !m_Shapes.channels.empty())
    {
        memcpy(layout, kSkinningStreamLayout, sizeof(kSkinningStreamLayout));
        return;
    }
    m_SharedData->vertexData.GetStreamChannelMasks(layout);
    // Stream 0 takes every channel the others do not claim, including absent ones, so a channel
    // added later has a place. If stream 1 holds 0x7C, stream 0 becomes 0x83.
    layout[0] = 0xFF & ~(layout[1] | layout[2] | layout[3]);
}

// channels is the full set wanted afterwards, while addChannels names channels to lay out anew
// even if they are present. With 0x03 present and 0x05 wanted, 0x04 is added and 0x02 removed.
void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t addChannels, const ChannelFormat formats[kShaderChannelCount],
    const uint32_t layout[kMaxVertexStreams], bool zeroNew)
{
    const uint32_t present = GetAvailableChannels();
    if (vertexCount == GetVertexCount() && addChannels == 0 && channels == present)
        return;
    UnshareMeshData();
    m_SharedData->vertexData.Resize(vertexCount, addChannels | (channels & ~present), present & ~channels, layout, formats, zeroNew);
    // Weights are kept at one per vertex, but a mesh without them does not gain any.
    if (!m_SharedData->boneWeights.empty())
        m_SharedData->boneWeights.resize(vertexCount);
    m_StateFlags |= kVerticesDirty;
}

void Mesh::ResizeVerticesDefault(uint32_t vertexCount, uint32_t channels, bool zeroNew)
{
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    ResizeVertices(vertexCount, channels, 0, kDefaultChannelFormats, layout, zeroNew);
}

void Mesh::ResizeVerticesWithFormats(uint32_t vertexCount, uint32_t channels, uint32_t addChannels, const ChannelFormat formats[kShaderChannelCount])
{
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    ResizeVertices(vertexCount, channels, addChannels, formats, layout);
}

void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    UnshareMeshData();
    ChannelFormat formats[kShaderChannelCount];
    // Starts from the current formats, so the other channels keep theirs.
    m_SharedData->vertexData.GetChannelFormats(formats);
    formats[channel] = ChannelFormat(format, dimension);
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    // The channel is passed as added even if it exists, which is what makes the new format take
    // effect.
    m_SharedData->vertexData.Resize(GetVertexCount(), 1u << channel, 0, layout, formats);
}

StrideIterator Mesh::GetCheckedChannelStrideIterator(int channel, int format, int minimumDimension) const
{
    const ChannelInfo& info = GetVertexData().GetChannel(channel);
    // Unlike an absent channel's (null, 1), a channel of another shape gives (null, 0).
    if (info.format != format || info.dimension < minimumDimension)
        return StrideIterator {nullptr, 0};
    return GetVertexData().MakeStrideIterator(channel, 0);
}

namespace
{
// Copies one channel out of a mesh's vertex data into a tight array of the given format.
void ExtractChannel(const VertexData& source, int channel, void* out, ChannelFormat format)
{
    // For a missing channel the output is left untouched, so the caller has to fill it beforehand
    // or check for the channel.
    if (!source.HasChannel(channel) || source.GetDataPtr() == nullptr)
        return;
    VertexData view;
    // The view writes straight into the caller's array, which needs room for every vertex. The
    // copy below converts from the stored format to the requested one.
    view.WrapChannel(out, source.GetVertexCount(), channel, format);
    CopyVertexChannels(source.GetVertexCount(), 1u << channel, source, view);
}
}

void Mesh::ExtractPositions(Vector3f* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelVertex, out, ChannelFormat(kVertexFormatFloat, 3));
}

void Mesh::ExtractNormals(Vector3f* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelNormal, out, ChannelFormat(kVertexFormatFloat, 3));
}

void Mesh::ExtractTexCoords(int set, float* out, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    ExtractChannel(GetVertexData(), kShaderChannelTexCoord0 + set, out, ChannelFormat(kVertexFormatFloat, static_cast<uint8_t>(dimension)));
}

void Mesh::ExtractColors32(ColorRGBA32* out) const
{
    const ChannelInfo& info = GetVertexData().GetChannel(kShaderChannelColor);
    // A channel stored as ColorUNorm8 is asked for in that same format; other formats are asked
    // for as UNorm8.
    const uint8_t format = info.format == kVertexFormatColorUNorm8 ? kVertexFormatColorUNorm8 : kVertexFormatUNorm8;
    ExtractChannel(GetVertexData(), kShaderChannelColor, out, ChannelFormat(format, 4));
}

void Mesh::ExtractChannelAsFloats(int channel, float* out, uint8_t dimension) const
{
    if (channel < 0 || channel >= kShaderChannelCount || dimension < 1 || dimension > 4)
        return;
    ExtractChannel(GetVertexData(), channel, out, ChannelFormat(kVertexFormatFloat, dimension));
}

void Mesh::ExtractColors(ColorRGBAf* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelColor, out, ChannelFormat(kVertexFormatFloat, 4));
}

// Channel arrays.

bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    m_CachedBonesBounds.clear();
    const uint32_t old = GetVertexCount();
    // Shrinking is refused while an index still refers to a vertex that would disappear. Growing
    // cannot break an index, so it skips the scan.
    if (count < old && !AreIndicesWithin(count))
    {
        LogMeshError("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.", this);
        return false;
    }
    UnshareMeshData();
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    if (count != old)
    {
        ResizeVertices(count, GetAvailableChannels() | kShaderChannelsVertexBit, 0, kDefaultChannelFormats, layout);
        const uint32_t others = GetAvailableChannels() & ~kShaderChannelsVertexBit;
        // Added vertices have no values yet in the other channels, so those are filled for the new
        // range only. An empty mesh had no such data to extend.
        if (old > 0 && count > old && others != 0)
            m_SharedData->vertexData.FillChannels(old, count - old, others);
    }
    if (count != 0)
    {
        const ChannelInfo& info = GetVertexData().GetChannel(kShaderChannelVertex);
        // Positions end up as three floats whatever the mesh held before; the bounds code depends
        // on that format.
        if (info.format != kVertexFormatFloat || info.dimension != 3)
            SetChannelFormat(kShaderChannelVertex, kVertexFormatFloat, 3);
        VertexData view;
        // The const_cast only satisfies the view's signature, as the view is the source of the
        // copy.
        view.WrapChannel(const_cast<Vector3f*>(positions), count, kShaderChannelVertex, ChannelFormat(kVertexFormatFloat, 3));
        CopyVertexChannels(count, kShaderChannelsVertexBit, view, m_SharedData->vertexData);
    }
    m_StateFlags |= kVerticesDirty;
    m_CollisionDirty = true;
    m_CollisionMeshCache.MarkChanged();
    NotifyUsers(kOnDidModifyMesh);
    // With an unchanged count the bounds are left alone, so a caller that only moves vertices has
    // to update them itself.
    if (count != old)
        RecalculateBoundsAndNotify();
    return true;
}

// Shared by the setters for normals, tangents, colours and texture coordinates. A null array or a
// count of 0 removes the channel; otherwise the count must equal the vertex count.
bool Mesh::SetChannelArray(int channel, const void* data, uint32_t count, ChannelFormat format, const char* name)
{
    UnshareMeshData();
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    if (data == nullptr || count == 0)
    {
        if (IsAvailable(channel))
            m_SharedData->vertexData.Resize(GetVertexCount(), 0, 1u << channel, layout, kDefaultChannelFormats);
        m_StateFlags |= kVerticesDirty;
        NotifyUsers(kOnDidModifyMesh);
        return true;
    }
    if (count != GetVertexCount())
    {
        const EngineString message = Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name);
        LogMeshError(message.c_str(), nullptr);
        return false;
    }
    ChannelFormat formats[kShaderChannelCount];
    memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    // Only this channel departs from the default formats, for example float colours in place of
    // the default ones.
    formats[channel] = format;
    // Makes room for the channel in the requested format, even if it already exists in another
    // one, before the data is copied in.
    m_SharedData->vertexData.Resize(GetVertexCount(), 1u << channel, 0, layout, formats);
    VertexData view;
    view.WrapChannel(const_cast<void*>(data), count, channel, format);
    CopyVertexChannels(count, 1u << channel, view, m_SharedData->vertexData);
    m_StateFlags |= kVerticesDirty;
    NotifyUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    return SetChannelArray(kShaderChannelNormal, normals, count, kDefaultChannelFormats[kShaderChannelNormal], kChannelNames[kShaderChannelNormal]);
}

bool Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    return SetChannelArray(kShaderChannelTangent, tangents, count, kDefaultChannelFormats[kShaderChannelTangent], kChannelNames[kShaderChannelTangent]);
}

bool Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    return SetChannelArray(kShaderChannelColor, colors, count, kDefaultChannelFormats[kShaderChannelColor], kChannelNames[kShaderChannelColor]);
}

bool Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    return SetChannelArray(kShaderChannelColor, colors, count, ChannelFormat(kVertexFormatFloat, 4), kChannelNames[kShaderChannelColor]);
}

bool Mesh::SetUVs(int set, const float* data, int dimension, uint32_t count)
{
    // Texture coordinate sets 0 to 3 map to consecutive channels, with one to four floats per
    // vertex.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return false;
    const int channel = kShaderChannelTexCoord0 + set;
    return SetChannelArray(channel, data, count, ChannelFormat(kVertexFormatFloat, static_cast<uint8_t>(dimension)), kChannelNames[channel]);
}

bool Mesh::SetBoneWeights(const BoneWeights4* weights, uint32_t count)
{
    UnshareMeshData();
    // Runs before the count is checked, so the skin caches are dropped even when the weights are
    // refused.
    ClearSkinCaches();
    if (count != 0 && count != GetVertexCount())
    {
        LogMeshError("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", this);
        return false;
    }
    // A count of 0 passes the check above and removes the weights.
    m_SharedData->boneWeights.assign(weights, weights + count);
    if (count != 0)
        NotifyUsers(kOnDidModifyMesh);
    // Skinning reads the vertices in formats the device takes.
    FixVertexFormatsForDevice();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_SharedData->bindPoses.assign(poses, poses + count);
}

// Indices and sub-meshes.

uint32_t Mesh::GetTotalIndexCount() const
{
    // The buffer is kept in bytes, so 12 bytes are six 16-bit or three 32-bit indices.
    return static_cast<uint32_t>(m_SharedData->indexBuffer.size() / m_SharedData->GetIndexSize());
}

const void* Mesh::GetSubMeshIndexData(uint32_t index) const
{
    const MeshSharedData& data = *m_SharedData;
    // Only the start of the range is checked here. A caller that reads indexCount indices depends
    // on the end being valid as well.
    if (data.indexBuffer.empty() || index >= data.subMeshes.size() || data.subMeshes[index].firstByte >= data.indexBuffer.size())
        return nullptr;
    return data.indexBuffer.data() + data.subMeshes[index].firstByte;
}

void Mesh::SetIndexFormat(int format)
{
    if (format == m_SharedData->indexFormat)
        return;
    UnshareMeshData();
    // The old bytes cannot be read at another index width, so changing the format discards all
    // indices and leaves one empty sub-mesh. Set the format before the indices.
    m_SharedData->subMeshes.clear();
    m_SharedData->subMeshes.push_back(SubMesh());
    m_SharedData->indexBuffer.clear();
    m_SharedData->indexFormat = format == kIndexFormat32 ? kIndexFormat32 : kIndexFormat16;
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    dynamic_array<SubMesh>& subMeshes = m_SharedData->subMeshes;
    const uint32_t current = static_cast<uint32_t>(subMeshes.size());
    if (count == 0)
    {
        m_SharedData->indexBuffer.clear();
        subMeshes.clear();
    }
    else if (count < current)
    {
        // Cuts the buffer where the first dropped sub-mesh starts. This relies on sub-meshes lying
        // in the buffer in order, which SetIndices maintains.
        m_SharedData->indexBuffer.resize(std::min<size_t>(subMeshes[count].firstByte, m_SharedData->indexBuffer.size()));
        subMeshes.resize(count);
    }
    else if (count > current)
    {
        SubMesh added;
        // New sub-meshes are empty and start at the end of the buffer, where their indices will be
        // inserted.
        added.firstByte = static_cast<uint32_t>(m_SharedData->indexBuffer.size());
        subMeshes.resize(count, added);
        if (recalculateBounds)
            RecalculateBoundsAndNotify();
    }
}

// Replaces one sub-mesh's indices inside the shared byte buffer and shifts the ones behind it. The
// checks come before the first change to the buffer, so refused input leaves the old indices in
// place.
bool Mesh::SetIndices(const void* indices, uint32_t indexCount, uint32_t subMesh, int topology, uint32_t flags, uint32_t baseVertex)
{
    UnshareMeshData();
    m_CachedBonesBounds.clear();
    MeshSharedData& data = *m_SharedData;
    // Null is accepted when there is nothing to copy: with a count of 0, or when the caller only
    // wants the space reserved.
    if (indices == nullptr && indexCount != 0 && (flags & kDontWriteIndices) == 0)
    {
        LogMeshError("failed setting triangles. triangles is NULL", this);
        return false;
    }
    if (subMesh >= data.subMeshes.size())
    {
        LogMeshError("Failed setting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    if (topology == kPrimitiveTriangles && indexCount % 3 != 0)
    {
        LogMeshError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", this);
        return false;
    }
    const bool input16 = (flags & kIndices16Bit) != 0;
    if ((flags & (kDontWriteIndices | kDontCheckIndexRange)) == 0)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < indexCount; ++i)
        {
            // Added in 64 bits, so a large index plus baseVertex cannot wrap round to a small,
            // valid-looking number.
            const uint64_t value = static_cast<uint64_t>(ReadIndex(static_cast<const uint8_t*>(indices), i, !input16)) + baseVertex;
            if (value >= vertexCount)
            {
                const EngineString message = Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                    static_cast<int>(indexCount), static_cast<int>(vertexCount));
                LogMeshError(message.c_str(), this);
                return false;
            }
        }
    }

    const uint32_t size = data.GetIndexSize();
    SubMesh& target = data.subMeshes[subMesh];
    const size_t oldBytes = static_cast<size_t>(target.indexCount) * size;
    const size_t newBytes = static_cast<size_t>(indexCount) * size;
    // The old range is clamped to the buffer, so the splice works on bytes that exist even if the
    // stored range is too long.
    const size_t start = std::min<size_t>(target.firstByte, data.indexBuffer.size());
    const size_t oldEnd = std::min(start + oldBytes, data.indexBuffer.size());
    // Going from six 16-bit indices to three at offset 0 erases bytes 6 to 11, and the following
    // sub-mesh moves down to byte 6.
    if (newBytes < oldEnd - start)
        data.indexBuffer.erase(data.indexBuffer.begin() + start + newBytes, data.indexBuffer.begin() + oldEnd);
    else if (newBytes > oldEnd - start)
    {
        // Grown in place: the new bytes are written below, or zeroed when they are not.
        const size_t added = newBytes - (oldEnd - start);
        const size_t tail = data.indexBuffer.size() - oldEnd;
        data.indexBuffer.resize_uninitialized(data.indexBuffer.size() + added);
        // Fetched after the resize, which may have moved the storage.
        uint8_t* bytes = data.indexBuffer.data();
        // The old and new places of the tail can overlap, so memmove is needed instead of memcpy.
        if (tail != 0)
            memmove(bytes + oldEnd + added, bytes + oldEnd, tail);
        if ((flags & kDontWriteIndices) != 0)
            memset(bytes + oldEnd, 0, added);
    }
    target.firstByte = static_cast<uint32_t>(start);
    target.indexCount = indexCount;
    target.topology = topology;
    // Each later sub-mesh is placed right behind its predecessor. The loop must run upwards, as
    // each start is built from the one just corrected.
    for (size_t i = subMesh + 1; i < data.subMeshes.size(); ++i)
        data.subMeshes[i].firstByte = data.subMeshes[i - 1].firstByte + size * data.subMeshes[i - 1].indexCount;

    if ((flags & kDontWriteIndices) == 0)
    {
        uint8_t* destination = data.indexBuffer.data() + start;
        // With equal widths on both sides the bytes are copied as a block; otherwise each index is
        // widened or narrowed on its own.
        if (input16 == (size == 2))
        {
            if (newBytes != 0)
                memcpy(destination, indices, newBytes);
        }
        else
            for (uint32_t i = 0; i < indexCount; ++i)
                WriteIndex(destination, i, ReadIndex(static_cast<const uint8_t*>(indices), i, !input16), size == 4);
    }

    if ((flags & kWholeMeshSubMesh) != 0)
    {
        // The caller vouches that sub-mesh 0 spans the whole mesh, so its range and box come from
        // the mesh without a scan of the indices.
        SubMesh& first = data.subMeshes[0];
        first.baseVertex = baseVertex;
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        // Set before the bounds are computed, because they add it to each index.
        target.baseVertex = baseVertex;
        RecalculateSubMeshVertexRange(subMesh);
        if ((flags & kDontRecalculateBounds) == 0)
            RecalculateSubMeshBoundsAndNotify(subMesh);
    }
    m_CollisionDirty = true;
    m_CollisionMeshCache.MarkChanged();
    m_StateFlags |= kIndicesDirty;
    NotifyUsers(kOnDidModifyMesh);
    return true;
}

bool Mesh::SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, bool calculateBounds, uint32_t baseVertex)
{
    // The 16-bit flag is not passed, so the input is read as 32-bit indices and narrowed if the
    // mesh stores 16-bit ones.
    return SetIndices(indices, count, subMesh, kPrimitiveTriangles, calculateBounds ? kMarkCollisionDirty : kMarkCollisionDirty | kDontRecalculateBounds,
        baseVertex);
}

bool Mesh::GetIndices(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        LogMeshError("Failed getting indices. Submesh index is out of bounds.", this);
        return false;
    }
    const SubMesh& sub = GetSubMesh(subMesh);
    const uint8_t* indices = static_cast<const uint8_t*>(GetSubMeshIndexData(subMesh));
    // A sub-mesh without index data is not an error: the result is an empty list.
    if (indices == nullptr)
        return true;
    const bool is32 = GetIndexFormat() == kIndexFormat32;
    // The range is checked here too: a sub-mesh set by code or edited after loading may name
    // more indices than the buffer holds.
    const uint64_t end = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * (is32 ? 4u : 2u);
    if (end > m_SharedData->indexBuffer.size())
    {
        LogMeshError("Failed getting indices. Submesh index range is out of bounds of the index buffer.", this);
        return false;
    }
    out.resize_uninitialized(sub.indexCount);
    // Without applyBaseVertex the indices come back exactly as stored, relative to the sub-mesh's
    // base vertex.
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        out[i] = ReadIndex(indices, i, is32) + (applyBaseVertex ? sub.baseVertex : 0);
    return true;
}

bool Mesh::GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        LogMeshError("Failed getting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    const SubMesh& sub = GetSubMesh(subMesh);
    // Lines and points have no triangles to give, whereas strips and quads are converted below.
    if (sub.topology == kPrimitiveLines || sub.topology == kPrimitiveLineStrip || sub.topology == kPrimitivePoints)
    {
        LogMeshError("Failed getting triangles. Submesh topology is lines or points.", this);
        return false;
    }
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // Read without the base vertex, which is added once after the conversion.
    if (!GetIndices(indices, subMesh, false))
        return false;
    if (sub.topology == kPrimitiveTriangleStrip)
        AppendStripAsTriangles(indices.data(), static_cast<uint32_t>(indices.size()), out);
    else if (sub.topology == kPrimitiveQuads)
    {
        // A quad 0 1 2 3 becomes the triangles 0 1 2 and 0 2 3. One to three indices left over at
        // the end are ignored.
        for (size_t j = 0; j + 3 < indices.size(); j += 4)
            for (uint32_t k : {indices[j], indices[j + 1], indices[j + 2], indices[j], indices[j + 2], indices[j + 3]})
                out.push_back(k);
    }
    else
        out = indices;
    if (applyBaseVertex && sub.baseVertex != 0)
        for (uint32_t& index : out)
            index += sub.baseVertex;
    return true;
}

// Joins the triangles of all sub-meshes. Base vertices are applied, so the indices address the
// mesh's vertices directly. A sub-mesh that has no triangles to give is left out, and the return
// value is the number of sub-meshes, not of triangles.
uint32_t Mesh::GetTrianglesAll(dynamic_array<uint32_t>& out) const
{
    out.clear();
    dynamic_array<uint32_t> part(kMemTempAlloc);
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        if (GetTriangles(part, s, true))
            out.insert(out.end(), part.begin(), part.end());
    return GetSubMeshCount();
}

void Mesh::SetSubMeshCountChecked(int count)
{
    // Converted to unsigned, a negative count would ask for billions of sub-meshes.
    if (count < 0)
    {
        LogMeshError("subMeshCount can't be set to negative value", this);
        return;
    }
    SetSubMeshCount(static_cast<uint32_t>(count), true);
}

void Mesh::PrintErrorCantAccessChannel(int channel) const
{
    const char* name = channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : "";
    const EngineString message =
        Format("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)", name, GetName());
    LogMeshError(message.c_str(), this);
}

void Mesh::RecalculateSubMeshVertexRange(uint32_t index)
{
    SubMesh& sub = m_SharedData->subMeshes[index];
    const uint8_t* indices = static_cast<const uint8_t*>(GetSubMeshIndexData(index));
    // Without this exit the range would be computed from the starting values, where lowest is
    // above highest.
    if (sub.indexCount == 0 || indices == nullptr)
    {
        sub.baseVertex = 0;
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const bool is32 = GetIndexFormat() == kIndexFormat32;
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    uint32_t highest = 0;
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        const uint32_t value = ReadIndex(indices, i, is32);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Taken from the stored indices without the base vertex: 4, 7 and 5 give firstVertex 4 and
    // vertexCount 4, counting vertex 6 although it is unused.
    sub.firstVertex = lowest;
    sub.vertexCount = highest - lowest + 1;
}

// Tests the effective vertex, index plus base vertex, against a proposed count. Sub-meshes without
// index data do not stand in the way.
bool Mesh::AreIndicesWithin(uint32_t vertexCount) const
{
    const bool is32 = GetIndexFormat() == kIndexFormat32;
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = GetSubMesh(s);
        const uint8_t* indices = static_cast<const uint8_t*>(GetSubMeshIndexData(s));
        if (indices == nullptr)
            continue;
        for (uint32_t i = 0; i < sub.indexCount; ++i)
            if (static_cast<uint64_t>(ReadIndex(indices, i, is32)) + sub.baseVertex >= vertexCount)
                return false;
    }
    return true;
}

MeshDrawRange Mesh::GetSubMeshDrawRange(uint32_t index, int convertStrips) const
{
    const SubMesh& sub = GetSubMesh(index);
    MeshDrawRange range;
    range.topology = sub.topology;
    range.firstIndexByte = sub.firstByte;
    range.indexCount = sub.indexCount;
    range.baseVertex = sub.baseVertex;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    // With convertStrips at 1, strips are drawn from their converted triangles; with other values
    // quads are. The vertex range stays the same, because the conversion uses the same vertices.
    if ((convertStrips == 1 && sub.topology == kPrimitiveTriangleStrip) || (convertStrips != 1 && sub.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.convertedFirstByte;
        range.indexCount = sub.convertedIndexCount;
    }
    return range;
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t count = 0;
    for (const SubMesh& sub : m_SharedData->subMeshes)
    {
        const uint32_t n = sub.indexCount;
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            count += n / 3;
            break;
        case kPrimitiveTriangleStrip:
            // The first two indices only start the strip. The test also keeps the unsigned
            // subtraction from wrapping for 0 or 1 index.
            count += n >= 2 ? n - 2 : 0;
            break;
        case kPrimitiveQuads:
            // A quad counts as two triangles. Clearing the lowest bit drops an unfinished quad: 8
            // indices give 4, and 6 give 3, rounded down to 2.
            count += (n / 2) & ~1u;
            break;
        case kPrimitiveLines:
            count += n / 2;
            break;
        case kPrimitiveLineStrip:
            // Every index after the first adds a line, and an empty strip must not wrap below 0.
            count += n >= 1 ? n - 1 : 0;
            break;
        case kPrimitivePoints:
            count += n;
            break;
        default:
            break;
        }
    }
    return count;
}

// Bounds, normals, clearing.

void Mesh::RecalculateBounds()
{
    // The sub-mesh boxes are stored in the shared block, so it must belong to this mesh before
    // they are rewritten.
    UnshareMeshData();
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f mn(inf, inf, inf);
    Vector3f mx(-inf, -inf, -inf);
    const uint32_t vertexCount = GetVertexCount();
    const StrideIterator positions = GetCheckedChannelStrideIterator(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (vertexCount != 0 && positions.pointer != nullptr)
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            ExtendMinMax(ReadVector3(positions, v), mn, mx);
        // Extends the box by each shape vertex moved by its own full delta, so one shape at full
        // strength stays inside. Several shapes adding up on one vertex are not covered.
        for (const BlendShapeVertex& delta : m_Shapes.vertices)
            if (delta.index < vertexCount)
                ExtendMinMax(ReadVector3(positions, delta.index) + delta.vertex, mn, mx);
        // Stored as centre and half size: a range from -1 to 3 gives centre 1 and extent 2.
        m_LocalAABB = AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
    }
    else
        m_LocalAABB = AABB::zero;
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

// Writes into the shared block without unsharing it, so callers have to do that first.
void Mesh::RecalculateSubMeshBounds(uint32_t index)
{
    SubMesh& sub = m_SharedData->subMeshes[index];
    const uint8_t* indices = static_cast<const uint8_t*>(GetSubMeshIndexData(index));
    const StrideIterator positions = GetCheckedChannelStrideIterator(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (sub.indexCount == 0 || indices == nullptr || positions.pointer == nullptr)
    {
        sub.localAABB = AABB::zero;
        return;
    }
    const bool is32 = GetIndexFormat() == kIndexFormat32;
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f mn(inf, inf, inf);
    Vector3f mx(-inf, -inf, -inf);
    const uint32_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; i < sub.indexCount; ++i)
    {
        const uint64_t v = static_cast<uint64_t>(ReadIndex(indices, i, is32)) + sub.baseVertex;
        // Indices past the last vertex are ignored instead of being read.
        if (v < vertexCount)
            ExtendMinMax(ReadVector3(positions, static_cast<uint32_t>(v)), mn, mx);
    }
    // The minimum is still infinity if no index hit a vertex, and a box built from that would be
    // meaningless.
    if (mn.x > mx.x)
        sub.localAABB = AABB::zero;
    else
        sub.localAABB = AABB((mx + mn) * 0.5f, (mx - mn) * 0.5f);
}

void Mesh::RecalculateBoundsAndNotify()
{
    RecalculateBounds();
    NotifyUsers(kOnDidModifyMeshBounds);
}

void Mesh::RecalculateSubMeshBoundsAndNotify(uint32_t index)
{
    RecalculateSubMeshBounds(index);
    NotifyUsers(kOnDidModifyMeshBounds);
}

// Replaces the mesh's box only; the boxes of the sub-meshes stay as they are.
void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyUsers(kOnDidModifyMeshBounds);
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0)
    {
        uint32_t layout[kMaxVertexStreams];
        GetStreamLayout(layout);
        const uint32_t needed = kShaderChannelsVertexBit | kShaderChannelsNormalBit;
        // Usually adds the normals the mesh lacks. Positions are included because the kernel reads
        // them.
        if ((GetAvailableChannels() & needed) != needed)
            m_SharedData->vertexData.Resize(vertexCount, needed & ~GetAvailableChannels(), 0, layout, kDefaultChannelFormats);
        const ChannelInfo& normalInfo = GetVertexData().GetChannel(kShaderChannelNormal);
        // The kernel reads and writes raw groups of three floats, so another format has to be
        // changed first.
        if (normalInfo.format != kVertexFormatFloat || normalInfo.dimension != 3)
            SetChannelFormat(kShaderChannelNormal, kVertexFormatFloat, 3);
        const ChannelInfo& positionInfo = GetVertexData().GetChannel(kShaderChannelVertex);
        if (positionInfo.format != kVertexFormatFloat || positionInfo.dimension != 3)
            SetChannelFormat(kShaderChannelVertex, kVertexFormatFloat, 3);

        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTrianglesAll(triangles);
        // The iterators are taken here, after the layout changes above, since a resize may move
        // the vertex data.
        RecalculateNormalsKernel(GetVertexData().GetChannelStrideIterator(kShaderChannelVertex), triangles.data(),
            static_cast<uint32_t>(triangles.size() / 3), vertexCount, GetVertexData().GetChannelStrideIterator(kShaderChannelNormal));
    }
    m_StateFlags |= kVerticesDirty;
    NotifyUsers(kOnDidModifyMesh);
}

// Works on plain strided memory and assumes three floats for both channels. Positions and normals
// may be interleaved in one buffer, as long as they do not overlap.
void RecalculateNormalsKernel(const StrideIterator& positions, const uint32_t* triangles, uint32_t triangleCount, uint32_t vertexCount,
    const StrideIterator& normals)
{
    // The normals serve as running sums, so old values must be cleared first.
    for (uint32_t v = 0; v < vertexCount; ++v)
        WriteVector3(normals, v, Vector3f::zero);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles[3 * t], i1 = triangles[3 * t + 1], i2 = triangles[3 * t + 2];
        // Indices past the vertices (damaged data) add nothing.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vector3f p0 = ReadVector3(positions, i0);
        // The cross product is not normalised, so its length, twice the triangle's area, gives
        // larger triangles more weight in a shared vertex's normal.
        const Vector3f n = Cross(ReadVector3(positions, i1) - p0, ReadVector3(positions, i2) - p0);
        for (uint32_t i : {i0, i1, i2})
            WriteVector3(normals, i, ReadVector3(normals, i) + n);
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f n = ReadVector3(normals, v);
        const float length2 = SqrMagnitude(n);
        // A vertex without triangles, or one whose contributions cancel out, keeps a zero normal
        // instead of a division by zero.
        WriteVector3(normals, v, length2 != 0.0f ? n * (1.0f / std::sqrt(length2)) : Vector3f::zero);
    }
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Noted before the vertex data goes, because afterwards the mesh can no longer tell which
    // channels it had.
    const uint32_t before = GetAvailableChannels();
    m_SharedData->subMeshes.clear();
    m_SharedData->subMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_SharedData->indexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            uint32_t layout[kMaxVertexStreams];
            GetStreamLayout(layout);
            ChannelFormat formats[kShaderChannelCount];
            GetVertexData().GetChannelFormats(formats);
            // Leaves zero vertices but the same channels and formats, so the mesh can be refilled
            // without choosing its layout again.
            m_SharedData->vertexData.Resize(0, 0, 0, layout, formats);
        }
        else
        {
            VertexData empty;
            // The old vertex data moves into the local and is freed at the end of the block.
            m_SharedData->vertexData.Swap(empty);
            m_StateFlags |= kVerticesDirty;
        }
    }
    m_SharedData->boneWeights.clear();
    ClearSkinCaches();
    SetChannelsDirty(before, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    {
        // Built completely before the swap, so this mesh's old vertices go away with the local.
        VertexData copy(source.GetVertexData(), source.GetAvailableChannels());
        m_SharedData->vertexData.Swap(copy);
    }
    const uint32_t vertexCount = GetVertexCount();
    const StrideIterator positions = GetCheckedChannelStrideIterator(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (positions.pointer != nullptr)
        for (uint32_t v = 0; v < vertexCount; ++v)
            WriteVector3(positions, v, matrix.MultiplyPoint3(ReadVector3(positions, v)));
    // Directions use the inverse transpose so that normals stay perpendicular under uneven
    // scaling. For a scale of (2, 1, 1), a normal is multiplied by (0.5, 1, 1) and then
    // normalised.
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(matrix, inverse);
    inverse.Transpose();
    for (int channel : {kShaderChannelNormal, kShaderChannelTangent})
    {
        // Asks for at least three floats, so four-component tangents qualify. Their fourth value
        // is not touched.
        const StrideIterator it = GetCheckedChannelStrideIterator(channel, kVertexFormatFloat, 3);
        if (it.pointer == nullptr)
            continue;
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const Vector3f n = inverse.MultiplyVector3(ReadVector3(it, v));
            const float length = Magnitude(n);
            // A direction of almost no length becomes zero instead of being blown up by the
            // division.
            WriteVector3(it, v, length > 0.00001f ? n / length : Vector3f::zero);
        }
    }
    m_SharedData->indexBuffer = source.m_SharedData->indexBuffer;
    m_SharedData->subMeshes = source.m_SharedData->subMeshes;
    m_SharedData->boneWeights = source.m_SharedData->boneWeights;
    m_SharedData->indexFormat = source.m_SharedData->indexFormat;
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionDirty = true;
    m_CollisionMeshCache.MarkChanged();
    SetChannelsDirty(source.GetAvailableChannels(), true);
    ClearSkinCaches();
}

// Gives an owner a mesh it may edit freely. Asking again with the returned mesh gives back the
// same one, because the owner's ID is stored in it.
Mesh* Mesh::InstantiateForOwner(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->m_OwnerInstanceID == owner.GetInstanceID())
        return mesh;
    // Only reports the problem; the copy is still made.
    if (!IsPlaying())
        LogString("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.", 0,
            __FILE__, __LINE__, kLogModeError, owner.GetInstanceID());
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = CreateObjectOfType<Mesh>(kMemBaseObject);
        // Takes the source's block, then lets UnshareMeshData make the real copy. The extra
        // reference guarantees a count above 1, so a copy does take place and the source keeps its
        // own block.
        mesh->m_SharedData->AddRef();
        copy->m_SharedData->Release();
        copy->m_SharedData = mesh->m_SharedData;
        copy->UnshareMeshData();
        copy->m_LocalAABB = mesh->m_LocalAABB;
        copy->m_IsReadable = true;
        copy->m_BoneNameHashes = mesh->m_BoneNameHashes;
        copy->m_RootBoneNameHash = mesh->m_RootBoneNameHash;
        copy->m_MeshUsageFlags = mesh->m_MeshUsageFlags;
        // Shapes are not part of the shared block and have to be copied separately.
        copy->m_Shapes = mesh->m_Shapes;
        copy->SetName((EngineString(mesh->GetName()) + " Instance").c_str());
        copy->m_OwnerInstanceID = owner.GetInstanceID();
        // Runs the same checks, upload and ID assignment as a loaded mesh gets. It comes last,
        // when all the data is in place.
        copy->OnLoaded(4);
        return copy;
    }
    // With no vertex data there is nothing to copy, so a given mesh is itself cleared, renamed and
    // taken over by the owner.
    Mesh* result = mesh != nullptr ? mesh : CreateObjectOfType<Mesh>(kMemBaseObject);
    result->Clear(false);
    result->SetName(owner.GetName());
    result->m_OwnerInstanceID = owner.GetInstanceID();
    result->OnLoaded(4);
    return result;
}

// Dirty state.

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_StateFlags |= kVerticesDirty;
    if (indicesChanged)
        m_StateFlags |= kIndicesDirty;
    // Collision data and bone bounds depend on positions and indices alone, so a change of colours
    // or texture coordinates leaves them valid.
    if (indicesChanged || (channels & kShaderChannelsVertexBit) != 0)
    {
        m_CollisionDirty = true;
        m_CollisionMeshCache.MarkChanged();
        m_CachedBonesBounds.clear();
    }
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::MarkDynamic()
{
    // A second call would only mark everything dirty again and notify the users for no reason.
    if ((m_StateFlags & kDynamic) != 0)
        return;
    m_StateFlags |= kDynamic;
    // Marks all data as changed, so the switch to dynamic also reaches data that is already
    // uploaded.
    SetChannelsDirty(GetAvailableChannels(), true);
}

// Loaded data is outside data: sub-mesh ranges and indices that reach past the index bytes or
// the vertices would make the device read past its buffers.
void Mesh::CheckLoadedGeometry()
{
    // Used only until the first unshare, which may replace the block. The code after that goes
    // through m_SharedData again.
    MeshSharedData& data = *m_SharedData;
    if (data.indexFormat != kIndexFormat16 && data.indexFormat != kIndexFormat32)
    {
        LogMeshError(Format("Mesh '%s': unknown index format %d", GetName(), data.indexFormat).c_str(), this);
        UnshareMeshData();
        // The index width is unknown, so the bytes cannot be interpreted: all indices are dropped
        // and every sub-mesh is reset.
        m_SharedData->indexFormat = kIndexFormat16;
        m_SharedData->indexBuffer.clear();
        for (SubMesh& sub : m_SharedData->subMeshes)
            sub = SubMesh();
    }
    const uint32_t size = m_SharedData->GetIndexSize();
    const uint32_t vertexCount = GetVertexCount();
    const bool is32 = size == 4;
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = GetSubMesh(s);
        // Computed in 64 bits, so that a huge count cannot wrap and seem to fit.
        const uint64_t end = static_cast<uint64_t>(sub.firstByte) + static_cast<uint64_t>(sub.indexCount) * size;
        // The start must also be a multiple of the index size, or every index would be put
        // together from halves of two neighbours.
        bool valid = sub.topology >= kPrimitiveTriangles && sub.topology <= kPrimitivePoints && end <= m_SharedData->indexBuffer.size() && sub.firstByte % size == 0;
        const char* problem = "Mesh '%s': sub-mesh %u reaches past the index buffer (first byte %u, %u indices, %u index bytes)";
        if (valid && sub.indexCount != 0)
        {
            const uint8_t* indices = m_SharedData->indexBuffer.data() + sub.firstByte;
            // Stops at the first index that, with the base vertex added, lies past the last
            // vertex.
            for (uint32_t i = 0; i < sub.indexCount && valid; ++i)
                valid = static_cast<uint64_t>(ReadIndex(indices, i, is32)) + sub.baseVertex < vertexCount;
            if (!valid)
            {
                const EngineString message = Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                    static_cast<int>(sub.indexCount), static_cast<int>(vertexCount));
                LogMeshError(message.c_str(), this);
            }
        }
        else if (!valid)
            LogMeshError(Format(problem, GetName(), s, sub.firstByte, sub.indexCount, static_cast<uint32_t>(m_SharedData->indexBuffer.size())).c_str(),
                this);
        if (!valid)
        {
            // The sub-mesh stays, without indices.
            UnshareMeshData();
            // Looked up again, because sub may still refer to the block that unsharing has just
            // left.
            SubMesh& fixed = m_SharedData->subMeshes[s];
            fixed.indexCount = 0;
            // Kept inside the buffer, as later edits of the sub-mesh list take this value as a
            // position to cut at.
            fixed.firstByte = std::min<uint32_t>(fixed.firstByte, static_cast<uint32_t>(m_SharedData->indexBuffer.size()));
            fixed.topology = kPrimitiveTriangles;
            fixed.baseVertex = fixed.firstVertex = fixed.vertexCount = 0;
        }
    }
    if (m_SharedData->indexBuffer.size() % size != 0)
    {
        UnshareMeshData();
        // Drops an incomplete index at the end: 7 bytes of 16-bit indices become 6.
        m_SharedData->indexBuffer.resize(m_SharedData->indexBuffer.size() - m_SharedData->indexBuffer.size() % size);
    }
    // Weights are matched to vertices by position, so a list of another length is dropped as a
    // whole.
    if (!m_SharedData->boneWeights.empty() && m_SharedData->boneWeights.size() != vertexCount)
    {
        LogMeshError("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", this);
        UnshareMeshData();
        m_SharedData->boneWeights.clear();
    }
}
