#pragma once

#include "Platform/Core/values/PropertyList.h"

#include <functional>
#include <string>

namespace plat::ui
{
// Registers the platform's classes that code looks up by name: "CAMetalLayer" (QuartzCore),
// "ASIdentifierManager" (AdSupport) and "SKStoreReviewController". Done when the application
// object is first made.
void RegisterPlatformClasses();

// The advertising framework's identifier manager, from the device profile.
class AdvertisingIdentifierManager
{
public:
    static AdvertisingIdentifierManager& SharedManager();
    std::string AdvertisingIdentifier() const;
    bool IsAdvertisingTrackingEnabled() const;
};

// The store's review prompt: requests are counted, nothing is shown.
class StoreReviewController
{
public:
    static void RequestReview();
    static int RequestCount();
};

// The search-ads attribution client (class "ADClient", not registered by default). It answers
// a details request on a background queue with what was set: details, or an error code.
class AttributionClient
{
public:
    using Completion = std::function<void(const PropertyValue& details, int errorCode)>;
    static AttributionClient& SharedClient();
    void RequestAttributionDetails(Completion completion);
    // Error code 0 answers with the details.
    static void SetAnswer(PropertyValue details, int errorCode);
};

// The user-notification centre's settings query: answered on a background queue with the
// device profile's alert setting.
void RequestNotificationAlertSetting(std::function<void(int alertSetting)> completion);
}
