#pragma once

#include "mln/binding/Containers.h"
#include "mln/messaging/Messaging.h"

// Script entry points of the messaging service's twelve answers, each given the callback handle
// first; records and lists pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnMessagingRecordEntry)(void* handle, void* record);
    typedef void (*MlnMessagingDoneEntry)(void* handle);
    typedef void (*MlnMessagingErrorEntry)(void* handle, int code);
}

// The messaging service whose answers go to the connected script entry points, in the order of
// its twelve hooks; an answer for an entry point not connected is dropped.
class SwigDirector_Messaging : public mln::Messaging, public Swig::Director
{
public:
    SwigDirector_Messaging(std::shared_ptr<mln::IdentitySessionBase> identity, const std::string& serviceName);

    struct Entries
    {
        MlnMessagingRecordEntry messageSent = nullptr;
        MlnMessagingRecordEntry messageFetched = nullptr;
        MlnMessagingRecordEntry actorDeleted = nullptr;
        MlnMessagingRecordEntry messagesFetched = nullptr;
        MlnMessagingRecordEntry messageResponseReceived = nullptr;
        MlnMessagingRecordEntry messageResponsesReceived = nullptr;
        MlnMessagingRecordEntry messagesSent = nullptr;
        MlnMessagingDoneEntry actorPermissionsModified = nullptr;
        MlnMessagingRecordEntry actorQueried = nullptr;
        MlnMessagingRecordEntry actorCreated = nullptr;
        MlnMessagingErrorEntry error = nullptr;
        MlnMessagingDoneEntry messageDeleted = nullptr;
    };
    void swig_connect_director(const Entries& entries) { m_Entries = entries; }

    void onMessageSentCallback(MessageSentCallback* callback, mln::Message& message) override;
    void onMessageFetchedCallback(MessagesCallback* callback, const std::vector<mln::Message>& messages) override;
    void onActorDeletedCallback(ActorCallback* callback, const ActorHandle& handle) override;
    void onMessagesFetchedCallback(FetchManyCallback* callback, const std::vector<FetchResponse>& responses) override;
    void onMessageResponseReceivedCallback(ReplyCallback* callback, const mln::Message& reply) override;
    void onMessageResponsesReceivedCallback(MessagesCallback* callback, const std::vector<mln::Message>& replies) override;
    void onMessagesSentCallback(MessagesSentCallback* callback, std::vector<mln::Message>& messages) override;
    void onActorPermissionsModifiedCallback(DoneCallback* callback) override;
    void onActorQueriedCallback(ActorInfoCallback* callback, const ActorInfo& info) override;
    void onActorCreatedCallback(ActorCallback* callback, const ActorHandle& handle) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code) override;
    void onMessageDeletedCallback(DoneCallback* callback) override;

private:
    Entries m_Entries;
};

