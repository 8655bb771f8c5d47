/*
 * Draws one sprite per renderer, with the sprite's own mesh or with a private sliced or tiled grid
 * that a job builds for the draw size. Changes of sprite, size, tiling or draw mode end in
 * RefreshGeometry, which schedules that job, updates the local box and messages the game object.
 * For drawing, the renderer's state is copied into a SpriteRenderNode, in a node-building job when
 * all is ready and on the main thread otherwise; static callbacks then draw and release the node.
 * The job writes the grid in the background, so m_GeometryJobFence has to complete before the grid
 * is drawn or deleted.
 */
#include "Runtime/2D/SpriteRenderer.h"

#include "Runtime/Camera/culling/RenderNode.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlasManager.h"
#include "Runtime/2D/SpriteBindings.h"
#include "Runtime/2D/SpriteDrawing.h"
#include "Runtime/2D/SpriteRendererAnimationBinding.h"
#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

IMPLEMENT_OBJECT_CLASS(SpriteRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

MessageIdentifier kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", MessageIdentifier::kNoOptions);
MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D", MessageIdentifier::kNoOptions);

namespace
{
// Every renderer's sliced render data, so a lost or closing device can drop their GPU copies.
// Each entry's renderer keeps the entry's place: a scene's thousands of renderers come and go
// one at a time, and a search of the list for each would grow with the square of their number.
struct SlicedRenderDataEntry
{
    // Borrowed: the renderer owns the data and takes the entry out of the list before deleting it.
    SpriteRenderData* data;
    // Points at the renderer's m_SlicedListIndex, so removing one entry can correct the index held
    // by another renderer. A listed renderer must therefore stay at its address.
    size_t* place;
};

// The largest size_t is never below list.size(), so the range tests below reject it without a
// special case.
constexpr size_t kNotListed = ~size_t(0);

std::vector<SlicedRenderDataEntry>& SlicedRenderDataList()
{
    // Made on first use and never deleted, so it still exists for a renderer destroyed late during
    // shutdown.
    static std::vector<SlicedRenderDataEntry>* s_SlicedRenderDataList = new std::vector<SlicedRenderDataEntry>();
    return *s_SlicedRenderDataList;
}

// Renderers are made on the loading thread too (objects produced for a file) while the main
// thread destroys others: the list is only touched under this lock.
std::mutex& SlicedRenderDataLock()
{
    static std::mutex* lock = new std::mutex();
    return *lock;
}

// The place is written under the lock, because a removal on another thread can rewrite it through
// the stored pointer.
void RegisterSlicedRenderData(SpriteRenderData* data, size_t& place)
{
    // Carried out of the locked scope so that logging runs with the mutex released.
    bool twice = false;
    {
        std::lock_guard<std::mutex> guard(SlicedRenderDataLock());
        std::vector<SlicedRenderDataEntry>& list = SlicedRenderDataList();
        twice = place < list.size() && list[place].data == data;
        place = list.size();
        list.push_back(SlicedRenderDataEntry {data, &place});
    }
    if (twice)
        LogString("Attempt to insert 9Slice RenderData twice", 0, __FILE__, __LINE__, kLogModeWarning);
}

// Removes in constant time by moving the last entry. With A, B, C at 0, 1, 2, removing A puts C in
// slot 0, writes 0 into C's own index and leaves C, B.
void UnregisterSlicedRenderData(SpriteRenderData* data, size_t& place)
{
    std::lock_guard<std::mutex> guard(SlicedRenderDataLock());
    std::vector<SlicedRenderDataEntry>& list = SlicedRenderDataList();
    // An unlisted or outdated place fails one of these tests, which makes the call a no-op instead
    // of removing another renderer's entry.
    if (place >= list.size() || list[place].data != data)
        return;
    // The last entry fills the gap and learns its new place.
    list[place] = list.back();
    *list[place].place = place;
    list.pop_back();
    // Has to follow the swap: when the removed entry is itself the last one, the swap writes its
    // old place back into this same variable.
    place = kNotListed;
}

struct SpriteRendererPropertyNames
{
    int mainTex = ShaderLab::GetPropertyID("_MainTex");
    int alphaTex = ShaderLab::GetPropertyID("_AlphaTex");
    int mainTexTexelSize = ShaderLab::GetPropertyID("_MainTex_TexelSize");
    int enableExternalAlpha = ShaderLab::GetPropertyID("_EnableExternalAlpha");
    int maskInteractionEnabled = ShaderLab::GetPropertyID("_MaskInteractionEnabled");
    int rendererColor = ShaderLab::GetPropertyID("_RendererColor");
    int flip = ShaderLab::GetPropertyID("_Flip");
};

const SpriteRendererPropertyNames& PropertyNames()
{
    // Built on the first call, so the names are looked up once. Initialisation of a local static
    // is thread-safe, which matters because node-building jobs get here through FillNodeFields.
    static const SpriteRendererPropertyNames names;
    return names;
}

// isfinite rejects NaN as well as both infinities. PreserveWorldSize relies on this to keep such
// values out of the transform's scale.
bool IsFiniteBox(const AABB& box)
{
    return std::isfinite(box.m_Center.x) && std::isfinite(box.m_Center.y) && std::isfinite(box.m_Center.z) && std::isfinite(box.m_Extent.x) &&
           std::isfinite(box.m_Extent.y) && std::isfinite(box.m_Extent.z);
}

// A lost device took every GPU buffer with it: the sliced geometry uploads again when drawn.
void InvalidateSlicedRenderData()
{
    // Held for the whole loop: a renderer must take the same lock to unregister before it deletes
    // its data, so no entry can die while it is visited.
    std::lock_guard<std::mutex> guard(SlicedRenderDataLock());
    for (const SlicedRenderDataEntry& entry : SlicedRenderDataList())
        entry.data->InvalidateGpu();
}

// A device going away takes its buffers and the mask states it made.
void CleanupSpriteDeviceData()
{
    InvalidateSlicedRenderData();
    ForgetSpriteMaskStencilStates();
}

// Keeps a callback single when the class is initialised again while the callback is still
// registered.
template<class Function>
void RegisterOnce(CallbackArray& callbacks, Function* function)
{
    if (!callbacks.Contains(reinterpret_cast<void*>(function), nullptr))
        callbacks.Register(function, nullptr, nullptr);
}

// The sprite a rect transform added beside the renderer takes its size and pivot from.
bool QuerySpriteExtent(GameObject& gameObject, UI::RectTransform::SpriteExtent& extent)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return false;
    const Sprite* sprite = PPtr<Sprite>::FromInstanceID(renderer->GetSpriteInstanceID());
    // A renderer without a sprite still returns true, with hasSprite false and the size and
    // boundsMin left as the caller had them. False means there is no sprite renderer at all.
    extent.hasSprite = sprite != nullptr;
    if (sprite != nullptr)
    {
        // Pixels become units here: a 200 by 100 rect at 100 pixels per unit gives 2 by 1.
        extent.size = Vector2f(sprite->GetRect().width, sprite->GetRect().height) / sprite->GetPixelsToUnits();
        const Vector3f boundsMin = sprite->GetBounds().GetMin();
        extent.boundsMin = Vector2f(boundsMin.x, boundsMin.y);
    }
    return true;
}

void InitializeSpriteRendererClass()
{
    UI::RectTransform::SetSpriteExtentQuery(&QuerySpriteExtent);
    GetRendererUpdateManager().RegisterRendererType(kRendererSprite, &SpriteRenderer::UpdateSpriteRendererTransform);
    RegisterOnce(GetGfxDeviceLostCallbacks(), &InvalidateSlicedRenderData);
    RegisterOnce(GlobalCallbacks::Get().graphicsInitialized, &CreateSpriteMaskStencilStates);
    RegisterOnce(GetGfxDeviceCleanupCallbacks(), &CleanupSpriteDeviceData);
    RegisterSpriteInternalCalls();
    RegisterRenderNodeExtractor(kRendererSprite, nullptr, &ExtractSpriteNodeInJob, nullptr, nullptr);
    if (GetSpriteAtlasManager() == nullptr)
        CreateSpriteAtlasManager();
    InitializeSpriteRendererAnimationBinding();
}

void CleanupSpriteRendererClass()
{
    // Undoes InitializeSpriteRendererClass. Callbacks are matched by function pointer and user
    // data, so both must be the same as at registration.
    UI::RectTransform::SetSpriteExtentQuery(nullptr);
    GetGfxDeviceLostCallbacks().Unregister(reinterpret_cast<void*>(&InvalidateSlicedRenderData), nullptr);
    GlobalCallbacks::Get().graphicsInitialized.Unregister(reinterpret_cast<void*>(&CreateSpriteMaskStencilStates), nullptr);
    GetGfxDeviceCleanupCallbacks().Unregister(reinterpret_cast<void*>(&CleanupSpriteDeviceData), nullptr);
    GetRendererUpdateManager().UnregisterRendererType(kRendererSprite);
    RegisterRenderNodeExtractor(kRendererSprite, nullptr, nullptr, nullptr, nullptr);
    DestroySpriteAtlasManager();
    CleanupSpriteRendererAnimationBinding();
}
}

