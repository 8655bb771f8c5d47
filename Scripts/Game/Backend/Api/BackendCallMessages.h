#pragma once

#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"

// The message classes of the backend calls the game does not make itself: one request class per
// call that has none of its own above, one result class per call whose result is not shared,
// with the calls' parameters and answers; sign-in requests carry the application identifier.
namespace Cobblecart
{
// The plain data classes are held by reference only (Api/BackendDataClasses.h defines them).
class BackendData01;
class BackendData08;
class BackendData10;
class BackendData11;
class BackendData13;
class BackendData14;
class BackendData15;
class BackendData16;
class BackendData17;
class BackendData18;
class BackendData21;
class BackendData22;
class BackendData23;
class BackendData24;
class BackendData25;
class BackendData26;
class BackendData27;
class BackendData28;
class BackendData29;
class BackendData30;
class BackendData32;
class BackendData33;
class BackendData34;
class BackendData35;
class BackendData38;
class BackendData39;
class BackendData40;
class BackendData41;
class BackendData42;
class BackendData43;
class BackendData45;
class BackendData46;
class BackendData47;
class BackendData48;
class BackendData49;
class BackendData50;
class BackendData51;
class BackendData52;
class BackendData53;
class BackendData54;
class BackendData55;
class BackendData56;
class BackendData57;
class BackendData58;
class BackendData59;
class BackendData60;
class BackendData61;
class BackendData62;
class BackendData63;
class BackendData64;
class BackendData65;
class BackendData66;
class BackendData67;
class BackendData68;
class BackendData31;
class BackendResult131;
class BackendResult132;
class BackendResult133;
class BackendRequest061;

class BackendRequest001 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest001, BackendRequestBase)
    DO2RUR_END
};

class BackendResult001 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult001, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData01*>*, entries)
    DO2RUR_END
};

class BackendRequest002 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest002, BackendRequestBase)
    DO2RUR_END
};

class BackendResult002 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult002, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData08*>*, rows)
    DO2RUR_END
};

class BackendRequest003 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest003, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult003 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult003, BackendResultBase)
    DO2RUR_END
};

class BackendRequest004 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest004, BackendRequestBase)
    DO2RUR_END
};

class BackendResult004 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult004, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData10*>*, friends)
    DO2RUR_END
};

class BackendRequest005 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest005, BackendRequestBase)
    DO2RUR_END
};

class BackendResult005 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult005, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData11*>*, items)
    DO2RUR_END
};

class BackendRequest006 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest006, BackendRequestBase)
    DO2RUR_END
};

class BackendResult006 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult006, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData13*>*, entries)
    DO2RUR_END
};

class BackendRequest007 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest007, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult135 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult135, BackendResultBase)
    DO2RUR_END
};

class BackendRequest008 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest008, BackendRequestBase)
    DO2RUR_END
};

class BackendResult008 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult008, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData14*>*, balances)
    DO2RUR_END
};

class BackendRequest010 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest010, BackendRequestBase)
    DO2RUR_END
};

class BackendResult010 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult010, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData15*>*, news)
    DO2RUR_END
};

class BackendRequest011 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest011, BackendRequestBase)
    DO2RUR_END
};

class BackendResult011 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult011, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData16*>*, values)
    DO2RUR_END
};

class BackendRequest012 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest012, BackendRequestBase)
    DO2RUR_END
};

class BackendResult012 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult012, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData17*>*, segments)
    DO2RUR_END
};

class BackendRequest018 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest018, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult018 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult018, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData18*>*, members)
    DO2RUR_END
};

class BackendRequest072 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest072, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult072 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult072, BackendResultBase)
    DO2RUR_END
};

class BackendRequest019 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest019, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData18*, member)
    DO2RUR_END
};

class BackendResult019 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult019, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData21*>*, trades)
    DO2RUR_END
};

class BackendRequest020 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest020, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult020 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult020, BackendResultBase)
    DO2RUR_END
};

class BackendRequest021 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest021, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult021 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult021, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData22*>*, characters)
    DO2RUR_END
};

class BackendRequest022 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest022, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendResult022 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult022, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData23*>*, offers)
    DO2RUR_END
};

