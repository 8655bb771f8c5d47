#pragma once

#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"

// The message classes of the backend calls whose members the client does not read: one request
// class per call that has none of its own above, one result class per call whose result is not
// shared; sign-in requests carry the application identifier.
namespace Cobblecart
{
class Call001Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call001Request, BackendRequestBase)
    DO2RUR_END
};

class Call001Result : public BackendResultBase
{
    DO2RUR_CLASS(Call001Result, BackendResultBase)
    DO2RUR_END
};

class Call002Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call002Request, BackendRequestBase)
    DO2RUR_END
};

class Call002Result : public BackendResultBase
{
    DO2RUR_CLASS(Call002Result, BackendResultBase)
    DO2RUR_END
};

class Call003Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call003Request, BackendRequestBase)
    DO2RUR_END
};

class Call003Result : public BackendResultBase
{
    DO2RUR_CLASS(Call003Result, BackendResultBase)
    DO2RUR_END
};

class Call004Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call004Request, BackendRequestBase)
    DO2RUR_END
};

class Call004Result : public BackendResultBase
{
    DO2RUR_CLASS(Call004Result, BackendResultBase)
    DO2RUR_END
};

class Call005Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call005Request, BackendRequestBase)
    DO2RUR_END
};

class Call005Result : public BackendResultBase
{
    DO2RUR_CLASS(Call005Result, BackendResultBase)
    DO2RUR_END
};

class Call006Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call006Request, BackendRequestBase)
    DO2RUR_END
};

class Call006Result : public BackendResultBase
{
    DO2RUR_CLASS(Call006Result, BackendResultBase)
    DO2RUR_END
};

class Call007Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call007Request, BackendRequestBase)
    DO2RUR_END
};

class Call007Result : public BackendResultBase
{
    DO2RUR_CLASS(Call007Result, BackendResultBase)
    DO2RUR_END
};

class Call008Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call008Request, BackendRequestBase)
    DO2RUR_END
};

class Call008Result : public BackendResultBase
{
    DO2RUR_CLASS(Call008Result, BackendResultBase)
    DO2RUR_END
};

class Call010Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call010Request, BackendRequestBase)
    DO2RUR_END
};

class Call010Result : public BackendResultBase
{
    DO2RUR_CLASS(Call010Result, BackendResultBase)
    DO2RUR_END
};

class Call011Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call011Request, BackendRequestBase)
    DO2RUR_END
};

class Call011Result : public BackendResultBase
{
    DO2RUR_CLASS(Call011Result, BackendResultBase)
    DO2RUR_END
};

class Call012Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call012Request, BackendRequestBase)
    DO2RUR_END
};

class Call012Result : public BackendResultBase
{
    DO2RUR_CLASS(Call012Result, BackendResultBase)
    DO2RUR_END
};

class Call015Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call015Request, BackendRequestBase)
    DO2RUR_END
};

class Call015Result : public BackendResultBase
{
    DO2RUR_CLASS(Call015Result, BackendResultBase)
    DO2RUR_END
};

class Call016Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call016Request, BackendRequestBase)
    DO2RUR_END
};

class Call016Result : public BackendResultBase
{
    DO2RUR_CLASS(Call016Result, BackendResultBase)
    DO2RUR_END
};

class Call017Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call017Request, BackendRequestBase)
    DO2RUR_END
};

class Call017Result : public BackendResultBase
{
    DO2RUR_CLASS(Call017Result, BackendResultBase)
    DO2RUR_END
};

class Call018Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call018Request, BackendRequestBase)
    DO2RUR_END
};

class Call018Result : public BackendResultBase
{
    DO2RUR_CLASS(Call018Result, BackendResultBase)
    DO2RUR_END
};

class Call019Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call019Request, BackendRequestBase)
    DO2RUR_END
};

class Call019Result : public BackendResultBase
{
    DO2RUR_CLASS(Call019Result, BackendResultBase)
    DO2RUR_END
};

