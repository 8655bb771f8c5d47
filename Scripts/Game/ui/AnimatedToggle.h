#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A scene object that opens and closes with two clips played together, its own and its
// partner's: closing plays them backwards from their end. While closed its own renderers and
// colliders are off and a list of other objects is shown; opening hides that list, and the end
// of the closing clip shows it again. The first toggle of a level that was never toggled before
// sends its one-time event (26) and, a frame later, starts over and toggles again.
namespace ZizavEngine
{
class AnimationState;
}

namespace Cobblecart
{
class LevelManager;

class AnimatedToggleBase : public CachedBehaviour
{
    DO2RUR_CLASS(AnimatedToggleBase, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, names)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, items)
    void Ctor()
    {
        names = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        items = plat::do2rur::NewArray<System::Object*>(0);
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

// The event code of a level's first toggle.
inline constexpr std::int32_t kFirstToggleCommand = 26;

class AnimatedToggle : public AnimatedToggleBase
{
    DO2RUR_CLASS(AnimatedToggle, AnimatedToggleBase)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, hiddenWhenOpen)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, partner)
    DO2RUR_FIELD(Private, bool, isOpen)
    DO2RUR_FIELD(Private, bool, wasPlaying)
    DO2RUR_FIELD(Private, bool, usedBefore)
    DO2RUR_FIELD(Private, bool, pendingReplay)

    void Ctor()
    {
        AnimatedToggleBase::Ctor();
        hiddenWhenOpen = plat::do2rur::NewArray<ZizavEngine::GameObject*>(0);
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    bool get_IsOpen() { return isOpen; }
    void Toggle();
    void Reset();
    void ShowHidden() { SetHiddenActive(true); }
    static void PrepareStates(bool backwards, plat::do2rur::Array<ZizavEngine::AnimationState*>* states);
    static void SetRendered(ZizavEngine::GameObject* gameObject, bool on);
    // The level whose one-time toggle event went out.
    static LevelManager* get_FlaggedLevel() { return s_FlaggedLevel; }
    DO2RUR_END

private:
    plat::do2rur::Array<ZizavEngine::AnimationState*>* States();
    bool OwnAnimationPlaying();
    void SetHiddenActive(bool active);

    // Static data is a root of the collector.
    static inline LevelManager* s_FlaggedLevel = nullptr;
};
}
