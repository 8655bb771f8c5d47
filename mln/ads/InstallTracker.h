#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}
}

namespace mln::ads
{
// Which of the games the ads backend tracks are installed here: the list is fetched from the
// backend, kept in the registry for its "ttl" hours, and each game's URL scheme is tested.
class InstallTracker
{
public:
    using Callback = core::ErasedCall<const std::string&>;

    InstallTracker(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service);

    // Ends in one call of `callback` through the event queue (retrying while not logged in).
    void refreshInstalledAppsList(const Callback& callback);
    std::string appsList() const;
    void updateAppsList(const util::JSON& list);
    void invokeRefreshCallback(const Callback& callback);
    // The names of the listed games whose scheme opens here, joined by ","; throws
    // std::exception for a list without its count, games or their names and schemes.
    static std::string installedAppsOf(const util::JSON& list);

    // The path of the stored list in the registry.
    static constexpr const char* kRegistryObject = "ads";
    static constexpr const char* kRegistryKey = "installTracker";

private:
    void download(const Callback& callback);

    std::shared_ptr<IdentitySessionBase> session;
    std::string installedApps;
    mutable std::recursive_mutex appsMutex;
    core::AsyncServiceBase& service;
    int retryCount = 0;
};
}
