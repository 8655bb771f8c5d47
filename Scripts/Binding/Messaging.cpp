#include "Scripts/Binding/Messaging.h"

#include "Scripts/Binding/Session.h"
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
    MessageFetchedCallback fetched;
    MessageDeletedCallback deleted;
    ActorPermissionsModifiedCallback modified;
    // Of a created or a deleted actor.
    ActorCreatedCallback actor;
    ActorQueriedCallback queried;
    MessageResponseReceivedCallback replied;
    MessagesFetchedCallback fetchedMany;
    MessagesSentCallback sentMany;
    MessageResponsesReceivedCallback repliedMany;
    // The native list a tell or an ask of several messages sends: the service writes the ids
    // into it until it answers.
    std::shared_ptr<void> messages;
    ErrorCallback error;
    std::shared_ptr<Message> message;
    // An ask: its sent message is answered first, its reply last.
    bool awaitsReply = false;
};

namespace messaging_proxy
{
const char* const kTag = "Messaging";

// The request's group is forgotten after its last answer, also when the callback threw.
void answer(void* handle, const std::function<void(Messaging::CallbackGroup&)>& invoke, bool sentAnswer = false)
{
    // A sent message whose reply is awaited keeps its group for the reply.
    const auto awaitsReply = [](const Messaging::CallbackGroup& group) { return group.awaitsReply; };
    MlnSdkPendingCalls::Answer<Messaging::CallbackGroup>(handle, kTag, invoke, nullptr, sentAnswer ? +awaitsReply : nullptr);
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A messaging answer has no callback to go to", "callback");
    return callback;
}

// A request takes every callback it names; one missing is refused before anything is sent.
template<typename Callback>
void required(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError("A messaging request needs its callbacks", name);
}

// A native list of copies of the messages, released with the last owner; a released message
// refuses the whole list.
std::shared_ptr<void> nativeMessages(const std::vector<Message>& messages)
{
    std::shared_ptr<void> list(_Mln_new_Messages_0(), &_Mln_delete_Messages);
    for (const Message& message : messages)
        _Mln_Messages_Add(list.get(), Message::GetNativePtr(&message));
    MlnSdkPendingException::ThrowIfPending();
    return list;
}

void* newService(const Session& session, const std::string& serviceName)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    return _Mln_new_Messaging_0(&identity, serviceName.c_str());
}

}

// ActorHandle.

Messaging::ActorHandle::ActorHandle(const std::string& actorType, const std::string& id)
{
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_Messaging_ActorHandle_1(actorType.c_str(), id.c_str()));
}

Messaging::ActorHandle::ActorHandle(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Messaging::ActorHandle::GetActorType() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorHandle_GetActorType(nativePtr));
}

std::string Messaging::ActorHandle::GetId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorHandle_GetId(nativePtr));
}

// ActorPermissions.

Messaging::ActorPermissions::ActorPermissions()
{
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_Messaging_ActorPermissions_0());
}

Messaging::ActorPermissions::ActorPermissions(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

void Messaging::ActorPermissions::SetPermission(const std::string& accountId, Permission permission)
{
    CheckDisposed();
    _Mln_Messaging_ActorPermissions_SetPermission(nativePtr, accountId.c_str(), permission);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::ActorPermissions::RemovePermission(const std::string& accountId)
{
    CheckDisposed();
    _Mln_Messaging_ActorPermissions_RemovePermission(nativePtr, accountId.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

Messaging::Permission Messaging::ActorPermissions::GetPermission(const std::string& accountId) const
{
    CheckDisposed();
    const int permission = _Mln_MessagingActorPermissionsDict_getitem(_Mln_Messaging_ActorPermissions_GetPermissions(nativePtr), accountId.c_str());
    MlnSdkPendingException::ThrowIfPending();
    return static_cast<Permission>(permission);
}

std::uint32_t Messaging::ActorPermissions::GetCount() const
{
    CheckDisposed();
    return _Mln_MessagingActorPermissionsDict_size(_Mln_Messaging_ActorPermissions_GetPermissions(nativePtr));
}

// ActorInfo.

Messaging::ActorInfo::ActorInfo()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Messaging_ActorInfo_0()), true)
{
}

Messaging::ActorInfo::ActorInfo(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Messaging::ActorInfo::GetOwnerAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorInfo_GetOwnerAccountId(nativePtr));
}

std::string Messaging::ActorInfo::GetMetadata() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_ActorInfo_GetMetadata(nativePtr));
}

