#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/ComponentQueries.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Takes the game object's ID, not the object: a refused component's script may have destroyed it.
void LogAddComponentError(const char* message, int32_t gameObjectID)
{
    if (message[0] != '\0')
        LogString(message, 0, "", 0, kLogModeError, gameObjectID);
}

// The engine class the script class stands for: its own name among the engine classes.
const RuntimeTypeInfo* EngineTypeNamed(ScriptingClassPtr klass)
{
    return FindRuntimeTypeByName(scripting_class_get_name(klass), 0);
}

Zizav::Component* AddComponentForScripts(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    ScriptingClassPtr klass = systemType != nullptr ? scripting_class_from_system_type(systemType) : nullptr;
    if (klass == nullptr)
    {
        LogAddComponentError("AddComponent asking for invalid type", gameObjectID);
        return nullptr;
    }
    ScriptingClassPtr nubo = GetCoreScriptingClasses().nuboBehaviour;
    if (klass == nubo)
    {
        LogAddComponentError("AddComponent with NuboBehaviour is not allowed. Create a class that derives from NuboBehaviour and add it instead.", gameObjectID);
        return nullptr;
    }
    EngineString error;
    if (nubo != nullptr && scripting_class_is_subclass_of(klass, nubo) && GetScriptComponentRules() != nullptr)
    {
        // The rules add what the class requires first and give the new component its script.
        Zizav::Component* added = AddComponent(gameObject, TypeOf<NuboBehaviour>(), klass, &error);
        if (added == nullptr)
            LogAddComponentError(error.c_str(), gameObjectID);
        return added;
    }
    if (nubo != nullptr && scripting_class_is_subclass_of(klass, nubo))
    {
        Zizav::Component* added = AddComponent(gameObject, TypeOf<NuboBehaviour>(), &error);
        if (added == nullptr)
        {
            LogAddComponentError(error.c_str(), gameObjectID);
            return nullptr;
        }
        NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(*added);
        const int32_t behaviourID = behaviour.GetInstanceID();
        // Either step may run the script's Awake, which may destroy it or its game object.
        behaviour.SetScriptFromClass(klass, nullptr);
        if (Object::IDToPointer(behaviourID) != &behaviour)
            return nullptr;
        behaviour.OnLoaded(4);
        if (Object::IDToPointer(behaviourID) != &behaviour)
            return nullptr;
        return &behaviour;
    }
    const RuntimeTypeInfo* type = EngineTypeNamed(klass);
    if (type == nullptr || !type->IsDerivedFrom(TypeOf<Zizav::Component>()))
    {
        LogAddComponentError(Format("AddComponent asking for \"%s\" which is not a Zizav engine type.", scripting_class_get_name(klass)).c_str(), gameObjectID);
        return nullptr;
    }
    Zizav::Component* added = AddComponent(gameObject, type, &error);
    if (added == nullptr)
        LogAddComponentError(error.c_str(), gameObjectID);
    return added;
}

ScriptingObjectPtr TransformWrapperOf(GameObject& gameObject)
{
    return Scripting::ScriptingWrapperFor(gameObject.QueryTransform());
}

GameObject& GameObjectOfComponent(ScriptingObjectPtr self)
{
    Zizav::Component& component = ScriptingObjectToNativeOrRaise<Zizav::Component>(self);
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        Scripting::RaiseZizavException("The component is not attached to any game object!");
    return *gameObject;
}

ScriptingObjectPtr FirstComponent(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ComponentQuery query;
    query.gameObject = &gameObject;
    query.type = systemType;
    query.firstOnly = true;
    query.includeInactive = true;
    query.typedResult = true;
    return Scripting::QueryComponents(query);
}

// A game object with a transform, named by the name or "New Game Object" for null.
GameObject& CreateGameObjectForScripts(ScriptingStringPtr name)
{
    const EngineString text = ScriptingStringToCoreString(name);
    return CreateGameObject(name != nullptr ? text.c_str() : "New Game Object", 1, 0, "Transform", nullptr);
}

// The script object whose constructor runs becomes the new game object's wrapper.
void GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& gameObject = CreateGameObjectForScripts(name);
    if (self != nullptr)
        Scripting::ConnectScriptingWrapperToObject(self, &gameObject);
}

ScriptingObjectPtr GameObject_get_transform(ScriptingObjectPtr self)
{
    return TransformWrapperOf(ScriptingObjectToNativeOrRaise<GameObject>(self));
}

