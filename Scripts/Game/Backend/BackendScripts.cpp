#include "Scripts/Game/Backend/BackendScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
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
DO2RUR_DEFINE(Cobblecart::SignInPayloadOptions, "Cobblecart.dll", "Cobblecart", "SignInPayloadOptions")
DO2RUR_DEFINE(Cobblecart::BackendUserInfo, "Cobblecart.dll", "Cobblecart", "BackendUserInfo")
DO2RUR_DEFINE(Cobblecart::BackendSessionOptions, "Cobblecart.dll", "Cobblecart", "BackendSessionOptions")
DO2RUR_DEFINE(Cobblecart::NameRecord, "Cobblecart.dll", "Cobblecart", "NameRecord")
DO2RUR_DEFINE(Cobblecart::AccountInfo, "Cobblecart.dll", "Cobblecart", "AccountInfo")
DO2RUR_DEFINE(Cobblecart::StatisticValue, "Cobblecart.dll", "Cobblecart", "StatisticValue")
DO2RUR_DEFINE(Cobblecart::SignInInfoPayload, "Cobblecart.dll", "Cobblecart", "SignInInfoPayload")
DO2RUR_DEFINE(Cobblecart::BackendSignInResult, "Cobblecart.dll", "Cobblecart", "BackendSignInResult")
DO2RUR_DEFINE(Cobblecart::BackendTokenSignInResult, "Cobblecart.dll", "Cobblecart", "BackendTokenSignInResult")
DO2RUR_DEFINE(Cobblecart::DeviceSignInRequest, "Cobblecart.dll", "Cobblecart", "DeviceSignInRequest")
DO2RUR_DEFINE(Cobblecart::TokenSignInRequest, "Cobblecart.dll", "Cobblecart", "TokenSignInRequest")
DO2RUR_DEFINE(Cobblecart::IdentifyDeviceRequest, "Cobblecart.dll", "Cobblecart", "IdentifyDeviceRequest")
DO2RUR_DEFINE(Cobblecart::IdentifyDeviceResult, "Cobblecart.dll", "Cobblecart", "IdentifyDeviceResult")
DO2RUR_DEFINE(Cobblecart::BackendDeviceInfo, "Cobblecart.dll", "Cobblecart", "BackendDeviceInfo")
DO2RUR_DEFINE(Cobblecart::BackendDeviceReportRequest, "Cobblecart.dll", "Cobblecart", "BackendDeviceReportRequest")
DO2RUR_DEFINE(Cobblecart::WriteEventResult, "Cobblecart.dll", "Cobblecart", "WriteEventResult")
DO2RUR_DEFINE(Cobblecart::LinkAccountRequest, "Cobblecart.dll", "Cobblecart", "LinkAccountRequest")
DO2RUR_DEFINE(Cobblecart::LinkAccountResult, "Cobblecart.dll", "Cobblecart", "LinkAccountResult")
DO2RUR_DEFINE(Cobblecart::DisplayNameRequest, "Cobblecart.dll", "Cobblecart", "DisplayNameRequest")
DO2RUR_DEFINE(Cobblecart::DisplayNameResult, "Cobblecart.dll", "Cobblecart", "DisplayNameResult")
DO2RUR_DEFINE(Cobblecart::SingleTextRequest, "Cobblecart.dll", "Cobblecart", "SingleTextRequest")
DO2RUR_DEFINE(Cobblecart::SingleTextResult, "Cobblecart.dll", "Cobblecart", "SingleTextResult")
DO2RUR_DEFINE(Cobblecart::StoredItem, "Cobblecart.dll", "Cobblecart", "StoredItem")
DO2RUR_DEFINE(Cobblecart::StoredValuesDownloadRequest, "Cobblecart.dll", "Cobblecart", "StoredValuesDownloadRequest")
DO2RUR_DEFINE(Cobblecart::StoredValuesDownloadResult, "Cobblecart.dll", "Cobblecart", "StoredValuesDownloadResult")
DO2RUR_DEFINE(Cobblecart::StoreValuesRequest, "Cobblecart.dll", "Cobblecart", "StoreValuesRequest")
DO2RUR_DEFINE(Cobblecart::StoreValuesResult, "Cobblecart.dll", "Cobblecart", "StoreValuesResult")
DO2RUR_DEFINE(Cobblecart::ValueChange, "Cobblecart.dll", "Cobblecart", "ValueChange")
DO2RUR_DEFINE(Cobblecart::ApplyValueChangeRequest, "Cobblecart.dll", "Cobblecart", "ApplyValueChangeRequest")
DO2RUR_DEFINE(Cobblecart::FunctionLogLine, "Cobblecart.dll", "Cobblecart", "FunctionLogLine")
DO2RUR_DEFINE(Cobblecart::FunctionError, "Cobblecart.dll", "Cobblecart", "FunctionError")
DO2RUR_DEFINE(Cobblecart::ApplyValueChangeResult, "Cobblecart.dll", "Cobblecart", "ApplyValueChangeResult")
DO2RUR_DEFINE(Cobblecart::StatisticValueRequest, "Cobblecart.dll", "Cobblecart", "StatisticValueRequest")
DO2RUR_DEFINE(Cobblecart::StatisticCountRequest, "Cobblecart.dll", "Cobblecart", "StatisticCountRequest")
DO2RUR_DEFINE(Cobblecart::ReportNamesRequest, "Cobblecart.dll", "Cobblecart", "ReportNamesRequest")
DO2RUR_DEFINE(Cobblecart::NamedValueItem, "Cobblecart.dll", "Cobblecart", "NamedValueItem")
DO2RUR_DEFINE(Cobblecart::NamedValuesRequest, "Cobblecart.dll", "Cobblecart", "NamedValuesRequest")
DO2RUR_DEFINE(Cobblecart::EmptyResult, "Cobblecart.dll", "Cobblecart", "EmptyResult")
DO2RUR_DEFINE(Cobblecart::BackendResponseEnvelope, "Cobblecart.dll", "Cobblecart", "BackendResponseEnvelope")

