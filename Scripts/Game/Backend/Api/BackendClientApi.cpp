#include "Scripts/Game/Backend/Api/BackendClientApi.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

namespace Cobblecart
{
namespace
{
const char* const kPaths[] = {
    "/Client/Call001",
    "/Client/Call002",
    "/Client/Call003",
    "/Client/Call004",
    "/Client/Call005",
    "/Client/Call006",
    "/Client/Call007",
    "/Client/Call008",
    "/Client/IdentifyDevice",
    "/Client/Call010",
    "/Client/Call011",
    "/Client/Call012",
    "/Client/CallFunction",
    "/Client/ApplyValueChange",
    "/Client/Call015",
    "/Client/Call016",
    "/Client/Call017",
    "/Client/Call018",
    "/Client/Call019",
    "/Client/Call020",
    "/Client/Call021",
    "/Client/Call022",
    "/Client/Call023",
    "/Client/Call024",
    "/Client/Call025",
    "/Client/Call026",
    "/Client/Call027",
    "/Client/Call028",
    "/Client/WriteStatisticValue",
    "/Client/Call030",
    "/Client/WriteStatisticCount",
    "/Client/Call032",
    "/Client/Call033",
    "/Client/Call034",
    "/Client/Call035",
    "/Client/Call036",
    "/Client/Call037",
    "/Client/ReportNames",
    "/Client/Call039",
    "/Client/Call040",
    "/Client/Call041",
    "/Client/Call042",
    "/Client/Call043",
    "/Client/Call044",
    "/Client/Call045",
    "/Client/Call046",
    "/Client/Call047",
    "/Client/Call048",
    "/Client/Call049",
    "/Client/Call050",
    "/Client/Call051",
    "/Client/Call052",
    "/Client/Call053",
    "/Client/SendText",
    "/Client/Call055",
    "/Client/Call056",
    "/Client/Call057",
    "/Client/GetStoredValues",
    "/Client/GetPlayerStoredValues",
    "/Client/Call060",
    "/Client/Call061",
    "/Client/Call062",
    "/Client/Call063",
    "/Client/Call064",
    "/Client/Call065",
    "/Client/Call066",
    "/Client/LinkAccount",
    "/Client/Call068",
    "/Client/Call069",
    "/Client/Call070",
    "/Client/Call071",
    "/Client/Call072",
    "/Client/Call073",
    "/Client/Call074",
    "/Client/Call075",
    "/Client/SignInWithDevice",
    "/Client/Call077",
    "/Client/SignInWithToken",
    "/Client/Call079",
    "/Client/Call080",
    "/Client/Call081",
    "/Client/Call082",
    "/Client/Call083",
    "/Client/Call084",
    "/Client/Call085",
    "/Client/Call086",
    "/Client/Call087",
    "/Client/Call088",
    "/Client/Call089",
    "/Client/Call090",
    "/Client/Call091",
    "/Client/Call092",
    "/Client/Call093",
    "/Client/Call094",
    "/Client/Call095",
    "/Client/Call096",
    "/Client/Call097",
    "/Client/Call098",
    "/Client/WriteDeviceReport",
    "/Client/Call100",
    "/Client/Call101",
    "/Client/Call102",
    "/Client/Call103",
    "/Client/Call104",
    "/Client/Call105",
    "/Client/Call106",
    "/Client/Call107",
    "/Client/Call108",
    "/Client/Call109",
    "/Client/Call110",
    "/Client/Call111",
    "/Client/Call112",
    "/Client/Call113",
    "/Client/Call114",
    "/Client/Call115",
    "/Client/Call116",
    "/Client/Call117",
    "/Client/Call118",
    "/Client/Call119",
    "/Client/Call120",
    "/Client/Call121",
    "/Client/Call122",
    "/Client/ReportNamedValues",
    "/Client/Call124",
    "/Client/StoreValues",
    "/Client/Call126",
    "/Client/SetDisplayName",
    "/Client/Call128",
    "/Client/Call129",
    "/Client/Call130",
    "/Client/Call131",
    "/Client/Call132",
    "/Client/Call133",
    "/Client/Call134",
};

void SessionCall(const char* path, System::Type* result, BackendRequestBase* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    if (!BackendClientApi::IsSessionActive())
        plat::do2rur::Throw(plat::do2rur::New<BackendException>(2, System::String::New(BackendClientApi::kNoSession)));
    BackendHttpTransport::InvokeApi(System::String::New(path), result, request, BackendCredentialMode::SessionToken, onSuccess, onError, callerData, extraHeaders, false);
}

void OpenCall(const char* path, System::Type* result, BackendRequestBase* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    BackendHttpTransport::InvokeApi(System::String::New(path), result, request, BackendCredentialMode::None, onSuccess, onError, callerData, extraHeaders, false);
}

// A null application identifier takes the settings' one; a set one (empty too) stays.
template<class R>
void SignInCall(const char* path, System::Type* result, R* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    if (request == nullptr)
        plat::do2rur::RaiseNullReference();
    if (request->applicationId == nullptr)
        request->applicationId = BackendClientSettings::get_ApplicationId();
    OpenCall(path, result, request, onSuccess, onError, callerData, extraHeaders);
}

template<class T>
System::Type* TypeOf()
{
    return JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<T>());
}
} // namespace

