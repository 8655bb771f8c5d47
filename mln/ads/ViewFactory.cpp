/*
 * Chooses which kind of view takes an ad and builds it. The tests run in a fixed order, renderer,
 * rich media, video, then SDK, and the first match wins. viewType walks the same order but leaves
 * out the display and player checks, so it can name a view where createView returns null. For rich
 * media the page's place, size and scale are worked out here too.
 */
#include "mln/ads/ViewFactory.h"

#include "mln/ads/Ad.h"
#include "mln/ads/AdsSdkView.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/Config.h"
#include "mln/ads/RendererView.h"
#include "mln/ads/RichMediaView.h"
#include "mln/ads/VideoView.h"
#include "mln/ads/WebView.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mln::ads
{
namespace
{
bool is(const std::map<std::string, std::string>& params, const char* key, std::initializer_list<const char*> values)
{
    auto it = params.find(key);
    return it != params.end() && std::any_of(values.begin(), values.end(), [&](const char* value) { return it->second == value; });
}

// A placement's point can lie anywhere an int reaches: the view's edge stops at the int's end.
int centredFrom(int point, int size)
{
    // Widened to 64 bits, as the subtraction could overflow an int. Point 100 and size 51 give 100
    // - 25 = 75.
    const int64_t edge = static_cast<int64_t>(point) - size / 2;
    return static_cast<int>(std::clamp<int64_t>(edge, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool takesRenderer(const Ad& ad)
{
    return ad.renderer && RendererView::canHandle(ad.params);
}
}

bool richMediaCanHandle(const std::map<std::string, std::string>& params)
{
    return RichMediaView::canHandle(params);
}

bool videoCanHandle(const std::map<std::string, std::string>& params)
{
    return VideoView::canHandle(params);
}

bool adsSdkCanHandle(const std::map<std::string, std::string>& params)
{
    return AdsSdkView::canHandle(params);
}

std::shared_ptr<View> createView(core::AsyncServiceBase& service, const std::string& placement, ViewListener* listener, const Ad& ad,
    std::shared_ptr<Config> config, std::shared_ptr<ContentCache> cache)
{
    if (takesRenderer(ad))
        return std::make_shared<RendererView>(service, listener, ad.renderer, placement);
    if (richMediaCanHandle(ad.params))
    {
        int x = ad.x, y = ad.y, w = ad.width, h = ad.height;
        float scale = 1.0f;
        // A missing parameter counts as 0.
        auto number = [&](const char* key) {
            auto found = ad.params.find(key);
            return found == ad.params.end() ? 0 : utils::stringToInt(found->second);
        };
        const int adWidth = number("width");
        const int adHeight = number("height");
        if (w != 0 && h != 0)
        {
            // The tighter side decides: a 320 x 50 ad in a 640 x 200 slot gets min(2, 4) = 2. An
            // ad side below 1 keeps the scale at 1 and avoids a division by zero.
            if (adWidth >= 1 && adHeight >= 1)
                scale = std::min(static_cast<float>(w) / static_cast<float>(adWidth), static_cast<float>(h) / static_cast<float>(adHeight));
        }
        else
        {
            // With either slot side missing, both are replaced by the ad's own size times the
            // display scale.
            const float d = utils::getDisplayScale();
            w = static_cast<int>(std::lround(static_cast<float>(adWidth) * d));
            h = static_cast<int>(std::lround(static_cast<float>(adHeight) * d));
            if (x != 0 || y != 0)
            {
                // Here the given point is the view's centre, so half the size is taken off.
                x = centredFrom(x, w);
                y = centredFrom(y, h);
            }
            else
            {
                // No point given: the view ends at the screen's right edge. A 1280 screen and a
                // 640 view give x = 640.
                x = config ? config->screenWidth() - w : -w;
                y = 0;
            }
        }
        // Where nothing shows web pages to the player the view would stay on screen unseen.
        if (WebView::isDisplayAvailable() && (is(ad.params, "adType", {"interstitial"}) || (w != 0 && h != 0)))
            return std::make_shared<RichMediaView>(listener, x, y, w, h, scale);
        // A rich media ad ends here even without a view; it is not offered to the video or SDK
        // views.
        logInternalTag(1, "Ads/ViewFactory", "Failed to create view for %s", placement.c_str());
        return nullptr;
    }
    // Nor does a video ad get a view where no screen can play it: its view would wait forever,
    // never ready nor failed.
    if (videoCanHandle(ad.params) && VideoPlayer::hasControllerFactory())
        return std::make_shared<VideoView>(listener, std::move(cache), service);
    if (adsSdkCanHandle(ad.params))
        return std::make_shared<AdsSdkView>(listener);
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
