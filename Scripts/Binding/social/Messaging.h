#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/social/Mailbox.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The SDK's actor messaging as scripts hold it: actors created with their permissions, queried,
// given other permissions and deleted; a message told to an actor, or asked with its reply; an
// actor's messages fetched from a cursor, one deleted. Every request answers once (an ask with
// its sent message, then its reply), inside Application::Update. Callers hand only native
// callbacks.
namespace MlnBinding
{
class IdentitySessionBase;

class Messaging : public MlnSdkDirectorProxy<Messaging, &MlnSdkPInvoke::Mln_delete_Messaging>
{
public:
    static constexpr const char* kProxyName = "Messaging";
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
        Forward = 0,
        Backward = 1,
    };

    // What an account may do with an actor's messages.
    enum Permission : std::int32_t
    {
        NoAccess = 0,
        Read = 1,
        Write = 2,
        ReadWrite = 3,
    };

    // An actor by its type and id ("u" and an account id: that player's box).
    class ActorHandle : public MlnSdkProxy<ActorHandle, &MlnSdkPInvoke::Mln_delete_Messaging_ActorHandle, &MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_3>
    {
    public:
        static constexpr const char* kProxyName = "ActorHandle";
        // An empty type and id.
        ActorHandle();
        ActorHandle(const std::string& actorType, const std::string& id);
        // The actor of the type alone: an empty id.
        explicit ActorHandle(const std::string& actorType);
        ActorHandle(void* nativePtr, bool ownsNative);
        std::string GetActorType() const;
        void SetId(const std::string& id);
        std::string GetId() const;
    };

    // Account id to permission; the owner of an actor needs no entry.
    class ActorPermissions
        : public MlnSdkProxy<ActorPermissions, &MlnSdkPInvoke::Mln_delete_Messaging_ActorPermissions, &MlnSdkPInvoke::Mln_new_Messaging_ActorPermissions_1>
    {
    public:
        static constexpr const char* kProxyName = "ActorPermissions";
        ActorPermissions();
        ActorPermissions(void* nativePtr, bool ownsNative);
        // An account that has an entry keeps it; an empty account, or a value outside the four
        // permissions, is refused.
        void SetPermission(const std::string& accountId, std::int32_t permission);
        void RemovePermission(const std::string& accountId);
        // A copy of the table: later changes of the record do not show in it.
        std::map<std::string, std::int32_t> GetPermissions() const;
    };

