/*
 * Holds what one UI element draws with and copies it into the element that its canvas keeps.
 * Setters store a value and raise bits through SetDirty, which lists the renderer with the canvas
 * manager; SyncDirtyElements later writes the marked state into the main and pop elements and
 * clears the bits. Transform and sibling changes come through change systems that
 * InitializeChangeSystems must register before OnLoaded can sign a renderer up. A canvas
 * rebuilding its list hands out slots through RegisterWithCanvas, and DetachFromCanvas gives them
 * back along with the vertex and index totals.
 */
#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <cstdio>

namespace UI
{
namespace
{
// Handles of the change systems, -1 while unregistered. Two of them also serve as bit positions:
// DeactivateComponent tests a transform's changedMask with shifts by s_SiblingSystem and
// s_TRSSystem.
int s_TRSSystem = -1;
int s_SiblingSystem = -1;
int s_ParentSystem = -1;

// Null when the reference has no hierarchy, its place holds no transform, the transform has no
// game object or the object has no renderer, so callers test the result.
CanvasRenderer* RendererOf(const TransformRef& ref)
{
    Transform* transform = ref.hierarchy != nullptr ? ref.hierarchy->transforms[ref.index] : nullptr;
    if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        return nullptr;
    return transform->GetGameObject().QueryComponent<CanvasRenderer>();
}

void GroupChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->SetDirty(CanvasRenderer::kDirtyGroupChange);
}

// The canvas above changed: the canvases concerned rebuild their lists, and the renderer
// finds its canvas again when they do.
void HierarchyChanged(Object* receiver, int, MessageData&)
{
    // The canvas held so far and the one now found above can differ, so both chains are marked
    // before WillDeactivate clears m_Canvas; afterwards the former one could not be reached from
    // here.
    CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(receiver);
    if (Canvas* canvas = renderer.GetCanvas())
        canvas->MarkListDirtyUpChain();
    if (Canvas* canvas = renderer.LookupCanvas())
        canvas->MarkListDirtyUpChain();
    renderer.WillDeactivate();
}

void InitializeCanvasRendererClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<CanvasRenderer>(), kOnCanvasGroupChanged, &GroupChanged, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<CanvasRenderer>(), kOnCanvasHierarchyChanged, &HierarchyChanged, nullptr);
}

// A reparented renderer may belong to another canvas now; its place in the list is new too.
void ParentsChanged(const TransformRef* transforms, int count)
{
    for (int i = 0; i < count; ++i)
        if (CanvasRenderer* renderer = RendererOf(transforms[i]))
            renderer->FindCanvas();
}
}

void CanvasRenderer::InitializeChangeSystems()
{
    // One handle guards the whole set, so a second call registers nothing. The parent system
    // brings a callback, while the other two are polled by ProcessChanges.
    if (s_TRSSystem >= 0)
        return;

    s_TRSSystem = GetTransformChangeDispatch().RegisterSystem("gCanvasRendererTransformGlobalTRSChangeSystem", TransformChangeDispatch::kTRSBits);
    s_ParentSystem = GetTransformHierarchyChangeDispatch().RegisterSystemForType("gCanvasRendererParentHierarchyChangeSystem",
        TypeOf<CanvasRenderer>(), TransformHierarchyChangeDispatch::kInterestedInParentHierarchy, &ParentsChanged);
    s_SiblingSystem =
        GetTransformChangeDispatch().RegisterSystem("gCanvasRendererSiblingHierarchyChangeSystem", TransformChangeDispatch::kSiblingOrderBit);
}

void CanvasRenderer::CleanupChangeSystems()
{
    if (s_TRSSystem >= 0)
        GetTransformChangeDispatch().UnregisterSystem(s_TRSSystem);
    if (s_SiblingSystem >= 0)
        GetTransformChangeDispatch().UnregisterSystem(s_SiblingSystem);
    if (s_ParentSystem >= 0)
        GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentSystem);
    // Back at -1, the handles let InitializeChangeSystems register again and make ProcessChanges
    // and SetChangeSystemInterest return early.
    s_TRSSystem = s_SiblingSystem = s_ParentSystem = -1;
}

