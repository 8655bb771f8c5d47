/*
 * Shows a pointing hand that acts out a gesture when the player idles while building, when a
 * caller asks for it, or on the first level's run. Static listeners turn game events into codes
 * for OnGameEvent, which cancels the idle count and, when building is entered, starts a coroutine
 * that builds the part hint once the camera rests. Update then counts idle time and drives
 * whichever sequence running points at. The sequences share one hand, so one plays at a time:
 * hintState tells its kind, hintShowing whether it advances.
 */
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

#include "Content/Manifest/levels/Tutorial.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
namespace
{
namespace Tutorial = Manifest::Tutorial;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// A missing or destroyed prefab gives null instead of an instance, so the result needs a test
// before use, as Start does for the marker.
GameObject* HintInstanceOf(GameObject* prefab)
{
    return IsAlive(prefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
}

// The waits resume a frame or more later: by then the player may have left, the level on its way
// out (or gone) and none to hint, so the wait ends quietly.
bool LevelInState(std::int32_t state)
{
    LevelManager* level = LevelManager::Current();
    return level != nullptr && level->get_GameState() == state;
}

// Where the level's camera stands; a level without its camera behaviour has none to wait for.
bool LevelCameraPosition(Vector3& position)
{
    LevelCamera* camera = CachedBehaviour::get_sceneRef0();
    // On false, position is left as it was, and WaitForCameraStill ends instead of comparing it.
    if (!IsAlive(camera))
        return false;
    position = camera->get_transform()->get_position();
    return true;
}
}

void GestureHints::Start()
{
    GameObject* marker = HintInstanceOf(markerPrefab);
    if (marker != nullptr)
        marker->SetActive(false);
    // The hand exists before the listeners are added, so an event that arrives later finds it. It
    // stays hidden until a sequence shows it.
    hand = plat::do2rur::New<HintHand>(HintInstanceOf(handPrefab), marker);
    hand->SetVisible(false);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &GestureHints::OnGameStateChanged);
    TypedEvent<PartCellEvent>::AddListener(this, &GestureHints::OnPartPlaced);
    TypedEvent<MachineTappedEvent>::AddListener(this, &GestureHints::OnMachineTapped);
}

void GestureHints::OnDestroy()
{
    // Each listener added in Start is removed with the same method. The hand and marker are
    // instances this object made itself, so they are destroyed along with it.
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &GestureHints::OnGameStateChanged);
    TypedEvent<PartCellEvent>::RemoveListener(this, &GestureHints::OnPartPlaced);
    TypedEvent<MachineTappedEvent>::RemoveListener(this, &GestureHints::OnMachineTapped);
    if (hand != nullptr)
    {
        if (IsAlive(hand->hand))
            ZizavEngine::Object::Destroy(hand->hand);
        if (IsAlive(hand->tapMarker))
            ZizavEngine::Object::Destroy(hand->tapMarker);
    }
}

void GestureHints::OnGameEvent(std::int32_t code)
{
    // Any code stops the idle count, and in this class only BuildHints turns it on again. After a
    // placed part the idle hint therefore stays away until building is entered anew.
    hintsActive = false;
    if (code == kTutorialPlayEntered)
    {
        if (!suppressed)
            StartCoroutine(WaitForCameraStill());
        return;
    }
    // Codes that match neither branch below, such as a plain state change, just hide the hand.
    // hintState is kept then, and the next BuildHints resets it.
    hintShowing = false;
    if (hand != nullptr)
        hand->SetVisible(false);
    if (code == kHintEventPartDone)
    {
        hintState = kHintNone;
        partHintDone = true;
    }
    else if (code == kHintEventRunDone)
    {
        runHintDone = true;
        hintState = kHintNone;
    }
}

void GestureHints::BuildHints()
{
    GameObject* target = GameObject::Find(System::String::New(Tutorial::kPartTarget));
    // Without the target or the hand, hintsActive stays false as OnGameEvent left it, and no idle
    // hint starts.
    if (!IsAlive(target) || hand == nullptr)
        return;
    const Vector3 at = target->get_transform()->get_position();
    // The path runs straight up to the target from 21 units below it: a target at y 5 gives a path
    // from y -16 to y 5.
    auto* path = plat::do2rur::NewArray<Vector3>(2);
    (*path)[0] = Vector3 {at.x, at.y - 21.0f, at.z};
    (*path)[1] = at;
    partHint = BuildTapGesture(hand, path, 0.1f, 2.5f);
    hintState = kHintNone;
    idleTime = 0.0f;
    hintsActive = true;
}

// hintsActive is left alone, so the part hint can return after a full new idle wait once the panel
// closes.
void GestureHints::PauseForPanel()
{
    hintShowing = false;
    if (hintState == kHintPart || hintState == kHintTarget)
        hintState = kHintNone;
    idleTime = 0.0f;
    if (hand != nullptr)
        hand->SetVisible(false);
}

