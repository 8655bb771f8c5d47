/*
 * Resolves the installation's identifier from one source after another and keeps the answer in one
 * process-wide string, which GetCloudUserId hands out by reference. An identifier that did not
 * come from the preference is written back to it, so a later process can stop at the first source.
 * The remaining functions turn other engine state, such as build, renderer and device data, into
 * text.
 */
#include "Runtime/Nubo/bindings/CloudUserId.h"

#include "Platform/Core/DeviceProfile.h"
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Misc/UUID.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <fstream>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kCloudUserIdKey = "zizav.cloud_userid";
// A preference holding this text counts as no identifier and is replaced.
constexpr const char* kNoIdentifier = "00000000000000000000000000000000";
constexpr int kConnectSettingsSlot = 21;

EngineString& CachedCloudUserId()
{
    // Never destroyed: it outlives the engine's allocators at exit.
    static EngineString* id = new EngineString();
    return *id;
}

// The user ID of an older analytics "values" file: the text after "userid":" up to the next
// double quote; "" when there is no such file or text.
std::string MigratedUserId()
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Without player settings the project part is empty and the path holds
    // "/Zizav//Analytics/values"; the doubled slash still names the same folder.
    const std::string project = settings != nullptr ? std::string(settings->cloudProjectId.c_str()) : std::string();
    const std::string documents = GetDocumentsPath().c_str();
    for (const char* folder : {"/Analytics/values", "/Cloud/Analytics/values"})
    {
        std::ifstream file(documents + "/Zizav/" + project + folder, std::ios::binary);
        if (!file)
            continue;
        std::ostringstream text;
        text << file.rdbuf();
        const std::string content = text.str();
        const std::string marker = "\"userid\":\"";
        const std::size_t start = content.find(marker);
        // The first file that opens decides: without the marker the answer is "", and the second
        // folder is not tried.
        if (start == std::string::npos)
            return std::string();
        const std::size_t end = content.find('"', start + marker.size());
        // For {"userid":"ab"} the 10-character marker starts at 1, the text at 11 and the closing
        // quote is at 13, so the length is 13 - 1 - 10 = 2.
        return end == std::string::npos ? std::string() : content.substr(start + marker.size(), end - start - marker.size());
    }
    return std::string();
}
}

const EngineString& GetCloudUserId()
{
    EngineString& cached = CachedCloudUserId();
    if (!cached.empty())
        return cached;
    const std::string stored = PlayerPrefs::GetString(kCloudUserIdKey, std::string());
    // Cached before it is checked; an empty or all-zero value is overwritten by one of the two
    // paths below.
    cached = EngineString(stored.c_str());
    if (!stored.empty() && stored != kNoIdentifier)
        return cached;
    const std::string migrated = MigratedUserId();
    if (!migrated.empty())
    {
        cached = EngineString(migrated.c_str());
        PlayerPrefs::SetString(kCloudUserIdKey, migrated);
        return cached;
    }
    cached = UUIDToString(GenerateUUID());
    PlayerPrefs::SetString(kCloudUserIdKey, cached.c_str());
    // A new identifier exists nowhere else, so losing the unsaved preference would give the next
    // process a different one.
    PlayerPrefs::Sync();
    return cached;
}

EngineString GetCloudUserIdIfConnected()
{
    // Without the manager no identifier is looked up, made or stored.
    return GetGlobalManager(kConnectSettingsSlot) != nullptr ? GetCloudUserId() : EngineString();
}

EngineString GetBuildGUIDString()
{
    BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr)
        return EngineString();
    UUID uuid;
    for (int i = 0; i < 4; ++i)
        uuid.words[i] = build->buildGUID.data[i];
    return UUIDToString(uuid);
}

EngineString GetGraphicsDeviceDescription()
{
    return EngineString(GetGraphicsCaps().rendererString.c_str());
}

CloudServicesState& GetCloudServicesState()
{
    static CloudServicesState state;
    return state;
}

const char* GetDeviceIdentifierOrUnknown(const CloudServicesState& state)
{
    // Tested on each call, so a flag set later hides an identifier that was already read.
    if (state.deviceIdentifierHidden || state.deviceIdentifierRestricted)
        return "unknown";
    // Never destroyed: callers may keep the text to the end of the process.
    static const std::string* identifier = new std::string(plat::GetDeviceProfile().vendorIdentifier);
    return identifier->c_str();
}

void ResetCloudUserIdForTests()
{
    CachedCloudUserId() = EngineString();
}
