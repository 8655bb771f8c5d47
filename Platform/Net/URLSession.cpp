/*
 * Runs HTTP tasks on one thread per session, which drives a libcurl multi handle and makes the
 * session's delegate calls. Resume puts a task on a pending list and wakes that thread; each round
 * of its loop starts the pending tasks, ends the cancelled ones and moves the others on. libcurl's
 * callbacks collect headers, settle redirects and pass the response and body to the delegate, and
 * Finish reports how the task ended. The thread holds the shared State but takes the session
 * itself only for the length of a round, so dropping the last outside reference ends the loop.
 * Cookies live in a libcurl share that sessions can have in common.
 */
#include "Platform/Net/URLSession.h"

#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/Net/Redirects.h"
#include "Platform/Net/URLError.h"
#include "Platform/Net/URL.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace plat
{
namespace
{
void InitCurlForSessions()
{
    // First called on any thread: the script runtime's walk of the statics never reads it.
    static std::once_flag initialized PLAT_UNSCANNED_STATIC;
    // curl_global_init must have run before other libcurl calls; both the cookie storage and the
    // session constructor come through here, in either order.
    std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Line ends are cut at the back only, as header lines arrive with theirs still attached: "
// yes\r\n" gives "yes". Text of blanks alone gives an empty string.
std::string TrimSpace(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return text.substr(begin, end - begin);
}

bool DomainMatches(const std::string& host, const std::string& cookieDomain, bool includeSubdomains)
{
    std::string domain = cookieDomain;
    if (!domain.empty() && domain[0] == '.')
        domain.erase(0, 1);
    if (strcasecmp(host.c_str(), domain.c_str()) == 0)
        return true;
    if (!includeSubdomains || host.size() <= domain.size())
        return false;
    const size_t offset = host.size() - domain.size();
    return host[offset - 1] == '.' && strcasecmp(host.c_str() + offset, domain.c_str()) == 0;
}

// A prefix counts when it ends at a path segment: "/foo" covers "/foo" and "/foo/bar" but not
// "/foobar". A cookie path longer than the request's fails the first comparison, so the index in
// the last line stays in range.
bool PathMatches(const std::string& requestPath, const std::string& cookiePath)
{
    const std::string path = requestPath.empty() ? "/" : requestPath;
    if (path.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

// Task identifiers are unique in the process, so one delegate can serve several sessions.
int NextTaskIdentifier()
{
    static std::atomic<int> next {1};
    return next.fetch_add(1);
}

double Seconds(curl_off_t microseconds)
{
    return double(microseconds) / 1e6;
}

// Counts redirects already followed: the sixteenth is still followed, and a seventeenth ends the
// task with an error.
constexpr long kMaxSessionRedirects = 16;
// How long the process's tear-down waits for a session's thread.

}

// ---------------------------------------------------------------------------------------------
// Cookie storage: a libcurl share handle holding one cookie engine for every session.

struct HTTPCookieStorage::State
{
    CURLSH* share = nullptr;
    // One mutex for each kind of shared data, indexed by the kind libcurl names in its callbacks.
    std::mutex locks[CURL_LOCK_DATA_LAST];

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* opaque)
    {
        static_cast<State*>(opaque)->locks[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* opaque) { static_cast<State*>(opaque)->locks[data].unlock(); }

    // Runs `use` with an easy handle attached to the jar.
    template<typename Use>
    void WithHandle(Use use) const
    {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_SHARE, share);
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        use(curl);
        curl_easy_cleanup(curl);
    }
};

HTTPCookieStorage& HTTPCookieStorage::Shared()
{
    // Never destroyed: sessions of other threads may still use it while the process ends.
    static HTTPCookieStorage* storage = new HTTPCookieStorage();
    return *storage;
}

HTTPCookieStorage::HTTPCookieStorage()
    : m_State(std::make_unique<State>())
{
    InitCurlForSessions();
    m_State->share = curl_share_init();
    curl_share_setopt(m_State->share, CURLSHOPT_LOCKFUNC, &State::Lock);
    curl_share_setopt(m_State->share, CURLSHOPT_UNLOCKFUNC, &State::Unlock);
    // The lock callbacks get this pointer back. State lives on the heap behind m_State, so its
    // address stays the same as long as the share exists.
    curl_share_setopt(m_State->share, CURLSHOPT_USERDATA, m_State.get());
    curl_share_setopt(m_State->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

HTTPCookieStorage::~HTTPCookieStorage()
{
    // Handles attached to the share must be gone by now, since libcurl does not free a share that
    // is in use.
    curl_share_cleanup(m_State->share);
}

void* HTTPCookieStorage::ShareHandle() const
{
    return m_State->share;
}

std::vector<HTTPCookie> HTTPCookieStorage::AllCookies() const
{
    std::vector<HTTPCookie> cookies;
    m_State->WithHandle(
        [&](CURL* curl) {
            // libcurl allocates this list for the caller, so it is freed below once the lines are
            // copied.
            curl_slist* list = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &list) != CURLE_OK)
                return;
            for (curl_slist* item = list; item; item = item->next)
            {
                // The cookie-file layout: domain, subdomains, path, secure, expiry, name, value.
                std::vector<std::string> fields;
                // A line such as ".example.com TRUE / FALSE 0 sid abc", with tabs between the
                // fields, gives a cookie "sid" with value "abc" for the domain and its subdomains.
                std::string line = item->data;
                size_t start = 0;
                for (;;)
                {
                    const size_t tab = line.find('\t', start);
                    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                    if (tab == std::string::npos)
                        break;
                    start = tab + 1;
                }
                // Guards the fixed indexes below: a line with fewer fields is passed over.
                if (fields.size() < 7)
                    continue;
                HTTPCookie cookie;
                cookie.domain = fields[0];
                // libcurl marks HttpOnly cookies by putting this in front of the domain; left
                // there, the domain would match no host.
                const char* httpOnly = "#HttpOnly_";
                if (cookie.domain.compare(0, strlen(httpOnly), httpOnly) == 0)
                    cookie.domain.erase(0, strlen(httpOnly));
                // The subdomain flag is carried on as a leading dot, which is what CookiesForURL
                // looks at. A domain that already has one is left as it is.
                if (fields[1] == "TRUE" && !cookie.domain.empty() && cookie.domain[0] != '.')
                    cookie.domain.insert(0, ".");
                cookie.path = fields[2];
                cookie.secure = fields[3] == "TRUE";
                const long long expiry = atoll(fields[4].c_str());
                // Zero marks a session cookie, which has no end date, so expiresDate is left
                // alone.
                if (expiry != 0)
                    cookie.expiresDate = double(expiry);
                cookie.name = fields[5];
                cookie.value = fields[6];
                cookies.push_back(std::move(cookie));
            }
            curl_slist_free_all(list);
        });
    return cookies;
}

std::vector<HTTPCookie> HTTPCookieStorage::CookiesForURL(const std::string& url) const
{
    std::vector<HTTPCookie> matching;
    const std::optional<URL> parsed = URL::Parse(url);
    if (!parsed)
        return matching;
    const bool secureScheme = strcasecmp(parsed->Scheme().c_str(), "https") == 0;
    // AllCookies returns a fresh copy of the jar, so matching cookies can be moved out of it.
    for (HTTPCookie& cookie : AllCookies())
    {
        const bool subdomains = !cookie.domain.empty() && cookie.domain[0] == '.';
        // All three must hold: the domain, the path, and https for a cookie marked secure.
        if (DomainMatches(parsed->Host(), cookie.domain, subdomains) && PathMatches(parsed->Path(), cookie.path) &&
            (!cookie.secure || secureScheme))
            matching.push_back(std::move(cookie));
    }
    return matching;
}

void HTTPCookieStorage::SetCookieFromHeader(const std::string& url, const std::string& setCookieValue)
{
    const std::optional<URL> parsed = URL::Parse(url);
    if (!parsed)
        return;
    // libcurl takes the cookie's default domain and path from the line's own attributes.
    std::string line = "Set-Cookie: " + setCookieValue;
    // For "sid=1" from host example.com the line becomes "Set-Cookie: sid=1; domain=example.com;
    // path=/".
    if (setCookieValue.find("domain=") == std::string::npos && setCookieValue.find("Domain=") == std::string::npos)
        line += "; domain=" + parsed->Host();
    if (setCookieValue.find("path=") == std::string::npos && setCookieValue.find("Path=") == std::string::npos)
        line += "; path=/";
    m_State->WithHandle([&](CURL* curl) { curl_easy_setopt(curl, CURLOPT_COOKIELIST, line.c_str()); });
}

void HTTPCookieStorage::DeleteAllCookies()
{
    // "ALL" is libcurl's command to erase the jar; as the jar is shared, this reaches every
    // session that uses this storage.
    m_State->WithHandle([](CURL* curl) { curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL"); });
}

URLSessionConfiguration URLSessionConfiguration::Ephemeral()
{
    return URLSessionConfiguration();
}

// ---------------------------------------------------------------------------------------------
// Tasks

URLSessionDataTask::URLSessionDataTask(std::weak_ptr<URLSession> owner, URLRequest request, int identifier)
    : m_Owner(std::move(owner))
    , m_Request(std::move(request))
    , m_Identifier(identifier)
{
}

// ---------------------------------------------------------------------------------------------
// Sessions

namespace
{
// What one task needs while it runs. libcurl's callbacks hold its raw address, so it is allocated
// once and must not move until its easy handle is cleaned up.
struct SessionTransfer
{
    std::shared_ptr<URLSessionDataTask> task;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    URLResponse response;
    // Makes the response reach the delegate at most once, whether the first body bytes or the end
    // of the transfer bring it.
    bool responseDelivered = false;
    bool refused = false; // the delegate cancelled at the response
    // The request as it is sent now: redirects are followed here, never by libcurl, so that
    // credentials never leave their origin and https never falls back to http.
    URLRequest current;
    int redirects = 0;
    // Body data can come in many pieces; the decision is made once for each response and cleared
    // when a redirect is followed.
    bool redirectDecided = false;
    std::optional<std::string> redirectTarget; // set when the answer is a redirect to follow
    // Kept apart from redirectTarget so that OnData drops the body while Finish can report the
    // error.
    bool tooManyRedirects = false;
    // Body bytes delivered, and whether the answer passed the request's maximum.
    int64_t received = 0;
    bool tooLarge = false;
    // Set while a delegate call may be made for this transfer.
    std::function<URLSessionResponseDisposition(const URLResponse&)> onResponse;
    std::function<void(const uint8_t*, size_t)> onData;
    char errorText[CURL_ERROR_SIZE] = "";

    // Hands the response over on the first call and repeats the verdict on later ones; false means
    // that the task must end. It waits until the redirect is decided, so the delegate never sees a
    // response whose redirect is followed.
    bool DeliverResponse()
    {
        if (responseDelivered)
            return !refused;
        responseDelivered = true;
        char* effective = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            response.url = effective;
        const std::string* length = response.headers.Find("Content-Length");
        response.expectedContentLength = length ? strtoll(length->c_str(), nullptr, 10) : -1;
        // An encoded body's announced length is not the length delivered, which OnData counts.
        const std::string* encoding = response.headers.Find("Content-Encoding");
        const bool plain = encoding == nullptr || *encoding == "identity";
        // With a maximum of 1000 and an announced 1500, the task ends here and the delegate gets
        // no response. Without an announced length the value is -1 and passes; OnData then counts
        // the bytes.
        if (plain && current.maximumResponseLength > 0 && response.expectedContentLength > current.maximumResponseLength)
        {
            tooLarge = refused = true;
            return false;
        }
        refused = onResponse(response) == URLSessionResponseDisposition::Cancel;
        return !refused;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* opaque)
    {
        SessionTransfer& t = *static_cast<SessionTransfer*>(opaque);
        const size_t length = size * count;
        // Returning fewer bytes than given makes libcurl abort the transfer; the same holds for
        // OnData.
        if (t.task->IsCancelled())
            return 0;
        const std::string line = TrimSpace(std::string(data, length));
        if (line.compare(0, 5, "HTTP/") == 0)
        {
            // Each response of a redirect chain starts over.
            t.response.headers.Clear();
            // From "HTTP/1.1 404 Not Found" this reads 404; a status line without a space gives 0.
            const size_t space = line.find(' ');
            t.response.statusCode = space == std::string::npos ? 0 : atoi(line.c_str() + space + 1);
            t.response.isHTTP = true;
            return length;
        }
        // Split at the first colon, so a value such as an address keeps its own. The blank line
        // that ends the headers is empty after trimming and is skipped.
        const size_t colon = line.find(':');
        if (!line.empty() && colon != std::string::npos)
            t.response.headers.Append(TrimSpace(line.substr(0, colon)), TrimSpace(line.substr(colon + 1)));
        return length;
    }

    // Whether the answer is a redirect this session follows (Redirects.h). Any other redirect is
    // delivered as the answer itself.
    void DecideRedirect()
    {
        if (redirectDecided)
            return;
        redirectDecided = true;
        // Decided before the redirect's body arrives, so resolved here rather than by libcurl.
        const std::optional<URL> to = FollowableRedirect(current.url, response);
        if (!to)
            return;
        if (redirects >= kMaxSessionRedirects)
        {
            tooManyRedirects = true;
            return;
        }
        redirectTarget = to->AbsoluteString();
    }

    // The request for the decided redirect.
    URLRequest RedirectedRequest() const { return plat::RedirectedRequest(current, *URL::Parse(*redirectTarget), response.statusCode); }

    static size_t OnData(char* data, size_t size, size_t count, void* opaque)
    {
        SessionTransfer& t = *static_cast<SessionTransfer*>(opaque);
        const size_t length = size * count;
        if (t.task->IsCancelled())
            return 0;
        t.DecideRedirect();
        // The bytes are reported as taken, so the transfer runs to its regular end, where Perform
        // follows the redirect or Finish reports the error.
        if (t.redirectTarget || t.tooManyRedirects)
            return length; // the body of a redirect is not the answer
        if (!t.DeliverResponse())
            return 0;
        t.received += static_cast<int64_t>(length);
        // With a maximum of 10 and two pieces of 6, the first is delivered and the second, which
        // brings the count to 12, is not.
        if (t.current.maximumResponseLength > 0 && t.received > t.current.maximumResponseLength)
        {
            t.tooLarge = true;
            return 0;
        }
        t.onData(reinterpret_cast<const uint8_t*>(data), length);
        // The delegate may have cancelled the task during the call just made; stopping here keeps
        // further pieces from it.
        return t.task->IsCancelled() ? 0 : length;
    }

    // A nonzero answer aborts the transfer. libcurl calls this while no data arrives too, so a
    // cancel is noticed on a silent connection.
    static int OnProgress(void* opaque, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<SessionTransfer*>(opaque)->task->IsCancelled() ? 1 : 0;
    }
};
}

// Shared by the session, its thread and the tear-down. The thread holds its own reference, so
// State stays valid when the session is destroyed first.
struct URLSession::State
{
    // Weak, because the session owns State: a strong reference would keep both alive for good.
    std::weak_ptr<URLSession> self;
    std::shared_ptr<URLSessionDataDelegate> delegate;
    URLSessionConfiguration configuration;
    // Guards pending, invalidated and ended, and the release of multi. It must not be held during
    // delegate calls or Task::Cancel, as both can lead back to Wake, which takes it.
    std::mutex mutex;
    std::vector<std::shared_ptr<URLSessionDataTask>> pending;
    bool invalidated = false;
    // Used by the session's thread; other threads touch it through Wake alone, under the mutex.
    // Null once the thread has cleaned up.
    CURLM* multi = nullptr;
    bool ended = false; // the thread has left its loop and cleaned up
    std::condition_variable endedChanged;
    // Guards `thread`: the owner and the process's tear-down may both end it.
    std::mutex threadMutex;
    std::thread thread;

    void Wake()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A wake-up sent before the thread reaches its poll is not lost: libcurl lets the next
        // poll return at once.
        if (multi)
            curl_multi_wakeup(multi);
    }

    // Invalidates the session and ends its thread: waits for it (at most `bound` when given) and
    // joins it once it has ended; answers whether it has. On the session's own thread (a delegate
    // call) nothing is waited for; `detachOnOwnThread` lets the thread end by itself.
    bool End(std::optional<std::chrono::milliseconds> bound, bool detachOnOwnThread = false)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set before the wake-up, so that the round it starts already sees the flag.
            invalidated = true;
        }
        Wake();
        std::lock_guard<std::mutex> threadLock(threadMutex);
        // Joined or detached earlier: nothing is left to wait for.
        if (!thread.joinable())
            return true;
        // A thread that joined itself would never return, so a call from a delegate just leaves
        // the flag for the loop to find.
        if (thread.get_id() == std::this_thread::get_id())
        {
            if (detachOnOwnThread)
                thread.detach();
            return false;
        }
        {
            // join has no time limit, so the wait is on `ended` first. After that the thread has
            // left its loop, and the join below has little left to wait for.
            std::unique_lock<std::mutex> lock(mutex);
            if (!bound)
                endedChanged.wait(lock, [this] { return ended; });
            else if (!endedChanged.wait_for(lock, *bound, [this] { return ended; }))
                return false;
        }
        thread.join();
        return true;
    }

    // The sessions whose threads may still run: the process's tear-down ends them before the
    // allocators go (their delegate calls allocate and free); one that runs past the bound is left.
    struct Live
    {
        std::mutex mutex;
        std::vector<std::weak_ptr<State>> states;
    };
    static Live& LiveSessions()
    {
        // Never destroyed: used at the very end of the process.
        static Live* live = [] {
            auto* made = new Live();
            RegisterAllocatorThreadStop(&State::EndAtTearDown, made);
            return made;
        }();
        return *live;
    }
    static void Track(const std::shared_ptr<State>& state)
    {
        Live& live = LiveSessions();
        std::lock_guard<std::mutex> lock(live.mutex);
        // Drops entries of destroyed sessions, so the list does not grow with each session ever
        // made.
        std::erase_if(live.states, [](const std::weak_ptr<State>& held) { return held.expired(); });
        live.states.push_back(state);
    }
    static void EndAtTearDown(void* data)
    {
        auto* live = static_cast<Live*>(data);
        std::vector<std::weak_ptr<State>> states;
        {
            std::lock_guard<std::mutex> lock(live->mutex);
            // Taken out under the lock and ended without it, so Track is not blocked while this
            // waits for threads.
            states.swap(live->states);
        }
        for (const std::weak_ptr<State>& held : states)
        {
            if (std::shared_ptr<State> state = held.lock())
                state->End(kThreadStopWait);
        }
    }

    void Start(SessionTransfer& t)
    {
        t.current = t.task->OriginalRequest();
        t.curl = curl_easy_init();
        Configure(t);
        curl_multi_add_handle(multi, t.curl);
    }

    // Sends the redirected request on the transfer's handle.
    void FollowRedirect(SessionTransfer& t)
    {
        // The handle has to leave the multi handle before its options change; adding it again is
        // what starts the new request.
        curl_multi_remove_handle(multi, t.curl);
        // Built from the old request, the status code and the target, so it must come before those
        // are reset below.
        t.current = t.RedirectedRequest();
        ++t.redirects;
        t.redirectDecided = false;
        t.redirectTarget.reset();
        t.response = URLResponse();
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
        // Undoes the method of the previous request. Otherwise a redirect that turns a POST into a
        // GET would still send the old body, and one after a HEAD would keep dropping the body.
        curl_easy_setopt(t.curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(t.curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, nullptr);
        Configure(t);
        curl_multi_add_handle(multi, t.curl);
    }

    void Configure(SessionTransfer& t)
    {
        const URLRequest& request = t.current;
        CURL* curl = t.curl;
        // libcurl takes "Name:" without a value as an order to leave the field out; "Name;" is its
        // way to send the field with an empty value.
        for (const auto& [name, value] : request.headers.Entries())
            t.headers = curl_slist_append(t.headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
        // Switches off the "Expect: 100-continue" that libcurl may add to larger uploads, which
        // would make it wait for an interim answer.
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.headers);
        // Keeps libcurl from using signals for its timeouts, which act on the whole process and do
        // not suit several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Only the web: never local files or other protocols.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &SessionTransfer::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &SessionTransfer::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &SessionTransfer::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        // libcurl calls the progress function only when this is off, and cancelling a quiet
        // transfer depends on it.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        if (request.method == "HEAD")
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        else if (request.body || request.method == "POST" || request.method == "PUT")
        {
            const std::vector<uint8_t> empty;
            const std::vector<uint8_t>& body = request.body ? *request.body : empty;
            // The size goes first: libcurl copies that many bytes in the next call, and without it
            // would stop at the first zero byte. The copy is needed because `current` is replaced
            // on a redirect.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
            // Setting post fields makes the request a POST, so any other method with a body has
            // its name put over it.
            if (request.method != "POST")
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        else if (request.method != "GET")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        const double timeout = configuration.timeoutIntervalForRequest;
        if (timeout > 0 && timeout < 1e9)
        {
            // For 1.5 seconds this gives 1500 ms to connect and, rounded up, 2 seconds below one
            // byte per second before the transfer counts as timed out. The second limit has whole
            // seconds and is at least 1. A value outside the range leaves libcurl's defaults.
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeout * 1000));
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1.0, std::ceil(timeout))));
        }
        if (configuration.cookieStorage)
        {
            curl_easy_setopt(curl, CURLOPT_SHARE, configuration.cookieStorage->ShareHandle());
            curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        }
        if (!configuration.trustedCertificatesFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, configuration.trustedCertificatesFile.c_str());
        // The first checks the certificate's chain, the second that it was issued for the host
        // asked for.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }

    // Reads the times from the finished handle, so it must run before the handle is cleaned up.
    // libcurl counts each of them in microseconds from the start of the request, so they are
    // offsets, not durations.
    static URLSessionTaskMetrics Metrics(CURL* curl, int redirectCount)
    {
        URLSessionTaskMetrics metrics;
        curl_off_t lookup = 0, connect = 0, tls = 0, pretransfer = 0, firstByte = 0, total = 0;
        long connects = 0;
        char* url = nullptr;
        curl_easy_getinfo(curl, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect);
        curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &tls);
        curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
        curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
        metrics.taskInterval = Seconds(total);
        metrics.redirectCount = redirectCount;
        URLSessionTaskTransactionMetrics transaction;
        transaction.url = url ? url : "";
        // No new connection was made for the request, so the lookup and connect times below are
        // left unset.
        transaction.reusedConnection = connects == 0;
        if (!transaction.reusedConnection)
        {
            transaction.domainLookupStart = 0;
            transaction.domainLookupEnd = Seconds(lookup);
            transaction.connectStart = Seconds(lookup);
            // The TLS time is 0 for plain http, where the connect time is the larger: 0.03 s and 0
            // give 0.03, while 0.03 s and a handshake done at 0.08 give 0.08.
            transaction.connectEnd = Seconds(std::max(connect, tls));
        }
        transaction.requestStart = Seconds(pretransfer);
        transaction.requestEnd = Seconds(pretransfer);
        transaction.responseStart = Seconds(firstByte);
        transaction.responseEnd = Seconds(total);
        metrics.transactionMetrics.push_back(transaction);
        return metrics;
    }

    using Transfers = std::map<CURL*, std::unique_ptr<SessionTransfer>>;

    // Takes a transfer off the multi handle and tells the delegate how it ended.
    static void Finish(State& s, URLSession& session, SessionTransfer& t, CURLcode result, bool reachedNetwork)
    {
        curl_multi_remove_handle(s.multi, t.curl);
        std::optional<URLError> error;
        // The order matters, because one stop can show in several ways. Passing the maximum also
        // makes libcurl report a failed write, and so does a cancel, so the cause recorded here is
        // asked before libcurl's result.
        if (t.tooLarge)
            error = URLError {kURLErrorDataLengthExceedsMaximum, "the answer is larger than " + std::to_string(t.current.maximumResponseLength) + " bytes"};
        else if (t.task->IsCancelled() || t.refused)
            error = URLError {kURLErrorCancelled, "cancelled"};
        else if (result != CURLE_OK)
            error = URLError {URLErrorCodeFromCurl(result), t.errorText[0] ? t.errorText : curl_easy_strerror(result)};
        else if (t.tooManyRedirects)
            error = URLError {kURLErrorHTTPTooManyRedirects, "too many redirects"};
        else if (!t.DeliverResponse())
            error = URLError {kURLErrorCancelled, "cancelled"};
        // Metrics come before DidComplete, which is the last call a task gets. Transfers ended by
        // EndCancelled skip them.
        if (reachedNetwork)
            s.delegate->DidFinishCollectingMetrics(session, *t.task, Metrics(t.curl, t.redirects));
        s.delegate->DidComplete(session, *t.task, error ? &*error : nullptr);
        // Cleaned up after the metrics were read, and before the transfer is destroyed, since the
        // handle points into it.
        curl_easy_cleanup(t.curl);
        curl_slist_free_all(t.headers);
    }

    // Starts the tasks resumed since the last round; those cancelled meanwhile, or all of
    // them once the session is invalidated, complete as cancelled.
    static void StartPending(const std::shared_ptr<State>& s, const std::shared_ptr<URLSession>& session,
        std::vector<std::shared_ptr<URLSessionDataTask>>& starting, bool invalidated, Transfers& active)
    {
        for (auto& task : starting)
        {
            // Such a task never gets a handle; its completion is the one call it causes.
            if (invalidated || task->IsCancelled())
            {
                const URLError error {kURLErrorCancelled, "cancelled"};
                s->delegate->DidComplete(*session, *task, &error);
                continue;
            }
            auto t = std::make_unique<SessionTransfer>();
            t->task = task;
            SessionTransfer* raw = t.get();
            // The raw pointers hold because these functions run inside curl_multi_perform, while
            // Run keeps the session for the round and the active map keeps the transfer.
            t->onResponse = [s, session = session.get(), raw](const URLResponse& response) { return s->delegate->DidReceiveResponse(*session, *raw->task, response); };
            t->onData = [s, session = session.get(), raw](const uint8_t* bytes, size_t length) { s->delegate->DidReceiveData(*session, *raw->task, bytes, length); };
            s->Start(*t);
            // The key is read from the transfer itself, which stays in place on the heap when its
            // pointer is moved into the map.
            active.emplace(t->curl, std::move(t));
        }
    }

    // Cancelled transfers end now rather than at their next callback.
    static void EndCancelled(State& s, URLSession& session, bool invalidated, Transfers& active)
    {
        for (auto it = active.begin(); it != active.end();)
        {
            if (invalidated || it->second->task->IsCancelled())
            {
                // On invalidation the task may not be cancelled yet; marking it makes Finish
                // report it as cancelled.
                it->second->task->Cancel();
                Finish(s, session, *it->second, CURLE_ABORTED_BY_CALLBACK, false);
                // erase gives the next entry, which keeps the loop valid while it removes.
                it = active.erase(it);
            }
            else
                ++it;
        }
    }

    // Moves the transfers on; each one done either follows its redirect or ends.
    static void Perform(State& s, URLSession& session, Transfers& active)
    {
        int running = 0;
        curl_multi_perform(s.multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(s.multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto it = active.find(message->easy_handle);
            if (it == active.end())
                continue;
            SessionTransfer& t = *it->second;
            if (message->data.result == CURLE_OK && !t.task->IsCancelled())
            {
                // A redirect without a body made no OnData call, so it is decided here; for the
                // others this does nothing.
                t.DecideRedirect();
                if (t.redirectTarget)
                {
                    s.FollowRedirect(t);
                    // The entry stays in the map under the same handle, as the transfer goes on
                    // with its next request.
                    continue;
                }
            }
            // The result is passed by value: the message does not outlive taking the handle off
            // the multi handle, which Finish does first.
            Finish(s, session, *it->second, message->data.result, true);
            active.erase(it);
        }
    }

    // The session is gone or invalid: its transfers end without further delegate calls.
    static void End(State& s, Transfers& active)
    {
        for (auto& [curl, t] : active)
        {
            curl_multi_remove_handle(s.multi, curl);
            curl_easy_cleanup(curl);
            curl_slist_free_all(t->headers);
        }
        // Released under the lock, so Wake finds either a usable handle or null. `ended` is set
        // last, after which a waiting End may join the thread.
        std::lock_guard<std::mutex> lock(s.mutex);
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
        s.ended = true;
        s.endedChanged.notify_all();
    }

    static void Run(std::shared_ptr<State> s)
    {
        Transfers active;
        for (;;)
        {
            // Held for one round. When this fails, the owner has let the session go, and the loop
            // ends without telling the delegate.
            std::shared_ptr<URLSession> session = s->self.lock();
            if (!session)
                break;
            std::vector<std::shared_ptr<URLSessionDataTask>> starting;
            bool invalidated;
            {
                std::lock_guard<std::mutex> lock(s->mutex);
                // Takes the whole list at once, so delegate calls run without the lock and may
                // resume further tasks, which wait for the next round.
                starting.swap(s->pending);
                invalidated = s->invalidated;
            }
            StartPending(s, session, starting, invalidated, active);
            EndCancelled(*s, *session, invalidated, active);
            if (invalidated)
            {
                s->delegate->DidBecomeInvalid(*session, nullptr);
                // Released after its last call, so a delegate that holds the session does not keep
                // the two alive through each other.
                s->delegate.reset();
                break;
            }
            Perform(*s, *session, active);
            // Let go before sleeping, or this thread would keep the session alive through the
            // poll. If it was the last reference, the session is destroyed here, on its own
            // thread.
            session.reset();
            // Returns early on network activity or a wake-up; otherwise after 100 ms with
            // transfers running and 1000 ms without.
            curl_multi_poll(s->multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
        }
        End(*s, active);
    }
};

std::shared_ptr<URLSession> URLSession::Create(URLSessionConfiguration configuration,
    std::shared_ptr<URLSessionDataDelegate> delegate)
{
    std::shared_ptr<URLSession> session(new URLSession(std::move(configuration), std::move(delegate)));
    // Set before the thread starts, since Run leaves its loop at once when it cannot lock the
    // session.
    session->m_Shared->self = session;
    {
        // End reads `thread` under the same mutex, so it cannot see it half assigned.
        std::lock_guard<std::mutex> lock(session->m_Shared->threadMutex);
        session->m_Shared->thread = std::thread(&State::Run, session->m_Shared);
    }
    State::Track(session->m_Shared);
    return session;
}

URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDataDelegate> delegate)
    : m_Configuration(std::move(configuration))
{
    InitCurlForSessions();
    auto state = std::make_shared<State>();
    // A missing delegate is replaced by one with the default answers, so the loop can call it
    // without asking.
    state->delegate = delegate ? std::move(delegate) : std::make_shared<URLSessionDataDelegate>();
    state->configuration = m_Configuration;
    state->multi = curl_multi_init();
    m_Shared = state;
}

