/*
 * Implements the node of the scene tree: parent and child links, local and world values, lookup by
 * path, and replacement or removal of a node. Local values live in the object's own fields until a
 * storage is built; from then on the live copy sits in a TransformHierarchy that the tree shares,
 * addressed by m_Hierarchy and m_HierarchyIndex. Transfer fills fields and links, CheckConsistency
 * repairs them, and OnLoaded builds the storage from the root down. SetParent, SetSiblingIndex and
 * the destroy path must then keep links and storage in step, where a subtree is one unbroken run
 * of the nextIndex list. Changes go out through two dispatchers and as messages to game objects.
 */
#include "Runtime/Transform/Transform.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

// Sent to the moved subtree while its old parent link still stands. The second message follows
// once links and storage have moved; the third goes to a parent whose child list changed through a
// move, a reorder or a removal.
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", MessageIdentifier::kSendToScripts);

IMPLEMENT_OBJECT_CLASS(Transform)
IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
// Holds -1 until InitializeClass registers the system and stores the index it gets back.
int s_HasChangedSystem = -1;
// Release handles given up by destroyed transforms; nothing in the player reads them.
dynamic_array<int32_t>* s_ReleasedHandles = nullptr;

// A new component can add interest but not take any away, so its bits are simply merged into the
// entry. Without a storage there is no entry to update; the first build computes the interests
// from scratch instead.
void OnComponentAdded(Object* receiver, int, MessageData& data)
{
    Transform& transform = *static_cast<Transform*>(receiver);
    Zizav::Component* component = data.GetData<Zizav::Component*>();
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy == nullptr || component == nullptr)
        return;
    const int index = transform.GetHierarchyIndexInternal();
    hierarchy->interestMask[index] |= GetTransformChangeDispatch().GetTypeInterest(component->GetRuntimeTypeIndex());
    GetTransformHierarchyChangeDispatch().AddTypeInterests(*hierarchy, index, component->GetRuntimeType());
}

// Another component on the same object may want the same bits, so they can't just be cleared: the
// entry's interest is recomputed, and skipped when the removed type had none registered.
void OnComponentRemoved(Object* receiver, int, MessageData& data)
{
    Transform& transform = *static_cast<Transform*>(receiver);
    Zizav::Component* component = data.GetData<Zizav::Component*>();
    TransformHierarchy* hierarchy = transform.GetHierarchyInternal();
    if (hierarchy == nullptr || component == nullptr)
        return;
    const int index = transform.GetHierarchyIndexInternal();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    if (dispatch.HasTypeInterest(component->GetRuntimeTypeIndex()))
        dispatch.RecomputeTypeInterest(*hierarchy, index);
    GetTransformHierarchyChangeDispatch().RecomputeInterestsIfTypeRegistered(*hierarchy, index, component->GetRuntimeType());
}

// Tests the exponent bits, which are all set for infinity and NaN alike. 1.0f is 0x3F800000 and
// fails the test; infinity is 0x7F800000 and passes. memcpy reads the bits without breaking the
// aliasing rules.
bool IsNonFinite(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

void ZeroNonFinite(float& value)
{
    if (IsNonFinite(value))
        value = 0.0f;
}

// Accepts null, so SetParent can pass either parent without checking whether there is one.
void SendToGameObject(Transform* transform, const MessageIdentifier& message)
{
    if (transform == nullptr)
        return;
    if (GameObject* gameObject = transform->GetGameObjectPtr())
        gameObject->SendMessage(message);
}

// Destroys every old storage that no transform refers to any more.
void DestroyUnreferencedHierarchies(TransformHierarchy* const* hierarchies, int count)
{
    for (int i = 0; i < count; ++i)
    {
        TransformHierarchy* hierarchy = hierarchies[i];
        bool repeated = false;
        // Several builds can report the same storage, and destroying it twice would free it twice.
        // Just the pointer values are compared, so an entry destroyed earlier in the loop is not
        // read again.
        for (int j = 0; j < i; ++j)
            repeated = repeated || hierarchies[j] == hierarchy;
        if (hierarchy == nullptr || repeated)
            continue;
        // The link must hold in both directions: the entry names a transform, and that transform
        // still points back to this storage and this entry. A transform that Fill has rebound to a
        // new storage no longer counts, although the old array still names it.
        bool referenced = false;
        for (int entry = 0; entry != -1 && !referenced; entry = hierarchy->nextIndex[entry])
        {
            const Transform* owner = hierarchy->transforms[entry];
            referenced = owner != nullptr && owner->GetHierarchyInternal() == hierarchy && owner->GetHierarchyIndexInternal() == entry;
        }
        if (!referenced)
            DestroyTransformHierarchy(hierarchy);
    }
}
}

// Fills a new storage from the object links of a tree.
class TransformHierarchyBuilder
{
public:
    explicit TransformHierarchyBuilder(TransformHierarchy& hierarchy)
        : m_Hierarchy(hierarchy), m_Old(kMemTempAlloc) {}

    // Numbers the tree depth first, parent before children, so each subtree fills a run of
    // neighbouring entries. For A with children B and D, where B has child C, the order is A 0, B
    // 1, C 2, D 3, the parents are -1, 0, 1, 0 and the subtree sizes 4, 2, 1, 1. The storage needs
    // room for the whole tree, and the links must be free of cycles and null children.
    void Fill(Transform& transform, int parentIndex)
    {
        TransformHierarchy& h = m_Hierarchy;
        const int index = m_Counter++;
        h.parentIndex[index] = parentIndex;
        h.transforms[index] = &transform;
        h.nextIndex[index] = -1;
        h.prevIndex[index] = index - 1;
        if (index > 0)
            h.nextIndex[index - 1] = index;
        // With an earlier storage the live values are there and the object's fields may be stale.
        // The masks come along too, so changes not yet handled and registered interests survive
        // the rebuild.
        if (TransformHierarchy* old = transform.m_Hierarchy)
        {
            // Read first, because SetHierarchyInternal below replaces the index.
            const int from = transform.m_HierarchyIndex;
            h.localTRS[index] = old->localTRS[from];
            h.scaleType[index] = old->scaleType[from];
            h.changedMask[index] = old->changedMask[from];
            h.interestMask[index] = old->interestMask[from];
            h.hierarchyInterestMask[index] = old->hierarchyInterestMask[from];
            h.releaseHandle[index] = old->releaseHandle[from];
            // Compares with the last storage alone, which keeps the list short for the usual runs
            // but still allows repeats; DestroyUnreferencedHierarchies copes with those.
            if (m_Old.empty() || m_Old.back() != old)
                m_Old.push_back(old);
            transform.SetHierarchyInternal(&h, index);
        }
        else
        {
            // First build for this transform: the serialized fields are the one source of its
            // values.
            TransformTRS& trs = h.localTRS[index];
            trs.t = transform.m_LocalPosition;
            trs.tPad = 0.0f;
            trs.q = transform.m_LocalRotation;
            trs.s = transform.m_LocalScale;
            trs.sPad = 0.0f;
            h.scaleType[index] = ComputeScaleType(trs.s);
            const uint64_t hasChanged = GetTransformChangeDispatch().GetHasChangedSystemMask();
            h.changedMask[index] = hasChanged;
            h.interestMask[index] = hasChanged;
            h.hierarchyInterestMask[index] = 0;
            h.releaseHandle[index] = -1;
            transform.SetHierarchyInternal(&h, index);
            // OnComponentAdded skips a transform that has no storage, so the interests of
            // components it already has are gathered here.
            GetTransformChangeDispatch().RecomputeTypeInterest(h, index);
            GetTransformHierarchyChangeDispatch().RecomputeInterests(h, index);
        }
        // Keeps the storage-wide mask a union of the entries' masks.
        h.combinedChangedMask |= h.changedMask[index];
        for (Transform* child : transform.m_Children)
            Fill(*child, index);
        // Set after the recursion, when m_Counter stands just past the last descendant. For B
        // above that is 3 - 1 = 2.
        h.subtreeSize[index] = static_cast<uint32_t>(m_Counter - index);
    }

