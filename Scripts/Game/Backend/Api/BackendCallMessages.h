#pragma once

#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"

// The message classes of the backend calls the game does not make itself, made from the table in
// BackendCallMessageTable.inc; sign-in requests carry the application identifier.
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

#define COBBLE_BACKEND_MESSAGE(Kind, Number)                     \
    class Backend##Kind##Number : public Backend##Kind##Base     \
    {                                                            \
        DO2RUR_CLASS(Backend##Kind##Number, Backend##Kind##Base) \
    public:
#define COBBLE_BACKEND_FIELD(Type, Name) DO2RUR_FIELD(Public, Type, Name)
#define COBBLE_BACKEND_END \
    DO2RUR_END             \
    }                      \
    ;
#define COBBLE_BACKEND_EMPTY(Kind, Number) COBBLE_BACKEND_MESSAGE(Kind, Number) COBBLE_BACKEND_END
#define COBBLE_BACKEND_ELSEWHERE(Kind, Number)
#include "Scripts/Game/Backend/Api/BackendCallMessageTable.inc"
}
