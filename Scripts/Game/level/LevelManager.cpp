#include "Scripts/Game/level/LevelManager.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/ui/TrayView.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/level/GameModeBase.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/PartVariants.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

GameObject* MakeObject(const char* name, Vector3 position, std::int32_t layer)
{
    GameObject* object = plat::do2rur::New<GameObject>(System::String::New(name));
    object->get_transform()->set_position(position);
    object->set_layer(layer);
    return object;
}

bool IsPausedState(std::int32_t state)
{
    return state == kStatePaused || state == kStatePausedMenu;
}

void Note(std::int32_t* list, std::int32_t& count, std::int32_t value)
{
    if (count < 32)
        list[count++] = value;
}
}

LevelJournal& GetLevelJournal()
{
    static LevelJournal journal;
    return journal;
}

LevelManager* LevelManager::Current()
{
    // Reachable only while the level flow plays a level, where there is a flow.
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr && !flow->get_IsState4())
        return nullptr;
    return GenericSingleton<LevelManager>::GetInstance();
}

void LevelManager::Start()
{
    GenericSingleton<LevelManager>::SetPersistentInstance(this);
    if (gameMode == nullptr)
        gameMode = plat::do2rur::New<StandardGameMode>(this);
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
    {
        flow->EnterLevel();
        flow->LoadSounds(soundLibrary);
    }
    BuildLevel();
    LoadDefaultLayout();
    SetGameState(kStateBuilding);
}

void LevelManager::BuildLevel()
{
    GameObject* ground = MakeObject(Manifest::Level::kGround, groundCenter, Manifest::Level::kGroundLayer);
    ground->set_tag(System::String::New(Manifest::Level::kGroundTag));
    if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(ground))
        box->set_size(groundSize);

    GameObject* goal = MakeObject(Manifest::Level::kGoal, goalCenter, 0);
    if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(goal))
    {
        box->set_size(goalSize);
        box->set_isTrigger(true);
    }
    AddComponentTo<GoalZone>(goal);

    if (captureSize.x > 0.0f)
    {
        GameObject* zone = MakeObject(Manifest::Level::kCaptureZone, captureCenter, 0);
        if (auto* box = AddComponentTo<ZizavEngine::BoxCollider>(zone))
        {
            box->set_size(captureSize);
            box->set_isTrigger(true);
        }
        if (auto* capture = AddComponentTo<CaptureZone>(zone))
            capture->effectPrefab = captureEffect;
    }

    GameObject* machine = MakeObject(Manifest::Level::kContraption, contraptionOrigin, 0);
    contraption = AddComponentTo<ContraptionController>(machine);
    if (contraption != nullptr)
        contraption->SetJointStrengths(jointStrengths);

    GameObject* screen = MakeObject(Manifest::Level::kBuildScreen, contraptionOrigin, 0);
    GameObject* view = MakeObject(Manifest::Level::kTrayView, contraptionOrigin, 0);
    view->get_transform()->SetParent(screen->get_transform(), true);
    AddComponentTo<TrayView>(view);
    buildScreen = AddComponentTo<PartTrayController>(screen);
    if (buildScreen != nullptr)
        buildScreen->SetUp(this, contraption);
}

void LevelManager::LoadDefaultLayout()
{
    if (defaultLayout == nullptr || contraption == nullptr)
        return;
    ContraptionDataset dataset;
    std::string error;
    if (!dataset.FromXml(defaultLayout->ToUtf8(), &error))
    {
        // A damaged layout leaves the machine empty; the player builds from the tray.
        GetLevelJournal().layoutRefused = true;
        ZizavEngine::Debug::LogError(System::String::New(error.c_str()));
        return;
    }
    for (const ContraptionDatasetUnit& unit : dataset.GetUnits())
    {
        BasePart* part = SpawnPartObject(unit.partType);
        if (part == nullptr)
            continue;
        part->customPartIndex = unit.customPartIndex;
        part->rotation = unit.rot;
        part->flipped = unit.flipped;
        part->Grid().customPartIndex = unit.customPartIndex;
        part->Grid().rotation = unit.rot;
        part->Grid().flipped = unit.flipped;
        contraption->PlacePart(unit.x, unit.y, part, false);
        ++GetLevelJournal().layoutUnits;
    }
}