void GestureHints::Update()
{
    // Nothing is shown or counted while the variant panel is over the build screen.
    if (LevelManager* level = LevelManager::Current(); IsAlive(level) && level->get_GameState() == GameState::PartVariants)
        return;
    // Unscaled time lets the idle count go on at the same pace when game time is slowed or
    // stopped.
    const float frame = ZizavEngine::Time::get_unscaledDeltaTime();
    // A showing hint, a dismissed part hint or a state other than kHintNone freezes idleTime where
    // it stands. With frames of 0.02 seconds the hint starts after about 500 of them.
    if (hintsActive && !hintShowing && hintState == kHintNone && !partHintDone && partHint != nullptr)
    {
        idleTime += frame;
        if (idleTime >= kIdleSeconds)
        {
            running = partHint;
            running->Restart();
            hintState = kHintPart;
            hintShowing = true;
        }
    }
    // A sequence advances only while hintShowing is set, so clearing that flag halts it without
    // discarding it.
    if (!hintShowing || running == nullptr)
        return;
    running->Update();
    // The part hint repeats until an event dismisses it; the play hint plays once.
    if (running->get_IsFinished())
    {
        if (hintState == kHintPart || hintState == kHintTarget)
            running->Restart();
        else
        {
            hintShowing = false;
            hintState = kHintNone;
        }
    }
}

// Takes over from whatever hint was running. partHint is kept, so the idle hint can still appear
// later, but idle time does not count while hintState is kHintTarget.
void GestureHints::StartHintAt(ZizavEngine::Transform* target)
{
    if (!IsAlive(target))
        return;
    // The hand may not exist yet when a caller asks for a hint, so it is made here from the same
    // prefabs.
    if (hand == nullptr)
    {
        GameObject* marker = IsAlive(markerPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(markerPrefab)) : nullptr;
        if (marker != nullptr)
            marker->SetActive(false);
        GameObject* pointer = IsAlive(handPrefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(handPrefab)) : nullptr;
        hand = plat::do2rur::New<HintHand>(pointer, marker);
    }
    const ZizavEngine::Vector3 at = target->get_position();
    // A target at (3, 4, 0) gives a path from (3, -2, -1) to (3, 4, -1). The position is read
    // once, so a target that moves later is not followed.
    auto* path = plat::do2rur::NewArray<ZizavEngine::Vector3>(2);
    (*path)[0] = ZizavEngine::Vector3 {at.x, at.y - 6.0f, at.z - 1.0f};
    (*path)[1] = ZizavEngine::Vector3 {at.x, at.y, at.z - 1.0f};
    running = BuildTapGesture(hand, path, 0.1f, 1.0f);
    running->Restart();
    hintState = kHintTarget;
    hintShowing = true;
}

void GestureHints::StopTargetHint()
{
    // A part or play hint that has taken over since is left running, so a late stop does not cut
    // it off.
    if (hintState != kHintTarget)
        return;
    hintShowing = false;
    hintState = kHintNone;
    running = nullptr;
    if (hand != nullptr)
        hand->SetVisible(false);
}

// Compares two camera positions 0.2 seconds apart and takes a fresh pair each round. With x at 10
// and then 6 the distance is 4 and it loops; with 6 and then 5.98 it is 0.02, below 0.05, and the
// wait is over.
plat::do2rur::Iterator GestureHints::WaitForCameraStill()
{
    for (;;)
    {
        Vector3 kept {};
        if (!LevelCameraPosition(kept))
            co_return;
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.2f);
        Vector3 now {};
        if (!LevelCameraPosition(now))
            co_return;
        if (ZizavEngine::Vector3Math::Distance(now, kept) < 0.05f)
        {
            // The level may have left building while the camera settled, so the state is tested
            // again before anything is built.
            if (LevelInState(GameState::Building))
                BuildHints();
            co_return;
        }
    }
}

