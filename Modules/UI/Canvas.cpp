/*
 * Collects the renderers below a canvas's transform into an element list, has jobs turn that list
 * into batches, and draws these either directly as an overlay or through renderers queued for a
 * camera. Calls go in a fixed order: UpdateBatches refreshes the list and schedules the jobs,
 * WaitForBatches takes their result into buffers and property sheets, and RenderOverlay or
 * EmitForCamera draws. Canvases form a tree through m_ParentCanvas: one without its own sorting
 * sits in its parent's m_NestedCanvases and is updated and drawn through it, while roots and
 * sorting overriders go into the manager's list. The jobs read m_Elements and may write into
 * mapped device buffers, so code that frees either has to wait for them first.
 */
#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", MessageIdentifier::kSendToScripts);

namespace UI
{
IMPLEMENT_OBJECT_CLASS(Canvas)
IMPLEMENT_OBJECT_SERIALIZE(Canvas)

namespace
{
// Up to UV1, normal and tangent were always present before the channel flags existed.
constexpr int kOldLayoutChannels = kCanvasChannelUV1 | kCanvasChannelNormal | kCanvasChannelTangent;

// The canvas's own object and every object below it hear that the canvas above them changed.
void SendHierarchyChanged(Transform& transform)
{
    SendToSubtree(transform, kOnCanvasHierarchyChanged);
}

// Handed to the batch scheduling as a callback. Id 0, an id whose object is gone and an id of
// something other than a material all give false.
bool LiveMaterial(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Material>();
}

// The channel layout of the canvas vertex, in the order the batch builder writes it.
VertexChannelsLayout CanvasLayout(int flags)
{
    // Offsets add up as channels are added, so leaving one out moves all that follow. With no
    // flags, colour is at 12 and UV0 at 16, 24 bytes in all. With normal, UV1 and tangent, colour
    // is at 24, UV0 at 28, UV1 at 36 and tangent at 44, 60 bytes in all. The stride used for the
    // buffers has to agree with these sums.
    VertexChannelsLayout layout;
    uint8_t offset = 0;
    const auto add = [&](int channel, uint8_t format, uint8_t dimension, uint8_t size) {
        layout.channels[channel].offset = offset;
        layout.channels[channel].format = format;
        layout.channels[channel].dimension = dimension;
        offset = uint8_t(offset + size);
    };
    add(kShaderChannelVertex, kVertexFormatFloat, 3, 12);
    if (flags & kCanvasChannelNormal)
        add(kShaderChannelNormal, kVertexFormatFloat, 3, 12);
    add(kShaderChannelColor, kVertexFormatColorUNorm8, 4, 4);
    add(kShaderChannelTexCoord0, kVertexFormatFloat, 2, 8);
    if (flags & kCanvasChannelUV1)
        add(kShaderChannelTexCoord1, kVertexFormatFloat, 2, 8);
    if (flags & kCanvasChannelUV2)
        add(kShaderChannelTexCoord2, kVertexFormatFloat, 2, 8);
    if (flags & kCanvasChannelUV3)
        add(kShaderChannelTexCoord3, kVertexFormatFloat, 2, 8);
    if (flags & kCanvasChannelTangent)
        add(kShaderChannelTangent, kVertexFormatFloat, 4, 16);
    return layout;
}

Vector2f TargetDisplaySize(int)
{
    // Only the main display exists on this platform.
    const ScreenManager& screen = GetScreenManager();
    return Vector2f(float(screen.GetWidth()), float(screen.GetHeight()));
}
}

void Canvas::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
    RegisterObjectClass<Canvas>(223, "Canvas", options);
}

// World space is the starting mode, so UpdateCanvasRectTransform leaves the transform alone until
// another mode is set or loaded.
Canvas::Canvas(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_RenderMode(kRenderModeWorldSpace)
    , m_PlaneDistance(100)
    , m_PixelPerfect(false)
    , m_ReceivesEvents(true)
    , m_OverrideSorting(false)
    , m_OverridePixelPerfect(false)
    , m_SortingBucketNormalizedSize(0)
    , m_AdditionalShaderChannelsFlag(0)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_TargetDisplay(0)
    , m_ScaleFactor(1)
    , m_ReferencePixelsPerUnit(100)
    , m_ParentCanvas(nullptr)
    , m_BufferPair(nullptr)
    , m_Declaration(nullptr)
    , m_Deactivating(false)
{
}

// The jobs are finished before anything they read or write is freed. After PreDestroyCleanup the
// manager has already dropped this canvas, so m_CleanedUp keeps the destructor from asking for it
// again.
Canvas::~Canvas()
{
    CompleteCanvasBatchGeneration(m_Batches);
    ReleaseElementList();
    CanvasManager* manager = m_CleanedUp ? nullptr : GetCanvasManagerPtr();
    if (manager != nullptr)
        manager->DropCanvasEntry(this);
    ReleaseSheets();
    ReleaseBuffers();
}

// When references are remapped only m_Camera matters, as it is the one object reference among the
// fields. The scale factor and reference pixels per unit are not transferred: they start at the
// constructor's values.
template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Camera, "m_Camera");
        return;
    }
    else
    {
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera");
        transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
        transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
        transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
        transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
        transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
        // This has to follow the read of the flags, because it replaces whatever that read
        // produced. Data of version 2 or lower gets the fixed channel set; version 3 keeps its own
        // value.
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
            if (transfer.FileVersionAtMost(2))
                m_AdditionalShaderChannelsFlag = kOldLayoutChannels;
        // The padding and the order of the transfers are part of the stored layout, so moving
        // either changes how existing data is read.
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID");
        transfer.Transfer(m_SortingOrder, "m_SortingOrder");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    }
}

// Loaded values can lie outside the range, so the bucket size is brought into 0 to 1 here. Both
// dirty flags make the first UpdateBatches build from nothing.
void Canvas::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
    m_Flags |= kListDirty | kBatchesDirty;
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    // UpdateCanvasRectTransform divides the screen size by this factor, so it has to stay above
    // zero.
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    // A canvas lays out through its rect transform: a plain transform is replaced by one.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (gameObject->QueryTransform() != nullptr && dynamic_cast<RectTransform*>(gameObject->QueryTransform()) == nullptr)
            AddComponent(*gameObject, TypeOf<RectTransform>());
    m_Flags |= kListDirty | kBatchesDirty;
}

