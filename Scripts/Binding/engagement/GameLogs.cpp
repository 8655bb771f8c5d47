#include "Scripts/Binding/engagement/GameLogs.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace game_logs_proxy
{
const char* const kTag = "GameLogs";

// The native service keeps a shared reference of its own to the session.
void* newService(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_GameLogs(&holder);
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A game-log answer has no callback to go to", "callback");
    return callback;
}
}

GameLogs::Item::Item(const std::string& description, const std::string& fileName, const std::string& contentType,
    const std::vector<unsigned char>& content)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_GameLogs_Item_0(description.c_str(), fileName.c_str(), contentType.c_str(), content.data(),
        static_cast<unsigned long long>(content.size())));
}

GameLogs::GameLogs(const Session& session)
    : GameLogs(session.Identity())
{
}

GameLogs::GameLogs(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : GameLogs(game_logs_proxy::newService(session), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

GameLogs::GameLogs(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void GameLogs::ConnectDirector()
{
    directorDelegate0 = &DirectorOnSuccessCallback;
    directorDelegate1 = &DirectorOnErrorCallback;
    MlnSdkPInvoke::Mln_GameLogs_director_connect(nativePtr, directorDelegate0, directorDelegate1);
}

void GameLogs::Post(const std::string& description, const std::vector<const Item*>& items, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    // A native list of copies, which the service copies again; released after the call.
    void* list = MlnSdkPInvoke::Mln_new_GameLogItems_0();
    for (const Item* item : items)
        MlnSdkPInvoke::Mln_GameLogItems_Add(list, Item::GetNativePtr(item));
    if (MlnSdkPendingException::Pending())
    {
        // A null or released item: nothing is sent, and no answer will come.
        MlnSdkPInvoke::Mln_delete_GameLogItems(list);
        UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
        MlnSdkPendingException::ThrowIfPending();
    }
    MlnSdkPInvoke::Mln_GameLogs_Post(nativePtr, description.c_str(), list, handle, handle);
    MlnSdkPInvoke::Mln_delete_GameLogItems(list);
    MlnSdkPendingException::ThrowIfPending();
}

void GameLogs::OnSuccessCallback(const SuccessCallback& callback, std::int64_t logId)
{
    game_logs_proxy::present(callback)(logId);
}

void GameLogs::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    game_logs_proxy::present(callback)(code, message);
}

void GameLogs::DirectorOnSuccessCallback(void* handle, long long logId)
{
    Dispatch<SuccessCallback>(handle, game_logs_proxy::kTag,
        [logId](const SuccessCallback& callback) { OnSuccessCallback(callback, static_cast<std::int64_t>(logId)); });
}

void GameLogs::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, game_logs_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}
}
