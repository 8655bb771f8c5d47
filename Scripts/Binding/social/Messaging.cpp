/*
 * Wraps the SDK's actor messaging for scripts: records that hold native objects, and a service
 * whose requests answer through callbacks. A public request goes through Send, which registers its
 * callbacks as one group under a handle, prepares what the service needs and calls the export with
 * that handle. The service later calls a static director step with the handle; Dispatch finds the
 * callback of the matching type there, and the step copies the native record and passes it to an
 * invoke step, which calls the script. A group is kept after its answer only when a sent message
 * still awaits its reply.
 */
#include "Scripts/Binding/social/Messaging.h"

#include "Scripts/Binding/session/IdentitySession.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/social/MessagingLists.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace MlnBinding
{
// The callbacks of one request, and what the service keeps of it until it answers: the message
// a tell or an ask sends (the service writes its id into it), or the list of copies of several.
struct Messaging::Request : MlnSdkCallbackSet
{
    using MlnSdkCallbackSet::MlnSdkCallbackSet;
    std::shared_ptr<Message> message;
    std::shared_ptr<Messages> messages;
    // An ask: its sent message is answered first, its reply last.
    bool awaitsReply = false;
};

namespace messaging_proxy
{
const char* const kTag = "Messaging";

// A sent message whose reply is awaited keeps its group for the reply.
bool awaitsReply(const MlnSdkCallbackSet& group)
{
    // The downcast holds because Send makes the groups of this service, and makes them as Request.
    return static_cast<const Messaging::Request&>(group).awaitsReply;
}

// Turns an empty callback into an ArgumentNullError that names the parameter, where calling it
// directly would throw std::bad_function_call. It returns the same reference, so the invoke steps
// can call the result in one expression.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A messaging answer has no callback to go to", "callback");
    return callback;
}

// A temporary map of copies of the texts.
StringDict nativeTexts(const std::map<std::string, std::string>& texts)
{
    // The caller must keep the returned table in a local for as long as the export uses its native
    // pointer.
    StringDict table;
    for (const auto& [key, value] : texts)
        table.Set(key, value);
    return table;
}

// The address of the session's holder; a disposed session has none, refused before any export.
void* holderOf(const IdentitySessionBase& session)
{
    // The service constructors call this while building the arguments of their export, so Ensure
    // has run before that export is entered.
    MlnSdkPInvoke::Ensure();
    const IdentitySharedPtr* shared = session.get_SharedPtr();
    if (shared == nullptr)
        throw NullReferenceError("A disposed session has no session to share");
    return shared->get_Address();
}

}

// ActorHandle.

Messaging::ActorHandle::ActorHandle(const std::string& actorType, const std::string& id)
{
    // The texts go as C strings, so the export cannot see anything after an embedded null
    // character.
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_1(actorType.c_str(), id.c_str()));
}

// The empty records' exports report nothing: a failure left by an earlier call waits for the next
// checking one.
Messaging::ActorHandle::ActorHandle()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_0()), true)
{
}

Messaging::ActorHandle::ActorHandle(const std::string& actorType)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_2(actorType.c_str()));
}

// With owns false this is a view of a record that belongs to someone else, as the getters and
// director steps below use it; such a view must not outlive that record.
Messaging::ActorHandle::ActorHandle(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The getters check for disposal before they touch nativePtr but do not look for a pending
// failure; the setters do both.
std::string Messaging::ActorHandle::GetActorType() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_ActorHandle_GetActorType(nativePtr);
}

// Changes the native record in place. The check afterwards raises the export's failure here, at
// the call that caused it, and not in a later unrelated one.
void Messaging::ActorHandle::SetId(const std::string& id)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Messaging_ActorHandle_SetId(nativePtr, id.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

std::string Messaging::ActorHandle::GetId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_ActorHandle_GetId(nativePtr);
}

// ActorPermissions.

Messaging::ActorPermissions::ActorPermissions()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Messaging_ActorPermissions_0()), true)
{
}

Messaging::ActorPermissions::ActorPermissions(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The permission is a plain integer passed on as given, so callers hand in values such as
// Messaging::Write or Messaging::ReadWrite. A new value for an account is sent the same way as a
// first one.
void Messaging::ActorPermissions::SetPermission(const std::string& accountId, std::int32_t permission)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Messaging_ActorPermissions_SetPermission(nativePtr, accountId.c_str(), permission);
    MlnSdkPendingException::ThrowIfPending();
}

