#pragma once

#include <string>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

// The backend client's reader: a JSON text becomes the object it describes (null, a boolean, a
// 64-bit number, a text, a table of its members or a list of its elements), and the typed read
// hands that object over as the type its caller expects. A text that is not JSON raises
// FormatException; an object of another type raises InvalidCastException naming both types.
namespace Cobblecart
{
class BackendReader
{
public:
    static constexpr const char* kMalformedMessage = "The backend text is not valid JSON.";

    // Numbers: System.UInt64 without a minus sign, System.Int64 with one, System.Double with a
    // fraction or an exponent. Objects are JsonTable, arrays JsonList.
    static System::Object* ReadObject(const std::string& text);

    // Null stays null.
    template<class T>
    static T* Read(const std::string& text)
    {
        System::Object* value = ReadObject(text);
        if (value != nullptr && !plat::do2rur::IsSubclassOf(value->do2rurClass, plat::do2rur::ClassOf<T>(), true))
            RaiseCast(value, plat::do2rur::ClassOf<T>());
        return static_cast<T*>(value);
    }

private:
    [[noreturn]] static void RaiseCast(System::Object* value, plat::do2rur::Class* wanted);
};
}
