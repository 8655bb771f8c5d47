/*
 * Drives the SDK's ads service for scripts and carries its events back to script handlers. Calls
 * go out through the exports, and those that can be refused are followed by a check that raises
 * the pending failure. Handlers are kept in a callback table and the service knows them by handle:
 * an event enters a static Director function, which looks the handle up and runs the matching On
 * routine. Standing handlers have one slot each, while renderers collect in a list; Dispose erases
 * both. The monitor guards these handles, so registration and disposal cannot interleave.
 */
#include "Scripts/Binding/commerce/Ads.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

namespace MlnBinding
{
namespace ads_proxy
{
const char* const kTag = "Ads";
}

// By the time this body runs the delegated constructor has finished, so if the check throws, the
// destructor still runs and Dispose cleans up.
Ads::Ads(const Session& session)
    : Ads(MlnSdkPInvoke::Mln_new_Ads(MlnSdkSessionAddress(&session)), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Ads::Ads(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Ads(MlnSdkOnSession(session, MlnSdkPInvoke::Mln_new_Ads), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The other constructors end up here, which makes it the single place where the director is
// connected.
Ads::Ads(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

Ads::~Ads()
{
    Dispose();
}

void Ads::ConnectDirector()
{
    // These are static functions because the service holds plain function pointers; the handler is
    // found again from the handle passed with each event. Their order must match the export's
    // parameters.
    MlnSdkPInvoke::Mln_Ads_director_connect(nativePtr, &DirectorOnSizeChangedHandler, &DirectorOnActionInvokedHandler,
        &DirectorOnRendererHandler, &DirectorOnStateChangedHandler, &DirectorOnNewContentHandler,
        &DirectorOnRewardResultHandler);
}

// The base is disposed while the handles are still in the table, so an event raised during that
// step can still find its handler. The monitor is recursive, which lets a thread already inside it
// come back in.
void Ads::Dispose()
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    if (isDisposed)
        return;
    MlnSdkDirectorProxy::Dispose();
    {
        // The loop walks pointers to the slots rather than copies, so that each slot is really
        // zeroed and reads as empty afterwards.
        for (std::uintptr_t* slot : {&stateChangedHandle, &actionInvokedHandle, &rewardResultHandle, &newContentHandle, &sizeChangedHandle})
        {
            if (*slot != 0)
                MlnSdkCallbackTable::Erase(*slot);
            *slot = 0;
        }
        // The list keeps its entries; their handles find nothing from now on.
        for (std::uintptr_t handle : rendererHandles)
            MlnSdkCallbackTable::Erase(handle);
    }
    isDisposed = true;
}

// Counts the handles that still resolve in the table, not those merely stored. Two standing
// handlers and one renderer give 3; after Dispose the result is 0, although the renderer list
// keeps its entry.
size_t Ads::HandleCount() const
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    size_t count = 0;
    // The conditional binds more loosely than the and, so the whole test decides between adding 1
    // and adding 0.
    for (std::uintptr_t handle : {stateChangedHandle, actionInvokedHandle, rewardResultHandle, newContentHandle, sizeChangedHandle})
        count += handle != 0 && MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), ads_proxy::kTag) ? 1 : 0;
    for (std::uintptr_t handle : rendererHandles)
        count += MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), ads_proxy::kTag) ? 1 : 0;
    return count;
}

void Ads::AddPlacement(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_0(nativePtr, placement);
    MlnSdkPendingException::ThrowIfPending();
}

// Each call with a renderer adds a handle that stays listed until Dispose, even when the same
// placement is added again. An empty renderer registers nothing and sends the handle made from 0.
void Ads::AddPlacement(MlnSdkText placement, const RendererHandler& renderer)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    std::uintptr_t handle = 0;
    if (renderer)
    {
        // Registration has to come before the export, since the service needs the handle in the
        // same call. The table shares ownership of a copy, so the caller's renderer may go away.
        handle = MlnSdkCallbackTable::Register(std::make_shared<RendererHandler>(renderer));
        rendererHandles.push_back(handle);
    }
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_1(nativePtr, placement, MlnSdkCallbackTable::AsHandle(handle));
    // A placement the export refused never reached the service, nor did its renderer.
    if (handle != 0 && MlnSdkPendingException::Pending())
    {
        // Undoes both steps of the registration. The new handle is the last in the list, so
        // pop_back removes it and leaves earlier renderers in place.
        MlnSdkCallbackTable::Erase(handle);
        rendererHandles.pop_back();
    }
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::AddPlacement(MlnSdkText placement, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_2(nativePtr, placement, x, y, width, height);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::AddPlacementNormalized(MlnSdkText placement, float x, float y, float width, float height)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacementNormalized(nativePtr, placement, x, y, width, height);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::StartSession()
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_StartSession(nativePtr);
}