URLSession::~URLSession()
{
    // Waits without limit for the thread, unless this runs on that thread: then it is detached and
    // finishes with its own reference to State.
    m_Shared->End(std::nullopt, true);
}

std::shared_ptr<URLSessionDataTask> URLSession::DataTask(URLRequest request)
{
    // The task refers to its session weakly, so holding a task does not keep the session's thread
    // running.
    return std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(weak_from_this(), std::move(request), NextTaskIdentifier()));
}

void URLSession::Enqueue(std::shared_ptr<URLSessionDataTask> task)
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Shared->pending.push_back(std::move(task));
    }
    // Outside the block above, because Wake takes the same mutex, which cannot be locked twice by
    // one thread.
    Wake();
}

void URLSession::Wake()
{
    m_Shared->Wake();
}

void URLSession::InvalidateAndCancel()
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        // A further call returns at once and does not wait for the thread to end.
        if (m_Shared->invalidated)
            return;
    }
    // From another thread this returns after the remaining tasks were completed as cancelled and
    // DidBecomeInvalid was called. From a delegate call it returns at once, and the next round
    // does that.
    m_Shared->End(std::nullopt);
}

bool URLSession::IsInvalidated() const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    return m_Shared->invalidated;
}

void URLSessionDataTask::Resume()
{
    // The exchange lets one caller through even if two threads resume together, so a task is
    // queued at most once.
    if (m_Resumed.exchange(true))
        return;
    std::shared_ptr<URLSession> session = m_Owner.lock();
    if (!session)
        return;
    session->Enqueue(shared_from_this());
}

void URLSessionDataTask::Cancel()
{
    // Set before the wake-up, so the round it starts finds the task cancelled. Without the session
    // the flag is all that changes.
    m_Cancelled = true;
    if (std::shared_ptr<URLSession> session = m_Owner.lock())
        session->Wake();
}
}
