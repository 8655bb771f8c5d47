#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The Game Center module's script classes, found by name on first use. The back end invokes
// the platform's methods by name; the method entries only report missing methods.
struct GameCenterScriptClasses
{
    ScriptingClassPtr gameCenterPlatform;
    ScriptingMethodPtr callbacks[21];
    ScriptingClassPtr gcAchievementData;
    ScriptingClassPtr gcAchievementDescriptionData;
    ScriptingClassPtr gcScoreData;
    ScriptingClassPtr gcUserProfileData;
};

const GameCenterScriptClasses& GetGameCenterScriptClasses();
void CleanupGameCenterScriptClasses();
