#pragma once

#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The game backend's typed API: one static method per backend call, each with its fixed path,
// result type and credential mode. Session calls are refused without a session (code 2);
// sign-in calls fill a null application identifier from the settings. Outcomes arrive through
// the callbacks only.

// Every typed call in declaration order: X(ordinal, name, request class, result class, kind, path).
// Kinds: Session (needs a session, sends its token), Open, SignIn (fills the application id).
#define COBBLE_BACKEND_CALLS(X)                                                                                 \
    X(1, Call001, BackendRequest001, BackendResult001, Session, "/Client/Call001")                              \
    X(2, Call002, BackendRequest002, BackendResult002, Session, "/Client/Call002")                              \
    X(3, Call003, BackendRequest003, BackendResult003, Session, "/Client/Call003")                              \
    X(4, Call004, BackendRequest004, BackendResult004, Session, "/Client/Call004")                              \
    X(5, Call005, BackendRequest005, BackendResult005, Session, "/Client/Call005")                              \
    X(6, Call006, BackendRequest006, BackendResult006, Session, "/Client/Call006")                              \
    X(7, Call007, BackendRequest007, BackendResult135, Session, "/Client/Call007")                              \
    X(8, Call008, BackendRequest008, BackendResult008, Session, "/Client/Call008")                              \
    X(9, Identify, BackendRequest009, BackendResult009, Session, "/Client/IdentifyDevice")                      \
    X(10, Call010, BackendRequest010, BackendResult010, Session, "/Client/Call010")                             \
    X(11, Call011, BackendRequest011, BackendResult011, Session, "/Client/Call011")                             \
    X(12, Call012, BackendRequest012, BackendResult012, Session, "/Client/Call012")                             \
    X(13, CallFunction, BackendRequest013, BackendResult013, Session, "/Client/CallFunction")                   \
    X(14, ApplyValueChange, BackendRequest016, BackendResult016, Session, "/Client/ApplyValueChange")           \
    X(15, Call015, BackendRequest018, BackendResult018, Session, "/Client/Call015")                             \
    X(16, Call016, BackendRequest072, BackendResult072, Session, "/Client/Call016")                             \
    X(17, Call017, BackendRequest019, BackendResult019, Session, "/Client/Call017")                             \
    X(18, Call018, BackendRequest020, BackendResult020, Session, "/Client/Call018")                             \
    X(19, Call019, BackendRequest021, BackendResult021, Session, "/Client/Call019")                             \
    X(20, Call020, BackendRequest022, BackendResult022, Session, "/Client/Call020")                             \
    X(21, Call021, BackendRequest020, BackendResult020, Session, "/Client/Call021")                             \
    X(22, Call022, BackendRequest023, BackendResult023, Session, "/Client/Call022")                             \
    X(23, Call023, BackendRequest024, BackendResult024, Session, "/Client/Call023")                             \
    X(24, Call024, BackendRequest014, BackendResult014, Session, "/Client/Call024")                             \
    X(25, Call025, BackendRequest026, BackendResult031, Session, "/Client/Call025")                             \
    X(26, Call026, BackendRequest025, BackendResult025, Session, "/Client/Call026")                             \
    X(27, Call027, BackendRequest027, BackendResult027, Session, "/Client/Call027")                             \
    X(28, Call028, BackendRequest017, BackendResult017, Session, "/Client/Call028")                             \
    X(29, WriteStatisticValue, BackendRequest031, BackendResult031, Session, "/Client/WriteStatisticValue")     \
    X(30, Call030, BackendRequest028, BackendResult028, Session, "/Client/Call030")                             \
    X(31, WriteStatisticCount, BackendRequest029, BackendResult029, Session, "/Client/WriteStatisticCount")     \
    X(32, Call032, BackendRequest030, BackendResult030, Session, "/Client/Call032")                             \
    X(33, Call033, BackendRequest032, BackendResult032, Session, "/Client/Call033")                             \
    X(34, Call034, BackendRequest033, BackendResult033, Session, "/Client/Call034")                             \
    X(35, Call035, BackendRequest034, BackendResult034, Session, "/Client/Call035")                             \
    X(36, Call036, BackendRequest035, BackendResult035, Session, "/Client/Call036")                             \
    X(37, Call037, BackendRequest036, BackendResult036, Session, "/Client/Call037")                             \
    X(38, ReportNames, BackendRequest037, BackendResult037, Session, "/Client/ReportNames")                     \
    X(39, Call039, BackendRequest038, BackendResult038, Session, "/Client/Call039")                             \
    X(40, Call040, BackendRequest039, BackendResult039, Session, "/Client/Call040")                             \
    X(41, Call041, BackendRequest040, BackendResult040, Session, "/Client/Call041")                             \
    X(42, Call042, BackendRequest041, BackendResult041, Session, "/Client/Call042")                             \
    X(43, Call043, BackendRequest042, BackendResult042, Session, "/Client/Call043")                             \
    X(44, Call044, BackendRequest043, BackendResult043, Session, "/Client/Call044")                             \
    X(45, Call045, BackendRequest044, BackendResult044, Session, "/Client/Call045")                             \
    X(46, Call046, BackendRequest045, BackendResult045, Session, "/Client/Call046")                             \
    X(47, Call047, BackendRequest046, BackendResult046, Session, "/Client/Call047")                             \
    X(48, Call048, BackendRequest047, BackendResult047, Session, "/Client/Call048")                             \
    X(49, Call049, BackendRequest048, BackendResult048, Session, "/Client/Call049")                             \
    X(50, Call050, BackendRequest049, BackendResult049, Session, "/Client/Call050")                             \
    X(51, Call051, BackendRequest050, BackendResult050, Session, "/Client/Call051")                             \
    X(52, Call052, BackendRequest051, BackendResult051, Session, "/Client/Call052")                             \
    X(53, Call053, BackendRequest052, BackendResult052, Session, "/Client/Call053")                             \
    X(54, SendText, BackendRequest053, BackendResult053, Session, "/Client/SendText")                           \
    X(55, Call055, BackendRequest054, BackendResult054, Session, "/Client/Call055")                             \
    X(56, Call056, BackendRequest055, BackendResult055, Open, "/Client/Call056")                                \
    X(57, Call057, BackendRequest056, BackendResult056, Session, "/Client/Call057")                             \
    X(58, GetStoredValues, BackendRequest057, BackendResult057, Session, "/Client/GetStoredValues")             \
    X(59, GetPlayerStoredValues, BackendRequest058, BackendResult058, Session, "/Client/GetPlayerStoredValues") \
    X(60, Call060, BackendRequest057, BackendResult057, Session, "/Client/Call060")                             \
    X(61, Call061, BackendRequest057, BackendResult057, Session, "/Client/Call061")                             \
    X(62, Call062, BackendRequest057, BackendResult057, Session, "/Client/Call062")                             \
    X(63, Call063, BackendRequest059, BackendResult059, Open, "/Client/Call063")                                \
    X(64, Call064, BackendRequest060, BackendResult060, Session, "/Client/Call064")                             \
    X(65, Call065, BackendRequest062, BackendResult062, Session, "/Client/Call065")                             \
    X(66, Call066, BackendRequest063, BackendResult063, Session, "/Client/Call066")                             \
    X(67, LinkAccount, BackendRequest064, BackendResult064, Session, "/Client/LinkAccount")                     \
    X(68, Call068, BackendRequest065, BackendResult065, Session, "/Client/Call068")                             \
    X(69, Call069, BackendRequest066, BackendResult066, Session, "/Client/Call069")                             \
    X(70, Call070, BackendRequest067, BackendResult067, Session, "/Client/Call070")                             \
    X(71, Call071, BackendRequest068, BackendResult068, Session, "/Client/Call071")                             \
    X(72, Call072, BackendRequest069, BackendResult069, Session, "/Client/Call072")                             \
    X(73, Call073, BackendRequest070, BackendResult070, Session, "/Client/Call073")                             \
    X(74, Call074, BackendRequest071, BackendResult071, Session, "/Client/Call074")                             \
    X(75, Call075, BackendRequest073, BackendResult134, SignIn, "/Client/Call075")                              \
    X(76, SignInWithDevice, BackendRequest074, BackendResult134, SignIn, "/Client/SignInWithDevice")            \
    X(77, Call077, BackendRequest075, BackendResult134, SignIn, "/Client/Call077")                              \
    X(78, SignInWithToken, BackendRequest076, BackendResult134, SignIn, "/Client/SignInWithToken")              \
    X(79, Call079, BackendRequest077, BackendResult134, SignIn, "/Client/Call079")                              \
    X(80, Call080, BackendRequest078, BackendResult134, SignIn, "/Client/Call080")                              \
    X(81, Call081, BackendRequest079, BackendResult134, SignIn, "/Client/Call081")                              \
    X(82, Call082, BackendRequest080, BackendResult134, SignIn, "/Client/Call082")                              \
    X(83, Call083, BackendRequest081, BackendResult134, SignIn, "/Client/Call083")                              \
    X(84, Call084, BackendRequest082, BackendResult134, SignIn, "/Client/Call084")                              \
    X(85, Call085, BackendRequest083, BackendResult134, SignIn, "/Client/Call085")                              \
    X(86, Call086, BackendRequest084, BackendResult134, SignIn, "/Client/Call086")                              \
    X(87, Call087, BackendRequest085, BackendResult085, Session, "/Client/Call087")                             \
    X(88, Call088, BackendRequest086, BackendResult086, Session, "/Client/Call088")                             \
    X(89, Call089, BackendRequest087, BackendResult087, Session, "/Client/Call089")                             \
    X(90, Call090, BackendRequest088, BackendResult088, Session, "/Client/Call090")                             \
    X(91, Call091, BackendRequest089, BackendResult089, Session, "/Client/Call091")                             \
    X(92, Call092, BackendRequest090, BackendResult090, Session, "/Client/Call092")                             \
    X(93, Call093, BackendRequest091, BackendResult091, SignIn, "/Client/Call093")                              \
    X(94, Call094, BackendRequest092, BackendResult134, SignIn, "/Client/Call094")                              \
    X(95, Call095, BackendRequest093, BackendResult093, Session, "/Client/Call095")                             \
    X(96, Call096, BackendRequest094, BackendResult094, Session, "/Client/Call096")                             \
    X(97, Call097, BackendRequest095, BackendResult095, Session, "/Client/Call097")                             \
    X(98, Call098, BackendRequest096, BackendResult096, Session, "/Client/Call098")                             \
    X(99, WriteDeviceReport, BackendRequest015, BackendResult015, Session, "/Client/WriteDeviceReport")         \
    X(100, Call100, BackendRequest097, BackendResult097, Session, "/Client/Call100")                            \
    X(101, Call101, BackendRequest098, BackendResult098, Session, "/Client/Call101")                            \
    X(102, Call102, BackendRequest099, BackendResult099, Open, "/Client/Call102")                               \
    X(103, Call103, BackendRequest100, BackendResult100, Session, "/Client/Call103")                            \
    X(104, Call104, BackendRequest101, BackendResult101, Session, "/Client/Call104")                            \
    X(105, Call105, BackendRequest102, BackendResult102, Session, "/Client/Call105")                            \
    X(106, Call106, BackendRequest103, BackendResult103, Session, "/Client/Call106")                            \
    X(107, Call107, BackendRequest104, BackendResult135, Session, "/Client/Call107")                            \
    X(108, Call108, BackendRequest105, BackendResult105, Session, "/Client/Call108")                            \
    X(109, Call109, BackendRequest106, BackendResult106, Session, "/Client/Call109")                            \
    X(110, Call110, BackendRequest107, BackendResult107, Session, "/Client/Call110")                            \
    X(111, Call111, BackendRequest108, BackendResult108, Session, "/Client/Call111")                            \
    X(112, Call112, BackendRequest109, BackendResult109, Session, "/Client/Call112")                            \
    X(113, Call113, BackendRequest110, BackendResult110, Session, "/Client/Call113")                            \
    X(114, Call114, BackendRequest111, BackendResult111, Session, "/Client/Call114")                            \
    X(115, Call115, BackendRequest112, BackendResult112, Session, "/Client/Call115")                            \
    X(116, Call116, BackendRequest113, BackendResult113, Session, "/Client/Call116")                            \
    X(117, Call117, BackendRequest114, BackendResult114, Session, "/Client/Call117")                            \
    X(118, Call118, BackendRequest115, BackendResult116, Session, "/Client/Call118")                            \
    X(119, Call119, BackendRequest116, BackendResult116, Session, "/Client/Call119")                            \
    X(120, Call120, BackendRequest117, BackendResult015, Session, "/Client/Call120")                            \
    X(121, Call121, BackendRequest118, BackendResult118, Session, "/Client/Call121")                            \
    X(122, Call122, BackendRequest119, BackendResult119, Session, "/Client/Call122")                            \
    X(123, ReportNamedValues, BackendRequest120, BackendResult120, Session, "/Client/ReportNamedValues")        \
    X(124, Call124, BackendRequest121, BackendResult121, Session, "/Client/Call124")                            \
    X(125, StoreValues, BackendRequest122, BackendResult122, Session, "/Client/StoreValues")                    \
    X(126, Call126, BackendRequest122, BackendResult122, Session, "/Client/Call126")                            \
    X(127, SetDisplayName, BackendRequest123, BackendResult123, Session, "/Client/SetDisplayName")              \
    X(128, Call128, BackendRequest124, BackendResult124, Session, "/Client/Call128")                            \
    X(129, Call129, BackendRequest125, BackendResult125, Session, "/Client/Call129")                            \
    X(130, Call130, BackendRequest126, BackendResult126, Session, "/Client/Call130")                            \
    X(131, Call131, BackendRequest127, BackendResult127, Session, "/Client/Call131")                            \
    X(132, Call132, BackendRequest128, BackendResult129, Session, "/Client/Call132")                            \
    X(133, Call133, BackendRequest129, BackendResult129, Session, "/Client/Call133")                            \
    X(134, Call134, BackendRequest130, BackendResult129, Session, "/Client/Call134")

