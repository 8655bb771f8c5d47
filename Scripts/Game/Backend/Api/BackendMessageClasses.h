#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"

namespace Cobblecart
{
class JsonObject;
template<class T>
class Nullable;
template<class V>
class TextDictionary;
}

// The message classes of the backend calls the game makes, with their plain data classes:
// sign-in (device and linked-account token) with its session data, the identify call, the
// device report, account linking, the display name, stored values (download and store), value
// changes, statistics and reported names and values. Members are public fields; the JSON
// layer reads and writes them by their names. The classes are made from the table in
// BackendMessageClassTable.inc.
namespace Cobblecart
{
using TextList = System::Collections::Generic::List<System::String*>;

enum class BackendChangeKind : std::int32_t
{
    Replace = 0,
    Difference = 1,
    Mask = 2,
};

#define COBBLE_BACKEND_CLASS(Name, Base) \
    class Name : public Base             \
    {                                    \
        DO2RUR_CLASS(Name, Base)         \
    public:
#define COBBLE_BACKEND_CALL_CLASS(Name, Base) COBBLE_BACKEND_CLASS(Name, Base)
#define COBBLE_BACKEND_FIELD(Type, Name) DO2RUR_FIELD(Public, Type, Name)
#define COBBLE_BACKEND_END \
    DO2RUR_END             \
    }                      \
    ;
#include "Scripts/Game/Backend/Api/BackendMessageClassTable.inc"
}
