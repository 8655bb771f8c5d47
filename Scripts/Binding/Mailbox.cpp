/*
 * Connects scripts to the native mailbox: messages are copied out of it, and sends, erases and
 * state changes are reported through callbacks. Send and Erase register a group in pendingCalls
 * that lasts until its one answer. The two standing callbacks are pinned in MlnSdkCallbackTable
 * instead and stay until replaced or disposed. Both kinds travel as handles and return through the
 * static director functions. Disposal deletes the native mailbox first and clears both stores
 * afterwards.
 */
#include "Scripts/Binding/Mailbox.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/MailboxWrappers.h"

#include <memory>

namespace MlnBinding
{
// The callbacks of one send or erase, or one standing callback (pinned: no answer frees it).
struct Mailbox::CallbackGroup
{
    Mailbox* owner = nullptr;
    // Send and Erase fill succeeded and failed; a standing callback fills just one of the two
    // slots below them.
    SucceededCallback succeeded;
    FailedCallback failed;
    StateChangedCallback stateChanged;
    MessagesReceivedCallback messagesReceived;
    bool pinned = false;
};

namespace mailbox_proxy
{
// A request takes every callback it names; one missing is refused before anything is sent.
template<typename Callback>
void required(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError("A mailbox request needs its callbacks", name);
}

const char* const kTag = "Mailbox";

// The cast is unchecked, so the handle must belong to a group of this class. Callers hold the
// returned pointer while the callback runs: a callback that replaces itself makes Pin erase the
// table entry, and this reference keeps the running function alive.
std::shared_ptr<Mailbox::CallbackGroup> groupOf(void* handle)
{
    return std::static_pointer_cast<Mailbox::CallbackGroup>(MlnSdkCallbackTable::Find(handle, kTag));
}

// A request's answer: its callback runs, then its group is forgotten, also when the callback threw.
void finalAnswer(void* handle, const std::function<void(Mailbox::CallbackGroup&)>& invoke)
{
    // The last argument tells Answer which groups are pinned: false for those from AddCallback,
    // true for those from Pin.
    MlnSdkPendingCalls::Answer<Mailbox::CallbackGroup>(handle, kTag, invoke, [](const Mailbox::CallbackGroup& group) { return group.pinned; });
}

// Used for requests only, where an empty slot is an error. The standing callbacks may be empty and
// are then skipped.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A mailbox answer has no callback to go to", "callback");
    return callback;
}

Mailbox::CallbackGroup requestGroup(const Mailbox::SucceededCallback& succeeded, const Mailbox::FailedCallback& failed)
{
    Mailbox::CallbackGroup group;
    group.succeeded = succeeded;
    group.failed = failed;
    return group;
}
}

// Message.

Message::Message()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Message_2()), true)
{
}

