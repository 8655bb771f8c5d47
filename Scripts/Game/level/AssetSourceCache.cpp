/*
 * Keeps loaded asset bundles by name in two parallel arrays: slot i of s_Names and s_Bundles
 * belong together, and s_Count slots are in use. Get checks the name, then reuses a live bundle or
 * loads the file and adds a slot, which Unload frees. A failed load adds nothing, so the next Get
 * tries the file again.
 */
#include "Scripts/Game/level/AssetSourceCache.h"

#include "Content/Manifest/Bundles.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
namespace
{
bool IsPlainName(const std::string& name)
{
    // A NUL is refused because the path later goes through c_str(), which would end it there and
    // lose the suffix.
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}
}

std::int32_t AssetSourceCache::IndexOf(System::String* sourceName)
{
    const std::string name = sourceName->ToUtf8();
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Names)[i]->ToUtf8() == name)
            return i;
    return -1;
}

ZizavEngine::AssetBundle* AssetSourceCache::Get(System::String* sourceName)
{
    if (sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return nullptr;
    if (const std::int32_t index = IndexOf(sourceName); index != -1)
    {
        if (IsAlive((*s_Bundles)[index]))
            return (*s_Bundles)[index];
        // The bundle is no longer alive, so Unload only drops its slot, and the code below loads
        // the file anew.
        Unload(sourceName, true);
    }
    const std::string file = ZizavEngine::Application::get_dataPath()->ToUtf8() + "/" + sourceName->ToUtf8() + Manifest::Bundles::kFileSuffix;
    ZizavEngine::AssetBundle* bundle = ZizavEngine::AssetBundle::LoadFromFile(System::String::New(file.c_str()));
    if (bundle == nullptr)
        return nullptr;
    // Append advances the count it is given, so the first call gets a copy. With three sources,
    // both calls write index 3 and s_Count ends at 4.
    std::int32_t names = s_Count;
    s_Names = Append(s_Names, names, sourceName);
    s_Bundles = Append(s_Bundles, s_Count, bundle);
    return bundle;
}

void AssetSourceCache::Unload(System::String* sourceName, bool keepLoadedObjects)
{
    if (sourceName == nullptr)
        return;
    const std::int32_t index = IndexOf(sourceName);
    if (index == -1)
        return;
    if (ZizavEngine::AssetBundle* bundle = (*s_Bundles)[index]; IsAlive(bundle))
        bundle->Unload(!keepLoadedObjects);
    // The last entry takes the released one's place.
    --s_Count;
    (*s_Names)[index] = (*s_Names)[s_Count];
    (*s_Bundles)[index] = (*s_Bundles)[s_Count];
    (*s_Names)[s_Count] = nullptr;
    (*s_Bundles)[s_Count] = nullptr;
}

bool AssetSourceCache::IsLoaded(System::String* sourceName)
{
    return sourceName != nullptr && IndexOf(sourceName) != -1;
}
}