// Does the work of the destructor while the object still exists. Open buffer writes are closed by
// ResetBatches before ReleaseBuffers gives up the pair, and m_CleanedUp is set so that the
// destructor leaves the manager alone.
void Canvas::PreDestroyCleanup()
{
    ResetBatches();
    ReleaseElementList();
    m_CleanedUp = true;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->DropCanvasEntry(this);
    ReleaseSheets();
    ReleaseBuffers();
    Super::PreDestroyCleanup();
}

// Runs when the canvas becomes live. The deactivation mark has to go first, since
// UpdateParentCanvas passes over a candidate that carries it and the other canvases could not find
// this one.
void Canvas::AddToManager()
{
    m_Deactivating = false;
    UpdateParentCanvas();
    // Canvases nested below this one now find it.
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        // A copy, because UpdateParentCanvas may remove canvases from the manager's list and add
        // them again, which would upset a loop over the list itself.
        const std::vector<Canvas*> canvases = manager->GetCanvases();
        for (Canvas* other : canvases)
            if (other != this)
                other->UpdateParentCanvas();
    }
    // Sent only once the parent links are in place, so a script that reacts to it meets the new
    // tree.
    SendHierarchyChanged(GetGameObject().GetTransform());
    MarkBatchesDirty();
    // The ancestors' lists change as well: what lies below this canvas leaves their elements and a
    // marker may take its place.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->MarkListDirty();
    UpdateCanvasRectTransform(true);
}

// Takes the canvas out of the tree and hands its children on. The mark is set before any child
// looks for a new parent; the GameObject may still be active at this point, and without the mark
// UpdateParentCanvas could choose this canvas again.
void Canvas::RemoveFromManager()
{
    m_Deactivating = true;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager != nullptr)
        manager->RemoveCanvas(this);
    // Has to run before the parent link is cleared below, as the walk needs that link.
    for (Canvas* canvas = m_ParentCanvas; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->MarkListDirty();
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
    }
    m_ParentCanvas = nullptr;
    // Canvases nested in this one move up to the next live canvas.
    const std::vector<Canvas*> nested = m_NestedCanvases;
    // Emptied before the children are moved. Each child's link is also cleared first, so that
    // UpdateParentCanvas treats it as unattached and finds it a new place even if the search ends
    // at no parent.
    m_NestedCanvases.clear();
    for (Canvas* child : nested)
    {
        child->m_ParentCanvas = nullptr;
        child->UpdateParentCanvas();
    }
    // Children that override sorting are in the manager's list and not in m_NestedCanvases, so
    // they have to be looked for here. The loop runs over a copy because UpdateParentCanvas edits
    // the list.
    if (manager != nullptr)
        for (Canvas* other : std::vector<Canvas*>(manager->GetCanvases()))
            if (other->m_ParentCanvas == this)
            {
                other->m_ParentCanvas = nullptr;
                other->UpdateParentCanvas();
            }
    ResetBatches();
    ReleaseElementList();
    // Assigned, not combined, so other flags are dropped too. If the canvas comes back, it starts
    // with a full rebuild.
    m_Flags = kListDirty | kBatchesDirty;
    if (GetGameObjectPtr() != nullptr)
        SendHierarchyChanged(GetGameObject().GetTransform());
}

// Throws away the last build, whether or not it was taken in. The writes are ended with zero bytes
// because nothing in the mapped memory is to be used, and clearing m_BuildPending keeps
// WaitForBatches from taking in a build that no longer exists.
void Canvas::ResetBatches()
{
    ResetCanvasBatchData(m_Batches);
    EndBufferWrites(0, 0);
    m_BuildPending = false;
    ReleaseSheets();
}

// Follows parent links to the top and pays no heed to sorting overrides, unlike GetSortingRoot.
// Render mode, scale factor, target display and the space of the vertices come from this canvas.
Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Camera* Canvas::GetCamera() const
{
    return m_Camera;
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

// The root's mode counts for the whole tree, whatever a nested canvas has in its own field. Camera
// mode without a camera falls back to overlay.
int Canvas::GetRenderMode()
{
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->GetCamera() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

// Finds the canvas whose layer and order place this one: the nearest that overrides sorting,
// itself included, or else the root. If B overrides inside root A and C lies in B, C gets B.
Canvas* Canvas::GetSortingRoot()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

// The same walk as GetSortingRoot, but it stops at the pixel-perfect override. The root's own
// value counts when nothing below it overrides.
bool Canvas::GetPixelPerfect()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

int Canvas::GetTargetDisplay()
{
    return GetRootCanvas()->m_TargetDisplay;
}

// The place in the manager's list. A canvas outside that list, such as a nested one without its
// own sorting, gets the number of canvases: with five listed at 0 to 4 it gets 5, after all of
// them.
int Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr)
        return 0;
    const int index = manager->IndexOf(this);
    return index >= 0 ? index : manager->GetCanvasCount();
}

// A root has nothing to override, so the call does nothing there; nor does setting the value it
// already has.
void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    ApplyOverrideSorting(value);
}

// Moves a nested canvas between its parent's m_NestedCanvases and the manager's list. It must be
// in just one of them: in both it would be drawn twice, through its marker and from the manager.
// Unlike SetOverrideSorting, it also does the move when the value is unchanged.
void Canvas::ApplyOverrideSorting(bool value)
{
    m_OverrideSorting = value;
    if (m_ParentCanvas == nullptr)
        return;
    CanvasManager* manager = GetCanvasManagerPtr();
    std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
    if (value)
    {
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
        // The value may already have been false, so the canvas can be in the list before the call;
        // a second entry would update it twice.
        if (std::find(nested.begin(), nested.end(), this) == nested.end())
            nested.push_back(this);
    }
    // The ancestors have to collect again because this canvas's marker appears in or vanishes from
    // the parent's element list.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->MarkListDirty();
    MarkBatchesDirty();
    SendHierarchyChanged(GetGameObject().GetTransform());
}

// A nested canvas that doesn't override takes its order from its sorting root, so the call is
// ignored. The value is kept in 16 bits, the width AddBatchRenderer leaves for it in the sorting
// key.
void Canvas::SetSortingOrder(int order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = int16_t(order);
    // Only overlay canvases depend on the manager's order here. In the other modes the value is
    // read again for each queued batch.
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
}

