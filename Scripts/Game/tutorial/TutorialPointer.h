#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The build screen's demonstrating hand: it taps the first button, drags a part from the tray
// onto a grid cell, or taps the second button, looping each demonstration until what the level
// and its machine show says the player has done it. It runs on the unscaled clock.
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class PartTrayController;
class HintHand;
class ChildList;
class PartToolbox;
struct CodeAEvent;

class TutorialPointer : public CachedBehaviour
{
    DO2RUR_CLASS(TutorialPointer, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pointerPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    // The grid cells the two drag demonstrations end on.
    DO2RUR_FIELD(Public, ZizavEngine::Vector2Int, cellA)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2Int, cellB)
    DO2RUR_FIELD(Private, bool, active)
    DO2RUR_FIELD(Private, bool, routineStarted)
    DO2RUR_FIELD(Private, bool, initialized)
    DO2RUR_FIELD(Private, PartToolbox*, partSelector)
    DO2RUR_FIELD(Private, PartTrayController*, partTray)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, pointer)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, marker)
    DO2RUR_FIELD(Private, HintHand*, pair)
    DO2RUR_FIELD(Private, ChildList*, tapDemo)
    DO2RUR_FIELD(Private, ChildList*, dragDemoA)
    DO2RUR_FIELD(Private, ChildList*, dragDemoB)
    DO2RUR_FIELD(Private, ChildList*, buttonDemo)
    DO2RUR_FIELD(Private, ChildList*, extraDemo)
    DO2RUR_FIELD(Private, ChildList*, current)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Public, bool, skipTap)
    DO2RUR_FIELD(Public, bool, skipButton)
    DO2RUR_FIELD(Private, bool, paused)

    void Ctor()
    {
        cellA.m_Y = 1;
        cellB.m_Y = 1;
    }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    // Code 19 holds the demonstration where it is, code 20 lets it go on.
    void OnPauseCode(std::int32_t code);

    std::int32_t get_State() { return state; }
    bool get_Active() { return active; }
    bool get_Paused() { return paused; }
    bool get_Initialized() { return initialized; }
    HintHand* get_Pair() { return pair; }
    ChildList* get_Current() { return current; }

    static void SetSortingOrder(ZizavEngine::GameObject* gameObject, std::int32_t order);
    static void SetRenderQueue(ZizavEngine::GameObject* gameObject, std::int32_t queue);
    // The uniform Catmull-Rom curve through the points at t in 0..1, end points clamped.
    static ZizavEngine::Vector3 SamplePath(plat::do2rur::Array<ZizavEngine::Vector3>* points, float t);

    static constexpr std::int32_t kPauseCode = 19;
    static constexpr std::int32_t kResumeCode = 20;
    static constexpr std::int32_t kSortingOrder = 3002;
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kTap = 1;
    static constexpr std::int32_t kDragA = 2;
    static constexpr std::int32_t kDragB = 3;
    static constexpr std::int32_t kButton = 4;
    static constexpr std::int32_t kExtra = 5;
    DO2RUR_END

private:
    ChildList* BuildDragDemo(std::int32_t partType, std::int32_t cellX, std::int32_t cellY);
    void Play(std::int32_t newState, ChildList* demo);
    void Stop();
    static void OnCodeA(System::Object* target, const CodeAEvent& event);
};
}
