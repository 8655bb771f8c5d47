#pragma once

#include "Tessel/lang/Event.h"

#include <string>

namespace mln
{

// The device and install facts of install attribution, read together on the event thread the
// first time they are asked for and kept for the life of the process.
class AttributionDataCache
{
public:
    // Dispatched once per fill, and once per request made after the cache is filled.
    static lang::event::Event<void()> ATTRIBUTION_DATA_READY;

    static bool isInitialized();
    // Returns at once: the fill (or, once filled, the event alone) runs in the next event pass.
    static void requestAttributionData();

    // Each throws mln::Exception while the cache is not filled.
    static const std::string& getCarrierName();
    static const std::string& getConnectionType();
    static const std::string& getLocale();
    static const std::string& getBundleID();
    static const std::string& getManufacturer();
    // These two ask the platform again while the stored identifier is empty; they answer with a
    // copy, since the stored one may change on another thread.
    static std::string getAdvertisingID();
    static std::string getVendorID();
    static bool isAdvertisingTrackingEnabled();
    static const std::string& getInstallReceipt();
    static int getInstallTime();
    static int getUpdateTime();

    // Forgets every fact, as at the start of a process (tests).
    static void resetForTesting();
};

// Throws mln::Exception("AttributionDataCache: attribution data is not cached yet") before the
// first fill.
void throwIfNotInitialized();
// Reads every fact, then marks the cache filled and schedules ATTRIBUTION_DATA_READY.
void initializeAttributionData();

} // namespace mln
