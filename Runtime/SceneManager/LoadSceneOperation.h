#pragma once

#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

class RuntimeScene;
struct MessageIdentifier;

// Sent with the new build index to every active game object after a single-mode load.
extern MessageIdentifier kOnLevelWasLoaded;

// Called for every scene load with the scene and the load mode (2: the first scene) when it is
// done. Once its objects are read and its level managers installed, before they wake, the
// global sceneObjectsLoaded array runs with the same two.
using SceneIntegrationCallback = void (*)(RuntimeScene* scene, int loadMode);
void SetSceneLoadDoneCallback(SceneIntegrationCallback loadDone);

// Called once a loaded scene's objects are awake, with the instance IDs of every object the
// load created, before its game objects activate.
using SceneObjectsIntegratedCallback = void (*)(RuntimeScene* scene, const dynamic_array<int32_t>& objects, int loadMode);
void SetSceneObjectsIntegratedCallback(SceneObjectsIntegratedCallback callback);

// The engine's two steps around a scene that replaces the others (single and first-scene
// loads): the unload of the previous scenes' objects, which also unloads the replaced scenes,
// and the reset once the new scene is installed and awake. Without them the replaced scenes
// are unloaded alone.
using SceneChangeStep = void (*)();
void SetSceneChangeSteps(SceneChangeStep unloadPreviousSceneObjects, SceneChangeStep resetAfterSceneLoad);

// Called on the main thread when a scene's level file could not be read (missing, truncated or
// damaged), with the scene's path and the reason the engine logged; the load still completes,
// with what it could read.
using SceneLoadFailedCallback = void (*)(const char* scenePath, const char* reason);
void SetSceneLoadFailedCallback(SceneLoadFailedCallback callback);

// How long a scene's load took, in milliseconds, as reported when it completes.
struct SceneLoadTimings
{
    int32_t buildIndex;
    float performMs;
    float integrateMainThreadMs;
    float timeSlicedMs;
    float totalMs;
};
// Every entry is called with the timings and the scene's name when a scene load completes.
CallbackArrayWith<const SceneLoadTimings&, const char*>& GetSceneLoadTimingCallbacks();

// Loads one scene from the scene manager's data folder. The preload thread reads the preload
// list and the shared-assets file, then the objects of the level file, which wait in the
// operation's awake queue; the main thread integrates the other objects read within its
// budget. Once activation is allowed the scene is installed: previous scenes are unloaded
// (single loads), the objects become live, the level managers are installed, the objects
// wake, the active game objects activate, and a scene with no active scene becomes active.
class LoadSceneOperation : public LoadOperation
{
public:
    // Takes a reference on the scene.
    LoadSceneOperation(MemLabelId label, RuntimeScene* scene, const char* levelFile, int loadMode, bool mustCompleteNextFrame);
    // Drops the scene reference.
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    void Perform() override;
    // Done one step after the last object was integrated, so a scene never activates in the
    // frame its last object came in.
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    EngineString GetDebugName() override;
    // Tells the scene-load timing callbacks.
    void ReportTimings(float performMs, float integrateMainThreadMs, float timeSlicedMs, float totalMs) override;

    RuntimeScene* GetScene() const { return m_Scene; }
    int GetLoadMode() const { return m_LoadMode; }

private:
    void ReadSharedAssets();
    void ReadLevel();
    void UnloadPreviousScenes();
    void InstallScene();
    void InstallLevelManagers();
    void ActivateGameObjects();

    RuntimeScene* m_Scene;
    // The persistent manager's names of the two files; the names themselves are what the
    // files' references use, sent to the files in the data folder.
    EngineString m_LevelPathName;
    EngineString m_LevelFileSystemPath;
    EngineString m_SharedPathName;
    EngineString m_SharedFileSystemPath;
    AwakeQueue m_AwakeQueue;
    int m_LoadMode;
    bool m_AllowSceneActivation;
    bool m_DelayedOnce;
    bool m_MustCompleteNextFrame;
    // Why the level file could not be read; empty when it was.
    EngineString m_LevelError;
};
