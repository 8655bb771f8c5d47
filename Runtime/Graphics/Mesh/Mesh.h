#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/CollisionMeshCache.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class GfxDevice;
struct MessageIdentifier;
struct ColorRGBA32;
struct ColorRGBAf;
struct CompressedMesh;
struct MeshCompressionSettings;

enum MeshTopology : int
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

enum IndexFormat : int
{
    kIndexFormat16 = 0,
    kIndexFormat32 = 1,
};

struct SubMesh
{
    // The triangle-list copy the upload makes of strip and quad sub-meshes.
    uint32_t convertedFirstByte = 0;
    uint32_t convertedIndexCount = 0;
    AABB localAABB = AABB::zero;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendShapeVertex
{
    Vector3f vertex = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    Vector3f tangent = Vector3f::zero;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    EngineString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices = dynamic_array<BlendShapeVertex>(kMemGeometry);
    dynamic_array<MeshBlendShape> shapes = dynamic_array<MeshBlendShape>(kMemGeometry);
    dynamic_array<MeshBlendShapeChannel> channels = dynamic_array<MeshBlendShapeChannel>(kMemGeometry);
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemGeometry);

    void Clear();
    // The first channel with the name hash, else -1.
    int GetChannelIndex(uint32_t nameHash) const;
    // The channel's name, or "" out of range.
    const char* GetChannelName(int index) const;
    uint32_t GetChannelCount() const { return static_cast<uint32_t>(channels.size()); }
    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Sent by a mesh to its users.
extern MessageIdentifier kOnDidModifyMesh;
extern MessageIdentifier kOnDidModifyMeshBounds;
extern MessageIdentifier kOnDidModifyMeshDelete;

// The geometry of a mesh (or sprite), shared copy-on-write between the mesh, render nodes and
// jobs.
struct MeshSharedData
{
    MemLabelId label = kMemGeometry;
    std::atomic<int32_t> refCount {1};
    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer = dynamic_array<uint8_t>(kMemGeometry);
    dynamic_array<SubMesh> subMeshes = dynamic_array<SubMesh>(kMemGeometry);
    dynamic_array<Matrix4x4f> bindPoses = dynamic_array<Matrix4x4f>(kMemGeometry);
    dynamic_array<BoneWeights4> boneWeights = dynamic_array<BoneWeights4>(kMemGeometry);
    // Skin caches in the other influence shapes, built on first use.
    dynamic_array<BoneWeights2> twoBoneWeights = dynamic_array<BoneWeights2>(kMemGeometry);
    dynamic_array<int32_t> oneBoneWeights = dynamic_array<int32_t>(kMemGeometry);
    int32_t indexFormat = kIndexFormat16;

    static MeshSharedData* Create(MemLabelId label);
    static MeshSharedData* CreateCopy(const MeshSharedData& source);
    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    uint32_t GetIndexSize() const { return indexFormat == kIndexFormat32 ? 4 : 2; }
};

// The engine's geometry asset.
class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum StateFlags : uint8_t
    {
        kVerticesDirty = 1,
        kIndicesDirty = 2,
        kDynamic = 4,
        kBufferHint = 8,
    };

    // Flags of SetIndices.
    enum SetIndicesFlags : uint32_t
    {
        kIndices16Bit = 1,
        kMarkCollisionDirty = 4,
        kDontWriteIndices = 8,
        kWholeMeshSubMesh = 16,
        kDontRecalculateBounds = 32,
        kDontCheckIndexRange = 64,
    };

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    void PreDestroyCleanup() override;
    bool IgnoresGarbageDependencyTracking() const override { return true; }
    void OnLoaded(int mode) override;
    // Cooks the collision meshes the usage flags ask for ahead.
    void OnLoadedThreaded();

    // Sharing.
    void UnshareMeshData();
    MeshSharedData* AcquireSharedMeshData() const;
    MeshBuffers* AcquireMeshBuffers() const;
    void UnshareMeshBuffers();
    const MeshSharedData& GetSharedData() const { return *m_SharedData; }
    const MeshBuffers& GetBuffers() const { return *m_Buffers; }

