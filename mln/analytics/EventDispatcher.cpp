#include "mln/analytics/EventDispatcher.h"

#include "Tessel/aes/AES.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/lang/System.h"
#include "Tessel/lang/Thread.h"
#include "Tessel/net/HttpTypes.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/SecureStorage.h"
#include "mln/core/NetworkTime.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <openssl/rand.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>

namespace mln::analytics
{
namespace
{
constexpr const char* kDispatcherTag = "Analytics/EventDispatcher";
constexpr int kDispatcherDebug = 4;
constexpr int kDispatcherWarning = 2;
constexpr unsigned int kDispatcherFirstInterval = 10000;
constexpr std::int64_t kDispatcherFirstMinute = 60000;
constexpr unsigned int kNetworkTimeWait = 5000;
// Bounds what a damaged or hostile file can make the reader allocate.
constexpr std::size_t kMaxStoredSealedBytes = 64u * 1024u * 1024u;

std::int64_t dispatcherNowMillis()
{
    return static_cast<std::int64_t>(lang::System::currentTimeMillis());
}

constexpr const char* kDispatcherFileKey = "analytics#log_file_key";

// The installation's key of the log file, made at the first use.
std::vector<unsigned char> logFileKey()
{
    core::SecureStorage storage;
    std::string hex = storage.get(kDispatcherFileKey);
    std::vector<unsigned char> key;
    for (size_t i = 0; hex.size() == 64 && i < hex.size(); i += 2)
        key.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    if (key.size() == 32)
        return key;
    key.assign(32, 0);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw Exception("No random bytes for the analytics log key");
    static const char* digits = "0123456789abcdef";
    hex.clear();
    for (unsigned char byte : key)
        hex += std::string {digits[byte >> 4], digits[byte & 15]};
    storage.set(kDispatcherFileKey, hex);
    return key;
}

std::string readWholeLogFile(const std::string& name)
{
    io::AppDataInputStream input(name);
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const unsigned long count = input.read(buffer, sizeof(buffer));
        if (count == 0)
            break;
        bytes.append(buffer, count);
        if (bytes.size() > kMaxStoredSealedBytes)
            throw std::runtime_error("log file too long");
    }
    return bytes;
}
}

EventDispatcher::EventDispatcher(std::shared_ptr<IdentitySessionBase> session, std::shared_ptr<EventQueue> eventQueue,
    unsigned int dispatchInterval, unsigned long maxStoredBytes)
    : AsyncServiceBase("Analytics")
    , m_session(std::move(session))
    , m_eventQueue(std::move(eventQueue))
    , m_maxStoredBytes(maxStoredBytes)
    , m_waitInterval(dispatchInterval)
    , m_dispatchInterval(dispatchInterval)
    , m_networkTime(std::make_unique<NetworkTime>(m_session))
    , m_fileKey(logFileKey())
{
    m_eventQueue->addListener(this);
}

EventDispatcher::~EventDispatcher()
{
    onShutdown();
    m_eventQueue->removeListener(this);
    stop();
    if (m_threadAlive)
    {
        m_threadAlive = false;
        m_uploadSignal.set();
        m_wakeSignal.set();
        m_timeSignal.set();
        // Joins after the final flush.
        m_thread = nullptr;
    }
    stopHttp();
    m_networkTime.reset();
    m_eventQueue.reset();
    m_session.reset();
}

void EventDispatcher::start()
{
    if (m_running)
        return;
    logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "start");
    m_running = true;
    m_nextDispatchTime = dispatcherNowMillis() + kDispatcherFirstMinute;
    if (m_firstStart && m_waitInterval > kDispatcherFirstInterval)
    {
        m_waitInterval = kDispatcherFirstInterval;
        m_firstStart = false;
    }
    if (!m_thread)
    {
        m_threadAlive = true;
        m_thread = lang::Ptr<lang::Thread>(new lang::Thread([this] { waitAndProcessPendingEvents(); }, true));
    }
}

void EventDispatcher::stop()
{
    if (!m_running)
        return;
    logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "stop");
    m_running = false;
    m_wakeSignal.set();
}

void EventDispatcher::onEventQueueChanged(ChangeType type)
{
    if (type == EventsAdded)
        m_wakeSignal.set();
}

void EventDispatcher::waitAndProcessPendingEvents()
{
    lang::Thread::setName("AnalyticsDispatcher");
    while (m_threadAlive)
    {
        if (dispatcherNowMillis() >= m_nextDispatchTime)
            m_waitInterval = m_dispatchInterval;
        m_wakeSignal.waitOnClock(m_waitInterval);
        m_wakeSignal.reset();
        if (!m_threadAlive)
            break;
        if (m_running)
        {
            try
            {
                processPendingEvents(0.8f, 0);
            }
            catch (const std::exception& e)
            {
                logInternalTag(kDispatcherWarning, kDispatcherTag, "Failed to process events: %s", e.what());
            }
        }
        else
            flushPendingEvents();
    }
    flushPendingEvents();
}

