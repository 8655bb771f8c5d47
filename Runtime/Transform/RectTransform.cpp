/*
 * Keeps a rectangle placed relative to its parent's rectangle and in step with the transform's
 * local position, in both directions. A changed anchor, size, pivot or anchored position goes
 * through SetValue to UpdateRect, which writes the local position and recomputes the rect and, if
 * it changed, those of its children. A position moved from elsewhere is marked by the change
 * dispatch and later folded back into the anchored position, by a getter, a setter or the player
 * loop step. The registered system's index and a nesting counter are shared by all instances, and
 * InitializeClass must run before moves can be folded.
 */
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cstring>

MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", MessageIdentifier::kSendToScripts);

namespace UI
{
IMPLEMENT_OBJECT_CLASS(RectTransform)
IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

namespace
{
// The rect-transform step of the player loop.
constexpr int kRectTransformPlayerLoopSlot = 80;
// Negative until InitializeClass has registered the systems; the folding functions test for this
// and return early.
int s_RectChangeSystem = -1;
int s_ParentHierarchySystem = -1;
// Keeps nested rect updates (setters called from inside an update, the hierarchy callback,
// loading) from folding pending position changes again.
int s_UpdateNesting = 0;
RectTransform::ReapplyDrivenPropertiesHook s_ReapplyHook = nullptr;
RectTransform::SpriteExtentQuery s_SpriteExtentQuery = nullptr;

// Counts through construction and destruction, so every return path out of an update lowers the
// counter again.
struct NestingScope
{
    NestingScope() { ++s_UpdateNesting; }
    ~NestingScope() { --s_UpdateNesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

void OnParentHierarchyChanged(const TransformRef* transforms, int count)
{
    NestingScope scope;
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        if (transform != nullptr && transform->Is<RectTransform>())
            static_cast<RectTransform*>(transform)->UpdateRect(true);
    }
}

void OnBeforeParentChanged(Object*, int, MessageData&)
{
    // Pending moves must be folded while the old parent is still in place, because the anchored
    // position is computed against the parent's rect.
    RectTransform::UpdateRectTransforms();
}

// Exact on purpose of UpdateRect: the smallest difference counts as a change and reaches the
// children, as does a NaN, which is unequal to itself.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}

bool CompareApproximatelyULP(float a, float b, int maxUlps)
{
    int32_t ia;
    int32_t ib;
    memcpy(&ia, &a, sizeof(ia));
    memcpy(&ib, &b, sizeof(ib));
    // Bit patterns of neighbouring floats differ by one only within the same sign. Across signs
    // plain equality decides, which makes 0 and -0 equal but keeps tiny values on either side of
    // zero apart.
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return (difference < 0 ? -difference : difference) <= maxUlps;
}

void RectTransform::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "UI";
    options.isSealed = true;
    options.initializeClass = &RectTransform::InitializeClass;
    options.cleanupClass = &RectTransform::CleanupClass;
    RegisterObjectClass<RectTransform>(224, "RectTransform", options);
}

void RectTransform::InitializeClass()
{
    // Older files name the anchored position "m_Position".
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    // The returned index also serves as a bit number: 1ull << s_RectChangeSystem is this system's
    // mark in a hierarchy's changedMask.
    s_RectChangeSystem = GetTransformChangeDispatch().RegisterSystemForType("gRectTransformGlobalTChangeSystem", TypeOf<RectTransform>(),
        TransformChangeDispatch::kPositionBit);
    s_ParentHierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystemForType("gRectTransformParentHierarchyChangeSystem",
        TypeOf<RectTransform>(), TransformHierarchyChangeDispatch::kInterestedInParentHierarchy, &OnParentHierarchyChanged);
    GetMessageHandler().RegisterMessageCallback(TypeOf<RectTransform>(), kOnBeforeTransformParentChanged, &OnBeforeParentChanged, nullptr);
    // Each frame the moves of rect transforms fold into their anchored positions, read or not.
    gPlayerLoopCallbacks.entries[kRectTransformPlayerLoopSlot] = &RectTransform::UpdateRectTransforms;
    InitializeRectTransformAnimationBinding();
}

void RectTransform::CleanupClass()
{
    gPlayerLoopCallbacks.entries[kRectTransformPlayerLoopSlot] = nullptr;
    GetTransformChangeDispatch().UnregisterSystem(s_RectChangeSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentHierarchySystem);
    CleanupRectTransformAnimationBinding();
}

int RectTransform::GetRectChangeSystem()
{
    return s_RectChangeSystem;
}

void RectTransform::SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook)
{
    s_ReapplyHook = hook;
}

void RectTransform::SetSpriteExtentQuery(SpriteExtentQuery query)
{
    s_SpriteExtentQuery = query;
}

// The rect starts empty and dirty, so the first GetRect computes it from these defaults.
RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
    : Transform(label, mode)
    , m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_AnchorMin(0.5f, 0.5f)
    , m_AnchorMax(0.5f, 0.5f)
    , m_AnchoredPosition(0.0f, 0.0f)
    , m_SizeDelta(100.0f, 100.0f)
    , m_Pivot(0.5f, 0.5f)
    , m_Loading(false)
    , m_RectDirty(true)
{
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_RectDirty = true;
}

void RectTransform::ResetOnAdd()
{
    GameObject* gameObject = GetGameObjectPtr();
    SpriteExtent sprite;
    // Without a query, a game object or a positive answer, the current size and pivot stay.
    if (s_SpriteExtentQuery == nullptr || gameObject == nullptr || !s_SpriteExtentQuery(*gameObject, sprite))
        return;
    if (!sprite.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    SetSizeDelta(sprite.size);
    // Places the pivot on the sprite's own origin: bounds starting at (-1, -2) with a size of (4,
    // 4) give (0.25, 0.5). A zero extent would divide by zero, so the pivot is then kept.
    if (sprite.size.x != 0.0f && sprite.size.y != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / sprite.size.x, -sprite.boundsMin.y / sprite.size.y));
}

// Restores the default anchors, size and pivot like Reset, but does not call the base class and
// does not clear m_AnchoredPosition.
void RectTransform::ResetAfterTransformReplace()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_RectDirty = true;
    ResetOnAdd();
}

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
    // m_Rect is derived and not serialized, so after the fields have been read it must be computed
    // anew.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        m_RectDirty = true;
}