    // The storages the tree used before.
    const dynamic_array<TransformHierarchy*>& GetOldHierarchies() const { return m_Old; }

private:
    TransformHierarchy& m_Hierarchy;
    dynamic_array<TransformHierarchy*> m_Old;
    // The next free entry; it runs on through the whole recursion, so one builder fills one
    // storage once.
    int m_Counter = 0;
};

void Transform::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &Transform::InitializeClass;
    options.cleanupClass = &Transform::CleanupClass;
    RegisterObjectClass<Transform>(4, "Transform", options);
}

// Registers the system whose bit Fill sets on fresh entries and hooks the two component messages
// that keep interest masks current. The null test keeps a further call from replacing a handle
// list that exists.
void Transform::InitializeClass()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    s_HasChangedSystem = dispatch.RegisterSystemForType("gHasChangedDeprecatedSystem", TypeOf<Transform>(), TransformChangeDispatch::kTRSBits);
    dispatch.SetHasChangedSystem(s_HasChangedSystem);
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(TypeOf<Transform>(), kOnDidAddComponent, &OnComponentAdded, TypeOf<Zizav::Component>());
    handler.RegisterMessageCallback(TypeOf<Transform>(), kOnDidRemoveComponent, &OnComponentRemoved, TypeOf<Zizav::Component>());
    if (s_ReleasedHandles == nullptr)
        s_ReleasedHandles = ZIZAV_NEW(dynamic_array<int32_t>, kMemTransform)(kMemTransform);
}

// The list pointer is cleared after the delete because RemoveFromParentForDestroy tests it before
// adding handles.
void Transform::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_HasChangedSystem);
    ZIZAV_DELETE(s_ReleasedHandles, kMemTransform);
    s_ReleasedHandles = nullptr;
}

int Transform::GetHasChangedSystem()
{
    return s_HasChangedSystem;
}

// Starts as a detached root with identity values in its fields. An index of -1 goes together with
// a null m_Hierarchy.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_Hierarchy(nullptr)
    , m_HierarchyIndex(-1)
    , m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_LocalPosition(0.0f, 0.0f, 0.0f)
    , m_LocalScale(1.0f, 1.0f, 1.0f)
    , m_Children(label)
    , m_Father(nullptr)
    , m_SceneRootNode(this)
    , m_Scene(nullptr)
{
}

Transform::~Transform() = default;

// Resets the fields and, when there is one, the storage entry as well; the getters read the entry,
// so resetting the fields alone would not show.
void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    if (m_Hierarchy != nullptr)
        ::SetLocalPositionRotationAndScale(GetTransformRef(), m_LocalPosition, m_LocalRotation, m_LocalScale);
}

// One body serves each transfer kind. The order of the calls is the order of the data in the
// binary kinds, so moving a field changes what stored data means.
template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Once a storage exists, the setters write there and leave the fields behind, so the fields
    // are refreshed before they are written out.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryWrite)
        CopyLiveValuesToSerialized();
    transfer.Transfer(m_LocalRotation, "m_LocalRotation");
    transfer.Transfer(m_LocalPosition, "m_LocalPosition");
    transfer.Transfer(m_LocalScale, "m_LocalScale");
    // Leaves before the links: they are neither written nor read, and the current m_Children and
    // m_Father stay as they are.
    if ((transfer.GetOptions() & kTransferWithoutHierarchy) != 0)
        return;

    // The links pass through temporary references and m_Children keeps resolved pointers. That way
    // a reference that resolves to nothing can be dropped without leaving a null in the child
    // list.
    dynamic_array<DirectPPtr<Transform>> children(kMemTempAlloc);
    children.resize(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
        children[i] = m_Children[i];
    transfer.Transfer(children, "m_Children", kGameObjectLinkMetaFlags);
    transfer.Align();
    DirectPPtr<Transform> father(m_Father);
    transfer.Transfer(father, "m_Father", 1);

    constexpr TransferKind kind = TransferFunction::kKind;
    // The member links are replaced when the transfer put new values into the temporaries: on both
    // read kinds, and on a pointer remap that writes back. In the other kinds the temporaries are
    // mere copies.
    bool assigned = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    if constexpr (kind == TransferKind::kRemapPPtr)
        assigned = transfer.IsWriteBack();
    if (!assigned)
        return;
    // A child whose reference does not resolve is dropped here, on every load path: the
    // consistency check that also drops it does not run on every load.
    m_Children.clear();
    for (size_t i = 0; i < children.size(); ++i)
    {
        if (children[i].Get() != nullptr)
            m_Children.push_back(children[i].Get());
        else
            LogString("Transform child can't be loaded", 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, 0);
    }
    // A parent that does not resolve becomes null, which makes this transform a root.
    m_Father = father.Get();
}

// Brings the fields up to date from the entry. Without a storage the fields already are the live
// values, so there is nothing to do.
void Transform::CopyLiveValuesToSerialized()
{
    if (m_Hierarchy == nullptr)
        return;
    const TransformTRS& trs = m_Hierarchy->localTRS[m_HierarchyIndex];
    m_LocalPosition = trs.t;
    m_LocalRotation = trs.q;
    m_LocalScale = trs.s;
}

// Stores the values as given, with no normalizing, and does not touch a storage entry.
void Transform::SetSerializedLocalValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalScale = scale;
}

// Writes both copies, so the values hold whether a storage exists now or is built later from the
// fields.
void Transform::SetLocalValuesAnyState(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetSerializedLocalValues(position, rotation, scale);
    if (m_Hierarchy != nullptr)
        ::SetLocalPositionRotationAndScale(GetTransformRef(), position, rotation, scale);
}

namespace
{
// False for a transform whose game object holds another transform (or none) as its own, and
// for a loaded transform that no game object holds (its stored link was refused, or no game
// object lists it): a hierarchy destroyed with its game objects would leave it holding the
// storage that goes. A transform made on no game object passes.
bool IsTransformOfItsGameObject(const Transform* transform)
{
    const GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return !transform->IsPersistent();
    return gameObject->QueryTransform() == transform;
}
}

// Non-finite numbers must go first: a NaN component would make the length NaN, both length tests
// would be false, and the rotation would stay unusable. A rotation of (NaN, 0, 0, 0) becomes all
// zero and then identity; (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
void Transform::RepairLocalValues()
{
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
        &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z};
    for (float* value : values)
        ZeroNonFinite(*value);
    // q refers to the member itself. The divided quaternion is built completely before it is
    // assigned, so the four quotients all use the old components.
    const Quaternionf& q = m_LocalRotation;
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    else if (std::fabs(length - 1.0f) >= 0.00001f)
        m_LocalRotation = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// A transform its game object does not hold as its transform takes no part in a
