#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Transform/Transform.h"

#include <cstdarg>
#include <cstring>

namespace
{
AddComponentRulesHook s_AddComponentRules = nullptr;
AddScriptComponentByNameHook s_AddScriptComponentByName = nullptr;

void SetError(EngineString* error, const EngineString& message)
{
    if (error != nullptr)
        *error = message;
}

Zizav::Component* ProduceComponent(const RuntimeTypeInfo* type)
{
    Object* object = Object::CreateFromType(TypeOf<Zizav::Component>(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    return static_cast<Zizav::Component*>(object);
}

void AddComponentsByNameV(GameObject& gameObject, const char* firstName, va_list names)
{
    for (const char* name = firstName; name != nullptr; name = va_arg(names, const char*))
    {
        EngineString error;
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            LogString(error.c_str(), 0, "", __LINE__, kLogModeError, gameObject.GetInstanceID(), 0, 0);
    }
}

GameObject& MakeGameObject(const char* name, bool setHideFlags, uint32_t hideFlags, bool activate, const char* firstName, va_list names)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::CreateFromType(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->OnLoaded(4);
    if (activate)
        gameObject->Activate();
    AddComponentsByNameV(*gameObject, firstName, names);
    return *gameObject;
}

// Depth first, parents before children; a game object being activated or deactivated is
// skipped with its subtree.
void MarkForDestruction(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        LogString("Cannot destroy GameObject while it is being activated or deactivated.", 0, "", __LINE__, kLogModeError, gameObject.GetInstanceID(), 0, 0);
        return;
    }
    gameObject.PrepareForDestruction();
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                MarkForDestruction(*child);
}

// Children before their game object; the components of each in list order, then it.
void DeleteHierarchy(GameObject& gameObject)
{
    if (gameObject.IsActivating())
        return;
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                DeleteHierarchy(*child);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        DestroySingleObject(&gameObject.GetComponentAtIndex(i));
    DestroySingleObject(&gameObject);
}
}

Zizav::Component* AddComponentUnchecked(GameObject& gameObject, const RuntimeTypeInfo* type)
{
    Zizav::Component* component = ProduceComponent(type);
    if (component == nullptr)
        return nullptr;
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetOnAdd();
    component->OnLoaded(4);
    return component;
}

Zizav::Component* CreateComponent(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error)
{
    if (type == nullptr)
        return nullptr;
    if (type == TypeOf<Transform>() && gameObject.FindComponentOfExactType(TypeOf<Transform>()) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", "Transform"));
        return nullptr;
    }
    Zizav::Component* component = ProduceComponent(type);
    if (component == nullptr)
    {
        SetError(error, Format("Failure to create component of type '%s' (0x%08X)", type->className, static_cast<unsigned>(type->classID)));
        return nullptr;
    }
    if (type->IsDerivedFrom(TypeOf<Transform>()))
    {
        Transform* transform = static_cast<Transform*>(component);
        if (gameObject.QueryTransform() != nullptr)
        {
            gameObject.ReplaceTransform(transform);
            transform->ResetAfterTransformReplace();
        }
        else
        {
            gameObject.AddComponentAtFront(transform);
            transform->Reset();
            transform->ResetOnAdd();
        }
    }
    else
    {
        gameObject.AddComponentInternal(component);
        component->Reset();
        component->ResetOnAdd();
    }
    MessageData data;
    data.SetData(static_cast<Object*>(component), TypeOf<Zizav::Component>());
    gameObject.SendMessage(kOnDidAddComponent, data);
    component->OnLoaded(4);
    return component;
}

void SetAddComponentRulesHook(AddComponentRulesHook hook)
{
    s_AddComponentRules = hook;
}

void SetAddScriptComponentByNameHook(AddScriptComponentByNameHook hook)
{
    s_AddScriptComponentByName = hook;
}

Zizav::Component* AddComponent(GameObject& gameObject, const RuntimeTypeInfo* type, EngineString* error)
{
    if (s_AddComponentRules != nullptr)
        return s_AddComponentRules(gameObject, type, error);
    if (gameObject.IsBeingDestroyed())
    {
        SetError(error, EngineString("Can't add component to object that is being destroyed."));
        return nullptr;
    }
    if (type == nullptr)
        return nullptr;
    if (!type->IsDerivedFrom(TypeOf<Zizav::Component>()))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", type->className));
        return nullptr;
    }
    if (type->isAbstract)
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                            type->className, type->className));
        return nullptr;
    }
    return CreateComponent(gameObject, type, error);
}

Zizav::Component* AddComponentByName(GameObject& gameObject, const char* className, EngineString* error)
{
    static const char kPrefix[] = "ZizavEngine.";
    if (strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const RuntimeTypeInfo* type = FindRuntimeTypeByName(className);
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Zizav::Component>()))
        return AddComponent(gameObject, type, error);
    if (type == nullptr && s_AddScriptComponentByName != nullptr)
    {
        bool found = false;
        Zizav::Component* component = s_AddScriptComponentByName(gameObject, className, found, error);
        if (found)
            return component;
    }
    if (type != nullptr)
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
    else
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", className));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    AddComponentsByNameV(gameObject, firstName, names);
    va_end(names);
}

GameObject& CreateGameObjectWithComponents(const char* name, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    GameObject& gameObject = MakeGameObject(name, false, 0, true, firstName, names);
    va_end(names);
    return gameObject;
}

GameObject& CreateGameObject(const char* name, int activate, uint32_t hideFlags, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    GameObject& gameObject = MakeGameObject(name, true, hideFlags, activate == 1, firstName, names);
    va_end(names);
    return gameObject;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(2);
    MarkForDestruction(gameObject);
    if (Transform* transform = gameObject.QueryTransform())
        transform->RemoveFromParentForDestroy(true);
    DeleteHierarchy(gameObject);
}
