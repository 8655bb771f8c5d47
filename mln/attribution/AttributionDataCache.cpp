#include "mln/attribution/AttributionDataCache.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/pf/DeviceInfo.h"
#include "mln/core/Exception.h"
#include "mln/core/Platform.h"

#include <mutex>

namespace mln
{
namespace
{
struct Facts
{
    std::string carrierName;
    std::string connectionType;
    std::string locale;
    std::string bundleId;
    std::string manufacturer;
    std::string advertisingId;
    bool advertisingTrackingEnabled = false;
    std::string vendorId;
    std::string installReceipt;
    int installTime = 0;
    int updateTime = 0;
};

Facts s_facts;
// Guards s_initialized only: readers see it true under the lock before they read a fact.
std::recursive_mutex s_initializedMutex;
bool s_initialized = false;
// The two identifiers are written again after the fill (asked again while empty), so every
// reader and writer of them takes this lock, and readers get copies.
std::mutex s_identifiersMutex;

void enqueueReady()
{
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, AttributionDataCache::ATTRIBUTION_DATA_READY);
}
}

lang::event::Event<void()> AttributionDataCache::ATTRIBUTION_DATA_READY;

void throwIfNotInitialized()
{
    std::lock_guard<std::recursive_mutex> lock(s_initializedMutex);
    if (!s_initialized)
        throw Exception("AttributionDataCache: attribution data is not cached yet");
}

void initializeAttributionData()
{
    const std::string locale = core::l10n::getDeviceLocale();
    s_facts.locale = locale.empty() ? "en-US" : locale;
    s_facts.carrierName = core::Platform::carrierName();
    s_facts.connectionType = core::Platform::networkType();
    s_facts.installTime = core::Platform::getInstallationTime();
    s_facts.updateTime = core::Platform::getUpdateTime();
    s_facts.manufacturer = pf::DeviceInfo().getManufacturer();
    s_facts.bundleId = core::Platform::bundleIdentifier();
    s_facts.advertisingTrackingEnabled = core::Platform::advertisingTrackingEnabled();
    {
        std::string advertisingId = core::Platform::advertisingIdentifier();
        std::string vendorId = core::Platform::vendorIdentifier();
        std::lock_guard<std::mutex> lock(s_identifiersMutex);
        s_facts.advertisingId = std::move(advertisingId);
        s_facts.vendorId = std::move(vendorId);
    }
    s_facts.installReceipt = core::Platform::getInstallReceipt();
    std::lock_guard<std::recursive_mutex> lock(s_initializedMutex);
    s_initialized = true;
    enqueueReady();
}

bool AttributionDataCache::isInitialized()
{
    std::lock_guard<std::recursive_mutex> lock(s_initializedMutex);
    return s_initialized;
}

void AttributionDataCache::requestAttributionData()
{
    if (isInitialized())
        enqueueReady();
    else
        lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, lang::event::RUN, std::function<void()>(&initializeAttributionData));
}

const std::string& AttributionDataCache::getCarrierName()
{
    throwIfNotInitialized();
    return s_facts.carrierName;
}

const std::string& AttributionDataCache::getConnectionType()
{
    throwIfNotInitialized();
    return s_facts.connectionType;
}

const std::string& AttributionDataCache::getLocale()
{
    throwIfNotInitialized();
    return s_facts.locale;
}

const std::string& AttributionDataCache::getBundleID()
{
    throwIfNotInitialized();
    return s_facts.bundleId;
}

const std::string& AttributionDataCache::getManufacturer()
{
    throwIfNotInitialized();
    return s_facts.manufacturer;
}

std::string AttributionDataCache::getAdvertisingID()
{
    throwIfNotInitialized();
    std::lock_guard<std::mutex> lock(s_identifiersMutex);
    if (s_facts.advertisingId.empty())
        s_facts.advertisingId = core::Platform::advertisingIdentifier();
    return s_facts.advertisingId;
}

std::string AttributionDataCache::getVendorID()
{
    throwIfNotInitialized();
    std::lock_guard<std::mutex> lock(s_identifiersMutex);
    if (s_facts.vendorId.empty())
        s_facts.vendorId = core::Platform::vendorIdentifier();
    return s_facts.vendorId;
}

bool AttributionDataCache::isAdvertisingTrackingEnabled()
{
    throwIfNotInitialized();
    return s_facts.advertisingTrackingEnabled;
}

const std::string& AttributionDataCache::getInstallReceipt()
{
    throwIfNotInitialized();
    return s_facts.installReceipt;
}

int AttributionDataCache::getInstallTime()
{
    throwIfNotInitialized();
    return s_facts.installTime;
}

int AttributionDataCache::getUpdateTime()
{
    throwIfNotInitialized();
    return s_facts.updateTime;
}

void AttributionDataCache::resetForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(s_initializedMutex);
    std::lock_guard<std::mutex> identifiersLock(s_identifiersMutex);
    s_initialized = false;
    s_facts = Facts();
}

} // namespace mln
