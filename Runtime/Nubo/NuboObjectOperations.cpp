/*
 * Carries out what scripts ask of engine objects: wrapping them, sending them messages,
 * destroying, unloading, creating and finding them. Script classes and engine types are matched by
 * class name, upwards through the base types, and ScriptingWrapperFor turns the objects found into
 * what a script receives. Script code can run inside many of these calls and destroy the very
 * object being worked on, so functions keep the instance ID and look it up again before going on.
 * Failures are mostly reported through the log and a null or false result. A static entry at the
 * end ties a callback for unused script objects to runtime start and cleanup.
 */
#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>
#include <vector>

namespace Scripting
{
// Gives null for a null object, before the core script classes are known, and when no type in the
// object's chain has a script class.
ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // An object that already has a wrapper keeps it, so repeated calls compare equal by identity.
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    if (engineObject == nullptr)
        return nullptr;
    // Most engine classes' scripts are in the engine's namespace; the mixer assets' in its audio
    // one, the sprite atlas in its 2D one.
    for (const RuntimeTypeInfo* type = object->GetTypeFromBits(); type != nullptr && type != TypeOf<Object>(); type = type->base)
        for (const char* nameSpace : {"ZizavEngine", "ZizavEngine.Audio", "ZizavEngine.U2D"})
        {
            // The three namespaces are tried for one type before moving to its base, so the most
            // derived match wins and a type without a script class gets the wrapper of its nearest
            // base that has one. The subclass test rejects a class that merely shares the name.
            ScriptingClassPtr klass = FindClass("ZizavEngine.dll", nameSpace, type->className);
            if (klass != nullptr && scripting_class_is_subclass_of(klass, engineObject))
                return scripting_object_new_wrapper(klass, object);
        }
    return nullptr;
}

// Calls the method on each script component of this game object that has an instance and a method
// of that name. Returns true if at least one was called; an inactive game object receives nothing.
bool SendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // This only warns: the message is still delivered below.
    if ((GetExecutionRestrictions() & kDisableSendMessage) != 0)
        LogString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, "", 0, kLogModeWarning);
    // Taken before any script runs, because the game object may be gone afterwards and could not
    // be asked for its ID.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        // An exact type match, unlike the Is test used elsewhere here.
        if (component.GetRuntimeType() != TypeOf<NuboBehaviour>())
            continue;
        NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(component);
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindMethodCached(behaviour.GetScriptClass(), methodName);
        if (method == nullptr)
            continue;
        behaviour.CallMethodAndStartCoroutine(method, argument);
        received = true;
        // Compares addresses only and does not touch the game object, which the receiver may have
        // destroyed. Going on with the loop would read its component list. The result is true
        // since this receiver was called.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return true;
    }
    return received;
}

ScriptingObjectPtr InstanceIDToScriptObject(int32_t instanceID)
{
    // ID 0 stands for no object and is not looked up. For other IDs the lookup may load the
    // object, so this can cost more than a table search.
    return instanceID != 0 ? ScriptingWrapperFor(FindObjectOrLoad(instanceID)) : nullptr;
}

int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    // A wrapper without an engine object gives 0, the ID that InstanceIDToScriptObject turns back
    // into null.
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Sends to the game object first and then, depth first, to its children. The result is true if a
// receiver was found anywhere on the way.
bool BroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = SendMessage(gameObject, methodName, argument);
    // A receiver may have destroyed the game object, and its children with it.
    if (Object::IDToPointer(gameObjectID) != &gameObject)
        return received;
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr)
        return received;
    // Receivers may destroy later siblings: the children are taken by ID first.
    std::vector<int32_t> children;
    for (int i = 0; i < transform->GetChildCount(); ++i)
        children.push_back(transform->GetChild(i).GetGameObject().GetInstanceID());
    for (int32_t child : children)
    {
        Object* object = Object::IDToPointer(child);
        // The ID may no longer resolve after an earlier sibling's message, and such a child is
        // skipped. The recursive call stands left of the || so that it runs even when a receiver
        // was already found.
        if (object != nullptr && object->Is<GameObject>())
            received = BroadcastMessage(static_cast<GameObject&>(*object), methodName, argument) || received;
    }
    return received;
}

