/*
 * Collects pairs and sends them in batches from a coroutine. A request that finds no flush pending
 * or sending runs the wait and the send loop itself; the others add their pair and leave.
 * SendBatch and the answer handlers meet in one static flag, which the loop watches between calls.
 */
#include "Scripts/Game/boot/BackendSyncQueue.h"

#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/GameClock.h"

namespace Cobblecart
{
void BackendSyncQueue::Enqueue(std::int32_t key, std::int32_t value)
{
    if (waiting == nullptr)
        waiting = plat::do2rur::New<System::Collections::Generic::List<SyncEntry*>>();
    auto* entry = plat::do2rur::New<SyncEntry>();
    entry->set_Key(key);
    entry->set_Value(value);
    waiting->Add(entry);
}

bool BackendSyncQueue::SendBatch(std::int32_t maximum, bool alternate)
{
    // A maximum below 1 must stop here: 0 would send an empty request, and a negative one would
    // start the copy of the rest below index 0.
    if (!get_HasWaiting() || maximum < 1 || !BackendApi::get_IsConnected())
        return false;
    auto* request = plat::do2rur::New<StoreValuesRequest>();
    request->data = plat::do2rur::New<TextDictionary<System::String*>>();
    request->batch = Nullable<std::int32_t>::Of(alternate ? 1 : 0);
    const std::int32_t count = waiting->Count() < maximum ? waiting->Count() : maximum;
    for (std::int32_t i = 0; i < count; ++i)
        request->data->set_Item(System::String::New(std::to_string((*waiting)[i]->key).c_str()), System::String::New(std::to_string((*waiting)[i]->value).c_str()));
    // The sent pairs leave the queue now, and neither answer handler puts them back. With 23
    // waiting and a maximum of 10 the calls carry 10, 10 and 3.
    auto* rest = plat::do2rur::New<System::Collections::Generic::List<SyncEntry*>>();
    for (std::int32_t i = count; i < waiting->Count(); ++i)
        rest->Add((*waiting)[i]);
    waiting = rest;
    if (lastBatch == nullptr)
        lastBatch = plat::do2rur::New<SyncBatchMark>();
    lastBatch->set_Count(count);
    lastBatch->set_Alternate(alternate ? 1 : 0);
    // Raised before the call: a handler that ran inside StoreValues would otherwise clear it too
    // early, and the flush would wait without end.
    s_InFlight = true;
    BackendClientApi::StoreValues(request, BackendResultCallback::Bind<&BackendSyncQueue::OnBatchEnded>(), BackendErrorCallback::Bind<&BackendSyncQueue::OnBatchFailed>());
    return true;
}

plat::do2rur::Iterator BackendSyncQueue::FlushRoutine(std::int32_t key, std::int32_t value)
{
    // Queued before the check, so that a flush already waiting or sending can take this pair
    // along.
    Enqueue(key, value);
    if (sending || flushPending)
    {
        // A later request only restarts the wait of the pending flush.
        if (flushPending)
            flushDelay = kFlushDelaySeconds;
        co_return;
    }
    flushPending = true;
    flushDelay = kFlushDelaySeconds;
    while (flushDelay > 0.0f)
    {
        flushDelay -= GameTime::get_CurrentTime();
        co_yield nullptr;
    }
    flushPending = false;
    sending = true;
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {kFlushStartCode});
    bool alternate = false;
    for (;;)
    {
        // A refusal with pairs still waiting means there is no connection; they stay queued for a
        // later flush.
        if (!get_HasWaiting() || !SendBatch(kBatchSize, alternate))
            break;
        while (s_InFlight)
            co_yield nullptr;
        alternate = !alternate;
    }
    // Cleared before the event, so that a handler asking for a new flush starts one of its own.
    sending = false;
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {kFlushEndCode});
}

void BackendSyncQueue::StartCooldown()
{
    cooldown = true;
    StartCoroutine(CooldownRoutine());
}

plat::do2rur::Iterator BackendSyncQueue::CooldownRoutine()
{
    float remaining = kCooldownSeconds;
    for (;;)
    {
        co_yield nullptr;
        remaining -= GameTime::get_CurrentTime();
        if (remaining <= 0.0f)
        {
            cooldown = false;
            co_return;
        }
    }
}
}
