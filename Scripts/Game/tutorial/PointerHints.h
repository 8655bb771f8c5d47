#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// Three once-only tap hints: a hand slides up to its target, presses it, lets go and hides,
// again and again while the hint is visible. Each hint's flag is kept in the saved progress.
namespace Cobblecart
{
class HintHand;
class ChildList;

class PointerHints : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PointerHints, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kFirstDepth = 15.0f;
    static constexpr float kSecondDepth = 10.0f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, firstTarget)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, secondTargetRoot)
    DO2RUR_FIELD(Private, HintHand*, hand)
    DO2RUR_FIELD(Private, bool, visible)
    DO2RUR_FIELD(Private, ChildList*, steps)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void Advance();
    DO2RUR_METHOD(Advance)
    void SetVisible(bool value);
    void ShowFirstHint();
    void ShowSecondHint();
    void ShowThirdHint(ZizavEngine::Transform* target);
    // The steps of one hint: up from `depth` units below the target to one unit in front of it.
    ChildList* BuildSteps(ZizavEngine::Vector3 target, float depth);

    HintHand* get_Hand() { return hand; }
    ChildList* get_Steps() { return steps; }
    bool get_Visible() { return visible; }

    static bool get_FirstShown();
    static void set_FirstShown(bool value);
    static bool get_SecondShown();
    static void set_SecondShown(bool value);
    static bool get_ThirdShown();
    static void set_ThirdShown(bool value);
    DO2RUR_END

private:
    void Begin(ZizavEngine::Vector3 target, float depth);
};
}