Message::Message(const std::string& content)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Message_0(content.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

// The custom fields cross over in a temporary native dictionary, empty when the map is. It is
// freed after the message is built but before ThrowIfPending, so a failed construction does not
// leak it.
Message::Message(const std::string& messageType, const std::string& id, const std::string& cursor,
    const std::string& creatorId, const std::string& senderId, const std::string& content, std::uint64_t timestamp,
    const std::map<std::string, std::string>& custom)
{
    MlnSdkPInvoke::Ensure();
    void* fields = _Mln_new_StringDict_0();
    for (const auto& [key, value] : custom)
        _Mln_StringDict_setitem(fields, key.c_str(), value.c_str());
    nativePtr = _Mln_new_Message_3(messageType.c_str(), id.c_str(), cursor.c_str(), creatorId.c_str(), senderId.c_str(),
        content.c_str(), timestamp, fields);
    ownsNative = true;
    _Mln_delete_StringDict(fields);
    MlnSdkPendingException::ThrowIfPending();
}

Message::Message(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The argument is pasted into both names, so MESSAGE_TEXT(GetId) defines Message::GetId and has it
// call _Mln_Message_GetId. A getter added here needs a native export of exactly that form.
#define MESSAGE_TEXT(Member)                                              \
    std::string Message::Member() const                                   \
    {                                                                     \
        CheckDisposed();                                                  \
        return MlnSdkPInvoke::TakeText(_Mln_Message_##Member(nativePtr)); \
    }
MESSAGE_TEXT(GetMessageType)
MESSAGE_TEXT(GetId)
MESSAGE_TEXT(GetCreatorId)
MESSAGE_TEXT(GetSenderId)
MESSAGE_TEXT(GetCursor)
MESSAGE_TEXT(GetContent)
#undef MESSAGE_TEXT

std::uint64_t Message::GetTimestamp() const
{
    CheckDisposed();
    return _Mln_Message_GetTimestamp(nativePtr);
}

std::string Message::GetCustom(const std::string& key) const
{
    CheckDisposed();
    // Read into a local so that an error left by the lookup is raised instead of returning the
    // text.
    std::string value = MlnSdkPInvoke::TakeText(_Mln_Message_GetCustom_0(nativePtr, key.c_str()));
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

std::map<std::string, std::string> Message::GetCustom() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Message_GetCustom_1(nativePtr));
}

void Message::SetId(const std::string& id)
{
    CheckDisposed();
    _Mln_Message_SetId(nativePtr, id.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// Each element is wrapped without ownership and then copied, so the caller's messages do not
// depend on the native vector. Errors from the loop are raised once at its end, and then no
// partial list is returned.
std::vector<Message> Message::CopiesOf(void* messages)
{
    std::vector<Message> copies;
    const int count = _Mln_Messages_size(messages);
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const Message view(_Mln_Messages_getitem(messages, i), false);
        copies.push_back(view);
    }
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}

// The mailbox.

Mailbox::Mailbox(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    nativePtr = _Mln_new_Mailbox(&identity);
    MlnSdkPendingException::ThrowIfPending();
    // Matched by position, and not grouped by request. The send error, state change and erase
    // error handlers share one signature, so the compiler would accept them in the wrong order.
    _Mln_Mailbox_director_connect(nativePtr, &DirectorOnSendErrorCallback, &DirectorOnEraseSuccessCallback,
        &DirectorOnStateChangedCallback, &DirectorOnSendSuccessCallback, &DirectorOnMessagesReceivedCallback,
        &DirectorOnEraseErrorCallback);
}

Mailbox::~Mailbox()
{
    Dispose();
}

void Mailbox::Dispose()
{
    if (isDisposed)
        return;
    // No answer comes once the mailbox is gone; then its callbacks can be forgotten.
    _Mln_delete_Mailbox(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
    // Standing callbacks are not in pendingCalls, so RemoveAll does not reach them. They too go
    // only after the native mailbox that held their handles.
    MlnSdkCallbackTable::Erase(stateChangedHandle);
    MlnSdkCallbackTable::Erase(messagesReceivedHandle);
    stateChangedHandle = 0;
    messagesReceivedHandle = 0;
}

void Mailbox::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.Mailbox");
}

std::uintptr_t Mailbox::AddCallback(CallbackGroup group)
{
    group.owner = this;
    return pendingCalls.Add(std::make_shared<CallbackGroup>(std::move(group)));
}

// Gives a replacement a new handle and drops the old group. The caller must store the handle, for
// the next replacement and for Dispose, and pass it to the native mailbox. On the first call
// previous is 0, meaning none.
std::uintptr_t Mailbox::Pin(CallbackGroup group, std::uintptr_t previous)
{
    MlnSdkCallbackTable::Erase(previous);
    group.owner = this;
    group.pinned = true;
    return MlnSdkCallbackTable::Register(std::make_shared<CallbackGroup>(std::move(group)));
}

void Mailbox::RemoveCallback(std::uintptr_t handle)
{
    pendingCalls.Remove(handle);
}

size_t Mailbox::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

Mailbox::StateType Mailbox::GetState() const
{
    CheckDisposed();
    return static_cast<StateType>(_Mln_Mailbox_GetState(nativePtr));
}

// An empty callback is accepted and silences the notice: its group is registered, but the director
// function finds the slot empty and does nothing.
void Mailbox::SetStateChangedCallback(const StateChangedCallback& callback)
{
    CheckDisposed();
    CallbackGroup group;
    group.stateChanged = callback;
    stateChangedHandle = Pin(std::move(group), stateChangedHandle);
    _Mln_Mailbox_SetStateChangedCallback(nativePtr, MlnSdkCallbackTable::AsHandle(stateChangedHandle));
}

void Mailbox::SetMessagesReceivedCallback(const MessagesReceivedCallback& callback)
{
    CheckDisposed();
    CallbackGroup group;
    group.messagesReceived = callback;
    messagesReceivedHandle = Pin(std::move(group), messagesReceivedHandle);
    _Mln_Mailbox_SetMessagesReceivedCallback(nativePtr, MlnSdkCallbackTable::AsHandle(messagesReceivedHandle));
}

// One handle serves both outcomes, so either answer finds this group and ends the request. It is
// registered before the native call, which needs it.
void Mailbox::Send(const std::string& recipientId, const std::string& content, const SucceededCallback& onSent,
    const FailedCallback& onFailed)
{
    mailbox_proxy::required(onSent, "onSent");
    mailbox_proxy::required(onFailed, "onFailed");
    CheckDisposed();
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(mailbox_proxy::requestGroup(onSent, onFailed)));
    _Mln_Mailbox_Send(nativePtr, recipientId.c_str(), content.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Mailbox::Erase(const std::string& messageId, const SucceededCallback& onErased, const FailedCallback& onFailed)
{
    mailbox_proxy::required(onErased, "onErased");
    mailbox_proxy::required(onFailed, "onFailed");
    CheckDisposed();
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(mailbox_proxy::requestGroup(onErased, onFailed)));
    _Mln_Mailbox_Erase(nativePtr, messageId.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

// The list is a snapshot; a later Sync or Erase does not change the copies already handed out.
std::vector<Message> Mailbox::GetMessages() const
{
    CheckDisposed();
    return Message::CopiesOf(_Mln_Mailbox_GetMessages(nativePtr));
}

// Takes no callback. Follow the outcome through GetState or the standing callbacks.
void Mailbox::Sync()
{
    CheckDisposed();
    _Mln_Mailbox_Sync(nativePtr);
}

void Mailbox::StartMonitoring()
{
    CheckDisposed();
    _Mln_Mailbox_StartMonitoring(nativePtr);
}

void Mailbox::StopMonitoring()
{
    CheckDisposed();
    _Mln_Mailbox_StopMonitoring(nativePtr);
}

// The road back: the director calls these with the handle a request or a standing callback was given.

void Mailbox::DirectorOnSendErrorCallback(void* handle, int code)
{
    mailbox_proxy::finalAnswer(handle, [code](CallbackGroup& group) { mailbox_proxy::present(group.failed)(static_cast<ErrorCode>(code)); });
}

void Mailbox::DirectorOnEraseSuccessCallback(void* handle)
{
    mailbox_proxy::finalAnswer(handle, [](CallbackGroup& group) { mailbox_proxy::present(group.succeeded)(); });
}

void Mailbox::DirectorOnStateChangedCallback(void* handle, int state)
{
    // Not finalAnswer: the group has to stay registered for the next change.
    std::shared_ptr<CallbackGroup> group = mailbox_proxy::groupOf(handle);
    if (group && group->stateChanged)
        MlnSdkCallbackTable::Guarded(mailbox_proxy::kTag, [&] { group->stateChanged(static_cast<StateType>(state)); });
}

void Mailbox::DirectorOnSendSuccessCallback(void* handle)
{
    mailbox_proxy::finalAnswer(handle, [](CallbackGroup& group) { mailbox_proxy::present(group.succeeded)(); });
}

void Mailbox::DirectorOnMessagesReceivedCallback(void* handle, void* messages)
{
    std::shared_ptr<CallbackGroup> group = mailbox_proxy::groupOf(handle);
    // The copying happens inside the guarded call, so an error from it is handled like one from
    // the callback itself.
    if (group && group->messagesReceived)
        MlnSdkCallbackTable::Guarded(mailbox_proxy::kTag, [&] { group->messagesReceived(Message::CopiesOf(messages)); });
}

void Mailbox::DirectorOnEraseErrorCallback(void* handle, int code)
{
    mailbox_proxy::finalAnswer(handle, [code](CallbackGroup& group) { mailbox_proxy::present(group.failed)(static_cast<ErrorCode>(code)); });
}
}