// Has no effect on an overlay canvas, nor on a nested one that doesn't override sorting. An id the
// tag manager doesn't know becomes 0.
void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay)
        return;
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    const TagManager* tags = GetTagManagerPtr();
    m_SortingLayerID = tags != nullptr && tags->IsValidSortingLayerID(uint32_t(id)) ? id : 0;
}

// Turns the stored id into the layer's value, which is what the sorting key in AddBatchRenderer is
// made from.
int Canvas::GetSortingLayerValue() const
{
    const TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->SortingLayerValueFromID(uint32_t(m_SortingLayerID)) : 0;
}

void Canvas::SetScaleFactor(float value)
{
    // std::max would hand a NaN in its first argument straight through, so it has to be caught
    // before the limit is applied.
    if (std::isnan(value))
        return;
    Canvas* root = GetRootCanvas();
    value = std::max(value, 0.0001f);
    // Compared after the limit, so a second call with 0 finds 0.0001 already stored and sends no
    // message.
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    // The rectangle is updated before the message goes out, so elements that lay themselves out
    // again read the new size.
    root->UpdateCanvasRectTransform(true);
    // Elements sized by the scale factor (text, pixel-perfect images) lay themselves out again.
    if (root->GetGameObjectPtr() != nullptr)
        SendToSubtree(root->GetGameObject().GetTransform(), kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    // Written so that NaN, too, becomes the least value.
    value = value > 0.0001f ? value : 0.0001f;
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    if (root->GetGameObjectPtr() != nullptr)
        SendToSubtree(root->GetGameObject().GetTransform(), kOnRectTransformDimensionsChange);
}

// Finds the nearest live canvas above and moves this one to its place in the tree. A canvas on its
// way out is passed over, and the search goes on above it. Running it again with nothing changed
// has no effect.
void Canvas::UpdateParentCanvas()
{
    Canvas* found = nullptr;
    if (GetGameObjectPtr() != nullptr)
    {
        CanvasManager* manager = GetCanvasManagerPtr();
        for (Transform* t = GetGameObject().GetTransform().GetParent(); t != nullptr && found == nullptr; t = t->GetParent())
        {
            Canvas* candidate = t->GetGameObject().QueryComponent<Canvas>();
            if (candidate == nullptr || candidate->m_Deactivating)
                continue;
            // A candidate whose GameObject isn't active still counts while the manager lists it.
            if (candidate->GetGameObject().IsActiveInHierarchy() || (manager != nullptr && manager->Contains(candidate)))
                found = candidate;
        }
    }
    CanvasManager* manager = GetCanvasManagerPtr();
    const bool inManager = manager != nullptr && manager->Contains(this);
    // The same parent is not enough to stop here. A root that has just been enabled has no parent
    // before or after, but it isn't in the manager yet and must go on to be added.
    if (found == m_ParentCanvas && (inManager || m_ParentCanvas != nullptr))
        return;
    // The old chain loses this canvas and the new one gains it, so both have to collect again. The
    // old chain is walked before m_ParentCanvas changes.
    for (Canvas* canvas = m_ParentCanvas; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->MarkListDirty();
    for (Canvas* canvas = found; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->MarkListDirty();
    MarkListDirty();
    MarkBatchesDirty();
    // The canvas is taken out of both possible places first and then put into one, so no entry is
    // left over from its earlier state.
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        nested.erase(std::remove(nested.begin(), nested.end(), this), nested.end());
    }
    if (manager != nullptr)
        manager->RemoveCanvas(this);
    m_ParentCanvas = found;
    // An overriding canvas keeps its parent link, which still gives it the root and the inherited
    // alpha, but it is drawn from the manager's list.
    if (found == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else if (std::find(found->m_NestedCanvases.begin(), found->m_NestedCanvases.end(), this) == found->m_NestedCanvases.end())
        found->m_NestedCanvases.push_back(this);
}

// Fits the root's rect transform to the screen or to the camera's view. Nested and world-space
// canvases keep theirs. Nothing here goes down to the children: recursive decides whether a camera
// canvas is also moved in front of its camera. The comparison with kRenderModeWorldSpace needs
// that mode to have a higher value than both screen modes.
void Canvas::UpdateCanvasRectTransform(bool recursive)
{
    if (m_ParentCanvas != nullptr || m_RenderMode >= kRenderModeWorldSpace || GetGameObjectPtr() == nullptr)
        return;
    RectTransform* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform());
    if (rect == nullptr)
        return;
    const int mode = GetRenderMode();
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0.5f, 0.5f));
    Camera* camera = mode == kRenderModeScreenSpaceCamera ? GetCamera() : nullptr;
    Vector2f screen;
    if (camera != nullptr)
    {
        const Rectf pixels = camera->GetCameraRect();
        screen = Vector2f(pixels.width, pixels.height);
    }
    else
        screen = TargetDisplaySize(m_TargetDisplay);
    // The size is divided by the factor and the transform is scaled by it, so the canvas still
    // covers the screen. At 1920 by 1080 and a factor of 2 the rectangle is 960 by 540 with a
    // scale of 2.
    const Vector2f size(screen.x / m_ScaleFactor, screen.y / m_ScaleFactor);
    if (!(size == rect->GetSizeDelta()))
        rect->SetSizeDelta(size);
    if (camera != nullptr)
    {
        // A camera view without height has no units per pixel: the scale stays as it was rather
        // than become infinite for everything below the canvas.
        if (screen.y > 0)
        {
            // The height of the view at the canvas plane, divided by its pixels. An orthographic
            // size of 5 is half the height, so 1000 pixels give 10 / 1000 = 0.01 units each. In
            // perspective, a distance of 100 and a field of view of 60 degrees give 2 * 100 *
            // tan(30°) = 115.5 units, or about 0.115 for each pixel.
            const float unitsPerPixel = camera->GetOrthographic() ? camera->GetOrthographicSize() * 2 / screen.y
                                                                  : 2 * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * float(M_PI) / 180.0f) / screen.y;
            const float s = unitsPerPixel * m_ScaleFactor;
            if (!(rect->GetLocalScale() == Vector3f(s, s, s)))
                rect->SetLocalScale(Vector3f(s, s, s));
        }
        if (recursive)
            PlaceInFrontOfCamera();
        return;
    }
    // Overlay space has its origin in the lower left corner and one unit per pixel. The pivot is
    // the middle, so a 1920 by 1080 screen puts the canvas at (960, 540, 0).
    const Vector3f target(screen.x * 0.5f, screen.y * 0.5f, 0);
    const Vector3f now = rect->GetPosition();
    const Vector3f d = now - target;
    // The limit is a squared distance: 1e-8 lets the canvas be off by 0.0001 units before it is
    // moved.
    if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-8f)
        rect->SetPosition(target);
    rect->SetRotation(Quaternionf::identity());
    if (!(rect->GetLocalScale() == Vector3f(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor)))
        rect->SetLocalScale(Vector3f(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor));
}

