#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
class AsyncOperation;
} // namespace ZizavEngine

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// ZizavEngine.SceneManagement: the active scene, scene names, asynchronous scene loads and the
// engine's scene events, which it delivers by calling the Internal_ methods by name.
namespace ZizavEngine::SceneManagement
{
enum class LoadSceneMode : std::int32_t
{
    Single = 0,
    Additive = 1,
};

// A loaded scene by its handle; 0 is no scene.
struct Scene
{
    DO2RUR_STRUCT(Scene)
    std::int32_t get_handle() const { return handle; }
    DO2RUR_METHOD(get_handle)
    // Null for a handle that names no loaded scene.
    System::String* get_name() const { return GetNameInternal(handle); }
    DO2RUR_METHOD(get_name)
    std::int32_t GetHashCode() const { return handle; }
    DO2RUR_METHOD(GetHashCode)
    // A boxed Scene (exactly) with the same handle.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    static System::String* GetNameInternal(std::int32_t sceneHandle);
    DO2RUR_METHOD(GetNameInternal)

    DO2RUR_FIELD(Private, std::int32_t, handle)
    DO2RUR_END
};

class SceneManager : public System::Object
{
    DO2RUR_CLASS(SceneManager, System::Object)
public:
    using SceneLoadedAction = Events::ZizavAction<Scene, LoadSceneMode>;
    using SceneUnloadedAction = Events::ZizavAction<Scene>;
    using ActiveSceneChangedAction = Events::ZizavAction<Scene, Scene>;

    static Scene GetActiveScene();
    DO2RUR_METHOD(GetActiveScene)
    static void INTERNAL_CALL_GetActiveScene(Scene* value);
    // Looked up by name (build index -1); null when the scene is not in the build (the engine
    // logged why). Yield the operation to wait for the load.
    static AsyncOperation* LoadSceneAsync(System::String* sceneName) { return LoadSceneAsync(sceneName, LoadSceneMode::Single); }
    DO2RUR_METHOD_AS(LoadSceneAsync, AsyncOperation* (*)(System::String*))
    static AsyncOperation* LoadSceneAsync(System::String* sceneName, LoadSceneMode mode)
    {
        return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, false);
    }
    DO2RUR_METHOD_AS(LoadSceneAsync, AsyncOperation* (*)(System::String*, LoadSceneMode))
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(System::String* sceneName, std::int32_t sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame);
    DO2RUR_METHOD(LoadSceneAsyncNameIndexInternal)

    // Handlers run in the order added; a handler added twice runs twice.
    static void add_sceneLoaded(SceneLoadedAction* value);
    DO2RUR_METHOD(add_sceneLoaded)
    static void remove_sceneLoaded(SceneLoadedAction* value);
    DO2RUR_METHOD(remove_sceneLoaded)

    // The engine's deliveries.
    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    DO2RUR_METHOD(Internal_SceneLoaded)
    static void Internal_SceneUnloaded(Scene scene);
    DO2RUR_METHOD(Internal_SceneUnloaded)
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);
    DO2RUR_METHOD(Internal_ActiveSceneChanged)

    // Only sceneLoaded has add and remove members; the other two stay null unless set here.
    static SceneLoadedAction* sceneLoaded;
    static SceneUnloadedAction* sceneUnloaded;
    static ActiveSceneChangedAction* activeSceneChanged;
    DO2RUR_END
};

// Adds the scene classes and their callable types to the core module's registration list.
void RegisterSceneClasses(plat::do2rur::AssemblyBuilder& a);
}
