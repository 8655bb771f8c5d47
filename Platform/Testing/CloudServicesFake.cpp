#include "Platform/Testing/CloudServicesFake.h"

#include "Platform/Testing/BackendProcess.h"
#include "Tools/Backend/Accounts.h"
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Codec.h"

#include <stdexcept>

namespace plat::testing
{
using backend::json;

// Where the test's writes go: the backend's own database in process, the control endpoints of
// the backend process otherwise. Reads go to a database connection either way.
struct CloudServicesFake::Link
{
    virtual ~Link() = default;
    virtual std::string Url() = 0;
    virtual backend::Database& Reader() = 0;
    virtual void Put(const std::string& collection, const std::string& key, const std::string& key2, const json& value) = 0;
    // Erases one document, every document of a first key (key2 null) or of a collection (key null).
    virtual void Erase(const std::string& collection, const json& key, const json& key2) = 0;
    virtual void Append(const std::string& collection, const json& value) = 0;
    virtual void AddFault(const backend::Fault& fault) = 0;
    // Clears the faults of one kind ("status", ...; "" all).
    virtual void ClearFaults(const std::string& kind) = 0;
    virtual std::vector<LocalHttpServer::Request> Requests() = 0;
};

namespace
{
struct InProcessLink : CloudServicesFake::Link
{
    backend::BackendServer server;

    InProcessLink(const std::string& clientId, const std::string& clientSecret)
        : server([&] {
            backend::BackendServer::Options options;
            options.settings.clientId = clientId;
            options.settings.clientSecret = clientSecret;
            return options;
        }())
    {
    }
    std::string Url() override { return server.Url(); }
    backend::Database& Reader() override { return server.GetDatabase(); }
    void Put(const std::string& collection, const std::string& key, const std::string& key2, const json& value) override
    {
        backend::Database::Transaction transaction(server.GetDatabase());
        server.GetDatabase().Put(collection, key, key2, value);
        transaction.Commit();
    }
    void Erase(const std::string& collection, const json& key, const json& key2) override
    {
        backend::Database& db = server.GetDatabase();
        backend::Database::Transaction transaction(db);
        if (key.is_null())
            db.EraseAll(collection);
        else if (key2.is_null())
            db.EraseAllOf(collection, key.get<std::string>());
        else
            db.Erase(collection, key.get<std::string>(), key2.get<std::string>());
        transaction.Commit();
    }
    void Append(const std::string& collection, const json& value) override
    {
        backend::Database::Transaction transaction(server.GetDatabase());
        server.GetDatabase().Append(collection, value);
        transaction.Commit();
    }
    void AddFault(const backend::Fault& fault) override { server.GetRouter().GetFaults().Add(fault); }
    void ClearFaults(const std::string& kind) override
    {
        backend::Fault::Kind which;
        if (kind.empty())
            server.GetRouter().GetFaults().Clear();
        else if (backend::Fault::KindOf(kind, which))
            server.GetRouter().GetFaults().Clear(which);
    }
    std::vector<LocalHttpServer::Request> Requests() override { return server.Requests(); }
};

struct ProcessLink : CloudServicesFake::Link
{
    BackendProcess& process = BackendProcess::Shared();
    std::unique_ptr<backend::Database> reader = process.OpenDatabase();

