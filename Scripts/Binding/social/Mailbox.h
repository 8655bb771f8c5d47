#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The signed-in player's box of messages in the SDK's messaging as scripts hold it: the
// messages received so far, kept in step with the service and watched for new ones, a message
// sent to another player, one erased. Answers come inside Application::Update. Callers hand
// only native callbacks.
namespace MlnBinding
{
class Session;

// One message: its type, id, cursor, creator, sender, content, time stamp and custom fields.
class Message : public MlnSdkProxy<Message, &MlnSdkPInvoke::Mln_delete_Message, &MlnSdkPInvoke::Mln_new_Message_1>
{
public:
    static constexpr const char* kProxyName = "Message";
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

class Mailbox : public MlnSdkDirectorProxy<Mailbox, &MlnSdkPInvoke::Mln_delete_Mailbox>
{
public:
    static constexpr const char* kProxyName = "Mailbox";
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
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, int code);
    using DirectorDelegate1 = void (*)(void* handle);
    using DirectorDelegate2 = void (*)(void* handle, int state);
    using DirectorDelegate3 = void (*)(void* handle);
    using DirectorDelegate4 = void (*)(void* handle, void* messages);
    using DirectorDelegate5 = void (*)(void* handle, int code);

    explicit Mailbox(const Session& session);
    // Adopts a native mailbox and connects its director.
    Mailbox(void* nativePtr, bool ownsNative);
    ~Mailbox();
    // Deletes the native mailbox, then forgets every callback still waiting for it and the
    // standing ones.
    void Dispose();

    StateType GetState() const;
    // Standing callbacks: they hear every change until replaced or until disposal; a null one
    // hears nothing.
    void SetStateChangedCallback(const StateChangedCallback& callback);
    void SetMessagesReceivedCallback(const MessagesReceivedCallback& callback);
    void Send(const std::string& recipientId, const std::string& content, const SucceededCallback& onSent,
        const FailedCallback& onFailed);
    void Erase(const std::string& messageId, const SucceededCallback& onErased, const FailedCallback& onFailed);
    std::vector<Message> GetMessages() const;
    void Sync();
    void StartMonitoring();
    void StopMonitoring();

    // The invoke steps of the answers; the messages received first raise a failure pending on
    // this thread.
    static void OnSendErrorCallback(const FailedCallback& callback, ErrorCode code);
    static void OnEraseSuccessCallback(const SucceededCallback& callback);
    static void OnStateChangedCallback(const StateChangedCallback& callback, StateType state);
    static void OnSendSuccessCallback(const SucceededCallback& callback);
    static void OnMessagesReceivedCallback(const MessagesReceivedCallback& callback, const std::vector<Message>& messages);
    static void OnEraseErrorCallback(const FailedCallback& callback, ErrorCode code);

private:
    void ConnectDirector();
    void ReleaseStandingCallbacks();

    static void DirectorOnSendErrorCallback(void* handle, int code);
    static void DirectorOnEraseSuccessCallback(void* handle);
    static void DirectorOnStateChangedCallback(void* handle, int state);
    static void DirectorOnSendSuccessCallback(void* handle);
    static void DirectorOnMessagesReceivedCallback(void* handle, void* messages);
    static void DirectorOnEraseErrorCallback(void* handle, int code);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
    DirectorDelegate3 directorDelegate3 = nullptr;
    DirectorDelegate4 directorDelegate4 = nullptr;
    DirectorDelegate5 directorDelegate5 = nullptr;
    std::uintptr_t stateChangedHandle = 0;
    std::uintptr_t messagesReceivedHandle = 0;
};
}
