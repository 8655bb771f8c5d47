#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"

// The backend calls' plain data classes that the game does not read itself, made from the table
// in BackendDataClassTable.inc.
namespace Cobblecart
{
template<class V>
class TextDictionary;

#define COBBLE_BACKEND_CLASS(Name, Base) \
    class Name : public Base             \
    {                                    \
        DO2RUR_CLASS(Name, Base)         \
    public:
#define COBBLE_BACKEND_FIELD(Type, Name) DO2RUR_FIELD(Public, Type, Name)
#define COBBLE_BACKEND_END \
    DO2RUR_END             \
    }                      \
    ;
#include "Scripts/Game/Backend/Api/BackendDataClassTable.inc"
}
