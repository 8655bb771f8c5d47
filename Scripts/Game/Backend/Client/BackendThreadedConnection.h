#pragma once

#include <atomic>
#include <cstdint>

#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The worker-thread connection: one worker thread (started on demand, ending after a minute
// idle) begins, polls and completes every call over a non-blocking HTTP client with at most 10
// connections per server, the settings' time-out and keep-alive; callbacks, events and the
// device report's hook run on the main thread, from a queue drained each frame.
namespace Cobblecart
{
class BackendThreadedConnection : public System::Object, public IBackendConnection
{
    DO2RUR_CLASS(BackendThreadedConnection, System::Object)
public:
    static constexpr const char* kUserAgent = "Cobblecart-BackendClient/";
    static constexpr const char* kSeparator = ": ";
    static constexpr const char* kRequestFailure = "The backend request could not be sent: ";
    static constexpr const char* kNoContent = "The backend answered without content";
    // An answer past the backend client's largest (BackendResponseHandling::kMaxInflatedBytes).
    static constexpr const char* kAnswerTooLarge = "The answer is larger than 16 MiB";
    static constexpr const char* kResponseFailure = "The backend answer could not be read: ";
    static constexpr const char* kCompletionFailure = "The backend answer could not be completed: ";
    // In seconds: how long the worker waits idle before it ends.
    static inline std::atomic<std::int32_t> idleTimeout {60};
    // Null but in tests: the worker calls it right before it decides whether to end, with the
    // number of calls it held at that pass's merge, so that a test can hold it there.
    static inline std::atomic<void (*)(std::int32_t)> beforeEndDecision {nullptr};
    static constexpr std::int32_t kConnectionsPerServer = 10;

    void Ctor() { System::Object::Ctor(); }
    bool get_IsReady() override { return isReady; }
    void set_IsReady(bool value) override { isReady = value; }
    System::String* get_SessionToken() override { return __atomic_load_n(&sessionToken, __ATOMIC_ACQUIRE); }
    void set_SessionToken(System::String* value) override { __atomic_store_n(&sessionToken, value, __ATOMIC_RELEASE); }
    System::String* get_UserId() override { return __atomic_load_n(&userId, __ATOMIC_ACQUIRE); }
    void set_UserId(System::String* value) override { __atomic_store_n(&userId, value, __ATOMIC_RELEASE); }
    void Initialize() override;
    void Update() override;
    void Shutdown() override;
    void Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError) override;
    void Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError) override;
    void SendCall(BackendCallRecord* record) override;
    std::int32_t PendingCount() override;

    DO2RUR_FIELD(Private, System::String*, sessionToken)
    DO2RUR_FIELD(Private, System::String*, userId)
    DO2RUR_END

    // Class-wide state; the managed parts are static roots of the collector.
    static inline System::Collections::ArrayList* mainThreadQueue = nullptr;
    // The steps Update is running, from runNext on; touched by Update only.
    static inline System::Collections::ArrayList* runQueue = nullptr;
    static inline std::int32_t runNext = 0;
    static inline System::Collections::ArrayList* newCalls = nullptr;
    static inline bool running = false;
    static inline bool isReady = false;
    static inline std::int32_t activeCallCount = 0;
    static inline System::String* engineVersion = nullptr;
    static void EnqueueMainThread(System::Object* callback);
};

// A main-thread step of one call: its device-report hook, its success delivery, or its failure.
class BackendQueuedStep : public System::Object
{
    DO2RUR_CLASS(BackendQueuedStep, System::Object)
public:
    static constexpr std::int32_t kSessionHook = 0;
    static constexpr std::int32_t kDeliver = 1;
    static constexpr std::int32_t kFail = 2;
    static constexpr std::int32_t kPlainSuccess = 3;
    static constexpr std::int32_t kPlainFailure = 4;
    void Run();
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, BackendCallRecord*, record)
    DO2RUR_FIELD(Public, System::Object*, callback)
    DO2RUR_FIELD(Public, System::Object*, argument)
    DO2RUR_END
};
}
