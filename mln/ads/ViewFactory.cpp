#include "mln/ads/ViewFactory.h"

#include "mln/ads/Ad.h"
#include "mln/ads/RendererView.h"
#include "mln/ads/VideoView.h"
#include "mln/core/Logging.h"

#include <algorithm>

namespace mln::ads
{
namespace
{
bool is(const std::map<std::string, std::string>& params, const char* key, std::initializer_list<const char*> values)
{
    auto it = params.find(key);
    return it != params.end() && std::any_of(values.begin(), values.end(), [&](const char* value) { return it->second == value; });
}

bool takesRenderer(const Ad& ad)
{
    return ad.renderer && RendererView::canHandle(ad.params);
}
}

bool richMediaCanHandle(const std::map<std::string, std::string>& params)
{
    return is(params, "type", {"ad"}) && is(params, "adType", {"banner", "expandable", "interstitial"}) &&
           is(params, "contentType", {"rich-media", "image", "inline-rich-media"});
}

bool videoCanHandle(const std::map<std::string, std::string>& params)
{
    return VideoView::canHandle(params);
}

bool adsSdkCanHandle(const std::map<std::string, std::string>& params)
{
    return is(params, "type", {"otherSDK"}) && is(params, "adType", {"interstitial", "banner"}) && params.count("sdkConfig") != 0;
}

std::shared_ptr<View> createView(core::AsyncServiceBase& service, const std::string& placement, ViewListener* listener, const Ad& ad,
    std::shared_ptr<Config>, std::shared_ptr<ContentCache> cache)
{
    if (takesRenderer(ad))
        return std::make_shared<RendererView>(service, listener, ad.renderer, placement);
    // Web and ad-network views have no platform here: such ads get no view. Nor does a video ad
    // where no screen can play it: its view would wait forever, never ready nor failed.
    if (!richMediaCanHandle(ad.params) && videoCanHandle(ad.params) && VideoPlayer::hasControllerFactory())
        return std::make_shared<VideoView>(listener, std::move(cache), service);
    logInternalTag(1, "Ads/ViewFactory", "Failed to create view for %s", placement.c_str());
    return nullptr;
}

std::string viewType(const Ad& ad)
{
    if (takesRenderer(ad))
        return "native";
    if (richMediaCanHandle(ad.params))
        return "rich-media";
    if (videoCanHandle(ad.params))
        return is(ad.params, "contentType", {"vast"}) ? "vast" : "video";
    if (adsSdkCanHandle(ad.params))
        return "sdk";
    return "unknown";
}
}
