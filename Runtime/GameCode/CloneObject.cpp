/*
 * Clones an object, or the whole sub-tree when the source is a game object or a component on one,
 * and returns the copy that stands for the source. CloneObject and CloneObjectAt run the same
 * stages: blank copies are made and listed by instance ID in a TempRemapTable, data is copied,
 * references are remapped, and the copies are awakened. The table carries the pairs from stage to
 * stage and must be sorted before it is searched. References to objects outside the cloned set
 * stay as they are.
 */
#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Utilities/TempArray.h"

#include <algorithm>

namespace
{
// The copies skip the links between objects, which production already set.
constexpr uint32_t kCloneWriteOptions = kIgnoreLinksBetweenObjects;
constexpr uint32_t kCloneReadOptions = 0x10000000 | kIgnoreLinksBetweenObjects | kDontInvokeSerializationCallbacks;
constexpr uint32_t kCloneRemapOptions = kIgnoreLinksBetweenObjects | kDontInvokeSerializationCallbacks;
constexpr int kAwakeFromInstantiate = 4;

// The transform's parent and children, which a serialized copy would overwrite.
struct TransformLinks
{
    TransformLinks()
        : children(kMemTempAlloc) {}

    Transform* parent = nullptr;
    dynamic_array<Transform*> children;
};

// Writes the source into memory blocks and reads them back into the copy. Remapping references to
// the copies is left to a later loop in CloneObjectImpl.
void CopyObjectData(Object& source, Object& copy, BlockMemoryCacheWriter& writer)
{
    TransformLinks links;
    Transform* copyTransform = copy.Is<Transform>() ? static_cast<Transform*>(&copy) : nullptr;
    if (copyTransform != nullptr)
    {
        // Plain transforms don't get here, since CloneObjectImpl skips that exact type; this
        // serves derived ones such as RectTransform. Their links within the copied hierarchy are
        // set before the read and would be lost.
        links.parent = copyTransform->GetParent();
        links.children.assign(copyTransform->GetChildrenInternal().begin(), copyTransform->GetChildrenInternal().end());
    }

    {
        BinaryWriteTransfer write(writer, kCloneWriteOptions);
        source.TransferWrite(write);
        write.Finish();
    }
    const size_t size = writer.GetWrittenSize();
    MemoryCacherReadBlocks reader(writer.GetBlocks().data(), size, BlockMemoryCacheWriter::kBlockSize);
    {
        BinaryReadTransfer read(reader, 0, size, kCloneReadOptions, copy.GetMemoryLabel());
        copy.TransferRead(read);
        read.Finish();
    }

    if (copyTransform != nullptr)
    {
        copyTransform->SetParentInternal(links.parent);
        copyTransform->GetChildrenInternal().assign(links.children.begin(), links.children.end());
    }
}

// Null for a null object, a component without a game object, and an object of another kind. A
// transform is returned as it is, with or without a game object, so a caller that needs one has to
// check.
Transform* TransformOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is<Transform>())
        return static_cast<Transform*>(object);
    if (object->Is<GameObject>())
        return static_cast<GameObject*>(object)->QueryTransform();
    if (object->Is<Zizav::Component>())
        if (GameObject* gameObject = static_cast<Zizav::Component*>(object)->GetGameObjectPtr())
            return gameObject->QueryTransform();
    return nullptr;
}

// "Cart" becomes "Cart(Clone)", and a clone of that clone "Cart(Clone)(Clone)". The callers pass
// only the returned object, so copies below it keep their names.
void AppendCloneSuffix(Object& object)
{
    EngineString name(object.GetName());
    name += "(Clone)";
    object.SetName(name.c_str());
}

// Interest and change marks of a fresh copy entry, as for a newly built storage.
void SetUpChangeTracking(TransformHierarchy& hierarchy, int index)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const uint64_t hasChanged = dispatch.GetHasChangedSystemMask();
    hierarchy.changedMask[index] = hasChanged;
    hierarchy.interestMask[index] = hasChanged;
    hierarchy.hierarchyInterestMask[index] = 0;
    hierarchy.releaseHandle[index] = -1;
    dispatch.RecomputeTypeInterest(hierarchy, index);
    GetTransformHierarchyChangeDispatch().RecomputeInterests(hierarchy, index);
    hierarchy.combinedChangedMask |= hierarchy.changedMask[index];
}
}