class Call020Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call020Request, BackendRequestBase)
    DO2RUR_END
};

class Call020Result : public BackendResultBase
{
    DO2RUR_CLASS(Call020Result, BackendResultBase)
    DO2RUR_END
};

class Call022Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call022Request, BackendRequestBase)
    DO2RUR_END
};

class Call022Result : public BackendResultBase
{
    DO2RUR_CLASS(Call022Result, BackendResultBase)
    DO2RUR_END
};

class Call023Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call023Request, BackendRequestBase)
    DO2RUR_END
};

class Call023Result : public BackendResultBase
{
    DO2RUR_CLASS(Call023Result, BackendResultBase)
    DO2RUR_END
};

class Call024Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call024Request, BackendRequestBase)
    DO2RUR_END
};

class Call024Result : public BackendResultBase
{
    DO2RUR_CLASS(Call024Result, BackendResultBase)
    DO2RUR_END
};

class Call025Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call025Request, BackendRequestBase)
    DO2RUR_END
};

class Call025Result : public BackendResultBase
{
    DO2RUR_CLASS(Call025Result, BackendResultBase)
    DO2RUR_END
};

class Call026Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call026Request, BackendRequestBase)
    DO2RUR_END
};

class Call026Result : public BackendResultBase
{
    DO2RUR_CLASS(Call026Result, BackendResultBase)
    DO2RUR_END
};

class Call027Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call027Request, BackendRequestBase)
    DO2RUR_END
};

class Call027Result : public BackendResultBase
{
    DO2RUR_CLASS(Call027Result, BackendResultBase)
    DO2RUR_END
};

class Call028Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call028Request, BackendRequestBase)
    DO2RUR_END
};

class Call028Result : public BackendResultBase
{
    DO2RUR_CLASS(Call028Result, BackendResultBase)
    DO2RUR_END
};

class Call030Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call030Request, BackendRequestBase)
    DO2RUR_END
};

class Call030Result : public BackendResultBase
{
    DO2RUR_CLASS(Call030Result, BackendResultBase)
    DO2RUR_END
};

class Call032Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call032Request, BackendRequestBase)
    DO2RUR_END
};

class Call032Result : public BackendResultBase
{
    DO2RUR_CLASS(Call032Result, BackendResultBase)
    DO2RUR_END
};

class Call033Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call033Request, BackendRequestBase)
    DO2RUR_END
};

class Call033Result : public BackendResultBase
{
    DO2RUR_CLASS(Call033Result, BackendResultBase)
    DO2RUR_END
};

class Call034Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call034Request, BackendRequestBase)
    DO2RUR_END
};

class Call034Result : public BackendResultBase
{
    DO2RUR_CLASS(Call034Result, BackendResultBase)
    DO2RUR_END
};

class Call035Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call035Request, BackendRequestBase)
    DO2RUR_END
};

class Call035Result : public BackendResultBase
{
    DO2RUR_CLASS(Call035Result, BackendResultBase)
    DO2RUR_END
};

class Call036Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call036Request, BackendRequestBase)
    DO2RUR_END
};

class Call036Result : public BackendResultBase
{
    DO2RUR_CLASS(Call036Result, BackendResultBase)
    DO2RUR_END
};

class Call037Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call037Request, BackendRequestBase)
    DO2RUR_END
};

class Call037Result : public BackendResultBase
{
    DO2RUR_CLASS(Call037Result, BackendResultBase)
    DO2RUR_END
};

class Call039Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call039Request, BackendRequestBase)
    DO2RUR_END
};

class Call039Result : public BackendResultBase
{
    DO2RUR_CLASS(Call039Result, BackendResultBase)
    DO2RUR_END
};

class Call040Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call040Request, BackendRequestBase)
    DO2RUR_END
};

class Call040Result : public BackendResultBase
{
    DO2RUR_CLASS(Call040Result, BackendResultBase)
    DO2RUR_END
};

