#include "mln/binding/MessagingWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"

using mln::Message;
using mln::Messaging;
using mln::binding::toScriptString;

namespace messaging_wrappers
{
using TextMap = std::map<std::string, std::string>;
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullActor = "mln::Messaging::ActorHandle const & type is null";
const char* const kNullPermissions = "mln::Messaging::ActorPermissions const & type is null";
const char* const kNullInfo = "mln::Messaging::ActorInfo const & type is null";
const char* const kNullRequest = "mln::Messaging::FetchRequest const & type is null";
const char* const kNullResponse = "mln::Messaging::FetchResponse const & type is null";
const char* const kNullRequests = "std::vector< mln::Messaging::FetchRequest > const & type is null";
const char* const kNullResponses = "std::vector< mln::Messaging::FetchResponse > const & type is null";
const char* const kNullMessages = "std::vector< mln::Message > const & type is null";
const char* const kNullSentMessages = "std::vector< mln::Message > & type is null";
const char* const kNullMessage = "mln::Message const & type is null";
const char* const kNullSentMessage = "mln::Message & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

bool given(const void* argument, const char* message)
{
    if (argument == nullptr)
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return argument != nullptr;
}

// Runs an SDK call that refuses its arguments by throwing; the refusal is reported, nothing crosses
// into the script runtime, and the result is the neutral value.
template<typename Call>
auto refused(Call&& call, const char* paramName) -> decltype(call())
{
    try
    {
        return call();
    }
    catch (const mln::Exception& error)
    {
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, error.what(), paramName);
        return decltype(call())();
    }
}

Messaging* service(void* messaging)
{
    return static_cast<Messaging*>(messaging);
}

template<typename Record>
Record& record(void* address)
{
    return *static_cast<Record*>(address);
}

// The completion of a handle calls the service's hook virtually; no handle gives an empty one.
template<typename Callback, typename Hook>
Callback bound(Messaging* self, void* handle, bool present, Hook hook)
{
    if (!present)
        return Callback();
    return mln::binding::adapt<Callback>(self, hook, handle);
}

Messaging::ErrorCallback errorOf(Messaging* self, void* handle, bool present)
{
    return bound<Messaging::ErrorCallback>(self, handle, present, &Messaging::onErrorCallback);
}

void createActor(void* messaging, const char* actorType, void* permissions, const char* metadata, bool lifetimes,
    unsigned long long timeToLive, unsigned long long timeToWrite, void* created, int handles, void* error)
{
    if (!given(actorType, kNullString) || !given(permissions, kNullPermissions) || !given(metadata, kNullString))
        return;
    Messaging* self = service(messaging);
    auto onCreated = bound<Messaging::ActorCallback>(self, created, handles > 0, &Messaging::onActorCreatedCallback);
    auto onError = errorOf(self, error, handles > 1);
    if (lifetimes)
        self->createActor(actorType, record<Messaging::ActorPermissions>(permissions), metadata, timeToLive, timeToWrite, onCreated, onError);
    else
        self->createActor(actorType, record<Messaging::ActorPermissions>(permissions), metadata, onCreated, onError);
}

void deleteActor(void* messaging, void* actor, void* deleted, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->deleteActor(record<Messaging::ActorHandle>(actor),
        bound<Messaging::ActorCallback>(self, deleted, handles > 0, &Messaging::onActorDeletedCallback), errorOf(self, error, handles > 1));
}

void queryActor(void* messaging, void* actor, void* queried, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->queryActor(record<Messaging::ActorHandle>(actor),
        bound<Messaging::ActorInfoCallback>(self, queried, handles > 0, &Messaging::onActorQueriedCallback), errorOf(self, error, handles > 1));
}

void modifyPermissions(void* messaging, void* actor, void* permissions, const char* cursor, void* modified, int handles, void* error)
{
    if (!given(actor, kNullActor) || !given(permissions, kNullPermissions) || !given(cursor, kNullString))
        return;
    Messaging* self = service(messaging);
    self->modifyActorPermissions(record<Messaging::ActorHandle>(actor), record<Messaging::ActorPermissions>(permissions), cursor,
        bound<Messaging::DoneCallback>(self, modified, handles > 0, &Messaging::onActorPermissionsModifiedCallback),
        errorOf(self, error, handles > 1));
}

void tellOne(void* messaging, void* actor, void* message, void* sent, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->tell(record<Messaging::ActorHandle>(actor), static_cast<Message*>(message),
        bound<Messaging::MessageSentCallback>(self, sent, handles > 0, &Messaging::onMessageSentCallback), errorOf(self, error, handles > 1));
}