    // Vertex layout.
    void GetStreamLayout(uint32_t layout[kMaxVertexStreams]) const;
    // zeroNew false leaves new vertices unwritten, for a caller that fills every one.
    void ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t addChannels, const ChannelFormat formats[kShaderChannelCount],
        const uint32_t layout[kMaxVertexStreams], bool zeroNew = true);
    void ResizeVerticesDefault(uint32_t vertexCount, uint32_t channels, bool zeroNew = true);
    // The given formats in the mesh's current stream layout.
    void ResizeVerticesWithFormats(uint32_t vertexCount, uint32_t channels, uint32_t addChannels, const ChannelFormat formats[kShaderChannelCount]);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }
    uint32_t GetVertexCount() const { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedData->vertexData.GetChannelMask(); }
    bool IsAvailable(int channel) const { return m_SharedData->vertexData.HasChannel(channel); }
    void ExtractPositions(Vector3f* out) const;
    void ExtractNormals(Vector3f* out) const;
    void ExtractTexCoords(int set, float* out, int dimension) const;
    void ExtractColors32(ColorRGBA32* out) const;
    void ExtractColors(ColorRGBAf* out) const;
    // A channel converted to floats of that many components; a missing channel writes nothing.
    void ExtractChannelAsFloats(int channel, float* out, uint8_t dimension) const;
    // The channel from the first vertex when it has that format and at least that many
    // components; otherwise the empty iterator (null, 0).
    StrideIterator GetCheckedChannelStrideIterator(int channel, int format, int minimumDimension) const;

    // Channel arrays, with the checks and messages of the script accessors.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    bool SetNormals(const Vector3f* normals, uint32_t count);
    bool SetTangents(const Vector4f* tangents, uint32_t count);
    bool SetColors32(const ColorRGBA32* colors, uint32_t count);
    // Float colours: the colour channel becomes four floats.
    bool SetColors(const ColorRGBAf* colors, uint32_t count);
    bool SetUVs(int set, const float* data, int dimension, uint32_t count);
    bool SetBoneWeights(const BoneWeights4* weights, uint32_t count);
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);

    // Skinning data: weights in 1, 2 or 4 influences per vertex, their device buffers and the
    // per-bone bounds in bind-pose space.
    const void* GetSkin(int bonesPerVertex);
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);
    void ReleaseSkinBuffers();
    void ClearSkinCaches();
    bool HasValidBoneIndices(int boneCount);
    const dynamic_array<MinMaxAABB>& GetCachedBoneBounds();
    uint32_t GetBindPoseCount() const { return static_cast<uint32_t>(m_SharedData->bindPoses.size()); }
    const Matrix4x4f* GetBindPoses() const { return m_SharedData->bindPoses.data(); }
    bool HasBoneWeights() const { return !m_SharedData->boneWeights.empty(); }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    BlendShapeData& GetBlendShapeDataWritable() { return m_Shapes; }
    uint32_t GetBlendShapeChannelCount() const { return m_Shapes.GetChannelCount(); }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

    // Indices and sub-meshes.
    int GetIndexFormat() const { return m_SharedData->indexFormat; }
    uint32_t GetTotalIndexCount() const;
    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SharedData->subMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedData->subMeshes[index]; }
    const void* GetSubMeshIndexData(uint32_t index) const;
    void SetIndexFormat(int format);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    bool SetIndices(const void* indices, uint32_t indexCount, uint32_t subMesh, int topology, uint32_t flags, uint32_t baseVertex);
    bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, bool calculateBounds, uint32_t baseVertex = 0);
    bool GetIndices(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const;
    // A sub-mesh's triangles: strips unrolled, quads split; none of lines or points.
    bool GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh, bool applyBaseVertex) const;
    // The triangles of every sub-mesh in order, base vertices applied; answers the sub-mesh count.
    uint32_t GetTrianglesAll(dynamic_array<uint32_t>& out) const;
    // A negative count is refused with a message.
    void SetSubMeshCountChecked(int count);
    // The script Mesh's array members. Channels 0 positions, 1 normals, 2 colours, 3 to 6
    // texture coordinate sets, 7 tangents; a non-zero colour format means Color32 elements.
    // A new script array of the channel with one element per vertex (zeros where the mesh lacks
    // the channel); null for a dimension other than 2 to 4.
    ScriptingArrayPtr GetChannelArray(int channel, int format, int dimension) const;
    // The channel from a script array's first count elements (a null array: none).
    void SetChannelArray(int channel, int format, int dimension, ScriptingArrayPtr values, int32_t count);
    // Sub-mesh -1: the triangles of every sub-mesh.
    ScriptingArrayPtr GetTrianglesArray(int subMesh, bool applyBaseVertex) const;
    ScriptingArrayPtr GetIndicesArray(int subMesh, bool applyBaseVertex) const;
    // Sub-mesh -1 makes the mesh one sub-mesh and writes that.
    void SetIndicesArray(int subMesh, int topology, ScriptingArrayPtr values, int32_t count, bool calculateBounds, int baseVertex);
    // False for channel -1 and for channels the vertex layout does not hold.
    bool HasChannel(int channel) const { return channel >= 0 && channel < kShaderChannelCount && IsAvailable(channel); }
    void PrintErrorCantAccessChannel(int channel) const;
    void RecalculateSubMeshVertexRange(uint32_t index);
    bool AreIndicesWithin(uint32_t vertexCount) const;
    MeshDrawRange GetSubMeshDrawRange(uint32_t index, int convertStrips) const;
    uint32_t GetPrimitiveCount() const;

    // Bounds, normals, clearing.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t index);
    void RecalculateBoundsAndNotify();
    void RecalculateSubMeshBoundsAndNotify(uint32_t index);
    void SetBounds(const AABB& box);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Dirty state and the device.
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    uint8_t GetStateFlags() const { return m_StateFlags; }
    bool IsDirty() const { return (m_StateFlags & (kVerticesDirty | kIndicesDirty)) != 0; }
    void UploadIfDirty();
    void UploadMeshData(bool markNoLongerReadable);
    void ReleaseGpuData();
    bool GetMeshBuffers(MeshDrawBinding& out, uint32_t wantedChannels, const Mesh* second, bool keepIndexBuffer);
    void MarkDynamic();
    void FixVertexFormatsForDevice();

    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = static_cast<uint8_t>(level); }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    // A private copy for the owner (MeshFilter.mesh), or the mesh when it is already the owner's.
    static Mesh* InstantiateForOwner(Mesh* mesh, Object& owner);

    // Users are told of changes with "OnDidModifyMesh", "OnDidModifyMeshBounds" and
    // "OnDidModifyMeshDelete".
    void AddUser(ListNode<Object>& node) { m_Users.push_back(node); }
    size_t GetUserCount() const;
    CollisionMeshCache& GetCollisionMeshCache() { return m_CollisionMeshCache; }
    // The shared physics meshes, cooked on first use; null when cooking fails.
    void* GetTriangleCollisionMesh() { return m_CollisionMeshCache.GetTriangleMesh(*this); }
    void* GetConvexCollisionMesh() { return m_CollisionMeshCache.GetConvexMesh(*this); }

