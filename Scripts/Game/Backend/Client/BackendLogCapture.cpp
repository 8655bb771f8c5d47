/*
 * Queues the engine's log messages as text and drains them on a sender thread that exists only
 * while there is recent work. HandleLog runs on whichever thread logs: it queues a line and calls
 * EnsureSender, which starts SendLoop on a new thread unless one is already marked as running. The
 * lines lock guards the queue, stateLock guards the sender token and its deadline, and the
 * process-wide Senders record tracks the native threads so that tear-down can wake and join them.
 * Where two locks are held at once, stateLock is taken before Senders' mutex.
 */
#include "Scripts/Game/Backend/Client/BackendLogCapture.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Engine/ScriptText.h"

namespace Cobblecart
{
namespace
{
using LogCallback = ZizavEngine::Application::LogCallback;

std::int64_t SystemUtcTicks()
{
    return System::DateTime::get_Now().ToUniversalTime().get_Ticks();
}

// The sender threads: the process's tear-down wakes them from their pause, gives them a bounded
// wait to end and joins them before the allocators go (they free engine memory as they end).
struct Senders
{
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    // Raised before a thread is created and lowered as its last locked step, so zero means that no
    // sender still needs the runtime.
    int running = 0;
    // Each with the flag it sets as it ends; an ended one is joined when the next one starts.
    std::vector<std::pair<std::thread, std::shared_ptr<bool>>> threads;
};

void StopSendersAtTearDown(void* data);

Senders& TheSenders()
{
    // Never destroyed: used at the very end of the process. First asked for on any logging
    // thread, so the script runtime's walk of the statics never reads these.
    static Senders* senders PLAT_UNSCANNED_STATIC = nullptr;
    static std::once_flag made PLAT_UNSCANNED_STATIC;
    // Creation and registration of the stop happen together and once, even when several threads
    // log for the first time at the same moment.
    std::call_once(made, [] {
        senders = new Senders();
        RegisterAllocatorThreadStop(&StopSendersAtTearDown, senders);
    });
    return *senders;
}

void StopSendersAtTearDown(void* data)
{
    auto& senders = *static_cast<Senders*>(data);
    std::vector<std::pair<std::thread, std::shared_ptr<bool>>> threads;
    {
        std::unique_lock<std::mutex> lock(senders.mutex);
        senders.stopping = true;
        senders.changed.notify_all();
        // The wait releases the mutex, which the ending senders need to lower the count. On a
        // timeout the threads are left unjoined in the list, so a stuck sender cannot hang the
        // process's end.
        if (!senders.changed.wait_for(lock, kThreadStopWait, [&] { return senders.running == 0; }))
            return;
        threads.swap(senders.threads);
    }
    for (auto& [thread, ended] : threads)
        thread.join();
}

bool SendersStopping()
{
    Senders& senders = TheSenders();
    std::lock_guard<std::mutex> lock(senders.mutex);
    return senders.stopping;
}

void SystemPause(std::int32_t milliseconds)
{
    Senders& senders = TheSenders();
    std::unique_lock<std::mutex> lock(senders.mutex);
    // Sleeps for the given time but returns at once when stopping is set, also when it was set
    // before the wait began.
    senders.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return senders.stopping; });
}

System::DateTime UtcNow()
{
    return System::DateTime::FromTicks(BackendLogCapture::timing.utcTicks(), System::DateTimeKind::Utc);
}

System::DateTime KeptAliveFrom(System::DateTime now)
{
    return System::DateTime::FromTicks(now.get_Ticks() + BackendLogCapture::keepAlive, System::DateTimeKind::Utc);
}

bool HasTarget()
{
    System::String* target = BackendClientSettings::get_LogCaptureTarget();
    return target != nullptr && target->length > 0;
}

const char* TypeName(std::int32_t type)
{
    switch (type)
    {
    case ZizavEngine::LogType::Error:
        return "Error";
    case ZizavEngine::LogType::Assert:
        return "Assert";
    case ZizavEngine::LogType::Warning:
        return "Warning";
    case ZizavEngine::LogType::Log:
        return "Log";
    case ZizavEngine::LogType::Exception:
        return "Exception";
    default:
        return "";
    }
}

// The sender thread: attached to the runtime, its capture reached through a handle until then.
void RunSender(std::uint32_t handle, std::shared_ptr<bool> ended)
{
    do2rur_thread_attach(do2rur_domain_get());
    // The capture is on this thread's stack before the handle is freed, so it stays reachable
    // throughout SendLoop.
    auto* capture = plat::do2rur::As<BackendLogCapture>(do2rur_gchandle_get_target(handle));
    do2rur_gchandle_free(handle);
    if (capture != nullptr)
        capture->SendLoop();
    // Detached before the running count drops, because tear-down goes on as soon as that count
    // reaches zero.
    do2rur_thread_detach(do2rur_thread_current());
    Senders& senders = TheSenders();
    std::lock_guard<std::mutex> lock(senders.mutex);
    --senders.running;
    *ended = true;
    senders.changed.notify_all();
}
}

// SendLoop reads the time and pauses only through this pair, so replacing it puts the whole
// keep-alive logic on another clock.
BackendLogCapture::Timing BackendLogCapture::timing = {&SystemUtcTicks, &SystemPause};

void BackendLogCapture::Ctor()
{
    System::Object::Ctor();
    lines = plat::do2rur::New<LineQueue>(0);
    stateLock = plat::do2rur::New<System::Object>();
    keepAliveUntil = KeptAliveFrom(UtcNow());
    active = true;
    // The device text goes in before any handler is registered, which makes it the first line of
    // the first batch.
    System::String* device = BackendDeviceReport::DeviceText(BackendDeviceReport::ReadDeviceInfo());
    plat::do2rur::Lock lock(lines);
    lines->Enqueue(device);
}