void RectTransform::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    {
        NestingScope scope;
        if ((mode & 8) != 0)
            FoldPositionChanges();
        // While this is set, RefreshAnchoredPosition trusts the loaded anchored position and
        // writes the local position from it, instead of deriving it the other way round.
        m_Loading = true;
        // Modes 0 and 2 have none of the bits in 0xd and notify. Mode 8 folds pending moves first
        // and updates silently, but still reaches the hook below.
        UpdateRect((mode & 0xd) == 0);
        m_Loading = false;
    }
    if ((mode & 0xd) == 0 || mode == 8)
        SendReapplyDrivenProperties();
}

void RectTransform::DeactivateComponent(int mode)
{
    Super::DeactivateComponent(mode);
    if (mode == 1)
        SendMessageToSubtree(kOnRectTransformRemoved);
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (s_ReapplyHook != nullptr && GetGlobalManager(kNuboManagerSlot) != nullptr)
        s_ReapplyHook(*this);
}

// Gives the anchors as points in the parent's rect space. A parent rect of (-100, -50, 200, 100)
// with anchors (0, 0) and (1, 0.5) yields (-100, -50) and (100, 0). Without a rect parent both
// corners are zero, so the size is m_SizeDelta alone.
void RectTransform::GetAnchorCorners(Vector2f& minCorner, Vector2f& maxCorner)
{
    Transform* parent = GetParent();
    if (parent == nullptr || !parent->Is<RectTransform>())
    {
        minCorner = Vector2f(0.0f, 0.0f);
        maxCorner = Vector2f(0.0f, 0.0f);
        return;
    }
    RectTransform& parentRect = *static_cast<RectTransform*>(parent);
    // A stale parent is brought up to date first, which climbs further through its own
    // GetAnchorCorners as long as ancestors are dirty.
    if (parentRect.m_RectDirty)
        parentRect.UpdateRect(false);
    const Rectf& r = parentRect.m_Rect;
    minCorner = Vector2f(r.x + r.width * m_AnchorMin.x, r.y + r.height * m_AnchorMin.y);
    maxCorner = Vector2f(r.x + r.width * m_AnchorMax.x, r.y + r.height * m_AnchorMax.y);
}

Vector2f RectTransform::ComputePivotPosition(const Vector2f& minCorner, const Vector2f& maxCorner) const
{
    // With corners (-100, -50) and (100, 0), an anchored position of (10, 5) and a centred pivot,
    // the result is (10, -20).
    return minCorner + m_AnchoredPosition + Scale(maxCorner - minCorner, m_Pivot);
}

