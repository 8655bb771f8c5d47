#pragma once

#include "Content/Manifest/CostDialogs.h"
#include "Scripts/Game/level/GameProgress.h"

// What the game reads of the growth meter: its two saved switches in the local store.
namespace Cobblecart
{
struct GrowthMeter
{
    static bool GetSwitchA() { return GameProgress::GetBool(Manifest::GrowthMeter::kSwitchAKey, false); }
    static bool GetSwitchB() { return GameProgress::GetBool(Manifest::GrowthMeter::kSwitchBKey, false); }
    static void SetSwitchA(bool value) { GameProgress::SetBool(Manifest::GrowthMeter::kSwitchAKey, value); }
    static void SetSwitchB(bool value) { GameProgress::SetBool(Manifest::GrowthMeter::kSwitchBKey, value); }
};
}