// The threshold has a tolerance: 0.5 and 0.5000005 count as equal. A NaN threshold fails the <=
// test, so it is reported as different even from itself.
bool SpriteTilingProperty::Differs(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return !(a.border == b.border && a.pivot == b.pivot && a.spriteSize == b.spriteSize && a.drawSize == b.drawSize && a.drawMode == b.drawMode &&
             a.adaptive == b.adaptive && std::fabs(a.adaptiveThreshold - b.adaptiveThreshold) <= 1e-6f);
}

void SpriteRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeSpriteRendererClass;
    options.cleanupClass = &CleanupSpriteRendererClass;
    RegisterObjectClass<SpriteRenderer>(212, "SpriteRenderer", options);
}

// The sliced render data exists even in Simple mode, which lets the other methods dereference it
// without a null test.
SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSprite)
    , m_CachedSprite(nullptr)
    , m_SpriteUserNode(this)
    , m_Color(1, 1, 1, 1)
    , m_FlipX(false)
    , m_FlipY(false)
    , m_MaskInteraction(0)
    , m_SlicedRenderData(new SpriteRenderData())
    , m_SlicedListIndex(kNotListed)
    , m_Size(1, 1)
    , m_DrawMode(Simple)
    , m_AdaptiveModeThreshold(0.5f)
    , m_SpriteTileMode(Continuous)
    , m_PreviousDrawMode(0)
    , m_WasSpriteAssigned(false)
{
    SetCastShadows(0);
    m_Flags &= ~kReceiveShadowsBit;
    RegisterSlicedRenderData(m_SlicedRenderData, m_SlicedListIndex);
}

