#include "mln/ads/TrackingEventSender.h"

#include "mln/ads/AdRequester.h"
#include "mln/core/AsyncHttpClient.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

namespace mln::ads
{
void DefaultTrackingEventSender::track3rdParty(const std::string& url)
{
    WebRequest request(url);
    request.addHeader(AdRequester::userAgent());
    AsyncHttpClient::get(
        request, m_service.queue(), [](net::HttpResponse) {},
        [url](net::HttpError error) {
            logInternalTag(1, "Ads/DefaultTrackingEventSender", "Failed to send 3rd party tracking event: %s. URI: %s",
                error.message.c_str(), url.c_str());
        });
}
}