    std::string Url() override { return process.Url(); }
    backend::Database& Reader() override { return *reader; }
    void Put(const std::string& collection, const std::string& key, const std::string& key2, const json& value) override
    {
        process.Control("PUT", "documents", json {{"collection", collection}, {"key", key}, {"key2", key2}, {"value", value}});
    }
    void Erase(const std::string& collection, const json& key, const json& key2) override
    {
        json body = {{"collection", collection}};
        if (!key.is_null())
            body["key"] = key;
        if (!key2.is_null())
            body["key2"] = key2;
        process.Control("DELETE", "documents", body);
    }
    void Append(const std::string& collection, const json& value) override
    {
        process.Control("POST", "journal", json {{"collection", collection}, {"value", value}});
    }
    void AddFault(const backend::Fault& fault) override { process.AddFault(fault); }
    void ClearFaults(const std::string& kind) override
    {
        process.Control("DELETE", "faults", kind.empty() ? json::object() : json {{"kind", kind}});
    }
    std::vector<LocalHttpServer::Request> Requests() override { return process.Requests(); }
};

const char* const kJournals[] = {"problems", "analyticsEvents", "adCalls", "campaignFeedback", "attributionLaunches", "sdkLogs"};
}

CloudServicesFake::CloudServicesFake(std::string clientId, std::string clientSecret)
    : m_ClientId(std::move(clientId))
    , m_ClientSecret(std::move(clientSecret))
    , m_Link(std::make_unique<InProcessLink>(m_ClientId, m_ClientSecret))
{
}

CloudServicesFake::CloudServicesFake(Mode mode)
    : m_ClientId(backend::Settings().clientId)
    , m_ClientSecret(backend::Settings().clientSecret)
{
    if (mode == Mode::InProcess)
    {
        m_Link = std::make_unique<InProcessLink>(m_ClientId, m_ClientSecret);
        return;
    }
    m_Link = std::make_unique<ProcessLink>();
    m_Link->ClearFaults("");
    for (const char* collection : {"settings", "appConfiguration", "consents", "assets", "ads", "adContents", "trackedGames", "facebookUsers",
             "paymentCatalog", "deferredDeepLinks"})
        m_Link->Erase(collection, json(), json());
    for (const char* journal : kJournals)
        m_JournalStart[journal] = Inspect([&](backend::Database& db) { return db.Entries(journal).size(); });
    m_RequestStart = m_Link->Requests().size();
}

CloudServicesFake::~CloudServicesFake() = default;

backend::Database& CloudServicesFake::Reader() const
{
    return m_Link->Reader();
}

std::vector<json> CloudServicesFake::JournalSinceStart(const std::string& collection) const
{
    std::vector<json> entries = Inspect([&](backend::Database& db) { return db.Entries(collection); });
    auto start = m_JournalStart.find(collection);
    if (start != m_JournalStart.end())
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(start->second, entries.size())));
    return entries;
}

std::string CloudServicesFake::ServerUrl() const
{
    return m_Link->Url();
}

void CloudServicesFake::SetAccessTokenLifetime(int seconds)
{
    m_Link->Put("settings", "accessTokenLifetime", "", seconds);
}

void CloudServicesFake::RevokeAccessTokens()
{
    m_Link->Erase("accessTokens", json(), json());
}

void CloudServicesFake::Override(const std::string& method, const std::string& suffix, int status,
    const std::string& body, int count)
{
    backend::Fault fault;
    fault.kind = backend::Fault::Kind::Status;
    fault.method = method;
    fault.path = suffix;
    fault.status = status;
    fault.body = body;
    fault.count = count;
    m_Link->AddFault(fault);
}

void CloudServicesFake::ClearOverrides()
{
    m_Link->ClearFaults("status");
}

void CloudServicesFake::AddFault(const backend::Fault& fault)
{
    m_Link->AddFault(fault);
}

void CloudServicesFake::SetMessagingNode(const std::string& actorKey, const std::string& node)
{
    m_Link->Put("messagingNodes", actorKey, "", json {{"node", node}});
}

void CloudServicesFake::SetLatencyMilliseconds(int milliseconds)
{
    m_Link->ClearFaults("slow");
    if (milliseconds <= 0)
        return;
    backend::Fault fault;
    fault.kind = backend::Fault::Kind::Slow;
    fault.milliseconds = milliseconds;
    m_Link->AddFault(fault);
}

void CloudServicesFake::SetClockOffsetSeconds(int seconds)
{
    m_Link->Put("settings", "clockOffset", "", seconds);
}

void CloudServicesFake::SetSdkDebugLogging(bool on)
{
    m_Link->Put("settings", "sdkDebugLogging", "", on);
}

std::vector<json> CloudServicesFake::SdkLogs() const
{
    return JournalSinceStart("sdkLogs");
}

std::string CloudServicesFake::PlayerIdOfNetwork(const std::string& type, const std::string& networkId) const
{
    const auto owner = Inspect([&](backend::Database& db) { return db.Get("networks", type, networkId); });
    return owner ? owner->value("player", "") : std::string();
}

std::string CloudServicesFake::PlayerRecord(const std::string& playerId) const
{
    const auto record = Inspect([&](backend::Database& db) { return db.Get("players", playerId); });
    return record ? record->dump() : std::string();
}

void CloudServicesFake::SetAppConfiguration(const std::string& text)
{
    m_Link->Put("appConfiguration", "", "", json {{"text", text}});
}

