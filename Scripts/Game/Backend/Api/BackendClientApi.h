#pragma once

#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The game backend's typed API: one static method per backend call, each with its fixed path,
// result type and credential mode. Session calls are refused without a session (code 2);
// sign-in calls fill a null application identifier from the settings. Outcomes arrive through
// the callbacks only.

// Every typed call in declaration order: X(ordinal, name, request class, result class, kind, path).
// Kinds: Session (needs a session, sends its token), Open, SignIn (fills the application id).
#define COBBLE_BACKEND_CALLS(X)                                                                                                 \
    X(1, Call001, Call001Request, Call001Result, Session, "/Client/Call001")                                                    \
    X(2, Call002, Call002Request, Call002Result, Session, "/Client/Call002")                                                    \
    X(3, Call003, Call003Request, Call003Result, Session, "/Client/Call003")                                                    \
    X(4, Call004, Call004Request, Call004Result, Session, "/Client/Call004")                                                    \
    X(5, Call005, Call005Request, Call005Result, Session, "/Client/Call005")                                                    \
    X(6, Call006, Call006Request, Call006Result, Session, "/Client/Call006")                                                    \
    X(7, Call007, Call007Request, Call007Result, Session, "/Client/Call007")                                                    \
    X(8, Call008, Call008Request, Call008Result, Session, "/Client/Call008")                                                    \
    X(9, Identify, IdentifyDeviceRequest, IdentifyDeviceResult, Session, "/Client/IdentifyDevice")                              \
    X(10, Call010, Call010Request, Call010Result, Session, "/Client/Call010")                                                   \
    X(11, Call011, Call011Request, Call011Result, Session, "/Client/Call011")                                                   \
    X(12, Call012, Call012Request, Call012Result, Session, "/Client/Call012")                                                   \
    X(13, CallFunction, FunctionCallRequest, FunctionCallResult, Session, "/Client/CallFunction")                               \
    X(14, ApplyValueChange, ApplyValueChangeRequest, ApplyValueChangeResult, Session, "/Client/ApplyValueChange")               \
    X(15, Call015, Call015Request, Call015Result, Session, "/Client/Call015")                                                   \
    X(16, Call016, Call016Request, Call016Result, Session, "/Client/Call016")                                                   \
    X(17, Call017, Call017Request, Call017Result, Session, "/Client/Call017")                                                   \
    X(18, Call018, Call018Request, Call018Result, Session, "/Client/Call018")                                                   \
    X(19, Call019, Call019Request, Call019Result, Session, "/Client/Call019")                                                   \
    X(20, Call020, Call020Request, Call020Result, Session, "/Client/Call020")                                                   \
    X(21, Call021, Call018Request, Call018Result, Session, "/Client/Call021")                                                   \
    X(22, Call022, Call022Request, Call022Result, Session, "/Client/Call022")                                                   \
    X(23, Call023, Call023Request, Call023Result, Session, "/Client/Call023")                                                   \
    X(24, Call024, Call024Request, Call024Result, Session, "/Client/Call024")                                                   \
    X(25, Call025, Call025Request, Call025Result, Session, "/Client/Call025")                                                   \
    X(26, Call026, Call026Request, Call026Result, Session, "/Client/Call026")                                                   \
    X(27, Call027, Call027Request, Call027Result, Session, "/Client/Call027")                                                   \
    X(28, Call028, Call028Request, Call028Result, Session, "/Client/Call028")                                                   \
    X(29, WriteStatisticValue, StatisticValueRequest, Call025Result, Session, "/Client/WriteStatisticValue")                    \
    X(30, Call030, Call030Request, Call030Result, Session, "/Client/Call030")                                                   \
    X(31, WriteStatisticCount, StatisticCountRequest, StatisticCountResult, Session, "/Client/WriteStatisticCount")             \
    X(32, Call032, Call032Request, Call032Result, Session, "/Client/Call032")                                                   \
    X(33, Call033, Call033Request, Call033Result, Session, "/Client/Call033")                                                   \
    X(34, Call034, Call034Request, Call034Result, Session, "/Client/Call034")                                                   \
    X(35, Call035, Call035Request, Call035Result, Session, "/Client/Call035")                                                   \
    X(36, Call036, Call036Request, Call036Result, Session, "/Client/Call036")                                                   \
    X(37, Call037, Call037Request, Call037Result, Session, "/Client/Call037")                                                   \
    X(38, ReportNames, ReportNamesRequest, ReportNamesResult, Session, "/Client/ReportNames")                                   \
    X(39, Call039, Call039Request, Call039Result, Session, "/Client/Call039")                                                   \
    X(40, Call040, Call040Request, Call040Result, Session, "/Client/Call040")                                                   \
    X(41, Call041, Call041Request, Call041Result, Session, "/Client/Call041")                                                   \
    X(42, Call042, Call042Request, Call042Result, Session, "/Client/Call042")                                                   \
    X(43, Call043, Call043Request, Call043Result, Session, "/Client/Call043")                                                   \
    X(44, Call044, Call044Request, Call044Result, Session, "/Client/Call044")                                                   \
    X(45, Call045, Call045Request, Call045Result, Session, "/Client/Call045")                                                   \
    X(46, Call046, Call046Request, Call046Result, Session, "/Client/Call046")                                                   \
    X(47, Call047, Call047Request, Call047Result, Session, "/Client/Call047")                                                   \
    X(48, Call048, Call048Request, Call048Result, Session, "/Client/Call048")                                                   \
    X(49, Call049, Call049Request, Call049Result, Session, "/Client/Call049")                                                   \
    X(50, Call050, Call050Request, Call050Result, Session, "/Client/Call050")                                                   \
    X(51, Call051, Call051Request, Call051Result, Session, "/Client/Call051")                                                   \
    X(52, Call052, Call052Request, Call052Result, Session, "/Client/Call052")                                                   \
    X(53, Call053, Call053Request, Call053Result, Session, "/Client/Call053")                                                   \
    X(54, SendText, SingleTextRequest, SingleTextResult, Session, "/Client/SendText")                                           \
    X(55, Call055, Call055Request, Call055Result, Session, "/Client/Call055")                                                   \
    X(56, Call056, Call056Request, Call056Result, Open, "/Client/Call056")                                                      \
    X(57, Call057, Call057Request, Call057Result, Session, "/Client/Call057")                                                   \
    X(58, GetStoredValues, StoredValuesDownloadRequest, StoredValuesDownloadResult, Session, "/Client/GetStoredValues")         \
    X(59, GetPlayerStoredValues, PlayerStoredValuesRequest, PlayerStoredValuesResult, Session, "/Client/GetPlayerStoredValues") \
    X(60, Call060, StoredValuesDownloadRequest, StoredValuesDownloadResult, Session, "/Client/Call060")                         \
    X(61, Call061, StoredValuesDownloadRequest, StoredValuesDownloadResult, Session, "/Client/Call061")                         \
    X(62, Call062, StoredValuesDownloadRequest, StoredValuesDownloadResult, Session, "/Client/Call062")                         \
    X(63, Call063, Call063Request, Call063Result, Open, "/Client/Call063")                                                      \
    X(64, Call064, Call064Request, Call064Result, Session, "/Client/Call064")                                                   \
    X(65, Call065, Call065Request, Call065Result, Session, "/Client/Call065")                                                   \
    X(66, Call066, Call066Request, Call066Result, Session, "/Client/Call066")                                                   \
    X(67, LinkAccount, LinkAccountRequest, LinkAccountResult, Session, "/Client/LinkAccount")                                   \
    X(68, Call068, Call068Request, Call068Result, Session, "/Client/Call068")                                                   \
    X(69, Call069, Call069Request, Call069Result, Session, "/Client/Call069")                                                   \
    X(70, Call070, Call070Request, Call070Result, Session, "/Client/Call070")                                                   \
    X(71, Call071, Call071Request, Call071Result, Session, "/Client/Call071")                                                   \
    X(72, Call072, Call072Request, Call072Result, Session, "/Client/Call072")                                                   \
    X(73, Call073, Call073Request, Call073Result, Session, "/Client/Call073")                                                   \
    X(74, Call074, Call074Request, Call074Result, Session, "/Client/Call074")                                                   \
    X(75, Call075, Call075Request, BackendSignInResult, SignIn, "/Client/Call075")                                              \
    X(76, SignInWithDevice, DeviceSignInRequest, BackendSignInResult, SignIn, "/Client/SignInWithDevice")                       \
    X(77, Call077, Call077Request, BackendSignInResult, SignIn, "/Client/Call077")                                              \
    X(78, SignInWithToken, TokenSignInRequest, BackendSignInResult, SignIn, "/Client/SignInWithToken")                          \
    X(79, Call079, Call079Request, BackendSignInResult, SignIn, "/Client/Call079")                                              \
    X(80, Call080, Call080Request, BackendSignInResult, SignIn, "/Client/Call080")                                              \
    X(81, Call081, Call081Request, BackendSignInResult, SignIn, "/Client/Call081")                                              \
    X(82, Call082, Call082Request, BackendSignInResult, SignIn, "/Client/Call082")                                              \
    X(83, Call083, Call083Request, BackendSignInResult, SignIn, "/Client/Call083")                                              \
    X(84, Call084, Call084Request, BackendSignInResult, SignIn, "/Client/Call084")                                              \
    X(85, Call085, Call085Request, BackendSignInResult, SignIn, "/Client/Call085")                                              \
    X(86, Call086, Call086Request, BackendSignInResult, SignIn, "/Client/Call086")                                              \
    X(87, Call087, Call087Request, Call087Result, Session, "/Client/Call087")                                                   \
    X(88, Call088, Call088Request, Call088Result, Session, "/Client/Call088")                                                   \
    X(89, Call089, Call089Request, Call089Result, Session, "/Client/Call089")                                                   \
    X(90, Call090, Call090Request, Call090Result, Session, "/Client/Call090")                                                   \
    X(91, Call091, Call091Request, Call091Result, Session, "/Client/Call091")                                                   \
    X(92, Call092, Call092Request, Call092Result, Session, "/Client/Call092")                                                   \
    X(93, Call093, Call093Request, BackendTokenSignInResult, SignIn, "/Client/Call093")                                         \
    X(94, Call094, Call094Request, BackendSignInResult, SignIn, "/Client/Call094")                                              \
    X(95, Call095, Call095Request, Call095Result, Session, "/Client/Call095")                                                   \
    X(96, Call096, Call096Request, Call096Result, Session, "/Client/Call096")                                                   \
    X(97, Call097, Call097Request, Call097Result, Session, "/Client/Call097")                                                   \
    X(98, Call098, Call098Request, Call098Result, Session, "/Client/Call098")                                                   \
    X(99, WriteDeviceReport, BackendDeviceReportRequest, WriteEventResult, Session, "/Client/WriteDeviceReport")                \
    X(100, Call100, Call100Request, Call100Result, Session, "/Client/Call100")                                                  \
    X(101, Call101, Call101Request, Call101Result, Session, "/Client/Call101")                                                  \
    X(102, Call102, Call102Request, Call102Result, Open, "/Client/Call102")                                                     \
    X(103, Call103, Call103Request, Call103Result, Session, "/Client/Call103")                                                  \
    X(104, Call104, Call104Request, Call104Result, Session, "/Client/Call104")                                                  \
    X(105, Call105, Call105Request, Call105Result, Session, "/Client/Call105")                                                  \
    X(106, Call106, Call106Request, Call106Result, Session, "/Client/Call106")                                                  \
    X(107, Call107, Call107Request, Call007Result, Session, "/Client/Call107")                                                  \
    X(108, Call108, Call108Request, Call108Result, Session, "/Client/Call108")                                                  \
    X(109, Call109, Call109Request, Call109Result, Session, "/Client/Call109")                                                  \
    X(110, Call110, Call110Request, Call110Result, Session, "/Client/Call110")                                                  \
    X(111, Call111, Call111Request, Call111Result, Session, "/Client/Call111")                                                  \
    X(112, Call112, Call112Request, Call112Result, Session, "/Client/Call112")                                                  \
    X(113, Call113, Call113Request, Call113Result, Session, "/Client/Call113")                                                  \
    X(114, Call114, Call114Request, Call114Result, Session, "/Client/Call114")                                                  \
    X(115, Call115, Call115Request, Call115Result, Session, "/Client/Call115")                                                  \
    X(116, Call116, Call116Request, Call116Result, Session, "/Client/Call116")                                                  \
    X(117, Call117, Call117Request, Call117Result, Session, "/Client/Call117")                                                  \
    X(118, Call118, Call118Request, Call118Result, Session, "/Client/Call118")                                                  \
    X(119, Call119, Call119Request, Call118Result, Session, "/Client/Call119")                                                  \
    X(120, Call120, Call120Request, WriteEventResult, Session, "/Client/Call120")                                               \
    X(121, Call121, Call121Request, Call121Result, Session, "/Client/Call121")                                                  \
    X(122, Call122, Call122Request, Call122Result, Session, "/Client/Call122")                                                  \
    X(123, ReportNamedValues, NamedValuesRequest, NamedValuesResult, Session, "/Client/ReportNamedValues")                      \
    X(124, Call124, Call124Request, Call124Result, Session, "/Client/Call124")                                                  \
    X(125, StoreValues, StoreValuesRequest, StoreValuesResult, Session, "/Client/StoreValues")                                  \
    X(126, Call126, StoreValuesRequest, StoreValuesResult, Session, "/Client/Call126")                                          \
    X(127, SetDisplayName, DisplayNameRequest, DisplayNameResult, Session, "/Client/SetDisplayName")                            \
    X(128, Call128, Call128Request, Call128Result, Session, "/Client/Call128")                                                  \
    X(129, Call129, Call129Request, Call129Result, Session, "/Client/Call129")                                                  \
    X(130, Call130, Call130Request, Call130Result, Session, "/Client/Call130")                                                  \
    X(131, Call131, Call131Request, Call131Result, Session, "/Client/Call131")                                                  \
    X(132, Call132, Call132Request, Call132Result, Session, "/Client/Call132")                                                  \
    X(133, Call133, Call133Request, Call132Result, Session, "/Client/Call133")                                                  \
    X(134, Call134, Call134Request, Call132Result, Session, "/Client/Call134")

