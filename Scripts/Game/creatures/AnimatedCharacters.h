#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The level's skeletal-animated characters. The hint creature appears once, when no category of
// collectibles has anything left to find: it plays its appearance, then on its start its
// activation (sound, particles, its other skin and objects), after the sound its reaction, and
// saves that it was seen. The intro character plays its intro once per object name, then its
// idle loop, and hears events forwarded from an intro character above it. The idle timer
// replays one animation at an interval.
namespace ZizavEngine
{
class ParticleSystem;
class Renderer;
}

namespace Cobblecart
{
class SkeletonAnimation;
struct GameCommandEvent;

using CharacterForwardHandler = void (*)(System::Object* target, System::Object* value);

class HintCreature : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HintCreature, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onAppear)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onReact)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onActivated)
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeleton)
    DO2RUR_FIELD(Public, System::String*, appearAnimation)
    DO2RUR_FIELD(Public, System::String*, reactAnimation)
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeletonRenderer)
    DO2RUR_FIELD(Public, System::String*, skinName)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hideA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, showA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, showB)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, hideList)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particles)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, renderers)
    DO2RUR_FIELD(Private, bool, isShowing)
    DO2RUR_FIELD(Private, bool, reacted)
    DO2RUR_FIELD(Private, bool, unlockListening)

    // Hidden until it appears.
    void Awake() { HideRenderers(); }
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static bool IsSeen();
    static void SetSeen(bool seen);
    bool CanAppear();
    void OnUnlock(bool value);
    void OnCode(std::int32_t code);
    void TryAppear();
    DO2RUR_METHOD(TryAppear)
    void ShowNow();
    DO2RUR_METHOD(ShowNow)
    bool IsShowing() { return isShowing; }
    bool get_Reacted() { return reacted; }
    void HideRenderers();
    DO2RUR_METHOD(HideRenderers)
    void Activate();
    void ApplyActivatedLook();
    void StartReaction();
    void React();
    DO2RUR_END

private:
    plat::do2rur::Iterator Appear();
    static void OnUnlockEvent(System::Object* target, const bool& value);
    static void OnCommandEvent(System::Object* target, const GameCommandEvent& command);
    static void ActivateThunk(System::Object* target, SkeletonAnimation* skeleton);
    static void StartReactionThunk(System::Object* target);
    static void ReactThunk(System::Object* target, SkeletonAnimation* skeleton);
};

class IntroCharacter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IntroCharacter, ZizavEngine::NuboBehaviour)
public:
    COBBLE_EVENT_FIELD(Private, ObjectEvent<System::Object*>, forwarded)
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeleton)
    DO2RUR_FIELD(Public, System::String*, idleWhenFlagged)
    DO2RUR_FIELD(Public, System::String*, idleAnimation)
    DO2RUR_FIELD(Public, System::String*, reactionAnimation)
    DO2RUR_FIELD(Public, System::String*, introAnimation)
    DO2RUR_FIELD(Public, IntroCharacter*, parentCharacter)
    DO2RUR_FIELD(Public, bool, useFlaggedIdle)
    DO2RUR_FIELD(Private, bool, introDone)
    DO2RUR_FIELD(Private, bool, idleStarted)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void add_forwarded(System::Object* target, CharacterForwardHandler handler);
    void remove_forwarded(System::Object* target, CharacterForwardHandler handler);
    void Forward(System::Object* value);
    void PlayIdle(bool force);
    void PlayIntro(bool force);
    void Play(bool intro) { intro ? PlayIntro(false) : PlayIdle(true); }
    void Play() { PlayIdle(false); }
    DO2RUR_METHOD_AS(Play, void (IntroCharacter::*)())
    void OnAnimationDone();
    // 1: this object's hierarchy notifier updates; 0: the top-most character up the parents
    // that carry one takes the update.
    void OnHierarchyEvent(std::int32_t code);
    DO2RUR_METHOD(OnHierarchyEvent)
    bool get_IntroDone() { return introDone; }
    bool get_IdleStarted() { return idleStarted; }
    DO2RUR_END

private:
    static void ForwardThunk(System::Object* target, System::Object* value);
    static void AnimationDoneThunk(System::Object* target, SkeletonAnimation* skeleton);
};

class IdleAnimationTimer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IdleAnimationTimer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeleton)
    DO2RUR_FIELD(Public, float, interval)
    DO2RUR_FIELD(Public, System::String*, animation)
    DO2RUR_FIELD(Private, bool, playing)
    DO2RUR_FIELD(Private, float, timer)

    void Start() { Begin(); }
    DO2RUR_METHOD(Start)
    bool Begin();
    void Restart();
    void Update();
    DO2RUR_METHOD(Update)
    bool get_Playing() { return playing; }
    float get_Timer() { return timer; }
    DO2RUR_END

private:
    static void RestartThunk(System::Object* target, SkeletonAnimation* skeleton);
};
}
