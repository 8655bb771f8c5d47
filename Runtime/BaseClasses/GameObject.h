#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentPair.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AwakeQueue;
class Transform;
class GameObject;

using GameObjectList = List<GameObject>;

// The two lists of game objects active in the hierarchy: 0 those with a tag, 1 untagged ones,
// each oldest membership first.
struct ActiveGameObjectLists
{
    GameObjectList tagged;
    GameObjectList untagged;
};
// Null before GameObject's class initialization and after its clean-up.
ActiveGameObjectLists* GetActiveGameObjectLists();

// A named node of the scene with a layer, a tag, its own active flag and an ordered list of
// components; entry 0 is always its Transform.
class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ActivationState : uint8_t
    {
        kActivatingChildren = 0x1,
        kActivatingComponents = 0x2,
        kDeactivatingChildren = 0x4,
        kDeactivatingComponents = 0x8,
        kActivationInProgress = 0x0F,
        kBeingDestroyed = 0x10,
    };
    static constexpr uint8_t kActiveCacheUnknown = 255;
    static constexpr uint64_t kInitialMask = 0x8000000000000000ull;
    static constexpr int32_t kMissingComponentTypeIndex = static_cast<int32_t>(0x80000000u);
    static constexpr uint32_t kLayerCount = 32;
    static constexpr uint32_t kMergedAwayHideFlags = 61;

    using Container = dynamic_array<ComponentPair>;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    void Reset() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(uint32_t flags) override;

    // Activation.
    bool IsActiveInHierarchy() const;
    bool IsSelfActive() const { return m_IsActive != 0; }
    void SetActive(bool value);
    void Activate();
    void Deactivate(int mode);
    void UpdateActivation(int mode);
    void RefreshActivation();
    void UpdateActiveListMembership();
    uint8_t GetActivationState() const { return m_ActivationState; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    bool IsActivating() const { return (m_ActivationState & kActivationInProgress) != 0; }
    void ResetActiveCache() { m_ActiveCache = kActiveCacheUnknown; }

    // Messages.
    void UpdateMessageMask();
    uint32_t GetMessageMask() const { return m_MessageMask; }
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    template<class T>
    void SendMessage(const MessageIdentifier& message, T value, const RuntimeTypeInfo* valueType)
    {
        MessageData data;
        data.SetData(value, valueType);
        SendMessage(message, data);
    }
    void SendMessage(const MessageIdentifier& message)
    {
        MessageData data;
        SendMessage(message, data);
    }
    bool WillHandleMessage(const MessageIdentifier& message);

    // Components.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Zizav::Component& GetComponentAtIndex(int index) const { return *m_Component[index].component.Get(); }
    int32_t GetComponentTypeIndexAtIndex(int index) const { return m_Component[index].typeIndex; }
    int GetComponentIndex(const Zizav::Component* component) const;
    Zizav::Component* FindComponentOfType(const RuntimeTypeInfo* type) const;
    Zizav::Component* FindComponentOfExactType(const RuntimeTypeInfo* type) const;
    template<class T>
    T* QueryComponent() const { return static_cast<T*>(FindComponentOfType(TypeOf<T>())); }
    // The first Transform-derived component, or null.
    Transform* QueryTransform() const;
    Transform& GetTransform() const { return *QueryTransform(); }
    Container& GetComponentContainerInternal() { return m_Component; }

    void AddComponentInternal(Zizav::Component* component);
    void AddComponentAtFront(Zizav::Component* component);
    void ReplaceTransform(Transform* newTransform);
    void AttachComponentQuietly(Zizav::Component* component);
    void FinishAddComponent(Zizav::Component* component);
    void RemoveComponentAtIndex(int index);

    // Layer, tag and copies.
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint32_t tag);
    void CopyFieldsTo(GameObject& other) const;
    uint64_t GetSupportedMask() const { return m_SupportedMask; }

    // Destruction and scenes.
    void PrepareForDestruction();
    uint64_t GetCullSceneMask() const;
    bool IsStatic() const { return false; }
    void SetStatic(bool) {}
    void MarkDependencies(ObjectDependencyCollector& collector) const;

    // Merges further Transform-derived entries into one; false unless exactly one was found.
    bool EnsureSingleTransform();

    ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }

    // A game object found by path: with a leading "/" from the scene roots, otherwise among all
    // active game objects; the first name is a whole name and every further one an active
    // child's. Null for an empty path or when a segment does not match. Defined with Transform.
    static GameObject* FindByPath(const char* path);

    static void InitializeClass();
    static void CleanupClass();

private:
    void ActivateAwakeRecursively(int mode, AwakeQueue& queue);
    // The number of Transform-derived entries found (more than one when a persistent game
    // object stops the merge).
    int EnsureSingleTransformCount();
    void MergeTransform(Transform& removed, Transform& kept, bool withLocalValues);

    Container m_Component;
    uint64_t m_SupportedMask;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    mutable uint8_t m_ActiveCache;
    uint8_t m_ActivationState;
    uint32_t m_MessageMask;
    ConstantString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

// The engine's playing flag: always set in the player.
inline bool IsPlaying()
{
    return true;
}

// {class record's type index, component}; {0x80000000, null} for null.
ComponentPair MakeComponentPair(Zizav::Component* component);