    // What the service keeps of an actor.
    class ActorInfo : public MlnSdkProxy<ActorInfo, &MlnSdkPInvoke::Mln_delete_Messaging_ActorInfo, &MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_2>
    {
    public:
        static constexpr const char* kProxyName = "ActorInfo";
        // No owner, no tables, no permissions, no messages.
        ActorInfo();
        // Copies everything it is given.
        ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
            const std::map<std::string, std::string>& properties, const ActorPermissions& permissions, const std::string& metadata,
            std::int32_t messageCount);
        ActorInfo(void* nativePtr, bool ownsNative);
        std::string GetOwnerAccountId() const;
        std::string GetMetadata() const;
        std::map<std::string, std::string> GetRelations() const;
        std::map<std::string, std::string> GetProperties() const;
        // An owning copy of the actor's permissions.
        ActorPermissions GetPermissions() const;
        std::int32_t GetMessageCount() const;
    };

    // One actor's part of a fetch for several actors.
    class FetchRequest : public MlnSdkProxy<FetchRequest, &MlnSdkPInvoke::Mln_delete_Messaging_FetchRequest, &MlnSdkPInvoke::Mln_new_Messaging_FetchRequest_1>
    {
    public:
        static constexpr const char* kProxyName = "FetchRequest";
        FetchRequest(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount);
        FetchRequest(void* nativePtr, bool ownsNative);
        // An owning copy of the request's actor.
        ActorHandle GetActorHandle() const;
        std::string GetCursor() const;
        FetchDirection GetDirection() const;
        std::uint32_t GetAmount() const;
    };

    // One actor's messages of a fetch for several actors, or the service's error text for it.
    class FetchResponse : public MlnSdkProxy<FetchResponse, &MlnSdkPInvoke::Mln_delete_Messaging_FetchResponse, &MlnSdkPInvoke::Mln_new_Messaging_FetchResponse_1>
    {
    public:
        static constexpr const char* kProxyName = "FetchResponse";
        FetchResponse(const ActorHandle& actor, const std::vector<Message>& messages, const std::string& errorMessage);
        FetchResponse(void* nativePtr, bool ownsNative);
        // An owning copy of the response's actor.
        ActorHandle GetActorHandle() const;
        std::vector<Message> GetMessages() const;
        std::string GetErrorMessage() const;
    };

    // Each callback is a type of its own: a request's group tells its callbacks apart by type.
    using ErrorCallback = MlnSdkDelegate<struct ErrorTag, void(ErrorCode code)>;
    // The message as the service sent it, with the id it was given.
    using MessageSentCallback = MlnSdkDelegate<struct MessageSentTag, void(const Message& message)>;
    using MessageFetchedCallback = MlnSdkDelegate<struct MessageFetchedTag, void(const std::vector<Message>& messages)>;
    using MessageDeletedCallback = MlnSdkDelegate<struct MessageDeletedTag, void()>;
    using ActorPermissionsModifiedCallback = MlnSdkDelegate<struct ActorPermissionsModifiedTag, void()>;
    using ActorCreatedCallback = MlnSdkDelegate<struct ActorCreatedTag, void(const ActorHandle& actor)>;
    using ActorDeletedCallback = MlnSdkDelegate<struct ActorDeletedTag, void(const ActorHandle& actor)>;
    using ActorQueriedCallback = MlnSdkDelegate<struct ActorQueriedTag, void(const ActorInfo& info)>;
    // The actor's answer to an asked message.
    using MessageResponseReceivedCallback = MlnSdkDelegate<struct MessageResponseReceivedTag, void(const Message& response)>;
    using MessagesSentCallback = MlnSdkDelegate<struct MessagesSentTag, void(const std::vector<Message>& messages)>;
    using MessageResponsesReceivedCallback = MlnSdkDelegate<struct MessageResponsesReceivedTag, void(const std::vector<Message>& responses)>;
    using MessagesFetchedCallback = MlnSdkDelegate<struct MessagesFetchedTag, void(const std::vector<FetchResponse>& responses)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, void* message);
    using DirectorDelegate1 = void (*)(void* handle, void* messages);
    using DirectorDelegate2 = void (*)(void* handle, void* actor);
    using DirectorDelegate3 = void (*)(void* handle, void* responses);
    using DirectorDelegate4 = void (*)(void* handle, void* reply);
    using DirectorDelegate5 = void (*)(void* handle, void* responses);
    using DirectorDelegate6 = void (*)(void* handle, void* messages);
    using DirectorDelegate7 = void (*)(void* handle);
    using DirectorDelegate8 = void (*)(void* handle, void* info);
    using DirectorDelegate9 = void (*)(void* handle, void* actor);
    using DirectorDelegate10 = void (*)(void* handle, int code);
    using DirectorDelegate11 = void (*)(void* handle);

    // The service named "messaging".
    explicit Messaging(const IdentitySessionBase& session);
    Messaging(const IdentitySessionBase& session, const std::string& serviceName);
    // Adopts a native service and connects its director.
    Messaging(void* nativePtr, bool ownsNative);

    std::string GetServiceName() const;
    // Every request family takes its callbacks optional from the end: a callback an overload does
    // not take is not reported at all. Callbacks given are refused when null.
    // The new actor's handle, its id given by the service.
    void CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
        const ActorCreatedCallback& onCreated, const ErrorCallback& onError);
    void CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata,
        const ActorCreatedCallback& onCreated);
    void CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata);
    // The actor's time to live and the time its messages may be written, in the service's units.
    void CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl,
        std::uint64_t timeToWrite, const ActorCreatedCallback& onCreated, const ErrorCallback& onError);
    void CreateActor(const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl,
        std::uint64_t timeToWrite, const ActorCreatedCallback& onCreated);
    void CreateActor(
        const std::string& actorType, const ActorPermissions& permissions, const std::string& metadata, std::uint64_t ttl, std::uint64_t timeToWrite);
    void DeleteActor(const ActorHandle& actor, const ActorDeletedCallback& onDeleted, const ErrorCallback& onError);
    void DeleteActor(const ActorHandle& actor, const ActorDeletedCallback& onDeleted);
    void DeleteActor(const ActorHandle& actor);
    void QueryActor(const ActorHandle& actor, const ActorQueriedCallback& onQueried, const ErrorCallback& onError);
    void QueryActor(const ActorHandle& actor, const ActorQueriedCallback& onQueried);
    void QueryActor(const ActorHandle& actor);
    // The cursor of the actor's messages from which the permissions hold.
    void ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor,
        const ActorPermissionsModifiedCallback& onModified, const ErrorCallback& onError);
    void ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor,
        const ActorPermissionsModifiedCallback& onModified);
    void ModifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions, const std::string& cursor);
    // The message is copied: the given one may go as soon as the call returns.
    void Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const ErrorCallback& onError);
    void Tell(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent);
    void Tell(const ActorHandle& actor, const Message& message);
    // The sent message first, then the actor's reply (or the error alone).
    void Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const MessageResponseReceivedCallback& onReply,
        const ErrorCallback& onError);
    void Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent, const MessageResponseReceivedCallback& onReply);
    void Ask(const ActorHandle& actor, const Message& message, const MessageSentCallback& onSent);
    void Ask(const ActorHandle& actor, const Message& message);
    // The messages are copied: the given ones may go as soon as the call returns; the sent
    // callback carries the copies with the ids the service gave them.
    void Tell(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
        const ErrorCallback& onError);
    void Tell(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent);
    void Tell(const ActorHandle& actor, const std::vector<Message>& messages);
    void Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
        const MessageResponsesReceivedCallback& onResponses, const ErrorCallback& onError);
    void Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent,
        const MessageResponsesReceivedCallback& onResponses);
    void Ask(const ActorHandle& actor, const std::vector<Message>& messages, const MessagesSentCallback& onSent);
    void Ask(const ActorHandle& actor, const std::vector<Message>& messages);
    void Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
        const MessageFetchedCallback& onFetched, const ErrorCallback& onError);
    void Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount,
        const MessageFetchedCallback& onFetched);
    void Fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, std::uint32_t amount);
    void DeleteMessage(const ActorHandle& actor, const std::string& messageId, const MessageDeletedCallback& onDeleted,
        const ErrorCallback& onError);
    void DeleteMessage(const ActorHandle& actor, const std::string& messageId, const MessageDeletedCallback& onDeleted);
    void DeleteMessage(const ActorHandle& actor, const std::string& messageId);
    // The requests are copied; an empty list is answered with an error.
    void FetchMany(const std::vector<FetchRequest>& requests, const MessagesFetchedCallback& onFetched, const ErrorCallback& onError);
    void FetchMany(const std::vector<FetchRequest>& requests, const MessagesFetchedCallback& onFetched);
    void FetchMany(const std::vector<FetchRequest>& requests);

    // The invoke steps of the answers; those handing an object first raise a failure pending on
    // this thread.
    static void OnMessageSentCallback(const MessageSentCallback& callback, const Message& message);
    static void OnMessageFetchedCallback(const MessageFetchedCallback& callback, const std::vector<Message>& messages);
    static void OnActorDeletedCallback(const ActorDeletedCallback& callback, const ActorHandle& actor);
    static void OnMessagesFetchedCallback(const MessagesFetchedCallback& callback, const std::vector<FetchResponse>& responses);
    static void OnMessageResponseReceivedCallback(const MessageResponseReceivedCallback& callback, const Message& response);
    static void OnMessageResponsesReceivedCallback(const MessageResponsesReceivedCallback& callback, const std::vector<Message>& responses);
    static void OnMessagesSentCallback(const MessagesSentCallback& callback, const std::vector<Message>& messages);
    static void OnActorPermissionsModifiedCallback(const ActorPermissionsModifiedCallback& callback);
    static void OnActorQueriedCallback(const ActorQueriedCallback& callback, const ActorInfo& info);
    static void OnActorCreatedCallback(const ActorCreatedCallback& callback, const ActorHandle& actor);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code);
    static void OnMessageDeletedCallback(const MessageDeletedCallback& callback);

    struct Request;

