#include "Scripts/Binding/Ads.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace ads_proxy
{
const char* const kTag = "Ads";

// A native map of text to text holding the pairs, for one call.
class StringMap
{
public:
    explicit StringMap(const std::map<std::string, std::string>& values)
        : m_Map(MlnSdkPInvoke::Mln_new_StringDict_0())
    {
        for (const auto& [key, value] : values)
            MlnSdkPInvoke::Mln_StringDict_setitem(m_Map, key.c_str(), value.c_str());
    }
    ~StringMap() { MlnSdkPInvoke::Mln_delete_StringDict(m_Map); }
    StringMap(const StringMap&) = delete;
    StringMap& operator=(const StringMap&) = delete;
    void* get() const { return m_Map; }

private:
    void* m_Map;
};

const std::map<std::string, std::string>& given(const std::map<std::string, std::string>* parameters)
{
    if (parameters == nullptr)
        throw ArgumentNullError("The ads parameters are null", "parameters");
    return *parameters;
}
}

Ads::Ads(const Session& session)
    : Ads(session.Identity())
{
}

namespace ads_proxy
{
void* made(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    if (!session)
        throw ArgumentNullError("Ads needs a session", "session");
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_Ads(&holder);
}
}

Ads::Ads(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Ads(ads_proxy::made(session), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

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
    MlnSdkPInvoke::Mln_Ads_director_connect(nativePtr, &DirectorOnSizeChangedHandler, &DirectorOnActionInvokedHandler,
        &DirectorOnRendererHandler, &DirectorOnStateChangedHandler, &DirectorOnNewContentHandler,
        &DirectorOnRewardResultHandler);
}

void Ads::Dispose()
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    if (isDisposed)
        return;
    MlnSdkDirectorProxy::Dispose();
    {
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

size_t Ads::HandleCount() const
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    size_t count = 0;
    for (std::uintptr_t handle : {stateChangedHandle, actionInvokedHandle, rewardResultHandle, newContentHandle, sizeChangedHandle})
        count += handle != 0 && MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), ads_proxy::kTag) ? 1 : 0;
    for (std::uintptr_t handle : rendererHandles)
        count += MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), ads_proxy::kTag) ? 1 : 0;
    return count;
}

