#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A two-part idle character: both parts play their animations at random intervals, and the
// first part changes to its idle sprite at intervals of its own.
namespace Cobblecart
{
class MeshSpriteSelector;

class RandomIdleAnimator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomIdleAnimator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, animDelayMin)
    DO2RUR_FIELD(Public, float, animDelayMax)
    DO2RUR_FIELD(Public, float, spriteDelayMin)
    DO2RUR_FIELD(Public, float, spriteDelayMax)
    DO2RUR_FIELD(Public, float, animTimer)
    DO2RUR_FIELD(Public, float, spriteTimer)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, partA)
    DO2RUR_FIELD(Public, MeshSpriteSelector*, spriteSelector)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, partB)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void Tick(float seconds);
    void SetAnimationTime(float t);
    void PlayAnimations();
    DO2RUR_END
};
}
