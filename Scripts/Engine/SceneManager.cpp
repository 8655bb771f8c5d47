/*
 * Carries script calls about scenes and asynchronous operations to the engine, and brings the
 * engine's scene events back to script handlers. On the way out, a method binds an engine function
 * by its full signature text and calls it through icall, with bools travelling as 32-bit integers.
 * On the way in, the Internal_ methods pass the event's values to a static handler field, which is
 * null until a handler is set. An AsyncOperation returned by a scene load also holds completion
 * handlers and an engine operation that its finalizer releases. The registration function and the
 * definitions at the end tell the script runtime about these types.
 */
#include "Scripts/Engine/SceneManager.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/ZizavAction.h"

namespace ZizavEngine
{
// The engine answers with a 32-bit integer, and any nonzero value counts as true. The pointer type
// given to DO2RUR_ICALL has to agree with the engine function, because the compiler cannot check
// it against the signature text.
bool AsyncOperation::get_isDone()
{
    DO2RUR_ICALL(std::int32_t(*)(AsyncOperation*), "ZizavEngine.AsyncOperation::get_isDone()");
    return icall(this) != 0;
}

float AsyncOperation::get_progress()
{
    DO2RUR_ICALL(float (*)(AsyncOperation*), "ZizavEngine.AsyncOperation::get_progress()");
    return icall(this);
}

std::int32_t AsyncOperation::get_priority()
{
    DO2RUR_ICALL(std::int32_t(*)(AsyncOperation*), "ZizavEngine.AsyncOperation::get_priority()");
    return icall(this);
}

void AsyncOperation::set_priority(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(AsyncOperation*, std::int32_t), "ZizavEngine.AsyncOperation::set_priority(System.Int32)");
    icall(this, value);
}

bool AsyncOperation::get_allowSceneActivation()
{
    DO2RUR_ICALL(std::int32_t(*)(AsyncOperation*), "ZizavEngine.AsyncOperation::get_allowSceneActivation()");
    return icall(this) != 0;
}

void AsyncOperation::set_allowSceneActivation(bool value)
{
    DO2RUR_ICALL(void (*)(AsyncOperation*, std::int32_t), "ZizavEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)");
    icall(this, value ? 1 : 0);
}

void AsyncOperation::InvokeCompletionEvent()
{
    if (CompletionAction* callback = completeCallback)
    {
        callback->Invoke(this);
        // Clearing the field makes completion a one-time event: a second call finds null and does
        // nothing, and the operation no longer holds its handlers.
        completeCallback = nullptr;
    }
}

// Works like a try/finally block: the base finalizer runs whether or not InternalDestroy throws,
// and an exception from InternalDestroy then travels on to the caller.
void AsyncOperation::Finalize()
{
    try
    {
        InternalDestroy();
    }
    catch (...)
    {
        YieldInstruction::Finalize();
        throw;
    }
    YieldInstruction::Finalize();
}

void AsyncOperation::InternalDestroy()
{
    DO2RUR_ICALL(void (*)(AsyncOperation*), "ZizavEngine.AsyncOperation::InternalDestroy()");
    icall(this);
}
}

namespace ZizavEngine::Events
{
// In each name the number after the backtick is the count of type arguments, and the bracketed
// list gives them in the order of the C++ alias. A changed alias needs the same change here.
ZIZAV_DEFINE_GENERIC((SceneManagement::SceneManager::SceneLoadedAction), "ZizavEngine.Events", "ZizavAction`2[ZizavEngine.SceneManagement.Scene,ZizavEngine.SceneManagement.LoadSceneMode]")
ZIZAV_DEFINE_GENERIC((SceneManagement::SceneManager::SceneUnloadedAction), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.SceneManagement.Scene]")
ZIZAV_DEFINE_GENERIC((SceneManagement::SceneManager::ActiveSceneChangedAction), "ZizavEngine.Events", "ZizavAction`2[ZizavEngine.SceneManagement.Scene,ZizavEngine.SceneManagement.Scene]")
ZIZAV_DEFINE_GENERIC((AsyncOperation::CompletionAction), "ZizavEngine.Events", "ZizavAction`1[ZizavEngine.AsyncOperation]")

}