// The distinct request and result classes of the calls, in their first call's order.
#define COBBLE_BACKEND_REQUEST_CLASSES(X) \
    X(BackendRequest001)                  \
    X(BackendRequest002)                  \
    X(BackendRequest003)                  \
    X(BackendRequest004)                  \
    X(BackendRequest005)                  \
    X(BackendRequest006)                  \
    X(BackendRequest007)                  \
    X(BackendRequest008)                  \
    X(BackendRequest009)                  \
    X(BackendRequest010)                  \
    X(BackendRequest011)                  \
    X(BackendRequest012)                  \
    X(BackendRequest013)                  \
    X(BackendRequest016)                  \
    X(BackendRequest018)                  \
    X(BackendRequest072)                  \
    X(BackendRequest019)                  \
    X(BackendRequest020)                  \
    X(BackendRequest021)                  \
    X(BackendRequest022)                  \
    X(BackendRequest023)                  \
    X(BackendRequest024)                  \
    X(BackendRequest014)                  \
    X(BackendRequest026)                  \
    X(BackendRequest025)                  \
    X(BackendRequest027)                  \
    X(BackendRequest017)                  \
    X(BackendRequest031)                  \
    X(BackendRequest028)                  \
    X(BackendRequest029)                  \
    X(BackendRequest030)                  \
    X(BackendRequest032)                  \
    X(BackendRequest033)                  \
    X(BackendRequest034)                  \
    X(BackendRequest035)                  \
    X(BackendRequest036)                  \
    X(BackendRequest037)                  \
    X(BackendRequest038)                  \
    X(BackendRequest039)                  \
    X(BackendRequest040)                  \
    X(BackendRequest041)                  \
    X(BackendRequest042)                  \
    X(BackendRequest043)                  \
    X(BackendRequest044)                  \
    X(BackendRequest045)                  \
    X(BackendRequest046)                  \
    X(BackendRequest047)                  \
    X(BackendRequest048)                  \
    X(BackendRequest049)                  \
    X(BackendRequest050)                  \
    X(BackendRequest051)                  \
    X(BackendRequest052)                  \
    X(BackendRequest053)                  \
    X(BackendRequest054)                  \
    X(BackendRequest055)                  \
    X(BackendRequest056)                  \
    X(BackendRequest057)                  \
    X(BackendRequest058)                  \
    X(BackendRequest059)                  \
    X(BackendRequest060)                  \
    X(BackendRequest062)                  \
    X(BackendRequest063)                  \
    X(BackendRequest064)                  \
    X(BackendRequest065)                  \
    X(BackendRequest066)                  \
    X(BackendRequest067)                  \
    X(BackendRequest068)                  \
    X(BackendRequest069)                  \
    X(BackendRequest070)                  \
    X(BackendRequest071)                  \
    X(BackendRequest073)                  \
    X(BackendRequest074)                  \
    X(BackendRequest075)                  \
    X(BackendRequest076)                  \
    X(BackendRequest077)                  \
    X(BackendRequest078)                  \
    X(BackendRequest079)                  \
    X(BackendRequest080)                  \
    X(BackendRequest081)                  \
    X(BackendRequest082)                  \
    X(BackendRequest083)                  \
    X(BackendRequest084)                  \
    X(BackendRequest085)                  \
    X(BackendRequest086)                  \
    X(BackendRequest087)                  \
    X(BackendRequest088)                  \
    X(BackendRequest089)                  \
    X(BackendRequest090)                  \
    X(BackendRequest091)                  \
    X(BackendRequest092)                  \
    X(BackendRequest093)                  \
    X(BackendRequest094)                  \
    X(BackendRequest095)                  \
    X(BackendRequest096)                  \
    X(BackendRequest015)                  \
    X(BackendRequest097)                  \
    X(BackendRequest098)                  \
    X(BackendRequest099)                  \
    X(BackendRequest100)                  \
    X(BackendRequest101)                  \
    X(BackendRequest102)                  \
    X(BackendRequest103)                  \
    X(BackendRequest104)                  \
    X(BackendRequest105)                  \
    X(BackendRequest106)                  \
    X(BackendRequest107)                  \
    X(BackendRequest108)                  \
    X(BackendRequest109)                  \
    X(BackendRequest110)                  \
    X(BackendRequest111)                  \
    X(BackendRequest112)                  \
    X(BackendRequest113)                  \
    X(BackendRequest114)                  \
    X(BackendRequest115)                  \
    X(BackendRequest116)                  \
    X(BackendRequest117)                  \
    X(BackendRequest118)                  \
    X(BackendRequest119)                  \
    X(BackendRequest120)                  \
    X(BackendRequest121)                  \
    X(BackendRequest122)                  \
    X(BackendRequest123)                  \
    X(BackendRequest124)                  \
    X(BackendRequest125)                  \
    X(BackendRequest126)                  \
    X(BackendRequest127)                  \
    X(BackendRequest128)                  \
    X(BackendRequest129)                  \
    X(BackendRequest130)
