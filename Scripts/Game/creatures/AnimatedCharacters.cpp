/*
 * Drives three kinds of skeletal characters by chaining animation events, coroutines and saved
 * flags. The hint creature moves through a sequence in which each stage hooks the skeleton's start
 * event, and the handler unhooks itself before the next stage begins, so a later animation cannot
 * run an earlier stage again. The intro character queues animations on track 0 and passes
 * forwarded events down a chain of characters. The timer alternates between waiting for a start
 * event and counting down. Static thunks receive the events, turn the target back into its type
 * and drop the call if the object is no longer alive.
 */
#include "Scripts/Game/creatures/AnimatedCharacters.h"

#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
namespace Characters = Manifest::AnimatedCharacters;

namespace
{
// The level sound bank's sounds of the creature's activation and reaction.
constexpr std::int32_t kActivateSound = SoundLibrary::kZoneEnterSound;
constexpr std::int32_t kReactSound = SoundLibrary::kZoneLeaveSound;

// Gives null unless a level is alive and the shared library exists, so callers must check the
// result.
ZizavEngine::AudioSource* CharacterSound(std::int32_t single)
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || SoundLibrary::Shared() == nullptr)
        return nullptr;
    return SoundLibrary::Shared()->GetSound(single);
}

// Returns what the sound manager's PlaySound gave back, or null when there is no sound or no live
// manager. Activate copes with the null by looking up the library's source itself.
ZizavEngine::AudioSource* PlayCharacterSound(std::int32_t single)
{
    ZizavEngine::AudioSource* sound = CharacterSound(single);
    if (!IsAlive(sound) || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    return IsAlive(sounds) ? sounds->PlaySound(sound) : nullptr;
}

void InvokeIfSet(ZizavEngine::Events::ZizavAction<>* handler)
{
    if (handler != nullptr)
        handler->Invoke();
}
}

// ---- The hint creature.

bool HintCreature::IsSeen()
{
    // One saved key serves every hint creature, so once one has been seen, TryAppear is blocked
    // for the others too.
    return GameProgress::GetBool(Characters::kHintSeenKey, false);
}

void HintCreature::SetSeen(bool seen)
{
    GameProgress::SetBool(Characters::kHintSeenKey, seen);
}

// With 10 in a category and 9 collected, 10 - 9 = 1 is left and the answer is false; at 10 of 10
// the category passes. An empty category, 0 - 0, passes as well.
bool HintCreature::CanAppear()
{
    // Each category's count of what is still to be found must be below one.
    for (std::int32_t category = 1; category <= 3; ++category)
        if (ObjectNameFlags::GetTypeTotal(category) - ObjectNameFlags::CountCollected(true, category) >= 1)
            return false;
    return true;
}

void HintCreature::Start()
{
    if (CanAppear() && !IsSeen())
    {
        // Remembers that the bool listener was added, so that OnUnlock and OnDestroy remove it
        // only when it is there. The command listener is added regardless and needs no flag.
        unlockListening = true;
        TypedEvent<bool>::AddListener(this, &HintCreature::OnUnlockEvent);
    }
    TypedEvent<GameCommandEvent>::AddListener(this, &HintCreature::OnCommandEvent);
}

void HintCreature::OnDestroy()
{
    if (unlockListening)
        TypedEvent<bool>::RemoveListener(this, &HintCreature::OnUnlockEvent);
    unlockListening = false;
    TypedEvent<GameCommandEvent>::RemoveListener(this, &HintCreature::OnCommandEvent);
}

void HintCreature::OnUnlockEvent(System::Object* target, const bool& value)
{
    if (auto* creature = plat::do2rur::As<HintCreature>(target); IsAlive(creature))
        creature->OnUnlock(value);
}

void HintCreature::OnCommandEvent(System::Object* target, const GameCommandEvent& command)
{
    if (auto* creature = plat::do2rur::As<HintCreature>(target); IsAlive(creature))
        creature->OnCode(command.command);
}

