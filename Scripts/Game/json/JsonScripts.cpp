/*
 * Binds the JSON decoder, record and exception classes to their managed names and adds them to an
 * assembly builder when the registration function is called.
 */
#include "Scripts/Game/json/JsonScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/json/JsonDecoder.h"
#include "Scripts/Game/json/JsonRecords.h"

// The strings give the assembly, the namespace and the class name, the last matching the C++ class
// on its line.
DO2RUR_DEFINE(Cobblecart::JsonTable, "Cobblecart.dll", "Cobblecart", "JsonTable")
DO2RUR_DEFINE(Cobblecart::JsonList, "Cobblecart.dll", "Cobblecart", "JsonList")
DO2RUR_DEFINE(Cobblecart::JsonDecoder, "Cobblecart.dll", "Cobblecart", "JsonDecoder")
DO2RUR_DEFINE(Cobblecart::JsonExtensions, "Cobblecart.dll", "Cobblecart", "JsonExtensions")
DO2RUR_DEFINE(Cobblecart::JsonMissingKeyException, "Cobblecart.dll", "Cobblecart", "JsonMissingKeyException")
DO2RUR_DEFINE(Cobblecart::DataEntryA, "Cobblecart.dll", "Cobblecart", "DataEntryA")
DO2RUR_DEFINE(Cobblecart::DataEntryB, "Cobblecart.dll", "Cobblecart", "DataEntryB")
DO2RUR_DEFINE(Cobblecart::BackendErrorRecord, "Cobblecart.dll", "Cobblecart", "BackendErrorRecord")
DO2RUR_DEFINE(Cobblecart::BackendCodedException, "Cobblecart.dll", "Cobblecart", "BackendCodedException")

void RegisterJsonClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // These two chains cover the same nine classes as the definitions above; a new class belongs
    // in both places.
    a.Reg<JsonTable>().Reg<JsonList>().Reg<JsonDecoder>().Reg<JsonExtensions>().Reg<JsonMissingKeyException>();
    a.Reg<DataEntryA>().Reg<DataEntryB>().Reg<BackendErrorRecord>().Reg<BackendCodedException>();
}