#define COBBLE_BACKEND_RESULT_CLASSES(X) \
    X(BackendResult001)                  \
    X(BackendResult002)                  \
    X(BackendResult003)                  \
    X(BackendResult004)                  \
    X(BackendResult005)                  \
    X(BackendResult006)                  \
    X(BackendResult135)                  \
    X(BackendResult008)                  \
    X(BackendResult009)                  \
    X(BackendResult010)                  \
    X(BackendResult011)                  \
    X(BackendResult012)                  \
    X(BackendResult013)                  \
    X(BackendResult016)                  \
    X(BackendResult018)                  \
    X(BackendResult072)                  \
    X(BackendResult019)                  \
    X(BackendResult020)                  \
    X(BackendResult021)                  \
    X(BackendResult022)                  \
    X(BackendResult023)                  \
    X(BackendResult024)                  \
    X(BackendResult014)                  \
    X(BackendResult031)                  \
    X(BackendResult025)                  \
    X(BackendResult027)                  \
    X(BackendResult017)                  \
    X(BackendResult028)                  \
    X(BackendResult029)                  \
    X(BackendResult030)                  \
    X(BackendResult032)                  \
    X(BackendResult033)                  \
    X(BackendResult034)                  \
    X(BackendResult035)                  \
    X(BackendResult036)                  \
    X(BackendResult037)                  \
    X(BackendResult038)                  \
    X(BackendResult039)                  \
    X(BackendResult040)                  \
    X(BackendResult041)                  \
    X(BackendResult042)                  \
    X(BackendResult043)                  \
    X(BackendResult044)                  \
    X(BackendResult045)                  \
    X(BackendResult046)                  \
    X(BackendResult047)                  \
    X(BackendResult048)                  \
    X(BackendResult049)                  \
    X(BackendResult050)                  \
    X(BackendResult051)                  \
    X(BackendResult052)                  \
    X(BackendResult053)                  \
    X(BackendResult054)                  \
    X(BackendResult055)                  \
    X(BackendResult056)                  \
    X(BackendResult057)                  \
    X(BackendResult058)                  \
    X(BackendResult059)                  \
    X(BackendResult060)                  \
    X(BackendResult062)                  \
    X(BackendResult063)                  \
    X(BackendResult064)                  \
    X(BackendResult065)                  \
    X(BackendResult066)                  \
    X(BackendResult067)                  \
    X(BackendResult068)                  \
    X(BackendResult069)                  \
    X(BackendResult070)                  \
    X(BackendResult071)                  \
    X(BackendResult134)                  \
    X(BackendResult085)                  \
    X(BackendResult086)                  \
    X(BackendResult087)                  \
    X(BackendResult088)                  \
    X(BackendResult089)                  \
    X(BackendResult090)                  \
    X(BackendResult091)                  \
    X(BackendResult093)                  \
    X(BackendResult094)                  \
    X(BackendResult095)                  \
    X(BackendResult096)                  \
    X(BackendResult015)                  \
    X(BackendResult097)                  \
    X(BackendResult098)                  \
    X(BackendResult099)                  \
    X(BackendResult100)                  \
    X(BackendResult101)                  \
    X(BackendResult102)                  \
    X(BackendResult103)                  \
    X(BackendResult105)                  \
    X(BackendResult106)                  \
    X(BackendResult107)                  \
    X(BackendResult108)                  \
    X(BackendResult109)                  \
    X(BackendResult110)                  \
    X(BackendResult111)                  \
    X(BackendResult112)                  \
    X(BackendResult113)                  \
    X(BackendResult114)                  \
    X(BackendResult116)                  \
    X(BackendResult118)                  \
    X(BackendResult119)                  \
    X(BackendResult120)                  \
    X(BackendResult121)                  \
    X(BackendResult122)                  \
    X(BackendResult123)                  \
    X(BackendResult124)                  \
    X(BackendResult125)                  \
    X(BackendResult126)                  \
    X(BackendResult127)                  \
    X(BackendResult129)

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