void Canvas::PlaceInFrontOfCamera()
{
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    Transform& own = GetGameObject().GetTransform();
    Transform& cameraTransform = camera->GetGameObject().GetTransform();
    // If the camera hangs below this canvas, moving the canvas would move the camera with it, and
    // each call would push both further on.
    for (Transform* t = &cameraTransform; t != nullptr; t = t->GetParent())
        if (t == &own)
            return;
    const Quaternionf rotation = cameraTransform.GetRotation();
    // The camera looks along its positive z axis, so the target lies m_PlaneDistance along that
    // axis from its position.
    const Vector3f target = cameraTransform.GetPosition() + RotateVectorByQuat(rotation, Vector3f(0, 0, 1)) * m_PlaneDistance;
    const Vector3f d = own.GetPosition() - target;
    if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-5f)
        own.SetPosition(target);
    const Quaternionf current = own.GetRotation();
    if (current.x != rotation.x || current.y != rotation.y || current.z != rotation.z || current.w != rotation.w)
        own.SetRotation(rotation);
}

// Takes vertices from the root canvas's local space through pixels to clip space. On a display
// 1920 wide, a world x of 960 lands at 0, the middle. The root's matrix is used even when called
// on a nested canvas, since the whole tree shares that space.
Matrix4x4f Canvas::GetOverlayProjection()
{
    const Vector2f size = TargetDisplaySize(GetTargetDisplay());
    Matrix4x4f ortho;
    ortho.SetOrtho(0, size.x, 0, size.y, -1000, 1000);
    return ortho * GetRootCanvas()->GetGameObject().GetTransform().GetLocalToWorldMatrix();
}

// Joins this canvas's batches with those of the canvases nested in it, at any depth. Canvases that
// override sorting aren't in m_NestedCanvases and so don't count. If nothing contributes, the
// result can itself be empty, which EmitForCamera checks.
MinMaxAABB Canvas::GetBounds() const
{
    MinMaxAABB bounds = m_Batches.bounds;
    for (const Canvas* nested : m_NestedCanvases)
    {
        const MinMaxAABB b = nested->GetBounds();
        // An empty box (min above max) adds nothing.
        if (b.m_Min.x > b.m_Max.x || b.m_Min.y > b.m_Max.y || b.m_Min.z > b.m_Max.z)
            continue;
        bounds.m_Min = Vector3f(std::min(bounds.m_Min.x, b.m_Min.x), std::min(bounds.m_Min.y, b.m_Min.y), std::min(bounds.m_Min.z, b.m_Min.z));
        bounds.m_Max = Vector3f(std::max(bounds.m_Max.x, b.m_Max.x), std::max(bounds.m_Max.y, b.m_Max.y), std::max(bounds.m_Max.z, b.m_Max.z));
    }
    return bounds;
}

// Works down from the root by recursion. The parent's result is the inherited alpha and the
// parent's transform ends the search for groups, so a group above the parent isn't applied a
// second time.
float Canvas::GetCanvasAlpha()
{
    Transform* stop = m_ParentCanvas != nullptr ? &m_ParentCanvas->GetGameObject().GetTransform() : nullptr;
    const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->GetCanvasAlpha() : 1;
    return CanvasGroup::GetGroupAlpha(&GetGameObject().GetTransform(), stop, inherited);
}

// Marks upwards until it has marked a canvas that holds elements. If this one has none and its
// parent has three, both are marked and the grandparent is left alone.
void Canvas::MarkListDirtyUpChain()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
    {
        canvas->MarkListDirty();
        if (!canvas->m_Elements.empty())
            break;
    }
}

// m_Elements and m_ElementSlots grow together, and the returned index is good for both until the
// list is released. Growing may move the elements in memory, so no build may be reading them;
// RebuildElementList has waited for it by then.
int Canvas::AddRendererElement(CanvasRenderer* renderer, bool isPop)
{
    m_Elements.emplace_back();
    m_ElementSlots.push_back({renderer, isPop});
    return int(m_Elements.size()) - 1;
}

// The entry is blanked and culled rather than erased, because other renderers hold indexes into
// the same list. An index out of range is ignored.
void Canvas::ReleaseRendererElement(int index)
{
    if (index < 0 || size_t(index) >= m_Elements.size())
        return;
    // The jobs of a pending build may still read the geometry.
    CompleteBatchJobs();
    CanvasRenderElement& element = m_Elements[size_t(index)];
    if (element.geometry != nullptr)
        element.geometry->Release();
    element = CanvasRenderElement();
    element.cull = true;
    m_ElementSlots[size_t(index)] = {nullptr, false};
}

// Takes differences of either sign. The sum is made in 64 bits and kept at zero or above, so 10
// vertices less 12 give 0 rather than wrapping to a huge unsigned number. PrepareCanvasBuffers
// sizes the buffers from these totals.
void Canvas::AdjustTotals(int64_t vertices, int64_t indices)
{
    m_TotalVertices = uint32_t(std::max<int64_t>(0, int64_t(m_TotalVertices) + vertices));
    m_TotalIndices = uint32_t(std::max<int64_t>(0, int64_t(m_TotalIndices) + indices));
}

void Canvas::CompleteBatchJobs()
{
    CompleteCanvasBatchGeneration(m_Batches);
}