void CanvasRenderer::ProcessChanges()
{
    if (s_TRSSystem < 0)
        return;
    dynamic_array<TransformRef> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_SiblingSystem, changed);
    // A renderer that no list has registered yet has no m_Canvas, so its canvas is looked up
    // through the parents. The list is marked because sibling order decides the drawing order.
    for (const TransformRef& ref : changed)
        if (CanvasRenderer* renderer = RendererOf(ref))
            if (Canvas* canvas = renderer->GetCanvas() != nullptr ? renderer->GetCanvas() : renderer->LookupCanvas())
                canvas->MarkListDirty();
    // Emptied for its second use, so that the loop below sees no transform left from the sibling
    // pass.
    changed.clear();
    GetTransformChangeDispatch().GetChangedTransforms(s_TRSSystem, changed);
    for (const TransformRef& ref : changed)
        if (CanvasRenderer* renderer = RendererOf(ref))
            renderer->TransformChanged();
}

// On a pixel-perfect canvas outside world space a move also sends the dimensions message, so that
// listeners on the object can lay out again. kDirtyMoved (0x813) then marks the matrix, bounds,
// clipping and batches.
void CanvasRenderer::TransformChanged()
{
    Canvas* canvas = m_Canvas != nullptr ? m_Canvas : LookupCanvas();
    if (canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorldSpace && canvas->GetPixelPerfect())
        GetGameObject().SendMessage(kOnRectTransformDimensionsChange);
    SetDirty(kDirtyMoved);
}

// The systems track a transform by its hierarchy and index, so both must exist. The flag changes
// after both calls; an early return leaves it as it was, and a later OnLoaded can try again.
void CanvasRenderer::SetChangeSystemInterest(bool interested)
{
    if (GetGameObjectPtr() == nullptr || s_TRSSystem < 0)
        return;
    Transform& transform = GetGameObject().GetTransform();
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), s_TRSSystem, interested);
    GetTransformChangeDispatch().SetSystemInterested(*hierarchy, transform.GetHierarchyIndexInternal(), s_SiblingSystem, interested);
    m_RegisteredWithChangeSystems = interested;
}

void CanvasRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_RegisteredWithChangeSystems)
        return;
    SetChangeSystemInterest(true);
    // These bits include kDirtyEvenWhenInactive, which lets SyncDirtyElements past its test for an
    // inactive object.
    SetDirty(kDirtyFirstRegistration);
    if ((mode & 1) == 0 && m_MainSlot.canvas == nullptr)
        FindCanvas();
}

void CanvasRenderer::WillDeactivate()
{
    DetachFromCanvas();
}

void CanvasRenderer::DetachFromCanvas()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(this);
    if (m_Canvas == nullptr)
        return;
    // Done while m_Canvas is still set, by exactly what UpdateTotals last reported: 4 and 6 go out
    // as -4 and -6. The cast comes before the minus, since negating a uint32_t would wrap to a
    // large positive number.
    m_Canvas->AdjustTotals(-int64_t(m_VertexContribution), -int64_t(m_IndexContribution));
    m_VertexContribution = m_IndexContribution = 0;
    UnregisterSlot(m_PopSlot);
    UnregisterSlot(m_MainSlot);
    m_Canvas = nullptr;
}

void CanvasRenderer::FindCanvas()
{
    Canvas* found = LookupCanvas();
    // Read now because DetachFromCanvas resets the main slot.
    Canvas* old = m_MainSlot.canvas;
    if (found != m_Canvas && m_Canvas != nullptr)
        DetachFromCanvas();
    if (found != nullptr)
        found->MarkListDirtyUpChain();
    if (old != nullptr && old != found)
        old->MarkListDirty();
    // With no canvas found, no RegisterWithCanvas will follow to raise the dirty bits, so the move
    // is recorded here.
    if (found == nullptr && m_MainSlot.canvas == nullptr)
        SetDirty(kDirtyMoved);
}

