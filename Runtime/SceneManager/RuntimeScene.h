#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LinkedList.h"

#include <atomic>
#include <cstdint>

class GameManager;
class GameObject;
class Transform;

// One scene at run time: its identity, its level managers and the list of its root transforms
// (each transform holds its own list node and a pointer to its scene). Reference counted.
class RuntimeScene
{
public:
    static constexpr uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;
    // One per level-manager slot of the global manager table, in slot order.
    static constexpr int kLevelManagerCount = 4;

    enum LoadingState
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };

    RuntimeScene(const char* path, int buildIndex, MemLabelId label = kMemSceneManager);
    ~RuntimeScene();

    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    static RuntimeScene* Create(const char* path, int buildIndex);
    void AddRef() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the scene with the last reference.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    int32_t GetHandle() const { return m_Handle; }
    const EngineString& GetPath() const { return m_Path; }
    const EngineString& GetName() const { return m_Name; }
    int GetBuildIndex() const { return m_BuildIndex; }
    const EngineString& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    void SetSharedAssetsFile(const EngineString& file) { m_SharedAssetsFile = file; }

    // Written on the main thread; the preload thread reads only the file names.
    LoadingState GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    List<Transform>& GetRoots() { return m_Roots; }
    // The first root game object of the name, active or not; null when none has it.
    GameObject* FindRoot(const char* name);
    size_t GetRootCount() const { return m_Roots.size_slow(); }

    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }
    void SetSceneCullingMask(uint64_t mask) { m_SceneCullingMask = mask; }

    // The manager at a position of the four level-manager slots, or null (also once destroyed).
    GameManager* GetLevelManager(int index) const;
    void SetLevelManager(int index, GameManager* manager);

private:
    MemLabelId m_Label;
    std::atomic<int> m_ReferenceCount;
    int32_t m_Handle;
    EngineString m_Path;
    EngineString m_Name;
    EngineString m_SharedAssetsFile;
    int m_BuildIndex;
    LoadingState m_LoadingState;
    uint64_t m_SceneCullingMask;
    // Instance IDs, so a destroyed manager is simply not found.
    int32_t m_LevelManagers[kLevelManagerCount];
    List<Transform> m_Roots;
};
