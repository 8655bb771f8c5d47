/*
 * Wraps the native mailbox and its messages for scripts. A request registers its pair of callbacks
 * under a handle and gives that handle to the native side; the answer returns through a static
 * director function, which looks the callback up by handle and invokes it through the matching
 * On... step. State changes and incoming messages use standing callbacks instead, whose handles
 * the mailbox keeps until it is disposed or destroyed. Errors raised by native calls are left
 * pending on the thread, so ThrowIfPending has to follow the calls that can raise them.
 */
#include "Scripts/Binding/social/Mailbox.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <memory>

namespace MlnBinding
{
namespace mailbox_proxy
{
const char* const kTag = "Mailbox";

// The native mailbox keeps a shared reference of its own to the session.
void* newMailbox(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    return MlnSdkPInvoke::Mln_new_Mailbox(&identity);
}

// Passes the callback through, or throws ArgumentNullError if it is empty, so the On... steps can
// call the result directly without ending in std::bad_function_call.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A mailbox answer has no callback to go to", "callback");
    return callback;
}
}

// Message.

Message::Message()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Message_2()), true)
{
}

Message::Message(const std::string& content)
{
    MlnSdkPInvoke::Ensure();
    // The pointer and its ownership are set before the pending check, which turns a native failure
    // into an exception.
    nativePtr = MlnSdkPInvoke::Mln_new_Message_0(content.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Message::Message(const std::string& messageType, const std::string& id, const std::string& cursor,
    const std::string& creatorId, const std::string& senderId, const std::string& content, std::uint64_t timestamp,
    const std::map<std::string, std::string>& custom)
{
    MlnSdkPInvoke::Ensure();
    // The custom fields cross over in a temporary native dictionary. It is deleted before the
    // pending check, so a failed construction doesn't leak it.
    void* fields = MlnSdkPInvoke::Mln_new_StringDict_0();
    for (const auto& [key, value] : custom)
        MlnSdkPInvoke::Mln_StringDict_setitem(fields, key.c_str(), value.c_str());
    nativePtr = MlnSdkPInvoke::Mln_new_Message_3(messageType.c_str(), id.c_str(), cursor.c_str(), creatorId.c_str(), senderId.c_str(),
        content.c_str(), timestamp, fields);
    ownsNative = true;
    MlnSdkPInvoke::Mln_delete_StringDict(fields);
    MlnSdkPendingException::ThrowIfPending();
}

Message::Message(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Defines a text getter that refuses a disposed message and copies the native text into a
// std::string. The member name also picks the export: GetId calls Mln_Message_GetId.
#define MESSAGE_TEXT(Member)                                   \
    std::string Message::Member() const                        \
    {                                                          \
        CheckDisposed();                                       \
        return MlnSdkPInvoke::Mln_Message_##Member(nativePtr); \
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
    return MlnSdkPInvoke::Mln_Message_GetTimestamp(nativePtr);
}

std::string Message::GetCustom(const std::string& key) const
{
    CheckDisposed();
    // The text is copied first and the pending check follows, so an error from the lookup is
    // thrown instead of returning a value that means nothing.
    std::string value = MlnSdkPInvoke::Mln_Message_GetCustom_0(nativePtr, key.c_str());
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

std::map<std::string, std::string> Message::GetCustom() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Message_GetCustom_1(nativePtr));
}

void Message::SetId(const std::string& id)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Message_SetId(nativePtr, id.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// Turns a native message list into a vector of its own. Both GetMessages and the messages-received
// path go through here. An empty list gives an empty vector.
std::vector<Message> Message::CopiesOf(void* messages)
{
    std::vector<Message> copies;
    const int count = MlnSdkPInvoke::Mln_Messages_size(messages);
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // The view doesn't own its element, so destroying it leaves the native list intact; what
        // goes into the vector is a copy of the view.
        const Message view(MlnSdkPInvoke::Mln_Messages_getitem(messages, i), false);
        copies.push_back(view);
    }
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}

// The mailbox.

Mailbox::Mailbox(const Session& session)
    : Mailbox(mailbox_proxy::newMailbox(session), true)
{
    // The delegated constructor has finished by this point, so a throw here still runs the
    // destructor and the adopted native mailbox is not left behind.
    MlnSdkPendingException::ThrowIfPending();
}

Mailbox::Mailbox(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

Mailbox::~Mailbox()
{
    // The native mailbox goes with the base; the standing callbacks may go first.
    ReleaseStandingCallbacks();
}

// Hands the native side the static functions it answers through. The order is fixed by the export,
// and several slots share a signature: slots 0, 2 and 5 all take a handle and an int. Swapping two
// of those would still compile but would send answers to the wrong callbacks.
void Mailbox::ConnectDirector()
{
    directorDelegate0 = &DirectorOnSendErrorCallback;
    directorDelegate1 = &DirectorOnEraseSuccessCallback;
    directorDelegate2 = &DirectorOnStateChangedCallback;
    directorDelegate3 = &DirectorOnSendSuccessCallback;
    directorDelegate4 = &DirectorOnMessagesReceivedCallback;
    directorDelegate5 = &DirectorOnEraseErrorCallback;
    MlnSdkPInvoke::Mln_Mailbox_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3,
        directorDelegate4, directorDelegate5);
}

// Disposes once; later calls return early. The lock is held across both steps and
// ReleaseStandingCallbacks takes it again, which works because the mutex is recursive. The base is
// disposed first, so the standing handles are erased only after the native mailbox has been dealt
// with.
void Mailbox::Dispose()
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    if (isDisposed)
        return;
    MlnSdkDirectorProxy::Dispose();
    ReleaseStandingCallbacks();
}

void Mailbox::ReleaseStandingCallbacks()
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    MlnSdkCallbackTable::Erase(stateChangedHandle);
    MlnSdkCallbackTable::Erase(messagesReceivedHandle);
    // Zeroed because the destructor comes through here again after Dispose and must not erase the
    // old handle values a second time.
    stateChangedHandle = 0;
    messagesReceivedHandle = 0;
}