class Call041Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call041Request, BackendRequestBase)
    DO2RUR_END
};

class Call041Result : public BackendResultBase
{
    DO2RUR_CLASS(Call041Result, BackendResultBase)
    DO2RUR_END
};

class Call042Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call042Request, BackendRequestBase)
    DO2RUR_END
};

class Call042Result : public BackendResultBase
{
    DO2RUR_CLASS(Call042Result, BackendResultBase)
    DO2RUR_END
};

class Call043Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call043Request, BackendRequestBase)
    DO2RUR_END
};

class Call043Result : public BackendResultBase
{
    DO2RUR_CLASS(Call043Result, BackendResultBase)
    DO2RUR_END
};

class Call044Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call044Request, BackendRequestBase)
    DO2RUR_END
};

class Call044Result : public BackendResultBase
{
    DO2RUR_CLASS(Call044Result, BackendResultBase)
    DO2RUR_END
};

class Call045Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call045Request, BackendRequestBase)
    DO2RUR_END
};

class Call045Result : public BackendResultBase
{
    DO2RUR_CLASS(Call045Result, BackendResultBase)
    DO2RUR_END
};

class Call046Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call046Request, BackendRequestBase)
    DO2RUR_END
};

class Call046Result : public BackendResultBase
{
    DO2RUR_CLASS(Call046Result, BackendResultBase)
    DO2RUR_END
};

class Call047Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call047Request, BackendRequestBase)
    DO2RUR_END
};

class Call047Result : public BackendResultBase
{
    DO2RUR_CLASS(Call047Result, BackendResultBase)
    DO2RUR_END
};

class Call048Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call048Request, BackendRequestBase)
    DO2RUR_END
};

class Call048Result : public BackendResultBase
{
    DO2RUR_CLASS(Call048Result, BackendResultBase)
    DO2RUR_END
};

class Call049Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call049Request, BackendRequestBase)
    DO2RUR_END
};

class Call049Result : public BackendResultBase
{
    DO2RUR_CLASS(Call049Result, BackendResultBase)
    DO2RUR_END
};

class Call050Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call050Request, BackendRequestBase)
    DO2RUR_END
};

class Call050Result : public BackendResultBase
{
    DO2RUR_CLASS(Call050Result, BackendResultBase)
    DO2RUR_END
};

class Call051Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call051Request, BackendRequestBase)
    DO2RUR_END
};

class Call051Result : public BackendResultBase
{
    DO2RUR_CLASS(Call051Result, BackendResultBase)
    DO2RUR_END
};

class Call052Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call052Request, BackendRequestBase)
    DO2RUR_END
};

class Call052Result : public BackendResultBase
{
    DO2RUR_CLASS(Call052Result, BackendResultBase)
    DO2RUR_END
};

class Call053Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call053Request, BackendRequestBase)
    DO2RUR_END
};

class Call053Result : public BackendResultBase
{
    DO2RUR_CLASS(Call053Result, BackendResultBase)
    DO2RUR_END
};

class Call055Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call055Request, BackendRequestBase)
    DO2RUR_END
};

class Call055Result : public BackendResultBase
{
    DO2RUR_CLASS(Call055Result, BackendResultBase)
    DO2RUR_END
};

class Call056Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call056Request, BackendRequestBase)
    DO2RUR_END
};

class Call056Result : public BackendResultBase
{
    DO2RUR_CLASS(Call056Result, BackendResultBase)
    DO2RUR_END
};

class Call057Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call057Request, BackendRequestBase)
    DO2RUR_END
};

class Call057Result : public BackendResultBase
{
    DO2RUR_CLASS(Call057Result, BackendResultBase)
    DO2RUR_END
};

class Call063Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call063Request, BackendRequestBase)
    DO2RUR_END
};

class Call063Result : public BackendResultBase
{
    DO2RUR_CLASS(Call063Result, BackendResultBase)
    DO2RUR_END
};

