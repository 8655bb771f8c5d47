/*
 * Holds what one results view stands for and drives its coin reward and scale pulse. Setting an
 * objective drops the challenge and the other way round, so the view never stands for both.
 * ShowReward stores the reward and ApplyReward puts it on screen, while an animated one stays
 * hidden until Pulse releases it.
 */
#include "Scripts/Game/ui/ObjectiveView.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Cobblecart
{
void ObjectiveView::ShowObjective(GoalItemHolder* value)
{
    objective = value;
    challenge = nullptr;
}

void ObjectiveView::ShowChallenge(Challenge* value)
{
    challenge = value;
    objective = nullptr;
}

void ObjectiveView::ShowReward(bool visible, std::int32_t amount, bool animate)
{
    rewardVisible = visible;
    rewardAmount = visible ? amount : 0;
    rewardWaits = visible && animate;
    ApplyReward();
}

void ObjectiveView::ApplyReward()
{
    const bool on = rewardVisible && !rewardWaits;
    if (IsAlive(rewardObject))
        rewardObject->SetActive(on);
    if (on)
        LevelCompleteScreen::ShowText(rewardLabel, "+" + std::to_string(rewardAmount), true, LevelCompleteScreen::kFoundItemsSize);
}

void ObjectiveView::Pulse()
{
    ++pulses;
    // Comes before the early return below, so the reward appears even when the view is inactive or
    // already pulsing.
    if (rewardWaits)
    {
        rewardWaits = false;
        ApplyReward();
    }
    ZizavEngine::GameObject* object = get_gameObject();
    // An inactive view cannot run the pulse; one already pulsing keeps its own rest size.
    if (!IsAlive(object) || !object->get_activeInHierarchy() || pulsing)
        return;
    StartCoroutine(PulseRoutine());
}

plat::do2rur::Iterator ObjectiveView::PulseRoutine()
{
    pulsing = true;
    ZizavEngine::Transform* place = get_transform();
    // Each frame scales from this stored size, not from the current one, so the growth does not
    // build up.
    restScale = place->get_localScale();
    for (float t = 0.0f; t < kPulseSeconds && IsAlive(place);)
    {
        // Capped so that the last step lands on the end. With 0.2 s and a growth of 0.2, t = 0.1
        // gives a factor of 1.2 and t = 0.2 gives about 1.
        t = std::min(kPulseSeconds, t + ZizavEngine::Time::get_deltaTime());
        // Up and back down: the largest at half time.
        const float grow = 1.0f + kPulseGrowth * std::sin(3.14159265f * t / kPulseSeconds);
        place->set_localScale(ZizavEngine::Vector3 {restScale.x * grow, restScale.y * grow, restScale.z});
        co_yield nullptr;
    }
    if (IsAlive(place))
        place->set_localScale(restScale);
    pulsing = false;
}

void ObjectiveView::SetTouchable(bool on)
{
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject()))
        collider->set_enabled(on);
}

bool ObjectiveView::get_Touchable()
{
    auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    return collider != nullptr && collider->get_enabled();
}
}
