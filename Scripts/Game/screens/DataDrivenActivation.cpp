/*
 * Sets its object's active flag from a boolean in the game data table. Awake applies the default,
 * then reads the table at once or subscribes to its load event, whose static handler gets the
 * instance back as its target. RealtimeDeadline is separate and keeps a wait going until a fixed
 * moment on the real-time clock.
 */
#include "Scripts/Game/screens/DataDrivenActivation.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/content/GameDataTable.h"

namespace Cobblecart
{

void DataDrivenActivation::Ctor()
{
    tableKey = System::String::New("");
    entryKey = System::String::New("");
    defaultActive = true;
}

void DataDrivenActivation::Awake()
{
    SetActiveLogged(defaultActive);
    // With either key empty there is nothing to look up, so the default stands and no listener is
    // added.
    if (Utf8(tableKey).empty() || Utf8(entryKey).empty())
        return;
    if (GameDataTable::get_IsLoaded())
        ApplyFromTable();
    else
        GameDataTable::add_OnLoaded(this, &DataDrivenActivation::OnTableLoaded);
}

void DataDrivenActivation::OnDestroy()
{
    GameDataTable::remove_OnLoaded(this, &DataDrivenActivation::OnTableLoaded);
}

void DataDrivenActivation::OnTableLoaded(System::Object* target)
{
    if (auto* activation = plat::do2rur::As<DataDrivenActivation>(target); IsAlive(activation))
        activation->ApplyFromTable();
}

void DataDrivenActivation::ApplyFromTable()
{
    SetActiveLogged(GameDataTable::GetValueAs<bool>(Utf8(tableKey), Utf8(entryKey)));
}

void DataDrivenActivation::SetActiveLogged(bool active)
{
    ZizavEngine::Debug::LogWarning(System::String::New(active ? "DataDrivenActivation: active True" : "DataDrivenActivation: active False"));
    get_gameObject()->SetActive(active);
}

void RealtimeDeadline::Ctor(std::int32_t seconds)
{
    // Asked for 3 seconds at clock 10, the wait ends on the first check at or past 13.
    endTime = ZizavEngine::Time::get_realtimeSinceStartup() + static_cast<float>(seconds);
}

bool RealtimeDeadline::get_keepWaiting()
{
    return ZizavEngine::Time::get_realtimeSinceStartup() < endTime;
}
}