void CanvasRenderer::RegisterWithCanvas(Canvas& canvas, bool isPop)
{
    if (m_Canvas != &canvas)
    {
        // Its pending changes are listed under its new canvas.
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(this);
        m_Canvas = &canvas;
    }
    CanvasRendererSlot& slot = GetSlot(isPop);
    slot.canvas = &canvas;
    slot.elementIndex = canvas.AddRendererElement(this, isPop);
    slot.rendererIndex = slot.elementIndex;
    slot.absoluteDepth = -1;
    // With the stored contribution at zero, the UpdateTotals that kDirtyRegister leads to adds the
    // full amount. The pop pass leaves it alone, since GetTotals already doubles the counts for
    // it.
    if (!isPop)
        m_VertexContribution = m_IndexContribution = 0;
    SetDirty(kDirtyRegister);
}

// A slot without a canvas is just reset, so the call may be repeated. The canvas is told first,
// because the reset wipes elementIndex.
void CanvasRenderer::UnregisterSlot(CanvasRendererSlot& slot)
{
    if (slot.canvas != nullptr)
    {
        slot.canvas->ReleaseRendererElement(slot.elementIndex);
        slot.canvas->MarkListDirty();
    }
    slot = CanvasRendererSlot();
}

// Unlike DetachFromCanvas, this sends no AdjustTotals, so the caller has to account for the
// canvas's totals itself.
void CanvasRenderer::ForgetSlots()
{
    m_MainSlot = CanvasRendererSlot();
    m_PopSlot = CanvasRendererSlot();
    m_Canvas = nullptr;
    m_VertexContribution = m_IndexContribution = 0;
}

// The stored contribution is what the canvas already counts, so the signed difference is sent:
// culling a square of 4 vertices and 6 indices sends -4 and -6.
void CanvasRenderer::UpdateTotals()
{
    uint32_t vertices = 0, indices = 0;
    GetTotals(vertices, indices);
    if (m_Canvas != nullptr)
        m_Canvas->AdjustTotals(int64_t(vertices) - int64_t(m_VertexContribution), int64_t(indices) - int64_t(m_IndexContribution));
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Canvas != nullptr)
        m_Canvas->MarkListDirty();
}

void CanvasRenderer::DeactivateComponent(int mode)
{
    WillDeactivate();
    if (m_RegisteredWithChangeSystems)
    {
        // A change still pending is taken in now: the systems no longer report it.
        if (mode == 0 && GetGameObjectPtr() != nullptr && s_TRSSystem >= 0)
        {
            Transform& transform = GetGameObject().GetTransform();
            TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
            const int index = transform.GetHierarchyIndexInternal();
            if (hierarchy != nullptr)
            {
                // One bit per system handle: a handle of 3 is tested with 1 << 3, which is 8.
                const uint64_t changed = hierarchy->changedMask[index];
                if (changed & (1ull << s_SiblingSystem))
                    FindCanvas();
                if (changed & (1ull << s_TRSSystem))
                    SetDirty(kDirtyMoved);
            }
        }
        SetChangeSystemInterest(false);
    }
    // FindCanvas and SetDirty above may have listed the renderer again, so it is withdrawn a
    // second time.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(this);
    Super::DeactivateComponent(mode);
}

// Bits add up until SyncDirtyElements clears them. After clean-up they are still stored, but the
// manager is no longer told.
void CanvasRenderer::SetDirty(uint16_t bits)
{
    m_DirtyBits = uint16_t(m_DirtyBits | bits);
    if (m_CleanedUp)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(this);
}

// Pending changes are taken in first, so a transform set a moment ago counts. A colour change is
// no move: 0x840 & 0x407 is 0, while kDirtyMoved gives 0x813 & 0x407 = 0x003.
bool CanvasRenderer::GetHasMoved()
{
    ProcessChanges();
    return (m_DirtyBits & kMovedBits) != 0;
}

