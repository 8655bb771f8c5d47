#pragma once

#include "Scripts/Binding/Mailbox.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The SDK's actor messaging as scripts hold it: a message told to an actor, an actor's messages
// fetched from a cursor, one deleted. Every request answers once, inside
// CloudApplication::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class Messaging
{
public:
    enum ErrorCode : std::int32_t
    {
        CursorReset = 0,
        InvalidParameters = 1,
        PermissionDenied = 2,
        Other = 3,
        NetworkFailure = 4,
    };
    enum FetchDirection : std::int32_t
    {
        Forwards = 0,
        Backwards = 1,
    };

    // An actor by its type and id ("u" and an account id: that player's box).
    class ActorHandle
    {
    public:
        ActorHandle(const std::string& actorType, const std::string& id);
        ActorHandle(const ActorHandle& other);
        ActorHandle& operator=(ActorHandle other) noexcept;
        ~ActorHandle();
        static void* GetNativePtr(const ActorHandle* handle);
        std::string GetActorType() const;
        std::string GetId() const;

    private:
        void* nativePtr = nullptr;
    };

    using ErrorCallback = std::function<void(ErrorCode code)>;
    // The message as the service sent it, with the id it was given.
    using MessageSentCallback = std::function<void(const Message& message)>;
    using MessagesCallback = std::function<void(const std::vector<Message>& messages)>;
    using DoneCallback = std::function<void()>;

    explicit Messaging(const CloudSession& session);
    Messaging(const CloudSession& session, const std::string& serviceName);
    ~Messaging();
    Messaging(const Messaging&) = delete;
    Messaging& operator=(const Messaging&) = delete;
    void Dispose();

    std::string GetServiceName() const;
    void Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const ErrorCallback& onError);
    void Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
        const MessagesCallback& onFetched, const ErrorCallback& onError);
    void DeleteMessage(const ActorHandle& actor, const std::string& messageId, const DoneCallback& onDeleted,
        const ErrorCallback& onError);

    size_t PendingCallbackCount() const;

    struct CallbackGroup;
    void RemoveCallback(std::uintptr_t handle);

private:
    void CheckDisposed() const;
    void* AddCallback(CallbackGroup group);

    static void DirectorOnMessageSentCallback(void* handle, void* message);
    static void DirectorOnMessageFetchedCallback(void* handle, void* messages);
    static void DirectorOnErrorCallback(void* handle, int code);
    static void DirectorOnMessageDeletedCallback(void* handle);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    mutable std::mutex m_Lock;
    std::vector<std::uintptr_t> callbackHandles;
};
}