// Ends the jobs, then tells the renderers, then frees the elements. A renderer would otherwise
// keep an index into a list that is gone.
void Canvas::ReleaseElementList()
{
    CompleteCanvasBatchGeneration(m_Batches);
    for (const ElementSlot& slot : m_ElementSlots)
        if (slot.renderer != nullptr)
        {
            // A renderer not found again must not keep pointing here.
            CanvasRenderer& renderer = *slot.renderer;
            if (renderer.GetCanvas() == this)
                renderer.ForgetSlots();
            else
                renderer.GetSlot(slot.pop) = CanvasRendererSlot();
        }
    // Each element holds a reference on its geometry, which has to be given back before the list
    // is cleared.
    for (CanvasRenderElement& element : m_Elements)
        if (element.geometry != nullptr)
            element.geometry->Release();
    m_Elements.clear();
    m_ElementSlots.clear();
    m_Markers.clear();
    m_TotalVertices = m_TotalIndices = 0;
}

// Collects the list afresh from the transform tree. The flags are set outright at the end, so a
// mark raised while renderers register themselves is dropped: the list is new by then and only the
// batches remain to be built.
void Canvas::RebuildElementList()
{
    ReleaseElementList();
    m_Flags = 0;
    ++m_ListRebuilds;
    if (GetGameObjectPtr() != nullptr)
        CollectElements(GetGameObject().GetTransform());
    m_Flags = kBatchesDirty;
}

// Walks depth first, which makes the list order the drawing order: an object, then its children,
// then its pop element. For P with children A and B, where P has a pop instruction, this gives P,
// A, B, P's pop.
void Canvas::CollectElements(Transform& transform)
{
    GameObject& object = transform.GetGameObject();
    if (!object.IsActiveInHierarchy())
        return;
    // What lies below a live nested canvas belongs to that canvas, so the walk ends there. If the
    // nested canvas isn't live, its subtree is collected here like any other.
    if (&transform != &GetGameObject().GetTransform())
        if (Canvas* nested = object.QueryComponent<Canvas>(); nested != nullptr && nested->IsAddedToManager())
        {
            // Overriding canvases draw from the manager's list; the others in their place here.
            if (!nested->m_OverrideSorting)
            {
                CanvasRenderElement marker;
                marker.nestedCanvasMarker = true;
                marker.groupAlpha = nested->GetCanvasAlpha();
                m_Elements.push_back(marker);
                // A slot without a renderer keeps both lists the same length. The nth marker
                // element belongs to the nth entry of m_Markers, which the drawing loops rely on.
                m_ElementSlots.push_back({nullptr, false});
                m_Markers.push_back(nested);
            }
            return;
        }
    CanvasRenderer* renderer = object.QueryComponent<CanvasRenderer>();
    if (renderer != nullptr)
    {
        // A renderer left by another canvas first leaves it properly.
        if (renderer->GetCanvas() != nullptr && renderer->GetCanvas() != this)
            renderer->WillDeactivate();
        renderer->RegisterWithCanvas(*this, false);
    }
    for (int i = 0; i < transform.GetChildCount(); ++i)
        CollectElements(transform.GetChild(i));
    // Has to come after the children, as the pop ends what the renderer began before them.
    if (renderer != nullptr && renderer->GetHasPopInstruction())
        renderer->RegisterWithCanvas(*this, true);
}

// Numbers the renderers in drawing order and returns the next free number. From 0, a renderer, a
// nested canvas with two renderers and another renderer get 0, then 1 and 2, then 3, and the
// result is 4. Released entries take no number.
int Canvas::AssignAbsoluteDepths(int counter)
{
    size_t marker = 0;
    for (size_t i = 0; i < m_ElementSlots.size(); ++i)
    {
        const ElementSlot& slot = m_ElementSlots[i];
        if (slot.renderer == nullptr)
        {
            if (m_Elements[i].nestedCanvasMarker && marker < m_Markers.size())
                counter = m_Markers[marker++]->AssignAbsoluteDepths(counter);
            continue;
        }
        slot.renderer->GetSlot(slot.pop).absoluteDepth = counter++;
    }
    for (; marker < m_Markers.size(); ++marker)
        counter = m_Markers[marker]->AssignAbsoluteDepths(counter);
    return counter;
}

// The sheets match the sub-batches of the current build one to one, so they go whenever that build
// does. This gives up only the canvas's own references; queued renderers hold theirs.
void Canvas::ReleaseSheets()
{
    for (ShaderPropertySheet* sheet : m_Sheets)
        sheet->Release();
    m_Sheets.clear();
}

namespace
{
// The pair is kept while only this canvas holds it and both buffers are large enough.
bool FitsBufferPair(const CanvasBufferPair* pair, uint32_t vertexBytes, uint32_t indexBytes)
{
    // A count above one means that a queued batch renderer still draws from the pair. Writing into
    // it would change what that renderer shows, so the caller makes a new pair instead.
    return pair != nullptr && pair->refCount == 1 && pair->vertexBuffer->GetSize() >= vertexBytes && pair->indexBuffer->GetSize() >= indexBytes;
}

// A vertex and a 16-bit index buffer of at least a byte each, with one holder.
CanvasBufferPair* CreateBufferPair(GfxDevice& device, uint32_t usage, uint32_t stride, uint32_t vertexBytes, const void* vertexData, uint32_t indexBytes,
    const void* indexData)
{
    GfxBufferDesc desc;
    desc.usage = usage;
    desc.size = std::max(1u, vertexBytes);
    desc.stride = stride;
    GfxBuffer* vertices = device.CreateBuffer(desc, vertexData);
    // The description is used again for the indices, so the usage carries over from the vertex
    // buffer.
    desc.size = std::max(1u, indexBytes);
    desc.target = kGfxBufferTargetIndex;
    desc.stride = sizeof(uint16_t);
    GfxBuffer* indices = device.CreateBuffer(desc, indexData);
    return new CanvasBufferPair(kMemDynamicArray, vertices, indices);
}
}

