#pragma once

#include "Tessel/lang/Object.h"

#include <string>
#include <vector>

namespace pf
{

// A random UUID made on first use and kept in the framework registry ("tessel" ->
// "installationID"). Throws util::JSON::BadType when "tessel" is neither an object nor null.
std::string getInstallationID();

class DeviceID : public lang::Object
{
public:
    // SHA-1 (40 upper-case hexadecimal characters) of the identifier for vendor, cached in the
    // keychain and the registry; of "unavailable" when there is none. Never throws.
    std::string getDeviceIDHash();

private:
    std::vector<char> getIdentifierForVendorCached();
    void cacheVendorIdentifierToRegistry(const std::string& key, const std::string& value);
    void cacheVendorIdentifierToKeychain(const std::string& key, const std::string& value);
};

} // namespace pf