// Sends to the game object and then to each ancestor up to the root. If the first message destroys
// the game object, the climb does not start, as its transform can no longer be read.
bool SendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const int32_t start = gameObject.GetInstanceID();
    bool received = SendMessage(gameObject, methodName, argument);
    Object* object = Object::IDToPointer(start);
    Transform* transform = object != nullptr ? gameObject.QueryTransform() : nullptr;
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;)
    {
        // The parent's ID is kept across the message for the same reason. The next parent is read
        // only afterwards, so a receiver that moves its transform changes the path, and one that
        // destroys it ends the climb.
        const int32_t parentID = parent->GetInstanceID();
        if (GameObject* parentObject = parent->GetGameObjectPtr())
            received = SendMessage(*parentObject, methodName, argument) || received;
        Object* still = Object::IDToPointer(parentID);
        parent = still != nullptr ? static_cast<Transform*>(still)->GetParent() : nullptr;
    }
    return received;
}

namespace
{
// The count is read again on each pass, since disabling a component can run script code that
// changes the list.
void DisableBehaviours(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<Behaviour>())
            component.SetEnabled(false);
    }
}
}

// Outside play mode this logs an error and destroys nothing. A delay of zero or less disables the
// behaviours at once, while the destruction itself still goes through the delayed path; with a
// delay of 2 seconds they stay enabled until then.
void DestroyObjectFromScript(int32_t instanceID, float delay)
{
    if (!IsPlaying())
    {
        LogString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to destroy something in edit mode. Since this "
                  "will destroy objects permanently.",
            0, "", 0, kLogModeError);
        return;
    }
    Object* object = FindObjectOrLoad(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->Is<Behaviour>())
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is<GameObject>())
        {
            GameObject& gameObject = static_cast<GameObject&>(*object);
            DisableBehaviours(gameObject);
            // Only the direct children are disabled here, not their own children.
            if (Transform* transform = gameObject.QueryTransform())
                for (int i = 0; i < transform->GetChildCount(); ++i)
                    DisableBehaviours(transform->GetChild(i).GetGameObject());
        }
    }
    // Disabling can run scripts that destroy the object, so the pointer is used again only if the
    // ID still leads to it.
    if (Object::IDToPointer(instanceID) != object || !CanDestroyObjectNow(object))
        return;
    // Without a delayed call manager there is nothing to schedule with, and the request is
    // dropped.
    if (GetDelayedCallManagerPtr() != nullptr)
        DestroyObjectDelayed(object, delay);
}

// Unlike DestroyObjectFromScript this has no play mode check. A null object, or one that may not
// be destroyed now, is ignored without a message.
void DestroyObjectImmediateFromScript(Object* object)
{
    if (object != nullptr && CanDestroyObjectNow(object))
        DestroyObjectImmediate(object, false);
}

// Unloads one persistent object. Objects that are not persistent, game objects, asset bundles and
// components other than script data are refused with an error that names the object by its ID.
void UnloadAssetFromScript(Object* object)
{
    if (object == nullptr)
        return;
    if (!object->IsPersistent())
    {
        LogString("UnloadAsset can only be used on assets;", 0, "", 0, kLogModeError, object->GetInstanceID());
        return;
    }
    // May be null when no such type is registered; the bundle test below is then left out.
    const RuntimeTypeInfo* bundleType = FindRuntimeTypeByName("AssetBundle");
    NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(object);
    // Script data objects (script types 1 and 2) are assets; every other component is not.
    const bool scriptData = behaviour != nullptr && (behaviour->GetScriptType() == 1 || behaviour->GetScriptType() == 2);
    // Script data objects share their engine class with script components, so the cast alone would
    // refuse them too.
    const bool component = dynamic_cast<Zizav::Component*>(object) != nullptr && !scriptData;
    if (dynamic_cast<GameObject*>(object) != nullptr || (bundleType != nullptr && object->IsDerivedFromType(bundleType)) || component)
    {
        LogString("UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or RurirIraziza", 0, "", 0, kLogModeError,
            object->GetInstanceID());
        return;
    }
    // Has to come before the deletion, while the script instance can still be told.
    if (behaviour != nullptr)
        behaviour->DisableBeforeUnload();
    DeleteObjectLocked(object);
}

// Gives an engine object to a wrapper that has none yet. A null wrapper, or one that already has
// its engine object, is left alone, so a second call does nothing.
void CreateScriptableObjectForWrapper(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr || GetCachedPtrFromScriptingWrapper(wrapper) != nullptr)
        return;
    ScriptingClassPtr klass = scripting_object_get_class(wrapper);
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    // The message does not stop the creation. A class Door in namespace Game reads "Game.Door must
    // be instantiated ... instead of new Door"; without a namespace the dot is left out.
    LogString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", nameSpace, nameSpace[0] != '\0' ? "." : "", name, name)
                  .c_str(),
        0, "", 0, 0x200);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    // The existing wrapper is passed along, whereas CreateScriptableObjectFromType passes null
    // here. The script must be set before the object is woken.
    behaviour->SetScriptFromClass(klass, wrapper);
    ResetAndWake(*behaviour, true);
}