// Maps the device buffers so that the geometry job can write into them without a copy. It has to
// run after the totals are up to date and before the jobs are scheduled. When nothing can be
// mapped, the pointers stay null and WaitForBatches uploads from the CPU arrays.
void Canvas::PrepareCanvasBuffers()
{
    EndBufferWrites(0, 0);
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t stride = GetCanvasVertexStride(m_AdditionalShaderChannelsFlag);
    const uint32_t vertexBytes = stride * m_TotalVertices;
    const uint32_t indexBytes = uint32_t(sizeof(uint16_t)) * m_TotalIndices;
    if (!FitsBufferPair(m_BufferPair, vertexBytes, indexBytes))
    {
        ReleaseBuffers();
        if (vertexBytes == 0 && indexBytes == 0)
            return;
        // Rewritten whenever the batches change: the device keeps their staging memory.
        m_BufferPair = CreateBufferPair(device, 1u, stride, vertexBytes, nullptr, indexBytes, nullptr);
    }
    if (vertexBytes == 0 || indexBytes == 0)
        return;
    void* mappedVertices = device.BeginBufferWrite(m_BufferPair->vertexBuffer, 0, vertexBytes);
    void* mappedIndices = device.BeginBufferWrite(m_BufferPair->indexBuffer, 0, indexBytes);
    // Set before the results are checked: EndBufferWrites does nothing to the device without this
    // flag, so if only one mapping succeeded it would stay open.
    m_MappedBuffers = true;
    if (mappedVertices == nullptr || mappedIndices == nullptr)
    {
        EndBufferWrites(0, 0);
        return;
    }
    CanvasBatchData::Jobs& jobs = m_Batches.jobs;
    jobs.mappedVertices = static_cast<uint8_t*>(mappedVertices);
    jobs.mappedIndices = static_cast<uint16_t*>(mappedIndices);
    // The size and the count go along with the pointers, to tell the job how much room it has.
    jobs.mappedVertexBytes = vertexBytes;
    jobs.mappedIndexCount = m_TotalIndices;
}

// Takes the memory away from the jobs and tells the device how many bytes were written; zero means
// that none count. The pointers are cleared even when nothing is mapped, and the flag makes a
// repeated call leave the device alone. Jobs that still write have to be finished before the call.
void Canvas::EndBufferWrites(size_t vertexBytes, size_t indexBytes)
{
    CanvasBatchData::Jobs& jobs = m_Batches.jobs;
    jobs.mappedVertices = nullptr;
    jobs.mappedIndices = nullptr;
    if (!m_MappedBuffers)
        return;
    m_MappedBuffers = false;
    if (m_BufferPair == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.EndBufferWrite(m_BufferPair->vertexBuffer, vertexBytes);
    device.EndBufferWrite(m_BufferPair->indexBuffer, indexBytes);
}

void Canvas::ReleaseBuffers()
{
    if (m_MappedBuffers)
    {
        // The geometry job may still write into the mapped memory.
        CompleteCanvasBatchGeneration(m_Batches);
        EndBufferWrites(0, 0);
    }
    // Gives up this canvas's hold only. A batch renderer already queued keeps the buffers alive
    // through its own reference.
    if (m_BufferPair != nullptr)
        m_BufferPair->Release();
    m_BufferPair = nullptr;
}

// The way round for a build that wasn't written into mapped memory: the CPU arrays are copied into
// the present pair if it fits, or become the first contents of a new one.
void Canvas::UploadBuffers()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t vertexBytes = uint32_t(m_Batches.vertices.size());
    const uint32_t indexBytes = uint32_t(m_Batches.indices.size() * sizeof(uint16_t));
    // Cleared first so that the early return for an empty build leaves it null, and both drawing
    // paths skip batches without a declaration.
    m_Declaration = nullptr;
    if (FitsBufferPair(m_BufferPair, vertexBytes, indexBytes))
    {
        const auto write = [&](GfxBuffer* buffer, const void* data, uint32_t bytes) {
            void* mapped = bytes > 0 ? device.BeginBufferWrite(buffer, 0, bytes) : nullptr;
            if (mapped == nullptr)
                return;
            std::memcpy(mapped, data, bytes);
            device.EndBufferWrite(buffer, bytes);
        };
        write(m_BufferPair->vertexBuffer, m_Batches.vertices.data(), vertexBytes);
        write(m_BufferPair->indexBuffer, m_Batches.indices.data(), indexBytes);
    }
    else
    {
        ReleaseBuffers();
        if (vertexBytes == 0 && indexBytes == 0)
            return;
        // New buffers are made with their first contents.
        m_BufferPair = CreateBufferPair(device, 0u, m_Batches.stride, vertexBytes, vertexBytes > 0 ? m_Batches.vertices.data() : nullptr, indexBytes,
            indexBytes > 0 ? m_Batches.indices.data() : nullptr);
    }
    m_Declaration = device.GetVertexDeclaration(CanvasLayout(m_AdditionalShaderChannelsFlag));
}

void Canvas::UpdateBatches()
{
    // The jobs of the last build read the elements until they are done; a build not yet taken
    // in stays pending.
    CompleteCanvasBatchGeneration(m_Batches);
    if (GetGameObjectPtr() == nullptr)
        return;
    Canvas* root = GetRootCanvas();
    const Matrix4x4f rootWorldToLocal = root->GetGameObject().GetTransform().GetWorldToLocalMatrix();
    // A comparison of the raw bytes. A zero that changes sign costs one needless rebuild, while a
    // matrix with NaN in it still equals itself and doesn't force a rebuild on each call.
    if (std::memcmp(&rootWorldToLocal, &m_RootWorldToLocal, sizeof(Matrix4x4f)) != 0)
    {
        m_RootWorldToLocal = rootWorldToLocal;
        m_Flags |= kListDirty | kBatchesDirty;
    }
    const float alpha = GetCanvasAlpha();
    if (IsListDirty())
        RebuildElementList();
    // Comes after the rebuild and before the dirty test below, so that what it changes in the
    // elements or flags goes into this build.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyElements(this);
    CanvasBatchOptions options;
    options.notWorldSpace = GetRenderMode() != kRenderModeWorldSpace;
    options.bucketNormalizedSize = root->m_SortingBucketNormalizedSize;
    options.channelFlags = m_AdditionalShaderChannelsFlag;
    options.linearColorSpace = IsLinearColorSpace();
    if (RectTransform* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform()))
    {
        const Rectf r = rect->GetRect();
        options.rectBucketSize = ComputeRectBucketSize(r.width, r.height, options.bucketNormalizedSize);
    }
    // A build is only as good as the options it was made with. A field added to CanvasBatchOptions
    // that affects the result has to be compared here too, or changing it leaves the old batches
    // in use.
    const CanvasBatchOptions& last = m_ScheduledOptions;
    if (alpha != m_ScheduledAlpha || options.notWorldSpace != last.notWorldSpace || options.bucketNormalizedSize != last.bucketNormalizedSize ||
        options.rectBucketSize != last.rectBucketSize || options.channelFlags != last.channelFlags || options.linearColorSpace != last.linearColorSpace)
        MarkBatchesDirty();
    if (AreBatchesDirty())
    {
        ReleaseSheets();
        // The geometry job writes straight into the device's mapped buffers, sized from the totals.
        PrepareCanvasBuffers();
        // With an alpha of 0 the element count passed is 0, so there is nothing to batch, yet the
        // list itself is kept for when the canvas fades in. The jobs get a pointer into
        // m_Elements, so the list must not grow or shrink until they are done.
        ScheduleCanvasBatchGeneration(m_Batches, m_Elements.data(), alpha > 0 ? int(m_Elements.size()) : 0, ColorRGBAf(1, 1, 1, alpha), options, &LiveMaterial);
        m_BuildPending = true;
        m_ScheduledAlpha = alpha;
        m_ScheduledOptions = options;
        m_Flags = uint8_t(m_Flags & ~kBatchesDirty);
        ++m_BatchBuilds;
    }
    for (Canvas* nested : m_NestedCanvases)
        if (!nested->m_OverrideSorting)
            nested->UpdateBatches();
    // One running number over the whole tree in drawing order, from the sorting root.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
        AssignAbsoluteDepths(0);
}