BasePart* LevelManager::PrefabFor(std::int32_t partType)
{
    if (partPrefabs == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < partPrefabs->Length(); ++i)
    {
        BasePart* part = PartOf((*partPrefabs)[i]);
        if (part != nullptr && part->partType == partType)
            return part;
    }
    return nullptr;
}

std::int32_t LevelManager::GetAllowance(std::int32_t partType)
{
    if (trayPartTypes == nullptr || trayCounts == nullptr)
        return 0;
    for (std::int32_t i = 0; i < trayPartTypes->Length() && i < trayCounts->Length(); ++i)
        if ((*trayPartTypes)[i] == partType)
            return (*trayCounts)[i];
    return 0;
}

plat::do2rur::Array<GameObject*>* LevelManager::GetTrayPrefabs()
{
    const std::int32_t total = partPrefabs != nullptr ? partPrefabs->Length() : 0;
    auto* ordered = plat::do2rur::NewArray<GameObject*>(total);
    std::int32_t count = 0;
    const auto listed = [&](GameObject* prefab) {
        for (std::int32_t i = 0; i < count; ++i)
            if ((*ordered)[i] == prefab)
                return true;
        return false;
    };
    for (std::int32_t t = 0; trayPartTypes != nullptr && t < trayPartTypes->Length(); ++t)
        if (BasePart* prefab = PrefabFor((*trayPartTypes)[t]); prefab != nullptr && !listed(prefab->get_gameObject()))
            (*ordered)[count++] = prefab->get_gameObject();
    for (std::int32_t i = 0; i < total; ++i)
        if (!listed((*partPrefabs)[i]))
            (*ordered)[count++] = (*partPrefabs)[i];
    return ordered;
}

BasePart* LevelManager::SpawnPartObject(std::int32_t partType)
{
    BasePart* prefab = PrefabFor(partType);
    if (prefab == nullptr)
        return nullptr;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
    if (!IsAlive(copy))
        return nullptr;
    copy->SetActive(true);
    return PartOf(copy);
}

bool LevelManager::IsBuildable(std::int32_t x, std::int32_t y)
{
    return x >= buildFirstColumn && x <= buildLastColumn && y >= 0 && y < buildHeight;
}

Vector3 LevelManager::ScreenToWorld(const PointerRecord& pointer)
{
    if (pointer.screenHeight <= 0.0f)
        return Vector3 {viewCenter.x, viewCenter.y, 0.0f};
    const float unitsPerPixel = 2.0f * viewHalfHeight / pointer.screenHeight;
    return Vector3 {viewCenter.x + (pointer.position.x - pointer.screenWidth * 0.5f) * unitsPerPixel,
        viewCenter.y + (pointer.position.y - pointer.screenHeight * 0.5f) * unitsPerPixel, 0.0f};
}

void LevelManager::PlayLevelSound(ZizavEngine::AudioSource* sound)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

void LevelManager::PlayLevelSoundAt(ZizavEngine::AudioSource* sound, Vector3 position)
{
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(sound, position);
}

