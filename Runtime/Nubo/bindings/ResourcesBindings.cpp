/*
 * Implements the script calls that find stored resources by path, fetch built-in ones by name and
 * unload assets. A load turns the script type into a class, walks the matching entries of the
 * resource manager, loads each object and keeps it if it, or a component on it, fits the class.
 * Both path loads also run one shared hook on their way out. Bad arguments raise script
 * exceptions, while a resource that isn't found gives null or an empty array.
 */
#include "Runtime/Nubo/bindings/ResourcesBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Nubo/ComponentQueries.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/bindings/SceneBindings.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cstring>

namespace
{
// The wrapper when it is of the wanted class (any class for null).
ScriptingObjectPtr WrapperOfClass(Object* object, ScriptingClassPtr wanted)
{
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
    // The wanted class itself passes this test as well as classes derived from it.
    if (wrapper == nullptr || (wanted != nullptr && !scripting_class_is_subclass_of(scripting_object_get_class(wrapper), wanted)))
        return nullptr;
    return wrapper;
}

// The object's wrapper when it is of the wanted class, else, for a game object (a stored prefab),
// its first component of the wanted type.
ScriptingObjectPtr WrapperOrComponentOfClass(Object* object, ScriptingClassPtr wanted, ScriptingObjectPtr systemType)
{
    // The object itself is tried first, so a request for a game object gives the game object and
    // not something attached to it.
    if (ScriptingObjectPtr wrapper = WrapperOfClass(object, wanted))
        return wrapper;
    GameObject* gameObject = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    // One component is enough, and inactive ones count too, so a prefab stored inactive can still
    // be matched.
    ComponentQuery query;
    query.gameObject = gameObject;
    query.type = systemType;
    query.firstOnly = true;
    query.includeInactive = true;
    query.typedResult = true;
    return Scripting::QueryComponents(query);
}

// The native class of the script class or of its nearest base that has one.
const RuntimeTypeInfo* EngineTypeOfScriptClass(ScriptingClassPtr klass)
{
    // Goes from the class up through its bases, so the most derived match wins. Names are compared
    // without their namespace.
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
        if (const RuntimeTypeInfo* type = FindRuntimeTypeByName(scripting_class_get_name(klass), 0))
            return type;
    return nullptr;
}
}

namespace
{
// One hook serves the whole process; null means the loads return without waiting.
ResourcesLoadWaitHook gLoadWaitHook = nullptr;

// Runs the wait hook however the load returns.
struct WaitBeforeReturn
{
    // Runs on an ordinary return and while an exception unwinds. The hook must let no exception
    // out, since a destructor is noexcept by default and the program would end.
    ~WaitBeforeReturn()
    {
        if (gLoadWaitHook != nullptr)
            gLoadWaitHook();
    }
};
}

void SetResourcesLoadWaitHook(ResourcesLoadWaitHook hook)
{
    // Replaces the hook set before, so a caller that means to put it back must read it first with
    // the getter.
    gLoadWaitHook = hook;
}

ResourcesLoadWaitHook GetResourcesLoadWaitHook()
{
    return gLoadWaitHook;
}

// Gives the first entry at exactly this path whose object fits the type. A null type raises before
// the wait guard exists, so the hook doesn't run for it.
ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        Scripting::RaiseNullException("(null)");
    // Declared ahead of the manager check, so the hook also runs when there is no manager. The
    // result is worked out before the hook is called.
    const WaitBeforeReturn wait;
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr wanted = scripting_class_from_system_type(systemType);
    // A null path reads as the empty one.
    EngineString text = ScriptingStringToCoreString(path);
    // "UI\A" is looked up as "UI/A"; the letter case is left to the manager's lookup.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const ResourceManager::Range range = manager->GetPathRange(text.c_str());
    // Several entries can share a path. One whose object doesn't fit is passed over and the search
    // goes on.
    for (const ResourceManager::Entry* entry = range.first; entry != range.second; ++entry)
    {
        const int32_t instanceID = entry->second.GetInstanceID();
        // What the object depends on is requested before the object itself is loaded.
        manager->PreloadDependencies(instanceID);
        if (ScriptingObjectPtr wrapper = WrapperOrComponentOfClass(FindObjectOrLoad(instanceID), wanted, systemType))
            return wrapper;
    }
    return nullptr;
}

