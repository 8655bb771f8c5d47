/*
 * Keeps a sprite's mesh and device buffers in step with its texture mapping. Both records are
 * reference counted and may be shared, so writers first swap in a record of their own. Two flags
 * drive the work: UpdateUVs clears the vertex flag and raises the upload flag, and UploadToGpu
 * clears the latter. UploadToGpu sends the vertices as they stand without looking at the vertex
 * flag, so UpdateUVs has to run first when both are set.
 */
#include "Runtime/2D/SpriteRenderData.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <cstring>

// Both flags start raised so that the first update and upload do their work. The uvTransform of
// (1, 0, 1, 0) is scale 1 and offset 0 on both axes.
SpriteRenderData::SpriteRenderData()
    : textureRect(0, 0, 0, 0)
    , textureRectOffset(0, 0)
    , atlasRectOffset(-1, -1)
    , uvTransform(1, 0, 1, 0)
    , downscaleMultiplier(1.0f)
    , settingsRaw(0)
    , m_Geometry(MeshSharedData::Create(kMemSprites))
    , m_GpuBuffers(MeshBuffers::Create())
    , m_VerticesDirty(true)
    , m_UploadDirty(true)
{
    m_GpuBuffers->label = kMemSprites;
}

SpriteRenderData::~SpriteRenderData()
{
    if (m_GpuBuffers != nullptr)
    {
        // Only the last holder may free the device buffers; others may still be using them.
        if (m_GpuBuffers->refCount.load() == 1)
            m_GpuBuffers->ReleaseAll();
        m_GpuBuffers->Release();
    }
    if (m_Geometry != nullptr)
        m_Geometry->Release();
}

void SpriteRenderData::Release()
{
    if (m_GpuBuffers->refCount.load() == 1)
        m_GpuBuffers->ReleaseAll();
    m_GpuBuffers->Release();
    m_Geometry->Release();
    m_Geometry = MeshSharedData::Create(kMemSprites);
    m_GpuBuffers = MeshBuffers::Create();
    m_GpuBuffers->label = kMemSprites;
    SetDirty();
}

MeshSharedData* SpriteRenderData::GetGeometry() const
{
    m_Geometry->AddRef();
    return m_Geometry;
}

// The reference handed out counts as a holder. A second call before it is released therefore
// copies again, and the first pointer then no longer refers to this render data's geometry.
MeshSharedData* SpriteRenderData::AcquireGeometry()
{
    UnshareGeometry();
    return GetGeometry();
}