class BackendRequest023 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest023, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult023 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult023, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData24*>*, coupons)
    DO2RUR_END
};

class BackendRequest024 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest024, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class BackendResult024 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult024, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData25*>*, matches)
    DO2RUR_END
};

class BackendRequest014 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest014, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

class BackendResult014 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult014, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData27*>*, versions)
    DO2RUR_END
};

class BackendRequest026 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest026, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, std::int16_t, first)
    DO2RUR_FIELD(Public, std::int16_t, count)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult031 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult031, BackendResultBase)
    DO2RUR_END
};

class BackendRequest025 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest025, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, std::int16_t, first)
    DO2RUR_FIELD(Public, std::int16_t, count)
    DO2RUR_FIELD(Public, System::String*, filter)
    DO2RUR_END
};

class BackendResult025 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult025, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData30*>*, linkedAccounts)
    DO2RUR_END
};

class BackendRequest027 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest027, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, std::int16_t, first)
    DO2RUR_FIELD(Public, std::int16_t, count)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_END
};

class BackendResult027 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult027, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData33*>*, lines)
    DO2RUR_END
};

class BackendRequest017 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest017, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

class BackendResult017 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult017, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData29*>*, tags)
    DO2RUR_END
};

class BackendRequest028 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest028, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

class BackendResult028 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult028, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData34*>*, slots)
    DO2RUR_END
};

class BackendRequest030 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest030, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult030 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult030, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData35*>*, rewards)
    DO2RUR_END
};

class BackendRequest032 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest032, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult032 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult032, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData38*>*, messages)
    DO2RUR_END
};

class BackendRequest033 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest033, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult033 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult033, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData39*>*, seasons)
    DO2RUR_END
};

class BackendRequest034 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest034, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult034 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult034, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData40*>*, players)
    DO2RUR_END
};

class BackendRequest035 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest035, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult035 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult035, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData41*>*, channels)
    DO2RUR_END
};

class BackendRequest036 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest036, BackendRequestBase)
    DO2RUR_END
};

class BackendResult036 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult036, BackendResultBase)
    DO2RUR_END
};

class BackendRequest038 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest038, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData31*, profile)
    DO2RUR_END
};

class BackendResult038 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult038, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData42*>*, achievements)
    DO2RUR_END
};

class BackendRequest039 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest039, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, BackendData32*, constraints)
    DO2RUR_END
};

class BackendResult039 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult039, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData43*>*, translations)
    DO2RUR_END
};

class BackendRequest040 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest040, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData50*, page)
    DO2RUR_END
};

class BackendResult040 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult040, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData45*>*, contacts)
    DO2RUR_END
};

class BackendRequest041 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest041, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData51*, window)
    DO2RUR_END
};

class BackendResult041 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult041, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData46*>*, tasks)
    DO2RUR_END
};

class BackendRequest042 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest042, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData52*, filter)
    DO2RUR_END
};

class BackendResult042 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult042, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData47*>*, experiments)
    DO2RUR_END
};

class BackendRequest043 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest043, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData54*, change)
    DO2RUR_END
};

class BackendResult043 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult043, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData49*>*, reports)
    DO2RUR_END
};

class BackendRequest044 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest044, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData55*, grant)
    DO2RUR_END
};

class BackendResult044 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult044, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData48*>*, locations)
    DO2RUR_END
};

class BackendRequest045 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest045, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData48*, location)
    DO2RUR_END
};

class BackendResult045 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult045, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData66*>*, lines)
    DO2RUR_END
};

class BackendRequest046 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest046, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData56*, registration)
    DO2RUR_END
};

class BackendResult046 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult046, BackendResultBase)
public:
    DO2RUR_FIELD(Public, TextDictionary<BackendData53*>*, data)
    DO2RUR_END
};

class BackendRequest047 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest047, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData57*, group)
    DO2RUR_END
};

class BackendResult047 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult047, BackendResultBase)
public:
    DO2RUR_FIELD(Public, TextDictionary<BackendData67*>*, counters)
    DO2RUR_END
};