SpriteRenderer::~SpriteRenderer()
{
    m_SpriteUserNode.RemoveFromList();
    if (m_SlicedRenderData != nullptr)
    {
        // The order matters: the job may still be writing the geometry, and a device callback can
        // reach the data until it is off the list. Only after both steps may it be deleted.
        CompleteFence(m_GeometryJobFence);
        UnregisterSlicedRenderData(m_SlicedRenderData, m_SlicedListIndex);
        delete m_SlicedRenderData;
    }
}

void SpriteRenderer::PreDestroyCleanup()
{
    // Leaves the sprite's user list before the cached pointer is cleared, so the sprite no longer
    // holds a node of a renderer that is going away.
    m_SpriteUserNode.RemoveFromList();
    m_CachedSprite = nullptr;
    Super::PreDestroyCleanup();
}

void SpriteRenderer::WaitForGeometryJob()
{
    CompleteFence(m_GeometryJobFence);
}

void SpriteRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    UpdatePropertyBlock();
    UpdateCachedSprite(true);
    bool drawModeChanged = false;
    if ((mode & 0x7) == 0)
    {
        // The flag is serialized. False with a sprite present means no size was ever taken from a
        // sprite, so the natural size is used: 64 by 32 pixels at 32 per unit gives 2 by 1. True
        // keeps the loaded m_Size.
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = m_CachedSprite->GetRect().GetSize() / m_CachedSprite->GetPixelsToUnits();
        // m_PreviousDrawMode is not serialized, so it still holds the mode in force before this
        // load and a difference shows that the load changed it.
        drawModeChanged = m_DrawMode != m_PreviousDrawMode;
    }
    m_PreviousDrawMode = m_DrawMode;
    // A job scheduled earlier may still be writing the grid that RefreshGeometry is about to hand
    // to a new one.
    WaitForGeometryJob();
    RefreshGeometry(drawModeChanged);
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_DrawMode = Simple;
    m_PreviousDrawMode = 0;
    m_SpriteTileMode = Continuous;
    m_AdaptiveModeThreshold = 0.5f;
    m_Size = Vector2f(1, 1);
    m_MaskInteraction = 0;
    // m_DrawMode is already Simple here, so the rebuild inside ResetMaterials is skipped; with a
    // sprite set, m_Size then becomes the sprite's natural size instead of 1 by 1.
    ResetMaterials();
}

void SpriteRenderer::ResetMaterials()
{
    SetMaterialCount(1);
    // Stays 0 when there are no graphics settings, and the single slot is then set to instance ID
    // 0.
    int32_t material = 0;
    if (GraphicsSettings* settings = FindGraphicsSettings())
        material = settings->GetSpritesDefaultMaterial(false);
    SetMaterial(material, 0);
    // Reached when called outside Reset. The mode changes first because RefreshGeometry(true)
    // measures the new mode's bounds to rescale the transform.
    if (m_DrawMode != Simple)
    {
        m_DrawMode = Simple;
        RefreshGeometry(true);
    }
    if (Sprite* sprite = m_Sprite)
        m_Size = sprite->GetRect().GetSize() / sprite->GetPixelsToUnits();
}

void SpriteRenderer::OnSpriteDestroy()
{
    // Only the raw pointer is dropped, since it would dangle. m_Sprite keeps its instance ID, and
    // UpdateCachedSprite resolves it again later.
    m_CachedSprite = nullptr;
}