// A false value leaves the listener in place to wait for a later one. The first true removes it,
// and TryAppear then checks the conditions afresh, as they may have changed since Start.
void HintCreature::OnUnlock(bool value)
{
    if (!value)
        return;
    if (unlockListening)
        TypedEvent<bool>::RemoveListener(this, &HintCreature::OnUnlockEvent);
    unlockListening = false;
    TryAppear();
}

void HintCreature::OnCode(std::int32_t code)
{
    if (code == Characters::kHintCommandCode)
        TryAppear();
}

void HintCreature::TryAppear()
{
    if (CanAppear() && !IsSeen())
        StartCoroutine(Appear());
}

// Skips the CanAppear and IsSeen checks that TryAppear makes.
void HintCreature::ShowNow()
{
    StartCoroutine(Appear());
}

void HintCreature::HideRenderers()
{
    if (!IsAlive(skeleton))
        return;
    // The list is kept in the field because Appear switches these same renderers back on.
    renderers = skeleton->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(false);
}

plat::do2rur::Iterator HintCreature::Appear()
{
    isShowing = true;
    InvokeIfSet(onAppear);
    if (IsAlive(skeleton))
    {
        // The handler goes on before SetAnimation, so a start raised during that call still
        // reaches Activate.
        skeleton->add_Start(this, &HintCreature::ActivateThunk);
        skeleton->SetAnimation(0, appearAnimation, false);
    }
    // The renderers stay off across this yield, so the appearance animation is already set when
    // the creature becomes visible.
    co_yield nullptr;
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(true);
}

void HintCreature::ActivateThunk(System::Object* target, SkeletonAnimation*)
{
    if (auto* creature = plat::do2rur::As<HintCreature>(target); IsAlive(creature))
        creature->Activate();
}

void HintCreature::Activate()
{
    // Unhooked first: StartReaction sets another animation on this skeleton, and its start would
    // otherwise run Activate again.
    if (IsAlive(skeleton))
        skeleton->remove_Start(this, &HintCreature::ActivateThunk);
    ZizavEngine::AudioSource* sound = PlayCharacterSound(kActivateSound);
    if (IsAlive(particles))
        particles->Play(true);
    ApplyActivatedLook();
    InvokeIfSet(onActivated);
    // The reaction follows once the activation sound has been heard (at once without one).
    float length = 0.0f;
    // When nothing was played, the library's own source still supplies the clip length. A 1.5 s
    // clip delays the reaction by 1.5 s; with no source or clip the length stays 0.
    if (ZizavEngine::AudioSource* source = IsAlive(sound) ? sound : CharacterSound(kActivateSound); IsAlive(source))
        if (ZizavEngine::AudioClip* clip = source->get_clip(); IsAlive(clip))
            length = clip->get_length();
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartDelayedCall(this, &HintCreature::StartReactionThunk, length, false);
    else
        StartReaction();
}

// Every reference here is optional: missing objects are skipped, and a dead entry in hideList does
// not end the loop.
void HintCreature::ApplyActivatedLook()
{
    if (IsAlive(skeletonRenderer))
    {
        skeletonRenderer->SetSkin(skinName);
        skeletonRenderer->Initialize(true);
    }
    if (IsAlive(showA))
        showA->SetActive(true);
    if (IsAlive(hideA))
        hideA->SetActive(false);
    if (IsAlive(showB))
        showB->SetActive(true);
    for (std::int32_t i = 0; hideList != nullptr && i < hideList->Length(); ++i)
        if (IsAlive((*hideList)[i]))
            (*hideList)[i]->SetActive(false);
}

void HintCreature::StartReactionThunk(System::Object* target)
{
    if (auto* creature = plat::do2rur::As<HintCreature>(target); IsAlive(creature))
        creature->StartReaction();
}