void RectTransform::WriteLocalXY(float x, float y)
{
    // Before the transform has joined a hierarchy, its position lives in the serialized values, so
    // it is written there. Z is kept in both branches.
    if (GetHierarchyInternal() == nullptr)
    {
        Vector3f position = GetSerializedLocalPosition();
        position.x = x;
        position.y = y;
        SetSerializedLocalValues(position, GetSerializedLocalRotation(), GetSerializedLocalScale());
        return;
    }
    Vector3f position = GetLocalPosition();
    position.x = x;
    position.y = y;
    // The mask names the rect system itself: this position already follows from the anchored
    // position and must not come back as a move to fold. It is zero while no system is registered,
    // as shifting by -1 is undefined.
    const uint64_t rectBit = s_RectChangeSystem >= 0 ? 1ull << s_RectChangeSystem : 0;
    SetLocalPositionExcept(GetTransformRef(), position, rectBit);
}

void RectTransform::UpdateRect(bool notify)
{
    Vector2f minCorner;
    Vector2f maxCorner;
    GetAnchorCorners(minCorner, maxCorner);
    const Vector2f pivotPosition = ComputePivotPosition(minCorner, maxCorner);
    const Vector3f local = GetLocalPosition();
    if (pivotPosition.x != local.x || pivotPosition.y != local.y)
        WriteLocalXY(pivotPosition.x, pivotPosition.y);
    // The size is the anchor span plus m_SizeDelta: a span of (200, 50) and a delta of (-20, 10)
    // give (180, 60), and a centred pivot puts the rect's corner at (-90, -30).
    const Vector2f size = m_SizeDelta + (maxCorner - minCorner);
    const Rectf rect(-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y);
    const bool changed = !SameRect(rect, m_Rect);
    if (changed)
        m_Rect = rect;
    // Must be cleared before the children are visited: each child asks this rect for its corners,
    // and a dirty flag would send GetAnchorCorners back into this function.
    m_RectDirty = false;
    // Children depend on this rect alone, so an unchanged one ends the walk, and no message is
    // sent.
    if (!changed)
        return;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i).Is<RectTransform>())
            static_cast<RectTransform&>(GetChild(i)).UpdateRect(notify);
    // Sent after the child loop, so descendants are up to date and have had their own messages by
    // then.
    if (notify)
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendMessage(kOnRectTransformDimensionsChange);
}

void RectTransform::FoldPositionChanges()
{
    // A depth of 1 is the setter that called, which still has to fold; anything deeper is a call
    // from inside another update and leaves the marks for later.
    if (s_UpdateNesting > 1 || s_RectChangeSystem < 0 || GetHierarchyInternal() == nullptr)
        return;
    NestingScope scope;
    TransformHierarchy& h = *GetHierarchyInternal();
    const uint64_t bit = 1ull << s_RectChangeSystem;
    int top = GetHierarchyIndexInternal();
    // Climbs while the parent is marked too, so that a run of moved ancestors is folded together
    // with this entry. An unmarked parent ends the climb.
    while (h.parentIndex[top] != -1 && (h.changedMask[h.parentIndex[top]] & bit) != 0)
        top = h.parentIndex[top];
    const uint32_t count = h.subtreeSize[top];
    int entry = top;
    for (uint32_t n = 0; n < count && entry != -1; ++n, entry = h.nextIndex[entry])
    {
        const bool pending = (h.changedMask[entry] & bit) != 0;
        // Cleared before the refresh, so the same move is not taken up twice.
        h.changedMask[entry] &= ~bit;
        Transform* transform = h.transforms[entry];
        if (pending && transform != nullptr && transform->GetRuntimeType() == TypeOf<RectTransform>())
            static_cast<RectTransform*>(transform)->RefreshAnchoredPosition(true);
    }
    QueueTransformHierarchy(h);
}

void RectTransform::RefreshAnchoredPosition(bool notify)
{
    Vector2f minCorner;
    Vector2f maxCorner;
    GetAnchorCorners(minCorner, maxCorner);
    if (m_Loading)
    {
        const Vector2f pivotPosition = ComputePivotPosition(minCorner, maxCorner);
        WriteLocalXY(pivotPosition.x, pivotPosition.y);
        m_Loading = false;
    }
    const Vector3f local = GetLocalPosition();
    // The inverse of ComputePivotPosition: with corners (-100, -50) and (100, 0) and a centred
    // pivot, a local position of (10, -20) gives back (10, 5).
    const Vector2f anchored = Vector2f(local.x, local.y) - (minCorner + Scale(maxCorner - minCorner, m_Pivot));
    if (notify)
        SetAnchoredPosition(anchored);
    else
        m_AnchoredPosition = anchored;
}