void EventDispatcher::processPendingEvents(float queueFillThreshold, int timeout)
{
    auto stored = std::make_shared<StoredLogs>();
    EventLog converted;
    loadStoredLogs(*stored);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const float fill = static_cast<float>(m_eventQueue->size()) / static_cast<float>(EventQueue::getMaximumSize());
        if (stored->logs_size() == 0 || fill > queueFillThreshold)
            popAndConvertPendingEvents(*stored, converted);
    }
    if (stored->logs_size() == 0)
        return;
    auto failed = std::make_shared<StoredLogs>();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        writeRecentSerializedEventsToDisk(*stored);
    }
    uploadStoredLogs(stored, failed, timeout);
    if (failed->logs_size() == 0)
        clear();
    else
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        writeRecentSerializedEventsToDisk(*failed);
    }
    logInternalTag(kDispatcherDebug, kDispatcherTag, "Sent %d logs. Failed to send %d logs", stored->logs_size() - failed->logs_size(), failed->logs_size());
}

void EventDispatcher::flushPendingEvents()
{
    logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "flushPendingEvents");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_eventQueue->isEmpty())
        return;
    StoredLogs logs;
    loadStoredLogs(logs);
    EventLog converted;
    popAndConvertPendingEvents(logs, converted);
    writeRecentSerializedEventsToDisk(logs);
}

void EventDispatcher::popAndConvertPendingEvents(StoredLogs& logs, EventLog& converted)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int index = -1;
    bool appended = false;
    if (!hasStoredEventsForCurrentToken(logs, index))
    {
        logs.add_logs();
        index = logs.logs_size() - 1;
        appended = true;
    }
    // The last flush of a dispatcher that is going does not wait for the clock.
    if (!m_networkTimeKnown && m_threadAlive)
    {
        postEvent([this] { requestNetworkTime(); });
        m_timeSignal.wait(kNetworkTimeWait);
        m_timeSignal.reset();
    }
    EventLog& target = *logs.mutable_logs(index);
    while (!m_eventQueue->isEmpty())
        *target.add_events() = EventConverter::eventToGathererEvent(m_eventQueue->popLoggedEvent(), m_timeOffsetSeconds);
    if (target.events_size() > 0)
    {
        try
        {
            target.set_identity_token(encodeAccessToken(m_session->getAccessTokenString()));
        }
        catch (const Exception& e)
        {
            logInternalTag(kDispatcherDebug, kDispatcherTag, "Cloud Exception when trying to set identity token for current event log: %s", e.what());
            target.set_identity_token("");
        }
        converted = target;
    }
    else if (appended)
        logs.mutable_logs()->DeleteSubrange(index, 1);
}

bool EventDispatcher::hasStoredEventsForCurrentToken(const StoredLogs& logs, int& index) const
{
    index = -1;
    std::string token;
    try
    {
        token = encodeAccessToken(m_session->getAccessTokenString());
    }
    catch (const Exception& e)
    {
        logInternalTag(kDispatcherDebug, kDispatcherTag, "Could not retrieve current access token: %s", e.what());
    }
    for (int i = 0; i < logs.logs_size(); ++i)
    {
        if (logs.logs(i).identity_token().compare(0, token.size(), token) == 0)
        {
            index = i;
            return true;
        }
    }
    return false;
}

std::string EventDispatcher::encodeAccessToken(const std::string& token) const
{
    if (const auto* session = dynamic_cast<const Session*>(m_session.get()); session != nullptr && !token.empty())
        return token + "," + session->getEncodedAppEnv();
    return token;
}

void EventDispatcher::uploadStoredLogs(std::shared_ptr<StoredLogs> logs, std::shared_ptr<StoredLogs> failed, int timeout)
{
    for (int i = 0; i < logs->logs_size(); ++i)
    {
        EventLog& log = *logs->mutable_logs(i);
        if (log.events_size() == 0)
        {
            // A log emptied by trimming sends nothing; the logs behind it stay for a later pass.
            for (int rest = i + 1; rest < logs->logs_size(); ++rest)
                *failed->add_logs() = logs->logs(rest);
            return;
        }
        m_batchFailed = true;
        if (m_threadAlive)
        {
            try
            {
                WebRequest request = makeRequest(log, timeout);
                httpPost(
                    m_session, request,
                    [this](net::HttpResponse response) {
                        if (response.status == 200)
                            m_batchFailed = false;
                        else if (response.status >= 400 && response.status <= 499 && response.status != 401)
                        {
                            logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "Discarding the current batch due to a bad request");
                            m_batchFailed = false;
                        }
                        else
                            logInternalTag(kDispatcherDebug, kDispatcherTag, "Failed to upload event log to gatherer: %s", response.body.c_str());
                        m_uploadSignal.set();
                    },
                    [this](net::HttpError) { m_uploadSignal.set(); });
                m_uploadSignal.wait();
                m_uploadSignal.reset();
            }
            catch (const std::exception& e)
            {
                logInternalTag(kDispatcherDebug, kDispatcherTag, "Failed uploading event log to gatherer: %s", e.what());
                *failed->add_logs() = log;
                continue;
            }
        }
        if (m_batchFailed)
            *failed->add_logs() = log;
    }
}