void tellMany(void* messaging, void* actor, void* messages, void* sent, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->tell(record<Messaging::ActorHandle>(actor), static_cast<std::vector<Message>*>(messages),
        bound<Messaging::MessagesSentCallback>(self, sent, handles > 0, &Messaging::onMessagesSentCallback),
        errorOf(self, error, handles > 1));
}

void askOne(void* messaging, void* actor, void* message, void* sent, void* reply, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->ask(record<Messaging::ActorHandle>(actor), static_cast<Message*>(message),
        bound<Messaging::MessageSentCallback>(self, sent, handles > 0, &Messaging::onMessageSentCallback),
        bound<Messaging::ReplyCallback>(self, reply, handles > 1, &Messaging::onMessageResponseReceivedCallback),
        errorOf(self, error, handles > 2));
}

void askMany(void* messaging, void* actor, void* messages, void* sent, void* replies, int handles, void* error)
{
    if (!given(actor, kNullActor))
        return;
    Messaging* self = service(messaging);
    self->ask(record<Messaging::ActorHandle>(actor), static_cast<std::vector<Message>*>(messages),
        bound<Messaging::MessagesSentCallback>(self, sent, handles > 0, &Messaging::onMessagesSentCallback),
        bound<Messaging::MessagesCallback>(self, replies, handles > 1, &Messaging::onMessageResponsesReceivedCallback),
        errorOf(self, error, handles > 2));
}

void deleteMessage(void* messaging, void* actor, const char* messageId, void* deleted, int handles, void* error)
{
    if (!given(actor, kNullActor) || !given(messageId, kNullString))
        return;
    Messaging* self = service(messaging);
    self->deleteMessage(record<Messaging::ActorHandle>(actor), messageId,
        bound<Messaging::DoneCallback>(self, deleted, handles > 0, &Messaging::onMessageDeletedCallback), errorOf(self, error, handles > 1));
}

void fetch(void* messaging, void* actor, const char* cursor, int direction, unsigned int amount, void* fetched, int handles, void* error)
{
    if (!given(actor, kNullActor) || !given(cursor, kNullString))
        return;
    Messaging* self = service(messaging);
    self->fetch(record<Messaging::ActorHandle>(actor), cursor, static_cast<Messaging::FetchDirection>(direction), amount,
        bound<Messaging::MessagesCallback>(self, fetched, handles > 0, &Messaging::onMessageFetchedCallback),
        errorOf(self, error, handles > 1));
}

void fetchMany(void* messaging, void* requests, void* fetched, int handles, void* error)
{
    if (!given(requests, kNullRequests))
        return;
    Messaging* self = service(messaging);
    self->fetchMany(record<std::vector<Messaging::FetchRequest>>(requests),
        bound<Messaging::FetchManyCallback>(self, fetched, handles > 0, &Messaging::onMessagesFetchedCallback),
        errorOf(self, error, handles > 1));
}

void* newService(void* session, const char* serviceName)
{
    if (!given(session, kNullSession) || !given(serviceName, kNullString))
        return nullptr;
    // The service refuses a holder without a session and an empty name by throwing; the script side
    // gets the refusal, whose text names the argument, as a report instead.
    return refused(
        [&]() -> void* {
            return static_cast<Messaging*>(
                new SwigDirector_Messaging(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session), serviceName));
        },
        nullptr);
}
}

SwigDirector_Messaging::SwigDirector_Messaging(std::shared_ptr<mln::IdentitySessionBase> identity, const std::string& serviceName)
    : mln::Messaging(std::move(identity), serviceName)
{
}

namespace messaging_wrappers
{
void* address(const void* record)
{
    return const_cast<void*>(record);
}
}

void SwigDirector_Messaging::onMessageSentCallback(MessageSentCallback* callback, mln::Message& message)
{
    if (m_Entries.messageSent)
        m_Entries.messageSent(callback, &message);
}

void SwigDirector_Messaging::onMessageFetchedCallback(MessagesCallback* callback, const std::vector<mln::Message>& messages)
{
    if (m_Entries.messageFetched)
        m_Entries.messageFetched(callback, messaging_wrappers::address(&messages));
}

void SwigDirector_Messaging::onActorDeletedCallback(ActorCallback* callback, const ActorHandle& handle)
{
    if (m_Entries.actorDeleted)
        m_Entries.actorDeleted(callback, messaging_wrappers::address(&handle));
}

