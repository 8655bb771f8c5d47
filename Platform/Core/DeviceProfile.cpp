#include "Platform/Core/DeviceProfile.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/storage/UserFolders.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace plat
{
const char* const kMetalFramework = "/System/Library/Frameworks/Metal.framework";
const char* const kOpenGLESFramework = "/System/Library/Frameworks/OpenGLES.framework";
const char* const kQuartzCoreFramework = "/System/Library/Frameworks/QuartzCore.framework";
const char* const kAdSupportFramework = "/System/Library/Frameworks/AdSupport.framework";

namespace
{
const char kDefaultSystemName[] = "iPhone OS";
const char kDefaultSystemVersion[] = "11.2";
const char kDefaultModel[] = "iPhone10,4";

const char kInstallationFile[] = "device-identifier";

std::mutex s_Mutex;
DeviceProfile* s_Profile = nullptr;

std::string ReadFirstLine(const char* path)
{
    FILE* file = fopen(path, "r");
    if (file == nullptr)
        return std::string();
    char line[256] = {};
    if (fgets(line, sizeof(line), file) == nullptr)
        line[0] = '\0';
    fclose(file);
    line[strcspn(line, "\r\n")] = '\0';
    return line;
}

// 32 hex digits of the machine id as 8-4-4-4-12 UUID text.
std::string MachineIdAsUuid()
{
    std::string id = ReadFirstLine("/etc/machine-id");
    if (id.size() != 32)
        return std::string();
    std::string uuid;
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            uuid += '-';
        uuid += static_cast<char>(toupper(static_cast<unsigned char>(id[i])));
    }
    return uuid;
}

// UUID text (8-4-4-4-12 hexadecimal digits) in upper case; "" for anything else.
std::string UuidText(std::string text)
{
    if (text.size() != 36)
        return std::string();
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isxdigit(static_cast<unsigned char>(text[i])))
            return std::string();
        text[i] = static_cast<char>(toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

std::string RandomUuid()
{
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return std::string();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string uuid;
    for (size_t i = 0; i < sizeof bytes; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uuid += '-';
        uuid += "0123456789ABCDEF"[bytes[i] >> 4];
        uuid += "0123456789ABCDEF"[bytes[i] & 0x0f];
    }
    return uuid;
}

// Whether the folder or one within it holds a file other than the identifier's own (and its
// temporaries): the start makes the library's empty folders before the identifier is asked for.
bool HoldsFiles(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (!entry->is_directory(error) && entry->path().filename().string().rfind(kInstallationFile, 0) != 0)
            return true;
    return false;
}

// The installation's identifier: a random UUID made at the home folder's first use and kept in
// it, so each home on a machine is a device of its own (as each installation on a phone is),
// the same from run to run. A home an earlier version used (its library holds files from before
// the identifier: preferences, keychain, caches) keeps the machine id it was known by, so the players it signed in by device
// stay its own. The first writer wins; the others read its identifier. The machine id when the
// home cannot keep one.
std::string InstallationUuid()
{
    const std::string library = GetUserFolder(UserFolder::kLibrary);
    const bool earlier = HoldsFiles(library);
    if (library.empty() || !CreateFolder(library))
        return MachineIdAsUuid();
    const std::string path = library + "/" + kInstallationFile;
    std::string kept = UuidText(ReadFirstLine(path.c_str()));
    if (!kept.empty())
        return kept;
    const bool missing = access(path.c_str(), F_OK) != 0;
    const std::string machine = earlier && missing ? MachineIdAsUuid() : std::string();
    const std::string made = machine.empty() ? RandomUuid() : machine;
    const std::string temporary = made.empty() ? std::string() : WriteUniqueTemporary(path, made + "\n");
    if (temporary.empty())
        return MachineIdAsUuid();
    // A damaged file is replaced; a missing one is made only if no other process made it first.
    bool placed = false;
    if (!missing)
        placed = rename(temporary.c_str(), path.c_str()) == 0;
    else
    {
        placed = link(temporary.c_str(), path.c_str()) == 0;
        // A file system without hard links: renamed instead.
        if (!placed && errno != EEXIST)
            placed = rename(temporary.c_str(), path.c_str()) == 0;
    }
    unlink(temporary.c_str());
    if (placed)
        SyncFolderOf(path);
    kept = UuidText(ReadFirstLine(path.c_str()));
    return kept.empty() ? MachineIdAsUuid() : kept;
}

// "en_US.UTF-8" -> "en-US"; "C" and "POSIX" name no language.
std::string LanguageFromLocale()
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names)
    {
        const char* value = getenv(name);
        if (value == nullptr || value[0] == '\0')
            continue;
        std::string locale(value, strcspn(value, ".@"));
        if (locale == "C" || locale == "POSIX")
            return std::string();
        for (char& c : locale)
        {
            if (c == '_')
                c = '-';
        }
        return locale;
    }
    return std::string();
}

