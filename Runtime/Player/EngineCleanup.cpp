#include "Runtime/Player/EngineCleanup.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Hide flag 4: objects the scene does not own.
constexpr uint32_t kNotSceneOwnedHideFlag = 4;

bool IsNotSceneOwned(const Object& object)
{
    return (object.GetHideFlags() & kNotSceneOwnedHideFlag) != 0;
}

dynamic_array<int32_t> LiveInstanceIDs(const RuntimeTypeInfo* type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    return ids;
}

// A destruction may take others with it, so every ID is looked up again.
Object* StillLive(int32_t instanceID)
{
    LockObjectCreation();
    Object* object = Object::IDToPointer(instanceID);
    UnlockObjectCreation();
    return object;
}

// The first pass takes game objects without a transform too; neither touches stored objects.
void DestroySceneRoots(bool firstPass)
{
    for (int32_t id : LiveInstanceIDs(TypeOf<GameObject>()))
    {
        Object* object = StillLive(id);
        if (object == nullptr || !object->Is<GameObject>() || object->IsPersistent() || (firstPass && IsNotSceneOwned(*object)))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        Transform* transform = gameObject.QueryComponent<Transform>();
        const bool root = transform != nullptr && transform->GetParent() == nullptr;
        if (root || (firstPass && transform == nullptr))
            DestroyGameObjectHierarchy(gameObject);
    }
}

template<class Predicate>
void DestroyLiveObjects(Predicate keep)
{
    for (int32_t id : LiveInstanceIDs(TypeOf<Object>()))
        if (Object* object = StillLive(id); object != nullptr && !keep(*object))
            DestroySingleObject(object);
}
}

void CleanupAllObjects()
{
    if (!Object::IsObjectSystemInitialized())
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDestroyAllObjects.Invoke();
    DestroySceneRoots(true);
    DestroySceneRoots(false);
    DestroyLiveObjects([](const Object& object) { return object.Is<GameManager>() || IsNotSceneOwned(object); });
    callbacks.afterScriptsDestroyed.Invoke();
    DestroyLiveObjects([](const Object& object) { return object.Is<GameManager>(); });
    DestroyGlobalManagers();
    GameManager* settings = GetGlobalManager(kPlayerSettingsSlot);
    DestroyLiveObjects([settings](const Object& object) { return &object == settings; });
    callbacks.afterDestroyAllObjects.Invoke();
}
