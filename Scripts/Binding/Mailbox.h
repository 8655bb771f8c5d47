#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The exports that release and copy the records below.
extern "C"
{
    void _Mln_delete_Message(void*);
    void* _Mln_new_Message_1(void*);
}

// The signed-in player's box of messages in the SDK's messaging as scripts hold it: the
// messages received so far, kept in step with the service and watched for new ones, a message
// sent to another player, one erased. Answers come inside Application::Update. Callers hand
// only native callbacks.
namespace MlnBinding
{
class CloudSession;

// One message: its type, id, cursor, creator, sender, content, time stamp and custom fields.
class Message : public MlnSdkProxy<Message, &_Mln_delete_Message, &_Mln_new_Message_1>
{
public:
    static constexpr const char* kProxyName = "MlnBinding.Message";
    Message();
    explicit Message(const std::string& content);
    Message(const std::string& messageType, const std::string& id, const std::string& cursor, const std::string& creatorId,
        const std::string& senderId, const std::string& content, std::uint64_t timestamp,
        const std::map<std::string, std::string>& custom);
    Message(void* nativePtr, bool ownsNative);

    std::string GetMessageType() const;
    std::string GetId() const;
    std::string GetCreatorId() const;
    std::string GetSenderId() const;
    std::string GetCursor() const;
    std::string GetContent() const;
    std::uint64_t GetTimestamp() const;
    // Empty for a key the message does not hold.
    std::string GetCustom(const std::string& key) const;
    std::map<std::string, std::string> GetCustom() const;
    void SetId(const std::string& id);

    // Owning copies of the messages of the native vector behind the address.
    static std::vector<Message> CopiesOf(void* messages);
};

class Mailbox
{
public:
    enum StateType : std::int32_t
    {
        NotSynced = 0,
        Syncing = 1,
        Synced = 2,
    };
    enum ErrorCode : std::int32_t
    {
        Unknown = 0,
        InvalidParameters = 1,
        PermissionDenied = 2,
        Other = 3,
    };
    using SucceededCallback = std::function<void()>;
    using FailedCallback = std::function<void(ErrorCode code)>;
    using StateChangedCallback = std::function<void(StateType state)>;
    using MessagesReceivedCallback = std::function<void(const std::vector<Message>& messages)>;

    explicit Mailbox(const CloudSession& session);
    ~Mailbox();
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;
    // Deletes the native mailbox, then forgets every callback still waiting for it.
    void Dispose();

    StateType GetState() const;
    // Standing callbacks: they hear every change until replaced or until disposal.
    void SetStateChangedCallback(const StateChangedCallback& callback);
    void SetMessagesReceivedCallback(const MessagesReceivedCallback& callback);
    void Send(const std::string& recipientId, const std::string& content, const SucceededCallback& onSent,
        const FailedCallback& onFailed);
    void Erase(const std::string& messageId, const SucceededCallback& onErased, const FailedCallback& onFailed);
    std::vector<Message> GetMessages() const;
    void Sync();
    void StartMonitoring();
    void StopMonitoring();

    // Send and erase requests not answered yet.
    size_t PendingCallbackCount() const;

    struct CallbackGroup;
    // Forgets the group of an answered request.
    void RemoveCallback(std::uintptr_t handle);

private:
    void CheckDisposed() const;
    std::uintptr_t AddCallback(CallbackGroup group);
    std::uintptr_t Pin(CallbackGroup group, std::uintptr_t previous);

    static void DirectorOnSendErrorCallback(void* handle, int code);
    static void DirectorOnEraseSuccessCallback(void* handle);
    static void DirectorOnStateChangedCallback(void* handle, int state);
    static void DirectorOnSendSuccessCallback(void* handle);
    static void DirectorOnMessagesReceivedCallback(void* handle, void* messages);
    static void DirectorOnEraseErrorCallback(void* handle, int code);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
    std::uintptr_t stateChangedHandle = 0;
    std::uintptr_t messagesReceivedHandle = 0;
};
}