class BackendRequest048 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest048, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData58*, match)
    DO2RUR_END
};

class BackendResult048 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult048, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendResult131*>*, entries)
    DO2RUR_END
};

class BackendRequest049 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest049, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData59*, message)
    DO2RUR_END
};

class BackendResult049 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult049, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendResult133*>*, entries)
    DO2RUR_END
};

class BackendRequest050 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest050, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData60*, offer)
    DO2RUR_END
};

class BackendResult050 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult050, BackendResultBase)
public:
    DO2RUR_FIELD(Public, BackendResult132*, summary)
    DO2RUR_END
};

class BackendRequest051 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest051, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData61*, character)
    DO2RUR_END
};

class BackendResult051 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult051, BackendResultBase)
public:
    DO2RUR_FIELD(Public, BackendData31*, profile)
    DO2RUR_END
};

class BackendRequest052 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest052, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData62*, coupon)
    DO2RUR_END
};

class BackendResult052 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult052, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_END
};

class BackendRequest054 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest054, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData63*, report)
    DO2RUR_END
};

class BackendResult054 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult054, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_END
};

class BackendRequest055 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest055, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData64*, store)
    DO2RUR_END
};

class BackendResult055 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult055, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_END
};

class BackendRequest056 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest056, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData65*, contact)
    DO2RUR_END
};

class BackendResult056 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult056, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::DateTime, updated)
    DO2RUR_END
};

class BackendRequest059 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest059, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult059 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult059, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, status)
    DO2RUR_FIELD(Public, bool, changed)
    DO2RUR_END
};

class BackendRequest060 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest060, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendResult060 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult060, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, System::DateTime, created)
    DO2RUR_END
};

class BackendRequest062 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest062, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendRequest061*>*, requests)
    DO2RUR_END
};

class BackendResult062 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult062, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, remaining)
    DO2RUR_END
};

class BackendRequest063 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest063, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult063 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult063, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_END
};

class BackendRequest065 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest065, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class BackendResult065 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult065, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_END
};

class BackendRequest066 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest066, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

class BackendResult066 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult066, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_END
};

class BackendRequest067 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest067, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

class BackendResult067 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult067, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::DateTime, updated)
    DO2RUR_END
};

class BackendRequest068 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest068, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

class BackendResult068 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult068, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, status)
    DO2RUR_FIELD(Public, bool, changed)
    DO2RUR_END
};

class BackendRequest069 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest069, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult069 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult069, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, System::DateTime, created)
    DO2RUR_END
};

class BackendRequest070 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest070, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult070 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult070, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, remaining)
    DO2RUR_END
};

class BackendRequest071 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest071, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult071 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult071, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_END
};

class BackendRequest073 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest073, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest075 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest075, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest077 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest077, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest078 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest078, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest079 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest079, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest080 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest080, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest081 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest081, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest082 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest082, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest083 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest083, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest084 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest084, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest085 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest085, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult085 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult085, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_END
};

class BackendRequest086 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest086, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult086 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult086, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_END
};

class BackendRequest087 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest087, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult087 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult087, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::DateTime, updated)
    DO2RUR_END
};

class BackendRequest088 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest088, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendResult088 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult088, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, status)
    DO2RUR_FIELD(Public, bool, changed)
    DO2RUR_END
};

class BackendRequest089 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest089, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult089 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult089, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, System::DateTime, created)
    DO2RUR_END
};

class BackendRequest090 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest090, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class BackendResult090 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult090, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, remaining)
    DO2RUR_END
};

// A sign-in with a token another service issued; answered with a session token of its own.
class BackendRequest091 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest091, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, Nullable<bool>*, createAccount)
    DO2RUR_FIELD(Public, System::String*, issuer)
    DO2RUR_FIELD(Public, System::String*, identityToken)
    DO2RUR_FIELD(Public, BackendData19*, payloadOptions)
    DO2RUR_FIELD(Public, System::String*, encryptedRequest)
    DO2RUR_FIELD(Public, System::String*, deviceModel)
    DO2RUR_FIELD(Public, System::String*, operatingSystem)
    DO2RUR_FIELD(Public, System::String*, playerSecret)
    DO2RUR_FIELD(Public, Nullable<std::int32_t>*, tokenLifetimeMinutes)
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest092 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest092, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest093 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest093, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

