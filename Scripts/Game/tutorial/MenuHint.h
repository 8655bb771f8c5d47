#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The main menu's first-run hint: until the player has pressed play once, the pointing hand
// glides up to the play button and taps it, over and over, with the button's glow behind it.
namespace Cobblecart
{
class ChildList;
class HintHand;

class MenuHint : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MenuHint, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hintObject)
    // What the hand points at; it leaves its parent to stand in front of the glow.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hintTarget)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    DO2RUR_FIELD(Public, HintHand*, hand)
    DO2RUR_FIELD(Public, ChildList*, sequence)
    DO2RUR_FIELD(Public, bool, targetMarked)
    DO2RUR_FIELD(Public, bool, showing)
    // Each show's run has its number; an older run still waiting ends.
    DO2RUR_FIELD(Private, std::int32_t, runNumber)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Show();
    // Restarts the gesture and plays it once a frame, again each time it finishes.
    plat::do2rur::Iterator Repeat(std::int32_t run);
    DO2RUR_END
};
}