void Messaging::ActorPermissions::RemovePermission(const std::string& accountId)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Messaging_ActorPermissions_RemovePermission(nativePtr, accountId.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// Reads through a non-owning view of the record's own dictionary and copies each entry out. The
// result therefore stays valid after this record is released, and changing it does not change the
// record.
std::map<std::string, std::int32_t> Messaging::ActorPermissions::GetPermissions() const
{
    CheckDisposed();
    const MessagingActorPermissionsDict view(MlnSdkPInvoke::Mln_Messaging_ActorPermissions_GetPermissions(nativePtr), false);
    std::map<std::string, std::int32_t> copy;
    // The enumerator starts before the first entry, so MoveNext must succeed before Current is
    // read; an empty dictionary gives an empty map.
    MessagingActorPermissionsDict::Enumerator step = view.GetEnumerator();
    while (step.MoveNext())
        copy.insert(step.Current());
    return copy;
}

// ActorInfo.

Messaging::ActorInfo::ActorInfo()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_0()), true)
{
}

Messaging::ActorInfo::ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
    const std::map<std::string, std::string>& properties, const ActorPermissions& permissions, const std::string& metadata,
    std::int32_t messageCount)
{
    MlnSdkPInvoke::Ensure();
    // The two tables go as temporary native copies, released after the record copied them.
    const StringDict relationTable = messaging_proxy::nativeTexts(relations);
    // Both tables are locals, so their native pointers stay valid until Adopt below has returned.
    const StringDict propertyTable = messaging_proxy::nativeTexts(properties);
    Adopt(MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_1(ownerAccountId.c_str(), StringDict::GetNativePtr(&relationTable), StringDict::GetNativePtr(&propertyTable),
        ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), messageCount));
}

Messaging::ActorInfo::ActorInfo(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Messaging::ActorInfo::GetOwnerAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetOwnerAccountId(nativePtr);
}

std::string Messaging::ActorInfo::GetMetadata() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetMetadata(nativePtr);
}

// Gives a standard map built from the native table, so callers can change or keep it without
// touching this record.
std::map<std::string, std::string> Messaging::ActorInfo::GetRelations() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetRelations(nativePtr));
}

std::map<std::string, std::string> Messaging::ActorInfo::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetProperties(nativePtr));
}

// The permissions belong to this record, so they are wrapped in a non-owning view and then copied.
Messaging::ActorPermissions Messaging::ActorInfo::GetPermissions() const
{
    CheckDisposed();
    const ActorPermissions view(MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetPermissions(nativePtr), false);
    // The copy is spelled out on purpose. A plain return of the local would let the compiler elide
    // the copy and give the caller the non-owning view itself, which points into this record.
    return ActorPermissions(view);
}

// Cursor, direction and amount are stored as given; nothing is sent until the request is handed to
// FetchMany.
Messaging::FetchRequest::FetchRequest(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Messaging_FetchRequest_0(ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount));
}

Messaging::FetchRequest::FetchRequest(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Same pattern as ActorInfo::GetPermissions: a view of the inner record, then an explicit copy
// that may outlive this request.
Messaging::ActorHandle Messaging::FetchRequest::GetActorHandle() const
{
    CheckDisposed();
    const ActorHandle view(MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetActorHandle(nativePtr), false);
    return ActorHandle(view);
}

std::string Messaging::FetchRequest::GetCursor() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetCursor(nativePtr);
}

Messaging::FetchDirection Messaging::FetchRequest::GetDirection() const
{
    CheckDisposed();
    // The export gives a plain integer, which the cast turns back into the enum without checking
    // that it is one of the named values.
    return static_cast<FetchDirection>(MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetDirection(nativePtr));
}

std::uint32_t Messaging::FetchRequest::GetAmount() const
{
    CheckDisposed();
    return static_cast<std::uint32_t>(MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetAmount(nativePtr));
}

Messaging::FetchResponse::FetchResponse(const ActorHandle& actor, const std::vector<Message>& messages, const std::string& errorMessage)
{
    // The messages go as a temporary list of copies; a released one refuses the response.
    const Messages list(&messages);
    // The list stays in its local until the export has returned, so the pointer passed here is
    // valid throughout the call.
    Adopt(MlnSdkPInvoke::Mln_new_Messaging_FetchResponse_0(ActorHandle::GetNativePtr(&actor), Messages::GetNativePtr(&list), errorMessage.c_str()));
}

