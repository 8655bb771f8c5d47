/*
 * Answers folder paths from the device profile and the user folders, turns backup flag bits into
 * one extended attribute on a file, and caches the launch storyboard name. The folder getters keep
 * no state and build a new string on each call. The storyboard name lives in two variables shared
 * by its getter and its reset, with no lock around them.
 */
#include "PlatformDependent/iPhonePlayer/PlatformFiles.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Platform/Core/storage/UserFolders.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint32_t kFileFlagExcludeFromBackup = 0x1;
constexpr uint32_t kFileFlagDontIndex = 0x8;

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    if (exclude)
    {
        const char one = 1;
        return plat::SetExtendedAttribute(path, "com.apple.MobileBackup", &one, 1);
    }
    return plat::RemoveExtendedAttribute(path, "com.apple.MobileBackup");
}

// A copy made by strdup, so it is released with free. Null can also mean that the bundle has no
// such entry, which is why a separate flag records the read.
const char* s_LaunchStoryboardName = nullptr;
bool s_LaunchStoryboardNameRead = false;
}

EngineString GetDocumentsPath()
{
    return EngineString(plat::GetDeviceProfile().documentsPath.c_str());
}

EngineString GetCachesPath()
{
    return EngineString(plat::GetDeviceProfile().cachesPath.c_str());
}

EngineString GetLibraryPath()
{
    return EngineString(plat::GetUserFolder(plat::UserFolder::kLibrary).c_str());
}

bool SetFileBackupFlags(const char* path, uint32_t mask, uint32_t flags)
{
    const uint32_t backupBits = kFileFlagExcludeFromBackup | kFileFlagDontIndex;
    if ((mask & backupBits) == 0)
        return true;
    bool exclude = (flags & backupBits) != 0;
    // Setting works with either mask bit, clearing needs 0x8: mask 0x8 with flags 0x0 removes the
    // attribute, while mask 0x1 with flags 0x0 falls through and changes nothing.
    if ((mask & kFileFlagDontIndex) != 0 || exclude)
        return SetExcludedFromBackup(path, exclude);
    return true;
}

const char* LaunchStoryboardName()
{
    if (!s_LaunchStoryboardNameRead)
    {
        // Set before the lookup, so a missing name is remembered too and not looked up again.
        s_LaunchStoryboardNameRead = true;
        if (std::optional<std::string> name = plat::GetBundleInfoString("UILaunchStoryboardName"))
            s_LaunchStoryboardName = strdup(name->c_str());
    }
    return s_LaunchStoryboardName;
}

void ResetLaunchStoryboardName()
{
    s_LaunchStoryboardNameRead = false;
    // A pointer returned earlier is invalid from here on. Freeing null does nothing, so a reset
    // before the first read is fine.
    free(const_cast<char*>(s_LaunchStoryboardName));
    s_LaunchStoryboardName = nullptr;
}