// UpdateCachedSprite returns early when the sprite object is the same, but RefreshGeometry still
// runs, so a sprite edited in place is picked up too. The cache comes first because
// RefreshGeometry looks only at m_CachedSprite.
void SpriteRenderer::OnSpriteChanged()
{
    UpdatePropertyBlock();
    UpdateCachedSprite(true);
    RefreshGeometry(false);
}

void SpriteRenderer::UpdateLocalBoundsAndDirty()
{
    SetLocalAABB(GetLocalBounds(m_DrawMode));
    // A renderer outside a scene just stores its local box; there is no scene entry to mark dirty.
    if (GetSceneHandle() != -1)
        GetRendererUpdateManager().DirtyTransform(*this);
}

void SpriteRenderer::UpdateCachedSprite(bool updateBounds)
{
    Sprite* sprite = m_Sprite;
    if (sprite == m_CachedSprite)
        return;
    // Set before the bounds update, which measures the cached sprite.
    m_CachedSprite = sprite;
    // The one user node has to leave the old sprite's list before it can join the new one's.
    m_SpriteUserNode.RemoveFromList();
    if (updateBounds)
        UpdateLocalBoundsAndDirty();
    if (sprite != nullptr)
        sprite->AddUser(m_SpriteUserNode);
}

AABB SpriteRenderer::GetLocalBounds(int drawMode) const
{
    // Falls back to resolving m_Sprite, so bounds can be asked for before the cache is filled.
    Sprite* sprite = m_CachedSprite != nullptr ? m_CachedSprite : static_cast<Sprite*>(m_Sprite);
    if (sprite == nullptr)
        return AABB::zero;
    // Simple mode ignores m_Size and takes the bounds from the sprite itself, flips included.
    if (drawMode == Simple)
        return sprite->GetBounds(Vector2f(0, 0), m_FlipX, m_FlipY);
    const float sx = m_FlipX ? -1.0f : 1.0f, sy = m_FlipY ? -1.0f : 1.0f;
    const Vector2f& pivot = sprite->GetPivot();
    const float w = m_Size.x, h = m_Size.y;
    // With pivot x 0.25 and width 4, x runs from -1 to 3. Flipped, xa becomes 1 and xb -3, which
    // is why min and max sort the pair below.
    const float xa = -sx * pivot.x * w, xb = sx * (1 - pivot.x) * w;
    const float ya = -sy * pivot.y * h, yb = sy * (1 - pivot.y) * h;
    // The grid is flat; 0.1 each way in z keeps the box from having zero depth.
    const Vector3f mn(std::min(xa, xb), std::min(ya, yb), -0.1f);
    const Vector3f mx(std::max(xa, xb), std::max(ya, yb), 0.1f);
    return AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
}

void SpriteRenderer::UpdatePropertyBlock()
{
    Sprite* sprite = m_Sprite;
    // Without a sprite the block keeps its old values. A mask change made meanwhile stays in
    // m_MaskInteraction and is written when a sprite is next set.
    if (sprite == nullptr)
        return;
    const SpriteRendererPropertyNames& names = PropertyNames();
    Texture2D* texture = sprite->GetRenderData().texture;
    TextureID id;
    // A sprite without a texture writes these zeros and a default texture ID, replacing the values
    // of the sprite before it.
    float texel[4] = {0, 0, 0, 0};
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        const Vector2f size = texture->GetTexelSize();
        texel[0] = size.x;
        texel[1] = size.y;
        texel[2] = float(texture->GetDataWidth());
        texel[3] = float(texture->GetDataHeight());
    }
    // The renderer's own block, which scripts and animation curves write as well.
    ShaderPropertySheet& block = GetPropertyBlockWritable();
    // Matches the three properties written below.
    block.ReserveProperties(3);
    block.SetTextureProperty(names.mainTex, id, kTexDim2D);
    block.SetFloats(names.mainTexTexelSize, texel, 4);
    // InsideMask and OutsideMask both give 1 here. Which of the two applies travels separately, in
    // the node's maskState.
    const float mask = m_MaskInteraction != 0 ? 1.0f : 0.0f;
    block.SetFloats(names.maskInteractionEnabled, &mask, 1);
    // Comes after the last write, so the hash covers all the values set above.
    block.ComputeHash();
}