void HintCreature::StartReaction()
{
    if (IsAlive(particles))
        particles->Stop(true, 1);
    if (IsAlive(skeleton))
    {
        // React is reached through this start event, so the seen flag is saved only once the
        // reaction animation starts.
        skeleton->add_Start(this, &HintCreature::ReactThunk);
        skeleton->SetAnimation(0, reactAnimation, false);
    }
    PlayCharacterSound(kReactSound);
}

void HintCreature::ReactThunk(System::Object* target, SkeletonAnimation*)
{
    if (auto* creature = plat::do2rur::As<HintCreature>(target); IsAlive(creature))
        creature->React();
}

void HintCreature::React()
{
    if (IsAlive(skeleton))
        skeleton->remove_Start(this, &HintCreature::ReactThunk);
    reacted = true;
    // Saved here and not in Appear, so a creature destroyed before its reaction starts can appear
    // again another time. The onReact handlers run with the seen flag set and IsShowing still
    // true.
    SetSeen(true);
    InvokeIfSet(onReact);
    isShowing = false;
}

// ---- The intro character.

void IntroCharacter::Start()
{
    if (IsAlive(skeleton))
    {
        if (!skeleton->get_valid())
            skeleton->Initialize(false);
        skeleton->add_End(this, &IntroCharacter::AnimationDoneThunk);
    }
    if (IsAlive(parentCharacter))
        parentCharacter->add_forwarded(this, &IntroCharacter::ForwardThunk);
    // Entering the scene, the character plays its intro (once per name), else its idle.
    Play(true);
    // introDone is still false when the intro name is empty, the skeleton is gone or the saved key
    // says it has played; the idle then takes over.
    if (!introDone)
        PlayIdle(false);
}

void IntroCharacter::OnDestroy()
{
    if (IsAlive(parentCharacter))
        parentCharacter->remove_forwarded(this, &IntroCharacter::ForwardThunk);
    if (IsAlive(skeleton))
        skeleton->remove_End(this, &IntroCharacter::AnimationDoneThunk);
}

void IntroCharacter::add_forwarded(System::Object* target, CharacterForwardHandler handler)
{
    if (handler == nullptr)
        return;
    forwarded.Add(target, handler);
}

void IntroCharacter::remove_forwarded(System::Object* target, CharacterForwardHandler handler)
{
    forwarded.Remove(target, handler);
}

void IntroCharacter::Forward(System::Object* value)
{
    forwarded.Send(value);
}

// Passing the value on through Forward lets it travel down a chain: if B has A as parentCharacter
// and C has B, a value forwarded by A reaches B, then C.
void IntroCharacter::ForwardThunk(System::Object* target, System::Object* value)
{
    if (auto* character = plat::do2rur::As<IntroCharacter>(target); IsAlive(character))
        character->Forward(value);
}

void IntroCharacter::PlayIdle(bool force)
{
    if (idleStarted && !force)
        return;
    // The flag is taken from the parent on each call that gets this far, and becomes false without
    // a live parent, whatever it was before.
    useFlaggedIdle = IsAlive(parentCharacter) && parentCharacter->useFlaggedIdle;
    System::String* name = useFlaggedIdle ? idleWhenFlagged : idleAnimation;
    // Leaving here keeps idleStarted false, so a later unforced call tries again.
    if (name == nullptr || name->get_Length() == 0 || !IsAlive(skeleton))
        return;
    skeleton->ClearTrack(0);
    skeleton->AddAnimation(0, name, true, 0.0f);
    idleStarted = true;
}

