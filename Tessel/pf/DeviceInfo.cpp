#include "Tessel/pf/DeviceInfo.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Screen.h"

namespace pf
{

std::string DeviceInfo::getOSName() const
{
    return "iOS";
}

std::string DeviceInfo::getOSVersion() const
{
    return plat::GetDeviceProfile().systemVersion;
}

std::string DeviceInfo::getModel() const
{
    return plat::GetDeviceProfile().hardwareModel;
}

std::string DeviceInfo::getManufacturer() const
{
    return "Apple";
}

long long DeviceInfo::getTotalMemory() const
{
    return -1;
}

int DeviceInfo::getPPI() const
{
    const plat::ui::Screen* screen = plat::ui::Screen::Main();
    return screen != nullptr ? static_cast<int>(screen->Scale() * 160.0) : 0;
}

} // namespace pf
