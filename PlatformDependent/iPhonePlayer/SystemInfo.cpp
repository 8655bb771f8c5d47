/*
 * Answers system queries from the current device profile. The version number, memory size and
 * language are computed on first use and kept in file statics, while the other queries read the
 * profile on each call. The graphics memory estimate builds on the cached system memory. After the
 * profile changes, ClearCachedSystemInfo has to run before the cached answers follow it.
 */
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

#include "Platform/Core/DeviceProfile.h"

#include <cstdio>
#include <cstring>

namespace
{
// No locks: two threads computing a value at once store the same result.
int32_t s_OSVersionNumber = 0;
int32_t s_SystemMemoryMB = 0;
// The marker is -1 because 0 is a real language number ("af").
int32_t s_SystemLanguage = -1;

// Lies outside the numbers of both tables (0 to 41), so it cannot be mistaken for a match.
constexpr int32_t kUnknownLanguage = 42;

struct LanguageCode
{
    const char* code;
    int32_t language;
};

// Tried before the two-letter codes: "zh-Hant-TW" gives 41 here, while a plain "zh" matches no
// prefix and falls through to 6.
const LanguageCode kChinesePrefixes[] = {
    {"zh-Hans", 40},
    {"zh-Hant", 41},
    {"zh-HK", 41},
    {"zh-TW", 41},
};

// Several codes may share a number: "he" and "iw" are both 17, "id" and "in" both 20, "hr" and
// "sr" both 31.
const LanguageCode kTwoLetterCodes[] = {
    {"af", 0},
    {"ar", 1},
    {"eu", 2},
    {"be", 3},
    {"bg", 4},
    {"ca", 5},
    {"zh", 6},
    {"hr", 31},
    {"cs", 7},
    {"da", 8},
    {"nl", 9},
    {"en", 10},
    {"et", 11},
    {"fo", 12},
    {"fi", 13},
    {"fr", 14},
    {"de", 15},
    {"el", 16},
    {"he", 17},
    {"iw", 17},
    {"hu", 18},
    {"is", 19},
    {"id", 20},
    {"in", 20},
    {"it", 21},
    {"ja", 22},
    {"ko", 23},
    {"lv", 24},
    {"lt", 25},
    {"no", 26},
    {"nb", 26},
    {"pl", 27},
    {"pt", 28},
    {"ro", 29},
    {"ru", 30},
    {"sr", 31},
    {"sk", 32},
    {"sl", 33},
    {"es", 34},
    {"sv", 35},
    {"th", 36},
    {"tr", 37},
    {"uk", 38},
    {"vi", 39},
};

int32_t LanguageFromTag(const std::string& tag)
{
    if (tag.empty())
        return kUnknownLanguage;
    for (const LanguageCode& prefix : kChinesePrefixes)
    {
        // A tag shorter than the prefix compares unequal, so no length check is needed. Case
        // matters.
        if (tag.compare(0, strlen(prefix.code), prefix.code) == 0)
            return prefix.language;
    }
    if (tag.size() >= 2)
    {
        for (const LanguageCode& code : kTwoLetterCodes)
        {
            if (tag[0] == code.code[0] && tag[1] == code.code[1])
                return code.language;
        }
    }
    return kUnknownLanguage;
}

int32_t ComputeSystemMemoryMB(const plat::DeviceProfile& device)
{
    // The reported physical size wins over the page statistics. The division drops the remainder:
    // 2000 MB and 1000 bytes give 2000.
    if (device.physicalMemoryBytes)
        return static_cast<int32_t>(static_cast<int64_t>(*device.physicalMemoryBytes) / 1048576);
    if (device.vmStatistics)
    {
        const plat::VmStatistics& vm = *device.vmStatistics;
        // 64-bit: a 32-bit product wraps once the pages add up to 4 GiB.
        uint64_t pages = uint64_t(vm.freeCount) + vm.activeCount + vm.inactiveCount + vm.wireCount;
        // For example 16384-byte pages and 64000 of them give 1048576000 bytes, and the shift by
        // 20 turns that into 1000 MB.
        return static_cast<int32_t>((uint64_t(vm.pageSize) * pages) >> 20);
    }
    // Zero is also the cache's "not yet" marker, so GetSystemMemoryMB asks again on its next call.
    return 0;
}
}

