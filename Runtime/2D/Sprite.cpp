/*
 * Turns a rectangle of a texture into drawable geometry and keeps it in step with its texture,
 * atlas and users. Loading runs in a fixed order: bad indices are dropped, the atlas record is
 * copied over the render data, then an ID is taken. Changes to the rect, texture or atlas binding
 * mark m_RD dirty, and PrepareRenderData later refreshes the texture coordinates and uploads if
 * asked. Sizes are kept in pixels and divided by m_PixelsToUnits where units are needed. Teardown
 * tells the users first, then gives up the render data and the ID.
 */
#include "Runtime/2D/Sprite.h"

#include "Runtime/Misc/GlobalCallbacks.h"

#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/2D/SpriteAtlasManager.h"
#include "Runtime/2D/SpriteRenderDataTransfer.h"
#include "Runtime/Geometry/SpriteOutline.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

IMPLEMENT_OBJECT_CLASS(Sprite)
IMPLEMENT_OBJECT_SERIALIZE(Sprite)

namespace
{
// "SpriteIDGenerator": 24-bit indices of generation-counted handles, freed indices reused.
class SpriteIDGenerator
{
public:
    // Indices start at 1, which leaves 0 to mean that a sprite has no ID. The index freed last is
    // handed out first: with 1, 2 and 3 taken and 2 freed, the next call returns 2 and the one
    // after it 4.
    uint32_t Allocate()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        uint32_t index;
        if (!m_Free.empty())
        {
            index = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            index = uint32_t(m_Generations.size()) + 1;
            m_Generations.push_back(0);
        }
        ++m_Generations[index - 1];
        return index & 0xFFFFFFu;
    }
    // Ignores 0 and numbers that were not handed out yet. An ID must come back only once, since a
    // second copy in m_Free would go to two sprites.
    void Free(uint32_t id)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (id != 0 && id <= m_Generations.size())
            m_Free.push_back(id);
    }

private:
    std::mutex m_Mutex;
    std::vector<uint32_t> m_Generations;
    std::vector<uint32_t> m_Free;
};

SpriteIDGenerator& GetSpriteIDGenerator()
{
    // Never deleted, so sprites destroyed while the process exits can still return their IDs.
    static SpriteIDGenerator* generator = new SpriteIDGenerator();
    return *generator;
}
}

void Sprite::RegisterClass()
{
    ObjectClassOptions options;
    // Sprite geometry follows its texture's size, which a texture reload can change.
    options.initializeClass = [] {
        CallbackArray& reloaded = GlobalCallbacks::Get().texturesReloaded;
        // A repeated initialization must not add the callback twice. The function and null user
        // data form the pair that cleanup passes to Unregister, so both places have to agree.
        if (!reloaded.Contains(reinterpret_cast<void*>(&MarkAllSpritesDirty), nullptr))
            reloaded.Register(&MarkAllSpritesDirty, nullptr, nullptr);
    };
    options.cleanupClass = [] {
        GlobalCallbacks::Get().texturesReloaded.Unregister(reinterpret_cast<void*>(&MarkAllSpritesDirty), nullptr);
    };
    RegisterObjectClass<Sprite>(213, "Sprite", options);
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Rect(0, 0, 0, 0)
    , m_Offset(0, 0)
    , m_Border(0, 0, 0, 0)
    , m_Pivot(0, 0)
    , m_PixelsToUnits(100.0f)
    , m_Extrude(0)
    , m_IsPolygon(false)
    , m_AtlasTags(label)
    , m_SpriteID(0)
{
}

Sprite::~Sprite()
{
    m_Users.clear();
}

void Sprite::PreDestroyCleanup()
{
    // A user may unlink itself while told; walk a copy of the list.
    std::vector<SpriteUser*> users;
    for (SpriteUserNode* node = m_Users.begin(); node != m_Users.end(); node = node->GetNext())
        users.push_back(node->GetData());
    // Users hear of the destruction while the mesh and texture binding still exist; both are
    // released only afterwards.
    for (SpriteUser* user : users)
        user->OnSpriteDestroy();
    m_Users.clear();
    m_RD.Release();
    if (m_SpriteID != 0)
        GetSpriteIDGenerator().Free(m_SpriteID);
    // With 0 here a second cleanup does not free the same ID again.
    m_SpriteID = 0;
    Super::PreDestroyCleanup();
}

void Sprite::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    DropOutOfRangeIndices();
    // Bit 4 of the mode turns off the search by tag; an atlas the sprite already references is
    // bound either way.
    BindToAtlas((mode & 4) == 0);
    // A sprite that is loaded again keeps the ID it has.
    if (m_SpriteID == 0)
        m_SpriteID = GetSpriteIDGenerator().Allocate();
}