// Callers bring m_CachedSprite up to date first. A sprite whose texture is missing is treated like
// no sprite.
void SpriteRenderer::RefreshGeometry(bool drawModeChanged)
{
    Sprite* sprite = m_CachedSprite;
    if (sprite != nullptr && static_cast<Texture2D*>(sprite->GetRenderData().texture) != nullptr)
    {
        // Saved with the object, so a later load keeps m_Size instead of taking the sprite's
        // natural size.
        m_WasSpriteAssigned = true;
        // Has to run before UpdateLocalBoundsAndDirty replaces the stored box, which is the only
        // record of the old size.
        if (drawModeChanged)
            PreserveWorldSize();
        if (m_DrawMode != Simple)
        {
            const SpriteRenderData& source = sprite->GetRenderData();
            m_SlicedRenderData->texture = source.texture;
            m_SlicedRenderData->alphaTexture = source.alphaTexture;
            MeshSharedData* geometry = m_SlicedRenderData->AcquireGeometry();
            // Returns with the grid possibly unfinished; whoever reads it has to complete or test
            // m_GeometryJobFence first.
            ScheduleSlicedSpriteMeshJob(m_GeometryJobFence, geometry, m_Size, m_DrawMode, m_SpriteTileMode == Adaptive, m_AdaptiveModeThreshold,
                *sprite);
            // The GPU copy still holds the previous grid, so it is marked for a new upload.
            m_SlicedRenderData->InvalidateGpu();
        }
        // Need not wait for the job: the bounds of a sliced or tiled renderer come from m_Size and
        // the pivot, not from the vertices.
        UpdateLocalBoundsAndDirty();
        SendTilingPropertyChange();
        return;
    }
    m_WasSpriteAssigned = false;
    // An already empty grid is kept. Otherwise the whole object is swapped for a fresh one, so old
    // geometry and textures do not outlive the sprite.
    if (m_SlicedRenderData->GetGeometryRef().vertexData.GetVertexCount() != 0)
    {
        WaitForGeometryJob();
        // Unregistering compares the pointer, so it needs the old value, before the delete and the
        // reassignment.
        UnregisterSlicedRenderData(m_SlicedRenderData, m_SlicedListIndex);
        delete m_SlicedRenderData;
        m_SlicedRenderData = new SpriteRenderData();
        RegisterSlicedRenderData(m_SlicedRenderData, m_SlicedListIndex);
    }
}

void SpriteRenderer::PreserveWorldSize()
{
    if (static_cast<Sprite*>(m_Sprite) == nullptr)
        return;
    // Still the box of the old draw mode, because the caller has not updated it yet.
    const AABB old = GetLocalAABB();
    if (!IsFiniteBox(old))
        return;
    const AABB updated = GetLocalBounds(m_DrawMode);
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    // A zero extent would divide by zero below, so the scale is then left alone.
    if (transform == nullptr || updated.m_Extent.x == 0.0f || updated.m_Extent.y == 0.0f)
        return;
    Vector3f scale = transform->GetLocalScale();
    // Keeps extent times scale constant: an old extent of 2 at scale 1.5 and a new extent of 1
    // give scale 3, and the half width stays 3. The z scale is untouched.
    scale.x = scale.x * old.m_Extent.x / updated.m_Extent.x;
    scale.y = scale.y * old.m_Extent.y / updated.m_Extent.y;
    transform->SetLocalScale(scale);
}

void SpriteRenderer::FillTilingProperty(SpriteTilingProperty& out) const
{
    out.drawMode = m_DrawMode;
    Sprite* sprite = m_CachedSprite;
    // Without a cached sprite only drawMode is filled; the other fields keep what the caller put
    // there.
    if (sprite == nullptr)
        return;
    const float ppu = sprite->GetPixelsToUnits();
    const Vector4f& border = sprite->GetBorder();
    // Border and sprite size go from pixels to units: a 16 pixel border at 32 pixels per unit
    // becomes 0.5. m_Size is in units already.
    out.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    out.pivot = sprite->GetPivot();
    out.spriteSize = sprite->GetRect().GetSize() / ppu;
    out.drawSize = m_Size;
    out.adaptive = m_SpriteTileMode == Adaptive;
    out.adaptiveThreshold = m_AdaptiveModeThreshold;
}

