#include "Scripts/Game/Backend/BackendScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
#include "Scripts/Game/Backend/Api/BackendDataClasses.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Api/BackendApiEvents.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"
#include "Scripts/Game/Backend/Client/BackendLog.h"
#include "Scripts/Game/Backend/Client/BackendLogCapture.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"

DO2RUR_DEFINE(Cobblecart::JsonSerializationException, "Cobblecart.dll", "Cobblecart", "JsonSerializationException")
DO2RUR_DEFINE(Cobblecart::JsonKeyNotFoundException, "Cobblecart.dll", "Cobblecart", "JsonKeyNotFoundException")
DO2RUR_DEFINE(Cobblecart::IJsonValueMapper, "Cobblecart.dll", "Cobblecart", "IJsonValueMapper")
DO2RUR_DEFINE(Cobblecart::JsonMemberPair, "Cobblecart.dll", "Cobblecart", "JsonMemberPair")
DO2RUR_DEFINE(Cobblecart::JsonObject, "Cobblecart.dll", "Cobblecart", "JsonObject", .implements<System::Collections::IDictionary>())
DO2RUR_DEFINE(Cobblecart::JsonObjectEnumerator, "Cobblecart.dll", "Cobblecart", "JsonObjectEnumerator", .implements<System::Collections::IDictionaryEnumerator>())
DO2RUR_DEFINE(Cobblecart::TextDictionaryDefinition, "Cobblecart.dll", "Cobblecart", "TextDictionary`1")
DO2RUR_DEFINE(Cobblecart::JsonArray, "Cobblecart.dll", "Cobblecart", "JsonArray")
DO2RUR_DEFINE(Cobblecart::JsonCodec, "Cobblecart.dll", "Cobblecart", "JsonCodec")
DO2RUR_DEFINE(Cobblecart::NullableDefinition, "Cobblecart.dll", "Cobblecart", "Nullable`1")
DO2RUR_DEFINE(Cobblecart::TypeMember, "Cobblecart.dll", "Cobblecart", "TypeMember")
DO2RUR_DEFINE(Cobblecart::InstanceFactory, "Cobblecart.dll", "Cobblecart", "InstanceFactory")
DO2RUR_DEFINE(Cobblecart::MemberGetter, "Cobblecart.dll", "Cobblecart", "MemberGetter")
DO2RUR_DEFINE(Cobblecart::MemberSetter, "Cobblecart.dll", "Cobblecart", "MemberSetter")
DO2RUR_DEFINE(Cobblecart::TypeAccess, "Cobblecart.dll", "Cobblecart", "TypeAccess")
DO2RUR_DEFINE(Cobblecart::JsonMemberAttribute, "Cobblecart.dll", "Cobblecart", "JsonMemberAttribute")
DO2RUR_DEFINE(Cobblecart::LazyTypeCache, "Cobblecart.dll", "Cobblecart", "LazyTypeCache")
DO2RUR_DEFINE(Cobblecart::LazyTypeCacheMap, "Cobblecart.dll", "Cobblecart", "LazyTypeCacheMap")
DO2RUR_DEFINE(Cobblecart::MemberGetterEntry, "Cobblecart.dll", "Cobblecart", "MemberGetterEntry")
DO2RUR_DEFINE(Cobblecart::MemberSetterEntry, "Cobblecart.dll", "Cobblecart", "MemberSetterEntry")
DO2RUR_DEFINE(Cobblecart::ObjectJsonMapper, "Cobblecart.dll", "Cobblecart", "ObjectJsonMapper", .implements<Cobblecart::IJsonValueMapper>())
DO2RUR_DEFINE(Cobblecart::BackendJsonMapper, "Cobblecart.dll", "Cobblecart", "BackendJsonMapper")
DO2RUR_DEFINE(Cobblecart::IJsonSerializerPlugin, "Cobblecart.dll", "Cobblecart", "IJsonSerializerPlugin")
DO2RUR_DEFINE(Cobblecart::SimpleJsonInstance, "Cobblecart.dll", "Cobblecart", "SimpleJsonInstance", .implements<Cobblecart::IJsonSerializerPlugin>())
DO2RUR_DEFINE(Cobblecart::JsonSerializerFacade, "Cobblecart.dll", "Cobblecart", "JsonSerializerFacade")
DO2RUR_DEFINE(Cobblecart::BackendFileNotFoundException, "Cobblecart.dll", "Cobblecart", "BackendFileNotFoundException")
DO2RUR_DEFINE(Cobblecart::BackendUtil, "Cobblecart.dll", "Cobblecart", "BackendUtil")
DO2RUR_DEFINE(Cobblecart::BackendLog, "Cobblecart.dll", "Cobblecart", "BackendLog")
DO2RUR_DEFINE(Cobblecart::BackendClientSettings, "Cobblecart.dll", "Cobblecart", "BackendClientSettings")
DO2RUR_DEFINE(Cobblecart::BackendRequestBase, "Cobblecart.dll", "Cobblecart", "BackendRequestBase")
DO2RUR_DEFINE(Cobblecart::BackendResultBase, "Cobblecart.dll", "Cobblecart", "BackendResultBase")
#define COBBLE_BACKEND_CLASS(Name, Base) DO2RUR_DEFINE(Cobblecart::Name, "Cobblecart.dll", "Cobblecart", #Name)
#define COBBLE_BACKEND_CALL_CLASS(Name, Base)
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#include "Scripts/Game/Backend/Api/BackendMessageClassTable.inc"

