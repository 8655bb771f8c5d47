#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat
{
// The host's virtual-memory statistics (the phone's host_statistics HOST_VM_INFO), in pages.
struct VmStatistics
{
    uint32_t pageSize = 0;
    uint32_t freeCount = 0;
    uint32_t activeCount = 0;
    uint32_t inactiveCount = 0;
    uint32_t wireCount = 0;
};

// Network-reachability flags, as the phone's reachability API reports them.
enum ReachabilityFlags : uint32_t
{
    kReachabilityReachable = 0x2,
    kReachabilityConnectionRequired = 0x4,
    kReachabilityIsWWAN = 0x40000,
};

// What the device tells about itself. Detected from the host on first use; tests replace it.
// An empty optional is a query the system answers with a failure.
struct DeviceProfile
{
    std::string systemName;             // uname sysname, e.g. "Linux"
    std::string systemVersion;          // uname release
    std::string hardwareModel;          // uname machine
    std::string architectureName;       // the local architecture's name; "" when unknown
    std::string deviceName;             // host name
    std::string deviceUniqueIdentifier; // machine id as UUID text
    std::string preferredLanguage;      // BCP 47 tag from the locale ("en-US"); "" when none
    int processorCount = 1;
    std::optional<uint64_t> physicalMemoryBytes;
    std::optional<VmStatistics> vmStatistics;
    std::optional<uint32_t> reachabilityFlags; // of the all-zero IPv4 address
    std::string documentsPath; // the app's own folders below the user's home; "" without one
    std::string cachesPath;
};

const DeviceProfile& GetDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
// Drops a replaced profile; the next read detects the host again.
void ResetDeviceProfile();

DeviceProfile DetectHostProfile();
}