// The distinct request and result classes of the calls, in their first call's order.
#define COBBLE_BACKEND_REQUEST_CLASSES(X) \
    X(Call001Request)                     \
    X(Call002Request)                     \
    X(Call003Request)                     \
    X(Call004Request)                     \
    X(Call005Request)                     \
    X(Call006Request)                     \
    X(Call007Request)                     \
    X(Call008Request)                     \
    X(IdentifyDeviceRequest)              \
    X(Call010Request)                     \
    X(Call011Request)                     \
    X(Call012Request)                     \
    X(FunctionCallRequest)                \
    X(ApplyValueChangeRequest)            \
    X(Call015Request)                     \
    X(Call016Request)                     \
    X(Call017Request)                     \
    X(Call018Request)                     \
    X(Call019Request)                     \
    X(Call020Request)                     \
    X(Call022Request)                     \
    X(Call023Request)                     \
    X(Call024Request)                     \
    X(Call025Request)                     \
    X(Call026Request)                     \
    X(Call027Request)                     \
    X(Call028Request)                     \
    X(StatisticValueRequest)              \
    X(Call030Request)                     \
    X(StatisticCountRequest)              \
    X(Call032Request)                     \
    X(Call033Request)                     \
    X(Call034Request)                     \
    X(Call035Request)                     \
    X(Call036Request)                     \
    X(Call037Request)                     \
    X(ReportNamesRequest)                 \
    X(Call039Request)                     \
    X(Call040Request)                     \
    X(Call041Request)                     \
    X(Call042Request)                     \
    X(Call043Request)                     \
    X(Call044Request)                     \
    X(Call045Request)                     \
    X(Call046Request)                     \
    X(Call047Request)                     \
    X(Call048Request)                     \
    X(Call049Request)                     \
    X(Call050Request)                     \
    X(Call051Request)                     \
    X(Call052Request)                     \
    X(Call053Request)                     \
    X(SingleTextRequest)                  \
    X(Call055Request)                     \
    X(Call056Request)                     \
    X(Call057Request)                     \
    X(StoredValuesDownloadRequest)        \
    X(PlayerStoredValuesRequest)          \
    X(Call063Request)                     \
    X(Call064Request)                     \
    X(Call065Request)                     \
    X(Call066Request)                     \
    X(LinkAccountRequest)                 \
    X(Call068Request)                     \
    X(Call069Request)                     \
    X(Call070Request)                     \
    X(Call071Request)                     \
    X(Call072Request)                     \
    X(Call073Request)                     \
    X(Call074Request)                     \
    X(Call075Request)                     \
    X(DeviceSignInRequest)                \
    X(Call077Request)                     \
    X(TokenSignInRequest)                 \
    X(Call079Request)                     \
    X(Call080Request)                     \
    X(Call081Request)                     \
    X(Call082Request)                     \
    X(Call083Request)                     \
    X(Call084Request)                     \
    X(Call085Request)                     \
    X(Call086Request)                     \
    X(Call087Request)                     \
    X(Call088Request)                     \
    X(Call089Request)                     \
    X(Call090Request)                     \
    X(Call091Request)                     \
    X(Call092Request)                     \
    X(Call093Request)                     \
    X(Call094Request)                     \
    X(Call095Request)                     \
    X(Call096Request)                     \
    X(Call097Request)                     \
    X(Call098Request)                     \
    X(BackendDeviceReportRequest)         \
    X(Call100Request)                     \
    X(Call101Request)                     \
    X(Call102Request)                     \
    X(Call103Request)                     \
    X(Call104Request)                     \
    X(Call105Request)                     \
    X(Call106Request)                     \
    X(Call107Request)                     \
    X(Call108Request)                     \
    X(Call109Request)                     \
    X(Call110Request)                     \
    X(Call111Request)                     \
    X(Call112Request)                     \
    X(Call113Request)                     \
    X(Call114Request)                     \
    X(Call115Request)                     \
    X(Call116Request)                     \
    X(Call117Request)                     \
    X(Call118Request)                     \
    X(Call119Request)                     \
    X(Call120Request)                     \
    X(Call121Request)                     \
    X(Call122Request)                     \
    X(NamedValuesRequest)                 \
    X(Call124Request)                     \
    X(StoreValuesRequest)                 \
    X(DisplayNameRequest)                 \
    X(Call128Request)                     \
    X(Call129Request)                     \
    X(Call130Request)                     \
    X(Call131Request)                     \
    X(Call132Request)                     \
    X(Call133Request)                     \
    X(Call134Request)
