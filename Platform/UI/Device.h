#pragma once

#include <optional>
#include <string>

namespace plat::ui
{
// The current device, from the device profile.
class Device
{
public:
    static Device& Current();

    // None when the device class has no such property (a missing capability "UIDevice name" ...).
    std::optional<std::string> Name() const;
    std::optional<std::string> SystemName() const;
    std::optional<std::string> SystemVersion() const;
    std::string Model() const;
    // 0 phone, 1 pad; -1 when the device cannot tell.
    int UserInterfaceIdiom() const;
    std::string IdentifierForVendor() const;

    bool IsGeneratingDeviceOrientationNotifications() const { return m_Generating > 0; }
    void BeginGeneratingDeviceOrientationNotifications() { ++m_Generating; }
    void EndGeneratingDeviceOrientationNotifications();
    // Stops the notifications (tests).
    void Reset() { m_Generating = 0; }

private:
    Device() = default;
    int m_Generating = 0;
};

// The device's system version compared numerically ("10.3" is at least "8.0"; "8" is "8.0").
bool SystemVersionAtLeast(int major, int minor);
// Numeric comparison of two version texts: negative, 0 or positive.
int CompareVersions(const std::string& a, const std::string& b);
}
