#include "Scripts/Binding/Messaging.h"

#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/MailboxWrappers.h"
#include "mln/binding/MessagingWrappers.h"

#include <memory>

namespace MlnBinding
{
// The callbacks of one request, and the message a tell sends (the service writes its id into it).
struct Messaging::CallbackGroup
{
    Messaging* owner = nullptr;
    MessageSentCallback sent;
    MessagesCallback fetched;
    DoneCallback deleted;
    ErrorCallback error;
    std::shared_ptr<Message> message;
};

namespace messaging_proxy
{
const char* const kTag = "Messaging";

void answer(void* handle, const std::function<void(Messaging::CallbackGroup&)>& invoke)
{
    auto group = std::static_pointer_cast<Messaging::CallbackGroup>(MlnSdkCallbackTable::Find(handle, kTag));
    if (!group)
        return;
    MlnSdkCallbackTable::Guarded(kTag, [&] { invoke(*group); });
    if (MlnSdkCallbackTable::Find(handle, kTag))
        group->owner->RemoveCallback(MlnSdkCallbackTable::OfHandle(handle));
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A messaging answer has no callback to go to", "callback");
    return callback;
}

void* newService(const CloudSession& session, const std::string& serviceName)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    return _Mln_new_Messaging_0(&identity, serviceName.c_str());
}

void unused(void*, void*)
{
}

void unusedDone(void*)
{
}
}

// ActorHandle.

Messaging::ActorHandle::ActorHandle(const std::string& actorType, const std::string& id)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Messaging_ActorHandle_1(actorType.c_str(), id.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

Messaging::ActorHandle::ActorHandle(const ActorHandle& other)
    : nativePtr(_Mln_new_Messaging_ActorHandle_3(other.nativePtr))
{
    MlnSdkPendingException::ThrowIfPending();
}

Messaging::ActorHandle& Messaging::ActorHandle::operator=(ActorHandle other) noexcept
{
    std::swap(nativePtr, other.nativePtr);
    return *this;
}

Messaging::ActorHandle::~ActorHandle()
{
    _Mln_delete_Messaging_ActorHandle(nativePtr);
}

void* Messaging::ActorHandle::GetNativePtr(const ActorHandle* handle)
{
    return handle ? handle->nativePtr : nullptr;
}

std::string Messaging::ActorHandle::GetActorType() const
{
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorHandle_GetActorType(nativePtr));
}

std::string Messaging::ActorHandle::GetId() const
{
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorHandle_GetId(nativePtr));
}

// The service.

Messaging::Messaging(const CloudSession& session)
    : Messaging(session, "messaging")
{
}

Messaging::Messaging(const CloudSession& session, const std::string& serviceName)
    : nativePtr(messaging_proxy::newService(session, serviceName))
{
    MlnSdkPendingException::ThrowIfPending();
    // Only the answers of the requests this proxy makes are taken; the others stay with the service.
    _Mln_Messaging_director_connect(nativePtr, &DirectorOnMessageSentCallback, &DirectorOnMessageFetchedCallback,
        &messaging_proxy::unused, &messaging_proxy::unused, &messaging_proxy::unused, &messaging_proxy::unused,
        &messaging_proxy::unused, &messaging_proxy::unusedDone, &messaging_proxy::unused, &messaging_proxy::unused,
        &DirectorOnErrorCallback, &DirectorOnMessageDeletedCallback);
}

Messaging::~Messaging()
{
    Dispose();
}

void Messaging::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_Messaging(nativePtr);
    nativePtr = nullptr;
    std::vector<std::uintptr_t> handles;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        handles.swap(callbackHandles);
        isDisposed = true;
    }
    for (std::uintptr_t handle : handles)
        MlnSdkCallbackTable::Erase(handle);
}

void Messaging::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.Messaging");
}

void* Messaging::AddCallback(CallbackGroup group)
{
    group.owner = this;
    const std::uintptr_t handle = MlnSdkCallbackTable::Register(std::make_shared<CallbackGroup>(std::move(group)));
    std::lock_guard<std::mutex> lock(m_Lock);
    callbackHandles.push_back(handle);
    return MlnSdkCallbackTable::AsHandle(handle);
}

void Messaging::RemoveCallback(std::uintptr_t handle)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::erase(callbackHandles, handle);
    }
    MlnSdkCallbackTable::Erase(handle);
}

size_t Messaging::PendingCallbackCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return callbackHandles.size();
}

std::string Messaging::GetServiceName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_GetServiceName(nativePtr));
}

void Messaging::Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const ErrorCallback& onError)
{
    CheckDisposed();
    CallbackGroup group;
    group.sent = onSent;
    group.error = onError;
    // The service keeps the message's address until it answers: the group owns the copy it fills in.
    group.message = std::make_shared<Message>(message);
    void* sent = Message::GetNativePtr(group.message.get());
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Tell_0(nativePtr, ActorHandle::GetNativePtr(&actor), sent, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
    const MessagesCallback& onFetched, const ErrorCallback& onError)
{
    CheckDisposed();
    CallbackGroup group;
    group.fetched = onFetched;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Fetch_0(nativePtr, ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DeleteMessage(const ActorHandle& actor, const std::string& messageId, const DoneCallback& onDeleted,
    const ErrorCallback& onError)
{
    CheckDisposed();
    CallbackGroup group;
    group.deleted = onDeleted;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_DeleteMessage_0(nativePtr, ActorHandle::GetNativePtr(&actor), messageId.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DirectorOnMessageSentCallback(void* handle, void* message)
{
    messaging_proxy::answer(handle, [message](CallbackGroup& group) {
        const Message view(message, false);
        messaging_proxy::present(group.sent)(Message(view));
    });
}

void Messaging::DirectorOnMessageFetchedCallback(void* handle, void* messages)
{
    messaging_proxy::answer(handle, [messages](CallbackGroup& group) { messaging_proxy::present(group.fetched)(Message::CopiesOf(messages)); });
}

void Messaging::DirectorOnErrorCallback(void* handle, int code)
{
    messaging_proxy::answer(handle, [code](CallbackGroup& group) { messaging_proxy::present(group.error)(static_cast<ErrorCode>(code)); });
}

void Messaging::DirectorOnMessageDeletedCallback(void* handle)
{
    messaging_proxy::answer(handle, [](CallbackGroup& group) { messaging_proxy::present(group.deleted)(); });
}
}
