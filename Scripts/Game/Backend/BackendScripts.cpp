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
DO2RUR_DEFINE(Cobblecart::BackendData19, "Cobblecart.dll", "Cobblecart", "BackendData19")
DO2RUR_DEFINE(Cobblecart::BackendData04, "Cobblecart.dll", "Cobblecart", "BackendData04")
DO2RUR_DEFINE(Cobblecart::BackendData05, "Cobblecart.dll", "Cobblecart", "BackendData05")
DO2RUR_DEFINE(Cobblecart::BackendData06, "Cobblecart.dll", "Cobblecart", "BackendData06")
DO2RUR_DEFINE(Cobblecart::BackendData09, "Cobblecart.dll", "Cobblecart", "BackendData09")
DO2RUR_DEFINE(Cobblecart::BackendData02, "Cobblecart.dll", "Cobblecart", "BackendData02")
DO2RUR_DEFINE(Cobblecart::BackendData12, "Cobblecart.dll", "Cobblecart", "BackendData12")
DO2RUR_DEFINE(Cobblecart::BackendResult134, "Cobblecart.dll", "Cobblecart", "BackendResult134")
DO2RUR_DEFINE(Cobblecart::BackendResult091, "Cobblecart.dll", "Cobblecart", "BackendResult091")
DO2RUR_DEFINE(Cobblecart::BackendRequest074, "Cobblecart.dll", "Cobblecart", "BackendRequest074")
DO2RUR_DEFINE(Cobblecart::BackendRequest076, "Cobblecart.dll", "Cobblecart", "BackendRequest076")
DO2RUR_DEFINE(Cobblecart::BackendRequest009, "Cobblecart.dll", "Cobblecart", "BackendRequest009")
DO2RUR_DEFINE(Cobblecart::BackendResult009, "Cobblecart.dll", "Cobblecart", "BackendResult009")
DO2RUR_DEFINE(Cobblecart::BackendData20, "Cobblecart.dll", "Cobblecart", "BackendData20")
DO2RUR_DEFINE(Cobblecart::BackendRequest015, "Cobblecart.dll", "Cobblecart", "BackendRequest015")
DO2RUR_DEFINE(Cobblecart::BackendResult015, "Cobblecart.dll", "Cobblecart", "BackendResult015")
DO2RUR_DEFINE(Cobblecart::BackendRequest064, "Cobblecart.dll", "Cobblecart", "BackendRequest064")
DO2RUR_DEFINE(Cobblecart::BackendResult064, "Cobblecart.dll", "Cobblecart", "BackendResult064")
DO2RUR_DEFINE(Cobblecart::BackendRequest123, "Cobblecart.dll", "Cobblecart", "BackendRequest123")
DO2RUR_DEFINE(Cobblecart::BackendResult123, "Cobblecart.dll", "Cobblecart", "BackendResult123")
DO2RUR_DEFINE(Cobblecart::BackendRequest053, "Cobblecart.dll", "Cobblecart", "BackendRequest053")
DO2RUR_DEFINE(Cobblecart::BackendResult053, "Cobblecart.dll", "Cobblecart", "BackendResult053")
DO2RUR_DEFINE(Cobblecart::BackendData37, "Cobblecart.dll", "Cobblecart", "BackendData37")
DO2RUR_DEFINE(Cobblecart::BackendRequest057, "Cobblecart.dll", "Cobblecart", "BackendRequest057")
DO2RUR_DEFINE(Cobblecart::BackendResult057, "Cobblecart.dll", "Cobblecart", "BackendResult057")
DO2RUR_DEFINE(Cobblecart::BackendRequest122, "Cobblecart.dll", "Cobblecart", "BackendRequest122")
DO2RUR_DEFINE(Cobblecart::BackendResult122, "Cobblecart.dll", "Cobblecart", "BackendResult122")
DO2RUR_DEFINE(Cobblecart::BackendData36, "Cobblecart.dll", "Cobblecart", "BackendData36")
DO2RUR_DEFINE(Cobblecart::BackendRequest016, "Cobblecart.dll", "Cobblecart", "BackendRequest016")
DO2RUR_DEFINE(Cobblecart::BackendData03, "Cobblecart.dll", "Cobblecart", "BackendData03")
DO2RUR_DEFINE(Cobblecart::BackendData44, "Cobblecart.dll", "Cobblecart", "BackendData44")
DO2RUR_DEFINE(Cobblecart::BackendResult016, "Cobblecart.dll", "Cobblecart", "BackendResult016")
DO2RUR_DEFINE(Cobblecart::BackendRequest031, "Cobblecart.dll", "Cobblecart", "BackendRequest031")
DO2RUR_DEFINE(Cobblecart::BackendRequest029, "Cobblecart.dll", "Cobblecart", "BackendRequest029")
DO2RUR_DEFINE(Cobblecart::BackendRequest037, "Cobblecart.dll", "Cobblecart", "BackendRequest037")
DO2RUR_DEFINE(Cobblecart::BackendData07, "Cobblecart.dll", "Cobblecart", "BackendData07")
DO2RUR_DEFINE(Cobblecart::BackendRequest120, "Cobblecart.dll", "Cobblecart", "BackendRequest120")
DO2RUR_DEFINE(Cobblecart::BackendResponseEnvelope, "Cobblecart.dll", "Cobblecart", "BackendResponseEnvelope")

