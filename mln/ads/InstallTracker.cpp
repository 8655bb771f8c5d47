/*
 * Finds out which games of a downloaded list can be opened on this device and hands their names to
 * a callback. A refresh first tries the list kept in the registry; when that is stale or
 * unreadable, it waits for an account id and then downloads a new list, which is stamped and
 * stored. Both routes pass through updateAppsList, which replaces the string guarded by appsMutex,
 * and then through invokeRefreshCallback, which posts a copy of it. The lambdas handed to the
 * service hold a plain `this`, so the tracker has to outlive its queued events and requests.
 */
#include "mln/ads/InstallTracker.h"

#include "Tessel/lang/Format.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/pf/Launcher.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <cmath>
#include <ctime>
#include <exception>

namespace mln::ads
{
namespace
{
constexpr const char* kInstallTrackerTag = "Ads/InstallTracker";
}

InstallTracker::InstallTracker(std::shared_ptr<IdentitySessionBase> identity, core::AsyncServiceBase& owner)
    : session(std::move(identity))
    , service(owner)
{
}

void InstallTracker::refreshInstalledAppsList(const Callback& callback)
{
    // An exception while reading the stored list is only logged; control then goes on to the login
    // check and the download, as if nothing had been stored.
    try
    {
        util::RegistryAccessor registry(false);
        const util::JSON& root = registry.registry();
        const util::JSON cache = root.has(kRegistryObject) && root[kRegistryObject].has(kRegistryKey)
                                     ? root[kRegistryObject][kRegistryKey]
                                     : util::JSON(util::JSON::TYPE_OBJECT);
        if (cache.getType() == util::JSON::TYPE_OBJECT && cache.has("ts"))
        {
            // "ts" is in seconds and "ttl" in hours. With ts 1000000 and ttl 2 the list is used
            // while the clock is below 1007200; at 1007200 it is stale and a download follows.
            const long long stamp = cache.getInteger<long long>("ts");
            const long long ttl = cache.getInteger<int>("ttl");
            if (static_cast<long long>(std::time(nullptr)) < stamp + ttl * 3600)
            {
                logInternalTag(logging::kDebug, kInstallTrackerTag, "Cache is up-to-date");
                updateAppsList(cache);
                invokeRefreshCallback(callback);
                return;
            }
        }
    }
    catch (const std::exception& e)
    {
        logInternalTag(logging::kWarning, kInstallTrackerTag, "Failed to read tracked apps: %s", e.what());
    }
    if (session->getAccountId().empty())
    {
        logInternalTag(logging::kDebug, kInstallTrackerTag, "Session login not yet done, retrying later.");
        // The wait doubles with each try: retryCount 0 gives 2, then 4, then 8. The retry runs the
        // whole refresh again, the check of the stored list included.
        const float delay = std::pow(2.0f, static_cast<float>(retryCount + 1));
        service.postEventDelay(delay, [this, callback] { refreshInstalledAppsList(callback); });
        ++retryCount;
        return;
    }
    logInternalTag(logging::kDebug, kInstallTrackerTag, "Updating tracked apps list");
    download(callback);
}

void InstallTracker::download(const Callback& callback)
{
    PlayRequest request(session->getParams(), "ads", "1.0", "gameList");
    FormData form;
    form.append("did", UniqueDeviceIdentifier::getIdentifier());
    request.setFormBody(form);
    service.httpPost(
        session, request,
        [this, callback](net::HttpResponse response) {
            // Declared outside the try so that the posted event has a list to carry even after a
            // failure. If only the registry write throws, the fetched list is still used; if the
            // status or the parsing fails, the list stays empty and updateAppsList keeps the
            // earlier names.
            util::JSON list;
            try
            {
                if (response.status != 200)
                    throw Exception("NOK", response.status);
                list = util::toJSON(response.body);
                // The stamp comes from the local clock, the same one the refresh compares it with.
                list["ts"] = static_cast<long long>(std::time(nullptr));
                util::RegistryAccessor registry(true);
                registry.registry()[kRegistryObject][kRegistryKey] = list;
                logInternalTag(logging::kDebug, kInstallTrackerTag, "Tracked apps fetched and stored");
            }
            catch (const std::exception& e)
            {
                logInternalTag(logging::kWarning, kInstallTrackerTag, "Failed to fetch tracked apps: %s", e.what());
            }
            service.postEvent([this, callback, list] {
                updateAppsList(list);
                invokeRefreshCallback(callback);
            });
        },
        [this, callback](net::HttpError error) {
            // A failed request leaves the earlier names in place, and the callback still gets
            // them, so its caller is not left waiting.
            logInternalTag(logging::kWarning, kInstallTrackerTag, "Failed to fetch tracked apps: %s", error.message.c_str());
            invokeRefreshCallback(callback);
        });
}

std::string InstallTracker::appsList() const
{
    std::lock_guard<std::recursive_mutex> lock(appsMutex);
    return installedApps;
}

std::string InstallTracker::installedAppsOf(const util::JSON& list)
{
    pf::Launcher launcher;
    std::string installed;
    const int count = list.getInteger<int>("gameCount");
    for (int index = 0; index < count; ++index)
    {
        // Entries are numbered from 0: a gameCount of 2 reads "game_0" and "game_1".
        const util::JSON& game = list.get("game_" + lang::Format("{0}", index).format());
        const std::string& name = game.getString("name");
        const std::string& scheme = game.getString("scheme");
        if (launcher.canOpenProgram(scheme, ""))
            installed += (installed.empty() ? "" : ",") + name;
    }
    return installed;
}

void InstallTracker::updateAppsList(const util::JSON& list)
{
    try
    {
        // Worked out before the lock is taken, so readers of appsList are not held up by the
        // scheme tests, and an exception leaves the old string untouched.
        const std::string installed = installedAppsOf(list);
        std::lock_guard<std::recursive_mutex> lock(appsMutex);
        installedApps = installed;
        logInternalTag(ads::logging::kDebug, kInstallTrackerTag, "Installed apps set to \"%s\"", installed.c_str());
    }
    catch (const std::exception& e)
    {
        logInternalTag(ads::logging::kWarning, kInstallTrackerTag, "Failed to update apps list: %s", e.what());
    }
}

void InstallTracker::invokeRefreshCallback(const Callback& callback)
{
    if (!callback)
        return;
    // The names are copied now, so the callback gets the list as it stood when the event was
    // posted, even if another update comes before it runs.
    const std::string apps = appsList();
    service.postEvent([callback, apps] { callback(apps); });
}
}