TempRemapTable::TempRemapTable()
    : m_Pairs(kMemTempAlloc)
{
}

// Has to run after the last Add and before the first Find, which is a binary search.
void TempRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
}

// With the pairs (10, -4) and (20, -6), 20 gives -6, while 15 stops at the pair of 20, doesn't
// match and gives 0. Zero thus means "not cloned".
int32_t TempRemapTable::Find(int32_t sourceID) const
{
    const Pair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), sourceID, [](const Pair& pair, int32_t id) { return pair.first < id; });
    return found != m_Pairs.end() && found->first == sourceID ? found->second : 0;
}

// A reference to an object in the cloned set moves to its copy; any other ID, zero included, comes
// back unchanged, so the clone shares outside objects with the source.
int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    const int32_t copy = m_Table.Find(instanceID);
    return copy != 0 ? copy : instanceID;
}

// Makes a copy of the same type without its data. The caller holds the object creation lock, which
// is why the no-lock mode is used. Null when the object can't be created.
Object* ProduceClone(Object& source)
{
    Object* copy = Object::CreateFromType(nullptr, source.GetRuntimeType(), 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    if (copy == nullptr)
        return nullptr;
    const ScriptComponentRules* rules = GetScriptComponentRules();
    if (rules != nullptr && copy->Is<Zizav::Component>() && IsScriptComponent(static_cast<Zizav::Component&>(*copy)))
        rules->assignScript(static_cast<Zizav::Component&>(*copy), nullptr, rules->componentScriptClass(static_cast<Zizav::Component&>(source)));
    return copy;
}

void ProduceHierarchyClones(Transform& root, TempRemapTable& table)
{
    if (root.GetHierarchyInternal() == nullptr)
        root.BuildHierarchyForRoot();
    const TransformHierarchy& source = *root.GetHierarchyInternal();
    const int rootIndex = root.GetHierarchyIndexInternal();
    const int count = static_cast<int>(source.subtreeSize[rootIndex]);

    TransformHierarchy* hierarchy = CreateTransformHierarchy(count, kMemTransform);
    CopySubtreeToFresh(source, rootIndex, *hierarchy, 0, 0, 0, true);

    TempArray<Transform*> sourceOfCopy(static_cast<size_t>(count));
    // Indexed by position in the source storage, which can hold more than this sub-tree, hence the
    // full capacity. Only entries of the sub-tree are filled. With the root at 5 and its child at
    // 9, copyOfSource[5] is 0 and copyOfSource[9] is 1.
    TempArray<int32_t> copyOfSource(static_cast<size_t>(source.capacity));
    for (int i = 0; i < count; ++i)
    {
        // Until the loop below replaces them, the fresh storage's entries still point to the
        // source transforms.
        sourceOfCopy[i] = hierarchy->transforms[i];
        copyOfSource[sourceOfCopy[i]->GetHierarchyIndexInternal()] = i;
    }

    for (int i = 0; i < count; ++i)
    {
        GameObject& original = sourceOfCopy[i]->GetGameObject();
        GameObject* copy = static_cast<GameObject*>(Object::CreateFromType(nullptr, TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefaultNoLock));
        table.Add(original.GetInstanceID(), copy->GetInstanceID());
        original.CopyFieldsTo(*copy);
        copy->GetComponentContainerInternal().reserve(static_cast<size_t>(original.GetComponentCount()));
        Transform* copyTransform = nullptr;
        for (int c = 0; c < original.GetComponentCount(); ++c)
        {
            Zizav::Component& component = original.GetComponentAtIndex(c);
            Zizav::Component* clone = static_cast<Zizav::Component*>(ProduceClone(component));
            copy->AttachComponentQuietly(clone);
            table.Add(component.GetInstanceID(), clone->GetInstanceID());
            if (&component == sourceOfCopy[i])
                copyTransform = static_cast<Transform*>(clone);
        }
        hierarchy->transforms[i] = copyTransform;
    }

    // The copied root has no parent, even when the source root had one. The loop starts at 1
    // because that parent lies outside the sub-tree and has no entry in copyOfSource. For a child
    // whose source parent is at 5, the root's position there, the copy's parent becomes 0.
    hierarchy->parentIndex[0] = -1;
    for (int i = 1; i < count; ++i)
        hierarchy->parentIndex[i] = copyOfSource[source.parentIndex[sourceOfCopy[i]->GetHierarchyIndexInternal()]];

    RebindClonedLinks(*hierarchy, sourceOfCopy.data(), copyOfSource.data(), 0);
    for (int i = 0; i < count; ++i)
        SetUpChangeTracking(*hierarchy, i);
    GetTransformChangeDispatch().QueueHierarchy(*hierarchy);
}

void CollectAndProduceClones(Object& source, TempRemapTable& table)
{
    table.Reserve(TempRemapTable::kInitialCapacity);
    // A game object, or a component on one, brings the sub-tree of the game object's transform.
    Transform* root = TransformOf(&source);
    // A transform without a game object is cloned as a single object, because
    // ProduceHierarchyClones needs a game object for each entry.
    if (root != nullptr && root->GetGameObjectPtr() == nullptr)
        root = nullptr;

    LockObjectCreation();
    if (root != nullptr)
        ProduceHierarchyClones(*root, table);
    else if (Object* copy = ProduceClone(source))
        table.Add(source.GetInstanceID(), copy->GetInstanceID());
    UnlockObjectCreation();
    table.Sort();
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    CollectAndProduceClones(source, table);

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    RemapPPtrTransfer remap(kCloneRemapOptions, true, &functor);
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* original = FindObjectOrLoad(pair.first);
        if (original == nullptr)
            continue;
        const RuntimeTypeInfo* type = original->GetRuntimeType();
        // Production already gave these their state.
        if (type == TypeOf<GameObject>() || type == TypeOf<Transform>())
            continue;
        if (Object* copy = Object::IDToPointer(pair.second))
            CopyObjectData(*original, *copy, writer);
    }
    // Remapped only once every copy holds its data: reading a behaviour's data rebuilds its
    // script instance, and a reference remapped before that would name the discarded one.
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* original = FindObjectOrLoad(pair.first);
        if (original == nullptr)
            continue;
        const RuntimeTypeInfo* type = original->GetRuntimeType();
        if (type == TypeOf<GameObject>() || type == TypeOf<Transform>())
            continue;
        if (Object* copy = Object::IDToPointer(pair.second))
            copy->TransferRemapPPtr(remap);
    }
    // The copy of the source itself: cloning a component copies its whole sub-tree but returns the
    // component's copy, not the root.
    return Object::IDToPointer(table.Find(source.GetInstanceID()));
}

