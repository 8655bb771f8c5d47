#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Matrix3x3f;
class RuntimeScene;

// Places a game object in space and links it into a tree. The tree is held twice: as object
// links (parent, ordered children), which are serialized, and as one packed TransformHierarchy
// per root holding the live local values of the whole tree. While a transform has a storage,
// its live local values are the storage entry, not the serialized fields.
class Transform : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(Transform, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    using TransformComList = dynamic_array<Transform*>;

    enum SetParentFlags
    {
        kKeepWorldValues = 1,
        kKeepLocalValues = 2,
        // Only the object links change: no storage move, no change marks, no messages.
        kLinksOnly = 8,
    };
    // Children and father are left out of transfers with this option.
    static constexpr uint32_t kTransferWithoutHierarchy = 0x40;
    static constexpr int kMaxFindDepth = 2000;

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void Reset() override;
    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    bool GetEnabled() const override { return true; }
    // Called when this transform takes over from a transform of another class.
    virtual void ResetAfterTransformReplace() {}

    // Tree.
    TransformRef GetTransformRef() const { return TransformRef(m_Hierarchy, m_HierarchyIndex); }
    TransformHierarchy* GetHierarchyInternal() const { return m_Hierarchy; }
    int GetHierarchyIndexInternal() const { return m_HierarchyIndex; }
    // Where the storage reference lies: a writer fetches this line ahead of the write.
    const void* GetTransformRefAddress() const { return &m_Hierarchy; }
    void SetHierarchyInternal(TransformHierarchy* hierarchy, int index)
    {
        m_Hierarchy = hierarchy;
        m_HierarchyIndex = index;
    }
    Transform* GetParent() const { return m_Father; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    TransformComList& GetChildrenInternal() { return m_Children; }
    const TransformComList& GetChildrenInternal() const { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    Transform* GetRoot();
    bool IsChildOf(const Transform* other) const;
    int GetHierarchyDepth() const;
    int CountTransformsInSubtree() const;
    int GetSiblingIndex() const;

    // "a/b/c" below this transform; ".." steps up; a leading "/" searches the scene roots.
    Transform* Find(const char* path);
    // The rest of a path below this transform: only active children count at the first level.
    Transform* FindRelativeForPath(const char* path, size_t length);
    // The same with only children active in the hierarchy counting at every level.
    Transform* FindActiveRelative(const char* path, size_t length);
    // Names from just below stop (the root when stop is not an ancestor) down to this one.
    EngineString GetHierarchyPath(const Transform* stop) const;

    bool SetParent(Transform* newParent, int flags = kKeepWorldValues);
    void SetSiblingIndex(int index, bool notify = true);
    void SetAsFirstSibling() { SetSiblingIndex(0, true); }
    void SetAsLastSibling() { SetSiblingIndex(0x7fffffff, true); }

    // Scenes: the scene of the tree's root while it is linked into a root list.
    RuntimeScene* GetScene() const;
    bool IsLinkedIntoScene() const { return m_SceneRootNode.IsInList(); }
    void LinkIntoScene(RuntimeScene* scene);
    void UnlinkFromScene();
    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }

    void RemoveFromParentForDestroy(bool notify);
    // Takes the child out of the children list (first occurrence), nothing else.
    void RemoveChildInternal(Transform& child);
    void BuildHierarchyForRoot();
    void DropLinksOutsideTree();
    // Builds new storages for the trees of the given roots, marks them changed, and destroys
    // every old storage (theirs and the extra ones) that no transform refers to any more.
    static void RebuildHierarchies(Transform* const* roots, int rootCount, TransformHierarchy* const* extraOld, int extraCount);
    void EnsureHierarchyCapacity(int additional);
    void DissolveHierarchy();

    // Local values (the storage entry, or the serialized fields before the first build).
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPositionRotationAndScale(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // World values, computed from the storage on every call.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    // The inverse of the world rotation and position, scale left out (skin palettes, lights).
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    // As the previous one, with each world scale axis kept as its sign: the frame of cameras.
    Matrix4x4f GetWorldToLocalUnscaledMatrix() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    uint32_t GetWorldScaleType() const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void RotateAroundInternal(const Vector3f& axis, float angle);
    void SetWorldPositionRotationAndScale(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale);

    // The serialized copies.
    const Vector3f& GetSerializedLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetSerializedLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetSerializedLocalScale() const { return m_LocalScale; }
    void SetSerializedLocalValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Writes the live entry into the serialized fields.
    void CopyLiveValuesToSerialized();
    // Local values in whichever form the transform holds now.
    void SetLocalValuesAnyState(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // Used by GameObject::ReplaceTransform: takes the old transform's place among its
    // parent's children (or scene roots), its children and its storage entry.
    void TakeOverFrom(Transform& old);
    // Marks the subtree changed for the given kind set and queues the storage.
    void MarkSubtreeChanged(uint32_t kinds);

    static void InitializeClass();
    static void CleanupClass();
    static int GetHasChangedSystem();

protected:
    void SendMessageToSubtree(const MessageIdentifier& message);

private:
    friend class TransformHierarchyBuilder;
    enum class ChildActivity
    {
        kAny,
        kFirstLevel,
        kEveryLevel,
    };
    Transform* FindRelative(const char* path, size_t length, ChildActivity activity, int depth);
    // Fills a new storage for this root's tree; the old storages go to oldOut.
    void BuildStorage(dynamic_array<TransformHierarchy*>& oldOut);
    // The repairs of CheckConsistency, in order.
    void RepairLocalValues();
    void LeaveHierarchyAsStray();
    void RepairParentLink();
    void RepairChildLinks();

    TransformHierarchy* m_Hierarchy;
    int32_t m_HierarchyIndex;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    TransformComList m_Children;
    Transform* m_Father;
    ListNode<Transform> m_SceneRootNode;
    RuntimeScene* m_Scene;
};

// Messages of the transform hierarchy.
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;