// Finishes the build that UpdateBatches scheduled and makes it drawable. The nested canvases come
// first and regardless of this one's state, since they may have a build pending when this canvas
// has none.
void Canvas::WaitForBatches()
{
    for (Canvas* nested : m_NestedCanvases)
        if (!nested->m_OverrideSorting)
            nested->WaitForBatches();
    if (!m_BuildPending)
        return;
    CompleteCanvasBatchGeneration(m_Batches);
    m_BuildPending = false;
    // If the job wrote into the mapped memory, only the bytes used are reported: 100 vertices at a
    // stride of 24 and 150 indices make 2400 and 300. Otherwise the mapping is closed as empty and
    // the contents are uploaded.
    if (m_MappedBuffers && m_Batches.jobs.wroteMapped)
    {
        EndBufferWrites(size_t(m_Batches.stride) * m_Batches.vertexCount, sizeof(uint16_t) * m_Batches.indexCount);
        m_Declaration = GetGfxDevice().GetVertexDeclaration(CanvasLayout(m_AdditionalShaderChannelsFlag));
    }
    else
    {
        EndBufferWrites(0, 0);
        UploadBuffers();
    }
    static const int mainTex = ShaderLab::GetPropertyID("_MainTex");
    static const int texelSize = ShaderLab::GetPropertyID("_MainTex_TexelSize");
    static const int alphaTex = ShaderLab::GetPropertyID("_AlphaTex");
    static const int sampleAdd = ShaderLab::GetPropertyID("_TextureSampleAdd");
    static const int useClip = ShaderLab::GetPropertyID("_UseClipRect");
    static const int clipRect = ShaderLab::GetPropertyID("_ClipRect");
    // One sheet for each sub-batch, in the same order, because the drawing code uses a sub-batch's
    // index for its sheet as well. UpdateBatches emptied the list when it scheduled this build.
    for (const CanvasSubBatch& sub : m_Batches.subBatches)
    {
        ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
        TextureID texture;
        texture.m_ID = uint32_t(sub.properties.mainTexture);
        // An element without a texture draws its vertex colours.
        if (texture.m_ID == 0 && builtintex::GetWhiteTexture() != nullptr)
            texture = builtintex::GetWhiteTexture()->GetTextureID();
        if (texture.m_ID != 0)
            sheet->SetTextureProperty(mainTex, texture, kTexDim2D);
        sheet->SetVector(texelSize, sub.properties.mainTextureTexelSize.GetPtr());
        TextureID alpha;
        alpha.m_ID = uint32_t(sub.properties.alphaTexture);
        if (alpha.m_ID != 0)
            sheet->SetTextureProperty(alphaTex, alpha, kTexDim2D);
        sheet->SetVector(sampleAdd, sub.properties.textureSampleAdd.GetPtr());
        sheet->SetFloat(useClip, sub.properties.useClipRect);
        sheet->SetVector(clipRect, sub.properties.clipRect.GetPtr());
        m_Sheets.push_back(sheet);
    }
}

// Draws the batches in list order and each nested canvas where its marker lies. Returns the number
// of draw calls made, those of nested canvases included.
int Canvas::RenderOverlay(GfxDevice& device)
{
    int draws = 0;
    // A canvas without batches (faded out) still draws its nested canvases: one that ignores
    // the groups above it may show.
    if (m_Batches.batches.empty())
    {
        for (Canvas* nested : m_Markers)
            draws += nested->RenderOverlay(device);
        return draws;
    }
    size_t marker = 0;
    for (const CanvasBatch& batch : m_Batches.batches)
    {
        if (batch.nestedCanvasMarker)
        {
            if (marker < m_Markers.size())
                draws += m_Markers[marker]->RenderOverlay(device);
            ++marker;
            continue;
        }
        if (m_BufferPair == nullptr || m_Declaration == nullptr)
            continue;
        // Batches keep the material's id, not a pointer, so one destroyed since the build is found
        // missing here and its batch is skipped.
        Material* material = dynamic_cast<Material*>(Object::IDToPointer(batch.material));
        if (material == nullptr)
            continue;
        VertexStreamSource stream;
        stream.buffer = m_BufferPair->vertexBuffer;
        stream.stride = m_Batches.stride;
        // The material is shared: its clip keyword follows this batch and is put back after it.
        bool usesClip = false;
        // One clipped sub-batch is enough to switch the keyword on for the whole batch. The others
        // carry their own _UseClipRect value in their sheets.
        for (int s = batch.firstSubBatch; s < batch.firstSubBatch + batch.subBatchCount; ++s)
            usesClip = usesClip || m_Batches.subBatches[size_t(s)].properties.useClipRect != 0;
        const bool keywordWasOn = material->IsKeywordEnabled(kCanvasClipRectKeyword);
        if (usesClip && !keywordWasOn)
            material->EnableKeyword(kCanvasClipRectKeyword);
        else if (!usesClip && keywordWasOn)
            material->DisableKeyword(kCanvasClipRectKeyword);
        // All sub-batches are drawn for one pass before the next pass begins: two passes over
        // three sub-batches make six draws. A pass that can't be set, shown by a negative result,
        // is left out.
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            const int channels = material->SetPass(pass);
            if (channels < 0)
                continue;
            for (int s = batch.firstSubBatch; s < batch.firstSubBatch + batch.subBatchCount; ++s)
            {
                const CanvasSubBatch& sub = m_Batches.subBatches[size_t(s)];
                // The sheet differs between sub-batches while the pass stays the same, so it is
                // set before each draw.
                device.SetShaderPropertiesCopied(*m_Sheets[size_t(s)]);
                DrawBuffersRange range;
                range.firstIndexByte = sub.range.firstIndexByte;
                range.indexCount = sub.range.indexCount;
                range.baseVertex = sub.range.baseVertex;
                range.vertexCount = sub.range.vertexCount;
                device.DrawBuffers(m_BufferPair->indexBuffer, &stream, 1, &range, 1, m_Declaration, uint32_t(channels));
                ++draws;
            }
        }
        if (usesClip && !keywordWasOn)
            material->DisableKeyword(kCanvasClipRectKeyword);
        else if (!usesClip && keywordWasOn)
            material->EnableKeyword(kCanvasClipRectKeyword);
    }
    return draws;
}