#define COBBLE_BACKEND_RESULT_CLASSES(X) \
    X(Call001Result)                     \
    X(Call002Result)                     \
    X(Call003Result)                     \
    X(Call004Result)                     \
    X(Call005Result)                     \
    X(Call006Result)                     \
    X(Call007Result)                     \
    X(Call008Result)                     \
    X(IdentifyDeviceResult)              \
    X(Call010Result)                     \
    X(Call011Result)                     \
    X(Call012Result)                     \
    X(FunctionCallResult)                \
    X(ApplyValueChangeResult)            \
    X(Call015Result)                     \
    X(Call016Result)                     \
    X(Call017Result)                     \
    X(Call018Result)                     \
    X(Call019Result)                     \
    X(Call020Result)                     \
    X(Call022Result)                     \
    X(Call023Result)                     \
    X(Call024Result)                     \
    X(Call025Result)                     \
    X(Call026Result)                     \
    X(Call027Result)                     \
    X(Call028Result)                     \
    X(Call030Result)                     \
    X(StatisticCountResult)              \
    X(Call032Result)                     \
    X(Call033Result)                     \
    X(Call034Result)                     \
    X(Call035Result)                     \
    X(Call036Result)                     \
    X(Call037Result)                     \
    X(ReportNamesResult)                 \
    X(Call039Result)                     \
    X(Call040Result)                     \
    X(Call041Result)                     \
    X(Call042Result)                     \
    X(Call043Result)                     \
    X(Call044Result)                     \
    X(Call045Result)                     \
    X(Call046Result)                     \
    X(Call047Result)                     \
    X(Call048Result)                     \
    X(Call049Result)                     \
    X(Call050Result)                     \
    X(Call051Result)                     \
    X(Call052Result)                     \
    X(Call053Result)                     \
    X(SingleTextResult)                  \
    X(Call055Result)                     \
    X(Call056Result)                     \
    X(Call057Result)                     \
    X(StoredValuesDownloadResult)        \
    X(PlayerStoredValuesResult)          \
    X(Call063Result)                     \
    X(Call064Result)                     \
    X(Call065Result)                     \
    X(Call066Result)                     \
    X(LinkAccountResult)                 \
    X(Call068Result)                     \
    X(Call069Result)                     \
    X(Call070Result)                     \
    X(Call071Result)                     \
    X(Call072Result)                     \
    X(Call073Result)                     \
    X(Call074Result)                     \
    X(BackendSignInResult)               \
    X(Call087Result)                     \
    X(Call088Result)                     \
    X(Call089Result)                     \
    X(Call090Result)                     \
    X(Call091Result)                     \
    X(Call092Result)                     \
    X(BackendTokenSignInResult)          \
    X(Call095Result)                     \
    X(Call096Result)                     \
    X(Call097Result)                     \
    X(Call098Result)                     \
    X(WriteEventResult)                  \
    X(Call100Result)                     \
    X(Call101Result)                     \
    X(Call102Result)                     \
    X(Call103Result)                     \
    X(Call104Result)                     \
    X(Call105Result)                     \
    X(Call106Result)                     \
    X(Call108Result)                     \
    X(Call109Result)                     \
    X(Call110Result)                     \
    X(Call111Result)                     \
    X(Call112Result)                     \
    X(Call113Result)                     \
    X(Call114Result)                     \
    X(Call115Result)                     \
    X(Call116Result)                     \
    X(Call117Result)                     \
    X(Call118Result)                     \
    X(Call121Result)                     \
    X(Call122Result)                     \
    X(NamedValuesResult)                 \
    X(Call124Result)                     \
    X(StoreValuesResult)                 \
    X(DisplayNameResult)                 \
    X(Call128Result)                     \
    X(Call129Result)                     \
    X(Call130Result)                     \
    X(Call131Result)                     \
    X(Call132Result)

namespace Cobblecart
{
class BackendClientApi : public System::Object
{
    DO2RUR_CLASS(BackendClientApi, System::Object)
public:
    static constexpr const char* kNoSession = "This backend call needs a signed-in session";
    static bool IsSessionActive();
    static void ClearSession();

#define COBBLE_BACKEND_CALL(Ordinal, Name, Request, Result, Kind, Path)                                                                              \
    static void Name(Request* request, BackendResultHandler<Result>* onSuccess, BackendErrorCallback* onError, System::Object* callerData = nullptr, \
        System::Collections::Hashtable* extraHeaders = nullptr);
    COBBLE_BACKEND_CALLS(COBBLE_BACKEND_CALL)
#undef COBBLE_BACKEND_CALL

    // The path of each call, by its ordinal (1 to 134).
    static const char* PathOf(std::int32_t ordinal);
    DO2RUR_END
};
}