// The engine object is created first and its script kind checked afterwards, because the kind is
// known only once the class is assigned. Returns null for a null or unknown type and for a class
// of the wrong kind.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool callAwake)
{
    ScriptingClassPtr klass = systemType != nullptr ? scripting_class_from_system_type(systemType) : nullptr;
    if (klass == nullptr)
        return nullptr;
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    behaviour->SetScriptFromClass(klass, nullptr);
    if (behaviour->GetScriptType() != kScriptKindScriptableObject)
    {
        // The class's refused script asset was reported by the assignment already.
        NuboScript* script = FindNuboScriptForClass(klass);
        // A negative script type marks the refused asset, and a second message for the same class
        // is then held back.
        const bool reported = script != nullptr && script->GetScriptType() < 0;
        if (!reported && behaviour->GetScriptType() == kScriptKindAbstract)
            LogString(Format("Can not create instance of abstract class '%s'.", scripting_class_get_name(klass)).c_str(), 0, "", 0, kLogModeError);
        else if (!reported)
            LogString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", scripting_class_get_name(klass)).c_str(), 0, "", 0,
                kLogModeError);
        // The half-made object would otherwise stay behind without a usable script.
        DestroySingleObject(behaviour);
        return nullptr;
    }
    ResetAndWake(*behaviour, callAwake);
    return behaviour->GetInstance();
}
}

namespace Scripting
{
// Climbs from the script class to the first ancestor whose name belongs to a fitting engine type.
// A script component class with no engine type of its own name thus ends at NuboBehaviour. Null
// means the class is null, does not derive from the engine's Object, or has no match on the way.
const RuntimeTypeInfo* FindEngineTypeForScriptClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Counts a class as deriving from itself, and gives false when the base class is not loaded.
    auto derives = [](ScriptingClassPtr c, ScriptingClassPtr base) { return base != nullptr && (c == base || scripting_class_is_subclass_of(c, base)); };
    if (klass == nullptr || !derives(klass, core.object))
        return nullptr;
    for (ScriptingClassPtr c = klass; c != nullptr && derives(c, core.object); c = scripting_class_get_parent(c))
    {
        const char* name = scripting_class_get_name(c);
        // Script data objects are NuboBehaviour objects on the engine side, so this class is
        // looked up under that name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(scripting_class_get_namespace(c), "ZizavEngine") == 0)
            name = "NuboBehaviour";
        const RuntimeTypeInfo* type = FindRuntimeTypeByName(name, 0);
        // Only object types have objects to find.
        if (type == nullptr || !type->IsDerivedFrom(TypeOf<Object>()))
            continue;
        // A script class stands for a script component exactly when the engine type is one.
        const bool scriptClass = derives(c, core.nuboBehaviour) || derives(c, core.scriptableObject);
        // Guards against shared names: a script component class named like a built-in component
        // type finds that type, but one side is a script component and the other is not, so the
        // climb goes on to the parent.
        if (scriptClass == type->IsDerivedFrom(TypeOf<NuboBehaviour>()))
            return type;
    }
    return nullptr;
}
}

namespace
{
void LogQueryError(const EngineString& message)
{
    // The line number logged is that of this call, whichever query reported the error.
    LogString(message.c_str(), 0, "", __LINE__, kLogModeError);
}

// Decides which objects a type query may return. Persistent objects and those with hide flag bit 4
// are left out, and game objects and components must be active in the hierarchy.
bool IsActiveSceneObject(Object& object)
{
    if ((object.GetHideFlags() & 4) != 0 || object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    // Must come before the component test: a script data object would be judged there by a game
    // object it does not need.
    if (object.Is<NuboBehaviour>() && static_cast<NuboBehaviour&>(object).GetScriptType() == kScriptKindScriptableObject)
        return true;
    if (object.Is<Zizav::Component>())
    {
        GameObject* gameObject = static_cast<Zizav::Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActiveInHierarchy();
    }
    return true;
}

ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectPtr systemType)
{
    return Scripting::FindObjectsOfType(systemType);
}
}

namespace
{
// Namespace, a dot and the class name; the class name alone outside any namespace.
EngineString FullClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    EngineString full = nameSpace != nullptr && nameSpace[0] != '\0' ? EngineString(nameSpace) + "." : EngineString();
    return full + scripting_class_get_name(klass);
}
}