// Queues one batch as a renderer for the camera, with a draw for each sub-batch. Returns false if
// no renderer could be made, on which EmitForCamera stops.
bool Canvas::AddBatchRenderer(const CanvasBatch& batch, const Matrix4x4f& matrix, const AABB& bounds, int layer, Camera* camera, uint16_t sortTieBreak)
{
    bool clipped = false;
    for (int s = batch.firstSubBatch; s < batch.firstSubBatch + batch.subBatchCount; ++s)
        clipped = clipped || m_Batches.subBatches[size_t(s)].properties.useClipRect != 0;
    // The renderer holds its own references on the buffers and sheets, so it outlives the
    // canvas safely until the frame's renderers are cleared.
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::CreateBatchRenderer(nullptr, m_BufferPair, m_Declaration,
        m_Batches.stride, matrix, sortTieBreak, bounds, batch.material, layer, 0, 0, camera, clipped);
    if (renderer == nullptr)
        return false;
    // Among the scene's renderers by the sorting root's layer and order, as a renderer's own
    // key ranks them; no sorting group.
    Canvas* sortingRoot = GetSortingRoot();
    // Puts the layer above the order in one unsigned number. Layer 0 with order 0 gives
    // 0x80008000, and order -1 gives one less. Layer 0 with the highest order, 32767, gives
    // 0x8000FFFF, just below layer 1 with the lowest, -32768, at 0x80010000, so an order never
    // reaches into the next layer.
    const uint32_t key = uint32_t(sortingRoot->GetSortingLayerValue()) * 65536u + uint32_t(int32_t(sortingRoot->GetSortingOrder())) - 0x7FFF8000u;
    renderer->SetSorting(key, uint32_t(-4096));
    for (int s = batch.firstSubBatch; s < batch.firstSubBatch + batch.subBatchCount; ++s)
    {
        const CanvasSubBatch& sub = m_Batches.subBatches[size_t(s)];
        DrawBuffersRange range;
        range.firstIndexByte = sub.range.firstIndexByte;
        range.indexCount = sub.range.indexCount;
        range.baseVertex = sub.range.baseVertex;
        range.vertexCount = sub.range.vertexCount;
        renderer->AppendDraw(range, m_Sheets[size_t(s)]);
    }
    return true;
}

// Queues the tree's batches in drawing order. The counter is passed by reference, so numbering
// runs on through nested canvases and back into this one. The matrix is the root's, but the layer
// is that of this canvas's own object.
void Canvas::EmitForCamera(Camera* camera, uint16_t& counter)
{
    const Matrix4x4f matrix = GetRootCanvas()->GetGameObject().GetTransform().GetLocalToWorldMatrix();
    const int layer = int(GetGameObject().GetLayer());
    // Nested canvases without sorting of their own are queued where their marker lies; a canvas
    // without batches queues all of them.
    if (m_Batches.batches.empty())
    {
        for (Canvas* nested : m_Markers)
            nested->EmitForCamera(camera, counter);
        return;
    }
    // Nothing to bound, nothing to draw. Every batch of a sorting tree has the tree's bounds, so
    // the camera's distance sort keeps them in their order.
    const MinMaxAABB b = GetSortingRoot()->GetBounds();
    // Written as a negated test so that bounds with NaN in them count as empty too.
    const bool emptyBounds = !(b.m_Min.x <= b.m_Max.x && b.m_Min.y <= b.m_Max.y && b.m_Min.z <= b.m_Max.z);
    // Turns the corners into a centre and half sizes: from (0, 0, 0) to (100, 50, 0) gives centre
    // (50, 25, 0) and extent (50, 25, 0).
    const AABB bounds = emptyBounds ? AABB::zero : AABB((b.m_Min + b.m_Max) * 0.5f, (b.m_Max - b.m_Min) * 0.5f);
    size_t marker = 0;
    for (const CanvasBatch& batch : m_Batches.batches)
    {
        if (batch.nestedCanvasMarker)
        {
            if (marker < m_Markers.size())
                m_Markers[marker]->EmitForCamera(camera, counter);
            // Counted even when no canvas matches, so that later markers stay in step with
            // m_Markers.
            ++marker;
            continue;
        }
        // Each batch takes the next number: the camera keeps a tree's batches in drawing order
        // where nothing else tells them apart (they share their bounds and sorting key).
        ++counter;
        // A batch that is skipped here has still used up its number. Gaps do no harm, as only the
        // order of the numbers counts.
        if (batch.subBatchCount == 0 || emptyBounds || m_BufferPair == nullptr || m_Declaration == nullptr)
            continue;
        if (!AddBatchRenderer(batch, matrix, bounds, layer, camera, counter))
            return;
    }
}
}
