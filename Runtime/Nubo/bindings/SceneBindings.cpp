#include "Runtime/Nubo/bindings/SceneBindings.h"

#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingServices.h"

#include <cstring>

// Scenes cross to scripts as their 32-bit handles; asynchronous operations as script objects
// whose first field holds the engine operation, of which the script object owns one reference.
namespace
{
AsyncOperation*& NativeOperationField(ScriptingObjectPtr wrapper)
{
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(wrapper) + plat::do2rur::layout::kFirstFieldOffset);
}

AsyncOperation* NativeOperationOfWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? NativeOperationField(wrapper) : nullptr;
}

ScriptingStringPtr Scene_GetNameInternal(int32_t sceneHandle)
{
    RuntimeScene* scene = GetSceneManager().GetSceneByHandle(sceneHandle);
    if (scene == nullptr)
        return nullptr;
    const EngineString& name = scene->GetName();
    return scripting_string_new_len(name.c_str(), static_cast<int32_t>(name.size()));
}

void SceneManager_INTERNAL_CALL_GetActiveScene(void* handle)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    Scripting::ValueTo(handle, int32_t(scene != nullptr ? scene->GetHandle() : 0));
}

// Whether a load of the scene by name would start: it is in the build settings.
int32_t Application_CanStreamedLevelBeLoaded(ScriptingStringPtr levelName)
{
    const EngineString name = ScriptingStringToCoreString(levelName);
    EngineString path, levelFile, sharedAssetsFile;
    int index = -1;
    return !name.empty() && GetSceneManager().ResolveScene(name, -1, path, levelFile, sharedAssetsFile, index) ? 1 : 0;
}

ScriptingObjectPtr SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int32_t sceneBuildIndex, int32_t isAdditive, int32_t mustCompleteNextFrame)
{
    const EngineString name = ScriptingStringToCoreString(sceneName);
    const RuntimeSceneManager::LoadMode mode = isAdditive != 0 ? RuntimeSceneManager::kLoadAdditive : RuntimeSceneManager::kLoadSingle;
    LoadSceneOperation* operation = GetSceneManager().LoadScene(name, sceneBuildIndex, mode, mustCompleteNextFrame != 0);
    if (operation == nullptr)
        return nullptr;
    return Scripting::WrapAsyncOperation(operation);
}

int32_t AsyncOperation_get_isDone(ScriptingObjectPtr self)
{
    AsyncOperation* operation = NativeOperationOfWrapper(self);
    return operation != nullptr && operation->IsDone() ? 1 : 0;
}

float AsyncOperation_get_progress(ScriptingObjectPtr self)
{
    AsyncOperation* operation = NativeOperationOfWrapper(self);
    return operation != nullptr ? operation->GetProgress() : 0.0f;
}

int32_t AsyncOperation_get_priority(ScriptingObjectPtr self)
{
    AsyncOperation* operation = NativeOperationOfWrapper(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_set_priority(ScriptingObjectPtr self, int32_t priority)
{
    if (AsyncOperation* operation = NativeOperationOfWrapper(self))
        operation->SetPriority(priority);
}

int32_t AsyncOperation_get_allowSceneActivation(ScriptingObjectPtr self)
{
    AsyncOperation* operation = NativeOperationOfWrapper(self);
    return operation == nullptr || operation->GetAllowSceneActivation() ? 1 : 0;
}

void AsyncOperation_set_allowSceneActivation(ScriptingObjectPtr self, int32_t allow)
{
    if (AsyncOperation* operation = NativeOperationOfWrapper(self))
        operation->SetAllowSceneActivation(allow != 0);
}

// The address field is left as it is: the script side calls this once, as it goes away.
void AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    AsyncOperation* operation = NativeOperationOfWrapper(self);
    if (operation == nullptr)
        return;
    // The wrapper's reference goes once, however often this is called.
    NativeOperationField(self) = nullptr;
    operation->ReleaseScriptWrapper();
    operation->Release();
}

// The engine's scene events, handed to the scene manager's script methods by name.
ScriptingMethodPtr SceneManagerMethod(const char* name)
{
    return FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine.SceneManagement", "SceneManager", name);
}

void SendSceneLoaded(int32_t sceneHandle, int loadMode)
{
    static ScriptingMethodPtr method = nullptr;
    if (method == nullptr)
        method = SceneManagerMethod("Internal_SceneLoaded");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(sceneHandle);
    // The first scene arrives as a single load.
    call.AddEnum(loadMode == RuntimeSceneManager::kLoadAdditive ? 1 : 0);
    call.Invoke(nullptr);
}

void SendSceneUnloaded(int32_t sceneHandle)
{
    static ScriptingMethodPtr method = nullptr;
    if (method == nullptr)
        method = SceneManagerMethod("Internal_SceneUnloaded");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(sceneHandle);
    call.Invoke(nullptr);
}

void SendActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    static ScriptingMethodPtr method = nullptr;
    if (method == nullptr)
        method = SceneManagerMethod("Internal_ActiveSceneChanged");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddInt(previousHandle);
    call.AddInt(newHandle);
    call.Invoke(nullptr);
}

const InternalCall kSceneCalls[] = {
    {"ZizavEngine.SceneManagement.Scene::GetNameInternal", reinterpret_cast<const void*>(&Scene_GetNameInternal)},
    {"ZizavEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene", reinterpret_cast<const void*>(&SceneManager_INTERNAL_CALL_GetActiveScene)},
    {"ZizavEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal", reinterpret_cast<const void*>(&SceneManager_LoadSceneAsyncNameIndexInternal)},
    {"ZizavEngine.Application::CanStreamedLevelBeLoaded", reinterpret_cast<const void*>(&Application_CanStreamedLevelBeLoaded)},
    {"ZizavEngine.AsyncOperation::get_isDone", reinterpret_cast<const void*>(&AsyncOperation_get_isDone)},
    {"ZizavEngine.AsyncOperation::get_progress", reinterpret_cast<const void*>(&AsyncOperation_get_progress)},
    {"ZizavEngine.AsyncOperation::get_priority", reinterpret_cast<const void*>(&AsyncOperation_get_priority)},
    {"ZizavEngine.AsyncOperation::set_priority", reinterpret_cast<const void*>(&AsyncOperation_set_priority)},
    {"ZizavEngine.AsyncOperation::get_allowSceneActivation", reinterpret_cast<const void*>(&AsyncOperation_get_allowSceneActivation)},
    {"ZizavEngine.AsyncOperation::set_allowSceneActivation", reinterpret_cast<const void*>(&AsyncOperation_set_allowSceneActivation)},
    {"ZizavEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperation_InternalDestroy)},
};
}

namespace Scripting
{
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    if (klass == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    ScriptingObjectPtr wrapper = scripting_object_new(klass);
    NativeOperationField(wrapper) = operation;
    operation->SetScriptWrapper(wrapper);
    return wrapper;
}

AsyncOperation* NativeOperationOf(ScriptingObjectPtr wrapper)
{
    return NativeOperationOfWrapper(wrapper);
}
}

void RegisterSceneInternalCalls()
{
    AddInternalCalls(kSceneCalls);
    // Registered once for the process, whoever starts the scripts first.
    static const bool registered = RegisterSceneLoadedCallback(&SendSceneLoaded) && RegisterSceneUnloadedCallback(&SendSceneUnloaded) &&
                                   RegisterActiveSceneChangedCallback(&SendActiveSceneChanged);
    (void)registered;
}
