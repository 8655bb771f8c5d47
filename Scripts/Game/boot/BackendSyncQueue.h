#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// Batches value pairs for the backend: each flush request queues its pair and waits until two
// seconds of the game clock passed without another, then stores the queue on the backend in
// calls of at most ten values (the key's and value's texts), one call in flight at a time, the
// batch number switching between 0 and 1 between calls; the event hub hears code 1 as a flush
// starts and 2 as it ends. After a cooldown starts, its flag stays set for ten seconds of the
// game clock.
namespace Cobblecart
{
class SyncEntry : public System::Object
{
    DO2RUR_CLASS(SyncEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, key)
    DO2RUR_FIELD(Public, std::int32_t, value)
    void set_Key(std::int32_t v) { key = v; }
    void set_Value(std::int32_t v) { value = v; }
    DO2RUR_END
};

// The last batch sent: how many pairs, and its flag.
class SyncBatchMark : public System::Object
{
    DO2RUR_CLASS(SyncBatchMark, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, std::int32_t, alternate)
    void set_Count(std::int32_t v) { count = v; }
    void set_Alternate(std::int32_t v) { alternate = v; }
    DO2RUR_END
};

class BackendSyncQueue : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackendSyncQueue, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kFlushDelaySeconds = 2.0f;
    static constexpr std::int32_t kBatchSize = 10;
    static constexpr float kCooldownSeconds = 10.0f;
    static constexpr std::int32_t kFlushStartCode = 1;
    static constexpr std::int32_t kFlushEndCode = 2;

    DO2RUR_FIELD(Private, System::Collections::Generic::List<SyncEntry*>*, waiting)
    DO2RUR_FIELD(Private, SyncBatchMark*, lastBatch)
    DO2RUR_FIELD(Private, bool, sending)
    DO2RUR_FIELD(Private, bool, flushPending)
    DO2RUR_FIELD(Private, float, flushDelay)
    DO2RUR_FIELD(Private, bool, cooldown)

    void Enqueue(std::int32_t key, std::int32_t value);
    // Up to `maximum` waiting pairs as one call; false when none waits or the client holds no
    // session.
    bool SendBatch(std::int32_t maximum, bool alternate);
    bool get_IsSending() { return sending; }
    bool get_HasWaiting() { return waiting != nullptr && waiting->Count() > 0; }
    std::int32_t get_WaitingCount() { return waiting != nullptr ? waiting->Count() : 0; }
    bool get_FlushPending() { return flushPending; }
    float get_FlushDelay() { return flushDelay; }
    static bool get_BatchInFlight() { return s_InFlight; }
    bool get_Cooldown() { return cooldown; }
    SyncBatchMark* get_LastBatch() { return lastBatch; }

    // Queues the pair and flushes once the requests pause.
    void RequestFlush(std::int32_t key, std::int32_t value) { StartCoroutine(FlushRoutine(key, value)); }
    void StartCooldown();
    plat::do2rur::Iterator FlushRoutine(std::int32_t key, std::int32_t value);
    plat::do2rur::Iterator CooldownRoutine();
    DO2RUR_END

    // The answer's handlers hold no managed pointer: one queue sends at a time.
    static void OnBatchEnded(BackendResultBase*) { s_InFlight = false; }
    static void OnBatchFailed(BackendError*) { s_InFlight = false; }

private:
    static inline bool s_InFlight = false;
};
}