DO2RUR_DEFINE(Cobblecart::Call001Request, "Cobblecart.dll", "Cobblecart", "Call001Request")
DO2RUR_DEFINE(Cobblecart::Call001Result, "Cobblecart.dll", "Cobblecart", "Call001Result")
DO2RUR_DEFINE(Cobblecart::Call002Request, "Cobblecart.dll", "Cobblecart", "Call002Request")
DO2RUR_DEFINE(Cobblecart::Call002Result, "Cobblecart.dll", "Cobblecart", "Call002Result")
DO2RUR_DEFINE(Cobblecart::Call003Request, "Cobblecart.dll", "Cobblecart", "Call003Request")
DO2RUR_DEFINE(Cobblecart::Call003Result, "Cobblecart.dll", "Cobblecart", "Call003Result")
DO2RUR_DEFINE(Cobblecart::Call004Request, "Cobblecart.dll", "Cobblecart", "Call004Request")
DO2RUR_DEFINE(Cobblecart::Call004Result, "Cobblecart.dll", "Cobblecart", "Call004Result")
DO2RUR_DEFINE(Cobblecart::Call005Request, "Cobblecart.dll", "Cobblecart", "Call005Request")
DO2RUR_DEFINE(Cobblecart::Call005Result, "Cobblecart.dll", "Cobblecart", "Call005Result")
DO2RUR_DEFINE(Cobblecart::Call006Request, "Cobblecart.dll", "Cobblecart", "Call006Request")
DO2RUR_DEFINE(Cobblecart::Call006Result, "Cobblecart.dll", "Cobblecart", "Call006Result")
DO2RUR_DEFINE(Cobblecart::Call007Request, "Cobblecart.dll", "Cobblecart", "Call007Request")
DO2RUR_DEFINE(Cobblecart::Call007Result, "Cobblecart.dll", "Cobblecart", "Call007Result")
DO2RUR_DEFINE(Cobblecart::Call008Request, "Cobblecart.dll", "Cobblecart", "Call008Request")
DO2RUR_DEFINE(Cobblecart::Call008Result, "Cobblecart.dll", "Cobblecart", "Call008Result")
DO2RUR_DEFINE(Cobblecart::Call010Request, "Cobblecart.dll", "Cobblecart", "Call010Request")
DO2RUR_DEFINE(Cobblecart::Call010Result, "Cobblecart.dll", "Cobblecart", "Call010Result")
DO2RUR_DEFINE(Cobblecart::Call011Request, "Cobblecart.dll", "Cobblecart", "Call011Request")
DO2RUR_DEFINE(Cobblecart::Call011Result, "Cobblecart.dll", "Cobblecart", "Call011Result")
DO2RUR_DEFINE(Cobblecart::Call012Request, "Cobblecart.dll", "Cobblecart", "Call012Request")
DO2RUR_DEFINE(Cobblecart::Call012Result, "Cobblecart.dll", "Cobblecart", "Call012Result")
DO2RUR_DEFINE(Cobblecart::FunctionCallRequest, "Cobblecart.dll", "Cobblecart", "FunctionCallRequest")
DO2RUR_DEFINE(Cobblecart::FunctionCallResult, "Cobblecart.dll", "Cobblecart", "FunctionCallResult")
DO2RUR_DEFINE(Cobblecart::Call015Request, "Cobblecart.dll", "Cobblecart", "Call015Request")
DO2RUR_DEFINE(Cobblecart::Call015Result, "Cobblecart.dll", "Cobblecart", "Call015Result")
DO2RUR_DEFINE(Cobblecart::Call016Request, "Cobblecart.dll", "Cobblecart", "Call016Request")
DO2RUR_DEFINE(Cobblecart::Call016Result, "Cobblecart.dll", "Cobblecart", "Call016Result")
DO2RUR_DEFINE(Cobblecart::Call017Request, "Cobblecart.dll", "Cobblecart", "Call017Request")
DO2RUR_DEFINE(Cobblecart::Call017Result, "Cobblecart.dll", "Cobblecart", "Call017Result")
DO2RUR_DEFINE(Cobblecart::Call018Request, "Cobblecart.dll", "Cobblecart", "Call018Request")
DO2RUR_DEFINE(Cobblecart::Call018Result, "Cobblecart.dll", "Cobblecart", "Call018Result")
DO2RUR_DEFINE(Cobblecart::Call019Request, "Cobblecart.dll", "Cobblecart", "Call019Request")
DO2RUR_DEFINE(Cobblecart::Call019Result, "Cobblecart.dll", "Cobblecart", "Call019Result")
DO2RUR_DEFINE(Cobblecart::Call020Request, "Cobblecart.dll", "Cobblecart", "Call020Request")
DO2RUR_DEFINE(Cobblecart::Call020Result, "Cobblecart.dll", "Cobblecart", "Call020Result")
DO2RUR_DEFINE(Cobblecart::Call022Request, "Cobblecart.dll", "Cobblecart", "Call022Request")
DO2RUR_DEFINE(Cobblecart::Call022Result, "Cobblecart.dll", "Cobblecart", "Call022Result")
DO2RUR_DEFINE(Cobblecart::Call023Request, "Cobblecart.dll", "Cobblecart", "Call023Request")
DO2RUR_DEFINE(Cobblecart::Call023Result, "Cobblecart.dll", "Cobblecart", "Call023Result")
DO2RUR_DEFINE(Cobblecart::Call024Request, "Cobblecart.dll", "Cobblecart", "Call024Request")
DO2RUR_DEFINE(Cobblecart::Call024Result, "Cobblecart.dll", "Cobblecart", "Call024Result")
DO2RUR_DEFINE(Cobblecart::Call025Request, "Cobblecart.dll", "Cobblecart", "Call025Request")
DO2RUR_DEFINE(Cobblecart::Call025Result, "Cobblecart.dll", "Cobblecart", "Call025Result")
DO2RUR_DEFINE(Cobblecart::Call026Request, "Cobblecart.dll", "Cobblecart", "Call026Request")
DO2RUR_DEFINE(Cobblecart::Call026Result, "Cobblecart.dll", "Cobblecart", "Call026Result")
DO2RUR_DEFINE(Cobblecart::Call027Request, "Cobblecart.dll", "Cobblecart", "Call027Request")
DO2RUR_DEFINE(Cobblecart::Call027Result, "Cobblecart.dll", "Cobblecart", "Call027Result")
DO2RUR_DEFINE(Cobblecart::Call028Request, "Cobblecart.dll", "Cobblecart", "Call028Request")
DO2RUR_DEFINE(Cobblecart::Call028Result, "Cobblecart.dll", "Cobblecart", "Call028Result")
DO2RUR_DEFINE(Cobblecart::Call030Request, "Cobblecart.dll", "Cobblecart", "Call030Request")
DO2RUR_DEFINE(Cobblecart::Call030Result, "Cobblecart.dll", "Cobblecart", "Call030Result")
DO2RUR_DEFINE(Cobblecart::Call032Request, "Cobblecart.dll", "Cobblecart", "Call032Request")
DO2RUR_DEFINE(Cobblecart::Call032Result, "Cobblecart.dll", "Cobblecart", "Call032Result")
DO2RUR_DEFINE(Cobblecart::Call033Request, "Cobblecart.dll", "Cobblecart", "Call033Request")
DO2RUR_DEFINE(Cobblecart::Call033Result, "Cobblecart.dll", "Cobblecart", "Call033Result")
DO2RUR_DEFINE(Cobblecart::Call034Request, "Cobblecart.dll", "Cobblecart", "Call034Request")
DO2RUR_DEFINE(Cobblecart::Call034Result, "Cobblecart.dll", "Cobblecart", "Call034Result")
DO2RUR_DEFINE(Cobblecart::Call035Request, "Cobblecart.dll", "Cobblecart", "Call035Request")
DO2RUR_DEFINE(Cobblecart::Call035Result, "Cobblecart.dll", "Cobblecart", "Call035Result")
DO2RUR_DEFINE(Cobblecart::Call036Request, "Cobblecart.dll", "Cobblecart", "Call036Request")
DO2RUR_DEFINE(Cobblecart::Call036Result, "Cobblecart.dll", "Cobblecart", "Call036Result")
DO2RUR_DEFINE(Cobblecart::Call037Request, "Cobblecart.dll", "Cobblecart", "Call037Request")
DO2RUR_DEFINE(Cobblecart::Call037Result, "Cobblecart.dll", "Cobblecart", "Call037Result")
DO2RUR_DEFINE(Cobblecart::Call039Request, "Cobblecart.dll", "Cobblecart", "Call039Request")
DO2RUR_DEFINE(Cobblecart::Call039Result, "Cobblecart.dll", "Cobblecart", "Call039Result")
DO2RUR_DEFINE(Cobblecart::Call040Request, "Cobblecart.dll", "Cobblecart", "Call040Request")
DO2RUR_DEFINE(Cobblecart::Call040Result, "Cobblecart.dll", "Cobblecart", "Call040Result")
DO2RUR_DEFINE(Cobblecart::Call041Request, "Cobblecart.dll", "Cobblecart", "Call041Request")
DO2RUR_DEFINE(Cobblecart::Call041Result, "Cobblecart.dll", "Cobblecart", "Call041Result")
DO2RUR_DEFINE(Cobblecart::Call042Request, "Cobblecart.dll", "Cobblecart", "Call042Request")
DO2RUR_DEFINE(Cobblecart::Call042Result, "Cobblecart.dll", "Cobblecart", "Call042Result")
DO2RUR_DEFINE(Cobblecart::Call043Request, "Cobblecart.dll", "Cobblecart", "Call043Request")
DO2RUR_DEFINE(Cobblecart::Call043Result, "Cobblecart.dll", "Cobblecart", "Call043Result")
DO2RUR_DEFINE(Cobblecart::Call044Request, "Cobblecart.dll", "Cobblecart", "Call044Request")
DO2RUR_DEFINE(Cobblecart::Call044Result, "Cobblecart.dll", "Cobblecart", "Call044Result")
DO2RUR_DEFINE(Cobblecart::Call045Request, "Cobblecart.dll", "Cobblecart", "Call045Request")
DO2RUR_DEFINE(Cobblecart::Call045Result, "Cobblecart.dll", "Cobblecart", "Call045Result")
DO2RUR_DEFINE(Cobblecart::Call046Request, "Cobblecart.dll", "Cobblecart", "Call046Request")
DO2RUR_DEFINE(Cobblecart::Call046Result, "Cobblecart.dll", "Cobblecart", "Call046Result")
DO2RUR_DEFINE(Cobblecart::Call047Request, "Cobblecart.dll", "Cobblecart", "Call047Request")
DO2RUR_DEFINE(Cobblecart::Call047Result, "Cobblecart.dll", "Cobblecart", "Call047Result")
DO2RUR_DEFINE(Cobblecart::Call048Request, "Cobblecart.dll", "Cobblecart", "Call048Request")
DO2RUR_DEFINE(Cobblecart::Call048Result, "Cobblecart.dll", "Cobblecart", "Call048Result")
DO2RUR_DEFINE(Cobblecart::Call049Request, "Cobblecart.dll", "Cobblecart", "Call049Request")
DO2RUR_DEFINE(Cobblecart::Call049Result, "Cobblecart.dll", "Cobblecart", "Call049Result")
DO2RUR_DEFINE(Cobblecart::Call050Request, "Cobblecart.dll", "Cobblecart", "Call050Request")
DO2RUR_DEFINE(Cobblecart::Call050Result, "Cobblecart.dll", "Cobblecart", "Call050Result")
DO2RUR_DEFINE(Cobblecart::Call051Request, "Cobblecart.dll", "Cobblecart", "Call051Request")
DO2RUR_DEFINE(Cobblecart::Call051Result, "Cobblecart.dll", "Cobblecart", "Call051Result")
DO2RUR_DEFINE(Cobblecart::Call052Request, "Cobblecart.dll", "Cobblecart", "Call052Request")
DO2RUR_DEFINE(Cobblecart::Call052Result, "Cobblecart.dll", "Cobblecart", "Call052Result")
DO2RUR_DEFINE(Cobblecart::Call053Request, "Cobblecart.dll", "Cobblecart", "Call053Request")
DO2RUR_DEFINE(Cobblecart::Call053Result, "Cobblecart.dll", "Cobblecart", "Call053Result")
DO2RUR_DEFINE(Cobblecart::Call055Request, "Cobblecart.dll", "Cobblecart", "Call055Request")
DO2RUR_DEFINE(Cobblecart::Call055Result, "Cobblecart.dll", "Cobblecart", "Call055Result")
DO2RUR_DEFINE(Cobblecart::Call056Request, "Cobblecart.dll", "Cobblecart", "Call056Request")
DO2RUR_DEFINE(Cobblecart::Call056Result, "Cobblecart.dll", "Cobblecart", "Call056Result")
DO2RUR_DEFINE(Cobblecart::Call057Request, "Cobblecart.dll", "Cobblecart", "Call057Request")
DO2RUR_DEFINE(Cobblecart::Call057Result, "Cobblecart.dll", "Cobblecart", "Call057Result")
DO2RUR_DEFINE(Cobblecart::PlayerStoredValuesRequest, "Cobblecart.dll", "Cobblecart", "PlayerStoredValuesRequest")
DO2RUR_DEFINE(Cobblecart::PlayerStoredValuesResult, "Cobblecart.dll", "Cobblecart", "PlayerStoredValuesResult")
DO2RUR_DEFINE(Cobblecart::Call063Request, "Cobblecart.dll", "Cobblecart", "Call063Request")
DO2RUR_DEFINE(Cobblecart::Call063Result, "Cobblecart.dll", "Cobblecart", "Call063Result")
DO2RUR_DEFINE(Cobblecart::Call064Request, "Cobblecart.dll", "Cobblecart", "Call064Request")
DO2RUR_DEFINE(Cobblecart::Call064Result, "Cobblecart.dll", "Cobblecart", "Call064Result")
DO2RUR_DEFINE(Cobblecart::Call065Request, "Cobblecart.dll", "Cobblecart", "Call065Request")
DO2RUR_DEFINE(Cobblecart::Call065Result, "Cobblecart.dll", "Cobblecart", "Call065Result")
DO2RUR_DEFINE(Cobblecart::Call066Request, "Cobblecart.dll", "Cobblecart", "Call066Request")
DO2RUR_DEFINE(Cobblecart::Call066Result, "Cobblecart.dll", "Cobblecart", "Call066Result")
DO2RUR_DEFINE(Cobblecart::Call068Request, "Cobblecart.dll", "Cobblecart", "Call068Request")
DO2RUR_DEFINE(Cobblecart::Call068Result, "Cobblecart.dll", "Cobblecart", "Call068Result")
DO2RUR_DEFINE(Cobblecart::Call069Request, "Cobblecart.dll", "Cobblecart", "Call069Request")
DO2RUR_DEFINE(Cobblecart::Call069Result, "Cobblecart.dll", "Cobblecart", "Call069Result")
DO2RUR_DEFINE(Cobblecart::Call070Request, "Cobblecart.dll", "Cobblecart", "Call070Request")
DO2RUR_DEFINE(Cobblecart::Call070Result, "Cobblecart.dll", "Cobblecart", "Call070Result")
DO2RUR_DEFINE(Cobblecart::Call071Request, "Cobblecart.dll", "Cobblecart", "Call071Request")
DO2RUR_DEFINE(Cobblecart::Call071Result, "Cobblecart.dll", "Cobblecart", "Call071Result")
DO2RUR_DEFINE(Cobblecart::Call072Request, "Cobblecart.dll", "Cobblecart", "Call072Request")
DO2RUR_DEFINE(Cobblecart::Call072Result, "Cobblecart.dll", "Cobblecart", "Call072Result")
DO2RUR_DEFINE(Cobblecart::Call073Request, "Cobblecart.dll", "Cobblecart", "Call073Request")
DO2RUR_DEFINE(Cobblecart::Call073Result, "Cobblecart.dll", "Cobblecart", "Call073Result")
DO2RUR_DEFINE(Cobblecart::Call074Request, "Cobblecart.dll", "Cobblecart", "Call074Request")
DO2RUR_DEFINE(Cobblecart::Call074Result, "Cobblecart.dll", "Cobblecart", "Call074Result")
DO2RUR_DEFINE(Cobblecart::Call075Request, "Cobblecart.dll", "Cobblecart", "Call075Request")
DO2RUR_DEFINE(Cobblecart::Call077Request, "Cobblecart.dll", "Cobblecart", "Call077Request")
DO2RUR_DEFINE(Cobblecart::Call079Request, "Cobblecart.dll", "Cobblecart", "Call079Request")
DO2RUR_DEFINE(Cobblecart::Call080Request, "Cobblecart.dll", "Cobblecart", "Call080Request")
DO2RUR_DEFINE(Cobblecart::Call081Request, "Cobblecart.dll", "Cobblecart", "Call081Request")
DO2RUR_DEFINE(Cobblecart::Call082Request, "Cobblecart.dll", "Cobblecart", "Call082Request")
DO2RUR_DEFINE(Cobblecart::Call083Request, "Cobblecart.dll", "Cobblecart", "Call083Request")
DO2RUR_DEFINE(Cobblecart::Call084Request, "Cobblecart.dll", "Cobblecart", "Call084Request")
DO2RUR_DEFINE(Cobblecart::Call085Request, "Cobblecart.dll", "Cobblecart", "Call085Request")
DO2RUR_DEFINE(Cobblecart::Call086Request, "Cobblecart.dll", "Cobblecart", "Call086Request")
DO2RUR_DEFINE(Cobblecart::Call087Request, "Cobblecart.dll", "Cobblecart", "Call087Request")
DO2RUR_DEFINE(Cobblecart::Call087Result, "Cobblecart.dll", "Cobblecart", "Call087Result")
DO2RUR_DEFINE(Cobblecart::Call088Request, "Cobblecart.dll", "Cobblecart", "Call088Request")
DO2RUR_DEFINE(Cobblecart::Call088Result, "Cobblecart.dll", "Cobblecart", "Call088Result")
DO2RUR_DEFINE(Cobblecart::Call089Request, "Cobblecart.dll", "Cobblecart", "Call089Request")
DO2RUR_DEFINE(Cobblecart::Call089Result, "Cobblecart.dll", "Cobblecart", "Call089Result")
DO2RUR_DEFINE(Cobblecart::Call090Request, "Cobblecart.dll", "Cobblecart", "Call090Request")
DO2RUR_DEFINE(Cobblecart::Call090Result, "Cobblecart.dll", "Cobblecart", "Call090Result")
DO2RUR_DEFINE(Cobblecart::Call091Request, "Cobblecart.dll", "Cobblecart", "Call091Request")
DO2RUR_DEFINE(Cobblecart::Call091Result, "Cobblecart.dll", "Cobblecart", "Call091Result")
DO2RUR_DEFINE(Cobblecart::Call092Request, "Cobblecart.dll", "Cobblecart", "Call092Request")
DO2RUR_DEFINE(Cobblecart::Call092Result, "Cobblecart.dll", "Cobblecart", "Call092Result")
DO2RUR_DEFINE(Cobblecart::Call093Request, "Cobblecart.dll", "Cobblecart", "Call093Request")
DO2RUR_DEFINE(Cobblecart::Call094Request, "Cobblecart.dll", "Cobblecart", "Call094Request")
DO2RUR_DEFINE(Cobblecart::Call095Request, "Cobblecart.dll", "Cobblecart", "Call095Request")
DO2RUR_DEFINE(Cobblecart::Call095Result, "Cobblecart.dll", "Cobblecart", "Call095Result")
DO2RUR_DEFINE(Cobblecart::Call096Request, "Cobblecart.dll", "Cobblecart", "Call096Request")
DO2RUR_DEFINE(Cobblecart::Call096Result, "Cobblecart.dll", "Cobblecart", "Call096Result")
DO2RUR_DEFINE(Cobblecart::Call097Request, "Cobblecart.dll", "Cobblecart", "Call097Request")
DO2RUR_DEFINE(Cobblecart::Call097Result, "Cobblecart.dll", "Cobblecart", "Call097Result")
DO2RUR_DEFINE(Cobblecart::Call098Request, "Cobblecart.dll", "Cobblecart", "Call098Request")
DO2RUR_DEFINE(Cobblecart::Call098Result, "Cobblecart.dll", "Cobblecart", "Call098Result")
DO2RUR_DEFINE(Cobblecart::Call100Request, "Cobblecart.dll", "Cobblecart", "Call100Request")
DO2RUR_DEFINE(Cobblecart::Call100Result, "Cobblecart.dll", "Cobblecart", "Call100Result")
DO2RUR_DEFINE(Cobblecart::Call101Request, "Cobblecart.dll", "Cobblecart", "Call101Request")
DO2RUR_DEFINE(Cobblecart::Call101Result, "Cobblecart.dll", "Cobblecart", "Call101Result")
DO2RUR_DEFINE(Cobblecart::Call102Request, "Cobblecart.dll", "Cobblecart", "Call102Request")
DO2RUR_DEFINE(Cobblecart::Call102Result, "Cobblecart.dll", "Cobblecart", "Call102Result")
DO2RUR_DEFINE(Cobblecart::Call103Request, "Cobblecart.dll", "Cobblecart", "Call103Request")
DO2RUR_DEFINE(Cobblecart::Call103Result, "Cobblecart.dll", "Cobblecart", "Call103Result")
DO2RUR_DEFINE(Cobblecart::Call104Request, "Cobblecart.dll", "Cobblecart", "Call104Request")
DO2RUR_DEFINE(Cobblecart::Call104Result, "Cobblecart.dll", "Cobblecart", "Call104Result")
DO2RUR_DEFINE(Cobblecart::Call105Request, "Cobblecart.dll", "Cobblecart", "Call105Request")
DO2RUR_DEFINE(Cobblecart::Call105Result, "Cobblecart.dll", "Cobblecart", "Call105Result")
DO2RUR_DEFINE(Cobblecart::Call106Request, "Cobblecart.dll", "Cobblecart", "Call106Request")
DO2RUR_DEFINE(Cobblecart::Call106Result, "Cobblecart.dll", "Cobblecart", "Call106Result")
DO2RUR_DEFINE(Cobblecart::Call107Request, "Cobblecart.dll", "Cobblecart", "Call107Request")
DO2RUR_DEFINE(Cobblecart::Call108Request, "Cobblecart.dll", "Cobblecart", "Call108Request")
DO2RUR_DEFINE(Cobblecart::Call108Result, "Cobblecart.dll", "Cobblecart", "Call108Result")
DO2RUR_DEFINE(Cobblecart::Call109Request, "Cobblecart.dll", "Cobblecart", "Call109Request")
DO2RUR_DEFINE(Cobblecart::Call109Result, "Cobblecart.dll", "Cobblecart", "Call109Result")
DO2RUR_DEFINE(Cobblecart::Call110Request, "Cobblecart.dll", "Cobblecart", "Call110Request")
DO2RUR_DEFINE(Cobblecart::Call110Result, "Cobblecart.dll", "Cobblecart", "Call110Result")
DO2RUR_DEFINE(Cobblecart::Call111Request, "Cobblecart.dll", "Cobblecart", "Call111Request")
DO2RUR_DEFINE(Cobblecart::Call111Result, "Cobblecart.dll", "Cobblecart", "Call111Result")
DO2RUR_DEFINE(Cobblecart::Call112Request, "Cobblecart.dll", "Cobblecart", "Call112Request")
DO2RUR_DEFINE(Cobblecart::Call112Result, "Cobblecart.dll", "Cobblecart", "Call112Result")
DO2RUR_DEFINE(Cobblecart::Call113Request, "Cobblecart.dll", "Cobblecart", "Call113Request")
DO2RUR_DEFINE(Cobblecart::Call113Result, "Cobblecart.dll", "Cobblecart", "Call113Result")
DO2RUR_DEFINE(Cobblecart::Call114Request, "Cobblecart.dll", "Cobblecart", "Call114Request")
DO2RUR_DEFINE(Cobblecart::Call114Result, "Cobblecart.dll", "Cobblecart", "Call114Result")
DO2RUR_DEFINE(Cobblecart::Call115Request, "Cobblecart.dll", "Cobblecart", "Call115Request")
DO2RUR_DEFINE(Cobblecart::Call115Result, "Cobblecart.dll", "Cobblecart", "Call115Result")
DO2RUR_DEFINE(Cobblecart::Call116Request, "Cobblecart.dll", "Cobblecart", "Call116Request")
DO2RUR_DEFINE(Cobblecart::Call116Result, "Cobblecart.dll", "Cobblecart", "Call116Result")
DO2RUR_DEFINE(Cobblecart::Call117Request, "Cobblecart.dll", "Cobblecart", "Call117Request")
DO2RUR_DEFINE(Cobblecart::Call117Result, "Cobblecart.dll", "Cobblecart", "Call117Result")
DO2RUR_DEFINE(Cobblecart::Call118Request, "Cobblecart.dll", "Cobblecart", "Call118Request")
DO2RUR_DEFINE(Cobblecart::Call118Result, "Cobblecart.dll", "Cobblecart", "Call118Result")
DO2RUR_DEFINE(Cobblecart::Call119Request, "Cobblecart.dll", "Cobblecart", "Call119Request")
DO2RUR_DEFINE(Cobblecart::Call120Request, "Cobblecart.dll", "Cobblecart", "Call120Request")
DO2RUR_DEFINE(Cobblecart::Call121Request, "Cobblecart.dll", "Cobblecart", "Call121Request")
DO2RUR_DEFINE(Cobblecart::Call121Result, "Cobblecart.dll", "Cobblecart", "Call121Result")
DO2RUR_DEFINE(Cobblecart::Call122Request, "Cobblecart.dll", "Cobblecart", "Call122Request")
DO2RUR_DEFINE(Cobblecart::Call122Result, "Cobblecart.dll", "Cobblecart", "Call122Result")
DO2RUR_DEFINE(Cobblecart::Call124Request, "Cobblecart.dll", "Cobblecart", "Call124Request")
DO2RUR_DEFINE(Cobblecart::Call124Result, "Cobblecart.dll", "Cobblecart", "Call124Result")
DO2RUR_DEFINE(Cobblecart::Call128Request, "Cobblecart.dll", "Cobblecart", "Call128Request")
DO2RUR_DEFINE(Cobblecart::Call128Result, "Cobblecart.dll", "Cobblecart", "Call128Result")
DO2RUR_DEFINE(Cobblecart::Call129Request, "Cobblecart.dll", "Cobblecart", "Call129Request")
DO2RUR_DEFINE(Cobblecart::Call129Result, "Cobblecart.dll", "Cobblecart", "Call129Result")
DO2RUR_DEFINE(Cobblecart::Call130Request, "Cobblecart.dll", "Cobblecart", "Call130Request")
DO2RUR_DEFINE(Cobblecart::Call130Result, "Cobblecart.dll", "Cobblecart", "Call130Result")
DO2RUR_DEFINE(Cobblecart::Call131Request, "Cobblecart.dll", "Cobblecart", "Call131Request")
DO2RUR_DEFINE(Cobblecart::Call131Result, "Cobblecart.dll", "Cobblecart", "Call131Result")
DO2RUR_DEFINE(Cobblecart::Call132Request, "Cobblecart.dll", "Cobblecart", "Call132Request")
DO2RUR_DEFINE(Cobblecart::Call132Result, "Cobblecart.dll", "Cobblecart", "Call132Result")
DO2RUR_DEFINE(Cobblecart::Call133Request, "Cobblecart.dll", "Cobblecart", "Call133Request")
DO2RUR_DEFINE(Cobblecart::Call134Request, "Cobblecart.dll", "Cobblecart", "Call134Request")
DO2RUR_DEFINE(Cobblecart::StatisticCountResult, "Cobblecart.dll", "Cobblecart", "StatisticCountResult")
DO2RUR_DEFINE(Cobblecart::ReportNamesResult, "Cobblecart.dll", "Cobblecart", "ReportNamesResult")
DO2RUR_DEFINE(Cobblecart::NamedValuesResult, "Cobblecart.dll", "Cobblecart", "NamedValuesResult")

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
    a.Reg<SignInPayloadOptions>().Reg<BackendUserInfo>().Reg<BackendSessionOptions>().Reg<NameRecord>().Reg<AccountInfo>().Reg<StatisticValue>();
    a.Reg<SignInInfoPayload>().Reg<BackendSignInResult>().Reg<BackendTokenSignInResult>().Reg<DeviceSignInRequest>().Reg<TokenSignInRequest>().Reg<IdentifyDeviceRequest>();
    a.Reg<IdentifyDeviceResult>().Reg<BackendDeviceInfo>().Reg<BackendDeviceReportRequest>().Reg<WriteEventResult>().Reg<LinkAccountRequest>().Reg<LinkAccountResult>();
    a.Reg<DisplayNameRequest>().Reg<DisplayNameResult>().Reg<SingleTextRequest>().Reg<SingleTextResult>().Reg<StoredItem>().Reg<StoredValuesDownloadRequest>();
    a.Reg<StoredValuesDownloadResult>().Reg<StoreValuesRequest>().Reg<StoreValuesResult>().Reg<ValueChange>().Reg<ApplyValueChangeRequest>().Reg<FunctionLogLine>();
    a.Reg<FunctionError>().Reg<ApplyValueChangeResult>().Reg<StatisticValueRequest>().Reg<StatisticCountRequest>().Reg<ReportNamesRequest>().Reg<NamedValueItem>();
    a.Reg<NamedValuesRequest>().Reg<EmptyResult>().Reg<BackendResponseEnvelope>();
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
    a.Reg<Call001Request>().Reg<Call001Result>().Reg<Call002Request>().Reg<Call002Result>().Reg<Call003Request>().Reg<Call003Result>().Reg<Call004Request>().Reg<Call004Result>();
    a.Reg<Call005Request>().Reg<Call005Result>().Reg<Call006Request>().Reg<Call006Result>().Reg<Call007Request>().Reg<Call007Result>().Reg<Call008Request>().Reg<Call008Result>();
    a.Reg<Call010Request>().Reg<Call010Result>().Reg<Call011Request>().Reg<Call011Result>().Reg<Call012Request>().Reg<Call012Result>().Reg<FunctionCallRequest>().Reg<FunctionCallResult>();
    a.Reg<Call015Request>().Reg<Call015Result>().Reg<Call016Request>().Reg<Call016Result>().Reg<Call017Request>().Reg<Call017Result>().Reg<Call018Request>().Reg<Call018Result>();
    a.Reg<Call019Request>().Reg<Call019Result>().Reg<Call020Request>().Reg<Call020Result>().Reg<Call022Request>().Reg<Call022Result>().Reg<Call023Request>().Reg<Call023Result>();
    a.Reg<Call024Request>().Reg<Call024Result>().Reg<Call025Request>().Reg<Call025Result>().Reg<Call026Request>().Reg<Call026Result>().Reg<Call027Request>().Reg<Call027Result>();
    a.Reg<Call028Request>().Reg<Call028Result>().Reg<Call030Request>().Reg<Call030Result>().Reg<Call032Request>().Reg<Call032Result>().Reg<Call033Request>().Reg<Call033Result>();
    a.Reg<Call034Request>().Reg<Call034Result>().Reg<Call035Request>().Reg<Call035Result>().Reg<Call036Request>().Reg<Call036Result>().Reg<Call037Request>().Reg<Call037Result>();
    a.Reg<Call039Request>().Reg<Call039Result>().Reg<Call040Request>().Reg<Call040Result>().Reg<Call041Request>().Reg<Call041Result>().Reg<Call042Request>().Reg<Call042Result>();
    a.Reg<Call043Request>().Reg<Call043Result>().Reg<Call044Request>().Reg<Call044Result>().Reg<Call045Request>().Reg<Call045Result>().Reg<Call046Request>().Reg<Call046Result>();
    a.Reg<Call047Request>().Reg<Call047Result>().Reg<Call048Request>().Reg<Call048Result>().Reg<Call049Request>().Reg<Call049Result>().Reg<Call050Request>().Reg<Call050Result>();
    a.Reg<Call051Request>().Reg<Call051Result>().Reg<Call052Request>().Reg<Call052Result>().Reg<Call053Request>().Reg<Call053Result>().Reg<Call055Request>().Reg<Call055Result>();
    a.Reg<Call056Request>().Reg<Call056Result>().Reg<Call057Request>().Reg<Call057Result>().Reg<PlayerStoredValuesRequest>().Reg<PlayerStoredValuesResult>().Reg<Call063Request>().Reg<Call063Result>();
    a.Reg<Call064Request>().Reg<Call064Result>().Reg<Call065Request>().Reg<Call065Result>().Reg<Call066Request>().Reg<Call066Result>().Reg<Call068Request>().Reg<Call068Result>();
    a.Reg<Call069Request>().Reg<Call069Result>().Reg<Call070Request>().Reg<Call070Result>().Reg<Call071Request>().Reg<Call071Result>().Reg<Call072Request>().Reg<Call072Result>();
    a.Reg<Call073Request>().Reg<Call073Result>().Reg<Call074Request>().Reg<Call074Result>().Reg<Call075Request>().Reg<Call077Request>().Reg<Call079Request>().Reg<Call080Request>();
    a.Reg<Call081Request>().Reg<Call082Request>().Reg<Call083Request>().Reg<Call084Request>().Reg<Call085Request>().Reg<Call086Request>().Reg<Call087Request>().Reg<Call087Result>();
    a.Reg<Call088Request>().Reg<Call088Result>().Reg<Call089Request>().Reg<Call089Result>().Reg<Call090Request>().Reg<Call090Result>().Reg<Call091Request>().Reg<Call091Result>();
    a.Reg<Call092Request>().Reg<Call092Result>().Reg<Call093Request>().Reg<Call094Request>().Reg<Call095Request>().Reg<Call095Result>().Reg<Call096Request>().Reg<Call096Result>();
    a.Reg<Call097Request>().Reg<Call097Result>().Reg<Call098Request>().Reg<Call098Result>().Reg<Call100Request>().Reg<Call100Result>().Reg<Call101Request>().Reg<Call101Result>();
    a.Reg<Call102Request>().Reg<Call102Result>().Reg<Call103Request>().Reg<Call103Result>().Reg<Call104Request>().Reg<Call104Result>().Reg<Call105Request>().Reg<Call105Result>();
    a.Reg<Call106Request>().Reg<Call106Result>().Reg<Call107Request>().Reg<Call108Request>().Reg<Call108Result>().Reg<Call109Request>().Reg<Call109Result>().Reg<Call110Request>();
    a.Reg<Call110Result>().Reg<Call111Request>().Reg<Call111Result>().Reg<Call112Request>().Reg<Call112Result>().Reg<Call113Request>().Reg<Call113Result>().Reg<Call114Request>();
    a.Reg<Call114Result>().Reg<Call115Request>().Reg<Call115Result>().Reg<Call116Request>().Reg<Call116Result>().Reg<Call117Request>().Reg<Call117Result>().Reg<Call118Request>();
    a.Reg<Call118Result>().Reg<Call119Request>().Reg<Call120Request>().Reg<Call121Request>().Reg<Call121Result>().Reg<Call122Request>().Reg<Call122Result>().Reg<Call124Request>();
    a.Reg<Call124Result>().Reg<Call128Request>().Reg<Call128Result>().Reg<Call129Request>().Reg<Call129Result>().Reg<Call130Request>().Reg<Call130Result>().Reg<Call131Request>();
    a.Reg<Call131Result>().Reg<Call132Request>().Reg<Call132Result>().Reg<Call133Request>().Reg<Call134Request>().Reg<StatisticCountResult>().Reg<ReportNamesResult>().Reg<NamedValuesResult>();
}
