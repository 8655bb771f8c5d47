/*
 * Runs a level's reward box from touch to resume, and also supplies box models to other code. A
 * trigger starts the collection, which hides the box, saves its taken mark and begins a fade of
 * the time scale. Update carries the fade and a matching wait forward, then opens the reward
 * screen. When the screen closes, a second fade brings the time scale back to 1. The pickup must
 * stay active throughout, since both fades run in its Update. The model library is created on
 * first demand and places copies under a given parent.
 */
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Content/Manifest/services/Rewards.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/screens/SlotPanel.h"

#include <algorithm>

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

namespace
{
// The saved mark of the box taken, per level and box: a level loaded again keeps it taken.
std::string TakenKey(RewardBoxPickup* pickup)
{
    // The key joins the prefix, the level name, a dot and the object name: level "Mine" and object
    // "BoxA" end in "Mine.BoxA". Boxes with the same name in one level therefore share a mark.
    // Without a level the name part is empty.
    LevelManager* level = LevelManager::Current();
    System::String* levelName = level != nullptr ? LevelSetup::Of(level)->GetLevelName() : nullptr;
    return std::string(Texts::kLevelBoxTakenPrefix) + (levelName != nullptr ? levelName->ToUtf8() : std::string()) + "." + pickup->get_gameObject()->get_name()->ToUtf8();
}
}

void RewardBoxPickup::Ctor()
{
    boxCount = 1;
    // At this rate a full fade takes 1 / 2.0 = 0.5 seconds.
    fadeRate = 2.0f;
}

void RewardBoxPickup::Start()
{
    // Stored before anything can move the box, because ResetPickup puts it back here.
    startPosition = get_transform()->get_position();
    // A screen assigned beforehand is left as it is; one found through the shared instance is
    // hidden until a box opens it.
    if (!IsAlive(screen))
    {
        screen = RewardBoxScreen::get_Instance();
        if (IsAlive(screen))
            screen->get_gameObject()->SetActive(false);
    }
    if (auto* body = get_rigidbody())
    {
        body->set_isKinematic(true);
        body->set_useGravity(false);
    }
    // A saved mark hides the box without going through OnCollected, so no effect, sound or screen
    // follows.
    if (GameProgress::GetInt(TakenKey(this), 0) != 0)
        SetCollected(true);
}

// Switches the renderer and collider rather than the whole object, so Update goes on running for a
// hidden box. The body is made kinematic whichever value is passed.
void RewardBoxPickup::SetCollected(bool value)
{
    collected = value;
    if (auto* renderer = get_renderer())
        renderer->set_enabled(!value);
    if (auto* collider = get_collider())
        collider->set_enabled(!value);
    if (auto* body = get_rigidbody())
        body->set_isKinematic(true);
}

void RewardBoxPickup::OnTriggerEnter(ZizavEngine::Collider*)
{
    if (!collected)
        OnCollected();
}

void RewardBoxPickup::OnCollected()
{
    LevelManager* level = LevelManager::Current();
    // The collecting flag stays set after the screen closes and is cleared in ResetPickup, so one
    // box cannot start a second collection before a reset. Nothing is collected once the level's
    // goal is reached.
    if (collecting || (level != nullptr && level->get_GameState() == GameState::GoalReached))
        return;
    const ZizavEngine::Vector3 at = get_transform()->get_position();
    if (IsAlive(collectEffect))
        if (auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(collectEffect, at, collectEffect->get_transform()->get_rotation())))
            effect->SetActive(true);
    // The saved marker limits the achievement report to the first box picked up, whatever level it
    // is in.
    if (!GameProgress::GetMarkedFlag(Texts::kFirstPickupMarker))
    {
        GameProgress::SetMarkedFlag(Texts::kFirstPickupMarker);
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            GenericSingleton<AchievementReporter>::GetInstance()->ReportProgress(System::String::New(Texts::kFirstPickupAchievement), 100.0);
    }
    if (level != nullptr && IsAlive(SoundLibrary::Shared()))
        LevelFeedback::PlaySoundAt(SoundLibrary::Shared()->get_PickupSound(), at);
    collecting = true;
    TimeScaleFade(true);
    if (ExperienceMeter* meter = ExperienceMeter::get_Instance(); IsAlive(meter))
        meter->MarkPending();
    // The box opens once the game has slowed to a stop.
    openPending = true;
    openNumber = IsAlive(labelSource) ? labelSource->get_transform()->get_childCount() : 0;
    // The wait equals the length of the fade, and Update advances both with the same step, so the
    // screen opens as the game comes to a stop. A rate of zero or less gives no wait and avoids
    // the division.
    openWait = fadeRate > 0.0f ? 1.0f / fadeRate : 0.0f;
    if (IsAlive(screen))
        screen->PauseLevel();
    SetCollected(true);
    GameProgress::SetInt(TakenKey(this), 1);
    // Called last, so the action finds the box already hidden and its mark stored.
    if (ZizavEngine::Events::ZizavAction<>* then = onCollected; then != nullptr)
        then->Invoke();
}

