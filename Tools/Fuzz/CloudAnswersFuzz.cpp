// The readers of the cloud services' answers on any bytes: the storage answers, the summary
// answer, the player records of sign-in and player-query answers, the app configuration, the
// player's consents, the player's erasure record, the asset descriptions, the analytics event
// logs (plain and gzip-framed, as the log file holds them), and the ad server's answers: ads,
// tracking answers, tracked-games lists, the network and tracking links inside an ad, VAST
// video-ad documents, the payment answers (products, catalogs, the broker's verdicts and the
// voucher wallet), the leaderboards' scores documents and their cached scores, the matchmaker's
// attributes and matched accounts, and every messaging answer.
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
#include "mln/core/Utils.h"
#include "mln/erasure/Eraser.h"
#include "mln/billing/Catalog.h"
#include "mln/payment/CloudPurchaseHandler.h"
#include "mln/payment/WalletImpl.h"
#include "mln/leaderboard/Leaderboard.h"
#include "mln/leaderboard/OfflineMatchmaker.h"
#include "mln/messaging/Messaging.h"
#include "mln/session/PlayerImpl.h"
#include "mln/storage/Storage.h"
#include "mln/summary/Summary.h"

#include "Tessel/net/HttpTypes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <stdexcept>

namespace
{
class IgnoredTransactions : public mln::payment::PaymentTransactionListener
{
public:
    void verifyTransaction(std::shared_ptr<mln::payment::PaymentTransaction>) override {}
};

// The payment readers on one answer: a product never throws, a catalog refuses only with the
// JSON layer's type error, the broker's answer gives exactly one verdict, and the wallet refuses
// only with its -4 exception.
void readPaymentAnswers(const std::string& body)
{
    static mln::core::AsyncServiceBase service("PaymentFuzz");
    static IgnoredTransactions transactions;
    const mln::Payment::Product product(body);
    (void)product.toJSON();
    try
    {
        mln::Catalog catalog(body, service);
        for (const auto& entry : catalog.getProducts())
            (void)entry.toJSON();
    }
    catch (const util::JSON::BadType&)
    {
    }
    util::JSON answer;
    try
    {
        answer = util::toJSON(body);
    }
    catch (const util::JSON::JSONException&)
    {
    }
    mln::payment::CloudPurchaseHandler handler(nullptr, service);
    auto transaction = std::make_shared<mln::payment::PaymentTransaction>(transactions, "Simulator", product);
    int verdicts = 0;
    handler.requestFinished(200, answer, transaction,
        [&](std::shared_ptr<mln::payment::PaymentTransaction>, mln::payment::TransactionStatus status) {
            ++verdicts;
            if (static_cast<int>(status) < 0 || static_cast<int>(status) > 4)
                __builtin_trap();
        });
    if (verdicts != 1)
        __builtin_trap();
    mln::Wallet::Impl wallet(nullptr, "Simulator", service);
    try
    {
        wallet.parseContent(body);
    }
    catch (const mln::Exception& e)
    {
        if (e.getStatus() != -4)
            __builtin_trap();
    }
}

// Runs a reader whose every refusal is an mln::Exception with one of the statuses.
template<typename Read>
void refusesOnlyWith(std::initializer_list<int> statuses, Read read)
{
    try
    {
        read();
    }
    catch (const mln::Exception& e)
    {
        if (std::find(statuses.begin(), statuses.end(), e.getStatus()) == statuses.end())
            __builtin_trap();
    }
}

// Runs a reader of the ad server's texts: refusals are std::exceptions, never crashes.
template<typename Read>
void refusesOnlyWithStdException(Read read)
{
    try
    {
        read();
    }
    catch (const std::exception&)
    {
    }
}

// Every refusal is an mln::Exception with status -2.
void readStorageAnswers(const std::string& body)
{
    refusesOnlyWith({-2}, [&] { mln::StorageJsonParser::toHash(body); });
    refusesOnlyWith({-2}, [&] { mln::StorageJsonParser::toUploadMode(body); });
    refusesOnlyWith({-2}, [&] { mln::StorageJsonParser::toHashValuePair(body); });
    refusesOnlyWith({-2}, [&] { mln::StorageJsonParser::toAccountValueMap(body); });
}

void readSummaryAnswer(const std::string& body)
{
    try
    {
        mln::Summary::parseResponse(body);
    }
    catch (const util::JSON::JSONException&)
    {
    }
}

void readPlayerRecord(const std::string& body)
{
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
}

void readAppConfiguration(const std::string& body)
{
    try
    {
        std::string configuration;
        std::string signature;
        // The seed's answer is signed under this secret.
        mln::AppConfiguration::readAnswer(body, mln::Utils::padSecret("fuzz-secret"), configuration, signature);
        (void)mln::AppConfiguration::revisionOf(configuration);
    }
    catch (const lang::Exception&)
    {
    }
}

void readConsents(const std::string& body)
{
    try
    {
        (void)mln::Consents::readConsents(body);
    }
    catch (const lang::Exception&)
    {
    }
}

void readErasure(const std::string& body)
{
    try
    {
        (void)mln::Eraser::parseErasure(body);
    }
    catch (const lang::Exception&)
    {
    }
}

// Refusals are mln::Exceptions.
void readAssetDescriptions(const std::string& body)
{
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
}

// Every refusal is an mln::Exception with status -2, except the first entry of an empty list.
void readScoresDocuments(const std::string& body)
{
    refusesOnlyWith({-2}, [&] { (void)mln::LeaderboardJsonParser::toResults(body, "level"); });
    try
    {
        const mln::Leaderboard::Result result = mln::LeaderboardJsonParser::toResult(body, "level");
        if (result.getScore().getLevelName() != "level" || result.getRank() < INT32_MIN || result.getRank() > INT32_MAX)
            __builtin_trap();
    }
    catch (const mln::Exception& e)
    {
        if (e.getStatus() != -2)
            __builtin_trap();
    }
    catch (const std::out_of_range&)
    {
    }
}

// A cached score read back writes out as text that reads back the same.
void readCachedScore(const std::string& body)
{
    try
    {
        const mln::Leaderboard::Score score = mln::Leaderboard::Score::fromString(body);
        const std::string text = score.toString();
        const mln::Leaderboard::Score again = mln::Leaderboard::Score::fromString(text);
        if (again.toString() != text || again.getProperties() != score.getProperties())
            __builtin_trap();
    }
    catch (const lang::Exception&)
    {
    }
}

void readMatchmakerAnswers(const std::string& body)
{
    try
    {
        (void)mln::OfflineMatchmaker::parseGetAttributesSuccessResponse(body);
    }
    catch (const lang::Exception&)
    {
    }
    try
    {
        (void)mln::OfflineMatchmaker::parseMatchUsersSuccessResponse(body);
    }
    catch (const lang::Exception&)
    {
    }
}

// Refusals are mln::Exceptions (status -1 or -2), and what is read back keeps the fields that
// make a message.
void readMessagingAnswers(const std::string& body)
{
    refusesOnlyWith({-1, -2}, [&] { (void)mln::MessagingJsonParser::actorId(body); });
    refusesOnlyWith({-1, -2}, [&] { (void)mln::MessagingJsonParser::messageIds(body); });
    refusesOnlyWith({-1, -2}, [&] {
        const mln::Message reply = mln::MessagingJsonParser::toMessage(body);
        if (reply.getId().empty() || reply.getSenderId().empty() || reply.getMessageType().empty())
            __builtin_trap();
    });
    refusesOnlyWith({-1, -2}, [&] {
        for (const mln::Message& message : mln::MessagingJsonParser::toMessages(body))
        {
            if (message.getId().empty() || message.getSenderId().empty() || message.getMessageType().empty())
                __builtin_trap();
        }
    });
    refusesOnlyWith({-1, -2}, [&] {
        if (mln::MessagingJsonParser::toActorInfo(body).getMessageCount() < 0)
            __builtin_trap();
    });
    refusesOnlyWith({-1, -2}, [&] {
        for (const auto& response : mln::MessagingJsonParser::fetchManyResponseFromJson(body))
        {
            if (response.getActorHandle().getActorType().size() != 1)
                __builtin_trap();
        }
    });
}

// The ads, tracking answers, tracked-games lists and the network and tracking links inside an ad.
void readAdAnswers(const std::string& body)
{
    net::HttpResponse adAnswer;
    adAnswer.status = 200;
    adAnswer.body = body;
    mln::ads::AdRequester::Params adParams;
    refusesOnlyWithStdException([&] { (void)mln::ads::AdRequester::readAdAnswer(adAnswer, adParams); });
    (void)mln::ads::AdRequester::readTrackingAnswer(body);
    refusesOnlyWithStdException([&] { (void)mln::ads::InstallTracker::installedAppsOf(util::toJSON(body)); });
    refusesOnlyWithStdException([&] { (void)mln::Ads::Impl::readSdkName(body); });
    std::vector<std::string> impressions;
    std::vector<std::string> clicks;
    refusesOnlyWithStdException([&] { mln::Ads::Impl::readTrackingLinks(body, impressions, clicks); });
    // Only web links are ever kept for calling.
    for (const std::vector<std::string>* links : {&impressions, &clicks})
        for (const std::string& link : *links)
            if (!mln::ads::utils::isWebLink(link))
                __builtin_trap();
}

// A VAST document's companions come out as a JSON array the view reads back.
void readVastDocument(const std::string& body)
{
    const auto vast = mln::ads::VideoPlayer::parseVast(body);
    auto companions = vast.find("companions");
    if (companions != vast.end() && util::toJSON(companions->second).getType() != util::JSON::TYPE_ARRAY)
        __builtin_trap();
}

// The log file's reader: what a damaged file keeps is whole logs, written back as read.
void readEventLogs(const std::string& body)
{
    mln::analytics::StoredLogs plain;
    if (plain.ParseFromString(body))
    {
        mln::analytics::StoredLogs again;
        if (!again.ParseFromString(plain.SerializeAsString()) || again.SerializeAsString() != plain.SerializeAsString())
            __builtin_trap();
    }
    mln::analytics::StoredLogs framed;
    (void)mln::analytics::parseGzipped(body, framed);
    for (const auto& log : framed.logs())
        if (!log.IsInitialized())
            __builtin_trap();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    readPaymentAnswers(body);
    readStorageAnswers(body);
    readSummaryAnswer(body);
    readPlayerRecord(body);
    readAppConfiguration(body);
    readConsents(body);
    readErasure(body);
    readAssetDescriptions(body);
    readScoresDocuments(body);
    readCachedScore(body);
    readMatchmakerAnswers(body);
    readMessagingAnswers(body);
    readAdAnswers(body);
    readVastDocument(body);
    readEventLogs(body);
    return 0;
}
