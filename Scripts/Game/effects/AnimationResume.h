#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// Lets an animated object go on where it stopped: the default clip's time is kept when the
// object is switched off while it plays, and playing starts again from there when it is
// switched on.
namespace ZizavEngine
{
class Animation;
}

namespace Cobblecart
{
class AnimationResume : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnimationResume, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Animation*, animationComponent)
    DO2RUR_FIELD(Private, float, savedTime)

    void OnEnable() { Resume(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Remember(); }
    DO2RUR_METHOD(OnDisable)

    void Resume();
    void Remember();
    float get_SavedTime() { return savedTime; }
    DO2RUR_END
};
}
