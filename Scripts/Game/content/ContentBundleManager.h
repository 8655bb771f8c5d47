#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace System
{
class Type;
}

namespace ZizavEngine
{
class GameObject;
class Object;
}

// The game's downloadable content: a fixed list of named asset bundles that the app may ship in
// its streaming-assets folder and that the cloud assets service can replace with newer copies.
// The catalog knows each bundle's local file and its MD5 (remembered in the progress store);
// start-up checks which bundles changed, downloads those, loads the start-up bundles and shows a
// dialog when some are missing. The same catalog is the asset-bundle cache that asset references
// and the level flow use: a plain name that is no entry names the data folder's bundle file of
// that name, loaded on first use. A name with a path separator or a leading dot names nothing, so
// data cannot reach files outside the data folder.
namespace Cobblecart
{
struct SceneLoadingEvent;

// One bundle the game knows, as the scene lists it.
class ContentEntry : public System::Object
{
    DO2RUR_CLASS(ContentEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, Name)
    DO2RUR_FIELD(Public, bool, LoadAtStart)
    DO2RUR_END
};

// One bundle of the catalog.
class ContentBundle : public System::Object
{
    DO2RUR_CLASS(ContentBundle, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, Name)
    DO2RUR_FIELD(Public, System::String*, Variant)
    DO2RUR_FIELD(Public, System::String*, Path)
    DO2RUR_FIELD(Public, System::String*, Hash)
    DO2RUR_FIELD(Public, std::int32_t, State)
    DO2RUR_FIELD(Public, bool, LoadAtStart)
    DO2RUR_FIELD(Public, ZizavEngine::AssetBundle*, Bundle)

    void Ctor(System::String* name, System::String* variant, bool loadAtStart, System::String* path);
    // The assets service's name of the bundle: name "." variant.
    System::String* get_Key();
    bool get_IsLoaded();

    static constexpr std::int32_t kNoFile = 0;
    static constexpr std::int32_t kReady = 1;
    static constexpr std::int32_t kDownloadRequested = 2;
    static constexpr std::int32_t kFailed = 3;
    static constexpr std::int32_t kChecking = 4;
    static constexpr std::int32_t kMarked = 5;
    static constexpr std::int32_t kLoading = 6;
    DO2RUR_END
};

// What the progress listeners get: the download's two progress values, the files in so far
// (keys and their local paths, one to one), the keys asked for, and the check's count and index.
class ContentProgress : public System::Object
{
    DO2RUR_CLASS(ContentProgress, System::Object)
public:
    DO2RUR_FIELD(Public, double, Progress)
    DO2RUR_FIELD(Public, double, Progress2)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, ResultKeys)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, ResultPaths)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, Names)
    DO2RUR_FIELD(Public, std::int32_t, Total)
    DO2RUR_FIELD(Public, std::int32_t, Index)
    DO2RUR_END
};

class ContentBundleManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContentBundleManager, ZizavEngine::NuboBehaviour)
public:
    using Callback = ZizavEngine::Events::ZizavAction<>;
    using ProgressCallback = ZizavEngine::Events::ZizavAction<ContentProgress*>;

    DO2RUR_FIELD(Public, bool, DialogShown)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ContentEntry*>*, Entries)
    DO2RUR_FIELD(Public, std::int32_t, ProgressTotal)
    DO2RUR_FIELD(Public, std::int32_t, ProgressIndex)
    DO2RUR_FIELD(Public, bool, DownloadAllAtOnce)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, Dialog)
    // How many metadata answers came in: a per-bundle wait ends when an answer left its key out.
    DO2RUR_FIELD(Private, std::int32_t, metadataAnswers)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnServicesReady();
    void OnSignInEnded();
    plat::do2rur::Iterator WaitForStartScene(bool flag);
    plat::do2rur::Iterator BuildCatalog(bool offline);
    plat::do2rur::Iterator CheckForUpdates(plat::do2rur::Array<System::String*>* keys);
    // The assets service's answers: keys with their hashes, keys with their downloaded files,
    // the failed keys, and the download's progress.
    void OnMetadataLoaded(plat::do2rur::Array<System::String*>* keys, plat::do2rur::Array<System::String*>* hashes);
    void OnBundlesDownloaded(plat::do2rur::Array<System::String*>* keys, plat::do2rur::Array<System::String*>* paths);
    void OnDownloadFailed(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* moreNames, std::int32_t code, System::String* message);
    void OnDownloadProgress(plat::do2rur::Array<System::String*>* resultKeys, plat::do2rur::Array<System::String*>* resultPaths, plat::do2rur::Array<System::String*>* names,
        double progress, double progress2);
    void OnBundlesMarked(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* moreNames);
    void LoadStartupBundles(bool argument);
    void CheckAllStartupBundlesLoaded();
    plat::do2rur::Iterator LoadBundleRoutine(System::String* name, Callback* callback);
    plat::do2rur::Iterator ShowMissingContentDialog(bool flag);
    void OnRetryMissingContent();
    DO2RUR_METHOD(OnRetryMissingContent)
    void OnSkipMissingContent();
    DO2RUR_METHOD(OnSkipMissingContent)
    void RevalidateStoredBundles();
    DO2RUR_END

    // For other game code.
    static void LoadBundle(System::String* name, Callback* callback);
    static bool IsBundleLoaded(System::String* name);
    static bool HasBundleFile(System::String* name);
    static bool IsBundleDownloading(System::String* name);
    static bool IsAnyBundleLoading();
    static bool get_IsChecking() { return s_IsChecking; }
    static bool get_IsFinished() { return s_IsFinished; }
    static void UnloadBundle(System::String* name, bool unloadAllLoadedObjects);
    static System::String* GetEntryName(std::int32_t kind);
    static void RequestRevalidation() { s_RevalidateOnStart = true; }
    static bool get_RevalidateOnStart() { return s_RevalidateOnStart; }
    static ContentBundleManager* get_Instance() { return s_Instance; }
    static std::string ComputeFileMd5(const std::string& path);
    static std::string ComputeMd5(plat::do2rur::Array<std::uint8_t>* bytes);
    static bool TryGetStreamingAssetPath(System::String* key, System::String*& path, bool filePath);
    // The catalog's record of the name, or null.
    static ContentBundle* Find(System::String* name);
    static std::int32_t get_BundleCount() { return s_Count; }
    static void add_BundlesReady(Callback* handler) { ZizavEngine::Events::CombineInto(s_BundlesReady, handler); }
    static void remove_BundlesReady(Callback* handler) { ZizavEngine::Events::RemoveFrom(s_BundlesReady, handler); }
    static void add_ProgressChanged(ProgressCallback* handler) { ZizavEngine::Events::CombineInto(s_ProgressChanged, handler); }
    static void remove_ProgressChanged(ProgressCallback* handler) { ZizavEngine::Events::RemoveFrom(s_ProgressChanged, handler); }
    static void OnGameEvent(System::Object* target, const SceneLoadingEvent& event);

    // The asset-bundle cache's side of the catalog.
    // The bundle, loaded now from its file when it is not yet; null when there is none.
    static ZizavEngine::AssetBundle* Get(System::String* sourceName);
    // Releases a loaded bundle; with keepLoadedObjects what was loaded from it stays.
    static void Unload(System::String* sourceName, bool keepLoadedObjects) { UnloadBundle(sourceName, !keepLoadedObjects); }
    static bool IsLoaded(System::String* sourceName) { return IsBundleLoaded(sourceName); }
    // The name is a plain name with a local file: a catalog file or the data folder's bundle.
    static bool HasSource(System::String* sourceName);
    // The loaded bundle's asset of the name and type. Null for an empty asset name, a name that
    // names no bundle, a bundle not loaded and a load that raises; an asset found of another type
    // is an invalid cast.
    template<class T>
    static T* LoadAsset(System::String* sourceName, System::String* assetName)
    {
        return plat::do2rur::Cast<T>(LoadAssetOfType(sourceName, assetName, TypeOfClass<T>()));
    }
    static ZizavEngine::Object* LoadAssetOfType(System::String* sourceName, System::String* assetName, System::Type* type);
    // Loads the bundle unless it is loaded: a catalog bundle through the manager, a data-folder
    // one at once.
    static void StartLoading(System::String* sourceName);
    // Ready while no manager is checking: once a manager's start-up content handling is over,
    // the handlers added while it was not run once, in the order they were added.
    using ReadyHandler = void (*)();
    static bool get_IsReady() { return s_Ready; }
    static void add_Ready(ReadyHandler handler);
    static void remove_Ready(ReadyHandler handler);
    static void MarkNotReady() { s_Ready = false; }
    static void MarkReady();
    // The configuration changed since the last run: stored downloads may be stale.
    static bool get_ConfigurationChanged() { return s_RevalidateOnStart; }
    static void set_ConfigurationChanged(bool value) { s_RevalidateOnStart = value; }

private:
    static void SetFinished();
    static std::int32_t IndexOf(System::String* name);
    static ContentBundle* AddRecord(ContentBundle* record);
    static bool HasAssetsService();
    // Static data is a root of the collector.
    static inline Callback* s_BundlesReady = nullptr;
    static inline ProgressCallback* s_ProgressChanged = nullptr;
    static inline ContentBundleManager* s_Instance = nullptr;
    static inline plat::do2rur::Array<ContentBundle*>* s_Bundles = nullptr;
    static inline std::int32_t s_Count = 0;
    static inline bool s_IsChecking = false;
    static inline bool s_IsFinished = false;
    static inline bool s_RevalidateOnStart = false;
    static inline bool s_Ready = true;
    static inline std::vector<ReadyHandler> s_ReadyHandlers;
};

// The level flow and asset references know the catalog by this name.
using AssetBundleCache = ContentBundleManager;
}
