/*
 * Answers questions about live game objects by walking structures that other classes keep. Tag
 * lookups scan the tagged active list, broadcasts work from a snapshot of instance IDs, and
 * component searches and paths follow the Transform hierarchy up or down. Nothing here caches or
 * owns a game object, so each answer holds just for the moment of the call. Functions that fill an
 * array append to it and never clear it. The path and text functions accept any object, null
 * included, and first reduce it to a game object or a Transform.
 */
#include "Runtime/BaseClasses/GameObjectLookups.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Not zero, so game objects with this tag are kept in the tagged list that FindGameObjectsWithTag
// scans.
constexpr uint32_t kMainCameraTag = 5;

// The null test comes first because Is is called on the object. A component without a game object
// gives null, just like an object of another kind, so callers need a single check.
GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is<GameObject>())
        return static_cast<GameObject*>(object);
    if (object->Is<Zizav::Component>())
        return static_cast<Zizav::Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

void CollectInChildren(GameObject& gameObject, bool includeInactive, const RuntimeTypeInfo* type, dynamic_array<Zizav::Component*>& result)
{
    // This test covers just the game object's own components. The walk goes on below an inactive
    // one, where each child is tested for itself; a child under an inactive parent is inactive in
    // the hierarchy too, so it adds nothing.
    if (includeInactive || gameObject.IsActiveInHierarchy())
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (IsDerivedFrom(static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(i)), type))
                result.push_back(&gameObject.GetComponentAtIndex(i));
    // Without a Transform there is no way down, but the components found above stay in the result.
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            CollectInChildren(*child, includeInactive, type, result);
}
}

int StringToTagOrLog(const char* name, const Object* context)
{
    // The ID ties the log entry to the context object; 0 stands for no object.
    const int32_t contextID = context != nullptr ? context->GetInstanceID() : 0;
    if (name == nullptr || name[0] == '\0')
    {
        LogString("Tag: tag name is null or empty.", 0, "", __LINE__, kLogModeError, contextID, 0, 0);
        return -1;
    }
    // A missing tag manager is treated like an unknown name: both give -1 and log that the tag is
    // not defined.
    TagManager* tags = GetTagManagerPtr();
    const int tag = tags != nullptr ? tags->TagNameToNumber(name) : -1;
    if (tag == -1)
        LogString(Format("Tag: %s is not defined.", name).c_str(), 0, "", __LINE__, kLogModeError, contextID, 0, 0);
    return tag;
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return nullptr;
    // The list is ordered by when membership began, so the first match is the longest-standing one
    // and the scan can stop there.
    for (ListNode<GameObject>* node = lists->tagged.begin(); node != lists->tagged.end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            return node->GetData();
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return;
    for (ListNode<GameObject>* node = lists->tagged.begin(); node != lists->tagged.end(); node = node->GetNext())
        if (node->GetData()->GetTag() == tag)
            result.push_back(node->GetData());
}

Zizav::Component* FindMainCamera()
{
    // The class is looked up by name, so this code needs no camera header. If no such class is
    // registered, the result is null.
    const RuntimeTypeInfo* cameraType = FindRuntimeTypeByName("Camera");
    if (cameraType == nullptr)
        return nullptr;
    dynamic_array<GameObject*> candidates(kMemTempAlloc);
    FindGameObjectsWithTag(kMainCameraTag, candidates);
    for (GameObject* gameObject : candidates)
    {
        // One component per candidate is looked at: the first of the camera type. If it is
        // disabled, the search moves on to the next game object.
        Zizav::Component* camera = gameObject->FindComponentOfType(cameraType);
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void SendMessageToAllGameObjects(const MessageIdentifier& message, const RuntimeTypeInfo* parameterType, intptr_t value, intptr_t extra)
{
    // IDs are collected instead of pointers because a receiver may destroy any game object while
    // the loop runs, which would leave a pointer dangling.
    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    // By instance ID, so that the order does not depend on the table's layout.
    Object::FindInstanceIDsOfType(TypeOf<GameObject>(), instanceIDs, true);
    for (int32_t instanceID : instanceIDs)
    {
        // Each ID is resolved again just before its turn. Null means that the object was destroyed
        // meanwhile, and the type test guards the cast below.
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // Checked at the object's turn and not when the IDs were collected, so a change of
        // activation made by an earlier receiver counts.
        if (!gameObject.IsActiveInHierarchy())
            continue;
        // Built anew for each game object, so a change that one receiver makes to the data does
        // not reach the next game object.
        MessageData data;
        data.type = parameterType;
        data.data = value;
        data.extra = extra;
        gameObject.SendMessage(message, data);
    }
}

Zizav::Component* GetComponentWithScript(GameObject& gameObject, const RuntimeTypeInfo* type)
{
    return gameObject.FindComponentOfType(type);
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const RuntimeTypeInfo* type, dynamic_array<Zizav::Component*>& result)
{
    CollectInChildren(gameObject, includeInactive, type, result);
}

Zizav::Component* GetComponentInParent(GameObject& gameObject, const RuntimeTypeInfo* type)
{
    // Starts with the game object itself and ends at the root, whose parent is null. Activation is
    // not looked at, so inactive ancestors are found too.
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        if (Zizav::Component* found = current->FindComponentOfType(type))
            return found;
        Transform* transform = current->QueryTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

Transform* GetTransformOf(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

EngineString GetHierarchyPath(Object* object)
{
    Transform* transform = GetTransformOf(object);
    if (transform == nullptr)
    {
        // Without a Transform there is no path: a game object gives its bare name, anything else
        // an empty string.
        GameObject* gameObject = GameObjectOf(object);
        return EngineString(gameObject != nullptr ? gameObject->GetName() : "");
    }
    return transform->GetHierarchyPath(nullptr);
}

EngineString GetSceneHierarchyPathText(Object* object)
{
    // An empty path is returned as it is, so a message built from it does not end in an empty pair
    // of quotes.
    const EngineString path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return EngineString("Scene hierarchy path \"") + path + "\"";
}

EngineString ObjectToString(Object* object)
{
    if (object == nullptr)
        return EngineString("null");
    // The name comes from the object and the class from its runtime type. A component reports its
    // game object's name, so the Transform of "Root" gives "Root (ZizavEngine.Transform)".
    return Format("%s (ZizavEngine.%s)", object->GetName(), object->GetRuntimeType()->className);
}
