/*
 * Keeps loaded asset bundles by source name, so a file is not loaded again while its bundle is
 * alive, and runs the waiting handlers when the cache is first marked ready. Names and bundles lie
 * in two parallel arrays under one count, so both must change together. Get loads a bundle;
 * LoadAssetOfType works only on one already loaded.
 */
#include "Scripts/Game/level/AssetBundleCache.h"

#include "Content/Manifest/Bundles.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace Cobblecart
{
namespace
{
// Accepts a bare file name only, so the joined path stays directly in the data folder: "../a",
// "a/b" and "c:a" all fail. An embedded null is refused because the path is later passed as a C
// string and would be cut there.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string SourceFile(System::String* sourceName)
{
    return ZizavEngine::Application::get_dataPath()->ToUtf8() + "/" + sourceName->ToUtf8() + Manifest::Bundles::kFileSuffix;
}
}

// Compares the text, not the string objects. The name must not be null; callers check that first.
std::int32_t AssetBundleCache::IndexOf(System::String* sourceName)
{
    const std::string name = sourceName->ToUtf8();
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Names)[i]->ToUtf8() == name)
            return i;
    return -1;
}

ZizavEngine::AssetBundle* AssetBundleCache::Get(System::String* sourceName)
{
    if (sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return nullptr;
    if (const std::int32_t index = IndexOf(sourceName); index != -1)
    {
        if (IsAlive((*s_Bundles)[index]))
            return (*s_Bundles)[index];
        // The bundle is already gone, so this only drops its stale entry before the file is loaded
        // again.
        Unload(sourceName, true);
    }
    const std::string file = SourceFile(sourceName);
    ZizavEngine::AssetBundle* bundle = ZizavEngine::AssetBundle::LoadFromFile(System::String::New(file.c_str()));
    if (bundle == nullptr)
        return nullptr;
    // The first append advances this copy, leaving the shared count for the second, so both
    // entries land in the same slot.
    std::int32_t names = s_Count;
    s_Names = Append(s_Names, names, sourceName);
    s_Bundles = Append(s_Bundles, s_Count, bundle);
    return bundle;
}

ZizavEngine::Object* AssetBundleCache::LoadAssetOfType(System::String* sourceName, System::String* assetName, System::Type* type)
{
    // The source file must still exist on disk, even though the bundle is already in memory.
    if (assetName == nullptr || assetName->ToUtf8().empty() || !HasSource(sourceName) || !IsLoaded(sourceName))
        return nullptr;
    const std::int32_t index = IndexOf(sourceName);
    ZizavEngine::AssetBundle* bundle = index != -1 ? (*s_Bundles)[index] : nullptr;
    if (!IsAlive(bundle))
        return nullptr;
    try
    {
        return bundle->LoadAsset(assetName, type);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        return nullptr;
    }
}

void AssetBundleCache::Unload(System::String* sourceName, bool keepLoadedObjects)
{
    if (sourceName == nullptr)
        return;
    // Removal reorders the arrays: with three entries, releasing slot 0 moves slot 2 there and
    // leaves a count of 2. An index found earlier must not be used after this call.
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

bool AssetBundleCache::IsLoaded(System::String* sourceName)
{
    return sourceName != nullptr && IndexOf(sourceName) != -1;
}

bool AssetBundleCache::HasSource(System::String* sourceName)
{
    if (sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return false;
    // With an error code, a failed file query gives false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(SourceFile(sourceName), error);
}

void AssetBundleCache::add_Ready(ReadyHandler handler)
{
    if (handler != nullptr)
        s_ReadyHandlers.push_back(handler);
}

void AssetBundleCache::remove_Ready(ReadyHandler handler)
{
    for (auto it = s_ReadyHandlers.begin(); it != s_ReadyHandlers.end(); ++it)
        if (*it == handler)
        {
            s_ReadyHandlers.erase(it);
            // Returns at once because the erase invalidates the iterator; a handler added twice
            // loses one entry per call.
            return;
        }
}

void AssetBundleCache::MarkReady()
{
    if (s_Ready)
        return;
    s_Ready = true;
    // Raised once: the handlers are taken before they run, so one may add itself again.
    const std::vector<ReadyHandler> handlers = std::move(s_ReadyHandlers);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before handlers
    // can add to it.
    s_ReadyHandlers.clear();
    for (ReadyHandler handler : handlers)
        handler();
}
}