WebRequest EventDispatcher::makeRequest(EventLog& log, int timeout)
{
    const std::string token = m_session->getAccessTokenString();
    if (token.empty())
        throw Exception("Cannot send analytics events without a valid access token");
    if (log.identity_token().empty())
        log.set_identity_token(encodeAccessToken(token));
    PlayRequest request(m_session->getParams(), "gatherer", "1", "events/apps/" + m_session->getParams().ClientId);
    request.addProtobufContent();
    request.addGzipEncoding();
    request.setBody(serializeToCodedString(&log));
    request.setTimeout(timeout);
    request.doNotLogBody();
    return request;
}

void EventDispatcher::writeRecentSerializedEventsToDisk(StoredLogs& logs) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "writeRecentSerializedEventsToDisk");
    std::string data = serializeToCodedString(&logs);
    if (data.size() > m_maxStoredBytes)
    {
        removeOldEvents(logs, static_cast<float>(static_cast<double>(m_maxStoredBytes) * 0.8) / static_cast<float>(data.size()));
        data = serializeToCodedString(&logs);
    }
    writeSerializedEventsToDisk(data);
}

void EventDispatcher::removeOldEvents(StoredLogs& logs, float ratio) const
{
    float total = static_cast<float>(logs.ByteSizeLong());
    const float target = total * ratio;
    while (logs.logs_size() > 0)
    {
        const float first = static_cast<float>(logs.logs(0).ByteSizeLong());
        if (!(total - first > target))
            break;
        logs.mutable_logs()->DeleteSubrange(0, 1);
        total -= first;
    }
    if (logs.logs_size() == 0)
        return;
    auto& events = *logs.mutable_logs(0)->mutable_events();
    while (!events.empty())
    {
        const float first = static_cast<float>(events.Get(0).ByteSizeLong());
        if (!(total - first > target))
            break;
        events.DeleteSubrange(0, 1);
        total -= first;
    }
}

void EventDispatcher::loadStoredLogs(StoredLogs& logs) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try
    {
        const std::string sealed = readWholeLogFile(kLogFileName);
        if (!sealed.empty())
        {
            aes::AES cipher(m_fileKey, aes::AES::KEY_LENGTH_BITS_256, aes::AES::PAD_MODE_PKCS7);
            std::vector<unsigned char> plain;
            if (!cipher.decrypt(std::vector<unsigned char>(sealed.begin(), sealed.end()), plain))
                throw Exception("the log file does not open with its key");
            // A damaged file keeps what was read before the damage.
            parseGzipped(std::string(plain.begin(), plain.end()), logs);
        }
        logInternalTag(kDispatcherDebug, kDispatcherTag, "Loaded logs from log file. %d logs found in file %s", logs.logs_size(), kLogFileName);
    }
    catch (const std::exception& e)
    {
        logInternalTag(kDispatcherWarning, kDispatcherTag, "Could not read persisted events: %s", e.what());
    }
}

std::string EventDispatcher::serializeToCodedString(const google::protobuf::MessageLite* message) const
{
    return serializeGzipped(*message);
}

void EventDispatcher::writeSerializedEventsToDisk(const std::string& data) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try
    {
        aes::AES cipher(m_fileKey, aes::AES::KEY_LENGTH_BITS_256, aes::AES::PAD_MODE_PKCS7);
        std::vector<unsigned char> sealed;
        cipher.encrypt(std::vector<unsigned char>(data.begin(), data.end()), sealed);
        io::AppDataOutputStream output(kLogFileName, io::synchronized_t {});
        output.write(sealed.data(), static_cast<unsigned long>(sealed.size()));
    }
    catch (const std::exception& e)
    {
        logInternalTag(kDispatcherWarning, kDispatcherTag, "Could not write persisted events: %s", e.what());
    }
}

void EventDispatcher::clear() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try
    {
        io::AppDataOutputStream output(kLogFileName, io::synchronized_t {});
    }
    catch (const std::exception& e)
    {
        logInternalTag(kDispatcherWarning, kDispatcherTag, "Could not write persisted events: %s", e.what());
    }
}

void EventDispatcher::requestNetworkTime()
{
    if (!m_networkTime)
        return;
    m_networkTime->sync(
        [this](unsigned long long serverTime) {
            // The time service answers 0 for a signed time not ahead of the device's clock: taken
            // as no correction (the difference from 0 would move every event to 1970). The device's
            // second is read from the clock the server time was learnt against: time() reads a
            // coarser clock that can still show the last second just after it ticked.
            const std::int64_t deviceSeconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
            const auto difference = serverTime == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(serverTime) - deviceSeconds);
            m_timeOffsetSeconds = std::abs(difference) <= 3600 ? 0 : difference;
            m_networkTimeKnown = true;
            // Not from inside its own callback: the service goes at the next update.
            postEvent([this] { m_networkTime.reset(); });
            logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "Successfully retrieved network time");
            m_timeSignal.set();
        },
        [this](int, const std::string&) {
            logInternalTag(kDispatcherDebug, kDispatcherTag, "%s", "Failed to retrieve network time");
            m_timeSignal.set();
        });
}

} // namespace mln::analytics
