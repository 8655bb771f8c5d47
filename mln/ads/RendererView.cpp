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
    return std::any_of(values.begin(), values.end(), [&](const char* value) { return it->second == value; });
}
}

RendererView::RendererView(core::AsyncServiceBase& service, ViewListener* listener, const Ads::RendererHandler& handler,
    const std::string& placementName)
    : View(listener, &RendererView::canHandle)
    , m_rendererHandler(handler)
    , m_placementName(placementName)
    , m_contentCache(std::make_unique<ContentCache>(service, placementName, 5242880))
{
    const std::string agent = AdRequester::userAgent();
    if (!agent.empty())
        m_contentCache->setHttpHeaders({agent});
    m_cacheLink = lang::event::getGlobalEventProcessor().doListen(
        m_contentCache->downloadedEvent, [this](const std::string& url, bool success) { downloaded(url, success); });
}

RendererView::~RendererView()
{
    m_cacheLink = nullptr;
}

bool RendererView::canHandle(const Params& params)
{
    return has(params, "type", {"ad"}) && has(params, "adType", {"banner"}) && has(params, "contentType", {"image", "rich-media"});
}

std::string RendererView::mimeTypeOf(const std::string& extension)
{
    std::string lower = extension;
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
    m_contentUrl = content->second;
    logInternalTag(4, "Ads/RendererView", "load(%s)", m_contentUrl.c_str());
    m_ready = false;
    m_loading = true;
    m_contentCache->requestData(m_contentUrl);
}

void RendererView::downloaded(const std::string& url, bool success)
{
    if (url != m_contentUrl)
        return;
    const std::string file = m_contentCache->get(url);
    const std::string mimeType = mimeTypeOf(ContentCache::extensionFromUrl(file));
    const std::vector<unsigned char> bytes = m_contentCache->getData(url);
    m_loading = false;
    if (!success || bytes.empty())
    {
        m_ready = false;
        reportState(Ads::FAILED);
        return;
    }
    m_ready = m_rendererHandler && m_rendererHandler(m_placementName, mimeType, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (m_ready)
        reportState(Ads::READY);
}
}
