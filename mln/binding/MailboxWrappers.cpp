#include "mln/binding/MailboxWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"

using mln::Mailbox;
using mln::Message;
using mln::binding::toScriptString;

namespace mailbox_wrappers
{
const char* const kNullString = "null string";
const char* const kNullMessage = "mln::Message const & type is null";
const char* const kNullMessages = "std::vector< mln::Message > const & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

bool given(const void* argument, const char* message)
{
    if (argument == nullptr)
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return argument != nullptr;
}

// Runs an SDK call that refuses its arguments by throwing; the refusal is reported, nothing crosses
// into the script runtime, and the result is null.
template<typename Call>
void* refused(Call&& call, const char* paramName)
{
    try
    {
        return call();
    }
    catch (const mln::Exception& error)
    {
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, error.what(), paramName);
        return nullptr;
    }
}

Message& message(void* record)
{
    return *static_cast<Message*>(record);
}

Mailbox* box(void* mailbox)
{
    return static_cast<Mailbox*>(mailbox);
}

Mailbox::SuccessCallback sendSuccessOf(Mailbox* self, void* handle)
{
    return mln::binding::adapt(self, &Mailbox::onSendSuccessCallback, handle);
}

Mailbox::ErrorCallback sendErrorOf(Mailbox* self, void* handle)
{
    return mln::binding::adapt(self, &Mailbox::onSendErrorCallback, handle);
}

Mailbox::SuccessCallback eraseSuccessOf(Mailbox* self, void* handle)
{
    return mln::binding::adapt(self, &Mailbox::onEraseSuccessCallback, handle);
}

Mailbox::ErrorCallback eraseErrorOf(Mailbox* self, void* handle)
{
    return mln::binding::adapt(self, &Mailbox::onEraseErrorCallback, handle);
}
}

