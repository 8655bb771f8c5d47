// The readers of the cloud services' answers on any bytes: the storage answers, the summary
// answer, the player records of sign-in and player-query answers, the app configuration, the
// player's consents, the player's erasure record, the asset descriptions, the analytics event
// logs (plain and gzip-framed, as the log file holds them), and the ad server's answers: ads,
// tracking answers, tracked-games lists, the network and tracking links inside an ad, and VAST
// video-ad documents.
#include "Tessel/lang/Throwable.h"
#include "Tessel/util/JSON.h"
#include "Tools/Fuzz/FuzzTarget.h"
#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsImpl.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/InstallTracker.h"
#include "mln/ads/VideoPlayer.h"
#include "mln/analytics/EventLog.h"
#include "mln/appconfig/AppConfiguration.h"
#include "mln/assets/Assets.h"
#include "mln/consents/Consents.h"
#include "mln/core/Exception.h"
#include "mln/erasure/Eraser.h"
#include "mln/session/PlayerImpl.h"
#include "mln/storage/Storage.h"
#include "mln/summary/Summary.h"

#include "Tessel/net/HttpTypes.h"

#include <exception>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    // Every refusal is an mln::Exception with status -2.
    auto storage = [](auto read) {
        try
        {
            read();
        }
        catch (const mln::Exception& e)
        {
            if (e.getStatus() != -2)
                __builtin_trap();
        }
    };
    storage([&] { mln::StorageJsonParser::toHash(body); });
    storage([&] { mln::StorageJsonParser::toUploadMode(body); });
    storage([&] { mln::StorageJsonParser::toHashValuePair(body); });
    storage([&] { mln::StorageJsonParser::toAccountValueMap(body); });
    try
    {
        mln::Summary::parseResponse(body);
    }
    catch (const util::JSON::JSONException&)
    {
    }
    try
    {
        const util::JSON document = util::toJSON(body);
        if (document.getType() == util::JSON::TYPE_OBJECT)
        {
            const mln::PlayerImpl player(document.asObject(), std::weak_ptr<mln::IdentitySessionBase>(), nullptr);
            (void)player.getData();
        }
    }
    catch (const util::JSON::JSONException&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
    try
    {
        std::string configuration;
        std::string signature;
        // The seed's answer is signed under this secret.
        mln::AppConfiguration::readAnswer(body, "fuzz-secret", configuration, signature);
    }
    catch (const lang::Exception&)
    {
    }
    try
    {
        (void)mln::Consents::readConsents(body);
    }
    catch (const lang::Exception&)
    {
    }
    try
    {
        (void)mln::Eraser::parseErasure(body);
    }
    catch (const lang::Exception&)
    {
    }
    // Refusals are mln::Exceptions.
    try
    {
        (void)mln::JsonAssetsParser::toAssetInfo(body);
    }
    catch (const mln::Exception&)
    {
    }
    try
    {
        (void)mln::JsonAssetsParser::toFailedAssets(body);
    }
    catch (const mln::Exception&)
    {
    }
    // The ad server's texts: refusals are std::exceptions, never crashes.
    auto adText = [](auto read) {
        try
        {
            read();
        }
        catch (const std::exception&)
        {
        }
    };
    net::HttpResponse adAnswer;
    adAnswer.status = 200;
    adAnswer.body = body;
    mln::ads::AdRequester::Params adParams;
    adText([&] { (void)mln::ads::AdRequester::readAdAnswer(adAnswer, adParams); });
    (void)mln::ads::AdRequester::readTrackingAnswer(body);
    adText([&] { (void)mln::ads::InstallTracker::installedAppsOf(util::toJSON(body)); });
    adText([&] { (void)mln::Ads::Impl::readSdkName(body); });
    std::vector<std::string> impressions;
    std::vector<std::string> clicks;
    adText([&] { mln::Ads::Impl::readTrackingLinks(body, impressions, clicks); });
    // Only web links are ever kept for calling.
    for (const std::vector<std::string>* links : {&impressions, &clicks})
        for (const std::string& link : *links)
            if (!mln::ads::utils::isWebLink(link))
                __builtin_trap();
    // A VAST document's companions come out as a JSON array the view reads back.
    const auto vast = mln::ads::VideoPlayer::parseVast(body);
    auto companions = vast.find("companions");
    if (companions != vast.end() && util::toJSON(companions->second).getType() != util::JSON::TYPE_ARRAY)
        __builtin_trap();
    // What a damaged log keeps is written back whole.
    mln::analytics::StoredLogs logs;
    if (logs.parse(body))
    {
        mln::analytics::StoredLogs again;
        if (!again.parse(logs.serialize()) || again.serialize() != logs.serialize())
            __builtin_trap();
    }
    try
    {
        mln::analytics::StoredLogs framed;
        framed.parse(mln::analytics::gzipUncompress(body, 1u << 20));
    }
    catch (const std::runtime_error&)
    {
    }
    return 0;
}