std::map<std::string, std::string> Messaging::ActorInfo::GetRelations() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Messaging_ActorInfo_GetRelations(nativePtr));
}

std::map<std::string, std::string> Messaging::ActorInfo::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Messaging_ActorInfo_GetProperties(nativePtr));
}

Messaging::ActorPermissions Messaging::ActorInfo::GetPermissions() const
{
    CheckDisposed();
    const ActorPermissions view(_Mln_Messaging_ActorInfo_GetPermissions(nativePtr), false);
    return ActorPermissions(view);
}

Messaging::FetchRequest::FetchRequest(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount)
{
    MlnSdkPInvoke::Ensure();
    Adopt(_Mln_new_Messaging_FetchRequest_0(ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount));
}

Messaging::FetchRequest::FetchRequest(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Messaging::ActorHandle Messaging::FetchRequest::GetActorHandle() const
{
    CheckDisposed();
    const ActorHandle view(_Mln_Messaging_FetchRequest_GetActorHandle(nativePtr), false);
    return ActorHandle(view);
}

std::string Messaging::FetchRequest::GetCursor() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_FetchRequest_GetCursor(nativePtr));
}

Messaging::FetchDirection Messaging::FetchRequest::GetDirection() const
{
    CheckDisposed();
    return static_cast<FetchDirection>(_Mln_Messaging_FetchRequest_GetDirection(nativePtr));
}

std::uint32_t Messaging::FetchRequest::GetAmount() const
{
    CheckDisposed();
    return static_cast<std::uint32_t>(_Mln_Messaging_FetchRequest_GetAmount(nativePtr));
}

Messaging::FetchResponse::FetchResponse(const ActorHandle& actor, const std::vector<Message>& messages, const std::string& errorMessage)
{
    MlnSdkPInvoke::Ensure();
    void* list = _Mln_new_Messages_0();
    for (const Message& message : messages)
        _Mln_Messages_Add(list, Message::GetNativePtr(&message));
    void* made = MlnSdkPendingException::IsPending() ? nullptr
                                                     : _Mln_new_Messaging_FetchResponse_0(ActorHandle::GetNativePtr(&actor), list, errorMessage.c_str());
    _Mln_delete_Messages(list);
    Adopt(made);
}

Messaging::FetchResponse::FetchResponse(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Messaging::ActorHandle Messaging::FetchResponse::GetActorHandle() const
{
    CheckDisposed();
    const ActorHandle view(_Mln_Messaging_FetchResponse_GetActorHandle(nativePtr), false);
    return ActorHandle(view);
}

std::vector<Message> Messaging::FetchResponse::GetMessages() const
{
    CheckDisposed();
    return Message::CopiesOf(_Mln_Messaging_FetchResponse_GetMessages(nativePtr));
}

std::string Messaging::FetchResponse::GetErrorMessage() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_FetchResponse_GetErrorMessage(nativePtr));
}

std::int32_t Messaging::ActorInfo::GetMessageCount() const
{
    CheckDisposed();
    return _Mln_Messaging_ActorInfo_GetMessageCount(nativePtr);
}

// The service.

Messaging::Messaging(const Session& session)
    : Messaging(session, "messaging")
{
}