// One bad index empties the whole index buffer, and the scan stops there. With 4 vertices the
// valid indices are 0 to 3, so a 4 triggers it; with no vertices any index does.
void Sprite::DropOutOfRangeIndices()
{
    // Stored indices that name no vertex would make the device read past the vertices.
    const MeshSharedData& geometry = m_RD.GetGeometryRef();
    const uint32_t vertexCount = geometry.vertexData.GetVertexCount();
    const size_t indexSize = geometry.GetIndexSize();
    const size_t count = geometry.indexBuffer.size() / indexSize;
    for (size_t i = 0; i < count; ++i)
    {
        // Zeroed because a 16-bit index fills only two of the four bytes; the others must be 0 for
        // the comparison to hold.
        uint32_t index = 0;
        memcpy(&index, geometry.indexBuffer.data() + i * indexSize, indexSize);
        if (index < vertexCount)
            continue;
        char message[256];
        snprintf(message, sizeof(message), "Sprite '%s' has indices beyond its %u vertices and is not drawn.", GetName(), vertexCount);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        MeshSharedData* own = m_RD.AcquireGeometry();
        own->indexBuffer.clear();
        own->Release();
        m_RD.SetDirty();
        return;
    }
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    // The order of these calls and of the Align calls between them is the stored layout, so moving
    // one changes how existing data is read.
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
    transfer.Transfer(m_AtlasTags, "m_AtlasTags");
    transfer.Align();
    transfer.Transfer(m_SpriteAtlas, "m_SpriteAtlas");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    // The paths pass through a temporary because m_PhysicsShape is a std::vector while the
    // transfer works on nested dynamic_arrays. Passes that neither read, write nor build the type
    // tree see it empty, which loses nothing, as points hold no object references.
    dynamic_array<dynamic_array<Vector2f>> shape(kMemTempAlloc);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kTypeTreeBuild)
    {
        for (const dynamic_array<Vector2f>& path : m_PhysicsShape)
            shape.push_back(path);
    }
    transfer.Transfer(shape, "m_PhysicsShape");
    transfer.Align();
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        m_PhysicsShape.clear();
        for (const dynamic_array<Vector2f>& path : shape)
            m_PhysicsShape.push_back(path);
        // A clone regenerates and uploads its own mesh.
        if (transfer.GetOptions() == kIgnoreLinksBetweenObjects)
            m_RD.SetDirty();
    }
}

// A 200 by 100 pixel rect at 100 pixels per unit with pivot (0, 0) has m_Offset (-100, -50). That
// gives left = -1 + 1 = 0, right = 2, bottom = 0 and top = 1, so the box starts at the pivot.
AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    const float w = m_Rect.width / m_PixelsToUnits;
    const float h = m_Rect.height / m_PixelsToUnits;
    const float ox = m_Offset.x / m_PixelsToUnits;
    const float oy = m_Offset.y / m_PixelsToUnits;
    float left = -w / 2 - ox + offset.x;
    float right = w / 2 - ox + offset.x;
    float bottom = -h / 2 - oy + offset.y;
    float top = h / 2 - oy + offset.y;
    // The flip mirrors around the origin after the offset was added, so the offset is mirrored
    // too. Swapping the edges while negating them keeps left below right: 0 to 2 becomes -2 to 0.
    if (flipX)
    {
        const float l = left;
        left = -right;
        right = -l;
    }
    if (flipY)
    {
        const float b = bottom;
        bottom = -top;
        top = -b;
    }
    return AABB(Vector3f((left + right) / 2, (bottom + top) / 2, 0), Vector3f((right - left) / 2, (top - bottom) / 2, 0.1f));
}

