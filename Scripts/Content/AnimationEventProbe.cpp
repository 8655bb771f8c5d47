#include "Scripts/Content/AnimationEventProbe.h"

namespace Garage
{
std::vector<float>& GetAnimationEventJournal()
{
    static std::vector<float> journal;
    return journal;
}

void AnimationEventProbe::OnPanelEvent(float value)
{
    GetAnimationEventJournal().push_back(value);
}
}
