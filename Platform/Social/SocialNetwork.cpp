/*
 * Runs the login against the network's server and keeps the resulting session. LogIn shows the
 * sheet, then signs in with the stored account or makes one first; SignIn trades the account for a
 * token, which StoreSession puts in the keychain and in memory. Requests go through Exchange,
 * whose Collector gathers the answer and posts the callback to the main run loop. m_Loaded spares
 * a second keychain read, and m_LoginRunning bars another login until the current one ends.
 */
#include "Platform/Social/SocialNetwork.h"

#include "Platform/Social/SocialAnswers.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Net/URLSession.h"
#include "Platform/UI/AlertView.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::social
{
namespace
{
using json = nlohmann::json;

// Collects one answer on the session's thread and hands it to the main run loop.
class Collector : public URLSessionDataDelegate
{
public:
    explicit Collector(std::function<void(int, const std::string&)> done)
        : m_Done(std::move(done))
    {
    }
    // Keeps the session alive after Exchange returns. The lock is needed because this runs on the
    // caller's thread and DidComplete on the session's.
    void Keep(std::shared_ptr<URLSession> session)
    {
        std::lock_guard lock(m_Mutex);
        m_Session = std::move(session);
    }
    URLSessionResponseDisposition DidReceiveResponse(URLSession&, URLSessionDataTask&, const URLResponse& response) override
    {
        m_Status = response.statusCode;
        return URLSessionResponseDisposition::Allow;
    }
    // The limit applies to the sum of the pieces. Once m_TooLong is set it stays set, so the
    // exchange ends with status 0 even if a later piece fits.
    void DidReceiveData(URLSession&, URLSessionDataTask&, const uint8_t* data, size_t size) override
    {
        // An answer of the network is a small JSON object; anything longer is no answer.
        if (m_Body.size() + size > kMaximumAnswer)
            m_TooLong = true;
        else
            m_Body.append(reinterpret_cast<const char*>(data), size);
    }
    void DidComplete(URLSession&, URLSessionDataTask&, const URLError* error) override
    {
        // A transport error and an oversized answer both become status 0. The body may still hold
        // a partial answer, so callbacks have to check the status first.
        const int status = error != nullptr || m_TooLong ? 0 : m_Status;
        std::shared_ptr<URLSession> session;
        {
            std::lock_guard lock(m_Mutex);
            // Moving empties m_Session, so the collector no longer holds the session; the posted
            // lambda carries it on and cancels it before calling done.
            session = std::move(m_Session);
        }
        RunLoop::Main().Post([done = m_Done, status, body = m_Body, session] {
            if (session != nullptr)
                session->InvalidateAndCancel();
            done(status, body);
        });
    }

private:
    std::function<void(int, const std::string&)> m_Done;
    std::mutex m_Mutex;
    std::shared_ptr<URLSession> m_Session;
    int m_Status = 0;
    bool m_TooLong = false;
    std::string m_Body;
};

std::string Escaped(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte above 0x7F held as a negative char would index outside the
    // digits. A comma, 0x2C, becomes %2C.
    for (unsigned char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    return out;
}

// The person's name as the machine knows it.
std::string PersonName()
{
    const char* user = std::getenv("USER");
    return user != nullptr && user[0] != '\0' ? user : "Player";
}

json SessionObject(const std::string& body)
{
    json parsed = json::parse(body, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}
}

void Exchange(const std::string& method, const std::string& url, const std::string& body, std::function<void(int, const std::string&)> done)
{
    URLSessionConfiguration configuration = URLSessionConfiguration::Ephemeral();
    configuration.timeoutIntervalForRequest = 30.0;
    auto collector = std::make_shared<Collector>(std::move(done));
    std::shared_ptr<URLSession> session = URLSession::Create(configuration, collector);
    // Has to happen before Resume; otherwise DidComplete could run first, find no session to
    // close, and leave the one stored afterwards in place.
    collector->Keep(session);
    URLRequest request;
    request.url = url;
    request.method = method;
    if (!body.empty())
    {
        request.headers.Set("Content-Type", "application/json");
        request.body = std::vector<uint8_t>(body.begin(), body.end());
    }
    session->DataTask(std::move(request))->Resume();
}

SocialNetwork& SocialNetwork::Shared()
{
    // Never deleted, so the pointer to it captured by login callbacks stays valid until the
    // process ends.
    static SocialNetwork* network = new SocialNetwork();
    return *network;
}

void SocialNetwork::Configure(std::string serverUrl, std::string appId, std::string accountFolder)
{
    // Request paths begin with a slash, so trailing ones are cut here. This also gives the address
    // one spelling for the comparison with the stored session.
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.pop_back();
    m_Server = std::move(serverUrl);
    m_AppId = std::move(appId);
    m_AccountFolder = std::move(accountFolder);
    // Makes the next use read the keychain again and judge the stored session against the new
    // server.
    m_Loaded = false;
}

void SocialNetwork::Reset()
{
    m_Loaded = false;
    m_LoginRunning = false;
    m_Token.clear();
    m_UserId.clear();
}

void SocialNetwork::LoadSession()
{
    if (m_Loaded)
        return;
    // Set before the read, so a missing item is not looked up again on each call; the state stays
    // logged out until a login, Configure or Reset.
    m_Loaded = true;
    m_Token.clear();
    m_UserId.clear();
    keychain::Item item;
    if (keychain::CopyMatching(kSessionService, kSessionAccount, &item) != keychain::kSuccess)
        return;
    const json session = SessionObject(item.data);
    if (session.value("server", "") != m_Server || !session["accessToken"].is_string() || !session["userId"].is_string())
        return;
    m_Token = session["accessToken"].get<std::string>();
    m_UserId = session["userId"].get<std::string>();
}

bool SocialNetwork::IsLoggedIn()
{
    if (!HasNetwork())
        return false;
    LoadSession();
    return !m_Token.empty() && !m_UserId.empty();
}

std::string SocialNetwork::AccessToken() { return IsLoggedIn() ? m_Token : std::string(); }

std::string SocialNetwork::UserId() { return IsLoggedIn() ? m_UserId : std::string(); }

bool SocialNetwork::ReadAccount(Account& account) const
{
    // The file has to be a regular one, owned by this user, with no group or other permission
    // bits: mode 0600 passes, while 0644 fails because 0644 & 077 leaves 044.
    const std::string path = (std::filesystem::path(m_AccountFolder) / kAccountFile).string();
    struct stat info
    {};
    // Another user's file, or one others may read, holds no secret of this person.
    if (m_AccountFolder.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    AccountRecord stored;
    if (!ReadAccountRecord(text.str(), stored))
        return false;
    account = Account {stored.id, stored.secret, stored.name};
    return true;
}

bool SocialNetwork::WriteAccount(const Account& account) const
{
    if (m_AccountFolder.empty() || !CreateFolder(m_AccountFolder))
        return false;
    ::chmod(m_AccountFolder.c_str(), 0700);
    // Each inner pair starts with a string, so the library builds an object, not an array. The
    // keys have to match those ReadAccountRecord looks up.
    const json stored = {{"id", account.id}, {"secret", account.secret}, {"name", account.name}};
    // The temporary is owner-only, so the renamed file is too.
    return WriteFileAtomically((std::filesystem::path(m_AccountFolder) / kAccountFile).string(), stored.dump());
}

void SocialNetwork::StoreSession(const std::string& token, const std::string& userId)
{
    // The server goes in beside the token so that LoadSession can ignore a session granted by a
    // different one.
    const std::string data = json {{"server", m_Server}, {"accessToken", token}, {"userId", userId}}.dump();
    // Add is used only when there is no item to update. The copy in memory is set whatever the
    // keychain answers.
    if (keychain::Update(kSessionService, kSessionAccount, data, keychain::kAccessibleWhenUnlocked) == keychain::kItemNotFound)
        keychain::Add(keychain::Item {kSessionService, kSessionAccount, data, keychain::kAccessibleWhenUnlocked, ""});
    m_Loaded = true;
    m_Token = token;
    m_UserId = userId;
}

void SocialNetwork::LogIn(const std::vector<std::string>&, LoginDone done)
{
    if (!HasNetwork() || m_LoginRunning)
    {
        // Posted rather than called, so the caller's callback does not run before LogIn has
        // returned.
        RunLoop::Main().Post([done] { done(false); });
        return;
    }
    m_LoginRunning = true;
    Account account;
    // This first read only supplies the name on the sheet; the handler reads the account again
    // once the person has chosen.
    const bool known = ReadAccount(account);
    const std::string who = known && !account.name.empty() ? account.name : PersonName();
    auto sheet = std::make_shared<ui::AlertView>(kLoginSheetTitle, "Cobblecart would like to use your Facebook account, " + who + ".",
        std::vector<std::string> {"Cancel", "Continue"}, nullptr);
    sheet->SetHandler([this, done, who](int button) {
        if (button != 1)
        {
            // Cleared before done runs, so the callback may start a new login at once. The other
            // endings of the login keep the same order.
            m_LoginRunning = false;
            done(false);
            return;
        }
        Account account;
        if (ReadAccount(account))
            SignIn(account, who, true, done);
        else
            MakeAccount(who, done);
    });
    sheet->Show();
}

void SocialNetwork::MakeAccount(const std::string& name, LoginDone done)
{
    Exchange("POST", m_Server + "/social/1/accounts", json {{"name", name}}.dump(), [this, name, done](int status, const std::string& body) {
        AccountRecord made;
        Account account;
        if (status == 201 && ReadAccountRecord(body, made))
            account = Account {made.id, made.secret, made.name.empty() ? name : made.name};
        // ReadAccountRecord accepts only a non-empty id, so an empty one here means the request or
        // its answer failed. The account is saved before signing in, and a failed save ends the
        // login.
        if (account.id.empty() || !WriteAccount(account))
        {
            m_LoginRunning = false;
            done(false);
            return;
        }
        // Passing false stops a loop: if the server answers 401 even for the new account, the
        // login fails instead of making another.
        SignIn(account, name, false, done);
    });
}

void SocialNetwork::SignIn(const Account& account, const std::string& name, bool mayRemake, LoginDone done)
{
    const std::string body = json {{"account", account.id}, {"secret", account.secret}, {"app", m_AppId}}.dump();
    Exchange("POST", m_Server + "/social/1/oauth/token", body, [this, name, mayRemake, done](int status, const std::string& answer) {
        // A network that does not know the account (another backend's): the person's account
        // there is made, once.
        if (status == 401 && mayRemake)
        {
            // The login is still under way, so m_LoginRunning stays set; MakeAccount or the next
            // SignIn clears it.
            MakeAccount(name, done);
            return;
        }
        m_LoginRunning = false;
        std::string token, userId;
        if (status != 200 || !ReadGrantedToken(answer, token, userId))
        {
            done(false);
            return;
        }
        // Stored before done, so the callback already finds IsLoggedIn true.
        StoreSession(token, userId);
        done(true);
    });
}

void SocialNetwork::LogOut()
{
    keychain::Delete(kSessionService, kSessionAccount);
    // Nothing is left to read, so the empty state counts as loaded.
    m_Loaded = true;
    m_Token.clear();
    m_UserId.clear();
}

void SocialNetwork::GraphGet(const std::string& query, GraphDone done)
{
    if (!IsLoggedIn())
    {
        RunLoop::Main().Post([done] { done(nullptr); });
        return;
    }
    // The query is the path and fields of the graph's "me" ("me?fields=first_name,last_name").
    std::string path = query, fields;
    if (const size_t mark = query.find('?'); mark != std::string::npos)
    {
        // For "me?fields=first_name,last_name" the path is "me" and the rest, after the question
        // mark, is "fields=first_name,last_name".
        path = query.substr(0, mark);
        fields = query.substr(mark + 1);
    }
    if (path != "me" && path != "/me")
    {
        RunLoop::Main().Post([done] { done(nullptr); });
        return;
    }
    std::string url = m_Server + "/v3.0/me?access_token=" + Escaped(m_Token);
    // A prefix test; substr(7) then skips "fields=". The remainder is escaped as one value, so an
    // ampersand in it becomes %26 and cannot start another parameter. A query with another prefix
    // is left out of the request.
    if (fields.rfind("fields=", 0) == 0)
        url += "&fields=" + Escaped(fields.substr(7));
    Exchange("GET", url, std::string(), [done](int status, const std::string& body) {
        if (status != 200)
        {
            done(nullptr);
            return;
        }
        const std::map<std::string, std::string> result = ReadGraphFields(body);
        // The map is a local, so the pointer is good only during the call and the callback has to
        // copy what it keeps. A 200 answer without text fields gives an empty map, not null.
        done(&result);
    });
}
}
