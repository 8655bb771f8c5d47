#pragma once

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <vector>

namespace System
{
class Type;
}

namespace ZizavEngine
{
class AssetBundle;
class Object;
}

// The named asset sources that asset references load from: each is the asset bundle of that
// name in the player's data folder, loaded on first use and kept until it is released. A name
// that is not a plain file name (empty, with a path separator, or starting with a dot) names
// no source, so data cannot reach files outside the data folder. The cache is ready once it
// knows its sources; the sources here are the data folder's files, known from the start, so
// it starts ready, and whoever waits for it runs at once.
namespace Cobblecart
{
class AssetBundleCache : public System::Object
{
    DO2RUR_CLASS(AssetBundleCache, System::Object)
public:
    // The source's bundle, loaded now when it is not yet; null when there is none.
    static ZizavEngine::AssetBundle* Get(System::String* sourceName);
    // Releases a loaded source; with keepLoadedObjects what was loaded from it stays.
    static void Unload(System::String* sourceName, bool keepLoadedObjects);
    static bool IsLoaded(System::String* sourceName);
    // The name is a plain name whose bundle file is in the data folder.
    static bool HasSource(System::String* sourceName);
    // The loaded source's asset of the name and type. Null for an empty asset name, for a name
    // that names no source, for a source that is not loaded (nothing is loaded here) and when
    // the load raises; an asset found of another type is an invalid cast.
    template<class T>
    static T* LoadAsset(System::String* sourceName, System::String* assetName)
    {
        return plat::do2rur::Cast<T>(LoadAssetOfType(sourceName, assetName, TypeOfClass<T>()));
    }
    static ZizavEngine::Object* LoadAssetOfType(System::String* sourceName, System::String* assetName, System::Type* type);
    // Loads the source unless it is loaded; the data folder's files load at once.
    static void StartLoading(System::String* sourceName) { Get(sourceName); }
    // The ready state, and the handlers run once when it becomes ready.
    using ReadyHandler = void (*)();
    static bool get_IsReady() { return s_Ready; }
    static void add_Ready(ReadyHandler handler);
    static void remove_Ready(ReadyHandler handler);
    // Not ready until MarkReady: for a cache whose source list is still on its way.
    static void MarkNotReady() { s_Ready = false; }
    // Becomes ready and runs the waiting handlers once, in the order they were added.
    static void MarkReady();
    // Set when the configuration text differs from the last run's: cached sources may be stale.
    static bool get_ConfigurationChanged() { return s_ConfigurationChanged; }
    static void set_ConfigurationChanged(bool value) { s_ConfigurationChanged = value; }
    DO2RUR_END

private:
    static std::int32_t IndexOf(System::String* sourceName);
    // Static data is a root of the collector.
    static inline plat::do2rur::Array<System::String*>* s_Names = nullptr;
    static inline plat::do2rur::Array<ZizavEngine::AssetBundle*>* s_Bundles = nullptr;
    static inline std::int32_t s_Count = 0;
    static inline bool s_ConfigurationChanged = false;
    static inline bool s_Ready = true;
    static inline std::vector<ReadyHandler> s_ReadyHandlers;
};
}