Messaging::Messaging(const Session& session, const std::string& serviceName)
    : nativePtr(messaging_proxy::newService(session, serviceName))
{
    MlnSdkPendingException::ThrowIfPending();
    // Only the answers of the requests this proxy makes are taken; the others stay with the service.
    _Mln_Messaging_director_connect(nativePtr, &DirectorOnMessageSentCallback, &DirectorOnMessageFetchedCallback,
        &DirectorOnActorCallback, &DirectorOnMessagesFetchedCallback, &DirectorOnMessageResponseReceivedCallback,
        &DirectorOnMessageResponsesReceivedCallback, &DirectorOnMessagesSentCallback, &DirectorOnActorPermissionsModifiedCallback, &DirectorOnActorQueriedCallback,
        &DirectorOnActorCallback, &DirectorOnErrorCallback, &DirectorOnMessageDeletedCallback);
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
    pendingCalls.RemoveAll(isDisposed);
}

void Messaging::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.Messaging");
}

void* Messaging::AddCallback(CallbackGroup group)
{
    group.owner = this;
    return MlnSdkCallbackTable::AsHandle(pendingCalls.Add(std::make_shared<CallbackGroup>(std::move(group))));
}

void Messaging::RemoveCallback(std::uintptr_t handle)
{
    pendingCalls.Remove(handle);
}

size_t Messaging::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

std::string Messaging::GetServiceName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Messaging_GetServiceName(nativePtr));
}

