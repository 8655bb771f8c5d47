#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Small effect pieces of level and menu objects: named visual states of particle systems and
// legacy animations, a keeper of a legacy animation's time across disabling, a routine that plays
// an object's curve effect once and removes the object (the empty marker is the terrain's).
namespace Cobblecart
{
class MeshSpriteSelector;

// One animation of a state: the clip cross-faded to on its target.
class AnimationEntry : public System::Object
{
    DO2RUR_CLASS(AnimationEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, clipName)
    DO2RUR_FIELD(Public, ZizavEngine::Animation*, target)
    DO2RUR_FIELD(Public, float, fadeLength)

    void Ctor() { clipName = System::String::New(""); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class EffectState : public System::Object
{
    DO2RUR_CLASS(EffectState, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::ParticleSystem*>*, particles)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AnimationEntry*>*, animations)

    void Ctor() { name = System::String::New(""); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

// A label kept with the switcher's data; the switcher itself reads none.
class EffectStateLabel : public System::Object
{
    DO2RUR_CLASS(EffectStateLabel, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)

    void Ctor() { text = System::String::New(""); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class StateEffectSwitcher : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StateEffectSwitcher, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, MeshSpriteSelector*, spriteSelector)
    DO2RUR_FIELD(Public, plat::do2rur::Array<EffectState*>*, states)
    DO2RUR_FIELD(Private, EffectState*, currentState)

    EffectState* FindState(System::String* name);
    // Through the sprite selector when there is one: the state follows once its sprite starts.
    void SetState(System::String* name);
    void ApplyState(System::String* name);
    EffectState* get_CurrentState() { return currentState; }
    DO2RUR_END

private:
    static void OnSpriteStarted(System::Object* target, System::String* animationName);
};

class AnimationTimeKeeper : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnimationTimeKeeper, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, anim)
    DO2RUR_FIELD(Private, float, savedTime)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    float get_SavedTime() { return savedTime; }
    DO2RUR_END
};

class CurveEffectRunner : public System::Object
{
    DO2RUR_CLASS(CurveEffectRunner, System::Object)
public:
    // Plays the target's curve effect once with its renderer off, then the target's object goes.
    static plat::do2rur::Iterator Run(ZizavEngine::Component* target);
    DO2RUR_END

private:
    static void OnFinished(System::Object* target);
};
}