DO2RUR_DEFINE(Cobblecart::BackendData01, "Cobblecart.dll", "Cobblecart", "BackendData01")
DO2RUR_DEFINE(Cobblecart::BackendData08, "Cobblecart.dll", "Cobblecart", "BackendData08")
DO2RUR_DEFINE(Cobblecart::BackendData10, "Cobblecart.dll", "Cobblecart", "BackendData10")
DO2RUR_DEFINE(Cobblecart::BackendData11, "Cobblecart.dll", "Cobblecart", "BackendData11")
DO2RUR_DEFINE(Cobblecart::BackendData13, "Cobblecart.dll", "Cobblecart", "BackendData13")
DO2RUR_DEFINE(Cobblecart::BackendData14, "Cobblecart.dll", "Cobblecart", "BackendData14")
DO2RUR_DEFINE(Cobblecart::BackendData15, "Cobblecart.dll", "Cobblecart", "BackendData15")
DO2RUR_DEFINE(Cobblecart::BackendData16, "Cobblecart.dll", "Cobblecart", "BackendData16")
DO2RUR_DEFINE(Cobblecart::BackendData17, "Cobblecart.dll", "Cobblecart", "BackendData17")
DO2RUR_DEFINE(Cobblecart::BackendData18, "Cobblecart.dll", "Cobblecart", "BackendData18")
DO2RUR_DEFINE(Cobblecart::BackendData21, "Cobblecart.dll", "Cobblecart", "BackendData21")
DO2RUR_DEFINE(Cobblecart::BackendData22, "Cobblecart.dll", "Cobblecart", "BackendData22")
DO2RUR_DEFINE(Cobblecart::BackendData23, "Cobblecart.dll", "Cobblecart", "BackendData23")
DO2RUR_DEFINE(Cobblecart::BackendData24, "Cobblecart.dll", "Cobblecart", "BackendData24")
DO2RUR_DEFINE(Cobblecart::BackendData25, "Cobblecart.dll", "Cobblecart", "BackendData25")
DO2RUR_DEFINE(Cobblecart::BackendData26, "Cobblecart.dll", "Cobblecart", "BackendData26")
DO2RUR_DEFINE(Cobblecart::BackendData27, "Cobblecart.dll", "Cobblecart", "BackendData27")
DO2RUR_DEFINE(Cobblecart::BackendData28, "Cobblecart.dll", "Cobblecart", "BackendData28")
DO2RUR_DEFINE(Cobblecart::BackendData29, "Cobblecart.dll", "Cobblecart", "BackendData29")
DO2RUR_DEFINE(Cobblecart::BackendData30, "Cobblecart.dll", "Cobblecart", "BackendData30")
DO2RUR_DEFINE(Cobblecart::BackendData32, "Cobblecart.dll", "Cobblecart", "BackendData32")
DO2RUR_DEFINE(Cobblecart::BackendData33, "Cobblecart.dll", "Cobblecart", "BackendData33")
DO2RUR_DEFINE(Cobblecart::BackendData34, "Cobblecart.dll", "Cobblecart", "BackendData34")
DO2RUR_DEFINE(Cobblecart::BackendData35, "Cobblecart.dll", "Cobblecart", "BackendData35")
DO2RUR_DEFINE(Cobblecart::BackendData38, "Cobblecart.dll", "Cobblecart", "BackendData38")
DO2RUR_DEFINE(Cobblecart::BackendData39, "Cobblecart.dll", "Cobblecart", "BackendData39")
DO2RUR_DEFINE(Cobblecart::BackendData40, "Cobblecart.dll", "Cobblecart", "BackendData40")
DO2RUR_DEFINE(Cobblecart::BackendData41, "Cobblecart.dll", "Cobblecart", "BackendData41")
DO2RUR_DEFINE(Cobblecart::BackendData42, "Cobblecart.dll", "Cobblecart", "BackendData42")
DO2RUR_DEFINE(Cobblecart::BackendData43, "Cobblecart.dll", "Cobblecart", "BackendData43")
DO2RUR_DEFINE(Cobblecart::BackendData45, "Cobblecart.dll", "Cobblecart", "BackendData45")
DO2RUR_DEFINE(Cobblecart::BackendData46, "Cobblecart.dll", "Cobblecart", "BackendData46")
DO2RUR_DEFINE(Cobblecart::BackendData47, "Cobblecart.dll", "Cobblecart", "BackendData47")
DO2RUR_DEFINE(Cobblecart::BackendData48, "Cobblecart.dll", "Cobblecart", "BackendData48")
DO2RUR_DEFINE(Cobblecart::BackendData49, "Cobblecart.dll", "Cobblecart", "BackendData49")
DO2RUR_DEFINE(Cobblecart::BackendData50, "Cobblecart.dll", "Cobblecart", "BackendData50")
DO2RUR_DEFINE(Cobblecart::BackendData51, "Cobblecart.dll", "Cobblecart", "BackendData51")
DO2RUR_DEFINE(Cobblecart::BackendData52, "Cobblecart.dll", "Cobblecart", "BackendData52")
DO2RUR_DEFINE(Cobblecart::BackendData53, "Cobblecart.dll", "Cobblecart", "BackendData53")
DO2RUR_DEFINE(Cobblecart::BackendData54, "Cobblecart.dll", "Cobblecart", "BackendData54")
DO2RUR_DEFINE(Cobblecart::BackendData55, "Cobblecart.dll", "Cobblecart", "BackendData55")
DO2RUR_DEFINE(Cobblecart::BackendData56, "Cobblecart.dll", "Cobblecart", "BackendData56")
DO2RUR_DEFINE(Cobblecart::BackendData57, "Cobblecart.dll", "Cobblecart", "BackendData57")
DO2RUR_DEFINE(Cobblecart::BackendData58, "Cobblecart.dll", "Cobblecart", "BackendData58")
DO2RUR_DEFINE(Cobblecart::BackendData59, "Cobblecart.dll", "Cobblecart", "BackendData59")
DO2RUR_DEFINE(Cobblecart::BackendData60, "Cobblecart.dll", "Cobblecart", "BackendData60")
DO2RUR_DEFINE(Cobblecart::BackendData61, "Cobblecart.dll", "Cobblecart", "BackendData61")
DO2RUR_DEFINE(Cobblecart::BackendData62, "Cobblecart.dll", "Cobblecart", "BackendData62")
DO2RUR_DEFINE(Cobblecart::BackendData63, "Cobblecart.dll", "Cobblecart", "BackendData63")
DO2RUR_DEFINE(Cobblecart::BackendData64, "Cobblecart.dll", "Cobblecart", "BackendData64")
DO2RUR_DEFINE(Cobblecart::BackendData65, "Cobblecart.dll", "Cobblecart", "BackendData65")
DO2RUR_DEFINE(Cobblecart::BackendData66, "Cobblecart.dll", "Cobblecart", "BackendData66")
DO2RUR_DEFINE(Cobblecart::BackendData67, "Cobblecart.dll", "Cobblecart", "BackendData67")
DO2RUR_DEFINE(Cobblecart::BackendData68, "Cobblecart.dll", "Cobblecart", "BackendData68")
DO2RUR_DEFINE(Cobblecart::BackendData31, "Cobblecart.dll", "Cobblecart", "BackendData31")
DO2RUR_DEFINE(Cobblecart::BackendResult131, "Cobblecart.dll", "Cobblecart", "BackendResult131")
DO2RUR_DEFINE(Cobblecart::BackendResult132, "Cobblecart.dll", "Cobblecart", "BackendResult132")
DO2RUR_DEFINE(Cobblecart::BackendResult133, "Cobblecart.dll", "Cobblecart", "BackendResult133")
DO2RUR_DEFINE(Cobblecart::BackendRequest061, "Cobblecart.dll", "Cobblecart", "BackendRequest061")
DO2RUR_DEFINE(Cobblecart::BackendRequest001, "Cobblecart.dll", "Cobblecart", "BackendRequest001")
DO2RUR_DEFINE(Cobblecart::BackendResult001, "Cobblecart.dll", "Cobblecart", "BackendResult001")
DO2RUR_DEFINE(Cobblecart::BackendRequest002, "Cobblecart.dll", "Cobblecart", "BackendRequest002")
DO2RUR_DEFINE(Cobblecart::BackendResult002, "Cobblecart.dll", "Cobblecart", "BackendResult002")
DO2RUR_DEFINE(Cobblecart::BackendRequest003, "Cobblecart.dll", "Cobblecart", "BackendRequest003")
DO2RUR_DEFINE(Cobblecart::BackendResult003, "Cobblecart.dll", "Cobblecart", "BackendResult003")
DO2RUR_DEFINE(Cobblecart::BackendRequest004, "Cobblecart.dll", "Cobblecart", "BackendRequest004")
DO2RUR_DEFINE(Cobblecart::BackendResult004, "Cobblecart.dll", "Cobblecart", "BackendResult004")
DO2RUR_DEFINE(Cobblecart::BackendRequest005, "Cobblecart.dll", "Cobblecart", "BackendRequest005")
DO2RUR_DEFINE(Cobblecart::BackendResult005, "Cobblecart.dll", "Cobblecart", "BackendResult005")
DO2RUR_DEFINE(Cobblecart::BackendRequest006, "Cobblecart.dll", "Cobblecart", "BackendRequest006")
DO2RUR_DEFINE(Cobblecart::BackendResult006, "Cobblecart.dll", "Cobblecart", "BackendResult006")
DO2RUR_DEFINE(Cobblecart::BackendRequest007, "Cobblecart.dll", "Cobblecart", "BackendRequest007")
DO2RUR_DEFINE(Cobblecart::BackendResult135, "Cobblecart.dll", "Cobblecart", "BackendResult135")
DO2RUR_DEFINE(Cobblecart::BackendRequest008, "Cobblecart.dll", "Cobblecart", "BackendRequest008")
DO2RUR_DEFINE(Cobblecart::BackendResult008, "Cobblecart.dll", "Cobblecart", "BackendResult008")
DO2RUR_DEFINE(Cobblecart::BackendRequest010, "Cobblecart.dll", "Cobblecart", "BackendRequest010")
DO2RUR_DEFINE(Cobblecart::BackendResult010, "Cobblecart.dll", "Cobblecart", "BackendResult010")
DO2RUR_DEFINE(Cobblecart::BackendRequest011, "Cobblecart.dll", "Cobblecart", "BackendRequest011")
DO2RUR_DEFINE(Cobblecart::BackendResult011, "Cobblecart.dll", "Cobblecart", "BackendResult011")
DO2RUR_DEFINE(Cobblecart::BackendRequest012, "Cobblecart.dll", "Cobblecart", "BackendRequest012")
DO2RUR_DEFINE(Cobblecart::BackendResult012, "Cobblecart.dll", "Cobblecart", "BackendResult012")
DO2RUR_DEFINE(Cobblecart::BackendRequest013, "Cobblecart.dll", "Cobblecart", "BackendRequest013")
DO2RUR_DEFINE(Cobblecart::BackendResult013, "Cobblecart.dll", "Cobblecart", "BackendResult013")
DO2RUR_DEFINE(Cobblecart::BackendRequest018, "Cobblecart.dll", "Cobblecart", "BackendRequest018")
DO2RUR_DEFINE(Cobblecart::BackendResult018, "Cobblecart.dll", "Cobblecart", "BackendResult018")
DO2RUR_DEFINE(Cobblecart::BackendRequest072, "Cobblecart.dll", "Cobblecart", "BackendRequest072")
DO2RUR_DEFINE(Cobblecart::BackendResult072, "Cobblecart.dll", "Cobblecart", "BackendResult072")
DO2RUR_DEFINE(Cobblecart::BackendRequest019, "Cobblecart.dll", "Cobblecart", "BackendRequest019")
DO2RUR_DEFINE(Cobblecart::BackendResult019, "Cobblecart.dll", "Cobblecart", "BackendResult019")
DO2RUR_DEFINE(Cobblecart::BackendRequest020, "Cobblecart.dll", "Cobblecart", "BackendRequest020")
DO2RUR_DEFINE(Cobblecart::BackendResult020, "Cobblecart.dll", "Cobblecart", "BackendResult020")
DO2RUR_DEFINE(Cobblecart::BackendRequest021, "Cobblecart.dll", "Cobblecart", "BackendRequest021")
DO2RUR_DEFINE(Cobblecart::BackendResult021, "Cobblecart.dll", "Cobblecart", "BackendResult021")
DO2RUR_DEFINE(Cobblecart::BackendRequest022, "Cobblecart.dll", "Cobblecart", "BackendRequest022")
DO2RUR_DEFINE(Cobblecart::BackendResult022, "Cobblecart.dll", "Cobblecart", "BackendResult022")
DO2RUR_DEFINE(Cobblecart::BackendRequest023, "Cobblecart.dll", "Cobblecart", "BackendRequest023")
DO2RUR_DEFINE(Cobblecart::BackendResult023, "Cobblecart.dll", "Cobblecart", "BackendResult023")
DO2RUR_DEFINE(Cobblecart::BackendRequest024, "Cobblecart.dll", "Cobblecart", "BackendRequest024")
DO2RUR_DEFINE(Cobblecart::BackendResult024, "Cobblecart.dll", "Cobblecart", "BackendResult024")
DO2RUR_DEFINE(Cobblecart::BackendRequest014, "Cobblecart.dll", "Cobblecart", "BackendRequest014")
DO2RUR_DEFINE(Cobblecart::BackendResult014, "Cobblecart.dll", "Cobblecart", "BackendResult014")
DO2RUR_DEFINE(Cobblecart::BackendRequest026, "Cobblecart.dll", "Cobblecart", "BackendRequest026")
DO2RUR_DEFINE(Cobblecart::BackendResult031, "Cobblecart.dll", "Cobblecart", "BackendResult031")
DO2RUR_DEFINE(Cobblecart::BackendRequest025, "Cobblecart.dll", "Cobblecart", "BackendRequest025")
DO2RUR_DEFINE(Cobblecart::BackendResult025, "Cobblecart.dll", "Cobblecart", "BackendResult025")
DO2RUR_DEFINE(Cobblecart::BackendRequest027, "Cobblecart.dll", "Cobblecart", "BackendRequest027")
DO2RUR_DEFINE(Cobblecart::BackendResult027, "Cobblecart.dll", "Cobblecart", "BackendResult027")
DO2RUR_DEFINE(Cobblecart::BackendRequest017, "Cobblecart.dll", "Cobblecart", "BackendRequest017")
DO2RUR_DEFINE(Cobblecart::BackendResult017, "Cobblecart.dll", "Cobblecart", "BackendResult017")
DO2RUR_DEFINE(Cobblecart::BackendRequest028, "Cobblecart.dll", "Cobblecart", "BackendRequest028")
DO2RUR_DEFINE(Cobblecart::BackendResult028, "Cobblecart.dll", "Cobblecart", "BackendResult028")
DO2RUR_DEFINE(Cobblecart::BackendRequest030, "Cobblecart.dll", "Cobblecart", "BackendRequest030")
DO2RUR_DEFINE(Cobblecart::BackendResult030, "Cobblecart.dll", "Cobblecart", "BackendResult030")
DO2RUR_DEFINE(Cobblecart::BackendRequest032, "Cobblecart.dll", "Cobblecart", "BackendRequest032")
DO2RUR_DEFINE(Cobblecart::BackendResult032, "Cobblecart.dll", "Cobblecart", "BackendResult032")
DO2RUR_DEFINE(Cobblecart::BackendRequest033, "Cobblecart.dll", "Cobblecart", "BackendRequest033")
DO2RUR_DEFINE(Cobblecart::BackendResult033, "Cobblecart.dll", "Cobblecart", "BackendResult033")
DO2RUR_DEFINE(Cobblecart::BackendRequest034, "Cobblecart.dll", "Cobblecart", "BackendRequest034")
DO2RUR_DEFINE(Cobblecart::BackendResult034, "Cobblecart.dll", "Cobblecart", "BackendResult034")
DO2RUR_DEFINE(Cobblecart::BackendRequest035, "Cobblecart.dll", "Cobblecart", "BackendRequest035")
DO2RUR_DEFINE(Cobblecart::BackendResult035, "Cobblecart.dll", "Cobblecart", "BackendResult035")
DO2RUR_DEFINE(Cobblecart::BackendRequest036, "Cobblecart.dll", "Cobblecart", "BackendRequest036")
DO2RUR_DEFINE(Cobblecart::BackendResult036, "Cobblecart.dll", "Cobblecart", "BackendResult036")
DO2RUR_DEFINE(Cobblecart::BackendRequest038, "Cobblecart.dll", "Cobblecart", "BackendRequest038")
DO2RUR_DEFINE(Cobblecart::BackendResult038, "Cobblecart.dll", "Cobblecart", "BackendResult038")
DO2RUR_DEFINE(Cobblecart::BackendRequest039, "Cobblecart.dll", "Cobblecart", "BackendRequest039")
DO2RUR_DEFINE(Cobblecart::BackendResult039, "Cobblecart.dll", "Cobblecart", "BackendResult039")
DO2RUR_DEFINE(Cobblecart::BackendRequest040, "Cobblecart.dll", "Cobblecart", "BackendRequest040")
DO2RUR_DEFINE(Cobblecart::BackendResult040, "Cobblecart.dll", "Cobblecart", "BackendResult040")
DO2RUR_DEFINE(Cobblecart::BackendRequest041, "Cobblecart.dll", "Cobblecart", "BackendRequest041")
DO2RUR_DEFINE(Cobblecart::BackendResult041, "Cobblecart.dll", "Cobblecart", "BackendResult041")
DO2RUR_DEFINE(Cobblecart::BackendRequest042, "Cobblecart.dll", "Cobblecart", "BackendRequest042")
DO2RUR_DEFINE(Cobblecart::BackendResult042, "Cobblecart.dll", "Cobblecart", "BackendResult042")
DO2RUR_DEFINE(Cobblecart::BackendRequest043, "Cobblecart.dll", "Cobblecart", "BackendRequest043")
DO2RUR_DEFINE(Cobblecart::BackendResult043, "Cobblecart.dll", "Cobblecart", "BackendResult043")
DO2RUR_DEFINE(Cobblecart::BackendRequest044, "Cobblecart.dll", "Cobblecart", "BackendRequest044")
DO2RUR_DEFINE(Cobblecart::BackendResult044, "Cobblecart.dll", "Cobblecart", "BackendResult044")
DO2RUR_DEFINE(Cobblecart::BackendRequest045, "Cobblecart.dll", "Cobblecart", "BackendRequest045")
DO2RUR_DEFINE(Cobblecart::BackendResult045, "Cobblecart.dll", "Cobblecart", "BackendResult045")
DO2RUR_DEFINE(Cobblecart::BackendRequest046, "Cobblecart.dll", "Cobblecart", "BackendRequest046")
DO2RUR_DEFINE(Cobblecart::BackendResult046, "Cobblecart.dll", "Cobblecart", "BackendResult046")
DO2RUR_DEFINE(Cobblecart::BackendRequest047, "Cobblecart.dll", "Cobblecart", "BackendRequest047")
DO2RUR_DEFINE(Cobblecart::BackendResult047, "Cobblecart.dll", "Cobblecart", "BackendResult047")
DO2RUR_DEFINE(Cobblecart::BackendRequest048, "Cobblecart.dll", "Cobblecart", "BackendRequest048")
DO2RUR_DEFINE(Cobblecart::BackendResult048, "Cobblecart.dll", "Cobblecart", "BackendResult048")
DO2RUR_DEFINE(Cobblecart::BackendRequest049, "Cobblecart.dll", "Cobblecart", "BackendRequest049")
DO2RUR_DEFINE(Cobblecart::BackendResult049, "Cobblecart.dll", "Cobblecart", "BackendResult049")
DO2RUR_DEFINE(Cobblecart::BackendRequest050, "Cobblecart.dll", "Cobblecart", "BackendRequest050")
DO2RUR_DEFINE(Cobblecart::BackendResult050, "Cobblecart.dll", "Cobblecart", "BackendResult050")
DO2RUR_DEFINE(Cobblecart::BackendRequest051, "Cobblecart.dll", "Cobblecart", "BackendRequest051")
DO2RUR_DEFINE(Cobblecart::BackendResult051, "Cobblecart.dll", "Cobblecart", "BackendResult051")
DO2RUR_DEFINE(Cobblecart::BackendRequest052, "Cobblecart.dll", "Cobblecart", "BackendRequest052")
DO2RUR_DEFINE(Cobblecart::BackendResult052, "Cobblecart.dll", "Cobblecart", "BackendResult052")
DO2RUR_DEFINE(Cobblecart::BackendRequest054, "Cobblecart.dll", "Cobblecart", "BackendRequest054")
DO2RUR_DEFINE(Cobblecart::BackendResult054, "Cobblecart.dll", "Cobblecart", "BackendResult054")
DO2RUR_DEFINE(Cobblecart::BackendRequest055, "Cobblecart.dll", "Cobblecart", "BackendRequest055")
DO2RUR_DEFINE(Cobblecart::BackendResult055, "Cobblecart.dll", "Cobblecart", "BackendResult055")
DO2RUR_DEFINE(Cobblecart::BackendRequest056, "Cobblecart.dll", "Cobblecart", "BackendRequest056")
DO2RUR_DEFINE(Cobblecart::BackendResult056, "Cobblecart.dll", "Cobblecart", "BackendResult056")
DO2RUR_DEFINE(Cobblecart::BackendRequest058, "Cobblecart.dll", "Cobblecart", "BackendRequest058")
DO2RUR_DEFINE(Cobblecart::BackendResult058, "Cobblecart.dll", "Cobblecart", "BackendResult058")
DO2RUR_DEFINE(Cobblecart::BackendRequest059, "Cobblecart.dll", "Cobblecart", "BackendRequest059")
DO2RUR_DEFINE(Cobblecart::BackendResult059, "Cobblecart.dll", "Cobblecart", "BackendResult059")
DO2RUR_DEFINE(Cobblecart::BackendRequest060, "Cobblecart.dll", "Cobblecart", "BackendRequest060")
DO2RUR_DEFINE(Cobblecart::BackendResult060, "Cobblecart.dll", "Cobblecart", "BackendResult060")
DO2RUR_DEFINE(Cobblecart::BackendRequest062, "Cobblecart.dll", "Cobblecart", "BackendRequest062")
DO2RUR_DEFINE(Cobblecart::BackendResult062, "Cobblecart.dll", "Cobblecart", "BackendResult062")
DO2RUR_DEFINE(Cobblecart::BackendRequest063, "Cobblecart.dll", "Cobblecart", "BackendRequest063")
DO2RUR_DEFINE(Cobblecart::BackendResult063, "Cobblecart.dll", "Cobblecart", "BackendResult063")
DO2RUR_DEFINE(Cobblecart::BackendRequest065, "Cobblecart.dll", "Cobblecart", "BackendRequest065")
DO2RUR_DEFINE(Cobblecart::BackendResult065, "Cobblecart.dll", "Cobblecart", "BackendResult065")
DO2RUR_DEFINE(Cobblecart::BackendRequest066, "Cobblecart.dll", "Cobblecart", "BackendRequest066")
DO2RUR_DEFINE(Cobblecart::BackendResult066, "Cobblecart.dll", "Cobblecart", "BackendResult066")
DO2RUR_DEFINE(Cobblecart::BackendRequest067, "Cobblecart.dll", "Cobblecart", "BackendRequest067")
DO2RUR_DEFINE(Cobblecart::BackendResult067, "Cobblecart.dll", "Cobblecart", "BackendResult067")
DO2RUR_DEFINE(Cobblecart::BackendRequest068, "Cobblecart.dll", "Cobblecart", "BackendRequest068")
DO2RUR_DEFINE(Cobblecart::BackendResult068, "Cobblecart.dll", "Cobblecart", "BackendResult068")
DO2RUR_DEFINE(Cobblecart::BackendRequest069, "Cobblecart.dll", "Cobblecart", "BackendRequest069")
DO2RUR_DEFINE(Cobblecart::BackendResult069, "Cobblecart.dll", "Cobblecart", "BackendResult069")
DO2RUR_DEFINE(Cobblecart::BackendRequest070, "Cobblecart.dll", "Cobblecart", "BackendRequest070")
DO2RUR_DEFINE(Cobblecart::BackendResult070, "Cobblecart.dll", "Cobblecart", "BackendResult070")
DO2RUR_DEFINE(Cobblecart::BackendRequest071, "Cobblecart.dll", "Cobblecart", "BackendRequest071")
DO2RUR_DEFINE(Cobblecart::BackendResult071, "Cobblecart.dll", "Cobblecart", "BackendResult071")
DO2RUR_DEFINE(Cobblecart::BackendRequest073, "Cobblecart.dll", "Cobblecart", "BackendRequest073")
DO2RUR_DEFINE(Cobblecart::BackendRequest075, "Cobblecart.dll", "Cobblecart", "BackendRequest075")
DO2RUR_DEFINE(Cobblecart::BackendRequest077, "Cobblecart.dll", "Cobblecart", "BackendRequest077")
DO2RUR_DEFINE(Cobblecart::BackendRequest078, "Cobblecart.dll", "Cobblecart", "BackendRequest078")
DO2RUR_DEFINE(Cobblecart::BackendRequest079, "Cobblecart.dll", "Cobblecart", "BackendRequest079")
DO2RUR_DEFINE(Cobblecart::BackendRequest080, "Cobblecart.dll", "Cobblecart", "BackendRequest080")
DO2RUR_DEFINE(Cobblecart::BackendRequest081, "Cobblecart.dll", "Cobblecart", "BackendRequest081")
DO2RUR_DEFINE(Cobblecart::BackendRequest082, "Cobblecart.dll", "Cobblecart", "BackendRequest082")
DO2RUR_DEFINE(Cobblecart::BackendRequest083, "Cobblecart.dll", "Cobblecart", "BackendRequest083")
DO2RUR_DEFINE(Cobblecart::BackendRequest084, "Cobblecart.dll", "Cobblecart", "BackendRequest084")
DO2RUR_DEFINE(Cobblecart::BackendRequest085, "Cobblecart.dll", "Cobblecart", "BackendRequest085")
DO2RUR_DEFINE(Cobblecart::BackendResult085, "Cobblecart.dll", "Cobblecart", "BackendResult085")
DO2RUR_DEFINE(Cobblecart::BackendRequest086, "Cobblecart.dll", "Cobblecart", "BackendRequest086")
DO2RUR_DEFINE(Cobblecart::BackendResult086, "Cobblecart.dll", "Cobblecart", "BackendResult086")
DO2RUR_DEFINE(Cobblecart::BackendRequest087, "Cobblecart.dll", "Cobblecart", "BackendRequest087")
DO2RUR_DEFINE(Cobblecart::BackendResult087, "Cobblecart.dll", "Cobblecart", "BackendResult087")
DO2RUR_DEFINE(Cobblecart::BackendRequest088, "Cobblecart.dll", "Cobblecart", "BackendRequest088")
DO2RUR_DEFINE(Cobblecart::BackendResult088, "Cobblecart.dll", "Cobblecart", "BackendResult088")
DO2RUR_DEFINE(Cobblecart::BackendRequest089, "Cobblecart.dll", "Cobblecart", "BackendRequest089")
DO2RUR_DEFINE(Cobblecart::BackendResult089, "Cobblecart.dll", "Cobblecart", "BackendResult089")
DO2RUR_DEFINE(Cobblecart::BackendRequest090, "Cobblecart.dll", "Cobblecart", "BackendRequest090")
DO2RUR_DEFINE(Cobblecart::BackendResult090, "Cobblecart.dll", "Cobblecart", "BackendResult090")
DO2RUR_DEFINE(Cobblecart::BackendRequest091, "Cobblecart.dll", "Cobblecart", "BackendRequest091")
DO2RUR_DEFINE(Cobblecart::BackendRequest092, "Cobblecart.dll", "Cobblecart", "BackendRequest092")
DO2RUR_DEFINE(Cobblecart::BackendRequest093, "Cobblecart.dll", "Cobblecart", "BackendRequest093")
DO2RUR_DEFINE(Cobblecart::BackendResult093, "Cobblecart.dll", "Cobblecart", "BackendResult093")
DO2RUR_DEFINE(Cobblecart::BackendRequest094, "Cobblecart.dll", "Cobblecart", "BackendRequest094")
DO2RUR_DEFINE(Cobblecart::BackendResult094, "Cobblecart.dll", "Cobblecart", "BackendResult094")
DO2RUR_DEFINE(Cobblecart::BackendRequest095, "Cobblecart.dll", "Cobblecart", "BackendRequest095")
DO2RUR_DEFINE(Cobblecart::BackendResult095, "Cobblecart.dll", "Cobblecart", "BackendResult095")
DO2RUR_DEFINE(Cobblecart::BackendRequest096, "Cobblecart.dll", "Cobblecart", "BackendRequest096")
DO2RUR_DEFINE(Cobblecart::BackendResult096, "Cobblecart.dll", "Cobblecart", "BackendResult096")
DO2RUR_DEFINE(Cobblecart::BackendRequest097, "Cobblecart.dll", "Cobblecart", "BackendRequest097")
DO2RUR_DEFINE(Cobblecart::BackendResult097, "Cobblecart.dll", "Cobblecart", "BackendResult097")
DO2RUR_DEFINE(Cobblecart::BackendRequest098, "Cobblecart.dll", "Cobblecart", "BackendRequest098")
DO2RUR_DEFINE(Cobblecart::BackendResult098, "Cobblecart.dll", "Cobblecart", "BackendResult098")
DO2RUR_DEFINE(Cobblecart::BackendRequest099, "Cobblecart.dll", "Cobblecart", "BackendRequest099")
DO2RUR_DEFINE(Cobblecart::BackendResult099, "Cobblecart.dll", "Cobblecart", "BackendResult099")
DO2RUR_DEFINE(Cobblecart::BackendRequest100, "Cobblecart.dll", "Cobblecart", "BackendRequest100")
DO2RUR_DEFINE(Cobblecart::BackendResult100, "Cobblecart.dll", "Cobblecart", "BackendResult100")
DO2RUR_DEFINE(Cobblecart::BackendRequest101, "Cobblecart.dll", "Cobblecart", "BackendRequest101")
DO2RUR_DEFINE(Cobblecart::BackendResult101, "Cobblecart.dll", "Cobblecart", "BackendResult101")
DO2RUR_DEFINE(Cobblecart::BackendRequest102, "Cobblecart.dll", "Cobblecart", "BackendRequest102")
DO2RUR_DEFINE(Cobblecart::BackendResult102, "Cobblecart.dll", "Cobblecart", "BackendResult102")
DO2RUR_DEFINE(Cobblecart::BackendRequest103, "Cobblecart.dll", "Cobblecart", "BackendRequest103")
DO2RUR_DEFINE(Cobblecart::BackendResult103, "Cobblecart.dll", "Cobblecart", "BackendResult103")
DO2RUR_DEFINE(Cobblecart::BackendRequest104, "Cobblecart.dll", "Cobblecart", "BackendRequest104")
DO2RUR_DEFINE(Cobblecart::BackendRequest105, "Cobblecart.dll", "Cobblecart", "BackendRequest105")
DO2RUR_DEFINE(Cobblecart::BackendResult105, "Cobblecart.dll", "Cobblecart", "BackendResult105")
DO2RUR_DEFINE(Cobblecart::BackendRequest106, "Cobblecart.dll", "Cobblecart", "BackendRequest106")
DO2RUR_DEFINE(Cobblecart::BackendResult106, "Cobblecart.dll", "Cobblecart", "BackendResult106")
DO2RUR_DEFINE(Cobblecart::BackendRequest107, "Cobblecart.dll", "Cobblecart", "BackendRequest107")
DO2RUR_DEFINE(Cobblecart::BackendResult107, "Cobblecart.dll", "Cobblecart", "BackendResult107")
DO2RUR_DEFINE(Cobblecart::BackendRequest108, "Cobblecart.dll", "Cobblecart", "BackendRequest108")
DO2RUR_DEFINE(Cobblecart::BackendResult108, "Cobblecart.dll", "Cobblecart", "BackendResult108")
DO2RUR_DEFINE(Cobblecart::BackendRequest109, "Cobblecart.dll", "Cobblecart", "BackendRequest109")
DO2RUR_DEFINE(Cobblecart::BackendResult109, "Cobblecart.dll", "Cobblecart", "BackendResult109")
DO2RUR_DEFINE(Cobblecart::BackendRequest110, "Cobblecart.dll", "Cobblecart", "BackendRequest110")
DO2RUR_DEFINE(Cobblecart::BackendResult110, "Cobblecart.dll", "Cobblecart", "BackendResult110")
DO2RUR_DEFINE(Cobblecart::BackendRequest111, "Cobblecart.dll", "Cobblecart", "BackendRequest111")
DO2RUR_DEFINE(Cobblecart::BackendResult111, "Cobblecart.dll", "Cobblecart", "BackendResult111")
DO2RUR_DEFINE(Cobblecart::BackendRequest112, "Cobblecart.dll", "Cobblecart", "BackendRequest112")
DO2RUR_DEFINE(Cobblecart::BackendResult112, "Cobblecart.dll", "Cobblecart", "BackendResult112")
DO2RUR_DEFINE(Cobblecart::BackendRequest113, "Cobblecart.dll", "Cobblecart", "BackendRequest113")
DO2RUR_DEFINE(Cobblecart::BackendResult113, "Cobblecart.dll", "Cobblecart", "BackendResult113")
DO2RUR_DEFINE(Cobblecart::BackendRequest114, "Cobblecart.dll", "Cobblecart", "BackendRequest114")
DO2RUR_DEFINE(Cobblecart::BackendResult114, "Cobblecart.dll", "Cobblecart", "BackendResult114")
DO2RUR_DEFINE(Cobblecart::BackendRequest115, "Cobblecart.dll", "Cobblecart", "BackendRequest115")
DO2RUR_DEFINE(Cobblecart::BackendResult116, "Cobblecart.dll", "Cobblecart", "BackendResult116")
DO2RUR_DEFINE(Cobblecart::BackendRequest116, "Cobblecart.dll", "Cobblecart", "BackendRequest116")
DO2RUR_DEFINE(Cobblecart::BackendRequest117, "Cobblecart.dll", "Cobblecart", "BackendRequest117")
DO2RUR_DEFINE(Cobblecart::BackendRequest118, "Cobblecart.dll", "Cobblecart", "BackendRequest118")
DO2RUR_DEFINE(Cobblecart::BackendResult118, "Cobblecart.dll", "Cobblecart", "BackendResult118")
DO2RUR_DEFINE(Cobblecart::BackendRequest119, "Cobblecart.dll", "Cobblecart", "BackendRequest119")
DO2RUR_DEFINE(Cobblecart::BackendResult119, "Cobblecart.dll", "Cobblecart", "BackendResult119")
DO2RUR_DEFINE(Cobblecart::BackendRequest121, "Cobblecart.dll", "Cobblecart", "BackendRequest121")
DO2RUR_DEFINE(Cobblecart::BackendResult121, "Cobblecart.dll", "Cobblecart", "BackendResult121")
DO2RUR_DEFINE(Cobblecart::BackendRequest124, "Cobblecart.dll", "Cobblecart", "BackendRequest124")
DO2RUR_DEFINE(Cobblecart::BackendResult124, "Cobblecart.dll", "Cobblecart", "BackendResult124")
DO2RUR_DEFINE(Cobblecart::BackendRequest125, "Cobblecart.dll", "Cobblecart", "BackendRequest125")
DO2RUR_DEFINE(Cobblecart::BackendResult125, "Cobblecart.dll", "Cobblecart", "BackendResult125")
DO2RUR_DEFINE(Cobblecart::BackendRequest126, "Cobblecart.dll", "Cobblecart", "BackendRequest126")
DO2RUR_DEFINE(Cobblecart::BackendResult126, "Cobblecart.dll", "Cobblecart", "BackendResult126")
DO2RUR_DEFINE(Cobblecart::BackendRequest127, "Cobblecart.dll", "Cobblecart", "BackendRequest127")
DO2RUR_DEFINE(Cobblecart::BackendResult127, "Cobblecart.dll", "Cobblecart", "BackendResult127")
DO2RUR_DEFINE(Cobblecart::BackendRequest128, "Cobblecart.dll", "Cobblecart", "BackendRequest128")
DO2RUR_DEFINE(Cobblecart::BackendResult129, "Cobblecart.dll", "Cobblecart", "BackendResult129")
DO2RUR_DEFINE(Cobblecart::BackendRequest129, "Cobblecart.dll", "Cobblecart", "BackendRequest129")
DO2RUR_DEFINE(Cobblecart::BackendRequest130, "Cobblecart.dll", "Cobblecart", "BackendRequest130")
DO2RUR_DEFINE(Cobblecart::BackendResult029, "Cobblecart.dll", "Cobblecart", "BackendResult029")
DO2RUR_DEFINE(Cobblecart::BackendResult037, "Cobblecart.dll", "Cobblecart", "BackendResult037")
DO2RUR_DEFINE(Cobblecart::BackendResult120, "Cobblecart.dll", "Cobblecart", "BackendResult120")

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
    a.Reg<BackendData19>().Reg<BackendData04>().Reg<BackendData05>().Reg<BackendData06>().Reg<BackendData09>().Reg<BackendData02>();
    a.Reg<BackendData12>().Reg<BackendResult134>().Reg<BackendResult091>().Reg<BackendRequest074>().Reg<BackendRequest076>().Reg<BackendRequest009>();
    a.Reg<BackendResult009>().Reg<BackendData20>().Reg<BackendRequest015>().Reg<BackendResult015>().Reg<BackendRequest064>().Reg<BackendResult064>();
    a.Reg<BackendRequest123>().Reg<BackendResult123>().Reg<BackendRequest053>().Reg<BackendResult053>().Reg<BackendData37>().Reg<BackendRequest057>();
    a.Reg<BackendResult057>().Reg<BackendRequest122>().Reg<BackendResult122>().Reg<BackendData36>().Reg<BackendRequest016>().Reg<BackendData03>();
    a.Reg<BackendData44>().Reg<BackendResult016>().Reg<BackendRequest031>().Reg<BackendRequest029>().Reg<BackendRequest037>().Reg<BackendData07>();
    a.Reg<BackendRequest120>().Reg<BackendResponseEnvelope>();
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
    a.Reg<BackendData01>().Reg<BackendData08>().Reg<BackendData10>().Reg<BackendData11>().Reg<BackendData13>().Reg<BackendData14>().Reg<BackendData15>().Reg<BackendData16>();
    a.Reg<BackendData17>().Reg<BackendData18>().Reg<BackendData21>().Reg<BackendData22>().Reg<BackendData23>().Reg<BackendData24>().Reg<BackendData25>().Reg<BackendData26>();
    a.Reg<BackendData27>().Reg<BackendData28>().Reg<BackendData29>().Reg<BackendData30>().Reg<BackendData32>().Reg<BackendData33>().Reg<BackendData34>().Reg<BackendData35>();
    a.Reg<BackendData38>().Reg<BackendData39>().Reg<BackendData40>().Reg<BackendData41>().Reg<BackendData42>().Reg<BackendData43>().Reg<BackendData45>().Reg<BackendData46>();
    a.Reg<BackendData47>().Reg<BackendData48>().Reg<BackendData49>().Reg<BackendData50>().Reg<BackendData51>().Reg<BackendData52>().Reg<BackendData53>().Reg<BackendData54>();
    a.Reg<BackendData55>().Reg<BackendData56>().Reg<BackendData57>().Reg<BackendData58>().Reg<BackendData59>().Reg<BackendData60>().Reg<BackendData61>().Reg<BackendData62>();
    a.Reg<BackendData63>().Reg<BackendData64>().Reg<BackendData65>().Reg<BackendData66>().Reg<BackendData67>().Reg<BackendData68>().Reg<BackendData31>().Reg<BackendResult131>();
    a.Reg<BackendResult132>().Reg<BackendResult133>().Reg<BackendRequest061>();
    a.Reg<BackendRequest001>().Reg<BackendResult001>().Reg<BackendRequest002>().Reg<BackendResult002>().Reg<BackendRequest003>().Reg<BackendResult003>().Reg<BackendRequest004>().Reg<BackendResult004>();
    a.Reg<BackendRequest005>().Reg<BackendResult005>().Reg<BackendRequest006>().Reg<BackendResult006>().Reg<BackendRequest007>().Reg<BackendResult135>().Reg<BackendRequest008>().Reg<BackendResult008>();
    a.Reg<BackendRequest010>().Reg<BackendResult010>().Reg<BackendRequest011>().Reg<BackendResult011>().Reg<BackendRequest012>().Reg<BackendResult012>().Reg<BackendRequest013>().Reg<BackendResult013>();
    a.Reg<BackendRequest018>().Reg<BackendResult018>().Reg<BackendRequest072>().Reg<BackendResult072>().Reg<BackendRequest019>().Reg<BackendResult019>().Reg<BackendRequest020>().Reg<BackendResult020>();
    a.Reg<BackendRequest021>().Reg<BackendResult021>().Reg<BackendRequest022>().Reg<BackendResult022>().Reg<BackendRequest023>().Reg<BackendResult023>().Reg<BackendRequest024>().Reg<BackendResult024>();
    a.Reg<BackendRequest014>().Reg<BackendResult014>().Reg<BackendRequest026>().Reg<BackendResult031>().Reg<BackendRequest025>().Reg<BackendResult025>().Reg<BackendRequest027>().Reg<BackendResult027>();
    a.Reg<BackendRequest017>().Reg<BackendResult017>().Reg<BackendRequest028>().Reg<BackendResult028>().Reg<BackendRequest030>().Reg<BackendResult030>().Reg<BackendRequest032>().Reg<BackendResult032>();
    a.Reg<BackendRequest033>().Reg<BackendResult033>().Reg<BackendRequest034>().Reg<BackendResult034>().Reg<BackendRequest035>().Reg<BackendResult035>().Reg<BackendRequest036>().Reg<BackendResult036>();
    a.Reg<BackendRequest038>().Reg<BackendResult038>().Reg<BackendRequest039>().Reg<BackendResult039>().Reg<BackendRequest040>().Reg<BackendResult040>().Reg<BackendRequest041>().Reg<BackendResult041>();
    a.Reg<BackendRequest042>().Reg<BackendResult042>().Reg<BackendRequest043>().Reg<BackendResult043>().Reg<BackendRequest044>().Reg<BackendResult044>().Reg<BackendRequest045>().Reg<BackendResult045>();
    a.Reg<BackendRequest046>().Reg<BackendResult046>().Reg<BackendRequest047>().Reg<BackendResult047>().Reg<BackendRequest048>().Reg<BackendResult048>().Reg<BackendRequest049>().Reg<BackendResult049>();
    a.Reg<BackendRequest050>().Reg<BackendResult050>().Reg<BackendRequest051>().Reg<BackendResult051>().Reg<BackendRequest052>().Reg<BackendResult052>().Reg<BackendRequest054>().Reg<BackendResult054>();
    a.Reg<BackendRequest055>().Reg<BackendResult055>().Reg<BackendRequest056>().Reg<BackendResult056>().Reg<BackendRequest058>().Reg<BackendResult058>().Reg<BackendRequest059>().Reg<BackendResult059>();
    a.Reg<BackendRequest060>().Reg<BackendResult060>().Reg<BackendRequest062>().Reg<BackendResult062>().Reg<BackendRequest063>().Reg<BackendResult063>().Reg<BackendRequest065>().Reg<BackendResult065>();
    a.Reg<BackendRequest066>().Reg<BackendResult066>().Reg<BackendRequest067>().Reg<BackendResult067>().Reg<BackendRequest068>().Reg<BackendResult068>().Reg<BackendRequest069>().Reg<BackendResult069>();
    a.Reg<BackendRequest070>().Reg<BackendResult070>().Reg<BackendRequest071>().Reg<BackendResult071>().Reg<BackendRequest073>().Reg<BackendRequest075>().Reg<BackendRequest077>().Reg<BackendRequest078>();
    a.Reg<BackendRequest079>().Reg<BackendRequest080>().Reg<BackendRequest081>().Reg<BackendRequest082>().Reg<BackendRequest083>().Reg<BackendRequest084>().Reg<BackendRequest085>().Reg<BackendResult085>();
    a.Reg<BackendRequest086>().Reg<BackendResult086>().Reg<BackendRequest087>().Reg<BackendResult087>().Reg<BackendRequest088>().Reg<BackendResult088>().Reg<BackendRequest089>().Reg<BackendResult089>();
    a.Reg<BackendRequest090>().Reg<BackendResult090>().Reg<BackendRequest091>().Reg<BackendRequest092>().Reg<BackendRequest093>().Reg<BackendResult093>().Reg<BackendRequest094>().Reg<BackendResult094>();
    a.Reg<BackendRequest095>().Reg<BackendResult095>().Reg<BackendRequest096>().Reg<BackendResult096>().Reg<BackendRequest097>().Reg<BackendResult097>().Reg<BackendRequest098>().Reg<BackendResult098>();
    a.Reg<BackendRequest099>().Reg<BackendResult099>().Reg<BackendRequest100>().Reg<BackendResult100>().Reg<BackendRequest101>().Reg<BackendResult101>().Reg<BackendRequest102>().Reg<BackendResult102>();
    a.Reg<BackendRequest103>().Reg<BackendResult103>().Reg<BackendRequest104>().Reg<BackendRequest105>().Reg<BackendResult105>().Reg<BackendRequest106>().Reg<BackendResult106>().Reg<BackendRequest107>();
    a.Reg<BackendResult107>().Reg<BackendRequest108>().Reg<BackendResult108>().Reg<BackendRequest109>().Reg<BackendResult109>().Reg<BackendRequest110>().Reg<BackendResult110>().Reg<BackendRequest111>();
    a.Reg<BackendResult111>().Reg<BackendRequest112>().Reg<BackendResult112>().Reg<BackendRequest113>().Reg<BackendResult113>().Reg<BackendRequest114>().Reg<BackendResult114>().Reg<BackendRequest115>();
    a.Reg<BackendResult116>().Reg<BackendRequest116>().Reg<BackendRequest117>().Reg<BackendRequest118>().Reg<BackendResult118>().Reg<BackendRequest119>().Reg<BackendResult119>().Reg<BackendRequest121>();
    a.Reg<BackendResult121>().Reg<BackendRequest124>().Reg<BackendResult124>().Reg<BackendRequest125>().Reg<BackendResult125>().Reg<BackendRequest126>().Reg<BackendResult126>().Reg<BackendRequest127>();
    a.Reg<BackendResult127>().Reg<BackendRequest128>().Reg<BackendResult129>().Reg<BackendRequest129>().Reg<BackendRequest130>().Reg<BackendResult029>().Reg<BackendResult037>().Reg<BackendResult120>();
}