namespace ZizavEngine::SceneManagement
{
SceneManager::SceneLoadedAction* SceneManager::sceneLoaded = nullptr;

// CombineInto updates the static field itself, so the first handler added turns it from null into
// something Internal_SceneLoaded can invoke.
void SceneManager::add_sceneLoaded(SceneLoadedAction* value)
{
    Events::CombineInto(sceneLoaded, value);
}

void SceneManager::remove_sceneLoaded(SceneLoadedAction* value)
{
    Events::RemoveFrom(sceneLoaded, value);
}
SceneManager::SceneUnloadedAction* SceneManager::sceneUnloaded = nullptr;
SceneManager::ActiveSceneChangedAction* SceneManager::activeSceneChanged = nullptr;

bool Scene::Equals(System::Object* other) const
{
    // The order matters: null is ruled out before the class is read, and the class is checked
    // before unboxing, so the cast only meets a real Scene. A boxed integer 5 is therefore not
    // equal to a Scene with handle 5.
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    return static_cast<const Scene*>(do2rur_object_unbox(other))->handle == handle;
}

System::String* Scene::GetNameInternal(std::int32_t sceneHandle)
{
    DO2RUR_ICALL(System::String * (*)(std::int32_t), "ZizavEngine.SceneManagement.Scene::GetNameInternal(System.Int32)");
    return icall(sceneHandle);
}

Scene SceneManager::GetActiveScene()
{
    // The engine writes its answer through the pointer. Starting from zero means the handle reads
    // 0, no scene, if nothing is written.
    Scene scene {};
    INTERNAL_CALL_GetActiveScene(&scene);
    return scene;
}

void SceneManager::INTERNAL_CALL_GetActiveScene(Scene* value)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(ZizavEngine.SceneManagement.Scene&)");
    icall(value);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(System::String* sceneName, std::int32_t sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)
{
    DO2RUR_ICALL(AsyncOperation * (*)(System::String*, std::int32_t, std::int32_t, std::int32_t),
        "ZizavEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean)");
    // LoadSceneAsync(name, LoadSceneMode::Additive) arrives here with index -1 and reaches the
    // engine as (name, -1, 1, 0).
    return icall(sceneName, sceneBuildIndex, isAdditive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    // The local copy keeps the null test and the call on the same pointer, even if a handler
    // changes the static field while it runs.
    if (SceneLoadedAction* handlers = sceneLoaded)
        handlers->Invoke(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    if (SceneUnloadedAction* handlers = sceneUnloaded)
        handlers->Invoke(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
{
    if (ActiveSceneChangedAction* handlers = activeSceneChanged)
        handlers->Invoke(previousActiveScene, newActiveScene);
}

void RegisterSceneClasses(plat::do2rur::AssemblyBuilder& a)
{
    // These names and values are written out by hand and have to stay equal to the enumerators of
    // LoadSceneMode; a new mode needs an entry here too.
    a.Enum<LoadSceneMode>("ZizavEngine.SceneManagement", "LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
    a.Reg<Scene>().Reg<AsyncOperation>().Reg<AsyncOperation::CompletionAction>().Reg<AssetBundleCreateRequest>().Reg<AssetBundleRequest>();
    a.Reg<SceneManager::SceneLoadedAction>().Reg<SceneManager::SceneUnloadedAction>().Reg<SceneManager::ActiveSceneChangedAction>();
    a.Reg<SceneManager>();
}
}

// Finalizable: the finalizer gives back the engine operation the handle owns.
DO2RUR_DEFINE(ZizavEngine::AsyncOperation, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AsyncOperation", .finalizable())
DO2RUR_DEFINE(ZizavEngine::AssetBundleCreateRequest, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AssetBundleCreateRequest")
DO2RUR_DEFINE(ZizavEngine::AssetBundleRequest, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AssetBundleRequest")
DO2RUR_DEFINE(ZizavEngine::SceneManagement::Scene, "ZizavEngine.CoreModule.dll", "ZizavEngine.SceneManagement", "Scene")
DO2RUR_DEFINE(ZizavEngine::SceneManagement::SceneManager, "ZizavEngine.CoreModule.dll", "ZizavEngine.SceneManagement", "SceneManager")