// The early returns keep the bits, so a renderer without a slot, or on an inactive object, can be
// brought up to date later.
bool CanvasRenderer::SyncDirtyElements()
{
    if (m_MainSlot.canvas == nullptr || m_DirtyBits == 0 || GetGameObjectPtr() == nullptr)
        return false;
    if (!GetGameObject().IsActiveInHierarchy() && (m_DirtyBits & kDirtyEvenWhenInactive) == 0)
        return false;
    Canvas& canvas = *m_MainSlot.canvas;
    const uint16_t bits = m_DirtyBits;
    const Matrix4x4f& rootWorldToLocal = canvas.GetRootWorldToLocal();
    Transform* canvasTransform = &canvas.GetGameObject().GetTransform();
    ApplyBits(canvas.GetElement(m_MainSlot.elementIndex), false, bits, rootWorldToLocal, canvasTransform);
    if (m_PopSlot.canvas != nullptr)
        ApplyBits(m_PopSlot.canvas->GetElement(m_PopSlot.elementIndex), true, bits, rootWorldToLocal, canvasTransform);
    // The totals depend on the geometry, the cull flag and the pop flag; SetHasPopInstruction
    // raises kDirtyGeometry to get here.
    if (bits & (kDirtyGeometry | kDirtyCull))
        UpdateTotals();
    canvas.MarkBatchesDirty();
    m_DirtyBits = 0;
    ++m_SyncCount;
    return true;
}

// The order of the steps matters: the matrix and local bounds are written before kDirtyBounds
// combines them, and submeshCount before the material count is limited by it. The main and pop
// elements differ in their material list alone.
void CanvasRenderer::ApplyBits(CanvasRenderElement& e, bool isPop, uint16_t bits, const Matrix4x4f& rootWorldToLocal, Transform* canvasTransform) const
{
    Transform& transform = GetGameObject().GetTransform();
    if (bits & kDirtyTransform)
        e.matrix = rootWorldToLocal * transform.GetLocalToWorldMatrix();
    if (bits & kDirtyCull)
        e.cull = m_Cull;
    if (bits & kDirtyGeometry)
    {
        // The element holds its own reference: the renderer may let go of the mesh first.
        if (m_Geometry != nullptr)
            m_Geometry->AddRef();
        // Released after the new reference is taken: when both are the same data, the count cannot
        // reach zero in between.
        if (e.geometry != nullptr)
            e.geometry->Release();
        e.geometry = m_Geometry;
        e.submeshCount = 0;
        if (m_Geometry != nullptr)
        {
            e.submeshCount = int(std::min<size_t>(m_Geometry->subMeshes.size(), kMaxCanvasSubmeshes));
            for (int i = 0; i < e.submeshCount; ++i)
            {
                const SubMesh& sub = m_Geometry->subMeshes[size_t(i)];
                e.submeshes[i] = {sub.firstByte, sub.indexCount, sub.firstVertex, sub.vertexCount, sub.localAABB};
            }
        }
    }
    if (bits & kDirtyLocalBounds)
        e.localBounds = m_LocalBounds;
    if (bits & kDirtyBounds)
        e.SetMatrixAndBounds(e.matrix, e.localBounds);
    if (bits & kDirtyClipping)
    {
        e.rectClipping = m_RectClipping;
        e.clipRect = m_ClipRect;
    }
    if (bits & kDirtyColor)
        e.color = m_Color;
    if (bits & kDirtyGroupAlpha)
        e.groupAlpha = CanvasGroup::GetGroupAlpha(&transform, canvasTransform, 1);
    if (bits & kDirtyMaterials)
    {
        const std::vector<int32_t>& materials = isPop ? m_PopMaterials : m_Materials;
        // The list, the element's submeshes and the array size all limit the count: three
        // materials on a mesh of one submesh give 1.
        e.materialCount = std::min({int(materials.size()), e.submeshCount, kMaxCanvasSubmeshes});
        for (int i = 0; i < e.materialCount; ++i)
            e.materials[i] = materials[size_t(i)];
        e.textureID = m_TextureID;
        e.alphaTextureID = m_AlphaTextureID;
        e.texelSize = m_TexelSize;
        e.alphaOnlyTexture = m_AlphaOnlyTexture;
    }
}