void IntroCharacter::PlayIntro(bool force)
{
    std::string key = Characters::kIntroKeyFormat;
    const std::string name = get_gameObject()->get_name() != nullptr ? get_gameObject()->get_name()->ToUtf8() : std::string();
    // The format must contain "{0}": otherwise find returns npos and replace throws. Objects with
    // the same name share one key, and so one intro.
    key.replace(key.find("{0}"), 3, name);
    if (introAnimation == nullptr || introAnimation->get_Length() == 0 || !IsAlive(skeleton))
        return;
    if (!force && GameProgress::GetBool(key, false))
        return;
    skeleton->ClearTrack(0);
    skeleton->AddAnimation(0, introAnimation, false, 0.0f);
    // Saved as the intro is queued, not when it ends, so an intro cut short still counts as
    // played.
    GameProgress::SetBool(key, true);
    if (idleAnimation != nullptr && idleAnimation->get_Length() > 0)
        skeleton->AddAnimation(0, idleAnimation, true, 0.0f);
    // With the flag off, OnAnimationDone returns early and leaves the idle queued behind the intro
    // alone.
    useFlaggedIdle = false;
    introDone = true;
}

void IntroCharacter::AnimationDoneThunk(System::Object* target, SkeletonAnimation*)
{
    if (auto* character = plat::do2rur::As<IntroCharacter>(target); IsAlive(character))
        character->OnAnimationDone();
}

void IntroCharacter::OnAnimationDone()
{
    if (!useFlaggedIdle || !IsAlive(skeleton))
        return;
    const bool hasReaction = reactionAnimation != nullptr && reactionAnimation->get_Length() > 0;
    const bool hasFlaggedIdle = idleWhenFlagged != nullptr && idleWhenFlagged->get_Length() > 0;
    // The track is cleared only if something will replace its contents; with both names empty it
    // is left as it is.
    if (hasReaction || hasFlaggedIdle)
        skeleton->ClearTrack(0);
    if (hasReaction)
        skeleton->AddAnimation(0, reactionAnimation, false, 0.0f);
    if (hasFlaggedIdle)
        skeleton->AddAnimation(0, idleWhenFlagged, true, 0.0f);
}

void IntroCharacter::OnHierarchyEvent(std::int32_t code)
{
    if (code == 1)
    {
        if (HierarchyNotifier* notifier = GetComponentOf<HierarchyNotifier>(get_gameObject()))
            notifier->OnNotify();
        return;
    }
    if (code != 0)
        return;
    // The climb stops at the first parent without an IntroCharacter. If this object's parent and
    // grandparent both carry one but the next parent up does not, the grandparent is notified,
    // even if a character sits higher still.
    IntroCharacter* top = this;
    for (ZizavEngine::Transform* up = get_transform()->get_parent(); IsAlive(up); up = up->get_parent())
    {
        auto* above = GetComponentOf<IntroCharacter>(up->get_gameObject());
        if (!IsAlive(above))
            break;
        top = above;
    }
    top->OnHierarchyEvent(1);
}

// ---- The idle timer.

bool IdleAnimationTimer::Begin()
{
    if (IsAlive(skeleton))
    {
        skeleton->SetAnimation(0, animation, false);
        skeleton->add_Start(this, &IdleAnimationTimer::RestartThunk);
    }
    // Holds Update back until the skeleton's start event leads to Restart. The handler stays
    // attached, so later starts refill the timer too.
    playing = true;
    return true;
}

void IdleAnimationTimer::RestartThunk(System::Object* target, SkeletonAnimation*)
{
    if (auto* timerOwner = plat::do2rur::As<IdleAnimationTimer>(target); IsAlive(timerOwner))
        timerOwner->Restart();
}

void IdleAnimationTimer::Restart()
{
    playing = false;
    timer = interval;
}

void IdleAnimationTimer::Update()
{
    if (playing)
        return;
    timer -= ZizavEngine::Time::get_deltaTime();
    // The timer is refilled by Restart, not here. With an interval of 1 and frames of 0.25 s, the
    // fourth Update after a restart reaches 0 and sets the animation, whose start begins the next
    // countdown.
    if (timer <= 0.0f && IsAlive(skeleton))
        skeleton->SetAnimation(0, animation, false);
}
}