#define COBBLE_BACKEND_CLASS(Name, Base) DO2RUR_DEFINE(Cobblecart::Name, "Cobblecart.dll", "Cobblecart", #Name)
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#include "Scripts/Game/Backend/Api/BackendDataClassTable.inc"

DO2RUR_DEFINE(Cobblecart::BackendException, "Cobblecart.dll", "Cobblecart", "BackendException")
DO2RUR_DEFINE(Cobblecart::BackendError, "Cobblecart.dll", "Cobblecart", "BackendError")
DO2RUR_DEFINE(Cobblecart::BackendRequestEventArgs, "Cobblecart.dll", "Cobblecart", "BackendRequestEventArgs")
DO2RUR_DEFINE(Cobblecart::BackendCallRecord, "Cobblecart.dll", "Cobblecart", "BackendCallRecord")
DO2RUR_DEFINE(Cobblecart::BackendCallContinuations, "Cobblecart.dll", "Cobblecart", "BackendCallContinuations")
DO2RUR_DEFINE(Cobblecart::IBackendConnection, "Cobblecart.dll", "Cobblecart", "IBackendConnection")
DO2RUR_DEFINE(Cobblecart::BackendHttpTransport, "Cobblecart.dll", "Cobblecart", "BackendHttpTransport")
DO2RUR_DEFINE(Cobblecart::BackendApiEvents, "Cobblecart.dll", "Cobblecart", "BackendApiEvents")
DO2RUR_DEFINE(Cobblecart::SyncedProgressStore, "Cobblecart.dll", "Cobblecart", "SyncedProgressStore")
DO2RUR_DEFINE(Cobblecart::PendingValue, "Cobblecart.dll", "Cobblecart", "PendingValue")
DO2RUR_DEFINE(Cobblecart::PendingChange, "Cobblecart.dll", "Cobblecart", "PendingChange")
DO2RUR_DEFINE(Cobblecart::ChangeResultHandler, "Cobblecart.dll", "Cobblecart", "ChangeResultHandler")
DO2RUR_DEFINE(Cobblecart::BackendLoginManager, "Cobblecart.dll", "Cobblecart", "BackendLoginManager")
DO2RUR_DEFINE(Cobblecart::BackendEventReporter, "Cobblecart.dll", "Cobblecart", "BackendEventReporter")
DO2RUR_DEFINE(Cobblecart::BackendResponseHandling, "Cobblecart.dll", "Cobblecart", "BackendResponseHandling")
DO2RUR_DEFINE(Cobblecart::BackendWwwConnection, "Cobblecart.dll", "Cobblecart", "BackendWwwConnection", .implements<Cobblecart::IBackendConnection>())
DO2RUR_DEFINE(Cobblecart::BackendWebRequestConnection, "Cobblecart.dll", "Cobblecart", "BackendWebRequestConnection", .implements<Cobblecart::IBackendConnection>())
DO2RUR_DEFINE(Cobblecart::BackendThreadedConnection, "Cobblecart.dll", "Cobblecart", "BackendThreadedConnection", .implements<Cobblecart::IBackendConnection>())
DO2RUR_DEFINE(Cobblecart::BackendQueuedStep, "Cobblecart.dll", "Cobblecart", "BackendQueuedStep")
DO2RUR_DEFINE(Cobblecart::BackendClientApi, "Cobblecart.dll", "Cobblecart", "BackendClientApi")
DO2RUR_DEFINE(Cobblecart::BackendDeviceReport, "Cobblecart.dll", "Cobblecart", "BackendDeviceReport")
DO2RUR_DEFINE(Cobblecart::IBackendLogCapture, "Cobblecart.dll", "Cobblecart", "IBackendLogCapture")
DO2RUR_DEFINE(Cobblecart::BackendLogCapture, "Cobblecart.dll", "Cobblecart", "BackendLogCapture", .implements<Cobblecart::IBackendLogCapture>())
DO2RUR_DEFINE(Cobblecart::DefaultBackendLogCapture, "Cobblecart.dll", "Cobblecart", "DefaultBackendLogCapture")