class Call064Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call064Request, BackendRequestBase)
    DO2RUR_END
};

class Call064Result : public BackendResultBase
{
    DO2RUR_CLASS(Call064Result, BackendResultBase)
    DO2RUR_END
};

class Call065Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call065Request, BackendRequestBase)
    DO2RUR_END
};

class Call065Result : public BackendResultBase
{
    DO2RUR_CLASS(Call065Result, BackendResultBase)
    DO2RUR_END
};

class Call066Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call066Request, BackendRequestBase)
    DO2RUR_END
};

class Call066Result : public BackendResultBase
{
    DO2RUR_CLASS(Call066Result, BackendResultBase)
    DO2RUR_END
};

class Call068Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call068Request, BackendRequestBase)
    DO2RUR_END
};

class Call068Result : public BackendResultBase
{
    DO2RUR_CLASS(Call068Result, BackendResultBase)
    DO2RUR_END
};

class Call069Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call069Request, BackendRequestBase)
    DO2RUR_END
};

class Call069Result : public BackendResultBase
{
    DO2RUR_CLASS(Call069Result, BackendResultBase)
    DO2RUR_END
};

class Call070Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call070Request, BackendRequestBase)
    DO2RUR_END
};

class Call070Result : public BackendResultBase
{
    DO2RUR_CLASS(Call070Result, BackendResultBase)
    DO2RUR_END
};

class Call071Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call071Request, BackendRequestBase)
    DO2RUR_END
};

class Call071Result : public BackendResultBase
{
    DO2RUR_CLASS(Call071Result, BackendResultBase)
    DO2RUR_END
};

class Call072Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call072Request, BackendRequestBase)
    DO2RUR_END
};

class Call072Result : public BackendResultBase
{
    DO2RUR_CLASS(Call072Result, BackendResultBase)
    DO2RUR_END
};

class Call073Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call073Request, BackendRequestBase)
    DO2RUR_END
};

class Call073Result : public BackendResultBase
{
    DO2RUR_CLASS(Call073Result, BackendResultBase)
    DO2RUR_END
};

class Call074Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call074Request, BackendRequestBase)
    DO2RUR_END
};

class Call074Result : public BackendResultBase
{
    DO2RUR_CLASS(Call074Result, BackendResultBase)
    DO2RUR_END
};

class Call075Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call075Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call077Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call077Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call079Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call079Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call080Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call080Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call081Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call081Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call082Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call082Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call083Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call083Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call084Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call084Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call085Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call085Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call086Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call086Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call087Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call087Request, BackendRequestBase)
    DO2RUR_END
};

class Call087Result : public BackendResultBase
{
    DO2RUR_CLASS(Call087Result, BackendResultBase)
    DO2RUR_END
};

class Call088Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call088Request, BackendRequestBase)
    DO2RUR_END
};

class Call088Result : public BackendResultBase
{
    DO2RUR_CLASS(Call088Result, BackendResultBase)
    DO2RUR_END
};

class Call089Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call089Request, BackendRequestBase)
    DO2RUR_END
};

class Call089Result : public BackendResultBase
{
    DO2RUR_CLASS(Call089Result, BackendResultBase)
    DO2RUR_END
};

class Call090Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call090Request, BackendRequestBase)
    DO2RUR_END
};

class Call090Result : public BackendResultBase
{
    DO2RUR_CLASS(Call090Result, BackendResultBase)
    DO2RUR_END
};

class Call091Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call091Request, BackendRequestBase)
    DO2RUR_END
};

class Call091Result : public BackendResultBase
{
    DO2RUR_CLASS(Call091Result, BackendResultBase)
    DO2RUR_END
};

class Call092Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call092Request, BackendRequestBase)
    DO2RUR_END
};

class Call092Result : public BackendResultBase
{
    DO2RUR_CLASS(Call092Result, BackendResultBase)
    DO2RUR_END
};

class Call093Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call093Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call094Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call094Request, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class Call095Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call095Request, BackendRequestBase)
    DO2RUR_END
};