SwigDirector_Mailbox::SwigDirector_Mailbox(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::Mailbox(std::move(session))
{
}

void SwigDirector_Mailbox::swig_connect_director(MlnMailboxCodeEntry sendError, MlnMailboxDoneEntry eraseSuccess,
    MlnMailboxCodeEntry stateChanged, MlnMailboxDoneEntry sendSuccess, MlnMailboxMessagesEntry messagesReceived,
    MlnMailboxCodeEntry eraseError)
{
    m_SendError = sendError;
    m_EraseSuccess = eraseSuccess;
    m_StateChanged = stateChanged;
    m_SendSuccess = sendSuccess;
    m_MessagesReceived = messagesReceived;
    m_EraseError = eraseError;
}

void SwigDirector_Mailbox::onSendErrorCallback(ErrorCallback* callback, ErrorCode code)
{
    if (m_SendError)
        m_SendError(callback, static_cast<int>(code));
}

void SwigDirector_Mailbox::onEraseSuccessCallback(SuccessCallback* callback)
{
    if (m_EraseSuccess)
        m_EraseSuccess(callback);
}

void SwigDirector_Mailbox::onStateChangedCallback(StateCallback* callback, StateType state)
{
    if (m_StateChanged)
        m_StateChanged(callback, static_cast<int>(state));
}

void SwigDirector_Mailbox::onSendSuccessCallback(SuccessCallback* callback)
{
    if (m_SendSuccess)
        m_SendSuccess(callback);
}

void SwigDirector_Mailbox::onMessagesReceivedCallback(MessagesCallback* callback, const std::vector<mln::Message>& messages)
{
    if (m_MessagesReceived)
        m_MessagesReceived(callback, const_cast<std::vector<mln::Message>*>(&messages));
}

void SwigDirector_Mailbox::onEraseErrorCallback(ErrorCallback* callback, ErrorCode code)
{
    if (m_EraseError)
        m_EraseError(callback, static_cast<int>(code));
}

extern "C"
{
    void* _Mln_new_Message_0(const char* content)
    {
        if (!mailbox_wrappers::given(content, mailbox_wrappers::kNullString))
            return nullptr;
        // An empty content is refused by the message's throw.
        return mailbox_wrappers::refused([&] { return new Message(std::string(content)); }, "content");
    }

    void* _Mln_new_Message_1(void* record)
    {
        return mailbox_wrappers::given(record, mailbox_wrappers::kNullMessage) ? new Message(mailbox_wrappers::message(record)) : nullptr;
    }

    void* _Mln_new_Message_2()
    {
        return new Message();
    }

    void* _Mln_new_Message_3(const char* messageType, const char* id, const char* cursor, const char* creatorId,
        const char* senderId, const char* content, unsigned long long timestamp, void* custom)
    {
        for (const char* text : {messageType, id, cursor, creatorId, senderId, content})
            if (!mailbox_wrappers::given(text, mailbox_wrappers::kNullString))
                return nullptr;
        if (!mailbox_wrappers::given(custom, mailbox_wrappers::kNullMap))
            return nullptr;
        return new Message(messageType, id, cursor, creatorId, senderId, content, timestamp,
            *static_cast<std::map<std::string, std::string>*>(custom));
    }

    void _Mln_delete_Message(void* record)
    {
        delete static_cast<Message*>(record);
    }

    char* _Mln_Message_GetMessageType(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getMessageType());
    }

    char* _Mln_Message_GetId(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getId());
    }

    char* _Mln_Message_GetCreatorId(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getCreatorId());
    }

    char* _Mln_Message_GetSenderId(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getSenderId());
    }

    char* _Mln_Message_GetCursor(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getCursor());
    }

    char* _Mln_Message_GetContent(void* record)
    {
        return toScriptString(mailbox_wrappers::message(record).getContent());
    }

    unsigned long long _Mln_Message_GetTimestamp(void* record)
    {
        return mailbox_wrappers::message(record).getTimestamp();
    }

    char* _Mln_Message_GetCustom_0(void* record, const char* key)
    {
        return mailbox_wrappers::given(key, mailbox_wrappers::kNullString) ? toScriptString(mailbox_wrappers::message(record).getCustom(std::string(key))) : nullptr;
    }

    void* _Mln_Message_GetCustom_1(void* record)
    {
        return const_cast<std::map<std::string, std::string>*>(&mailbox_wrappers::message(record).getCustom());
    }

    void _Mln_Message_SetId(void* record, const char* id)
    {
        if (mailbox_wrappers::given(id, mailbox_wrappers::kNullString))
            mailbox_wrappers::message(record).setId(id);
    }

    void* _Mln_new_Mailbox(void* session)
    {
        if (!mailbox_wrappers::given(session, mailbox_wrappers::kNullSession))
            return nullptr;
        // A holder without a session is refused by the throw of the mailbox's messaging service.
        return mailbox_wrappers::refused(
            [&] { return static_cast<Mailbox*>(new SwigDirector_Mailbox(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session))); },
            "identity");
    }

    void _Mln_delete_Mailbox(void* mailbox)
    {
        delete mailbox_wrappers::box(mailbox);
    }

    int _Mln_Mailbox_GetState(void* mailbox)
    {
        return mailbox_wrappers::box(mailbox)->getState();
    }

    void _Mln_Mailbox_SetStateChangedCallback(void* mailbox, void* handle)
    {
        Mailbox* self = mailbox_wrappers::box(mailbox);
        self->setStateChangedCallback(mln::binding::adapt(self, &Mailbox::onStateChangedCallback, handle));
    }

    void _Mln_Mailbox_SetMessagesReceivedCallback(void* mailbox, void* handle)
    {
        Mailbox* self = mailbox_wrappers::box(mailbox);
        self->setMessagesReceivedCallback(mln::binding::adapt(self, &Mailbox::onMessagesReceivedCallback, handle));
    }

    void _Mln_Mailbox_Send(void* mailbox, const char* recipientId, const char* content, void* success, void* error)
    {
        if (!mailbox_wrappers::given(recipientId, mailbox_wrappers::kNullString) || !mailbox_wrappers::given(content, mailbox_wrappers::kNullString))
            return;
        Mailbox* self = mailbox_wrappers::box(mailbox);
        // An empty content is refused by the throw of the message the mailbox builds.
        mailbox_wrappers::refused(
            [&]() -> void* {
                self->send(recipientId, content, mailbox_wrappers::sendSuccessOf(self, success), mailbox_wrappers::sendErrorOf(self, error));
                return nullptr;
            },
            "content");
    }

    void _Mln_Mailbox_Erase(void* mailbox, const char* messageId, void* success, void* error)
    {
        if (!mailbox_wrappers::given(messageId, mailbox_wrappers::kNullString))
            return;
        Mailbox* self = mailbox_wrappers::box(mailbox);
        self->erase(messageId, mailbox_wrappers::eraseSuccessOf(self, success), mailbox_wrappers::eraseErrorOf(self, error));
    }

    void* _Mln_Mailbox_GetMessages(void* mailbox)
    {
        return const_cast<std::vector<Message>*>(&mailbox_wrappers::box(mailbox)->getMessages());
    }

    void _Mln_Mailbox_Sync(void* mailbox)
    {
        mailbox_wrappers::box(mailbox)->sync();
    }

    void _Mln_Mailbox_StartMonitoring(void* mailbox)
    {
        mailbox_wrappers::box(mailbox)->startMonitoring();
    }

    void _Mln_Mailbox_StopMonitoring(void* mailbox)
    {
        mailbox_wrappers::box(mailbox)->stopMonitoring();
    }

    void _Mln_Mailbox_OnSendErrorCallback(void* mailbox, void* handle, int code)
    {
        mailbox_wrappers::box(mailbox)->onSendErrorCallback(static_cast<Mailbox::ErrorCallback*>(handle), static_cast<Mailbox::ErrorCode>(code));
    }

    void _Mln_Mailbox_OnSendErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code)
    {
        mailbox_wrappers::box(mailbox)->Mailbox::onSendErrorCallback(static_cast<Mailbox::ErrorCallback*>(handle), static_cast<Mailbox::ErrorCode>(code));
    }

    void _Mln_Mailbox_OnEraseSuccessCallback(void* mailbox, void* handle)
    {
        mailbox_wrappers::box(mailbox)->onEraseSuccessCallback(static_cast<Mailbox::SuccessCallback*>(handle));
    }

    void _Mln_Mailbox_OnEraseSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle)
    {
        mailbox_wrappers::box(mailbox)->Mailbox::onEraseSuccessCallback(static_cast<Mailbox::SuccessCallback*>(handle));
    }

    void _Mln_Mailbox_OnStateChangedCallback(void* mailbox, void* handle, int state)
    {
        mailbox_wrappers::box(mailbox)->onStateChangedCallback(static_cast<Mailbox::StateCallback*>(handle), static_cast<Mailbox::StateType>(state));
    }

    void _Mln_Mailbox_OnStateChangedCallbackSwigExplicitMailbox(void* mailbox, void* handle, int state)
    {
        mailbox_wrappers::box(mailbox)->Mailbox::onStateChangedCallback(static_cast<Mailbox::StateCallback*>(handle), static_cast<Mailbox::StateType>(state));
    }

    void _Mln_Mailbox_OnSendSuccessCallback(void* mailbox, void* handle)
    {
        mailbox_wrappers::box(mailbox)->onSendSuccessCallback(static_cast<Mailbox::SuccessCallback*>(handle));
    }

    void _Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle)
    {
        mailbox_wrappers::box(mailbox)->Mailbox::onSendSuccessCallback(static_cast<Mailbox::SuccessCallback*>(handle));
    }

    void _Mln_Mailbox_OnMessagesReceivedCallback(void* mailbox, void* handle, void* messages)
    {
        if (mailbox_wrappers::given(messages, mailbox_wrappers::kNullMessages))
            mailbox_wrappers::box(mailbox)->onMessagesReceivedCallback(static_cast<Mailbox::MessagesCallback*>(handle),
                *static_cast<std::vector<Message>*>(messages));
    }

    void _Mln_Mailbox_OnMessagesReceivedCallbackSwigExplicitMailbox(void* mailbox, void* handle, void* messages)
    {
        if (mailbox_wrappers::given(messages, mailbox_wrappers::kNullMessages))
            mailbox_wrappers::box(mailbox)->Mailbox::onMessagesReceivedCallback(static_cast<Mailbox::MessagesCallback*>(handle),
                *static_cast<std::vector<Message>*>(messages));
    }

    void _Mln_Mailbox_OnEraseErrorCallback(void* mailbox, void* handle, int code)
    {
        mailbox_wrappers::box(mailbox)->onEraseErrorCallback(static_cast<Mailbox::ErrorCallback*>(handle), static_cast<Mailbox::ErrorCode>(code));
    }

    void _Mln_Mailbox_OnEraseErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code)
    {
        mailbox_wrappers::box(mailbox)->Mailbox::onEraseErrorCallback(static_cast<Mailbox::ErrorCallback*>(handle), static_cast<Mailbox::ErrorCode>(code));
    }

    void _Mln_Mailbox_director_connect(void* mailbox, MlnMailboxCodeEntry sendError, MlnMailboxDoneEntry eraseSuccess,
        MlnMailboxCodeEntry stateChanged, MlnMailboxDoneEntry sendSuccess, MlnMailboxMessagesEntry messagesReceived,
        MlnMailboxCodeEntry eraseError)
    {
        if (auto* director = dynamic_cast<SwigDirector_Mailbox*>(mailbox_wrappers::box(mailbox)))
            director->swig_connect_director(sendError, eraseSuccess, stateChanged, sendSuccess, messagesReceived, eraseError);
    }
}