// Only arms the fade; Update does the work. A direction of -1 runs the time scale from 1 to 0, 1
// runs it from 0 to 1, and 0 means no fade is active.
void RewardBoxPickup::TimeScaleFade(bool pausing)
{
    fadeT = 0.0f;
    fadeDirection = pausing ? -1 : 1;
}

void RewardBoxPickup::Update()
{
    // The step comes from GameTime's real delta, not from the engine time that this method is
    // itself slowing down; a scaled step would shrink along with the fade.
    const float step = GameTime::get_RealDeltaTime();
    if (fadeDirection != 0)
    {
        const float from = fadeDirection < 0 ? 1.0f : 0.0f;
        const float to = fadeDirection < 0 ? 0.0f : 1.0f;
        // The scale is set before fadeT advances. With a rate of 2 and steps of 0.25, the first
        // update sets 1.0 and the second sets 0.5, then brings fadeT to 1 and finishes at exactly
        // 0 in the same update.
        ZizavEngine::Time::set_timeScale(from + (to - from) * std::min(1.0f, fadeT));
        fadeT += step * fadeRate;
        if (fadeT >= 1.0f)
        {
            ZizavEngine::Time::set_timeScale(to);
            // The pause flag changes at the end of a fade: set once the scale has reached 0,
            // cleared once it is back at 1.
            GameTime::SetPaused(fadeDirection < 0);
            fadeDirection = 0;
        }
    }
    if (!openPending)
        return;
    openWait -= step;
    if (openWait > 0.0f)
        return;
    // Cleared before the screen is opened so that later updates do not open it again.
    openPending = false;
    if (IsAlive(screen))
    {
        ZizavEngine::Camera* camera = get_taggedCamera();
        ZizavEngine::Transform* view = IsAlive(camera) ? camera->get_transform() : nullptr;
        // Five units along the camera's forward direction, or the box's own position when there is
        // no camera.
        const ZizavEngine::Vector3 front = view != nullptr ? view->get_position() + (view->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}) * 5.0f : get_transform()->get_position();
        screen->get_transform()->set_position(front);
        screen->get_gameObject()->SetActive(true);
        // Subscribed before Open, so the close notice is in place from the start; without it the
        // resume fade would not begin.
        screen->add_Closed(this, &RewardBoxPickup::OnScreenClosedThunk);
        // boxCount appears in the label, while the count handed to the screen is 1. The source
        // kind is 0 for an extra box and 1 otherwise.
        screen->Open(boxType, RewardFormat(Texts::kLabelFormat, std::to_string(boxCount)), 1, Texts::kSourceLevel, 1 - (extraBox ? 1 : 0), false, openNumber);
    }
}

void RewardBoxPickup::OnScreenClosedThunk(System::Object* target)
{
    if (auto* pickup = plat::do2rur::As<RewardBoxPickup>(target))
        pickup->OnScreenClosed();
}

void RewardBoxPickup::OnScreenClosed()
{
    // The pickup stays (hidden) until its level resets it, so its own update runs the resume
    // fade, which unpauses the game clock once the time scale is back at 1.
    if (SlotPanel* panel = SlotPanel::get_Instance(); IsAlive(panel))
        panel->SetSlotState(2, true, false);
    TimeScaleFade(false);
    // The screen may be the shared instance, so a handler left behind would also run when a later
    // opening by someone else closes, and each collection would add another.
    if (IsAlive(screen))
        screen->remove_Closed(this, &RewardBoxPickup::OnScreenClosedThunk);
}

