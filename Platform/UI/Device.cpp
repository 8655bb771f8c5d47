#include "Platform/UI/Device.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Selectors.h"

#include <cstdlib>

namespace plat::ui
{
Device& Device::Current()
{
    static Device* device = new Device();
    return *device;
}

std::optional<std::string> Device::Name() const
{
    if (!HasNativeSelector("UIDevice", "name"))
        return std::nullopt;
    return GetDeviceProfile().deviceName;
}

std::optional<std::string> Device::SystemName() const
{
    if (!HasNativeSelector("UIDevice", "systemName"))
        return std::nullopt;
    return GetDeviceProfile().systemName;
}

std::optional<std::string> Device::SystemVersion() const
{
    if (!HasNativeSelector("UIDevice", "systemVersion"))
        return std::nullopt;
    return GetDeviceProfile().systemVersion;
}

std::string Device::Model() const
{
    return GetDeviceProfile().hardwareModel;
}

int Device::UserInterfaceIdiom() const
{
    return GetDeviceProfile().userInterfaceIdiom;
}

std::string Device::IdentifierForVendor() const
{
    return GetDeviceProfile().vendorIdentifier;
}

void Device::EndGeneratingDeviceOrientationNotifications()
{
    if (m_Generating > 0)
        --m_Generating;
}

int CompareVersions(const std::string& a, const std::string& b)
{
    const char* pa = a.c_str();
    const char* pb = b.c_str();
    while (*pa != '\0' || *pb != '\0')
    {
        char* end = nullptr;
        long na = strtol(pa, &end, 10);
        pa = end;
        long nb = strtol(pb, &end, 10);
        pb = end;
        if (na != nb)
            return na < nb ? -1 : 1;
        // Past the number: skip one separator, or stop at anything else.
        if (*pa == '.')
            ++pa;
        else if (*pa != '\0')
            pa = "";
        if (*pb == '.')
            ++pb;
        else if (*pb != '\0')
            pb = "";
    }
    return 0;
}

bool SystemVersionAtLeast(int major, int minor)
{
    return CompareVersions(GetDeviceProfile().systemVersion, std::to_string(major) + "." + std::to_string(minor)) >= 0;
}
}
