/*
 * Checks an ad's tracking link and sends it without making anyone wait; a refused link and a
 * failed request both end as a line in the log.
 */
#include "mln/ads/TrackingEventSender.h"

#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/AsyncHttpClient.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

namespace mln::ads
{
void DefaultTrackingEventSender::track3rdParty(const std::string& url)
{
    // An ad's links come from outside: nothing but the web is called.
    if (!utils::isWebLink(url))
    {
        logInternalTag(1, "Ads/DefaultTrackingEventSender", "Refused 3rd party tracking link of another scheme: %s", url.c_str());
        return;
    }
    WebRequest request(url);
    request.addHeader(AdRequester::userAgent());
    // Neither callback captures the sender, and the failure one holds its own copy of the URL, so
    // both can run after this call has returned.
    AsyncHttpClient::get(
        request, m_service.queue(), [](net::HttpResponse) {},
        [url](net::HttpError error) {
            logInternalTag(1, "Ads/DefaultTrackingEventSender", "Failed to send 3rd party tracking event: %s. URI: %s",
                error.message.c_str(), url.c_str());
        });
}
}