int32_t GameObject_get_layer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(ScriptingObjectToNativeOrRaise<GameObject>(self).GetLayer());
}

void GameObject_set_layer(ScriptingObjectPtr self, int32_t layer)
{
    ScriptingObjectToNativeOrRaise<GameObject>(self).SetLayer(static_cast<uint32_t>(layer));
}

void GameObject_SetActive(ScriptingObjectPtr self, int32_t value)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    if (value != 0)
        gameObject.Activate();
    else
        gameObject.Deactivate(0);
}

int32_t GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<GameObject>(self).IsSelfActive() ? 1 : 0;
}

int32_t GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<GameObject>(self).IsActiveInHierarchy() ? 1 : 0;
}

ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr systemType)
{
    return Scripting::ScriptingWrapperFor(AddComponentForScripts(ScriptingObjectToNativeOrRaise<GameObject>(self), systemType));
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr systemType)
{
    return FirstComponent(ScriptingObjectToNativeOrRaise<GameObject>(self), systemType);
}

ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr systemType, int32_t includeInactive)
{
    ComponentQuery query;
    query.gameObject = &ScriptingObjectToNativeOrRaise<GameObject>(self);
    query.type = systemType;
    query.recursive = true;
    query.firstOnly = true;
    query.includeInactive = includeInactive != 0;
    query.typedResult = true;
    return Scripting::QueryComponents(query);
}

ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr systemType)
{
    ComponentQuery query;
    query.gameObject = &ScriptingObjectToNativeOrRaise<GameObject>(self);
    query.type = systemType;
    query.recursive = true;
    query.firstOnly = true;
    query.direction = 1;
    query.typedResult = true;
    return Scripting::QueryComponents(query);
}

// The reverse flag walks up through the parents.
ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr systemType, int32_t useSearchTypeAsArrayReturnType, int32_t recursive,
    int32_t includeInactive, int32_t reverse, ScriptingObjectPtr resultList)
{
    ComponentQuery query;
    query.gameObject = &ScriptingObjectToNativeOrRaise<GameObject>(self);
    query.type = systemType;
    query.recursive = recursive != 0;
    query.includeInactive = includeInactive != 0;
    query.direction = reverse != 0 ? 1 : 0;
    query.typedResult = useSearchTypeAsArrayReturnType != 0;
    query.resultList = resultList;
    return Scripting::QueryComponents(query);
}

int32_t GameObject_get_isStatic(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<GameObject>(self);
    return 0;
}

void GameObject_set_isStatic(ScriptingObjectPtr self, int32_t)
{
    ScriptingObjectToNativeOrRaise<GameObject>(self);
}

void Component_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = GameObjectOfComponent(self);
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(methodName));
    Scripting::SendMessageUpwards(gameObject, name.c_str(), value);
}

ScriptingObjectPtr GameObject_Find(ScriptingStringPtr path)
{
    const EngineString text = ScriptingStringToCoreString(Scripting::Required(path));
    return Scripting::ScriptingWrapperFor(GameObject::FindByPath(text.c_str()));
}

void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(methodName));
    Scripting::SendMessage(gameObject, name.c_str(), value);
}

void GameObject_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(methodName));
    Scripting::SendMessageUpwards(gameObject, name.c_str(), value);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(methodName));
    Scripting::BroadcastMessage(gameObject, name.c_str(), value);
}

ScriptingStringPtr GameObject_get_tag(ScriptingObjectPtr self)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    TagManager* tags = GetTagManagerPtr();
    const EngineString name = tags != nullptr ? tags->TagNumberToName(gameObject.GetTag()) : EngineString();
    if (name.empty())
        Scripting::RaiseZizavException("GameObject has undefined tag!");
    return scripting_string_new_len(name.c_str(), static_cast<int32_t>(name.size()));
}

void GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString name = ScriptingStringToCoreString(tag);
    const int number = StringToTagOrLog(name.c_str(), &gameObject);
    if (number != -1)
        gameObject.SetTag(static_cast<uint32_t>(number));
}

int32_t GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString name = ScriptingStringToCoreString(tag);
    const int number = StringToTagOrLog(name.c_str(), &gameObject);
    return number != -1 && static_cast<uint32_t>(number) == gameObject.GetTag() ? 1 : 0;
}

