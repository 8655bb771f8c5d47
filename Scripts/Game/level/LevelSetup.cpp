/*
 * Turns a level's data into objects in the scene. A record, taken from the flow or handed in, is
 * copied over the level manager and its scene layout, and the later steps read mostly from those
 * two, so the record has to be applied before anything is built or placed. The stored layouts are
 * gathered with the level's own layout in front, the zones and the build screen are made as new
 * objects, and the default layout is parsed and handed to the game mode, which puts its parts on
 * the machine.
 */
#include "Scripts/Game/level/LevelSetup.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/StartMarker.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// The position is set while the object has no parent, so it is a world position; callers that
// parent the object do so afterwards.
GameObject* LevelSetup::MakeObject(const char* name, Vector3 position, std::int32_t layer)
{
    GameObject* object = plat::do2rur::New<GameObject>(System::String::New(name));
    object->get_transform()->set_position(position);
    object->set_layer(layer);
    return object;
}

// The place in the flow is stored even when the flow has no record for it; a null record then
// leaves the level's own data standing.
void LevelSetup::TakeFromFlow(LevelManager* level, LevelFlowManager* flow)
{
    levelIndex = flow->get_CurrentLevelIndex();
    episodeIndex = flow->get_CurrentEpisodeIndex();
    ApplyLevelRecord(level, flow->GetCurrentLevel());
}

// Needs a live level, as Of gives null for a dead one. A null record is remembered too, so a
// record applied earlier no longer answers for the name or the pickup's place.
void LevelSetup::ApplyLevelRecord(LevelManager* level, LevelRecord* record)
{
    LevelSceneLayout* layout = LevelSceneLayout::Of(level);
    levelRecord = record;
    if (record == nullptr)
        return;
    layout->groundCenter = record->groundCenter;
    layout->groundSize = record->groundSize;
    layout->goalCenter = record->goalCenter;
    layout->goalSize = record->goalSize;
    // Entries of their own: what the level does to its allowances stays out of the catalogue.
    if (record->trayPartTypes != nullptr && record->trayCounts != nullptr)
    {
        // Types and counts are paired by index and the shorter array decides: five types with
        // three counts make three allowances. The test for n above zero keeps element 0 of an
        // empty array from being touched, and an empty record gives an empty tray. Only when one
        // of the arrays is null do the level's own allowances stay.
        const std::int32_t n = std::min(record->trayPartTypes->Length(), record->trayCounts->Length());
        level->partAllowances = n > 0 ? PartAllowance::MakeList(&(*record->trayPartTypes)[0], &(*record->trayCounts)[0], n) : plat::do2rur::NewArray<PartAllowance*>(0);
    }
    // Unlike the allowances, a record without a layout clears the level's own. An empty text
    // becomes null as well, so later steps need only test for null.
    level->defaultLayout = record->defaultLayout != nullptr && record->defaultLayout->ToUtf8().size() > 0 ? record->defaultLayout : nullptr;
    LevelTimerSettings::Of(level)->TakeFrom(record->targetTime, record->timeLimit);
    level->hasLevelExtension = record->hasLevelExtension;
}

// Builds a new list and swaps it in at the end, so the old one can be read meanwhile and a second
// call gives the same order. With A as the level's layout, stored B, A, C becomes A, B, C.
void LevelSetup::CollectStoredLayouts(LevelManager* level)
{
    // The level's own layout leads the stored ones.
    auto* layouts = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    if (level->defaultLayout != nullptr)
        layouts->Add(level->defaultLayout);
    // This compares string objects, not their text: an equal text held in another object stays as
    // an entry of its own. With no default layout, null entries drop out here.
    for (std::int32_t i = 0; level->storedLayouts != nullptr && i < level->storedLayouts->Count(); ++i)
        if ((*level->storedLayouts)[i] != level->defaultLayout)
            layouts->Add((*level->storedLayouts)[i]);
    level->storedLayouts = layouts;
}

// After CollectStoredLayouts, index 0 is the level's own layout when it has one.
System::String* LevelSetup::GetStoredLayout(LevelManager* level, std::int32_t index)
{
    return level->storedLayouts != nullptr && index >= 0 && index < level->storedLayouts->Count() ? (*level->storedLayouts)[index] : nullptr;
}

void LevelSetup::PlaceSceneObjects(LevelManager* level)
{
    LevelSceneLayout* layout = LevelSceneLayout::Of(level);
    // The views stand where the level's ground and goal are; the pickup waits on its way.
    const auto place = [](GameObject* object, Vector3 position, const Vector3* scale) {
        if (!IsAlive(object))
            return;
        object->get_transform()->set_position(position);
        if (scale != nullptr)
            object->get_transform()->set_localScale(*scale);
    };
    // The size goes in as local scale, so a view matches the collider only if its model is one
    // unit across and its parents are unscaled.
    place(layout->groundView, layout->groundCenter, &layout->groundSize);
    place(layout->goalView, layout->goalCenter, &layout->goalSize);
    // The pickup's place comes from the record alone; without one it stays where the scene has it.
    // It gets no scale and keeps its own.
    if (levelRecord != nullptr)
        place(layout->pickupObject, levelRecord->pickupPosition, nullptr);
    // The root stands at the origin, so positions given below it read the same as world positions.
    // Each call makes a new root.
    scenery = MakeObject(Manifest::Level::kScenery, Vector3 {0.0f, 0.0f, 0.0f}, 0);
}

