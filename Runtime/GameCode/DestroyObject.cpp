/*
 * Destroys engine objects on the calling thread, choosing a route by type: component, game object,
 * or anything else. The component and game object routes first run a chain of refusals, each
 * logging an error and returning before anything has changed. A component is then deactivated,
 * prepared, unlisted and deleted, with a check after each callback that it still exists. A game
 * object goes through two walks of its hierarchy: the first marks and counts, parents first, and
 * the second hands the objects to batch deletion, children first. The count from the first walk
 * sizes the batches of the second.
 */
#include "Runtime/GameCode/DestroyObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace
{
// The hide flag of objects that may not be destroyed at this time.
constexpr uint32_t kDontAllowDestructionHideFlag = 64;
// Deactivation codes passed to the object model.
constexpr int kComponentDestroyed = 1;
constexpr int kGameObjectDestroyed = 2;

// Logged with context 0 in each refusal that uses it, unlike the other refusals, which pass an
// instance ID.
const char kDestroyedTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kActivationInProgress[] = "Cannot destroy GameObject while it is being activated or deactivated.";

// One hook for the whole program: setting another replaces it, and null turns it off.
GameObjectDestroyHook s_DestroyHook;

// The context is the instance ID the log entry is tied to, or 0 for none.
void LogError(const char* message, int32_t context)
{
    LogString(message, 0, "", __LINE__, kLogModeError, context);
}

// Compares addresses only and does not read through the pointer, so it may be called after the
// object has been deleted. The ID must have been saved beforehand.
bool IsStillAlive(int32_t instanceID, const Object* object)
{
    return FindObjectOrLoad(instanceID) == object;
}

void DestroyComponentImmediate(Zizav::Component& component, bool skipRemovalRules)
{
    const ScriptComponentRules* scriptRules = GetScriptComponentRules();
    // Asked before anything else, so a script component already on its way out is refused even
    // when it has no game object.
    if (scriptRules != nullptr && IsScriptComponent(component) && scriptRules->isBeingDestroyed(component))
    {
        LogError(kDestroyedTwice, 0);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without a game object has no list to leave and no siblings that could require
    // it, so the restriction, activation and removal checks below do not apply to it.
    if (gameObject == nullptr)
    {
        component.PrepareForGameObjectDestruction();
        DestroySingleObject(&component);
        return;
    }
    if ((GetExecutionRestrictions() & kDisableImmediateDestruction) != 0)
    {
        LogError("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
            component.GetInstanceID());
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        LogError(kDestroyedTwice, 0);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogError("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return;
    }
    // Skipping the rules drops only this check; the refusals above and the Transform check below
    // still hold.
    if (!skipRemovalRules)
    {
        EngineString error;
        // A component its game object does not list is refused without a text; it is still
        // deleted below, after the internal-failure message.
        if (!CanRemoveComponent(component, &error) && !error.empty())
        {
            LogError(error.c_str(), component.GetInstanceID());
            return;
        }
    }
    // Matches classes derived from Transform too, so the message takes the runtime class name, for
    // example RectTransform.
    if (component.Is<Transform>())
    {
        const char* className = component.GetRuntimeType()->className;
        const EngineString message = Format("Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the %s component is not allowed.",
            className, gameObject->GetName(), className);
        LogError(message.c_str(), component.GetInstanceID());
        return;
    }

    // Saved now because the callbacks below may delete the component, after which its ID could no
    // longer be read from it.
    const int32_t instanceID = component.GetInstanceID();
    if (gameObject->IsActiveInHierarchy())
    {
        component.DeactivateComponent(kComponentDestroyed);
        // A disable callback may destroy this same component. The nested call then does the whole
        // removal, and going on here would delete it a second time.
        if (!IsStillAlive(instanceID, &component))
            return;
    }
    component.PrepareForGameObjectDestruction();
    if (!IsStillAlive(instanceID, &component))
        return;
    // Looked up only after the callbacks, since they may have added or removed components and
    // shifted the indices.
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        LogError("Component Removing internal failure", 0);
    else
        gameObject->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}

void DestroyGameObjectImmediate(GameObject& gameObject)
{
    if ((GetExecutionRestrictions() & kDisableImmediateDestruction) != 0)
    {
        LogError("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
            gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsBeingDestroyed())
    {
        LogError(kDestroyedTwice, 0);
        return;
    }
    if (gameObject.IsActivating())
    {
        LogError(kActivationInProgress, gameObject.GetInstanceID());
        return;
    }
    const Transform* transform = gameObject.QueryTransform();
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    const GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    // Reads the state of the direct parent only. While it walks its children to switch them,
    // destroying one would change the child list under that walk.
    if (parentObject != nullptr && (parentObject->GetActivationState() & (GameObject::kActivatingChildren | GameObject::kDeactivatingChildren)) != 0)
    {
        LogError("Cannot destroy GameObject while it's parent is being activated or deactivated.", gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchyInBatches(gameObject);
}

// The index advances after each visit, so the visitor must not remove children. MarkHierarchy does
// remove some and therefore has a loop of its own.
template<class Visit>
void ForEachChild(GameObject& gameObject, Visit visit)
{
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            visit(*child);
}

// Parents before children. Answers the number of objects marked (components and game objects).
uint32_t MarkHierarchy(GameObject& gameObject)
{
    // The hook runs before the object is marked, so it still sees a game object that is not yet
    // being destroyed.
    if (s_DestroyHook != nullptr)
        s_DestroyHook(gameObject);
    gameObject.PrepareForDestruction();
    // The extra one is the game object itself: a Transform and one more component give 3.
    uint32_t total = static_cast<uint32_t>(gameObject.GetComponentCount()) + 1;
    Transform* transform = gameObject.QueryTransform();
    // The index moves only past children that stay. Detaching child 1 of 4 brings the next one to
    // index 1, so stepping on would miss it.
    for (int i = 0; transform != nullptr && i < transform->GetChildCount();)
    {
        GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        if (child == nullptr || !child->IsActivating())
        {
            if (child != nullptr)
                total += MarkHierarchy(*child);
            ++i;
            continue;
        }
        // A subtree whose activation is in progress is kept; it leaves the dying parent,
        // whose storage and links go with it.
        LogError(kActivationInProgress, child->GetInstanceID());
        child->GetTransform().SetParent(nullptr, Transform::kKeepWorldValues);
    }
    return total;
}

// Fills batches of up to 256 slots, publishing each when it is full.
class BatchWriter
{
public:
    // The remaining count covers objects not yet added, so it also sizes the next batch. With 300
    // objects the first batch takes 256 and the second is requested for 44.
    explicit BatchWriter(uint32_t total)
        : m_Remaining(total), m_Batch(BeginBatchDelete(total)) {}

    void Add(Object& object)
    {
        // A full batch is published only when another object arrives, so the last one, full or
        // not, is left to Finish.
        if (m_Batch.objectCount == m_Batch.reservedObjectCount)
        {
            EndBatchDelete(m_Batch);
            // At least one slot is requested even when the count is used up, so that the object at
            // hand has a place.
            m_Batch = BeginBatchDelete(std::max(m_Remaining, 1u));
        }
        if (object.IsPersistent())
            if (PersistentManager* manager = GetPersistentManagerPtr())
                manager->DropFileIdentity(object.GetInstanceID(), 1);
        m_Batch.objects[m_Batch.objectCount++] = &object;
        if (m_Remaining > 0)
            --m_Remaining;
    }
    // Must follow the last Add, or the objects in the open batch are not handed over.
    void Finish() { EndBatchDelete(m_Batch); }

private:
    uint32_t m_Remaining;
    BatchDelete m_Batch;
};

// Children before their game object; a game object's components in list order, then it.
void CollectHierarchy(GameObject& gameObject, BatchWriter& writer)
{
    // Keeps an object out of the batches, with all below it, if its activation is in progress at
    // this later point.
    if (gameObject.IsActivating())
    {
        LogError(kActivationInProgress, gameObject.GetInstanceID());
        return;
    }
    ForEachChild(gameObject, [&writer](GameObject& child) { CollectHierarchy(child, writer); });
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        writer.Add(gameObject.GetComponentAtIndex(i));
    writer.Add(gameObject);
}
}

void SetGameObjectDestroyHook(GameObjectDestroyHook hook)
{
    s_DestroyHook = hook;
}

void DestroyGameObjectHierarchyInBatches(GameObject& gameObject)
{
    gameObject.Deactivate(kGameObjectDestroyed);
    // Asked again after the deactivation, since an earlier check by DestroyGameObjectImmediate
    // came before it and direct callers may have made none.
    if (gameObject.IsActivating())
    {
        LogError(kActivationInProgress, gameObject.GetInstanceID());
        return;
    }
    const uint32_t total = MarkHierarchy(gameObject);
    // Only the top object is unlinked; the links below it join objects that are deleted together.
    if (Transform* transform = gameObject.QueryTransform())
        transform->RemoveFromParentForDestroy(true);
    if (total == 0)
        return;
    BatchWriter writer(total);
    CollectHierarchy(gameObject, writer);
    writer.Finish();
}

void DestroyObjectImmediate(Object* object, bool skipRemovalRules)
{
    if (object == nullptr)
        return;
    if (object->Is<Zizav::Component>())
    {
        DestroyComponentImmediate(*static_cast<Zizav::Component*>(object), skipRemovalRules);
        return;
    }
    if (object->Is<GameObject>())
    {
        DestroyGameObjectImmediate(*static_cast<GameObject*>(object));
        return;
    }
    const RuntimeTypeInfo* bundle = FindRuntimeTypeByName("AssetBundle");
    // The type is looked up by name and may not be registered, in which case no object can be of
    // it and the check is passed over.
    if (bundle != nullptr && object->IsDerivedFromType(bundle))
    {
        LogError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.", object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

int CanDestroyObjectNow(Object* object)
{
    // Null counts as destroyable, matching DestroyObjectImmediate, which ignores null. Only the
    // one flag is tested, so other hide flags do not matter.
    if (object == nullptr || (object->GetHideFlags() & kDontAllowDestructionHideFlag) == 0)
        return 1;
    const EngineString message = Format("Destroying object \"%s\" is not allowed at this time.", object->GetName());
    LogError(message.c_str(), object->GetInstanceID());
    return 0;
}
