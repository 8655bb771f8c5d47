#pragma once

#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AssetBundle;

// The registry of loaded asset bundles: bundles by name (to follow dependencies), scene bundles
// by scene path and short scene name, and the closure and load order of the objects a set of
// assets needs. Guarded by a writer-preferring reader/writer lock.
class AssetBundleManager
{
public:
    enum SortMode
    {
        kSortAllObjects = 0,
        kSortScriptsOnly = 1,
    };

    void AddAssetBundle(AssetBundle& bundle);
    void RemoveAssetBundle(AssetBundle* bundle);
    // The caller holds the lock.
    AssetBundle* FindBundleByName(const char* name) const;
    bool GetSceneFiles(const char* sceneNameOrPath, EngineString& scenePath, EngineString& sceneFile, EngineString& sharedAssetsFile);
    // Completes the instance IDs with everything their preload data needs, through the bundle and
    // the named bundles it depends on, and orders them for loading (scripts first, then by file
    // and local identifier). Unchanged for an empty list or a bundle with an explicit layout.
    void CollectAndSortDependencies(const AssetBundle* bundle, const dynamic_array<EngineString>& dependencies, dynamic_array<int32_t>& instanceIDs, SortMode mode, bool lockHeld);
    // Asset loads reading at the moment; none registers itself in this player.
    void GetLoadingInstanceIDs(dynamic_array<int32_t>& instanceIDs) const;

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    std::vector<std::pair<std::string, AssetBundle*>> m_BundlesByName;
    std::unordered_map<std::string, AssetBundle*> m_ScenesByPath;
    std::unordered_map<std::string, AssetBundle*> m_ScenesByName;
    mutable ReadWriteLock m_Lock;
};

// The process-wide manager, from the start-up pass to shutdown (null outside).
AssetBundleManager* GetAssetBundleManagerPtr();
AssetBundleManager& GetAssetBundleManager();