void Messaging::Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const ErrorCallback& onError)
{
    messaging_proxy::required(onSent, "onSent");
    messaging_proxy::required(onError, "onError");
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

void Messaging::CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
    const ActorCreatedCallback& onCreated, const ErrorCallback& onError)
{
    messaging_proxy::required(onCreated, "onCreated");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.actor = onCreated;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_CreateActor_0(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DeleteActor(const ActorHandle& actor, const ActorDeletedCallback& onDeleted, const ErrorCallback& onError)
{
    messaging_proxy::required(onDeleted, "onDeleted");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.actor = onDeleted;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_DeleteActor_0(nativePtr, ActorHandle::GetNativePtr(&actor), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::QueryActor(const ActorHandle& actor, const ActorQueriedCallback& onQueried, const ErrorCallback& onError)
{
    messaging_proxy::required(onQueried, "onQueried");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.queried = onQueried;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_QueryActor_0(nativePtr, ActorHandle::GetNativePtr(&actor), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor,
    const ActorPermissionsModifiedCallback& onModified, const ErrorCallback& onError)
{
    messaging_proxy::required(onModified, "onModified");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.modified = onModified;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_ModifyActorPermissions_0(nativePtr, ActorHandle::GetNativePtr(&actor), ActorPermissions::GetNativePtr(&permissions),
        cursor.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const MessageResponseReceivedCallback& onReply,
    const ErrorCallback& onError)
{
    messaging_proxy::required(onSent, "onSent");
    messaging_proxy::required(onReply, "onReply");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.sent = onSent;
    group.replied = onReply;
    group.error = onError;
    group.awaitsReply = true;
    group.message = std::make_shared<Message>(message);
    void* sent = Message::GetNativePtr(group.message.get());
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Ask_0(nativePtr, ActorHandle::GetNativePtr(&actor), sent, handle, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
    const MessageFetchedCallback& onFetched, const ErrorCallback& onError)
{
    messaging_proxy::required(onFetched, "onFetched");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.fetched = onFetched;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Fetch_0(nativePtr, ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DeleteMessage(const ActorHandle& actor, const std::string& messageId, const MessageDeletedCallback& onDeleted,
    const ErrorCallback& onError)
{
    messaging_proxy::required(onDeleted, "onDeleted");
    messaging_proxy::required(onError, "onError");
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
    messaging_proxy::answer(
        handle,
        [message](CallbackGroup& group) {
            const Message view(message, false);
            messaging_proxy::present(group.sent)(Message(view));
        },
        true);
}

void Messaging::DirectorOnMessageResponseReceivedCallback(void* handle, void* reply)
{
    messaging_proxy::answer(handle, [reply](CallbackGroup& group) {
        const Message view(reply, false);
        messaging_proxy::present(group.replied)(Message(view));
    });
}

void Messaging::DirectorOnActorCallback(void* handle, void* actor)
{
    messaging_proxy::answer(handle, [actor](CallbackGroup& group) {
        const ActorHandle view(actor, false);
        messaging_proxy::present(group.actor)(ActorHandle(view));
    });
}

void Messaging::DirectorOnActorQueriedCallback(void* handle, void* info)
{
    messaging_proxy::answer(handle, [info](CallbackGroup& group) {
        const ActorInfo view(info, false);
        messaging_proxy::present(group.queried)(ActorInfo(view));
    });
}

void Messaging::DirectorOnActorPermissionsModifiedCallback(void* handle)
{
    messaging_proxy::answer(handle, [](CallbackGroup& group) { messaging_proxy::present(group.modified)(); });
}

void Messaging::DirectorOnMessageFetchedCallback(void* handle, void* messages)
{
    messaging_proxy::answer(handle, [messages](CallbackGroup& group) { messaging_proxy::present(group.fetched)(Message::CopiesOf(messages)); });
}

void Messaging::Tell(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
    const ErrorCallback& onError)
{
    messaging_proxy::required(onSent, "onSent");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.sentMany = onSent;
    group.error = onError;
    group.messages = messaging_proxy::nativeMessages(messages);
    void* list = group.messages.get();
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Tell_3(nativePtr, ActorHandle::GetNativePtr(&actor), list, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
    const MessageResponsesReceivedCallback& onResponses, const ErrorCallback& onError)
{
    messaging_proxy::required(onSent, "onSent");
    messaging_proxy::required(onResponses, "onResponses");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    CallbackGroup group;
    group.sentMany = onSent;
    group.repliedMany = onResponses;
    group.error = onError;
    group.awaitsReply = true;
    group.messages = messaging_proxy::nativeMessages(messages);
    void* list = group.messages.get();
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_Ask_4(nativePtr, ActorHandle::GetNativePtr(&actor), list, handle, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DirectorOnMessagesSentCallback(void* handle, void* messages)
{
    messaging_proxy::answer(
        handle, [messages](CallbackGroup& group) { messaging_proxy::present(group.sentMany)(Message::CopiesOf(messages)); }, true);
}

void Messaging::DirectorOnMessageResponsesReceivedCallback(void* handle, void* responses)
{
    messaging_proxy::answer(handle,
        [responses](CallbackGroup& group) { messaging_proxy::present(group.repliedMany)(Message::CopiesOf(responses)); });
}

void Messaging::FetchMany(const std::vector<FetchRequest>& requests, const MessagesFetchedCallback& onFetched, const ErrorCallback& onError)
{
    messaging_proxy::required(onFetched, "onFetched");
    messaging_proxy::required(onError, "onError");
    CheckDisposed();
    // The service copies the requests: the native list goes after the call.
    void* list = _Mln_new_MessagingFetchRequests_0();
    for (const FetchRequest& request : requests)
        _Mln_MessagingFetchRequests_Add(list, FetchRequest::GetNativePtr(&request));
    if (MlnSdkPendingException::IsPending())
    {
        // A released request: nothing is sent.
        _Mln_delete_MessagingFetchRequests(list);
        MlnSdkPendingException::ThrowIfPending();
    }
    CallbackGroup group;
    group.fetchedMany = onFetched;
    group.error = onError;
    void* handle = AddCallback(std::move(group));
    _Mln_Messaging_FetchMany_0(nativePtr, list, handle, handle);
    _Mln_delete_MessagingFetchRequests(list);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::DirectorOnMessagesFetchedCallback(void* handle, void* responses)
{
    messaging_proxy::answer(handle, [responses](CallbackGroup& group) {
        std::vector<FetchResponse> copies;
        const int size = _Mln_MessagingFetchResponses_size(responses);
        for (int i = 0; i < size; ++i)
        {
            const FetchResponse view(_Mln_MessagingFetchResponses_getitem(responses, i), false);
            copies.emplace_back(view);
        }
        MlnSdkPendingException::ThrowIfPending();
        messaging_proxy::present(group.fetchedMany)(copies);
    });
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
