/*
 * Keeps the registry that finds bundles by name and scene bundles by path or short name, and works
 * out the load list for a set of objects. AddAssetBundle and RemoveAssetBundle change the three
 * tables under the write lock, while GetSceneFiles and CollectAndSortDependencies look things up
 * under the read lock. Dependencies are followed through the names a bundle lists, so a dependency
 * has to be registered before it can contribute. The tables hold plain pointers and own no bundle,
 * so a bundle has to be removed before it is destroyed.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StartupInstanceHolder.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
constexpr int32_t kNuboScriptClassID = 115;

// Get returns null until the start-up pass has created the manager, so callers of
// GetAssetBundleManagerPtr need a null check.
StartupInstanceHolder<AssetBundleManager> s_AssetBundleManager("AssetBundle", "AssetBundleManager", StartupInstanceHolder<AssetBundleManager>::kCreateAtStartup, 0);

// The file name without folder and extension.
std::string ShortName(const char* path)
{
    // The folder is cut first, so a dot in a folder name cannot be taken for the extension. Only
    // the last dot counts: "Assets/Scenes/Level1.v2.zizav" gives "Level1.v2".
    const char* slash = std::strrchr(path, '/');
    std::string name = slash != nullptr ? slash + 1 : path;
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool EndsWithIgnoringCase(const EngineString& text, const char* suffix)
{
    // The length test comes first because the pointer would otherwise start before the text when
    // the suffix is the longer one.
    const size_t length = std::strlen(suffix);
    return text.size() >= length && StrICmp(text.c_str() + text.size() - length, suffix) == 0;
}

// The scene paths a bundle of scenes registers: its container keys.
std::vector<std::string> ScenePathsOf(const AssetBundle& bundle)
{
    // Stays empty for a bundle without scenes, so the scene loops in AddAssetBundle and
    // RemoveAssetBundle then do nothing.
    std::vector<std::string> paths;
    if (bundle.IsStreamedSceneAssetBundle())
        for (const AssetBundle::ContainerEntry& entry : bundle.GetContainer().entries)
            paths.emplace_back(entry.first.c_str());
    return paths;
}

// Sort record for one object: the lower orderKey goes first, then the lower file index, which
// keeps the objects of one file together.
struct DependencyOrderEntry
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t localFileID;
    int orderKey;
};

// An object whose preload data is still to be followed. The bundle may be null, the dependency
// list may not; both are borrowed and have to outlive the walk.
struct PendingDependency
{
    int32_t instanceID;
    const AssetBundle* bundle;
    const dynamic_array<EngineString>* dependencies;
};

bool IsLoadedObject(int32_t instanceID)
{
    // The pointer serves only for the null test and does not leave the lock, since the object
    // could be deleted once the lock is released.
    LockObjectCreation();
    const bool live = Object::IDToPointer(instanceID) != nullptr;
    UnlockObjectCreation();
    return live;
}
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return s_AssetBundleManager.Get();
}

AssetBundleManager& GetAssetBundleManager()
{
    // Engines run without the start-up pass in the tools; the manager is made on first use.
    static AssetBundleManager* s_Fallback = nullptr;
    // The start-up instance wins whenever it exists; the fallback serves only while the holder is
    // empty.
    if (AssetBundleManager* manager = s_AssetBundleManager.Get())
        return *manager;
    if (s_Fallback == nullptr)
        s_Fallback = new AssetBundleManager();
    return *s_Fallback;
}

void AssetBundleManager::AddAssetBundle(AssetBundle& bundle)
{
    const std::vector<std::string> scenes = ScenePathsOf(bundle);
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Bundles of scenes stay out of the name table, so dependency names cannot lead to them.
    if (!bundle.IsStreamedSceneAssetBundle())
    {
        const std::string name = bundle.GetAssetBundleName().c_str();
        // The vector is kept in strcmp order. FindBundleByName and RemoveAssetBundle search with
        // the same comparison and would miss entries in any other order. An equal name has its
        // pointer replaced, so the later bundle wins.
        auto at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, [](const auto& entry, const std::string& key) { return std::strcmp(entry.first.c_str(), key.c_str()) < 0; });
        if (at != m_BundlesByName.end() && at->first == name)
            at->second = &bundle;
        else
            m_BundlesByName.insert(at, {name, &bundle});
    }
    for (const std::string& path : scenes)
    {
        // For scenes the first bundle wins. The short name is added only with a new path, and it
        // too keeps its first owner: after "Assets/A/Level1.zizav" and "Assets/B/Level1.zizav",
        // both paths are found but "Level1" leads to the first.
        auto [it, inserted] = m_ScenesByPath.emplace(path, &bundle);
        if (inserted)
            m_ScenesByName.emplace(ShortName(path.c_str()), &bundle);
        else
            LogString(Format("Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle '%s'.", path.c_str(), bundle.GetName(), it->second->GetName()).c_str(), 0, "", 0, kLogModeWarning);
    }
}

void AssetBundleManager::RemoveAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    // The keys are worked out again from the bundle itself, so its name and container must still
    // be what they were when it was added.
    const std::vector<std::string> scenes = ScenePathsOf(*bundle);
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle->IsStreamedSceneAssetBundle())
    {
        const std::string name = bundle->GetAssetBundleName().c_str();
        auto at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, [](const auto& entry, const std::string& key) { return std::strcmp(entry.first.c_str(), key.c_str()) < 0; });
        if (at != m_BundlesByName.end() && at->first == name)
            m_BundlesByName.erase(at);
    }
    for (const std::string& path : scenes)
    {
        auto byPath = m_ScenesByPath.find(path);
        // The pointer is compared because a bundle whose scene was refused as a duplicate must not
        // take out the entry of the bundle that holds it.
        if (byPath != m_ScenesByPath.end() && byPath->second == bundle)
            m_ScenesByPath.erase(byPath);
        auto byName = m_ScenesByName.find(ShortName(path.c_str()));
        if (byName != m_ScenesByName.end() && byName->second == bundle)
            m_ScenesByName.erase(byName);
    }
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    // lower_bound gives the first name not below the key, which may be a different name, so
    // equality is checked before the pointer is returned. Case matters.
    auto at = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, [](const auto& entry, const char* key) { return std::strcmp(entry.first.c_str(), key) < 0; });
    return at != m_BundlesByName.end() && std::strcmp(at->first.c_str(), name) == 0 ? at->second : nullptr;
}

// Resolves a scene to the archive paths of its scene file and shared assets file. Text without a
// slash is taken as a short name, anything else as a path. Returns false when no bundle matches or
// its archive lists no nodes; scenePath may already have been written by then.
bool AssetBundleManager::GetSceneFiles(const char* sceneNameOrPath, EngineString& scenePath, EngineString& sceneFile, EngineString& sharedAssetsFile)
{
    const EngineString name(sceneNameOrPath);
    AssetBundle* bundle = nullptr;
    // Held to the end: an unload on another thread waits until the found bundle is read.
    ReadWriteLock::AutoReadLock lock(m_Lock);
    {
        if (name.find('/') == EngineString::npos)
        {
            auto found = m_ScenesByName.find(name.c_str());
            if (found != m_ScenesByName.end())
            {
                bundle = found->second;
                scenePath = EngineString();
                // The short name table leads only to the bundle, so the full path is recovered
                // from the container keys.
                for (const AssetBundle::ContainerEntry& entry : bundle->GetContainer().entries)
                {
                    const std::string shortName = ShortName(entry.first.c_str());
                    if (shortName.size() == name.size() && StrICmp(shortName.c_str(), name.c_str()) == 0)
                    {
                        scenePath = entry.first;
                        break;
                    }
                }
            }
        }
        else
        {
            // A complete path is used as the key unchanged; a partial one such as "Scenes/Level1"
            // is first expanded to "Assets/Scenes/Level1.zizav".
            const bool complete = StrNICmp(name.c_str(), "Assets/", 7) == 0 && EndsWithIgnoringCase(name, ".zizav");
            const EngineString key = complete ? name : SceneNameToAssetPath(name);
            auto found = m_ScenesByPath.find(key.c_str());
            if (found != m_ScenesByPath.end())
            {
                bundle = found->second;
                scenePath = EngineString(found->first.c_str());
            }
        }
    }
    ArchiveStorageReader* reader = bundle != nullptr ? bundle->GetArchiveReader() : nullptr;
    if (reader == nullptr || !reader->HasDirectory() || reader->GetNodes().empty())
        return false;
    const EngineString mountPrefix = reader->GetMountPrefix();
    const EngineString prefix = AppendPathName(EngineString("archive:"), mountPrefix);
    EngineString hashed;
    if (bundle->FindSceneHash(scenePath.c_str(), hashed))
    {
        // With a scene hash the scene file is named by the hash and the shared file by the mount
        // folder. The trailing slash has to go first: "CAB-scenes/" ends up as
        // "archive:/CAB-scenes/CAB-scenes.sharedAssets".
        sceneFile = hashed;
        sharedAssetsFile = mountPrefix;
        if (!sharedAssetsFile.empty() && sharedAssetsFile[sharedAssetsFile.size() - 1] == '/')
            sharedAssetsFile.resize(sharedAssetsFile.size() - 1);
    }
    else
    {
        const size_t slash = name.rfind('/');
        const EngineString fileName = slash == EngineString::npos ? name : name.substr(slash + 1);
        const size_t dot = fileName.rfind('.');
        EngineString extension = dot == EngineString::npos ? EngineString() : fileName.substr(dot + 1);
        for (size_t i = 0; i < extension.size(); ++i)
            extension[i] = ToLowerASCII(extension[i]);
        // Only the scene extension is cut, in any case, so "Level1.v2" keeps its dot and becomes
        // "BuildPlayer-Level1.v2".
        const EngineString base = extension == "zizav" ? fileName.substr(0, dot) : fileName;
        sceneFile = EngineString("BuildPlayer-") + base;
        sharedAssetsFile = sceneFile;
    }
    sceneFile = AppendPathName(prefix, sceneFile);
    sharedAssetsFile = AppendPathName(prefix, sharedAssetsFile) + ".sharedAssets";
    return true;
}

void AssetBundleManager::CollectAndSortDependencies(const AssetBundle* bundle, const dynamic_array<EngineString>& dependencies, dynamic_array<int32_t>& instanceIDs, SortMode mode, bool lockHeld)
{
    if (instanceIDs.empty() || (bundle != nullptr && bundle->HasExplicitDataLayout()))
        return;
    // Serves both as the guard against cycles and as the result of the walk.
    std::set<int32_t> visited;
    std::vector<PendingDependency> stack;
    auto visit = [&](int32_t id, const AssetBundle* owner, const dynamic_array<EngineString>* names) {
        // A loaded object is recorded but not followed, so it stays in the list without bringing
        // in its preload data.
        if (visited.insert(id).second && !IsLoadedObject(id))
            stack.push_back(PendingDependency {id, owner, names});
    };
    for (int32_t id : instanceIDs)
        visit(id, bundle, &dependencies);
    dynamic_array<int32_t> slice(kMemTempAlloc);
    while (!stack.empty())
    {
        // Copied before the pop, because the visits below push to the same vector.
        const PendingDependency entry = stack.back();
        stack.pop_back();
        slice.clear();
        const AssetBundle* owner = nullptr;
        if (!lockHeld)
            m_Lock.ReadLock();
        // The bundle that led here is asked first, then its dependencies in listed order; the
        // first one that knows the object supplies the slice. If none does, the object stays in
        // the result without further needs.
        if (entry.bundle != nullptr && entry.bundle->GetPreloadDataForAsset(entry.instanceID, slice))
            owner = entry.bundle;
        for (size_t i = 0; owner == nullptr && i < entry.dependencies->size(); ++i)
        {
            const AssetBundle* other = FindBundleByName((*entry.dependencies)[i].c_str());
            if (other != nullptr && other->GetPreloadDataForAsset(entry.instanceID, slice))
                owner = other;
        }
        if (!lockHeld)
            m_Lock.ReadUnlock();
        if (owner != nullptr)
            for (int32_t id : slice)
                visit(id, owner, &owner->GetDependencies());
    }
    // Each ID appears once, in ascending order; this is the final list when there is no persistent
    // manager.
    instanceIDs.assign(visited.begin(), visited.end());

    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    dynamic_array<const RuntimeTypeInfo*> types(kMemTempAlloc);
    dynamic_array<SerializedObjectKey> keys(kMemTempAlloc);
    manager->StoredClassesOfInstanceIDs(instanceIDs.data(), int(instanceIDs.size()), types, &keys);
    std::vector<DependencyOrderEntry> entries;
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        // An ID beyond the returned types or keys counts as no script and gets a default key.
        const bool script = i < types.size() && types[i] != nullptr && types[i]->classID == kNuboScriptClassID;
        if (mode == kSortScriptsOnly && !script)
            continue;
        const SerializedObjectKey key = i < keys.size() ? keys[i] : SerializedObjectKey();
        // The -1 puts scripts ahead of everything else: a script in file 5 comes before another
        // object in file 2.
        entries.push_back(DependencyOrderEntry {instanceIDs[i], key.serializedFileIndex, key.pathID, script ? -1 : 0});
    }
    std::sort(entries.begin(), entries.end(), [](const DependencyOrderEntry& a, const DependencyOrderEntry& b) {
        if (a.orderKey != b.orderKey)
            return a.orderKey < b.orderKey;
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localFileID < b.localFileID;
    });
    // In kSortScriptsOnly mode the list can come back shorter than it went in, even empty.
    instanceIDs.clear();
    for (const DependencyOrderEntry& entry : entries)
        instanceIDs.push_back(entry.instanceID);
}

void AssetBundleManager::GetLoadingInstanceIDs(dynamic_array<int32_t>& instanceIDs) const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    instanceIDs.clear();
}