void SpriteRenderer::SendTilingPropertyChange()
{
    if (m_DrawMode != Simple && m_CachedSprite == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Lives on the stack and is sent by address, so a receiver has to copy what it needs before it
    // returns.
    SpriteTilingProperty property;
    FillTilingProperty(property);
    MessageData data;
    data.data = reinterpret_cast<intptr_t>(&property);
    gameObject->SendMessage(kOnSpriteTilingPropertyChange, data);
}

void SpriteRenderer::SetSprite(Sprite* sprite)
{
    const int32_t id = sprite != nullptr ? sprite->GetInstanceID() : 0;
    // Compared by instance ID, so setting null on an empty renderer stops here as well.
    if (id == m_Sprite.GetInstanceID())
        return;
    // Only the step from no sprite to a sprite takes the natural size. Swapping one sprite for
    // another keeps the current m_Size.
    if (static_cast<Sprite*>(m_Sprite) == nullptr && sprite != nullptr)
        m_Size = sprite->GetRect().GetSize() / sprite->GetPixelsToUnits();
    // OnSpriteChanged resolves m_Sprite, so the new ID must be in place first.
    m_Sprite.SetInstanceID(id);
    OnSpriteChanged();
}

void SpriteRenderer::SetDrawMode(int mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    // Kept in step so that a later OnLoaded does not mistake this change for one made by the load.
    m_PreviousDrawMode = mode;
    WaitForGeometryJob();
    RefreshGeometry(true);
}

void SpriteRenderer::SetSize(const Vector2f& size)
{
    m_Size = size;
    // Completes the job an earlier setter may have started. Setting size, tile mode and threshold
    // in turn on a tiled renderer therefore builds the grid three times.
    WaitForGeometryJob();
    RefreshGeometry(false);
}

void SpriteRenderer::SetTileMode(int mode)
{
    m_SpriteTileMode = mode;
    WaitForGeometryJob();
    RefreshGeometry(false);
}

void SpriteRenderer::SetAdaptiveModeThreshold(float threshold)
{
    m_AdaptiveModeThreshold = threshold;
    WaitForGeometryJob();
    RefreshGeometry(false);
}

void SpriteRenderer::SetMaskInteraction(int value)
{
    // The grid does not depend on the mask, so only the property block is rewritten; the next
    // render node picks up the exact value.
    m_MaskInteraction = value;
    UpdatePropertyBlock();
}

// Picks the mesh to draw and may block on the geometry job. A sliced or tiled grid that came out
// empty falls back to the sprite's own mesh.
SpriteRenderData* SpriteRenderer::GetDrawRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode != Simple)
    {
        WaitForGeometryJob();
        const MeshSharedData& geometry = m_SlicedRenderData->GetGeometryRef();
        // The index buffer is sized in bytes: 12 bytes of 2-byte indices are 6 indices.
        if (geometry.subMeshes.size() == 1 && geometry.indexBuffer.size() / geometry.GetIndexSize() != 0)
            return m_SlicedRenderData;
    }
    return &m_CachedSprite->GetRenderData();
}

bool SpriteRenderer::PrepareRenderData(bool checkOnly)
{
    // The check-only path neither waits nor uploads; it just reports whether drawing could start
    // right away.
    if (checkOnly)
    {
        if (m_CachedSprite == nullptr)
            return false;
        if (m_DrawMode == Simple)
            return m_CachedSprite->IsRenderDataReady();
        return m_SlicedRenderData->GetGpuBuffers() != nullptr && !m_SlicedRenderData->IsVerticesDirty() && !m_SlicedRenderData->IsUploadDirty() &&
               IsFenceDone(m_GeometryJobFence);
    }
    if (m_CachedSprite == nullptr)
        return false;
    if (m_DrawMode == Simple)
        m_CachedSprite->PrepareRenderData(1);
    else
    {
        // The upload reads the vertices the job writes.
        WaitForGeometryJob();
        m_SlicedRenderData->UploadToGpu();
    }
    return true;
}

