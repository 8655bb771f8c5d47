/*
 * Runs an outside network's ad through the life of a view. load() takes the first entry of the
 * sdkConfig array and starts its adapter through AdsSdk; the adapter's callbacks then move the
 * flags and tell the view listener. show() is accepted once the ad is ready and not yet visible.
 * After a shown ad closes, the view counts as used and ignores further readiness until reset().
 */
#include "mln/ads/AdsSdkView.h"

#include "Tessel/util/JSON.h"
#include "mln/ads/AdsLogging.h"
#include "mln/ads/Config.h"
#include "mln/core/Logging.h"

#include <exception>

namespace mln::ads
{
namespace
{
constexpr const char* kSdkViewTag = "Ads/AdsSdkView";
constexpr int kWatchdogSeconds = 60;

bool sdkViewParamIs(const View::Params& params, const char* key, std::initializer_list<const char*> values)
{
    auto found = params.find(key);
    if (found == params.end())
        return false;
    for (const char* value : values)
        if (found->second == value)
            return true;
    return false;
}
}

AdsSdkView::AdsSdkView(ViewListener* listener)
    : View(listener, &AdsSdkView::canHandle)
{
    // Fires if no readiness report has cancelled it in time; adsSdk is checked because reset()
    // drops it.
    watchdog.setHandler([this] {
        if (adsSdk)
            adsSdk->poke();
    });
}

AdsSdkView::~AdsSdkView()
{
    reset();
}

bool AdsSdkView::canHandle(const Params& params)
{
    return sdkViewParamIs(params, "type", {"otherSDK"}) && sdkViewParamIs(params, "adType", {"interstitial", "banner"}) && params.count("sdkConfig") != 0;
}

void AdsSdkView::load(const Params& params)
{
    rewardable = sdkViewParamIs(params, "rewardable", {"true"});
    auto type = params.find("adType");
    if (type == params.end())
        return;
    // A rewarded video arrives as an interstitial with rewardable set; a banner ignores that flag
    // here.
    if (type->second == "interstitial")
        adType = rewardable ? AdsSdk::REWARDED_VIDEO : AdsSdk::INTERSTITIAL;
    else if (type->second == "banner")
        adType = AdsSdk::BANNER;
    else
        return;
    if (!adsSdk)
    {
        adsSdk = std::make_unique<AdsSdk>(adType);
        adsSdk->setListener(this);
    }
    auto sdkConfig = params.find("sdkConfig");
    if (sdkConfig == params.end())
        return;
    try
    {
        const util::JSON root = util::toJSON(sdkConfig->second);
        root.checkType(util::JSON::TYPE_ARRAY);
        ready = false;
        const util::JSON::array_t& entries = root.asArray();
        if (entries.empty())
        {
            reportState(Ads::FAILED);
            return;
        }
        // Starts from blank fields, so a key this entry lacks does not keep the value of an
        // earlier load.
        entry = SdkEntry();
        const util::JSON& first = entries.front();
        first.checkType(util::JSON::TYPE_OBJECT);
        if (first.has("sdk"))
            entry.sdk = first.getString("sdk");
        if (first.has("config"))
        {
            // A local value, as first is const and keys are added before it is turned into text.
            util::JSON config = first["config"];
            auto depth = params.find("sessionDepth");
            if (depth != params.end())
                config["sessionDepth"] = util::JSON(depth->second);
            config["valmoSdkVersion"] = util::JSON(Config::sdkVersion());
            entry.config = config.toString(false);
        }
        if (first.has("adId"))
            entry.adId = first.getString("adId");
        if (first.has("linkId"))
            entry.linkId = first.getString("linkId");
        logInternalTag(logging::kDebug, kSdkViewTag, "Add %s", entry.sdk.c_str());
    }
    catch (const std::exception& e)
    {
        logInternalTag(logging::kError, kSdkViewTag, "Error parsing sdkConfig: %s", e.what());
    }
    logInternalTag(logging::kDebug, kSdkViewTag, "Load sdk %s", entry.sdk.c_str());
    // The flag and the watchdog are set before the adapter is asked: it may report within load(),
    // and onAdReady() then clears both.
    loading = true;
    watchdog.start(kWatchdogSeconds);
    loadStartTime = logging::nowMs();
    adsSdk->load(entry.sdk, entry.config);
}

bool AdsSdkView::show(const std::string& name)
{
    placement = name;
    if (!adsSdk || !ready || visible)
        return false;
    // Set before the adapter is asked, because a show that fails within the call clears it again.
    visible = true;
    dismissed = false;
    adsSdk->show();
    return true;
}

bool AdsSdkView::hide(const std::string& name)
{
    placement = name;
    if (!adsSdk || adType != AdsSdk::BANNER)
        return false;
    adsSdk->hide();
    visible = false;
    return true;
}

void AdsSdkView::reset()
{
    watchdog.cancel();
    dismissed = false;
    ready = false;
    // Destroying the AdsSdk detaches its adapter, so no late report reaches this view.
    adsSdk.reset();
    loadStartTime = 0;
    loadEndTime = 0;
}

void AdsSdkView::onAdReady(AdsSdk&, bool ok)
{
    watchdog.cancel();
    // A network may announce its next ad while this one is on screen or after it closed; taking it
    // would reset visible or report a used view as ready.
    if (shown || dismissed)
    {
        logInternalTag(logging::kDebug, kSdkViewTag, "onAdReady while ad is %s", shown ? "visible" : "hidden");
        return;
    }
    ready = ok;
    loading = false;
    visible = false;
    reportState(ok ? Ads::READY : Ads::FAILED);
}

void AdsSdkView::onAdError(AdsSdk&, int code, const std::string& message)
{
    loadEndTime = logging::nowMs();
    listener->loadingFailed(this, code, message);
}

void AdsSdkView::onAdShown(AdsSdk&)
{
    shown = true;
    if (!rewardable && !placement.empty())
        listener->adDisplayed(this, entry.adId, placement);
    shownTime = logging::nowMs();
    listener->stateChanged(this, Ads::SHOWN, placement);
}

void AdsSdkView::onAdHidden(AdsSdk&, bool completed)
{
    // Read before shown is cleared below. A rewarded ad is reported here and not in onAdShown(),
    // since the outcome is known at closing: 100 or 0.
    if (rewardable && shown && !placement.empty())
        listener->videoAdDisplayed(this, completed ? 100 : 0, entry.adId, placement);
    const bool wasShown = shown;
    // Hidden without having been shown means the show failed: the view is not marked used and may
    // become ready again.
    dismissed = shown;
    visible = false;
    ready = false;
    shown = false;
    reportState(wasShown ? Ads::HIDDEN : Ads::FAILED);
}

void AdsSdkView::onClick(AdsSdk&)
{
    if (!placement.empty())
        listener->linkClicked(this, entry.linkId, placement);
}

void AdsSdkView::onAdSizeChanged(AdsSdk&, int width, int height)
{
    if (!placement.empty())
        listener->sizeChanged(this, width, height, placement);
}
}
