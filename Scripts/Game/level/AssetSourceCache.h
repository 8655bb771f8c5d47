#pragma once

#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
class AssetBundle;
}

// The named asset sources that asset references load from: each is the asset bundle of that
// name in the player's data folder, loaded on first use and kept until it is released. A name
// that is not a plain file name (empty, with a path separator, or starting with a dot) names
// no source, so data cannot reach files outside the data folder.
namespace Cobblecart
{
class AssetSourceCache : public System::Object
{
    DO2RUR_CLASS(AssetSourceCache, System::Object)
public:
    // The source's bundle, loaded now when it is not yet; null when there is none.
    static ZizavEngine::AssetBundle* Get(System::String* sourceName);
    // Releases a loaded source; with keepLoadedObjects what was loaded from it stays.
    static void Unload(System::String* sourceName, bool keepLoadedObjects);
    static bool IsLoaded(System::String* sourceName);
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
};
}