Messaging::FetchResponse::FetchResponse(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Messaging::ActorHandle Messaging::FetchResponse::GetActorHandle() const
{
    CheckDisposed();
    const ActorHandle view(MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetActorHandle(nativePtr), false);
    return ActorHandle(view);
}

// The messages are copied out of the response's own vector, so they may be kept after the response
// is gone.
std::vector<Message> Messaging::FetchResponse::GetMessages() const
{
    CheckDisposed();
    return Message::CopiesOf(MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetMessages(nativePtr));
}

std::string Messaging::FetchResponse::GetErrorMessage() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetErrorMessage(nativePtr);
}

std::int32_t Messaging::ActorInfo::GetMessageCount() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetMessageCount(nativePtr);
}

// The service.

Messaging::Messaging(const IdentitySessionBase& session)
    : Messaging(MlnSdkPInvoke::Mln_new_Messaging_1(messaging_proxy::holderOf(session)), true)
{
    // The delegated constructor has completed by now, so an exception thrown here still runs the
    // destructor and the object is cleaned up as usual.
    MlnSdkPendingException::ThrowIfPending();
}

// Differs from the constructor above only in the export, which also takes the name of the service
// to use.
Messaging::Messaging(const IdentitySessionBase& session, const std::string& serviceName)
    : Messaging(MlnSdkPInvoke::Mln_new_Messaging_0(messaging_proxy::holderOf(session), serviceName.c_str()), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The two session constructors delegate here, so a newly made service and an adopted one both get
// their director connected.
Messaging::Messaging(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

// The position of a delegate decides which answer it receives. Many of these functions share one
// signature, such as the steps for a sent message and for fetched ones, so swapping two of them
// would still compile and send answers to the wrong step.
void Messaging::ConnectDirector()
{
    // Only the answers of the requests this proxy makes are taken; the others stay with the service.
    directorDelegate0 = &DirectorOnMessageSentCallback;
    directorDelegate1 = &DirectorOnMessageFetchedCallback;
    directorDelegate2 = &DirectorOnActorDeletedCallback;
    directorDelegate3 = &DirectorOnMessagesFetchedCallback;
    directorDelegate4 = &DirectorOnMessageResponseReceivedCallback;
    directorDelegate5 = &DirectorOnMessageResponsesReceivedCallback;
    directorDelegate6 = &DirectorOnMessagesSentCallback;
    directorDelegate7 = &DirectorOnActorPermissionsModifiedCallback;
    directorDelegate8 = &DirectorOnActorQueriedCallback;
    directorDelegate9 = &DirectorOnActorCreatedCallback;
    directorDelegate10 = &DirectorOnErrorCallback;
    directorDelegate11 = &DirectorOnMessageDeletedCallback;
    MlnSdkPInvoke::Mln_Messaging_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3,
        directorDelegate4, directorDelegate5, directorDelegate6, directorDelegate7, directorDelegate8, directorDelegate9,
        directorDelegate10, directorDelegate11);
}

// The single road out for requests. It registers the callbacks, lets prepare fill the Request,
// then lets call enter the export with the group's handle, or null when there are no callbacks. On
// a failure it takes the registration back before throwing, so a request that never left leaves
// nothing waiting. Prepare must run before call, because call reads addresses that prepare writes.
template<class Prepare, class Call, class... Callbacks>
void Messaging::Send(const Prepare& prepare, const Call& call, const Callbacks&... callbacks)
{
    auto request = std::make_shared<Request>(this);
    void* handle = nullptr;
    // With callbacks the whole group gets one handle. Without them nothing has checked the proxy
    // yet, so the disposal check is made here, before call uses nativePtr.
    if constexpr (sizeof...(Callbacks) > 0)
        handle = RegisterGroup(request, callbacks...);
    else
        CheckDisposed();
    // The key for taking the registration back; it stays empty when the request has neither
    // callbacks nor messages to keep.
    std::optional<std::uintptr_t> registered;
    if (handle != nullptr)
        registered = MlnSdkCallbackTable::OfHandle(handle);
    try
    {
        // Inside the try because copying a message can throw, and the group registered above must
        // then be removed.
        prepare(*request);
        // A tell or ask without callbacks still has a copy whose address the service keeps.
        // Registering the request keeps that copy alive after this function returns; the handle
        // passed to the export stays null.
        if (!registered && (request->message || request->messages))
            registered = RegisterCallbackSet(request);
        call(handle);
        // A call the export refused reached no service: nothing will answer it.
        if (registered && MlnSdkPendingException::Pending())
            UnregisterCallbackSet(*registered);
    }
    catch (...)
    {
        // Covers an exception from prepare as well as one from call.
        if (registered)
            UnregisterCallbackSet(*registered);
        throw;
    }
    // Runs last, after the registration has been taken back, so the caller gets the export's
    // failure with the bookkeeping already done. It applies to requests without callbacks too.
    MlnSdkPendingException::ThrowIfPending();
}

std::string Messaging::GetServiceName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Messaging_GetServiceName(nativePtr);
}