// The record's name comes first, then the flow's, then the scene name. Progress is kept under the
// result, so changing this order would look up other saved entries.
System::String* LevelSetup::GetLevelName()
{
    if (levelRecord != nullptr && levelRecord->name != nullptr)
        return levelRecord->name;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        return flow->GetCurrentLevelName();
    return System::String::New(Manifest::Level::kSceneName);
}

void LevelSetup::BuildLevel(LevelManager* level)
{
    LevelSceneLayout* layout = LevelSceneLayout::Of(level);
    // The game mode makes the machine where this marker stands.
    AddComponentTo<StartMarker>(MakeObject(Manifest::Level::kStartMarker, level->gridOrigin, 0));
    // The layer and tag mark this object as ground; its box is left solid, while the goal's and
    // capture zone's boxes are triggers that things pass through.
    GameObject* ground = MakeObject(Manifest::Level::kGround, layout->groundCenter, Manifest::Level::kGroundLayer);
    ground->set_tag(System::String::New(Manifest::Level::kGroundTag));
    if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(ground))
        box->set_size(layout->groundSize);

    GameObject* goal = MakeObject(Manifest::Level::kGoal, layout->goalCenter, 0);
    if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(goal))
    {
        box->set_size(layout->goalSize);
        box->set_isTrigger(true);
    }
    // Added after the box, so the collider is already there when the zone component wakes.
    AddComponentTo<GoalZone>(goal);

    // Only the width is tested: a capture size with x at zero makes no zone, whatever y and z
    // hold.
    if (layout->captureSize.x > 0.0f)
    {
        GameObject* zone = MakeObject(Manifest::Level::kCaptureZone, layout->captureCenter, 0);
        if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(zone))
        {
            box->set_size(layout->captureSize);
            box->set_isTrigger(true);
        }
        if (auto* capture = AddComponentTo<CaptureZone>(zone))
            capture->effectPrefab = layout->captureEffect;
    }
}

void LevelSetup::BuildScreen(LevelManager* level)
{
    GameObject* screen = MakeObject(Manifest::Level::kBuildScreen, level->gridOrigin, 0);
    GameObject* view = MakeObject(Manifest::Level::kTrayView, level->gridOrigin, 0);
    view->get_transform()->SetParent(screen->get_transform(), true);
    // The toolbox finds its tray at its start, a child of its own.
    BuildScreenLayout* layout = GetOrAddComponent<BuildScreenLayout>(level->get_gameObject());
    GameObject* trayPrefab = layout->trayPrefab;
    // A missing prefab, or a copy that is not a game object, ends as null here and leads to the
    // plain tray below.
    auto* panelObject = IsAlive(trayPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(trayPrefab)) : nullptr;
    if (IsAlive(panelObject))
    {
        // Both branches give the panel the same name, so it can be found by name whichever way it
        // was made. The copy is switched on because a prefab may be stored inactive.
        panelObject->set_name(System::String::New(Manifest::Level::PanelChildName));
        panelObject->SetActive(true);
    }
    else
    {
        panelObject = MakeObject(Manifest::Level::PanelChildName, level->gridOrigin, 0);
        AddComponentTo<ScrollingItemTray>(panelObject);
    }
    // The panel has to hang under the view before the toolbox is added to it.
    panelObject->get_transform()->SetParent(view->get_transform(), true);
    if (PartToolbox* tray = AddComponentTo<PartToolbox>(view))
    {
        tray->slotBack = layout->traySlotBack;
        tray->lockedItemPrefab = layout->trayLockedSlot;
        tray->newMarkerPrefab = layout->trayNewMarker;
    }
    // The controller comes last, when the view, panel and toolbox below the screen are in place.
    buildScreen = AddComponentTo<PartTrayController>(screen);
    if (buildScreen != nullptr)
        buildScreen->SetUp(level, level->get_Contraption());
}

// Does nothing without a layout or a machine, so the contraption has to exist before this is
// called.
void LevelSetup::LoadDefaultLayout(LevelManager* level)
{
    if (level->defaultLayout == nullptr || level->get_Contraption() == nullptr)
        return;
    ListContainer dataset;
    std::string error;
    if (!dataset.FromXml(level->defaultLayout->ToUtf8(), &error))
    {
        // A damaged layout leaves the machine empty; the player builds from the tray.
        GetLevelJournal().layoutRefused = true;
        ZizavEngine::Debug::LogError(System::String::New(error.c_str()));
        return;
    }
    // The machine the level starts with is the level's, not taken from the tray: it stays when
    // the player drops his parts and he cannot take it apart.
    if (level->get_GameMode() != nullptr)
        GetLevelJournal().layoutUnits += level->get_GameMode()->PlaceFixedParts(dataset);
}
}
