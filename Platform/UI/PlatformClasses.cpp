#include "Platform/UI/PlatformClasses.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"

namespace plat::ui
{
void RegisterPlatformClasses()
{
    static const bool registered = [] {
        RegisterClass("CAMetalLayer", nullptr, kQuartzCoreFramework);
        RegisterClass("ASIdentifierManager", nullptr, kAdSupportFramework);
        return true;
    }();
    (void)registered;
}

AdvertisingIdentifierManager& AdvertisingIdentifierManager::SharedManager()
{
    static AdvertisingIdentifierManager manager;
    return manager;
}

std::string AdvertisingIdentifierManager::AdvertisingIdentifier() const
{
    return GetDeviceProfile().advertisingIdentifier;
}

bool AdvertisingIdentifierManager::IsAdvertisingTrackingEnabled() const
{
    return GetDeviceProfile().advertisingTrackingEnabled;
}
}