namespace messaging_proxy
{
// The prepare step of requests that keep no message. Given without callbacks as well, such a
// request makes Send register nothing at all.
void nothing(Messaging::Request&)
{
}

// The service keeps the message's address until it answers: the request owns the copy it fills in.
auto keepCopy(const Message& message, void*& address, bool awaitsReply = false)
{
    // Returns the work instead of doing it, because the Request that must own the copy is made
    // only inside Send. The message and the address are captured by reference, so the step may run
    // only while the caller's variables live; awaitsReply is a parameter of this function and must
    // be captured by value.
    return [&message, &address, awaitsReply](Messaging::Request& request) {
        request.awaitsReply = awaitsReply;
        request.message = std::make_shared<Message>(message);
        // The address is that of the request's copy, so the caller may change or release its own
        // message as soon as the request returns, and the id the service writes lands in the copy.
        address = Message::GetNativePtr(request.message.get());
    };
}

auto keepCopies(const std::vector<Message>& messages, void*& address, bool awaitsReply = false)
{
    // Works as keepCopy does, with one native list of copies in place of a single message.
    return [&messages, &address, awaitsReply](Messaging::Request& request) {
        request.awaitsReply = awaitsReply;
        // A released message refuses the whole list.
        request.messages = std::make_shared<Messages>(&messages);
        address = Messages::GetNativePtr(request.messages.get());
    };
}
}

namespace MP = messaging_proxy;

// The same handle is passed twice, once for each callback, since both belong to one group. Which
// of them runs is settled later by the callback type the director step gives to Dispatch.
void Messaging::CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
    const ActorCreatedCallback& onCreated, const ErrorCallback& onError)
{
    Send(
        MP::nothing,
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_CreateActor_0(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), h, h); },
        onCreated, onError);
}

// Without an error callback the export takes one handle. A failure that the export reports during
// the call still reaches the caller as an exception from Send.
void Messaging::CreateActor(
    const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, const ActorCreatedCallback& onCreated)
{
    Send(
        MP::nothing,
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_CreateActor_1(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), h); },
        onCreated);
}

// Nothing is registered for this form, so the handle Send passes is null and is ignored.
void Messaging::CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata)
{
    Send(MP::nothing, [&](void*) {
        MlnSdkPInvoke::Mln_Messaging_CreateActor_2(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str());
    });
}

// Both times are passed on as given. Passing zeros is not the same as leaving them out: this
// overload enters its own export, while the shorter one never mentions them.
void Messaging::CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl,
    std::uint64_t timeToWrite, const ActorCreatedCallback& onCreated, const ErrorCallback& onError)
{
    Send(
        MP::nothing,
        [&](void* h) {
            MlnSdkPInvoke::Mln_Messaging_CreateActor_3(
                nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), ttl, timeToWrite, h, h);
        },
        onCreated, onError);
}

// The export follows the callbacks given: 3 for both, 4 for onCreated alone and 5 for none, just
// as 0, 1 and 2 do for the overloads without times.
void Messaging::CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl,
    std::uint64_t timeToWrite, const ActorCreatedCallback& onCreated)
{
    Send(
        MP::nothing,
        [&](void* h) {
            MlnSdkPInvoke::Mln_Messaging_CreateActor_4(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), ttl, timeToWrite, h);
        },
        onCreated);
}

void Messaging::CreateActor(
    const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl, std::uint64_t timeToWrite)
{
    Send(MP::nothing, [&](void*) {
        MlnSdkPInvoke::Mln_Messaging_CreateActor_5(nativePtr, actorType.c_str(), ActorPermissions::GetNativePtr(&permissions), metadata.c_str(), ttl, timeToWrite);
    });
}

// On success the callback gets a handle naming the deleted actor; a refusal, such as
// PermissionDenied for a player who does not own it, goes to onError.
void Messaging::DeleteActor(const ActorHandle& actor, const ActorDeletedCallback& onDeleted, const ErrorCallback& onError)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_DeleteActor_0(nativePtr, ActorHandle::GetNativePtr(&actor), h, h); }, onDeleted, onError);
}

void Messaging::DeleteActor(const ActorHandle& actor, const ActorDeletedCallback& onDeleted)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_DeleteActor_1(nativePtr, ActorHandle::GetNativePtr(&actor), h); }, onDeleted);
}

