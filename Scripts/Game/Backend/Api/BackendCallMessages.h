#pragma once

#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"

// The message classes of the backend calls the game does not make itself, made from the table in
// BackendCallMessageTable.inc; sign-in requests carry the application identifier.
namespace Cobblecart
{
// The plain data classes are held by reference only (Api/BackendDataClasses.h defines them).
#define COBBLE_BACKEND_CLASS(Name, Base) class Name;
#define COBBLE_BACKEND_FIELD(Type, Name)
#define COBBLE_BACKEND_END
#include "Scripts/Game/Backend/Api/BackendDataClassTable.inc"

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
