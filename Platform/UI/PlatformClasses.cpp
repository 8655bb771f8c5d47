/*
 * Answers queries about platform services from the device profile or from process-wide values set
 * beforehand. The identifier getters read the profile at each call. The attribution and
 * notification queries take their answer at the time of the request and hand the completion to the
 * global queue, so a later change does not reach a request already made.
 */
#include "Platform/UI/PlatformClasses.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/DispatchQueue.h"

#include <atomic>
#include <mutex>

namespace plat::ui
{
void RegisterPlatformClasses()
{
    // The initializer of a local static runs once even when threads race here, so repeated calls
    // register nothing twice.
    static const bool registered = [] {
        RegisterClass("CAMetalLayer", nullptr, kQuartzCoreFramework);
        RegisterClass("ASIdentifierManager", nullptr, kAdSupportFramework);
        RegisterClass("SKStoreReviewController", nullptr);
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

namespace
{
std::atomic<int> s_ReviewRequests {0};

// Guards the two values below as a unit, so a request never pairs the details of one SetAnswer
// with the error of another.
std::mutex s_AttributionMutex;
PropertyValue s_AttributionDetails;
int s_AttributionError = 0;
}

void StoreReviewController::RequestReview()
{
    ++s_ReviewRequests;
}

int StoreReviewController::RequestCount()
{
    return s_ReviewRequests.load();
}

AttributionClient& AttributionClient::SharedClient()
{
    static AttributionClient client;
    return client;
}

void AttributionClient::RequestAttributionDetails(Completion completion)
{
    PropertyValue details;
    int error = 0;
    {
        // Held only for the copy and released before the completion is queued, so a completion may
        // itself call SetAnswer.
        std::lock_guard<std::mutex> lock(s_AttributionMutex);
        details = s_AttributionDetails;
        error = s_AttributionError;
    }
    DispatchQueue::Global().Async([completion = std::move(completion), details, error] { completion(details, error); });
}

void AttributionClient::SetAnswer(PropertyValue details, int errorCode)
{
    std::lock_guard<std::mutex> lock(s_AttributionMutex);
    s_AttributionDetails = std::move(details);
    s_AttributionError = errorCode;
}

void RequestNotificationAlertSetting(std::function<void(int alertSetting)> completion)
{
    // Read here and not on the queue: the completion gets the setting as it was when asked for.
    const int setting = GetDeviceProfile().notificationAlertSetting;
    DispatchQueue::Global().Async([completion = std::move(completion), setting] { completion(setting); });
}
}