bool BackendClientApi::IsSessionActive() { return BackendHttpTransport::IsSessionActive(); }

void BackendClientApi::ClearSession() { BackendHttpTransport::ClearSession(); }

const char* BackendClientApi::PathOf(std::int32_t ordinal) { return ordinal >= 1 && ordinal <= 134 ? kPaths[ordinal - 1] : nullptr; }

void BackendClientApi::Call001(Call001Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[0], TypeOf<Call001Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call002(Call002Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[1], TypeOf<Call002Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call003(Call003Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[2], TypeOf<Call003Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call004(Call004Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[3], TypeOf<Call004Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call005(Call005Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[4], TypeOf<Call005Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call006(Call006Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[5], TypeOf<Call006Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call007(Call007Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[6], TypeOf<Call007Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call008(Call008Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[7], TypeOf<Call008Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Identify(IdentifyDeviceRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[8], TypeOf<IdentifyDeviceResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call010(Call010Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[9], TypeOf<Call010Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call011(Call011Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[10], TypeOf<Call011Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call012(Call012Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[11], TypeOf<Call012Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::CallFunction(FunctionCallRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[12], TypeOf<FunctionCallResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::ApplyValueChange(ApplyValueChangeRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[13], TypeOf<ApplyValueChangeResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call015(Call015Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[14], TypeOf<Call015Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call016(Call016Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[15], TypeOf<Call016Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call017(Call017Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[16], TypeOf<Call017Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call018(Call018Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[17], TypeOf<Call018Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call019(Call019Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[18], TypeOf<Call019Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call020(Call020Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[19], TypeOf<Call020Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call021(Call018Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[20], TypeOf<Call018Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call022(Call022Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[21], TypeOf<Call022Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call023(Call023Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[22], TypeOf<Call023Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call024(Call024Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[23], TypeOf<Call024Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call025(Call025Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[24], TypeOf<Call025Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call026(Call026Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[25], TypeOf<Call026Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call027(Call027Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[26], TypeOf<Call027Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call028(Call028Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[27], TypeOf<Call028Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::WriteStatisticValue(StatisticValueRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[28], TypeOf<Call025Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call030(Call030Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[29], TypeOf<Call030Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::WriteStatisticCount(StatisticCountRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[30], TypeOf<StatisticCountResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call032(Call032Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[31], TypeOf<Call032Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call033(Call033Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[32], TypeOf<Call033Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call034(Call034Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[33], TypeOf<Call034Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call035(Call035Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[34], TypeOf<Call035Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call036(Call036Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[35], TypeOf<Call036Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call037(Call037Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[36], TypeOf<Call037Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::ReportNames(ReportNamesRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[37], TypeOf<ReportNamesResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call039(Call039Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[38], TypeOf<Call039Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call040(Call040Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[39], TypeOf<Call040Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call041(Call041Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[40], TypeOf<Call041Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call042(Call042Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[41], TypeOf<Call042Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call043(Call043Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[42], TypeOf<Call043Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call044(Call044Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[43], TypeOf<Call044Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call045(Call045Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[44], TypeOf<Call045Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call046(Call046Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[45], TypeOf<Call046Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call047(Call047Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[46], TypeOf<Call047Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call048(Call048Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[47], TypeOf<Call048Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call049(Call049Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[48], TypeOf<Call049Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call050(Call050Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[49], TypeOf<Call050Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call051(Call051Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[50], TypeOf<Call051Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call052(Call052Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[51], TypeOf<Call052Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call053(Call053Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[52], TypeOf<Call053Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::SendText(SingleTextRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[53], TypeOf<SingleTextResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call055(Call055Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[54], TypeOf<Call055Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call056(Call056Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    OpenCall(kPaths[55], TypeOf<Call056Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call057(Call057Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[56], TypeOf<Call057Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::GetStoredValues(StoredValuesDownloadRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[57], TypeOf<StoredValuesDownloadResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::GetPlayerStoredValues(PlayerStoredValuesRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[58], TypeOf<PlayerStoredValuesResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call060(StoredValuesDownloadRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[59], TypeOf<StoredValuesDownloadResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call061(StoredValuesDownloadRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[60], TypeOf<StoredValuesDownloadResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call062(StoredValuesDownloadRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[61], TypeOf<StoredValuesDownloadResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call063(Call063Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    OpenCall(kPaths[62], TypeOf<Call063Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call064(Call064Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[63], TypeOf<Call064Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call065(Call065Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[64], TypeOf<Call065Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call066(Call066Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[65], TypeOf<Call066Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::LinkAccount(LinkAccountRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[66], TypeOf<LinkAccountResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call068(Call068Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[67], TypeOf<Call068Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call069(Call069Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[68], TypeOf<Call069Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call070(Call070Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[69], TypeOf<Call070Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call071(Call071Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[70], TypeOf<Call071Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call072(Call072Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[71], TypeOf<Call072Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call073(Call073Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[72], TypeOf<Call073Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call074(Call074Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[73], TypeOf<Call074Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call075(Call075Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[74], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::SignInWithDevice(DeviceSignInRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[75], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call077(Call077Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[76], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::SignInWithToken(TokenSignInRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[77], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call079(Call079Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[78], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call080(Call080Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[79], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call081(Call081Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[80], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call082(Call082Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[81], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call083(Call083Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[82], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call084(Call084Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[83], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call085(Call085Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[84], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call086(Call086Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[85], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call087(Call087Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[86], TypeOf<Call087Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call088(Call088Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[87], TypeOf<Call088Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call089(Call089Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[88], TypeOf<Call089Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call090(Call090Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[89], TypeOf<Call090Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call091(Call091Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[90], TypeOf<Call091Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call092(Call092Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[91], TypeOf<Call092Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call093(Call093Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[92], TypeOf<BackendTokenSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call094(Call094Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SignInCall(kPaths[93], TypeOf<BackendSignInResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call095(Call095Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[94], TypeOf<Call095Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call096(Call096Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[95], TypeOf<Call096Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call097(Call097Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[96], TypeOf<Call097Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call098(Call098Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[97], TypeOf<Call098Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::WriteDeviceReport(BackendDeviceReportRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[98], TypeOf<WriteEventResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call100(Call100Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[99], TypeOf<Call100Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call101(Call101Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[100], TypeOf<Call101Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call102(Call102Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    OpenCall(kPaths[101], TypeOf<Call102Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call103(Call103Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[102], TypeOf<Call103Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call104(Call104Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[103], TypeOf<Call104Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call105(Call105Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[104], TypeOf<Call105Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call106(Call106Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[105], TypeOf<Call106Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call107(Call107Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[106], TypeOf<Call007Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call108(Call108Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[107], TypeOf<Call108Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call109(Call109Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[108], TypeOf<Call109Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call110(Call110Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[109], TypeOf<Call110Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call111(Call111Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[110], TypeOf<Call111Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call112(Call112Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[111], TypeOf<Call112Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call113(Call113Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[112], TypeOf<Call113Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call114(Call114Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[113], TypeOf<Call114Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call115(Call115Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[114], TypeOf<Call115Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call116(Call116Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[115], TypeOf<Call116Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call117(Call117Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[116], TypeOf<Call117Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call118(Call118Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[117], TypeOf<Call118Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call119(Call119Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[118], TypeOf<Call118Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call120(Call120Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[119], TypeOf<WriteEventResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call121(Call121Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[120], TypeOf<Call121Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call122(Call122Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[121], TypeOf<Call122Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::ReportNamedValues(NamedValuesRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[122], TypeOf<NamedValuesResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call124(Call124Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[123], TypeOf<Call124Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::StoreValues(StoreValuesRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[124], TypeOf<StoreValuesResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call126(StoreValuesRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[125], TypeOf<StoreValuesResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::SetDisplayName(DisplayNameRequest* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[126], TypeOf<DisplayNameResult>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call128(Call128Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[127], TypeOf<Call128Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call129(Call129Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[128], TypeOf<Call129Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call130(Call130Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[129], TypeOf<Call130Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call131(Call131Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[130], TypeOf<Call131Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call132(Call132Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[131], TypeOf<Call132Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call133(Call133Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[132], TypeOf<Call132Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

void BackendClientApi::Call134(Call134Request* request, BackendResultCallback* onSuccess, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders)
{
    SessionCall(kPaths[133], TypeOf<Call132Result>(), request, onSuccess, onError, callerData, extraHeaders);
}

}