ZizavEngine::AudioSource* LevelManager::PlayRandomSoundAt(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds, Vector3 position)
{
    if (sounds == nullptr || sounds->Length() == 0 || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    return GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundAt(sounds, position);
}

ZizavEngine::AudioSource* LevelManager::PlayRandomSoundUnder(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds, ZizavEngine::Transform* parent)
{
    if (sounds == nullptr || sounds->Length() == 0 || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    return GenericSingleton<GameSoundManager>::GetInstance()->PlayRandomSoundUnder(sounds, parent);
}

GameObject* LevelManager::SpawnEffect(GameObject* prefab, Vector3 position, ZizavEngine::Quaternion rotation)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* effect = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab, position, rotation));
    if (!IsAlive(effect))
        return nullptr;
    effect->set_name(prefab->get_name());
    effect->SetActive(true);
    ZizavEngine::Object::Destroy(effect, kEffectLifetime);
    return effect;
}

std::int32_t LevelManager::NextState(std::int32_t requested)
{
    return gameMode != nullptr ? gameMode->NextState(requested) : requested;
}

void LevelManager::SetGameState(std::int32_t requested)
{
    LevelJournal& journal = GetLevelJournal();
    Note(journal.requests, journal.requestCount, requested);
    const std::int32_t next = NextState(requested);
    if (next == gameState)
        return;
    const std::int32_t old = gameState;
    // Entering the run from building starts the machine.
    if (next == kStateRunning && old == kStateBuilding && contraption != nullptr)
    {
        EventChannel<RunStartingEvent>::Send(RunStartingEvent {true});
        if (buildScreen != nullptr)
            buildScreen->SetTrayActive(false, false);
        contraption->EnterSimulation();
    }
    gameState = next;
    Note(journal.states, journal.stateCount, next);
    EventChannel<GameStateChangedEvent>::Send(GameStateChangedEvent {next, old});
    if (IsPausedState(next) != IsPausedState(old))
        EventChannel<LevelPausedEvent>::Send(LevelPausedEvent {IsPausedState(next)});
}

bool LevelManager::StartRun()
{
    if (gameState != kStateBuilding || contraption == nullptr)
        return false;
    // A machine the layout check refuses stays on the build screen.
    if (!contraption->CheckLayout())
    {
        PlayLevelSound(refuseSound);
        return false;
    }
    SetGameState(kStateRunning);
    return true;
}

void LevelManager::ReachGoal()
{
    if (gameState != kStateRunning || finishStarted)
        return;
    finishStarted = true;
    StartCoroutine(FinishSequence(IsAlive(finishSound)));
}

plat::do2rur::Iterator LevelManager::FinishSequence(bool withSound)
{
    if (IsAlive(finishObject))
    {
        ZizavEngine::Transform* moved = finishObject->get_transform();
        const Vector3 from = moved->get_position();
        StartCoroutine(MoveOver(moved, from, Vector3 {from.x, from.y - kFinishSink, from.z}, kFinishSinkSeconds));
    }
    // A machine without its pilot still closes the level.
    if (IsAlive(contraption))
        if (auto* pilot = plat::do2rur::As<TypeTenPart>(contraption->FindPartOfType10()); IsAlive(pilot))
            pilot->SetExpression(TypeTenPart::kFinishedExpression);
    if (withSound)
        PlayLevelSound(finishSound);
    SetGameState(kStateFinishRequested);
    if (withSound)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(3.0f);
    SetGameState(kStateFinishShown);
}

plat::do2rur::Iterator LevelManager::MoveOver(ZizavEngine::Transform* moved, Vector3 from, Vector3 to, float seconds)
{
    for (float elapsed = 0.0f; elapsed < seconds;)
    {
        co_yield nullptr;
        if (!IsAlive(moved))
            co_return;
        elapsed += ZizavEngine::Time::get_deltaTime();
        const float t = ZizavEngine::Mathf::Clamp01(elapsed / seconds);
        moved->set_position(Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
    }
}

void GoalZone::OnTriggerEnter(ZizavEngine::Collider* other)
{
    LevelManager* level = LevelManager::Current();
    if (level == nullptr || !IsAlive(other))
        return;
    BasePart* part = PartOf(other->get_gameObject());
    if (part != nullptr && part->get_Contraption() == level->get_Contraption())
        level->ReachGoal();
}
}