extern "C"
{
    void* _Mln_new_Messaging_0(void* session, const char* serviceName);
    void* _Mln_new_Messaging_1(void* session);
    void _Mln_delete_Messaging(void* messaging);
    char* _Mln_Messaging_GetServiceName(void* messaging);
    void _Mln_Messaging_director_connect(void* messaging, MlnMessagingRecordEntry messageSent,
        MlnMessagingRecordEntry messageFetched, MlnMessagingRecordEntry actorDeleted, MlnMessagingRecordEntry messagesFetched,
        MlnMessagingRecordEntry messageResponseReceived, MlnMessagingRecordEntry messageResponsesReceived,
        MlnMessagingRecordEntry messagesSent, MlnMessagingDoneEntry actorPermissionsModified, MlnMessagingRecordEntry actorQueried,
        MlnMessagingRecordEntry actorCreated, MlnMessagingErrorEntry error, MlnMessagingDoneEntry messageDeleted);

    // Each family passes all, fewer or none of its handles, the fullest overload first.
    void _Mln_Messaging_CreateActor_0(void* messaging, const char* actorType, void* permissions, const char* metadata,
        void* created, void* error);
    void _Mln_Messaging_CreateActor_1(void* messaging, const char* actorType, void* permissions, const char* metadata, void* created);
    void _Mln_Messaging_CreateActor_2(void* messaging, const char* actorType, void* permissions, const char* metadata);
    void _Mln_Messaging_CreateActor_3(void* messaging, const char* actorType, void* permissions, const char* metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite, void* created, void* error);
    void _Mln_Messaging_CreateActor_4(void* messaging, const char* actorType, void* permissions, const char* metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite, void* created);
    void _Mln_Messaging_CreateActor_5(void* messaging, const char* actorType, void* permissions, const char* metadata,
        unsigned long long timeToLive, unsigned long long timeToWrite);
    void _Mln_Messaging_DeleteActor_0(void* messaging, void* actor, void* deleted, void* error);
    void _Mln_Messaging_DeleteActor_1(void* messaging, void* actor, void* deleted);
    void _Mln_Messaging_DeleteActor_2(void* messaging, void* actor);
    void _Mln_Messaging_QueryActor_0(void* messaging, void* actor, void* queried, void* error);
    void _Mln_Messaging_QueryActor_1(void* messaging, void* actor, void* queried);
    void _Mln_Messaging_QueryActor_2(void* messaging, void* actor);
    void _Mln_Messaging_ModifyActorPermissions_0(void* messaging, void* actor, void* permissions, const char* cursor,
        void* modified, void* error);
    void _Mln_Messaging_ModifyActorPermissions_1(void* messaging, void* actor, void* permissions, const char* cursor, void* modified);
    void _Mln_Messaging_ModifyActorPermissions_2(void* messaging, void* actor, void* permissions, const char* cursor);
    void _Mln_Messaging_Tell_0(void* messaging, void* actor, void* message, void* sent, void* error);
    void _Mln_Messaging_Tell_1(void* messaging, void* actor, void* message, void* sent);
    void _Mln_Messaging_Tell_2(void* messaging, void* actor, void* message);
    void _Mln_Messaging_Tell_3(void* messaging, void* actor, void* messages, void* sent, void* error);
    void _Mln_Messaging_Tell_4(void* messaging, void* actor, void* messages, void* sent);
    void _Mln_Messaging_Tell_5(void* messaging, void* actor, void* messages);
    void _Mln_Messaging_Ask_0(void* messaging, void* actor, void* message, void* sent, void* reply, void* error);
    void _Mln_Messaging_Ask_1(void* messaging, void* actor, void* message, void* sent, void* reply);
    void _Mln_Messaging_Ask_2(void* messaging, void* actor, void* message, void* sent);
    void _Mln_Messaging_Ask_3(void* messaging, void* actor, void* message);
    void _Mln_Messaging_Ask_4(void* messaging, void* actor, void* messages, void* sent, void* replies, void* error);
    void _Mln_Messaging_Ask_5(void* messaging, void* actor, void* messages, void* sent, void* replies);
    void _Mln_Messaging_Ask_6(void* messaging, void* actor, void* messages, void* sent);
    void _Mln_Messaging_Ask_7(void* messaging, void* actor, void* messages);
    void _Mln_Messaging_DeleteMessage_0(void* messaging, void* actor, const char* messageId, void* deleted, void* error);
    void _Mln_Messaging_DeleteMessage_1(void* messaging, void* actor, const char* messageId, void* deleted);
    void _Mln_Messaging_DeleteMessage_2(void* messaging, void* actor, const char* messageId);
    void _Mln_Messaging_Fetch_0(void* messaging, void* actor, const char* cursor, int direction, unsigned int amount, void* fetched,
        void* error);
    void _Mln_Messaging_Fetch_1(void* messaging, void* actor, const char* cursor, int direction, unsigned int amount, void* fetched);
    void _Mln_Messaging_Fetch_2(void* messaging, void* actor, const char* cursor, int direction, unsigned int amount);
    void _Mln_Messaging_FetchMany_0(void* messaging, void* requests, void* fetched, void* error);
    void _Mln_Messaging_FetchMany_1(void* messaging, void* requests, void* fetched);
    void _Mln_Messaging_FetchMany_2(void* messaging, void* requests);

    void* _Mln_new_Messaging_ActorHandle_0();
    void* _Mln_new_Messaging_ActorHandle_1(const char* actorType, const char* id);
    void* _Mln_new_Messaging_ActorHandle_2(const char* actorType);
    void* _Mln_new_Messaging_ActorHandle_3(void* actor);
    void _Mln_delete_Messaging_ActorHandle(void* actor);
    char* _Mln_Messaging_ActorHandle_GetActorType(void* actor);
    char* _Mln_Messaging_ActorHandle_GetId(void* actor);
    void _Mln_Messaging_ActorHandle_SetId(void* actor, const char* id);
    void* _Mln_new_Messaging_ActorPermissions_0();
    void* _Mln_new_Messaging_ActorPermissions_1(void* permissions);
    void _Mln_delete_Messaging_ActorPermissions(void* permissions);
    void _Mln_Messaging_ActorPermissions_SetPermission(void* permissions, const char* accountId, int permission);
    void _Mln_Messaging_ActorPermissions_RemovePermission(void* permissions, const char* accountId);
    void* _Mln_Messaging_ActorPermissions_GetPermissions(void* permissions);
    void* _Mln_new_Messaging_ActorInfo_0();
    void* _Mln_new_Messaging_ActorInfo_1(const char* ownerAccountId, void* relations, void* properties, void* permissions,
        const char* metadata, int messageCount);
    void* _Mln_new_Messaging_ActorInfo_2(void* info);
    void _Mln_delete_Messaging_ActorInfo(void* info);
    char* _Mln_Messaging_ActorInfo_GetOwnerAccountId(void* info);
    char* _Mln_Messaging_ActorInfo_GetMetadata(void* info);
    void* _Mln_Messaging_ActorInfo_GetRelations(void* info);
    void* _Mln_Messaging_ActorInfo_GetProperties(void* info);
    void* _Mln_Messaging_ActorInfo_GetPermissions(void* info);
    int _Mln_Messaging_ActorInfo_GetMessageCount(void* info);
    void* _Mln_new_Messaging_FetchRequest_0(void* actor, const char* cursor, int direction, unsigned int amount);
    void* _Mln_new_Messaging_FetchRequest_1(void* request);
    void _Mln_delete_Messaging_FetchRequest(void* request);
    void* _Mln_Messaging_FetchRequest_GetActorHandle(void* request);
    char* _Mln_Messaging_FetchRequest_GetCursor(void* request);
    int _Mln_Messaging_FetchRequest_GetDirection(void* request);
    int _Mln_Messaging_FetchRequest_GetAmount(void* request);
    void* _Mln_new_Messaging_FetchResponse_0(void* actor, void* messages, const char* errorMessage);
    void* _Mln_new_Messaging_FetchResponse_1(void* response);
    void _Mln_delete_Messaging_FetchResponse(void* response);
    void* _Mln_Messaging_FetchResponse_GetActorHandle(void* response);
    void* _Mln_Messaging_FetchResponse_GetMessages(void* response);
    char* _Mln_Messaging_FetchResponse_GetErrorMessage(void* response);
}

