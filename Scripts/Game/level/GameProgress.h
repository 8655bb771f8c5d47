#pragma once

#include "Platform/ScriptRuntime/Api.h"

// The player's saved progress, kept in the player preferences on this device.
namespace Cobblecart
{
class GameProgress
{
public:
    // The local integer under the scene's name and the object's, joined, is positive.
    static bool IsSceneObjectFlagged(System::String* sceneName, System::String* objectName);
    // The key of an object of a scene in the saved progress.
    static System::String* SceneObjectKey(System::String* sceneName, System::String* objectName);
    // The saved bonus of extra parts of a part type, by the type's name: the global one, or the
    // one of a scene. Taking it reads it and, when it is at least 1, clears it.
    static System::String* PartBonusKey(System::String* sceneName, System::String* partName);
    static std::int32_t TakePartBonus(System::String* sceneName, System::String* partName);
    static void SetPartBonus(System::String* sceneName, System::String* partName, std::int32_t amount);
};

// The platform the game runs on: 0 on this one, the device platform.
class GamePlatform
{
public:
    static std::int32_t get_Current() { return 0; }
};
}