void Messaging::DeleteActor(const ActorHandle& actor)
{
    Send(MP::nothing, [&](void*) { MlnSdkPInvoke::Mln_Messaging_DeleteActor_2(nativePtr, ActorHandle::GetNativePtr(&actor)); });
}

// The answer is an ActorInfo copied for the script, so it can be kept after the callback returns;
// it does not follow later changes of the actor.
void Messaging::QueryActor(const ActorHandle& actor, const ActorQueriedCallback& onQueried, const ErrorCallback& onError)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_QueryActor_0(nativePtr, ActorHandle::GetNativePtr(&actor), h, h); }, onQueried, onError);
}

void Messaging::QueryActor(const ActorHandle& actor, const ActorQueriedCallback& onQueried)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_QueryActor_1(nativePtr, ActorHandle::GetNativePtr(&actor), h); }, onQueried);
}

void Messaging::QueryActor(const ActorHandle& actor)
{
    Send(MP::nothing, [&](void*) { MlnSdkPInvoke::Mln_Messaging_QueryActor_2(nativePtr, ActorHandle::GetNativePtr(&actor)); });
}

// The answer carries no data, so a caller that wants to see the resulting permissions has to query
// the actor again.
void Messaging::ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor,
    const ActorPermissionsModifiedCallback& onModified, const ErrorCallback& onError)
{
    Send(
        MP::nothing,
        [&](void* h) {
            MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_0(
                nativePtr, ActorHandle::GetNativePtr(&actor), ActorPermissions::GetNativePtr(&permissions), cursor.c_str(), h, h);
        },
        onModified, onError);
}

void Messaging::ModifyActorPermissions(
    const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor, const ActorPermissionsModifiedCallback& onModified)
{
    Send(
        MP::nothing,
        [&](void* h) {
            MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_1(
                nativePtr, ActorHandle::GetNativePtr(&actor), ActorPermissions::GetNativePtr(&permissions), cursor.c_str(), h);
        },
        onModified);
}

void Messaging::ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor)
{
    Send(MP::nothing, [&](void*) {
        MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_2(nativePtr, ActorHandle::GetNativePtr(&actor), ActorPermissions::GetNativePtr(&permissions), cursor.c_str());
    });
}

// The variable sent is null until keepCopy's step fills it inside Send. The call lambda must
// therefore capture it by reference; a capture by value would copy the null before the message
// exists.
void Messaging::Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const ErrorCallback& onError)
{
    void* sent = nullptr;
    Send(
        MP::keepCopy(message, sent), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Tell_0(nativePtr, ActorHandle::GetNativePtr(&actor), sent, h, h); }, onSent,
        onError);
}

void Messaging::Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent)
{
    void* sent = nullptr;
    Send(
        MP::keepCopy(message, sent), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Tell_1(nativePtr, ActorHandle::GetNativePtr(&actor), sent, h); }, onSent);
}

// Nobody hears the answer, yet Send still registers the request, because the service holds the
// address of its message copy.
void Messaging::Tell(const ActorHandle& actor, const Message& message)
{
    void* sent = nullptr;
    Send(MP::keepCopy(message, sent), [&](void*) { MlnSdkPInvoke::Mln_Messaging_Tell_2(nativePtr, ActorHandle::GetNativePtr(&actor), sent); });
}

// The true marks the request as awaiting a reply. When the sent answer arrives, Dispatch consults
// awaitsReply and keeps the group; the reply or an error then comes without that test and ends it.
// The three equal handles stand for onSent, onReply and onError.
void Messaging::Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const MessageResponseReceivedCallback& onReply,
    const ErrorCallback& onError)
{
    void* sent = nullptr;
    Send(
        MP::keepCopy(message, sent, true), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_0(nativePtr, ActorHandle::GetNativePtr(&actor), sent, h, h, h); },
        onSent, onReply, onError);
}

// The group still waits for the reply after the sent answer, as in the overload above; it just has
// no callback for an error.
void Messaging::Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const MessageResponseReceivedCallback& onReply)
{
    void* sent = nullptr;
    Send(
        MP::keepCopy(message, sent, true), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_1(nativePtr, ActorHandle::GetNativePtr(&actor), sent, h, h); }, onSent,
        onReply);
}

// Without a reply callback the sent message is the request's last answer.
void Messaging::Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent)
{
    // Here awaitsReply keeps its default of false, so the group is released at the sent answer.
    // With true it would stay registered for a reply that has no callback.
    void* sent = nullptr;
    Send(
        MP::keepCopy(message, sent), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_2(nativePtr, ActorHandle::GetNativePtr(&actor), sent, h); }, onSent);
}

