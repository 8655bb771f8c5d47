#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/messaging/Message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// The player's inbox: the messages of the player's own actor, kept in memory and brought up to
// date with the backend on request or every 60 seconds while monitoring; sends a text to another
// player and erases messages. Used from the thread that calls Application::update().
class Mailbox
{
public:
    enum StateType : int
    {
        StateNotSynced = 0,
        StateSyncing = 1,
        StateSynced = 2,
    };
    enum ErrorCode : int
    {
        ErrorUnknown = 0,
        ErrorInvalidParameters = 1,
        ErrorPermissionDenied = 2,
        ErrorOther = 3,
    };
    using StateCallback = core::ErasedCall<StateType>;
    using MessagesCallback = core::ErasedCall<const std::vector<Message>&>;
    using SuccessCallback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<ErrorCode>;

    // Throws mln::Exception for a null session.
    explicit Mailbox(std::shared_ptr<IdentitySessionBase> session);
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;
    virtual ~Mailbox();

    StateType getState() const;
    // The live list: older messages first, then the unread ones in the order they arrived.
    const std::vector<Message>& getMessages() const;
    void setStateChangedCallback(const StateCallback& callback);
    void setMessagesReceivedCallback(const MessagesCallback& callback);

    // Throws mln::Exception for an empty content.
    void send(const std::string& recipientAccountId, const std::string& content, const SuccessCallback& onSuccess,
        const ErrorCallback& onError);
    void erase(const std::string& messageId, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // Does nothing while a synchronisation runs.
    void sync();
    void startMonitoring();
    void stopMonitoring();

    // Hooks for the script binding; nothing here, and the mailbox never calls them.
    virtual void onSendErrorCallback(ErrorCallback* callback, ErrorCode code);
    virtual void onEraseSuccessCallback(SuccessCallback* callback);
    virtual void onStateChangedCallback(StateCallback* callback, StateType state);
    virtual void onSendSuccessCallback(SuccessCallback* callback);
    virtual void onMessagesReceivedCallback(MessagesCallback* callback, const std::vector<Message>& messages);
    virtual void onEraseErrorCallback(ErrorCallback* callback, ErrorCode code);

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
