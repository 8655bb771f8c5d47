#pragma once

#include <cstdint>
#include <optional>
#include <set>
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

// The main screen: its bounds in points in the orientation the application starts in.
struct ScreenProfile
{
    double width = 667.0;
    double height = 375.0;
    double scale = 2.0;
    double nativeScale = 2.0;
    int maximumFramesPerSecond = 60;
    // The trait collection's display gamut: 0 sRGB, 1 wide (P3), -1 unspecified.
    int displayGamut = 0;
};

// Framework bundles a device may have (DeviceProfile::frameworks).
extern const char* const kMetalFramework;
extern const char* const kOpenGLESFramework;
extern const char* const kQuartzCoreFramework;
extern const char* const kAdSupportFramework;

// What the device tells about itself. Detected on first use (the phone this layer stands for,
// with the host's own facts where it has them); tests replace it. An empty optional is a
// query the system answers with a failure.
struct DeviceProfile
{
    std::string systemName;             // "iPhone OS"
    std::string systemVersion;          // the phone's system version, "11.2"
    std::string hardwareModel;          // the phone model, "iPhone10,4"
    std::string architectureName;       // the local architecture's name; "" when unknown
    std::string deviceName;             // host name
    std::string deviceUniqueIdentifier; // the home folder's own UUID text ("<home>/Library/device-identifier")
    std::string preferredLanguage;      // BCP 47 tag from the locale ("en-US"); "" when none
    int processorCount = 1;
    std::optional<uint64_t> physicalMemoryBytes;
    std::optional<VmStatistics> vmStatistics;
    std::optional<uint32_t> reachabilityFlags; // of the all-zero IPv4 address
    std::string documentsPath;                 // the user folders of the home folder at detection (UserFolders.h)
    std::string cachesPath;

    std::optional<ScreenProfile> mainScreen = ScreenProfile(); // none: the device has no screen
    int userInterfaceIdiom = 0;                                // 0 phone, 1 pad, -1 when the device cannot tell
    std::string vendorIdentifier;                              // identifier for vendor as UUID text
    std::string advertisingIdentifier;                         // as UUID text (AdSupport framework)
    bool advertisingTrackingEnabled = false;
    std::string carrierName; // the cellular provider's name; "" without one
    // What a new web view answers for navigator.userAgent; "" when it answers nothing.
    std::string webViewUserAgent =
        "Mozilla/5.0 (iPhone; CPU iPhone OS 11_2 like Mac OS X) AppleWebKit/604.4.7 (KHTML, like Gecko) Mobile/15C107";
    // Remote notifications: registered (systems before 10), and the alert setting of the
    // notification settings (0 not supported, 1 disabled, 2 enabled).
    bool registeredForRemoteNotifications = false;
    int notificationAlertSetting = 1;
    // Framework bundle paths the device has (kMetalFramework ...). Metal is absent by default.
    std::set<std::string> frameworks;
    // Highest OpenGL ES version a context can be made for (with the OpenGL ES framework).
    int maxGLESVersion = 3;
    // "<class> <selector>" pairs the platform's classes respond to natively (ClassRegistry.h).
    std::set<std::string> capabilities;
};

// The frameworks and capabilities of the default device: a phone on system 11.2 with
// OpenGL ES and QuartzCore but without Metal or AdSupport.
std::set<std::string> DefaultFrameworks();
std::set<std::string> DefaultCapabilities();

const DeviceProfile& GetDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
// Drops a replaced profile; the next read detects the host again.
void ResetDeviceProfile();

DeviceProfile DetectHostProfile();
// The default device without any host facts (for deterministic runs): fixed names,
// identifiers, "en-US", two processors, 2 GiB of memory, reachable by a local network.
DeviceProfile FixedProfile();
}