namespace
{
// The entry's path (lower case) lies under the requested one (lower case): every path under
// the empty one, else the same path, one continuing with "/", or any when it ends with "/".
bool IsUnderPath(const EngineString& entry, const EngineString& requested)
{
    if (requested.empty())
        return true;
    // The length is compared first because an entry shorter than the request can't lie under it.
    if (entry.size() < requested.size() || std::strncmp(entry.c_str(), requested.c_str(), requested.size()) != 0)
        return false;
    // The equal-length test must stay first, since it guards the index that follows. For the
    // request "ui", "uiextra/c" has an "e" at index 2 and fails, while "ui/a" has a slash there
    // and passes.
    return entry.size() == requested.size() || entry[requested.size()] == '/' || requested[requested.size() - 1] == '/';
}
}

// Collects every fitting object under the folder in the order of the manager's entries. Without a
// manager the result is an empty array, not null.
ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    if (path == nullptr)
        Scripting::RaiseArgumentException("Input path is null.");
    if (systemType == nullptr)
        Scripting::RaiseNullException("(null)");
    const WaitBeforeReturn wait;
    ScriptingClassPtr wanted = scripting_class_from_system_type(systemType);
    // The request is lowered once here and each entry in the loop, which makes the comparison
    // independent of letter case.
    EngineString requested = ToLower(ScriptingStringToCoreString(path));
    for (char& c : requested)
        if (c == '\\')
            c = '/';
    // Holds instance ids, which are turned back into script objects when the result is filled. For
    // a component match the id is the component's, not its game object's.
    dynamic_array<int32_t> found(kMemTempAlloc);
    if (ResourceManager* manager = GetResourceManager())
    {
        const ResourceManager::Range all = manager->GetAllEntries();
        for (const ResourceManager::Entry* entry = all.first; entry != all.second; ++entry)
        {
            if (!IsUnderPath(ToLower(entry->first), requested))
                continue;
            const int32_t instanceID = entry->second.GetInstanceID();
            manager->PreloadDependencies(instanceID);
            if (ScriptingObjectPtr wrapper = WrapperOrComponentOfClass(FindObjectOrLoad(instanceID), wanted, systemType))
                found.push_back(Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
        }
    }
    // The length is known only now, which is why the array is made after the search. Its elements
    // are typed as the base object class whatever type was asked for.
    ScriptingArrayPtr result = scripting_array_new(GetCoreScriptingClasses().object, sizeof(void*), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(result, i, Scripting::InstanceIDToScriptObject(found[i]));
    return result;
}

// A null argument or a destroyed object does nothing.
void Resources_UnloadAsset(ScriptingObjectPtr assetToUnload)
{
    Scripting::UnloadAssetFromScript(assetToUnload != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(assetToUnload) : nullptr);
}

// Script references count: an asset a script still holds stays.
ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    // The work is only queued here, so the script gets an operation that isn't done yet.
    return Scripting::WrapAsyncOperation(UnloadUnusedAssetsOperation::Queue(true));
}

// Checks the type before the name, so a call with both missing reports the type. Unlike the path
// loads, it doesn't fall back to components and doesn't run the wait hook.
ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr path)
{
    if (systemType == nullptr)
        Scripting::RaiseNullException("(null)");
    const EngineString name = ScriptingStringToCoreString(path);
    if (name.empty())
        Scripting::RaiseArgumentException("Invalid path");
    ScriptingClassPtr wanted = scripting_class_from_system_type(systemType);
    // The lookup uses the nearest native class, which may be broader than the script class, so the
    // result is checked against the script class afterwards.
    Object* object = GetBuiltinResourceManager().GetResource(EngineTypeOfScriptClass(wanted), name.c_str());
    return WrapperOfClass(object, wanted);
}

void RegisterResourcesInternalCalls()
{
    // The casts drop the signatures, so each function must match its script declaration by hand.
    scripting_add_internal_call("ZizavEngine.Resources::Load", reinterpret_cast<const void*>(&Resources_Load));
    scripting_add_internal_call("ZizavEngine.Resources::LoadAll", reinterpret_cast<const void*>(&Resources_LoadAll));
    scripting_add_internal_call("ZizavEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(&Resources_GetBuiltinResource));
    scripting_add_internal_call("ZizavEngine.Resources::UnloadAsset", reinterpret_cast<const void*>(&Resources_UnloadAsset));
    scripting_add_internal_call("ZizavEngine.Resources::UnloadUnusedAssets", reinterpret_cast<const void*>(&Resources_UnloadUnusedAssets));
}
