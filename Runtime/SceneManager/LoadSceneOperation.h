#pragma once

#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Utilities/EngineString.h"

class RuntimeScene;

// Called for every scene load with the scene and the load mode (2: the first scene): once its
// objects are read and its level managers installed, before they wake; and when it is done.
using SceneIntegrationCallback = void (*)(RuntimeScene* scene, int loadMode);
void SetSceneIntegrationCallbacks(SceneIntegrationCallback objectsLoaded, SceneIntegrationCallback loadDone);

// Loads one scene from the scene manager's data folder: first its shared-assets file as a
// whole, then the objects of its level file, which wait in the operation's awake queue until
// scene activation is allowed. Activation makes them live, installs the level managers, wakes
// the objects, activates the active game objects and makes the scene the active one. The
// asynchronous form takes its steps as main-thread jobs of the background job queue, one step
// per frame; the loader holds its own reference until the operation is done. Main thread only.
class LoadSceneOperation : public AsyncOperation
{
public:
    static constexpr float kLoadedProgress = 0.9f;

    LoadSceneOperation(MemLabelId label, const char* scenePath, int buildIndex, const char* levelFile, const char* sharedAssetsFile);
    // Drops the scene reference.
    ~LoadSceneOperation() override;

    // 0 until the files are read, 0.9 while activation waits, 1 when done.
    float GetProgress() override { return m_Progress; }
    // Done after activation, or once a failure was logged.
    bool IsDone() override { return m_State == kDone; }
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    // Allowing activation while the loaded scene waits for it queues the activation step.
    void SetAllowSceneActivation(bool allow) override;

    // Reads and activates at once.
    void LoadSynchronously();
    // Queues the first step; without a background job queue the steps run at once.
    void LoadAsynchronously();

    // The scene once activated, else null.
    RuntimeScene* GetScene() const { return m_Scene; }
    void SetLoadMode(int mode) { m_LoadMode = mode; }

private:
    enum State
    {
        kQueued,
        kWaitingForActivation,
        kDone,
    };

    static void StepJob(void* userData);
    void QueueStep();
    // Reads or activates, whichever is due.
    void Step();
    void ReadFiles();
    void Activate();
    void InstallLevelManagers();
    void ActivateGameObjects();
    void Finish();

    // The persistent manager's name of a file of the data folder; the name itself is what the
    // files' references use, sent to the file in the folder.
    EngineString PathNameInDataFolder(const EngineString& fileName, EngineString& fileSystemPath) const;

    EngineString m_ScenePath;
    int m_BuildIndex;
    EngineString m_LevelFile;
    EngineString m_SharedAssetsFile;
    AwakeQueue m_AwakeQueue;
    RuntimeScene* m_Scene;
    State m_State;
    float m_Progress;
    bool m_AllowSceneActivation;
    bool m_StepQueued;
    int m_LoadMode = 0;
};