// PlacePlayHintTarget must have run first, because the target is looked up by name here. The run
// may end during the half second, hence the state test after it.
plat::do2rur::Iterator GestureHints::ShowPlayHint()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    if (!LevelInState(GameState::Running))
        co_return;
    playHint = plat::do2rur::New<ChildList>(hand);
    GameObject* target = GameObject::Find(System::String::New(Tutorial::kPlayHintTarget));
    if (!IsAlive(target))
        co_return;
    const Vector3 at = target->get_transform()->get_position();
    // The path bends slightly toward smaller x on its way up: a target at (4, 2) gives (4, -9),
    // (3.5, -3.5) and (4, 2).
    auto* path = plat::do2rur::NewArray<Vector3>(3);
    (*path)[0] = Vector3 {at.x, at.y - 11.0f, at.z};
    (*path)[1] = Vector3 {at.x - 0.5f, at.y - 5.5f, at.z};
    (*path)[2] = at;
    playHint->Add(plat::do2rur::New<WaitStep>(1.0f));
    playHint->Add(plat::do2rur::New<PathStep>(path, 2.0f));
    playHint->Add(plat::do2rur::New<PressStep>());
    playHint->Add(plat::do2rur::New<WaitStep>(0.5f));
    playHint->Add(plat::do2rur::New<ReleaseStep>());
    playHint->Add(plat::do2rur::New<WaitStep>(0.75f));
    // The hide step closes the sequence because Update, when a play hint finishes, clears the
    // flags but does not hide the hand.
    playHint->Add(plat::do2rur::New<HideStep>());
    running = playHint;
    running->Restart();
    hintState = kHintPlay;
    hintShowing = true;
}

void GestureHints::OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    auto* hints = plat::do2rur::As<GestureHints>(target);
    if (!IsAlive(hints))
        return;
    // The variant panel over the build screen pauses the hints: the hand goes while it is open,
    // and back from it the building goes on where it was, not entered again.
    if (event.newState == GameState::PartVariants && event.oldState == GameState::Building)
    {
        hints->PauseForPanel();
        return;
    }
    if (event.newState == GameState::Building && event.oldState == GameState::PartVariants)
        return;
    if (event.newState == GameState::Building)
    {
        GuidedTutorial* tutorial = GuidedTutorial::get_Current();
        // Set before OnGameEvent, which reads it to decide whether to start the camera wait.
        hints->suppressed = IsAlive(tutorial);
        hints->OnGameEvent(kTutorialPlayEntered);
    }
    else
        hints->OnGameEvent(event.newState == GameState::Running ? kTutorialSecondDone : kHintEventStateChanged);
    // On the first level a run that waits for its powered part to be tapped shows where to tap.
    if (event.newState == GameState::Running && !hints->runHintDone && IsFirstLevel() && hints->PlacePlayHintTarget())
        hints->StartCoroutine(hints->ShowPlayHint());
}

bool GestureHints::IsFirstLevel()
{
    LevelManager* level = LevelManager::Current();
    // The level is tested first because LevelSetup::Of is given it. Indices count from zero, and a
    // custom level is ruled out whatever its indices are.
    return IsAlive(level) && !LevelFlowManager::IsPlayingCustomLevel() && LevelSetup::Of(level)->get_EpisodeIndex() == 0 && LevelSetup::Of(level)->get_LevelIndex() == 0;
}

// Changes the scene, so OnGameStateChanged calls it as the last condition of its test, after the
// cheaper checks have passed.
bool GestureHints::PlacePlayHintTarget()
{
    LevelManager* level = LevelManager::Current();
    ContraptionController* machine = IsAlive(level) ? level->get_Contraption() : nullptr;
    if (!IsAlive(machine))
        return false;
    BasePart* powered = nullptr;
    // Stops at the first match: if parts 1 and 3 are power consumers, part 1 gets the target.
    for (std::int32_t i = 0; i < machine->GetPartCount() && powered == nullptr; ++i)
        if (BasePart* part = machine->GetPart(i); IsAlive(part) && part->IsPowerConsumer())
            powered = part;
    if (powered == nullptr)
        return false;
    // The target rides on the part, in front of the level, and goes with the run's parts.
    GameObject* old = GameObject::Find(System::String::New(Tutorial::kPlayHintTarget));
    // The lookup in ShowPlayHint goes by name, so a target left from an earlier run could be found
    // in place of the new one.
    if (IsAlive(old))
        ZizavEngine::Object::Destroy(old);
    auto* target = plat::do2rur::New<GameObject>(System::String::New(Tutorial::kPlayHintTarget));
    const Vector3 at = powered->get_transform()->get_position();
    target->get_transform()->set_position(Vector3 {at.x, at.y, Tutorial::kTargetDepth});
    target->get_transform()->SetParent(powered->get_transform(), true);
    return true;
}

void GestureHints::OnMachineTapped(System::Object* target, const MachineTappedEvent&)
{
    // The tapped machine has shown the player what the hint would: it goes for good.
    if (auto* hints = plat::do2rur::As<GestureHints>(target); IsAlive(hints))
        hints->OnGameEvent(kHintEventRunDone);
}

void GestureHints::OnPartPlaced(System::Object* target, const PartCellEvent&)
{
    // partHintDone stays false here, so the idle hint may return the next time building is
    // entered.
    if (auto* hints = plat::do2rur::As<GestureHints>(target); IsAlive(hints))
        hints->OnGameEvent(kTutorialFirstDone);
}
}