class Call095Result : public BackendResultBase
{
    DO2RUR_CLASS(Call095Result, BackendResultBase)
    DO2RUR_END
};

class Call096Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call096Request, BackendRequestBase)
    DO2RUR_END
};

class Call096Result : public BackendResultBase
{
    DO2RUR_CLASS(Call096Result, BackendResultBase)
    DO2RUR_END
};

class Call097Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call097Request, BackendRequestBase)
    DO2RUR_END
};

class Call097Result : public BackendResultBase
{
    DO2RUR_CLASS(Call097Result, BackendResultBase)
    DO2RUR_END
};

class Call098Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call098Request, BackendRequestBase)
    DO2RUR_END
};

class Call098Result : public BackendResultBase
{
    DO2RUR_CLASS(Call098Result, BackendResultBase)
    DO2RUR_END
};

class Call100Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call100Request, BackendRequestBase)
    DO2RUR_END
};

class Call100Result : public BackendResultBase
{
    DO2RUR_CLASS(Call100Result, BackendResultBase)
    DO2RUR_END
};

class Call101Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call101Request, BackendRequestBase)
    DO2RUR_END
};

class Call101Result : public BackendResultBase
{
    DO2RUR_CLASS(Call101Result, BackendResultBase)
    DO2RUR_END
};

class Call102Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call102Request, BackendRequestBase)
    DO2RUR_END
};

class Call102Result : public BackendResultBase
{
    DO2RUR_CLASS(Call102Result, BackendResultBase)
    DO2RUR_END
};

class Call103Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call103Request, BackendRequestBase)
    DO2RUR_END
};

class Call103Result : public BackendResultBase
{
    DO2RUR_CLASS(Call103Result, BackendResultBase)
    DO2RUR_END
};

class Call104Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call104Request, BackendRequestBase)
    DO2RUR_END
};

class Call104Result : public BackendResultBase
{
    DO2RUR_CLASS(Call104Result, BackendResultBase)
    DO2RUR_END
};

class Call105Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call105Request, BackendRequestBase)
    DO2RUR_END
};

class Call105Result : public BackendResultBase
{
    DO2RUR_CLASS(Call105Result, BackendResultBase)
    DO2RUR_END
};

class Call106Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call106Request, BackendRequestBase)
    DO2RUR_END
};

class Call106Result : public BackendResultBase
{
    DO2RUR_CLASS(Call106Result, BackendResultBase)
    DO2RUR_END
};

class Call107Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call107Request, BackendRequestBase)
    DO2RUR_END
};

class Call108Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call108Request, BackendRequestBase)
    DO2RUR_END
};

class Call108Result : public BackendResultBase
{
    DO2RUR_CLASS(Call108Result, BackendResultBase)
    DO2RUR_END
};

class Call109Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call109Request, BackendRequestBase)
    DO2RUR_END
};

class Call109Result : public BackendResultBase
{
    DO2RUR_CLASS(Call109Result, BackendResultBase)
    DO2RUR_END
};

class Call110Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call110Request, BackendRequestBase)
    DO2RUR_END
};

class Call110Result : public BackendResultBase
{
    DO2RUR_CLASS(Call110Result, BackendResultBase)
    DO2RUR_END
};

class Call111Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call111Request, BackendRequestBase)
    DO2RUR_END
};

class Call111Result : public BackendResultBase
{
    DO2RUR_CLASS(Call111Result, BackendResultBase)
    DO2RUR_END
};

class Call112Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call112Request, BackendRequestBase)
    DO2RUR_END
};

class Call112Result : public BackendResultBase
{
    DO2RUR_CLASS(Call112Result, BackendResultBase)
    DO2RUR_END
};

class Call113Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call113Request, BackendRequestBase)
    DO2RUR_END
};

class Call113Result : public BackendResultBase
{
    DO2RUR_CLASS(Call113Result, BackendResultBase)
    DO2RUR_END
};