bool Ads::Show(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    // The answer is kept in a local because the pending check must come first: after a refusal the
    // caller gets the exception and not a value.
    const bool shown = MlnSdkPInvoke::Mln_Ads_Show(nativePtr, placement);
    MlnSdkPendingException::ThrowIfPending();
    return shown;
}

void Ads::Hide(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_Hide(nativePtr, placement);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTargetingParams(const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    // The native map is a named local so that it lives until the export has returned; it is
    // released on leaving the method, also when the check below throws.
    const StringDict map = MlnSdkStringDict(parameters);
    MlnSdkPInvoke::Mln_Ads_SetTargetingParams_0(nativePtr, StringDict::GetNativePtr(&map));
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTargetingParams(MlnSdkText placement, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const StringDict map = MlnSdkStringDict(parameters);
    MlnSdkPInvoke::Mln_Ads_SetTargetingParams_1(nativePtr, placement, StringDict::GetNativePtr(&map));
    MlnSdkPendingException::ThrowIfPending();
}

// The disposal check sits under the monitor that Dispose also takes. Otherwise Dispose could run
// between the check and the registration, leaving a handle in the table that nobody erases.
void Ads::SetStateChangedHandler(const StateChangedHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    // Stand works on this handler's own slot, the same one Dispose erases and HandleCount reads.
    // Passing another handler's slot here would mix up two registrations.
    MlnSdkPInvoke::Mln_Ads_SetStateChangedHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, stateChangedHandle)));
}

void Ads::SetSizeChangedHandler(const SizeChangedHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetSizeChangedHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, sizeChangedHandle)));
}

// This handler answers: its bool travels back through DirectorOnActionInvokedHandler to the
// service as 1 or 0.
void Ads::SetActionInvokedHandler(const ActionInvokedHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetActionInvokedHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, actionInvokedHandle)));
}

void Ads::SetRewardResultHandler(const RewardResultHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetRewardResultHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, rewardResultHandle)));
}

void Ads::SetNewContentHandler(const NewContentHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetNewContentHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, newContentHandle)));
}

Ads::State Ads::GetState(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    // The cast is done before the check, but its result is returned only if nothing is pending.
    const auto state = static_cast<State>(MlnSdkPInvoke::Mln_Ads_GetState(nativePtr, placement));
    MlnSdkPendingException::ThrowIfPending();
    return state;
}

void Ads::HandleClick(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_HandleClick(nativePtr, placement);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::TrackEvent(MlnSdkText placement, EventType type)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_TrackEvent_0(nativePtr, placement, static_cast<int>(type));
    MlnSdkPendingException::ThrowIfPending();
}