// hierarchy: it leaves its parent and children, and links to it are dropped.
void Transform::LeaveHierarchyAsStray()
{
    if (m_Father != nullptr || !m_Children.empty())
        LogString("CheckConsistency: Transform is not the transform of its game object; its hierarchy links are removed", 0, "", __LINE__,
            kLogModeError, GetInstanceID(), 0, 0);
    // The game object's own repair may have loaded this transform already, building one
    // storage for the tree it linked: the transforms it leaves must not keep that storage,
    // which goes when this transform does.
    TransformHierarchy* built = m_Hierarchy;
    // Looked up while m_Father is still set; afterwards this transform would be its own root and
    // the tree it leaves could not be found.
    Transform* oldRoot = built != nullptr ? GetRoot() : nullptr;
    if (m_Father != nullptr)
    {
        TransformComList& siblings = m_Father->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Father = nullptr;
    }
    // Collects the top of each tree that results. If stray S sits under P and has children A and
    // B, the roots are S, P, A and B, and each gets its own storage.
    dynamic_array<Transform*> roots(kMemTempAlloc);
    roots.push_back(this);
    if (oldRoot != nullptr && oldRoot != this)
        roots.push_back(oldRoot);
    // A child that names some other parent keeps that link; it is not S's to cut and does not
    // become a root here.
    for (Transform* child : m_Children)
        if (child != nullptr && child->m_Father == this)
        {
            child->m_Father = nullptr;
            roots.push_back(child);
        }
    m_Children.clear();
    if (built != nullptr)
    {
        // Dissolving first saves the live values of all entries to their fields and unbinds them,
        // so the rebuild starts from the fields. The old storage is gone by then, hence no extra
        // storages are passed on.
        DissolveHierarchy();
        RebuildHierarchies(roots.data(), static_cast<int>(roots.size()), nullptr, 0);
    }
}

// Afterwards m_Father is either null or a transform that lists this one. Both directions matter:
// upward walks use m_Father, while counting and building go down through the child lists.
void Transform::RepairParentLink()
{
    if (m_Father != nullptr && !IsTransformOfItsGameObject(m_Father))
    {
        LogString("CheckConsistency: Transform parent is not the transform of its game object; the transform becomes a root", 0, "", __LINE__,
            kLogModeError, GetInstanceID(), 0, 0);
        m_Father = nullptr;
    }
    if (m_Father != nullptr)
    {
        TransformComList& siblings = m_Father->m_Children;
        bool listed = false;
        for (Transform* sibling : siblings)
            listed = listed || sibling == this;
        // Added at the end, since the position it should have had among its siblings is not known.
        if (!listed)
            siblings.push_back(this);
    }
}

// Leaves a child list without nulls, strays, foreign children or repeats. Erasing moves the next
// child into slot i, so i advances just when a child is kept.
void Transform::RepairChildLinks()
{
    bool duplicates = false;
    int32_t duplicateContext = 0;
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            LogString("CheckConsistency: Transform child can't be loaded", 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, 0);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // Tested before the adoption below, so a transform that may not take part in a hierarchy
        // is not given a parent.
        if (!IsTransformOfItsGameObject(child))
        {
            LogString("CheckConsistency: Transform child is not the transform of its game object; the link is removed", 0, "", __LINE__, kLogModeError,
                GetInstanceID(), 0, 0);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // A child that names no parent belongs to the first transform that lists it.
        if (child->m_Father == nullptr && child != this)
            child->m_Father = this;
        // A parentless transform that lists itself ends here too: it was not adopted above, so its
        // parent is still not this transform.
        if (child->m_Father != this)
        {
            LogString("CheckConsistency: Transform child has another parent", 0, "", __LINE__, kLogModeError, child->GetInstanceID(), 0, 0);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // The first mention wins and sets the order: [A, B, A] becomes [A, B]. The repeats are
        // counted as one problem and logged once after the loop.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                duplicates = true;
                duplicateContext = child->GetInstanceID();
                m_Children.erase(m_Children.begin() + j);
            }
            else
                ++j;
        }
        ++i;
    }
    if (duplicates)
        LogString("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", 0, "", __LINE__,
            kLogModeError, duplicateContext, 0, 0);
}

// Works on the serialized fields and links. A stray returns early because it has no links left to
// repair.
void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    RepairLocalValues();
    if (!IsTransformOfItsGameObject(this))
    {
        LeaveHierarchyAsStray();
        return;
    }
    RepairParentLink();
    RepairChildLinks();
}

void Transform::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The links are cleaned first because counting and filling recurse through them with no guard
    // of their own. One build covers the whole tree, so its other members find m_Hierarchy set
    // when their turn comes.
    if (m_Hierarchy == nullptr)
    {
        DropLinksOutsideTree();
        BuildHierarchyForRoot();
    }
    // The storage may have been built earlier, when another member of the tree loaded, so the
    // values now in the fields are written over the entry.
    if (mode == 0)
    {
        TransformHierarchy& h = *m_Hierarchy;
        TransformTRS& trs = h.localTRS[m_HierarchyIndex];
        trs.t = m_LocalPosition;
        trs.q = m_LocalRotation;
        trs.s = m_LocalScale;
        // The scale type is derived from the scale and must change with it. As the arrays are
        // written directly here, marking and queueing the change are also done by hand.
        h.scaleType[m_HierarchyIndex] = ComputeScaleType(m_LocalScale);
        const uint64_t trsKinds = h.positionKindMask | h.rotationKindMask | h.scaleKindMask;
        MarkTransformChanged(h, m_HierarchyIndex, h.selfKindMask | trsKinds, trsKinds);
        QueueTransformHierarchy(h);
    }
    // A root that is already in a scene list stays there, and a persistent one joins no scene.
    if (!m_SceneRootNode.IsInList() && m_Father == nullptr && !IsPersistent())
        LinkIntoScene(GetSceneManager().GetSceneForNewRoots());
}

// Does not take the transform out of its parent's child list; RemoveFromParentForDestroy does that
// beforehand.
void Transform::PreDestroyCleanup()
{
    if (m_Father == nullptr)
        UnlinkFromScene();
    // The transform at entry 0 frees the storage for the whole tree, the others just forget it.
    // Members of that tree must therefore be going as well, or have been moved to another storage
    // first.
    if (m_Hierarchy != nullptr && m_HierarchyIndex == 0)
        DestroyTransformHierarchy(m_Hierarchy);
    m_Hierarchy = nullptr;
    m_HierarchyIndex = -1;
    Super::PreDestroyCleanup();
}

// Has no guard against cycles; DropLinksOutsideTree breaks them before a loaded tree is walked
// from here.
Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

// A transform counts as a child of itself, and nothing is a child of null.
bool Transform::IsChildOf(const Transform* other) const
{
    if (other == nullptr)
        return false;
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == other)
            return true;
    return false;
}

// A root has depth 0, its children depth 1.
int Transform::GetHierarchyDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

// Includes this transform, so the result is at least 1. It walks the links rather than a storage
// because BuildStorage needs the number to size one.
int Transform::CountTransformsInSubtree() const
{
    int count = 1;
    for (const Transform* child : m_Children)
        count += child->CountTransformsInSubtree();
    return count;
}

// Gives 0 for a root, and -1 when the parent does not list this transform.
int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    const TransformComList& siblings = m_Father->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == this)
            return static_cast<int>(i);
    return -1;
}

// Scene membership is recorded on roots, so a child asks its topmost parent. The result is null
// when that root is in no scene list.
RuntimeScene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsInList())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_SceneRootNode.IsInList() ? root->m_Scene : nullptr;
}