// The hook exports: each plain one calls the service's hook virtually (a director answers the
// script), each explicit one the service's own hook, which does nothing.
extern "C"
{
    void _Mln_Messaging_OnMessageSentCallback(void* messaging, void* handle, void* message);
    void _Mln_Messaging_OnMessageSentCallbackSwigExplicitMessaging(void* messaging, void* handle, void* message);
    void _Mln_Messaging_OnMessageFetchedCallback(void* messaging, void* handle, void* messages);
    void _Mln_Messaging_OnMessageFetchedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* messages);
    void _Mln_Messaging_OnActorDeletedCallback(void* messaging, void* handle, void* actor);
    void _Mln_Messaging_OnActorDeletedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* actor);
    void _Mln_Messaging_OnMessagesFetchedCallback(void* messaging, void* handle, void* responses);
    void _Mln_Messaging_OnMessagesFetchedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* responses);
    void _Mln_Messaging_OnMessageResponseReceivedCallback(void* messaging, void* handle, void* reply);
    void _Mln_Messaging_OnMessageResponseReceivedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* reply);
    void _Mln_Messaging_OnMessageResponsesReceivedCallback(void* messaging, void* handle, void* replies);
    void _Mln_Messaging_OnMessageResponsesReceivedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* replies);
    void _Mln_Messaging_OnMessagesSentCallback(void* messaging, void* handle, void* messages);
    void _Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging(void* messaging, void* handle, void* messages);
    void _Mln_Messaging_OnActorPermissionsModifiedCallback(void* messaging, void* handle);
    void _Mln_Messaging_OnActorPermissionsModifiedCallbackSwigExplicitMessaging(void* messaging, void* handle);
    void _Mln_Messaging_OnActorQueriedCallback(void* messaging, void* handle, void* info);
    void _Mln_Messaging_OnActorQueriedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* info);
    void _Mln_Messaging_OnActorCreatedCallback(void* messaging, void* handle, void* actor);
    void _Mln_Messaging_OnActorCreatedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* actor);
    void _Mln_Messaging_OnErrorCallback(void* messaging, void* handle, int code);
    void _Mln_Messaging_OnErrorCallbackSwigExplicitMessaging(void* messaging, void* handle, int code);
    void _Mln_Messaging_OnMessageDeletedCallback(void* messaging, void* handle);
    void _Mln_Messaging_OnMessageDeletedCallbackSwigExplicitMessaging(void* messaging, void* handle);
}