#define COBBLE_BACKEND_MESSAGE(Kind, Number) \
    DO2RUR_DEFINE(Cobblecart::Backend##Kind##Number, "Cobblecart.dll", "Cobblecart", "Backend" #Kind #Number)
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#define COBBLE_BACKEND_EMPTY(Kind, Number) COBBLE_BACKEND_MESSAGE(Kind, Number)
#define COBBLE_BACKEND_ELSEWHERE(Kind, Number) COBBLE_BACKEND_MESSAGE(Kind, Number)
#include "Scripts/Game/Backend/Api/BackendCallMessageTable.inc"

// The client's callback types, each a closed form of the engine's callable.
#define COBBLE_BACKEND_CALLBACK(T, Name)                                                                 \
    template<>                                                                                           \
    void ZIZAV_UNPAREN T::DefineClass(::plat::do2rur::ClassBuilder& builder)                             \
    {                                                                                                    \
        ::plat::do2rur::ClassBuilderT<ZIZAV_UNPAREN T> b(builder, "Cobblecart.dll", "Cobblecart", Name); \
        b.Finish();                                                                                      \
    }
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::BackendResultBase*>), "BackendResultCallback")
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::BackendError*>), "BackendErrorCallback")
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::BackendRequestEventArgs*>), "BackendRequestEventHandler")
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::BackendRequestBase*, Cobblecart::BackendError*>), "BackendRequestFailedHandler")
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<plat::do2rur::Array<std::uint8_t>*>), "BackendBytesCallback")
COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<System::String*, std::int32_t>), "BackendKeyCodeCallback")
// One success callback type per result class and one hub handler type per request class.
#define COBBLE_BACKEND_RESULT_HANDLER(R) COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::R*>), "BackendResultHandler`1[" #R "]")
#define COBBLE_BACKEND_REQUEST_HANDLER(R) COBBLE_BACKEND_CALLBACK((ZizavEngine::Events::ZizavAction<Cobblecart::R*>), "BackendRequestHandler`1[" #R "]")
COBBLE_BACKEND_RESULT_CLASSES(COBBLE_BACKEND_RESULT_HANDLER)
COBBLE_BACKEND_REQUEST_CLASSES(COBBLE_BACKEND_REQUEST_HANDLER)
#undef COBBLE_BACKEND_RESULT_HANDLER
#undef COBBLE_BACKEND_REQUEST_HANDLER
#undef COBBLE_BACKEND_CALLBACK

void RegisterBackendClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<JsonSerializationException>().Reg<JsonKeyNotFoundException>().Reg<IJsonValueMapper>().Reg<JsonMemberPair>().Reg<JsonObject>().Reg<TextDictionaryDefinition>();
    a.Reg<JsonObjectEnumerator>().Reg<JsonArray>().Reg<JsonCodec>().Reg<NullableDefinition>().Reg<TypeMember>().Reg<InstanceFactory>();
    a.Reg<MemberGetter>().Reg<MemberSetter>().Reg<TypeAccess>().Reg<JsonMemberAttribute>().Reg<LazyTypeCache>().Reg<LazyTypeCacheMap>();
    a.Reg<MemberGetterEntry>().Reg<MemberSetterEntry>().Reg<ObjectJsonMapper>().Reg<BackendJsonMapper>().Reg<IJsonSerializerPlugin>();
    a.Reg<SimpleJsonInstance>().Reg<JsonSerializerFacade>().Reg<BackendFileNotFoundException>().Reg<BackendUtil>().Reg<BackendLog>();
    a.Reg<BackendClientSettings>().Reg<BackendRequestBase>().Reg<BackendResultBase>();
    a.Enum<BackendChangeKind>("Cobblecart", "BackendChangeKind", {{"Replace", 0}, {"Difference", 1}, {"Mask", 2}});
#define COBBLE_BACKEND_CLASS(Name, Base) a.Reg<Name>();
#define COBBLE_BACKEND_CALL_CLASS(Name, Base)
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#include "Scripts/Game/Backend/Api/BackendMessageClassTable.inc"
    a.Enum<BackendCredentialMode>("Cobblecart", "BackendCredentialMode", {{"None", 0}, {"SessionToken", 2}});
    a.Reg<BackendResultCallback>().Reg<BackendErrorCallback>().Reg<BackendRequestEventHandler>().Reg<BackendRequestFailedHandler>().Reg<BackendBytesCallback>();
#define COBBLE_BACKEND_HANDLER_REG(R) a.Reg<ZizavEngine::Events::ZizavAction<R*>>();
    COBBLE_BACKEND_RESULT_CLASSES(COBBLE_BACKEND_HANDLER_REG)
    COBBLE_BACKEND_REQUEST_CLASSES(COBBLE_BACKEND_HANDLER_REG)
#undef COBBLE_BACKEND_HANDLER_REG
    a.Reg<BackendApiEvents>().Reg<BackendKeyCodeCallback>().Reg<PendingValue>().Reg<PendingChange>().Reg<ChangeResultHandler>().Reg<BackendEventReporter>().Reg<BackendLoginManager>().Reg<SyncedProgressStore>();
    a.Reg<BackendException>().Reg<BackendError>().Reg<BackendRequestEventArgs>().Reg<BackendCallRecord>().Reg<BackendCallContinuations>().Reg<IBackendConnection>().Reg<BackendHttpTransport>();
    a.Reg<BackendResponseHandling>().Reg<BackendWwwConnection>().Reg<BackendWebRequestConnection>().Reg<BackendThreadedConnection>().Reg<BackendQueuedStep>().Reg<BackendClientApi>().Reg<BackendDeviceReport>();
    a.Reg<IBackendLogCapture>().Reg<BackendLogCapture>().Reg<DefaultBackendLogCapture>();
#define COBBLE_BACKEND_CLASS(Name, Base) a.Reg<Name>();
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#include "Scripts/Game/Backend/Api/BackendDataClassTable.inc"
#define COBBLE_BACKEND_MESSAGE(Kind, Number) a.Reg<Backend##Kind##Number>();
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#define COBBLE_BACKEND_EMPTY(Kind, Number) COBBLE_BACKEND_MESSAGE(Kind, Number)
#define COBBLE_BACKEND_ELSEWHERE(Kind, Number) COBBLE_BACKEND_MESSAGE(Kind, Number)
#include "Scripts/Game/Backend/Api/BackendCallMessageTable.inc"
}
