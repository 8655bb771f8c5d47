#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/SceneManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The one place through which the game changes scenes: it shows its screen, saves the
// progress, loads the scene asynchronously with the flow state the new scene stands for, and
// announces the start of the load and the new scene's readiness. The screen's object survives
// scene loads; its backdrop child is what shows.
namespace Cobblecart
{
struct SceneLoadingEvent
{
    std::int32_t previousState;
    std::int32_t targetState;
    System::String* sceneName;
};

struct SceneReadyEvent
{
    std::int32_t state;
};

class LoadingScreen : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LoadingScreen, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, homePosition)
    DO2RUR_FIELD(Private, System::String*, sceneName)
    // What shows while a scene loads.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, backdrop)
    // How many loads it ran, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, loadCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static bool get_IsLoading() { return s_IsLoading; }
    System::String* get_SceneName() { return sceneName; }
    std::int32_t get_LoadCount() { return loadCount; }
    bool get_IsShowing();
    // False when the scene is not in the build (the engine says why); the load itself starts
    // in the loading routine, a frame or more later.
    bool LoadScene(System::String* name, std::int32_t targetState, bool placeAtCamera, bool inputEnabledAfter);
    void Hide();
    void ShowAtCamera();
    void PlaceAtCamera();
    static void SetNeverSleep(bool value);
    DO2RUR_END

private:
    // GUI input off and a frame; the level's content bundle; the loading event, the state
    // change and the load; then input as asked.
    static plat::do2rur::Iterator LoadRoutine(System::String* name, std::int32_t targetState, bool inputEnabledAfter);
    static bool NeedsContentBundle(System::String* name, std::int32_t targetState);
    static plat::do2rur::Iterator SendLoadingAtEndOfFrame(SceneLoadingEvent event);
    static plat::do2rur::Iterator SendReadyDeferred(std::int32_t state);
    static void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);
    static inline bool s_IsLoading = false;
    static inline bool s_Subscribed = false;
};

// Made by the level flow when a scene change begins, in the old scene: going with it, it makes
// the pending flow state current.
class StateChangeSentinel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StateChangeSentinel, ZizavEngine::NuboBehaviour)
public:
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    DO2RUR_END
};
}