// Refusals raise here, where the logged form only reports them.
uint32_t StringToTagOrRaise(ScriptingStringPtr tag)
{
    const EngineString name = ScriptingStringToCoreString(tag);
    if (name.empty())
        Scripting::RaiseArgumentException("Tag: tag name is null or empty.");
    TagManager* tags = GetTagManagerPtr();
    const int number = tags != nullptr ? tags->TagNameToNumber(name.c_str()) : -1;
    if (number < 0)
        Scripting::RaiseZizavException("Tag: %s is not defined.", name.c_str());
    return static_cast<uint32_t>(number);
}

ScriptingObjectPtr GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    return Scripting::ScriptingWrapperFor(FindGameObjectWithTag(StringToTagOrRaise(tag)));
}

ScriptingArrayPtr GameObject_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    dynamic_array<GameObject*> found;
    FindGameObjectsWithTag(StringToTagOrRaise(tag), found);
    ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", "GameObject");
    ScriptingArrayPtr result = scripting_array_new(klass, static_cast<int32_t>(sizeof(ScriptingObjectPtr)), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(result, i, Scripting::ScriptingWrapperFor(found[i]));
    return result;
}

void Component_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& gameObject = GameObjectOfComponent(self);
    const EngineString name = ScriptingStringToCoreString(Scripting::Required(methodName));
    Scripting::SendMessage(gameObject, name.c_str(), value);
}

ScriptingObjectPtr Component_get_transform(ScriptingObjectPtr self)
{
    return TransformWrapperOf(GameObjectOfComponent(self));
}

ScriptingObjectPtr Component_get_gameObject(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<Zizav::Component>(self).GetGameObjectPtr());
}

// The typed query's result goes into the caller's slot, the word before the pointer given; the
// slot holds null when the query raises.
void StoreFastPathResult(void* pastSlot, ScriptingObjectPtr result)
{
    std::memcpy(static_cast<uint8_t*>(Scripting::Required(pastSlot)) - sizeof(result), &result, sizeof(result));
}

void GameObject_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr systemType, void* pastSlot)
{
    GameObject* gameObject = Scripting::OptionalOf<GameObject>(self);
    StoreFastPathResult(pastSlot, nullptr);
    if (gameObject == nullptr)
        Scripting::RaiseNullExceptionForObject(self);
    StoreFastPathResult(pastSlot, Scripting::GetComponentFastPath(*gameObject, systemType));
}

void Component_GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr systemType, void* pastSlot)
{
    Zizav::Component* component = Scripting::OptionalOf<Zizav::Component>(self);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    StoreFastPathResult(pastSlot, nullptr);
    if (gameObject == nullptr)
        Scripting::RaiseNullExceptionForObject(self);
    StoreFastPathResult(pastSlot, Scripting::GetComponentFastPath(*gameObject, systemType));
}

ScriptingObjectPtr GameObject_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& gameObject = ScriptingObjectToNativeOrRaise<GameObject>(self);
    const EngineString text = ScriptingStringToCoreString(name);
    return Scripting::GetComponentByName(gameObject, text.c_str());
}

ScriptingObjectPtr Component_GetComponent(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& gameObject = GameObjectOfComponent(self);
    const EngineString text = ScriptingStringToCoreString(name);
    return Scripting::GetComponentByName(gameObject, text.c_str());
}

// Fills the script's list with every component of the component's own game object.
void Component_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr systemType, ScriptingObjectPtr resultList)
{
    ComponentQuery query;
    query.gameObject = &GameObjectOfComponent(self);
    query.type = systemType;
    query.includeInactive = true;
    query.resultList = resultList;
    Scripting::QueryComponents(query);
}

int32_t Behaviour_get_enabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Behaviour>(self).GetEnabled() ? 1 : 0;
}

void Behaviour_set_enabled(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeOrRaise<Behaviour>(self).SetEnabled(value != 0);
}

int32_t Behaviour_get_isActiveAndEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Behaviour>(self).IsAddedToManager() ? 1 : 0;
}