void CloudServicesFake::SetPaymentCatalog(const std::string& provider, const std::string& catalogObject)
{
    m_Link->Put("paymentCatalog", provider, "", json::parse(catalogObject));
}

void CloudServicesFake::SetDeferredDeepLink(const std::string& vendorId, const std::string& link, bool filtered)
{
    if (link.empty())
        m_Link->Erase("deferredDeepLinks", json(vendorId), json(""));
    else
        m_Link->Put("deferredDeepLinks", vendorId, "", json {{"link", link}, {"filtered", filtered}});
}

std::vector<json> CloudServicesFake::AttributionLaunches() const
{
    return JournalSinceStart("attributionLaunches");
}

void CloudServicesFake::SetConsents(const std::string& consentsArray)
{
    m_Link->Put("consents", "", "", json::parse(consentsArray));
}

std::string CloudServicesFake::ConsentAnswer(const std::string& playerId, const std::string& consentId) const
{
    const auto answer = Inspect([&](backend::Database& db) { return db.Get("consentAnswers", playerId, consentId); });
    return answer ? answer->value("answer", "") : std::string();
}

void CloudServicesFake::SetErasure(const std::string& playerId, const std::string& state, int64_t scheduledMillis)
{
    if (state.empty())
        m_Link->Erase("erasures", playerId, "");
    else
        m_Link->Put("erasures", playerId, "", json {{"state", state}, {"created", backend::NowMillis()}, {"lastModified", backend::NowMillis()}, {"scheduledErasure", scheduledMillis}});
}

std::string CloudServicesFake::ErasureState(const std::string& playerId) const
{
    const auto erasure = Inspect([&](backend::Database& db) { return db.Get("erasures", playerId); });
    return erasure ? erasure->value("state", "") : std::string();
}

void CloudServicesFake::SetFacebookUser(const std::string& accessToken, const std::string& facebookId)
{
    m_Link->Put("facebookUsers", backend::SecretDigest(accessToken), "", json {{"id", facebookId}});
}

std::string CloudServicesFake::AddIdentity(const std::string& email, const std::string& password,
    const std::string& externalProvider, const std::string& externalUserId)
{
    const std::string identityId = "identity-" + backend::RandomToken(6);
    json identity = {{"email", email}, {"passwordDigest", backend::SecretDigest(password)}, {"provider", externalProvider},
        {"externalUserId", externalUserId}};
    // The tokens are issued as the identity service issues them, then written as documents.
    backend::Database scratch(":memory:");
    json tokens;
    {
        backend::Database::Transaction transaction(scratch);
        tokens = backend::IssueIdentityTokens(scratch, identityId, identity);
        transaction.Commit();
    }
    backend::Database::Transaction transaction(scratch, false);
    for (const char* collection : {"identities", "identityTokens"})
    {
        for (const auto& document : scratch.All(collection))
            m_Link->Put(collection, document.key, document.key2, document.value);
    }
    return tokens["refreshToken"].get<std::string>();
}

std::string CloudServicesFake::StoredValue(const std::string& accountId, const std::string& key) const
{
    const auto stored = Inspect([&](backend::Database& db) { return db.Get("storage", accountId, key); });
    return stored ? stored->value("value", "") : std::string();
}

std::string CloudServicesFake::StoredEncoding(const std::string& accountId, const std::string& key) const
{
    const auto stored = Inspect([&](backend::Database& db) { return db.Get("storage", accountId, key); });
    return stored ? stored->value("encoding", "") : std::string();
}

void CloudServicesFake::WriteFromOtherDevice(const std::string& accountId, const std::string& key,
    const std::string& value, const std::string& encoding)
{
    m_Link->Put("storage", accountId, key, json {{"value", value}, {"encoding", encoding}, {"hash", "hash-" + backend::RandomToken(6)}});
}

void CloudServicesFake::DeleteStored(const std::string& accountId, const std::string& key)
{
    m_Link->Erase("storage", accountId, key);
}

void CloudServicesFake::SetAsset(const std::string& name, const std::string& bytes, const std::string& listedHash)
{
    const auto kept = Inspect([&](backend::Database& db) { return db.Get("assets", name); });
    m_Link->Put("assets", name, "", json {{"bytes", backend::Base64Url(bytes, true)}, {"size", bytes.size()}, {"hash", listedHash.empty() ? backend::Md5Hex(bytes) : listedHash}, {"downloadStatus", kept ? kept->value("downloadStatus", 0) : 0}});
}

