#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The flow between the game's levels: which scene and level are current and whether the flow
// is in its playing state (4), in which the level object is reachable. Opening a level loads
// its scene.
namespace Cobblecart
{
inline constexpr std::int32_t kFlowPlaying = 4;
inline constexpr std::int32_t kFlowLoading = 2;

class SoundLibrary;

class LevelFlowManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelFlowManager, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)

    std::int32_t get_State() { return state; }
    bool get_IsState4() { return state == kFlowPlaying; }
    // The active scene's name; an empty text outside a scene.
    System::String* GetCurrentSceneName();
    // The level is its scene: one level per scene.
    System::String* GetCurrentLevelName() { return GetCurrentSceneName(); }
    // A level's object started: the flow plays it.
    void EnterLevel() { state = kFlowPlaying; }
    // Loads every sound the library names.
    void LoadSounds(SoundLibrary* library);
    // Loads the level's scene; false when the scene is not in the build.
    bool OpenLevel(System::String* sceneName);
    // The flow's continue step after a level's end: the current level again.
    bool Continue() { return OpenLevel(GetCurrentLevelName()); }

    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_END
};
}