void SwigDirector_Messaging::onMessagesFetchedCallback(FetchManyCallback* callback, const std::vector<FetchResponse>& responses)
{
    if (m_Entries.messagesFetched)
        m_Entries.messagesFetched(callback, messaging_wrappers::address(&responses));
}

void SwigDirector_Messaging::onMessageResponseReceivedCallback(ReplyCallback* callback, const mln::Message& reply)
{
    if (m_Entries.messageResponseReceived)
        m_Entries.messageResponseReceived(callback, messaging_wrappers::address(&reply));
}

void SwigDirector_Messaging::onMessageResponsesReceivedCallback(MessagesCallback* callback, const std::vector<mln::Message>& replies)
{
    if (m_Entries.messageResponsesReceived)
        m_Entries.messageResponsesReceived(callback, messaging_wrappers::address(&replies));
}

void SwigDirector_Messaging::onMessagesSentCallback(MessagesSentCallback* callback, std::vector<mln::Message>& messages)
{
    if (m_Entries.messagesSent)
        m_Entries.messagesSent(callback, &messages);
}

void SwigDirector_Messaging::onActorPermissionsModifiedCallback(DoneCallback* callback)
{
    if (m_Entries.actorPermissionsModified)
        m_Entries.actorPermissionsModified(callback);
}

void SwigDirector_Messaging::onActorQueriedCallback(ActorInfoCallback* callback, const ActorInfo& info)
{
    if (m_Entries.actorQueried)
        m_Entries.actorQueried(callback, messaging_wrappers::address(&info));
}

void SwigDirector_Messaging::onActorCreatedCallback(ActorCallback* callback, const ActorHandle& handle)
{
    if (m_Entries.actorCreated)
        m_Entries.actorCreated(callback, messaging_wrappers::address(&handle));
}

void SwigDirector_Messaging::onErrorCallback(ErrorCallback* callback, ErrorCode code)
{
    if (m_Entries.error)
        m_Entries.error(callback, static_cast<int>(code));
}

void SwigDirector_Messaging::onMessageDeletedCallback(DoneCallback* callback)
{
    if (m_Entries.messageDeleted)
        m_Entries.messageDeleted(callback);
}

#define MW messaging_wrappers