class Call114Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call114Request, BackendRequestBase)
    DO2RUR_END
};

class Call114Result : public BackendResultBase
{
    DO2RUR_CLASS(Call114Result, BackendResultBase)
    DO2RUR_END
};

class Call115Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call115Request, BackendRequestBase)
    DO2RUR_END
};

class Call115Result : public BackendResultBase
{
    DO2RUR_CLASS(Call115Result, BackendResultBase)
    DO2RUR_END
};

class Call116Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call116Request, BackendRequestBase)
    DO2RUR_END
};

class Call116Result : public BackendResultBase
{
    DO2RUR_CLASS(Call116Result, BackendResultBase)
    DO2RUR_END
};

class Call117Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call117Request, BackendRequestBase)
    DO2RUR_END
};

class Call117Result : public BackendResultBase
{
    DO2RUR_CLASS(Call117Result, BackendResultBase)
    DO2RUR_END
};

class Call118Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call118Request, BackendRequestBase)
    DO2RUR_END
};

class Call118Result : public BackendResultBase
{
    DO2RUR_CLASS(Call118Result, BackendResultBase)
    DO2RUR_END
};

class Call119Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call119Request, BackendRequestBase)
    DO2RUR_END
};

class Call120Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call120Request, BackendRequestBase)
    DO2RUR_END
};

class Call121Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call121Request, BackendRequestBase)
    DO2RUR_END
};

class Call121Result : public BackendResultBase
{
    DO2RUR_CLASS(Call121Result, BackendResultBase)
    DO2RUR_END
};

class Call122Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call122Request, BackendRequestBase)
    DO2RUR_END
};

class Call122Result : public BackendResultBase
{
    DO2RUR_CLASS(Call122Result, BackendResultBase)
    DO2RUR_END
};

class Call124Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call124Request, BackendRequestBase)
    DO2RUR_END
};

class Call124Result : public BackendResultBase
{
    DO2RUR_CLASS(Call124Result, BackendResultBase)
    DO2RUR_END
};

class Call128Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call128Request, BackendRequestBase)
    DO2RUR_END
};

class Call128Result : public BackendResultBase
{
    DO2RUR_CLASS(Call128Result, BackendResultBase)
    DO2RUR_END
};

class Call129Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call129Request, BackendRequestBase)
    DO2RUR_END
};

class Call129Result : public BackendResultBase
{
    DO2RUR_CLASS(Call129Result, BackendResultBase)
    DO2RUR_END
};

class Call130Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call130Request, BackendRequestBase)
    DO2RUR_END
};

class Call130Result : public BackendResultBase
{
    DO2RUR_CLASS(Call130Result, BackendResultBase)
    DO2RUR_END
};

class Call131Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call131Request, BackendRequestBase)
    DO2RUR_END
};

class Call131Result : public BackendResultBase
{
    DO2RUR_CLASS(Call131Result, BackendResultBase)
    DO2RUR_END
};

class Call132Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call132Request, BackendRequestBase)
    DO2RUR_END
};

class Call132Result : public BackendResultBase
{
    DO2RUR_CLASS(Call132Result, BackendResultBase)
    DO2RUR_END
};

class Call133Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call133Request, BackendRequestBase)
    DO2RUR_END
};

class Call134Request : public BackendRequestBase
{
    DO2RUR_CLASS(Call134Request, BackendRequestBase)
    DO2RUR_END
};

class StatisticCountResult : public BackendResultBase
{
    DO2RUR_CLASS(StatisticCountResult, BackendResultBase)
    DO2RUR_END
};

class ReportNamesResult : public BackendResultBase
{
    DO2RUR_CLASS(ReportNamesResult, BackendResultBase)
    DO2RUR_END
};

class NamedValuesResult : public BackendResultBase
{
    DO2RUR_CLASS(NamedValuesResult, BackendResultBase)
    DO2RUR_END
};

}