// m_Scene has meaning while the node is in a list, so the two are set together here and cleared
// together in UnlinkFromScene.
void Transform::LinkIntoScene(RuntimeScene* scene)
{
    if (scene == nullptr)
        return;
    scene->GetRoots().push_back(m_SceneRootNode);
    m_Scene = scene;
}

void Transform::UnlinkFromScene()
{
    m_SceneRootNode.RemoveFromList();
    m_Scene = nullptr;
}

// Removes the first match and keeps the order of the rest. The child's own m_Father is left for
// the caller to change.
void Transform::RemoveChildInternal(Transform& child)
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == &child)
        {
            m_Children.erase(m_Children.begin() + i);
            return;
        }
    }
}

// Reaches a parent before its children. The loop reads the list by index and asks for its size
// again each time, since a message handler may change the children while it runs.
void Transform::SendMessageToSubtree(const MessageIdentifier& message)
{
    SendToGameObject(this, message);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendMessageToSubtree(message);
}

// Turns the kinds into an interest mask, marks the entry with it and queues the storage so that
// the change is picked up. Without a storage there is nothing to mark.
void Transform::MarkSubtreeChanged(uint32_t kinds)
{
    if (m_Hierarchy == nullptr)
        return;
    const uint64_t interest = GetTransformChangeDispatch().GetKindInterest(kinds);
    MarkTransformChanged(*m_Hierarchy, m_HierarchyIndex, interest, interest);
    QueueTransformHierarchy(*m_Hierarchy);
}

namespace
{
// Whether the child may move under the new parent now: neither is being destroyed, neither
// parent is activating, and the new parent is not inside the child's own tree.
bool ParentChangeAllowed(const Transform& child, const Transform* oldParent, const Transform* newParent)
{
    const GameObject* gameObject = child.GetGameObjectPtr();
    const GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    const GameObject* oldParentObject = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsBeingDestroyed()) || (newParentObject != nullptr && newParentObject->IsBeingDestroyed()))
        return false;
    if ((oldParentObject != nullptr && oldParentObject->IsActivating()) || (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        LogString("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "", __LINE__, kLogModeError, child.GetInstanceID(), 0, 0);
        return false;
    }
    // Refuses silently when the walk up from the new parent meets the child. With A above B above
    // C, moving A under C visits C, B, A and fails; moving a transform under itself fails at the
    // first step.
    for (const Transform* t = newParent; t != nullptr; t = t->GetParent())
        if (t == &child)
            return false;
    return true;
}
}

