#pragma once

#include <string>

namespace plat::ui
{
// Registers the platform's classes that code looks up by name: "CAMetalLayer" (QuartzCore)
// and "ASIdentifierManager" (AdSupport). Done when the application object is first made.
void RegisterPlatformClasses();

// The advertising framework's identifier manager, from the device profile.
class AdvertisingIdentifierManager
{
public:
    static AdvertisingIdentifierManager& SharedManager();
    std::string AdvertisingIdentifier() const;
    bool IsAdvertisingTrackingEnabled() const;
};
}
