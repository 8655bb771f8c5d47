#pragma once

#include "Content/Manifest/menus/Menus.h"

namespace Manifest
{
// The menu prefabs placed at run time: where they are loaded from, the menu object they are put
// under (in front of it), the menu whose methods their presses call, and the hidden trigger that
// opens the credits.
namespace MenuSpawns
{
inline constexpr const char* SpawnResourcePrefix = "MenuSpawns/";
inline constexpr const char* SpawnParentName = Menus::kCamera;
inline constexpr const char* CallbackTargetName = Menus::kMainMenuObject;
inline constexpr const char* HiddenTriggerPrefabName = "HiddenTrigger";
inline constexpr const char* HiddenTriggerCallback = "OpenCredits";
}
} // namespace Manifest