namespace Scripting
{
// An invalid type gives null and a logged error, while a valid type with no matching objects gives
// an empty array.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = systemType != nullptr ? scripting_class_from_system_type(systemType) : nullptr;
    if (klass == nullptr)
    {
        LogQueryError("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const RuntimeTypeInfo* type = Scripting::FindEngineTypeForScriptClass(klass);
    if (type == nullptr)
    {
        LogQueryError(EngineString("FindAllObjectsOfType: The type has to be derived from ZizavEngine.Object. Type is ") + scripting_class_get_name(klass));
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    // The engine type can be wider than the class asked for: a query for one script class collects
    // all NuboBehaviour objects, and the subclass test below narrows them down.
    Object::FindObjectsOfType(type, objects, true);
    // The wrappers are made first: a managed array holds them while the collector may run.
    ScriptingArrayPtr all = scripting_array_new(klass, sizeof(ScriptingObjectPtr), objects.size());
    size_t kept = 0;
    for (Object* object : objects)
    {
        if (!IsActiveSceneObject(*object))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            scripting_array_set_ref(all, kept++, wrapper);
    }
    // The first array is sized for all candidates and filled only up to kept. With 5 candidates
    // and 3 that pass, it has 2 unused places at the end, so the 3 are copied into an array of
    // exactly that length.
    ScriptingArrayPtr result = scripting_array_new(klass, sizeof(ScriptingObjectPtr), kept);
    for (size_t i = 0; i < kept; ++i)
        scripting_array_set_ref(result, i, scripting_array_get_ref(all, i));
    return result;
}

// Tries the name as an engine component type first and then as a script class. A name that is an
// engine component type is settled there: if the game object has no such component the result is
// null, and scripts of that name are not searched.
ScriptingObjectPtr GetComponentByName(GameObject& gameObject, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const RuntimeTypeInfo* type = FindRuntimeTypeByName(name, 0);
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Zizav::Component>()))
        return ScriptingWrapperFor(gameObject.FindComponentOfType(type));
    // The script class of that name: a script asset's of the build, else the class of a script
    // component of the game object.
    NuboScript* script = FindNuboScriptByName(name);
    ScriptingClassPtr klass = script != nullptr ? script->GetScriptClass() : nullptr;
    const bool fromScripts = klass != nullptr;
    // Runs only when no script asset supplied the class, and stops at the first component that
    // matches. Both "Game.Door" and "Door" find the class Door in namespace Game.
    for (int i = 0; i < gameObject.GetComponentCount() && !fromScripts && klass == nullptr && name[0] != '\0'; ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.Is<NuboBehaviour>())
            continue;
        ScriptingClassPtr candidate = static_cast<NuboBehaviour&>(component).GetScriptClass();
        // The game's classes sit in a namespace here, and its data names them by class name.
        if (candidate != nullptr && (FullClassName(candidate) == name || std::strcmp(scripting_class_get_name(candidate), name) == 0))
            klass = candidate;
    }
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.Is<NuboBehaviour>())
            continue;
        ScriptingObjectPtr instance = static_cast<NuboBehaviour&>(component).GetInstance();
        // A component whose class derives from the named one also counts, and the first in
        // component order is returned.
        if (instance != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(instance), klass))
            return instance;
    }
    return nullptr;
}
}

// The name has to match the script side's declaration, and the function's parameters and result
// must keep fitting it, since the cast to a plain pointer drops type checking.
void RegisterObjectQueryInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Object::FindObjectsOfType", reinterpret_cast<const void*>(&Object_FindObjectsOfType));
}

namespace
{
// A script data object that the unused-asset collection unloads hears OnDisable first, as one
// that a script unloads does.
void DisableUnusedScriptComponent(Object& object)
{
    // Objects that are not script components pass through untouched.
    if (NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&object))
        behaviour->DisableBeforeUnload();
}

void InstallUnloadCallback(void*)
{
    GlobalCallbacks::Get().unloadingUnusedScriptComponent.Register(&DisableUnusedScriptComponent, nullptr, nullptr);
}

void RemoveUnloadCallback(void*)
{
    GlobalCallbacks::Get().unloadingUnusedScriptComponent.Unregister(reinterpret_cast<void*>(&DisableUnusedScriptComponent), nullptr);
}

// Building this static hands both functions to the runtime's start and cleanup, so nothing in this
// file calls them directly. The two must keep naming the same callback, or cleanup would leave it
// registered.
RegisterRuntimeInitializeAndCleanup s_UnloadCallbackEntry(&InstallUnloadCallback, &RemoveUnloadCallback, 0);
} // namespace