// Separate from the overload without extra, which reaches its own export rather than passing an
// empty text here.
void Ads::TrackEvent(MlnSdkText placement, EventType type, MlnSdkText extra)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_TrackEvent_1(nativePtr, placement, static_cast<int>(type), extra);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::RefreshNativePlacement(MlnSdkText placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_RefreshNativePlacement(nativePtr, placement);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTrackingParams(MlnSdkText placement, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const StringDict map = MlnSdkStringDict(parameters);
    MlnSdkPInvoke::Mln_Ads_SetTrackingParams(nativePtr, placement, StringDict::GetNativePtr(&map));
    MlnSdkPendingException::ThrowIfPending();
}

// The trampolines: the entry points own the texts they are handed. What a handler throws is
// logged and goes no further towards the service; the answering ones answer false then.
void Ads::DirectorOnSizeChangedHandler(void* handle, char* placement, int width, int height)
{
    // The text is taken before the lookup, so it is released even when the handle no longer finds
    // a handler.
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<SizeChangedHandler>(handle, ads_proxy::kTag, [&](const SizeChangedHandler& handler) {
        OnSizeChangedHandler(handler, name, width, height);
    });
}

int Ads::DirectorOnActionInvokedHandler(void* handle, char* placement, char* action)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string text = MlnSdkPInvoke::TakeText(action);
    // Starts as false so that a missing handler, or one that throws, is reported to the service as
    // not handled.
    bool handled = false;
    MlnSdkDirector::DispatchStanding<ActionInvokedHandler>(handle, ads_proxy::kTag, [&](const ActionInvokedHandler& handler) {
        handled = OnActionInvokedHandler(handler, name, text);
    });
    return handled ? 1 : 0;
}

int Ads::DirectorOnRendererHandler(void* handle, char* placement, char* contentType, void* content)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string type = MlnSdkPInvoke::TakeText(contentType);
    bool drawn = false;
    // The lambda captures by reference, which relies on the dispatch running it before returning:
    // drawn is read right after.
    MlnSdkDirector::DispatchStanding<RendererHandler>(handle, ads_proxy::kTag, [&](const RendererHandler& handler) {
        drawn = OnRendererHandler(handler, name, type, content);
    });
    return drawn ? 1 : 0;
}

void Ads::DirectorOnStateChangedHandler(void* handle, char* placement, int state)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<StateChangedHandler>(handle, ads_proxy::kTag, [&](const StateChangedHandler& handler) {
        OnStateChangedHandler(handler, name, static_cast<State>(state));
    });
}

void Ads::DirectorOnNewContentHandler(void* handle, char* placement, int count)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<NewContentHandler>(handle, ads_proxy::kTag, [&](const NewContentHandler& handler) {
        OnNewContentHandler(handler, name, count);
    });
}

void Ads::DirectorOnRewardResultHandler(void* handle, char* placement, int result, char* data)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string text = MlnSdkPInvoke::TakeText(data);
    MlnSdkDirector::DispatchStanding<RewardResultHandler>(handle, ads_proxy::kTag, [&](const RewardResultHandler& handler) {
        OnRewardResultHandler(handler, name, static_cast<RewardResult>(result), text);
    });
}

// The invoke routines: a failure reported on this thread goes first.
void Ads::OnSizeChangedHandler(const SizeChangedHandler& handler, const std::string& placement, std::int32_t width, std::int32_t height)
{
    // If a failure is pending it is thrown here and the handler is not called for this event; the
    // dispatch in the trampoline logs it.
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    handler(placement, width, height);
}

bool Ads::OnActionInvokedHandler(const ActionInvokedHandler& handler, const std::string& placement, const std::string& action)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    return handler(placement, action);
}

bool Ads::OnRendererHandler(const RendererHandler& handler, const std::string& placement, const std::string& contentType, void* content)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    // The service's bytes, valid during the call, copied for the handler.
    const ByteList view(content, false);
    // The view is built with owns false, so its end leaves the service's buffer alone. The handler
    // receives this vector instead and may copy it to keep the content beyond the call.
    std::vector<std::uint8_t> bytes;
    // Reserving the count avoids regrowth: for 300 bytes there is one allocation and then 300
    // appends.
    bytes.reserve(static_cast<size_t>(view.Count()));
    for (auto walk = view.GetEnumerator(); walk.MoveNext();)
        bytes.push_back(walk.Current());
    return handler(placement, contentType, bytes);
}

void Ads::OnStateChangedHandler(const StateChangedHandler& handler, const std::string& placement, State state)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    handler(placement, state);
}

void Ads::OnNewContentHandler(const NewContentHandler& handler, const std::string& placement, std::int32_t count)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    handler(placement, count);
}

void Ads::OnRewardResultHandler(const RewardResultHandler& handler, const std::string& placement, RewardResult result, const std::string& data)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(handler);
    // Nothing is returned to the service for a reward; whatever the handler throws ends in the
    // dispatch that called this routine.
    handler(placement, result, data);
}
}