void SpriteRenderData::UnshareGeometry()
{
    if (m_Geometry->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy is made before the release, which could otherwise let another holder drop the last
    // reference to the source.
    MeshSharedData* copy = MeshSharedData::CreateCopy(*m_Geometry);
    m_Geometry->Release();
    m_Geometry = copy;
}

// Raises no flag when it swaps in empty buffers: UploadToGpu refills them at once and
// InvalidateGpu marks them dirty itself.
void SpriteRenderData::UnshareGpuBuffers()
{
    if (m_GpuBuffers->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The other holders keep the old buffers; this one starts empty.
    m_GpuBuffers->Release();
    m_GpuBuffers = MeshBuffers::Create();
    m_GpuBuffers->label = kMemGeometry;
}

void SpriteRenderData::InvalidateGpu()
{
    // Unsharing first confines ReleaseAll to buffers nobody else holds.
    UnshareGpuBuffers();
    m_GpuBuffers->ReleaseAll();
    SetDirty();
}

bool GenerateSpriteUV(const Vector3f& p, int textureWidth, int textureHeight, const Vector2f& pivot, const Rectf& spriteRect,
    const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset, int packingRotation, float downscaleMultiplier,
    Vector2f& out)
{
    if (packingRotation >= 4)
        return false;
    const float width = float(textureWidth);
    const float height = float(textureHeight);
    // uvTransform holds scale and offset for x, then for y. With scale 100 and offset 40, x = 0.1
    // lands on texture pixel 50.
    const float px = p.x * uvTransform.x + uvTransform.y;
    const float py = p.y * uvTransform.z + uvTransform.w;
    float u = px / width;
    float v = py / height;
    // The offset is the pixel of the pivot, so stepping back by the pivot's share of the sprite
    // gives the left edge: offset 40, width 40 and pivot 0.5 give 20. Mirroring as left + right -
    // px swaps the two edges, so the region stays inside its own pixels.
    const float left = uvTransform.y + textureRectOffset.x - spriteRect.width * pivot.x;
    const float right = left + textureRect.width;
    const float bottom = uvTransform.w + textureRectOffset.y - spriteRect.height * pivot.y;
    const float top = bottom + textureRect.height;
    if (packingRotation == 1 || packingRotation == 3)
        u = (left + right - px) / width;
    if (packingRotation == 2 || packingRotation == 3)
        v = (bottom + top - py) / height;
    out = Vector2f(u * downscaleMultiplier, v * downscaleMultiplier);
    return true;
}

void GenerateSpriteUVs(StrideIterator uvBegin, uint32_t count, StrideIterator positions, int textureWidth, int textureHeight, const Vector2f& pivot,
    const Rectf& spriteRect, const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset, int packingRotation,
    float downscaleMultiplier)
{
    // With the rotation checked here, the call in the loop cannot fail and leave uv unset.
    if (packingRotation >= 4 || uvBegin.pointer == nullptr || positions.pointer == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Vector3f p;
        memcpy(&p, positions.pointer + size_t(i) * positions.stride, sizeof(p));
        Vector2f uv;
        GenerateSpriteUV(p, textureWidth, textureHeight, pivot, spriteRect, uvTransform, textureRect, textureRectOffset, packingRotation,
            downscaleMultiplier, uv);
        memcpy(uvBegin.pointer + size_t(i) * uvBegin.stride, &uv, sizeof(uv));
    }
}

bool SpriteRenderData::UpdateUVs(bool force, const Vector2f& pivot, const Rectf& spriteRect)
{
    if (!m_VerticesDirty && !force)
        return false;
    Texture2D* tex = texture;
    // The vertex flag stays raised, so a later call with a texture still does the work.
    if (tex == nullptr)
        return false;
    // The coordinates are written in place, so the geometry must not be shared at this point.
    MeshSharedData* geometry = AcquireGeometry();
    const VertexData& vertices = geometry->vertexData;
    if (vertices.HasChannel(kShaderChannelVertex) && vertices.HasChannel(kShaderChannelTexCoord0))
    {
        GenerateSpriteUVs(vertices.GetChannelStrideIterator(kShaderChannelTexCoord0), vertices.GetVertexCount(),
            vertices.GetChannelStrideIterator(kShaderChannelVertex), tex->GetDataWidth(), tex->GetDataHeight(), pivot, spriteRect, uvTransform,
            textureRect, textureRectOffset, GetPackingRotation(), downscaleMultiplier);
    }
    geometry->Release();
    // Cleared even when a channel is missing or the rotation is 4 or more and no coordinate was
    // written.
    m_VerticesDirty = false;
    m_UploadDirty = true;
    return true;
}

void SpriteRenderData::UploadToGpu()
{
    if (!m_UploadDirty)
        return;
    // Order matters: releasing before unsharing would free buffers that other holders use.
    UnshareGpuBuffers();
    m_GpuBuffers->ReleaseAll();
    MeshSharedData* geometry = GetGeometry();
    const VertexData& vertices = geometry->vertexData;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertices.GetStream(s);
            // Empty streams get no buffer, which avoids creating one of size zero.
            if (vertices.GetVertexCount() == 0 || stream.channelMask == 0)
                continue;
            GfxBufferDesc desc;
            desc.size = uint32_t(stream.stride) * vertices.GetVertexCount();
            desc.target = kGfxBufferTargetVertex;
            desc.stride = stream.stride;
            GfxBuffer* buffer = device.CreateBuffer(desc, vertices.GetDataPtr() + stream.offset);
            device.SetBufferName(buffer, "Sprite-Mesh-VB");
            m_GpuBuffers->vertexStreams[s] = MeshVertexStream {buffer, stream.stride};
        }
        m_GpuBuffers->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetLayout());
        const uint32_t indexCount = uint32_t(geometry->indexBuffer.size() / geometry->GetIndexSize());
        // Without indices the index buffer stays as ReleaseAll left it.
        if (indexCount != 0)
        {
            GfxBufferDesc desc;
            desc.size = indexCount * geometry->GetIndexSize();
            desc.target = kGfxBufferTargetIndex;
            desc.stride = geometry->GetIndexSize();
            m_GpuBuffers->indexBuffer = device.CreateBuffer(desc, geometry->indexBuffer.data());
            device.SetBufferName(m_GpuBuffers->indexBuffer, "Sprite-Mesh-IB");
        }
    }
    else
    {
        m_GpuBuffers->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetLayout());
    }
    geometry->Release();
    // Also cleared when there is no device, so buffers appear later only if something marks the
    // data dirty again.
    m_UploadDirty = false;
}

void ResizeSpriteVertices(MeshSharedData& geometry, uint32_t vertexCount)
{
    const uint32_t channels = kShaderChannelsVertexBit | (1u << kShaderChannelTexCoord0);
    geometry.vertexData.Resize(vertexCount, channels, kShaderChannelsAll & ~channels, kDefaultStreamMasks, kDefaultChannelFormats);
}

// Only raises the flags; the work happens at each sprite's next update and upload. Before the
// object system is up there is nothing to search, hence the early return.
void MarkAllSpritesDirty()
{
    if (!Object::IsObjectSystemInitialized())
        return;
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Sprite>(), sprites);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->GetRenderData().SetDirty();
}
