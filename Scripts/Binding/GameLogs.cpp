/*
 * Uploads game logs through the native exports and routes each answer back to the callbacks of its
 * request. Post stores both callbacks as one group in pendingCalls and sends that group's handle
 * with the request. The two static entries, connected in the constructor, hand the handle to
 * MlnSdkPendingCalls::Answer together with the code that runs the matching callback.
 */
#include "Scripts/Binding/GameLogs.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/LeaderboardWrappers.h"

namespace MlnBinding
{
struct GameLogs::CallbackGroup
{
    GameLogs* owner = nullptr;
    SuccessCallback onSuccess;
    ErrorCallback onError;
};

namespace game_logs_proxy
{
const char* const kTag = "GameLogs";
}

GameLogs::Item::Item(const std::string& description, const std::string& fileName, const std::string& contentType,
    const std::vector<unsigned char>& content)
{
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_GameLogs_Item_0(description.c_str(), fileName.c_str(), contentType.c_str(), content.data(),
        static_cast<unsigned long long>(content.size())));
}

GameLogs::GameLogs(const Session& session)
    : GameLogs(session.Identity())
{
}

GameLogs::GameLogs(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    if (session == nullptr)
        throw ArgumentNullError("GameLogs needs a session", "session");
    MlnSdkPInvoke::Ensure();
    // The export takes the address of a shared_ptr, so a named copy has to live through the call.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    nativePtr = _Mln_new_GameLogs(&holder);
    MlnSdkPendingException::ThrowIfPending();
    _Mln_GameLogs_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback);
}

GameLogs::~GameLogs()
{
    Dispose();
}

void GameLogs::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_GameLogs(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
}

size_t GameLogs::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

void GameLogs::Post(const std::string& description, const std::vector<const Item*>& items, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    // Callbacks are checked before disposal: a disposed service given no error callback reports
    // the missing callback, not the disposal.
    if (!onSuccess)
        throw ArgumentNullError("Post needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentNullError("Post needs an error callback", "onError");
    auto group = std::make_shared<CallbackGroup>();
    group->owner = this;
    group->onSuccess = onSuccess;
    group->onError = onError;
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    if (isDisposed)
    {
        // The group was registered above, so it is taken out again before the throw.
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.GameLogs");
    }
    // A native list of copies, which the service copies again; released after the call.
    void* list = _Mln_new_GameLogItems_0();
    // A refused item does not end the loop; the pending failure is looked at once, after the last
    // item. An empty vector sends an empty list.
    for (const Item* item : items)
        _Mln_GameLogItems_Add(list, Item::GetNativePtr(item));
    if (MlnSdkPendingException::IsPending())
    {
        // A null or released item: nothing is sent.
        _Mln_delete_GameLogItems(list);
        pendingCalls.Remove(handle);
        MlnSdkPendingException::ThrowIfPending();
    }
    // The same handle fills both callback positions, because one group holds both callbacks.
    _Mln_GameLogs_Post(nativePtr, description.c_str(), list, MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
    // Freed before the check below, whose throw would skip it.
    _Mln_delete_GameLogItems(list);
    MlnSdkPendingException::ThrowIfPending();
}

void GameLogs::DirectorOnSuccessCallback(void* handle, long long logId)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, game_logs_proxy::kTag,
        [logId](CallbackGroup& group) { group.onSuccess(static_cast<std::int64_t>(logId)); });
}

void GameLogs::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, game_logs_proxy::kTag, [code, &text](CallbackGroup& group) {
        // A failure already pending is raised here instead of running onError.
        MlnSdkPendingException::ThrowIfPending();
        group.onError(static_cast<ErrorCode>(code), text);
    });
}
}