void Messaging::Ask(const ActorHandle& actor, const Message& message)
{
    void* sent = nullptr;
    Send(MP::keepCopy(message, sent), [&](void*) { MlnSdkPInvoke::Mln_Messaging_Ask_3(nativePtr, ActorHandle::GetNativePtr(&actor), sent); });
}

// The messages travel as one list under one handle, so onSent runs once with all of them, not once
// for each message.
void Messaging::Tell(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
    const ErrorCallback& onError)
{
    void* list = nullptr;
    Send(
        MP::keepCopies(messages, list), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Tell_3(nativePtr, ActorHandle::GetNativePtr(&actor), list, h, h); }, onSent,
        onError);
}

void Messaging::Tell(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent)
{
    void* list = nullptr;
    Send(
        MP::keepCopies(messages, list), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Tell_4(nativePtr, ActorHandle::GetNativePtr(&actor), list, h); }, onSent);
}

// As with a single message, the list of copies is kept registered although there is no callback.
void Messaging::Tell(const ActorHandle& actor, const std::vector<Message>& messages)
{
    void* list = nullptr;
    Send(MP::keepCopies(messages, list), [&](void*) { MlnSdkPInvoke::Mln_Messaging_Tell_5(nativePtr, ActorHandle::GetNativePtr(&actor), list); });
}

// Two answers are expected for the whole list: first the messages sent, then the responses
// together in one vector. The true keeps the group between them.
void Messaging::Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
    const MessageResponsesReceivedCallback& onResponses, const ErrorCallback& onError)
{
    void* list = nullptr;
    Send(
        MP::keepCopies(messages, list, true),
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_4(nativePtr, ActorHandle::GetNativePtr(&actor), list, h, h, h); }, onSent, onResponses, onError);
}

void Messaging::Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
    const MessageResponsesReceivedCallback& onResponses)
{
    void* list = nullptr;
    Send(
        MP::keepCopies(messages, list, true), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_5(nativePtr, ActorHandle::GetNativePtr(&actor), list, h, h); },
        onSent, onResponses);
}

// No callback takes the responses, so the request ends with the sent answer and awaitsReply stays
// false.
void Messaging::Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent)
{
    void* list = nullptr;
    Send(
        MP::keepCopies(messages, list), [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Ask_6(nativePtr, ActorHandle::GetNativePtr(&actor), list, h); }, onSent);
}

void Messaging::Ask(const ActorHandle& actor, const std::vector<Message>& messages)
{
    void* list = nullptr;
    Send(MP::keepCopies(messages, list), [&](void*) { MlnSdkPInvoke::Mln_Messaging_Ask_7(nativePtr, ActorHandle::GetNativePtr(&actor), list); });
}

// The messages arrive in onFetched as copies the script owns. A player without the right to read
// the actor gets PermissionDenied in onError instead.
void Messaging::Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
    const MessageFetchedCallback& onFetched, const ErrorCallback& onError)
{
    Send(
        MP::nothing,
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Fetch_0(nativePtr, ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount, h, h); },
        onFetched, onError);
}

void Messaging::Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
    const MessageFetchedCallback& onFetched)
{
    Send(
        MP::nothing,
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_Fetch_1(nativePtr, ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount, h); }, onFetched);
}

void Messaging::Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount)
{
    Send(MP::nothing, [&](void*) { MlnSdkPInvoke::Mln_Messaging_Fetch_2(nativePtr, ActorHandle::GetNativePtr(&actor), cursor.c_str(), direction, amount); });
}

// The id is the one the service gave the message, as found in the message passed to a sent
// callback or in a fetched one.
void Messaging::DeleteMessage(const ActorHandle& actor, const std::string& messageId, const MessageDeletedCallback& onDeleted,
    const ErrorCallback& onError)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_DeleteMessage_0(nativePtr, ActorHandle::GetNativePtr(&actor), messageId.c_str(), h, h); },
        onDeleted, onError);
}

void Messaging::DeleteMessage(const ActorHandle& actor, const std::string& messageId, const MessageDeletedCallback& onDeleted)
{
    Send(
        MP::nothing, [&](void* h) { MlnSdkPInvoke::Mln_Messaging_DeleteMessage_1(nativePtr, ActorHandle::GetNativePtr(&actor), messageId.c_str(), h); },
        onDeleted);
}

void Messaging::DeleteMessage(const ActorHandle& actor, const std::string& messageId)
{
    Send(MP::nothing, [&](void*) { MlnSdkPInvoke::Mln_Messaging_DeleteMessage_2(nativePtr, ActorHandle::GetNativePtr(&actor), messageId.c_str()); });
}