// Makes the box collectable again: it clears the collecting guard, restores position and
// visibility, and deletes the saved mark so that the next Start does not hide it.
void RewardBoxPickup::ResetPickup()
{
    collecting = false;
    get_transform()->set_position(startPosition);
    SetCollected(false);
    GameProgress::DeleteKey(TakenKey(this));
    if (auto* body = get_rigidbody())
    {
        body->set_useGravity(false);
        body->set_isKinematic(true);
    }
}

// Opens the screen without touching the time scale or any pickup. The screen is activated and the
// optional close handler added before Open is called, the same order Update uses. An unrotated
// anchor at (0, 0, 1) puts the screen at (0, 0, 3.5).
RewardBoxScreen* RewardBoxPickup::OpenScreen(std::int32_t type, std::int32_t count, ZizavEngine::GameObject* anchor, System::Object* closedTarget, RewardClosedHandler closedHandler, const std::string& labelText, const std::string& sourceObject, std::int32_t sourceKind)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr || flow->get_State() == kFlowNone)
        return nullptr;
    RewardBoxScreen* shown = RewardBoxScreen::get_Instance();
    if (!IsAlive(shown) || !IsAlive(anchor))
        return nullptr;
    ZizavEngine::Transform* at = anchor->get_transform();
    shown->get_transform()->set_position(at->get_position() + (at->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}) * 2.5f);
    shown->get_gameObject()->SetActive(true);
    if (closedHandler != nullptr)
        shown->add_Closed(closedTarget, closedHandler);
    shown->Open(type, labelText, count, sourceObject, sourceKind, false, 0);
    return shown;
}

// ---- The box library.

void RewardBoxPrefabs::Awake()
{
    s_Instance = this;
}

// Prefers the library registered in Awake. If there is none, or it has been destroyed, one is
// created from the catalog's prefab, which needs a stored flow manager. Callers must expect null
// when either is absent.
RewardBoxPrefabs* RewardBoxPrefabs::get_Instance()
{
    if (IsAlive(s_Instance))
        return s_Instance;
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() == nullptr)
        return nullptr;
    LevelCatalog* holder = get_sceneRef4();
    if (holder == nullptr || !IsAlive(holder->rewardBoxLibraryPrefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder->rewardBoxLibraryPrefab));
    if (made != nullptr)
        made->SetActive(true);
    s_Instance = GetComponentOf<RewardBoxPrefabs>(made);
    return s_Instance;
}

ZizavEngine::GameObject* RewardBoxPrefabs::Place(ZizavEngine::GameObject* model, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    if (!IsAlive(model))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(model));
    if (made == nullptr)
        return nullptr;
    made->SetActive(true);
    ZizavEngine::Transform* own = made->get_transform();
    // Parented before the local values are set, so position, rotation and scale are relative to
    // the parent.
    own->SetParent(parent, false);
    own->set_localPosition(position);
    own->set_localRotation(rotation);
    own->set_localScale(scale);
    return made;
}

// Types run from 0 to 6, and a set shorter than that yields null for the types it lacks. Spawn(1,
// 3, ...) places secondModels[3], or returns null if that array has just three entries. Any set
// other than 0 or 1 selects the third models.
ZizavEngine::GameObject* RewardBoxPrefabs::Spawn(std::int32_t set, std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    RewardBoxPrefabs* library = get_Instance();
    if (library == nullptr || type < 0 || type > 6)
        return nullptr;
    plat::do2rur::Array<ZizavEngine::GameObject*>* models = set == 0 ? library->firstModels : set == 1 ? library->secondModels
                                                                                                       : library->thirdModels;
    if (models == nullptr || type >= models->Length())
        return nullptr;
    return Place((*models)[type], parent, position, scale, rotation);
}

// The three public entries fix the set number, so outside callers cannot pass one that Spawn would
// silently map to the third set.
ZizavEngine::GameObject* RewardBoxPrefabs::SpawnFirst(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    return Spawn(0, type, parent, position, scale, rotation);
}

ZizavEngine::GameObject* RewardBoxPrefabs::SpawnSecond(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    return Spawn(1, type, parent, position, scale, rotation);
}

ZizavEngine::GameObject* RewardBoxPrefabs::SpawnThird(std::int32_t type, ZizavEngine::Transform* parent, ZizavEngine::Vector3 position, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    return Spawn(2, type, parent, position, scale, rotation);
}
}