namespace
{
// The world pose a reparenting keeps: captured before the move, written back after it.
struct KeptWorldPose
{
    Vector3f position;
    Quaternionf rotation;
    // A full matrix, because the world scale below rotated and unevenly scaled parents need not
    // fit into three axis values.
    Matrix3x3f scale;
    // Stays null unless the moved transform is a RectTransform.
    UI::RectTransform* rect = nullptr;
    UI::RectTransform::RectSnapshot rectSnapshot;
};

// Needs a storage to read world values from, which SetParent has built by this point. Without
// keepWorld the position, rotation and scale are not filled in, so such a pose must not be
// restored.
KeptWorldPose CaptureWorldPose(Transform& transform, bool keepWorld, bool moveStorage)
{
    KeptWorldPose pose;
    if (keepWorld)
    {
        ::GetPositionAndRotation(transform.GetTransformRef(), pose.position, pose.rotation);
        pose.scale = ::GetWorldScale(transform.GetTransformRef());
    }
    pose.rect = transform.Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(&transform) : nullptr;
    if (pose.rect != nullptr && moveStorage)
        pose.rect->TakeSnapshot(pose.rectSnapshot);
    return pose;
}

// Expects a pose captured with keepWorld, and runs after the move, so that the world values are
// applied under the new parent.
void RestoreWorldPose(Transform& transform, KeptWorldPose& pose)
{
    ::SetWorldPositionRotationAndScale(transform.GetTransformRef(), pose.position, pose.rotation, pose.scale);
    if (pose.rect != nullptr)
        pose.rect->RestoreSnapshot(pose.rectSnapshot, true);
}

// Makes room in the new parent's storage for a subtree coming from another storage, and answers
// the index the subtree's block is linked after.
int PrepareInsertion(Transform& newParent, const TransformHierarchy& oldHierarchy, int childIndex, bool sameStorage)
{
    if (!sameStorage)
    {
        TransformHierarchy& target = *newParent.GetHierarchyInternal();
        // Entry 0 covers the whole tree, so its subtree size is the number of entries in use. With
        // 6 in use, 3 arriving and a capacity of 8, 9 are needed and the storage grows to 18,
        // leaving room for later moves.
        const int needed = static_cast<int>(target.subtreeSize[0] + oldHierarchy.subtreeSize[childIndex]);
        if (needed > target.capacity)
            ReallocateHierarchy(newParent, 2 * needed);
    }
    // Looked up after the growth, since an index taken before it may no longer apply.
    return LastDescendantIndex(newParent);
}

struct MovedSubtree
{
    // Where the subtree ended up: its storage and the entry of its topmost transform.
    TransformHierarchy* hierarchy;
    int first;
};

// Moves the child's subtree storage under its new parent: a root joining a tree, a subtree leaving
// for a storage of its own, a subtree between two storages, or a relink within one storage.
MovedSubtree MoveSubtreeStorage(Transform& child, TransformHierarchy* oldHierarchy, Transform* oldParent, Transform* newParent,
    bool sameStorage, int insertAfter)
{
    // Index, size and last entry are taken before copying or relinking can change them.
    const int index = child.GetHierarchyIndexInternal();
    const int count = static_cast<int>(oldHierarchy->subtreeSize[index]);
    const int last = LastDescendantIndex(child);
    const int oldParentIndex = oldParent != nullptr ? oldParent->GetHierarchyIndexInternal() : -1;
    // The child was a root, so its whole storage is copied from entry 0 and then destroyed, after
    // RebindSubtree has pointed the transforms at the new one. newParent can't be null here,
    // because SetParent returns early when old and new parent are equal.
    if (oldParent == nullptr)
    {
        TransformHierarchy& target = *newParent->GetHierarchyInternal();
        const CopiedBlock block = CopySubtree(*oldHierarchy, 0, target, ~0ull, 0, ~0u, false);
        LinkBlockAfter(target, insertAfter, block.first, block.last);
        AddToSubtreeSizes(target, newParent->GetHierarchyIndexInternal(), count);
        RebindSubtree(target, block.first);
        DestroyTransformHierarchy(oldHierarchy);
        return {&target, block.first};
    }
    // The subtree gets a storage of exactly its own size. Its old entries are freed after the
    // copy, and the old parent's side shrinks by the same count.
    if (newParent == nullptr)
    {
        TransformHierarchy* fresh = CreateTransformHierarchy(count, child.GetMemoryLabel());
        CopySubtreeToFresh(*oldHierarchy, index, *fresh, ~0ull, 0, ~0u, false);
        FreeBlock(*oldHierarchy, index, last);
        AddToSubtreeSizes(*oldHierarchy, oldParentIndex, -count);
        RebindSubtree(*fresh, 0);
        return {fresh, 0};
    }
    // Between two storages both sides need adjusting: the old one loses count entries and the new
    // one gains them. The old block is freed after the copy has read it.
    if (!sameStorage)
    {
        TransformHierarchy& target = *newParent->GetHierarchyInternal();
        const CopiedBlock block = CopySubtree(*oldHierarchy, index, target, ~0ull, 0, ~0u, false);
        FreeBlock(*oldHierarchy, index, last);
        AddToSubtreeSizes(*oldHierarchy, oldParentIndex, -count);
        LinkBlockAfter(target, insertAfter, block.first, block.last);
        AddToSubtreeSizes(target, newParent->GetHierarchyIndexInternal(), count);
        RebindSubtree(target, block.first);
        return {&target, block.first};
    }
    // Within one storage the entries keep their indices; just the list links and sizes change. An
    // ancestor of both parents loses count and gains it back, so its size ends up the same.
    UnlinkBlock(*oldHierarchy, index, last);
    LinkBlockAfter(*oldHierarchy, insertAfter, index, last);
    AddToSubtreeSizes(*oldHierarchy, oldParentIndex, -count);
    AddToSubtreeSizes(*oldHierarchy, newParent->GetHierarchyIndexInternal(), count);
    RebindSubtree(*oldHierarchy, index);
    return {oldHierarchy, index};
}

// Tells the hierarchy listeners: the moved subtree (its storage too when it changed), and both
// parents that their children changed.
void DispatchHierarchyChanges(const Transform& child, const Transform* oldParent, const Transform* newParent, bool sameStorage)
{
    TransformHierarchyChangeDispatch& hierarchyDispatch = GetTransformHierarchyChangeDispatch();
    const uint32_t movedKinds = sameStorage ? TransformHierarchyChangeDispatch::kInterestedInParentHierarchy
                                            : TransformHierarchyChangeDispatch::kInterestedInStorageChange | TransformHierarchyChangeDispatch::kInterestedInParentHierarchy;
    hierarchyDispatch.DispatchSubtree(*child.GetHierarchyInternal(), child.GetHierarchyIndexInternal(), movedKinds);
    if (oldParent != nullptr && oldParent->GetHierarchyInternal() != nullptr)
        hierarchyDispatch.DispatchSingle(*oldParent->GetHierarchyInternal(), oldParent->GetHierarchyIndexInternal(),
            TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    if (newParent != nullptr)
        hierarchyDispatch.DispatchSingle(*newParent->GetHierarchyInternal(), newParent->GetHierarchyIndexInternal(),
            TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
}
}

// Answers true when the parent already is the one asked for, and false when the move is refused,
// in which case nothing has changed. With kLinksOnly it changes the links and the scene membership
// and leaves out storage, marks and messages.
bool Transform::SetParent(Transform* newParent, int flags)
{
    Transform* oldParent = m_Father;
    if (newParent == oldParent)
        return true;
    GameObject* gameObject = GetGameObjectPtr();
    if (!ParentChangeAllowed(*this, oldParent, newParent))
        return false;

    const bool linksOnly = (flags & kLinksOnly) != 0;
    const bool moveStorage = !linksOnly;
    if (moveStorage)
    {
        // A tree not built yet gets its storage now, so that both sides can be moved.
        if (m_Hierarchy == nullptr)
            BuildHierarchyForRoot();
        if (newParent != nullptr && newParent->m_Hierarchy == nullptr)
            newParent->BuildHierarchyForRoot();
        // Goes out before the pose is captured, so whatever the handlers do to the transform is
        // part of the pose that is kept.
        SendMessageToSubtree(kOnBeforeTransformParentChanged);
    }

    const bool keepWorld = moveStorage && (flags & kKeepWorldValues) != 0;
    KeptWorldPose pose = CaptureWorldPose(*this, keepWorld, moveStorage);

    RuntimeScene* oldTreeScene = nullptr;
    if (oldParent != nullptr)
    {
        // The scene has to be found through the old root while this transform still hangs below
        // it. It is used at the end if the transform becomes a root; without one, the active scene
        // stands in.
        oldTreeScene = GetRoot()->GetScene();
        if (oldTreeScene == nullptr)
            oldTreeScene = GetSceneManager().GetActiveScene();
    }

    if (oldParent != nullptr)
        oldParent->RemoveChildInternal(*this);

    TransformHierarchy* const oldHierarchy = m_Hierarchy;
    // False for a root joining a tree and for a subtree becoming a root, since both change
    // storage.
    const bool sameStorage = newParent != nullptr && oldParent != nullptr && newParent->m_Hierarchy == oldHierarchy;
    int insertAfter = -1;
    if (newParent != nullptr)
    {
        // At this moment the child is in neither parent's child list, so a walk down the new
        // parent's links can't end inside the subtree being moved. Growth affects the new parent's
        // storage, which is not oldHierarchy, so that pointer stays good.
        if (moveStorage)
            insertAfter = PrepareInsertion(*newParent, *oldHierarchy, m_HierarchyIndex, sameStorage);
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;

    if (moveStorage)
    {
        const MovedSubtree moved = MoveSubtreeStorage(*this, oldHierarchy, oldParent, newParent, sameStorage, insertAfter);
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        // The parent bit is joined by the position, rotation and scale bits because a new parent
        // changes the world values even where the local ones stay the same.
        const uint64_t interest = dispatch.GetKindInterest(TransformChangeDispatch::kTRSBits | TransformChangeDispatch::kParentBit);
        MarkTransformChanged(*moved.hierarchy, moved.first, interest, interest);
        dispatch.QueueHierarchy(*moved.hierarchy);
        // Restoring writes new local values into the entry at its new place, after the first
        // queueing, so the storage is queued again.
        if (keepWorld)
        {
            RestoreWorldPose(*this, pose);
            dispatch.QueueHierarchy(*m_Hierarchy);
        }
        DispatchHierarchyChanges(*this, oldParent, newParent, sameStorage);
        // Whether an object is active depends on its parents, so this is refreshed before scripts
        // hear about the new parent.
        if (gameObject != nullptr)
            gameObject->RefreshActivation();
        SendMessageToSubtree(kOnTransformParentChanged);
        SendToGameObject(oldParent, kOnTransformChildrenChanged);
        SendToGameObject(newParent, kOnTransformChildrenChanged);
    }

    // Scene lists hold roots: a former root leaves its list, and a new root joins the scene its
    // old tree was in, unless it is persistent.
    if (oldParent == nullptr)
        UnlinkFromScene();
    else if (m_Father == nullptr && !IsPersistent())
        LinkIntoScene(oldTreeScene);
    return true;
}

// Moves the transform to the given position among its siblings. The parent must list it, because
// the old position is erased by index. A root has no siblings here and is left alone.
void Transform::SetSiblingIndex(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformComList& siblings = m_Father->m_Children;
    const int count = static_cast<int>(siblings.size());
    const int current = GetSiblingIndex();
    if (index >= 0 && index < count && current == index)
        return;
    // Out-of-range values are clamped: with 4 siblings, -2 gives 0 and 10 gives 3. The target
    // counts in the final list: moving A to 2 in [A, B, C, D] erases it, leaving [B, C, D], and
    // inserts it to give [B, C, A, D].
    const int target = index < 0 ? 0 : (index < count - 1 ? index : count - 1);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, this);

    if (m_Hierarchy == nullptr)
        return;
    TransformHierarchy& h = *m_Hierarchy;
    const int last = LastDescendantIndex(*this);
    UnlinkBlock(h, m_HierarchyIndex, last);
    // Keeps the storage list depth first: a first child follows its parent's entry directly, a
    // later one follows the last descendant of the sibling before it. In the example above, A's
    // block goes after the end of C's.
    const int after = target == 0 ? m_Father->m_HierarchyIndex : LastDescendantIndex(*siblings[target - 1]);
    LinkBlockAfter(h, after, m_HierarchyIndex, last);
    // Links and storage are already reordered here; without notify nobody is told.
    if (!notify)
        return;
    GetTransformHierarchyChangeDispatch().DispatchSingle(h, m_Father->m_HierarchyIndex, TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    MarkSubtreeChanged(TransformChangeDispatch::kSiblingOrderBit);
    SendToGameObject(m_Father, kOnTransformChildrenChanged);
}

// Detaches a subtree that is about to be destroyed. Listeners are told first, while the entries
// are still in place.
void Transform::RemoveFromParentForDestroy(bool notify)
{
    if (m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        if (notify)
            GetTransformHierarchyChangeDispatch().DispatchSubtree(h, m_HierarchyIndex, TransformHierarchyChangeDispatch::kInterestedInDestroy);
        int entry = m_HierarchyIndex;
        // The subtree is one run of the list, so following nextIndex for subtreeSize steps visits
        // exactly its members.
        for (uint32_t n = 0; n < h.subtreeSize[m_HierarchyIndex]; ++n, entry = h.nextIndex[entry])
        {
            if (h.releaseHandle[entry] == -1)
                continue;
            if (s_ReleasedHandles != nullptr)
                s_ReleasedHandles->push_back(h.releaseHandle[entry]);
            // -1 means no handle; resetting it keeps a second call from listing the same handle
            // again.
            h.releaseHandle[entry] = -1;
        }
    }
    if (m_Father == nullptr)
        return;
    Transform* parent = m_Father;
    parent->RemoveChildInternal(*this);
    // Without notify the work ends with the child list: the block stays in the storage and the
    // parent's sizes keep counting it.
    if (!notify || m_Hierarchy == nullptr)
        return;
    TransformHierarchy& h = *m_Hierarchy;
    // Size and last entry are read before the block is given up.
    const int count = static_cast<int>(h.subtreeSize[m_HierarchyIndex]);
    FreeBlock(h, m_HierarchyIndex, LastDescendantIndex(*this));
    AddToSubtreeSizes(h, parent->m_HierarchyIndex, -count);
    GetTransformHierarchyChangeDispatch().DispatchSingle(h, parent->m_HierarchyIndex, TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    SendToGameObject(parent, kOnTransformChildrenChanged);
}

// Builds a storage of exactly the right size with this transform at entry 0, so it must be called
// on a root. Earlier storages are handed to the caller and not destroyed here, because transforms
// of other trees may still use them.
void Transform::BuildStorage(dynamic_array<TransformHierarchy*>& oldOut)
{
    const int count = CountTransformsInSubtree();
    TransformHierarchy* hierarchy = CreateTransformHierarchy(count, GetMemoryLabel());
    // The tree fills each entry, so the free list starts empty.
    hierarchy->firstFreeIndex = -1;
    TransformHierarchyBuilder builder(*hierarchy);
    builder.Fill(*this, -1);
    for (TransformHierarchy* old : builder.GetOldHierarchies())
        oldOut.push_back(old);
    GetTransformChangeDispatch().QueueHierarchy(*hierarchy);
    GetTransformHierarchyChangeDispatch().DispatchSubtree(*hierarchy, 0, TransformHierarchyChangeDispatch::kInterestedInStorageChange);
}

void Transform::DropLinksOutsideTree()
{
    // Stored links may form cycles, which no hierarchy walk would leave. A parent chain that
    // comes back on itself has no root: this transform leaves it and becomes one.
    for (const Transform *slow = this, *fast = this; fast != nullptr && fast->m_Father != nullptr;)
    {
        // The second pointer climbs two parents for each one of the first, so on a cycle they must
        // meet. With A under B, B under C and C under A, starting at A, the pairs are B and C, C
        // and B, then A and A. The cycle may also lie further up; cutting this transform's own
        // link gets it out in both cases.
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
        {
            LogString("Transform parents form a cycle; the transform becomes a root", 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, 0);
            TransformComList& siblings = m_Father->m_Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
            m_Father = nullptr;
            break;
        }
    }
    // A transform its parent does not list would be left out of the parent's storage.
    if (m_Father != nullptr)
    {
        TransformComList& siblings = m_Father->m_Children;
        if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
            siblings.push_back(this);
    }
    // From the root down, a link to a transform the walk has already reached, or to one that
    // names another parent, is dropped, so no transform is owned by two storages.
    std::unordered_set<const Transform*> reached;
    // Uses an explicit stack, so the depth of a loaded tree does not eat into the call stack.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    pending.push_back(GetRoot());
    reached.insert(pending.back());
    while (!pending.empty())
    {
        Transform* node = pending.back();
        pending.pop_back();
        TransformComList& children = node->m_Children;
        for (size_t i = 0; i < children.size();)
        {
            Transform* child = children[i];
            // A child that names no parent passes this test and stays in the tree.
            if (child != nullptr && child->m_Father != nullptr && child->m_Father != node)
            {
                LogString("Transform child has another parent; the link is removed", 0, "", __LINE__, kLogModeError, child->GetInstanceID(), 0, 0);
                children.erase(children.begin() + i);
                continue;
            }
            // insert fails for a transform seen before, which covers a repeat in the same list, a
            // link from two places and a link back to the root. The null test comes first, so null
            // is not put into the set.
            if (child == nullptr || !reached.insert(child).second)
            {
                LogString("Transform child is reached twice; the extra link is removed", 0, "", __LINE__, kLogModeError, node->GetInstanceID(), 0, 0);
                children.erase(children.begin() + i);
                continue;
            }
            pending.push_back(child);
            ++i;
        }
    }
}

// Called on any member, it builds for the whole tree. Parts that already had a storage bring their
// live values along, and the storages they leave are destroyed once nothing refers to them.
void Transform::BuildHierarchyForRoot()
{
    dynamic_array<TransformHierarchy*> old(kMemTempAlloc);
    GetRoot()->BuildStorage(old);
    DestroyUnreferencedHierarchies(old.data(), static_cast<int>(old.size()));
}

// Does all the builds before destroying anything: several roots may come out of one old storage,
// and a later build still has to copy its values from there. extraOld adds storages to be checked
// besides those the builds come across.
void Transform::RebuildHierarchies(Transform* const* roots, int rootCount, TransformHierarchy* const* extraOld, int extraCount)
{
    dynamic_array<TransformHierarchy*> old(kMemTempAlloc);
    for (int i = 0; i < extraCount; ++i)
        old.push_back(extraOld[i]);
    for (int i = 0; i < rootCount; ++i)
    {
        bool repeated = false;
        for (int j = 0; j < i; ++j)
            repeated = repeated || roots[j] == roots[i];
        if (roots[i] == nullptr || repeated)
            continue;
        roots[i]->BuildStorage(old);
        roots[i]->MarkSubtreeChanged(TransformChangeDispatch::kTRSBits | TransformChangeDispatch::kParentBit);
    }
    DestroyUnreferencedHierarchies(old.data(), static_cast<int>(old.size()));
}

// additional counts entries on top of those in use. Asking for twice the need lets further
// additions go through without another reallocation; null storage means there is nothing to grow
// yet.
void Transform::EnsureHierarchyCapacity(int additional)
{
    if (m_Hierarchy == nullptr)
        return;
    const int needed = additional + static_cast<int>(m_Hierarchy->subtreeSize[0]);
    if (m_Hierarchy->capacity < needed)
        ReallocateHierarchy(*this, 2 * needed);
}

// Detaches the whole tree, not just this transform. The local pointer is needed because
// m_Hierarchy is cleared when the loop reaches this transform's own entry.
void Transform::DissolveHierarchy()
{
    TransformHierarchy* hierarchy = m_Hierarchy;
    if (hierarchy == nullptr)
        return;
    for (int entry = 0; entry != -1; entry = hierarchy->nextIndex[entry])
    {
        Transform* owner = hierarchy->transforms[entry];
        // Must come before the unbinding, since it reads the values through the owner's storage
        // pointer.
        owner->CopyLiveValuesToSerialized();
        owner->SetHierarchyInternal(nullptr, -1);
    }
    DestroyTransformHierarchy(hierarchy);
}

// Puts this transform in the exact place of old: sibling position or place among the scene roots,
// children, local values and storage entry. No entry is moved or renumbered, and old ends up
// without links or storage.
void Transform::TakeOverFrom(Transform& old)
{
    Transform* parent = old.m_Father;
    if (parent != nullptr)
    {
        for (Transform*& sibling : parent->m_Children)
            if (sibling == &old)
                sibling = this;
    }
    else if (old.m_SceneRootNode.IsInList())
    {
        // Inserted in front of old's node and old removed after that, which keeps the order of the
        // roots. It can't be the other way round, as old's node marks the place.
        m_SceneRootNode.InsertBefore(old.m_SceneRootNode);
        m_Scene = old.m_Scene;
        old.UnlinkFromScene();
    }
    m_Father = parent;
    old.m_Father = nullptr;
    // Any children this transform had are dropped from its list, with their own parent links left
    // unchanged.
    m_Children.clear();
    for (Transform* child : old.m_Children)
    {
        child->m_Father = this;
        m_Children.push_back(child);
    }
    old.m_Children.clear();

    if (old.m_Hierarchy != nullptr)
    {
        // The entry is reused with its masks and values; it must name the new owner, because walks
        // such as DissolveHierarchy reach transforms through this array.
        m_Hierarchy = old.m_Hierarchy;
        m_HierarchyIndex = old.m_HierarchyIndex;
        m_Hierarchy->transforms[m_HierarchyIndex] = this;
        old.SetHierarchyInternal(nullptr, -1);
        CopyLiveValuesToSerialized();
    }
    else
        SetSerializedLocalValues(old.m_LocalPosition, old.m_LocalRotation, old.m_LocalScale);

    // A RectTransform also keeps position data of its own, which is brought in line with the local
    // position just taken over.
    if (UI::RectTransform* rect = Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(this) : nullptr)
    {
        const Vector3f local = GetLocalPosition();
        rect->DerivePositionDataFromLocalPosition(local.x, local.y);
    }
}

namespace
{
// The walk over the active game objects shared by the absolute transform lookup and the
// game-object search.
// below looks up the rest of the path under a matching game object.
Transform* FindInActiveLists(const char* path, size_t length, bool rootsOnly, Transform* (Transform::*below)(const char*, size_t))
{
    // Tagged objects are tried before untagged ones, so with equal names a tagged object is found
    // first.
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr || length == 0)
        return nullptr;
    GameObjectList* walk[] = {&lists->tagged, &lists->untagged};
    for (GameObjectList* list : walk)
    {
        for (ListNode<GameObject>* node = list->begin(); node != list->end(); node = node->GetNext())
        {
            GameObject* gameObject = node->GetData();
            Transform* transform = gameObject->QueryTransform();
            if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
                continue;
            const char* name = gameObject->GetName();
            // The name is compared as a whole before any splitting, so an object whose name
            // contains "/" can match here. For "Arm/Hand" and an object "Arm", path[3] is "/" and
            // the rest is "Hand" with length 8 - 3 - 1 = 4; an object "Ar" fails, as path[2] is
            // "m".
            const size_t nameLength = strlen(name);
            // The whole name, then the end of the path or a "/" and more names.
            if (nameLength > length || memcmp(name, path, nameLength) != 0)
                continue;
            if (nameLength == length)
                return transform;
            if (path[nameLength] != '/')
                continue;
            const char* rest = path + nameLength + 1;
            const size_t restLength = length - nameLength - 1;
            // If nothing matches below this object, the search goes on, since another object may
            // have the same name.
            if (Transform* found = (transform->*below)(rest, restLength))
                return found;
        }
    }
    return nullptr;
}
}

// An empty path means this transform and a null one finds nothing. A leading "/" starts at the
// active roots and ignores this transform; "/" alone finds nothing, while "/Arm/" finds the root
// "Arm".
Transform* Transform::Find(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const size_t length = strlen(path);
    if (length == 0)
        return this;
    if (path[0] != '/')
        return FindRelative(path, length, ChildActivity::kAny, 0);
    // Below a root only the first level must be active, unlike the game-object search.
    return FindInActiveLists(path + 1, length - 1, true, &Transform::FindRelativeForPath);
}

// Takes one name off the path and recurses with the rest; length bounds the text, so path need not
// end there. The depth limit stops paths with too many steps, ".." steps included.
Transform* Transform::FindRelative(const char* path, size_t length, ChildActivity activity, int depth)
{
    if (depth > kMaxFindDepth)
        return nullptr;
    if (length == 0)
        return this;
    // For "Arm/Hand" the slash is at 3, so segment is 3 and restLength 8 - 3 - 1 = 4. Without a
    // slash the segment is everything that is left.
    const char* slash = static_cast<const char*>(memchr(path, '/', length));
    const size_t segment = slash != nullptr ? static_cast<size_t>(slash - path) : length;
    const char* rest = slash != nullptr ? slash + 1 : path + length;
    const size_t restLength = slash != nullptr ? length - segment - 1 : 0;
    const bool lastSegment = slash == nullptr;
    // kFirstLevel applies to this step alone and relaxes to kAny below it, while kEveryLevel is
    // passed on unchanged.
    const ChildActivity below = activity == ChildActivity::kEveryLevel ? activity : ChildActivity::kAny;

    // Steps up to the parent with no test of whether it is active, and fails at a root.
    if (segment == 2 && path[0] == '.' && path[1] == '.')
    {
        if (m_Father == nullptr)
            return nullptr;
        return lastSegment ? m_Father : m_Father->FindRelative(rest, restLength, below, depth + 1);
    }
    // Siblings with the same name are tried in order until one of them also holds the rest of the
    // path.
    for (Transform* child : m_Children)
    {
        const GameObject* childObject = child->GetGameObjectPtr();
        if (childObject == nullptr)
            continue;
        const char* name = childObject->GetName();
        if (strlen(name) != segment || memcmp(name, path, segment) != 0)
            continue;
        if (activity != ChildActivity::kAny && !childObject->IsActiveInHierarchy())
            continue;
        if (lastSegment)
            return child;
        if (Transform* found = child->FindRelative(rest, restLength, below, depth + 1))
            return found;
    }
    return nullptr;
}

// Works upward and puts each name in front. For C under B under A the result is "A/B/C", and with
// stop at A it is "B/C". Stopping at the transform itself gives an empty path, and a stop that is
// no ancestor gives the full one.
EngineString Transform::GetHierarchyPath(const Transform* stop) const
{
    EngineString path;
    for (const Transform* t = this; t != nullptr && t != stop; t = t->m_Father)
    {
        const GameObject* gameObject = t->GetGameObjectPtr();
        EngineString name(gameObject != nullptr ? gameObject->GetName() : "");
        if (!path.empty())
            name += "/";
        name += path;
        path = name;
    }
    return path;
}

// Has the two-argument shape FindInActiveLists expects; a direct child must be active, deeper ones
// need not be.
Transform* Transform::FindRelativeForPath(const char* path, size_t length)
{
    return FindRelative(path, length, ChildActivity::kFirstLevel, 0);
}

// The stricter counterpart used by GameObject::FindByPath: each child stepped into must be active.
Transform* Transform::FindActiveRelative(const char* path, size_t length)
{
    return FindRelative(path, length, ChildActivity::kEveryLevel, 0);
}

// "/Arm" considers roots only, "Arm" any active object at any depth. An empty path and "/" alone
// both find nothing.
GameObject* GameObject::FindByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    size_t length = strlen(path);
    const bool absolute = length > 0 && path[0] == '/';
    if (absolute)
    {
        ++path;
        --length;
    }
    // A path ending in "/" names no game object.
    if (length > 0 && path[length - 1] == '/')
        return nullptr;
    Transform* found = FindInActiveLists(path, length, absolute, &Transform::FindActiveRelative);
    return found != nullptr ? found->GetGameObjectPtr() : nullptr;
}

// The storage entry decides once it exists; the field is a stale copy then. The other local
// getters follow the same rule.
Vector3f Transform::GetLocalPosition() const
{
    return m_Hierarchy != nullptr ? ::GetLocalPosition(GetTransformRef()) : m_LocalPosition;
}

Quaternionf Transform::GetLocalRotation() const
{
    return m_Hierarchy != nullptr ? ::GetLocalRotation(GetTransformRef()) : m_LocalRotation;
}

Vector3f Transform::GetLocalScale() const
{
    return m_Hierarchy != nullptr ? ::GetLocalScale(GetTransformRef()) : m_LocalScale;
}

// With a storage just the entry is written. The field catches up in CopyLiveValuesToSerialized.
void Transform::SetLocalPosition(const Vector3f& position)
{
    if (m_Hierarchy != nullptr)
        ::SetLocalPosition(GetTransformRef(), position);
    else
        m_LocalPosition = position;
}

// Without a storage the rotation is normalized here, because the first build copies the field into
// the entry as it is.
void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (m_Hierarchy != nullptr)
        ::SetLocalRotation(GetTransformRef(), rotation);
    else
        m_LocalRotation = NormalizeRotationForStorage(rotation);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (m_Hierarchy != nullptr)
        ::SetLocalScale(GetTransformRef(), scale);
    else
        m_LocalScale = scale;
}

// SetSerializedLocalValues stores what it is given, so the rotation is normalized on the way in.
void Transform::SetLocalPositionRotationAndScale(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    if (m_Hierarchy != nullptr)
        ::SetLocalPositionRotationAndScale(GetTransformRef(), position, rotation, scale);
    else
        SetSerializedLocalValues(position, NormalizeRotationForStorage(rotation), scale);
}

namespace
{
// A one-entry storage of a transform's serialized values: before the first build a transform
// stands alone, and world queries read these.
struct DetachedStorage
{
    // Points three storage arrays at members of this object, each serving as an array of length
    // one. A copy would still point into the original, so it is used in place.
    explicit DetachedStorage(const Transform& transform)
    {
        trs.t = transform.GetSerializedLocalPosition();
        trs.q = transform.GetSerializedLocalRotation();
        trs.s = transform.GetSerializedLocalScale();
        scaleType = ComputeScaleType(trs.s);
        hierarchy.localTRS = &trs;
        hierarchy.parentIndex = &parent;
        hierarchy.scaleType = &scaleType;
    }

