// The remote configuration's tables as outside bytes: the first byte picks the reader (game
// data tables, daily layout table, game configuration, update gate), the rest is its text. A
// refusal is a managed exception or a false answer; a table that loads answers its lookups.
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>

namespace
{
void NoEngineCall()
{
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    // The update gate breaks into the debugger on a refused value; here that is nothing.
    do2rur_add_internal_call("ZizavEngine.Debug::Break", reinterpret_cast<const void*>(&NoEngineCall));
    Cobblecart::GameConfig::UseSettings(plat::do2rur::New<Cobblecart::GameConfigData>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        switch (data[0] % 4)
        {
        case 0:
            Cobblecart::GameDataTable::LoadTables(text);
            if (!Cobblecart::GameDataTable::get_IsLoaded())
                abort();
            for (const auto& [key, value] : Cobblecart::GameDataTable::GetTableMap("config"))
                (void)Cobblecart::GameDataTable::GetInt("config", key, 0), (void)Cobblecart::GameDataTable::GetFloat("config", key, 0.0f);
            break;
        case 1:
        {
            Cobblecart::DailyLayoutTable table;
            const bool dates = table.ParseDateTable(text);
            const bool weekdays = table.ParseWeekdayTable(text);
            for (std::int32_t index = -1; index < 4; ++index)
                (void)table.GetKind(0, index), (void)table.GetKind(1799971200, index);
            (void)dates, (void)weekdays;
            break;
        }
        case 2: (void)Cobblecart::GameConfigData::Parse(text); break;
        default: Cobblecart::UpdateGate::Parse(text); break;
        }
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    return 0;
}
