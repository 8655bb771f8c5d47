#include "Tessel/pf/DeviceID.h"

#include "Platform/Core/DeviceProfile.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/lang/Throwable.h"
#include "Tessel/pf/KeychainAccessController.h"
#include "Tessel/pf/UUID.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Tessel/util/SHA1.h"

#include <exception>

namespace pf
{
namespace
{

const char* const VENDOR_KEY = "Valmo_identifierForVendor";
const char* const DEVICE_ID_SOURCE = "modules/pf/source/iOS/DeviceIDImpl_iOS";
const char* const UNAVAILABLE = "unavailable";

} // namespace

std::string getInstallationID()
{
    util::RegistryAccessor accessor(false);
    util::JSON& entry = accessor.registry()["tessel"]["installationID"];
    if (entry.getType() != util::JSON::TYPE_STRING)
    {
        entry = UUID().generateUUID();
        accessor.commit();
    }
    return entry.asString();
}

std::string DeviceID::getDeviceIDHash()
{
    return util::SHA1::hash(getIdentifierForVendorCached());
}

std::vector<char> DeviceID::getIdentifierForVendorCached()
{
    std::string value;
    try
    {
        if (Keychain::hasKey(VENDOR_KEY))
        {
            value = Keychain::get(VENDOR_KEY);
            cacheVendorIdentifierToRegistry(VENDOR_KEY, value);
        }
        if (value.empty())
        {
            {
                util::RegistryAccessor accessor(false);
                const auto stored = accessor.registry().tryGetJSON(VENDOR_KEY);
                if (stored && stored->getType() == util::JSON::TYPE_STRING)
                    value = stored->asString();
            }
            if (!value.empty())
                cacheVendorIdentifierToKeychain(VENDOR_KEY, value);
        }
        if (value.empty())
        {
            const std::string& platform = plat::GetDeviceProfile().vendorIdentifier;
            value = platform.empty() ? UNAVAILABLE : platform;
            if (value != UNAVAILABLE)
            {
                cacheVendorIdentifierToKeychain(VENDOR_KEY, value);
                cacheVendorIdentifierToRegistry(VENDOR_KEY, value);
            }
        }
    }
    catch (const std::exception& e)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "getIdentifierForVendorCached", 166, lang::log::PRIORITY_ERROR,
            "Error while retrieving identifier for vendor: %s", e.what());
    }
    catch (...)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "getIdentifierForVendorCached", 170, lang::log::PRIORITY_ERROR,
            "Catched unknown error while retrieving identifier for vendor");
    }
    if (value.empty())
        value = UNAVAILABLE;
    return std::vector<char>(value.begin(), value.end());
}

void DeviceID::cacheVendorIdentifierToRegistry(const std::string& key, const std::string& value)
{
    try
    {
        util::RegistryAccessor accessor(true);
        accessor.registry()[key] = value;
    }
    catch (const lang::Exception& e)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "cacheVendorIdentifierToRegistry", 90,
            lang::log::PRIORITY_WARNING, "Failed to cache identifier for vendor. Error: %s", e.what());
    }
    catch (...)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "cacheVendorIdentifierToRegistry", 94,
            lang::log::PRIORITY_WARNING, "Failed to cache identifier for vendor. Unknown error.");
    }
}

void DeviceID::cacheVendorIdentifierToKeychain(const std::string& key, const std::string& value)
{
    try
    {
        Keychain::set(key, value);
    }
    catch (const lang::Exception& e)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "cacheVendorIdentifierToKeychain", 106,
            lang::log::PRIORITY_WARNING, "Failed to cache identifier for vendor. Error: %s", e.what());
    }
    catch (...)
    {
        lang::log::log("DeviceID", DEVICE_ID_SOURCE, "cacheVendorIdentifierToKeychain", 110,
            lang::log::PRIORITY_WARNING, "Failed to cache identifier for vendor. Unknown error.");
    }
}

} // namespace pf