    TransformTRS trs {};
    // -1 marks the entry as a root, so a set m_Father has no influence on the result.
    int32_t parent = -1;
    uint32_t scaleType = 0;
    // The rest stays zeroed, so a query run on it may read just the three arrays set in the
    // constructor.
    TransformHierarchy hierarchy {};
};

// Runs one query on the real entry or on a stand-alone one, so the world getters need no second
// version of the maths.
template<class Query>
auto QueryWorld(const Transform& transform, Query query)
{
    if (transform.GetHierarchyInternal() != nullptr)
        return query(transform.GetTransformRef());
    // Lives until the query returns; the result must not keep the reference it was given.
    DetachedStorage detached(transform);
    return query(TransformRef(&detached.hierarchy, 0));
}
}

// Before the first build this and the other world getters see the local values alone: with a local
// position of (1, 2, 3) and no storage, the answer is (1, 2, 3) even if a parent is set.
Vector3f Transform::GetPosition() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetPosition(ref); });
}

Quaternionf Transform::GetRotation() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetRotation(ref); });
}

uint32_t Transform::GetWorldScaleType() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldScaleType(ref); });
}

// Returns through its arguments; QueryWorld's deduced return type is void here.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    QueryWorld(*this, [&](TransformRef ref) { ::GetPositionAndRotation(ref, position, rotation); });
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetLocalToWorldMatrix(ref); });
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldToLocalMatrix(ref); });
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetLocalToWorldMatrixNoScale(ref); });
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldToLocalMatrixNoScale(ref); });
}