// The bulk form of FoldPositionChanges: it takes the changed transforms from the dispatch instead
// of walking one hierarchy, and refreshes the rect transforms among them.
void RectTransform::UpdateRectTransforms()
{
    if (s_RectChangeSystem < 0)
        return;
    dynamic_array<TransformRef> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(s_RectChangeSystem, changed);
    for (const TransformRef& ref : changed)
    {
        Transform* transform = ref.hierarchy->transforms[ref.index];
        if (transform == nullptr || !transform->Is<RectTransform>())
            continue;
        static_cast<RectTransform*>(transform)->RefreshAnchoredPosition(true);
        QueueTransformHierarchy(*ref.hierarchy);
    }
}

// Moves are folded first, since that may already update the rect. The reference points to the
// member, so a later update changes what the caller sees.
const Rectf& RectTransform::GetRect()
{
    FoldPositionChanges();
    if (m_RectDirty)
        UpdateRect(false);
    return m_Rect;
}

Vector2f RectTransform::GetAnchoredPosition()
{
    FoldPositionChanges();
    return m_AnchoredPosition;
}

bool RectTransform::SetValue(Vector2f& field, const Vector2f& value)
{
    NestingScope scope;
    // Pending moves must enter m_AnchoredPosition before UpdateRect writes the local position from
    // it, or the move would be overwritten. The comparison comes afterwards because folding may
    // change the very field being set.
    FoldPositionChanges();
    if (CompareApproximatelyULP(field.x, value.x) && CompareApproximatelyULP(field.y, value.y))
        return false;
    field = value;
    UpdateRect(true);
    return true;
}

bool RectTransform::SetAnchorMin(const Vector2f& value)
{
    return SetValue(m_AnchorMin, value);
}

bool RectTransform::SetAnchorMax(const Vector2f& value)
{
    return SetValue(m_AnchorMax, value);
}

bool RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    return SetValue(m_AnchoredPosition, value);
}

bool RectTransform::SetSizeDelta(const Vector2f& value)
{
    return SetValue(m_SizeDelta, value);
}

bool RectTransform::SetPivot(const Vector2f& value)
{
    return SetValue(m_Pivot, value);
}

// Records size and world position, which do not depend on the anchors or the parent, so that
// RestoreSnapshot can reproduce them after either has changed.
void RectTransform::TakeSnapshot(RectSnapshot& snapshot)
{
    FoldPositionChanges();
    const Rectf& rect = GetRect();
    snapshot.size = Vector2f(rect.width, rect.height);
    snapshot.worldPosition = GetPosition();
}

void RectTransform::RestoreSnapshot(const RectSnapshot& snapshot, bool notify)
{
    FoldPositionChanges();
    Vector2f minCorner;
    Vector2f maxCorner;
    GetAnchorCorners(minCorner, maxCorner);
    const Vector2f currentSize = m_SizeDelta + (maxCorner - minCorner);
    // Chooses the delta that yields the recorded size under the present anchors: with a span of
    // 200 and a delta of -20 the width is 180, and a recorded width of 100 makes the delta -100.
    m_SizeDelta += snapshot.size - currentSize;
    const Vector2f pivotPosition = ComputePivotPosition(minCorner, maxCorner);
    // The local position must match the present anchored position before the world position is
    // read, or the correction below would be measured from a stale place.
    WriteLocalXY(pivotPosition.x, pivotPosition.y);
    const Vector3f current = GetPosition();
    const Matrix4x4f worldToParent = GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    const Vector3f delta = worldToParent.MultiplyVector3(snapshot.worldPosition - current);
    // The world offset has been turned into the parent's space, the space in which anchored
    // positions are measured, so it can simply be added.
    m_AnchoredPosition += Vector2f(delta.x, delta.y);
    UpdateRect(notify);
}

// Takes the position from the caller instead of the hierarchy and sends no message; the rect is
// only marked dirty and computed on demand.
void RectTransform::DerivePositionDataFromLocalPosition(float x, float y)
{
    Vector2f minCorner;
    Vector2f maxCorner;
    GetAnchorCorners(minCorner, maxCorner);
    m_AnchoredPosition = Vector2f(x, y) - (minCorner + Scale(maxCorner - minCorner, m_Pivot));
    m_RectDirty = true;
}
}
