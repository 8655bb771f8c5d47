#include "Scripts/Game/Backend/BackendScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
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

void RegisterBackendClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<JsonSerializationException>().Reg<JsonKeyNotFoundException>().Reg<IJsonValueMapper>().Reg<JsonMemberPair>().Reg<JsonObject>();
    a.Reg<JsonObjectEnumerator>().Reg<JsonArray>().Reg<JsonCodec>().Reg<NullableDefinition>().Reg<TypeMember>().Reg<InstanceFactory>();
    a.Reg<MemberGetter>().Reg<MemberSetter>().Reg<TypeAccess>().Reg<JsonMemberAttribute>().Reg<LazyTypeCache>().Reg<LazyTypeCacheMap>();
    a.Reg<MemberGetterEntry>().Reg<MemberSetterEntry>().Reg<ObjectJsonMapper>().Reg<BackendJsonMapper>().Reg<IJsonSerializerPlugin>();
    a.Reg<SimpleJsonInstance>().Reg<JsonSerializerFacade>().Reg<BackendFileNotFoundException>().Reg<BackendUtil>().Reg<BackendLog>();
    a.Reg<BackendClientSettings>().Reg<BackendRequestBase>().Reg<BackendResultBase>();
}
