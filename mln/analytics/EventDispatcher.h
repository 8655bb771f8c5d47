#pragma once

#include "mln/analytics/EventLog.h"
#include "mln/analytics/EventQueue.h"
#include "mln/core/AsyncServiceBase.h"
#include "Tessel/lang/Object.h"
#include "Tessel/lang/Signal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lang
{
class Thread;
}

namespace mln
{
class IdentitySessionBase;
class NetworkTime;
class WebRequest;

namespace analytics
{

// The thread "AnalyticsDispatcher": each pass turns the queued events into the event log of the
// current access token, keeps every unsent log in "mln_analog.pb" and uploads them one per
// request, keeping in the file exactly those that failed. While stopped it only moves queued
// events into the file. The file stays under its byte limit by dropping the oldest data and is
// kept sealed (AES under a key of the SDK's secure storage).
class EventDispatcher : public EventQueueListener, public core::AsyncServiceBase
{
public:
    EventDispatcher(std::shared_ptr<IdentitySessionBase> session, std::shared_ptr<EventQueue> eventQueue,
        unsigned int dispatchInterval, unsigned long maxStoredBytes);
    ~EventDispatcher() override;

    void start();
    void stop();
    void onEventQueueChanged(ChangeType type) override;

    void waitAndProcessPendingEvents();
    void processPendingEvents(float queueFillThreshold, int timeout);
    void flushPendingEvents();
    void popAndConvertPendingEvents(StoredLogs& logs, EventLog& converted);
    bool hasStoredEventsForCurrentToken(const StoredLogs& logs, int& index) const;
    std::string encodeAccessToken(const std::string& token) const;
    void uploadStoredLogs(std::shared_ptr<StoredLogs> logs, std::shared_ptr<StoredLogs> failed, int timeout);
    WebRequest makeRequest(EventLog& log, int timeout);
    void writeRecentSerializedEventsToDisk(StoredLogs& logs) const;
    void removeOldEvents(StoredLogs& logs, float ratio) const;

    void loadStoredLogs(StoredLogs& logs) const;
    std::string serializeToCodedString(const google::protobuf::MessageLite* message) const;
    void writeSerializedEventsToDisk(const std::string& data) const;
    void clear() const;

    static constexpr const char* kLogFileName = "mln_analog.pb";

private:
    void requestNetworkTime();

    mutable std::recursive_mutex m_mutex;
    lang::Signal m_wakeSignal;
    lang::Signal m_uploadSignal;
    lang::Signal m_timeSignal;
    std::shared_ptr<IdentitySessionBase> m_session;
    lang::Ptr<lang::Thread> m_thread;
    std::shared_ptr<EventQueue> m_eventQueue;
    std::atomic<bool> m_threadAlive {false};
    std::atomic<bool> m_running {false};
    std::atomic<std::int64_t> m_nextDispatchTime {0};
    std::atomic<bool> m_networkTimeKnown {false};
    std::atomic<int> m_timeOffsetSeconds {0};
    bool m_firstStart = true;
    unsigned long m_maxStoredBytes;
    std::atomic<unsigned int> m_waitInterval;
    unsigned int m_dispatchInterval;
    // Touched only on the update thread.
    std::unique_ptr<NetworkTime> m_networkTime;
    std::atomic<bool> m_batchFailed {false};
    // The log file is sealed with this key, kept in the SDK's secure storage: its logs carry
    // access tokens.
    std::vector<unsigned char> m_fileKey;
};

} // namespace analytics
} // namespace mln