void Ads::AddPlacement(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_0(nativePtr, placement.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::AddPlacement(const std::string& placement, const RendererHandler& renderer)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    std::uintptr_t handle = 0;
    if (renderer)
    {
        // Kept before the call: a refused placement leaves it until disposal.
        handle = MlnSdkCallbackTable::Register(std::make_shared<RendererHandler>(renderer));
        rendererHandles.push_back(handle);
    }
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_1(nativePtr, placement.c_str(), MlnSdkCallbackTable::AsHandle(handle));
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::AddPlacement(const std::string& placement, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacement_2(nativePtr, placement.c_str(), x, y, width, height);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::AddPlacementNormalized(const std::string& placement, float x, float y, float width, float height)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_AddPlacementNormalized(nativePtr, placement.c_str(), x, y, width, height);
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::StartSession()
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_StartSession(nativePtr);
}

bool Ads::Show(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const bool shown = MlnSdkPInvoke::Mln_Ads_Show(nativePtr, placement.c_str());
    MlnSdkPendingException::ThrowIfPending();
    return shown;
}

void Ads::Hide(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_Hide(nativePtr, placement.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTargetingParams(const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const ads_proxy::StringMap map(ads_proxy::given(parameters));
    MlnSdkPInvoke::Mln_Ads_SetTargetingParams_0(nativePtr, map.get());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTargetingParams(const std::string& placement, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const ads_proxy::StringMap map(ads_proxy::given(parameters));
    MlnSdkPInvoke::Mln_Ads_SetTargetingParams_1(nativePtr, placement.c_str(), map.get());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetStateChangedHandler(const StateChangedHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetStateChangedHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, stateChangedHandle)));
}

void Ads::SetSizeChangedHandler(const SizeChangedHandler& handler)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Ads_SetSizeChangedHandler(nativePtr, MlnSdkCallbackTable::AsHandle(MlnSdkDirector::Stand(handler, sizeChangedHandle)));
}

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

Ads::State Ads::GetState(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const auto state = static_cast<State>(MlnSdkPInvoke::Mln_Ads_GetState(nativePtr, placement.c_str()));
    MlnSdkPendingException::ThrowIfPending();
    return state;
}

void Ads::HandleClick(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_HandleClick(nativePtr, placement.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::TrackEvent(const std::string& placement, EventType type)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_TrackEvent_0(nativePtr, placement.c_str(), static_cast<int>(type));
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::TrackEvent(const std::string& placement, EventType type, const std::string& extra)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_TrackEvent_1(nativePtr, placement.c_str(), static_cast<int>(type), extra.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::RefreshNativePlacement(const std::string& placement)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    MlnSdkPInvoke::Mln_Ads_RefreshNativePlacement(nativePtr, placement.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Ads::SetTrackingParams(const std::string& placement, const std::map<std::string, std::string>* parameters)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    const ads_proxy::StringMap map(ads_proxy::given(parameters));
    MlnSdkPInvoke::Mln_Ads_SetTrackingParams(nativePtr, placement.c_str(), map.get());
    MlnSdkPendingException::ThrowIfPending();
}

// The trampolines: the entry points own the texts they are handed. What a handler throws is
// logged and goes no further towards the service; the answering ones answer false then.
void Ads::DirectorOnSizeChangedHandler(void* handle, char* placement, int width, int height)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<SizeChangedHandler>(handle, ads_proxy::kTag, [&](const SizeChangedHandler& handler) {
        InvokeSizeChanged(handler, name, width, height);
    });
}

int Ads::DirectorOnActionInvokedHandler(void* handle, char* placement, char* action)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string text = MlnSdkPInvoke::TakeText(action);
    bool handled = false;
    MlnSdkDirector::DispatchStanding<ActionInvokedHandler>(handle, ads_proxy::kTag, [&](const ActionInvokedHandler& handler) {
        handled = InvokeActionInvoked(handler, name, text);
    });
    return handled ? 1 : 0;
}

int Ads::DirectorOnRendererHandler(void* handle, char* placement, char* contentType, void* content)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string type = MlnSdkPInvoke::TakeText(contentType);
    bool drawn = false;
    MlnSdkDirector::DispatchStanding<RendererHandler>(handle, ads_proxy::kTag, [&](const RendererHandler& handler) {
        drawn = InvokeRenderer(handler, name, type, content);
    });
    return drawn ? 1 : 0;
}

void Ads::DirectorOnStateChangedHandler(void* handle, char* placement, int state)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<StateChangedHandler>(handle, ads_proxy::kTag, [&](const StateChangedHandler& handler) {
        InvokeStateChanged(handler, name, static_cast<State>(state));
    });
}

void Ads::DirectorOnNewContentHandler(void* handle, char* placement, int count)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    MlnSdkDirector::DispatchStanding<NewContentHandler>(handle, ads_proxy::kTag, [&](const NewContentHandler& handler) {
        InvokeNewContent(handler, name, count);
    });
}

void Ads::DirectorOnRewardResultHandler(void* handle, char* placement, int result, char* data)
{
    const std::string name = MlnSdkPInvoke::TakeText(placement);
    const std::string text = MlnSdkPInvoke::TakeText(data);
    MlnSdkDirector::DispatchStanding<RewardResultHandler>(handle, ads_proxy::kTag, [&](const RewardResultHandler& handler) {
        InvokeRewardResult(handler, name, static_cast<RewardResult>(result), text);
    });
}

// The invoke routines: a failure reported on this thread goes first.
void Ads::InvokeSizeChanged(const SizeChangedHandler& handler, const std::string& placement, std::int32_t width, std::int32_t height)
{
    MlnSdkPendingException::ThrowIfPending();
    handler(placement, width, height);
}

bool Ads::InvokeActionInvoked(const ActionInvokedHandler& handler, const std::string& placement, const std::string& action)
{
    MlnSdkPendingException::ThrowIfPending();
    return handler(placement, action);
}

bool Ads::InvokeRenderer(const RendererHandler& handler, const std::string& placement, const std::string& contentType, void* content)
{
    MlnSdkPendingException::ThrowIfPending();
    // The service's bytes, valid during the call, copied for the handler.
    const ByteList view(content, false);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(view.Count()));
    for (auto walk = view.GetEnumerator(); walk.MoveNext();)
        bytes.push_back(walk.Current());
    return handler(placement, contentType, bytes);
}

void Ads::InvokeStateChanged(const StateChangedHandler& handler, const std::string& placement, State state)
{
    MlnSdkPendingException::ThrowIfPending();
    handler(placement, state);
}

void Ads::InvokeNewContent(const NewContentHandler& handler, const std::string& placement, std::int32_t count)
{
    MlnSdkPendingException::ThrowIfPending();
    handler(placement, count);
}

void Ads::InvokeRewardResult(const RewardResultHandler& handler, const std::string& placement, RewardResult result, const std::string& data)
{
    MlnSdkPendingException::ThrowIfPending();
    handler(placement, result, data);
}
}
