#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The log capture: the engine's log messages (from every thread) queued as text lines once the
// settings name a capture target and enable it, taken in batches by a sender thread of its own
// that passes every 10 seconds and ends a minute after the last pass that took a line. What a
// batch goes to is a subclass's three sender hooks; the default capture's do nothing.
namespace Cobblecart
{
class IBackendLogCapture
{
    DO2RUR_INTERFACE(IBackendLogCapture)
    // Three values the client neither sets nor reads.
    virtual std::int32_t get_PropertyA() = 0;
    virtual void set_PropertyA(std::int32_t value) = 0;
    virtual std::int32_t get_PropertyB() = 0;
    virtual void set_PropertyB(std::int32_t value) = 0;
    virtual std::int32_t get_PropertyC() = 0;
    virtual void set_PropertyC(std::int32_t value) = 0;
    // The request core's behaviour's own enable, disable and destroy.
    virtual void OnEnable() = 0;
    virtual void OnDisable() = 0;
    virtual void OnDestroy() = 0;
    // The sender hooks, called on the sender thread for each pass in this order.
    virtual void BeginBatch() = 0;
    virtual void SendLine(System::String* line) = 0;
    virtual void EndBatch() = 0;
    DO2RUR_END
};

class BackendLogCapture : public System::Object, public IBackendLogCapture
{
    DO2RUR_CLASS(BackendLogCapture, System::Object)
public:
    using LineQueue = System::Collections::Generic::Queue<System::String*>;
    // A time span of 60 seconds, in ticks.
    static constexpr std::int64_t keepAlive = 60 * System::DateTime::kTicksPerSecond;
    static constexpr std::int32_t kPassPauseMilliseconds = 10000;
    static constexpr const char* kSeparator = ": ";
    static constexpr const char* kStackTraceLead = "\nStack trace:\n";

    // The clock and the pause of the sender thread (tests run them on a manual clock).
    struct Timing
    {
        std::int64_t (*utcTicks)();
        void (*pause)(std::int32_t milliseconds);
    };
    static Timing timing;

    void Ctor();
    std::int32_t get_PropertyA() override { return propertyA; }
    void set_PropertyA(std::int32_t value) override { propertyA = value; }
    std::int32_t get_PropertyB() override { return propertyB; }
    void set_PropertyB(std::int32_t value) override { propertyB = value; }
    std::int32_t get_PropertyC() override { return propertyC; }
    void set_PropertyC(std::int32_t value) override { propertyC = value; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { active = false; }
    void BeginBatch() override {}
    void SendLine(System::String*) override {}
    void EndBatch() override {}

    // The coroutine that adds the handler after the end of the frame (owner: this capture).
    plat::do2rur::Iterator RegisterAfterFrame();
    static plat::do2rur::Iterator RegisterRoutine(BackendLogCapture* owner);
    void HandleLog(System::String* message, System::String* stackTrace, std::int32_t type);
    void EnsureSender();
    // The sender thread's body.
    void SendLoop();
    // The line of one message; null for the types that make none.
    static System::String* BuildLine(System::String* message, System::String* stackTrace, std::int32_t type);
    bool get_IsSending();
    std::int32_t get_LastBatchCount() { return lastBatchCount; }

    DO2RUR_FIELD(Private, LineQueue*, lines)
    // A token of the running sender thread; null when none runs.
    DO2RUR_FIELD(Private, System::Object*, senderThread)
    DO2RUR_FIELD(Private, System::Object*, stateLock)
    DO2RUR_FIELD(Private, System::DateTime, keepAliveUntil)
    DO2RUR_FIELD(Private, bool, active)
    DO2RUR_FIELD(Private, std::int32_t, lastBatchCount)
    DO2RUR_FIELD(Private, std::int32_t, propertyA)
    DO2RUR_FIELD(Private, std::int32_t, propertyB)
    DO2RUR_FIELD(Private, std::int32_t, propertyC)
    DO2RUR_END
};

// The capture the request core makes when it is given none.
class DefaultBackendLogCapture : public BackendLogCapture
{
    DO2RUR_CLASS(DefaultBackendLogCapture, BackendLogCapture)
public:
    void Ctor() { BackendLogCapture::Ctor(); }
    DO2RUR_END
};
}
