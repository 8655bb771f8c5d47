#pragma once

#include "Tessel/lang/Object.h"

#include <string>

namespace pf
{

// Facts about the device the SDK reports to its backend.
class DeviceInfo : public lang::Object
{
public:
    std::string getOSName() const;
    std::string getOSVersion() const;
    // The hardware machine name; "" when the device does not tell.
    std::string getModel() const;
    std::string getManufacturer() const;
    // Not known on this platform: -1.
    long long getTotalMemory() const;
    // The main screen's scale times 160, truncated; 0 without a screen.
    int getPPI() const;
};

} // namespace pf