void AwakeAndActivateClones(Object*& result, const TempRemapTable& table)
{
    AwakeQueue queue(kMemTempAlloc);
    // Awakening may leave the game object with another transform than the one in result, so the
    // owner is remembered and asked again at the end.
    GameObject* transformOwner = nullptr;
    if (result != nullptr && result->Is<Transform>())
        transformOwner = static_cast<Transform*>(result)->GetGameObjectPtr();
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* copy = Object::IDToPointer(pair.second);
        if (copy == nullptr)
            continue;
        copy->SetHideFlags(0);
        queue.Add(*copy);
    }
    queue.AwakeAll(kAwakeFromInstantiate, false);
    if (transformOwner != nullptr)
        result = transformOwner->QueryTransform();
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* result = CloneObjectImpl(source, table);
    if (result == nullptr)
        return nullptr;
    AppendCloneSuffix(*result);
    AwakeAndActivateClones(result, table);
    return result;
}

Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* result = CloneObjectImpl(source, table);
    if (result == nullptr)
        return nullptr;
    AppendCloneSuffix(*result);
    // An object without a transform is cloned all the same, and the position and rotation are
    // ignored. Otherwise the pose is set before awakening, so the copies awaken in their final
    // place.
    if (Transform* transform = TransformOf(result))
    {
        if (transform->GetRuntimeType() == TypeOf<UI::RectTransform>())
        {
            // A rect transform gets OnLoaded ahead of the pose and the rect update after it, both
            // before the queue awakens the copies.
            transform->OnLoaded(0);
            transform->SetPosition(position);
            transform->SetRotation(rotation);
            UI::RectTransform::UpdateRectTransforms();
        }
        else
        {
            transform->SetPosition(position);
            transform->SetRotation(rotation);
        }
    }
    AwakeAndActivateClones(result, table);
    return result;
}