void RegisterBehaviourCalls()
{
    scripting_add_internal_call("ZizavEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Behaviour_get_enabled));
    scripting_add_internal_call("ZizavEngine.Behaviour::set_enabled", reinterpret_cast<const void*>(&Behaviour_set_enabled));
    scripting_add_internal_call("ZizavEngine.Behaviour::get_isActiveAndEnabled", reinterpret_cast<const void*>(&Behaviour_get_isActiveAndEnabled));
}

void RegisterComponentCalls()
{
    scripting_add_internal_call("ZizavEngine.Component::get_transform", reinterpret_cast<const void*>(&Component_get_transform));
    scripting_add_internal_call("ZizavEngine.Component::get_gameObject", reinterpret_cast<const void*>(&Component_get_gameObject));
    scripting_add_internal_call("ZizavEngine.Component::GetComponent", reinterpret_cast<const void*>(&Component_GetComponent));
    scripting_add_internal_call("ZizavEngine.Component::GetComponentFastPath", reinterpret_cast<const void*>(&Component_GetComponentFastPath));
    scripting_add_internal_call("ZizavEngine.Component::GetComponentsForListInternal", reinterpret_cast<const void*>(&Component_GetComponentsForListInternal));
    scripting_add_internal_call("ZizavEngine.Component::SendMessage", reinterpret_cast<const void*>(&Component_SendMessage));
    scripting_add_internal_call("ZizavEngine.Component::SendMessageUpwards", reinterpret_cast<const void*>(&Component_SendMessageUpwards));
}
}

void RegisterGameObjectInternalCalls()
{
    RegisterBehaviourCalls();
    RegisterComponentCalls();
    scripting_add_internal_call("ZizavEngine.GameObject::Internal_CreateGameObject", reinterpret_cast<const void*>(&GameObject_Internal_CreateGameObject));
    scripting_add_internal_call("ZizavEngine.GameObject::get_transform", reinterpret_cast<const void*>(&GameObject_get_transform));
    scripting_add_internal_call("ZizavEngine.GameObject::get_layer", reinterpret_cast<const void*>(&GameObject_get_layer));
    scripting_add_internal_call("ZizavEngine.GameObject::set_layer", reinterpret_cast<const void*>(&GameObject_set_layer));
    scripting_add_internal_call("ZizavEngine.GameObject::SetActive", reinterpret_cast<const void*>(&GameObject_SetActive));
    scripting_add_internal_call("ZizavEngine.GameObject::get_activeSelf", reinterpret_cast<const void*>(&GameObject_get_activeSelf));
    scripting_add_internal_call("ZizavEngine.GameObject::get_activeInHierarchy", reinterpret_cast<const void*>(&GameObject_get_activeInHierarchy));
    scripting_add_internal_call("ZizavEngine.GameObject::Internal_AddComponentWithType", reinterpret_cast<const void*>(&GameObject_Internal_AddComponentWithType));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponent", reinterpret_cast<const void*>(&GameObject_GetComponent));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponentByName", reinterpret_cast<const void*>(&GameObject_GetComponentByName));
    scripting_add_internal_call("ZizavEngine.GameObject::Find", reinterpret_cast<const void*>(&GameObject_Find));
    scripting_add_internal_call("ZizavEngine.GameObject::SendMessage", reinterpret_cast<const void*>(&GameObject_SendMessage));
    scripting_add_internal_call("ZizavEngine.GameObject::SendMessageUpwards", reinterpret_cast<const void*>(&GameObject_SendMessageUpwards));
    scripting_add_internal_call("ZizavEngine.GameObject::BroadcastMessage", reinterpret_cast<const void*>(&GameObject_BroadcastMessage));
    scripting_add_internal_call("ZizavEngine.GameObject::get_tag", reinterpret_cast<const void*>(&GameObject_get_tag));
    scripting_add_internal_call("ZizavEngine.GameObject::set_tag", reinterpret_cast<const void*>(&GameObject_set_tag));
    scripting_add_internal_call("ZizavEngine.GameObject::CompareTag", reinterpret_cast<const void*>(&GameObject_CompareTag));
    scripting_add_internal_call("ZizavEngine.GameObject::FindGameObjectWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectWithTag));
    scripting_add_internal_call("ZizavEngine.GameObject::FindGameObjectsWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectsWithTag));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponentInChildren", reinterpret_cast<const void*>(&GameObject_GetComponentInChildren));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponentInParent", reinterpret_cast<const void*>(&GameObject_GetComponentInParent));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponentFastPath", reinterpret_cast<const void*>(&GameObject_GetComponentFastPath));
    scripting_add_internal_call("ZizavEngine.GameObject::GetComponentsInternal", reinterpret_cast<const void*>(&GameObject_GetComponentsInternal));
    scripting_add_internal_call("ZizavEngine.GameObject::get_isStatic", reinterpret_cast<const void*>(&GameObject_get_isStatic));
    scripting_add_internal_call("ZizavEngine.GameObject::set_isStatic", reinterpret_cast<const void*>(&GameObject_set_isStatic));
}