void CloudServicesFake::RemoveAsset(const std::string& name)
{
    m_Link->Erase("assets", name, "");
}

void CloudServicesFake::SetAssetDownloadStatus(const std::string& name, int status)
{
    json asset = Inspect([&](backend::Database& db) { return db.Get("assets", name); })
                     .value_or(json {{"bytes", ""}, {"size", 0}, {"hash", ""}});
    asset["downloadStatus"] = status;
    m_Link->Put("assets", name, "", asset);
}

void CloudServicesFake::SetAd(const std::string& placement, const std::string& adObject)
{
    if (adObject.empty())
        m_Link->Erase("ads", placement, "");
    else
        m_Link->Put("ads", placement, "", json::parse(adObject));
}

void CloudServicesFake::SetAdContent(const std::string& name, const std::string& bytes)
{
    m_Link->Put("adContents", name, "", json {{"bytes", backend::Base64Url(bytes, true)}});
}

void CloudServicesFake::SetTrackedGames(const std::string& listObject)
{
    m_Link->Put("trackedGames", "", "", json::parse(listObject));
}

void CloudServicesFake::SetUnseenAds(int count)
{
    m_Link->Put("settings", "unseenAds", "", count);
}

std::string CloudServicesFake::AdCall::Field(const std::string& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return std::string();
}

std::vector<std::string> CloudServicesFake::AdCall::Fields(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [key, value] : fields)
        if (key == name)
            values.push_back(value);
    return values;
}

std::vector<CloudServicesFake::AdCall> CloudServicesFake::AdCalls() const
{
    std::vector<AdCall> calls;
    for (const json& entry : JournalSinceStart("adCalls"))
    {
        AdCall call {entry.value("path", ""), entry.value("playerId", ""), {}};
        for (const json& field : entry["fields"])
            call.fields.emplace_back(field[0].get<std::string>(), field[1].get<std::string>());
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<CloudServicesFake::AdCall> CloudServicesFake::AdCallsTo(const std::string& path) const
{
    std::vector<AdCall> calls;
    for (AdCall& call : AdCalls())
        if (call.path == path)
            calls.push_back(std::move(call));
    return calls;
}

std::vector<CloudServicesFake::AnalyticsEvent> CloudServicesFake::AnalyticsEvents() const
{
    std::vector<AnalyticsEvent> events;
    for (const json& entry : JournalSinceStart("analyticsEvents"))
    {
        AnalyticsEvent event {entry.value("playerId", ""), entry.value("identityTokenDigest", ""), entry.value("name", ""),
            entry.value("timestamp", ""), {}};
        for (const auto& [key, value] : entry["parameters"].items())
            event.parameters[key] = value.get<std::string>();
        events.push_back(std::move(event));
    }
    return events;
}

std::set<std::string> CloudServicesFake::RegisteredPushTokens(const std::string& playerId) const
{
    std::set<std::string> tokens;
    for (const auto& document : Inspect([&](backend::Database& db) { return db.AllOf("pushTokens", playerId); }))
        tokens.insert(document.key2);
    return tokens;
}

std::vector<std::string> CloudServicesFake::CampaignFeedback() const
{
    std::vector<std::string> feedback;
    for (const json& entry : JournalSinceStart("campaignFeedback"))
        feedback.push_back(entry.get<std::string>());
    return feedback;
}

std::vector<LocalHttpServer::Request> CloudServicesFake::Requests() const
{
    std::vector<LocalHttpServer::Request> requests = m_Link->Requests();
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(std::min(m_RequestStart, requests.size())));
    return requests;
}

std::vector<LocalHttpServer::Request> CloudServicesFake::RequestsTo(const std::string& suffix) const
{
    std::vector<LocalHttpServer::Request> matching;
    for (auto& request : Requests())
    {
        if (backend::EndsWith(request.path, suffix))
            matching.push_back(request);
    }
    return matching;
}

std::vector<std::string> CloudServicesFake::Problems() const
{
    std::vector<std::string> problems;
    for (const json& entry : JournalSinceStart("problems"))
        problems.push_back(entry.get<std::string>());
    return problems;
}
}