private:
    friend void CompressMesh(CompressedMesh& out, Mesh& mesh, const MeshCompressionSettings& settings);
    friend bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
    void NotifyUsers(const MessageIdentifier& message);
    bool SetChannelArray(int channel, const void* data, uint32_t count, ChannelFormat format, const char* name);
    void CheckLoadedGeometry();
    // The steps of an upload.
    bool ConvertToTriangleIndices(uint32_t indexSize, dynamic_array<uint8_t>& converted);
    void UploadVertexStreams(GfxDevice& device, const VertexData& vertices, uint32_t usage);
    void UploadIndices(GfxDevice& device, const dynamic_array<uint8_t>& source, uint32_t indexSize, uint32_t usage);
    template<class T>
    void TransferIndexAndVertexData(T& transfer, bool uncompressed);

    MeshSharedData* m_SharedData;
    MeshBuffers* m_Buffers;
    uint8_t m_MeshCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint8_t m_StateFlags;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash;
    bool m_CollisionDirty;
    int32_t m_MeshUsageFlags;
    uint32_t m_MeshID;
    List<Object> m_Users;
    int32_t m_OwnerInstanceID;
    CollisionMeshCache m_CollisionMeshCache;
    dynamic_array<MinMaxAABB> m_CachedBonesBounds;
    int32_t m_MaxBoneIndex;
    GfxBuffer* m_SkinBuffers[3];
};

// Per-bone boxes (in bind-pose space) of the vertices each bone moves with a weight above 0.
void ComputeBoneBounds(const Matrix4x4f* bindPoses, const Vector3f* positions, const BoneWeights4* weights, uint32_t vertexCount,
    const BlendShapeData& shapes, MinMaxAABB* out);

// Area-weighted vertex normals of a triangle list over strided position and normal channels;
// a vertex no triangle uses gets (0, 0, 0).
void RecalculateNormalsKernel(const StrideIterator& positions, const uint32_t* triangles, uint32_t triangleCount, uint32_t vertexCount,
    const StrideIterator& normals);