EngineString GetOperatingSystemName()
{
    const plat::DeviceProfile& device = plat::GetDeviceProfile();
    EngineString name(device.systemName.c_str());
    name += " ";
    name += device.systemVersion.c_str();
    return name;
}

int32_t GetOSVersionNumber()
{
    if (s_OSVersionNumber != 0)
        return s_OSVersionNumber;
    int major = 0;
    int minor = 0;
    int patch = 0;
    // Numbers that are missing keep their zero, so "9.0" gives 90000. Text that does not start
    // with a number leaves all three at zero, and that result is not cached.
    sscanf(plat::GetDeviceProfile().systemVersion.c_str(), "%d.%d.%d\n", &major, &minor, &patch);
    s_OSVersionNumber = major * 10000 + minor * 100 + patch;
    return s_OSVersionNumber;
}

EngineString GetProcessorType()
{
    const std::string& name = plat::GetDeviceProfile().architectureName;
    return EngineString(name.empty() ? "UNKNOWN" : name.c_str());
}

int32_t GetProcessorCount()
{
    return plat::GetDeviceProfile().processorCount;
}

int32_t GetSystemMemoryMB()
{
    if (s_SystemMemoryMB != 0)
        return s_SystemMemoryMB;
    s_SystemMemoryMB = ComputeSystemMemoryMB(plat::GetDeviceProfile());
    return s_SystemMemoryMB;
}

int32_t GetGraphicsMemoryMBEstimate()
{
    int32_t memory = GetSystemMemoryMB();
    // Also protects the loop below: a negative size cast to unsigned would exceed every power of
    // two, and the shift would reach zero and never end.
    if (memory <= 0)
        return 0;
    uint32_t power = 1;
    while (power < static_cast<uint32_t>(memory))
        power <<= 1;
    // 2000 MB rounds up to 2048 and gives 512; 1024 is already a power of two and gives 256; 1
    // gives 0.
    return static_cast<int32_t>(power / 4);
}

EngineString GetDeviceModel()
{
    return EngineString(plat::GetDeviceProfile().hardwareModel.c_str());
}

EngineString GetDeviceName()
{
    return EngineString(plat::GetDeviceProfile().deviceName.c_str());
}

EngineString GetDeviceUniqueIdentifier()
{
    return EngineString(plat::GetDeviceProfile().deviceUniqueIdentifier.c_str());
}

EngineString GetAdvertisingIdentifier()
{
    return EngineString(plat::GetDeviceProfile().advertisingIdentifier.c_str());
}

bool GetAdvertisingTrackingEnabled()
{
    return plat::GetDeviceProfile().advertisingTrackingEnabled;
}

int32_t GetSystemLanguage()
{
    if (s_SystemLanguage != -1)
        return s_SystemLanguage;
    s_SystemLanguage = LanguageFromTag(plat::GetDeviceProfile().preferredLanguage);
    return s_SystemLanguage;
}

int32_t GetInternetReachability()
{
    const std::optional<uint32_t>& flags = plat::GetDeviceProfile().reachabilityFlags;
    if (!flags || (*flags & plat::kReachabilityReachable) == 0)
        return kNotReachable;
    bool cellular = (*flags & plat::kReachabilityIsWWAN) != 0;
    // A link that still needs a connection counts as unreachable, except on the cellular network,
    // where it is reported as reachable.
    if ((*flags & plat::kReachabilityConnectionRequired) != 0 && !cellular)
        return kNotReachable;
    return cellular ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

void ClearCachedSystemInfo()
{
    s_OSVersionNumber = 0;
    s_SystemMemoryMB = 0;
    s_SystemLanguage = -1;
}