extern "C"
{
    void* _Mln_new_Messaging_0(void* session, const char* serviceName)
    {
        return MW::newService(session, serviceName);
    }

    void* _Mln_new_Messaging_1(void* session)
    {
        return MW::newService(session, "messaging");
    }

    void _Mln_delete_Messaging(void* messaging)
    {
        delete MW::service(messaging);
    }

    char* _Mln_Messaging_GetServiceName(void* messaging)
    {
        return toScriptString(MW::service(messaging)->getServiceName());
    }

    void _Mln_Messaging_director_connect(void* messaging, MlnMessagingRecordEntry messageSent, MlnMessagingRecordEntry messageFetched,
        MlnMessagingRecordEntry actorDeleted, MlnMessagingRecordEntry messagesFetched, MlnMessagingRecordEntry messageResponseReceived,
        MlnMessagingRecordEntry messageResponsesReceived, MlnMessagingRecordEntry messagesSent, MlnMessagingDoneEntry actorPermissionsModified,
        MlnMessagingRecordEntry actorQueried, MlnMessagingRecordEntry actorCreated, MlnMessagingErrorEntry error,
        MlnMessagingDoneEntry messageDeleted)
    {
        if (auto* director = dynamic_cast<SwigDirector_Messaging*>(MW::service(messaging)))
            director->swig_connect_director({messageSent, messageFetched, actorDeleted, messagesFetched, messageResponseReceived,
                messageResponsesReceived, messagesSent, actorPermissionsModified, actorQueried, actorCreated, error, messageDeleted});
    }

    void _Mln_Messaging_CreateActor_0(void* m, const char* type, void* permissions, const char* metadata, void* created, void* error)
    {
        MW::createActor(m, type, permissions, metadata, false, 0, 0, created, 2, error);
    }

    void _Mln_Messaging_CreateActor_1(void* m, const char* type, void* permissions, const char* metadata, void* created)
    {
        MW::createActor(m, type, permissions, metadata, false, 0, 0, created, 1, nullptr);
    }

    void _Mln_Messaging_CreateActor_2(void* m, const char* type, void* permissions, const char* metadata)
    {
        MW::createActor(m, type, permissions, metadata, false, 0, 0, nullptr, 0, nullptr);
    }

    void _Mln_Messaging_CreateActor_3(void* m, const char* type, void* permissions, const char* metadata, unsigned long long timeToLive,
        unsigned long long timeToWrite, void* created, void* error)
    {
        MW::createActor(m, type, permissions, metadata, true, timeToLive, timeToWrite, created, 2, error);
    }

    void _Mln_Messaging_CreateActor_4(void* m, const char* type, void* permissions, const char* metadata, unsigned long long timeToLive,
        unsigned long long timeToWrite, void* created)
    {
        MW::createActor(m, type, permissions, metadata, true, timeToLive, timeToWrite, created, 1, nullptr);
    }

    void _Mln_Messaging_CreateActor_5(void* m, const char* type, void* permissions, const char* metadata, unsigned long long timeToLive,
        unsigned long long timeToWrite)
    {
        MW::createActor(m, type, permissions, metadata, true, timeToLive, timeToWrite, nullptr, 0, nullptr);
    }

    void _Mln_Messaging_DeleteActor_0(void* m, void* actor, void* deleted, void* error) { MW::deleteActor(m, actor, deleted, 2, error); }
    void _Mln_Messaging_DeleteActor_1(void* m, void* actor, void* deleted) { MW::deleteActor(m, actor, deleted, 1, nullptr); }
    void _Mln_Messaging_DeleteActor_2(void* m, void* actor) { MW::deleteActor(m, actor, nullptr, 0, nullptr); }
    void _Mln_Messaging_QueryActor_0(void* m, void* actor, void* queried, void* error) { MW::queryActor(m, actor, queried, 2, error); }
    void _Mln_Messaging_QueryActor_1(void* m, void* actor, void* queried) { MW::queryActor(m, actor, queried, 1, nullptr); }
    void _Mln_Messaging_QueryActor_2(void* m, void* actor) { MW::queryActor(m, actor, nullptr, 0, nullptr); }

    void _Mln_Messaging_ModifyActorPermissions_0(void* m, void* actor, void* permissions, const char* cursor, void* modified, void* error)
    {
        MW::modifyPermissions(m, actor, permissions, cursor, modified, 2, error);
    }

    void _Mln_Messaging_ModifyActorPermissions_1(void* m, void* actor, void* permissions, const char* cursor, void* modified)
    {
        MW::modifyPermissions(m, actor, permissions, cursor, modified, 1, nullptr);
    }

    void _Mln_Messaging_ModifyActorPermissions_2(void* m, void* actor, void* permissions, const char* cursor)
    {
        MW::modifyPermissions(m, actor, permissions, cursor, nullptr, 0, nullptr);
    }

    void _Mln_Messaging_Tell_0(void* m, void* actor, void* message, void* sent, void* error) { MW::tellOne(m, actor, message, sent, 2, error); }
    void _Mln_Messaging_Tell_1(void* m, void* actor, void* message, void* sent) { MW::tellOne(m, actor, message, sent, 1, nullptr); }
    void _Mln_Messaging_Tell_2(void* m, void* actor, void* message) { MW::tellOne(m, actor, message, nullptr, 0, nullptr); }
    void _Mln_Messaging_Tell_3(void* m, void* actor, void* messages, void* sent, void* error) { MW::tellMany(m, actor, messages, sent, 2, error); }
    void _Mln_Messaging_Tell_4(void* m, void* actor, void* messages, void* sent) { MW::tellMany(m, actor, messages, sent, 1, nullptr); }
    void _Mln_Messaging_Tell_5(void* m, void* actor, void* messages) { MW::tellMany(m, actor, messages, nullptr, 0, nullptr); }

    void _Mln_Messaging_Ask_0(void* m, void* actor, void* message, void* sent, void* reply, void* error)
    {
        MW::askOne(m, actor, message, sent, reply, 3, error);
    }

    void _Mln_Messaging_Ask_1(void* m, void* actor, void* message, void* sent, void* reply) { MW::askOne(m, actor, message, sent, reply, 2, nullptr); }
    void _Mln_Messaging_Ask_2(void* m, void* actor, void* message, void* sent) { MW::askOne(m, actor, message, sent, nullptr, 1, nullptr); }
    void _Mln_Messaging_Ask_3(void* m, void* actor, void* message) { MW::askOne(m, actor, message, nullptr, nullptr, 0, nullptr); }

    void _Mln_Messaging_Ask_4(void* m, void* actor, void* messages, void* sent, void* replies, void* error)
    {
        MW::askMany(m, actor, messages, sent, replies, 3, error);
    }

    void _Mln_Messaging_Ask_5(void* m, void* actor, void* messages, void* sent, void* replies)
    {
        MW::askMany(m, actor, messages, sent, replies, 2, nullptr);
    }

    void _Mln_Messaging_Ask_6(void* m, void* actor, void* messages, void* sent) { MW::askMany(m, actor, messages, sent, nullptr, 1, nullptr); }
    void _Mln_Messaging_Ask_7(void* m, void* actor, void* messages) { MW::askMany(m, actor, messages, nullptr, nullptr, 0, nullptr); }

    void _Mln_Messaging_DeleteMessage_0(void* m, void* actor, const char* id, void* deleted, void* error)
    {
        MW::deleteMessage(m, actor, id, deleted, 2, error);
    }

    void _Mln_Messaging_DeleteMessage_1(void* m, void* actor, const char* id, void* deleted) { MW::deleteMessage(m, actor, id, deleted, 1, nullptr); }
    void _Mln_Messaging_DeleteMessage_2(void* m, void* actor, const char* id) { MW::deleteMessage(m, actor, id, nullptr, 0, nullptr); }

    void _Mln_Messaging_Fetch_0(void* m, void* actor, const char* cursor, int direction, unsigned int amount, void* fetched, void* error)
    {
        MW::fetch(m, actor, cursor, direction, amount, fetched, 2, error);
    }

    void _Mln_Messaging_Fetch_1(void* m, void* actor, const char* cursor, int direction, unsigned int amount, void* fetched)
    {
        MW::fetch(m, actor, cursor, direction, amount, fetched, 1, nullptr);
    }

    void _Mln_Messaging_Fetch_2(void* m, void* actor, const char* cursor, int direction, unsigned int amount)
    {
        MW::fetch(m, actor, cursor, direction, amount, nullptr, 0, nullptr);
    }

    void _Mln_Messaging_FetchMany_0(void* m, void* requests, void* fetched, void* error) { MW::fetchMany(m, requests, fetched, 2, error); }
    void _Mln_Messaging_FetchMany_1(void* m, void* requests, void* fetched) { MW::fetchMany(m, requests, fetched, 1, nullptr); }
    void _Mln_Messaging_FetchMany_2(void* m, void* requests) { MW::fetchMany(m, requests, nullptr, 0, nullptr); }

    void* _Mln_new_Messaging_ActorHandle_0()
    {
        return new Messaging::ActorHandle();
    }

    void* _Mln_new_Messaging_ActorHandle_1(const char* actorType, const char* id)
    {
        if (!MW::given(actorType, MW::kNullString) || !MW::given(id, MW::kNullString))
            return nullptr;
        return new Messaging::ActorHandle(actorType, id);
    }

    void* _Mln_new_Messaging_ActorHandle_2(const char* actorType)
    {
        return MW::given(actorType, MW::kNullString) ? new Messaging::ActorHandle(actorType, "") : nullptr;
    }

    void* _Mln_new_Messaging_ActorHandle_3(void* actor)
    {
        return MW::given(actor, MW::kNullActor) ? new Messaging::ActorHandle(MW::record<Messaging::ActorHandle>(actor)) : nullptr;
    }

    void _Mln_delete_Messaging_ActorHandle(void* actor)
    {
        delete static_cast<Messaging::ActorHandle*>(actor);
    }

    char* _Mln_Messaging_ActorHandle_GetActorType(void* actor)
    {
        return toScriptString(MW::record<Messaging::ActorHandle>(actor).getActorType());
    }

    char* _Mln_Messaging_ActorHandle_GetId(void* actor)
    {
        return toScriptString(MW::record<Messaging::ActorHandle>(actor).getId());
    }

    void _Mln_Messaging_ActorHandle_SetId(void* actor, const char* id)
    {
        if (MW::given(id, MW::kNullString))
            MW::record<Messaging::ActorHandle>(actor).setId(id);
    }

    void* _Mln_new_Messaging_ActorPermissions_0()
    {
        return new Messaging::ActorPermissions();
    }

    void* _Mln_new_Messaging_ActorPermissions_1(void* permissions)
    {
        return MW::given(permissions, MW::kNullPermissions) ? new Messaging::ActorPermissions(MW::record<Messaging::ActorPermissions>(permissions))
                                                            : nullptr;
    }

    void _Mln_delete_Messaging_ActorPermissions(void* permissions)
    {
        delete static_cast<Messaging::ActorPermissions*>(permissions);
    }

    void _Mln_Messaging_ActorPermissions_SetPermission(void* permissions, const char* accountId, int permission)
    {
        if (MW::given(accountId, MW::kNullString))
            MW::refused([&] { MW::record<Messaging::ActorPermissions>(permissions).setPermission(accountId, permission); }, nullptr);
    }

    void _Mln_Messaging_ActorPermissions_RemovePermission(void* permissions, const char* accountId)
    {
        if (MW::given(accountId, MW::kNullString))
            MW::refused([&] { MW::record<Messaging::ActorPermissions>(permissions).removePermission(accountId); }, "accountId");
    }

    void* _Mln_Messaging_ActorPermissions_GetPermissions(void* permissions)
    {
        return MW::address(&MW::record<Messaging::ActorPermissions>(permissions).getPermissions());
    }

    void* _Mln_new_Messaging_ActorInfo_0()
    {
        return new Messaging::ActorInfo();
    }

    void* _Mln_new_Messaging_ActorInfo_1(const char* ownerAccountId, void* relations, void* properties, void* permissions,
        const char* metadata, int messageCount)
    {
        if (!MW::given(ownerAccountId, MW::kNullString) || !MW::given(relations, MW::kNullMap) || !MW::given(properties, MW::kNullMap) ||
            !MW::given(permissions, MW::kNullPermissions) || !MW::given(metadata, MW::kNullString))
            return nullptr;
        return new Messaging::ActorInfo(ownerAccountId, MW::record<MW::TextMap>(relations), MW::record<MW::TextMap>(properties),
            MW::record<Messaging::ActorPermissions>(permissions), metadata, messageCount);
    }

    void* _Mln_new_Messaging_ActorInfo_2(void* info)
    {
        return MW::given(info, MW::kNullInfo) ? new Messaging::ActorInfo(MW::record<Messaging::ActorInfo>(info)) : nullptr;
    }

    void _Mln_delete_Messaging_ActorInfo(void* info)
    {
        delete static_cast<Messaging::ActorInfo*>(info);
    }

    char* _Mln_Messaging_ActorInfo_GetOwnerAccountId(void* info)
    {
        return toScriptString(MW::record<Messaging::ActorInfo>(info).getOwnerAccountId());
    }

    char* _Mln_Messaging_ActorInfo_GetMetadata(void* info)
    {
        return toScriptString(MW::record<Messaging::ActorInfo>(info).getMetadata());
    }

    void* _Mln_Messaging_ActorInfo_GetRelations(void* info)
    {
        return MW::address(&MW::record<Messaging::ActorInfo>(info).getRelations());
    }

    void* _Mln_Messaging_ActorInfo_GetProperties(void* info)
    {
        return MW::address(&MW::record<Messaging::ActorInfo>(info).getProperties());
    }

    void* _Mln_Messaging_ActorInfo_GetPermissions(void* info)
    {
        return MW::address(&MW::record<Messaging::ActorInfo>(info).getPermissions());
    }

    int _Mln_Messaging_ActorInfo_GetMessageCount(void* info)
    {
        return MW::record<Messaging::ActorInfo>(info).getMessageCount();
    }

    void* _Mln_new_Messaging_FetchRequest_0(void* actor, const char* cursor, int direction, unsigned int amount)
    {
        if (!MW::given(actor, MW::kNullActor) || !MW::given(cursor, MW::kNullString))
            return nullptr;
        return new Messaging::FetchRequest(MW::record<Messaging::ActorHandle>(actor), cursor, static_cast<Messaging::FetchDirection>(direction),
            amount);
    }

    void* _Mln_new_Messaging_FetchRequest_1(void* request)
    {
        return MW::given(request, MW::kNullRequest) ? new Messaging::FetchRequest(MW::record<Messaging::FetchRequest>(request)) : nullptr;
    }

    void _Mln_delete_Messaging_FetchRequest(void* request)
    {
        delete static_cast<Messaging::FetchRequest*>(request);
    }

    void* _Mln_Messaging_FetchRequest_GetActorHandle(void* request)
    {
        return MW::address(&MW::record<Messaging::FetchRequest>(request).getActorHandle());
    }

    char* _Mln_Messaging_FetchRequest_GetCursor(void* request)
    {
        return toScriptString(MW::record<Messaging::FetchRequest>(request).getCursor());
    }

    int _Mln_Messaging_FetchRequest_GetDirection(void* request)
    {
        return MW::record<Messaging::FetchRequest>(request).getDirection();
    }

    int _Mln_Messaging_FetchRequest_GetAmount(void* request)
    {
        return static_cast<int>(MW::record<Messaging::FetchRequest>(request).getAmount());
    }

    void* _Mln_new_Messaging_FetchResponse_0(void* actor, void* messages, const char* errorMessage)
    {
        if (!MW::given(actor, MW::kNullActor) || !MW::given(messages, MW::kNullMessages) || !MW::given(errorMessage, MW::kNullString))
            return nullptr;
        return new Messaging::FetchResponse(MW::record<Messaging::ActorHandle>(actor), MW::record<std::vector<Message>>(messages), errorMessage);
    }

    void* _Mln_new_Messaging_FetchResponse_1(void* response)
    {
        return MW::given(response, MW::kNullResponse) ? new Messaging::FetchResponse(MW::record<Messaging::FetchResponse>(response)) : nullptr;
    }

    void _Mln_delete_Messaging_FetchResponse(void* response)
    {
        delete static_cast<Messaging::FetchResponse*>(response);
    }

    void* _Mln_Messaging_FetchResponse_GetActorHandle(void* response)
    {
        return MW::address(&MW::record<Messaging::FetchResponse>(response).getActorHandle());
    }

    void* _Mln_Messaging_FetchResponse_GetMessages(void* response)
    {
        return MW::address(&MW::record<Messaging::FetchResponse>(response).getMessages());
    }

    char* _Mln_Messaging_FetchResponse_GetErrorMessage(void* response)
    {
        return toScriptString(MW::record<Messaging::FetchResponse>(response).getErrorMessage());
    }

    void _Mln_Messaging_OnMessageSentCallback(void* m, void* handle, void* message)
    {
        if (MW::given(message, MW::kNullSentMessage))
            MW::service(m)->onMessageSentCallback(static_cast<Messaging::MessageSentCallback*>(handle), MW::record<Message>(message));
    }

    void _Mln_Messaging_OnMessageSentCallbackSwigExplicitMessaging(void* m, void* handle, void* message)
    {
        if (MW::given(message, MW::kNullSentMessage))
            MW::service(m)->Messaging::onMessageSentCallback(static_cast<Messaging::MessageSentCallback*>(handle), MW::record<Message>(message));
    }

    void _Mln_Messaging_OnMessageFetchedCallback(void* m, void* handle, void* messages)
    {
        if (MW::given(messages, MW::kNullMessages))
            MW::service(m)->onMessageFetchedCallback(static_cast<Messaging::MessagesCallback*>(handle), MW::record<std::vector<Message>>(messages));
    }

    void _Mln_Messaging_OnMessageFetchedCallbackSwigExplicitMessaging(void* m, void* handle, void* messages)
    {
        if (MW::given(messages, MW::kNullMessages))
            MW::service(m)->Messaging::onMessageFetchedCallback(static_cast<Messaging::MessagesCallback*>(handle),
                MW::record<std::vector<Message>>(messages));
    }

    void _Mln_Messaging_OnActorDeletedCallback(void* m, void* handle, void* actor)
    {
        if (MW::given(actor, MW::kNullActor))
            MW::service(m)->onActorDeletedCallback(static_cast<Messaging::ActorCallback*>(handle), MW::record<Messaging::ActorHandle>(actor));
    }

    void _Mln_Messaging_OnActorDeletedCallbackSwigExplicitMessaging(void* m, void* handle, void* actor)
    {
        if (MW::given(actor, MW::kNullActor))
            MW::service(m)->Messaging::onActorDeletedCallback(static_cast<Messaging::ActorCallback*>(handle),
                MW::record<Messaging::ActorHandle>(actor));
    }

    void _Mln_Messaging_OnMessagesFetchedCallback(void* m, void* handle, void* responses)
    {
        if (MW::given(responses, MW::kNullResponses))
            MW::service(m)->onMessagesFetchedCallback(static_cast<Messaging::FetchManyCallback*>(handle),
                MW::record<std::vector<Messaging::FetchResponse>>(responses));
    }

    void _Mln_Messaging_OnMessagesFetchedCallbackSwigExplicitMessaging(void* m, void* handle, void* responses)
    {
        if (MW::given(responses, MW::kNullResponses))
            MW::service(m)->Messaging::onMessagesFetchedCallback(static_cast<Messaging::FetchManyCallback*>(handle),
                MW::record<std::vector<Messaging::FetchResponse>>(responses));
    }

    void _Mln_Messaging_OnMessageResponseReceivedCallback(void* m, void* handle, void* reply)
    {
        if (MW::given(reply, MW::kNullMessage))
            MW::service(m)->onMessageResponseReceivedCallback(static_cast<Messaging::ReplyCallback*>(handle), MW::record<Message>(reply));
    }

    void _Mln_Messaging_OnMessageResponseReceivedCallbackSwigExplicitMessaging(void* m, void* handle, void* reply)
    {
        if (MW::given(reply, MW::kNullMessage))
            MW::service(m)->Messaging::onMessageResponseReceivedCallback(static_cast<Messaging::ReplyCallback*>(handle),
                MW::record<Message>(reply));
    }

    void _Mln_Messaging_OnMessageResponsesReceivedCallback(void* m, void* handle, void* replies)
    {
        if (MW::given(replies, MW::kNullMessages))
            MW::service(m)->onMessageResponsesReceivedCallback(static_cast<Messaging::MessagesCallback*>(handle),
                MW::record<std::vector<Message>>(replies));
    }

    void _Mln_Messaging_OnMessageResponsesReceivedCallbackSwigExplicitMessaging(void* m, void* handle, void* replies)
    {
        if (MW::given(replies, MW::kNullMessages))
            MW::service(m)->Messaging::onMessageResponsesReceivedCallback(static_cast<Messaging::MessagesCallback*>(handle),
                MW::record<std::vector<Message>>(replies));
    }

    void _Mln_Messaging_OnMessagesSentCallback(void* m, void* handle, void* messages)
    {
        if (MW::given(messages, MW::kNullSentMessages))
            MW::service(m)->onMessagesSentCallback(static_cast<Messaging::MessagesSentCallback*>(handle),
                MW::record<std::vector<Message>>(messages));
    }

    void _Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging(void* m, void* handle, void* messages)
    {
        if (MW::given(messages, MW::kNullSentMessages))
            MW::service(m)->Messaging::onMessagesSentCallback(static_cast<Messaging::MessagesSentCallback*>(handle),
                MW::record<std::vector<Message>>(messages));
    }

    void _Mln_Messaging_OnActorPermissionsModifiedCallback(void* m, void* handle)
    {
        MW::service(m)->onActorPermissionsModifiedCallback(static_cast<Messaging::DoneCallback*>(handle));
    }

    void _Mln_Messaging_OnActorPermissionsModifiedCallbackSwigExplicitMessaging(void* m, void* handle)
    {
        MW::service(m)->Messaging::onActorPermissionsModifiedCallback(static_cast<Messaging::DoneCallback*>(handle));
    }

    void _Mln_Messaging_OnActorQueriedCallback(void* m, void* handle, void* info)
    {
        if (MW::given(info, MW::kNullInfo))
            MW::service(m)->onActorQueriedCallback(static_cast<Messaging::ActorInfoCallback*>(handle), MW::record<Messaging::ActorInfo>(info));
    }

    void _Mln_Messaging_OnActorQueriedCallbackSwigExplicitMessaging(void* m, void* handle, void* info)
    {
        if (MW::given(info, MW::kNullInfo))
            MW::service(m)->Messaging::onActorQueriedCallback(static_cast<Messaging::ActorInfoCallback*>(handle),
                MW::record<Messaging::ActorInfo>(info));
    }

    void _Mln_Messaging_OnActorCreatedCallback(void* m, void* handle, void* actor)
    {
        if (MW::given(actor, MW::kNullActor))
            MW::service(m)->onActorCreatedCallback(static_cast<Messaging::ActorCallback*>(handle), MW::record<Messaging::ActorHandle>(actor));
    }

    void _Mln_Messaging_OnActorCreatedCallbackSwigExplicitMessaging(void* m, void* handle, void* actor)
    {
        if (MW::given(actor, MW::kNullActor))
            MW::service(m)->Messaging::onActorCreatedCallback(static_cast<Messaging::ActorCallback*>(handle),
                MW::record<Messaging::ActorHandle>(actor));
    }

    void _Mln_Messaging_OnErrorCallback(void* m, void* handle, int code)
    {
        MW::service(m)->onErrorCallback(static_cast<Messaging::ErrorCallback*>(handle), static_cast<Messaging::ErrorCode>(code));
    }

    void _Mln_Messaging_OnErrorCallbackSwigExplicitMessaging(void* m, void* handle, int code)
    {
        MW::service(m)->Messaging::onErrorCallback(static_cast<Messaging::ErrorCallback*>(handle), static_cast<Messaging::ErrorCode>(code));
    }

    void _Mln_Messaging_OnMessageDeletedCallback(void* m, void* handle)
    {
        MW::service(m)->onMessageDeletedCallback(static_cast<Messaging::DoneCallback*>(handle));
    }

    void _Mln_Messaging_OnMessageDeletedCallbackSwigExplicitMessaging(void* m, void* handle)
    {
        MW::service(m)->Messaging::onMessageDeletedCallback(static_cast<Messaging::DoneCallback*>(handle));
    }
}

#undef MW