Mailbox::StateType Mailbox::GetState() const
{
    CheckDisposed();
    return static_cast<StateType>(MlnSdkPInvoke::Mln_Mailbox_GetState(nativePtr));
}

void Mailbox::SetStateChangedCallback(const StateChangedCallback& callback)
{
    // The lock covers the disposed check, the registration and the native call, so a Dispose on
    // another thread cannot release the handle halfway through.
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Mailbox_SetStateChangedCallback(nativePtr, MlnSdkCallbackTable::AsHandle(Stand(callback, stateChangedHandle)));
}

void Mailbox::SetMessagesReceivedCallback(const MessagesReceivedCallback& callback)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    MlnSdkPInvoke::Mln_Mailbox_SetMessagesReceivedCallback(nativePtr, MlnSdkCallbackTable::AsHandle(Stand(callback, messagesReceivedHandle)));
}

void Mailbox::Send(const std::string& recipientId, const std::string& content, const SucceededCallback& onSent,
    const FailedCallback& onFailed)
{
    // One handle stands for both callbacks and is passed twice. Whichever answer comes, the
    // director function returns that handle and asks Dispatch for the callback type of its own
    // outcome.
    void* handle = Register(onSent, onFailed);
    MlnSdkPInvoke::Mln_Mailbox_Send(nativePtr, recipientId.c_str(), content.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Mailbox::Erase(const std::string& messageId, const SucceededCallback& onErased, const FailedCallback& onFailed)
{
    void* handle = Register(onErased, onFailed);
    MlnSdkPInvoke::Mln_Mailbox_Erase(nativePtr, messageId.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

std::vector<Message> Mailbox::GetMessages() const
{
    CheckDisposed();
    return Message::CopiesOf(MlnSdkPInvoke::Mln_Mailbox_GetMessages(nativePtr));
}

void Mailbox::Sync()
{
    CheckDisposed();
    // Takes no callback and registers no handle, so there is no answer for this particular call.
    MlnSdkPInvoke::Mln_Mailbox_Sync(nativePtr);
}

void Mailbox::StartMonitoring()
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Mailbox_StartMonitoring(nativePtr);
}

void Mailbox::StopMonitoring()
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Mailbox_StopMonitoring(nativePtr);
}

void Mailbox::OnSendErrorCallback(const FailedCallback& callback, ErrorCode code)
{
    mailbox_proxy::present(callback)(code);
}

void Mailbox::OnEraseSuccessCallback(const SucceededCallback& callback)
{
    mailbox_proxy::present(callback)();
}

void Mailbox::OnStateChangedCallback(const StateChangedCallback& callback, StateType state)
{
    mailbox_proxy::present(callback)(state);
}

void Mailbox::OnSendSuccessCallback(const SucceededCallback& callback)
{
    mailbox_proxy::present(callback)();
}

void Mailbox::OnMessagesReceivedCallback(const MessagesReceivedCallback& callback, const std::vector<Message>& messages)
{
    // On the director's path CopiesOf has already made this check; here it also covers direct
    // callers, so a list read with an error pending never reaches the script.
    MlnSdkPendingException::ThrowIfPending();
    mailbox_proxy::present(callback)(messages);
}

void Mailbox::OnEraseErrorCallback(const FailedCallback& callback, ErrorCode code)
{
    mailbox_proxy::present(callback)(code);
}

// The road back: the director calls these with the handle a request or a standing callback was given.

void Mailbox::DirectorOnSendErrorCallback(void* handle, int code)
{
    // The native code is cast without a range check, so a value outside ErrorCode reaches the
    // script unchanged.
    Dispatch<FailedCallback>(handle, mailbox_proxy::kTag,
        [code](const FailedCallback& callback) { OnSendErrorCallback(callback, static_cast<ErrorCode>(code)); });
}

void Mailbox::DirectorOnEraseSuccessCallback(void* handle)
{
    Dispatch<SucceededCallback>(handle, mailbox_proxy::kTag, [](const SucceededCallback& callback) { OnEraseSuccessCallback(callback); });
}

void Mailbox::DirectorOnStateChangedCallback(void* handle, int state)
{
    // DispatchStanding and not Dispatch, because the state can change many times under the same
    // handle, which has to stay registered after each call.
    DispatchStanding<StateChangedCallback>(
        handle, mailbox_proxy::kTag, [state](const StateChangedCallback& callback) { OnStateChangedCallback(callback, static_cast<StateType>(state)); });
}

void Mailbox::DirectorOnSendSuccessCallback(void* handle)
{
    Dispatch<SucceededCallback>(handle, mailbox_proxy::kTag, [](const SucceededCallback& callback) { OnSendSuccessCallback(callback); });
}

void Mailbox::DirectorOnMessagesReceivedCallback(void* handle, void* messages)
{
    // The list is copied inside the lambda, while the native call is still running, so the script
    // receives messages that don't depend on the list pointer afterwards.
    DispatchStanding<MessagesReceivedCallback>(
        handle, mailbox_proxy::kTag, [messages](const MessagesReceivedCallback& callback) { OnMessagesReceivedCallback(callback, Message::CopiesOf(messages)); });
}

void Mailbox::DirectorOnEraseErrorCallback(void* handle, int code)
{
    Dispatch<FailedCallback>(handle, mailbox_proxy::kTag,
        [code](const FailedCallback& callback) { OnEraseErrorCallback(callback, static_cast<ErrorCode>(code)); });
}
}