// The service copies the requests: their list goes after the call. A released request refuses
// the whole list, and nothing is sent.
void Messaging::FetchMany(const std::vector<FetchRequest>& requests, const MessagesFetchedCallback& onFetched, const ErrorCallback& onError)
{
    // Filled in the prepare step, not here, so that a list that cannot be built throws inside
    // Send, where the registered group is taken back. Being a local of this function, it outlives
    // the call that reads it.
    std::optional<MessagingFetchRequests> list;
    Send([&](Request&) { list.emplace(&requests); },
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_FetchMany_0(nativePtr, MessagingFetchRequests::GetNativePtr(&*list), h, h); }, onFetched, onError);
}

void Messaging::FetchMany(const std::vector<FetchRequest>& requests, const MessagesFetchedCallback& onFetched)
{
    std::optional<MessagingFetchRequests> list;
    Send([&](Request&) { list.emplace(&requests); },
        [&](void* h) { MlnSdkPInvoke::Mln_Messaging_FetchMany_1(nativePtr, MessagingFetchRequests::GetNativePtr(&*list), h); }, onFetched);
}

void Messaging::FetchMany(const std::vector<FetchRequest>& requests)
{
    // The list is not part of the Request, so without callbacks Send has nothing to register.
    std::optional<MessagingFetchRequests> list;
    Send([&](Request&) { list.emplace(&requests); },
        [&](void*) { MlnSdkPInvoke::Mln_Messaging_FetchMany_2(nativePtr, MessagingFetchRequests::GetNativePtr(&*list)); });
}

// The invoke steps.

void Messaging::OnMessageSentCallback(const MessageSentCallback& callback, const Message& message)
{
    // The message passed in was copied by a native call just before, so a failure left by that
    // copying is raised here, before the script sees the message.
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(message);
}

void Messaging::OnMessageFetchedCallback(const MessageFetchedCallback& callback, const std::vector<Message>& messages)
{
    // The same check for a whole list: the copies were made while the argument was built, before
    // this function was entered.
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(messages);
}

void Messaging::OnActorDeletedCallback(const ActorDeletedCallback& callback, const ActorHandle& actor)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(actor);
}

void Messaging::OnMessagesFetchedCallback(const MessagesFetchedCallback& callback, const std::vector<FetchResponse>& responses)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(responses);
}

void Messaging::OnMessageResponseReceivedCallback(const MessageResponseReceivedCallback& callback, const Message& response)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(response);
}

void Messaging::OnMessageResponsesReceivedCallback(const MessageResponsesReceivedCallback& callback, const std::vector<Message>& responses)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(responses);
}

void Messaging::OnMessagesSentCallback(const MessagesSentCallback& callback, const std::vector<Message>& messages)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(messages);
}

void Messaging::OnActorPermissionsModifiedCallback(const ActorPermissionsModifiedCallback& callback)
{
    // No record was copied for this answer, so there is no failure of its own to look for, and an
    // older pending one is left for the next call that checks.
    messaging_proxy::present(callback)();
}

void Messaging::OnActorQueriedCallback(const ActorQueriedCallback& callback, const ActorInfo& info)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(info);
}

void Messaging::OnActorCreatedCallback(const ActorCreatedCallback& callback, const ActorHandle& actor)
{
    MlnSdkPendingException::ThrowIfPending();
    messaging_proxy::present(callback)(actor);
}

void Messaging::OnErrorCallback(const ErrorCallback& callback, ErrorCode code)
{
    // Like the other answers without a record, this goes straight to the callback, so an older
    // pending failure cannot keep the error code from the script.
    messaging_proxy::present(callback)(code);
}

void Messaging::OnMessageDeletedCallback(const MessageDeletedCallback& callback)
{
    messaging_proxy::present(callback)();
}

// The road back: the director calls these with the handle a request was given. The records it
// hands live only during the call; the scripts get owning copies.

void Messaging::DirectorOnMessageSentCallback(void* handle, void* message)
{
    // Dispatch looks up the group by its handle and runs the lambda with the callback of the type
    // named here. The predicate passed last decides whether the group stays: for a tell it is
    // false and the group goes, for an ask with a reply callback it is true.
    Dispatch<MessageSentCallback>(
        handle, messaging_proxy::kTag,
        [message](const MessageSentCallback& callback) {
            // The view does not own the service's message, so its end releases nothing; the script
            // is given the separate copy made on the next line.
            const Message view(message, false);
            OnMessageSentCallback(callback, Message(view));
        },
        &messaging_proxy::awaitsReply);
}