IMPLEMENT_OBJECT_CLASS(CanvasRenderer)
IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)

void CanvasRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
    options.initializeClass = &InitializeCanvasRendererClass;
    RegisterObjectClass<CanvasRenderer>(222, "CanvasRenderer", options);
}

CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Color(1, 1, 1, 1)
    , m_Geometry(nullptr)
    , m_LocalBounds(AABB::zero)
    , m_TextureID(0)
    , m_AlphaTextureID(0)
    , m_AlphaOnlyTexture(false)
    , m_Cull(false)
    , m_RectClipping(false)
    , m_HasPopInstruction(false)
    , m_Canvas(nullptr)
    , m_VertexContribution(0)
    , m_IndexContribution(0)
    , m_DirtyBits(0)
    , m_RegisteredWithChangeSystems(false)
    , m_SyncCount(0)
    , m_CleanedUp(false)
{
}

// After PreDestroyCleanup the manager is not even asked for. ReleaseGeometry may run a second
// time, since it nulls the pointer.
CanvasRenderer::~CanvasRenderer()
{
    CanvasManager* manager = m_CleanedUp ? nullptr : GetCanvasManagerPtr();
    if (manager != nullptr)
        manager->RemoveDirtyRenderer(this);
    ReleaseGeometry();
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Batch jobs are completed before the elements and the geometry are given up. Clear raises dirty
// bits and lists the renderer again, hence the removal after m_CleanedUp is set; from then on
// SetDirty lists nothing.
void CanvasRenderer::PreDestroyCleanup()
{
    if (m_Canvas != nullptr)
        m_Canvas->CompleteBatchJobs();
    DetachFromCanvas();
    Clear();
    if (m_RegisteredWithChangeSystems)
        SetChangeSystemInterest(false);
    m_CleanedUp = true;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(this);
    m_DirtyBits = 0;
    Super::PreDestroyCleanup();
}

void CanvasRenderer::ReleaseGeometry()
{
    if (m_Geometry != nullptr)
        m_Geometry->Release();
    m_Geometry = nullptr;
}

// The colour is not compared with the stored one, so an equal value raises the bits again.
void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    SetDirty(kDirtyColorChange);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_RectClipping && m_ClipRect == rect)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    SetDirty(kDirtyClipChange);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    SetDirty(kDirtyClipChange);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (m_HasPopInstruction == value)
        return;
    m_HasPopInstruction = value;
    // A second element joins or leaves the canvas's list and the totals change.
    if (Canvas* canvas = m_Canvas != nullptr ? m_Canvas : LookupCanvas())
        canvas->MarkListDirty();
    // kDirtyGeometry makes SyncDirtyElements correct the totals: a square of 4 vertices and 6
    // indices goes to 8 and 12.
    SetDirty(kDirtyGeometry | kDirtyBatches);
}

// A negative count is taken as 0. Added slots hold ID 0, which stands for no material, and the
// slots that remain keep theirs.
void CanvasRenderer::SetMaterialCount(int count)
{
    const size_t slots = size_t(std::max(0, count));
    if (slots == m_Materials.size())
        return;
    m_Materials.resize(slots, 0);
    SetDirty(kDirtyMaterials | kDirtyBatches);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    const size_t slots = size_t(std::max(0, count));
    if (slots == m_PopMaterials.size())
        return;
    m_PopMaterials.resize(slots, 0);
    SetDirty(kDirtyMaterials | kDirtyBatches);
}

