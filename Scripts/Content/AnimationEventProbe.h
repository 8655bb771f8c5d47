#pragma once

#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

// The garage panel's script: notes the float parameter of every animation event it receives.
namespace Garage
{
std::vector<float>& GetAnimationEventJournal();

class AnimationEventProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnimationEventProbe, ZizavEngine::NuboBehaviour)
public:
    void OnPanelEvent(float value);
    DO2RUR_METHOD(OnPanelEvent)
    DO2RUR_END
};
}
