/*
 * Maintains a game object's component list and derives from it the object's active state, the
 * messages its components ask for and its single Transform. The effective active state combines
 * the object's own flag with its parents' state and is cached in m_ActiveCache; changing the flag
 * runs a recursive pass that recomputes the cache down the hierarchy. That pass deactivates
 * components on the spot but collects components to awaken in an AwakeQueue, which runs once the
 * walk is over. Lookups trust the type index stored beside each component, so CheckConsistency
 * rebuilds those indices before it repairs ownership and merges surplus Transforms into one at the
 * front of the list.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cstring>
#include <new>

IMPLEMENT_OBJECT_CLASS(GameObject)
IMPLEMENT_OBJECT_SERIALIZE(GameObject)

namespace
{
ActiveGameObjectLists* s_ActiveLists = nullptr;

// The form of the component list in data of version 4 and older.
struct StoredComponentPair
{
    // Read to step over the stored value but not used afterwards: Transfer takes the type index
    // from the loaded component itself.
    int32_t first = 0;
    DirectPPtr<Zizav::Component> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

const char* TypeNameOfIndex(int32_t typeIndex)
{
    const RuntimeTypeInfo* type = GetRuntimeTypeFromIndex(static_cast<uint32_t>(typeIndex));
    return type != nullptr ? type->className : "[UNREGISTERED]";
}

void LogGameObjectError(const EngineString& message, int line, const Object& context)
{
    LogString(message.c_str(), 0, "", line, kLogModeError, context.GetInstanceID(), 0, 0);
}
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return s_ActiveLists;
}

// A null component still gives a valid pair, marked with kMissingComponentTypeIndex. Build pairs
// here so that the index agrees with the component's runtime type: QueryTransform and others cast
// on the strength of the index alone.
ComponentPair MakeComponentPair(Zizav::Component* component)
{
    ComponentPair pair;
    pair.typeIndex = component != nullptr ? static_cast<int32_t>(component->GetRuntimeType()->typeIndex) : GameObject::kMissingComponentTypeIndex;
    pair.component = component;
    return pair;
}

void GameObject::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &GameObject::InitializeClass;
    options.cleanupClass = &GameObject::CleanupClass;
    RegisterObjectClass<GameObject>(1, "GameObject", options);
}

// A second call keeps the existing lists. The object is built with placement new in MemAlloc
// memory, so CleanupClass must run the destructor by hand and free with the same label.
void GameObject::InitializeClass()
{
    if (s_ActiveLists != nullptr)
        return;
    void* memory = MemAlloc(sizeof(ActiveGameObjectLists), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    s_ActiveLists = new (memory) ActiveGameObjectLists();
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    s_ActiveLists->~ActiveGameObjectLists();
    MemFree(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

// A new object is inactive by its own flag, and its cache is unknown, so the first
// IsActiveInHierarchy call works the state out.
GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
    , m_Component(label)
    , m_SupportedMask(kInitialMask)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(0)
    , m_ActiveCache(kActiveCacheUnknown)
    , m_ActivationState(0)
    , m_MessageMask(0)
    , m_ActiveListNode(this)
{
}

GameObject::~GameObject() = default;

// One template serves reading, writing and reference remapping. The order of the Transfer and
// Align calls is the binary layout, so moving one makes existing binary data unreadable.
template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool binary = kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite;
    constexpr bool reading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;

    // With this option the component list and its alignment are left out altogether, so binary
    // data must be read with the same choice it was written with.
    if ((transfer.GetOptions() & kIgnoreLinksBetweenObjects) == 0)
    {
        // Only a checked read asks for the file version; the other kinds use the current form of
        // the list.
        bool oldForm = false;
        if constexpr (kind == TransferKind::kCheckedRead)
            oldForm = transfer.FileVersionAtMost(4);
        if (oldForm)
        {
            dynamic_array<StoredComponentPair> stored(kMemTempAlloc);
            transfer.Transfer(stored, "m_Component", kGameObjectLinkMetaFlags);
            // Entries whose component does not resolve are dropped here instead of being kept as
            // missing ones.
            for (const StoredComponentPair& pair : stored)
                if (pair.second.Get() != nullptr)
                    m_Component.push_back(MakeComponentPair(pair.second.Get()));
        }
        else
            transfer.Transfer(m_Component, "m_Component", kGameObjectLinkMetaFlags);
        if constexpr (binary)
            transfer.Align();
    }
    transfer.Transfer(m_Layer, "m_Layer");

    // The name travels through a temporary string. When reading it starts empty and is copied into
    // m_Name afterwards, under this object's own memory label.
    EngineString name(kMemString);
    // A remap pass only looks for references: no copy of the name for it.
    if constexpr (!reading && kind != TransferKind::kRemapPPtr)
        name.assign(m_Name.c_str(), strlen(m_Name.c_str()));
    transfer.Transfer(name, "m_Name");
    if constexpr (binary)
        transfer.Align();
    if constexpr (reading)
        m_Name.Assign(name.c_str(), GetMemoryLabel());

    transfer.Transfer(m_Tag, "m_Tag");
    // The flag is stored as a bool, and writing it back turns whatever non-zero value it had into
    // 1.
    bool isActive = m_IsActive != 0;
    transfer.Transfer(isActive, "m_IsActive");
    m_IsActive = isActive ? 1 : 0;
    // For persistent objects in data of version 3 or older the stored flag is overridden and the
    // object counts as active.
    if constexpr (kind == TransferKind::kCheckedRead)
        if (transfer.FileVersionAtMost(3) && IsPersistent())
            m_IsActive = 1;
}

// Name, components and the active flag keep their values.
void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
    m_SupportedMask = kInitialMask;
}

void GameObject::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The cached state may predate the loaded fields. It has to be dropped before
    // UpdateActiveListMembership, which asks for the active state.
    if (mode == 3)
        m_ActiveCache = kActiveCacheUnknown;
    UpdateMessageMask();
    UpdateActiveListMembership();
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name, GetMemoryLabel());
}

// Passes the flags on to the components already present; FinishAddComponent gives the same flags
// to those added later.
void GameObject::SetHideFlags(uint32_t flags)
{
    Super::SetHideFlags(flags);
    for (ComponentPair& pair : m_Component)
        if (Zizav::Component* component = pair.component.Get())
            component->SetHideFlags(flags);
}

// Returns the first entry whose stored type is Transform or derived from it, such as
// RectTransform. The result is null when there is no such entry or its component does not resolve.
Transform* GameObject::QueryTransform() const
{
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFrom(static_cast<uint32_t>(pair.typeIndex), TypeOf<Transform>()))
            return static_cast<Transform*>(pair.component.Get());
    return nullptr;
}

// Values 0 and 1 in the cache are final answers; anything above 1 means unknown. Though const, the
// method writes the cache here and, through the recursion, in the ancestors it asks. A persistent
// object works out as inactive whatever its flag says.
bool GameObject::IsActiveInHierarchy() const
{
    if (m_ActiveCache <= 1)
        return m_ActiveCache != 0;
    const bool own = m_IsActive != 0 && !IsPersistent();
    // Holds the object's own answer first; the parent can then only lower it. With the own flag
    // set under an inactive parent, the cache goes to 1 here and ends at 0 below.
    m_ActiveCache = own ? 1 : 0;
    const Transform* transform = QueryTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return own;
    // An object that is off by itself stays off, so its parents need not be asked.
    if (!own)
        return false;
    const bool inherited = parent->GetGameObject().IsActiveInHierarchy();
    m_ActiveCache = inherited ? 1 : 0;
    return inherited;
}

void GameObject::SetActive(bool value)
{
    if (value)
        Activate();
    else
        Deactivate(0);
}

// Under an inactive parent the flag is still set and the pass runs, but the object stays inactive.
// The stored flag takes effect when the parent becomes active.
void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    if (IsBeingDestroyed())
    {
        LogString("GameObjects can not be made active when they are being destroyed.", 0, "", 442, kLogModeError, GetInstanceID(), 0, 0);
        return;
    }
    // Must be set before the pass, which recomputes the active state from this flag.
    m_IsActive = 1;
    UpdateActivation(0);
}

// An object that is already inactive in the hierarchy needs no pass: its components are not
// running and its cache holds 0, which stays right once the flag is cleared.
void GameObject::Deactivate(int mode)
{
    if (IsActiveInHierarchy())
    {
        m_IsActive = 0;
        UpdateActivation(mode);
    }
    else
        m_IsActive = 0;
}

void GameObject::UpdateActivation(int mode)
{
    AwakeQueue queue;
    ActivateAwakeRecursively(mode, queue);
    // Awakening waits until the whole subtree has its new state, so a component's awake code does
    // not see a half-switched hierarchy.
    queue.AwakeAll(8, false);
}

// An unknown cache is worked out at the next query anyway, so only a state that was already
// established has to be applied again.
void GameObject::RefreshActivation()
{
    if (m_ActiveCache != kActiveCacheUnknown)
        UpdateActivation(0);
}

// Handles this object and everything below it. The cache is refreshed before the children are
// visited, because each child's own query reads its parent's cache.
void GameObject::ActivateAwakeRecursively(int mode, AwakeQueue& queue)
{
    // Stops a callback that switches this object again while its pass is still running.
    if ((m_ActivationState & kActivationInProgress) != 0)
    {
        LogString("GameObject is already being activated or deactivated.", 0, "", 151, kLogModeError, GetInstanceID(), 0, 0);
        return;
    }
    // An unknown old state counts as a change. Otherwise old 1 and new 0 is a change, while old 0
    // and new 0 leaves this object's components and list membership alone.
    bool changed = true;
    const uint8_t old = m_ActiveCache;
    m_ActiveCache = kActiveCacheUnknown;
    const bool active = IsActiveInHierarchy();
    if (old != kActiveCacheUnknown)
        changed = active != (old != 0);

    // The being-destroyed bit survives the passes.
    const uint8_t kept = m_ActivationState & kBeingDestroyed;
    m_ActivationState = kept | (active ? kActivatingChildren : kDeactivatingChildren);
    if (Transform* transform = QueryTransform())
    {
        // Children are visited even if this object did not change, and before its own components,
        // so they are queued or deactivated first.
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->ActivateAwakeRecursively(mode, queue);
    }
    if (changed)
    {
        m_ActivationState = kept | (active ? kActivatingComponents : kDeactivatingComponents);
        // Walks by index and rereads the size, since DeactivateComponent may run code that alters
        // the list.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Zizav::Component* component = m_Component[i].component.Get();
            if (component == nullptr)
                continue;
            if (active)
            {
                // The owner is set again before queuing, so that the component can reach its game
                // object when it is awakened.
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->DeactivateComponent(mode);
        }
        if (active)
            UpdateActiveListMembership();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_ActivationState = kept;
}

// Unlinks first, so it may be called at any time, and a changed tag moves the object between the
// two lists. Tag 0 goes to the untagged list.
void GameObject::UpdateActiveListMembership()
{
    m_ActiveListNode.RemoveFromList();
    if (s_ActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    (m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged).push_back(m_ActiveListNode);
}

// The mask is the union of what the components ask for: masks 1 and 4 give 5. Components are told
// only when the union changes. During destruction it stays 0 and nobody is told.
void GameObject::UpdateMessageMask()
{
    const uint32_t old = m_MessageMask;
    m_MessageMask = 0;
    if (IsBeingDestroyed())
        return;
    uint32_t mask = 0;
    for (ComponentPair& pair : m_Component)
        if (Zizav::Component* component = pair.component.Get())
            mask |= component->QueryMessageMask();
    m_MessageMask = mask;
    if (mask == old)
        return;
    for (ComponentPair& pair : m_Component)
        if (Zizav::Component* component = pair.component.Get())
            component->SetMessageMask(mask);
}

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    // This is only a warning; the message is still delivered.
    if ((GetExecutionRestrictions() & kDisableSendMessage) != 0)
        LogString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate", 0, "", 1126, kLogModeWarning, GetInstanceID(), 0, 0);
    const MessageHandler& handler = GetMessageHandler();
    // Taken up front because the object may be gone after a handler returns. The check in the loop
    // then compares pointers without touching a member.
    const int32_t instanceID = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const uint32_t typeIndex = static_cast<uint32_t>(m_Component[i].typeIndex);
        if (!handler.HasSupport(typeIndex, message.messageID))
            continue;
        handler.HandleMessage(m_Component[i].component.Get(), typeIndex, message.messageID, data);
        // A receiver may have destroyed this game object.
        if (Object::IDToPointer(instanceID) != this)
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (ComponentPair& pair : m_Component)
    {
        const uint32_t typeIndex = static_cast<uint32_t>(pair.typeIndex);
        if (handler.HasSupport(typeIndex, message.messageID) && handler.WillHandleMessage(pair.component.Get(), typeIndex, message))
            return true;
    }
    return false;
}

// Passing null finds the first entry whose component does not resolve. The result is -1 when
// nothing matches, and RemoveComponentAtIndex must not be given that value.
int GameObject::GetComponentIndex(const Zizav::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Get() == component)
            return static_cast<int>(i);
    return -1;
}

// Accepts derived types: asking for Transform also finds a RectTransform, which
// FindComponentOfExactType would pass over.
Zizav::Component* GameObject::FindComponentOfType(const RuntimeTypeInfo* type) const
{
    for (const ComponentPair& pair : m_Component)
        if (IsDerivedFrom(static_cast<uint32_t>(pair.typeIndex), type))
            return pair.component.Get();
    return nullptr;
}

Zizav::Component* GameObject::FindComponentOfExactType(const RuntimeTypeInfo* type) const
{
    for (const ComponentPair& pair : m_Component)
        if (static_cast<uint32_t>(pair.typeIndex) == type->typeIndex)
            return pair.component.Get();
    return nullptr;
}

void GameObject::AddComponentInternal(Zizav::Component* component)
{
    m_Component.push_back(MakeComponentPair(component));
    FinishAddComponent(component);
}

// Puts a Transform at index 0, where ReplaceTransform looks for it.
void GameObject::AddComponentAtFront(Zizav::Component* component)
{
    m_Component.insert(m_Component.begin(), MakeComponentPair(component));
    FinishAddComponent(component);
}

// Leaves hide flags, message mask and OnLoaded undone. SendMessage reaches the component all the
// same, since it goes by the list and not by the mask.
void GameObject::AttachComponentQuietly(Zizav::Component* component)
{
    m_Component.push_back(MakeComponentPair(component));
    component->SetGameObjectInternal(this);
}

// OnLoaded comes last so that the component already has its owner, flags and message mask when it
// runs. The component must not be null.
void GameObject::FinishAddComponent(Zizav::Component* component)
{
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    UpdateMessageMask();
    component->OnLoaded(IsActiveInHierarchy() ? 8 : 0);
}

// The index must be valid. The component is detached, not destroyed; destroying it is left to the
// caller.
void GameObject::RemoveComponentAtIndex(int index)
{
    Zizav::Component* component = m_Component[index].component.Get();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetData(static_cast<Object*>(component), TypeOf<Zizav::Component>());
    // Sent after the erase, so the remaining components get the message while the removed one is
    // only carried as data, which may be null.
    SendMessage(kOnDidRemoveComponent, data);
    UpdateMessageMask();
}

// Only entry 0 is examined. If it is no Transform, the new one is inserted in front and nothing is
// replaced.
void GameObject::ReplaceTransform(Transform* newTransform)
{
    Zizav::Component* first = m_Component.empty() ? nullptr : m_Component[0].component.Get();
    Transform* old = first != nullptr && first->Is<Transform>() ? static_cast<Transform*>(first) : nullptr;
    if (old == nullptr)
    {
        AddComponentAtFront(newTransform);
        return;
    }
    // Must run while the old transform is still intact; it is detached and destroyed further down.
    newTransform->TakeOverFrom(*old);
    // Overwriting the slot keeps the Transform at index 0 and leaves the other components where
    // they are.
    m_Component[0] = MakeComponentPair(newTransform);
    old->SetGameObjectInternal(nullptr);
    FinishAddComponent(newTransform);
    DestroySingleObject(old);
    if (TransformHierarchy* hierarchy = newTransform->GetHierarchyInternal())
    {
        const int index = newTransform->GetHierarchyIndexInternal();
        const uint64_t marks = GetTransformChangeDispatch().GetKindInterest(TransformChangeDispatch::kParentBit);
        MarkTransformChanged(*hierarchy, index, marks, 0);
        QueueTransformHierarchy(*hierarchy);
        GetTransformHierarchyChangeDispatch().DispatchSingle(*hierarchy, index, TransformHierarchyChangeDispatch::kInterestedInTransformReplacement);
    }
}

void GameObject::SetLayer(uint32_t layer)
{
    // The parameter is unsigned, so a negative number passed by a caller arrives as a huge one and
    // is rejected too. The old layer is kept.
    if (layer >= kLayerCount)
    {
        LogString("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "", 854, kLogModeError, GetInstanceID(), 0, 0);
        return;
    }
    m_Layer = layer;
    SendMessage(kOnLayersChanged);
}

void GameObject::SetTag(uint32_t tag)
{
    m_Tag = static_cast<uint16_t>(tag);
    // The tag decides between the tagged and untagged lists, so membership is settled before
    // receivers hear of the change.
    UpdateActiveListMembership();
    SendMessage(kOnLayersChanged);
}

// Components are not copied. The target's cache is dropped because its active flag may have
// changed.
void GameObject::CopyFieldsTo(GameObject& other) const
{
    other.m_Layer = m_Layer;
    other.m_Tag = m_Tag;
    other.m_IsActive = m_IsActive;
    other.m_Name = m_Name;
    other.m_ActiveCache = kActiveCacheUnknown;
}

void GameObject::PrepareForDestruction()
{
    // From here on Activate refuses to work and UpdateMessageMask yields 0. The assignment also
    // clears bits of a pass in progress.
    m_ActivationState = kBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Zizav::Component* component = m_Component[i].component.Get())
            component->PrepareForGameObjectDestruction();
}

// Uses the active scene when the object has none of its own; with no scene at all, every bit is
// set and the mask excludes nothing.
uint64_t GameObject::GetCullSceneMask() const
{
    const Transform* transform = QueryTransform();
    RuntimeScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    if (scene == nullptr)
        scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->GetSceneCullingMask() : ~0ull;
}

// Goes by instance ID, so components that do not resolve are reported as well.
void GameObject::MarkDependencies(ObjectDependencyCollector& collector) const
{
    for (const ComponentPair& pair : m_Component)
        collector.MarkInstanceID(pair.component.GetInstanceID());
}

// The passes build on each other: duplicates go first, then unavailable components, then type
// indices are rebuilt, and ownership and Transforms are checked last.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const char* className = GetRuntimeType()->className;

    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t instanceID = m_Component[i].component.GetInstanceID();
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].component.GetInstanceID() != instanceID)
            {
                ++j;
                continue;
            }
            LogGameObjectError(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!", className, GetName(),
                                   TypeNameOfIndex(m_Component[i].typeIndex)),
                732, *this);
            // The first entry stays, and j is not advanced because the next entry moves into its
            // place. IDs 5, 7, 5 become 5, 7.
            m_Component.erase(m_Component.begin() + j);
        }
    }

    for (size_t i = 0; i < m_Component.size();)
    {
        // Has to come before the ownership pass, which uses each component without a null check.
        if (IsObjectAvailable(m_Component[i].component.GetInstanceID()))
        {
            ++i;
            continue;
        }
        LogString("Component could not be loaded when loading game object. Cleaning up!", 0, "", 752, kLogModeError, GetInstanceID(), 0, 0);
        m_Component.erase(m_Component.begin() + i);
    }

    // Stored indices may not match the live components, and EnsureSingleTransformCount casts
    // according to them.
    for (ComponentPair& pair : m_Component)
        pair = MakeComponentPair(pair.component.Get());

    for (size_t i = 0; i < m_Component.size();)
    {
        Zizav::Component* component = m_Component[i].component.Get();
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == nullptr)
        {
            LogGameObjectError(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetRuntimeType()->className), 811, *this);
            component->SetGameObjectInternal(this);
        }
        else if (owner != this)
        {
            // The component belongs to another game object, so it is dropped from this list while
            // its owner is left as it is.
            component->SetHideFlags(kMergedAwayHideFlags);
            LogGameObjectError(Format("Failed to load component (%s)! Removing it!", component->GetRuntimeType()->className), 816, *this);
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }

    const int transforms = EnsureSingleTransformCount();
    if (transforms > 1)
    {
        if (IsPersistent())
            LogString("Prefab has multiple Transform components! Removing them automatically would not be safe.", 0, "", 834, kLogModeError, GetInstanceID(), 0, 0);
        else
            LogString("GameObject has multiple Transform components! Merged into single one.", 0, "", 836, kLogModeError, GetInstanceID(), 0, 0);
    }
}

// Tells whether exactly one Transform was there beforehand. It returns false even when the call
// has just added or merged one.
bool GameObject::EnsureSingleTransform()
{
    return EnsureSingleTransformCount() == 1;
}

// Returns the number found before any repair; for a persistent object counting stops at 2. For
// example, in [other, Transform, RectTransform] the Transform is merged into the RectTransform,
// which is moved to the front, and the result is 2.
int GameObject::EnsureSingleTransformCount()
{
    int found = 0;
    int kept = -1;
    bool classDifferenceHandled = false;
    for (int i = 0; i < static_cast<int>(m_Component.size());)
    {
        Zizav::Component* component = m_Component[i].component.Get();
        if (component == nullptr || !IsDerivedFrom(static_cast<uint32_t>(m_Component[i].typeIndex), TypeOf<Transform>()))
        {
            ++i;
            continue;
        }
        ++found;
        if (kept < 0)
        {
            kept = i++;
            continue;
        }
        // Merging would change a file's prefab; report more than one and leave it.
        if (IsPersistent())
            return found;
        Transform* keptTransform = static_cast<Transform*>(m_Component[kept].component.Get());
        Transform* further = static_cast<Transform*>(component);
        // Transforms of the same class are merged without taking over local values. Values cross
        // over at most once, at the first difference in class.
        if (classDifferenceHandled || keptTransform->GetRuntimeType() == further->GetRuntimeType())
        {
            MergeTransform(*further, *keptTransform, false);
            RemoveComponentAtIndex(i);
            DestroySingleObject(further);
            continue;
        }
        classDifferenceHandled = true;
        // A RectTransform already kept survives; otherwise the later transform does. Either way
        // the survivor takes the local values of the one removed.
        if (keptTransform->Is<UI::RectTransform>())
        {
            MergeTransform(*further, *keptTransform, true);
            RemoveComponentAtIndex(i);
            DestroySingleObject(further);
            continue;
        }
        MergeTransform(*keptTransform, *further, true);
        RemoveComponentAtIndex(kept);
        DestroySingleObject(keptTransform);
        // Removing the earlier entry shifts the list by one, so the survivor is now at i - 1 and i
        // already points at the next unseen entry.
        kept = i - 1;
    }

    if (found == 0)
    {
        LogString("Transform component could not be found on game object. Adding one!", 0, "", 695, kLogModeError, GetInstanceID(), 0, 0);
        // The new Transform is taken to be the last entry. The count stays 0, so the caller can
        // tell that it was missing.
        if (AddComponentUnchecked(*this, TypeOf<Transform>()) != nullptr)
            kept = static_cast<int>(m_Component.size()) - 1;
    }
    if (kept > 0)
    {
        // A copy is needed, since erase would invalidate a reference into the list.
        const ComponentPair pair = m_Component[kept];
        m_Component.erase(m_Component.begin() + kept);
        m_Component.insert(m_Component.begin(), pair);
    }
    return found;
}

// Moves scene link, parent and children from removed to kept, then rebuilds the hierarchy storage.
// Afterwards removed has no relatives left and can be destroyed by itself.
void GameObject::MergeTransform(Transform& removed, Transform& kept, bool withLocalValues)
{
    // Values are read before removed is cut off from its hierarchy storage below.
    removed.CopyLiveValuesToSerialized();
    const Vector3f position = removed.GetSerializedLocalPosition();
    const Quaternionf rotation = removed.GetSerializedLocalRotation();
    const Vector3f scale = removed.GetSerializedLocalScale();

    RuntimeScene* removedScene = removed.IsLinkedIntoScene() ? removed.GetScene() : nullptr;
    if (removedScene != nullptr && kept.GetScene() != removedScene)
    {
        kept.UnlinkFromScene();
        // Only a transform without a parent is linked into the scene directly.
        if (kept.GetParent() == nullptr)
            kept.LinkIntoScene(removedScene);
    }
    removed.UnlinkFromScene();

    Transform* removedParent = removed.GetParent();
    // Remembered now because kept may be given a parent below, and the choice of roots depends on
    // the earlier state.
    const bool keptHadParent = kept.GetParent() != nullptr;
    if (removedParent != nullptr)
    {
        if (keptHadParent)
            removedParent->RemoveChildInternal(removed);
        else
        {
            // Kept takes over the exact slot of removed, so the order of siblings stays the same.
            for (Transform*& sibling : removedParent->GetChildrenInternal())
                if (sibling == &removed)
                    sibling = &kept;
            kept.SetParentInternal(removedParent);
            kept.UnlinkFromScene();
        }
        removed.SetParentInternal(nullptr);
    }
    Transform::TransformComList& keptChildren = kept.GetChildrenInternal();
    for (Transform* child : removed.GetChildrenInternal())
    {
        // A child may be listed under both transforms: [a, b] and [b, c] must become [a, b, c],
        // with b listed once.
        bool listed = false;
        for (Transform* existing : keptChildren)
            listed = listed || existing == child;
        if (!listed)
            keptChildren.push_back(child);
        child->SetParentInternal(&kept);
    }
    removed.GetChildrenInternal().clear();

    // Collected before removed gives up its storage in the next statement. Entries may be null.
    TransformHierarchy* oldStorages[] = {removed.GetHierarchyInternal(), kept.GetHierarchyInternal(),
        removedParent != nullptr ? removedParent->GetHierarchyInternal() : nullptr};
    removed.SetHierarchyInternal(nullptr, -1);
    if (oldStorages[0] != nullptr || oldStorages[1] != nullptr)
    {
        // If kept already had a parent, the tree that removed was taken from may be a different
        // one and needs rebuilding too.
        Transform* roots[] = {kept.GetRoot(), keptHadParent && removedParent != nullptr ? removedParent->GetRoot() : nullptr};
        Transform::RebuildHierarchies(roots, 2, oldStorages, 3);
    }

    if (!withLocalValues)
        return;
    kept.SetLocalValuesAnyState(position, rotation, scale);
    // A RectTransform also keeps position data of its own, which must be brought in line with the
    // local position just set.
    if (kept.Is<UI::RectTransform>())
        static_cast<UI::RectTransform&>(kept).DerivePositionDataFromLocalPosition(position.x, position.y);
}