Matrix4x4f Transform::GetWorldToLocalUnscaledMatrix() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldToLocalUnscaledMatrix(ref); });
}

Matrix3x3f Transform::GetWorldScale() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldScale(ref); });
}

Vector3f Transform::GetWorldScaleLossy() const
{
    return QueryWorld(*this, [](TransformRef ref) { return ::GetWorldScaleLossy(ref); });
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return QueryWorld(*this, [&](TransformRef ref) { return ::TransformPoint(ref, point); });
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    return QueryWorld(*this, [&](TransformRef ref) { return ::InverseTransformPoint(ref, point); });
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return QueryWorld(*this, [&](TransformRef ref) { return ::TransformDirection(ref, direction); });
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return QueryWorld(*this, [&](TransformRef ref) { return ::InverseTransformDirection(ref, direction); });
}

// Without a storage the world position is stored as the local one, which GetPosition then returns
// unchanged, as it also treats the transform as standing alone.
void Transform::SetPosition(const Vector3f& position)
{
    if (m_Hierarchy != nullptr)
        ::SetPosition(GetTransformRef(), position);
    else
        m_LocalPosition = position;
}

// Follows SetPosition: before the first build world and local rotation are treated as the same.
void Transform::SetRotation(const Quaternionf& rotation)
{
    if (m_Hierarchy != nullptr)
        ::SetRotation(GetTransformRef(), rotation);
    else
        m_LocalRotation = NormalizeRotationForStorage(rotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Hierarchy != nullptr)
        ::SetPositionAndRotation(GetTransformRef(), position, rotation);
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeRotationForStorage(rotation);
    }
}

// Does nothing before a storage exists, unlike the setters above, which fall back to the fields.
void Transform::RotateAroundInternal(const Vector3f& axis, float angle)
{
    if (m_Hierarchy != nullptr)
        ::RotateAroundInternal(GetTransformRef(), axis, angle);
}

// Also ignored without a storage, so a caller that needs the pose applied must have one built
// first.
void Transform::SetWorldPositionRotationAndScale(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale)
{
    if (m_Hierarchy != nullptr)
        ::SetWorldPositionRotationAndScale(GetTransformRef(), position, rotation, worldScale);
}