namespace
{
// Whether the stored material changed.
bool StoreMaterial(std::vector<int32_t>& materials, Material* material, int index)
{
    if (index < 0 || size_t(index) >= materials.size())
    {
        LogString("Failed setting material. Index is out of bounds.", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (materials[size_t(index)] == id)
        return false;
    materials[size_t(index)] = id;
    return true;
}
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    if (StoreMaterial(m_Materials, material, index))
        SetDirty(kDirtyMaterials | kDirtyBatches);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    if (StoreMaterial(m_PopMaterials, material, index))
        SetDirty(kDirtyMaterials | kDirtyBatches);
}

int32_t CanvasRenderer::GetMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : 0;
}

int32_t CanvasRenderer::GetPopMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_PopMaterials.size() ? m_PopMaterials[size_t(index)] : 0;
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const int32_t oldID = m_TextureID;
    const bool oldAlphaOnly = m_AlphaOnlyTexture;
    m_TextureID = texture != nullptr ? int32_t(texture->GetTextureID().m_ID) : 0;
    if (texture != nullptr)
    {
        const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
        // The layout is (1/w, 1/h, w, h): 256 by 128 gives 0.00390625, 0.0078125, 256, 128. A side
        // of zero gives 0 instead of a division by it.
        m_TexelSize = Vector4f(w > 0 ? 1 / w : 0, h > 0 ? 1 / h : 0, w, h);
    }
    else
        m_TexelSize = Vector4f();
    const Texture2D* texture2D = dynamic_cast<const Texture2D*>(texture);
    m_AlphaOnlyTexture = texture2D != nullptr && texture2D->GetTextureFormat() == kTexFormatAlpha8;
    if (m_TextureID != oldID || m_AlphaOnlyTexture != oldAlphaOnly)
        SetDirty(kDirtyMaterials | kDirtyBatches);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? int32_t(texture->GetTextureID().m_ID) : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    SetDirty(kDirtyMaterials | kDirtyBatches);
}

// The bits may be raised before the new data is stored, since the elements are written later in
// SyncDirtyElements. The reference acquired here is given back by ReleaseGeometry.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseGeometry();
    SetDirty(kDirtyMesh);
    if (mesh == nullptr)
    {
        m_LocalBounds = AABB::zero;
        return;
    }
    m_Geometry = mesh->AcquireSharedMeshData();
    m_LocalBounds = mesh->GetBounds();
    if (mesh->GetSubMeshCount() > uint32_t(kMaxCanvasSubmeshes))
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(),
            kMaxCanvasSubmeshes);
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, mesh->GetInstanceID());
    }
}

void CanvasRenderer::Clear()
{
    ReleaseGeometry();
    m_LocalBounds = AABB::zero;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Materials.clear();
    m_TextureID = 0;
    m_AlphaTextureID = 0;
    m_AlphaOnlyTexture = false;
    SetDirty(kDirtyClear);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (m_Cull == cull)
        return;
    m_Cull = cull;
    SetDirty(kDirtyCullChange);
}

// The walk starts at the renderer's own object, so a canvas beside it wins over one higher up.
Canvas* CanvasRenderer::LookupCanvas() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* t = &GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
        if (Canvas* canvas = t->GetGameObject().QueryComponent<Canvas>())
            return canvas;
    return nullptr;
}

// Counts the same leading submeshes that ApplyBits copies, so the totals match what the element
// can draw.
void CanvasRenderer::GetTotals(uint32_t& vertices, uint32_t& indices) const
{
    vertices = indices = 0;
    if (m_Cull || m_Geometry == nullptr)
        return;
    const size_t count = std::min<size_t>(m_Geometry->subMeshes.size(), kMaxCanvasSubmeshes);
    for (size_t i = 0; i < count; ++i)
    {
        vertices += m_Geometry->subMeshes[i].vertexCount;
        indices += m_Geometry->subMeshes[i].indexCount;
    }
    if (m_HasPopInstruction)
        vertices *= 2, indices *= 2;
}
}
