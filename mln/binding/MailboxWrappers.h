#pragma once

#include "mln/binding/Containers.h"
#include "mln/messaging/Mailbox.h"

// Script entry points of the mailbox's answers, each given the callback handle first; the list of
// messages passes by address, valid during the call.
extern "C"
{
    typedef void (*MlnMailboxCodeEntry)(void* handle, int code);
    typedef void (*MlnMailboxDoneEntry)(void* handle);
    typedef void (*MlnMailboxMessagesEntry)(void* handle, void* messages);
}

// The mailbox whose answers go to the connected script entry points, in the order of its six
// hooks; an answer for an entry point not connected is dropped.
class SwigDirector_Mailbox : public mln::Mailbox, public Swig::Director
{
public:
    explicit SwigDirector_Mailbox(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnMailboxCodeEntry sendError, MlnMailboxDoneEntry eraseSuccess,
        MlnMailboxCodeEntry stateChanged, MlnMailboxDoneEntry sendSuccess, MlnMailboxMessagesEntry messagesReceived,
        MlnMailboxCodeEntry eraseError);

    void onSendErrorCallback(ErrorCallback* callback, ErrorCode code) override;
    void onEraseSuccessCallback(SuccessCallback* callback) override;
    void onStateChangedCallback(StateCallback* callback, StateType state) override;
    void onSendSuccessCallback(SuccessCallback* callback) override;
    void onMessagesReceivedCallback(MessagesCallback* callback, const std::vector<mln::Message>& messages) override;
    void onEraseErrorCallback(ErrorCallback* callback, ErrorCode code) override;

private:
    MlnMailboxCodeEntry m_SendError = nullptr;
    MlnMailboxDoneEntry m_EraseSuccess = nullptr;
    MlnMailboxCodeEntry m_StateChanged = nullptr;
    MlnMailboxDoneEntry m_SendSuccess = nullptr;
    MlnMailboxMessagesEntry m_MessagesReceived = nullptr;
    MlnMailboxCodeEntry m_EraseError = nullptr;
};

// Texts are NUL-terminated, objects and containers their addresses, callbacks the script side's
// handles; null arguments are reported and the export returns at once.
extern "C"
{
    void* _Mln_new_Message_0(const char* content);
    void* _Mln_new_Message_1(void* message);
    void* _Mln_new_Message_2();
    void* _Mln_new_Message_3(const char* messageType, const char* id, const char* cursor, const char* creatorId,
        const char* senderId, const char* content, unsigned long long timestamp, void* custom);
    void _Mln_delete_Message(void* message);
    char* _Mln_Message_GetMessageType(void* message);
    char* _Mln_Message_GetId(void* message);
    char* _Mln_Message_GetCreatorId(void* message);
    char* _Mln_Message_GetSenderId(void* message);
    char* _Mln_Message_GetCursor(void* message);
    char* _Mln_Message_GetContent(void* message);
    unsigned long long _Mln_Message_GetTimestamp(void* message);
    char* _Mln_Message_GetCustom_0(void* message, const char* key);
    void* _Mln_Message_GetCustom_1(void* message);
    void _Mln_Message_SetId(void* message, const char* id);
    void* _Mln_new_Mailbox(void* session);
    void _Mln_delete_Mailbox(void* mailbox);
    int _Mln_Mailbox_GetState(void* mailbox);
    void _Mln_Mailbox_SetStateChangedCallback(void* mailbox, void* handle);
    void _Mln_Mailbox_SetMessagesReceivedCallback(void* mailbox, void* handle);
    void _Mln_Mailbox_Send(void* mailbox, const char* recipientId, const char* content, void* success, void* error);
    void _Mln_Mailbox_Erase(void* mailbox, const char* messageId, void* success, void* error);
    void* _Mln_Mailbox_GetMessages(void* mailbox);
    void _Mln_Mailbox_Sync(void* mailbox);
    void _Mln_Mailbox_StartMonitoring(void* mailbox);
    void _Mln_Mailbox_StopMonitoring(void* mailbox);
    void _Mln_Mailbox_OnSendErrorCallback(void* mailbox, void* handle, int code);
    void _Mln_Mailbox_OnSendErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code);
    void _Mln_Mailbox_OnEraseSuccessCallback(void* mailbox, void* handle);
    void _Mln_Mailbox_OnEraseSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle);
    void _Mln_Mailbox_OnStateChangedCallback(void* mailbox, void* handle, int state);
    void _Mln_Mailbox_OnStateChangedCallbackSwigExplicitMailbox(void* mailbox, void* handle, int state);
    void _Mln_Mailbox_OnSendSuccessCallback(void* mailbox, void* handle);
    void _Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle);
    void _Mln_Mailbox_OnMessagesReceivedCallback(void* mailbox, void* handle, void* messages);
    void _Mln_Mailbox_OnMessagesReceivedCallbackSwigExplicitMailbox(void* mailbox, void* handle, void* messages);
    void _Mln_Mailbox_OnEraseErrorCallback(void* mailbox, void* handle, int code);
    void _Mln_Mailbox_OnEraseErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code);
    void _Mln_Mailbox_director_connect(void* mailbox, MlnMailboxCodeEntry sendError, MlnMailboxDoneEntry eraseSuccess,
        MlnMailboxCodeEntry stateChanged, MlnMailboxDoneEntry sendSuccess, MlnMailboxMessagesEntry messagesReceived,
        MlnMailboxCodeEntry eraseError);
}