void Messaging::DirectorOnMessageFetchedCallback(void* handle, void* messages)
{
    // CopiesOf runs inside the lambda, while the native vector is still there; an empty vector
    // still leads to a callback, with an empty list.
    Dispatch<MessageFetchedCallback>(handle, messaging_proxy::kTag,
        [messages](const MessageFetchedCallback& callback) { OnMessageFetchedCallback(callback, Message::CopiesOf(messages)); });
}

void Messaging::DirectorOnActorDeletedCallback(void* handle, void* actor)
{
    // The lambda captures the raw pointer by value and is used up within this call, as long as the
    // native handle lives.
    Dispatch<ActorDeletedCallback>(handle, messaging_proxy::kTag, [actor](const ActorDeletedCallback& callback) {
        const ActorHandle view(actor, false);
        OnActorDeletedCallback(callback, ActorHandle(view));
    });
}

void Messaging::DirectorOnMessagesFetchedCallback(void* handle, void* responses)
{
    Dispatch<MessagesFetchedCallback>(handle, messaging_proxy::kTag, [responses](const MessagesFetchedCallback& callback) {
        // Owning copies: the service's vector lives only during the answer.
        const MessagingFetchResponses view(responses, false);
        std::vector<FetchResponse> copies;
        // With no responses the loop does nothing and the script is still answered, with an empty
        // vector.
        for (std::int32_t i = 0; i < view.Count(); ++i)
            copies.emplace_back(view.Get(i));
        OnMessagesFetchedCallback(callback, copies);
    });
}

void Messaging::DirectorOnMessageResponseReceivedCallback(void* handle, void* reply)
{
    // No predicate is passed, so the group is released here: the reply is the last answer of an
    // ask.
    Dispatch<MessageResponseReceivedCallback>(handle, messaging_proxy::kTag, [reply](const MessageResponseReceivedCallback& callback) {
        const Message view(reply, false);
        OnMessageResponseReceivedCallback(callback, Message(view));
    });
}

void Messaging::DirectorOnMessageResponsesReceivedCallback(void* handle, void* responses)
{
    // Ends an ask of several messages in the same way, with the responses delivered together.
    Dispatch<MessageResponsesReceivedCallback>(handle, messaging_proxy::kTag, [responses](const MessageResponsesReceivedCallback& callback) {
        OnMessageResponsesReceivedCallback(callback, Message::CopiesOf(responses));
    });
}

void Messaging::DirectorOnMessagesSentCallback(void* handle, void* messages)
{
    // Uses the same predicate as the single message, so an ask of several also keeps its group
    // until the responses come.
    Dispatch<MessagesSentCallback>(
        handle, messaging_proxy::kTag,
        [messages](const MessagesSentCallback& callback) { OnMessagesSentCallback(callback, Message::CopiesOf(messages)); },
        &messaging_proxy::awaitsReply);
}

void Messaging::DirectorOnActorPermissionsModifiedCallback(void* handle)
{
    Dispatch<ActorPermissionsModifiedCallback>(handle, messaging_proxy::kTag,
        [](const ActorPermissionsModifiedCallback& callback) { OnActorPermissionsModifiedCallback(callback); });
}

void Messaging::DirectorOnActorQueriedCallback(void* handle, void* info)
{
    // The copy includes the permissions and tables of the info, which the script can therefore
    // read after the service has dropped its own record.
    Dispatch<ActorQueriedCallback>(handle, messaging_proxy::kTag, [info](const ActorQueriedCallback& callback) {
        const ActorInfo view(info, false);
        OnActorQueriedCallback(callback, ActorInfo(view));
    });
}

void Messaging::DirectorOnActorCreatedCallback(void* handle, void* actor)
{
    Dispatch<ActorCreatedCallback>(handle, messaging_proxy::kTag, [actor](const ActorCreatedCallback& callback) {
        const ActorHandle view(actor, false);
        OnActorCreatedCallback(callback, ActorHandle(view));
    });
}

void Messaging::DirectorOnErrorCallback(void* handle, int code)
{
    // An error is a last answer too: without a predicate the group goes even when it was awaiting
    // a reply. The native code is cast to the enum without a range check.
    Dispatch<ErrorCallback>(handle, messaging_proxy::kTag, [code](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code)); });
}

void Messaging::DirectorOnMessageDeletedCallback(void* handle)
{
    // The answer names no message, so a script with several deletions under way must tell them
    // apart by what each callback captured.
    Dispatch<MessageDeletedCallback>(handle, messaging_proxy::kTag, [](const MessageDeletedCallback& callback) { OnMessageDeletedCallback(callback); });
}
}