bool SpriteRenderer::AddAsRenderNode(SpriteRenderNode& node)
{
    if (GetMaterialCount() >= 2)
    {
        char message[512];
        snprintf(message, sizeof(message),
            "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.",
            GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "");
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    // Resolves the sprite again, so one that was replaced or became available since the last
    // update is drawn now.
    UpdateCachedSprite(true);
    if (!PrepareRenderData(false))
        return false;
    SpriteRenderData* renderData = GetDrawRenderData();
    if (renderData == nullptr)
        return false;
    if (renderData == m_SlicedRenderData)
        renderData->UploadToGpu();
    // GetGeometry hands over a reference. Each early return below releases it; on success it
    // passes to the node.
    MeshSharedData* geometry = renderData->GetGeometry();
    const uint32_t indexCount = uint32_t(geometry->indexBuffer.size() / geometry->GetIndexSize());
    if (geometry->subMeshes.size() != 1 || indexCount == 0)
    {
        LogString("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        geometry->Release();
        return false;
    }
    if (geometry->vertexData.GetVertexCount() == 0)
    {
        geometry->Release();
        return false;
    }
    FillNodeFields(*renderData, geometry, GetWorldMatrix(), node);
    return true;
}

void SpriteRenderer::FillNodeFields(const SpriteRenderData& renderData, MeshSharedData* geometry, const Matrix4x4f& worldMatrix,
    SpriteRenderNode& node) const
{
    node.geometry = geometry;
    node.gpuBuffers = renderData.GetGpuBuffers();
    // The node holds its own reference to the buffers, so they stay alive until the node is
    // released even if the renderer rebuilds its grid.
    node.gpuBuffers->AddRef();
    node.color[0] = m_Color.r;
    node.color[1] = m_Color.g;
    node.color[2] = m_Color.b;
    node.color[3] = m_Color.a;
    node.flipX = m_FlipX ? 1 : 0;
    node.flipY = m_FlipY ? 1 : 0;
    node.maskState = uint32_t(m_MaskInteraction);
    node.worldMatrix = worldMatrix;
    // Nodes of the same sprite share this key, which is what lets neighbours batch.
    node.batchKey = m_CachedSprite->GetSpriteID();
    const ShaderPropertySheet* block = GetPropertyBlock();
    // Read from the property block and not from the sprite, so a _MainTex set by a script wins.
    if (const ShaderPropertySheet::TextureBindingRecord* texture = block != nullptr ? block->GetTexture(PropertyNames().mainTex) : nullptr)
        node.texture = texture->texture;
}

// Applies the tests of AddAsRenderNode but replaces each wait, upload or lookup with a readiness
// check, so a change to the drawing rules has to be made in both.
bool SpriteRenderer::AddReadyRenderNode(SpriteRenderNode& node) const
{
    // A changed sprite, a second material or an incomplete mesh is the main thread's to handle.
    if (m_CachedSprite == nullptr || m_CachedSprite->GetInstanceID() != m_Sprite.GetInstanceID() || GetMaterialCount() >= 2)
        return false;
    const SpriteRenderData* renderData = &m_CachedSprite->GetRenderData();
    if (m_DrawMode == Simple)
    {
        if (!m_CachedSprite->IsRenderDataReady())
            return false;
    }
    else
    {
        // The fence is tested first, so the grid below is not read while the job is still writing
        // it.
        if (!IsFenceDone(m_GeometryJobFence) || m_SlicedRenderData->GetGpuBuffers() == nullptr || m_SlicedRenderData->IsVerticesDirty() ||
            m_SlicedRenderData->IsUploadDirty())
            return false;
        // The same fallback as in GetDrawRenderData. The sprite's own mesh then needs a readiness
        // test of its own.
        const MeshSharedData& own = m_SlicedRenderData->GetGeometryRef();
        if (own.subMeshes.size() == 1 && own.indexBuffer.size() / own.GetIndexSize() != 0)
            renderData = m_SlicedRenderData;
        else if (!m_CachedSprite->IsRenderDataReady())
            return false;
    }
    MeshSharedData* geometry = renderData->GetGeometry();
    if (geometry->subMeshes.size() != 1 || geometry->indexBuffer.size() / geometry->GetIndexSize() == 0 || geometry->vertexData.GetVertexCount() == 0)
    {
        // Gives back the reference without logging; the main thread repeats the test and does the
        // reporting.
        geometry->Release();
        return false;
    }
    // The transforms were brought up to date before culling.
    FillNodeFields(*renderData, geometry, GetTransformInfo().worldMatrix, node);
    return true;
}

namespace
{
const SpriteRenderNode& SpriteNodeData(const RenderNodeQueue& queue, int nodeIndex)
{
    // The cast is unchecked, so the node's drawData must have been set by SetSpriteNodeDraw.
    return *static_cast<const SpriteRenderNode*>(queue.nodes[size_t(nodeIndex)].drawData);
}

// Batched vertices carry the colour and the flip themselves.
void ApplySpriteDrawProperties(GfxDevice& device)
{
    const SpriteRendererPropertyNames& names = PropertyNames();
    ShaderPropertySheet sheet(kMemTempAlloc);
    // Neutral values. A shader that multiplies by _RendererColor would otherwise tint twice: 0.5
    // in the vertices and again here would come out as 0.25.
    const float white[4] = {1, 1, 1, 1};
    const float noFlip[4] = {1, 1, 0, 0};
    sheet.SetFloats(names.rendererColor, white, 4);
    sheet.SetFloats(names.flip, noFlip, 4);
    device.SetPerDrawProperties(sheet);
}

int DrawSpriteRenderNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int)
{
    ApplySpriteDrawProperties(device);
    // The colour channel is requested even when the pass does not list it, because the sprite's
    // colour is in the vertices.
    return SpriteDrawNode(device, SpriteNodeData(queue, nodeIndex), channels | kShaderChannelsColorBit) ? 1 : 0;
}

int DrawSpriteRenderNodes(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    // The draw functions take one contiguous array, while the queue holds each sprite node behind
    // its own pointer.
    std::vector<SpriteRenderNode> nodes;
    nodes.reserve(size_t(batch.count));
    for (int i = 0; i < batch.count; ++i)
        nodes.push_back(SpriteNodeData(queue, batch.items[i].nodeIndex));
    if (batch.instancing != nullptr)
    {
        // The instance data carries each renderer's colour and flips.
        std::vector<int32_t> rendererIDs(size_t(batch.count), 0);
        std::vector<const ShaderPropertySheet*> properties(size_t(batch.count), nullptr);
        for (int i = 0; i < batch.count; ++i)
        {
            const RenderNode& node = queue.nodes[size_t(batch.items[i].nodeIndex)];
            rendererIDs[size_t(i)] = node.rendererInstanceID;
            properties[size_t(i)] = node.properties;
        }
        // The whole instanced run uses the first node's material; with no material list, null is
        // passed for its properties.
        const RenderNode& first = queue.nodes[size_t(batch.items[0].nodeIndex)];
        Material* material = first.materials != nullptr ? first.materials[batch.items[0].subIndex].material : nullptr;
        return SpriteDrawNodesInstanced(device, *batch.instancing, nodes.data(), rendererIDs.data(), properties.data(), batch.count, channels,
            material != nullptr ? &material->GetProperties() : nullptr);
    }
    ApplySpriteDrawProperties(device);
    return SpriteDrawNodeRun(device, nodes.data(), batch.count, channels | kShaderChannelsColorBit, batch.dynamicBatching);
}

void ReleaseSpriteRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    SpriteRenderNode* data = static_cast<SpriteRenderNode*>(node.drawData);
    // The references go first. The destructor is then called by hand, as the node was built with
    // placement new in queue memory and must not be passed to delete.
    SpriteReleaseNode(*data);
    data->~SpriteRenderNode();
    node.drawData = nullptr;
}

// Copies the sprite node into memory owned by the queue or the job's pages. The references move
// with it, so the caller must not release its local copy.
void SetSpriteNodeDraw(RenderNode& node, void* memory, const SpriteRenderNode& sprite)
{
    node.drawData = new (memory) SpriteRenderNode(sprite);
    node.draw.single = &DrawSpriteRenderNode;
    node.draw.multi = &DrawSpriteRenderNodes;
    node.draw.cleanup = &ReleaseSpriteRenderNode;
    node.draw.batchWords[0] = kRenderNodeBatchable;
    node.draw.batchWords[1] = sprite.batchKey;
    // Mirrored renderers keep the plain draws, as meshes do.
    node.draw.instancingOptions = sprite.worldMatrix.GetDeterminant() > 0.0f ? uint32_t(kDrawBatcherInstancing) : 0u;
    ClearNodeProbeUsage(node);
}
}

void SpriteRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    SpriteRenderNode sprite;
    if (!AddAsRenderNode(sprite))
        return;
    // Allocated only once the node is known to be drawable, so a renderer with nothing to draw
    // uses no queue memory.
    void* memory = queue.AllocateNodeData(sizeof(SpriteRenderNode));
    SetSpriteNodeDraw(queue.nodes[size_t(nodeIndex)], memory, sprite);
}

void ExtractSpriteNodeInJob(RenderNodeJobContext& context, int list, int index, void*)
{
    const SceneNode* found = JobExtractionNode(context, list, index);
    if (found == nullptr)
        return;
    const SceneNode& entry = *found;
    const SpriteRenderer* renderer = static_cast<const SpriteRenderer*>(entry.renderer);
    SpriteRenderNode sprite;
    // The material test comes before AddReadyRenderNode, which takes references on success: a
    // failure after it would leave them unreleased.
    if (renderer == nullptr || !AreMaterialsReady(*renderer) || !renderer->AddReadyRenderNode(sprite))
    {
        DeferToMainThread(context, list, index);
        return;
    }
    Renderer& base = *entry.renderer;
    // Appended only when nothing can fail any more, so a deferred renderer leaves no half-filled
    // node behind.
    RenderNode& node = context.AppendNode();
    FillNodeBase(base, 0.0f, node);
    FillNodeMaterialsLoaded(base, context.pages, node);
    // Draw data holds pointers and matrices: it starts 16-byte aligned.
    context.pages.usedBytes = std::min(context.pages.pageSize, (context.pages.usedBytes + 15) & ~size_t(15));
    // The rounding above takes 100 used bytes to 112, and the min stops it from passing the end of
    // the page.
    SetSpriteNodeDraw(node, context.pages.Allocate(sizeof(SpriteRenderNode)), sprite);
}

// Takes the base type because the update manager stores one plain function per renderer type.
void SpriteRenderer::UpdateSpriteRendererTransform(Renderer& renderer)
{
    renderer.UpdateTransformInfo();
}

// One function both reads and writes, so the names and their order are the stored layout. The
// cached sprite, the grid and the previous draw mode are left out, and OnLoaded restores them.
template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    // Pads after the single-byte flags so that the integer that follows starts on an aligned
    // offset.
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.Transfer(m_WasSpriteAssigned, "m_WasSpriteAssigned", 0x800001);
    transfer.Align();
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
}