void BackendLogCapture::OnEnable()
{
    // The capture is a plain object, so its coroutine is run by the transport's instance.
    BackendHttpTransport::get_Instance()->StartCoroutine(RegisterAfterFrame());
}

plat::do2rur::Iterator BackendLogCapture::RegisterAfterFrame()
{
    return RegisterRoutine(this);
}

plat::do2rur::Iterator BackendLogCapture::RegisterRoutine(BackendLogCapture* owner)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    // The target is looked at after the wait, so one set during the current frame still counts.
    if (HasTarget())
        ZizavEngine::Application::add_logMessageReceivedThreaded(LogCallback::Bind<&BackendLogCapture::HandleLog>(owner));
}

void BackendLogCapture::OnDisable()
{
    if (HasTarget())
        ZizavEngine::Application::remove_logMessageReceivedThreaded(LogCallback::Bind<&BackendLogCapture::HandleLog>(this));
}

// A Warning "low memory" becomes "Warning: low memory". Errors and exceptions also get the stack
// trace lead, the trace passed in and the trace of the current call, joined without a separator.
// Other types, Assert among them, return null.
System::String* BackendLogCapture::BuildLine(System::String* message, System::String* stackTrace, std::int32_t type)
{
    switch (type)
    {
    case ZizavEngine::LogType::Warning:
    case ZizavEngine::LogType::Log:
        return System::String::New((std::string(TypeName(type)) + kSeparator + Utf8(message)).c_str());
    case ZizavEngine::LogType::Error:
    case ZizavEngine::LogType::Exception:
        return System::String::New((std::string(TypeName(type)) + kSeparator + Utf8(message) + kStackTraceLead + Utf8(stackTrace) +
                                    Utf8(ZizavEngine::StackTraceUtility::ExtractStackTrace()))
                                       .c_str());
    default:
        return nullptr;
    }
}

void BackendLogCapture::HandleLog(System::String* message, System::String* stackTrace, std::int32_t type)
{
    if (!BackendClientSettings::get_LogCaptureEnabled())
        return;
    if (System::String* line = BuildLine(message, stackTrace, type))
    {
        plat::do2rur::Lock lock(lines);
        lines->Enqueue(line);
    }
    // Called after the lines lock is released, and also when the message made no line.
    EnsureSender();
}

void BackendLogCapture::EnsureSender()
{
    plat::do2rur::Lock lock(stateLock);
    // The token is set before the thread exists, so of several threads logging at once only the
    // first starts a sender.
    if (senderThread != nullptr)
        return;
    Senders& senders = TheSenders();
    std::lock_guard<std::mutex> sendersLock(senders.mutex);
    if (senders.stopping)
        return;
    senderThread = plat::do2rur::New<System::Object>();
    const std::uint32_t handle = do2rur_gchandle_new(this, 0);
    for (auto sender = senders.threads.begin(); sender != senders.threads.end();)
    {
        // The flag is set under this same mutex, so a true value means the thread has already let
        // go of it and the join is short. Several entries can be present, since a sender pauses
        // once more after clearing its token.
        if (*sender->second)
        {
            sender->first.join();
            sender = senders.threads.erase(sender);
        }
        else
            ++sender;
    }
    ++senders.running;
    auto ended = std::make_shared<bool>(false);
    senders.threads.emplace_back(std::thread(&RunSender, handle, ended), ended);
}

bool BackendLogCapture::get_IsSending()
{
    plat::do2rur::Lock lock(stateLock);
    return senderThread != nullptr;
}

// Each pass empties the queue, calls the three hooks even when nothing was taken, and then decides
// whether to go on. With a last line taken at second 0 and exact pauses, the deadline is 60: the
// pass at 60 still continues and the one at 70 ends the sender.
void BackendLogCapture::SendLoop()
{
    try
    {
        {
            plat::do2rur::Lock lock(stateLock);
            keepAliveUntil = KeptAliveFrom(UtcNow());
        }
        LineQueue* taken = plat::do2rur::New<LineQueue>(0);
        bool keepRunning = true;
        while (keepRunning)
        {
            {
                // The lines are moved out under the lock and sent without it, so a slow SendLine
                // never blocks a thread that is logging.
                plat::do2rur::Lock lock(lines);
                lastBatchCount = lines->get_Count();
                while (lines->get_Count() > 0)
                    taken->Enqueue(lines->Dequeue());
            }
            BeginBatch();
            while (taken->get_Count() > 0)
                SendLine(taken->Dequeue());
            EndBatch();
            {
                plat::do2rur::Lock lock(stateLock);
                const System::DateTime now = UtcNow();
                // Once OnDestroy has cleared active, new lines no longer move the deadline, and
                // the sender runs out within the time already granted.
                if (lastBatchCount > 0 && active)
                    keepAliveUntil = KeptAliveFrom(now);
                keepRunning = now.get_Ticks() <= keepAliveUntil.get_Ticks() && !SendersStopping();
                // Cleared under the same lock as the decision, so EnsureSender sees either a
                // sender that goes on or none.
                if (!keepRunning)
                    senderThread = nullptr;
            }
            timing.pause(kPassPauseMilliseconds);
        }
    }
    catch (...)
    {
        // A failed pass ends the sender quietly; the lines still queued wait for the next one.
        plat::do2rur::Lock lock(stateLock);
        senderThread = nullptr;
    }
}
}
