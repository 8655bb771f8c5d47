#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A level object that completes its achievement the first time in a run that a machine part
// collides with it.
namespace ZizavEngine
{
class Collision;
}

namespace Cobblecart
{
class CollisionAchievement : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CollisionAchievement, ZizavEngine::NuboBehaviour)
public:
    void OnCollisionEnter(ZizavEngine::Collision* collision) { Check(collision); }
    DO2RUR_METHOD(OnCollisionEnter)
    static bool Check(ZizavEngine::Collision* collision);
    static bool get_IsReported() { return s_Reported; }
    // A new run of the game (tests).
    static void ResetReported() { s_Reported = false; }
    DO2RUR_END

private:
    static inline bool s_Reported = false;
};
}
