#include "Scripts/Game/Backend/BackendScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendLog.h"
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
}