// Returns min u, min v, max u, max v of the texture rect, or the full 0 to 1 range without a
// texture. With a texel size of 1/256 and a multiplier of 1, x = 64 and width = 128 give u from
// 0.25 to 0.75.
Vector4f Sprite::GetOuterUV() const
{
    Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const Vector2f texel = texture->GetTexelSize();
    const float d = m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x * texel.x * d, r.y * texel.y * d, (r.x + r.width) * texel.x * d, (r.y + r.height) * texel.y * d);
}

Vector4f Sprite::GetInnerUV() const
{
    Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const Vector2f t = texture->GetTexelSize();
    const float d = m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    // Borders count from the edges of the untrimmed rect, whose origin in the texture is r - o.
    // With r.x = 10, o.x = 2, a rect width of 32 and borders of 4, the inner part runs from pixel
    // 12 to pixel 36.
    return Vector4f((r.x + b.x - o.x) * t.x * d, (r.y + b.y - o.y) * t.y * d, (r.x - o.x + m_Rect.width - b.z) * t.x * d,
        (r.y - o.y + m_Rect.height - b.w) * t.y * d);
}

// The pixels trimmed off at the left, bottom, right and top. A 32 pixel wide sprite with offset 2
// and a packed width of 25 has 2 on the left and 5 on the right.
Vector4f Sprite::GetPadding() const
{
    const Vector2f& o = m_RD.textureRectOffset;
    const Rectf& r = m_RD.textureRect;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

bool Sprite::PrepareRenderData(int mode)
{
    if (static_cast<Texture2D*>(m_RD.texture) == nullptr)
        return false;
    // Texture coordinates have to be current before the upload below sends them.
    m_RD.UpdateUVs(false, m_Pivot, m_Rect);
    if (mode == 1)
        m_RD.UploadToGpu();
    return true;
}

bool Sprite::IsRenderDataReady() const
{
    return m_RD.GetGpuBuffers() != nullptr && !m_RD.IsVerticesDirty() && !m_RD.IsUploadDirty();
}

// Copies the atlas's record for this sprite over its own texture binding. If no atlas is found, or
// the atlas has no record under the sprite's key, the render data stays as it was. A failed search
// also queues a request with the manager, which calls SetSpriteAtlas once a matching atlas
// registers.
void Sprite::BindToAtlas(bool allowLookup)
{
    if (allowLookup && static_cast<SpriteAtlas*>(m_SpriteAtlas) == nullptr && !m_AtlasTags.empty())
        if (SpriteAtlasManager* manager = GetSpriteAtlasManager())
            if (SpriteAtlas* found = manager->FindAtlasForSprite(*this))
                m_SpriteAtlas.SetInstanceID(found->GetInstanceID());
    SpriteAtlas* atlas = m_SpriteAtlas;
    if (atlas == nullptr)
        return;
    const SpriteAtlasData* data = atlas->GetRenderData(*this);
    if (data == nullptr)
        return;
    m_RD.texture = data->texture;
    m_RD.alphaTexture = data->alphaTexture;
    m_RD.textureRect = data->textureRect;
    m_RD.textureRectOffset = data->textureRectOffset;
    m_RD.atlasRectOffset = data->atlasRectOffset;
    m_RD.uvTransform = data->uvTransform;
    m_RD.downscaleMultiplier = data->downscaleMultiplier;
    m_RD.settingsRaw = data->settingsRaw;
    m_RD.SetDirty();
}

// Users are notified even when the atlas has no record for this sprite and nothing was copied.
void Sprite::SetSpriteAtlas(int32_t atlasInstanceID)
{
    m_SpriteAtlas.SetInstanceID(atlasInstanceID);
    BindToAtlas(true);
    NotifyUsersChanged();
}

void Sprite::NotifyUsersChanged()
{
    // Collected first because a user may relink itself from OnSpriteChanged, which would change
    // the list during the walk.
    std::vector<SpriteUser*> users;
    for (SpriteUserNode* node = m_Users.begin(); node != m_Users.end(); node = node->GetNext())
        users.push_back(node->GetData());
    for (SpriteUser* user : users)
        user->OnSpriteChanged();
}

void Sprite::Initialize(const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, const Vector4f& border)
{
    m_Rect = rect;
    m_Pivot = pivot;
    m_PixelsToUnits = pixelsToUnits;
    m_Border = border;
    // The pivot's offset from the rect centre.
    m_Offset = Vector2f((pivot.x - 0.5f) * rect.width, (pivot.y - 0.5f) * rect.height);
    m_RD.textureRect = rect;
    m_RD.textureRectOffset = Vector2f(0, 0);
    // Mesh positions in units around the pivot map to the rect's pixels.
    m_RD.uvTransform = Vector4f(pixelsToUnits, rect.x + rect.width * pivot.x, pixelsToUnits, rect.y + rect.height * pivot.y);
    m_RD.SetDirty();
}

void Sprite::SetTexture(Texture2D* texture)
{
    m_RD.texture = texture;
    m_RD.SetDirty();
}

void Sprite::SetAtlasTags(const std::vector<EngineString>& tags)
{
    m_AtlasTags.clear();
    for (const EngineString& tag : tags)
        m_AtlasTags.push_back(tag);
}

// Writes positions only; the texture coordinates follow in PrepareRenderData, which the dirty mark
// at the end asks for. It uses m_Rect, m_Pivot and m_PixelsToUnits, so Initialize has to come
// first.
void Sprite::GenerateRectMesh()
{
    MeshSharedData* geometry = m_RD.AcquireGeometry();
    ResizeSpriteVertices(*geometry, 4);
    const float w = m_Rect.width / m_PixelsToUnits;
    const float h = m_Rect.height / m_PixelsToUnits;
    const float x0 = -m_Pivot.x * w, y0 = -m_Pivot.y * h;
    // Top left, top right, bottom left, bottom right. The index list below depends on this order.
    const Vector3f corners[4] = {{x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0, y0, 0}, {x0 + w, y0, 0}};
    StrideIterator positions = geometry->vertexData.GetChannelStrideIterator(kShaderChannelVertex);
    // Copied one by one at the channel's stride, since other channels may lie between the
    // positions.
    for (int i = 0; i < 4; ++i)
        memcpy(positions.pointer + size_t(i) * positions.stride, &corners[i], sizeof(Vector3f));
    // Both triangles run clockwise with y up: top left, top right, bottom right, then bottom
    // right, bottom left, top left.
    const uint16_t indices[6] = {0, 1, 3, 3, 2, 0};
    geometry->indexFormat = kIndexFormat16;
    geometry->indexBuffer.resize_uninitialized(sizeof(indices));
    memcpy(geometry->indexBuffer.data(), indices, sizeof(indices));
    geometry->subMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.topology = kPrimitiveTriangles;
    subMesh.vertexCount = 4;
    subMesh.localAABB = AABB(Vector3f(x0 + w / 2, y0 + h / 2, 0), Vector3f(w / 2, h / 2, 0));
    geometry->subMeshes.push_back(subMesh);
    geometry->Release();
    m_RD.SetDirty();
}
