#include "Scripts/Game/boot/BackendSyncQueue.h"

#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/GameClock.h"

namespace Cobblecart
{
std::string SyncBatchRequest::Text() const
{
    BackendJsonValue pairs = BackendJsonValue::array();
    for (const auto& [key, value] : entries)
        pairs.push_back({key, value});
    return BackendJsonValue {{"entries", pairs}, {"alternate", alternate}}.dump();
}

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
    BackendCallDispatcher* client = BackendApi::get_Client();
    if (!get_HasWaiting() || maximum < 1 || client == nullptr || !BackendConnection::get_Instance().get_IsConnected())
        return false;
    SyncBatchRequest request;
    request.alternate = alternate;
    const std::int32_t count = waiting->Count() < maximum ? waiting->Count() : maximum;
    for (std::int32_t i = 0; i < count; ++i)
        request.entries.emplace_back((*waiting)[i]->key, (*waiting)[i]->value);
    auto* rest = plat::do2rur::New<System::Collections::Generic::List<SyncEntry*>>();
    for (std::int32_t i = count; i < waiting->Count(); ++i)
        rest->Add((*waiting)[i]);
    waiting = rest;
    if (lastBatch == nullptr)
        lastBatch = plat::do2rur::New<SyncBatchMark>();
    lastBatch->set_Count(count);
    lastBatch->set_Alternate(alternate ? 1 : 0);
    s_InFlight = true;
    client->Send<SyncBatchRequest, SyncBatchResult>(
        request, 4, [](const SyncBatchResult&) { s_InFlight = false; }, [](const BackendFailure&) { s_InFlight = false; }, nullptr, std::string(), false);
    return true;
}

plat::do2rur::Iterator BackendSyncQueue::FlushRoutine(std::int32_t key, std::int32_t value)
{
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
        if (!get_HasWaiting() || !SendBatch(kBatchSize, alternate))
            break;
        while (s_InFlight)
            co_yield nullptr;
        alternate = !alternate;
    }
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
