#pragma once

#include "Platform/Testing/LocalHttpServer.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Faults.h"
#include "Tools/Backend/Settings.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plat::testing
{
// The local backend (Tools/Backend) for a test, with the test's view of its state: the
// session, identity, push, summary, storage, network time, app configuration, consent, erasure,
// asset, ad server, analytics gatherer, wallet and leaderboard services and the assets' CDN on
// 127.0.0.1. It checks what a real server would (request signatures with OpenSSL, access
// tokens, storage hashes) and records every request; what it finds wrong is answered with an
// error and listed in Problems().
//
// In process (the default) it is a backend of its own with its state in memory. Over the
// program's backend process (BackendProcess::Shared(), real HTTP to another program, its state in
// SQLite) it sees only what happened since it was made: its requests, problems and journals;
// it clears the faults and the test-set data (configuration, consents, assets, ads, users) first.
class CloudServicesFake
{
public:
    enum class Mode
    {
        InProcess,
        Process,
    };
    // In process, serving this client.
    CloudServicesFake(std::string clientId = backend::Settings().clientId, std::string clientSecret = backend::Settings().clientSecret);
    // With Mode::Process, over the program's backend process (its client id and secret are the
    // backend's defaults).
    explicit CloudServicesFake(Mode mode);
    ~CloudServicesFake();
    CloudServicesFake(const CloudServicesFake&) = delete;
    CloudServicesFake& operator=(const CloudServicesFake&) = delete;

    // The server URL of the session parameters.
    std::string ServerUrl() const;
    const std::string& ClientId() const { return m_ClientId; }
    const std::string& ClientSecret() const { return m_ClientSecret; }

    // Lifetime in seconds of the access tokens issued from now on (default 3600).
    void SetAccessTokenLifetime(int seconds);
    // Every access token issued so far is refused with 401 from now on.
    void RevokeAccessTokens();
    // Answers to a path ending in `suffix` (and `method`, "" for any) with this status and body
    // while set, instead of the service's own answer. `count` below 0: until cleared.
    void Override(const std::string& method, const std::string& suffix, int status, const std::string& body,
        int count = -1);
    void ClearOverrides();
    void SetLatencyMilliseconds(int milliseconds);
    // How far the network time runs ahead of this machine's clock (default 0).
    void SetClockOffsetSeconds(int seconds);
    // Whether the session's answers from now on ask the device for its SDK debug log (default
    // off), and the log records the tracer received, with "playerId", in order.
    void SetSdkDebugLogging(bool on);
    std::vector<backend::json> SdkLogs() const;

    // Players and accounts.
    std::string PlayerIdOfNetwork(const std::string& type, const std::string& networkId) const;
    std::string PlayerRecord(const std::string& playerId) const;
    // The app configuration the configuration service hands out (signed, encoded); until set it
    // answers 404.
    void SetAppConfiguration(const std::string& text);
    // The payment broker's catalog of a provider: {"products": [product documents]} (none set:
    // an empty catalog).
    void SetPaymentCatalog(const std::string& provider, const std::string& catalogObject);
    // The deferred deep link the attribution service answers a launch of this vendor identifier
    // with ("" for every device; an empty link removes it), marked filtered when asked.
    void SetDeferredDeepLink(const std::string& vendorId, const std::string& link, bool filtered = false);
    // The launch bodies the attribution service received, with "playerId".
    std::vector<backend::json> AttributionLaunches() const;
    // The consent documents the consent service hands out, a JSON array of consent objects
    // ("consentId", "version", "consent"); each player's recorded answer replaces its "answer"
    // ("NOT_ANSWERED" until one is recorded). None set: an empty list.
    void SetConsents(const std::string& consentsArray);
    // The answer a player recorded for a consent, "" while none.
    std::string ConsentAnswer(const std::string& playerId, const std::string& consentId) const;
    // A player's erasure record ("SCHEDULED", "IN_PROGRESS", "SUCCEEDED" or "FAILED"; "" removes
    // it), erased at `scheduledMillis`; and its state now ("" while none). An erasure that is not
    // scheduled any more cannot be cancelled.
    void SetErasure(const std::string& playerId, const std::string& state, int64_t scheduledMillis);
    std::string ErasureState(const std::string& playerId) const;
    void SetFacebookUser(const std::string& accessToken, const std::string& facebookId);
    // An account of the older identity service; returns its refresh token.
    std::string AddIdentity(const std::string& email = "", const std::string& password = "",
        const std::string& externalProvider = "", const std::string& externalUserId = "");

    // Storage, by account id and the key as sent.
    std::string StoredValue(const std::string& accountId, const std::string& key) const;
    std::string StoredEncoding(const std::string& accountId, const std::string& key) const;
    // Another device's write: a new value and a new hash.
    void WriteFromOtherDevice(const std::string& accountId, const std::string& key, const std::string& value,
        const std::string& encoding);
    void DeleteStored(const std::string& accountId, const std::string& key);

    // An asset the asset service lists, with its MD5 and size, and serves from "/cdn/<name>";
    // setting it again replaces its bytes. `listedHash` non-empty: the hash listed instead.
    void SetAsset(const std::string& name, const std::string& bytes, const std::string& listedHash = "");
    void RemoveAsset(const std::string& name);
    // The CDN answers every download of the asset with this status from now on (0: normally).
    void SetAssetDownloadStatus(const std::string& name, int status);

    // An analytics event as the event gatherer received it.
    struct AnalyticsEvent
    {
        std::string playerId;
        // The SHA-256 (hex) of the event log's identity token; the backend keeps no token.
        std::string identityTokenDigest;
        std::string name;
        std::string timestamp;
        std::map<std::string, std::string> parameters;
    };
    std::vector<AnalyticsEvent> AnalyticsEvents() const;

    // The ad server's answer to a placement's ad request: a JSON object whose members are the
    // ad's parameters ("" removes it; a placement without one is answered without an ad, with
    // "nextAvailableSeconds" "60"). An ad's "content" of the form "{content}/<name>" points at
    // SetAdContent's bytes.
    void SetAd(const std::string& placement, const std::string& adObject);
    void SetAdContent(const std::string& name, const std::string& bytes);
    // The tracked-games list the ad server hands out (default: no games, valid for a day).
    void SetTrackedGames(const std::string& listObject);
    // The "unseenAds" of every tracking answer from now on (-1, the default: "OK").
    void SetUnseenAds(int count);
    // One request to the ad server: its path after "/ads/1.0/" and its form fields in order.
    struct AdCall
    {
        std::string path;
        std::string playerId;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string Field(const std::string& name) const;
        std::vector<std::string> Fields(const std::string& name) const;
    };
    std::vector<AdCall> AdCalls() const;
    std::vector<AdCall> AdCallsTo(const std::string& path) const;

    std::set<std::string> RegisteredPushTokens(const std::string& playerId) const;
    std::vector<std::string> CampaignFeedback() const;

    std::vector<LocalHttpServer::Request> Requests() const;
    // Requests whose path ends in `suffix`.
    std::vector<LocalHttpServer::Request> RequestsTo(const std::string& suffix) const;
    std::vector<std::string> Problems() const;

    // The messaging node an actor ("TYPE-ID") lives on: requests naming another node get 410.
    void SetMessagingNode(const std::string& actorKey, const std::string& node);

    // Adds a fault to the backend's answers (Tools/Backend/Faults.h).
    void AddFault(const backend::Fault& fault);
    // Reads the backend's state in one snapshot.
    template<typename Read>
    auto Inspect(Read&& read) const
    {
        backend::Database::Transaction transaction(Reader(), false);
        return read(Reader());
    }

    struct Link;

private:
    backend::Database& Reader() const;
    std::vector<backend::json> JournalSinceStart(const std::string& collection) const;

    std::string m_ClientId;
    std::string m_ClientSecret;
    std::unique_ptr<Link> m_Link;
    std::map<std::string, size_t> m_JournalStart;
    size_t m_RequestStart = 0;
};
}
