/*
 * Binds one named placement to its owner by turning the events that AdPlacements sends out into
 * handler calls. Create fills the fields and then registers two static thunks; each thunk hears
 * the reports of every placement and drops those that carry another name. What remains goes
 * through Call, the single gate that checks for disposal, a missing owner and an unset handler.
 * Dispose is final, whereas StopListening is undone by the next CheckAvailability.
 */
#include "Scripts/Game/ads/AdPlacement.h"

#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/ads/AdPlacements.h"

namespace Cobblecart
{
AdPlacement* AdPlacement::Create(System::String* placementName, System::Object* placementOwner)
{
    AdPlacement* placement = plat::do2rur::New<AdPlacement>();
    placement->name = placementName;
    placement->owner = placementOwner;
    // The table has to exist before Listen, since a report that arrives once the thunks are
    // registered is looked up in it.
    placement->handlers = plat::do2rur::NewArray<std::intptr_t>(kCallbackCount);
    placement->Listen();
    return placement;
}

void AdPlacement::Set(std::int32_t callback, AdPlacementHandler handler)
{
    if (callback >= 0 && callback < kCallbackCount)
        (*handlers)[callback] = reinterpret_cast<std::intptr_t>(handler);
}

void AdPlacement::Listen()
{
    if (listening || disposed)
        return;
    listening = true;
    TypedEvent<AdStateChangedEvent>::AddListener(this, &AdPlacement::OnStateThunk);
    TypedEvent<AdRewardResultEvent>::AddListener(this, &AdPlacement::OnRewardThunk);
}

void AdPlacement::StopListening()
{
    if (!listening)
        return;
    listening = false;
    TypedEvent<AdStateChangedEvent>::RemoveListener(this, &AdPlacement::OnStateThunk);
    TypedEvent<AdRewardResultEvent>::RemoveListener(this, &AdPlacement::OnRewardThunk);
}

void AdPlacement::Dispose()
{
    StopListening();
    disposed = true;
    owner = nullptr;
}

void AdPlacement::Call(std::int32_t callback)
{
    if (disposed || owner == nullptr)
        return;
    if (auto handler = reinterpret_cast<AdPlacementHandler>((*handlers)[callback]))
        handler(owner);
}

void AdPlacement::CheckAvailability()
{
    if (disposed)
        return;
    // Asked again after a stop, it listens again.
    Listen();
    Call(AdPlacements::IsReady(name->ToUtf8()) ? kReady : kUnavailable);
}

bool AdPlacement::Show()
{
    if (disposed)
        return false;
    ++showCount;
    return AdPlacements::Show(name->ToUtf8());
}

void AdPlacement::OnStateThunk(System::Object* target, const AdStateChangedEvent& event)
{
    auto* placement = plat::do2rur::As<AdPlacement>(target);
    if (placement == nullptr || event.name == nullptr || *event.name != placement->name->ToUtf8())
        return;
    // A state without a case of its own, such as kAdStateTwo, counts as loading.
    switch (event.state)
    {
    case kAdReady: placement->Call(kReady); break;
    case kAdUnavailable: placement->Call(kUnavailable); break;
    case kAdShown: placement->Call(kIdle); break;
    default: placement->Call(kLoading); break;
    }
}

void AdPlacement::OnRewardThunk(System::Object* target, const AdRewardResultEvent& event)
{
    auto* placement = plat::do2rur::As<AdPlacement>(target);
    if (placement == nullptr || event.name == nullptr || *event.name != placement->name->ToUtf8())
        return;
    if (event.result == kRewardCompleted)
        placement->Call(kWatched);
    // A completed video calls two handlers, kWatched and then kClosed; other results call just the
    // second. If the kWatched handler disposes the placement, Call stops the second one.
    placement->Call(kClosed);
}
}
