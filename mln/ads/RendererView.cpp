/*
 * Fetches an ad's content through a ContentCache and gives the bytes to the placement's handler.
 * load() stores the URL and asks the cache for it, and the cache's download event leads back to
 * downloaded(), which settles the loading and ready flags that the view's queries return. The
 * event link captures the view, so it is tied to the view's lifetime.
 */
#include "mln/ads/RendererView.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/System.h"
#include "mln/ads/AdRequester.h"
#include "mln/core/ContentCache.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <cctype>

namespace mln::ads
{
namespace
{
bool has(const View::Params& params, const char* key, std::initializer_list<const char*> values)
{
    auto it = params.find(key);
    if (it == params.end())
        return false;
    // Values match exactly, case included; a missing key has already counted as no match.
    return std::any_of(values.begin(), values.end(), [&](const char* value) { return it->second == value; });
}
}

RendererView::RendererView(core::AsyncServiceBase& service, ViewListener* listener, const Ads::RendererHandler& handler,
    const std::string& placementName)
    : View(listener, &RendererView::canHandle)
    , rendererHandler(handler)
    , placementName(placementName)
    , contentCache(std::make_unique<ContentCache>(service, placementName, 5242880))
{
    const std::string agent = AdRequester::userAgent();
    if (!agent.empty())
        contentCache->setHttpHeaders({agent});
    cacheLink = lang::event::getGlobalEventProcessor().doListen(
        contentCache->downloadedEvent, [this](const std::string& url, bool success) { downloaded(url, success); });
}

RendererView::~RendererView()
{
    // Members are destroyed in reverse order of declaration, which would end contentCache before
    // cacheLink. Dropping the link here releases it while the cache that owns the event still
    // exists.
    cacheLink = nullptr;
}

bool RendererView::canHandle(const Params& params)
{
    return has(params, "type", {"ad"}) && has(params, "adType", {"banner"}) && has(params, "contentType", {"image", "rich-media"});
}

std::string RendererView::mimeTypeOf(const std::string& extension)
{
    std::string lower = extension;
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "png")
        return "image/png";
    if (lower == "jpg" || lower == "jpeg")
        return "image/jpg";
    if (lower == "json")
        return "application/json";
    return "application/octet-stream";
}

void RendererView::load(const Params& params)
{
    auto content = params.find("content");
    if (content == params.end())
        return;
    loadStartTime = static_cast<int64_t>(lang::System::currentTimeMillis());
    contentUrl = content->second;
    logInternalTag(4, "Ads/RendererView", "load(%s)", contentUrl.c_str());
    // The URL and flags are set before the request, so an answer finds them in place however early
    // it comes.
    ready = false;
    loading = true;
    contentCache->requestData(contentUrl);
}

void RendererView::downloaded(const std::string& url, bool success)
{
    // A second load() replaces contentUrl, so a late answer for the earlier URL stops here and
    // leaves loading set for the newer one.
    if (url != contentUrl)
        return;
    const std::string file = contentCache->get(url);
    const std::string mimeType = mimeTypeOf(ContentCache::extensionFromUrl(file));
    const std::vector<unsigned char> bytes = contentCache->getData(url);
    loading = false;
    // An empty file counts as a failure even when the download reports success.
    if (!success || bytes.empty())
    {
        ready = false;
        reportState(Ads::FAILED);
        return;
    }
    ready = rendererHandler && rendererHandler(placementName, mimeType, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (ready)
        reportState(Ads::READY);
}
}