private:
    void ConnectDirector();
    // A request: its group registered with its callbacks, the disposed check, then `prepare`
    // converts the arguments the request keeps, and `call` hands them to the export with the
    // group's handle. A refused request frees its group. A request without callbacks still keeps
    // what the service reads later (a message it may send again) in a group no answer releases:
    // it goes with the proxy, after the native service.
    template<class Prepare, class Call, class... Callbacks>
    void Send(const Prepare& prepare, const Call& call, const Callbacks&... callbacks);

    static void DirectorOnMessageSentCallback(void* handle, void* message);
    static void DirectorOnMessageFetchedCallback(void* handle, void* messages);
    static void DirectorOnActorDeletedCallback(void* handle, void* actor);
    static void DirectorOnMessagesFetchedCallback(void* handle, void* responses);
    static void DirectorOnMessageResponseReceivedCallback(void* handle, void* reply);
    static void DirectorOnMessageResponsesReceivedCallback(void* handle, void* responses);
    static void DirectorOnMessagesSentCallback(void* handle, void* messages);
    static void DirectorOnActorPermissionsModifiedCallback(void* handle);
    static void DirectorOnActorQueriedCallback(void* handle, void* info);
    static void DirectorOnActorCreatedCallback(void* handle, void* actor);
    static void DirectorOnErrorCallback(void* handle, int code);
    static void DirectorOnMessageDeletedCallback(void* handle);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
    DirectorDelegate3 directorDelegate3 = nullptr;
    DirectorDelegate4 directorDelegate4 = nullptr;
    DirectorDelegate5 directorDelegate5 = nullptr;
    DirectorDelegate6 directorDelegate6 = nullptr;
    DirectorDelegate7 directorDelegate7 = nullptr;
    DirectorDelegate8 directorDelegate8 = nullptr;
    DirectorDelegate9 directorDelegate9 = nullptr;
    DirectorDelegate10 directorDelegate10 = nullptr;
    DirectorDelegate11 directorDelegate11 = nullptr;
};
}