class BackendResult093 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult093, BackendResultBase)
    DO2RUR_END
};

class BackendRequest094 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest094, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

class BackendResult094 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult094, BackendResultBase)
    DO2RUR_END
};

class BackendRequest095 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest095, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

class BackendResult095 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult095, BackendResultBase)
    DO2RUR_END
};

class BackendRequest096 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest096, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult096 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult096, BackendResultBase)
    DO2RUR_END
};

class BackendRequest097 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest097, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult097 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult097, BackendResultBase)
    DO2RUR_END
};

class BackendRequest098 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest098, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult098 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult098, BackendResultBase)
    DO2RUR_END
};

class BackendRequest099 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest099, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult099 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult099, BackendResultBase)
    DO2RUR_END
};

class BackendRequest100 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest100, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult100 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult100, BackendResultBase)
    DO2RUR_END
};

class BackendRequest101 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest101, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult101 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult101, BackendResultBase)
    DO2RUR_END
};

class BackendRequest102 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest102, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendResult102 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult102, BackendResultBase)
    DO2RUR_END
};

class BackendRequest103 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest103, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult103 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult103, BackendResultBase)
    DO2RUR_END
};

class BackendRequest104 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest104, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class BackendRequest105 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest105, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

class BackendResult105 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult105, BackendResultBase)
    DO2RUR_END
};

class BackendRequest106 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest106, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

class BackendResult106 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult106, BackendResultBase)
    DO2RUR_END
};

class BackendRequest107 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest107, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

class BackendResult107 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult107, BackendResultBase)
    DO2RUR_END
};

class BackendRequest108 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest108, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult108 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult108, BackendResultBase)
    DO2RUR_END
};

class BackendRequest109 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest109, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult109 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult109, BackendResultBase)
    DO2RUR_END
};

class BackendRequest110 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest110, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult110 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult110, BackendResultBase)
    DO2RUR_END
};

class BackendRequest111 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest111, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult111 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult111, BackendResultBase)
    DO2RUR_END
};

class BackendRequest112 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest112, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult112 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult112, BackendResultBase)
    DO2RUR_END
};

class BackendRequest113 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest113, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult113 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult113, BackendResultBase)
    DO2RUR_END
};

class BackendRequest114 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest114, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendResult114 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult114, BackendResultBase)
    DO2RUR_END
};

class BackendRequest115 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest115, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult116 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult116, BackendResultBase)
    DO2RUR_END
};

class BackendRequest116 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest116, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class BackendRequest117 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest117, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

class BackendRequest118 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest118, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

class BackendResult118 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult118, BackendResultBase)
    DO2RUR_END
};

class BackendRequest119 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest119, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

class BackendResult119 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult119, BackendResultBase)
    DO2RUR_END
};

class BackendRequest121 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest121, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult121 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult121, BackendResultBase)
    DO2RUR_END
};

class BackendRequest124 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest124, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

class BackendResult124 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult124, BackendResultBase)
    DO2RUR_END
};

class BackendRequest125 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest125, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_END
};

class BackendResult125 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult125, BackendResultBase)
    DO2RUR_END
};

class BackendRequest126 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest126, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

class BackendResult126 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult126, BackendResultBase)
    DO2RUR_END
};

class BackendRequest127 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest127, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, page)
    DO2RUR_END
};

class BackendResult127 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult127, BackendResultBase)
    DO2RUR_END
};

class BackendRequest128 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest128, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_END
};

class BackendResult129 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult129, BackendResultBase)
    DO2RUR_END
};

class BackendRequest129 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest129, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, note)
    DO2RUR_END
};

class BackendRequest130 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest130, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_END
};

class BackendResult029 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult029, BackendResultBase)
    DO2RUR_END
};

class BackendResult037 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult037, BackendResultBase)
    DO2RUR_END
};

class BackendResult120 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult120, BackendResultBase)
    DO2RUR_END
};

}
