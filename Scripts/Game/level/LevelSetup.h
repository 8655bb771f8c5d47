#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class LevelFlowManager;
class LevelManager;
class LevelRecord;
class PartTrayController;

// How a level is set up as it starts, beside its level manager: the level record the flow plays
// (null for the level's own data) and its place in the flow, the level's stored layouts, the
// scene objects and the build screen made from them, and the level's own layout on its machine.
class LevelSetup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelSetup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, LevelRecord*, levelRecord)
    DO2RUR_FIELD(Private, std::int32_t, levelIndex)
    DO2RUR_FIELD(Private, std::int32_t, episodeIndex)
    // The root the level loader builds the level-data file's scenery under.
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, scenery)
    // The build screen with its tray and cell markers.
    DO2RUR_FIELD(Private, PartTrayController*, buildScreen)
    // The level's set-up; a level without one gets one with nothing set up yet.
    static LevelSetup* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelSetup>(level->get_gameObject()) : nullptr; }
    // An object of the level's own, at the place and on the layer.
    static ZizavEngine::GameObject* MakeObject(const char* name, ZizavEngine::Vector3 position, std::int32_t layer);

    // The flow's current level: its place, and its record over the level's own data.
    void TakeFromFlow(LevelManager* level, LevelFlowManager* flow);
    void ApplyLevelRecord(LevelManager* level, LevelRecord* record);
    // Puts the level's own layout first in the stored layouts.
    static void CollectStoredLayouts(LevelManager* level);
    // The stored layout at the index; null past the list's ends.
    static System::String* GetStoredLayout(LevelManager* level, std::int32_t index);
    // The ground, the goal zone and the capture zone where the level's layout puts them.
    static void BuildLevel(LevelManager* level);
    // The level's views moved where its ground and goal are, and the scenery's root.
    void PlaceSceneObjects(LevelManager* level);
    void BuildScreen(LevelManager* level);
    static void LoadDefaultLayout(LevelManager* level);

    LevelRecord* get_LevelRecord() { return levelRecord; }
    std::int32_t get_LevelIndex() { return levelIndex; }
    std::int32_t get_EpisodeIndex() { return episodeIndex; }
    // The name the level's progress is kept under.
    System::String* GetLevelName();
    ZizavEngine::GameObject* GetScenery() { return scenery; }
    PartTrayController* GetBuildScreen() { return buildScreen; }
    DO2RUR_END
};
}