std::optional<VmStatistics> ReadVmStatistics()
{
    FILE* file = fopen("/proc/meminfo", "r");
    if (file == nullptr)
        return std::nullopt;
    long pageSize = sysconf(_SC_PAGESIZE);
    VmStatistics stats;
    stats.pageSize = static_cast<uint32_t>(pageSize);
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr)
    {
        char key[64];
        unsigned long long kib = 0;
        if (sscanf(line, "%63[^:]: %llu", key, &kib) != 2)
            continue;
        uint32_t pages = static_cast<uint32_t>(kib * 1024 / static_cast<unsigned long long>(pageSize));
        if (strcmp(key, "MemFree") == 0)
            stats.freeCount = pages;
        else if (strcmp(key, "Active") == 0)
            stats.activeCount = pages;
        else if (strcmp(key, "Inactive") == 0)
            stats.inactiveCount = pages;
        else if (strcmp(key, "Unevictable") == 0)
            stats.wireCount = pages;
    }
    fclose(file);
    return stats;
}

// Reachable through a local network when any interface other than loopback is up.
uint32_t DetectReachability()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t flags = 0;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if ((entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0 && entry->ifa_addr != nullptr &&
            (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
            flags = kReachabilityReachable;
    }
    freeifaddrs(list);
    return flags;
}

// The vendor identifier is derived from the machine id, so it stays the same for the host
// but differs from the device identifier.
std::string VendorIdentifier(const std::string& machine)
{
    if (machine.size() != 36)
        return std::string();
    std::string id = machine;
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (id[i] == '-')
            continue;
        int digit = isdigit(static_cast<unsigned char>(id[i])) ? id[i] - '0' : id[i] - 'A' + 10;
        id[i] = "0123456789ABCDEF"[(digit + 7 + static_cast<int>(i)) % 16];
    }
    return id;
}

void SetDefaultDevice(DeviceProfile& profile)
{
    profile.systemName = kDefaultSystemName;
    profile.systemVersion = kDefaultSystemVersion;
    profile.hardwareModel = kDefaultModel;
    profile.frameworks = DefaultFrameworks();
    profile.capabilities = DefaultCapabilities();
    profile.documentsPath = GetUserFolder(UserFolder::kDocuments);
    profile.cachesPath = GetUserFolder(UserFolder::kCaches);
}
}

std::set<std::string> DefaultFrameworks()
{
    return {kOpenGLESFramework, kQuartzCoreFramework};
}

std::set<std::string> DefaultCapabilities()
{
    return {
        "CADisplayLink setPreferredFramesPerSecond:",
        "UIScreen nativeScale",
        "UIScreen maximumFramesPerSecond",
        "UIScreen traitCollection",
        "UITraitCollection displayGamut",
        "UIView safeAreaInsets",
        "UIViewController setNeedsUpdateOfHomeIndicatorAutoHidden",
        "UIViewController setNeedsUpdateOfScreenEdgesDeferringSystemGestures",
        "UIDevice name",
        "UIDevice systemName",
        "UIDevice systemVersion",
        "UIApplication registerForRemoteNotifications",
        "GKLocalPlayer loadFriendPlayersWithCompletionHandler:",
        "GKScore player",
        "GKGameCenterViewController leaderboardIdentifier",
        "MTLRenderCommandEncoder setVertexBufferOffset:atIndex:",
        "MTLTexture newTextureViewWithPixelFormat:textureType:levels:slices:",
    };
}

DeviceProfile DetectHostProfile()
{
    DeviceProfile profile;
    SetDefaultDevice(profile);
    utsname names;
    if (uname(&names) == 0)
    {
        profile.architectureName = names.machine;
        profile.deviceName = names.nodename;
    }
    profile.deviceUniqueIdentifier = InstallationUuid();
    profile.vendorIdentifier = VendorIdentifier(profile.deviceUniqueIdentifier);
    profile.preferredLanguage = LanguageFromLocale();
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    profile.processorCount = processors > 0 ? static_cast<int>(processors) : 1;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        profile.physicalMemoryBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    profile.vmStatistics = ReadVmStatistics();
    profile.reachabilityFlags = DetectReachability();
    return profile;
}

DeviceProfile FixedProfile()
{
    DeviceProfile profile;
    SetDefaultDevice(profile);
    profile.architectureName = "arm64";
    profile.deviceName = "Cobblecart Phone";
    profile.deviceUniqueIdentifier = "5C0B8E1A-C0DE-4C0B-B1E5-00000000C0DE";
    profile.vendorIdentifier = "5C0B8E1A-C0DE-4C0B-B1E5-0000000F00D5";
    profile.preferredLanguage = "en-US";
    profile.processorCount = 2;
    profile.physicalMemoryBytes = uint64_t(2) << 30;
    profile.vmStatistics = VmStatistics {4096, 131072, 131072, 131072, 65536};
    profile.reachabilityFlags = kReachabilityReachable;
    return profile;
}

const DeviceProfile& GetDeviceProfile()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Profile == nullptr)
        s_Profile = new DeviceProfile(DetectHostProfile());
    return *s_Profile;
}

void SetDeviceProfile(const DeviceProfile& profile)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Profile == nullptr)
        s_Profile = new DeviceProfile(profile);
    else
        *s_Profile = profile;
}

void ResetDeviceProfile()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Profile != nullptr)
        *s_Profile = DetectHostProfile();
}
}
